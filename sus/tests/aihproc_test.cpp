// The AIH request window: the main request written through its page and
// stored in the attendance row, the complementary requests with their
// defaults, stamps and delete question, the refusals, a user who may only
// look, the window holding its attendance while the shared one moves, the
// CID-by-procedure lists, the layout each print takes, and the keys of two
// stations adding complementary requests at once.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "sus/xAihpROC.h"
#include "sus/xCidproc.h"
#include "tests/support/Conduz.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 (insurer 10, fee table 1) of MARIA with the record's texts,
// attendance 2 of the same patient, user 7 the professional 1, two SUS
// procedures of table 1 and the CID links of one of them.
class AihProc : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
        executa("UPDATE CPS1 SET ATENDIMENTO = 'Febre alta e tosse', EXAME = 'Estertores em base direita', SOLDATA = NULL WHERE CODIGOCPS = 1");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
                "VALUES (2, 1, 10, 3, 1, :P0, 1, 1, 0, 1)",
                {QDateTime(dia, QTime(0, 0))});
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA) VALUES (9101, '03010014', '03', 'TRATAMENTO DE PNEUMONIA', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA) VALUES (9102, '03010022', '03', 'TRATAMENTO DE ASMA', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA) VALUES (9103, '03010030', '03', 'TRATAMENTO DE GRIPE', 2)");
        for (const char* c : {"('03010014', 'J189', 1, '03')", "('03010022', 'J189', 1, '03')", "('03010030', 'J189', 2, '03')",
                              "('03010014', 'J159', 1, '03')"})
            executa(QStringLiteral("INSERT INTO CIDPROC (CODIGOAMB, CID10, TABELA, GRUPOSUS) VALUES %1").arg(QLatin1String(c)));
        for (const char* c : {"('J189', 'PNEUMONIA NAO ESPECIFICADA')", "('J159', 'PNEUMONIA BACTERIANA')"})
            executa(QStringLiteral("INSERT INTO CID (CID10, DESCR) VALUES %1").arg(QLatin1String(c)));
        logaUsuario(7);
        abreAtendimento(1);
        mensagens = std::make_unique<ScriptedMessages>();
        w = novaJanela();
    }
    void TearDown() override
    {
        w.reset();
        mensagens.reset();
        AtendimentoFixture::TearDown();
    }
    std::unique_ptr<TAihpROC> novaJanela(const char* veio = "M", int cps = 1)
    {
        auto j = std::make_unique<TAihpROC>();
        j->veiodeonde = QLatin1String(veio);
        j->codigocps = QString::number(cps);
        j->mostraImpressao = [this](const report::Document& doc, bool impressora) {
            impressos.push_back(report::captureText(doc).toString());
            paraImpressora.push_back(impressora);
        };
        return j;
    }
    template <class T>
    T* c(const char* nome) const
    {
        T* x = w->controle<T>(nome);
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    QString campo(db::DataSet* ds, const char* nome) const { return regra::tx(ds, nome).trimmed(); }
    QString gravado(const QString& sql) { return valorGravado(sql).toString().trimmed(); }
    // A click into the edit, Home (a masked edit keeps the cursor where the
    // mouse put it), then the text.
    void digitaEm(const char* nome, const QString& texto)
    {
        auto* e = c<QWidget>(nome);
        tav::test::clica(e);
        tav::test::tecla(Qt::Key_Home);
        tav::test::digita(e, texto);
    }
    // A click on a check box's square.
    void marca(const char* nome)
    {
        auto* b = c<QCheckBox>(nome);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        tav::test::processa();
    }
    // The complementary page, as the user reaches it.
    void paginaComplementar() { c<QTabWidget>("PageControl1")->setCurrentIndex(1); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TAihpROC> w;
    std::vector<QString> impressos;
    std::vector<bool> paraImpressora;
};

// The physician writes the request on the main page: the record's texts
// start it, the procedure and the diagnosis typed, the guide type chosen
// with the keyboard; Confirmar stores it in the attendance row and a new
// window shows it again.
TEST_F(AihProc, TheRequestIsWrittenConfirmedAndReopened)
{
    using namespace tav::test;
    ASSERT_TRUE(mostraAtiva(w.get()));
    // Opened from the record, the empty signs and conditions take its texts.
    EXPECT_EQ(w->Atendimento->state(), db::State::Edit);
    EXPECT_EQ(s(campo(w->Atendimento, "AIH20")), "Febre alta e tosse");
    EXPECT_EQ(s(campo(w->Atendimento, "AIH21")), "Estertores em base direita");
    EXPECT_TRUE(c<QPushButton>("Confirmar1")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("BotaoImprimir")->isEnabled());

    digitaEm("DBEditSolicitado1", QStringLiteral("0303010014"));
    digitaEm("DBCD1", QStringLiteral("j189"));
    auto* tipo = c<QComboBox>("ComboTipoGuia");
    clica(tipo);
    tecla(Qt::Key_Escape);   // the list closed, the focus on the combo
    tecla(Qt::Key_Down);
    EXPECT_EQ(s(tipo->currentText()), "6-Clinico");
    clica(c<QPushButton>("Confirmar1"));
    mensagens->verifyDone();
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("SELECT SOLICITADO1 || '|' || A_CID || '|' || TIPOATEND1 || '|' || CAST(AIH20 AS VARCHAR(100)) FROM CPS1 WHERE CODIGOCPS = 1")),
              "0303010014|J189|6|Febre alta e tosse");
    EXPECT_TRUE(c<QPushButton>("BotaoImprimir")->isEnabled());
    // The other attendance is untouched.
    EXPECT_EQ(s(gravado("SELECT COALESCE(SOLICITADO1, '-') FROM CPS1 WHERE CODIGOCPS = 2")), "-");

    w->close();
    w = novaJanela();
    ASSERT_TRUE(mostraAtiva(w.get()));
    // Nothing to fill in this time: the window only shows the request.
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    EXPECT_EQ(s(campo(w->Atendimento, "SOLICITADO1")), "0303010014");
    EXPECT_EQ(s(c<QComboBox>("ComboTipoGuia")->currentText()), "6-Clinico");
    EXPECT_EQ(s(c<ui::DBEdit>("DBCD1")->text().trimmed()), "J189");
}

// Another window moves the shared attendance while the request is open: the
// request is still written on the attendance it was opened for.
TEST_F(AihProc, TheWindowKeepsItsAttendanceWhenTheSharedOneMoves)
{
    using namespace tav::test;
    ASSERT_TRUE(mostraAtiva(w.get()));
    abreAtendimento(2);
    digitaEm("DBEditSolicitado1", QStringLiteral("0303010022"));
    clica(c<QPushButton>("Confirmar1"));
    EXPECT_EQ(s(gravado("SELECT SOLICITADO1 FROM CPS1 WHERE CODIGOCPS = 1")), "0303010022");
    EXPECT_EQ(s(gravado("SELECT COALESCE(SOLICITADO1, '-') FROM CPS1 WHERE CODIGOCPS = 2")), "-");
    EXPECT_EQ(w->atendimento(), 1);
}

// Cancelling asks first; No keeps what was typed, Yes drops it.
TEST_F(AihProc, CancellingTheMainRequestAsksFirst)
{
    using namespace tav::test;
    ASSERT_TRUE(mostraAtiva(w.get()));
    digitaEm("DBEditSolicitado1", QStringLiteral("0303010022"));
    c<ui::DBEdit>("DBEditSolicitado1")->commit();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar as mudanças no registro?"), ui::Answer::No);
    clica(c<QPushButton>("NaoConfirmar1"));
    EXPECT_EQ(s(campo(w->Atendimento, "SOLICITADO1")), "0303010022");
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Tem certeza que deseja cancelar"), ui::Answer::Yes);
    clica(c<QPushButton>("NaoConfirmar1"));
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    EXPECT_EQ(s(campo(w->Atendimento, "SOLICITADO1")), "");
    EXPECT_EQ(s(gravado("SELECT COALESCE(CAST(AIH20 AS VARCHAR(10)), '-') FROM CPS1 WHERE CODIGOCPS = 1")), "-");
}

// A complementary request starts from the main one; its stamps follow who
// included and who changed it; Excluir asks "Excluir AIH Complementar?".
TEST_F(AihProc, AComplementaryRequestIsAddedChangedAndDeleted)
{
    using namespace tav::test;
    executa("UPDATE CPS1 SET AIH20 = 'Sinais', AIH21 = 'Condicoes', AIH22 = 'Resultados', TIPOATEND1 = '7' WHERE CODIGOCPS = 1");
    ASSERT_TRUE(mostraAtiva(w.get()));
    paginaComplementar();
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_FALSE(c<QPushButton>("Alterar")->isEnabled());
    clica(c<QPushButton>("Incluir"));
    ASSERT_EQ(w->AIH->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Incluindo...");
    EXPECT_TRUE(c<ui::DBEdit>("DBEditProcedimento")->hasFocus()) << s(caminhoDoFoco());
    EXPECT_EQ(s(campo(w->AIH, "QUEIXA") + "|" + campo(w->AIH, "CONDICOES") + "|" + campo(w->AIH, "DIAGNOSTICO")), "Sinais|Condicoes|Resultados");
    EXPECT_EQ(regra::data(w->AIH, "SOLICITADO").date(), QDate::currentDate());
    EXPECT_EQ(regra::inteiro(w->AIH, "MEDICO"), 1);
    EXPECT_EQ(s(c<QComboBox>("ComboMedico")->currentText()), "DR. TESTE");
    EXPECT_EQ(s(campo(w->AIH, "NOVOTIPOATEND")), "7");
    EXPECT_EQ(s(c<QComboBox>("ComboTipoGuiaComp")->currentText()), "7-Cirurgico");
    // A surgical request of an elective admission: no risk to give.
    EXPECT_FALSE(c<QComboBox>("ComboRiscoComp")->isVisible());
    tecla(Qt::Key_Home);
    digita(c<QWidget>("DBEditProcedimento"), QStringLiteral("0303010022"));
    clica(c<QPushButton>("Confirmar"));
    ASSERT_EQ(w->AIH->state(), db::State::Browse) << s(mensagens->transcript());
    const int indice = regra::inteiro(w->AIH, "INDICE");
    EXPECT_GT(indice, 0);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT CODIGOCPS || '|' || PROCEDIMENTO || '|' || USER1 || '|' || COALESCE(IP, '') || '|' || COALESCE(VERSAO, '') || '|' || "
                                      "COALESCE(USER2, 0) FROM AIH_EDITAVEL WHERE INDICE = %1")
                           .arg(indice))),
              s(QStringLiteral("1|0303010022|7|%1|%2|0").arg(Arquivos::IPEstacao.left(16), Arquivos::VersaoSistema.left(20))));

    // Another user changes it: his stamps go to the pair of the edit.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'ENF', 'ENF', 'S')");
    logaUsuario(8);
    clica(c<QPushButton>("Alterar"));
    ASSERT_EQ(w->AIH->state(), db::State::Edit);
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Editando...");
    auto* cid = c<QWidget>("DBEditCid");
    clica(cid);
    tecla(Qt::Key_Home);
    digita(cid, QStringLiteral("J159"));
    clica(c<QPushButton>("Confirmar"));
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT CID || '|' || USER1 || '|' || USER2 || '|' || COALESCE(IP1, '') FROM AIH_EDITAVEL WHERE INDICE = %1").arg(indice))),
              s(QStringLiteral("J159|7|8|%1").arg(Arquivos::IPEstacao.left(16))));

    // The list page shows it; a double click brings it back on the second page.
    c<QTabWidget>("PageControl1")->setCurrentIndex(2);
    ASSERT_EQ(w->Lista->recordCount(), 1);
    clicaCelula(c<ui::DBGrid>("DBGridLista"), 0, 0, true);
    EXPECT_EQ(c<QTabWidget>("PageControl1")->currentIndex(), 1);
    EXPECT_EQ(regra::inteiro(w->AIH, "INDICE"), indice);

    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir AIH Complementar?"), ui::Answer::No);
    clica(c<QPushButton>("Excluir"));
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM AIH_EDITAVEL")), QStringLiteral("1"));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir AIH Complementar?"), ui::Answer::Yes);
    clica(c<QPushButton>("Excluir"));
    mensagens->verifyDone();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM AIH_EDITAVEL")), QStringLiteral("0"));
}

// Navigation over three requests: first, next, last and prior, each
// enabled only while browsing.
TEST_F(AihProc, TheNavigationButtonsMoveOverTheRequests)
{
    using namespace tav::test;
    for (int i : {101, 102, 103}) executa(QStringLiteral("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS) VALUES (%1, 1)").arg(i));
    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS) VALUES (104, 2)");
    ASSERT_TRUE(mostraAtiva(w.get()));
    paginaComplementar();
    // The page opens on the last request of the attendance.
    EXPECT_EQ(regra::inteiro(w->AIH, "INDICE"), 103);
    EXPECT_EQ(w->AIH->recordCount(), 3);
    const struct {
        const char* botao;
        int indice;
    } passos[] = {{"BotaoPrimeiro", 101}, {"BotaoProximo", 102}, {"BotaoUltimo", 103}, {"BotaoAnterior", 102}};
    for (const auto& p : passos) {
        clica(c<QToolButton>(p.botao));
        EXPECT_EQ(regra::inteiro(w->AIH, "INDICE"), p.indice) << p.botao;
    }
    clica(c<QPushButton>("Alterar"));
    for (const char* b : {"BotaoPrimeiro", "BotaoAnterior", "BotaoProximo", "BotaoUltimo", "Incluir", "Excluir"})
        EXPECT_FALSE(c<QAbstractButton>(b)->isEnabled()) << b;
    clica(c<QPushButton>("NaoConfirmar"));
    EXPECT_EQ(w->AIH->state(), db::State::Browse);
}

// Each refusal with its text; the request keeps its state and what was typed.
TEST_F(AihProc, RefusalsStopTheActionWithTheirText)
{
    using namespace tav::test;
    parametro(QStringLiteral("Procaihobrigatorio"), QStringLiteral("S"));
    ASSERT_TRUE(mostraAtiva(w.get()));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Por favor, preencher o procedimento solicitado"));
    clica(c<QPushButton>("Confirmar1"));
    EXPECT_EQ(w->Atendimento->state(), db::State::Edit);
    EXPECT_EQ(s(gravado("SELECT COALESCE(CAST(AIH20 AS VARCHAR(10)), '-') FROM CPS1 WHERE CODIGOCPS = 1")), "-");

    // The CID-by-procedure list needs a diagnosis.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Informe o cid para continuar"));
    clica(c<QToolButton>("BotaoCidProcPrincipal"));

    paginaComplementar();
    clica(c<QPushButton>("Incluir"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Por favor, preencher o procedimento solicitado"));
    clica(c<QPushButton>("Confirmar"));
    EXPECT_EQ(w->AIH->state(), db::State::Insert);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Informe o cid para continuar"));
    clica(c<QToolButton>("BotaoCidProcComp"));
    clica(c<QPushButton>("NaoConfirmar"));
    mensagens->verifyDone();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM AIH_EDITAVEL")), QStringLiteral("0"));
}

// The risk is required for an obstetric request or an emergency attendance
// when the installation asks for it; the admission note's request needs a
// note written by someone.
TEST_F(AihProc, PrintRefusals)
{
    using namespace tav::test;
    parametro(QStringLiteral("RiscoGestacaoObrigatorioAIH"), QStringLiteral("S"));
    executa("UPDATE CPS1 SET TIPOATEND1 = '8', AIH20 = 'x', AIH21 = 'y' WHERE CODIGOCPS = 1");
    ASSERT_TRUE(mostraAtiva(w.get()));
    EXPECT_TRUE(c<QComboBox>("ComboRisco")->isVisible());
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Por favor informe o Risco"));
    clica(c<QPushButton>("BotaoImprimir"));
    EXPECT_TRUE(impressos.empty());
    // The risk chosen: the state layout prints.
    auto* risco = c<QComboBox>("ComboRisco");
    clica(risco);
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_Down);
    EXPECT_EQ(s(campo(w->Atendimento, "GESTACAOALTORISCO")), "1");
    clica(c<QPushButton>("Confirmar1"));
    clica(c<QPushButton>("BotaoImprimir"));
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_NE(impressos[0].indexOf(QStringLiteral("Ficha_InterSUSpe")), -1);
    // An obstetric request prints the risk of its page's list.
    EXPECT_NE(impressos[0].indexOf(QStringLiteral("1-Gestação de Alto Risco")), -1) << s(impressos[0]);
    EXPECT_FALSE(paraImpressora[0]);

    // A guide type "0" blocks only the state layout.
    executa("UPDATE CPS1 SET TIPOATEND1 = '0' WHERE CODIGOCPS = 1");
    w->abre(1);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Por favor preencher o campo Tipo de Guia"));
    clica(c<QPushButton>("BotaoImprimir"));
    EXPECT_EQ(impressos.size(), 1u);
    parametro(QStringLiteral("Modelo2LaudoAIH"), QStringLiteral("S"));
    clica(c<QPushButton>("BotaoImprimir"));
    EXPECT_EQ(impressos.size(), 2u);
    parametro(QStringLiteral("Modelo2LaudoAIH"), QString());

    // From the admission note: a note nobody wrote cannot sign the request.
    executa("UPDATE CPS1 SET TIPOATEND1 = '6' WHERE CODIGOCPS = 1");
    QObject nota;
    auto* adm = new db::DataSet(SGBD()->Fatura, SGBD()->TransFatura, &nota);
    adm->setObjectName(QStringLiteral("ADMISSAOMEDICA"));
    adm->setSql(QStringLiteral("SELECT CAST(NULL AS INTEGER) AS USER1, CAST(NULL AS VARCHAR(10)) AS HISTORICO, "
                               "CAST(NULL AS VARCHAR(10)) AS PLANOTERAP FROM RDB$DATABASE"));
    adm->open();
    w->close();
    w = novaJanela("A");
    w->admissao = &nota;
    ASSERT_TRUE(mostraAtiva(w.get()));
    clica(c<QPushButton>("Confirmar1"));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Crie uma admissão para continuar!"));
    clica(c<QPushButton>("BotaoImprimir"));
    EXPECT_EQ(impressos.size(), 2u);
    mensagens->verifyDone();
}

// One window prints the main request and then a complementary one in the
// classic layout: the complementary one carries its own texts, its date as
// the desired admission day, and none of the main request's memos; an
// obstetric complementary request prints its own page's risk, another none.
TEST_F(AihProc, TheComplementaryPrintKeepsToItsRow)
{
    using namespace tav::test;
    executa("UPDATE CPS1 SET TIPOATEND1 = '6', AIH20 = 'Sinais do pedido', AIH21 = 'Condicoes do pedido', AIH22 = 'Resultados', "
            "SOLICITADO1 = '0303010014', A_CID = 'J189' WHERE CODIGOCPS = 1");
    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, QUEIXA, CONDICOES, DIAGNOSTICO, CID, PROCEDIMENTO, MEDICO, NOVOTIPOATEND, SOLICITADO, "
            "GESTACAOALTORISCO) VALUES (201, 1, 'Queixa complementar', 'Condicao complementar', 'Exame complementar', 'J159', '0303010022', 1, "
            "'8', '2026-03-11', 2)");
    parametro(QStringLiteral("Modelo2LaudoAIH"), QStringLiteral("A"));
    w = novaJanela();
    ASSERT_TRUE(mostraAtiva(w.get()));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::No);
    clica(c<QPushButton>("BotaoImprimir"));
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_NE(impressos[0].indexOf(QStringLiteral("Febre alta e tosse")), -1);
    paginaComplementar();
    clica(c<QPushButton>("BotaoImprimirComp"));
    ASSERT_EQ(impressos.size(), 2u) << s(mensagens->transcript());
    const QString& t = impressos[1];
    for (const char* x : {"Queixa complementar", "Condicao complementar", "Exame complementar", "J159", "PNEUMONIA BACTERIANA", "11/03/2026",
                          "2-Gestação de Risco Habitual"})
        EXPECT_NE(t.indexOf(QString::fromUtf8(x)), -1) << x << "\n" << s(t);
    EXPECT_EQ(t.indexOf(QStringLiteral("Febre alta e tosse")), -1) << s(t);
    EXPECT_EQ(t.indexOf(QStringLiteral("Estertores em base direita")), -1) << s(t);
    // Another guide type: no risk.
    executa("UPDATE AIH_EDITAVEL SET NOVOTIPOATEND = '7' WHERE INDICE = 201");
    w->close();
    w = novaJanela();
    parametro(QStringLiteral("Modelo2LaudoAIH"), QString());
    ASSERT_TRUE(mostraAtiva(w.get()));
    paginaComplementar();
    clica(c<QPushButton>("BotaoImprimirComp"));
    ASSERT_EQ(impressos.size(), 3u) << s(mensagens->transcript());
    EXPECT_NE(impressos[2].indexOf(QStringLiteral("Ficha_InterSUSpe")), -1);
    EXPECT_EQ(impressos[2].indexOf(QStringLiteral("Gestação")), -1) << s(impressos[2]);
    mensagens->verifyDone();
}

// The layout each entry point prints: Modelo2LaudoAIH empty or "A" on the
// AIH window's main and complementary prints.
TEST_F(AihProc, TheLayoutFollowsTheParameter)
{
    using namespace tav::test;
    executa("UPDATE CPS1 SET TIPOATEND1 = '6', AIH20 = 'Sinais do pedido', AIH21 = 'Condicoes do pedido', AIH22 = 'Resultados', "
            "SOLICITADO1 = '0303010014', A_CID = 'J189' WHERE CODIGOCPS = 1");
    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, QUEIXA, CONDICOES, DIAGNOSTICO, CID, PROCEDIMENTO, MEDICO, NOVOTIPOATEND, SOLICITADO) "
            "VALUES (201, 1, 'Queixa complementar', 'Condicao complementar', 'Exame complementar', 'J159', '0303010022', 1, '7', '2026-03-11')");
    const struct {
        const char* modelo;
        bool complementar;
        const char* forma;
        std::vector<const char*> textos;
    } casos[] = {
        {"", false, "Ficha_InterSUSpe", {"Sinais do pedido", "Condicoes do pedido", "J189"}},
        {"A", false, "Ficha_InterSUS", {"Febre alta e tosse", "Estertores em base direita"}},
        {"", true, "Ficha_InterSUSpe", {"Queixa complementar", "Condicao complementar", "Exame complementar", "J159", "11/03/2026"}},
        {"A", true, "Ficha_InterSUS", {"Queixa complementar", "Condicao complementar", "J159"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.modelo) + (k.complementar ? " complementar" : " principal"));
        parametro(QStringLiteral("Modelo2LaudoAIH"), QLatin1String(k.modelo));
        w = novaJanela();
        ASSERT_TRUE(mostraAtiva(w.get()));
        impressos.clear();
        paraImpressora.clear();
        if (!QByteArray(k.modelo).isEmpty() && !k.complementar)
            mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Exibir Procedimento Solicitado?"), ui::Answer::No);
        if (k.complementar) {
            paginaComplementar();
            marca("ImprimirComp");
            clica(c<QPushButton>("BotaoImprimirComp"));
        } else {
            clica(c<QPushButton>("BotaoImprimir"));
        }
        ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
        const QString& t = impressos[0];
        // The footer names the layout; the state one is not the classic one's prefix.
        EXPECT_NE(t.indexOf(QLatin1String(k.forma)), -1) << s(t);
        if (QByteArray(k.forma) == "Ficha_InterSUS") EXPECT_EQ(t.indexOf(QStringLiteral("Ficha_InterSUSpe")), -1);
        for (const char* x : k.textos) EXPECT_NE(t.indexOf(QString::fromUtf8(x)), -1) << x << "\n" << s(t);
        EXPECT_EQ(paraImpressora[0], k.complementar);
        mensagens->verifyDone();
        w->close();
    }
}

// The insurer's company heads the print and company 1 comes back, also
// when the print stops on a refusal after the change.
TEST_F(AihProc, CompanyOneIsRestoredAfterAFailingPrint)
{
    using namespace tav::test;
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL) VALUES (2, 'HOSPITAL DO CONVENIO')");
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    executa("UPDATE CPS1 SET AIH20 = 'x', AIH21 = 'y', TIPOATEND1 = '6' WHERE CODIGOCPS = 1");
    parametro(QStringLiteral("Procaihobrigatorio"), QStringLiteral("S"));
    ASSERT_TRUE(mostraAtiva(w.get()));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Por favor, preencher o procedimento solicitado"));
    clica(c<QPushButton>("BotaoImprimir"));
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(regra::inteiro(DadosEmpresa()->Empresas, "CODIGO"), 1);
    // With the procedure, the print carries the insurer's company and company 1 is back after it.
    executa("UPDATE CPS1 SET SOLICITADO1 = '0303010014' WHERE CODIGOCPS = 1");
    w->abre(1);
    clica(c<QPushButton>("BotaoImprimir"));
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    EXPECT_NE(impressos[0].indexOf(QStringLiteral("HOSPITAL DO CONVENIO")), -1) << s(impressos[0]);
    EXPECT_EQ(regra::inteiro(DadosEmpresa()->Empresas, "CODIGO"), 1);
}

// A user who may only look: no include, change, delete or confirm.
TEST_F(AihProc, AUserWhoMayOnlyLookCannotConfirmOrDelete)
{
    using namespace tav::test;
    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, PROCEDIMENTO) VALUES (301, 1, '0303010014')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9902, 7, 'Prontuario AIH', 'N', 'N', 'N', 'S')");
    CarregaAcessos(7);
    w->setProperty("programa", QStringLiteral("Prontuario AIH"));
    ASSERT_TRUE(mostraAtiva(w.get()));
    // The record's texts do not come in, typing changes nothing, and
    // choosing a guide type is refused.
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    EXPECT_FALSE(c<QPushButton>("Confirmar1")->isEnabled());
    digitaEm("DBEditSolicitado1", QStringLiteral("0303010014"));
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
    clica(c<QComboBox>("ComboTipoGuia"));
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_Down);
    EXPECT_EQ(w->Atendimento->state(), db::State::Browse);
    EXPECT_EQ(s(gravado("SELECT COALESCE(CAST(AIH20 AS VARCHAR(10)), '-') || COALESCE(SOLICITADO1, '-') FROM CPS1 WHERE CODIGOCPS = 1")), "--");
    paginaComplementar();
    for (const char* b : {"Incluir", "Alterar", "Excluir"}) EXPECT_FALSE(c<QPushButton>(b)->isEnabled()) << b;
    // Whatever enabled a control, the action asks for the right itself.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Excluir"));
    EXPECT_THROW(w->ExcluirClick(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Incluir"));
    EXPECT_THROW(w->IncluirClick(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("permissão para Alterar"));
    EXPECT_THROW(w->AlterarClick(), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM AIH_EDITAVEL")), QStringLiteral("1"));
}

// With CIDPROCAIH a procedure that has CID links hides the free search of
// the diagnosis; one without links shows it; clearing the procedure clears
// the diagnosis.
TEST_F(AihProc, TheProcedureCidListDecidesTheFreeSearch)
{
    using namespace tav::test;
    parametro(QStringLiteral("CIDPROCAIH"), QStringLiteral("S"));
    executa("UPDATE CPS1 SET A_CID = 'J189' WHERE CODIGOCPS = 1");
    ASSERT_TRUE(mostraAtiva(w.get()));
    auto* busca = c<QToolButton>("SpeedButton55");
    const struct {
        const char* codigo;
        bool visivel;
    } casos[] = {{"0303010014", false}, {"0399999999", true}, {"0303010022", false}};
    for (const auto& k : casos) {
        w->Atendimento->fieldByName(QStringLiteral("SOLICITADO1"))->setValue(QString::fromLatin1(k.codigo));
        c<ui::DBEdit>("DBEditSolicitado1")->reset();
        EXPECT_EQ(busca->isVisible(), k.visivel) << k.codigo;
    }
    EXPECT_EQ(s(campo(w->Atendimento, "A_CID")), "J189");
    w->Atendimento->fieldByName(QStringLiteral("SOLICITADO1"))->setValue(QVariant());
    c<ui::DBEdit>("DBEditSolicitado1")->reset();
    EXPECT_EQ(s(campo(w->Atendimento, "A_CID")), "");
}

// A diagnosis already there (from the admission note, say) stays while the
// requested procedure is typed digit by digit into its masked edit; erasing
// the procedure from the edit clears it, on either page.
TEST_F(AihProc, TypingTheProcedureKeepsTheDiagnosisErasingItClearsIt)
{
    using namespace tav::test;
    executa("UPDATE CPS1 SET A_CID = 'O82' WHERE CODIGOCPS = 1");
    ASSERT_TRUE(mostraAtiva(w.get()));
    digitaEm("DBEditSolicitado1", QStringLiteral("0303010014"));
    EXPECT_EQ(s(campo(w->Atendimento, "A_CID")), "O82");
    clica(c<QPushButton>("Confirmar1"));
    EXPECT_EQ(s(gravado("SELECT SOLICITADO1 || '|' || A_CID FROM CPS1 WHERE CODIGOCPS = 1")), "0303010014|O82");
    // Erased in the edit: the diagnosis goes with it.
    w->Atendimento->edit();
    auto* e = c<ui::DBEdit>("DBEditSolicitado1");
    clica(e);
    tecla(Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(s(campo(w->Atendimento, "A_CID")), "");

    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, CID) VALUES (501, 1, 'J159')");
    paginaComplementar();
    clica(c<QPushButton>("Alterar"));
    digitaEm("DBEditProcedimento", QStringLiteral("0303010022"));
    EXPECT_EQ(s(campo(w->AIH, "CID")), "J159");
    auto* p = c<ui::DBEdit>("DBEditProcedimento");
    clica(p);
    tecla(Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(s(campo(w->AIH, "CID")), "");
}

// "Cid Proc.": the procedures of the insurer's fee table linked to the
// diagnosis; the one chosen becomes the requested procedure.
TEST_F(AihProc, TheCidProcedureDialogListsTheInsurersProcedures)
{
    TCIDPROC d;
    d.novocidproc = QStringLiteral("j189");
    d.convenio = 10;
    d.prepara();
    QStringList codigos;
    for (d.Query1->first(); !d.Query1->eof(); d.Query1->next()) codigos << regra::tx(d.Query1, "PROCEDIMENTO").trimmed();
    codigos.sort();
    // The link of fee table 2 is not the insurer's.
    EXPECT_EQ(s(codigos.join(QLatin1Char(','))), "0303010014,0303010022");

    using namespace tav::test;
    executa("UPDATE CPS1 SET A_CID = 'J159' WHERE CODIGOCPS = 1");
    QString pedido;
    w->escolheProcedimentoDoCid = [&pedido](const QString& cid) {
        pedido = cid;
        return QStringLiteral("0303010014");
    };
    ASSERT_TRUE(mostraAtiva(w.get()));
    clica(c<QToolButton>("BotaoCidProcPrincipal"));
    EXPECT_EQ(s(pedido), "J159");
    EXPECT_EQ(s(campo(w->Atendimento, "SOLICITADO1")), "0303010014");
}

// "Busca CID do Paciente" brings the TISS disease data of the patient's
// latest other attendance with that diagnosis and a disease type; a
// previous attendance without a disease type is not taken.
TEST_F(AihProc, ThePatientsCidBringsTheDiseaseDataOfTheEarlierAttendance)
{
    using namespace tav::test;
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_CID, TIPODOENCA, TEMPODOENCA, TEMPODOENCAUND) "
            "VALUES (3, 1, 10, 1, '2026-01-05', 'J189', 'A', 3, 'D')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_CID, INDICAACIDENTE) "
            "VALUES (4, 1, 10, 1, '2026-02-05', 'J189', '9')");
    w->escolheCidPaciente = [] { return QStringLiteral("J189"); };
    ASSERT_TRUE(mostraAtiva(w.get()));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Answer::Yes);
    clica(c<QToolButton>("BotaoCidPacPrincipal"));
    mensagens->verifyDone();
    EXPECT_EQ(s(campo(w->Atendimento, "A_CID")), "J189");
    EXPECT_EQ(s(campo(w->Atendimento, "TIPODOENCA") + "|" + campo(w->Atendimento, "TEMPODOENCA") + "|" + campo(w->Atendimento, "TEMPODOENCAUND") +
                "|" + campo(w->Atendimento, "INDICAACIDENTE")),
              "A|3|D|");
}

// Two stations add complementary requests to one attendance at the same
// moment, round after round: every request gets a key of its own.
TEST(AihProcCorrida, TwoStationsAddingRequestsGetDistinctKeys)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA) VALUES (99901, 3)"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    constexpr int estacoes = 2;
    std::vector<int> chaves(estacoes);
    int total = 0;
    tav::test::race(
        arquivo, estacoes, 200, nullptr,
        [&](tav::test::RaceTurn& t) {
            std::unique_ptr<db::DataSet> aih(TAihpROC::criaComplementares(&t.db, &t.tr, nullptr));
            aih->setParam(QStringLiteral("CODIGOCPS"), 99901);
            aih->open();
            aih->append();
            regra::poe(aih.get(), "CODIGOCPS", 99901);
            aih->post();
            chaves[static_cast<size_t>(t.station)] = regra::inteiro(aih.get(), "INDICE");
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), estacoes) << s(o[0].text) << s(o[1].text);
            EXPECT_NE(chaves[0], chaves[1]);
            total += estacoes;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(DISTINCT INDICE) FROM AIH_EDITAVEL WHERE CODIGOCPS = 99901"));
            q.open();
            EXPECT_EQ(q.field(0)->asInteger(), total);
        });
}

// "Mudança de Procedimento" of each page: the change-of-procedure request
// of the main request (its requested and change codes, the secondary CID)
// or of the current complementary one, sent to the printer by its own box.
TEST_F(AihProc, EachPagesChangeOfProcedurePrintsItsOwnRequest)
{
    using namespace tav::test;
    executa("UPDATE CPS1 SET SOLICITADO1 = '0303010014', MUDANCACODIGO = '0303010022', CID1 = 'J159', "
            "MUDANCAPROCEDIMENTO = 'Asma grave' WHERE CODIGOCPS = 1");
    executa("INSERT INTO AIH_EDITAVEL (INDICE, CODIGOCPS, CID, PROCEDIMENTO, MUDANCACODIGO) VALUES (401, 1, 'J189', '0303010022', '0303010014')");
    ASSERT_TRUE(mostraAtiva(w.get()));
    ASSERT_TRUE(c<QPushButton>("BotaoMudanca")->isVisible());
    clica(c<QPushButton>("BotaoMudanca"));
    ASSERT_EQ(impressos.size(), 1u) << s(mensagens->transcript());
    for (const char* x : {"Ficha_InterSUSLaudo", "TRATAMENTO DE PNEUMONIA", "03.03.01.001-4", "TRATAMENTO DE ASMA", "03.03.01.002-2", "J159",
                          "Asma grave"})
        EXPECT_NE(impressos[0].indexOf(QString::fromUtf8(x)), -1) << x << "\n" << s(impressos[0]);
    EXPECT_FALSE(paraImpressora[0]);

    paginaComplementar();
    marca("ImprimirMudancaComp");
    clica(c<QPushButton>("BotaoMudancaComp"));
    ASSERT_EQ(impressos.size(), 2u) << s(mensagens->transcript());
    const QString& t = impressos[1];
    // The complementary request changes the other way, with its own CID.
    EXPECT_LT(t.indexOf(QStringLiteral("TRATAMENTO DE ASMA")), t.indexOf(QStringLiteral("TRATAMENTO DE PNEUMONIA"))) << s(t);
    EXPECT_NE(t.indexOf(QStringLiteral("J189")), -1);
    EXPECT_EQ(t.indexOf(QStringLiteral("J159")), -1);
    EXPECT_TRUE(paraImpressora[1]);
    mensagens->verifyDone();
}

}  // namespace
