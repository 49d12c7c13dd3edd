// The satisfaction survey client against a local HTTPS service: the store by
// the attendance's plan, the customer, the employee and the transaction,
// each created once with its identifier kept; failures stop the run and mark
// nothing as done.
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <memory>

#include "data/tests/DataFixture.h"
#include "integrations/PesquisaSatisfacao.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

// One certificate and one HTTPS server serve the whole suite, while the handler, the counter and
// the rows are set up again for each test. The server's call log is not emptied between tests, so
// a test notes its length before a run and looks only at what came after.
class PesquisaSatisfacao : public DadosFixture {
protected:
    static void SetUpTestSuite()
    {
        // The server receives a pointer to the certificate, so the certificate is made first. The
        // client must also be told to trust this certificate, otherwise its HTTPS calls to the
        // local server would be refused.
        cert = std::make_unique<Certificate>();
        servidor = std::make_unique<HttpServer>(cert.get());
        net::setTrustedCaFile(cert->certFile());
    }
    static void TearDownTestSuite()
    {
        net::setTrustedCaFile({});
        // The server goes before the certificate it points to.
        servidor.reset();
        cert.reset();
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        // Each call gets the next identifier.
        proximo = 500;
        // The counter is raised before it is used, so the first answer of a test carries 501, the
        // second 502 and so on. The handler captures this fixture object, which is why TearDown
        // has to take it away again.
        servidor->answerWith([this](const HttpCall&) { return HttpAnswer{200, "{\"name\":\"x\",\"id\":" + std::to_string(++proximo) + "}"}; });
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('Análises Clínicas', 'LAB')");
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('Cardiologia', 'CAR')");
        // The e-mail is stored with a blank on each side on purpose; the first test expects it to
        // be sent without them.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, A_CPF, EMAIL) VALUES (9001, 'ANA LIMA', 'F', '1980-03-07', '12345678909', ' ana@x.test ')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, EMAIL) VALUES (9101, 'DR CARLOS', 'carlos@x.test')");
        executa("DELETE FROM SOLUCX");
        // Six area rows whose description carries their own number, so that a store name such as
        // "AREA 2" tells which row was chosen.
        for (int i = 1; i <= 6; ++i) executa("INSERT INTO SOLUCX (INDICE, DESCRICAO) VALUES (:P0, :P1)", {i, QStringLiteral("AREA %1").arg(i)});
    }
    void TearDown() override
    {
        // The server outlives the fixture object of each test, so a handler left in place would
        // keep a dangling pointer to it.
        servidor->answerWith({});
        DadosFixture::TearDown();
    }
    void atendimento(int cps, int plano, const QString& esp = QString(), const QString& tipo1 = QString(), const QString& acomodacao = QString())
    {
        // Empty texts are written as NULL and not as empty strings. Patient 9001 and professional
        // 9101 are fixed, so attendances made in the same test share them and whatever identifiers
        // they already hold.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, ESPECIALIDADE, TIPOATEND1, TIPOACOMODACAO, MEDRESP, A_DATAFAT) "
                "VALUES (:P0, 9001, :P1, :P2, :P3, :P4, 9101, '2026-12-10 10:00:00')",
                {cps, plano, esp.isEmpty() ? QVariant() : QVariant(esp), tipo1.isEmpty() ? QVariant() : QVariant(tipo1),
                 acomodacao.isEmpty() ? QVariant() : QVariant(acomodacao)});
    }
    pesquisa::Servico servico(int tempo = 5000) const { return {servidor->baseUrl(), QStringLiteral("chave1"), QStringLiteral("tok"), QStringLiteral("jornada1"), tempo}; }
    static QJsonObject corpo(const HttpCall& c) { return QJsonDocument::fromJson(QByteArray::fromStdString(c.body)).object(); }
    // Copies the calls made since the log had `antes` entries; `antes` must come from an earlier
    // reading of the same log, or the range would start past its end.
    std::vector<HttpCall> novas(std::size_t antes) const
    {
        auto todas = servidor->calls();
        return std::vector<HttpCall>(todas.begin() + std::ptrdiff_t(antes), todas.end());
    }
    int proximo = 500;
    // Static because the suite's set-up and tear-down run without a fixture object.
    static inline std::unique_ptr<Certificate> cert;
    static inline std::unique_ptr<HttpServer> servidor;
};

TEST_F(PesquisaSatisfacao, AnOutpatientAttendanceCreatesEachThingOnceAndKeepsTheIdentifiers)
{
    atendimento(8001, 1, QStringLiteral("LAB"));
    const std::size_t antes = servidor->calls().size();
    const auto r = pesquisa::executa(8001, servico());
    ASSERT_TRUE(r.concluido) << s(r.mensagem);
    const auto c = novas(antes);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].path, "/public/store");
    // The name is made from the specialty: "Análises Clínicas" gives LABORATÓRIO here, while
    // "Cardiologia" gives AMBULATÓRIO in the next test.
    EXPECT_EQ(s(corpo(c[0]).value("trade_name").toString()), "QXV - LABORATÓRIO - Análises Clínicas");
    EXPECT_EQ(c[0].header("x-solucx-api-key"), "chave1");
    EXPECT_EQ(c[0].header("x-solucx-user-token"), "tok");
    EXPECT_EQ(c[1].path, "/public/customer/");
    EXPECT_EQ(s(corpo(c[1]).value("birth_date").toString()), "1980-03-07");
    EXPECT_EQ(s(corpo(c[1]).value("email").toString()), "ana@x.test");
    EXPECT_EQ(s(corpo(c[1]).value("client_id").toString()), "9001");
    EXPECT_EQ(c[2].path, "/public/employee/");
    EXPECT_EQ(s(corpo(c[2]).value("employee_id").toString()), "9101");
    EXPECT_EQ(c[3].path, "/public/transaction");
    const QJsonObject t = corpo(c[3]);
    // The transaction goes last because it carries the identifiers answered to the three calls
    // before it: 501 for the store, 502 for the customer and 503 for the employee, sent as text.
    EXPECT_EQ(s(t.value("store_id").toString()), "501");
    EXPECT_EQ(s(t.value("customer_id").toString()), "502");
    EXPECT_EQ(s(t.value("employee_id").toString()), "503");
    EXPECT_EQ(s(t.value("register_date").toString()), "2026-12-10");
    EXPECT_EQ(s(t.value("journey").toString()), "jornada1");
    // Each identifier lands in the SOLUCX column of the row it was created for, and the
    // transaction's own 504 in the attendance. These columns are what keeps the second run below
    // from sending anything.
    EXPECT_EQ(valorGravado("SELECT SOLUCX FROM ESPECIALIDADE WHERE CODESP = 'LAB'").toInt(), 501);
    EXPECT_EQ(valorGravado("SELECT SOLUCX FROM PACIENTE WHERE CODIGOPAC = 9001").toInt(), 502);
    EXPECT_EQ(valorGravado("SELECT SOLUCX FROM MEDICOS WHERE A_MEDICOS = 9101").toInt(), 503);
    EXPECT_EQ(valorGravado("SELECT SOLUCX FROM CPS1 WHERE CODIGOCPS = 8001").toInt(), 504);

    // Everything stored: nothing is sent again.
    const std::size_t depois = servidor->calls().size();
    EXPECT_TRUE(pesquisa::executa(8001, servico()).concluido);
    EXPECT_EQ(servidor->calls().size(), depois);
    // Another attendance of the same specialty, patient and professional: only its transaction.
    atendimento(8002, 1, QStringLiteral("LAB"));
    EXPECT_TRUE(pesquisa::executa(8002, servico()).concluido);
    const auto d = novas(depois);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].path, "/public/transaction");
}

TEST_F(PesquisaSatisfacao, TheStoreFollowsThePlanAndTheAdmissionRules)
{
    EXPECT_EQ(s(pesquisa::nomeLojaAmbulatorio(QStringLiteral("Cardiologia"))), "QXV - AMBULATÓRIO - Cardiologia");
    // Ward 9 gives row 2 whatever the other values are. Elsewhere type "8" decides, with row 6 for
    // accommodation "1" and row 5 for "2"; without that type, wards 1, 3 and 4 give the row of the
    // same number.
    const struct {
        int ala;
        const char* tipo1;
        const char* acomodacao;
        int linha;
    } linhas[] = {{9, "8", "1", 2}, {9, "", "", 2}, {1, "8", "1", 6}, {1, "8", "2", 5}, {1, "", "1", 1}, {4, "", "2", 4}, {3, "", "", 3}};
    for (const auto& l : linhas)
        EXPECT_EQ(pesquisa::linhaInternacao(l.ala, QLatin1String(l.tipo1), QLatin1String(l.acomodacao)), l.linha) << l.ala << l.tipo1 << l.acomodacao;

    // An admission whose last bed period is in ward 9 reports to row 2.
    atendimento(8003, 3, QString(), QStringLiteral("8"), QStringLiteral("1"));
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, A_ALA) VALUES (90001, 8003, '2026-12-01', '08:00:00', 1)");
    // The later period is the one that counts: ward 1 with type "8" and accommodation "1" would
    // have led to row 6, as in the table above, and ward 9 leads to row 2.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, A_ALA) VALUES (90002, 8003, '2026-12-03', '08:00:00', 9)");
    const std::size_t antes = servidor->calls().size();
    ASSERT_TRUE(pesquisa::executa(8003, servico()).concluido);
    EXPECT_EQ(s(corpo(novas(antes)[0]).value("trade_name").toString()), "QXV - INTERNAÇÃO - AREA 2");
    EXPECT_EQ(valorGravado("SELECT SOLUCX FROM SOLUCX WHERE INDICE = 2").toInt(), 501);

    // A plan outside 1 to 3 posts its transaction without a store.
    atendimento(8004, 5);
    const std::size_t antes2 = servidor->calls().size();
    ASSERT_TRUE(pesquisa::executa(8004, servico()).concluido);
    const auto c = novas(antes2);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(s(corpo(c[0]).value("store_id").toString()), "");
}

TEST_F(PesquisaSatisfacao, FailuresStopTheRunSayWhyAndKeepWhatWasStoredBefore)
{
    // Plan 2 keeps its store identifier in row 2 of TIPO, which is the row reset and read back
    // below.
    atendimento(8005, 2);
    // Each answer is given to the second request. The cases cover refusals by status, a 200 that
    // is not JSON, a 200 whose id is not a number, and an answer that ends in the time limit.
    const struct {
        HttpAnswer resposta;
        const char* mensagem;
    } casos[] = {
        {{422, R"({"error":"x"})"}, "O serviço de pesquisa recusou o envio (código 422)"},
        {{500, "erro", "text/plain"}, "O serviço de pesquisa recusou o envio (código 500)"},
        {{200, "<html/>", "text/html"}, "Resposta inválida do serviço de pesquisa"},
        {{200, R"({"id":"abc"})"}, "Resposta inválida do serviço de pesquisa"},
        {{200, "", "application/json", true}, "O serviço de pesquisa não respondeu no tempo limite"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // The store is created; the customer's answer fails.
        int chamadas = 0;
        // The count starts from zero in each case, so the store's request gets identifier 700 and
        // the next one, the customer's, gets the answer under test.
        servidor->answerWith([&chamadas, &c](const HttpCall&) { return ++chamadas == 1 ? HttpAnswer{200, R"({"id": 700})"} : c.resposta; });
        // Without this reset the second case would find the store's 700 already saved and skip
        // that request; the customer would then receive the good first answer and the failure
        // would never be reached.
        executa("UPDATE TIPO SET SOLUCX = NULL WHERE TIPO = 2");
        executa("UPDATE PACIENTE SET SOLUCX = NULL WHERE CODIGOPAC = 9001");
        // The short limit keeps the case without an answer from holding the test for the default
        // 5000.
        const auto r = pesquisa::executa(8005, servico(400));
        EXPECT_FALSE(r.concluido);
        EXPECT_EQ(s(r.mensagem), c.mensagem);
        // What succeeded before the failure stays saved, so a later run can go on from the
        // customer instead of creating the store twice.
        EXPECT_EQ(valorGravado("SELECT SOLUCX FROM TIPO WHERE TIPO = 2").toInt(), 700);
        EXPECT_TRUE(valorGravado("SELECT SOLUCX FROM PACIENTE WHERE CODIGOPAC = 9001").isNull());
        EXPECT_TRUE(valorGravado("SELECT SOLUCX FROM CPS1 WHERE CODIGOCPS = 8005").isNull());
    }
    // The id read by a parser wherever it stands, as a number or a text.
    EXPECT_EQ(pesquisa::leIdentificador("{\"a\":1,\"id\":42}"), 42);
    EXPECT_EQ(pesquisa::leIdentificador("{ \"id\" : \"43\" , \"b\": 2 }"), 43);
    // Zero stands for no identifier: an id inside a top-level array is not accepted.
    EXPECT_EQ(pesquisa::leIdentificador("[{\"id\":1}]"), 0);
    // Without an https address nothing is sent.
    pesquisa::Servico semEndereco = servico();
    semEndereco.base = QStringLiteral("http://127.0.0.1:1");
    const std::size_t antes = servidor->calls().size();
    EXPECT_FALSE(pesquisa::executa(8005, semEndereco).concluido);
    EXPECT_EQ(servidor->calls().size(), antes);
}

}  // namespace
