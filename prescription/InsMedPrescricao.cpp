/*
 * Lets the user fill in a prescription item, writing straight into the dataset the caller passes
 * in. The DBEdit fields are bound through m_fonte; the combo boxes and S/N buttons are not, so
 * escreve stores their choices and mostraItem redraws them when the source signals a change.
 * Setting A_KITS, typed or picked, leads through the field-change signal to DBEdit2Exit, which
 * loads the kit's routes and diluents. Showing the dialog starts an insert; ConfirmarClick posts
 * it, while CancelarClick or closing the dialog discards it if still pending.
 */
#include "prescription/InsMedPrescricao.h"

#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "prescription/ListaDiluentes.h"
#include "prescription/MedicacaoRegras.h"
#include "ui_InsMedPrescricao.h"

namespace {

// The "S"/"N" buttons of a yes/no group.
struct InsMedSimNao {
    QRadioButton *sim, *nao;
};

// Qt does not let the checked button of an auto-exclusive pair be unchecked, so an item with no
// answer would go on showing the previous item's. setChecked does not emit clicked, so showing a
// value does not write it back.
void insMedMarca(const InsMedSimNao& g, const QString& valor)
{
    const QString v = valor.trimmed();
    // Neither is checked for an empty value.
    for (QRadioButton* b : {g.sim, g.nao}) b->setAutoExclusive(false);
    g.sim->setChecked(v == QLatin1String("S"));
    g.nao->setChecked(v == QLatin1String("N"));
    for (QRadioButton* b : {g.sim, g.nao}) b->setAutoExclusive(true);
}

}  // namespace

TInsMedPrescricao::TInsMedPrescricao(db::DataSet* itens, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TInsMedPrescricao>()), m_itens(itens)
{
    m_ui->setupUi(this);
    DBEdit1 = m_ui->DBEdit1;
    DBEdit2 = m_ui->DBEdit2;
    DBEdit3 = m_ui->DBEdit3;
    DBEdit4 = m_ui->DBEdit4;
    DBEdit5 = m_ui->DBEdit5;
    DBEdit6 = m_ui->DBEdit6;
    DBComboBox1 = m_ui->DBComboBox1;
    DBComboBox2 = m_ui->DBComboBox2;
    DBRadioGroup1 = m_ui->DBRadioGroup1;
    DBRadioGroup2 = m_ui->DBRadioGroup2;
    DBRadioGroup3 = m_ui->DBRadioGroup3;
    DBGrid1 = m_ui->DBGrid1;
    Incluir = m_ui->Incluir;
    Confirmar = m_ui->Confirmar;
    Cancelar = m_ui->Cancelar;
    Fechar = m_ui->Fechar;
    BitBtn1 = m_ui->BitBtn1;

    const struct {
        QPushButton* botao;
        const char* figura;
    } figuras[] = {{Incluir, "incluir.bmp"}, {Confirmar, "gravar.bmp"}, {Cancelar, "cancelar.bmp"}};
    for (const auto& f : figuras)
        if (ExisteFigura(QLatin1String(f.figura))) f.botao->setIcon(FiguraBotao(QLatin1String(f.figura)));

    m_fonte = new db::DataSource(m_itens, this);
    const struct {
        ui::DBEdit* e;
        const char* campo;
    } edicoes[] = {{DBEdit1, "ORDEM"}, {DBEdit2, "A_KITS"}, {DBEdit3, "MEDICAMENT"}, {DBEdit4, "QUANTIDADE"}, {DBEdit5, "DILUENTE"}, {DBEdit6, "OBS"}};
    for (const auto& e : edicoes) {
        e.e->setDataSource(m_fonte);
        e.e->setDataField(QLatin1String(e.campo));
    }
    DBEdit3->setReadOnly(true);
    DBComboBox1->addItems({QString::fromUtf8("Diário"), QStringLiteral("1/1 h"), QStringLiteral("2/2 h"), QStringLiteral("3/3 h"),
                           QStringLiteral("4/4 h"), QStringLiteral("6/6 h"), QStringLiteral("8/8 h"), QStringLiteral("12/12 h"),
                           QStringLiteral("24 h"), QStringLiteral("Em Jejum"), QString::fromUtf8("Após Almoço"), QString::fromUtf8("À Noite"),
                           QString::fromUtf8("Manhã"), QString::fromUtf8("Sistemático"), QStringLiteral("No Momento"), QStringLiteral("A.C.M.")});
    DBComboBox2->addItems(prescricao::ViasDialogoPadrao());

    Diluente = TListaDiluentes::criaDiluentes(this);
    DBGrid1->setDataSource(new db::DataSource(Diluente, this));
    DBGrid1->setColumns({{QStringLiteral("QUANTIDADE"), QStringLiteral("Quant."), 50},
                         {QStringLiteral("DESCRICAO"), QString::fromUtf8("Descrição"), 300},
                         {QStringLiteral("CODIGO"), QStringLiteral("Codigo"), 60}});
    LigaPintaLinhasGrade(*DBGrid1);

    // textActivated comes only from the user's choice, so mostraItem can set the index without
    // storing anything.
    connect(DBComboBox1, &QComboBox::textActivated, this, [this](const QString& t) { ui::runGuarded([this, t] { escreve("POSOLOGIA", t); }); });
    connect(DBComboBox2, &QComboBox::textActivated, this, [this](const QString& t) { ui::runGuarded([this, t] { escreve("VIA", t); }); });
    const auto simNao = [this](QRadioButton* sim, QRadioButton* nao, const char* campo, std::function<void()> depois) {
        for (QRadioButton* b : {sim, nao})
            connect(b, &QRadioButton::clicked, this, ui::guarded([this, b, sim, campo, depois] {
                        escreve(campo, b == sim ? QStringLiteral("S") : QStringLiteral("N"));
                        // Runs after the write because both handlers read NAOPADRAO back from the
                        // dataset.
                        if (depois) depois();
                    }));
    };
    simNao(m_ui->SeNecessarioS, m_ui->SeNecessarioN, "SENECESSARIO", nullptr);
    simNao(m_ui->ComPacienteS, m_ui->ComPacienteN, "COMPACIENTE", [this] { DBRadioGroup2Change(); });
    simNao(m_ui->NaoPadraoS, m_ui->NaoPadraoN, "NAOPADRAO", [this] { DBRadioGroup3Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BuscaKit(); }));
    connect(Incluir, &QPushButton::clicked, this, ui::guarded([this] { IncluirClick(); }));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(Cancelar, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    connect(Fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DBGrid1DblClick(); }));
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] { mostraItem(); });
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { mostraItem(); });
    connect(m_fonte, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (!m_fonte->dataSet()) return;
        mostraItem();
        // A kit typed or chosen brings its routes and diluents.
        if (isVisible() && f && f->fieldName().compare(QLatin1String("A_KITS"), Qt::CaseInsensitive) == 0)
            ui::runGuarded([this] { DBEdit2Exit(); });
    });
    DBEdit2->installEventFilter(this);

    escolheKit = [] {
        TConsulta* k = Consulta();
        if (!k || k->ShowKits() != TConsulta::Escolheu) return 0;
        return k->inteiro(QStringLiteral("Pacote"));
    };
}

TInsMedPrescricao::~TInsMedPrescricao() = default;

// Pending means a new item being inserted; an existing item under edit does not count, so
// Confirmar and Cancelar are not enabled for it.
bool TInsMedPrescricao::pendente() const { return m_itens && m_itens->active() && m_itens->state() == db::State::Insert; }

void TInsMedPrescricao::botoes(bool pendenteAgora)
{
    Incluir->setEnabled(!pendenteAgora);
    Confirmar->setEnabled(pendenteAgora);
    Cancelar->setEnabled(pendenteAgora);
}

void TInsMedPrescricao::mostraItem()
{
    // The dataset going away tells its sources once more.
    if (m_mostrando || !m_fonte->dataSet()) return;
    // Signals raised while the controls are being filled would come back here; the flag cuts that
    // recursion.
    m_mostrando = true;
    // An insert into an empty dataset already has values to show, so any state but Browse counts
    // as having an item.
    const bool temItem = m_itens && m_itens->active() && (!m_itens->isEmpty() || m_itens->state() != db::State::Browse);
    // findText gives -1 for a value that is not in the list; the box then shows blank and the
    // field keeps its value.
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(temItem ? regra::tx(m_itens, "POSOLOGIA").trimmed() : QString()));
    const QString via = temItem ? regra::tx(m_itens, "VIA").trimmed() : QString();
    // A kit's single route is stored in its own spelling; the box shows the dialog's.
    int indiceVia = DBComboBox2->findText(via);
    if (indiceVia < 0) indiceVia = DBComboBox2->findText(prescricao::ViaNoDialogo(via));
    DBComboBox2->setCurrentIndex(indiceVia);
    insMedMarca({m_ui->SeNecessarioS, m_ui->SeNecessarioN}, temItem ? regra::tx(m_itens, "SENECESSARIO") : QString());
    insMedMarca({m_ui->ComPacienteS, m_ui->ComPacienteN}, temItem ? regra::tx(m_itens, "COMPACIENTE") : QString());
    insMedMarca({m_ui->NaoPadraoS, m_ui->NaoPadraoN}, temItem ? regra::tx(m_itens, "NAOPADRAO") : QString());
    m_mostrando = false;
}

// Opens the current item for editing when needed and stores one value. In Browse with no records
// there is nothing to edit, so the choice is dropped.
void TInsMedPrescricao::escreve(const char* campo, const QString& valor)
{
    if (!m_itens || !m_itens->active()) return;
    if (m_itens->state() == db::State::Browse) {
        if (m_itens->isEmpty()) return;
        m_itens->edit();
    }
    try {
        regra::poe(m_itens, campo, valor);
    } catch (...) {
        // The control already shows the refused choice; redrawing brings back what the field
        // holds, then the error goes on to the guarded caller.
        mostraItem();
        throw;
    }
}

void TInsMedPrescricao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Diluente->close();
    // -1 stands for no kit loaded, so the first kit set after showing rebuilds the routes even if
    // it is the one used last time.
    m_kitDasVias = -1;
    DBComboBox2->clear();
    DBComboBox2->addItems(prescricao::ViasDialogoPadrao());
    ui::runGuarded([this] {
        // An insert the caller has already started is kept. A refused append is reported, and
        // botoes then follows the state really reached.
        if (!pendente()) m_itens->append();
    });
    botoes(pendente());
    DBEdit3->setReadOnly(true);
    mostraItem();
    DBEdit2->setFocus();
}

bool TInsMedPrescricao::eventFilter(QObject* o, QEvent* e)
{
    if (o == DBEdit2 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ui::runGuarded([this] { BuscaKit(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TInsMedPrescricao::BuscaKit()
{
    const int kit = escolheKit ? escolheKit() : 0;
    if (kit <= 0) return;
    escreve("A_KITS", QString::number(kit));
    const QString nome = regra::tx(m_itens, "MEDICAMENT");
    // Drops the prefix in upper or lower case: "KIT CURATIVO" and "Kit curativo" lose four
    // characters, while "KITS" stays whole because the fourth character must be a space. escreve
    // has already put the item in edit or insert state, so the field can be set directly.
    if (nome.left(4).toUpper() == QLatin1String("KIT ")) regra::poe(m_itens, "MEDICAMENT", nome.mid(4));
}

void TInsMedPrescricao::DBEdit2Exit()
{
    if (!m_itens || !m_itens->active()) return;
    const QString texto = regra::tx(m_itens, "A_KITS").trimmed();
    if (texto.isEmpty()) return;
    const int kit = texto.toInt();
    if (kit != m_kitDasVias) {
        m_kitDasVias = kit;
        // Read before clear() empties the box. The route on screen is kept if the new kit also has
        // it; otherwise the item's VIA is tried in the dialog's spelling, and failing that index
        // -1 leaves the box blank. Only the display changes here, not the field.
        const QString via = DBComboBox2->currentText();
        DBComboBox2->clear();
        DBComboBox2->addItems(prescricao::ViasDialogo(prescricao::LeKit(*SGBD()->Fatura, *SGBD()->TransFatura, kit)));
        int i = DBComboBox2->findText(via);
        if (i < 0) i = DBComboBox2->findText(prescricao::ViaNoDialogo(regra::tx(m_itens, "VIA")));
        DBComboBox2->setCurrentIndex(i);
    }
    Diluente->close();
    Diluente->setParam(QStringLiteral("PACOTE"), kit);
    Diluente->open();
}

void TInsMedPrescricao::DBGrid1DblClick()
{
    if (m_itens) TListaDiluentes::poeDiluente(*m_itens, *Diluente);
}

void TInsMedPrescricao::DBRadioGroup3Change()
{
    // A non-standard item is written freely; otherwise the kit names it.
    // The diluent chosen stays as it is.
    DBEdit3->setReadOnly(regra::tx(m_itens, "NAOPADRAO").trimmed() != QLatin1String("S"));
}

void TInsMedPrescricao::DBRadioGroup2Change()
{
    if (regra::tx(m_itens, "NAOPADRAO").trimmed() == QLatin1String("S")) {
        escreve("NAOPADRAO", QStringLiteral("S"));
        mostraItem();
        DBEdit3->setReadOnly(false);
    } else {
        DBEdit3->setEnabled(true);
    }
}

void TInsMedPrescricao::IncluirClick()
{
    if (!m_itens || !m_itens->active() || m_itens->state() != db::State::Browse) return;
    m_itens->append();
    botoes(pendente());
    DBEdit2->setFocus();
}

void TInsMedPrescricao::ConfirmarClick()
{
    if (!pendente()) return;
    // A refused item stays pending; a merged one leaves nothing pending.
    try {
        // Text still only in an edit has to reach the dataset before the post. A commit that fails
        // stops here, and the item stays pending with the buttons unchanged.
        for (ui::DBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6})
            if (!e->commit()) return;
        m_itens->post();
    } catch (...) {
        botoes(pendente());
        throw;
    }
    botoes(pendente());
}

void TInsMedPrescricao::CancelarClick()
{
    botoes(false);
    Incluir->setEnabled(true);
    // Cancelled before close, so done finds nothing pending. If cancel throws, close is not
    // reached and the dialog stays open.
    if (pendente()) m_itens->cancel();
    close();
}

void TInsMedPrescricao::done(int r)
{
    // Fechar, Esc and the window's close button all come through here, so a pending insert is
    // discarded whichever way the user leaves. The guard keeps a failing cancel from stopping the
    // close. An edit of an existing item is left as it is in the caller's dataset.
    if (pendente()) ui::runGuarded([this] { m_itens->cancel(); });
    QDialog::done(r);
}
