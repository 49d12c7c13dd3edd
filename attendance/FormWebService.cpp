/*
 * Shows which attendance is being surveyed, sends its survey and closes once the service reports
 * it done. The caller runs FormShow() before showing the dialog, since showEvent() only schedules
 * Executa() and fills no label. Executa() takes the attendance from the shared CPS1 row, and
 * Button1 runs the same method again after a failure.
 */
#include "attendance/FormWebService.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/CamposRegra.h"
#include "integrations/PesquisaSatisfacao.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/db/DataSet.h"
#include "ui_FormWebService.h"

TFormWebService::TFormWebService(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FormWebService>())
{
    m_ui->setupUi(this);
    lbAtendimento = m_ui->lbAtendimento;
    lbPaciente = m_ui->lbPaciente;
    lbPesquisa = m_ui->lbPesquisa;
    BitBtn1 = m_ui->BitBtn1;
    Button1 = m_ui->Button1;
    Memo1 = m_ui->Memo1;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Executa(); }));
}

TFormWebService::~TFormWebService() = default;

void TFormWebService::FormShow()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    lbAtendimento->setText(regra::txAberto(c, "CODIGOCPS"));
    lbPaciente->setText(regra::txAberto(c, "A_NOME"));
    // The token of the service (TOKENSOLUCX) is a secret: never shown.
    lbPesquisa->setText(LeParametro(QStringLiteral("SOLUCX")));
}

void TFormWebService::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs once the window is on screen, as the button would.
    QTimer::singleShot(0, this, [this] { ui::runGuarded([this] { Executa(); }); });
}

void TFormWebService::Executa()
{
    Memo1->clear();
    db::DataSet* c = DadosAtendimento()->CPS1;
    // Blank or non-numeric text converts to 0, so without a usable attendance number nothing is
    // sent and the window stays open with an empty memo.
    const qint64 cps = regra::txAberto(c, "CODIGOCPS").trimmed().toLongLong();
    if (cps <= 0) return;
    Button1->setEnabled(false);
    const pesquisa::Resultado r = pesquisa::executa(cps, pesquisa::servico());
    Button1->setEnabled(true);
    // Filled before the outcome is tested, so what was sent stays readable when the window remains
    // open on a failure.
    Memo1->setPlainText(r.enviados.join(QLatin1Char('\n')));
    if (r.concluido) {
        accept();
        return;
    }
    ui::error(r.mensagem);
}
