// The exams page of the physician's record: an exam requested by its
// procedure code, the request print of the attendance, and the attendance's
// digital exams in the image bank.
#include <QtCore/QDateTime>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <optional>

#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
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
#include "platform/os/IniFile.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPSMed.h"

namespace {

// The attendance on the record; 0 when none.
int cadCpsMedExamesAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The callers below take 0 or less as "no attendance" and stop or clear their page.
    if (!c->active() || c->isEmpty()) return 0;
    return c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
}

// "Associar Imagem a um novo DICOM": the current request takes a new study
// number when it has none, and every request of the attendance without one
// takes the attendance's highest number.
void cadCpsMedExamesNovoDicom()
{
    // The menu entry is there on every workstation; without a "dicom" entry under [main] in the
    // configuration it ends here and no number is used.
    if (!Arquivos::IniConfig || Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("dicom")).trimmed().isEmpty())
        return;
    const int cps = cadCpsMedExamesAtendimento();
    db::DataSet* pedidos = DadosConta()->CPS6;
    if (cps <= 0 || !pedidos->active() || pedidos->isEmpty()) return;
    TSGBD& s = *SGBD();
    // A current request that already has a number keeps it, and the step below spreads the highest
    // one. With 40 on the current request and two others empty, both get 40; if the current one is
    // empty too and draws 57, the others get 57.
    if (regra::nulo(pedidos, "DICOM")) {
        db::Query g(s.Fatura, s.TransFatura);
        // Firebird generators work outside transactions: the number is used up even if the post
        // fails, so gaps are normal and two users don't get the same one.
        g.setSql(QStringLiteral("select gen_id(gen_dicom,1) dicom from rdb$database"));
        g.open();
        pedidos->edit();
        regra::poe(pedidos, "DICOM", g.field(0)->asInteger());
        // Posted before the query below, which looks for the highest number in the table.
        pedidos->post();
    }
    db::Query maior(s.Fatura, s.TransFatura);
    maior.setSql(QStringLiteral("select dicom from cps6 where (dicom is not null) and codigocps6 = :CODIGOCPS order by dicom desc"));
    maior.setParam(QStringLiteral("CODIGOCPS"), cps);
    maior.open();
    if (maior.isEmpty()) return;
    // The rows come in descending order, so the first holds the highest number.
    const int numero = maior.field(0)->asInteger();
    // Walks the shared CPS6 dataset itself, so its current row moves and ends on the last one.
    // Requests that have a number are passed over, even if theirs is lower.
    for (pedidos->first(); !pedidos->eof(); pedidos->next()) {
        if (!regra::nulo(pedidos, "DICOM")) continue;
        pedidos->edit();
        regra::poe(pedidos, "DICOM", numero);
        pedidos->post();
    }
}

}  // namespace

// Rebuilds the exams page around PageControl4, moving the label and the grid of the designed form
// into its first tab. controlemed::Liga adds its page to PageControl4 and does nothing while that
// is null, so this has to run before it.
void TCad_CPSMed::ligaExames()
{
    // The page's inner pages, tabs on the right: the requests, the patient's
    // reports and the attendance's digital exams.
    auto* layout = qobject_cast<QVBoxLayout*>(m_ui->TabExames->layout());
    // Removing them from the layout leaves both widgets alive with their parent; adding them to
    // the new layout further down moves them into the request page.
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
    // Bound to the same CPS6 dataset that the image numbering and IncluirExameClick use, so the
    // text follows its current row.
    auto* justificativa =
        new ui::DBRichEdit(new db::DataSource(DadosConta()->CPS6, solicitacao), QStringLiteral("JUSTIFICATIVA"), solicitacao);
    justificativa->setObjectName(QStringLiteral("w_Justificativa"));
    justificativa->setPlainField(true);
    justificativa->setMaximumHeight(60);
    sl->addWidget(justificativa);
    new TGravaAoSair(justificativa, DadosConta()->CPS6);
    PageControl4->addTab(solicitacao, QStringLiteral("Solicitação"));

    auto* digitais = new QWidget;
    digitais->setObjectName(QStringLiteral("TabSheet8"));
    auto* dl = new QVBoxLayout(digitais);
    CheckBox14 = new QCheckBox(QStringLiteral("Mostrar Todas as Imagens"), digitais);
    CheckBox14->setObjectName(QStringLiteral("CheckBox14"));
    dl->addWidget(CheckBox14);
    // Connected to clicked, not toggled, so setting the box from code doesn't reload the images.
    connect(CheckBox14, &QCheckBox::clicked, this, ui::guarded([this] { mostraExamesDigitais(); }));
    BancoImagensExame = new TBancoImagens(digitais);
    BancoImagensExame->setObjectName(QStringLiteral("BancoImagensExame"));
    dl->addWidget(BancoImagensExame, 1);
    PageControl4->addTab(digitais, QStringLiteral("Ex. Digitais"));
    connect(BotaoIncluirExame, &QPushButton::clicked, this, ui::guarded([this] { IncluirExameClick(); }));
    connect(BotaoImprimirExames, &QPushButton::clicked, this, ui::guarded([this] { ImprimirExamesClick(); }));
    // These come after PageControl4 and its two pages exist, so tabs they add stand behind those.
    ligaPacotes();
    ligaLaudosAntigos();
    ligaCaptura();
    ligaSolicitacao();

    // The requests' menu: a new study of the image archive for them, where
    // the workstation works with one.
    auto* dicom = new QMenu(m_ui->DBGridExames);
    dicom->setObjectName(QStringLiteral("PopDICOM"));
    QAction* novoDicom = dicom->addAction(QStringLiteral("&3 - Associar Imagem a um novo DICOM"));
    novoDicom->setObjectName(QStringLiteral("N3AssociarImagemDICOMnova1"));
    // The right to include is asked for before anything else, since the next call can draw a
    // number and change requests.
    connect(novoDicom, &QAction::triggered, this, ui::guarded([this] {
                ExigeDireito(this, "INCLUIR");
                cadCpsMedExamesNovoDicom();
            }));
    // Qt sends customContextMenuRequested only under this policy.
    m_ui->DBGridExames->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view Qt gives the point in viewport coordinates, so it is mapped from the
    // viewport; mapping from the grid would shift the menu by the height of the headers.
    connect(m_ui->DBGridExames, &QWidget::customContextMenuRequested, this,
            [this, dicom](const QPoint& p) { dicom->exec(m_ui->DBGridExames->viewport()->mapToGlobal(p)); });
}

// Collects the owner keys under which images are stored and hands the list to the image bank. For
// attendance 52 of patient 9 with notes 31 and 28, the box unticked gives exdigitais52,
// notasala31, notasala28. Ticked, it gives exdigitais52, paciente9, notasala31, cps52, the
// admission request's key if there is one, and exdigitais for the patient's other attendances.
void TCad_CPSMed::mostraExamesDigitais()
{
    // Without an image database the page shows the requests alone, unasked.
    TSGBD* s = SGBD();
    if (!s || !s->Imagens || s->Imagens->databaseName().isEmpty()) return;
    const int cps = cadCpsMedExamesAtendimento();
    // Opening with an empty owner clears the page, so images of the patient before don't stay on
    // it.
    if (cps <= 0) {
        BancoImagensExame->AbreImagens(QString());
        return;
    }
    db::DataSet* c = DadosAtendimento()->CPS1;
    const QString paciente = regra::tx(c, "CODIGOPAC");
    // The patient's surgery notes, newest first.
    QStringList notas;
    {
        // The notes are tied to an attendance, not to the patient, hence the join through CPS1.
        // The number breaks ties between notes of the same date, so the first one is well defined.
        db::Query q(s->Fatura, s->TransFatura);
        q.setSql(QStringLiteral("SELECT N.NUMERO FROM NOTASALA1 N INNER JOIN CPS1 C ON (C.CODIGOCPS = N.CODIGOINT) "
                                "WHERE C.CODIGOPAC = :CODIGOPAC ORDER BY N.DATA DESC, N.NUMERO DESC"));
        q.setParam(QStringLiteral("CODIGOPAC"), paciente.toInt());
        for (q.open(); !q.eof(); q.next()) notas << QStringLiteral("notasala") + q.field(0)->asString();
    }
    // New images belong to the attendance's digital exams, the first owner.
    QStringList donos{QStringLiteral("exdigitais") + QString::number(cps)};
    if (CheckBox14->isChecked()) {
        // Everything of the patient: the registry's, the newest surgery
        // note's, the attendance's and its request's, and every attendance's
        // digital exams.
        donos << QStringLiteral("paciente") + paciente;
        if (!notas.isEmpty()) donos << notas.first();
        donos << QStringLiteral("cps") + QString::number(cps);
        // Not every attendance comes from an admission request; without one there is no key to
        // add.
        if (!regra::nulo(c, "SOLICITAINTER")) donos << QStringLiteral("sola") + regra::tx(c, "SOLICITAINTER");
        db::Query q(s->Fatura, s->TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOPAC = :CODIGOPAC ORDER BY CODIGOCPS"));
        q.setParam(QStringLiteral("CODIGOPAC"), paciente.toInt());
        for (q.open(); !q.eof(); q.next()) donos << QStringLiteral("exdigitais") + q.field(0)->asString();
    } else {
        donos << notas;
    }
    // With the box ticked the current attendance comes up again in the last query. Removing
    // duplicates keeps the first occurrence, so its key stays at the head of the list, where new
    // images go.
    donos.removeDuplicates();
    BancoImagensExame->AbreImagens(donos);
}

// Looks up the procedure by its code, inserts the request with a direct statement and then reopens
// the dataset to show it.
void TCad_CPSMed::IncluirExameClick()
{
    const int cps = cadCpsMedExamesAtendimento();
    if (cps <= 0) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum atendimento selecionado."));
        return;
    }
    const std::optional<QString> codigo =
        ui::inputBox(QStringLiteral("Solicitação de Exames"), QStringLiteral("Código do procedimento"));
    // Cancelling and confirming a blank code both end without a message.
    if (!codigo || codigo->trimmed().isEmpty()) return;
    db::Query servico;
    NaPrincipal(servico);
    // If several services share a code, the one with the lowest CODIGOSERV is taken: of 120 and
    // 450, it is 120. The match is exact apart from spaces around the typed text.
    servico.setSql(QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_CODAMB, A_NOME FROM SERVICOS WHERE A_CODAMB = :A_CODAMB "
                                  "ORDER BY CODIGOSERV"));
    servico.setParam(QStringLiteral("A_CODAMB"), codigo->trimmed());
    servico.open();
    if (servico.isEmpty()) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Procedimento não encontrado: ") + codigo->trimmed());
        return;
    }
    // This is the long-lived transaction shared with the other account queries. Commit and
    // rollback act on all of its pending work, not just on this insert.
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
        // With no user loaded, the request is stored with a null USER1 rather than refused.
        q.setParam(QStringLiteral("USER1"), v->active() && !v->isEmpty() ? v->fieldByName(QStringLiteral("CODIGO"))->value() : QVariant());
        q.setParam(QStringLiteral("DATAUSER1"), QDateTime::currentDateTime());
        q.execSQL();
        // The retaining form commits but keeps the transaction context, so datasets open on it
        // stay open.
        tr->commitRetaining();
    } catch (...) {
        tr->rollbackRetaining();
        // Passed on after the rollback to the guard around the button's slot; the reopening below
        // is then skipped.
        throw;
    }
    db::DataSet* exames = DadosConta()->CPS6;
    // The insert didn't go through this dataset, so it has to be read again to show the new row.
    if (exames->active()) exames->close();
    exames->open();
    exames->last();
}

// Checks that there is an attendance and leaves the printing itself to bbExamExtClick.
void TCad_CPSMed::ImprimirExamesClick()
{
    const int cps = cadCpsMedExamesAtendimento();
    if (cps <= 0) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Nenhum atendimento selecionado."));
        return;
    }
    bbExamExtClick();
}
