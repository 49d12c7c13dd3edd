/*
 * Lets the user pick conduct and discharge destination for the shared attendance, writing each
 * choice straight into the CPS1 row and storing the row on confirmation. The radio buttons mirror
 * CPS1: a click writes the column through Escolhe, and a showing reloads the buttons from the
 * columns through mostraValores. PerguntaNaConclusao is the way in for an opener: it decides
 * whether the question applies, runs the dialog and reads the answer back from the hidden mark.
 * CPS1 belongs to the data module, so its state can already be Edit on entry.
 */
#include "physician_record/ConclusaoAtendimento.h"

#include <cstddef>

#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_ConclusaoAtendimento.h"

namespace {

// An option pairs the UTF-8 caption on screen with the code kept in the column; the two are read
// with different conversions below.
struct ConclusaoOpcao {
    const char* texto;
    const char* valor;
};
constexpr ConclusaoOpcao conclusaoCondutas[] = {
    {"Plano Diagnóstico", "1"}, {"Observação", "2"}, {"Sala Vermelha", "3"}, {"Alta", "4"}};
constexpr ConclusaoOpcao conclusaoDestinos[] = {
    {"Domicílio", "1"}, {"Transferência", "2"}, {"Óbito", "3"}, {"Internamento", "4"}, {"Evasão", "5"}};
// Indexed by the same group number as m_grupos, so the order here must match the order in which
// the constructor fills the groups.
const char* const conclusaoColunas[] = {"CONDUTA", "DESTINOALTA"};

// Takes the array by reference so that N is deduced from the table; adding an option there is
// enough to get its button.
template <std::size_t N>
QButtonGroup* conclusaoGrupo(QDialog* dono, QGroupBox* caixa, const ConclusaoOpcao (&opcoes)[N])
{
    auto* grupo = new QButtonGroup(dono);
    grupo->setObjectName(caixa->objectName() + QStringLiteral("Opcoes"));
    for (std::size_t i = 0; i < N; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(opcoes[i].texto), caixa);
        r->setObjectName(QStringLiteral("%1_%2").arg(caixa->objectName()).arg(i));
        // The stored code travels as a property because the button id is just the position: "Alta"
        // has id 3 but value "4".
        r->setProperty("valor", QString::fromLatin1(opcoes[i].valor));
        caixa->layout()->addWidget(r);
        grupo->addButton(r, int(i));
    }
    return grupo;
}

db::DataSet* conclusaoCps() { return DadosAtendimento()->CPS1; }

}  // namespace

TConclusaoAtendimento::TConclusaoAtendimento(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TConclusaoAtendimento>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("TConclusaoAtendimento"));
    Confirmar = m_ui->Confirmar;
    NaoConfirmar = m_ui->NaoConfirmar;
    concluir_x = m_ui->concluir_x;
    concluir_x->hide();
    m_grupos[0] = conclusaoGrupo(this, m_ui->DBRadioGroup1, conclusaoCondutas);
    m_grupos[1] = conclusaoGrupo(this, m_ui->DBRadioGroup2, conclusaoDestinos);
    // buttonClicked comes from a user's click and not from setChecked, so marking buttons in
    // Escolhe or mostraValores does not write to the attendance again.
    for (int g = 0; g < 2; ++g)
        connect(m_grupos[g], &QButtonGroup::buttonClicked, this, [this, g](QAbstractButton* b) {
            ui::runGuarded([this, g, b] { Escolhe(g, b->property("valor").toString()); });
        });
    if (ExisteFigura(QStringLiteral("gravar.bmp"))) Confirmar->setIcon(FiguraBotao(QStringLiteral("gravar.bmp")));
    if (ExisteFigura(QStringLiteral("cancelar.bmp"))) NaoConfirmar->setIcon(FiguraBotao(QStringLiteral("cancelar.bmp")));
    connect(Confirmar, &QPushButton::clicked, this, ui::guarded([this] { ConfirmarClick(); }));
    connect(NaoConfirmar, &QPushButton::clicked, this, ui::guarded([this] { NaoConfirmarClick(); }));
}

TConclusaoAtendimento::~TConclusaoAtendimento() = default;

void TConclusaoAtendimento::Escolhe(int grupo, const QString& valor)
{
    db::DataSet* c = conclusaoCps();
    if (!c->active() || c->isEmpty()) return;
    db::Field* f = c->fieldByName(QLatin1String(conclusaoColunas[grupo]));
    // Choosing the value already stored leaves the row untouched and out of edit. A different one
    // opens the edit first, unless an edit or insert is already under way.
    if (f->asString().trimmed() != valor) {
        if (c->state() == db::State::Browse) c->edit();
        f->setAsString(valor);
    }
    // Needed when the choice comes from code rather than a click, since then no button has been
    // marked yet.
    for (QAbstractButton* b : m_grupos[grupo]->buttons())
        if (b->property("valor").toString() == valor) b->setChecked(true);
}

void TConclusaoAtendimento::mostraValores()
{
    db::DataSet* c = conclusaoCps();
    const bool temLinha = c->active() && !c->isEmpty();
    for (int g = 0; g < 2; ++g) {
        // With no attendance open the value is empty, which matches none of the option codes.
        const QString v = temLinha ? c->fieldByName(QLatin1String(conclusaoColunas[g]))->asString().trimmed() : QString();
        ui::showChoiceOf(m_grupos[g], v);
    }
}

void TConclusaoAtendimento::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    mostraValores();
}

void TConclusaoAtendimento::ConfirmarClick()
{
    db::DataSet* c = conclusaoCps();
    // A closed or empty set reads as a blank answer, so it ends in the warning and the code below
    // can count on a row.
    const auto valor = [c](int g) {
        return c->active() && !c->isEmpty() ? c->fieldByName(QLatin1String(conclusaoColunas[g]))->asString().trimmed() : QString();
    };
    if (valor(0).isEmpty() || valor(1).isEmpty()) {
        ui::warning(QStringLiteral("Favor preencher ambos os campos"));
        return;
    }
    concluir_x->setText(QStringLiteral("S"));
    // The post needs an edit state, and the row may still be in Browse when both answers were
    // stored earlier. If the post throws, accept() is not reached and the dialog stays open.
    if (c->state() == db::State::Browse) c->edit();
    c->post();
    accept();
}

void TConclusaoAtendimento::NaoConfirmarClick()
{
    concluir_x->setText(QStringLiteral("N"));
    db::DataSet* c = conclusaoCps();
    // Drops the whole pending edit of the shared row, including changes begun outside this dialog.
    if (c->state() == db::State::Edit || c->state() == db::State::Insert) c->cancel();
    reject();
}

bool TConclusaoAtendimento::PerguntaNaConclusao(QWidget* dono, const std::function<int(TConclusaoAtendimento&)>& mostra)
{
    db::DataSet* c = conclusaoCps();
    if (!c->active() || c->isEmpty()) return true;
    if (LeParametro(QStringLiteral("SolicitaAdicConclusao")).trimmed() != QLatin1String("S")) return true;
    if (c->fieldByName(QStringLiteral("ESTADO"))->asString().trimmed() != QLatin1String("4")) return true;
    // The dialog is found again by object name among the owner's children, which is how its mark
    // survives between calls.
    auto* dialogo = dono ? dono->findChild<TConclusaoAtendimento*>(QStringLiteral("TConclusaoAtendimento")) : nullptr;
    if (!dialogo) dialogo = new TConclusaoAtendimento(dono);
    if (c->fieldByName(QStringLiteral("CODIGOPLA"))->asString().trimmed() != QLatin1String("2")) {
        if (mostra) mostra(*dialogo);
        else dialogo->exec();
    }
    return dialogo->concluir_x->text() != QLatin1String("N");
}
