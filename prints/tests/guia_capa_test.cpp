// The rules of the admission authorisation guide and of the treatment cover
// that decide what they print.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "prints/CapaProntuarioUnimed.h"
#include "prints/GuiaAutoriza1.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Only "1" asks for an admission; any other kind tried here, blank ones included, falls to the
// extension title.
TEST(GuiaAutoriza, KindTitleAdmissionTypeAndAccommodation)
{
    EXPECT_EQ(s(guiaautoriza::Titulo(QStringLiteral("1"))), "GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO");
    for (const char* tipo : {"2", "", " "})
        EXPECT_EQ(s(guiaautoriza::Titulo(QString::fromLatin1(tipo))), "GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO DE INTERNAÇÃO") << tipo;
    const struct {
        const char* fatura;
        bool cirurgica;
    } faturas[] = {{"5", true}, {"6", true}, {"4", false}, {"1", false}, {"", false}};
    // Invoice types 5 and 6 count as surgical; the neighbour 4 and an empty type do not.
    for (const auto& f : faturas) EXPECT_EQ(guiaautoriza::Cirurgica(QString::fromLatin1(f.fatura)), f.cirurgica) << f.fatura;
    const struct {
        const char* guia;
        const char* texto;
    } guias[] = {{"1", "Enfermaria"}, {"2", "Apartamento"}, {"+", "UTI"}, {"4", ""}, {"", ""}};
    for (const auto& g : guias) EXPECT_EQ(s(guiaautoriza::Acomodacao(QString::fromLatin1(g.guia))), g.texto) << g.guia;
}

TEST(GuiaAutoriza, CodesAndNamesOfTheRequestedProcedures)
{
    // Each eight-digit code is masked as 2.2.3-1 digits, so 40301010 becomes 40.30.101-0, and five
    // spaces part the codes. An empty code in the middle is dropped together with its separator.
    EXPECT_EQ(s(guiaautoriza::Codigos({QStringLiteral("40301010"), QStringLiteral("31000010"), QStringLiteral("10101012")})),
              "40.30.101-0     31.00.001-0     10.10.101-2");
    EXPECT_EQ(s(guiaautoriza::Codigos({QStringLiteral("40301010"), QString(), QStringLiteral("10101012")})), "40.30.101-0     10.10.101-2");
    // A code without a name adds none; a first one without a name leaves the separator in front.
    EXPECT_EQ(s(guiaautoriza::Nomes({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})), "A, B, C");
    EXPECT_EQ(s(guiaautoriza::Nomes({QStringLiteral("A"), QString(), QStringLiteral("C")})), "A, C");
    EXPECT_EQ(s(guiaautoriza::Nomes({QString(), QStringLiteral("B"), QStringLiteral("C")})), ", B, C");
}

TEST(CapaProntuario, MarksOfAccommodationProcessDischargeAndPendencies)
{
    EXPECT_EQ(s(capapront::Acomodacao(QStringLiteral("+"))), "Acomodação:    (     ) APTO  (     ) ENF   (  X  ) UTI");
    EXPECT_EQ(s(capapront::Acomodacao(QStringLiteral("2"))), "Acomodação:    (  X  ) APTO  (     ) ENF   (     ) UTI");
    EXPECT_EQ(s(capapront::Acomodacao(QString())), "Acomodação:    (     ) APTO  (     ) ENF   (     ) UTI");
    const struct {
        const char* fatura;
        int linha;
    } processos[] = {{"2", 0}, {"3", 0}, {"4", 0}, {"5", 1}, {"1", 2}, {"", 2}};
    // "2", "3" and "4" mark the first line, "5" the second, and the other values tried, an empty
    // one included, the third. The inner loop checks all three lines, so a second mark would fail
    // as well.
    for (const auto& p : processos) {
        const QStringList linhas = capapront::Processos(QString::fromLatin1(p.fatura)).split(QLatin1Char('\n'));
        // An ASSERT and not an EXPECT, because at(i) below needs the three lines to be there.
        ASSERT_EQ(linhas.size(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(linhas.at(i).startsWith(QStringLiteral("(  X  )")), i == p.linha) << p.fatura << " " << i;
    }
    EXPECT_EQ(s(capapront::MotivoAlta(QStringLiteral("3"))), "Transferência Ext.");
    EXPECT_EQ(s(capapront::MotivoAlta(QStringLiteral("6"))), "Alta administrativa");
    // Codes outside the table, and text that is no number, print a dash.
    for (const char* m : {"", "0", "7", "x"}) EXPECT_EQ(s(capapront::MotivoAlta(QString::fromLatin1(m))), "-") << m;
    // The arguments are medical, nursing and administrative, in that order, and only "S" counts.
    // Each name brings a space on both sides, so two pending ones are parted by two spaces.
    EXPECT_EQ(s(capapront::Pendencia(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"))), " Medica  Administrativa ");
    EXPECT_EQ(s(capapront::Pendencia(QString(), QStringLiteral("S"), QString())), " Enfermagem ");
    EXPECT_EQ(s(capapront::Pendencia(QString(), QString(), QString())), "");
}

}  // namespace
