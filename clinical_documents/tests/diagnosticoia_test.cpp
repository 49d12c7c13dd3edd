#include <gtest/gtest.h>
#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <memory>
#include <string>

#include "clinical_documents/xDiagnosticoIA.h"
#include "data/Parametros.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

std::string diagnosticoIAResposta(const std::string& texto)
{
    return R"({"choices":[{"message":{"role":"assistant","content":")" + texto + R"("}}]})";
}

// The chat service on 127.0.0.1 over HTTPS, trusted by the test; the
// parameters live in a cache of their own.
class DiagnosticoIA : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cert.valid());
        servidor = std::make_unique<tav::nettest::HttpServer>(&cert);
        net::setTrustedCaFile(cert.certFile());
        anterior = cacheParametros();
        setCacheParametros(&cache);
        parametro(diagnosticoia::ParametroEndereco, servidor->baseUrl() + QStringLiteral("/v1/chat/completions"));
        parametro(diagnosticoia::ParametroModelo, QStringLiteral("modelo-teste"));
        parametro(diagnosticoia::ParametroChave, QStringLiteral("chave-secreta"));
        diagnosticoia::setTempoLimite(5000);
    }
    void TearDown() override
    {
        diagnosticoia::setTempoLimite(120000);
        setCacheParametros(anterior);
        net::setTrustedCaFile({});
        servidor.reset();
    }
    void parametro(const char* nome, const QString& valor)
    {
        const qsizetype i = cache.VetorConfig.indexOf(QLatin1String(nome));
        if (i >= 0) {
            cache.VetorConfigVal[i] = valor;
            return;
        }
        cache.VetorConfig << QLatin1String(nome);
        cache.VetorConfigVal << valor;
    }
    QJsonArray mensagensDaChamada(size_t n) const
    {
        const auto chamadas = servidor->calls();
        if (chamadas.size() <= n) return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[n].body)).object().value("messages").toArray();
    }
    static QString texto(const QJsonArray& a, int i, const char* campo)
    {
        return a.at(i).toObject().value(QLatin1String(campo)).toString();
    }

    tav::nettest::Certificate cert;
    std::unique_ptr<tav::nettest::HttpServer> servidor;
    CacheParametros cache;
    CacheParametros* anterior = nullptr;
    tav::test::ScriptedMessages mensagens;
};

TEST_F(DiagnosticoIA, EachTurnSendsTheConversationWithEveryAnswerOnce)
{
    TDiagnosticoIA dlg;
    servidor->answer({200, diagnosticoIAResposta("Brasilia")});
    dlg.Pergunta->setText(QStringLiteral("Qual a capital do Brasil?"));
    ASSERT_TRUE(dlg.EnviarClick()) << tav::test::s(mensagens.transcript());
    const auto chamadas = servidor->calls();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].method, "POST");
    EXPECT_EQ(chamadas[0].path, "/v1/chat/completions");
    EXPECT_EQ(chamadas[0].header("Authorization"), "Bearer chave-secreta");
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(chamadas[0].body)).object();
    EXPECT_EQ(o.value("model").toString(), "modelo-teste");
    EXPECT_DOUBLE_EQ(o.value("temperature").toDouble(), 0.2);
    EXPECT_EQ(o.value("max_tokens").toInt(), 2048);
    EXPECT_EQ(dlg.Memo1->toPlainText(), "Brasilia");

    // A caller writes its own text, then the professional asks again: the
    // first answer goes once, the caller's text joins the new answer.
    dlg.Memo1->appendPlainText(QStringLiteral("Alergia: nenhuma \"grave\""));
    servidor->answer({200, diagnosticoIAResposta("Lima")});
    dlg.Pergunta->setText(QStringLiteral("E a do Peru?"));
    ASSERT_TRUE(dlg.EnviarClick());
    const QJsonArray m2 = mensagensDaChamada(1);
    ASSERT_EQ(m2.size(), 3);
    EXPECT_EQ(texto(m2, 0, "role"), "user");
    EXPECT_EQ(texto(m2, 0, "content"), "Qual a capital do Brasil?");
    EXPECT_EQ(texto(m2, 1, "role"), "assistant");
    EXPECT_EQ(texto(m2, 1, "content"), "Brasilia");
    EXPECT_EQ(texto(m2, 2, "content"), "E a do Peru?");

    servidor->answer({200, diagnosticoIAResposta("Santiago")});
    dlg.Pergunta->setText(QStringLiteral("E a do Chile?"));
    ASSERT_TRUE(dlg.EnviarClick());
    const QJsonArray m3 = mensagensDaChamada(2);
    ASSERT_EQ(m3.size(), 5);
    EXPECT_EQ(texto(m3, 3, "role"), "assistant");
    EXPECT_EQ(texto(m3, 3, "content"), "Alergia: nenhuma \"grave\"\nLima");
    EXPECT_EQ(dlg.XFMessages().size(), 6);
    EXPECT_EQ(dlg.XFMessages().last().content, "Santiago");
    EXPECT_TRUE(mensagens.seen().empty()) << tav::test::s(mensagens.transcript());
}

TEST_F(DiagnosticoIA, FailuresAreShownAndAnswerWithoutChoicesEmptiesTheArea)
{
    TDiagnosticoIA dlg;
    dlg.Memo1->setPlainText(QStringLiteral("anterior"));
    dlg.Pergunta->setText(QStringLiteral("pergunta"));
    struct Caso {
        int status;
        const char* corpo;
        const char* detalhe;
    };
    const Caso casos[] = {{401, R"({"error":"invalid key"})", "401"}, {500, "{}", "500"}, {200, "não é json", "não pôde ser lida"}};
    for (const Caso& c : casos) {
        servidor->answer({c.status, c.corpo});
        mensagens.expect(ui::MsgKind::Error, QString::fromUtf8(c.detalhe));
        EXPECT_FALSE(dlg.EnviarClick()) << c.status;
        mensagens.verifyDone();
        EXPECT_EQ(dlg.Memo1->toPlainText(), "anterior");
    }
    // The questions stay in the conversation; no answer was taken.
    EXPECT_EQ(dlg.XFMessages().size(), 3);
    servidor->answer({200, R"({"choices":[]})"});
    EXPECT_TRUE(dlg.EnviarClick());
    EXPECT_TRUE(dlg.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(dlg.XFMessages().size(), 4);
    EXPECT_EQ(dlg.XFMessages().last().role, "user");
}

TEST_F(DiagnosticoIA, WithoutConfigurationOrOverPlainHttpNothingIsSent)
{
    TDiagnosticoIA dlg;
    dlg.Pergunta->setText(QStringLiteral("pergunta"));
    for (const char* nome : {diagnosticoia::ParametroChave, diagnosticoia::ParametroModelo, diagnosticoia::ParametroEndereco}) {
        const qsizetype i = cache.VetorConfig.indexOf(QLatin1String(nome));
        const QString guardado = cache.VetorConfigVal[i];
        cache.VetorConfigVal[i] = QStringLiteral("  ");
        mensagens.expect(ui::MsgKind::Warning, QStringLiteral("não está configurado"));
        EXPECT_FALSE(dlg.EnviarClick()) << nome;
        cache.VetorConfigVal[i] = guardado;
    }
    parametro(diagnosticoia::ParametroEndereco, QStringLiteral("http://127.0.0.1:%1/v1").arg(servidor->port()));
    mensagens.expect(ui::MsgKind::Warning, QStringLiteral("https://"));
    EXPECT_FALSE(dlg.EnviarClick());
    mensagens.verifyDone();
    EXPECT_TRUE(servidor->calls().empty());
    EXPECT_TRUE(dlg.XFMessages().isEmpty());
}

}  // namespace
