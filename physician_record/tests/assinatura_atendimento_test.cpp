/*
 * Checks the signing of an attendance at two levels: the functions that build the clinical text
 * and JSON documents, and the whole path from the button in the record window to the HASH stored
 * in CPS1. For the latter a local HTTPS server plays the signing service, and a callback stands in
 * for the signing page, its return value telling whether the professional signed. Tests queue the
 * server's answer and the expected messages before clicking, then inspect the requests received
 * and the database. The callback, time limit, trusted certificate and session outlive a single
 * test, so TearDown resets them.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <memory>

#include "attendance/AssinaturaAvancada.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "physician_record/AssinaturaAtendimento.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

TEST(AssinaturaAtendimentoDocumentos, TextsAreEscapedAndTheBase64HasNoMarkNorBreaks)
{
    // The six texts get their labels by position, and an empty one keeps its label with nothing
    // after it. Outer blanks and the final line break are trimmed, but quotes and the backslash
    // stay as typed, since escaping belongs to the JSON step.
    const QString clinico = assinaturaatend::TextoClinico(
        {QStringLiteral("  Dor \"forte\" \\ no peito\n"), QStringLiteral("PA 12x8"), QString(), QString(), QString(), QStringLiteral("ECG")});
    EXPECT_EQ(clinico, QStringLiteral("Queixa:Dor \"forte\" \\ no peito, Exames:PA 12x8, Conclusão/Suspeita Diagnóstica:, "
                                      "Tratamento/Conduta Terapeutica:, Alta Médica:, Principais Resultados de Provas Diagnosticadas:ECG"));
    const assinaturaatend::Atendimento a{QStringLiteral("910"), QStringLiteral("1"), QStringLiteral("10/03/2026"),
                                         QStringLiteral("JOSÉ \"ZÉ\" DA SILVA")};
    // The 200 extra characters push the Base64 well past 76 characters, where MIME-style encoders
    // break the line.
    const QByteArray conteudo = assinaturaatend::DocumentoConteudo(a, clinico + QString(200, u'x'));
    EXPECT_FALSE(conteudo.contains('\n'));
    QJsonParseError erro;
    const QJsonObject c = QJsonDocument::fromJson(conteudo, &erro).object();
    // Checked before the fields because a failed parse would give an empty object, and every later
    // comparison would fail without telling why.
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << s(QString::fromUtf8(conteudo));
    EXPECT_EQ(c.value(QStringLiteral("TABELA")).toString(), QStringLiteral("ATENDIMENTO"));
    EXPECT_EQ(c.value(QStringLiteral("CHAVE")).toString(), QStringLiteral("910"));
    EXPECT_EQ(c.value(QStringLiteral("CODICOCPS")).toString(), QStringLiteral("910"));
    EXPECT_EQ(c.value(QStringLiteral("PACIENTE")).toString(), QStringLiteral("JOSÉ \"ZÉ\" DA SILVA"));
    const QString b64 = c.value(QStringLiteral("CONTEUDO")).toString();
    // The UTF-8 byte-order mark would encode as "77u/"; a long text makes no line breaks.
    EXPECT_FALSE(b64.startsWith(QStringLiteral("77u/")));
    EXPECT_FALSE(b64.contains(u'\n') || b64.contains(u'\r'));
    // Decoding as UTF-8 must give back the accented labels, such as "Conclusão", unchanged.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(b64.toLatin1())), clinico + QString(200, u'x'));

    // The patient's CPF, else the membership number.
    const QJsonObject comCpf = QJsonDocument::fromJson(assinaturaatend::DocumentoEnvio(a, QStringLiteral("11222333000181"), QStringLiteral("123"),
                                                                                        QStringLiteral("98765432100"), QStringLiteral("M55"), conteudo))
                                   .object();
    EXPECT_EQ(comCpf.value(QStringLiteral("cpf_patient")).toString(), QStringLiteral("98765432100"));
    EXPECT_EQ(comCpf.value(QStringLiteral("type")).toString(), QStringLiteral("prontuario910.json"));
    EXPECT_EQ(comCpf.value(QStringLiteral("filename")).toString(), QStringLiteral("ATENDIMENTO MÉDICO"));
    // Base64 is applied twice: the clinical text inside the content document, then that whole
    // document inside "data".
    EXPECT_EQ(QByteArray::fromBase64(comCpf.value(QStringLiteral("data")).toString().toLatin1()), conteudo);
    // A CPF made only of blanks counts as missing, so "  " gives way to the membership number M55.
    const QJsonObject semCpf =
        QJsonDocument::fromJson(assinaturaatend::DocumentoEnvio(a, {}, {}, QStringLiteral("  "), QStringLiteral("M55"), conteudo)).object();
    EXPECT_EQ(semCpf.value(QStringLiteral("cpf_patient")).toString(), QStringLiteral("M55"));
}

// The record window on attendance 1 of MARIA; the signing service on
// 127.0.0.1 over HTTPS, trusted by the test.
class AssinaturaAtendimentoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(cert.valid());
        servidor = std::make_unique<tav::nettest::HttpServer>(&cert);
        net::setTrustedCaFile(cert.certFile());
        // The address is known only once the server exists, so the parameter is written after it
        // is created.
        parametro(QStringLiteral("WEBSERVICEPD"), servidor->baseUrl());
        // The professional signs in the service's page and says so.
        assinatura::setMostraPagina([this](const QString& pagina) {
            paginasMostradas << pagina;
            return true;
        });
        executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'tok-secreto-1', CNPJ = '11222333000181'");
        // The update went straight to the table, so the open dataset is read again to pick up the
        // token and CNPJ.
        DadosEmpresa()->Empresas->refresh();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO, A_CPF) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1, "
                "'55566677788')");
        // The quotes in the text test the escaping through the whole path, from the table to the
        // request.
        executa("UPDATE CPS1 SET ATENDIMENTO = 'Tosse \"seca\"' WHERE CODIGOCPS = 1");
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        dados->medicoatualsistema = QStringLiteral("1");
        {
            // Messages raised while the window is built are answered with Ok by this short-lived
            // script. It ends with the block, so the script the tests use starts without that
            // allowance and each message has to be expected.
            ScriptedMessages criacao;
            criacao.allowAny(ui::Answer::Ok);
            janela = std::make_unique<TCad_CPSMed>();
            janela->show();
            QApplication::processEvents();
        }
        dados->FixaCPS(QStringLiteral("1"));
        mensagens = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        // The window is destroyed before the messages, server and database it works with.
        janela.reset();
        mensagens.reset();
        net::setTrustedCaFile({});
        assinatura::setTempoLimite(30000);
        assinatura::setMostraPagina({});
        servidor.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Reads the table, not the window, so it shows what was really saved.
    QString hash() { return valorGravado(QStringLiteral("SELECT HASH FROM CPS1 WHERE CODIGOCPS = 1")).toString(); }
    void assina()
    {
        // A click runs its connected slots before returning, and the tests count on the signing,
        // requests included, being over by the next line.
        janela->BotaoAssinaturaAvancada->click();
        mensagens->verifyDone();
    }

    // Declared before the server, which receives its address, so that it is destroyed after it.
    tav::nettest::Certificate cert;
    std::unique_ptr<tav::nettest::HttpServer> servidor;
    QStringList paginasMostradas;   // the signing pages shown, in order
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_CPSMed> janela;
};

TEST_F(AssinaturaAtendimentoTest, TheServicesHashSignsTheAttendanceOnce)
{
    // Neither CPF nor membership number: nothing is sent.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
    assina();
    EXPECT_TRUE(servidor->calls().empty());

    executa("UPDATE PACIENTE SET MATRICULA = 'M55' WHERE CODIGOPAC = 1");
    // This one answer serves both requests: its url is the page shown after the first, its hash
    // the value stored after the second.
    servidor->answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000042","hash":"ab12"})"});
    assina();
    const auto chamadas = servidor->calls();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].path, "/envio/store");
    EXPECT_EQ(chamadas[0].header("Authorization"), "Bearer tok-secreto-1");
    const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[0].body)).object();
    EXPECT_EQ(doc.value(QStringLiteral("cpf_patient")).toString(), QStringLiteral("M55"));
    // "cpf" is that of the professional, from user 7, while "cpf_patient" holds the patient's
    // membership number, as MARIA has no CPF here.
    EXPECT_EQ(doc.value(QStringLiteral("cpf")).toString(), QStringLiteral("55566677788"));
    const QJsonObject conteudo = QJsonDocument::fromJson(QByteArray::fromBase64(doc.value(QStringLiteral("data")).toString().toLatin1())).object();
    EXPECT_EQ(conteudo.value(QStringLiteral("PACIENTE")).toString(), QStringLiteral("MARIA"));
    // Two layers are undone here: "data" gives the content document, and its CONTEUDO gives the
    // clinical text.
    EXPECT_TRUE(QString::fromUtf8(QByteArray::fromBase64(conteudo.value(QStringLiteral("CONTEUDO")).toString().toLatin1()))
                    .startsWith(QStringLiteral("Queixa:Tosse \"seca\", Exames:")));
    EXPECT_EQ(hash(), QStringLiteral("ab12"));
    // The page shown was the service's, for this register.
    EXPECT_EQ(paginasMostradas, QStringList{QStringLiteral("https://assina.test/p?reg=REG000000042")});

    // Signed already: refused without a call.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
    assina();
    // Calls add up over the test, so still 2 means the refused attempt sent nothing.
    EXPECT_EQ(servidor->calls().size(), 2u);
}

TEST_F(AssinaturaAtendimentoTest, APageLeftUnsignedAsksNoHashAndSignsNothing)
{
    executa("UPDATE PACIENTE SET A_CPF = '98765432100' WHERE CODIGOPAC = 1");
    // Replaces the callback from SetUp with one that reports the page was closed unsigned.
    assinatura::setMostraPagina([this](const QString& pagina) {
        paginasMostradas << pagina;
        return false;
    });
    // A hash is on offer, so an empty HASH at the end proves that cd34 was not taken from the
    // first answer.
    servidor->answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000043","hash":"cd34"})"});
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Assinatura não concluída"));
    assina();
    EXPECT_EQ(paginasMostradas.size(), 1);
    ASSERT_EQ(servidor->calls().size(), 1u);
    EXPECT_EQ(servidor->calls()[0].path, "/envio/store");
    EXPECT_TRUE(hash().isEmpty());
}

TEST_F(AssinaturaAtendimentoTest, RefusedMalformedOrTokenlessSigningsLeaveTheAttendanceUnsigned)
{
    executa("UPDATE PACIENTE SET A_CPF = '98765432100' WHERE CODIGOPAC = 1");
    // The service refuses; the attendance being edited was saved before.
    DadosAtendimento()->CPS1->edit();
    // The edit is left unposted on purpose: the signing has to save it first, and the change must
    // survive the service's refusal.
    DadosAtendimento()->CPS1->fieldByName(QStringLiteral("OBSERVACAO"))->setValue(QStringLiteral("editado"));
    servidor->answer({500, R"({"code":"500"})"});
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Erro interno no WebService"));
    assina();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT OBSERVACAO FROM CPS1 WHERE CODIGOCPS = 1")).toString(), QStringLiteral("editado"));
    // An answer that is no signing page nor hash signs nothing, and says so.
    servidor->answer({200, "<html>manutencao</html>", "text/html"});
    // The status is 200, so the failure must be found in the body, which is not the expected JSON.
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Resposta inválida do serviço de assinatura"));
    assina();
    EXPECT_TRUE(hash().isEmpty());
    // Without a token nothing goes out.
    executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = NULL");
    DadosEmpresa()->Empresas->refresh();
    // The earlier attempts already made calls, so the count is compared with this one and not with
    // zero.
    const size_t antes = servidor->calls().size();
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Ocorreu alguma falha na assinatura avançada"));
    assina();
    EXPECT_EQ(servidor->calls().size(), antes);
    EXPECT_TRUE(hash().isEmpty());
}
