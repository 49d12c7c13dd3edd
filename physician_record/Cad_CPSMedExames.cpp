// The exams page of the physician's record: an exam requested by its
// procedure code, the request print of the attendance, and the attendance's
// digital exams in the image bank.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <optional>

#include "clinical_documents/BancoImagens.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "physician_record/GravaAoSair.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The attendance on the record; 0 when none.
int cadCpsMedExamesAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return 0;
    return c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
}

}  // namespace

void TCad_CPSMed::ligaExames()
{
    // The page's inner pages, tabs on the right: the requests, the patient's
    // reports and the attendance's digital exams.
    auto* layout = qobject_cast<QVBoxLayout*>(m_ui->TabExames->layout());
    layout->removeWidget(m_ui->LabelExames);
    layout->removeWidget(m_ui->DBGridExames);
    PageControl4 = new QTabWidget(m_ui->TabExames);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    PageControl4->setTabPosition(QTabWidget::East);
    layout->addWidget(PageControl4, 1);

    auto* solicitacao = new QWidget;
    solicitacao->setObjectName(QStringLiteral("tsSolicitacao"));
    auto* sl = new QVBoxLayout(solicitacao);
    sl->addWidget(m_ui->LabelExames);
    auto* barra = new QHBoxLayout;
    BotaoIncluirExame = new QPushButton(QStringLiteral("Incluir Exame"), solicitacao);
    BotaoIncluirExame->setObjectName(QStringLiteral("BotaoIncluirExame"));
    BotaoImprimirExames = new QPushButton(QStringLiteral("Imprimir Solicitação"), solicitacao);
    BotaoImprimirExames->setObjectName(QStringLiteral("BotaoImprimirExames"));
    barra->addWidget(BotaoIncluirExame);
    barra->addWidget(BotaoImprimirExames);
    barra->addStretch(1);
    sl->addLayout(barra);
    auto* meio = new QHBoxLayout;
    meio->setObjectName(QStringLiteral("layoutSolicitacao"));
    meio->addWidget(m_ui->DBGridExames, 1);
    sl->addLayout(meio, 1);
    // The selected request's justification, which some procedures require;
    // leaving the field saves the request.
    sl->addWidget(new QLabel(QStringLiteral("Justificativa para solicitação do exame"), solicitacao));
    auto* justificativa = new ui::DBRichEdit(new db::DataSource(DadosConta()->CPS6, solicitacao), QStringLiteral("JUSTIFICATIVA"), solicitacao);
    justificativa->setObjectName(QStringLiteral("w_Justificativa"));
    justificativa->setPlainField(true);
    justificativa->setMaximumHeight(60);
    sl->addWidget(justificativa);
    new TGravaAoSair(justificativa, DadosConta()->CPS6);
    PageControl4->addTab(solicitacao, QStringLiteral("Solicitação"));

    auto* digitais = new QWidget;
    digitais->setObjectName(QStringLiteral("TabSheet8"));
    auto* dl = new QVBoxLayout(digitais);
    BancoImagensExame = new TBancoImagens(digitais);
    BancoImagensExame->setObjectName(QStringLiteral("BancoImagensExame"));
    dl->addWidget(BancoImagensExame, 1);
    PageControl4->addTab(digitais, QStringLiteral("Ex. Digitais"));
    connect(BotaoIncluirExame, &QPushButton::clicked, this, ui::guarded([this] { IncluirExameClick(); }));
    connect(BotaoImprimirExames, &QPushButton::clicked, this, ui::guarded([this] { ImprimirExamesClick(); }));
    ligaPacotes();
    ligaLaudosAntigos();
    ligaCaptura();
    ligaSolicitacao();
}

void TCad_CPSMed::mostraExamesDigitais()
{
    // Without an image database the page shows the requests alone, unasked.
    TSGBD* s = SGBD();
    if (!s || !s->Imagens || s->Imagens->databaseName().isEmpty()) return;
    const int cps = cadCpsMedExamesAtendimento();
    const QString dono = cps > 0 ? QStringLiteral("exdigitais") + QString::number(cps) : QString();
    if (BancoImagensExame->tipo() == dono && (dono.isEmpty() || BancoImagensExame->Imag->active())) return;
    BancoImagensExame->AbreImagens(dono);
}

void TCad_CPSMed::IncluirExameClick()
{
    const int cps = cadCpsMedExamesAtendimento();
    if (cps <= 0) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum atendimento selecionado."));
        return;
    }
    const std::optional<QString> codigo =
        ui::inputBox(QStringLiteral("Solicitação de Exames"), QStringLiteral("Código do procedimento"));
    if (!codigo || codigo->trimmed().isEmpty()) return;
    db::Query servico;
    NaPrincipal(servico);
    servico.setSql(QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_CODAMB, A_NOME FROM SERVICOS WHERE A_CODAMB = :A_CODAMB "
                                  "ORDER BY CODIGOSERV"));
    servico.setParam(QStringLiteral("A_CODAMB"), codigo->trimmed());
    servico.open();
    if (servico.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Procedimento não encontrado: ") + codigo->trimmed());
        return;
    }
    db::Transaction* tr = SGBD()->TransFatura;
    try {
        db::Query q(SGBD()->Fatura, tr);
        // A new request is printed and external, as the shared dataset starts its rows.
        q.setSql(QStringLiteral("INSERT INTO CPS6 (CODIGOCPS6, CODIGOSERV, CODIGOAMB, PROCEDIMENTO, QTDE, A_SITUACAO, SELECAO, TIPO, USER1, "
                                "DATAUSER1) VALUES (:CODIGOCPS6, :CODIGOSERV, :CODIGOAMB, :PROCEDIMENTO, 1, 'S', 'S', 'E', :USER1, :DATAUSER1)"));
        q.setParam(QStringLiteral("CODIGOCPS6"), cps);
        q.setParam(QStringLiteral("CODIGOSERV"), servico.fieldByName(QStringLiteral("CODIGOSERV"))->value());
        q.setParam(QStringLiteral("CODIGOAMB"), servico.fieldByName(QStringLiteral("A_CODAMB"))->value());
        q.setParam(QStringLiteral("PROCEDIMENTO"), servico.fieldByName(QStringLiteral("A_NOME"))->value());
        db::DataSet* v = DadosUsuarios()->Vendedor;
        q.setParam(QStringLiteral("USER1"), v->active() && !v->isEmpty() ? v->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
        q.setParam(QStringLiteral("DATAUSER1"), QDateTime::currentDateTime());
        q.execSQL();
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        throw;
    }
    db::DataSet* exames = DadosConta()->CPS6;
    if (exames->active()) exames->close();
    exames->open();
    exames->last();
}

void TCad_CPSMed::ImprimirExamesClick()
{
    const int cps = cadCpsMedExamesAtendimento();
    if (cps <= 0) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum atendimento selecionado."));
        return;
    }
    bbExamExtClick();
}
