// The rules the TISS guides share, worked out by hand from the insurers'
// numbering, hours and factor tables.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QTime>

#include "tests/support/StdString.h"
#include "tiss_guides/RegrasGuiasTiss.h"

using tav::test::s;
using namespace regrastiss;

namespace {

// Builds the input for the numbering tests. The attendance is fixed at 55, so an expected "55"
// means the rule fell back to the attendance. The guide is a QVariant so that a missing guide
// (null) can be told from a blank one. The fields not set here, such as somaGuia and
// mensagemAutorizacao, keep their defaults until a test changes them on the returned copy.
DadosNumeroGuia regrasNumero(int tipo, const QVariant& guia, const QString& codCred = {}, const QString& unimed = {})
{
    DadosNumeroGuia d;
    d.tipo = tipo;
    d.aGuia = guia;
    d.codCred = codCred;
    d.atendimento = 55;
    d.numeraGuiaUnimed = unimed;
    return d;
}

// The fallback for a guide that is not a number depends on the type: under type 3 with numbering
// "0", 12X gives way to the attendance, while type 12 prints ABC as typed. In the padded case the
// code is trimmed first, so " ABC " becomes ABC plus eight blanks, followed by 00000123, 19
// characters in all.
TEST(NumeroGuiaSADT, ByInsurerType)
{
    struct Caso {
        DadosNumeroGuia d;
        const char* esperado;
    } casos[] = {
        // Cooperative numbering "0": the accreditation code blank-padded to 11, the guide zero-padded to 8.
        {regrasNumero(3, QVariant(), QStringLiteral("ABC"), QStringLiteral("0")), "55"},
        {regrasNumero(3, QStringLiteral("123"), QStringLiteral(" ABC "), QStringLiteral("0")), "ABC        00000123"},
        {regrasNumero(3, QStringLiteral("12X"), QStringLiteral("ABC"), QStringLiteral("0")), "55"},
        // Another numbering parameter, or none: the guide as typed.
        {regrasNumero(3, QStringLiteral("123"), QStringLiteral("ABC"), QStringLiteral("1")), "123"},
        {regrasNumero(3, QStringLiteral("123"), QStringLiteral("ABC")), "123"},
        // Type 20: first nine of the code, "2", "2", the guide in nine.
        {regrasNumero(20, QStringLiteral("77"), QStringLiteral("123456789ABC")), "12345678922000000077"},
        {regrasNumero(20, QVariant(), QStringLiteral("123456789")), "55"},
        // Type 12: nine digits and "400"; an empty guide is the attendance.
        {regrasNumero(12, QStringLiteral("57")), "000000057400"},
        {regrasNumero(12, QStringLiteral("  ")), "55"},
        {regrasNumero(12, QStringLiteral("ABC")), "ABC"},
        {regrasNumero(0, QStringLiteral("G-9")), "G-9"},
        {regrasNumero(0, QVariant()), "55"},
    };
    // The type and guide are added to the message because all rows share this one expectation and
    // a failure would not otherwise show which row broke.
    for (const Caso& c : casos) EXPECT_EQ(s(numeroGuiaSADT(c.d)), c.esperado) << c.d.tipo << " " << s(c.d.aGuia.toString());
}

TEST(NumeroGuiaSADT, SumOfTheInsurerWinsOverEveryType)
{
    for (int tipo : {0, 3, 12, 20}) {
        // Guide, code and numbering "0" are all filled in, so types 3, 12 and 20 would each build
        // their own number if the sum did not come first. The result is 1000 + 55 = 1055: the sum
        // is added to the attendance and guide 77 is ignored.
        DadosNumeroGuia d = regrasNumero(tipo, QStringLiteral("77"), QStringLiteral("123456789"), QStringLiteral("0"));
        d.somaGuia = 1000;
        EXPECT_EQ(s(numeroGuiaSADT(d)), "1055") << tipo;
        EXPECT_EQ(s(numeroGuiaConsulta(d, false)), "1055") << tipo;
        EXPECT_EQ(s(numeroGuiaConsulta(d, true)), "1055") << tipo;
    }
}

// The second argument of numeroGuiaConsulta selects the 3.x layout. Several types give a different
// number here than numeroGuiaSADT does for the same input, so the two functions cannot be swapped.
TEST(NumeroGuiaConsulta, ByInsurerTypeAndLayout)
{
    DadosNumeroGuia unimed = regrasNumero(3, QStringLiteral("77"), QStringLiteral(" 12345 "), QStringLiteral("0"));
    // The code is trimmed to 12345, padded with six blanks to 11 characters, and followed by the
    // guide in eight digits.
    EXPECT_EQ(s(numeroGuiaConsulta(unimed, false)), "12345      00000077");
    unimed.numeraGuiaUnimed = QStringLiteral("1");
    EXPECT_EQ(s(numeroGuiaConsulta(unimed, false)), "77");
    // The suffix is 100 here, where the SADT number for the same type 12 guide ends in 400.
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(12, QStringLiteral("57")), false)), "000000057100");
    // Type 17 prints the attendance even though a valid guide, 57, was given.
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(17, QStringLiteral("57")), false)), "55");
    DadosNumeroGuia msg = regrasNumero(0, QStringLiteral("57"));
    msg.mensagemAutorizacao = true;
    EXPECT_EQ(s(numeroGuiaConsulta(msg, false)), "55");
    EXPECT_EQ(s(numeroGuiaConsulta(msg, true)), "57") << "the 3.x layout has no consent rule";
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(2, QStringLiteral("57")), false)), "000000057");
    // With no guide, type 18 leaves the box empty in the 3.x layout, while the other layout falls
    // back to the attendance.
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(18, QVariant()), true)), "");
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(18, QVariant()), false)), "55");
    // The nine digits of the code, then "1", "2" and 000000077. Only the tenth digit differs from
    // the SADT number, which has "2" there.
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(20, QStringLiteral("77"), QStringLiteral("123456789")), false)), "12345678912000000077");
    DadosNumeroGuia conab = regrasNumero(21, QStringLiteral("77"));
    conab.numeraGuiaTissConab = QStringLiteral("99");
    // The parameter's 99 is put in front of the guide in eight digits, 00000077.
    EXPECT_EQ(s(numeroGuiaConsulta(conab, false)), "9900000077");
    // Non-numeric guides print as typed instead of stopping the print.
    EXPECT_EQ(s(numeroGuiaConsulta(regrasNumero(2, QStringLiteral("A1")), false)), "A1");
}

// The page number is joined as text, not added: page 2 of 4711 is 47112, not 4713. Each call
// starts from the original guide, not from the previous page's number.
TEST(GuiaDaPagina, FirstPageAppendsLaterReplace)
{
    EXPECT_EQ(s(guiaDaPagina(QStringLiteral("4711"), 1)), "47111");
    EXPECT_EQ(s(guiaDaPagina(QStringLiteral("4711"), 2)), "47112");
    EXPECT_EQ(s(guiaDaPagina(QStringLiteral("4711"), 3)), "47113");
    EXPECT_EQ(s(guiaDaPagina(QStringLiteral("4711"), 10)), "471110") << "one character longer";
}

// The day of birth counts as day one, so a birth 29 days before is day 30 and still inside, and 30
// days before is outside. A null birth date gives false.
TEST(RecemNascido, FirstThirtyDaysOfLife)
{
    const QDate dia(2026, 3, 10);
    EXPECT_TRUE(recemNascido(dia.addDays(-28), dia));
    EXPECT_TRUE(recemNascido(dia.addDays(-29), dia));
    EXPECT_FALSE(recemNascido(dia.addDays(-30), dia));
    EXPECT_TRUE(recemNascido(dia, dia));
    EXPECT_FALSE(recemNascido(QDate(), dia));
    EXPECT_FALSE(recemNascido(dia.addDays(1), dia)) << "born after the attendance";
}

// Special hours "S" give 130% whatever the route. Otherwise route 1 pays 70%, routes 2 and 3 pay
// 50%, route 4 pays 80%, and 5 or blank gives no factor. The type chooses only the notation: 32
// writes decimals, 0 and 3 write percentages, and 4 mixes them, with 1,3 for special hours but 70%
// for route 1.
TEST(FatorLinha, SpecialHoursBeforeRouteByInsurerType)
{
    struct Caso {
        const char* dhe;
        const char* via;
        int tipo;
        const char* fator;
    } casos[] = {
        {"S", "3", 32, "1,3"}, {"S", "1", 0, "30%"},  {"S", "", 4, "1,3"},   {"S", "2", 3, "130%"},
        {"N", "1", 32, "0,7"}, {"N", "1", 4, "70%"},  {"", "1", 0, "70%"},   {"N", "4", 32, "0,8"},
        {"N", "4", 3, "80%"},  {"N", "2", 32, "0,5"}, {"N", "3", 0, "50%"},  {"N", "3", 32, "0,5"},
        {"N", "5", 0, ""},     {"N", "", 32, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(s(fatorLinha(QLatin1String(c.dhe), QLatin1String(c.via), c.tipo)), c.fator) << c.dhe << c.via << " " << c.tipo;
    // The oldest layout writes route 1 only under CalculoViaAcessoCbhpm.
    EXPECT_EQ(s(fatorLinha(QStringLiteral("N"), QStringLiteral("1"), 0, true, false)), "");
    // The same two flags that blank the factor for type 0 leave type 32 unchanged.
    EXPECT_EQ(s(fatorLinha(QStringLiteral("N"), QStringLiteral("1"), 32, true, false)), "0,7");
    EXPECT_EQ(s(letraVia(QStringLiteral("0"))), "U");
    EXPECT_EQ(s(letraVia(QStringLiteral("2"))), "M");
    // Route 5 has a letter although fatorLinha gives it no factor; an unknown route such as 9 has
    // neither.
    EXPECT_EQ(s(letraVia(QStringLiteral("5"))), "D");
    EXPECT_EQ(s(letraVia(QStringLiteral("9"))), "");
}

TEST(ForaDoHorario, WeekdayWindowSaturdayAfternoonAndSunday)
{
    // The order is end of normal hours, start of normal hours, then the Saturday limit. Swapping
    // the first two would still compile, as all three are QTime.
    const HorarioConvenio h{QTime(19, 0), QTime(7, 0), QTime(12, 0)};
    const QDate quarta(2026, 3, 11), sabado(2026, 3, 14), domingo(2026, 3, 15);
    // The rule depends on the weekday, so a mistyped date stops the test here instead of failing
    // below for a misleading reason.
    ASSERT_EQ(quarta.dayOfWeek(), Qt::Wednesday);
    ASSERT_EQ(sabado.dayOfWeek(), Qt::Saturday);
    EXPECT_FALSE(foraDoHorario(h, quarta, QTime(10, 0)));
    EXPECT_TRUE(foraDoHorario(h, quarta, QTime(20, 0)));
    EXPECT_TRUE(foraDoHorario(h, quarta, QTime(6, 30)));
    EXPECT_FALSE(foraDoHorario(h, quarta, QTime(19, 0))) << "only later than the end of normal hours";
    EXPECT_FALSE(foraDoHorario(h, sabado, QTime(11, 0)));
    // The Saturday limit is inclusive, 12:00 itself being out of hours, unlike the weekday end,
    // where 19:00 is still normal.
    EXPECT_TRUE(foraDoHorario(h, sabado, QTime(12, 0)));
    EXPECT_TRUE(foraDoHorario(h, domingo, QTime(10, 0)));
}

TEST(Categorias, ServiceTypesAndMaterialClasses)
{
    EXPECT_EQ(categoriaServico(QStringLiteral("T")), Categoria::Taxa);
    EXPECT_EQ(categoriaServico(QStringLiteral("A")), Categoria::Taxa);
    EXPECT_EQ(categoriaServico(QStringLiteral("N")), Categoria::Gases);
    EXPECT_EQ(categoriaServico(QStringLiteral("G")), Categoria::Gases);
    EXPECT_EQ(categoriaServico(QStringLiteral("D")), Categoria::Diaria);
    EXPECT_EQ(categoriaServico(QStringLiteral("X")), Categoria::Procedimento);
    // These five types are the ones categorised above as fees, gases and daily rates, and they
    // stay off the SADT lines. Anything else is kept, including an empty type.
    for (const char* t : {"T", "N", "A", "D", "G"}) EXPECT_FALSE(linhaDoSADT(QLatin1String(t))) << t;
    for (const char* t : {"H", "X", "S", "E", ""}) EXPECT_TRUE(linhaDoSADT(QLatin1String(t))) << t;
    // The prefix alone does not decide the class: 72000008 and 72000002 differ only in the last
    // digit, yet one is Opme and the other Medicamento. Passing false turns the Opme result into
    // Material.
    EXPECT_EQ(classeMatMed(QStringLiteral("72000008")), ClasseMatMed::Opme);
    EXPECT_EQ(classeMatMed(QStringLiteral("72000008"), false), ClasseMatMed::Material);
    EXPECT_EQ(classeMatMed(QStringLiteral("72140011")), ClasseMatMed::Medicamento);
    EXPECT_EQ(classeMatMed(QStringLiteral("72000002")), ClasseMatMed::Medicamento);
    EXPECT_EQ(classeMatMed(QStringLiteral("70000000")), ClasseMatMed::Material);
}

// The arguments are lines, requests, serial dates and rows per page. The page count is the largest
// of the three needs and at least one: lines and requests go five to a page, dates ten. So 11
// lines need three pages, but 11 dates only two.
TEST(PlanoPaginas, EveryLineRequestAndSerialDateHasItsPage)
{
    EXPECT_EQ(planoPaginas(0, 0, 0, 5).paginas, 1);
    EXPECT_EQ(planoPaginas(5, 5, 10, 5).paginas, 1);
    EXPECT_EQ(planoPaginas(3, 7, 0, 5).paginas, 2) << "requests 6 and 7 need a second page";
    EXPECT_EQ(planoPaginas(11, 0, 11, 5).paginas, 3);
    EXPECT_EQ(planoPaginas(2, 0, 11, 5).paginas, 2) << "the eleventh serial date";
}

// valorUnitario divides the line total by the quantity, 300 / 2 = 150,00, and returns an empty
// text for zero instead of dividing. It groups thousands as moeda does, but valorLinha does not:
// 2.469,00 against 2469,00.
TEST(ValoresLinha, ZeroQuantityLeavesTheUnitEmpty)
{
    EXPECT_EQ(s(valorUnitario(300, 2)), "150,00");
    EXPECT_EQ(s(valorUnitario(300, 0)), "");
    EXPECT_EQ(s(valorUnitario(2469, 1)), "2.469,00");
    EXPECT_EQ(s(valorLinha(2469)), "2469,00");
    EXPECT_EQ(s(moeda(1234.5)), "1.234,50");
}

TEST(CaraterERegime, ByAttendanceKind)
{
    EXPECT_EQ(s(caraterAtendimento(1, QString())), "1");
    EXPECT_EQ(s(caraterAtendimento(2, QString())), "2");
    // Kinds 1 and 2 fix the result by themselves; kind 3 takes it from the second argument.
    EXPECT_EQ(s(caraterAtendimento(3, QStringLiteral("2"))), "2");
    EXPECT_EQ(s(caraterAtendimento(3, QStringLiteral("1"))), "1");
    EXPECT_EQ(s(regimeAtendimento(1)), "01");
    EXPECT_EQ(s(regimeAtendimento(2)), "04");
    EXPECT_EQ(s(siglaConselho(QStringLiteral("04"))), "CREFONO");
    // The flag switches to another code table in which the same number means a different council,
    // so code and flag must come from the same layout. An unknown code such as 99 prints CRM, not
    // a blank.
    EXPECT_EQ(s(siglaConselho(QStringLiteral("04"), true)), "CRP");
    EXPECT_EQ(s(siglaConselho(QStringLiteral("09"))), "CRP");
    EXPECT_EQ(s(siglaConselho(QStringLiteral("09"), true)), "CRM");
    EXPECT_EQ(s(siglaConselho(QStringLiteral("21"))), "CFF");
    EXPECT_EQ(s(siglaConselho(QStringLiteral("99"))), "CRM");
}

}  // namespace

namespace {

// itemBradesco returns the index of the row that the rules should look at, and codigoBradesco then
// tries its rules on that row in order until one yields a code.
TEST(CodigoBradesco, ItemAndFirstRuleWithItsParameter)
{
    using regrastiss::ItemBradesco;
    // A tax first: the rules look at the first fee item, else the first exam.
    EXPECT_EQ(regrastiss::itemBradesco({{"60000015", "T", "S"}, {"20010010", "E", "S"}, {"31309000", "H", "S"}}), 2);
    EXPECT_EQ(regrastiss::itemBradesco({{"60000015", "T", "S"}, {"20010010", "E", "S"}}), 1);
    EXPECT_EQ(regrastiss::itemBradesco({{"60000015", "T", "S"}, {"60000016", "A", "S"}}), 0);
    // The search runs only when the first row is a tax. Here the exam comes first, so it is kept
    // although a fee item follows.
    EXPECT_EQ(regrastiss::itemBradesco({{"20010010", "E", "S"}, {"31309000", "H", "S"}}), 0);
    // An empty list gives -1, which must be checked before it is used as an index.
    EXPECT_EQ(regrastiss::itemBradesco({}), -1);

    const QMap<QString, QString> p{{QStringLiteral("bradescoexame"), QStringLiteral("EXM")},
                                   {QStringLiteral("bradescosadt"), QStringLiteral("SADT")},
                                   {QStringLiteral("bradescorx"), QStringLiteral("RX")},
                                   {QStringLiteral("bradescoemergencia"), QStringLiteral("EMG")}};
    // QMap::value returns an empty string for a missing key, which is how a rule sees that its
    // parameter is not set. The map has no mammography entry, and the 32080050 case relies on
    // that.
    const auto par = [&p](const QString& n) { return p.value(n); };
    const ItemBradesco exame{QStringLiteral("20010010"), QStringLiteral("E"), QStringLiteral("S")};
    EXPECT_EQ(s(regrastiss::codigoBradesco(exame, 1, QString(), QString(), par)), "EXM");
    // The consultation principal comes first, the emergency before the exam.
    EXPECT_EQ(s(regrastiss::codigoBradesco(exame, 1, QStringLiteral("10101012"), QString(), par)), "SADT");
    EXPECT_EQ(s(regrastiss::codigoBradesco(exame, 2, QString(), QString(), par)), "EMG");
    // The fourth argument, when filled, takes the place of the emergency parameter EMG.
    EXPECT_EQ(s(regrastiss::codigoBradesco(exame, 2, QString(), QStringLiteral("INT9"), par)), "INT9");
    // A rule without its parameter gives way to the next: 32080050 is a mammography, then an X-ray.
    EXPECT_EQ(s(regrastiss::codigoBradesco({QStringLiteral("32080050"), QStringLiteral("R"), {}}, 1, QString(), QString(), par)), "RX");
    // Type "E" alone is not enough for the exam code: 99999999 matches no rule and the result is
    // empty.
    EXPECT_EQ(s(regrastiss::codigoBradesco({QStringLiteral("99999999"), QStringLiteral("E"), {}}, 1, QString(), QString(), par)), "");
}

}  // namespace
