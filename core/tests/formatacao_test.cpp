/*
 * Checks text, number and phone helpers through tables of inputs and expected results, with a loop
 * in most tests that calls the helper and prints the failing input. Accented literals enter
 * through q as UTF-8 and results are compared through s. Tests that need the Brazilian locale
 * share a fixture that swaps Qt's process-wide default and puts it back, so other tests are
 * unaffected. The amounts in words run as a parameterised suite, and the rounding they depend on
 * has its own table.
 */
#include "core/Arredonda.h"
#include "core/Formatacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>

namespace {

using namespace core;

using tav::test::s;
// Decodes explicitly as UTF-8, so that a literal such as "Ávila" becomes five characters and not
// six bytes; helpers that cut, count or map characters would otherwise be tested on broken text.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The program runs with the Brazilian locale (decimal comma, dot grouping);
// the number routines must not pick up either.
class ComLocalBrasileiro : public ::testing::Test
{
protected:
    // Later default-constructed QLocale objects take this locale, which is how a routine that
    // formats with the default would betray itself, for example with "1.234" instead of "001234".
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(m_anterior); }

private:
    // A default-constructed QLocale copies the current default. GoogleTest builds the fixture
    // object before it calls SetUp, so this holds the locale from before the switch; assigning it
    // after setDefault would restore the wrong one.
    QLocale m_anterior;
};

// ---------------------------------------------------------------- filling

TEST_F(ComLocalBrasileiro, PreencheZerosRoundsToTheTenthThenDropsTheDecimal)
{
    // Two steps are pinned: 12.96 goes to 13.0 and loses its decimal to give 13, while 12.94 goes
    // to 12.9 and gives 12. Rounding straight to a whole number would give 13 for both, and plain
    // truncation 12 for both.
    const struct
    {
        double valor;
        // A minimum width, not a fixed one: zeros are added up to it, and a longer number passes
        // through whole.
        int largura;
        const char* esperado;
    } casos[] = {
        {12.96, 5, "00013"},  // 13,0
        {12.94, 5, "00012"},  // 12,9
        {12.5, 5, "00012"},
        {0.0, 3, "000"},
        {1234.56, 6, "001234"},  // no group separator in between
        {1234567.0, 3, "1234567"},  // longer than the width: not cut
        {7.0, 0, "7"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(PreencheZeros(c.valor, c.largura)), c.esperado) << c.valor << " width " << c.largura;
}

// Repeats two of the fixture's values under the C locale. Equal results under both locales are
// what shows independence; either test alone would pass for a routine tied to that one locale.
TEST(Formatacao, PreencheZerosDoesNotDependOnTheLocale)
{
    // Must be built before setDefault, since it captures whatever default is in force. The checks
    // below use EXPECT, which carries on after a failure, so the restoring line is still reached.
    const QLocale anterior;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(s(PreencheZeros(12.96, 5)), "00013");
    EXPECT_EQ(s(PreencheZeros(1234.56, 6)), "001234");
    QLocale::setDefault(anterior);
}

// The width counts digits and leaves the sign out: -5 at width 3 gives "-005", four characters
// long. AlinhaNumero treats the sign the other way. Zero at width 0 still gives one digit.
TEST(Formatacao, PreencheZerosInteiro)
{
    const struct
    {
        qint64 valor;
        int largura;
        const char* esperado;
    } casos[] = {
        {5, 3, "005"}, {-5, 3, "-005"}, {12345, 3, "12345"}, {0, 0, "0"}, {0, 4, "0000"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(PreencheZerosInteiro(c.valor, c.largura)), c.esperado) << c.valor << " width " << c.largura;
}

// The result is the leftmost part of fill plus text, so the text itself can be lost. With "7",
// "ab" and width 4 the fill gives "ab7", then "abab7", and the first four characters are "abab".
// An empty fill leaves the text shorter than the width.
TEST(Formatacao, PreencheEsquerda)
{
    const struct
    {
        const char* texto;
        const char* preenchimento;
        int largura;
        const char* esperado;
    } casos[] = {
        {"12345", "0", 3, "123"},  // cut at the right
        {"7", "0", 3, "007"},
        {"7", "ab", 4, "abab"},  // a longer fill overshoots and is cut
        {"", " ", 2, "  "},
        {"7", "", 3, "7"},  // no fill: nothing to put in front
        {"abc", "0", 0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(PreencheEsquerda(q(c.texto), q(c.preenchimento), c.largura)), c.esperado)
            << c.texto << " / " << c.preenchimento << " / " << c.largura;
}

// Blanks go at the right and excess is cut at the right, which suits columns of fixed width. Zero
// and negative widths both give an empty text rather than the input.
TEST(Formatacao, CompletaEspacosGivesExactlyTheWidth)
{
    const struct
    {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"ABCDEFGHIJ", 4, "ABCD"}, {"AB", 4, "AB  "}, {"", 2, "  "}, {"AB", 0, ""}, {"AB", -1, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(CompletaEspacos(q(c.texto), c.largura)), c.esperado) << c.texto << " / " << c.largura;
}

// The blanks around the text go before the width is measured: "  AB  " becomes "AB", and three
// blanks in front make five. A width smaller than the text, zero included, returns the trimmed
// text whole, unlike CompletaEspacos.
TEST(Formatacao, AlinhaDireitaTrimsAndNeverCuts)
{
    const struct
    {
        const char* texto;
        int largura;
        const char* esperado;
    } casos[] = {
        {"ABCDEFGHIJ", 4, "ABCDEFGHIJ"}, {"  AB  ", 5, "   AB"}, {"AB", 0, "AB"}, {"", 2, "  "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(AlinhaDireita(q(c.texto), c.largura)), c.esperado) << c.texto << " / " << c.largura;
}

// Here the minus sign takes up one place of the width: -42 in 5 places has two blanks, where 42
// has three. A number wider than the field is kept whole.
TEST(Formatacao, AlinhaNumero)
{
    EXPECT_EQ(s(AlinhaNumero(42, 5)), "   42");
    EXPECT_EQ(s(AlinhaNumero(-42, 5)), "  -42");
    EXPECT_EQ(s(AlinhaNumero(123456, 3)), "123456");
}

// A count of zero or below gives an empty text, so a caller may pass a computed difference without
// checking its sign first.
TEST(Formatacao, RepeteTexto)
{
    EXPECT_EQ(s(RepeteTexto(q("ab"), 3)), "ababab");
    EXPECT_EQ(s(RepeteTexto(q("ab"), 0)), "");
    EXPECT_EQ(s(RepeteTexto(q("ab"), -2)), "");
}

// ---------------------------------------------------------------- clean-up

TEST(Formatacao, RetiraAcentosMapsEveryCharacterOfTheTable)
{
    // The mapping is one character for one, so the text keeps its length: the apostrophe of
    // "D'Ávila" turns into a blank and does not vanish. The ordinal signs map to plain letters
    // too, which is why "nº" becomes "no".
    const struct
    {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA C EEEE IIII N OOOOO UUUU"},
        {"àáâãäª ç èéêë ìíîï ñ òóôõöº ùúûü", "aaaaaa c eeee iiii n oooooo uuuu"},
        {"D'Ávila", "D Avila"},
        {"AÇÃO Médica nº 1", "ACAO Medica no 1"},
        {"ÿÝßÆ€", "ÿÝßÆ€"},  // outside the table: unchanged
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(RetiraAcentos(q(c.texto))), c.esperado) << c.texto;
}

// Two different treatments of quotes sit side by side. RetiraAspas puts a blank in place of both
// kinds, and DuplicaAspas doubles the single quote, the way SQL writes one inside a literal; two
// quotes in a row therefore become four.
TEST(Formatacao, QuotesAndCharacters)
{
    EXPECT_EQ(s(RetiraAspas(q("a\"b'c"))), "a b c");
    EXPECT_EQ(s(DuplicaAspas(q("D'Ávila"))), "D''Ávila");
    EXPECT_EQ(s(DuplicaAspas(q("''"))), "''''");
    // Takes out every occurrence, so both dots go. TrocaCaractere with an empty replacement stops
    // after the first one, which makes the two not interchangeable for grouped numbers.
    EXPECT_EQ(s(RetiraCaractere(q("1.234.567"), u'.')), "1234567");
    EXPECT_EQ(s(RetiraEspacos(q(" a b  c "))), "abc");
}

// The whole searched text decides where the match is, but one character leaves. For "abcabc" with
// "bc" and "X" the match starts at the first b; that b goes, X takes its place and the c stays,
// giving "aXcabc". An empty search text changes nothing.
TEST(Formatacao, TrocaCaractereTakesOutOnlyTheFirstCharacterOfTheMatch)
{
    const struct
    {
        const char* texto;
        const char* procurado;
        const char* novo;
        const char* esperado;
    } casos[] = {
        {"1.234,56", ".", "", "1234,56"},
        {"1.234.567", ".", "", "1234.567"},  // first occurrence only
        {"a\r\nb", "\r\n", "", "a\nb"},  // the line feed stays
        {"abcabc", "bc", "X", "aXcabc"},
        {"ABC", "b", "x", "ABC"},  // case-sensitive
        {"abc", "", "x", "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TrocaCaractere(q(c.texto), q(c.procurado), q(c.novo))), c.esperado) << c.texto;
}

// Counterpart of TrocaCaractere: the same "abcabc", "bc" and "X" give "aXabc" here, because both
// matched characters leave. Later matches remain, so a caller who wants them gone has to call
// again.
TEST(Formatacao, SubstituiTextoReplacesTheWholeFirstMatch)
{
    const struct
    {
        const char* texto;
        const char* procurado;
        const char* novo;
        const char* esperado;
    } casos[] = {
        {"abcabc", "bc", "X", "aXabc"},
        {"<p>texto</p><p>", "<p>", "", "texto</p><p>"},
        {"&Aacute;GUA &Aacute;", "&Aacute;", "Á", "ÁGUA &Aacute;"},
        {"a\r\nb", "\r\n", " ", "a b"},
        {"abc", "z", "x", "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(SubstituiTexto(q(c.texto), q(c.procurado), q(c.novo))), c.esperado) << c.texto;
}

// Turns a menu caption into plain text: a single mark goes, and a doubled one stands for one
// visible character, so "P&&D" gives "P&D".
TEST(Formatacao, RetiraEComercial)
{
    const struct
    {
        const char* legenda;
        const char* esperado;
    } casos[] = {
        {"&Arquivo", "Arquivo"}, {"Sai&r", "Sair"}, {"P&&D", "P&D"}, {"&&", "&"},
        {"&", "&"},  // would be empty: unchanged
        {"Sem", "Sem"}, {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(RetiraEComercial(q(c.legenda))), c.esperado) << c.legenda;
    // This variant knows no pairs and has no exception for a lone mark: "&P&&D" loses all three,
    // and "&" becomes empty where RetiraEComercial would return it unchanged.
    EXPECT_EQ(s(RetiraTodosEComercial(q("&P&&D"))), "PD");
    EXPECT_EQ(s(RetiraTodosEComercial(q("&"))), "");
}

// ---------------------------------------------------------------- amounts in words

struct Extenso
{
    // Given as a double on purpose: values such as 0.29 have no exact binary form, and turning
    // them into whole cents is part of what is tested.
    double valor;
    const char* esperado;
    // The names as the receipts give them, "REAL " and "REAIS ", blank and all.
    bool nomesComBranco = false;
};

class ValorExtensoReais : public ::testing::TestWithParam<Extenso>
{
};

// Runs once for each Extenso in the list below. The names are built from the flag, so one set of
// expected texts serves both ways of passing them.
TEST_P(ValorExtensoReais, WritesTheAmount)
{
    const Extenso& c = GetParam();
    const QString singular = c.nomesComBranco ? q("REAL ") : q("REAL");
    const QString plural = c.nomesComBranco ? q("REAIS ") : q("REAIS");
    EXPECT_EQ(s(ValorExtenso(singular, plural, c.valor)), c.esperado) << c.valor << (c.nomesComBranco ? " (nomes com branco)" : "");
}

// The rows fix the joining words. "DE" stands before the name when the last group that is not zero
// is millions or billions: 1000000 gives "UM MILHAO DE REAIS", but 1000500 gives no "DE". Rounding
// to cents comes before the choice of words, so 999999999.995 carries through every group into "UM
// BILHAO", and -0.001 becomes zero and loses its sign as well as its words.
INSTANTIATE_TEST_SUITE_P(
    Formatacao, ValorExtensoReais,
    ::testing::Values(
        Extenso{0, ""}, Extenso{1, "UM REAL"}, Extenso{1.5, "UM REAL E CINQUENTA CENTAVOS"},
        Extenso{1.01, "UM REAL E UM CENTAVO"}, Extenso{0.01, "UM CENTAVO"},
        Extenso{0.29, "VINTE E NOVE CENTAVOS"},  // 0.29 * 100 is 28.999...
        Extenso{2, "DOIS REAIS"}, Extenso{1.999, "DOIS REAIS"}, Extenso{13, "TREZE REAIS"},
        Extenso{21, "VINTE E UM REAIS"}, Extenso{100, "CEM REAIS"}, Extenso{101, "CENTO E UM REAIS"},
        Extenso{115, "CENTO E QUINZE REAIS"}, Extenso{110, "CENTO E DEZ REAIS"},
        Extenso{1000, "UM MIL REAIS"}, Extenso{2001, "DOIS MIL E UM REAIS"},
        Extenso{100000, "CEM MIL REAIS"}, Extenso{1000000, "UM MILHAO DE REAIS"},
        Extenso{1000500, "UM MILHAO E QUINHENTOS REAIS"}, Extenso{1200000, "UM MILHAO E DUZENTOS MIL REAIS"},
        Extenso{1100000, "UM MILHAO E CEM MIL REAIS"}, Extenso{1001000, "UM MILHAO E UM MIL REAIS"},
        Extenso{2500000, "DOIS MILHOES E QUINHENTOS MIL REAIS"},
        Extenso{3000000.5, "TRES MILHOES DE REAIS E CINQUENTA CENTAVOS"},
        Extenso{1234.56, "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        Extenso{999999999.99, "NOVECENTOS E NOVENTA E NOVE MILHOES NOVECENTOS E NOVENTA E NOVE MIL E "
                              "NOVECENTOS E NOVENTA E NOVE REAIS E NOVENTA E NOVE CENTAVOS"},
        // Exact halves of a cent go to the even cent.
        Extenso{0.125, "DOZE CENTAVOS"}, Extenso{0.135, "QUATORZE CENTAVOS"}, Extenso{0.005, ""},
        Extenso{1.005, "UM REAL"}, Extenso{2.675, "DOIS REAIS E SESSENTA E OITO CENTAVOS"},
        // A negative amount keeps its sign; a billion is written, not lost.
        Extenso{-0.125, "MENOS DOZE CENTAVOS"}, Extenso{-2, "MENOS DOIS REAIS"},
        Extenso{-1234.56, "MENOS UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        Extenso{-0.001, ""}, Extenso{999999999.995, "UM BILHAO DE REAIS"},
        Extenso{2000000001, "DOIS BILHOES E UM REAIS"},
        Extenso{1500000000, "UM BILHAO E QUINHENTOS MILHOES DE REAIS"},
        Extenso{1000100000, "UM BILHAO E CEM MIL REAIS"},
        Extenso{1234000000.5, "UM BILHAO DUZENTOS E TRINTA E QUATRO MILHOES DE REAIS E CINQUENTA CENTAVOS"},
        // Beyond the words the amount is written in figures.
        Extenso{1e12, "1.000.000.000.000,00 REAIS"}, Extenso{-1234567890123.4, "-1.234.567.890.123,40 REAIS"},
        // Names ending in a blank: one blank before the cents' "E", wherever the name falls.
        Extenso{116.5, "CENTO E DEZESSEIS REAIS E CINQUENTA CENTAVOS", true}, Extenso{1.01, "UM REAL E UM CENTAVO", true},
        Extenso{1000.5, "UM MIL REAIS E CINQUENTA CENTAVOS", true},
        Extenso{3000000.5, "TRES MILHOES DE REAIS E CINQUENTA CENTAVOS", true}, Extenso{0.5, "CINQUENTA CENTAVOS", true},
        Extenso{116, "CENTO E DEZESSEIS REAIS", true}, Extenso{1e12, "1.000.000.000.000,00 REAIS", true}));

// What counts as a half is the decimal value, not the binary one. The double for 2.675 lies
// slightly below it, yet the result is 2.68, because 8 is the even digit; 2.665 gives 2.66. A
// value clearly past the half, such as 12.3450001, rounds up. At 1e16 + 2 a double has no decimals
// left and the value must come back unharmed.
TEST(Formatacao, ArredondaTakesHalvesToEven)
{
    const struct
    {
        double valor;
        int casas;
        double esperado;
    } casos[] = {
        {0.125, 2, 0.12}, {0.135, 2, 0.14}, {2.675, 2, 2.68}, {2.665, 2, 2.66}, {1.005, 2, 1.0},
        {-0.125, 2, -0.12}, {-2.675, 2, -2.68}, {0.1 + 0.2, 2, 0.3}, {12.344999, 2, 12.34},
        {12.3450001, 2, 12.35}, {2.5, 0, 2.0}, {3.5, 0, 4.0}, {0.0625, 3, 0.062}, {1e16 + 2, 2, 1e16 + 2},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Arredonda(c.valor, c.casas), c.esperado) << c.valor << " em " << c.casas << " casas";
}

// With empty names the result is the bare number, as a count of days needs it. Passing false as
// the last argument keeps one blank at the end for text that follows; the call without it gives
// none.
TEST(Formatacao, ValorExtensoOfDaysWithAndWithoutTheFinalBlank)
{
    EXPECT_EQ(s(ValorExtenso({}, {}, 5)), "CINCO");
    EXPECT_EQ(s(ValorExtenso({}, {}, 5, false)), "CINCO ");
    EXPECT_EQ(s(ValorExtenso({}, {}, 1, false)), "UM ");
    EXPECT_EQ(s(ValorExtenso({}, {}, 30, false)), "TRINTA ");
    EXPECT_EQ(s(ValorExtenso({}, {}, 120, false)), "CENTO E VINTE ");
    // With a currency name present, false adds no blank at the end, so the argument matters for
    // the bare number but not for this amount.
    EXPECT_EQ(s(ValorExtenso(q("REAL"), q("REAIS"), 1000, false)), "UM MIL REAIS");
}

// Uses an amount with thousands and cents, the two places where a decimal comma or a dot between
// groups could upset the splitting.
TEST_F(ComLocalBrasileiro, ValorExtensoIgnoresTheLocale)
{
    EXPECT_EQ(s(ValorExtenso(q("REAL"), q("REAIS"), 1234.56)),
              "UM MIL E DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS");
}

// ---------------------------------------------------------------- names and texts

TEST(Formatacao, AbreviaNome)
{
    // The first and last words stay, and a word in between shrinks to its initial and a dot once
    // it has four letters or more. Outer blanks are trimmed but double blanks inside are kept. The
    // row of single letters puts "UVXZ" in place 21, so the rule has to hold beyond twenty words.
    const struct
    {
        const char* nome;
        const char* esperado;
    } casos[] = {
        {"MARIA DA CONCEICAO SOUZA SANTOS", "MARIA DA C. S. SANTOS"},
        {"JOSE SILVA", "JOSE SILVA"},
        {"  JOSE SILVA  ", "JOSE SILVA"},
        {"JOSE", "JOSE"},
        {"", ""},
        {"JOAO LUIZ SILVA", "JOAO L. SILVA"},  // four letters: shortened
        {"JOAO ANA SILVA", "JOAO ANA SILVA"},  // three: kept
        {"ANA  MARIA SOUZA", "ANA  M. SOUZA"},  // two blanks give an empty word
        {"ÁLVARO ÉDSON ÍTALO", "ÁLVARO É. ÍTALO"},
        {"A B C D E F G H I J K L M N O P Q R S T UVXZ WORD", "A B C D E F G H I J K L M N O P Q R S T U. WORD"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(AbreviaNome(q(c.nome))), c.esperado) << c.nome;
}

// Plain text and RTF go through the same call. A line break at the end adds no line. A line with
// quotes is wrapped in quotes with the inner ones doubled, while a blank in a line does not cause
// wrapping. An empty line gets "" when it stands alone, but stays bare between two others.
TEST(Formatacao, TextoDoRTFJoinsLinesWithCarriageReturns)
{
    const struct
    {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"linha 1\r\nlinha 2", "linha 1\rlinha 2"},
        {"linha 1\r\nlinha 2\r\n", "linha 1\rlinha 2"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Primeira\\par Segunda\\par }", "Primeira\rSegunda"},
        {"{\\rtf1\\ansi\\ansicpg1252 Jos\\'e9 \\u8364?\\par}", "José €"},
        {"Disse \"sim\"\r\nfim", "\"Disse \"\"sim\"\"\"\rfim"},
        {"\r\n", "\"\""},  // one empty line
        {"{\\rtf1 \\par\\par }", "\"\""},
        {"", ""},
        {"a\r\n\r\nb", "a\r\rb"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TextoDoRTF(q(c.texto), false)), c.esperado) << c.texto;
}

// In this mode a line break becomes a blank and quotes are dropped. In the first row the blank
// after \par belongs to the control word, so the break and two more blanks make three before "na";
// halving pairs once leaves two there, and one before "perna".
TEST(Formatacao, TextoDoRTFOnOneLine)
{
    const struct
    {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"{\\rtf1 Dor \"forte\"\\par   na  perna\\par}", "Dor forte  na perna"},  // one pass: 3 blanks give 2
        {"HMA:\r\n\r\nAMF:( )GLAUCOMA  ( )DIABETES", "HMA: AMF:( )GLAUCOMA ( )DIABETES"},
        {"\"\"", ""},
        {"{\\rtf1\\ansi linha\\line quebrada}", "linha quebrada"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TextoDoRTF(q(c.texto), true)), c.esperado) << c.texto;
}

// Both markers are looked up from the start of the text, independently of each other. That is why
// "<descricao>" with "</codigoGlosa>" gives nothing, although a closing marker also follows later:
// the first one found lies before the start marker.
TEST(Formatacao, TextoEntreMarcas)
{
    tav::test::ScriptedMessages mensagens;  // no message may appear
    const QString xml = q("<a><codigoGlosa>1705</codigoGlosa><descricao>x</descricao>"
                          "<codigoGlosa>9999</codigoGlosa></a>");
    const struct
    {
        const char* inicio;
        const char* fim;
        const char* esperado;
    } casos[] = {
        {"<codigoGlosa>", "</codigoGlosa>", "1705"},  // first occurrences
        {"<descricao>", "</descricao>", "x"},
        {"<a>", "</a>", "<codigoGlosa>1705</codigoGlosa><descricao>x</descricao><codigoGlosa>9999</codigoGlosa>"},
        {"<descricao>", "</codigoGlosa>", ""},  // the end marker comes first
        {"<ausente>", "</a>", ""},
        {"<a>", "</ausente>", ""},
        {"<a>", "<a>", ""},
        {"", "</a>", ""},
        {"<a>", "", ""},
        {"<codigoGlosa>", "<", ""},  // ends right where it starts: "<a>" is found first
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TextoEntreMarcas(xml, q(c.inicio), q(c.fim))), c.esperado) << c.inicio << " " << c.fim;
    // A missing or empty marker has to be reported by the empty result alone; a dialog at this
    // point would stop whoever reads a reply in the background of other work.
    EXPECT_TRUE(mensagens.seen().empty());
}

// Values are cut out by position and not parsed: the character after the colon and the last one
// before the separator are taken for quotes. With null that removes the n and the final l and
// leaves "ul"; with 12 it removes both digits. Callers can count on quoted values only.
TEST(Formatacao, ValorJSON)
{
    const QString json = q("{\"IdClassificacao\":\"3\",\"Relato\":\"Dor torácica\",\"Peso\":\"70\"}");
    const struct
    {
        QString json;
        const char* chave;
        const char* esperado;
    } casos[] = {
        {q("{\"Relato\":\"Dor\"}"), "Relato", "Dor"},
        {json, "IdClassificacao", "3"},
        {json, "Relato", "Dor torácica"},
        {json, "Peso", "70"},  // last key: ends at the brace
        {json, "Altura", "Não encontrado"},
        {q("{\"Relato\":null,\"Peso\":\"70\"}"), "Relato", "ul"},
        {q("{\"Relato\":\"\",\"Peso\":\"70\"}"), "Relato", ""},
        {q("{\"n\":12}"), "n", ""},  // unquoted values are not read
        {q("{\"x\":\"1\"}"), "", "Não encontrado"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(ValorJSON(c.json, q(c.chave))), c.esperado) << c.chave;
}

// A value of 700 letters comes back as its first 600, cut without any sign of it, so a longer text
// can't be told from one of exactly that length.
TEST(Formatacao, ValorJSONReadsAtMost600Characters)
{
    const QString longo = QString(700, u'a');
    EXPECT_EQ(ValorJSON(q("{\"Relato\":\"") + longo + q("\"}"), q("Relato")), QString(600, u'a'));
}

// The count is 24 divided by the number of hours: "6/6 horas" gives 4 and "8/8h" gives 3, so the
// word after the numbers is not needed. Texts without such an interval, the empty one included,
// count as one dose, which keeps a later multiplication from giving zero.
TEST(Formatacao, DosesPorDia)
{
    const struct
    {
        const char* intervalo;
        int doses;
    } casos[] = {
        {"Se Necessário", 1}, {"A critério Médico", 1}, {"1/1 hora", 24}, {"2/2 horas", 12},
        {"3/3 horas", 8},     {"4/4 horas", 6},         {"6/6 horas", 4}, {"8/8 horas", 3},
        {"12/12 horas", 2},   {"24 horas", 1},          {"Dose única", 1}, {"", 1},
        {"1/1", 24},          {"8/8h", 3},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DosesPorDia(q(c.intervalo)), c.doses) << c.intervalo;
}

}  // namespace

// One mask for every phone field: a landline of ten digits (area code and
// eight digits) and a mobile of eleven, however the number was stored.
TEST(Formatacao, MascaraTelefoneLandlinesAndMobiles)
{
    // The masks differ by one digit before the hyphen. The longer one is also the answer for an
    // empty number and for one that fits neither shape, so that a field still being filled has
    // room for eleven digits.
    const char* fixo = "!\\(99\\) 9999-9999;0;_";
    const char* celular = "!\\(99\\) 99999-9999;0;_";
    const struct {
        const char* numero;
        const char* mascara;
        const char* mostrado;
    } casos[] = {
        {"3132221234", fixo, "(31) 3222-1234"},
        {"31 32221234", fixo, "(31) 3222-1234"},
        {"(31) 3222-1234", fixo, "(31) 3222-1234"},
        {"3132000000", fixo, "(31) 3200-0000"},
        {"31999998888", celular, "(31) 99999-8888"},
        {"31 999998888", celular, "(31) 99999-8888"},
        {"(11) 98765-4321", celular, "(11) 98765-4321"},
        {"", celular, ""},
        {"32221234", celular, "32221234"},
        {"319999988881", celular, "319999988881"},
        {"3133337777 ramal 2", celular, "3133337777 ramal 2"},
        {"31 3333-7777 / 3333-8888", celular, "31 3333-7777 / 3333-8888"},
    };
    // The mask and the shown text are checked together because they must agree: a number is
    // reshaped when it has ten or eleven digits, otherwise it appears as stored. "3133337777 ramal
    // 2" has eleven digits in total and still stays as it is, so counting digits without looking
    // at the letters would not do.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(s(MascaraTelefone(q(c.numero))), c.mascara);
        EXPECT_EQ(s(TelefoneFormatado(q(c.numero))), c.mostrado);
    }
}

// The columns whose boxes take the phone mask, by name: numbers of every
// table, not the texts about a phone nor other words holding "FONE" or "FAX".
TEST(ColunaDeTelefone, NumbersOfEveryTableNotTextsAboutThem)
{
    // The name has to end in a word that starts with TELEFONE, CELULAR or FAX, either alone or
    // after an underscore; letter case and outer blanks do not matter. The accented
    // "DESCRIÇÃO_TELEFONE" belongs here although its unaccented form is in the list below, so
    // accents must not be folded before comparing.
    for (const char* c : {"TELEFONE", "TELEFONE1", "telefone2", "TELEFONEPJ", "TELEFONEFORNEC", "CELULAR", "FAX", "FAXGERENCIA",
                          "AIH_PAC_TELEFONE", "UND_TELEFONE", "PC_CELULAR", "PC_TELEFONE", " telefone ", "x_Fax2", "DESCRIÇÃO_TELEFONE"})
        EXPECT_TRUE(ColunaDeTelefone(q(c))) << c;
    // These show the limits: "ENVIAFAX" has the word in the middle, "FAX_OBS" has another word
    // after it, and "TELEFONE_" ends in nothing. "DESCRICAO_TELEFONE" ends correctly and is
    // refused for what comes before.
    for (const char* c : {"NOMEFONETICO", "ID_CONTATOS_FONE", "DESCRICAO_TELEFONE", "EXIBICAO_TELEFONE", "ENVIAFAX", "A_NOME", "",
                          " descricao_telefone", "TELEFONE_", "FAX_OBS", "CELULAR_CONTATO", "_", "TELEFONÉ_NOME"})
        EXPECT_FALSE(ColunaDeTelefone(q(c))) << c;
}
