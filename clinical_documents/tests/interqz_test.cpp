/*
 * Checks the printed sheets of the digital record: the internment sheet, the discharge report, the
 * evolutions, and the composite TRelatorioQZ that joins them. Most tests change rows of attendance
 * 1, lay a sheet out and search the captured text. Laying out may also write to ASSINATURAS who
 * signs which page, and the upload sends those rows along with the PDF. The attendance's data are
 * taken when it is opened, so a change to CPS1 needs abreAtendimento(1) again before printing. The
 * upload tests talk to a local HTTPS server.
 */
#include <gtest/gtest.h>

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include "clinical_documents/EnvioProntuarioQZ.h"
#include "clinical_documents/RelatorioQZ.h"
#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFicha_EvolucaoR2_QZ.h"
#include "clinical_documents/xFicha_InterQZ.h"
#include "clinical_documents/xRelAltaQZ.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "tests/support/StdString.h"
#include <memory>

using tav::test::s;

namespace {

class FichaInterQZ : public ImpressosFixture {
protected:
    // The rows are completed before abreAtendimento(1), which has to see them, and the sheet is
    // created after it. The base class comes first because these updates need its attendance and
    // patient.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        executa("INSERT INTO CID (CID10, DESCR) VALUES ('J18', 'PNEUMONIA')");
        executa("UPDATE CPS1 SET A_CID = 'J18', A_TIPO = '2', TIPOATEND1 = '6', ATENDIMENTO = 'Febre há três dias', "
                "DIAGNOSTICO = 'Pneumonia' WHERE CODIGOCPS = 1");
        executa("UPDATE PACIENTE SET MAE = 'JOANA', PAI = 'JOSE', TELEFONE = '3133334444' WHERE CODIGOPAC = 1");
        abreAtendimento(1);
        fichaPtr = std::make_unique<TFicha_InterQZ>();
    }
    void TearDown() override
    {
        fichaPtr.reset();
        ImpressosFixture::TearDown();
    }
    // Ward and bed are handed to the sheet by its caller, not read from the attendance. Each call
    // lays the sheet out anew, and with ProntuarioDigitalQZ on it also records the signing page.
    report::TextCapture imprime()
    {
        fichaPtr->w_Ala = QStringLiteral("ALA NORTE");
        fichaPtr->w_Leito = QStringLiteral("LEITO 12");
        return report::captureText(fichaPtr->Documento());
    }
    // Attendance 1 becomes an internment.
    void internamento()
    {
        // Types 1 and 2 are outpatient and emergency; 3 is neither, so the composite prints the
        // internment sheet. Without opening the attendance again the old type would stay in use.
        executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
        abreAtendimento(1);
    }
    std::unique_ptr<TFicha_InterQZ> fichaPtr;
};

TEST_F(FichaInterQZ, PrintsTheSheetWithKeyBarcodeAndSignatureLines)
{
    const report::TextCapture t = imprime();
    EXPECT_EQ(t.pageCount, 1);
    for (const char* texto : {"FICHA DE INTERNAMENTO", "MARIA", "ALA NORTE", "LEITO 12", "Apartamento", "PNEUMONIA", "Clinico",
                              "Clínico", "Tipo de Internamento:", "Tipo Inter.:", "DR. TESTE", "CRM: 5555 / MG",
                              "Paciente - Assinatura", "Atendente - Assinatura", "Histórico / Exames Físico", "Diagnósticos",
                              "Febre há três dias", "Pneumonia", "Endereço:", "JOANA", "Filiação:", "xFicha_InterQZ"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // The key is printed and carried by the barcode: two items with its text.
    EXPECT_GE(t.find(QStringLiteral("1")).size(), 2u) << s(t.toString());
    // The record number is printed when ExibirCodPacFicha_Inter is S, which this test does not
    // set.
    EXPECT_FALSE(t.contains(QStringLiteral(" Prontuário:  ")));
    EXPECT_FALSE(t.contains(QStringLiteral("Day Hospital")));
    // Treatment and observation are not written: their headers stay out.
    EXPECT_FALSE(t.contains(QStringLiteral("Tratamento")));
    const report::CapturedItem* pag = t.first(QStringLiteral("FICHA DE INTERNAMENTO"));
    ASSERT_NE(pag, nullptr);

    // And it goes to a PDF file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ficha.pdf"));
    QString erro;
    ASSERT_TRUE(fichaPtr->QuickRep().exportPdf(pdf, &erro)) << s(erro);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

// Types 7 and 8 put their word in both the detail and the summary. Type 9 puts Pediátrico in the
// detail alone, and 0 or no type prints neither line. w_TipoInt follows the summary, so it is
// empty for 9.
TEST_F(FichaInterQZ, InternmentTypeWords)
{
    struct Caso {
        const char* tipo;
        const char* detalhe;  // empty: no "Tipo Inter.:" line
        const char* resumo;   // empty: no "Tipo de Internamento:"
    };
    const Caso casos[] = {{"7", "Cirúrgico", "Cirúrgico"}, {"8", "Obstétrico", "Obstétrico"}, {"9", "Pediátrico", ""}, {"0", "", ""}, {"", "", ""}};
    for (const Caso& c : casos) {
        // An empty string becomes a null QVariant, so the last case stores NULL and not an empty
        // text.
        executa("UPDATE CPS1 SET TIPOATEND1 = :P0 WHERE CODIGOCPS = 1", {*c.tipo ? QVariant(QString::fromUtf8(c.tipo)) : QVariant()});
        abreAtendimento(1);
        const report::TextCapture t = imprime();
        EXPECT_EQ(t.contains(QStringLiteral("Tipo Inter.:")), *c.detalhe != 0) << c.tipo;
        if (*c.detalhe) {
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.detalhe))) << c.tipo;
        }
        EXPECT_EQ(t.contains(QStringLiteral("Tipo de Internamento:")), *c.resumo != 0) << c.tipo;
        EXPECT_EQ(fichaPtr->w_TipoInt, QString::fromUtf8(c.resumo)) << c.tipo;
    }
}

// SOLCREMEB names the requester by council number. It is stored here as ' 777 ' and must still
// match CRM 777, so the spaces have to be ignored. DR. FORA takes the signature, while DR. TESTE
// stays in the detail with the specialty.
TEST_F(FichaInterQZ, RequesterSignsWhileTheResponsiblePhysicianStaysInTheDetail)
{
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES (3, 'CLINICA')");
    executa("UPDATE MEDICOS SET ESPECIAL = 3 WHERE A_MEDICOS = 1");
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CRM, UF, CPF) VALUES (901, 'DR. FORA', '777', 'BA', '11122233344')");
    executa("UPDATE CPS1 SET SOLCREMEB = ' 777 ' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    const report::TextCapture t = imprime();
    EXPECT_TRUE(t.contains(QStringLiteral("DR. FORA"))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("CRM: 777 / BA")));
    EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE - CLINICA")));
}

TEST_F(FichaInterQZ, HiddenPersonalDataAndShownRecordNumber)
{
    Arquivos::IniConfig->writeString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("1"));
    parametro(QStringLiteral("ExibirCodPacFicha_Inter"), QStringLiteral("S"));
    const report::TextCapture t = imprime();
    // Set back right after printing and before the checks, so that the option is not left on for a
    // later test.
    Arquivos::IniConfig->writeString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("0"));
    for (const char* oculto : {"Endereço:", "Telefone:", "Filiação:", "JOANA", "JOSE", "3133334444"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(oculto))) << oculto;
    EXPECT_TRUE(t.contains(QStringLiteral("MARIA")));
    EXPECT_TRUE(t.contains(QStringLiteral(" Prontuário:  ")));
}

// With the flag off, printing writes no row. With it on, two prints of the same sheet must still
// leave one row, so recording has to notice that the page is already there.
TEST_F(FichaInterQZ, RecordsTheSigningPageOnlyWhileTheDigitalRecordIsOn)
{
    imprime();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS").toInt(), 0);
    dados->ProntuarioDigitalQZ = true;
    imprime();
    imprime();
    dados->ProntuarioDigitalQZ = false;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 1 AND PAGINA = 1 AND CPF = '12345678901' "
                    "AND RELATORIO = 'Ficha_InterQZ'")
                  .toInt(),
              1);
}


// The digital-record service on 127.0.0.1 over HTTPS, trusted by the test.
class EnvioQZ : public FichaInterQZ {
protected:
    // The server comes before the parameter, which needs its address. Its certificate is made the
    // trusted one, or the HTTPS connection would be refused. Token and CNPJ are the values
    // expected back in the request. The assertion stops here if no certificate could be made.
    void SetUp() override
    {
        FichaInterQZ::SetUp();
        ASSERT_TRUE(cert.valid());
        servidor = std::make_unique<tav::nettest::HttpServer>(&cert);
        net::setTrustedCaFile(cert.certFile());
        parametro(QStringLiteral("WEBSERVICEPD"), servidor->baseUrl() + QStringLiteral("/prontuario"));
        executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'tok-secreto-1', CNPJ = '11222333000181'");
        prontuarioqz::setTempoLimite(5000);
    }
    // The trusted certificate and the time limit belong to the process, not to this object, so
    // they are put back for the tests that follow.
    void TearDown() override
    {
        net::setTrustedCaFile({});
        prontuarioqz::setTempoLimite(30000);
        servidor.reset();
        FichaInterQZ::TearDown();
    }
    // Changes the address in the cached parameters, at the index where its name stands. It relies
    // on SetUp having put WEBSERVICEPD there: indexOf gives -1 for a missing name, which is no
    // valid index.
    void endereco(const QString& url)
    {
        const qsizetype i = cache.VetorConfig.indexOf(QStringLiteral("WEBSERVICEPD"));
        cache.VetorConfigVal[i] = url;
    }
    // The document is passed as a callback and not ready-made. Signing pages are recorded during
    // layout, so the upload needs to have ProntuarioDigitalQZ on while the callback runs; no test
    // in this class turns it on itself.
    prontuarioqz::Envio envia()
    {
        return prontuarioqz::EnviaProntuario(1, [this] { return composto.Documento(); });
    }
    TRelatorioQZ composto;
    // Declared before servidor, which is given its address. Members are destroyed in reverse
    // order, so the certificate outlives the server.
    tav::nettest::Certificate cert;
    std::unique_ptr<tav::nettest::HttpServer> servidor;
};

// Row 90 is a leftover of record 1 on page 7, and would make a third part if the upload did not
// discard it. Row 91 belongs to record 2 and must be neither sent nor deleted. The two parts
// expected come from the sheet and the discharge report, both signed by physician 1.
TEST_F(EnvioQZ, PostsThePdfWithTheSigningPagesOfThisRecordOnly)
{
    // An earlier ordinary print left a page of this record, another record has its own.
    executa("INSERT INTO ASSINATURAS (ID, PRONTUARIO, CPF, PAGINA, RELATORIO) VALUES (90, 1, '99999999999', 7, 'RelAltaQZ')");
    executa("INSERT INTO ASSINATURAS (ID, PRONTUARIO, CPF, PAGINA, RELATORIO) VALUES (91, 2, '88888888888', 1, 'RelAltaQZ')");
    executa("INSERT INTO ALTA (CODIGOCPS, MOTIVO, DATA, A_MEDICO) VALUES (1, '1', '2026-03-14', 1)");
    internamento();
    servidor->answer({200, R"({"success":true})"});
    // The folder's contents before the upload, compared at the end to show that no file stayed
    // there.
    const QStringList antes = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const prontuarioqz::Envio e = envia();
    ASSERT_TRUE(e.ok) << s(e.erro) << s(mensagens->transcript());
    EXPECT_TRUE(mensagens->seen().empty());
    EXPECT_FALSE(dados->ProntuarioDigitalQZ);
    const auto chamadas = servidor->calls();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].method, "POST");
    EXPECT_EQ(chamadas[0].path, "/prontuario");
    EXPECT_EQ(chamadas[0].header("Authorization"), "Bearer tok-secreto-1");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[0].body)).object();
    EXPECT_EQ(o.value("filename").toString(), "prontuario1.pdf");
    EXPECT_EQ(o.value("cnpj").toString(), "11222333000181");
    EXPECT_EQ(o.value("medicalrecord").toString(), "1");
    EXPECT_EQ(o.value("type").toString(), "prontuario");
    EXPECT_EQ(o.value("data_alta").toString(), "");
    const QJsonArray partes = o.value("parts").toArray();
    // The internment sheet signs page 1, the discharge report page 2.
    ASSERT_EQ(partes.size(), 2) << chamadas[0].body.substr(0, 400);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(partes[i].toObject().value("cpf").toString(), "12345678901");
        EXPECT_EQ(partes[i].toObject().value("page").toInt(), i + 1);
    }
    const QString dados64 = o.value("data").toString();
    // The PDF travels as Base64 in a single line; decoded, it must begin with the PDF signature.
    EXPECT_FALSE(dados64.contains(QLatin1Char('\n')));
    EXPECT_TRUE(QByteArray::fromBase64(dados64.toLatin1()).startsWith("%PDF-"));
    // The other record keeps its row; nothing was left beside the program.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 2").toInt(), 1);
    EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
}

// Status 200 is not enough: the body must be a JSON object that reports success. A refusal passes
// on the service's own message, while HTML, an empty body and a list all give the same "unexpected
// answer". In each case the error is both returned in the Envio and shown once.
TEST_F(EnvioQZ, FailuresAreReportedNeverTakenForSuccess)
{
    struct Caso {
        const char* nome;
        int status;
        const char* corpo;
        const char* detalhe;
    };
    const Caso casos[] = {{"erro do servidor", 500, "{}", "500"},
                          {"recusa com 200", 200, R"({"success":false,"message":"CPF sem cadastro"})", "CPF sem cadastro"},
                          {"erro com 200", 200, R"({"error":"token inválido"})", "token inválido"},
                          {"página de um proxy com 200", 200, "<html><body>Login</body></html>", "Resposta inesperada do serviço."},
                          {"corpo vazio com 200", 200, "", "Resposta inesperada do serviço."},
                          {"lista com 200", 200, "[]", "Resposta inesperada do serviço."}};
    for (const Caso& c : casos) {
        servidor->answer({c.status, c.corpo});
        mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.detalhe));
        const prontuarioqz::Envio e = envia();
        EXPECT_FALSE(e.ok) << c.nome;
        EXPECT_TRUE(e.erro.startsWith(QStringLiteral("Atenção ocorreu um na consulta - Pravel"))) << c.nome;
        mensagens->verifyDone();
    }
    // No service listening.
    endereco(QStringLiteral("https://127.0.0.1:%1/p").arg(tav::nettest::freePort()));
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Atenção ocorreu um na consulta - Pravel"));
    EXPECT_FALSE(envia().ok);
    // The token never goes over a plain connection: nothing is sent.
    const size_t feitas = servidor->calls().size();
    endereco(QStringLiteral("http://127.0.0.1:%1/p").arg(servidor->port()));
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("https"));
    EXPECT_FALSE(envia().ok);
    EXPECT_EQ(servidor->calls().size(), feitas);
    mensagens->verifyDone();
}

// Without a row in ALTA there is no signer, so nothing is recorded. With one, this report records
// its page even though ProntuarioDigitalQZ is off, unlike the internment sheet. Four prints of the
// same page still leave a single row.
TEST_F(FichaInterQZ, DischargeReportTitledByItsReasonRecordsItsSigningPage)
{
    // No discharge row: the bands print with empty fields.
    TRelAltaQZ alta;
    report::TextCapture t = report::captureText(alta.Documento());
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE ALTA")));
    EXPECT_TRUE(t.contains(QStringLiteral("História da Admissão")));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS").toInt(), 0);

    executa("INSERT INTO TISS114 (CODIGO, DESCRICAO) VALUES ('41', 'Transferido para outro estabelecimento')");
    struct Caso {
        const char* motivo;
        const char* titulo;
        const char* tipo;
    };
    // An unknown reason such as 9 falls back to the ordinary discharge title, but leaves w_Motivo
    // empty.
    const Caso casos[] = {{"3", "RELATÓRIO DE TRANSFERÊNCIA", "3 - Transferência"}, {"2", "RELATÓRIO DE ÓBITO", "2 - Óbito"},
                          {"1", "RELATÓRIO DE ALTA", "1 - Alta"}, {"9", "RELATÓRIO DE ALTA", ""}};
    for (const Caso& c : casos) {
        executa("DELETE FROM ALTA");
        executa("INSERT INTO ALTA (CODIGOCPS, MOTIVO, TIPOALTATISS, DATA, HISTORICO, A_MEDICO) "
                "VALUES (1, :P0, '41', '2026-03-14', 'Chegou com febre', 1)",
                {QString::fromUtf8(c.motivo)});
        t = report::captureText(alta.Documento());
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo))) << c.motivo;
        EXPECT_EQ(alta.w_Motivo, QString::fromUtf8(c.tipo)) << c.motivo;
        EXPECT_TRUE(t.contains(QStringLiteral("Transferido para outro estabelecimento"))) << s(t.toString());
        EXPECT_TRUE(t.contains(QStringLiteral("DR. TESTE CRM: 5555 / MG")));
        EXPECT_TRUE(t.contains(QStringLiteral("Chegou com febre")));
        // ALTA.DATA written as day/month/year; nothing stands before the comma with this fixture's
        // data.
        EXPECT_EQ(alta.QRLabel6, QStringLiteral(", 14/03/2026"));
    }
    // Printed outside any upload, still once per record, CPF and page.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 1 AND CPF = '12345678901' AND PAGINA = 1 "
                    "AND RELATORIO = 'RelAltaQZ'")
                  .toInt(),
              1);
}

// The attendance belongs to physician 1 and the discharge to physician 2, so each page has a
// different CPF. The discharge report must be recorded as page 2 of the whole record, not as page
// 1 of its own document.
TEST_F(FichaInterQZ, CompositeNumbersPagesAcrossTheRecordAndRecordsEachSignersPage)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, A_CREMEB, UFCREMEB) VALUES (2, 'DRA. ALTA', 'S', '22233344455', '42', 'BA')");
    executa("INSERT INTO ALTA (CODIGOCPS, MOTIVO, DATA, A_MEDICO) VALUES (1, '1', '2026-03-14', 2)");
    internamento();
    assinatura(1);
    TRelatorioQZ composto;
    composto.Ala = QStringLiteral("ALA SUL");
    composto.prontuariototal = true;
    // On just while the document is laid out, which is when the pages are recorded. Here the test
    // does by hand what the upload does for itself.
    dados->ProntuarioDigitalQZ = true;
    const report::Document doc = composto.Documento();
    dados->ProntuarioDigitalQZ = false;
    const report::TextCapture t = report::captureText(doc);
    EXPECT_EQ(t.pageCount, 2);
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("FICHA DE INTERNAMENTO")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("ALA SUL")));
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("[imagem]")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("RELATÓRIO DE ALTA")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("Página: 2")));
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT CPF, PAGINA, RELATORIO FROM ASSINATURAS ORDER BY PAGINA"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << q.field(0)->asString() + QLatin1Char(' ') + q.field(1)->asString() + QLatin1Char(' ') + q.field(2)->asString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("12345678901 1 Ficha_InterQZ"), QStringLiteral("22233344455 2 RelAltaQZ")}));
}

// Evolutions of attendance 1 written by user 5, who is professional 1.
class EvolucaoQZ : public FichaInterQZ {
protected:
    // A writer is found in two steps: USER1 of the entry gives the user, and MEDICO of that user
    // gives the professional who signs. Wards and beds are named here for the periods that a test
    // puts in INTER4.
    void SetUp() override
    {
        FichaInterQZ::SetUp();
        executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 5");
        executa("UPDATE MEDICOS SET TIPOCONSELHO = '6', A_CREMEB = '5555' WHERE A_MEDICOS = 1");
        executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (1, 'ALA NORTE')");
        executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (2, 'UTI')");
        executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (11, 'L11')");
        executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (21, 'U21')");
    }
    // sinais is "columns=values", cut at the first equals sign: "FC=88" adds ", FC" to the column
    // list and ", 88" to the values. Those values are pasted into the SQL as they stand, so a text
    // needs its own quotes, as in 'S'. The other fields are bound. Columns not named stay out of
    // the insert.
    void evolucao(int n, const char* tipo, const QString& momento, const QString& texto, const QString& sinais = QString(), int user = 5)
    {
        executa(QStringLiteral("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO, USER1%1) "
                               "VALUES (1, :P0, :P1, :P2, :P3, :P4%2)")
                    .arg(sinais.isEmpty() ? QString() : QStringLiteral(", ") + sinais.section(QLatin1Char('='), 0, 0),
                         sinais.isEmpty() ? QString() : QStringLiteral(", ") + sinais.section(QLatin1Char('='), 1)),
                {n, QString::fromUtf8(tipo), QDateTime::fromString(momento, QStringLiteral("yyyy-MM-dd hh:mm")), texto, user});
    }
};

// Zero is a reading for TEMPERATURA and prints as 0, but an IV of 0 is left out, as are signs with
// no value. Some signs carry more than the number: 97 prints as SO2:97%. Signs marked 'S' print as
// a word alone. Sinais reads the row under the cursor, hence the next() between checks.
TEST_F(EvolucaoQZ, SignsLineLeavesOutEmptySignsAndAZeroInfusion)
{
    evolucao(1, "2", "2026-03-14 10:00", "Sem queixas", "TEMPERATURA, FR, IV, SO2, DOR, SONOLENCIA, DISPNEIA=0, 18, 0, 97, 3, 'S', 'S'");
    evolucao(2, "2", "2026-03-14 11:00", "Segue estável", "IV, PAS=0, 120");
    evolucao(3, "2", "2026-03-14 12:00", "Sem sinais");
    db::Query e;
    NaPrincipal(e);
    e.setSql(QStringLiteral("SELECT * FROM EVOLUCAOENF ORDER BY EVOLUCAO"));
    e.open();
    EXPECT_EQ(TFicha_EvolucaoR2_QZ::Sinais(&e), QStringLiteral("Temperatura:0, FR:18, SO2:97%, escala de dor:3, sonolencia, dispnéia"));
    e.next();
    EXPECT_EQ(TFicha_EvolucaoR2_QZ::Sinais(&e), QStringLiteral("PAS:120"));
    e.next();
    EXPECT_EQ(TFicha_EvolucaoR2_QZ::Sinais(&e), QString());
}

// Type 1 is nursing, 2 is medical and 7 is vital signs. The nursing section comes first although a
// medical entry was inserted first, so the order follows the kind and not the number. Entry 4 has
// a writer, 999, who has no user row.
TEST_F(EvolucaoQZ, GroupsByKindWithBedOfTheFirstEntryAndTheWritersSignature)
{
    internamento();
    // The patient moved to the ICU on the first entry's day, but after it.
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (1, '2026-03-13', '08:00', 1, 11)");
    // The move is one minute after the 10:00 entry. Day and hour must be compared together: by day
    // alone, UTI,U21 would be the latest period.
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (1, '2026-03-14', '10:01', 2, 21)");
    evolucao(1, "2", "2026-03-14 10:00", "Paciente lúcido", "FC=88");
    evolucao(2, "1", "2026-03-14 09:00", "Banho no leito");
    evolucao(3, "7", "2026-03-14 09:30", "SINAIS VITAIS", "TEMPERATURA=37");
    evolucao(4, "2", "2026-03-14 18:00", "Sem nome", QString(), 999);
    assinatura(1, QStringLiteral("RUBRICA"));
    TRelatorioQZ composto;
    const report::TextCapture t = report::captureText(composto.Evolucoes(0));
    TFicha_EvolucaoR2_QZ* f = composto.FichaEvolucao();
    EXPECT_FALSE(f->Evolucao->active());
    EXPECT_EQ(f->w_Leito, QStringLiteral("ALA NORTE,L11"));
    EXPECT_TRUE(t.contains(QStringLiteral("ALA NORTE,L11"))) << s(t.toString());
    const QStringList textos = t.texts(1);
    const qsizetype enf = textos.indexOf(QStringLiteral("Evolução de Enfermagem"));
    // indexOf gives -1 for a missing title, so the first assertion is needed before the positions
    // can be compared.
    const qsizetype med = textos.indexOf(QStringLiteral("Evolução Médica"));
    ASSERT_GE(enf, 0) << s(t.toString());
    ASSERT_GT(med, enf);
    EXPECT_LT(textos.indexOf(QStringLiteral("Banho no leito")), med);
    EXPECT_GT(textos.indexOf(QStringLiteral("Paciente lúcido")), med);
    // Vital signs are left to their own sheet.
    EXPECT_FALSE(t.contains(QStringLiteral("SINAIS VITAIS")));
    for (const char* texto : {"FC:88", "DR. TESTE", "nº 5555", "Ficha_EvolucaoR2_QZ", "MARIA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(texto))) << texto;
    EXPECT_TRUE(f->w_DataHora.startsWith(QStringLiteral("14/03/2026 "))) << s(f->w_DataHora);
    EXPECT_TRUE(f->w_DataHora.endsWith(QStringLiteral(" 18:00"))) << s(f->w_DataHora);
    // Two entries signed by the professional's initials; the unknown writer's has the line instead.
    EXPECT_EQ(t.find(QStringLiteral("[imagem]")).size(), 2u) << s(t.toString());

    // Without a bed period before the first entry: the observation bed.
    executa("DELETE FROM INTER4");
    // f was taken before this second run and is read after it, so the composite has to keep the
    // same evolution sheet and refresh its w_Leito.
    composto.Evolucoes(0);
    EXPECT_EQ(f->w_Leito, QStringLiteral("Leito de Observação"));
}

// Two professionals sign entries on the same page, so page 2 needs a row for each of them. User 6
// leads to professional 2, whose CPF differs from that of professional 1.
TEST_F(EvolucaoQZ, CompositeRecordsTheEvolutionSignersPages)
{
    internamento();
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, A_CREMEB, UFCREMEB, TIPOCONSELHO) "
            "VALUES (2, 'ENF. ROSA', 'S', '22233344455', '42', 'BA', '6')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (6, 'ROSA', 'ROSA', 'S', 2)");
    evolucao(1, "2", "2026-03-14 10:00", "Paciente lúcido");
    evolucao(2, "1", "2026-03-14 11:00", "Banho no leito", QString(), 6);
    // Only vital signs of a kind give no page of their own.
    evolucao(3, "7", "2026-03-14 09:30", "SINAIS VITAIS", "TEMPERATURA=37");
    TRelatorioQZ composto;
    bool risco = false;
    // The hook receives the number of pages already laid out, here 1 for the internment sheet. The
    // empty document it returns adds no page, so risco is the proof that it was called.
    composto.FichaRisco = [&risco](int antes) {
        EXPECT_EQ(antes, 1);
        risco = true;
        return report::Document();
    };
    dados->ProntuarioDigitalQZ = true;
    const report::Document doc = composto.Documento();
    dados->ProntuarioDigitalQZ = false;
    EXPECT_TRUE(risco);
    const report::TextCapture t = report::captureText(doc);
    ASSERT_EQ(t.pageCount, 3) << s(t.toString());
    EXPECT_TRUE(t.texts(1).contains(QStringLiteral("FICHA DE INTERNAMENTO")));
    EXPECT_TRUE(t.texts(2).contains(QStringLiteral("Evolução Médica")));
    EXPECT_TRUE(t.texts(3).contains(QStringLiteral("RELATÓRIO DE ALTA")));
    db::Query q;
    NaPrincipal(q);
    // Both signers of page 2 share the page number; the CPF as second key keeps the expected list
    // in a fixed order.
    q.setSql(QStringLiteral("SELECT CPF, PAGINA, RELATORIO FROM ASSINATURAS ORDER BY PAGINA, CPF"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << q.field(0)->asString() + QLatin1Char(' ') + q.field(1)->asString() + QLatin1Char(' ') + q.field(2)->asString();
    // No discharge row: the discharge report names nobody.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("12345678901 1 Ficha_InterQZ"), QStringLiteral("12345678901 2 Ficha_EvolucaoR2_QZ"),
                                   QStringLiteral("22233344455 2 Ficha_EvolucaoR2_QZ")}));

    // Outpatient and emergency attendances (types 1 and 2) have the attendance
    // sheet instead of the internment sheet; the type is a number, so 10
    // and 20 are not outpatient.
    composto.FichaAtendimento = [](int) {
        report::Report r;
        r.addBand(report::BandType::Detail, 10).addLabel(0, 0, 80, 5, QStringLiteral("FICHA DO ATENDIMENTO"));
        return r.layout();
    };
    // The first pair is spelled out to give the list its element type; the others follow from it.
    for (const auto& [tipo, ambulatorial] : {std::pair{1, true}, {2, true}, {3, false}, {9, false}, {10, false}, {20, false}}) {
        executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 1", {tipo});
        // The composite chooses its first sheet by the type of the open attendance, so each new
        // type has to be opened before printing.
        abreAtendimento(1);
        const report::TextCapture t1 = report::captureText(composto.Documento());
        EXPECT_EQ(t1.texts(1).contains(QStringLiteral("FICHA DO ATENDIMENTO")), ambulatorial) << tipo;
        EXPECT_EQ(t1.contains(QStringLiteral("FICHA DE INTERNAMENTO")), !ambulatorial) << tipo;
    }
}

}  // namespace
