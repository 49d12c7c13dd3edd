// Signing the record's evolutions and exporting them as text: the documents
// as the signing service receives them, the service on 127.0.0.1 over HTTPS
// signing or refusing (each refusal said, nothing marked signed), the cloud
// signer's PDF, and the text export of a fixture attendance.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/AssinaturaAvancada.h"
#include "data/Acessos.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/AssinaturaEvolucao.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace ae = assinaturaevol;

// These cases call the document builders alone, with no window, database or server. Each result is
// parsed back as JSON before it is checked. Qt gives an empty object for malformed JSON, so a
// broken document fails on its first field.
TEST(AssinaturaEvolucaoDocumentos, TheContentIsThePlainTextWithCrLfInBase64AndTheValuesAreEscaped)
{
    // The patient's name carries quotes and an accent on purpose: pasted unescaped into the JSON,
    // the quotes would end the string early and nothing would parse.
    const ae::Evolucao e{QStringLiteral("44"), QStringLiteral("7"), QStringLiteral("10/03/2026 08:30:00"), QStringLiteral("1"),
                         QStringLiteral("JOSÉ \"ZÉ\"")};
    const QJsonObject c = QJsonDocument::fromJson(ae::DocumentoConteudo(e, QStringLiteral("abc"))).object();
    EXPECT_EQ(s(c.value(QStringLiteral("TABELA")).toString()), "EVOLUCAOENF");
    EXPECT_EQ(s(c.value(QStringLiteral("CHAVE")).toString()), "44");
    EXPECT_EQ(s(c.value(QStringLiteral("PACIENTE")).toString()), "JOSÉ \"ZÉ\"");
    // a, b, c, CR, LF: no byte-order mark, no line break.
    EXPECT_EQ(s(c.value(QStringLiteral("CONTEUDO")).toString()), "YWJjDQo=");
    // A text that already ends in a line break gets no second one, while "abc" above gained its CR
    // LF. Either way the signed text ends in exactly one.
    EXPECT_EQ(s(ae::TextoAssinado(QStringLiteral("um\ndois\n"))), "um\r\ndois\r\n");

    // The blank is a single space, not an empty string. It must still count as having no CPF, so
    // that M55 takes its place in cpf_patient.
    const ae::Envio semCpf{QStringLiteral("11222333000181"), QStringLiteral("EVOLUCAO ENFERMAGEM"), QStringLiteral("1"),
                           QStringLiteral("555"), QStringLiteral(" "), QStringLiteral("M55")};
    const QJsonObject envio = QJsonDocument::fromJson(ae::DocumentoEnvio(e, semCpf, "{}")).object();
    EXPECT_EQ(s(envio.value(QStringLiteral("cpf_patient")).toString()), "M55");
    EXPECT_EQ(s(envio.value(QStringLiteral("type")).toString()), "prontuario1.json");
    EXPECT_EQ(s(envio.value(QStringLiteral("filename")).toString()), "EVOLUCAO ENFERMAGEM");
    EXPECT_EQ(s(envio.value(QStringLiteral("register")).toString()), "44");
    // The inner document travels as Base64 inside the outer one: the two bytes of "{}" become
    // "e30=".
    EXPECT_EQ(s(envio.value(QStringLiteral("data")).toString()), "e30=");
    // A page without a label sends none.
    EXPECT_FALSE(QJsonDocument::fromJson(ae::DocumentoEnvio(e, {}, "{}")).object().contains(QStringLiteral("filename")));
    EXPECT_EQ(s(ae::RotuloPagina(QStringLiteral("TabMedica"), QStringLiteral("TabSheet19"))), "EVOLUCAO MÉDICO DIARISTA");
    EXPECT_EQ(s(ae::RotuloPagina(QStringLiteral("TabFisio"), QString())), "EVOLUÇÃO FISIOTERAPIA");
    // A page with no label gives an empty text, which is the case where the envelope leaves
    // filename out.
    EXPECT_EQ(s(ae::RotuloPagina(QStringLiteral("TabEnfermagem"), QStringLiteral("TabEvolucaoRN"))), "");
}

namespace {

// The record window on the nursing evolutions of attendance 1 (MARIA), one
// evolution "abc" of user 7; the signing service on 127.0.0.1 over HTTPS.
class AssinaturaEvolucaoJanela : public AtendimentoFixture {
protected:
    // The order matters: rows first, then the server and the parameter with its address, then the
    // session's user and permissions, and only then the window, which works with all of them. It
    // ends with the nursing evolutions shown and the cursor on evolution 44, the one that assina()
    // signs.
    void SetUp() override
    {
        // The rows that name nothing of the case's server are the same for
        // every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("assinatura_evolucao"), [this] {
            // The user's CPF comes back as "cpf" in the envelope sent to the service, and code 7
            // is the session's user further down.
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, A_CPF) VALUES (7, 'BIA', 'BEATRIZ', 'S', '55566677788')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9400, 7, "
                    "'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')");
            executa("UPDATE CPS1 SET A_DATAFAT = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1",
                    {QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))});
            executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, DATA1, CONTEUDO, USER1) VALUES (44, 1, '1', :P0, :P0, 'abc', 7)",
                    {QDateTime(QDate::currentDate().addDays(-1), QTime(8, 30))});
        });
        // A fatal assertion inside a called function returns only from that function, so without
        // this check the setup would go on with a half-made database.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(cert.valid());
        servidor = std::make_unique<tav::nettest::HttpServer>(&cert);
        // The server's certificate is made for the test, so the client has to be told to accept it
        // or the HTTPS connection would be refused.
        net::setTrustedCaFile(cert.certFile());
        parametro(QStringLiteral("WEBSERVICEPD"), servidor->baseUrl());
        // The professional signs in the service's page and says so.
        assinatura::setMostraPagina([this](const QString& pagina) {
            paginasMostradas << pagina;
            return true;
        });
        executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'tok-evol-1', CNPJ = '11222333000181'");
        // The UPDATE goes straight to the database. The company dataset is refreshed so that it
        // shows the new token and CNPJ.
        DadosEmpresa()->Empresas->refresh();
        Sessao().UsuarioEmUso = QStringLiteral("7");
        CarregaAcessos(7);
        // Messages shown while the window is built and the attendance loaded are not under test,
        // so this script accepts them all. It is destroyed before the strict one is made, so the
        // two never exist at once.
        auto criacao = std::make_unique<ScriptedMessages>();
        criacao->allowAny();
        janela = std::make_unique<TCad_Enfermagem>();
        // Nobody types in the field or leaves it here, so the change and exit handlers are called
        // by hand, in the order a user would cause them.
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            // Both page changes are made with signals blocked, so no handler runs while only the
            // outer page is selected. The blockers end with the braces, and PageControl1Change
            // then runs once for the final pair of pages.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabEnfermagem"));
            const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
            janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->controle<QWidget>("TabEvolucaoEnf"));
        }
        janela->PageControl1Change();
        criacao.reset();
        mensagens = std::make_unique<ScriptedMessages>();
        ASSERT_TRUE(janela->Evolucao->locate(QStringLiteral("EVOLUCAO"), {44}));
    }
    // The window goes first, while the messages, the server and the session it uses still exist.
    // The trusted certificate, the time limit, the page hook and the session are global to the
    // program and would leak into the next case if not put back. The hook also captures this
    // fixture and must not outlive it.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        net::setTrustedCaFile({});
        assinatura::setTempoLimite(30000);
        assinatura::setMostraPagina({});
        servidor.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Reads the stored row, not the window's dataset, so it shows what was really written. Null
    // means unsigned.
    QVariant hash() { return valorGravado(QStringLiteral("SELECT HASH FROM EVOLUCAOENF WHERE EVOLUCAO = 44")); }
    // Clicks the button and checks that the scripted messages were shown, so a case has to call
    // expect() before it.
    void assina()
    {
        janela->BotaoAssinaturaAvancada->click();
        mensagens->verifyDone();
    }

    // Declared before the server, which keeps a pointer to it: members are destroyed in reverse
    // order, so the certificate outlives the server.
    tav::nettest::Certificate cert;
    std::unique_ptr<tav::nettest::HttpServer> servidor;
    QStringList paginasMostradas;   // the signing pages shown, in order
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
};

}  // namespace

TEST_F(AssinaturaEvolucaoJanela, TheServicesHashSignsTheEvolutionOnce)
{
    // The patient has neither CPF nor registration number yet, and the refusal comes before any
    // request leaves.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
    assina();
    EXPECT_TRUE(servidor->calls().empty());

    executa("UPDATE PACIENTE SET MATRICULA = 'M55' WHERE CODIGOPAC = 1");
    // One answer serves both requests of the signing, so it carries the url and the hash together.
    // The reg value in the url ends in 44, the number of the evolution.
    servidor->answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000044","hash":"cafe01"})"});
    assina();
    const auto chamadas = servidor->calls();
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].path, "/envio/store");
    EXPECT_EQ(chamadas[0].header("Authorization"), "Bearer tok-evol-1");
    // The token goes in the header only. A request's address commonly ends up in logs, so it must
    // not appear there.
    EXPECT_EQ(chamadas[0].rawTarget.find("tok-evol-1"), std::string::npos);
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[0].body)).object();
    EXPECT_EQ(s(doc.value(QStringLiteral("cpf_patient")).toString()), "M55");
    EXPECT_EQ(s(doc.value(QStringLiteral("cpf")).toString()), "55566677788");
    EXPECT_EQ(s(doc.value(QStringLiteral("filename")).toString()), "EVOLUCAO ENFERMAGEM");
    EXPECT_EQ(s(doc.value(QStringLiteral("register")).toString()), "44");
    // Two layers are undone here: data is Base64 of the inner JSON, whose CONTEUDO is again Base64
    // of the text.
    const QJsonObject conteudo = QJsonDocument::fromJson(QByteArray::fromBase64(doc.value(QStringLiteral("data")).toString().toLatin1())).object();
    EXPECT_EQ(s(conteudo.value(QStringLiteral("PACIENTE")).toString()), "MARIA");
    EXPECT_EQ(s(conteudo.value(QStringLiteral("CONTEUDO")).toString()), "YWJjDQo=");
    EXPECT_EQ(s(hash().toString()), "cafe01");
    // Signed: the row can no longer be changed, and signing again is refused without a call.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
    assina();
    EXPECT_EQ(servidor->calls().size(), 2u);
    // The flag has to be down after a refusal too, not just after a successful signing.
    EXPECT_FALSE(janela->assinando);
}

TEST_F(AssinaturaEvolucaoJanela, EveryFailureIsSaidAndLeavesTheEvolutionUnsigned)
{
    // With a CPF on file the request passes the identification check, so the failures below come
    // from the service's answers.
    executa("UPDATE PACIENTE SET A_CPF = '98765432100' WHERE CODIGOPAC = 1");
    // Each row pairs an answer with the message it must raise. A 200 status is not enough: an HTML
    // page is refused, and so is a JSON answer with no hash whose url ends in 45 while the
    // evolution is 44.
    const struct {
        tav::nettest::HttpAnswer resposta;
        const char* mensagem;
    } casos[] = {
        {{400, R"({"code":"400"})"}, "Profissional não cadastrado para liberação de assinatura avançada"},
        {{500, R"({"code":"500"})"}, "Erro interno no WebService"},
        {{200, "<html>manutencao</html>", "text/html"}, "Resposta inválida do serviço de assinatura"},
        {{200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000045"})"}, "Resposta inválida do serviço de assinatura"},
        {{200, "", "application/json", true}, "não respondeu no tempo limite"},
    };
    // Shortened from the 30000 that TearDown restores, so that the answer that never comes does
    // not hold the test up.
    assinatura::setTempoLimite(400);
    // The same evolution is used throughout. If one failure stored a hash, the next round would be
    // refused as already signed.
    for (const auto& c : casos) {
        servidor->answer(c.resposta);
        mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        assina();
        EXPECT_TRUE(hash().isNull()) << c.mensagem;
        EXPECT_FALSE(janela->assinando);
    }
    // Without a token nothing goes out.
    executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = NULL");
    DadosEmpresa()->Empresas->refresh();
    // Counted after the loop, whose cases did reach the server; only a further request would
    // change it.
    const size_t antes = servidor->calls().size();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Ocorreu alguma falha na assinatura avançada"));
    assina();
    EXPECT_EQ(servidor->calls().size(), antes);
    EXPECT_TRUE(hash().isNull());
}

TEST_F(AssinaturaEvolucaoJanela, TheCloudSignerGetsTheEvolutionsPdf)
{
    QTemporaryDir pasta;
    // With these two parameters set, the same button writes a PDF and hands its name to the cloud
    // signer. The web service is not called and HASH stays null. The patient has no CPF or
    // registration number here, and no warning is expected.
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente-1"));
    QString aberto;
    janela->abreAssinador = [&aberto](const QString& nome) { aberto = nome; };
    assina();
    // Once the C++ escapes are read, the name is \prontuario_1\\evolucao_44: one backslash in
    // front, two in the middle and no extension. The file itself is prontuario_1/evolucao_44.pdf
    // under the configured folder.
    EXPECT_EQ(s(aberto), "\\prontuario_1\\\\evolucao_44");
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("prontuario_1/evolucao_44.pdf"))));
    EXPECT_TRUE(servidor->calls().empty());
    EXPECT_TRUE(hash().isNull());
}

TEST_F(AssinaturaEvolucaoJanela, TheTextExportOfTheAttendanceIsWhereTheUserChose)
{
    // Two at the same moment go in the order of their types; vital-sign rows stay out.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1) VALUES (45, 1, '2', '2026-03-10 08:00:00', "
            "'Médico: estável', 7)");
    // Has the same moment as 45 but a lower type, so it must come out first although its number is
    // higher. Sorting by number would fail here.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1) VALUES (46, 1, '1', '2026-03-10 08:00:00', "
            "'Banho no leito', 7)");
    // This row tests two things: a line break inside the content is kept, and a time of midnight
    // is left out, giving "Data:09/03/2026" alone.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1) VALUES (47, 1, '7', '2026-03-09 00:00:00', "
            "'linha 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'linha 2', 7)");
    // Same type as 46 and with an ordinary time, so it is the content that sets this row apart
    // from the exported ones.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1) VALUES (48, 1, '1', '2026-03-10 09:00:00', "
            "'SINAIS VITAIS', 7)");
    // The setup dates this row relative to today; a fixed moment is needed to compare it with
    // literal text.
    executa("UPDATE EVOLUCAOENF SET DATAHORA = '2026-03-11 10:15:30' WHERE EVOLUCAO = 44");
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("saida.txt"));
    janela->escolheArquivoExportacao = [arquivo] { return arquivo; };
    janela->BotaoGP->click();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Entries are separated by CR LF, with none after the last. The file is Latin-1, one byte per
    // accented letter, so a UTF-8 export would not match.
    const QByteArray esperado = QStringLiteral(
                                    "Evolucão Anotação de Enfermagem, Data:09/03/2026 - linha 1\r\nlinha 2\r\n"
                                    "Evolucão Evolução de Enfermagem, Data:10/03/2026 08:00:00 - Banho no leito\r\n"
                                    "Evolucão Evolução Médica, Data:10/03/2026 08:00:00 - Médico: estável\r\n"
                                    "Evolucão Evolução de Enfermagem, Data:11/03/2026 10:15:30 - abc")
                                    .toLatin1();
    EXPECT_EQ(f.readAll(), esperado);
    // Closed before the removal below, since Windows does not delete a file that is still open.
    f.close();

    // An attendance with only vital-sign rows writes nothing; a chooser left empty neither.
    executa("DELETE FROM EVOLUCAOENF WHERE EVOLUCAO <> 48");
    // The first export is removed, so a file found after the second click could only come from
    // that click.
    QFile::remove(arquivo);
    janela->BotaoGP->click();
    EXPECT_FALSE(QFile::exists(arquivo));
    mensagens->verifyDone();
}

TEST_F(AssinaturaEvolucaoJanela, TheAssessmentsButtonWritesItsPdfForTheCloudSigner)
{
    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, DATAUSER1, IP, VERSAO, DIETAZERO, ELIMINACAOINTES, CONTEUDO) "
            "VALUES (77, 1, :P0, 7, :P0, '10.0.0.8', '1.0', '9', '1', 'Sem queixas')",
            {QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0))});
    QTemporaryDir pasta;
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    {
        // Moves from the evolutions page to the assessment with signals blocked, as in the setup,
        // and then runs the page handler once.
        const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
        janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->Avaliacao);
    }
    janela->PageControl1Change();
    QString aberto;
    janela->abreAssinador = [&aberto](const QString& nome) { aberto = nome; };
    // The button is looked up by name inside the assessment page, so a renamed control stops the
    // test here instead of crashing on a null pointer.
    auto* botao = janela->Avaliacao->controle<QPushButton>("assinaturaavancada2");
    ASSERT_TRUE(botao);
    botao->click();
    // The name follows the evolution's pattern, with the assessment's INDICE, 77, at the end. No
    // SafeID_client_id is set in this case, unlike the evolution's.
    EXPECT_EQ(s(aberto), "\\prontuario_1\\\\avaliacaoenfermagem_77");
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(QStringLiteral("prontuario_1/avaliacaoenfermagem_77.pdf"))));
    mensagens->verifyDone();
}
