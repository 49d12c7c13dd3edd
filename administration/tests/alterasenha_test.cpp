/*
 * Tests the password change window and the personal data window against a real database row. The
 * fixture creates user 5 and points the Vendedor data set at him, since both windows work on the
 * logged-in user. Each test sets the window's boxes or that data set, clicks the button and then
 * compares what was committed, read through a second connection. Messages the windows should show
 * are scripted beforehand.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "administration/AlteraSenha.h"
#include "administration/AtualizarDados.h"
#include "core/SenhaHash.h"
#include "data/DadosUsuarios.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// User 5 logged in (Vendedor on his row), his password "Velha123".
class DadosDoUsuario : public DadosFixture {
protected:
    // The row has to be committed before the tests start, because gravado reads from another
    // attachment. Vendedor is closed before its WHERE line is replaced and then reopened, so that
    // it holds user 5.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, SOLICITASENHA, EXPIRA) "
                 "VALUES (5, 'ANA', 'ANA', :SENHA, 'S', 'S', '2026-04-01')");
        q.setParam("SENHA", geraHashSenha("Velha123", 1000));
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, "WHERE CODIGO = 5");
        DadosUsuarios()->Vendedor->open();
    }
    // The row as committed, read through another attachment.
    QVariant gravado(const QString& coluna)
    {
        // A separate connection sees committed data only, so a change that the window posted but
        // did not commit would still show the old value here.
        db::Database outro;
        outro.setDatabaseName(sgbd->Fatura->databaseName());
        outro.setUserName("SYSDBA");
        db::Query q(&outro, outro.defaultTransaction());
        q.setSql("SELECT " + coluna + " FROM USUARIOS WHERE CODIGO = 5");
        q.open();
        const QVariant v = q.field(0)->value();
        q.close();
        outro.defaultTransaction()->commit();
        return v;
    }
};

TEST_F(DadosDoUsuario, AlteraSenhaRefusesThenStoresOnlyAHashOfTheNewPassword)
{
    // The accepted case must stay last: it replaces the stored password and closes the window.
    // "abc" breaks both the digit and the length rule and expects the digit message, so that rule
    // is checked first; "abcdef1" has a digit but only 7 characters. "velha123" and "nova1234"
    // show that case counts in both comparisons.
    const struct {
        const char* antiga;
        const char* nova;
        const char* confirma;
        const char* recusa;   // nullptr: accepted
    } casos[] = {
        {"Velha123", "abc", "abc", "Senha deve possuir no mínimo um núumero"},
        {"Velha123", "abcdef1", "abcdef1", "Senha deve possuir no mínimo 8 digitos"},
        {"Velha123", "Velha123", "Velha123", "Senha deve ser diferente da antiga"},
        {"velha123", "Nova1234", "Nova1234", "Senha antiga não confere."},
        {"", "Nova1234", "Nova1234", "Senha antiga não confere."},
        {"Velha123", "Nova1234", "nova1234", "Senhas não coincidem."},
        {"Velha123", "Nova1234", "Nova1234", nullptr},
    };
    TAlteraSenha janela;
    janela.show();
    const QString original = gravado("SENHA").toString();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recusa ? c.recusa : "aceita");
        ScriptedMessages mensagens;
        if (c.recusa) mensagens.expect(MsgKind::Error, QString::fromUtf8(c.recusa));
        janela.Edit1->setText(c.antiga);
        janela.Edit2->setText(c.nova);
        janela.Edit3->setText(c.confirma);
        janela.BitBtnAlterar->click();
        mensagens.verifyDone();
        // A refusal leaves the window open for another try; only the accepted change closes it.
        EXPECT_EQ(janela.isVisible(), c.recusa != nullptr);
        if (c.recusa) {
            EXPECT_EQ(gravado("SENHA").toString(), original);
        }
    }
    const QString senha = gravado("SENHA").toString();
    EXPECT_TRUE(ehHashSenha(senha)) << senha.toStdString();
    EXPECT_FALSE(senha.contains("Nova1234"));
    EXPECT_TRUE(confereSenha("Nova1234", senha));
    EXPECT_FALSE(confereSenha("Velha123", senha));
    EXPECT_EQ(gravado("SOLICITASENHA").toString(), "N");
    EXPECT_EQ(janela.result(), QDialog::Accepted);
}

// A demanded change (a first or recovered password) cannot be put aside:
// no "Cancela", Esc and closing leave the window up, and it holds the rest
// of the program until the new password is stored. A change the user chose
// himself can be cancelled.
TEST_F(DadosDoUsuario, ADemandedPasswordChangeCannotBeSkipped)
{
    // The demanded pass comes first and ends with the password changed to "Nova1234". The second
    // pass needs no password, as it stops after Esc has closed the window.
    for (const char* pede : {"S", "N"}) {
        SCOPED_TRACE(pede);
        const bool obrigatoria = QLatin1String(pede) == QLatin1String("S");
        db::DataSet* v = DadosUsuarios()->Vendedor;
        // The flag is posted before the window is built, because the window's modality and its
        // "Cancela" button are expected to follow it.
        v->edit();
        v->fieldByName("SOLICITASENHA")->setValue(QString::fromLatin1(pede));
        v->post();
        TAlteraSenha janela;
        janela.show();
        EXPECT_EQ(janela.BitBtnCancela->isVisible(), !obrigatoria);
        EXPECT_EQ(janela.isModal(), obrigatoria);
        QTest::keyClick(&janela, Qt::Key_Escape);
        EXPECT_EQ(janela.isVisible(), obrigatoria);
        if (!obrigatoria) continue;
        janela.close();
        EXPECT_TRUE(janela.isVisible());
        janela.reject();
        EXPECT_TRUE(janela.isVisible());
        // None of the attempts to leave may have cleared the demand in the stored row.
        EXPECT_EQ(gravado("SOLICITASENHA").toString(), "S");
        // The one way out: the new password.
        ScriptedMessages nenhuma;
        janela.Edit1->setText("Velha123");
        janela.Edit2->setText("Nova1234");
        janela.Edit3->setText("Nova1234");
        janela.BitBtnAlterar->click();
        EXPECT_FALSE(janela.isVisible());
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        EXPECT_EQ(gravado("SOLICITASENHA").toString(), "N");
    }
}

// User 5 is created without a mobile, so the first save is refused and the expiry must stay as it
// was. The second save counts from the stored expiry and not from today: 1 April 2026 plus 180
// days is 28 September 2026.
TEST_F(DadosDoUsuario, AtualizarDadosNeedsTheMobileAndMovesTheExpiry180Days)
{
    TAtualizarDados janela;
    janela.show();
    {
        ScriptedMessages mensagens;
        mensagens.expect(MsgKind::Error, "Telefone Obrigatório");
        janela.DBEditCidade->setText("Contagem");
        janela.BitBtnGravar->click();
    }
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(gravado("EXPIRA").toDate(), QDate(2026, 4, 1));

    ScriptedMessages nenhuma;
    DadosUsuarios()->Vendedor->edit();
    DadosUsuarios()->Vendedor->fieldByName("CELULAR")->setValue("31999990000");
    janela.BitBtnGravar->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(gravado("EXPIRA").toDate(), QDate(2026, 4, 1).addDays(180));
    EXPECT_EQ(gravado("CELULAR").toString(), "31999990000");
}

}  // namespace
