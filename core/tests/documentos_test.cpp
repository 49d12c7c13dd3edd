/*
 * Checks the validators of Brazilian document numbers, the match of a CEP with its state, a Luhn
 * check digit, a mobile number filter and two code lookups, mostly through tables of literal
 * inputs. Where a message to the user is part of the result, it is announced to ScriptedMessages
 * before the call and settled with verifyDone after it.
 */
#include "core/Documentos.h"
#include "tests/support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace core;
using tav::test::ScriptedMessages;

struct DocumentoCaso {
    const char* numero;
    bool valido;
};

TEST(Documentos, CPF)
{
    // In 10000000108 the first sum is 1 * 10 + 1 * 2 = 12, remainder 1; 11 - 1 would be 10, which
    // is no single digit, so 0 stands there. Punctuation is not stripped, so a masked number
    // fails.
    const DocumentoCaso casos[] = {
        {"12345678909", true},  {"52998224725", true},  {"00000000191", true},  {"11144477735", true},
        {"10000000108", true},    // first remainder 1: check digit 0
        {"12345678900", false}, {"12345678919", false}, {"52998224752", false},
        {"1234567890", false},  // short
        {"1234567890a", false}, {"123.456.789-09", false}, {"", false},
        {"11111111111", false},  // right digits but one repeated digit
        {"00000000000", false},
    };
    ScriptedMessages msgs;
    for (const auto& c : casos) EXPECT_EQ(ValidaCPF(QString::fromUtf8(c.numero)), c.valido) << c.numero;
    // ConfereDigitosCPF does the arithmetic alone, and a repeated digit satisfies it; refusing
    // such numbers is left to ValidaCPF.
    EXPECT_TRUE(ConfereDigitosCPF(QStringLiteral("11111111111")));
    EXPECT_TRUE(ConfereDigitosCPF(QStringLiteral("00000000000")));
    EXPECT_FALSE(ConfereDigitosCPF(QStringLiteral("11111111112")));
    EXPECT_TRUE(ConfereDigitosCPF(QStringLiteral("52998224725")));
}

TEST(Documentos, CNPJ)
{
    // The wrong numbers alter the last digit or swap the two check digits (81 as 18), besides the
    // short, masked and lettered ones.
    const DocumentoCaso casos[] = {
        {"11222333000181", true}, {"00000000000191", true}, {"19100000000191", true},
        {"11222333000182", false}, {"11222333000118", false}, {"1122233300018", false},
        {"11.222.333/0001-81", false}, {"1122233300018X", false}, {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ValidaCNPJ(QString::fromUtf8(c.numero)), c.valido) << c.numero;
}

TEST(Documentos, CNSDefinitivoEProvisorio)
{
    // The first 11 digits are weighted 15 down to 5. For 10000000006 that is 15 + 30 = 45,
    // remainder 1, which would need a digit of 10; so 2 is added, 47 leaves 3, and the number ends
    // in 001 and 11 - 3 = 8.
    const DocumentoCaso definitivos[] = {
        {"123456789010000", true}, {"200000000000003", true},
        {"100000000060018", true},  // remainder 1: "001" and the second digit
        {"100000000060008", false}, {"123456789010001", false}, {"200000000000030", false},
        {"123456789010000 ", false},  // a trailing blank never matches
        {"12345678901000", false}, {"", false},
    };
    for (const auto& c : definitivos) EXPECT_EQ(ValidaCNS(QString::fromUtf8(c.numero)), c.valido) << c.numero;
    // Here the sum of 15 digits weighted 15 down to 1 must divide by 11: 7 * 15 + 5 = 110. All
    // zeros sum to 0 and pass.
    const DocumentoCaso provisorios[] = {
        {"700000000000005", true}, {"700000000000006", false}, {"000000000000000", true},
        {"70000000000000", false}, {"70000000000000x", false},
    };
    for (const auto& c : provisorios)
        EXPECT_EQ(ValidaCNSProvisorio(QString::fromUtf8(c.numero)), c.valido) << c.numero;
}

TEST(Documentos, CEPPorEstado)
{
    // A blank CEP passes even for an unknown state. 693 is RR and 694 is AM, so two leading digits
    // do not settle the state, and 70040010 is accepted for both DF and GO.
    const struct {
        const char* cep;
        const char* uf;
        bool valido;
    } casos[] = {
        {"", "SP", true},        {"   ", "XX", true},      {"01000001", "SP", true}, {"01000001", "RJ", false},
        {"01000001", "sp", false}, {"20040020", "RJ", true}, {"69300000", "RR", true}, {"69300000", "AM", false},
        {"69400000", "AM", true},  {"70040010", "DF", true}, {"70040010", "GO", true}, {"99999999", "RS", true},
        {"2004002", "RJ", false},  // short: fewer than three final digits
        {"30130-150", "MG", true}, {"30.130-150", "MG", true}, {"30130-150", "SP", false},
    };
    ScriptedMessages msgs;
    for (const auto& c : casos)
        EXPECT_EQ(ValidaCEP(QString::fromUtf8(c.cep), QString::fromUtf8(c.uf)), c.valido) << c.cep << " " << c.uf;
    // None of the cases above, refused ones included, may show a message.
    EXPECT_TRUE(msgs.seen().empty()) << msgs.transcript().toStdString();

    msgs.expect(ui::MsgKind::Error, QStringLiteral("C.E.P. tem que ser maior que [01000-000]"));
    EXPECT_FALSE(ValidaCEP(QStringLiteral("01000000"), QStringLiteral("SP")));
    msgs.verifyDone();
}

TEST(Documentos, MatriculaCassi)
{
    // Doubling starts at the last digit: in 18, 8 becomes 16, then 1 + 6 = 7, and with the 1 the
    // sum is 8, so 2 completes the ten. 19 sums to 10 already and gives 0.
    const struct {
        const char* matricula;
        const char* digito;
    } casos[] = {{"7992739871", "3"}, {"123456", "6"}, {"18", "2"}, {"19", "0"}, {"0", "0"}};
    ScriptedMessages msgs;
    for (const auto& c : casos) EXPECT_EQ(DigitoMatriculaCassi(QString::fromUtf8(c.matricula)), c.digito) << c.matricula;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só pode ser digitados números na matricula da cassi"));
    EXPECT_EQ(DigitoMatriculaCassi(QStringLiteral("12-3")), QString());
    msgs.verifyDone();
}

TEST(Documentos, NumerosCelularECodigos)
{
    EXPECT_FALSE(SoNumeros(QString()));
    EXPECT_TRUE(SoNumeros(QStringLiteral("0123")));
    EXPECT_FALSE(SoNumeros(QStringLiteral("12 3")));

    // "00" is the answer for a number not taken as a mobile one. The eight-digit 98765432 gains
    // 011, the first three characters of empresa.
    const QString empresa = QStringLiteral("0113333-4444");
    EXPECT_EQ(FiltraCelular(QStringLiteral("  "), empresa), QStringLiteral("00"));
    EXPECT_EQ(FiltraCelular(QStringLiteral("119876543"), empresa), QStringLiteral("119876543"));
    EXPECT_EQ(FiltraCelular(QStringLiteral("98765432"), empresa), QStringLiteral("01198765432"));
    EXPECT_EQ(FiltraCelular(QStringLiteral("33334444"), empresa), QStringLiteral("00"));
    EXPECT_EQ(FiltraCelular(QStringLiteral("117765432"), empresa), QStringLiteral("00"));
    EXPECT_EQ(FiltraCelular(QStringLiteral("11"), empresa), QStringLiteral("00"));

    EXPECT_EQ(CodigoIBGEUF(QStringLiteral("SP")), QStringLiteral("35"));
    EXPECT_EQ(CodigoIBGEUF(QStringLiteral("DF")), QStringLiteral("53"));
    // The lookups are case-sensitive, and an unknown key gives an empty text.
    EXPECT_EQ(CodigoIBGEUF(QStringLiteral("sp")), QString());
    EXPECT_EQ(CodigoConselhoTISS(QStringLiteral("CREFONO")), QStringLiteral("4"));
    EXPECT_EQ(CodigoConselhoTISS(QStringLiteral("CRFA")), QStringLiteral("4"));
    EXPECT_EQ(CodigoConselhoTISS(QStringLiteral("CRTR")), QStringLiteral("15"));
    EXPECT_EQ(CodigoConselhoTISS(QStringLiteral("crm")), QString());
}

}  // namespace
