#include "attendance/EscRevisao.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"

TEscRevisao::TEscRevisao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TEscRevisao"));
    setWindowTitle(QStringLiteral("Atendimentos em Periodos de Revisão"));
    ArqRevisao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    ArqRevisao->setObjectName(QStringLiteral("ArqRevisao"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Atendimentos anteriores do paciente no período de revisão do convênio"), this);
    layout->addWidget(titulo);
    Grade = new ui::DBGrid(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setDataSource(new db::DataSource(ArqRevisao, this));
    Grade->setColumns({{QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                       {QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 90},
                       {QStringLiteral("NOMEMEDICO"), QStringLiteral("Profissional"), 220},
                       {QStringLiteral("PRINCIPAL"), QStringLiteral("Código"), 80},
                       {QStringLiteral("A_CID"), QStringLiteral("CID"), 60}});
    layout->addWidget(Grade);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    botoes->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BotaoOk"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(botoes);
    resize(640, 320);
}

TEscRevisao::~TEscRevisao() = default;
