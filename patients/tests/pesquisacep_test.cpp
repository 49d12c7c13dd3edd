/*
 * Drives the postal-code search dialog through its own controls, against a postal-code database
 * filled from the demo script. The fixture opens that database, adds the basic records and shows
 * the dialog with its search timer cut to one millisecond. Typing goes through a helper that waits
 * for the dialog's search signal, and the rows found are then read straight from the dialog's
 * query. The search button is different: its rows are read right after the click, with no wait.
 * The dialog must be destroyed before the messages and the databases under it.
 */
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/PesquisaCEP.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Database.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// The demo postal-code base in its own database; the demo company stands in
// Belo Horizonte (MG).
class PesquisaCEPTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        // The postal-code database is named here, before the script below writes to it through
        // sgbd->CEP.
        abrePrograma(QStringLiteral("cep=") + tav::test::freshDatabaseFile(QStringLiteral("cep")));
        db::Script(*sgbd->CEP).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/cep/001_cep.sql"));
        sgbd->TransCEP->commitRetaining();
        criaDados();
        mensagens = std::make_unique<tav::test::ScriptedMessages>();   // none expected
        dlg = std::make_unique<TPesquisaCEP>();
        // Typed text is searched when this timer fires, so a short interval keeps the waits in
        // digita brief.
        dlg->Tempo->setInterval(1);
        dlg->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dlg.reset();
        mensagens.reset();
        DadosFixture::TearDown();
    }
    // Key clicks do not run the event loop here, so the timer can fire only inside wait. False
    // means that no search was reported within three seconds.
    bool digita(QLineEdit* e, const QString& texto)
    {
        QSignalSpy busca(dlg.get(), &TPesquisaCEP::buscaFeita);
        QTest::keyClicks(e, texto);
        return busca.wait(3000);
    }
    // Walks the dialog's own query, not a copy, and therefore puts the cursor back on the first
    // row. The first test relies on this when it accepts the dialog after listing.
    QStringList linhas()
    {
        QStringList r;
        db::Query* q = dlg->qPesquisa;
        for (q->first(); !q->eof(); q->next())
            r << q->fieldByName(QStringLiteral("LOGRADOURO"))->asString() + "/" +
                     q->fieldByName(QStringLiteral("CIDADE"))->asString();
        q->first();
        return r;
    }
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
    std::unique_ptr<TPesquisaCEP> dlg;
};

TEST_F(PesquisaCEPTest, OpensOnTheCompanysPlaceAndTheChosenTownNarrowsTheSearch)
{
    EXPECT_EQ(dlg->ComboBox1->count(), 2);
    EXPECT_EQ(s(dlg->ComboBox1->currentText()), "MG");
    EXPECT_EQ(s(dlg->ComboBox2->currentText()), "Belo Horizonte");

    ASSERT_TRUE(digita(dlg->w_Endereco, QStringLiteral("pernambuco")));
    EXPECT_EQ(s(dlg->w_Endereco->text()), "PERNAMBUCO");
    EXPECT_EQ(s(linhas().join(',')), "Rua Pernambuco/Belo Horizonte");

    // Without a town, the whole state.
    dlg->ComboBox2->setCurrentIndex(0);
    // Index 0 is the empty entry at the head of the town list, so the same street text now also
    // finds Contagem.
    QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(s(linhas().join(',')), "Rua Pernambuco/Belo Horizonte,Rua Pernambuco/Contagem");

    // A district alone finds every street of that district in the state.
    dlg->w_Endereco->clear();
    ASSERT_TRUE(digita(dlg->w_Bairro, QStringLiteral("cent")));
    EXPECT_EQ(s(linhas().join(',')),
              "Avenida Afonso Pena/Belo Horizonte,Rua Pernambuco/Contagem,Rua das Acácias/Belo Horizonte");

    // "Buscar" with both texts empty lists every postal code of the town.
    dlg->w_Bairro->clear();
    dlg->ComboBox2->setCurrentText(QStringLiteral("Contagem"));
    QTest::mouseClick(dlg->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(linhas().size(), 2);

    QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    EXPECT_EQ(s(dlg->qPesquisaCEP()), "32310000");
    EXPECT_EQ(s(dlg->qPesquisaLogradouro()), "Avenida João César de Oliveira");
    EXPECT_EQ(s(dlg->qPesquisaBairro()), "Eldorado");
    EXPECT_EQ(s(dlg->qPesquisaCidade()), "Contagem");
    EXPECT_EQ(s(dlg->qPesquisaUF()), "MG");
}

TEST_F(PesquisaCEPTest, TypedQuotesAndWildcardsAreOnlyText)
{
    // digita must succeed first, so an empty list means that a search ran and found nothing. A raw
    // apostrophe would end the SQL literal early, and a percent sign used as a wildcard would
    // match rows.
    ASSERT_TRUE(digita(dlg->w_Endereco, QStringLiteral("D'AGUA")));
    EXPECT_TRUE(linhas().isEmpty());
    dlg->w_Endereco->clear();
    ASSERT_TRUE(digita(dlg->w_Endereco, QStringLiteral("%")));
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(PesquisaCEPTest, ChangingTheStateListsOnlyItsTowns)
{
    // Going back and forth would expose towns left over from an earlier state or added twice. The
    // leading comma in the expected text is the empty first entry.
    dlg->ComboBox1->setCurrentText(QStringLiteral("SP"));
    dlg->ComboBox1->setCurrentText(QStringLiteral("MG"));
    dlg->ComboBox1->setCurrentText(QStringLiteral("SP"));
    QStringList cidades;
    for (int i = 0; i < dlg->ComboBox2->count(); ++i) cidades << dlg->ComboBox2->itemText(i);
    EXPECT_EQ(s(cidades.join(',')), ",São Paulo");
}

TEST_F(PesquisaCEPTest, ClosingStopsTheTimerAndAPendingSearchNeverRuns)
{
    // Both keys are sent without running the event loop between them, so Escape arrives while the
    // search is still pending. Waiting 100 ms is far longer than the 1 ms interval.
    QSignalSpy busca(dlg.get(), &TPesquisaCEP::buscaFeita);
    QTest::keyClick(dlg->w_Endereco, Qt::Key_R);
    QTest::keyClick(dlg->w_Endereco, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Tempo->isActive());
    EXPECT_FALSE(busca.wait(100));
    EXPECT_FALSE(dlg->qPesquisa->active());
}

}  // namespace
