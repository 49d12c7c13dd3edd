#include "attendance/FormWebService.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/CamposRegra.h"
#include "platform/db/DataSet.h"
#include "ui_FormWebService.h"

TFormWebService::TFormWebService(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FormWebService>())
{
    m_ui->setupUi(this);
    lbAtendimento = m_ui->lbAtendimento;
    lbPaciente = m_ui->lbPaciente;
    lbPesquisa = m_ui->lbPesquisa;
    BitBtn1 = m_ui->BitBtn1;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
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
