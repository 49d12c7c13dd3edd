// Password recovery from the login window: CPF and birth date identify the
// user; a temporary password goes to his WhatsApp and he must change it.
#include <gtest/gtest.h>

#include <QtCore/QUrlQuery>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "administration/RecuperarSenha.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "core/SenhaHash.h"
#include "data/WhatsApp.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Ana (user 5, CPF 529.982.247-25, born 10/04/1985, mobile 31999990000)
// and the deactivated Bia (CPF 111.444.777-35, born 01/01/1990), seen from
// the login window: Vendedor lists the active users.
class RecuperaSenha : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, SOLICITASENHA, A_CPF, NASCIMENTO, CELULAR) "
                "VALUES (5, 'ANA', 'ANA', :P0, 'S', 'N', '52998224725', '1985-04-10', '31999990000')",
                {geraHashSenha(QStringLiteral("Velha123"), 1000)});
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, A_CPF, NASCIMENTO, CELULAR) "
                "VALUES (6, 'BIA', 'BIA', 'x', 'N', '11144477735', '1990-01-01', '31988880000')");
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSql(QStringLiteral("SELECT * FROM USUARIOS WHERE ATIVO IS DISTINCT FROM 'N' ORDER BY A_NOME"));
        DadosUsuarios()->Vendedor->open();
        whatsapp::defineTempoLimite(2000);
        net::setTrustedCaFile(cert.certFile());
        cache.VetorConfig << "tokenwhatappgw" << "urlwhatappgw" << "numerowhatappgw";
        cache.VetorConfigVal << "chave" << gateway.baseUrl() << "553133330000";
        setCacheParametros(&cache);
        gateway.answer({200, R"({"result":"success"})"});
        sgbd->encerraAplicacao = [this] { ++encerramentos; };
        janela = std::make_unique<TRecuperarSenha>();
        janela->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        janela.reset();
        setCacheParametros(nullptr);
        whatsapp::defineTempoLimite(30000);
        net::setTrustedCaFile({});
        DadosFixture::TearDown();
    }
    void preenche(const QString& cpf, const QString& nascimento)
    {
        janela->w_CPF->setText(cpf);
        janela->w_Nascimento->setText(nascimento);
    }
    QString senhaGravada(int codigo) { return valorGravado(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(codigo)).toString(); }

    CacheParametros cache;
    tav::nettest::Certificate cert;
    tav::nettest::HttpServer gateway{&cert};
    std::unique_ptr<TRecuperarSenha> janela;
};

}  // namespace

TEST_F(RecuperaSenha, TheWindowAsksForCpfAndBirthDate)
{
    ScriptedMessages msgs;
    EXPECT_EQ(s(janela->windowTitle()), "Recuperar Senha");
    EXPECT_EQ(s(janela->BotaoRecuperar->text()), "Recuperar");
    EXPECT_EQ(s(janela->BotaoCancelar->text()), "Cancelar");
    msgs.expect(MsgKind::Error, "Obrigatório preenchimento de CPF");
    janela->BotaoRecuperar->click();
    preenche("52998224725", "");
    msgs.expect(MsgKind::Error, "Obrigatório preenchimento da Data de Nascimento");
    janela->BotaoRecuperar->click();
    msgs.verifyDone();
    // The CPF keeps its digits only; a wrong one is refused on leaving it.
    EXPECT_EQ(s(janela->cpf()), "52998224725");
    preenche("52998224700", "");
    janela->w_CPF->setFocus();
    QApplication::processEvents();
    msgs.expect(MsgKind::Warning, "Número de C.P.F. Invalido.");
    janela->w_Nascimento->setFocus();
    QApplication::processEvents();
    msgs.verifyDone();
    EXPECT_TRUE(gateway.calls().empty());
}

TEST_F(RecuperaSenha, ATemporaryPasswordGoesToTheUsersWhatsappAndMustBeChanged)
{
    const QString antiga = senhaGravada(5);
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Information, "Foi enviado para seu Whatsapp sua nova senha temporária.");
    preenche("52998224725", "10041985");
    janela->BotaoRecuperar->click();
    msgs.verifyDone();
    const auto calls = gateway.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param("phone_number"), "553133330000");
    EXPECT_EQ(calls[0].param("contact_phone_number"), "5531999990000");
    const QString corpo = QString::fromStdString(calls[0].param("message_body"));
    const QString prefixo = QStringLiteral("Você acabou de receber a seguinte senha ");
    ASSERT_TRUE(corpo.startsWith(prefixo)) << s(corpo);
    const QString temporaria = corpo.mid(prefixo.size(), 8);
    EXPECT_TRUE(corpo.mid(prefixo.size() + 8).startsWith(QStringLiteral(" , para ser utilizada no sistema  "))) << s(corpo);
    EXPECT_TRUE(corpo.endsWith(QStringLiteral(" pelo motivo de solicitação de recuperação de senha"))) << s(corpo);
    static const QString alfabeto =
        QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz023456789@#$%&*<>?");
    for (QChar c : temporaria) EXPECT_TRUE(alfabeto.contains(c)) << s(temporaria);
    // Stored as a hash, never as typed; the next login asks for a new one.
    const QString gravada = senhaGravada(5);
    EXPECT_NE(gravada, antiga);
    EXPECT_FALSE(gravada.contains(temporaria));
    EXPECT_TRUE(confereSenha(temporaria, gravada));
    EXPECT_EQ(s(valorGravado("SELECT SOLICITASENHA FROM USUARIOS WHERE CODIGO = 5").toString()), "S");
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(RecuperaSenha, NoPasswordChangesWhenTheMessageCannotBeSentOrTheUserIsInactive)
{
    const QString antiga = senhaGravada(5);
    {
        gateway.answer({200, R"({"result":"error","message":"numero bloqueado"})"});
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "numero bloqueado");
        preenche("52998224725", "10041985");
        janela->BotaoRecuperar->click();
        msgs.verifyDone();
        EXPECT_EQ(senhaGravada(5), antiga);
    }
    {
        executa("UPDATE USUARIOS SET CELULAR = NULL WHERE CODIGO = 5");
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "celular");
        janela->BotaoRecuperar->click();
        msgs.verifyDone();
        EXPECT_EQ(senhaGravada(5), antiga);
    }
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "Usuário não Encontrado!");
        preenche("11144477735", "01011990");
        janela->BotaoRecuperar->click();
        msgs.verifyDone();
        EXPECT_EQ(s(senhaGravada(6)), "x");
    }
    EXPECT_EQ(gateway.calls().size(), 1u);
}

TEST_F(RecuperaSenha, ThreeUnknownAttemptsEndTheProgram)
{
    ScriptedMessages msgs;
    preenche("52998224725", "11041985");
    for (int resta : {2, 1, 0}) {
        msgs.expect(MsgKind::Warning, QStringLiteral("Usuário não identificado no nosso sistema\rVocê tem mais %1 tentativas").arg(resta));
        janela->BotaoRecuperar->click();
    }
    msgs.verifyDone();
    EXPECT_EQ(encerramentos, 1);
    // A new showing starts the count again and clears the fields.
    janela->hide();
    janela->show();
    QApplication::processEvents();
    EXPECT_TRUE(janela->cpf().isEmpty());
    msgs.expect(MsgKind::Warning, "Você tem mais 2 tentativas");
    preenche("52998224725", "11041985");
    janela->BotaoRecuperar->click();
    msgs.verifyDone();
    EXPECT_TRUE(gateway.calls().empty());
}

TEST(GeraSenhaTemporaria, EachCharacterComesFromTheChosenClassesOnly)
{
    const QString maiusculas = QStringLiteral("ABCDEFGHJKLMNOPQRSTUVWXYZ"), minusculas = QStringLiteral("abcdefghijkmnopqrstuvwxyz"),
                  digitos = QStringLiteral("023456789"), simbolos = QStringLiteral("@#$%&*<>?");
    const struct {
        bool m, n, d, s;
    } casos[] = {{true, false, false, false}, {false, true, false, false}, {false, false, true, false},
                 {false, false, false, true}, {false, true, true, false},  {true, true, true, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.m << c.n << c.d << c.s);
        QString permitidos;
        if (c.m) permitidos += maiusculas;
        if (c.n) permitidos += minusculas;
        if (c.d) permitidos += digitos;
        if (c.s) permitidos += simbolos;
        // Enough draws that a class left out would show.
        const QString senha = GeraSenha(400, c.m, c.n, c.d, c.s);
        ASSERT_EQ(senha.size(), 400);
        for (const QChar ch : senha) EXPECT_TRUE(permitidos.contains(ch)) << QString(ch).toStdString();
        for (const QString& classe : {maiusculas, minusculas, digitos, simbolos}) {
            if (!permitidos.contains(classe)) continue;
            bool achou = false;
            for (const QChar ch : classe) achou = achou || senha.contains(ch);
            EXPECT_TRUE(achou);
        }
    }
    try {
        GeraSenha(8, false, false, false, false);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nenhum tipo de caractere foi selecionado para a senha"));
    }
    // The recovery's password: 8 characters of all four classes, none of I, l, 1.
    const QString temporaria = TRecuperarSenha::SenhaTemporaria();
    EXPECT_EQ(temporaria.size(), 8);
    for (const QChar ch : temporaria) EXPECT_TRUE((maiusculas + minusculas + digitos + simbolos).contains(ch));
}
