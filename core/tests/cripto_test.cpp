/*
 * Checks Descriptografa against texts worked out by hand, and Criptografa by reading back what it
 * wrote. A plain character is the low byte of the stored one plus an offset taken from the key
 * (its length plus its second character, less its first and the second of the numbers), less a
 * counter that runs from 1 to ciclo and then through 0. Reading stops at a stored character equal,
 * in its full 16 bits, to base minus the key's first two characters.
 */
#include "core/xCripto.h"
#include "tests/support/Scramble.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using core::Criptografa;
using core::Descriptografa;
using core::NumerosCripto;

// With these numbers and the key "Zelador" (7 characters, 'Z' = 90, 'e' = 101)
// each stored byte s gives s + 15 - c, and the terminator is 250 - 191 = ';'.
constexpr NumerosCripto kNumeros{250, 3, 5};
// With "Zelador" the terminator here is 200 - 191 = 9, a control character.
constexpr NumerosCripto kOutros{200, 7, 3};

std::string show(const QString& s)
{
    std::string out;
    for (const QChar ch : s)
        out += "\\u" + QString::number(ch.unicode(), 16).rightJustified(4, u'0').toStdString();
    return out;
}

struct Caso
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* nome;
    QString texto;
    QString chave;
    QString esperado;
};

class DescriptografaCasos : public ::testing::TestWithParam<Caso>
{
};

TEST_P(DescriptografaCasos, GivesThePlainText)
{
    const Caso& c = GetParam();
    const QString plano = Descriptografa(c.texto, c.chave, kNumeros);
    EXPECT_EQ(plano, c.esperado) << show(plano) << " expected " << show(c.esperado);
}

const QString kChaveLonga = QStringLiteral("Zelador");
const QString kY = QString(QChar(0x00FF)); // 1 + 0 - 255 - 3 = -257: codes wrap below zero

INSTANTIATE_TEST_SUITE_P(
    Cripto, DescriptografaCasos,
    ::testing::Values(
        Caso{"EmptyKeyReturnsTextAsIs", QStringLiteral("qualquer \u0141 texto;"), QString(),
             QStringLiteral("qualquer \u0141 texto;")},
        Caso{"EmptyText", QString(), kChaveLonga, QString()},
        Caso{"FirstCharIsTerminator", QStringLiteral(";ABC"), kChaveLonga, QString()},
        Caso{"CounterRunsOneToCicloThenZero", QStringLiteral("AAAAAAA"), kChaveLonga, QStringLiteral("ONMLKPO")},
        Caso{"CharsAfterTerminatorIgnored", QStringLiteral("ABC;XYZ"), kChaveLonga, QStringLiteral("OOO")},
        Caso{"NoTerminatorRunsToTheEnd", QStringLiteral("ABC"), kChaveLonga, QStringLiteral("OOO")},
        Caso{"HighByteOfTextIgnored", QStringLiteral("\u0141BC"), kChaveLonga, QStringLiteral("OOO")},
        Caso{"HighByteMakesTerminatorPlainChar", QStringLiteral("A\u013BC"), kChaveLonga, QStringLiteral("OHO")},
        Caso{"HighByteOfKeyIgnored", QStringLiteral("ABC"), QStringLiteral("\u015Aelador"), QStringLiteral("OOO")},
        // One character: 1 + 0 - 90 - 3 = -92.
        Caso{"OneCharKeyCountsSecondAsZero", QStringLiteral("\u00BA\u00BA"), QStringLiteral("Z"), QStringLiteral("]\\")},
        // Terminator 250 - 255 wraps to 0xFFFB; a stored 0xFB is only its low byte.
        Caso{"SixteenBitWrap", QStringLiteral("A\u00FB"), kY, QString(QChar(0xFF3F)) + QChar(0xFFF8)},
        Caso{"WrappedTerminator", QStringLiteral("A\uFFFBA"), kY, QString(QChar(0xFF3F))}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

TEST(Cripto, HighByteChangesNothingExceptAtTheTerminator)
{
    const QString texto = QStringLiteral("AB;CD");
    const QString plano = Descriptografa(texto, kChaveLonga, kNumeros);
    ASSERT_EQ(plano, QStringLiteral("OO"));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        for (const quint16 alto : {0x0100, 0xAB00, 0xFF00}) {
            QString outro = texto;
            // The codes in texto are below 256, so the OR sets the high byte and leaves the low
            // one alone. At position 2 reading then goes on: ';' gives 59 + 15 - 3 = 71, 'G', and
            // C and D give N twice.
            outro[i] = QChar(quint16(texto.at(i).unicode() | alto));
            const QString resultado = Descriptografa(outro, kChaveLonga, kNumeros);
            // Position 2 holds the terminator: with a high byte it is plain text.
            EXPECT_EQ(resultado, i == 2 ? QStringLiteral("OOGNN") : plano) << "position " << i << " high " << alto;
        }
    }
}

TEST(Cripto, PositionOneAndCicloPlusTwoShareTheCounter)
{
    // With ciclo 3 the counters are 1, 2, 3, 0, 1: indexes 0 and 4 agree while index 3 differs.
    // The text is one repeated character, so the counter is the sole source of difference.
    for (const int ciclo : {0, 1, 3, 5, 9}) {
        const NumerosCripto n{250, 3, ciclo};
        const QString plano = Descriptografa(QString(ciclo + 2, u'x'), kChaveLonga, n);
        ASSERT_EQ(plano.size(), ciclo + 2);
        EXPECT_EQ(plano.at(0), plano.at(ciclo + 1)) << "ciclo " << ciclo;
        // With ciclo 0 this index is 0 itself, and the character would be compared with itself.
        if (ciclo > 0) { // position ciclo + 1 has the counter at 0
            EXPECT_NE(plano.at(0), plano.at(ciclo)) << "ciclo " << ciclo;
        }
    }
}

TEST(Cripto, CriptografaRoundTrips)
{
    struct Caso { QString chave; QString plano; };
    const Caso casos[] = {
        {QStringLiteral("Z"), QStringLiteral("SYSDBA")},
        {QStringLiteral("Z"), QStringLiteral("masterkey")},
        {QStringLiteral("\u0105"), QStringLiteral("Conceição São José")},
        {kChaveLonga, QStringLiteral("Conceição São José")},
        {kChaveLonga, QStringLiteral("ação ÁÉÍÓÚ çÇ ñ ü")},
        {QStringLiteral("senha12"), QStringLiteral("SYSDBA")},
        {kChaveLonga, QString()},
    };
    for (const NumerosCripto& n : {kNumeros, kOutros}) {
        for (const Caso& c : casos) {
            const QString texto = Criptografa(c.plano, c.chave, n);
            ASSERT_EQ(texto.size(), c.plano.size() + 1);
            // The last character is left out because the terminator may exceed one byte: for
            // "senha12" and base 200 it is 200 - 115 - 101 = -16, which wraps to 0xFFF0.
            for (qsizetype j = 0; j + 1 < texto.size(); ++j)
                EXPECT_LT(texto.at(j).unicode(), 256);
            EXPECT_EQ(Descriptografa(texto, c.chave, n), c.plano)
                << c.chave.toStdString() << " / " << c.plano.toStdString() << " base " << n.base;
            // Without the terminator the text still gives back the same plain text.
            EXPECT_EQ(Descriptografa(texto.chopped(1), c.chave, n), c.plano);
        }
    }
}

TEST(Cripto, CriptografaRefusesWhatCannotBeStored)
{
    struct Caso { const char* porque; QString chave; QString plano; };
    // The 'ç' of "ação" would be stored as 231 + 2 + 92 = 325, more than a byte holds. An empty
    // key is refused here although Descriptografa accepts one and returns the text unchanged.
    const Caso casos[] = {
        // 'C' at counter 1 would be stored as 160, the terminator of key "Z".
        {"lands on the terminator", QStringLiteral("Z"), QStringLiteral("Conceição")},
        {"beyond one byte", QStringLiteral("Z"), QStringLiteral("ação")},
        {"not a Latin-1 char", kChaveLonga, QStringLiteral("\u0141ukasz")},
        {"empty key", QString(), QStringLiteral("abc")},
        {"too long", kChaveLonga, QString(255, u'a')},
    };
    for (const Caso& c : casos)
        EXPECT_THROW(Criptografa(c.plano, c.chave, kNumeros), std::invalid_argument) << c.porque;
    // 254 characters and the terminator make 255 stored ones; one character more is the refused
    // case above.
    EXPECT_NO_THROW(Criptografa(QString(254, u'a'), kChaveLonga, kNumeros));
}

} // namespace
