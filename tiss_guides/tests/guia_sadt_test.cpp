// The SP/SADT guide of an attendance printed to the text capture, in its
// three layouts, with values worked out by hand from the attendance's items.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QPointF>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tiss_guides/GuiaSADT.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

class GuiaSADT : public GuiasFixture {
protected:
    report::TextCapture imprime(TFichaTissSADT& g, int cps = 1)
    {
        g.atendimento = cps;
        return report::captureText(g.Documento());
    }
    report::TextCapture imprime(TFichaTissSADT::Layout l = TFichaTissSADT::Layout::v4_01_00, int cps = 1)
    {
        TFichaTissSADT g(l);
        return imprime(g, cps);
    }
    // An account of every category: procedures 150,00 (a fee and an exam),
    // taxes and rentals 25,00, gases 10,00 (nebulisation and oxygen), daily
    // rates 40,00; materials 30,00, medicines 12,50, OPME 200,00; an item
    // and a material marked not to charge stay out.
    void contaCompleta()
    {
        item(sHon, 100);
        item(sExame, 50);
        item(sTaxa, 20);
        item(sAluguel, 5);
        item(sNebul, 7);
        item(sGas, 3);
        item(sDiaria, 40);
        executa("UPDATE CPS2 SET COBRAR = 'N' WHERE INDICE = :P0", {item(sExame, 999)});
        matmed(QStringLiteral("70000000"), 30);
        matmed(QStringLiteral("72140011"), 12.5);
        matmed(QStringLiteral("72000008"), 200);
        matmed(QStringLiteral("70000000"), 500, QStringLiteral("N"));
    }
};

TEST_F(GuiaSADT, CategoryTotalsOfTheAttendancesItems)
{
    contaCompleta();
    const report::TextCapture c = imprime();
    ASSERT_EQ(c.pageCount, 1) << s(c.toString());
    EXPECT_EQ(s(abaixo(c, QStringLiteral("59-Total de Procedimentos R$"))), "150,00") << s(c.toString());
    EXPECT_EQ(s(abaixo(c, QStringLiteral("60-Total Taxas e Aluguéis R$"))), "25,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("61-Total de Materiais R$"))), "30,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("62-Total de OPME R$"))), "200,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("63-Total de Medicamentos R$"))), "12,50");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("64-Total Gases Medicinais R$"))), "10,00");
    // The daily rates have no box: they count in the total only.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("65-Total Geral R$"))), "467,50");
    // Only procedures and exams print as lines; the others go to the other-expenses guide.
    EXPECT_TRUE(c.contains(QStringLiteral("TRATAMENTO CLINICO")));
    EXPECT_TRUE(c.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    for (const char* fora : {"TAXA DE SALA", "ALUGUEL DE MONITOR", "NEBULIZACAO", "OXIGENIO", "DIARIA DE OBSERVACAO"})
        EXPECT_FALSE(c.contains(QLatin1String(fora))) << fora;
    EXPECT_FALSE(c.contains(QStringLiteral("999,00")));

    // The oldest layout has no OPME box: the stent is a material, and the daily rates have theirs.
    const report::TextCapture a = imprime(TFichaTissSADT::Layout::Tiss2);
    EXPECT_EQ(s(abaixo(a, QStringLiteral("65-Total de Procedimentos R$"))), "150,00");
    EXPECT_EQ(s(abaixo(a, QStringLiteral("67-Total de Materiais R$"))), "230,00");
    EXPECT_EQ(s(abaixo(a, QStringLiteral("69-Total Diárias R$"))), "40,00");
    EXPECT_EQ(s(abaixo(a, QStringLiteral("71-Total Geral da Guia R$"))), "467,50");
}

TEST_F(GuiaSADT, GuideNumberOfTheInsurerAndItsSum)
{
    item(sHon, 100);
    executa("UPDATE CONVENIO SET FROMCONVENIO = 12 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET A_GUIA = '57' WHERE CODIGOCPS = 1");
    const QString campo7 = QStringLiteral("7 -Número de Guia Atribuido pela Operadora");
    EXPECT_EQ(s(abaixo(imprime(), campo7)), "000000057400");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 20, CODCRED = '123456789' WHERE CONVENIO = 10");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissSADT::Layout::v3_00_01), campo7)), "12345678922000000057");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3 WHERE CONVENIO = 10");
    parametro(QStringLiteral("NumeraGuiaUnimed"), QStringLiteral("0"));
    EXPECT_EQ(s(abaixo(imprime(), campo7)), "123456789  00000057");
    executa("UPDATE CONVENIO SET SOMA_GUIA = 1000 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET CODIGOCPS = 55 WHERE CODIGOCPS = 1");
    executa("UPDATE CPS2 SET CODIGOCPS2 = 55");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissSADT::Layout::v4_01_00, 55), campo7)), "1055");
    // The oldest layout prints it in field 2.
    EXPECT_EQ(s(abaixo(imprime(TFichaTissSADT::Layout::Tiss2, 55), QStringLiteral("2- Nº"))), "1055");
}

TEST_F(GuiaSADT, PerPageTotalsOnAThreePageGuide)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 29 WHERE CONVENIO = 10");
    parametro(QStringLiteral("CPSTotalDaPagina"), QStringLiteral("S"));
    for (int i = 0; i < 13; ++i) item(sExame, 10);
    item(sTaxa, 20);
    matmed(QStringLiteral("70000000"), 30);
    const report::TextCapture c = imprime();
    ASSERT_EQ(c.pageCount, 3);
    double soma = 0;
    for (int p = 1; p <= 3; ++p) {
        int linhas = 0;
        for (const report::CapturedItem& i : c.items)
            if (i.page == p && i.text == QStringLiteral("HEMOGRAMA COMPLETO")) ++linhas;
        ASSERT_GT(linhas, 0) << p;
        // Each page totals its own lines; a line never vanishes between pages.
        const QString daPagina = QStringLiteral("%1,00").arg(linhas * 10);
        soma += linhas * 10;
        EXPECT_EQ(s(abaixo(c, QStringLiteral("59-Total de Procedimentos R$"), p)), s(daPagina)) << p;
        if (p == 1) {
            EXPECT_EQ(s(abaixo(c, QStringLiteral("60-Total Taxas e Aluguéis R$"), p)), "20,00");
            EXPECT_EQ(s(abaixo(c, QStringLiteral("61-Total de Materiais R$"), p)), "30,00");
            EXPECT_EQ(s(abaixo(c, QStringLiteral("65-Total Geral R$"), p)), s(QStringLiteral("%1,00").arg(linhas * 10 + 50)));
        } else {
            for (const char* z : {"60-Total Taxas e Aluguéis R$", "61-Total de Materiais R$", "62-Total de OPME R$",
                                  "63-Total de Medicamentos R$", "64-Total Gases Medicinais R$"})
                EXPECT_EQ(s(abaixo(c, QString::fromUtf8(z), p)), "0,00") << z << " " << p;
            EXPECT_EQ(s(abaixo(c, QStringLiteral("65-Total Geral R$"), p)), s(daPagina));
        }
        // Field 7 ends in the page's number.
        EXPECT_EQ(s(abaixo(c, QStringLiteral("7 -Número de Guia Atribuido pela Operadora"), p)), s(QStringLiteral("4711%1").arg(p)));
    }
    EXPECT_EQ(soma, 130);
    // Without the parameter every page shows the guide's totals.
    parametro(QStringLiteral("CPSTotalDaPagina"), QStringLiteral("N"));
    const report::TextCapture n = imprime();
    EXPECT_EQ(s(abaixo(n, QStringLiteral("59-Total de Procedimentos R$"), 3)), "130,00");
    EXPECT_EQ(s(abaixo(n, QStringLiteral("7 -Número de Guia Atribuido pela Operadora"), 2)), "4711");
}

TEST_F(GuiaSADT, SixExecutingProfessionalsOnOneAndOnTwoPages)
{
    for (int m = 2; m <= 6; ++m) medico(m, QStringLiteral("DR. EXECUTANTE %1").arg(m));
    for (int m = 1; m <= 6; ++m) item(sExame, 10, {}, {}, 1, m);
    const report::TextCapture um = imprime();
    ASSERT_EQ(um.pageCount, 1);
    EXPECT_TRUE(um.contains(QStringLiteral("DR. TESTE")));
    for (int m = 2; m <= 4; ++m) EXPECT_TRUE(um.contains(QStringLiteral("DR. EXECUTANTE %1").arg(m))) << m;
    // Four a footer: the fifth and sixth wait for a next page.
    EXPECT_FALSE(um.contains(QStringLiteral("DR. EXECUTANTE 5")));
    EXPECT_FALSE(um.contains(QStringLiteral("DR. EXECUTANTE 6")));

    for (int i = 0; i < 3; ++i) item(sExame, 10);
    const report::TextCapture dois = imprime();
    ASSERT_EQ(dois.pageCount, 2);
    EXPECT_EQ(s(abaixo(dois, QStringLiteral("51-Nome do Profissional"), 2)), "DR. EXECUTANTE 5");
    EXPECT_TRUE(naPagina(dois, QStringLiteral("DR. EXECUTANTE 6"), 2));
    EXPECT_FALSE(naPagina(dois, QStringLiteral("DR. EXECUTANTE 5"), 1));
    EXPECT_FALSE(naPagina(dois, QStringLiteral("DR. TESTE"), 2));
}

// The footer's rows of one column on page 1, top to bottom, empty ones left out.
std::vector<std::string> colunaEquipe(const report::TextCapture& c, const QString& rotulo)
{
    const report::CapturedItem* r = nullptr;
    for (const report::CapturedItem& i : c.items)
        if (i.text == rotulo && i.page == 1) r = &i;
    if (!r) return {"<sem rotulo>"};
    std::vector<std::pair<double, std::string>> achados;
    for (const report::CapturedItem& i : c.items)
        if (i.page == 1 && i.y > r->y + 0.5 && i.y < r->y + 3 + 4 * 3.6 && i.x >= r->x - 0.5 && i.x < r->x + 2 && !i.text.isEmpty())
            achados.emplace_back(i.y, s(i.text));
    std::sort(achados.begin(), achados.end());
    std::vector<std::string> v;
    for (const auto& a : achados) v.push_back(a.second);
    return v;
}

TEST_F(GuiaSADT, TeamIsOneRowAProfessionalDegreeAndSpecialtyInTheOrderOfTheirFirstItem)
{
    medico(2, QStringLiteral("DR. DOIS"));
    medico(3, QStringLiteral("DR. TRES"));
    medico(4, QStringLiteral("DR. QUATRO"));
    const int primeiro = item(sExame, 10, {}, {}, 1, 3);
    const int segundo = item(sExame, 10, {}, {}, 1, 2);
    item(sExame, 10, {}, {}, 1, 2);                                         // the same professional, degree and specialty
    item(sExame, 10, QStringLiteral("GRAUPARTICIPACAO"), QStringLiteral("'01'"), 1, 2);  // another degree
    item(sExame, 10, QStringLiteral("ESPECIALIDADE"), QStringLiteral("'12'"), 1, 3);     // another specialty
    item(sTaxa, 10, {}, {}, 1, 4);                                          // a fee names nobody
    item(sExame, 10, {}, {}, 1, 99);                                        // a code no professional has
    // The second item done first: the lines go by the time done, the team
    // by the order the items were entered.
    executa("UPDATE CPS2 SET HORA = (SELECT HORA FROM CPS2 WHERE INDICE = :P0) - 1 WHERE INDICE = :P1", {primeiro, segundo});
    const report::TextCapture c = imprime();
    const std::vector<std::string> nomes{"DR. TRES", "DR. DOIS", "DR. DOIS", "DR. TRES"};
    EXPECT_EQ(colunaEquipe(c, QStringLiteral("51-Nome do Profissional")), nomes);
    EXPECT_EQ(colunaEquipe(c, QStringLiteral("49-Grau Part.")), std::vector<std::string>{"01"});
    EXPECT_EQ(s(abaixo(c, QStringLiteral("51-Nome do Profissional"))), "DR. TRES");
    EXPECT_FALSE(c.contains(QStringLiteral("DR. QUATRO")));
}

TEST_F(GuiaSADT, EmptyTeamShowsTheCompanysStateInRowOne)
{
    item(sTaxa, 10);
    const report::TextCapture c = imprime();
    EXPECT_EQ(s(abaixo(c, QStringLiteral("51-Nome do Profissional"))), "");
    const QString uf = valor("SELECT UF FROM EMPRESAS WHERE RAZAOSOCIAL = (SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS)").toString().trimmed();
    if (!uf.isEmpty()) EXPECT_EQ(s(abaixo(c, QStringLiteral("54-UF"))), s(uf));
}

TEST_F(GuiaSADT, RouteAndSpecialHoursFactorsByInsurerType)
{
    item(sExame, 10, QStringLiteral("DHE, VIA"), QStringLiteral("'S', '3'"));
    item(sHon, 20, QStringLiteral("VIA"), QStringLiteral("'3'"));
    item(sHon, 30, QStringLiteral("VIA"), QStringLiteral("'5'"));
    executa("UPDATE CONVENIO SET FROMCONVENIO = 32 WHERE CONVENIO = 10");
    const report::TextCapture c32 = imprime();
    EXPECT_TRUE(c32.contains(QStringLiteral("1,3")));
    EXPECT_TRUE(c32.contains(QStringLiteral("0,5")));
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    const report::TextCapture c0 = imprime();
    EXPECT_TRUE(c0.contains(QStringLiteral("30%")));
    EXPECT_TRUE(c0.contains(QStringLiteral("50%")));
    EXPECT_FALSE(c0.contains(QStringLiteral("1,3")));
    EXPECT_FALSE(c0.contains(QStringLiteral("80%")));
}

TEST_F(GuiaSADT, EmergencyConsultationCodeByWeekdayAndHour)
{
    item(sConsulta, 100);
    executa("UPDATE CONVENIO SET CODEMERG = '10101039', NORMAL1 = '2000-01-01 19:00', NORMAL2 = '2000-01-01 07:00', "
            "SABADO1 = '2000-01-01 12:00' WHERE CONVENIO = 10");
    parametroConvenio(QStringLiteral("MudarCodConsEmegHrNormal"), QStringLiteral("S"));
    struct Caso {
        QDate dia;
        QTime hora;
        const char* codigo;
    } casos[] = {{QDate(2026, 3, 11), QTime(10, 0), "10.10.101-2"}, {QDate(2026, 3, 11), QTime(20, 0), "10.10.103-9"},
                 {QDate(2026, 3, 11), QTime(6, 30), "10.10.103-9"}, {QDate(2026, 3, 14), QTime(11, 0), "10.10.101-2"},
                 {QDate(2026, 3, 14), QTime(12, 0), "10.10.103-9"}, {QDate(2026, 3, 15), QTime(10, 0), "10.10.103-9"}};
    for (const Caso& k : casos) {
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P1 WHERE CODIGOCPS = 1", {QDateTime(k.dia, QTime(0, 0)), QDateTime(k.dia, k.hora)});
        const report::TextCapture c = imprime();
        EXPECT_EQ(s(abaixo(c, QStringLiteral("40-Código Procedimento"))), k.codigo) << s(k.dia.toString()) << " " << s(k.hora.toString());
    }
    // Without the insurer's parameter the consultation keeps its code.
    executa("DELETE FROM EMPRESACONFIG WHERE PARAMETRO = 'MudarCodConsEmegHrNormal'");
    EsqueceParametrosSessao();
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("40-Código Procedimento"))), "10.10.101-2");
}

TEST_F(GuiaSADT, NewbornBoxAt28_29And30Days)
{
    item(sExame, 10);
    for (const auto& [dias, rn] : {std::pair{28, "Sim"}, std::pair{29, "Sim"}, std::pair{30, "Não"}}) {
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {dia.addDays(-dias)});
        for (const TFichaTissSADT::Layout l : {TFichaTissSADT::Layout::v4_01_00, TFichaTissSADT::Layout::v3_00_01})
            EXPECT_EQ(s(abaixo(imprime(l), QStringLiteral("12-Atendimento a RN"))), rn) << dias;
    }
    executa("UPDATE PACIENTE SET NASC = NULL WHERE CODIGOPAC = 1");
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("12-Atendimento a RN"))), "Não");
}

// A serial-date slot as printed: its number and the text drawn right after
// it on its line (the date and rule), or "<sem N>" when the number is not
// on the page.
std::pair<QString, QPointF> serie(const report::TextCapture& c, int numero, int pagina)
{
    const QString rotulo = QString::number(numero) + QStringLiteral(" -");
    for (const report::CapturedItem& n : c.items) {
        if (n.page != pagina || n.text != rotulo) continue;
        const report::CapturedItem* depois = nullptr;
        for (const report::CapturedItem& i : c.items)
            if (i.page == pagina && std::abs(i.y - n.y) < 0.1 && i.x > n.x && i.x < n.x + 15 && (!depois || i.x < depois->x)) depois = &i;
        return {depois ? depois->text : QString(), depois ? QPointF(depois->x, depois->y) : QPointF()};
    }
    return {QStringLiteral("<sem ") + rotulo + QLatin1Char('>'), QPointF()};
}

TEST_F(GuiaSADT, EveryRequestAndEverySerialDatePrints)
{
    item(sExame, 10);
    for (int i = 0; i < 7; ++i) pedido(i % 2 ? sExame : sHon, i + 1);
    const report::TextCapture c = imprime();
    // Seven requests on a guide of one line: a second page takes the sixth and seventh.
    ASSERT_EQ(c.pageCount, 2);
    EXPECT_EQ(s(abaixo(c, QStringLiteral("27- Qtde.Solic."), 1)), "1");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("27- Qtde.Solic."), 2)), "6");
    EXPECT_TRUE(naPagina(c, QStringLiteral("7"), 2));
    EXPECT_TRUE(naPagina(c, QStringLiteral("22"), 1)) << "the requests' TISS table";
    // No serial dates: every blank slot's date and rule stand at the same
    // place on both pages (a PDF writes them once), after each its number.
    const QString vazia = QStringLiteral("        /         /          _____________");
    for (int k = 1; k <= 10; ++k) {
        const auto [resto1, onde1] = serie(c, k, 1);
        const auto [resto2, onde2] = serie(c, k + 10, 2);
        EXPECT_EQ(s(resto1), s(vazia)) << k;
        EXPECT_EQ(s(resto2), s(vazia)) << k + 10;
        EXPECT_EQ(onde1, onde2) << "slot " << k;
    }

    // Eleven physiotherapy sessions: the eleventh date goes to the next page's first slot.
    executa("DELETE FROM CPSAUTSOL");
    for (int i = 0; i < 11; ++i) executa("UPDATE CPS2 SET DATA = :P0 WHERE INDICE = :P1", {QDateTime(dia.addDays(i), QTime(0, 0)), item(sFisio, 10)});
    const report::TextCapture f = imprime();
    ASSERT_EQ(f.pageCount, 2);
    const QString data10 = dia.addDays(9).toString(QStringLiteral("dd/MM/yyyy")), data11 = dia.addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
    const auto data = [](const QString& d) { return QLatin1Char(' ') + d + QStringLiteral("      _____________"); };
    EXPECT_EQ(s(serie(f, 1, 1).first), s(data(dia.toString(QStringLiteral("dd/MM/yyyy")))));
    EXPECT_EQ(s(serie(f, 10, 1).first), s(data(data10)));
    EXPECT_EQ(s(serie(f, 11, 2).first), s(data(data11)));
    EXPECT_EQ(s(serie(f, 12, 2).first), s(vazia));
    EXPECT_EQ(s(serie(f, 11, 1).first), "<sem 11 ->");
    // Printing again gives the same dates in the same slots.
    const report::TextCapture g = imprime();
    EXPECT_EQ(s(serie(g, 1, 1).first), s(data(dia.toString(QStringLiteral("dd/MM/yyyy")))));
}

TEST_F(GuiaSADT, LineValuesPackageTableAndZeroQuantity)
{
    item(sExame, 300, {}, {}, 1, 1, 2);
    item(sHon, 80, {}, {}, 1, 1, 0);
    item(sPacote, 45);
    const report::TextCapture c = imprime();
    EXPECT_TRUE(c.contains(QStringLiteral("150,00")));
    EXPECT_TRUE(c.contains(QStringLiteral("300,00")));
    // Quantity 0: the line value, no unit value and no error.
    EXPECT_TRUE(c.contains(QStringLiteral("80,00")));
    EXPECT_FALSE(c.contains(QStringLiteral("inf")));
    EXPECT_TRUE(c.contains(QStringLiteral("98"))) << "a package line's table";
}

// An executed line's code and amounts start and end with figures whose ink
// meets the side of their column: each is drawn where its column puts it
// (the code at the column's left, 61 mm from the sheet's edge; the amounts
// ending at the right of theirs, 261 and 285 mm; the quantity at 200.5 mm),
// and so is the fourth serial-date slot's number, at its slot's start
// (10 + 1 + 3 * 277 / 5 = 177.2 mm), with its ink a pixel of the reference device inside its box, which the
// renderer draws without cutting it.
TEST_F(GuiaSADT, LineFiguresPrintWholeWhereTheirColumnsPutThem)
{
    item(sExame, 16);
    TFichaTissSADT g(TFichaTissSADT::Layout::v4_01_00);
    g.atendimento = 1;
    const report::Document d = g.Documento();
    ASSERT_EQ(d.pageCount(), 1);
    const double pixel = report::metrics::refToMm(1);
    struct Caso {
        const char* texto;
        double x;       // where the text begins, mm from the sheet's left
        bool direita;   // x is where it ends
    };
    const std::vector<Caso> casos{{"40.30.436-1", 61, false}, {"16,00", 261, true}, {"16,00", 285, true}, {"1", 200.5, true},
                                  {"4 -", 177.2, false}};
    for (const Caso& c : casos) {
        const report::Element* achado = nullptr;
        for (const report::Element& e : d.pages[0].elements) {
            if (e.kind != report::ElementKind::Text || e.text != QLatin1String(c.texto) || e.rect.top() < 110) continue;
            const double w = report::metrics::textWidth(e.text, e.font);
            const double x = e.align == report::Align::Right    ? e.rect.right() - w
                             : e.align == report::Align::Center ? e.rect.left() + (e.rect.width() - w) / 2
                                                                 : e.rect.left();
            if (std::abs((c.direita ? x + w : x) - c.x) < 1e-6) achado = &e;
        }
        ASSERT_TRUE(achado) << c.texto << " at " << c.x;
        const report::metrics::TextExtent t = report::metrics::textExtent(achado->text, achado->font);
        const double origem = achado->align == report::Align::Right    ? achado->rect.width() - t.advance
                              : achado->align == report::Align::Center ? (achado->rect.width() - t.advance) / 2
                                                                        : 0;
        EXPECT_GE(origem + t.inkLeft, pixel - 1e-9) << c.texto << " at " << c.x;
        EXPECT_LE(origem + t.inkRight, achado->rect.width() - pixel + 1e-9) << c.texto << " at " << c.x;
    }
}

TEST_F(GuiaSADT, SecondPrintOnTheKeptFormShowsOnlyTheSecondAttendance)
{
    contaCompleta();
    medico(2, QStringLiteral("DRA. SEGUNDA"));
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'JOAO SEGUNDO', 'M')");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA, TABHON, TABTAXA, ANS) VALUES (11, 'OUTRO PLANO', 0, 1, 1, 2, '999888')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, "
            "A_GUIA, SOLCNPJ) VALUES (2, 2, 11, 2, 2, :P0, :P0, :P0, 1, 1, 0, 1, 'G2', NULL)",
            {QDateTime(dia, QTime(10, 0))});
    item(sHon, 70, {}, {}, 2, 2);
    pedido(sHon, 3, 1);
    TFichaTissSADT g(TFichaTissSADT::Layout::v4_01_00);
    g.filtro.medico = 1;
    const report::TextCapture primeira = imprime(g, 1);
    EXPECT_TRUE(primeira.contains(QStringLiteral("MARIA")));
    EXPECT_EQ(s(abaixo(primeira, QStringLiteral("59-Total de Procedimentos R$"))), "150,00");
    g.filtro.medico = 2;
    g.w_MedResp = 0;
    const report::TextCapture segunda = imprime(g, 2);
    EXPECT_TRUE(segunda.contains(QStringLiteral("JOAO SEGUNDO")));
    EXPECT_FALSE(segunda.contains(QStringLiteral("MARIA")));
    EXPECT_FALSE(segunda.contains(QStringLiteral("HEMOGRAMA COMPLETO")));
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("1- Registro ANS"))), "999888");
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("59-Total de Procedimentos R$"))), "70,00");
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("61-Total de Materiais R$"))), "0,00");
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("7 -Número de Guia Atribuido pela Operadora"))), "G2");
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("21-caráter do Atendimento"))), "2");
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("26 - Descrição"))), "") << "the first attendance's request";
    EXPECT_EQ(s(abaixo(segunda, QStringLiteral("51-Nome do Profissional"))), "DRA. SEGUNDA");
}

TEST_F(GuiaSADT, ProfessionalAndChargeFiltersAreBound)
{
    // A quote in a charge mark or a professional code cannot change the statement.
    item(sHon, 100);
    TFichaTissSADT g(TFichaTissSADT::Layout::v4_01_00);
    g.filtro.cobrar = {QStringLiteral("'"), QStringLiteral("S' OR 1=1 --")};
    g.filtro.semMarca = false;
    const report::TextCapture c = imprime(g);
    EXPECT_EQ(s(abaixo(c, QStringLiteral("59-Total de Procedimentos R$"))), "0,00");
    g.filtro.cobrar = {QStringLiteral("S")};
    EXPECT_EQ(s(abaixo(imprime(g), QStringLiteral("59-Total de Procedimentos R$"))), "100,00");
}

TEST_F(GuiaSADT, RequesterLookedUpWithBoundValues)
{
    item(sExame, 10);
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, CREMEB, NOME, UF, TIPOCONSELHO, CBO, UNIMED) VALUES (9001, 4321, 'DR. D''AVILA', 'BA', 'CRM', "
            "'225125', 'U777')");
    executa("UPDATE CPS1 SET SOLCREMEB = '4321', UFCREMEBSOL = 'BA', SOLTIPO = '01', SOLCNPJ = '12345678901' WHERE CODIGOCPS = 1");
    const report::TextCapture c = imprime();
    EXPECT_EQ(s(abaixo(c, QStringLiteral("15 - Nome do Profissional Solicitante"))), "DR. D'AVILA");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("17- Número no Conselho"))), "4321");
    // A requesting number with a quote finds nobody and prints as typed.
    executa("UPDATE CPS1 SET SOLCREMEB = '1''OR''1' WHERE CODIGOCPS = 1");
    const report::TextCapture q = imprime();
    EXPECT_EQ(s(abaixo(q, QStringLiteral("15 - Nome do Profissional Solicitante"))), "");
    EXPECT_EQ(s(abaixo(q, QStringLiteral("17- Número no Conselho"))), "1'OR'1");
    // Insurer type 27 shows the cooperative code of the requester of a CPF.
    executa("UPDATE CPS1 SET SOLCREMEB = '4321' WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 27 WHERE CONVENIO = 10");
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("13 -Código na Operadora "))), "U777");
    // The requester's specialty: its CBO, and CBONOVO in the oldest layout.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CBO, CBONOVO) VALUES ('CARDIOLOGIA TESTE', '78', '225120', '225124')");
    executa("UPDATE CPS1 SET SOLESP1 = '78' WHERE CODIGOCPS = 1");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissSADT::Layout::Tiss2), QStringLiteral("20 -Código CBOS"))), "225124");
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("19 -Código CBO"))), "225120");
}

TEST_F(GuiaSADT, BradescoExecutingContractorCode)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (920, '20010010', 'E', 'ECG', 1, 'S')");
    item(sTaxa, 10);
    item(920, 30);
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2, CODCRED = 'CRED' WHERE CONVENIO = 10");
    parametro(QStringLiteral("bradescoexame"), QStringLiteral("EXM1"));
    const QString c29 = QStringLiteral("29 - Código na Operadora");
    // Without an accreditation code by range the company's code stands.
    EXPECT_EQ(s(abaixo(imprime(), c29)), "CRED");
    parametro(QStringLiteral("ConvenioCodCredenciado"), QStringLiteral("S"));
    EXPECT_EQ(s(abaixo(imprime(), c29)), "EXM1") << "the exam after the tax item";
    executa("UPDATE CPS1 SET MAQUINETA = '778899' WHERE CODIGOCPS = 1");
    EXPECT_EQ(s(abaixo(imprime(), c29)), "778899");
}

TEST_F(GuiaSADT, LayoutsByTheInsurersVersion)
{
    EXPECT_EQ(TFichaTissSADT::layoutDaVersao(QStringLiteral("4.01.00")), TFichaTissSADT::Layout::v4_01_00);
    for (const char* v : {"3.00.01", "3.02.00", "3.03.03", "3.04.01", "3.05.00"})
        EXPECT_EQ(TFichaTissSADT::layoutDaVersao(QLatin1String(v)), TFichaTissSADT::Layout::v3_00_01) << v;
    for (const char* v : {"", "2.02.03", "4.00.00"})
        EXPECT_EQ(TFichaTissSADT::layoutDaVersao(QLatin1String(v)), TFichaTissSADT::Layout::Tiss2) << v;
}

}  // namespace
