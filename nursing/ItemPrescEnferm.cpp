/*
 * Marks the hour slots in which one prescribed care item is due, from a start hour and a chosen
 * interval. The caller sets INDICE on Frases and shows the dialog; showing it loads the item,
 * confirming computes the slots, writes the new ones and commits, and closing by either route
 * releases the query. The column list is shared by the SELECT and the write commands, so a slot
 * that is read can also be saved.
 */
#include "nursing/ItemPrescEnferm.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/RegistroInternacao.h"
#include "nursing/PrescricaoEnfRegras.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Lists the columns by prefix: APR for every slot, then APRUSER, then DATAA. Confirmar1Click
// writes these same three for a slot, so a prefix dropped here would no longer be loaded or saved.
QStringList itemPrescEnfColunas()
{
    QStringList c;
    for (const char* p : {"APR", "APRUSER", "DATAA"})
        for (int s = 0; s < prescricaoenf::kSlots; ++s) c << prescricaoenf::coluna(p, s);
    return c;
}

// A missing image gives an empty icon, and the button still shows its text.
QIcon itemPrescEnfFigura(const char* arquivo)
{
    const QString nome = QLatin1String(arquivo);
    return ExisteFigura(nome) ? FiguraBotao(nome) : QIcon();
}

}  // namespace

TItemPrescEnferm::TItemPrescEnferm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ItemPrescEnferm"));
    setWindowTitle(QStringLiteral("Item da Prescrição de Enfermagem"));
    setModal(true);
    TSGBD& s = *SGBD();
    Frases = new db::DataSet(s.Fatura, s.TransFatura, this);
    Frases->setObjectName(QStringLiteral("Frases"));
    Frases->setSql(QStringLiteral("SELECT FIRST 1 INDICE, PRESCRICAO, ") + itemPrescEnfColunas().join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM PRESCRICAOENF1 WHERE INDICE = :INDICE"));
    Frases->keyFields = QStringLiteral("INDICE");
    // PRESCRICAO is selected but left out of this list, so the item's text is read and not handed
    // over for writing.
    registro::comandos(Frases, QStringLiteral("PRESCRICAOENF1"), QStringLiteral("INDICE"), itemPrescEnfColunas());

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Horário Inicial"), this));
    HoraInicial = new QSpinBox(this);
    HoraInicial->setObjectName(QStringLiteral("HoraInicial"));
    HoraInicial->setRange(0, 23);
    HoraInicial->setValue(12);
    // Stepping up from 23 goes on to 0, and down from 0 to 23.
    HoraInicial->setWrapping(true);
    linha->addWidget(HoraInicial);
    linha->addStretch();
    raiz->addLayout(linha);
    auto* grupo = new QGroupBox(QStringLiteral(" Posologia "), this);
    grupo->setObjectName(QStringLiteral("Vezes"));
    auto* lg = new QVBoxLayout(grupo);
    Vezes = new QButtonGroup(this);
    const QList<int>& ks = prescricaoenf::intervalos();
    for (int i = 0; i < ks.size(); ++i) {
        auto* r = new QRadioButton(QStringLiteral("%1 em %1 horas").arg(ks[i]), grupo);
        r->setObjectName(QStringLiteral("Vezes%1").arg(i));
        // The button id is the position in intervalos(), not the number of hours. escolha()
        // returns it and Confirmar1Click uses it as an index into that same list.
        Vezes->addButton(r, i);
        lg->addWidget(r);
    }
    raiz->addWidget(grupo);
    auto* painel = new QHBoxLayout;
    painel->addWidget(new QLabel(QStringLiteral("Confirma"), this));
    painel->addStretch();
    Confirmar1 = new QPushButton(itemPrescEnfFigura("gravar.bmp"), QStringLiteral("Confirmar"), this);
    Confirmar1->setObjectName(QStringLiteral("Confirmar1"));
    Confirmar1->setToolTip(QStringLiteral("Confirmar"));
    NaoConfirmar1 = new QPushButton(itemPrescEnfFigura("cancelar.bmp"), QStringLiteral("Cancelar"), this);
    NaoConfirmar1->setObjectName(QStringLiteral("NaoConfirmar1"));
    NaoConfirmar1->setToolTip(QStringLiteral("Cancelar"));
    painel->addWidget(Confirmar1);
    painel->addWidget(NaoConfirmar1);
    raiz->addLayout(painel);
    connect(Confirmar1, &QPushButton::clicked, this, ui::guarded([this] { Confirmar1Click(); }));
    connect(NaoConfirmar1, &QPushButton::clicked, this, [this] { reject(); });
}

TItemPrescEnferm::~TItemPrescEnferm() = default;

void TItemPrescEnferm::setEscolha(int indice)
{
    // An index without a button leaves the present choice as it is.
    if (QAbstractButton* b = Vezes->button(indice)) b->setChecked(true);
}

int TItemPrescEnferm::escolha() const { return Vezes->checkedId(); }

// Reads the item again at each showing, so a dialog that is reused follows the INDICE set since
// the last time.
void TItemPrescEnferm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] {
        Frases->close();
        Frases->open();
    });
}

// Accepting and rejecting both pass through here. After a successful save the row is no longer in
// editing, so the cancel touches just an edit that was left unfinished.
void TItemPrescEnferm::done(int r)
{
    ui::runGuarded([this] {
        if (Frases->state() == db::State::Edit) Frases->cancel();
        Frases->close();
    });
    QDialog::done(r);
}

void TItemPrescEnferm::Confirmar1Click()
{
    // Must come before the lookup below, since -1 is no valid index for at().
    if (escolha() < 0) {
        ui::information(QStringLiteral("Selecione uma Posologia"));
        return;
    }
    if (!Frases->active()) Frases->open();
    // The item is not there, so there is nothing to write and the dialog closes as cancelled.
    if (Frases->isEmpty()) {
        reject();
        return;
    }
    const int k = prescricaoenf::intervalos().at(escolha());
    const QList<int> slots = prescricaoenf::slotsDoRitmo(prescricaoenf::inicioDoDia(), HoraInicial->value(), k);
    const QVariant usuario = registro::usuario();
    // Taken once, so all slots set by one confirmation carry the same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    Frases->edit();
    // Added to what the item held; a slot that becomes due records who
    // scheduled it and when, as a tick in the hour grid does.
    for (int s : slots) {
        // A slot already marked "S" keeps its first user and time. With slots 2 and 5 marked and a
        // rhythm giving 5 and 8, only 8 is written.
        if (regra::tx(Frases, prescricaoenf::coluna("APR", s).toLatin1().constData()) == QLatin1String("S")) continue;
        Frases->fieldByName(prescricaoenf::coluna("APR", s))->setValue(QStringLiteral("S"));
        Frases->fieldByName(prescricaoenf::coluna("APRUSER", s))->setValue(usuario);
        Frases->fieldByName(prescricaoenf::coluna("DATAA", s))->setValue(agora);
    }
    Frases->post();
    // Stores the change for other stations while the transaction stays open for further use.
    Frases->transaction()->commitRetaining();
    accept();
}
