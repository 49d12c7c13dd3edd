/*
 * Drives the postal-code registry window with simulated clicks and keys, and checks both what it
 * shows and what the database holds. The codes live in a database of their own, made fresh for the
 * test and filled by a script before the window opens. Input boxes and questions are answered from
 * a script that is filled before the click that opens them. Stored rows are read back over a
 * second connection, so that only committed changes count.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>
#include <optional>

#include "data/tests/DataFixture.h"
#include "patients/CEP.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// The registry on a fresh copy of the demo postal-code base.
class CEPTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The path of the CEP database goes in as a setting, so this has to come before sgbd->CEP
        // is used to run the script.
        abrePrograma(QStringLiteral("cep=") + tav::test::freshDatabaseFile(QStringLiteral("cep")));
        db::Script(*sgbd->CEP).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/cep/001_cep.sql"));
        // Commits the demo rows so that other transactions can see them, among them the one
        // gravado() opens on its own connection.
        sgbd->TransCEP->commitRetaining();
        criaDados();
        dlg = std::make_unique<TCEP>();
        dlg->show();
        // Lets the pending show events run, so that the tests find the window laid out and its
        // visibility flags settled.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture is torn down, so that it does not
        // outlive the data it shows.
        dlg.reset();
        DadosFixture::TearDown();
    }
    // Looks `cep` up; `cadastra` answers the question about a missing one.
    void busca(ScriptedMessages& m, const QString& cep, std::optional<ui::Answer> cadastra = std::nullopt)
    {
        // The answers are queued before the click because the box opens inside the click's
        // handler, and the test does not get control back until it is closed.
        m.expectInput(QStringLiteral("Digite o CEP que deseja buscar"), cep);
        // Leaving cadastra out says that the lookup must end without this question. verifyDone()
        // then checks that the scripted messages were all used up.
        if (cadastra)
            m.expect(ui::MsgKind::Confirmation, QStringLiteral("CEP não encontrado!\nGostaria de cadastrá-lo?"), *cadastra);
        QTest::mouseClick(dlg->BotaoCodigo, Qt::LeftButton);
        m.verifyDone();
    }
    // Selects the old content first, so that the typed keys replace it and do not add to it. Going
    // through key events makes the control see the change as a user's edit.
    void digita(ui::DBEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // The stored row of a CEP as committed, through another attachment.
    QString gravado(const QString& cep)
    {
        // A separate connection has its own transaction and does not see uncommitted changes of
        // the program's. Reading through sgbd->CEP would also find a row that was posted but not
        // yet committed.
        db::Database outro;
        outro.setDatabaseName(sgbd->CEP->databaseName());
        outro.setUserName(QStringLiteral("SYSDBA"));
        QString r;
        {
            // The inner block ends the query before its transaction is committed below.
            db::Query q(&outro, outro.defaultTransaction());
            q.setSql(QStringLiteral("SELECT UFE_SG, LOC_NO, BAI_NO, LOG_NO FROM CEP WHERE CEP = :CEP"));
            q.setParam(QStringLiteral("CEP"), cep);
            q.open();
            // Columns are joined by '|' and a row ends in ';', so a CEP stored twice would show as
            // a second group, and a missing one gives an empty string.
            for (; !q.eof(); q.next())
                r += q.field(0)->asString() + "|" + q.field(1)->asString() + "|" + q.field(2)->asString() + "|" +
                     q.field(3)->asString() + ";";
        }
        outro.defaultTransaction()->commit();
        return r;
    }
    QString campo(const char* nome) { return dlg->CEP->fieldByName(QString::fromLatin1(nome))->asString(); }

    std::unique_ptr<TCEP> dlg;
};

TEST_F(CEPTest, ALookedUpCepShowsItsRowAndCanBeCorrected)
{
    ScriptedMessages m;
    EXPECT_EQ(s(dlg->Estado->text()), "Navegando...");
    EXPECT_FALSE(dlg->Alterar->isEnabled());   // no CEP chosen yet: no row
    // The mask's dots and dash do not hide a stored CEP.
    busca(m, QStringLiteral("30.130-150"));
    EXPECT_EQ(s(campo("LOG_NO")), "Rua Pernambuco");
    EXPECT_EQ(s(dlg->w_UF->currentText()), "MG - MINAS GERAIS");
    EXPECT_TRUE(dlg->Alterar->isEnabled());
    EXPECT_FALSE(dlg->Confirmar->isEnabled());
    EXPECT_FALSE(dlg->Button1->isVisible());

    QTest::mouseClick(dlg->Alterar, Qt::LeftButton);
    EXPECT_EQ(s(dlg->Estado->text()), "Editando...");
    EXPECT_FALSE(dlg->Incluir->isEnabled());
    // DBEdit4 holds the district, the third value of the row read back below.
    digita(dlg->DBEdit4, QStringLiteral("Funcionarios"));
    QTest::mouseClick(dlg->Confirmar, Qt::LeftButton);
    EXPECT_EQ(s(dlg->Estado->text()), "Navegando...");
    EXPECT_EQ(s(gravado(QStringLiteral("30130150"))), "MG|Belo Horizonte|Funcionarios|Rua Pernambuco;");

    // Deleting is stored at once.
    QTest::mouseClick(dlg->Excluir, Qt::LeftButton);
    EXPECT_TRUE(gravado(QStringLiteral("30130150")).isEmpty());
    EXPECT_TRUE(dlg->CEP->isEmpty());
}

TEST_F(CEPTest, AMissingCepIsRegisteredOnlyWhenTheUserSaysYes)
{
    ScriptedMessages m;
    // No answer is passed, so a question after blank input would not be covered by the script.
    busca(m, QStringLiteral("  "));   // blank: nothing happens
    busca(m, QStringLiteral("99999-000"), ui::Answer::No);
    EXPECT_EQ(dlg->CEP->state(), db::State::Browse);
    EXPECT_TRUE(dlg->CEP->isEmpty());
    EXPECT_FALSE(dlg->Excluir->isEnabled());

    busca(m, QStringLiteral("99999-000"), ui::Answer::Yes);
    EXPECT_EQ(dlg->CEP->state(), db::State::Insert);
    EXPECT_EQ(s(dlg->Estado->text()), "Incluindo...");
    // The new row starts with the CEP that was looked up, digits only: 99999-000 becomes 99999000.
    EXPECT_EQ(s(campo("CEP")), "99999000");
    // The state list shows sigla and name; the row keeps the sigla.
    const int sp = dlg->w_UF->findText(QStringLiteral("SP - SÃO PAULO"));
    // findText() returns -1 when the entry is missing, which must not reach setCurrentIndex()
    // below.
    ASSERT_GT(sp, 0);
    dlg->w_UF->setCurrentIndex(sp);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the
    // signal is sent by hand to make the window copy the state into the row.
    Q_EMIT dlg->w_UF->activated(sp);
    EXPECT_EQ(s(campo("UFE_SG")), "SP");
    digita(dlg->DBEdit3, QStringLiteral("Campinas"));
    digita(dlg->DBEdit4, QStringLiteral("Cambui"));
    digita(dlg->DBEdit5, QStringLiteral("Rua Nova"));
    QTest::mouseClick(dlg->Confirmar, Qt::LeftButton);
    EXPECT_EQ(s(gravado(QStringLiteral("99999000"))), "SP|Campinas|Cambui|Rua Nova;");
    // The saved row stays on view with the key the database gave it.
    EXPECT_EQ(s(campo("LOG_NO")), "Rua Nova");
    EXPECT_GT(dlg->CEP->fieldByName(QStringLiteral("ID_CEP"))->asInteger(), 0);
    EXPECT_EQ(s(dlg->DBEdit1->text()), s(campo("ID_CEP")));

    // Cancelling a new row stores nothing.
    QTest::mouseClick(dlg->Incluir, Qt::LeftButton);
    // This name must be gone after the cancel, and the view falls back on the row saved before it.
    digita(dlg->DBEdit5, QStringLiteral("Rua Perdida"));
    QTest::mouseClick(dlg->NaoConfirmar, Qt::LeftButton);
    EXPECT_EQ(dlg->CEP->state(), db::State::Browse);
    EXPECT_EQ(s(campo("LOG_NO")), "Rua Nova");
}

}  // namespace
