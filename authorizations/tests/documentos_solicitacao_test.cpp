#include <gtest/gtest.h>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cmath>
#include <exception>
#include <memory>

#include "authorizations/ControleAutoriza.h"
#include "authorizations/EnvioSolicitacao.h"
#include "authorizations/Ficha_PlanservEEx1.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "authorizations/SolicitaInter.h"
#include "data/Acessos.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "data/Email.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;
using namespace tav::nettest;

TEST(GuiaAutorizacaoRegras, KindClinicAndCharacter)
{
    const struct {
        const char* tipo;
        const char* titulo;
        double marca;
        bool internacao;
    } tipos[] = {{"1", "GUIA DE AUTORIZAÇÃO PARA INTERNAMENTO", 126, true},
                 {"2", "GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO", 219, true},
                 {"3", "GUIA DE AUTORIZAÇÃO P/ EXAME DIAGNÓSTICO", 322, false},
                 {"4", "GUIA DE AUTORIZAÇÃO P/ TERAPIAS", 463, false},
                 {"5", "GUIA DE AUTORIZAÇÃO P/ CONSULTA ESPECIALISTA", 546, false}};
    for (const auto& t : tipos) {
        const auto r = guiaautoriza5::tituloDoTipo(QString::fromUtf8(t.tipo));
        EXPECT_EQ(s(r.titulo), t.titulo) << t.tipo;
        EXPECT_EQ(r.marca, t.marca) << t.tipo;
        EXPECT_EQ(guiaautoriza5::comInternacao(QString::fromUtf8(t.tipo)), t.internacao) << t.tipo;
    }
    EXPECT_LT(guiaautoriza5::tituloDoTipo(QStringLiteral("9")).marca, 0);
    EXPECT_EQ(guiaautoriza5::marcaClinica(1), 224);
    EXPECT_EQ(guiaautoriza5::marcaClinica(4), 447);
    // A psychiatric admission has no box: no mark at all, not the previous one.
    EXPECT_LT(guiaautoriza5::marcaClinica(5), 0);
    EXPECT_EQ(s(guiaautoriza5::carater(QStringLiteral("E"))), "Eletivo");
    EXPECT_EQ(s(guiaautoriza5::carater(QString())), "Urgência");
    EXPECT_EQ(s(guiaautoriza5::carater(QStringLiteral("U"))), "Urgência");
}

TEST(EnvioSolicitacaoTexto, TheMessageAndTheAttachmentName)
{
    const QStringList c = enviosol::corpo(QStringLiteral("ANA"), QStringLiteral("M-1"), QStringLiteral("BEATRIZ"),
                                          QStringLiteral("HOSPITAL DEMO"), false);
    ASSERT_EQ(c.size(), 15);
    EXPECT_EQ(s(c[0]), "Ao Setor de Autorização");
    EXPECT_EQ(s(c[4]), "Segue em anexo, pedido de autorização do paciente ANA, matricula nº M-1");
    EXPECT_EQ(s(c[9]), "BEATRIZ");
    EXPECT_EQ(s(c[10]), "Setor de Autorização - HOSPITAL DEMO");
    EXPECT_EQ(c[12], QString(73, u'-'));
    EXPECT_EQ(s(c[13]), "Gerado por: KORVANTELO");
    EXPECT_EQ(s(enviosol::corpo(QStringLiteral("ANA"), QStringLiteral("M-1"), {}, {}, true)[4]),
              "Segue em anexo, documento para pedido de autorização do paciente ANA, matricula nº M-1");
    EXPECT_EQ(s(enviosol::assunto(QStringLiteral("HOSPITAL DEMO"))), "SOLICITAÇÃO DE AUTORIZAÇÃO - HOSPITAL DEMO");
    // A name is never a path.
    EXPECT_EQ(s(enviosol::nomeArquivo(QStringLiteral("JOÃO/../SILVA"), QStringLiteral("7"))), "JOÃO_.._SILVA_7.pdf");
    EXPECT_EQ(s(enviosol::nomeArquivo(QStringLiteral(".."), QStringLiteral("7"))), "solicitacao.._7.pdf");
    EXPECT_EQ(s(enviosol::nomeArquivo(QString(), QStringLiteral("7_2"))), "solicitacao_7_2.pdf");
}

class DocumentosSolicitacaoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE OR INSERT INTO CID (CID10, DESCR) VALUES ('J180', 'PNEUMONIA') MATCHING (CID10)");
        executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, NOME, CRM, UF) VALUES (9101, 4321, 'DRA AUTORIZA', '4321', 'BA')");
        executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
        // The insurer's ranges: 40... must be authorised, 10... need not, 30... are blocked.
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9201, 10, '40000000', '40999999', 'S')");
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9202, 10, '10000000', '10999999', 'N')");
        executa("INSERT INTO SERVCONVENIO (INDICE, CONVENIO, CODIGOAMB1, CODIGOAMB2, AUTORIZA) VALUES (9203, 10, '30000000', '30999999', 'B')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (9901, 'HEMOGRAMA', 'E')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_TIPO) VALUES (9902, 'FISIOTERAPIA', 'T')");
        executa("INSERT INTO SOLICITAGUIA (NUMERO, CODIGOPAC, CONVENIO, MATRICULA, A_DATA, MEDRESP, A_CID, TIPOGUIA, TIPOINTERNACAO, "
                "DIARIAS, HISTORICO, PROVADIAG, CODIGOCPS) VALUES (500, 1, 10, 'MAT-77', '2026-03-10', 4321, 'J180', '2', 3, 4, "
                "'tosse ha tres dias', 'RX alterado', 1)");
        item(7001, 500, "40301010", "HEMOGRAMA", 9901);
        item(7002, 500, "10101012", "CONSULTA EM CONSULTORIO", 9902);
        item(7003, 500, "40302020", "GLICEMIA", 9901);
        Sessao().UsuarioEmUso = QStringLiteral("1");
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        geral.reset();
        enviosol::definePorta(0);
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void item(int indice, int numero, const char* codigo, const char* nome, int servico, int quantidade = 1)
    {
        executa(QStringLiteral("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, PROCEDIMENTO, QUANTIDADE, STATUS, "
                               "DESATIVAR) VALUES (%1, %2, '%3', %4, '%5', %6, 0, '0')")
                    .arg(indice)
                    .arg(numero)
                    .arg(QLatin1String(codigo))
                    .arg(servico)
                    .arg(QString::fromUtf8(nome))
                    .arg(quantidade));
    }
    int status(int indice) { return valorGravado(QStringLiteral("SELECT STATUS FROM SOLICITAGUIA2 WHERE INDICE = %1").arg(indice)).toInt(); }
    std::unique_ptr<ScriptedMessages> geral;
};

TEST_F(DocumentosSolicitacaoTest, TheInsurerGuideMarksTheKindAndPrintsTheHistoryByTheInsurersLayout)
{
    TGuiaAutoriza5 guia;
    report::TextCapture t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE SOLICITAÇÃO DE PRORROGAÇÃO"))) << s(t.toString());
    for (const char* v : {"MARIA", "MAT-77", "DRA AUTORIZA", "4321 / BA", "PNEUMONIA", "10/03/2026", "4", "Urgência",
                          "Histórico Patológico Atual", "tosse ha tres dias", "RX alterado"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(v))) << v;
    // The procedures joined in one paragraph for this insurer.
    EXPECT_TRUE(t.contains(QStringLiteral("HEMOGRAMA, CONSULTA EM CONSULTORIO, GLICEMIA")));
    // The "X" stands in the box "Prorrogação", the clinic's "x" in "Obstetricia".
    const report::CapturedItem* x = t.first(QStringLiteral("X"));
    const report::CapturedItem* prorrogacao = t.first(QStringLiteral("Prorrogação"));
    ASSERT_TRUE(x && prorrogacao);
    EXPECT_NEAR(x->x, prorrogacao->x - 4, 0.01);
    const report::CapturedItem* xc = t.first(QStringLiteral("x"));
    const report::CapturedItem* obst = t.first(QStringLiteral("Obstetricia"));
    ASSERT_TRUE(xc && obst);
    EXPECT_NEAR(xc->x, obst->x - 4, 0.01);

    // Another insurer: "Solicito;", one procedure a line, no history, no admission band for an exam request.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    executa("UPDATE SOLICITAGUIA SET TIPOGUIA = '3' WHERE NUMERO = 500");
    t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO P/ EXAME DIAGNÓSTICO")));
    EXPECT_TRUE(t.contains(QStringLiteral("Solicito;")));
    EXPECT_FALSE(t.contains(QStringLiteral("Histórico Patológico Atual")));
    EXPECT_FALSE(t.contains(QStringLiteral("Diaria(s) prevista(s)")));
    for (const char* v : {"HEMOGRAMA", "CONSULTA EM CONSULTORIO", "GLICEMIA"}) EXPECT_TRUE(t.contains(QString::fromUtf8(v))) << v;
    // A request that does not exist prints nothing.
    EXPECT_TRUE(guia.Documento(999).pages.empty());
}

TEST_F(DocumentosSolicitacaoTest, TheReferralGuideStartsAPageForEachServiceType)
{
    TFicha_PlanservEEx1 guia;
    const report::TextCapture t = report::captureText(guia.Documento(500));
    ASSERT_EQ(t.pageCount, 2) << s(t.toString());
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("GLICEMIA")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("CONSULTA EM CONSULTORIO")));
    EXPECT_FALSE(t.texts(2).contains(QStringLiteral("HEMOGRAMA")));
    // The professional signs every page; the date waits for the company's switch.
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("DRA AUTORIZA")));
    EXPECT_FALSE(t.contains(QStringLiteral("10/03/2026")));
    parametro(QStringLiteral("FichaAtendimentoSimples"), QStringLiteral("S"));
    EXPECT_TRUE(report::captureText(guia.Documento(500)).contains(QStringLiteral("10/03/2026")));
}

TEST_F(DocumentosSolicitacaoTest, FurtherPagesOfTheTissGuideStartAtTheirItem)
{
    for (int i = 0; i < 4; ++i) item(7010 + i, 500, "40303030", QStringLiteral("EXAME %1").arg(i + 4).toUtf8().constData(), 9901);
    TFicha_Tiss2Sol guia;
    report::TextCapture t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("HEMOGRAMA")));
    EXPECT_TRUE(t.contains(QStringLiteral("EXAME 5")));
    EXPECT_FALSE(t.contains(QStringLiteral("EXAME 6")));
    guia.NumPagina = 5;
    t = report::captureText(guia.Documento(500));
    EXPECT_TRUE(t.contains(QStringLiteral("6-")));
    EXPECT_TRUE(t.contains(QStringLiteral("EXAME 6")));
    EXPECT_TRUE(t.contains(QStringLiteral("EXAME 7")));
    EXPECT_FALSE(t.contains(QStringLiteral("HEMOGRAMA")));
}

class EnvioSolicitacaoTest : public DocumentosSolicitacaoTest {
protected:
    void SetUp() override
    {
        DocumentosSolicitacaoTest::SetUp();
        ASSERT_TRUE(cert.valid());
        net::setTrustedCaFile(cert.certFile());
        email::defineTempoLimite(5000);
        executa("UPDATE EMPRESAS SET SMTP = '127.0.0.1', USERID = 'autoriza', SENHASMTP = 's3nh@', "
                "EMAILAUTORIZA = 'autorizacao@hosp.test'");
        executa("INSERT INTO CONTATOS (CONVENIO, NOME, FUNCAO, EMAIL) VALUES (10, 'CENTRAL', 'Autorização', 'guias@operadora.test')");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        abreAtendimento(1);
    }
    void TearDown() override
    {
        net::setTrustedCaFile({});
        email::defineTempoLimite(60000);
        janela.reset();
        DocumentosSolicitacaoTest::TearDown();
    }
    TSolicitaInter& solicitacao()
    {
        janela = std::make_unique<TSolicitaInter>();
        janela->Solicita = 500;
        janela->Abre();
        return *janela;
    }
    Certificate cert;
    std::unique_ptr<TSolicitaInter> janela;
};

TEST_F(EnvioSolicitacaoTest, TheRequestGoesAsItsOwnPdfAndOnlyASentMessageMarksItsItems)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    TSolicitaInter& j = solicitacao();

    // Nothing listens: the failure is said and every item stays "Solicitado".
    enviosol::definePorta(freePort());
    try {
        j.BotaoFaxClick();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro no Envio do Email\r"))) << e.what();
    }
    geral->verifyDone();
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;

    enviosol::definePorta(servidor.port());
    geral->expect(MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
    j.BotaoFaxClick();
    geral->verifyDone();
    const auto recebidas = servidor.received();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(s(recebidas[0].login), "autoriza");
    EXPECT_EQ(s(recebidas[0].mailFrom), "autorizacao@hosp.test");
    EXPECT_EQ(s(recebidas[0].rcptTos.join(u',')), "guias@operadora.test");
    EXPECT_NE(recebidas[0].content.indexOf("MARIA_500.pdf"), -1);
    EXPECT_NE(recebidas[0].content.indexOf("JVBERi"), -1);   // "%PDF" in Base64
    // The items the insurer must authorise are sent; the consultation needs no authorisation.
    EXPECT_EQ(status(7001), 1);
    EXPECT_EQ(status(7002), 0);
    EXPECT_EQ(status(7003), 1);
}

TEST_F(EnvioSolicitacaoTest, AUserWhoMayOnlyLookSendsNothingAndMarksNothing)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    enviosol::definePorta(servidor.port());
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) "
            "VALUES (5, 'Solicitação de Autorização', 'N', 'N', 'N', 'S')");
    Sessao().UsuarioEmUso = QStringLiteral("5");
    CarregaAcessos(5);
    TSolicitaInter& j = solicitacao();
    j.setProperty("programa", QStringLiteral("Solicitação de Autorização"));
    geral->expect(MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    EXPECT_ANY_THROW(j.BotaoFaxClick());
    geral->verifyDone();
    EXPECT_TRUE(servidor.received().isEmpty());
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
    Sessao().UsuarioEmUso = QStringLiteral("1");
    CarregaAcessos(1);
}

TEST_F(EnvioSolicitacaoTest, RequestsThatAreNotMailed)
{
    TSolicitaInter& j = solicitacao();
    // Nothing to authorise for the insurer: the internal sector takes it.
    executa("UPDATE SOLICITAGUIA2 SET CODIGOAMB = '10101013' WHERE CODIGOCPS2 = 500");
    geral->expect(MsgKind::Information, QStringLiteral("Solicitação encaminhada com sucesso para setor de autorização interno"));
    j.BotaoFaxClick();
    geral->verifyDone();
    // An insurer without authorisation contact.
    executa("DELETE FROM CONTATOS WHERE CONVENIO = 10");
    geral->expect(MsgKind::Information, QStringLiteral("Solicitação encaminhada."));
    j.BotaoFaxClick();
    geral->verifyDone();
    // A contact with a fax only.
    executa("INSERT INTO CONTATOS (CONVENIO, FUNCAO, TELEFONE2) VALUES (10, 'Autorização', '7130000000')");
    geral->expect(MsgKind::Error, QStringLiteral("Impossível enviar sem email destino"));
    j.BotaoFaxClick();
    geral->verifyDone();
    // A special-implant request goes through the authorisation desk.
    executa("UPDATE SOLICITAGUIA SET OPME = 'PLACA DE TITANIO' WHERE NUMERO = 500");
    geral->expect(MsgKind::Warning, QStringLiteral("Solicitação de OPME enviado para Controle de Autorização."));
    j.BotaoFaxClick();
    geral->verifyDone();
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
}

TEST_F(EnvioSolicitacaoTest, PrintsAreCheckedFirst)
{
    TSolicitaInter& j = solicitacao();
    executa("DELETE FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 500");
    j.Abre();
    geral->expect(MsgKind::Error, QStringLiteral("Impossível imprimir sem nenhum procedimento solicitado"));
    j.Button1Click();
    geral->verifyDone();
    geral->expect(MsgKind::Error, QStringLiteral("Impossível enviar E-MAIL sem nenhum procedimento solicitado"));
    j.BotaoFaxClick();
    geral->verifyDone();
}

TEST_F(EnvioSolicitacaoTest, TheDeskMailsTheChosenDocumentByTheInsurersRuleAndChangesNoStatus)
{
    SmtpServer servidor(SmtpServer::Mode::StartTls, &cert, "autoriza", "s3nh@");
    ASSERT_TRUE(servidor.started()) << s(servidor.log());
    enviosol::definePorta(servidor.port());
    executa("UPDATE SOLICITAGUIA SET A_DATA = CURRENT_DATE WHERE NUMERO = 500");
    executa("UPDATE SOLICITAGUIA2 SET CODIGOAMB = '30100000' WHERE INDICE = 7003");
    TControleAutoriza mesa;
    mesa.Filtrar();
    const auto naLinha = [&mesa](int indice) {
        ASSERT_TRUE(mesa.Solicitacao->locate(QStringLiteral("INDICE"), {indice})) << indice;
    };

    // An item the insurer must authorise: the TISS admission guide goes, named after the patient, the request and the option.
    naLinha(7001);
    geral->expectInput(QStringLiteral("Nome"), QStringLiteral("HOSPITAL CONTRATADO"));
    geral->expect(MsgKind::Information, QStringLiteral("Email enviado com sucesso!"));
    mesa.EnviaEmail(2);
    geral->verifyDone();
    auto recebidas = servidor.received();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_NE(recebidas[0].content.indexOf("MARIA_500_2.pdf"), -1);
    EXPECT_NE(recebidas[0].content.indexOf("documento para pedido de autoriza"), -1);

    // A blocked procedure is never sent.
    naLinha(7003);
    geral->expect(MsgKind::Warning, QStringLiteral("Procedimento não autorizado para esse convênio"));
    mesa.EnviaEmail(1);
    geral->verifyDone();
    // One that needs no authorisation asks first; No sends nothing.
    naLinha(7002);
    geral->expect(MsgKind::Confirmation, QStringLiteral("Deseja enviar solicitação mesmo assim"), ui::Answer::No);
    geral->expect(MsgKind::Warning, QStringLiteral("Procedimentos não necessitam de enviar E-mail"));
    mesa.EnviaEmail(1);
    geral->verifyDone();
    EXPECT_EQ(servidor.received().size(), 1);
    // Sending from the desk changes no item.
    for (int i : {7001, 7002, 7003}) EXPECT_EQ(status(i), 0) << i;
}
