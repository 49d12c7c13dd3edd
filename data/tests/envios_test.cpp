// The outside senders of the shared data module against servers on
// 127.0.0.1: the WhatsApp gateway (HTTPS) and the image archive's worklist
// (HL7 over MLLP).
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <gtest/gtest.h>

#include "data/Arquivos.h"
#include "data/DadosAgenda.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/HL7.h"
#include "data/WhatsApp.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/TcpClient.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace tav::nettest;

namespace {

// A gateway over HTTPS on this machine, with the three settings the sender needs and a success
// answer as default. Tests change a setting or the answer and then look at the calls recorded.
class WhatsappTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        whatsapp::defineTempoLimite(500);
        net::setTrustedCaFile(cert.certFile());
        parametro("tokenwhatappgw", "chave&secreta");
        // The address ends in a slash, yet the expected path has just one before "api", so the
        // sender must join the two without doubling it.
        parametro("urlwhatappgw", gateway.baseUrl() + "/");
        parametro("linkconfirmamarcacao", "https://confirma.test/c.php?x=1&");
        gateway.answer({200, R"({"result":"success","message_id":"77"})"});
    }
    void TearDown() override
    {
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        AtendimentoFixture::TearDown();
    }
    Certificate cert;
    HttpServer gateway{&cert};
};

}  // namespace

TEST_F(WhatsappTest, MessageReachesTheGatewayWithEveryValueIntactAndInOrder)
{
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, "Whatsapp enviado com sucesso para nº 5511999990000");
    const auto r = dados->SendToWhatsapp("5511888880000", "5511999990000", "xbazmehqfedc", "text",
                                         QStringLiteral("¿Olá!¿Consulta 10/03 às 8h & retorno #2 😀"), "S");
    EXPECT_TRUE(r.enviado());
    EXPECT_EQ(s(r.resposta), R"({"result":"success","message_id":"77"})");
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "GET");
    EXPECT_EQ(calls[0].path, "/api/WhatsGw/Send");
    // The key travels in a header, never in the address.
    EXPECT_EQ(calls[0].header("apikey"), "chave&secreta");
    EXPECT_EQ(calls[0].rawTarget.find("apikey"), std::string::npos);
    // Each ¿ becomes a backslash followed by the letter n, two characters and not a line break;
    // the raw form below therefore shows %5Cn. The ampersand and # inside the text must not end
    // the parameter.
    EXPECT_EQ(calls[0].param("message_body"), "\\nOlá!\\nConsulta 10/03 às 8h & retorno #2 😀");
    // The keys in their order, every value encoded.
    const QString alvo = QString::fromStdString(calls[0].rawTarget);
    EXPECT_TRUE(alvo.startsWith("/api/WhatsGw/Send?phone_number=5511888880000"
                                "&contact_phone_number=5511999990000&message_custom_id=xbazmehqfedc"
                                "&message_type=text&message_to_group=0&message_body=%5CnOl%C3%A1%21%5Cn"))
        << s(alvo);
}

TEST_F(WhatsappTest, WithoutAlertASuccessShowsNothing)
{
    ScriptedMessages msgs;
    EXPECT_TRUE(dados->SendToWhatsapp("1", "2", "x", "text", "oi", "N").enviado());
    EXPECT_TRUE(msgs.seen().empty());
}

TEST_F(WhatsappTest, PollCarriesTheConfirmationLinkOfTheAppointment)
{
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, PACIENTE) VALUES (1234, 1, 'MARIA')");
    // The poll takes the appointment number from the row Marcacao stands on, not from an argument,
    // so the query is narrowed to number 1234 and reopened first.
    DadosAgenda()->Marcacao->close();
    DadosAgenda()->Marcacao->setSqlLine(4, "WHERE M.NUMERO = 1234");
    DadosAgenda()->Marcacao->open();
    ScriptedMessages msgs;
    EXPECT_TRUE(dados->SendToWhatsappEnquete("1", "2", "x", "ignorado", "Confirme:¿", "N").enviado());
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    const auto& c = calls[0];
    EXPECT_EQ(c.param("message_type"), "text");
    EXPECT_EQ(c.param("message_to_group"), "");
    // The number is appended as id=1234 straight after the configured link, so the link itself has
    // to end in a character such as & or ?.
    EXPECT_EQ(c.param("message_body"),
              "Confirme:\\nclick no link a seguir para confirmar: https://confirma.test/c.php?x=1&id=1234");
}

TEST_F(WhatsappTest, AnEmptyKeyOrAddressNeverOpensAConnection)
{
    for (const char* nome : {"tokenwhatappgw", "urlwhatappgw"}) {
        // Settings live in two parallel lists: the position of the name in VetorConfig is the
        // position of its value in VetorConfigVal. Blanks count as empty.
        cache.VetorConfigVal[cache.VetorConfig.indexOf(nome)] = "  ";
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Precisa configurar o parametro \"%1\"\rParametro esta vazio").arg(nome));
        const auto r = dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S");
        EXPECT_FALSE(r.configurado);
        EXPECT_FALSE(r.enviado());
        // Restored before the next round, so that the second pass has only the address missing and
        // cannot succeed because of the key.
        cache.VetorConfigVal[cache.VetorConfig.indexOf(nome)] = nome == QLatin1String("tokenwhatappgw")
                                                                     ? "chave" : gateway.baseUrl();
    }
    EXPECT_TRUE(gateway.calls().empty());
}

TEST_F(WhatsappTest, RefusalBadAnswerSilenceAndNoGatewayAreToldApart)
{
    // A 401 whose body repeats the key, a page that is not JSON, and a connection without an
    // answer. Each has its own status, so a caller can tell a refusal from a gateway that never
    // replied.
    const struct {
        HttpAnswer answer;
        net::Status status;
        const char* mensagem;
    } casos[] = {
        {{401, R"({"result":"error","message":"invalid apikey chave&secreta"})"}, net::Status::Refused,
         "o gateway recusou a mensagem (código 401)"},
        {{200, "<html>manutenção</html>", "text/html"}, net::Status::Malformed, "Resposta inválida do gateway"},
        {{200, "", "text/plain", true}, net::Status::NoAnswer, "Sem Comunicação com Whatsapp"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        gateway.answer(c.answer);
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, c.mensagem);
        const auto r = dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S");
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.enviado());
        ASSERT_EQ(msgs.seen().size(), 1u);
        // Words from the gateway's answer can reach the user, so the key echoed in the 401 body
        // must not be among them.
        EXPECT_FALSE(msgs.seen()[0].text.contains("chave&secreta"));
    }
    // A port nobody listens on, still with https, so the scheme check lets it through and the
    // connection itself fails.
    cache.VetorConfigVal[cache.VetorConfig.indexOf("urlwhatappgw")] = QStringLiteral("https://127.0.0.1:%1").arg(freePort());
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Sem Comunicação com Whatsapp");
    EXPECT_EQ(dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S").status, net::Status::Unreachable);
}

TEST_F(WhatsappTest, OnlyAnAnswerThatSaysSuccessIsASuccess)
{
    // HTTP 200 alone proves nothing: an explicit error is a refusal, with the gateway's message
    // when there is one; a missing result field, or JSON that is an array, is a malformed answer.
    const struct {
        const char* corpo;
        net::Status status;
        const char* mensagem;
    } casos[] = {
        {R"({"result":"error","message":"numero invalido"})", net::Status::Refused, "numero invalido"},
        {R"({"result":"ERROR"})", net::Status::Refused, "o gateway recusou a mensagem"},
        {R"({"message_id":"77"})", net::Status::Malformed, "não há confirmação do envio"},
        {R"(["success"])", net::Status::Malformed, "não há confirmação do envio"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.corpo);
        gateway.answer({200, c.corpo});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        const auto r = dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S");
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.enviado());
        msgs.verifyDone();
    }
    gateway.answer({200, R"({"result":"Success","message_id":"78"})"});
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, "Whatsapp enviado com sucesso");
    EXPECT_TRUE(dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S").enviado());
}

TEST_F(WhatsappTest, AnEchoedKeyIsHiddenInEveryEncoding)
{
    cache.VetorConfigVal[cache.VetorConfig.indexOf("tokenwhatappgw")] = QStringLiteral("k3y/é+z");
    // The echoes use upper-case and lower-case percent codes, JSON escapes, percent codes inside
    // JSON, and a mix of raw and encoded characters. A plain search for the key as stored would
    // find none of them.
    const char* ecos[] = {
        "GET /api/WhatsGw/Send?apikey=k3y%2F%C3%A9%2Bz&phone_number=1 rejeitado",
        "GET /api/WhatsGw/Send?apikey=k3y%2f%c3%a9%2bz&phone_number=1 rejeitado",
        R"({"result":"error","message":"apikey k3y\/\u00e9+z invalida"})",
        R"({"result":"error","message":"apikey k3y%2F%C3%A9%2Bz invalida"})",
        "apikey=k3y/%C3%A9%2bz invalida",
    };
    for (const char* eco : ecos) {
        SCOPED_TRACE(eco);
        gateway.answer({400, eco, "text/plain"});
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, "o gateway recusou a mensagem");
        dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S");
        ASSERT_EQ(msgs.seen().size(), 1u);
        // Only the first three letters are looked for; they need no encoding, so a partly hidden
        // key is caught too.
        EXPECT_FALSE(msgs.seen()[0].text.contains(QStringLiteral("k3y"))) << s(msgs.seen()[0].text);
    }
}

TEST_F(WhatsappTest, AnAddressWithoutHttpsSendsNothingAndSaysWhy)
{
    // The same gateway reached without encryption: the key and the patient's
    // data would travel in the clear.
    HttpServer aberto;
    // Plain http, no scheme at all, and HTTP in capitals: none of them may be used, whatever the
    // spelling.
    for (const QString& endereco : {aberto.baseUrl(), QStringLiteral("127.0.0.1:%1").arg(aberto.port()),
                                    QStringLiteral("HTTP://127.0.0.1:%1").arg(aberto.port())}) {
        SCOPED_TRACE(s(endereco));
        cache.VetorConfigVal[cache.VetorConfig.indexOf("urlwhatappgw")] = endereco;
        for (const bool enquete : {false, true}) {
            ScriptedMessages msgs;
            msgs.expect(ui::MsgKind::Warning, "precisa começar com https://");
            const auto r = enquete ? dados->SendToWhatsappEnquete("1", "2", "x", "text", "oi", "S")
                                   : dados->SendToWhatsapp("1", "2", "x", "text", "oi", "S");
            // The refusal is reported as a configuration matter, with configurado false as for an
            // empty address, and not as a network failure.
            EXPECT_FALSE(r.configurado);
            EXPECT_FALSE(r.enviado());
            ASSERT_EQ(msgs.seen().size(), 1u);
            EXPECT_TRUE(msgs.seen()[0].text.contains("Nenhuma mensagem foi enviada"));
        }
    }
    EXPECT_TRUE(aberto.calls().empty());
    EXPECT_TRUE(gateway.calls().empty());
}

// ---------------------------------------------------------------- worklist

TEST(Hl7, ValuesAreEscapedAndAcksRead)
{
    EXPECT_EQ(s(hl7::escapa(QStringLiteral("A|B^C~D\\E&F\rG\nH"))), "A\\F\\B\\S\\C\\R\\D\\E\\E\\T\\F\\X0D\\G\\X0A\\H");
    const struct {
        const char* ack;
        net::Status status;
    } casos[] = {
        {"MSH|^~\\&|A|B\rMSA|AA|GEN_HL7\r", net::Status::Ok},
        {"MSH|^~\\&|A|B\r\nMSA|AE|GEN_HL7|campo invalido\r\n", net::Status::Refused},
        {"MSH|^~\\&|A|B\rMSA|AR|GEN_HL7\r", net::Status::Refused},
        {"MSH|^~\\&|A|B\rMSA|XX|GEN_HL7\r", net::Status::Malformed},
        {"MSH|^~\\&|A|B\r", net::Status::Malformed},
        {"OK", net::Status::Malformed},
    };
    // AA is the one code in the table that gives Ok; AE and AR are refusals, and an unknown code,
    // a missing MSA or a text that is no HL7 is malformed. Lines may end in CR or CRLF.
    for (const auto& c : casos) EXPECT_EQ(hl7::leAck(c.ack, "GEN_HL7"), c.status) << c.ack;
    // An acknowledgement of another message confirms nothing.
    EXPECT_EQ(hl7::leAck("MSH|^~\\&|A|B\rMSA|AA|OUTRA\r", "GEN_HL7"), net::Status::Malformed);
    EXPECT_EQ(hl7::leAck("MSH|^~\\&|A|B\rMSA|AA\r", "GEN_HL7"), net::Status::Malformed);
    QString codigo, texto;
    hl7::leAck("MSH|^~\\&\rMSA|AE|1|campo invalido\r", "1", &codigo, &texto);
    EXPECT_EQ(s(codigo), "AE");
    EXPECT_EQ(s(texto), "campo invalido");
}

namespace {

class WorklistTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hl7::defineTempoLimite(2000);
        executa("UPDATE PACIENTE SET A_NOME = 'MARIA D''ARC|SILVA', MAE = NULL, NASC = '1980-03-05', "
                "ENDERECO = 'RUA A & B, 10', COMPLEMENTO = 'AP 1', CIDADE = 'RECIFE', UF = 'PE', CEP = '50000000', "
                "TELEFONE = '8133334444', TELEFONE3 = '81999990000' WHERE CODIGOPAC = 1");
        executa("UPDATE CPS1 SET A_DATAFAT = '2026-12-12 10:30:00' WHERE CODIGOCPS = 1");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_CODAMB) VALUES (900, 'RX TORAX PA^PERFIL', '90000001')");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, A_CODMOE, QUANTIDADE, VALOR, DATA, "
                "HORA) VALUES (900, 1, 900, '90000001', 1, 5, 1, 10, '2026-12-12', '2026-12-12 10:30:00')");
        abreAtendimento(1);
        dados->FixaPaciente("1");
        ASSERT_EQ(DadosConta()->CPS2->fieldByName("INDICE")->asInteger(), 900);
    }
    void TearDown() override
    {
        hl7::defineTempoLimite(30000);
        AtendimentoFixture::TearDown();
    }
    void arquivo(quint16 porta)
    {
        parametro("WorklistIP", "127.0.0.1");
        parametro("WorklistPorta", QString::number(porta));
    }
    QVariant dicom() { return valor("SELECT DICOM FROM CPS2 WHERE INDICE = 900"); }
    // A framed acknowledgement for GEN_HL7, the identifier the sender puts in its own header; with
    // another identifier the code would not be counted.
    static QByteArray ack(const char* codigo)
    {
        return net::mllp::frame(QByteArray("MSH|^~\\&|ARQ|ARQ|KORVANTELO|RADIOLOGIA|20261212||ACK^O01|1|P|2.3.1\rMSA|") +
                                codigo + "|GEN_HL7\r");
    }
};

}  // namespace

TEST_F(WorklistTest, MessageIsFramedByteByByteAndTheLineMarkedOnAA)
{
    TcpServer archive({"", QByteArray("\x1c\x0d"), ack("AA")});
    arquivo(archive.port());
    ScriptedMessages msgs;
    msgs.allowAny();
    dados->WorklistDCM4CHEE(0);
    ASSERT_EQ(archive.received().size(), 1);
    const QByteArray b = archive.received()[0];
    ASSERT_TRUE(b.startsWith('\x0b'));
    ASSERT_TRUE(b.endsWith("\r\n\x1c\x0d"));
    // Three framing bytes are removed: 0B in front, 1C 0D at the end. The last segment also ends
    // in CRLF, so the split gives five segments and one empty entry.
    const QStringList seg = QString::fromLatin1(b.mid(1, b.size() - 3)).split("\r\n");
    ASSERT_EQ(seg.size(), 6) << b.toStdString();
    EXPECT_EQ(seg[5], "");
    EXPECT_EQ(s(seg[0]), "MSH|^~\\&|KORVANTELO|RADIOLOGIA|BVWORKLIST|BVWORKLIST|20261212103000||ORM^O01|GEN_HL7|P|2.3.1|||||| ||");
    // The name's "|" and the address's "&" are escaped; no mother's name
    // leaves only the fixed "& ^ ".
    EXPECT_EQ(s(seg[1]), "PID|||1^^^ADT1|| & ^MARIA D'ARC\\F\\SILVA|& ^ |19800305000000|F||WH|"
                         "RUA A \\T\\ B, 10^AP 1^RECIFE^PE^50000000||8133334444|81999990000" +
                             std::string(25, '|'));
    // The two 14-digit times are captured instead of compared with a constant; they only have to
    // be equal.
    const QRegularExpression orc(
        "^ORC\\|NW\\|A100Z\\^BV_ORDPLC\\|B100Z\\^BV_ORDFIL\\|\\|SC\\|\\|1\\^ once\\^\\^\\^\\^S\\|\\|(\\d{14})\\|\\^VDKT\\^ORVINTO\\|\\|\\|\\|\\|(\\d{14})\\|\\|\\^(.*)\\|\\|$");
    const auto m = orc.match(seg[2]);
    ASSERT_TRUE(m.hasMatch()) << s(seg[2]);
    EXPECT_EQ(m.captured(1), m.captured(2));
    EXPECT_EQ(m.captured(3), DadosEmpresa()->Empresas->fieldByName("RAZAOSOCIAL")->asString());
    // The ^ of the procedure name is escaped to \S\, otherwise PA and PERFIL would be read as
    // separate components.
    EXPECT_EQ(s(seg[3]), "OBR|1|A100Z^BV_ORDPLC|B100Z^BV_ORDFIL|P1^Proce dure 1^ERL_MESA^X1_A1^RX TORAX PA\\S\\PERFIL"
                         "^DSS_MESA|||||||||OBS.||Radiology^^^^R|||1|1|||||CR|||1^once^^^^S|||WALK||||||||||||||");
    EXPECT_EQ(s(seg[4]), "ZDS|1.2.1^100^Korvantelo^DICOM");
    EXPECT_EQ(dicom().toInt(), 1);
}

TEST_F(WorklistTest, AnAcknowledgementOfAnotherMessageIsNoConfirmation)
{
    // The frame and the AA are correct, but the identifier is another one, so the answer is
    // malformed for this message.
    const QByteArray outro = net::mllp::frame("MSH|^~\\&|ARQ|ARQ|KORVANTELO|RADIOLOGIA|20261212||ACK^O01|1|P|2.3.1\r"
                                              "MSA|AA|OUTRA_MENSAGEM\r");
    TcpServer archive({"", QByteArray("\x1c\x0d"), outro});
    arquivo(archive.port());
    ScriptedMessages msgs;
    try {
        dados->WorklistDCM4CHEE(0);
        ADD_FAILURE() << "no error";
    } catch (const net::SendError& e) {
        EXPECT_EQ(e.status(), net::Status::Malformed);
    }
    EXPECT_TRUE(dicom().isNull());
}

TEST_F(WorklistTest, LettersOutsideLatin1AreSentAsTheNearestLetterAndToldAsReplaced)
{
    executa("UPDATE PACIENTE SET A_NOME = 'ŁUKASZ NGUYỄN ÇÃO', MAE = 'MÃE ‘X’' WHERE CODIGOPAC = 1");
    DadosPacientes()->Paciente->close();
    dados->FixaPaciente("1");
    TcpServer archive({"", QByteArray("\x1c\x0d"), ack("AA")});
    arquivo(archive.port());
    ScriptedMessages msgs;
    // One warning lists the substitutions. Ễ has a near letter, Ê; Ł and the curly quote have none
    // and become a question mark. The message is still sent and the line marked.
    msgs.expect(ui::MsgKind::Warning, "Ł por ?");
    dados->WorklistDCM4CHEE(0);
    msgs.verifyDone();
    ASSERT_EQ(msgs.seen().size(), 1u);
    EXPECT_TRUE(msgs.seen()[0].text.contains(QStringLiteral("‘ por ?"))) << s(msgs.seen()[0].text);
    EXPECT_TRUE(msgs.seen()[0].text.contains(QStringLiteral("Ễ por Ê"))) << s(msgs.seen()[0].text);
    // In the literal below, \xC3 and E stand in separate strings because E is a hex digit and
    // would be taken into the escape.
    ASSERT_EQ(archive.received().size(), 1);
    // Latin-1 bytes: Ç and Ã travel as themselves, Ễ as the nearest letter Ê.
    EXPECT_TRUE(archive.received()[0].contains(QByteArray("?UKASZ NGUY\xCAN \xC7\xC3O|M\xC3" "E ?X?&")))
        << archive.received()[0].toStdString();
    EXPECT_EQ(dicom().toInt(), 1);
}

TEST_F(WorklistTest, WithoutAnAAAcknowledgementTheLineStaysUnmarkedAndTheCallerIsTold)
{
    // AE and AR are refusals, and framed text without HL7 is malformed. An HTTP reply has no MLLP
    // frame, so it ends as NoAnswer, like the server that sends nothing.
    const struct {
        TcpServer::Script script;
        net::Status status;
        const char* texto;
    } casos[] = {
        {{"", QByteArray("\x1c\x0d"), ack("AE")}, net::Status::Refused, "recusou a Worklist (AE)"},
        {{"", QByteArray("\x1c\x0d"), ack("AR")}, net::Status::Refused, "recusou a Worklist (AR)"},
        {{"", QByteArray("\x1c\x0d"), net::mllp::frame("qualquer coisa")}, net::Status::Malformed, "Resposta inválida"},
        {{"", QByteArray("\x1c\x0d"), "HTTP/1.1 400 Bad Request\r\n\r\n"}, net::Status::NoAnswer, "não respondeu"},
        {{"", QByteArray("\x1c\x0d"), "", true}, net::Status::NoAnswer, "não respondeu"},
    };
    ScriptedMessages msgs;
    hl7::defineTempoLimite(1000);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TcpServer archive(c.script);
        // The settings are emptied each round so that the new server's port is the one found, not
        // that of the round before.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        arquivo(archive.port());
        try {
            dados->WorklistDCM4CHEE(0);
            ADD_FAILURE() << "no error";
        } catch (const net::SendError& e) {
            EXPECT_EQ(e.status(), c.status);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.texto))) << e.what();
        }
        EXPECT_EQ(archive.received().size(), 1);
        EXPECT_TRUE(dicom().isNull());
    }
    cache.VetorConfig.clear();
    cache.VetorConfigVal.clear();
    arquivo(freePort());
    try {
        dados->WorklistDCM4CHEE(0);
        ADD_FAILURE() << "no error";
    } catch (const net::SendError& e) {
        EXPECT_EQ(e.status(), net::Status::Unreachable);
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Sem comunicação com o servidor de imagens")));
    }
    // arquivo sets the port last, so last() is its value. A port that is not a number raises the
    // same exception type as a failed send, and the line stays unmarked.
    cache.VetorConfigVal.last() = "12a";
    EXPECT_THROW(dados->WorklistDCM4CHEE(0), net::SendError);
    EXPECT_TRUE(dicom().isNull());
}
