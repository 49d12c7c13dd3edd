/*
 * Drives one search dialog in its three modes: services of a procedure, their classifications, and
 * postal addresses. The mode and the procedure are handed to Load before the dialog is shown, and
 * typing then narrows qPesquisa through the Tempo timer, which announces each finished search with
 * buscaFeita. The fixture seeds services at two competences and loads the demo postal-code script
 * into a database of its own. The tests read the rows through coluna and the pick through Codigo,
 * which also has to hold when the list is empty.
 */
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>
#include <memory>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "lookups/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// Services of a procedure at two competences, a classification, and the
// demo postal-code base.
class PesquisaTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The postal-code database is attached first; the script then builds and fills it, and the
        // commit makes its rows visible to other transactions.
        abrePrograma(QStringLiteral("cep=") + tav::test::freshDatabaseFile(QStringLiteral("cep")));
        db::Script(*sgbd->CEP).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/cep/001_cep.sql"));
        sgbd->TransCEP->commitRetaining();
        // Service 135 exists at both competences and 164 at 202401 alone, so a list that ignored
        // the competence would show 164 or repeat 135.
        for (const char* sql : {
                 "INSERT INTO RL_PROCEDIMENTO_SERVICO VALUES ('0301010072', '135', '001', '202401')",
                 "INSERT INTO RL_PROCEDIMENTO_SERVICO VALUES ('0301010072', '135', '002', '202402')",
                 "INSERT INTO RL_PROCEDIMENTO_SERVICO VALUES ('0301010072', '159', '001', '202402')",
                 "INSERT INTO RL_PROCEDIMENTO_SERVICO VALUES ('0301010072', '164', '001', '202401')",
                 "INSERT INTO TB_SERVICO VALUES ('135', 'ATENCAO A SAUDE AUDITIVA', '202402')",
                 "INSERT INTO TB_SERVICO VALUES ('159', 'OFTALMOLOGIA', '202402')",
                 "INSERT INTO TB_SERVICO VALUES ('164', 'CARDIOLOGIA', '202401')",
                 "INSERT INTO TB_SERVICO_CLASSIFICACAO VALUES ('135', '002', 'DIAGNOSTICO AUDIOLOGICO', '202402')",
             })
            executa(QString::fromLatin1(sql));
        criaDados();
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        dlg = std::make_unique<TPesquisa>();
        dlg->Tempo->setInterval(1);
    }
    void TearDown() override
    {
        dlg.reset();
        mensagens.reset();
        DadosFixture::TearDown();
    }
    // Load sets the mode before the dialog shows. The parameter is the procedure code, and stays
    // empty for addresses.
    void abre(int tipo, const QString& p = {})
    {
        dlg->Load(tipo, p);
        dlg->show();
        QApplication::processEvents();
    }
    // The wait runs the event loop, which lets the timer fire; false means no search ended within
    // three seconds.
    bool digita(const QString& texto)
    {
        dlg->w_Busca->clear();
        QSignalSpy busca(dlg.get(), &TPesquisa::buscaFeita);
        QTest::keyClicks(dlg->w_Busca, texto);
        return busca.wait(3000);
    }
    // Values are trimmed, so padded codes compare as typed. The cursor returns to the first row,
    // which a click on Ok then picks.
    QString coluna(const char* campo)
    {
        QStringList r;
        db::Query* q = dlg->qPesquisa;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QString::fromLatin1(campo))->asString().trimmed();
        q->first();
        return r.join(',');
    }
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TPesquisa> dlg;
};

TEST_F(PesquisaTest, ServicesOfTheLatestCompetenceAndClassificationsNarrowByName)
{
    abre(1, QStringLiteral("0301010072"));
    EXPECT_FALSE(dlg->Panel3->isVisible());
    // The latest competence of this procedure is 202402, which leaves 135 and 159; 164 belongs to
    // 202401.
    EXPECT_EQ(s(coluna("CODIGO")), "135,159");
    ASSERT_TRUE(digita(QStringLiteral("oftal")));
    // The text is matched in any letter case against the service name: oftal finds OFTALMOLOGIA.
    EXPECT_EQ(s(coluna("CODIGO")), "159");
    ASSERT_TRUE(digita(QStringLiteral("' OR ''='")));
    EXPECT_EQ(s(coluna("CODIGO")), "");
    dlg->done(2);

    abre(2, QStringLiteral("0301010072"));
    EXPECT_EQ(s(coluna("CODIGO")), "002");
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    // The code is stored as the text 002 and comes back as the number 2.
    EXPECT_EQ(dlg->Codigo(), 2);
    // Nothing for an unknown procedure; Ok then gives 0.
    abre(1, QStringLiteral("9999999999"));
    EXPECT_EQ(s(coluna("CODIGO")), "");
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(dlg->Codigo(), 0);
}

TEST_F(PesquisaTest, AddressesFollowTheChosenPlaceAndTheTimerStopsOnClosing)
{
    abre(3);
    EXPECT_TRUE(dlg->Panel3->isVisible());
    // State and town are already chosen when the dialog opens, and the list is limited to them.
    EXPECT_EQ(s(dlg->ComboBox1->currentText()), "MG");
    EXPECT_EQ(s(dlg->ComboBox2->currentText()), "Belo Horizonte");
    // The company's town only.
    EXPECT_EQ(dlg->qPesquisa->recordCount(), 3);
    EXPECT_FALSE(coluna("LOC_NO").contains(QStringLiteral("Contagem")));
    ASSERT_TRUE(digita(QStringLiteral("pernam")));
    EXPECT_EQ(s(coluna("LOC_NO")), "Belo Horizonte");
    dlg->ComboBox2->setCurrentIndex(0);
    QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
    // The edit still holds pernam, so the button repeats that search with the first entry of the
    // town box: two addresses instead of one.
    EXPECT_EQ(dlg->qPesquisa->recordCount(), 2);
    dlg->qPesquisa->last();
    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    // The cursor was moved to the last row, so Ok returns that row's postal code as a number.
    EXPECT_EQ(dlg->Codigo(), 32010000);

    // A search pending at closing never runs on the hidden dialog.
    dlg->show();
    // The key starts the 1 ms timer and the close must stop it; a search left pending would show
    // up well within the 100 ms wait.
    QSignalSpy busca(dlg.get(), &TPesquisa::buscaFeita);
    QTest::keyClick(dlg->w_Busca, Qt::Key_A);
    QTest::mouseClick(dlg->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(dlg->Tempo->isActive());
    EXPECT_FALSE(busca.wait(100));
}

}  // namespace
