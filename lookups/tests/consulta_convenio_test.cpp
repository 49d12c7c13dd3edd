/*
 * Checks the insurer and professional lookups in two ways. The text typed by the user is first
 * turned into an SQL condition and its bound values by static functions, which need no window or
 * database. The windows are then opened on a fixture with insurers in different situations, to
 * check filtering, the chosen code, the composed cells and a column's width. Searches typed into a
 * window start from a timer, so those steps wait for the buscaFeita signal before they read the
 * query.
 */
#include <gtest/gtest.h>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "platform/ui/DBControls.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

namespace {

using tav::test::s;

// Covers the choice between two comparisons. A plain text starts the list at that name with >=,
// while a partial search or a leading % uses LIKE with the text between % signs.
TEST(ConsultaConvenioCondicao, PrefixoParcialEPorcento)
{
    // The expected pair is the SQL line and the value bound to :BUSCA. For "100%_X" the typed
    // signs are escaped to "%100\%\_X%", so they match themselves, and for "%VIDA " the leading %
    // is kept and the trailing blank goes.
    const struct {
        const char* texto;
        bool parcial, ativos;
        const char* linha;
        const char* busca;
    } casos[] = {
        {"SAUDE", false, false, "WHERE UPPER(A_NOME) >= :BUSCA", "SAUDE"},
        {"SAUDE VIDA", true, true, "WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\' AND ((LIBERADO='N') OR (LIBERADO IS NULL))",
         "%SAUDE%VIDA%"},
        {"A B C", true, false, "WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\'", "%A%B C%"},   // only the first blank
        {"%VIDA ", false, false, "WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\'", "%VIDA%"},
        {"100%_X", true, false, "WHERE UPPER(A_NOME) LIKE :BUSCA ESCAPE '\\'", "%100\\%\\_X%"},
        {"O'HARA", false, false, "WHERE UPPER(A_NOME) >= :BUSCA", "O'HARA"},
    };
    for (const auto& c : casos) {
        const auto r = TConsultaConvenio::montaCondicao(QString::fromUtf8(c.texto), c.parcial, c.ativos);
        EXPECT_EQ(s(r.linha), c.linha) << c.texto;
        EXPECT_EQ(s(r.busca), c.busca) << c.texto;
    }
}

TEST(ConsultaMedicosCondicao, PalavrasGrupoEAtivos)
{
    const auto a = TConsultaMedicos::montaCondicao("ANA B C D E", true, false, "Todos");
    EXPECT_EQ(s(a.linha), "WHERE M.A_NOME LIKE :BUSCA ESCAPE '\\'");
    EXPECT_EQ(s(a.busca), "%ANA%%B%%C%%D E%");
    // A leading % is taken as the user's own pattern: nothing is added at the end, so "%SILVA"
    // finds names ending in it. The group's name is bound as a value of its own.
    const auto b = TConsultaMedicos::montaCondicao("%SILVA", false, true, "MÉDICOS");
    EXPECT_EQ(s(b.linha), "WHERE M.A_NOME LIKE :BUSCA AND ((M.ATIVO='S') OR (M.ATIVO IS NULL)) AND (G.A_NOMEGRUPO = :GRUPO)");
    EXPECT_EQ(s(b.busca), "%SILVA");
    EXPECT_EQ(s(b.grupo), "MÉDICOS");
    // The column is compared as stored, so the typed text is put in capitals instead. An empty
    // group means no group condition.
    const auto c = TConsultaMedicos::montaCondicao("car", false, false, "");
    EXPECT_EQ(s(c.linha), "WHERE M.A_NOME >= :BUSCA");
    EXPECT_EQ(s(c.busca), "CAR");
}

class ConsultaConvenioJanela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (901, 'SAUDE BLOQUEADA', 'B')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (902, 'SAUDE CANCELADA', 'C')");
    }
    // Reads the names in the query's order and leaves the cursor past the last row, so a test that
    // needs a current row has to locate it afterwards.
    QStringList nomes(db::Query* q)
    {
        QStringList r;
        for (q->first(); !q->eof(); q->next()) r << q->fieldByName("A_NOME")->asString();
        return r;
    }
};

TEST_F(ConsultaConvenioJanela, SoAtivoEscondeBloqueadosECanceladosEOkDevolveOCodigo)
{
    TConsultaConvenio c;
    // One millisecond replaces the pause after typing, so the search starts almost at once.
    c.Timer1->setInterval(1);
    c.show();
    QApplication::processEvents();
    // The spy is made before the typing, as it records only the signals sent after it exists.
    QSignalSpy busca(&c, &TConsultaConvenio::buscaFeita);
    QTest::keyClicks(c.w_Busca, "SAUDE");
    ASSERT_TRUE(busca.wait(3000));
    EXPECT_FALSE(nomes(c.Query1).contains("SAUDE BLOQUEADA"));
    EXPECT_FALSE(nomes(c.Query1).contains("SAUDE CANCELADA"));
    // Unticking the box empties the text and lists everything at once, so the blocked insurer can
    // be read without waiting for the timer.
    QTest::mouseClick(c.w_Ativos, Qt::LeftButton);
    EXPECT_TRUE(c.w_Busca->text().isEmpty());
    EXPECT_TRUE(nomes(c.Query1).contains("SAUDE BLOQUEADA"));
    // Clearing the text does not search again.
    busca.clear();
    QTest::mouseClick(c.SpeedButton2, Qt::LeftButton);
    // No signal within 100 ms is long enough here, since the timer would fire after one.
    EXPECT_FALSE(busca.wait(100));
    ASSERT_TRUE(c.Query1->locate("CONVENIO", {902}));
    QTest::mouseClick(c.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(c.result(), 1);
    // The code is still available although closing the window has also closed the query, so it
    // does not depend on an open row.
    EXPECT_EQ(c.CodigoConv(), 902);
    EXPECT_FALSE(c.Query1->active());
}

// Each insurer of the whole list reads as the grid composes it: its name
// over its codes and its situation, whole in its row (nothing the grid
// paints is cut); a blocked one in red, a cancelled one in purple, one
// without a situation active, as the list of the active ones takes it.
TEST_F(ConsultaConvenioJanela, CadaConvenioMostraNomeCodigosESituacao)
{
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, ANS, LIBERADO) VALUES (903, 'SAUDE SEM SITUACAO', '123456', NULL)");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (904, 'SAUDE NORMAL', 'N')");
    TConsultaConvenio c;
    c.Timer1->setInterval(1);
    c.show();
    QApplication::processEvents();
    // The whole list, the insurers no longer active too.
    QTest::mouseClick(c.w_Ativos, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(c.Query1->active());
    const struct {
        int convenio;
        const char* linhas;
        QColor cor;
    } casos[] = {
        {901, "SAUDE BLOQUEADA|Codigo:901  / Codigo ANS:|Situação: BLOQUEADO TEMPORARIAMENTE", QColor(Qt::red)},
        {902, "SAUDE CANCELADA|Codigo:902  / Codigo ANS:|Situação: NÃO TEM MAIS VINCULO (CANCELADO)", QColor(128, 0, 128)},
        {903, "SAUDE SEM SITUACAO|Codigo:903  / Codigo ANS:123456|Situação: NORMAL", QColor()},
        {904, "SAUDE NORMAL|Codigo:904  / Codigo ANS:|Situação: NORMAL", QColor()},
    };
    ui::DBGrid* g = c.DBGrid1;
    for (const auto& caso : casos) {
        // Stays at -1 if the insurer is not listed, which the assertion below reports. The model
        // loads its rows in portions, so all of them are fetched before the search by code.
        int linha = -1;
        while (g->model()->canFetchMore({})) g->model()->fetchMore({});
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->valueAt(r, "CONVENIO").toInt() == caso.convenio) linha = r;
        ASSERT_GE(linha, 0) << caso.convenio;
        EXPECT_EQ(s(g->cellLinesShown(linha, 1, g->columnWidth(1)).join('|')), caso.linhas) << caso.convenio;
        // The lines are measured at the column's present width, where a long situation may wrap,
        // and must fit the height of the row.
        EXPECT_LE(g->cellLinesHeight(linha, 1, g->columnWidth(1)), g->rowHeight(linha)) << caso.convenio;
        // An invalid QColor stands for a row without a colour of its own, as expected for the two
        // insurers in normal situation.
        EXPECT_EQ(g->rowTextColor(linha), caso.cor) << caso.convenio;
    }
    EXPECT_TRUE(tav::test::cortados(&c).isEmpty()) << s(tav::test::cortados(&c).join('\n'));
}

// The professionals' list's phone column, whose cells draw the phone as the
// phone box shows it and a blank, two pixels off each side, shows a mobile
// number whole, in the workstation's font (here one a point larger than the
// tests' own).
TEST_F(ConsultaConvenioJanela, ListaDeProfissionaisMostraOCelularInteiro)
{
    const QFont antes = QApplication::font();
    QFont maior = antes;
    maior.setPointSizeF(antes.pointSizeF() + 1);
    QApplication::setFont(maior);
    // The application's font is shared by all tests, so a destructor puts it back even if this
    // test ends early.
    struct Volta {
        QFont f;
        ~Volta() { QApplication::setFont(f); }
    } volta{antes};
    // Built after the font is changed, so its column widths are worked out with the larger one.
    TConsultaMedicos m;
    QAbstractItemModel* modelo = m.DBGrid1->model();
    int largura = -1;
    // The column is found by its title, so its position may change. Without such a title the width
    // stays -1 and the check fails.
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Telefone")) largura = m.DBGrid1->columnWidth(c);
    EXPECT_GE(largura, QFontMetrics(m.DBGrid1->font()).horizontalAdvance(QStringLiteral("(31) 98888-7777 ")) + 4);
}

}  // namespace
