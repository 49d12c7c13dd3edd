/*
 * Asks why a patient wants to be discharged and records the answer as a finished control row of
 * the current attendance. The radio buttons form one group whose ids are their positions, and both
 * the text box and the save step work from that id. Saving goes through the shared CPSControle
 * data set, and the dialog is accepted only after the post succeeds.
 */
#include "attendance/AltaaPedido.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "data/Dados.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_AltaaPedido.h"

namespace {
// Position of the one reason that takes free text; it must match the order of the buttons in the
// constructor.
constexpr int kAltaPedidoPessoais = 4;
}

TAltaaPedido::TAltaaPedido(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::AltaaPedido>())
{
    ui->setupUi(this);
    m_grupo = new QButtonGroup(this);
    const QList<QRadioButton*> botoes = {ui->Motivo0, ui->Motivo1, ui->Motivo2, ui->Motivo3,
                                         ui->Motivo4, ui->Motivo5, ui->Motivo6, ui->Motivo7};
    // The id is the list index, so checkedId() gives 0 to 7 directly, or -1 with nothing checked.
    for (int i = 0; i < botoes.size(); ++i) m_grupo->addButton(botoes[i], i);
    ui->w_Motivo->setEnabled(false);
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TAltaaPedido::~TAltaaPedido() = default;

int TAltaaPedido::motivo() const { return m_grupo->checkedId(); }

void TAltaaPedido::setMotivo(int posicao)
{
    if (QAbstractButton* b = m_grupo->button(posicao)) b->setChecked(true);
    // setChecked does not emit idClicked, so the text box is brought up to date by hand.
    RadioGroup1Click();
}

void TAltaaPedido::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    FormActivate();
}

void TAltaaPedido::FormActivate() { ui->w_Motivo->clear(); }

void TAltaaPedido::RadioGroup1Click() { ui->w_Motivo->setEnabled(motivo() == kAltaPedidoPessoais); }

void TAltaaPedido::BitBtn1Click()
{
    const int posicao = motivo();
    if (posicao < 0) {
        // Nothing is written without a reason: an empty note would tell nobody anything.
        ui::warning(QStringLiteral("Escolha o motivo da alta a pedido."));
        return;
    }
    TDados* d = Dados();
    // Without an open, non-empty attendance nothing is written and the dialog stays open.
    if (!d || !DadosAtendimento()->CPS1->active() || DadosAtendimento()->CPS1->isEmpty()) return;
    // Position 4 stores the typed text; another position, such as 2, stores the caption of its
    // button.
    const QString detalhe = posicao == kAltaPedidoPessoais
                                ? QStringLiteral("Alta a Pedido. Motivos Pessoais: ") + ui->w_Motivo->text()
                                : QStringLiteral("Alta a Pedido. Motivo:") + m_grupo->button(posicao)->text();
    db::DataSet* controle = DadosAtendimento()->CPSControle;
    if (!controle->active()) controle->open();
    controle->append();
    try {
        regra::poe(controle, "DETALHE", detalhe);
        regra::poe(controle, "STATUS", QStringLiteral("Concluído"));
        controle->post();
    } catch (...) {
        // A failed post can leave the shared data set in insert state; the pending row is dropped
        // before the error goes on.
        if (controle->state() == db::State::Insert) controle->cancel();
        throw;
    }
    accept();
}
