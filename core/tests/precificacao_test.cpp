/*
 * Checks the pricing and scoring helpers at the exact values where their answers change: rounding
 * halves, the minutes around the urgency windows, surgical percentages and the bands of a
 * vital-sign score. Each helper gets its date, hour, flags or readings as arguments, so nothing
 * depends on the clock or on a database. Most tests walk a table of cases, and the row order
 * carries no meaning because no state passes from one call to the next.
 */
#include "core/Precificacao.h"

#include <gtest/gtest.h>

#include "tests/support/StdString.h"

namespace {

using namespace core;

using tav::test::s;

// The digit before the half decides: 2.345 goes down to 2.34 and 2.355 goes up to 2.36. 10.006 is
// past the half and rounds in the usual way. R4 applies the same rule at the fourth decimal.
TEST(Precificacao, AmountsAndFactorsRoundHalvesToTheEvenDigit)
{
    EXPECT_DOUBLE_EQ(R2(2.345), 2.34);
    EXPECT_DOUBLE_EQ(R2(2.355), 2.36);
    EXPECT_DOUBLE_EQ(R2(49.2), 49.2);
    EXPECT_DOUBLE_EQ(R2(-1.005), -1.0);
    EXPECT_DOUBLE_EQ(R4(0.12345), 0.1234);
    EXPECT_DOUBLE_EQ(R2(10.006), 10.01);
}

// The length alone selects the layout, and the last digit goes after the hyphen: eight digits
// split 2-2-3-1, nine 1-2-2-3-1 and ten 2-2-2-3-1. Seven digits or none give an empty text, which
// a caller must not take for a mask.
TEST(Precificacao, MascaraCodAmbByLength)
{
    EXPECT_EQ(s(MascaraCodAmb("10101012")), "10.10.101-2");
    EXPECT_EQ(s(MascaraCodAmb("301010072")), "3.01.01.007-2");
    EXPECT_EQ(s(MascaraCodAmb("0301010072")), "03.01.01.007-2");
    EXPECT_EQ(s(MascaraCodAmb("1010101")), "");
    EXPECT_EQ(s(MascaraCodAmb("")), "");
}

TEST(Precificacao, FatorUrgenciaAtTheEdgesOfEveryWindow)
{
    // The weekday is what matters in these dates: 10 March 2026 is a Tuesday, and the 14th and
    // 15th are the following Saturday and Sunday. Replacing them with other dates has to preserve
    // that.
    const QDate terca(2026, 3, 10), sabado(2026, 3, 14), domingo(2026, 3, 15);
    // Left at its defaults, this makes the function fall back on the hours built in for the table:
    // for table 7, up to 05:00 and from 22:00, both edges included.
    const JanelasUrgencia semJanela;
    const JanelasUrgencia janela{QTime(20, 0), QTime(6, 0), QTime(13, 0), QTime(7, 0)};
    // Null QTime values in the last two places mean that Saturday has no hours of its own.
    // Midnight would not do, since QTime(0, 0) is a valid time.
    const JanelasUrgencia semSabado{QTime(20, 0), QTime(6, 0), QTime(), QTime()};
    // The edges differ by table. Table 3 is still at 1.0 at exactly 19:00 and 07:00 and changes
    // one minute before 07:00, while table 7 with a window already charges 1.3 at 20:00 and still
    // at 06:00. Changing a comparison between "less" and "less or equal" breaks one of these rows.
    const struct {
        QDate dia;
        QTime hora;
        int tabela;
        bool feriado;
        // Takes effect for some codes and not for others: on the same Sunday it holds "00010014"
        // at 1.0, while "10101012" still gets 1.3.
        bool semAdicional;
        const char* codigo;
        const JanelasUrgencia* janelas;
        double esperado;
    } casos[] = {
        {terca, QTime(10, 0), 3, true, false, "31000001", &semJanela, 1.3},   // holiday, every table
        {terca, QTime(10, 0), 7, true, false, "31000001", &semJanela, 1.3},
        {sabado, QTime(12, 0), 3, false, false, "31000001", &semJanela, 1.0},
        {sabado, QTime(12, 1), 3, false, false, "31000001", &semJanela, 1.3},
        {terca, QTime(19, 0), 3, false, false, "31000001", &semJanela, 1.0},
        {terca, QTime(19, 30), 15, false, false, "31000001", &semJanela, 1.3},
        {terca, QTime(23, 59, 30), 39, false, false, "31000001", &semJanela, 1.0},
        {terca, QTime(7, 0), 3, false, false, "31000001", &semJanela, 1.0},
        {terca, QTime(6, 59), 3, false, false, "31000001", &semJanela, 1.3},
        {domingo, QTime(10, 0), 3, false, false, "31000001", &semJanela, 1.3},
        {terca, QTime(5, 0), 7, false, false, "31000001", &semJanela, 1.3},
        {terca, QTime(5, 1), 7, false, false, "31000001", &semJanela, 1.0},
        {terca, QTime(22, 0), 7, false, false, "31000001", &semJanela, 1.3},
        {terca, QTime(20, 0), 7, false, false, "31000001", &janela, 1.3},
        {terca, QTime(6, 0), 7, false, false, "31000001", &janela, 1.3},
        {terca, QTime(19, 59), 7, false, false, "31000001", &janela, 1.0},
        {sabado, QTime(13, 0), 7, false, false, "31000001", &janela, 1.3},
        {sabado, QTime(12, 59), 7, false, false, "31000001", &janela, 1.0},
        // No Saturday window: Saturday night is still night, by the weekday window.
        {sabado, QTime(21, 0), 7, false, false, "31000001", &semSabado, 1.3},
        {sabado, QTime(6, 0), 7, false, false, "31000001", &semSabado, 1.3},
        {sabado, QTime(13, 0), 7, false, false, "31000001", &semSabado, 1.0},
        {domingo, QTime(10, 0), 7, false, true, "00010014", &semJanela, 1.0},   // ADCAMB "N"
        {domingo, QTime(10, 0), 7, false, true, "10101012", &semJanela, 1.3},
    };
    // The hour and the table are printed with each failure because many rows share the same day
    // and code and could not be told apart otherwise.
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(FatorUrgenciaHorario(c.dia, c.hora, c.tabela, c.feriado, c.semAdicional, c.codigo, *c.janelas),
                         c.esperado)
            << c.dia.toString("dd/MM").toStdString() << " " << c.hora.toString().toStdString() << " tabela " << c.tabela;

    // The admission variant takes no window and no code, and its morning edge lies elsewhere:
    // table 7 still gives 1.3 at 05:30, where FatorUrgenciaHorario without a window has been back
    // at 1.0 since 05:01.
    EXPECT_DOUBLE_EQ(FatorUrgenciaInternacaoHorario(terca, QTime(5, 30), 7, false), 1.3);
    EXPECT_DOUBLE_EQ(FatorUrgenciaInternacaoHorario(terca, QTime(6, 0), 7, false), 1.0);
    EXPECT_DOUBLE_EQ(FatorUrgenciaInternacaoHorario(terca, QTime(10, 0), 7, true), 1.3);
    EXPECT_DOUBLE_EQ(FatorUrgenciaInternacaoHorario(sabado, QTime(12, 1), 3, false), 1.3);
}

// The last argument wins when it is not zero, so 12 replaces 5; with zero the 5 remains. The code
// starting with 34 is the exception: there the flag set to true keeps the 5, and with false the 12
// applies again.
TEST(Precificacao, FilmeFixoEVia)
{
    EXPECT_DOUBLE_EQ(ValorFilmeCodigo("41000000", true, 5, 0), 5);
    EXPECT_DOUBLE_EQ(ValorFilmeCodigo("41000000", true, 5, 12), 12);
    EXPECT_DOUBLE_EQ(ValorFilmeCodigo("34000000", true, 5, 12), 5);
    EXPECT_DOUBLE_EQ(ValorFilmeCodigo("34000000", false, 5, 12), 12);
    EXPECT_DOUBLE_EQ(ValorFilmeCodigo("36999999", false, 5, 12), 12);
    EXPECT_DOUBLE_EQ(ValorFixoProcedimento("65620135"), 699);
    // An empty code still yields an amount and not zero, so the caller has to make sure there is a
    // code before using the result.
    EXPECT_DOUBLE_EQ(ValorFixoProcedimento(""), 1170);

    const struct {
        const char* via;
        bool sus, cbhpm;
        // The two flags interact. With cbhpm alone, "1" gives 50 and "2" gives 70; with sus set as
        // well they swap to 70 and 50. The test for sus therefore has to win over the one for
        // cbhpm.
        double esperado;
    } vias[] = {{"", false, false, 100}, {"0", false, true, 100}, {"1", false, false, 70}, {"1", false, true, 50},
                {"2", false, true, 70}, {"2", true, true, 50},  {"1", true, true, 70},  {"3", false, false, 85},
                {"4", true, false, 80}};
    for (const auto& v : vias) EXPECT_EQ(PercentualVia(v.via, v.sus, v.cbhpm), v.esperado) << v.via;
    // An unknown code gives a result that tests false, so it can't be confused with the 100 that
    // an empty code or "0" yields.
    EXPECT_FALSE(PercentualVia("5", false, false));
    EXPECT_FALSE(PercentualVia("X", true, false));
}

// Each sign moved across every edge of its bands, the others held at 0 points.
TEST(Precificacao, EscoreAlertaPrecoceAtEveryBandEdge)
{
    // One reading per sign that scores 0, so the total of a case equals the points of the single
    // sign it changes.
    const QString fr0 = "16", spo0 = "98", temp0 = "37", pa0 = "120", fc0 = "70";
    const struct {
        // Index into the array built below; its order has to match the order of the arguments of
        // EscoreAlertaPrecoce.
        int sinal;   // 0 FR, 1 SPO2, 2 temperature, 3 PA, 4 FC
        const char* valor;
        int pontos;
    } casos[] = {
        {0, "8", 3},    {0, "9", 1},    {0, "11", 1},   {0, "12", 0},   {0, "20", 0},   {0, "21", 2},  {0, "24", 2},
        {0, "25", 3},   {1, "91", 3},   {1, "92", 2},   {1, "93", 2},   {1, "94", 1},   {1, "95", 1},  {1, "96", 0},
        {2, "35", 3},   {2, "35.1", 1}, {2, "36", 1},   {2, "36.1", 0}, {2, "38", 0},   {2, "38.1", 1}, {2, "39", 1},
        {2, "39.1", 2}, {2, "39,1", 2}, {3, "90", 3},   {3, "91", 2},   {3, "100", 2},  {3, "101", 1}, {3, "110", 1},
        {3, "111", 0},  {3, "219", 0},  {3, "220", 3},  {3, "120/80", 0}, {4, "40", 3}, {4, "41", 1},  {4, "50", 1},
        {4, "51", 0},   {4, "90", 0},   {4, "91", 1},   {4, "110", 1},  {4, "111", 2},  {4, "130", 2}, {4, "131", 3},
    };
    // The array is built afresh in each pass, so the reading changed for one case does not linger
    // in the next. The values travel as text, which lets the table include a decimal comma
    // ("39,1") and a pressure pair ("120/80", scored by its first number).
    for (const auto& c : casos) {
        QString v[5] = {fr0, spo0, temp0, pa0, fc0};
        v[c.sinal] = c.valor;
        const EscoreAlerta e = EscoreAlertaPrecoce(v[0], v[1], v[2], v[3], v[4]);
        EXPECT_EQ(e.total, c.pontos) << "sinal " << c.sinal << " valor " << c.valor;
    }

    // The points add up as 2 for 22, 2 for 93, 1 for 38.5, 1 for 105 and 1 for 95. That makes 7,
    // the lowest total that is red.
    EscoreAlerta e = EscoreAlertaPrecoce("22", "93", "38.5", "105", "95");
    EXPECT_EQ(e.total, 7);
    EXPECT_EQ(s(e.cor), "Vermelho");
    e = EscoreAlertaPrecoce("16", "98", "36.5", "120", "70");
    EXPECT_EQ(e.total, 0);
    EXPECT_EQ(s(e.cor), "Azul");
    // A missing reading also leaves the total at 0, so the total alone can't tell a healthy
    // patient from an incomplete chart. The colour does: "Azul" for a scored zero and "Nada" when
    // nothing was scored.
    e = EscoreAlertaPrecoce("16", "98", "36.5", "", "70");
    EXPECT_EQ(e.total, 0);
    EXPECT_EQ(s(e.cor), "Nada");
    e = EscoreAlertaPrecoce("16", "98", "febre", "120", "70");   // not a number: not scored
    EXPECT_EQ(s(e.cor), "Nada");

    // Takes both ends of each band where there are two: 1 and 4, 5 and 6, then 7 and the high
    // value 15.
    const struct {
        int total;
        const char* cor;
    } faixas[] = {{0, "Azul"}, {1, "Verde"}, {4, "Verde"}, {5, "Laranja"}, {6, "Laranja"}, {7, "Vermelho"}, {15, "Vermelho"}};
    for (const auto& f : faixas) EXPECT_EQ(s(CorDoEscore(f.total)), f.cor) << f.total;
}

// A letter or number without a name gives an empty text. For "5" the flag decides whether the name
// exists at all, while "9" has one even with the flag off.
TEST(Precificacao, NomesEImc)
{
    EXPECT_EQ(s(NomeTipoAtend("N")), "N-Pronto Atendimento-Emergência");
    EXPECT_EQ(s(NomeTipoAtend("F")), "");
    EXPECT_EQ(s(NomeTipoAtend1("5", false)), "");
    EXPECT_EQ(s(NomeTipoAtend1("5", true)), "5-NeoNatal");
    EXPECT_EQ(s(NomeTipoAtend1("9", false)), "9-Pediátrico");
    EXPECT_EQ(s(NomeATipo("3")), "3-UTI");
    // Height in metres comes first and weight second: 70 / (1.70 * 1.70) is 24.2214..., which R2
    // brings to 24.22. Swapped arguments would compile just as well.
    EXPECT_DOUBLE_EQ(R2(IndiceMassaCorporal(1.70, 70)), 24.22);
}

}  // namespace
