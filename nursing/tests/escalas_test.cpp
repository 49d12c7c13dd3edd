// The nursing assessment scales: band tables worked out by hand, the common
// scale window's edit cycle with its author rule, closing with a pending
// edit, committed deletions, the chart export, and the results module.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/DadosEscalas.h"
#include "nursing/EscalaBronco.h"
#include "nursing/EscalaDor.h"
#include "nursing/EscalaGlasgow.h"
#include "nursing/EscalaMaddox.h"
#include "nursing/EscalasAcesso.h"
#include "nursing/EscalasDependencia.h"
#include "nursing/EscalasNews.h"
#include "nursing/EscalasPele.h"
#include "nursing/EscalasQueda.h"
#include "nursing/EscalasSedacao.h"
#include "nursing/RegrasEscalas.h"
#include "nursing/TEVClinico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_JanelaEscala.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The edges are tested in pairs on both sides of a change: 9 and 10, 12 and 13, 14 and 15, 18 and
// 19. The last case, 0, falls in the lowest band; that is how a row with an empty total gets its
// class in AnUnansweredItemSavesAnEmptyTotalClassedAsTheLowest, so moving 0 elsewhere changes what
// incomplete rows show.
TEST(RegrasEscalas, BradenBands)
{
    const struct {
        int total;
        const char* classe;
    } casos[] = {{6, "Risco muito elevado"}, {9, "Risco muito elevado"}, {10, "Risco elevado"}, {12, "Risco elevado"},
                 {13, "Risco moderado"},    {14, "Risco moderado"},      {15, "Risco leve"},    {18, "Risco leve"},
                 {19, "Sem Risco"},         {23, "Sem Risco"},           {0, "Risco muito elevado"}};
    // Printing the total after the comparison names the failing case, since EXPECT_EQ lets the
    // loop run on after a mismatch.
    for (const auto& c : casos) EXPECT_EQ(escalas::classeBraden(c.total), QString::fromUtf8(c.classe)) << c.total;
}

// Three scales with the same kind of table. Higher totals mean more risk here, the reverse of the
// Braden bands above, where 6 is the worst total and 23 the best.
TEST(RegrasEscalas, NixMorseAndPaediatricBands)
{
    // Changes of band lie between 2 and 3 and between 5 and 6. The accented texts used in these
    // tables are UTF-8 bytes in the source, which is why the comparison goes through fromUtf8.
    const std::pair<int, const char*> nix[] = {{0, "Risco Baixo"}, {2, "Risco Baixo"}, {3, "Risco Moderado"}, {5, "Risco Moderado"},
                                               {6, "Risco Alto"},  {8, "Risco Alto"}};
    for (const auto& [t, c] : nix) EXPECT_EQ(escalas::classeNix(t), QString::fromUtf8(c)) << t;
    // Bands change at 25 and at 51. The top value, 125, is the total the Morse window reaches in
    // MorseTotalFollowsTheAnswersOnlyWhileWriting: 25 + 15 + 30 + 20 + 20 and 15 for the sixth
    // item.
    const std::pair<int, const char*> morse[] = {{0, "Baixo Risco"},  {24, "Baixo Risco"}, {25, "Médio Risco"},
                                                 {50, "Médio Risco"}, {51, "Alto Risco"},  {125, "Alto Risco"}};
    for (const auto& [t, c] : morse) EXPECT_EQ(escalas::classeMorse(t), QString::fromUtf8(c)) << t;
    // The colour is one integer with red in the lowest byte and blue in the highest. For example
    // 3158213 is 0x3030C5, so red is C5, green 30 and blue 30, which is the QColor(0xC5, 0x30,
    // 0x30) the window test expects. Reading it as 0xRRGGBB would swap red and blue.
    const struct {
        int total;
        const char* classe;
        int cor;
    } pediatrica[] = {{7, "Baixo Risco de Queda", 14022342},      {8, "Risco Moderado de Queda", 13369084},
                      {14, "Risco Moderado de Queda", 13369084},  {15, "Alto Risco de Queda", 14155479},
                      {21, "Alto Risco de Queda", 14155479},      {22, "Risco Muito Alto de Queda", 3158213},
                      {23, "Risco Muito Alto de Queda", 3158213}};
    // Text and colour come from two separate functions, so both are checked at the same totals; a
    // band edge moved in just one of them fails here.
    for (const auto& c : pediatrica) {
        EXPECT_EQ(escalas::classeQuedaPediatrica(c.total), QString::fromUtf8(c.classe)) << c.total;
        EXPECT_EQ(escalas::corQuedaPediatrica(c.total), c.cor) << c.total;
    }
}

// The scoring functions take an age and a predicate that answers whether the flag with a given
// column name is set. That keeps the rules free of any data set, and lets the test describe a
// patient by naming a single column.
TEST(RegrasEscalas, ThromboembolismScoresByAgeAndFlags)
{
    // The patient with no flags at all: whatever column is asked for, the answer is no, so the
    // score comes from the age alone.
    const auto nenhum = [](const char*) { return false; };
    // Builds a predicate that is true for one column name and false for the others. The QByteArray
    // makes the comparison one of contents; comparing the two char pointers would depend on where
    // the literals are stored. The captured pointer refers to a literal, which outlives the
    // predicate.
    const auto so = [](const char* coluna) { return [coluna](const char* c) { return QByteArray(c) == coluna; }; };
    // Clinical: 69 scores 0, 70 one point; reduced mobility makes 70 a high risk.
    EXPECT_EQ(escalas::pontosTevClinico(69, nenhum), 0);
    // The age point starts at 70 exactly, with 69 as the last age without it.
    EXPECT_EQ(escalas::pontosTevClinico(70, nenhum), 1);
    // One point for the age and three for reduced mobility make 4, the first high-risk total. The
    // mobility flag alone would leave the patient at 3, still low risk.
    EXPECT_EQ(escalas::pontosTevClinico(70, so("MOBILIDADEREDUZIDA")), 4);
    // At 30 the age adds nothing, so the 2 points are those of the trauma flag.
    EXPECT_EQ(escalas::pontosTevClinico(30, so("TRAUMA")), 2);
    EXPECT_EQ(escalas::condutaTevClinico(0), QStringLiteral("Baixo Risco - Deambulação precoce"));
    EXPECT_EQ(escalas::condutaTevClinico(3), QStringLiteral("Baixo Risco - Deambulação precoce"));
    // The conduct is a multi-line text whose lines are parted by carriage returns, not line feeds.
    // Its beginning is compared with the separator included, because the count on the next line
    // depends on that same character.
    EXPECT_TRUE(escalas::condutaTevClinico(4).startsWith(QStringLiteral("Alto Risco - Heparina não Fracionada (HNF) 5.000 UI, SC, 8/8h ou \r")));
    EXPECT_EQ(escalas::condutaTevClinico(4).count(QLatin1Char('\r')), 4);
    EXPECT_EQ(escalas::classeTevClinico(3), QStringLiteral("Baixo Risco"));
    EXPECT_EQ(escalas::classeTevClinico(4), QStringLiteral("Alto Risco"));
    // Surgical ages.
    const std::pair<int, int> idades[] = {{40, 0}, {41, 1}, {60, 1}, {61, 2}, {74, 2}, {75, 3}, {80, 3}, {0, 0}};
    // The surgical table has four age steps: up to 40 nothing, 41 to 60 one point, 61 to 74 two,
    // from 75 three. Age 0 scores nothing as well.
    for (const auto& [idade, pts] : idades) EXPECT_EQ(escalas::pontosTevCirurgico(idade, nenhum), pts) << idade;
    // Reduced mobility is worth 2 here against 3 in the clinical score, so the two rules cannot
    // share one table of weights.
    EXPECT_EQ(escalas::pontosTevCirurgico(40, so("MOBILIDADEREDUZIDA")), 2);
    // A single flag worth 5 is enough to reach the high class by itself, whatever the age.
    EXPECT_EQ(escalas::pontosTevCirurgico(30, so("TRM")), 5);
    // The surgical classes have four steps where the clinical ones have two: 0 is very low, 2 low,
    // 3 and 4 moderate, 5 high.
    EXPECT_EQ(escalas::classeTevCirurgico(0), QStringLiteral("Muito Baixo Risco"));
    EXPECT_EQ(escalas::classeTevCirurgico(2), QStringLiteral("Baixo Risco"));
    EXPECT_EQ(escalas::classeTevCirurgico(3), QStringLiteral("Moderado Risco"));
    EXPECT_EQ(escalas::classeTevCirurgico(4), QStringLiteral("Moderado Risco"));
    EXPECT_EQ(escalas::classeTevCirurgico(5), QStringLiteral("Alto Risco"));
    EXPECT_EQ(escalas::condutaTevCirurgico(2), QStringLiteral("Baixo Risco - Não há medicas especificas, apenas deambulação precoce"));
    EXPECT_TRUE(escalas::condutaTevCirurgico(3).startsWith(QStringLiteral("Moderado Risco - Heparina")));
    // The high-risk text is checked by its number of line breaks and its ending, which catches a
    // lost or truncated line without spelling out the whole conduct.
    const QString alto = escalas::condutaTevCirurgico(5);
    EXPECT_EQ(alto.count(QLatin1Char('\r')), 5);
    EXPECT_TRUE(alto.endsWith(QStringLiteral("conforme as indicações a seguir)")));
    // Contraindications add nothing and raise the warning.
    EXPECT_TRUE(escalas::temContraIndicacao(so("FRATURA")));
    // TRM is a scoring flag, worth 5 in the surgical rule, and must not raise the contraindication
    // warning; FRATURA is the opposite, a warning worth no points.
    EXPECT_FALSE(escalas::temContraIndicacao(so("TRM")));
    EXPECT_EQ(escalas::pontosTevClinico(30, so("FRATURA")), 0);
}

// totalNews is the lenient total: it accepts missing measurements and still gives a number. The
// strict counterpart, totalNewsCompleto, is tested further down and refuses such a row.
TEST(RegrasEscalas, EarlyWarningTotalsAndTemperatureEdges)
{
    // With nothing measured but consciousness, the total is 15: five measurements at their worst 3
    // points, which is what a value of zero scores, and nothing for oxygen. The results module
    // relies on this same figure for its "15 Vermelho".
    escalas::MedidasNews vazio;
    vazio.consciencia = 0;
    EXPECT_EQ(escalas::totalNews(vazio), 15);
    EXPECT_EQ(escalas::corNews(15), QStringLiteral("Vermelho"));
    // A patient within normal values, scoring 0. The cases below copy this record and change one
    // value, so the expected total is the points of that value alone.
    escalas::MedidasNews normal;
    normal.frequenciaRespiratoria = 16;
    normal.saturacao = 97;
    normal.oxigenio = 0;
    // Temperature is held in whole tenths of a degree, 370 for 37.0, so the band edges are
    // compared as integers and a value such as 38.1 cannot slip across an edge by floating-point
    // rounding.
    normal.temperaturaDecimos = 370;
    normal.sistolica = 120;
    normal.frequenciaCardiaca = 80;
    normal.consciencia = 0;
    EXPECT_EQ(escalas::totalNews(normal), 0);
    EXPECT_EQ(escalas::corNews(0), QStringLiteral("Azul"));
    escalas::MedidasNews alta = normal;
    // A systolic pressure that is too high scores as much as one that is too low: 230 gives 3
    // points, and a total of 3 is still green for an adult.
    alta.sistolica = 230;
    EXPECT_EQ(escalas::totalNews(alta), 3);
    EXPECT_EQ(escalas::corNews(3), QStringLiteral("Verde"));
    // Both sides of the temperature edges: 39.1 scores 2, 38.1 to 39.0 one point, 36.1 to 38.0
    // nothing, 35.1 to 36.0 one, and 35.0 three.
    const std::pair<int, int> temperaturas[] = {{391, 2}, {390, 1}, {381, 1}, {380, 0}, {361, 0}, {360, 1}, {351, 1}, {350, 3}};
    for (const auto& [t, p] : temperaturas) {
        escalas::MedidasNews m = normal;
        m.temperaturaDecimos = t;
        EXPECT_EQ(escalas::totalNews(m), p) << t;
    }
    // The rule works on the text of the stored total and looks for "0". An empty text is not "0"
    // and so reads as at risk, which errs on the side of caution for a row with no total; a
    // maintainer who turns the text into a number first would make empty read as no risk.
    EXPECT_EQ(escalas::riscoSimNao(QStringLiteral("0")), QStringLiteral("Sem Risco"));
    EXPECT_EQ(escalas::riscoSimNao(QString()), QStringLiteral("Com Risco"));
    EXPECT_EQ(escalas::riscoSimNao(QStringLiteral("3")), QStringLiteral("Com Risco"));
}

// The scale has eleven groups of 1 to 4 points, so a full answer lies between 11 and 44. Totals
// outside that range, 10 and 45 here, mean an incomplete or impossible answer and get the invalid
// class with colour -1.
TEST(RegrasEscalas, DinniBandsAndColours)
{
    const struct {
        int total;
        const char* classe;
        int cor;
    } casos[] = {{10, "Pontuacao invalida", -1},      {11, "Minimos", 14022342},
                 {17, "Minimos", 14022342},           {18, "Intermediarios", 13369084},
                 {23, "Intermediarios", 13369084},    {24, "Alta Dependencia", 14155479},
                 {30, "Alta Dependencia", 14155479},  {31, "Cuidados Semi-Intensivos", 8487420},
                 {36, "Cuidados Semi-Intensivos", 8487420}, {37, "Cuidados Intensivos", 3158213},
                 {44, "Cuidados Intensivos", 3158213}, {45, "Pontuacao invalida", -1},
                 {0, "Pontuacao invalida", -1}};
    for (const auto& c : casos) {
        // The same totals feed the class and the colour, and both must change band together
        // because the window paints its label with the colour of the class it shows.
        EXPECT_EQ(escalas::classeDinni(c.total), QString::fromUtf8(c.classe)) << c.total;
        EXPECT_EQ(escalas::corDinni(c.total), c.cor) << c.total;
    }
}

// Shared ground for the window tests: the session user is 5, and user 7 exists as a second author,
// so ownership rules can be tried from both sides. Patient 1 and attendance 1 are used throughout;
// the helpers insert rows directly, open windows, click controls by object name and read back what
// was stored.
class EscalasTest : public AtendimentoFixture {
protected:
    // The base set-up has to run first because the INSERT needs its database. The session user is
    // set last and is the one the windows compare with USER1 when they decide who may change a
    // row.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BEATRIZ', 'BEATRIZ', 'S')");
        Sessao().UsuarioEmUso = QStringLiteral("5");
    }
    // The session object outlives a single test, so the user is cleared here; left in place, it
    // would still be signed in when the next test starts.
    void TearDown() override
    {
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }

    // Opens a window of the given scale on one attendance. The codes are assigned before show()
    // because showing the window is what loads its rows; with neither an attendance nor a patient
    // set, show() ends in an error message. The 77 is the nursing evaluation that scales with such
    // a link must store in AVALIACAOENF_ID. The caller owns the window, which goes away with the
    // returned pointer.
    template <class T>
    std::unique_ptr<T> abre(int cps = 1)
    {
        auto w = std::make_unique<T>();
        w->CodigoCPS = cps;
        w->AvaliacaoEnf = 77;
        w->show();
        return w;
    }
    // Clicks a radio button or check box by object name. A click on a disabled button is silently
    // ignored by Qt, so without the isEnabled check a test could go on believing the answer was
    // given. On a check box the click toggles: a second call takes the mark away. The ASSERTs
    // leave this helper, not the test that called it.
    static void marca(QWidget* w, const QString& nome)
    {
        auto* r = w->findChild<QAbstractButton*>(nome);
        ASSERT_TRUE(r) << s(nome);
        ASSERT_TRUE(r->isEnabled()) << s(nome);
        r->click();
    }
    // The same for the command buttons, with the type narrowed to QPushButton so that an answer
    // control with a similar name is not taken for a command.
    static void clica(QWidget* w, const char* nome)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1String(nome));
        ASSERT_TRUE(b) << nome;
        ASSERT_TRUE(b->isEnabled()) << nome;
        b->click();
    }
    // Reads one column of the newest row of a scale, newest by identifier and not by DATA. After a
    // second insertion it therefore speaks of the second row, even if both have the same moment.
    // The column name is spliced into the text because a column cannot be passed as a parameter.
    QVariant protocolo(const char* coluna, int tipo)
    {
        return valorGravado(QStringLiteral("SELECT %1 FROM PROTOCOLOSMEDICOS WHERE TIPO = %2 ORDER BY PROTOCOLOSMEDICOS_ID DESC ROWS 1")
                                .arg(QLatin1String(coluna))
                                .arg(tipo));
    }
    // Inserts an assessment straight into the table, past the window and its rules, so a row can
    // belong to another user. It is dated 09:00 of the fixture's day, has a single answer filled
    // in, and its total is just the number given, not the sum of its answers. Saving such a row
    // again from its window could change that total.
    void linhaDe(int usuario, int tipo, int resultado)
    {
        // P1 appears twice in the statement, so the assessment moment and the creation stamp get
        // the same value; four arguments serve five places.
        executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, OPCAO01) "
                "VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), :P0, 1, 1, :P1, :P2, :P1, :P3, 1)",
                {tipo, QDateTime(dia, QTime(9, 0)), usuario, resultado});
    }
};

// The whole cycle of one row, from the empty list to a saved assessment. Stored columns are read
// back from the table, while the class is read from the window's data set.
TEST_F(EscalasTest, BradenSavesTheTotalWithItsStampsAndClass)
{
    ScriptedMessages msgs;
    auto w = abre<TBRADEN>();
    EXPECT_TRUE(w->ProtocolosMedicos->isEmpty());
    clica(w.get(), "Incluir");
    EXPECT_EQ(w->form->PageControl1->currentWidget(), w->form->TabSheet1);
    EXPECT_EQ(w->form->Estado->text(), QStringLiteral("Incluindo..."));
    // 3 + 3 + 2 + 2 + 2 + 2 = 14: "Risco moderado".
    for (const char* r : {"DBRadioGroup1_2", "DBRadioGroup2_2", "DBRadioGroup3_3", "DBRadioGroup4_3", "DBRadioGroup5_3", "DBRadioGroup6_2"})
        marca(w.get(), QLatin1String(r));
    // Options run from the most points to the fewest: in the first item option 1 is worth 4 and
    // option 2 is worth 3. The sixth item starts one lower, so its second option gives 2.
    clica(w.get(), "Confirmar");
    EXPECT_EQ(w->form->Estado->text(), QStringLiteral("Navegando..."));
    // 8 is the code of the Braden rows in the table shared by the scales; it is what keeps them
    // out of the other scales' lists.
    EXPECT_EQ(protocolo("RESULTADO", 8).toInt(), 14);
    // USER1 and DATA1 are the creation stamps. They come from the session user and the save
    // itself, not from anything typed, and USER1 later decides who may change the row.
    EXPECT_EQ(protocolo("USER1", 8).toInt(), 5);
    EXPECT_EQ(protocolo("CODIGOPAC", 8).toInt(), 1);
    EXPECT_EQ(protocolo("AVALIACAOENF_ID", 8).toInt(), 77);
    EXPECT_FALSE(protocolo("DATA1", 8).isNull());
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Risco moderado"));
    // The entry page is shown while a Braden row is being written and hidden again after the save.
    // Morse behaves differently and keeps its page in sight.
    EXPECT_FALSE(w->form->PageControl1->isTabVisible(w->form->PageControl1->indexOf(w->form->TabSheet1)));
    // One saved row with a total gives one point on the chart, so the chart is refreshed by the
    // save without reopening the window.
    EXPECT_EQ(w->pontosGrafico().size(), 1);
}

// Braden and NIX give no partial total: a single missing answer stores NULL, although the class is
// still worked out as if the total were 0. For Braden that is the worst class and for NIX the
// best, because the scales run in opposite directions.
TEST_F(EscalasTest, AnUnansweredItemSavesAnEmptyTotalClassedAsTheLowest)
{
    ScriptedMessages msgs;
    auto b = abre<TBRADEN>();
    clica(b.get(), "Incluir");
    // Five of the six items, each at its first option; the sixth is left out on purpose, so the
    // sum of the five must not reach the table.
    for (const char* r : {"DBRadioGroup1_1", "DBRadioGroup2_1", "DBRadioGroup3_1", "DBRadioGroup4_1", "DBRadioGroup5_1"}) marca(b.get(), QLatin1String(r));
    clica(b.get(), "Confirmar");
    EXPECT_TRUE(protocolo("RESULTADO", 8).isNull());
    EXPECT_EQ(b->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Risco muito elevado"));
    auto n = abre<TNIX>();
    clica(n.get(), "Incluir");
    // One of the four NIX items. The points already given do not show in the class, which stays
    // that of 0.
    marca(n.get(), QStringLiteral("DBRadioGroup1_3"));
    clica(n.get(), "Confirmar");
    EXPECT_TRUE(protocolo("RESULTADO", 6).isNull());
    EXPECT_EQ(n->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Risco Baixo"));
    // NIX rows carry no nursing evaluation link.
    EXPECT_TRUE(protocolo("AVALIACAOENF_ID", 6).isNull());
}

// The rule under test is ownership: the row belongs to user 7 and the session to user 5. Both
// refusals have to come before any change of state or any question about deleting.
TEST_F(EscalasTest, AnotherUsersRowCannotBeChangedNorDeleted)
{
    linhaDe(7, 8, 20);
    auto w = abre<TBRADEN>();
    {
        // Each block has a script of its own, so the message expected there can be matched only to
        // the click made inside it.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir o registro que você mesmo criou"));
        clica(w.get(), "Alterar");
    }
    // Still browsing: the refusal comes before the data set enters edit, so the window has nothing
    // to cancel and no question to ask on closing.
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir o registro que você mesmo criou"));
        clica(w.get(), "Excluir");
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
    // The paediatric scale: its own text for a deletion, and no change either.
    linhaDe(7, 25, 10);
    auto h = abre<THUMPYDUMPY>();
    {
        ScriptedMessages msgs;
        // On this window the two actions are refused with different wordings, "possível excluir"
        // for a deletion and "possivel alterar/excluir" for a change, the second being the text
        // shared with Braden.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possível excluir o registro que você mesmo criou"));
        clica(h.get(), "Excluir");
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir o registro que você mesmo criou"));
        clica(h.get(), "Alterar");
    }
    EXPECT_EQ(h->ProtocolosMedicos->state(), db::State::Browse);
}

// Both rows belong to the session user, so ownership does not stand in the way and the question is
// the one message expected. Morse and the paediatric scale are both tried because each has to
// leave the deletion stored.
TEST_F(EscalasTest, DeletionsAreCommittedAndTheListMovesOn)
{
    linhaDe(5, 9, 30);
    linhaDe(5, 25, 10);
    auto m = abre<TMORSE>();
    ASSERT_EQ(m->ProtocolosMedicos->recordCount(), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria realmente de excluir o registro?"), ui::Answer::Yes);
        clica(m.get(), "Excluir");
    }
    // The count is taken from the table, filtered by scale: the paediatric row inserted above is
    // still there at this point and must not be touched by a Morse deletion.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS WHERE TIPO = 9").toInt(), 0);
    EXPECT_TRUE(m->ProtocolosMedicos->isEmpty());
    auto h = abre<THUMPYDUMPY>();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria realmente de excluir o registro?"), ui::Answer::Yes);
        clica(h.get(), "Excluir");
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS WHERE TIPO = 25").toInt(), 0);
}

// The three answers to the question are tried in turn on one window: Cancel keeps everything, Yes
// saves and closes, No discards and closes. reject() and close() are different ways out of a
// dialog and both have to lead to the question.
TEST_F(EscalasTest, ClosingWithAPendingEditAsksAndNeverDropsItSilently)
{
    auto w = abre<TBRADEN>();
    clica(w.get(), "Incluir");
    marca(w.get(), QStringLiteral("DBRadioGroup1_1"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("ainda não foi gravada"), ui::Answer::Cancel);
        w->reject();
    }
    // Cancel leaves the window open and the row still being inserted, with the answer already
    // marked, so the user can go on from where they were.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Insert);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("ainda não foi gravada"), ui::Answer::Yes);
        // close() returns true only when the close event was accepted; after Yes the row is saved
        // first and then the window may go. One item answered out of six is enough to be saved, as
        // the total is simply left empty.
        EXPECT_TRUE(w->close());
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
    EXPECT_EQ(protocolo("OPCAO01", 8).toInt(), 4);  // the first option of the first item is 4 points
    // Answering No drops the row on purpose.
    w->show();
    clica(w.get(), "Incluir");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("ainda não foi gravada"), ui::Answer::No);
        w->reject();
    }
    EXPECT_FALSE(w->isVisible());
    // Still the one row saved by the earlier Yes; the discarded insertion left nothing behind.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
}

// Here the total is recalculated at each click while a row is being written, and it is available
// in the data set before the save. Braden's tests, by contrast, read the total after confirming.
TEST_F(EscalasTest, MorseTotalFollowsTheAnswersOnlyWhileWriting)
{
    ScriptedMessages msgs;
    auto w = abre<TMORSE>();
    // The entry page is always there; in browse its items do nothing.
    EXPECT_TRUE(w->form->PageControl1->isTabVisible(w->form->PageControl1->indexOf(w->form->TabSheet1)));
    clica(w.get(), "Incluir");
    for (const char* r : {"DBRadioGroup1_2", "DBRadioGroup2_2", "DBRadioGroup3_3", "DBRadioGroup4_2", "DBRadioGroup5_3"}) marca(w.get(), QLatin1String(r));
    // Five of six items answered, 110 points so far. A partial sum is shown here while writing,
    // before the last answer brings it to 125.
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 25 + 15 + 30 + 20 + 20);
    marca(w.get(), QStringLiteral("DBRadioGroup6_2"));
    EXPECT_EQ(w->form->LabelResultado->text(), QStringLiteral("Resultado: 125"));
    clica(w.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", 9).toInt(), 125);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Alto Risco"));
    // The author's name is looked up from USER1; the session user 5 is the fixture's ANA.
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("A_NOME")->asString(), QStringLiteral("ANA"));
    auto* item = w->findChild<QGroupBox*>(QStringLiteral("DBRadioGroup1"));
    // Outside insertion and edit the items are disabled, so the mouse cannot reach the handler.
    EXPECT_FALSE(item->isEnabled());
    // Calling the handler directly goes past the disabled controls. The total stays at 125 and the
    // data set is not put in edit by it, which keeps a stray signal from altering a saved row.
    w->DBRadioGroup1Click();
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 125);
}

// The answers live in button groups and are copied to the row on saving, so the label can run
// ahead of the data set. Group k holds the answer stored in the column numbered k + 1: group 1,
// the sex, goes to OPCAO02.
TEST_F(EscalasTest, PaediatricCriteriaAreCopiedIntoTheRowWhenSaved)
{
    ScriptedMessages msgs;
    auto w = abre<THUMPYDUMPY>();
    clica(w.get(), "Incluir");
    // Before any answer the label asks for the criteria instead of classing a total of 0 as low
    // risk.
    EXPECT_EQ(w->LabelClassificacao->text(), QStringLiteral("Selecione todos os critérios"));
    // Under 3, neurological, previous fall, two medicines, unaware, surgery in 24 h; sex unanswered: 4+4+4+3+3+3 = 21.
    for (const char* r : {"RB_Idade4", "RB_Diag4", "RB_Fator4", "RB_Med3", "RB_Cog3", "RB_Cir3"}) marca(w.get(), QLatin1String(r));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 21 pontos"));
    EXPECT_EQ(w->LabelClassificacao->text(), QStringLiteral("Alto Risco de Queda"));
    // The sex criterion lifts the total from 21 to the next band, which starts at 22.
    marca(w.get(), QStringLiteral("RB_Sexo2"));
    EXPECT_EQ(w->LabelClassificacao->text(), QStringLiteral("Risco Muito Alto de Queda"));
    // This is the integer 3158213 of the rules test turned into a QColor, with its low byte as
    // red.
    EXPECT_EQ(w->LabelClassificacao->palette().color(QPalette::Window), QColor(0xC5, 0x30, 0x30));
    marca(w.get(), QStringLiteral("RB_Sexo2"));  // still selected: a radio button is not cleared by a click
    // Cleared again before saving: the criterion stays unanswered.
    w->criterios[1]->setExclusive(false);
    w->criterios[1]->button(2)->setChecked(false);
    w->criterios[1]->setExclusive(true);
    clica(w.get(), "Confirmar");
    // An unanswered criterion is stored as 0 and not as NULL, and adds nothing to the total. The
    // remaining six answers still make 21, so a partial assessment is saved with a class of its
    // own.
    EXPECT_EQ(protocolo("OPCAO02", 25).toInt(), 0);
    EXPECT_EQ(protocolo("RESULTADO", 25).toInt(), 21);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("classificacao")->asString(), QStringLiteral("Alto Risco de Queda"));
    clica(w.get(), "Alterar");
    // On the way back the stored 0 leaves the group without a checked button, which Qt reports as
    // -1; the age criterion, stored as 4, comes back as button 4. The buttons thus have the points
    // as their identifiers.
    EXPECT_EQ(w->criterios[1]->checkedId(), -1);
    EXPECT_EQ(w->criterios[0]->checkedId(), 4);
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Total: 21 pontos"));
    clica(w.get(), "NaoConfirmar");
}

// The age decides the first point, so it must come from the patient of the attendance being
// assessed. The shared data module is deliberately pointed at someone born in 2010, who would
// score nothing for age.
TEST_F(EscalasTest, ThromboembolismTakesTheAgeOfItsOwnPatient)
{
    // The attendance's patient turned 70 yesterday; another patient is the
    // one the shared data module shows.
    const QDate hoje = QDate::currentDate();
    // Seventy years and one day ago: the birthday has passed, so the completed age is 70 on
    // whatever day the test runs. The date is worked out from today because the window measures
    // the age at the present moment.
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDateTime(hoje.addYears(-70).addDays(-1), QTime(0, 0))});
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC) VALUES (2, 'JOVEM', :P0)", {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    Dados()->FixaPaciente(QStringLiteral("2"));
    ScriptedMessages msgs;
    auto w = abre<TTEVClinico>();
    EXPECT_EQ(w->xIdade, 70);
    // The age box is a mirror of the calculated age and is already marked before any row is being
    // written.
    EXPECT_TRUE(w->caixasIdade[0]->isChecked());
    clica(w.get(), "Incluir");
    // The point for being 70 is in the row as soon as the insertion starts, with no click made.
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 1);
    marca(w.get(), QStringLiteral("Check_MOBILIDADEREDUZIDA"));
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 4);
    EXPECT_TRUE(w->MemoCondutaCadastro->toPlainText().startsWith(QStringLiteral("Alto Risco - ")));
    // isHidden() tells whether the label itself was hidden, regardless of its parents. isVisible()
    // would also be false when the label merely sits on a page that is not in front, and the test
    // could pass for the wrong reason.
    EXPECT_TRUE(w->LabelContraIndicacao->isHidden());
    marca(w.get(), QStringLiteral("Check_FRATURA"));
    EXPECT_FALSE(w->LabelContraIndicacao->isHidden());
    // The contraindication shows its warning and leaves the total at 4, as in the rule test where
    // FRATURA is worth 0.
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 4);
    clica(w.get(), "Confirmar");
    // Flags are stored as S and N. The unmarked TRAUMA must be an N: joined to NULL, the whole
    // expression would be NULL in SQL and the comparison would fail.
    EXPECT_EQ(valorGravado("SELECT MOBILIDADEREDUZIDA || FRATURA || TRAUMA FROM TEV_CLINICO").toString(), QStringLiteral("SSN"));
    // The warning also holds after saving, when the window is browsing the row, because it depends
    // on the row's flags and not on the edit.
    EXPECT_FALSE(w->LabelContraIndicacao->isHidden());

    // The results module reads the same age, from the attendance's patient.
    TDadosEscalas modulo;
    // Le opens the given data set for attendance 1 and returns the texts for display: the latest
    // class, the earlier one and a warning. The total itself is left in the data set, where the
    // next line reads it.
    const TDadosEscalas::Resultado r = modulo.Le(modulo.Tev1, 1);
    EXPECT_EQ(modulo.Tev1->fieldByName("RESULTADO")->asInteger(), 4);
    EXPECT_EQ(r.recente, QStringLiteral("Alto Risco"));
    EXPECT_EQ(r.mensagem, QStringLiteral("Verificar contra-indicação na avaliação de risco"));
}

// Forty years is the last age without surgical points, so each total seen here is made of flags
// alone. The starting 2 points come from reduced mobility, which this window marks by itself on a
// new row.
TEST_F(EscalasTest, SurgicalAssessmentStartsWithReducedMobility)
{
    const QDate hoje = QDate::currentDate();
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDateTime(hoje.addYears(-40), QTime(0, 0))});
    ScriptedMessages msgs;
    auto w = abre<TTEVCirurgico>();
    clica(w.get(), "Incluir");
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 2);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(),
              QStringLiteral("Baixo Risco - Não há medicas especificas, apenas deambulação precoce"));
    // The box is already marked, so this click clears it and the total falls from 2 to 0.
    marca(w.get(), QStringLiteral("Check_MOBILIDADEREDUZIDA"));
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 0);
    // Arthroplasty alone is worth 5 and takes the patient from very low to high risk in one step.
    marca(w.get(), QStringLiteral("Check_ARTROPLASTIA"));
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 5);
    clica(w.get(), "Confirmar");
    EXPECT_EQ(valorGravado("SELECT AVALIACAOENF_ID FROM TEV_CIRURGICO").toInt(), 77);
    TDadosEscalas modulo;
    EXPECT_EQ(modulo.Le(modulo.Tev2, 1).recente, QStringLiteral("Alto Risco"));
    // No contraindication flag was marked, so the warning is empty even for a high-risk patient;
    // it depends on the flags and not on the class.
    EXPECT_TRUE(modulo.Le(modulo.Tev2, 1).mensagem.isEmpty());
}

// The module has to separate scales that share one table and, in one case, one code. Identifiers
// are given by hand so a single row can be changed later in the test, and the hours fix which row
// counts as the latest.
TEST_F(EscalasTest, ResultsModuleClassesAndLeavesEarlyWarningRowsOutOfPhlebitis)
{
    // The earlier Braden row, with no total. Together with the 09:00 row below it fills the pair
    // of latest and earlier results.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (1, 8, 1, 1, :P0, 5, :P0, NULL)",
            {QDateTime(dia, QTime(8, 0))});
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (2, 8, 1, 1, :P0, 5, :P0, 19)",
            {QDateTime(dia, QTime(9, 0))});
    // A phlebitis row, an early-warning row of the shared old code (it has a
    // temperature) and one of the new code.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (3, 20, 1, 1, :P0, 5, :P0, 0)",
            {QDateTime(dia, QTime(8, 0))});
    // Same code 20 as the phlebitis row and two hours later. If the temperature column were not
    // looked at, this row would be taken for the latest phlebitis assessment.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, XOPCAO01) "
            "VALUES (4, 20, 1, 1, :P0, 5, :P0, 37.0)",
            {QDateTime(dia, QTime(10, 0))});
    // Code 27 is the separate code used for early-warning rows; it is dated last so that leaking
    // into another list would show.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, XOPCAO01) "
            "VALUES (5, 27, 1, 1, :P0, 5, :P0, 37.0)",
            {QDateTime(dia, QTime(11, 0))});
    // NEWS: every measurement empty but consciousness 0.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, OPCAO07) "
            "VALUES (6, 12, 1, 1, :P0, 5, :P0, 0)",
            {QDateTime(dia, QTime(8, 0))});
    TDadosEscalas m;
    const TDadosEscalas::Resultado braden = m.Le(m.Braden, 1);
    EXPECT_EQ(braden.recente, QStringLiteral("19 - Sem Risco"));
    // With an empty total nothing stands before the dash, yet the class is worked out as for 0,
    // the same reading the Braden window gives.
    EXPECT_EQ(braden.antigo, QStringLiteral(" - Risco muito elevado"));
    const TDadosEscalas::Resultado flebite = m.Le(m.Flebite, 1);
    // One row out of the three: row 4 is left out because of its temperature and row 5 because of
    // its code.
    EXPECT_EQ(m.Flebite->recordCount(), 1);
    EXPECT_EQ(flebite.recente, QStringLiteral("Sem Risco"));
    // The module uses the lenient total, where missing measurements count as their worst band, 3
    // points five times. The assessment window would call the same row incomplete.
    EXPECT_EQ(m.Le(m.News, 1).recente, QStringLiteral("15 Vermelho"));
    // A scale with no rows gives an empty text rather than a class, so "no assessment" cannot be
    // mistaken for a lowest total.
    EXPECT_EQ(m.Le(m.Morse, 1).recente, QString());
    // The phlebitis rule's texts for an empty total.
    executa("UPDATE PROTOCOLOSMEDICOS SET RESULTADO = NULL WHERE PROTOCOLOSMEDICOS_ID = 3");
    // The second call sees the change just made to row 3, so Le reads the table again each time.
    // The empty total is at risk by the riscoSimNao rule, where only "0" means no risk.
    EXPECT_EQ(m.Le(m.Flebite, 1).recente, QStringLiteral("Com Risco"));
}

// The file choice is a replaceable function of the window, which lets the test answer in place of
// a save dialog that would otherwise wait for a person.
TEST_F(EscalasTest, ChartIsSavedWhereTheUserChooses)
{
    linhaDe(5, 8, 12);
    auto w = abre<TBRADEN>();
    // The folder and the picture in it are removed when this object goes out of scope.
    QTemporaryDir pasta;
    QString sugerido;
    // Keeps the name the window proposes and returns a different one, so the test can tell the
    // suggestion from the path really written.
    w->escolheArquivo = [&](const QString& s) {
        sugerido = s;
        return pasta.filePath(QStringLiteral("braden.png"));
    };
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Exportado com sucesso na pasta"));
        clica(w.get(), "BtnControleDispositivos");
    }
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("braden.png"))));
    EXPECT_TRUE(QFileInfo(sugerido).fileName() == QStringLiteral("Braden1.png")) << s(sugerido);
    EXPECT_EQ(w->tituloGrafico(), QStringLiteral("Escala de Braden: MARIA - Atendimento:1"));
    // A folder that does not exist: an error, no success message.
    w->escolheArquivo = [&](const QString&) { return pasta.filePath(QStringLiteral("nao/existe/b.png")); };
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Não foi possível gravar o gráfico"));
        clica(w.get(), "BtnControleDispositivos");
    }
    // Giving up saves nothing and says nothing.
    w->escolheArquivo = [](const QString&) { return QString(); };
    // A script with nothing expected: the click below must pass without a message, neither the
    // success text nor the error.
    ScriptedMessages nada;
    clica(w.get(), "BtnControleDispositivos");
}

// The list follows the attendance when there is one and the patient otherwise. With neither, there
// is nothing to filter by, and the window reports that instead of listing rows.
TEST_F(EscalasTest, WithoutAttendanceTheListIsThePatientsOverAllAttendances)
{
    linhaDe(5, 8, 12);
    // A second attendance of the same patient; the assessment inserted next belongs to it, one
    // hour later than the first.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 1, 10, 1, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(8, 0))});
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, 1, 2, :P0, 5, :P0, 15)",
            {QDateTime(dia, QTime(10, 0))});
    // Built by hand because abre() sets an attendance, and here it is the patient's code alone
    // that must select the rows.
    auto w = std::make_unique<TBRADEN>();
    w->CodigoPAC = 1;
    w->show();
    // One row from each attendance. A filter by attendance would find just one of them.
    EXPECT_EQ(w->ProtocolosMedicos->recordCount(), 2);
    // Neither code is set, so the error comes from show() itself, while the rows are being loaded.
    auto v = std::make_unique<TBRADEN>();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Escala não pode ser exibida pois o paciente não foi selecionado!"));
        v->show();
    }
}

// Rights are checked twice, by disabling the buttons and again inside the actions. The row belongs
// to the session user, so the refusals are due to the missing rights and not to ownership.
TEST_F(EscalasTest, AUserWhoMayOnlyLookIsRefusedAtEveryAction)
{
    linhaDe(5, 8, 12);
    // Rights loaded at login, none for this user.
    DadosUsuarios()->Acesso->close();
    // The data set is closed before its filter line is replaced and reopened afterwards, so the
    // rights are read for operator 5. Having them loaded and empty is what makes the window
    // refuse.
    DadosUsuarios()->Acesso->setSqlLine(1, QStringLiteral("WHERE OPERADOR = 5"));
    DadosUsuarios()->Acesso->open();
    auto w = abre<TBRADEN>();
    EXPECT_FALSE(w->form->Incluir->isEnabled());
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    // The action is called directly because a click on the disabled button would do nothing and
    // the second check would stay untested. The same is done for the other two actions.
    ui::runGuarded([&] { w->IncluirClick(); });
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { w->AlterarClick(); });
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Excluir!"));
    ui::runGuarded([&] { w->ExcluirClick(); });
    // None of the three refusals left the data set in insertion or edit, and the count below shows
    // the row was not deleted.
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
}

// The slot is called twice in a row, as a double click would do. The first call saves and returns
// to browsing; the second finds no row being written and must do nothing.
TEST_F(EscalasTest, ConfirmingTwiceSavesOneRow)
{
    ScriptedMessages msgs;
    auto w = abre<TNIX>();
    clica(w.get(), "Incluir");
    for (const char* r : {"DBRadioGroup1_3", "DBRadioGroup2_3", "DBRadioGroup3_2", "DBRadioGroup4_1"}) marca(w.get(), QLatin1String(r));
    w->ConfirmarClick();
    w->ConfirmarClick();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
    // A total of 5 is the upper end of the moderate band, so the class on the next line would
    // change with one more point.
    EXPECT_EQ(protocolo("RESULTADO", 6).toInt(), 5);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Risco Moderado"));
}

// Two connections change the same row. The window has read the row and holds an unsaved answer
// when the other station commits, and its save must then be refused with one message.
TEST_F(EscalasTest, AnotherStationsChangeIsNeitherOverwrittenNorLost)
{
    linhaDe(5, 8, 12);
    auto w = abre<TBRADEN>();
    clica(w.get(), "Alterar");
    marca(w.get(), QStringLiteral("DBRadioGroup1_2"));
    // Meanwhile another workstation answers the same item.
    db::Database outra;
    // A connection of its own gives real concurrency; through the window's connection the change
    // could be part of the same transaction and no conflict would arise.
    ligaOutraEstacao(outra);
    {
        db::Transaction tr(&outra);
        db::Query up(&outra, &tr);
        // No WHERE clause is needed, since the table holds just the row inserted above.
        up.setSql(QStringLiteral("UPDATE PROTOCOLOSMEDICOS SET OPCAO01 = 2"));
        up.execSQL();
        tr.commit();
    }
    {
        ScriptedMessages msgs;
        // The wording is left open, and the number of messages is what counts: the refusal has to
        // be told, and told once.
        msgs.allowAny();
        clica(w.get(), "Confirmar");
        EXPECT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    }
    // Refused: the other station's answer stays, this window keeps its edit.
    EXPECT_EQ(protocolo("OPCAO01", 8).toInt(), 2);
    // Staying in edit keeps what the user marked on the screen, so it can be looked at before
    // deciding to cancel or try again.
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Edit);
    outra.disconnect();
}

// Totals 11, 14 and 17 are inserted from the oldest to the newest, and the list shows them as 17,
// 14, 11. The middle row is used because returning to the first or last row by default would then
// be noticed.
TEST_F(EscalasTest, TheListComesBackOnTheRowSavedOrOnTheNextOne)
{
    linhaDe(5, 8, 11);
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, 1, 1, :P0, 5, :P0, 14)",
            {QDateTime(dia, QTime(10, 0))});
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO) "
            "VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, 1, 1, :P0, 5, :P0, 17)",
            {QDateTime(dia, QTime(11, 0))});
    ScriptedMessages msgs;
    auto w = abre<TBRADEN>();
    clica(w.get(), "Button3");  // the middle row (14), the newest being first
    // The identifier is kept instead of the position, because a save reloads the list and
    // positions may change.
    const QVariant meio = w->ProtocolosMedicos->fieldByName("PROTOCOLOSMEDICOS_ID")->value();
    clica(w.get(), "Alterar");
    clica(w.get(), "Confirmar");
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("PROTOCOLOSMEDICOS_ID")->value(), meio);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Gostaria realmente de excluir o registro?"), ui::Answer::Yes);
    clica(w.get(), "Excluir");
    // Positions count from 0: with 14 deleted the list is 17, 11, and position 1 is the row with
    // 11, the one that followed the deleted row.
    EXPECT_EQ(w->ProtocolosMedicos->recNo(), 1);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 11);
}

// The moment cell of the list, corrected in place: a Braden row of user
// `usuario` at 09:00 answered in full (3+3+2+2+2+2 = 14).
class MomentoNaListaTest : public EscalasTest {
protected:
    // All six answers are filled in because a save made from the list calculates the total again.
    // With linhaDe's single answer the total would be emptied by that save, and the test could not
    // tell that it was kept.
    void linhaCompleta(int usuario)
    {
        executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, "
                "OPCAO01, OPCAO02, OPCAO03, OPCAO04, OPCAO05, OPCAO06) "
                "VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, 1, 1, :P0, :P1, :P0, 14, 3, 3, 2, 2, 2, 2)",
                {QDateTime(dia, QTime(9, 0)), usuario});
    }
    // Looks the column up by field name so the tests do not depend on the order of the grid. The
    // answer is -1 when there is no DATA column, which no real column index equals.
    static int colunaData(ui::DBGrid* g)
    {
        for (int c = 0; c < g->dataModel()->columnCount(); ++c)
            if (g->dataModel()->columnField(c)->fieldName() == QStringLiteral("DATA")) return c;
        return -1;
    }
    // Opens the cell's editor, types the moment and presses Enter; false
    // when no editor opened.
    bool digitaMomento(TJanelaEscala* w, const QString& texto)
    {
        // Works on the first line of the grid. Focus and current cell are set before the F2 key,
        // because the key goes to the cell that is current at that moment.
        ui::DBGrid* g = w->form->DBGrid1;
        g->setFocus();
        g->setCurrentIndex(g->dataModel()->index(0, colunaData(g)));
        QTest::keyClick(g, Qt::Key_F2);
        // The editor is created and placed through the event loop, so pending events are handled
        // before it is searched for.
        QApplication::processEvents();
        auto* editor = g->findChild<QLineEdit*>(QStringLiteral("EditorGrade"));
        // An editor object may remain in the grid while hidden, so being found is not enough.
        // Returning false here means nothing was typed.
        if (!editor || !editor->isVisible()) return false;
        // The cell opens with its present moment in it; selecting everything makes the typed text
        // replace it instead of joining it.
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // True says that the text was typed and Enter pressed, not that it was accepted; the tests
        // check the stored moment for that.
        return true;
    }
    // Without an argument it reads as the other checks do; with a connection it reads through that
    // one, in a fresh transaction, so the value is what another workstation would see. The query
    // is declared after its transaction and is therefore destroyed before it.
    QString momentoGravado(db::Database* base = nullptr)
    {
        if (!base) return protocolo("DATA", 8).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        db::Transaction tr(base);
        db::Query q(base, &tr);
        q.setSql(QStringLiteral("SELECT DATA FROM PROTOCOLOSMEDICOS WHERE TIPO = 8"));
        q.open();
        return q.field(0)->asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    // Same format as momentoGravado, so what is typed and what is read back can be compared as
    // text. Both parts are padded to two digits: hora(9, 0) ends in "09:00".
    QString hora(int h, int m) const { return dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" %1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')); }
};

// One correction in the list is followed through its effects: the stored row, the change stamp,
// the total, a second connection and the chart.
TEST_F(MomentoNaListaTest, TheAuthorCorrectsTheMomentAndItIsStoredForTheOtherStations)
{
    linhaCompleta(5);
    ScriptedMessages msgs;
    auto w = abre<TBRADEN>();
    ui::DBGrid* g = w->form->DBGrid1;
    // Only the moment is typed in the list.
    for (int c = 0; c < g->dataModel()->columnCount(); ++c)
        EXPECT_EQ(g->isColumnEditable(c), c == colunaData(g)) << c;
    // An ASSERT, because without an editor the remaining checks would only repeat the same failure
    // in other words.
    ASSERT_TRUE(digitaMomento(w.get(), hora(10, 30)));
    // Enter has already saved the line, so there is no separate confirmation; on failure the
    // messages shown are printed to explain why the row was still being edited.
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(momentoGravado(), hora(10, 30));
    // USER2 records who changed the row, as distinct from USER1, who created it. Here both are
    // user 5.
    EXPECT_EQ(protocolo("USER2", 8).toInt(), 5);
    // The save goes through the normal calculation, and 3 + 3 + 2 + 2 + 2 + 2 gives the same 14 as
    // before.
    EXPECT_EQ(protocolo("RESULTADO", 8).toInt(), 14);
    // Committed by the save itself: another workstation reads it.
    db::Database outra;
    ligaOutraEstacao(outra);
    EXPECT_EQ(momentoGravado(&outra), hora(10, 30));
    outra.disconnect();
    // The chart follows the moment.
    ASSERT_EQ(w->pontosGrafico().size(), 1);
    // The chart holds moments as milliseconds since the epoch in a floating-point coordinate,
    // hence the cast back to a 64-bit integer before the time is compared.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(w->pontosGrafico().first().x())).time(), QTime(10, 30));
    // Enter again on a saved line writes nothing more.
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    // No message from the correction or from the second Enter, which found nothing to save.
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The rule of the author applies to the list as it does to the Alterar button, with the same text.
// The user has the right to change rows in general, so it is the ownership that stops this one.
TEST_F(MomentoNaListaTest, AnotherUsersRowKeepsItsMoment)
{
    linhaCompleta(7);
    auto w = abre<TBRADEN>();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir o registro que você mesmo criou"));
        // The result is not looked at: the refusal may come on opening the cell or on writing to
        // it, and what matters is the warning and the untouched row.
        digitaMomento(w.get(), hora(11, 0));
    }
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    EXPECT_EQ(momentoGravado(), hora(9, 0));
    // An empty change stamp shows that no save reached the row, not even one that wrote back the
    // old moment.
    EXPECT_TRUE(protocolo("USER2", 8).isNull());
}

// The row is the user's own, which leaves the missing right as the sole reason for refusal. The
// grid is tried in three ways: the editor, a direct write to the cell, and the keys for inserting
// and deleting.
TEST_F(MomentoNaListaTest, AUserWhoMayOnlyLookGetsNoEditorAndIsRefused)
{
    linhaCompleta(5);
    DadosUsuarios()->Acesso->close();
    DadosUsuarios()->Acesso->setSqlLine(1, QStringLiteral("WHERE OPERADOR = 5"));
    DadosUsuarios()->Acesso->open();
    auto w = abre<TBRADEN>();
    ui::DBGrid* g = w->form->DBGrid1;
    EXPECT_FALSE(g->isColumnEditable(colunaData(g)));
    ScriptedMessages msgs;
    // F2 opens nothing in a column that is not editable, so no message is expected at this point.
    EXPECT_FALSE(digitaMomento(w.get(), hora(11, 0)));
    // Written into the cell by any other way, the rule still refuses.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    // The direct write goes past the column's editable state and is stopped by the rule behind it,
    // which reports by the warning and by returning false.
    EXPECT_FALSE(g->writeCell(g->dataModel()->index(0, colunaData(g)), hora(11, 0)));
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    EXPECT_EQ(momentoGravado(), hora(9, 0));
    // Ins and Ctrl+Del in the list are the window's own actions, refused alike.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    // The keys reach the window's own actions, so they are refused with the same texts as the
    // buttons and cannot start a row or delete one by way of the grid.
    QTest::keyClick(g, Qt::Key_Insert);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Excluir!"));
    QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(w->ProtocolosMedicos->state(), db::State::Browse);
    EXPECT_EQ(w->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS").toInt(), 1);
}

// The same conflict as with the edit page, now from the list: the correction is based on the 09:00
// read at opening, and the row has moved on since then.
TEST_F(MomentoNaListaTest, AMomentAnotherStationChangedIsNotOverwritten)
{
    linhaCompleta(5);
    auto w = abre<TBRADEN>();
    // The list shows 09:00; meanwhile another workstation moves it to 08:00.
    db::Database outra;
    ligaOutraEstacao(outra);
    {
        db::Transaction tr(&outra);
        db::Query up(&outra, &tr);
        // Named parameters are used so the moment is passed as a date-time value and not as text;
        // the single row in the table makes a filter unnecessary.
        up.setSql(QStringLiteral("UPDATE PROTOCOLOSMEDICOS SET DATA = :D"));
        up.setParam(QStringLiteral("D"), QDateTime(dia, QTime(8, 0)));
        up.execSQL();
        tr.commit();
    }
    {
        ScriptedMessages msgs;
        msgs.allowAny();
        digitaMomento(w.get(), hora(10, 30));
        // One refusal for one attempt. The check that follows shows 08:00, the other station's
        // moment, and not the 10:30 typed here.
        EXPECT_EQ(msgs.seen().size(), 1u) << s(msgs.transcript());
    }
    EXPECT_EQ(momentoGravado(), hora(8, 0));
    outra.disconnect();
}

// Pictures of the windows for whoever looks (TAV_FOTOS names a folder).
TEST_F(EscalasTest, Pictures)
{
    const QString fotos = qEnvironmentVariable("TAV_FOTOS");
    // Without the variable the test is reported as skipped and ends here, so normal runs neither
    // open these windows nor write files.
    if (fotos.isEmpty()) GTEST_SKIP() << "TAV_FOTOS not set";
    ScriptedMessages msgs;
    // No message is checked in this test. Answering Yes to whatever is asked keeps an unforeseen
    // question from stopping the run.
    msgs.allowAny(ui::Answer::Yes);
    // One total in each of four Braden bands: 11 high, 14 moderate, 17 low, 19 none. They are
    // placed on consecutive days so the chart has a line to draw.
    const int resultados[] = {11, 14, 17, 19};
    for (int i = 0; i < 4; ++i)
        executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, OPCAO01, "
                "OPCAO02, OPCAO03, OPCAO04, OPCAO05, OPCAO06) VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 8, 1, 1, :P0, 5, :P0, :P1, 2, 2, 2, 2, 2, 1)",
                {QDateTime(dia.addDays(i), QTime(9, 0)), resultados[i]});
    // The resize takes effect through events, so these are processed before the window is grabbed;
    // otherwise the picture could show the old layout.
    const auto foto = [&](QWidget* w, const QString& nome) {
        w->resize(1000, 640);
        QApplication::processEvents();
        w->grab().save(fotos + QLatin1Char('/') + nome + QStringLiteral(".png"));
    };
    auto b = abre<TBRADEN>();
    foto(b.get(), QStringLiteral("braden_lista"));
    b->form->PageControl1->setCurrentWidget(b->form->TabSheet3);
    foto(b.get(), QStringLiteral("braden_grafico"));
    // The entry page is photographed during a change, with the stored answers marked.
    clica(b.get(), "Alterar");
    foto(b.get(), QStringLiteral("braden_cadastro"));
    auto m = abre<TMORSE>();
    clica(m.get(), "Incluir");
    for (const char* r : {"DBRadioGroup1_2", "DBRadioGroup3_2", "DBRadioGroup5_2"}) marca(m.get(), QLatin1String(r));
    foto(m.get(), QStringLiteral("morse_cadastro"));
    auto h = abre<THUMPYDUMPY>();
    clica(h.get(), "Incluir");
    for (const char* r : {"RB_Idade4", "RB_Sexo2", "RB_Diag4", "RB_Fator4", "RB_Med3", "RB_Cog3", "RB_Cir3"}) marca(h.get(), QLatin1String(r));
    foto(h.get(), QStringLiteral("humpty_cadastro"));
    auto t = abre<TTEVClinico>();
    clica(t.get(), "Incluir");
    marca(t.get(), QStringLiteral("Check_CANCER"));
    marca(t.get(), QStringLiteral("Check_TRAUMA"));
    marca(t.get(), QStringLiteral("Check_FRATURA"));
    foto(t.get(), QStringLiteral("tev_clinico_cadastro"));
    clica(t.get(), "Confirmar");
    foto(t.get(), QStringLiteral("tev_clinico_lista"));
    auto c = abre<TTEVCirurgico>();
    clica(c.get(), "Incluir");
    foto(c.get(), QStringLiteral("tev_cirurgico_cadastro"));
    // Vital signs for the News window to pick up on a new row. By the bands FR 21 gives 2, SatO2
    // 95 gives 1, 37.8 nothing, PAS 108 gives 1 and FC 104 gives 1, so 5 points before oxygen and
    // consciousness. Without such an entry the Confirmar below would refuse the row.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, FR, FC, TEMPERATURA, SO2, PAS) VALUES (1, 1, '7', :P0, 21, 104, 37.8, 95, "
            "108)",
            {QDateTime(dia, QTime(6, 0))});
    // The same steps as the first picture helper at a larger size, for the windows photographed
    // from here on.
    const auto grande = [&](QWidget* w, const QString& nome) {
        w->resize(1366, 740);
        QApplication::processEvents();
        w->grab().save(fotos + QLatin1Char('/') + nome + QStringLiteral(".png"));
    };
    auto n = abre<TNews>();
    clica(n.get(), "Incluir");
    // Oxygen and consciousness are not pre-filled, so both are chosen before the picture and the
    // save.
    marca(n.get(), QStringLiteral("DBRadioGroup1_2"));
    marca(n.get(), QStringLiteral("DBRadioGroup2_1"));
    grande(n.get(), QStringLiteral("news_cadastro"));
    clica(n.get(), "Confirmar");
    grande(n.get(), QStringLiteral("news_lista"));
    auto f = abre<TFUGULIN>();
    clica(f.get(), "Incluir");
    grande(f.get(), QStringLiteral("fugulin_cadastro"));
    auto b2 = abre<TBARTHEL>();
    clica(b2.get(), "Incluir");
    grande(b2.get(), QStringLiteral("barthel_cadastro"));
    auto g = abre<TGLASGOW>();
    clica(g.get(), "Incluir");
    grande(g.get(), QStringLiteral("glasgow_cadastro"));
    auto r = abre<TRASS>();
    clica(r.get(), "Incluir");
    grande(r.get(), QStringLiteral("rass_cadastro"));
    auto br = abre<TAVALIABRONCO>();
    clica(br.get(), "Incluir");
    grande(br.get(), QStringLiteral("bronco_cadastro"));
    auto md = abre<TMADOX>();
    clica(md.get(), "Incluir");
    grande(md.get(), QStringLiteral("maddox_cadastro"));
    auto dn = abre<TDinni>();
    clica(dn.get(), "Incluir");
    // The eleven groups are all answered, and the numbers at the end of the names add up to 28,
    // inside the high dependency band of 24 to 30.
    for (const char* b : {"RB_Independente2", "RB_Afericao3", "RB_Oxigenacao3", "RB_Terapeutica3", "RB_Integridade2", "RB_Alimentacao2",
                          "RB_Eliminacoes3", "RB_Higiene4", "RB_Mobilidade3", "RB_Acompanhante1", "RB_RedeApoio2"})
        marca(dn.get(), QLatin1String(b));
    grande(dn.get(), QStringLiteral("dinni_cadastro"));
    clica(dn.get(), "Confirmar");
    // Goes to the history page for the list picture, as page 0 is the list in this window.
    dn->form->PageControl1->setCurrentIndex(0);
    grande(dn.get(), QStringLiteral("dinni_lista"));
    // Two rows of the same minute, one with devices and one without, so the bar chart has two bars
    // to show.
    linhaDe(5, escalas::Infeccao, 2);
    linhaDe(5, escalas::Infeccao, 0);
    auto inf = abre<TAVALIAINFECCAO>();
    inf->form->PageControl1->setCurrentWidget(inf->form->TabSheet3);
    grande(inf.get(), QStringLiteral("infeccao_grafico"));
    auto g1 = abre<TGLASGOW1>();
    clica(g1.get(), "Incluir");
    marca(g1.get(), QStringLiteral("rgAberturaOcular_2"));
    QApplication::processEvents();
    g1->grab().save(fotos + QStringLiteral("/glasgow1.png"));
    // The pain picker is shown without its modal loop, so the test keeps control and can take the
    // picture.
    TEscalaDor dor;
    dor.show();
    QApplication::processEvents();
    dor.grab().save(fotos + QStringLiteral("/escala_dor.png"));
}


// Points worked out from the bands: a normal adult (FR 16, SatO2 97, no oxygen,
// 37.0, PAS 120, FC 80, alert) scores 0; each case moves one measurement.
TEST(RegrasEscalas, EarlyWarningBandEdgesOneMeasurementAtATime)
{
    // The starting point for the table below. Because it scores 0 in each measurement, a case that
    // fails points at the one band it touches.
    escalas::MedidasNews normal;
    normal.frequenciaRespiratoria = 16;
    normal.saturacao = 97;
    normal.oxigenio = 0;
    normal.temperaturaDecimos = 370;
    normal.sistolica = 120;
    normal.frequenciaCardiaca = 80;
    normal.consciencia = 0;
    // Each case carries a function that changes one measurement of a copy, which lets fields with
    // different names share one loop.
    struct Caso {
        const char* nome;
        std::function<void(escalas::MedidasNews&)> muda;
        int pontos;
    };
    // Edges come in pairs of neighbours. The respiratory rate goes 3, 1, 0, 2, 3 with changes
    // between 8 and 9, 11 and 12, 20 and 21, 24 and 25, so both too low and too high score. Oxygen
    // in use is stored as 2 and also scores 2. Temperature has its own edge table in
    // EarlyWarningTotalsAndTemperatureEdges.
    const Caso casos[] = {
        {"FR 8", [](auto& m) { m.frequenciaRespiratoria = 8; }, 3},   {"FR 9", [](auto& m) { m.frequenciaRespiratoria = 9; }, 1},
        {"FR 11", [](auto& m) { m.frequenciaRespiratoria = 11; }, 1}, {"FR 12", [](auto& m) { m.frequenciaRespiratoria = 12; }, 0},
        {"FR 20", [](auto& m) { m.frequenciaRespiratoria = 20; }, 0}, {"FR 21", [](auto& m) { m.frequenciaRespiratoria = 21; }, 2},
        {"FR 24", [](auto& m) { m.frequenciaRespiratoria = 24; }, 2}, {"FR 25", [](auto& m) { m.frequenciaRespiratoria = 25; }, 3},
        {"Sat 91", [](auto& m) { m.saturacao = 91; }, 3},             {"Sat 92", [](auto& m) { m.saturacao = 92; }, 2},
        {"Sat 93", [](auto& m) { m.saturacao = 93; }, 2},             {"Sat 94", [](auto& m) { m.saturacao = 94; }, 1},
        {"Sat 95", [](auto& m) { m.saturacao = 95; }, 1},             {"Sat 96", [](auto& m) { m.saturacao = 96; }, 0},
        {"O2 sim", [](auto& m) { m.oxigenio = 2; }, 2},
        {"PAS 90", [](auto& m) { m.sistolica = 90; }, 3},             {"PAS 91", [](auto& m) { m.sistolica = 91; }, 2},
        {"PAS 100", [](auto& m) { m.sistolica = 100; }, 2},           {"PAS 101", [](auto& m) { m.sistolica = 101; }, 1},
        {"PAS 110", [](auto& m) { m.sistolica = 110; }, 1},           {"PAS 111", [](auto& m) { m.sistolica = 111; }, 0},
        {"PAS 219", [](auto& m) { m.sistolica = 219; }, 0},           {"PAS 220", [](auto& m) { m.sistolica = 220; }, 3},
        {"FC 40", [](auto& m) { m.frequenciaCardiaca = 40; }, 3},     {"FC 41", [](auto& m) { m.frequenciaCardiaca = 41; }, 1},
        {"FC 50", [](auto& m) { m.frequenciaCardiaca = 50; }, 1},     {"FC 51", [](auto& m) { m.frequenciaCardiaca = 51; }, 0},
        {"FC 90", [](auto& m) { m.frequenciaCardiaca = 90; }, 0},     {"FC 91", [](auto& m) { m.frequenciaCardiaca = 91; }, 1},
        {"FC 110", [](auto& m) { m.frequenciaCardiaca = 110; }, 1},   {"FC 111", [](auto& m) { m.frequenciaCardiaca = 111; }, 2},
        {"FC 130", [](auto& m) { m.frequenciaCardiaca = 130; }, 2},   {"FC 131", [](auto& m) { m.frequenciaCardiaca = 131; }, 3},
        {"voz", [](auto& m) { m.consciencia = 1; }, 3},               {"dor", [](auto& m) { m.consciencia = 2; }, 3},
        {"inconsciente", [](auto& m) { m.consciencia = 3; }, 3},
    };
    for (const Caso& c : casos) {
        // A fresh copy for each case, so changes do not pile up from one to the next.
        escalas::MedidasNews m = normal;
        c.muda(m);
        // The strict total is optional, and the expected value is wrapped to match: a missing
        // total then differs from any number, 0 included.
        EXPECT_EQ(escalas::totalNewsCompleto(m), std::optional<int>(c.pontos)) << c.nome;
    }
    // Classes by total: adults and children part at 3 to 6.
    const std::tuple<int, const char*, const char*> classes[] = {
        {0, "Azul", "Azul"},         {1, "Verde", "Verde"},        {2, "Verde", "Verde"},       {3, "Verde", "Amarelo"},
        {4, "Verde", "Amarelo"},     {5, "Laranja", "Vermelho"},   {6, "Laranja", "Vermelho"},  {7, "Vermelho", "Vermelho"},
    };
    for (const auto& [t, adulto, crianca] : classes) {
        // At 5 and 6 the two scales also differ, orange against red; at 0 to 2 and at 7 they
        // agree.
        EXPECT_EQ(escalas::corNews(t), QString::fromLatin1(adulto)) << t;
        EXPECT_EQ(escalas::corPews(t), QString::fromLatin1(crianca)) << t;
    }
    // Responding to voice alone: 3 points, green for an adult, yellow for a child.
    escalas::MedidasNews voz = normal;
    voz.consciencia = 1;
    // The class functions take the whole set of measurements and not just a total, because they
    // have to see whether something is missing before they class it.
    EXPECT_EQ(escalas::classeNews(voz), QStringLiteral("Verde"));
    EXPECT_EQ(escalas::classePews(voz), QStringLiteral("Amarelo"));
    // Any measurement missing makes the row incomplete, never an emergency.
    escalas::MedidasNews semTemperatura = normal;
    // Each measurement is optional, and reset() makes it absent, which is not the same as zero: a
    // temperature of 0 would score 3 points.
    semTemperatura.temperaturaDecimos.reset();
    EXPECT_FALSE(escalas::totalNewsCompleto(semTemperatura));
    EXPECT_EQ(escalas::classeNews(semTemperatura), QStringLiteral("Incompleto"));
    escalas::MedidasNews semOxigenio = normal;
    semOxigenio.oxigenio.reset();
    EXPECT_EQ(escalas::classePews(semOxigenio), QStringLiteral("Incompleto"));
    // With the lenient total a nearly empty row is a red 15; here the empty one is incomplete.
    // Which of the two functions a caller uses decides what such a row shows.
    EXPECT_EQ(escalas::classeNews(escalas::MedidasNews{}), QStringLiteral("Incompleto"));
}

// Adds vital-signs entries to the common ground, since the early-warning windows start a new row
// from what was measured for the attendance.
class EscalasNewsTest : public EscalasTest {
protected:
    // The values are QVariants so that an empty one can be passed and stored as NULL, which is how
    // an entry without a temperature is made. The attendance is fixed at 1, the one abre() opens
    // by default.
    void sinais(int evolucao, const char* tipo, QTime hora, QVariant fr, QVariant fc, QVariant temp, QVariant so2, QVariant pas)
    {
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, FR, FC, TEMPERATURA, SO2, PAS) "
                "VALUES (:P0, 1, :P1, :P2, :P3, :P4, :P5, :P6, :P7)",
                {evolucao, QString::fromLatin1(tipo), QDateTime(dia, hora), fr, fc, temp, so2, pas});
    }
};

// Four entries compete, and the second must win: the first is older, the third has no temperature
// and the fourth is of another type. The two rejected later ones have extreme values, so taking
// anything from them would be plain in the fields.
TEST_F(EscalasNewsTest, NewAssessmentTakesTheNewestVitalSignsWithATemperatureAndSavesItsTotal)
{
    sinais(1, "7", QTime(6, 0), 18, 80, 36.5, 97, 120);
    sinais(2, "7", QTime(10, 0), 22, 115, 38.4, 94, 105);
    sinais(3, "7", QTime(12, 0), 30, 140, QVariant(), 88, 80);  // no temperature: skipped
    sinais(4, "1", QTime(13, 0), 30, 140, 40.0, 88, 80);        // not a vital-signs entry
    ScriptedMessages msgs;
    auto w = abre<TNews>();
    clica(w.get(), "Incluir");
    // The pointer is taken once the insertion has begun and read while the row is still unsaved,
    // so these checks see the values the window filled in.
    db::DataSet* ds = w->ProtocolosMedicos;
    EXPECT_EQ(ds->fieldByName("OPCAO01")->asInteger(), 22);
    EXPECT_EQ(ds->fieldByName("OPCAO06")->asInteger(), 115);
    // The temperature is kept as a decimal number in a column of its own, while the other
    // measurements are whole numbers; the comparison allows for floating-point rounding.
    EXPECT_DOUBLE_EQ(ds->fieldByName("XOPCAO01")->asFloat(), 38.4);
    EXPECT_EQ(ds->fieldByName("OPCAO02")->asInteger(), 94);
    EXPECT_EQ(ds->fieldByName("OPCAO05")->asInteger(), 105);
    // The edit box and the field show the same value, so what was copied into the row is also what
    // the user sees.
    EXPECT_EQ(w->EditFr->text(), QStringLiteral("22"));
    // Oxygen and consciousness are never pre-filled: the row is incomplete until they are chosen.
    EXPECT_TRUE(ds->fieldByName("OPCAO03")->isNull());
    EXPECT_EQ(ds->fieldByName("COR")->asString(), QStringLiteral("Incompleto"));
    marca(w.get(), QStringLiteral("DBRadioGroup1_1"));  // oxygen: SIM
    marca(w.get(), QStringLiteral("DBRadioGroup2_1"));  // alert
    // FR 22: 2, SatO2 94: 1, oxygen: 2, 38.4: 1, PAS 105: 1, FC 115: 2, alert: 0 = 9.
    EXPECT_EQ(ds->fieldByName("TOTAL")->asInteger(), 9);
    // The label and the calculated fields follow each click, before the save. A total of 9 is past
    // the 7 where red starts.
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Resultado: 9 - Vermelho"));
    clica(w.get(), "Confirmar");
    EXPECT_EQ(w->form->Estado->text(), QStringLiteral("Navegando..."));
    // The calculated total is written to RESULTADO by the save; until then it existed only in the
    // window.
    EXPECT_EQ(protocolo("RESULTADO", escalas::News).toInt(), 9);
    EXPECT_EQ(protocolo("AVALIACAOENF_ID", escalas::News).toInt(), 77);
    EXPECT_EQ(w->ProtocolosMedicos->fieldByName("COR")->asString(), QStringLiteral("Vermelho"));
    EXPECT_EQ(w->pontosGrafico().size(), 1);
}

// The ranges are checked when the cursor leaves a field. Both limits belong to the range, 180,
// 43.0 and 300 pass, and an empty field passes too, since a missing measurement is dealt with on
// saving.
TEST_F(EscalasNewsTest, LeavingAMeasurementOutsideItsRangeSaysTheRange)
{
    ScriptedMessages msgs;
    auto w = abre<TNews>();
    clica(w.get(), "Incluir");
    const struct {
        ui::DBEdit* edit;
        const char* texto;
        const char* mensagem;  // empty: it passes
    } casos[] = {{w->EditFr, "190", "Valores possiveis de 0 a 180"}, {w->EditFr, "180", ""},       {w->EditFr, "", ""},
                 {w->EditSo2, "101", "Valores possiveis de 0 a 100"}, {w->EditTemperatura, "9.5", "Valores possiveis de 10 a 43"},
                 {w->EditTemperatura, "43.0", ""},                    {w->EditPas, "301", "Valores possiveis de 0 a 300"},
                 {w->EditFc, "300", ""}};
    for (const auto& c : casos) {
        // Setting the text does not by itself run the check; that waits for the focus to leave.
        c.edit->setText(QLatin1String(c.texto));
        if (*c.mensagem) msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(c.mensagem));
        // The event is sent straight to the edit, so the check runs without depending on which
        // window the desktop has in front.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(c.edit, &saida);
        // Checked inside the loop, so a warning that did not appear is blamed on its own case and
        // does not get taken for the next one's.
        msgs.verifyDone();
    }
    // The paediatric window's chart page has its own caption.
    auto p = abre<TPews>();
    EXPECT_EQ(p->form->PageControl1->tabText(p->form->PageControl1->indexOf(p->form->TabSheet3)), QStringLiteral("Evolução do Pews"));
}

// No vital signs exist for the attendance, so nothing can be pre-filled. Here, unlike in Braden or
// Glasgow, an incomplete row is refused on saving and stays open for completion.
TEST_F(EscalasNewsTest, WithoutMeasurementsTheRowIsIncompleteAndIsNotSaved)
{
    ScriptedMessages msgs;
    auto w = abre<TNews>();
    clica(w.get(), "Incluir");
    db::DataSet* ds = w->ProtocolosMedicos;
    EXPECT_TRUE(ds->fieldByName("OPCAO01")->isNull());
    // The total is NULL and not 0, because 0 would be a real result, that of a healthy patient.
    EXPECT_TRUE(ds->fieldByName("TOTAL")->isNull());
    EXPECT_EQ(ds->fieldByName("COR")->asString(), QStringLiteral("Incompleto"));
    EXPECT_EQ(w->LabelTotal->text(), QStringLiteral("Resultado: Incompleto"));
    marca(w.get(), QStringLiteral("DBRadioGroup1_2"));
    marca(w.get(), QStringLiteral("DBRadioGroup2_1"));
    // With oxygen and consciousness chosen, the five measurements are still missing; the warning
    // names the respiratory rate.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Frequência Respiratória"));
    clica(w.get(), "Confirmar");
    msgs.verifyDone();
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS WHERE TIPO = 12")).toInt() == 0);
    // The row is still being inserted, so the two choices made are not lost by the refusal.
    EXPECT_EQ(w->form->Estado->text(), QStringLiteral("Incluindo..."));
}

// The rows of the scales lie side by side in one table. Phlebitis is among them because its code
// was once shared with early-warning rows, and Braden as a scale with no link to them.
TEST_F(EscalasNewsTest, EachScaleListsOnlyItsOwnRows)
{
    linhaDe(5, escalas::Braden, 14);
    linhaDe(5, escalas::Flebite, 0);
    // The total is left NULL on purpose: the TOTAL field checked below must be calculated from the
    // measurements and not copied from RESULTADO.
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, OPCAO01, OPCAO02, "
            "OPCAO03, XOPCAO01, OPCAO05, OPCAO06, OPCAO07) VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), :P0, 1, 1, :P1, 5, :P1, NULL, "
            "30, 97, 0, 37.0, 120, 80, 0)",
            {int(escalas::Pews), QDateTime(dia, QTime(9, 0))});
    executa("INSERT INTO PROTOCOLOSMEDICOS (PROTOCOLOSMEDICOS_ID, TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, OPCAO01, OPCAO02, "
            "OPCAO03, XOPCAO01, OPCAO05, OPCAO06, OPCAO07) VALUES (GEN_ID(GEN_PROTOCOLOSMEDICOS_ID, 1), 12, 1, 1, :P0, 5, :P0, 0, "
            "16, 97, 0, 37.0, 120, 80, 0)",
            {QDateTime(dia, QTime(9, 0))});
    ScriptedMessages msgs;
    auto n = abre<TNews>();
    EXPECT_EQ(n->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(n->ProtocolosMedicos->fieldByName("TIPO")->asInteger(), 12);
    // The row scores 0, which is blue: a complete row with nothing wrong is not to be confused
    // with an incomplete one.
    EXPECT_EQ(n->ProtocolosMedicos->fieldByName("COR")->asString(), QStringLiteral("Azul"));
    auto p = abre<TPews>();
    EXPECT_EQ(p->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(p->ProtocolosMedicos->fieldByName("TIPO")->asInteger(), int(escalas::Pews));
    // FR 30 alone: 3 points, yellow for a child.
    EXPECT_EQ(p->ProtocolosMedicos->fieldByName("TOTAL")->asInteger(), 3);
    EXPECT_EQ(p->ProtocolosMedicos->fieldByName("COR")->asString(), QStringLiteral("Amarelo"));
}


// In these scales there is no sum: the chosen level is the result, and a description is found for
// it. The result may be negative, so it must not be treated as a count or as an index.
TEST_F(EscalasTest, SedationLevelIsTheResultWithItsText)
{
    ScriptedMessages msgs;
    auto r = abre<TRASS>();
    clica(r.get(), "Incluir");
    // The eighth item, "- 3 Sedado moderado", stores -3.
    marca(r.get(), QStringLiteral("rgRASS_8"));
    clica(r.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::RASS).toInt(), -3);
    EXPECT_EQ(r->ProtocolosMedicos->fieldByName("TEXTO")->asString(),
              QStringLiteral("Sedado moderado - Movimento ou abertura dos olhos, mas sem contato ocular com o examinador"));
    // The description is looked up from the text of the level. An empty text or a level outside
    // the scale gives an empty description, so a strange value is shown without a text instead of
    // failing.
    EXPECT_EQ(TRASS::Descricao(QStringLiteral("0")), QStringLiteral("Alerta e calmo"));
    EXPECT_EQ(TRASS::Descricao(QStringLiteral("-5")), QStringLiteral("Coma - Sem resposta aos estímulos verbais ou exame físico"));
    EXPECT_EQ(TRASS::Descricao(QString()), QString());
    EXPECT_EQ(TRAMSAY::Descricao(QStringLiteral("6")), QStringLiteral("Dormindo, sem resposta"));
    EXPECT_EQ(TRAMSAY::Descricao(QStringLiteral("7")), QString());
    // A Ramsay row whose author left the users is still listed; the RASS row is not a Ramsay one.
    linhaDe(99, escalas::Ramsay, 6);
    auto m = abre<TRAMSAY>();
    EXPECT_EQ(m->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(m->ProtocolosMedicos->fieldByName("DESCRICAO")->asString(), QStringLiteral("Dormindo, sem resposta"));
    EXPECT_TRUE(m->ProtocolosMedicos->fieldByName("A_NOME")->isNull());
}


// Twelve items of 1 to 4 points give 12 to 48. The table starts at 0 because unanswered items add
// nothing and a total below 12 is possible; it is classed as minimal care.
TEST(RegrasEscalas, FugulinBandEdges)
{
    const std::pair<int, const char*> casos[] = {{0, "Cuidado mínimo"},           {12, "Cuidado mínimo"},
                                                 {17, "Cuidado mínimo"},          {18, "Cuidado intermediário"},
                                                 {22, "Cuidado intermediário"},   {23, "Cuidado alta dependência"},
                                                 {27, "Cuidado alta dependência"}, {28, "Cuidado semi-intensivo"},
                                                 {34, "Cuidado semi-intensivo"},  {35, "Cuidado intensivo"},
                                                 {48, "Cuidado intensivo"}};
    for (const auto& [t, c] : casos) EXPECT_EQ(escalas::classeFugulin(t), QString::fromUtf8(c)) << t;
}

// Unlike Braden, these two scales add what is answered and store that sum, so an incomplete row
// has a total and a class like the others.
TEST_F(EscalasTest, FugulinAndBarthelTotalTheirItems)
{
    ScriptedMessages msgs;
    auto f = abre<TFUGULIN>();
    EXPECT_EQ(f->form->PageControl1->tabText(f->form->PageControl1->indexOf(f->form->TabSheet3)), QStringLiteral("Evolução do Fugulin"));
    clica(f.get(), "Incluir");
    // Every item at its last option (1 point): 12, minimal care.
    for (int k = 1; k <= 12; ++k) marca(f.get(), QStringLiteral("DBRadioGroup%1_4").arg(k));
    // The sum can be asked of the window while the row is being written, before anything is
    // stored.
    EXPECT_EQ(f->SomaPontuacao(), 12);
    clica(f.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Fugulin).toInt(), 12);
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("TEXTO")->asString(), QStringLiteral("Cuidado mínimo"));
    // Six items at 4 and six left unanswered: 24, high dependency.
    clica(f.get(), "Incluir");
    // 6 x 4 = 24, in the high dependency band of 23 to 27. The other six items count as 0 and do
    // not empty the total.
    for (int k = 1; k <= 6; ++k) marca(f.get(), QStringLiteral("DBRadioGroup%1_1").arg(k));
    clica(f.get(), "Confirmar");
    // The helper reads the newest row, so this is the second assessment and not the 12 saved
    // before.
    EXPECT_EQ(protocolo("RESULTADO", escalas::Fugulin).toInt(), 24);
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("TEXTO")->asString(), QStringLiteral("Cuidado alta dependência"));

    auto b = abre<TBARTHEL>();
    clica(b.get(), "Incluir");
    // The best option of each activity: 10+5+5+10+10+10+10+15+15+10 = 100.
    const int melhores[] = {3, 2, 2, 3, 3, 3, 3, 4, 4, 3};
    // The item numbers on the screen start at 1 and the array at 0. The number of options differs
    // between activities, so the best one is the second, third or fourth, always the last that
    // scores highest in the list given.
    for (int k = 0; k < 10; ++k) marca(b.get(), QStringLiteral("DBRadioGroup%1_%2").arg(k + 1).arg(melhores[k]));
    clica(b.get(), "Confirmar");
    EXPECT_EQ(b->ProtocolosMedicos->fieldByName("TOTAL")->asInteger(), 100);
    EXPECT_EQ(protocolo("RESULTADO", escalas::Barthel).toInt(), 100);
    // The Fugulin rows are not Barthel ones, nor the reverse.
    EXPECT_EQ(b->ProtocolosMedicos->recordCount(), 1);
    // Loads the first window's list again after the Barthel row was saved, so that a row leaking
    // between the two would be counted.
    f->FormActivate();
    EXPECT_EQ(f->ProtocolosMedicos->recordCount(), 2);
}


// Answers are listed from best to worst, so the first option is worth the most: 4 for the eyes, 5
// verbal and 6 motor. One window saves the three rows in turn, which also shows that answers do
// not carry over into the next insertion.
TEST_F(EscalasTest, GlasgowTotalsItsThreeResponses)
{
    ScriptedMessages msgs;
    auto g = abre<TGLASGOW>();
    // Names of the buttons to click and the total they must give; the third case lists two
    // buttons, leaving the motor response out.
    struct Caso {
        QStringList botoes;
        int total;
    };
    // 4 + 5 + 6 = 15; all "Sem resposta" 1 + 1 + 1 = 3; motor unanswered: 3 (eye) + 4 (verbal) = 7.
    const Caso casos[] = {
        {{"rgAberturaOcular_1", "rgMelhorRespostaVerbal_1", "rgMelhorRespostaMotora_1"}, 15},
        {{"rgAberturaOcular_4", "rgMelhorRespostaVerbal_5", "rgMelhorRespostaMotora_6"}, 3},
        {{"rgAberturaOcular_2", "rgMelhorRespostaVerbal_2"}, 7},
    };
    for (const Caso& c : casos) {
        clica(g.get(), "Incluir");
        // In the third case the unanswered response adds nothing: 3 + 4 = 7 is stored although a
        // full answer is missing.
        for (const QString& b : c.botoes) marca(g.get(), b);
        clica(g.get(), "Confirmar");
        EXPECT_EQ(protocolo("RESULTADO", escalas::Glasgow).toInt(), c.total) << s(c.botoes.join(','));
    }
    EXPECT_EQ(g->ProtocolosMedicos->recordCount(), 3);
    // The first argument picks the response, 1 for the eyes, and the second is the stored value. A
    // value outside the scale or an empty one gives an empty text, which is what the list shows
    // for an unanswered response.
    EXPECT_EQ(TGLASGOW::TextoOpcao(1, QStringLiteral("3")), QStringLiteral("3 - Ordem verbal"));
    EXPECT_EQ(TGLASGOW::TextoOpcao(1, QStringLiteral("7")), QString());
    EXPECT_EQ(TGLASGOW::TextoOpcao(3, QString()), QString());
}


// The result is the number of marked factors, and one is already a risk. "Sem Risco" and the
// factors exclude each other. Box k of the array is DBCheckBox k + 1 and column k + 1, so
// caixas[11] is DBCheckBox12 and OPCAO12.
TEST_F(EscalasTest, BronchoaspirationCountsItsFactorsAndNoRiskClearsThem)
{
    ScriptedMessages msgs;
    {
        // 64 years old: nothing marked, "Sem Risco" free.
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDateTime(QDate::currentDate().addYears(-64), QTime(0, 0))});
        auto b = abre<TAVALIABRONCO>();
        clica(b.get(), "Incluir");
        // Box 1 is the age factor, which is not marked at 64; box 0 is "Sem Risco" and is free
        // because no factor stands against it.
        EXPECT_FALSE(b->caixas[1]->isChecked());
        EXPECT_TRUE(b->caixas[0]->isEnabled());
        // Three factors are marked before "Sem Risco", so the test sees them being cleared and not
        // just prevented.
        for (const char* c : {"DBCheckBox3", "DBCheckBox5", "DBCheckBox7"}) marca(b.get(), QLatin1String(c));
        marca(b.get(), QStringLiteral("DBCheckBox1"));
        EXPECT_FALSE(b->caixas[2]->isEnabled());
        EXPECT_FALSE(b->caixas[11]->isEnabled());
        // The age box is left enabled while the other factors checked here are locked.
        EXPECT_TRUE(b->caixas[1]->isEnabled());
        clica(b.get(), "Confirmar");
        EXPECT_EQ(protocolo("RESULTADO", escalas::Bronco).toInt(), 0);
        // The factor marked earlier is stored as 0, so clearing changed the row and not just the
        // look of the box.
        EXPECT_EQ(protocolo("OPCAO03", escalas::Bronco).toInt(), 0);
        EXPECT_EQ(b->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Sem Risco"));
        // Only the immediate post-operative factor: one factor, at risk.
        clica(b.get(), "Incluir");
        marca(b.get(), QStringLiteral("DBCheckBox12"));
        clica(b.get(), "Confirmar");
        EXPECT_EQ(protocolo("OPCAO12", escalas::Bronco).toInt(), 1);
        EXPECT_EQ(protocolo("RESULTADO", escalas::Bronco).toInt(), 1);
        EXPECT_EQ(b->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Com Risco"));
        // After the save the boxes show the stored row, with the single factor marked.
        EXPECT_TRUE(b->caixas[11]->isChecked());
    }
    // 65 years old: the age factor starts marked and "Sem Risco" is locked.
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDateTime(QDate::currentDate().addYears(-65), QTime(0, 0))});
    // A new window is opened because the patient's birth date changed after the first one had read
    // it.
    auto v = abre<TAVALIABRONCO>();
    clica(v.get(), "Incluir");
    EXPECT_TRUE(v->caixas[1]->isChecked());
    // With the age factor marked, "Sem Risco" would contradict it, so the choice is locked from
    // the start at 65.
    EXPECT_FALSE(v->caixas[0]->isEnabled());
}


// The grade and the intensity are one apart: grade 3 is "Intensidade 2+" and grade 1 is
// "Intensidade 0". The grade is what is stored, so a text built directly from the number would be
// wrong.
TEST_F(EscalasTest, MaddoxGradeIsTheResultWithItsIntensity)
{
    ScriptedMessages msgs;
    auto m = abre<TMADOX>();
    clica(m.get(), "Incluir");
    // The answer group is named rgRAMSAY in this window as well; the row saved is still a Maddox
    // one, as the next check by code shows.
    marca(m.get(), QStringLiteral("rgRAMSAY_3"));
    clica(m.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Maddox).toInt(), 3);
    EXPECT_EQ(m->ProtocolosMedicos->fieldByName("Descricao")->asString(),
              QStringLiteral("Intensidade 2+ - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, Cordão venosso palpável"));
    EXPECT_EQ(TMADOX::Descricao(QStringLiteral("1")), QStringLiteral("Intensidade 0 - Sem Sinais Clinicos"));
    EXPECT_EQ(TMADOX::Descricao(QString()), QString());
    // The grades end before 5, and a value past the end gives an empty description.
    EXPECT_EQ(TMADOX::Descricao(QStringLiteral("5")), QString());
}


// Two scales are linked here: a new phlebitis row takes its catheter choice from the latest
// infection-risk row. The order of the steps matters, since each new phlebitis row is meant to see
// the infection row as saved just before.
TEST_F(EscalasTest, InfectionDevicesAndThePhlebitisAssessmentThatStartsFromThem)
{
    ScriptedMessages msgs;
    // No infection-risk row yet: the catheter choice starts empty.
    {
        auto f = abre<TAVALIAFLEBITE>();
        clica(f.get(), "Incluir");
        EXPECT_TRUE(f->ProtocolosMedicos->fieldByName("OPCAO01")->isNull());
        // The trial insertion is cancelled so no phlebitis row is stored; the later checks read
        // the newest one.
        clica(f.get(), "NaoConfirmar");
    }
    auto i = abre<TAVALIAINFECCAO>();
    clica(i.get(), "Incluir");
    // Two devices, the peripheral catheter among them: 2, at risk.
    marca(i.get(), QStringLiteral("DBCheckBox2"));
    marca(i.get(), QStringLiteral("DBCheckBox4"));
    clica(i.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Infeccao).toInt(), 2);
    EXPECT_EQ(i->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Com Risco"));

    auto f = abre<TAVALIAFLEBITE>();
    clica(f.get(), "Incluir");
    // The peripheral catheter marked in the infection row becomes the answer 1, catheter in use,
    // and the factor boxes are free.
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("OPCAO01")->asInteger(), 1);
    EXPECT_TRUE(f->caixas[1]->isEnabled());
    // Catheter in use and no factor: 1, at risk.
    clica(f.get(), "Confirmar");
    // The catheter itself counts as one, so the total is 1 with no factor marked.
    EXPECT_EQ(protocolo("RESULTADO", escalas::Flebite).toInt(), 1);
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Com Risco"));
    // "Não se Aplica" clears and locks the items: 0, no risk.
    clica(f.get(), "Incluir");
    // A factor is marked first so that "Não se Aplica" has something to clear; OPCAO04 is then
    // expected to be stored as 0.
    marca(f.get(), QStringLiteral("DBCheckBox4"));
    marca(f.get(), QStringLiteral("DBRadioGroup1_2"));
    EXPECT_FALSE(f->caixas[1]->isEnabled());
    clica(f.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Flebite).toInt(), 0);
    EXPECT_EQ(protocolo("OPCAO04", escalas::Flebite).toInt(), 0);
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Sem Risco"));

    // "Não se aplica" on a row with devices clears them all and reads "Sem Dispositivos".
    clica(i.get(), "Alterar");
    marca(i.get(), QStringLiteral("DBCheckBox5"));
    // While "Não se aplica" is marked the devices are locked, so a device cannot be added beside
    // it.
    EXPECT_FALSE(i->dispositivos.first()->isEnabled());
    clica(i.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Infeccao).toInt(), 0);
    EXPECT_EQ(protocolo("OPCAO01", escalas::Infeccao).toInt(), 0);
    // A total of 0 reads "Sem Dispositivos" in this scale and "Sem Risco" in phlebitis, so the
    // texts are not interchangeable.
    EXPECT_EQ(i->ProtocolosMedicos->fieldByName("risco")->asString(), QStringLiteral("Sem Dispositivos"));
    // The latest infection row no longer has the catheter: a new phlebitis row starts on "Não se Aplica".
    clica(f.get(), "Incluir");
    // The phlebitis window has stayed open since the catheter was present. It starts on 0 now, so
    // the infection row is looked up at each insertion and not remembered from the opening.
    EXPECT_EQ(f->ProtocolosMedicos->fieldByName("OPCAO01")->asInteger(), 0);
    EXPECT_FALSE(f->caixas[1]->isEnabled());
}

// Covers what sets this window apart: button groups copied on saving, an invalid class that does
// not prevent the save, and its own rule for other users' rows. Its texts are written without
// accents and are compared just so.
TEST_F(EscalasTest, DinniMovesItsAnswersIntoTheRowAndClassesTheTotal)
{
    ScriptedMessages msgs;
    auto d = abre<TDinni>();
    EXPECT_EQ(d->form->PageControl1->tabText(0), QStringLiteral("Histórico de Avaliações"));
    clica(d.get(), "Incluir");
    EXPECT_EQ(d->form->Estado->text(), QStringLiteral("Incluindo avaliacao..."));
    EXPECT_EQ(d->LabelClassificacao->text(), QStringLiteral("Aguardando avaliacao..."));
    // Ten groups at 1 point and "Rede de Apoio" unanswered: 10, an invalid total, the item stored as 0.
    const QStringList nomes = {"Independente", "Afericao", "Oxigenacao", "Terapeutica", "Integridade", "Alimentacao",
                               "Eliminacoes",  "Higiene",  "Mobilidade", "Acompanhante"};
    // Button names are put together from the group and the points, RB_Afericao1 for example, so
    // the number at the end is the value stored.
    for (const QString& n : nomes) marca(d.get(), QStringLiteral("RB_") + n + QStringLiteral("1"));
    EXPECT_EQ(d->LabelTotal->text(), QStringLiteral("Pontuacao Total: 10 pontos"));
    EXPECT_EQ(d->LabelClassificacao->text(), QStringLiteral("Classificacao: Pontuacao invalida"));
    clica(d.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Dinni).toInt(), 10);
    // The group without an answer is stored as 0 and adds nothing, as in the paediatric scale.
    // That is why ten answers at 1 make 10, one below the lowest valid total.
    EXPECT_EQ(protocolo("OPCAO11", escalas::Dinni).toInt(), 0);
    EXPECT_EQ(protocolo("OPCAO01", escalas::Dinni).toInt(), 1);
    EXPECT_EQ(d->ProtocolosMedicos->fieldByName("classificacao")->asString(), QStringLiteral("Pontuacao invalida"));
    EXPECT_EQ(d->form->Estado->text(), QStringLiteral("Navegando..."));

    // Changing it: the stored answers come back before any click; nine groups at 1, oxygen at 3
    // and the support network at 4 make 9 + 3 + 4 = 16, "Minimos".
    clica(d.get(), "Alterar");
    // The buttons are filled from the row when the change starts. If they were not, the next save
    // would write zeros over the stored answers.
    EXPECT_EQ(d->LabelTotal->text(), QStringLiteral("Pontuacao Total: 10 pontos"));
    EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("RB_Independente1"))->isChecked());
    marca(d.get(), QStringLiteral("RB_Oxigenacao3"));
    marca(d.get(), QStringLiteral("RB_RedeApoio4"));
    clica(d.get(), "Confirmar");
    EXPECT_EQ(protocolo("RESULTADO", escalas::Dinni).toInt(), 16);
    EXPECT_EQ(protocolo("OPCAO03", escalas::Dinni).toInt(), 3);
    // Still one row: the change updated it and did not add a second.
    EXPECT_EQ(d->ProtocolosMedicos->recordCount(), 1);
    clica(d.get(), "Alterar");
    EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("RB_Oxigenacao3"))->isChecked());
    EXPECT_EQ(d->LabelClassificacao->text(), QStringLiteral("Classificacao: Minimos"));
    // This is the colour 14022342 of the rules test, 0xD5F6C6, with red in the low byte: 198, 246,
    // 213.
    EXPECT_EQ(d->LabelClassificacao->palette().color(QPalette::Window), QColor(198, 246, 213));
    clica(d.get(), "NaoConfirmar");
    // The entry page stays shown after a cancel.
    EXPECT_EQ(d->form->PageControl1->currentWidget(), d->form->TabSheet1);

    // Another user may change the row but not delete it.
    linhaDe(7, escalas::Dinni, 40);
    d->FormActivate();
    // The list now has two rows, and the current one is moved to user 7's before the actions are
    // tried. An ASSERT, because on the wrong row both checks below would mean nothing.
    ASSERT_TRUE(d->ProtocolosMedicos->locate(QStringLiteral("USER1"), {7}));
    EXPECT_EQ(d->ProtocolosMedicos->fieldByName("classificacao")->asString(), QStringLiteral("Cuidados Intensivos"));
    msgs.expect(ui::MsgKind::Warning, "Apenas o avaliador que criou o registro pode exclui-lo.");
    clica(d.get(), "Excluir");
    EXPECT_EQ(d->ProtocolosMedicos->recordCount(), 2);
    // The same row that could not be deleted can be opened for a change, unlike in Braden and the
    // paediatric scale.
    clica(d.get(), "Alterar");
    EXPECT_EQ(d->form->Estado->text(), QStringLiteral("Editando avaliacao..."));
    clica(d.get(), "NaoConfirmar");
    // Its own rows only.
    linhaDe(5, escalas::Fugulin, 20);
    d->FormActivate();
    EXPECT_EQ(d->ProtocolosMedicos->recordCount(), 2);
}

// FormActivate is called directly, which is the step that loads the rows; the window itself is not
// shown here.
TEST_F(EscalasTest, DinniWithoutAttendanceNorPatientSaysSoAndCloses)
{
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Escala Dinni nao pode ser exibida. Selecione um paciente primeiro!");
    TDinni d;
    d.CodigoCPS = 0;
    d.CodigoPAC = 0;
    d.FormActivate();
    // The data set was not opened at all, so no unfiltered list can appear behind the message.
    EXPECT_FALSE(d.ProtocolosMedicos->active());
}

// The kind of series is the difference under test. Two infection rows share the same minute, which
// a time axis would draw one over the other.
TEST_F(EscalasTest, InfectionChartDrawsBarsTheOthersLines)
{
    ScriptedMessages msgs;
    linhaDe(5, escalas::Infeccao, 2);
    linhaDe(5, escalas::Maddox, 2);
    // Finds the chart of a window and returns the type of its first series. The condition is
    // tested twice because EXPECT_TRUE reports and goes on; the second test keeps a missing chart
    // from being dereferenced.
    const auto tipoSerie = [](TJanelaEscala* w) {
        auto* vista = w->findChild<QChartView*>(QStringLiteral("DBChart1"));
        EXPECT_TRUE(vista && vista->chart() && !vista->chart()->series().isEmpty());
        return vista && vista->chart() && !vista->chart()->series().isEmpty() ? vista->chart()->series().first()->type()
                                                                               : QAbstractSeries::SeriesTypeLine;
    };
    // A second assessment of the same minute keeps a bar of its own.
    linhaDe(5, escalas::Infeccao, 0);
    auto i = abre<TAVALIAINFECCAO>();
    EXPECT_EQ(tipoSerie(i.get()), QAbstractSeries::SeriesTypeBar);
    EXPECT_EQ(i->pontosGrafico().size(), 2);
    // The cast gives null for another kind of series, and the ASSERT on the next line stops before
    // it is used.
    auto* barras = qobject_cast<QBarSeries*>(i->findChild<QChartView*>(QStringLiteral("DBChart1"))->chart()->series().first());
    ASSERT_TRUE(barras);
    // One bar set with two values, one for each row; the row with a total of 0 has its place too.
    EXPECT_EQ(barras->barSets().first()->count(), 2);
    QBarCategoryAxis* eixo = nullptr;
    // Axes are attached to the series in no assumed order, so the one with categories is picked by
    // type.
    for (QAbstractAxis* a : barras->attachedAxes())
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) eixo = c;
    ASSERT_TRUE(eixo);
    // Categories must differ from one another on this axis, and a repeated one is not added. Two
    // rows at 09:00 reach a count of 2 only if their labels are made distinct.
    EXPECT_EQ(eixo->count(), 2);
    auto m = abre<TMADOX>();
    EXPECT_EQ(tipoSerie(m.get()), QAbstractSeries::SeriesTypeLine);
}

// The compact window keeps its rows in a table of its own, PROTOCOLOSMEDICOS1. The same attendance
// gets one row in each place, with different totals, so that a mix-up would show as a wrong count
// or a wrong number.
TEST_F(EscalasTest, CompactGlasgowKeepsItsRowsApartFromTheRecordsGlasgow)
{
    ScriptedMessages msgs;
    auto g = abre<TGLASGOW>();
    clica(g.get(), "Incluir");
    for (const char* b : {"rgAberturaOcular_1", "rgMelhorRespostaVerbal_1", "rgMelhorRespostaMotora_1"}) marca(g.get(), QLatin1String(b));
    clica(g.get(), "Confirmar");

    auto c = abre<TGLASGOW1>();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("GLASGOW1"));
    // One page: no list, chart, navigation nor deletion.
    EXPECT_EQ(c->form->PageControl1->count(), 1);
    // isVisibleTo asks whether the button would be seen if the window were, so it tells a hidden
    // button from one whose window is not on the screen.
    EXPECT_FALSE(c->form->Excluir->isVisibleTo(c.get()));
    EXPECT_FALSE(c->form->Button1->isVisibleTo(c.get()));
    EXPECT_TRUE(c->ProtocolosMedicos->isEmpty());
    clica(c.get(), "Incluir");
    // Eyes to pain 2 and confused 4, motor unanswered: 6.
    marca(c.get(), QStringLiteral("rgAberturaOcular_3"));
    // The label is checked before the click because it carries the points: the second verbal
    // option must be the 4 on which the total of 6 depends.
    auto* confuso = c->findChild<QRadioButton*>(QStringLiteral("rgMelhorRespostaVerbal_2"));
    ASSERT_TRUE(confuso);
    EXPECT_EQ(confuso->text(), QStringLiteral("4 - Confuso"));
    confuso->click();
    clica(c.get(), "Confirmar");
    EXPECT_EQ(c->form->LabelResultado->text(), QStringLiteral("Resultado: 6"));
    EXPECT_EQ(valorGravado("SELECT RESULTADO FROM PROTOCOLOSMEDICOS1 WHERE CODIGOCPS = 1 AND TIPO = 3").toInt(), 6);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PROTOCOLOSMEDICOS1").toInt(), 1);
    // Any user may change a compact row.
    executa("UPDATE PROTOCOLOSMEDICOS1 SET USER1 = 7");
    // The author was changed behind the window's back, so the list is loaded again; otherwise the
    // window would still hold user 5 as the author and the rule would not be tried.
    c->FormActivate();
    clica(c.get(), "Alterar");
    marca(c.get(), QStringLiteral("rgMelhorRespostaMotora_1"));
    clica(c.get(), "Confirmar");
    // The motor answer adds 6 to the earlier 2 + 4, giving 12. The stored answers were therefore
    // still there when the change began.
    EXPECT_EQ(valorGravado("SELECT RESULTADO FROM PROTOCOLOSMEDICOS1").toInt(), 12);
    // The change is stamped with the session user, although the row belongs to user 7.
    EXPECT_EQ(valorGravado("SELECT USER2 FROM PROTOCOLOSMEDICOS1").toInt(), 5);

    // Neither window sees the other's rows.
    g->FormActivate();
    EXPECT_EQ(g->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(g->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 15);
    EXPECT_EQ(g->pontosGrafico().size(), 1);
    c->FormActivate();
    EXPECT_EQ(c->ProtocolosMedicos->recordCount(), 1);
    EXPECT_EQ(c->ProtocolosMedicos->fieldByName("RESULTADO")->asInteger(), 12);

    // Without an attendance the compact window cannot show anything: it has no patient column.
    msgs.expect(ui::MsgKind::Error, "Escala não pode ser exibida pois o paciente não foi selecionado!");
    TGLASGOW1 semAtendimento;
    semAtendimento.CodigoCPS = 0;
    // The patient is set and it does not help. The Braden window lists the patient's rows in the
    // same situation, but this table has no patient to filter by.
    semAtendimento.CodigoPAC = 1;
    semAtendimento.FormActivate();
    EXPECT_FALSE(semAtendimento.ProtocolosMedicos->active());
}

// The picker writes to whatever data set it is given and leaves saving to the caller. The test
// therefore uses a small data set of its own and follows its state after each way of leaving the
// dialog.
TEST_F(EscalasTest, PainPickerWritesTheChosenValueOnlyOnOk)
{
    ScriptedMessages msgs;
    for (int v = 0; v <= 10; ++v) EXPECT_FALSE(escalas::textoDor(v).isEmpty()) << v;
    EXPECT_EQ(escalas::textoDor(10), QStringLiteral("10 - Pior Dor Possivel"));
    // Past 10 there is no text, which marks the end of the scale for whoever builds a list from
    // it.
    EXPECT_EQ(escalas::textoDor(11), QString());

    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA) VALUES (1, 1, '7', CURRENT_TIMESTAMP)");
    db::DataSet evolucao(SGBD()->Fatura, SGBD()->TransFatura);
    evolucao.setSql(QStringList{QStringLiteral("SELECT EVOLUCAO, DOR FROM EVOLUCAOENF WHERE CODIGOCPS = 1")});
    // The OLD_ prefix stands for the key as it was read, so the update finds the row by its former
    // value.
    evolucao.setModifySql(QStringLiteral("UPDATE EVOLUCAOENF SET DOR = :DOR WHERE EVOLUCAO = :OLD_EVOLUCAO"));
    evolucao.open();
    TEscalaDor dor;
    EXPECT_EQ(dor.windowTitle(), QStringLiteral("Escala de Dor"));
    // Closed without choosing: the row stays as it was, browsing.
    QTimer::singleShot(0, &dor, [&dor] { dor.reject(); });
    EXPECT_FALSE(escalas::escolheDor(dor, evolucao));
    // Giving up must not put the row in edit, or the caller would be left with a pending change
    // nobody asked for.
    EXPECT_EQ(evolucao.state(), db::State::Browse);
    EXPECT_TRUE(evolucao.fieldByName("DOR")->isNull());
    // "10 - Pior Dor Possivel" writes 10, the row put in edit.
    QTimer::singleShot(0, &dor, [&dor] {
        ASSERT_TRUE(dor.botao(10));
        EXPECT_EQ(dor.botao(10)->text(), QStringLiteral("10 - Pior Dor Possivel"));
        // Choosing a value is also the confirmation: the click closes the dialog and escolheDor
        // returns true.
        dor.botao(10)->click();
    });
    EXPECT_TRUE(escalas::escolheDor(dor, evolucao));
    EXPECT_EQ(dor.Selecao, QStringLiteral("10"));
    // The value is in the row but not saved. The caller has to post it, as the test does next.
    EXPECT_EQ(evolucao.state(), db::State::Edit);
    EXPECT_EQ(evolucao.fieldByName("DOR")->asInteger(), 10);
    evolucao.post();
    // The commit keeps the transaction in use, so the data set can stay open for the next choice.
    SGBD()->TransFatura->commitRetaining();
    EXPECT_EQ(valorGravado("SELECT DOR FROM EVOLUCAOENF WHERE CODIGOCPS = 1").toInt(), 10);
    // A later cancel keeps the earlier choice in Selecao, but writes nothing.
    QTimer::singleShot(0, &dor, [&dor] { dor.reject(); });
    EXPECT_FALSE(escalas::escolheDor(dor, evolucao));
    // The return value is what tells a choice from a cancellation; Selecao still holds the earlier
    // "10" and cannot be used for that.
    EXPECT_EQ(evolucao.state(), db::State::Browse);
}

}  // namespace
