/*
 * Drives the CID lookup dialog through its widgets against a test database and checks the lists,
 * the stored favourites and the code handed back. SetUp inserts the rows, replaces two shared
 * datasets with constant ones and then builds and shows the dialog. The tests type through digita,
 * which waits for the search signal, and read the result lists through codigos. The dialog's
 * timer, tabs and current rows carry state from step to step, so the order within a test matters.
 */
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaCID.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::ScriptedMessages;
using tav::test::s;

// The demo classification, a procedure with two compatible codes in table
// 11, a protocol for hypertension, and user 7's favourites.
class ConsultaCIDTest : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa(QStringLiteral("UPDATE CID SET TRATAMENTO = 'CONTROLE DA PRESSAO' WHERE CID10 = 'I10'"));
        executa(QStringLiteral("INSERT INTO CIDPROC (CODIGOAMB, CID10, TABELA) VALUES ('90000001', 'I10', 11)"));
        executa(QStringLiteral("INSERT INTO CIDPROC (CODIGOAMB, CID10, TABELA) VALUES ('90000001', 'R51', 11)"));
        // A control row: it belongs to 90000002, so N40 must stay out of the list for 90000001.
        executa(QStringLiteral("INSERT INTO CIDPROC (CODIGOAMB, CID10, TABELA) VALUES ('90000002', 'N40', 11)"));
        executa(QStringLiteral("INSERT INTO CIDPROT1 (INDICE, TITULO) VALUES (901, 'HIPERTENSAO LEVE')"));
        // The link row and the protocol share the key 901, so the final protocolo check gives the
        // same number for either.
        executa(QStringLiteral("INSERT INTO CIDPROTAMARRA (INDICE, CID, PROTOCOLO) VALUES (901, 'I10', 901)"));
        executa(QStringLiteral("INSERT INTO CIDPROF (A_MEDICOS, CID10) VALUES (7, 'R51')"));
        // Another user's favourite, which must not show up for user 7.
        executa(QStringLiteral("INSERT INTO CIDPROF (A_MEDICOS, CID10) VALUES (8, 'N40')"));
        criaDados();
        DadosConta()->CPS2->close();
        // RDB$DATABASE is Firebird's one-row system table, so this yields exactly one item,
        // 90000001. Together with TABHON 11 below it matches the I10 and R51 rows of CIDPROC.
        DadosConta()->CPS2->setSql(QStringLiteral("SELECT CAST('90000001' AS VARCHAR(8)) AS CODIGOAMB FROM RDB$DATABASE"));
        DadosConta()->CPS2->open();
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->setSql(QStringLiteral("SELECT 2 AS CONVENIO, 11 AS TABHON FROM RDB$DATABASE"));
        DadosConvenios()->Convenio->open();
        dlg = std::make_unique<TConsultaCID>();
        // One millisecond lets the search follow the typing almost at once.
        dlg->Timer1->setInterval(1);
        dlg->usuario = QStringLiteral("7");
        dlg->preparaLista();
        // isVisible and the grid's row positions mean something only once the window is shown.
        dlg->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dlg.reset();
        DadosFixture::TearDown();
    }
    // Returns false if no search signal arrives within three seconds. The box is cleared before
    // the spy exists, so a signal sent during the clearing is not recorded.
    bool digita(const QString& texto)
    {
        dlg->w_Busca->clear();
        QSignalSpy busca(dlg.get(), &TConsultaCID::buscaFeita);
        QTest::keyClicks(dlg->w_Busca, texto);
        return busca.wait(3000);
    }
    // Walks the whole dataset, then goes back to the first row, so a field read after the call
    // comes from that row.
    static QStringList codigos(db::Query* q, const char* campo = "CID10")
    {
        QStringList r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName(QString::fromLatin1(campo))->asString().trimmed();
        q->first();
        return r;
    }
    std::unique_ptr<TConsultaCID> dlg;
};

TEST_F(ConsultaCIDTest, GeneralListSearchesDescriptionsAnywhereNotCodes)
{
    EXPECT_EQ(s(dlg->windowTitle()), "Consulta por CID");
    EXPECT_EQ(codigos(dlg->CID).size(), 5);
    ASSERT_TRUE(digita(QStringLiteral("aguda")));
    EXPECT_EQ(s(dlg->w_Busca->text()), "AGUDA");
    EXPECT_EQ(s(codigos(dlg->CID).join(',')), "J069");
    EXPECT_EQ(s(dlg->CID->fieldByName(QStringLiteral("SEXO"))->asString()), "Ambos");
    // A code finds nothing; quotes and wildcards are only text.
    for (const char* t : {"N40", "' OR 1=1 --", "%"}) {
        // Waiting for the search proves that the empty list is its answer. A live % would have
        // matched all five rows.
        ASSERT_TRUE(digita(QString::fromLatin1(t)));
        EXPECT_TRUE(codigos(dlg->CID).isEmpty()) << t;
    }
    ASSERT_TRUE(digita(QStringLiteral("PROSTATA")));
    EXPECT_EQ(s(dlg->CID->fieldByName(QStringLiteral("SEXO"))->asString()), "Masculino");
    QTest::keyClick(dlg->w_Busca, Qt::Key_Return);
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(s(dlg->CID10()), "N40");
    EXPECT_FALSE(dlg->Timer1->isActive());
}

TEST_F(ConsultaCIDTest, FavouritesAreTheUsersOwnAndAddedTwiceStandTwice)
{
    dlg->PageControl1->setCurrentIndex(1);
    EXPECT_FALSE(dlg->BotaoFavorito->isVisible());
    EXPECT_EQ(s(codigos(dlg->CIDProf).join(',')), "R51");
    dlg->PageControl1->setCurrentIndex(0);
    EXPECT_TRUE(dlg->BotaoFavorito->isVisible());
    ASSERT_TRUE(digita(QStringLiteral("HIPERT")));
    QTest::mouseClick(dlg->BotaoFavorito, Qt::LeftButton);
    QTest::mouseClick(dlg->BotaoFavorito, Qt::LeftButton);
    // Counts in the database itself, so both clicks must have been stored.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CIDPROF WHERE A_MEDICOS = 7 AND CID10 = 'I10'")).toInt(), 2);

    // Drops HIPERT, so the favourites are first read without a search text.
    dlg->w_Busca->clear();
    dlg->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(s(codigos(dlg->CIDProf).join(',')), "R51,I10,I10");
    // The favourites search is a range from the typed description on.
    ASSERT_TRUE(digita(QStringLiteral("H")));
    // R51's description sorts before H and falls out; both I10 rows remain.
    EXPECT_EQ(s(codigos(dlg->CIDProf).join(',')), "I10,I10");
    EXPECT_EQ(s(dlg->CID10()), "I10");

    ScriptedMessages m;
    // Registered before the call, because the message appears while adicionaFavorito runs.
    m.expect(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    EXPECT_FALSE(dlg->adicionaFavorito(QStringLiteral("Z999")));
}

TEST_F(ConsultaCIDTest, CompatibleCodesFollowTheItemAndProtocolsTheChosenCode)
{
    dlg->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(s(codigos(dlg->CidProc).join(',')), "R51,I10");
    // Row 1 is the second one, I10; a choice that ignored the click position would give R51.
    // visualRect answers in viewport coordinates, so the clicks go to the viewport.
    const QPoint ponto = dlg->DBGrid4->visualRect(dlg->DBGrid4->model()->index(1, 0)).center();
    QTest::mouseClick(dlg->DBGrid4->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(dlg->DBGrid4->viewport(), Qt::LeftButton, {}, ponto);
    QApplication::processEvents();
    EXPECT_EQ(dlg->result(), 1);
    EXPECT_EQ(s(dlg->CID100), "I10");

    // The double click ended the dialog with result 1, so it is shown again for the second half.
    dlg->show();
    dlg->PageControl1->setCurrentIndex(0);
    // Makes I10 the current code, which the protocol tab then follows to its linked title.
    ASSERT_TRUE(digita(QStringLiteral("ESSENCIAL")));
    dlg->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(s(codigos(dlg->Protocolos, "TITULO").join(',')), "HIPERTENSAO LEVE");
    EXPECT_EQ(s(dlg->CID10()), "I10");
    EXPECT_EQ(dlg->protocolo, 901);
}

}  // namespace
