/*
 * Prints the account form TFicha_CPS3 into a text capture and checks amounts, item numbers,
 * headings and boxes by where they stand on the page. The fixture inserts services and a product,
 * and recalcula stores the account's totals before anything is printed. A test then changes rows,
 * refreshes what it changed and prints again; the form's own counters are read after the print,
 * since the layout fills them. The helpers find a value by the line it shares with a caption, and
 * the last test checks the static rules with no database fixture.
 */
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cmath>
#include <numeric>

#include "billing_reports/Ficha_CPS3.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// The text on the line of a label, furthest to the right (the amounts of
// the footer stand right-aligned at the band's end).
QString cps3AoLado(const report::TextCapture& c, const QString& rotulo, int pagina = 1)
{
    // With no break in the loop, the last match on the page wins when a caption is repeated.
    const report::CapturedItem* r = nullptr;
    for (const report::CapturedItem& i : c.items)
        if (i.page == pagina && i.text == rotulo) r = &i;
    // A missing caption gives this marker and not an empty text, so a check for "" proves that the
    // caption was printed with nothing to its right.
    if (!r) return QStringLiteral("<sem rótulo>");
    const report::CapturedItem* melhor = nullptr;
    // Half a unit of height still counts as the same line, and x must pass the caption's by more
    // than 1, which keeps the caption itself out. Blank texts are skipped, or one at the far right
    // would hide the amount.
    for (const report::CapturedItem& i : c.items)
        if (i.page == pagina && std::abs(i.y - r->y) < 0.5 && i.x > r->x + 1 && !i.text.trimmed().isEmpty() &&
            (!melhor || i.x > melhor->x))
            melhor = &i;
    return melhor ? melhor->text : QString();
}

// The texts printed on one line, left to right, of the line holding `texto`.
QStringList cps3Linha(const report::TextCapture& c, const QString& texto)
{
    // The first occurrence sets both page and height: the same height comes back on other pages,
    // so height alone would mix their lines. A text not found gives an empty list, which a caller
    // must rule out before using first().
    const report::CapturedItem* r = c.first(texto);
    if (!r) return {};
    std::vector<report::CapturedItem> l;
    for (const report::CapturedItem& i : c.items)
        if (i.page == r->page && std::abs(i.y - r->y) < 0.5 && i.text != QStringLiteral("[forma]")) l.push_back(i);
    // The capture's order need not be the reading order; texts at the same x keep the order they
    // were captured in.
    std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    QStringList t;
    for (const auto& i : l) t << i.text;
    return t;
}

// Reads a Brazilian amount: "1.234,50" loses its dot, then the comma becomes the point, giving
// 1234.5. The dots must go first, or the decimal point would be removed with them. Text that is no
// number gives 0.
double cps3Numero(const QString& t)
{
    QString x = t;
    return x.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Attendance 1 with a fee (50,00), a rate (30,00) and three rows of one
// glove (quantities 1, 2, 3 at 10,00 a unit) made by "LAB X".
class ContaPadraoCps3 : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("ContaPadraoCps3"), [this] {
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9001, '10101012', 'TAXA SALA', 1, 'T', '1')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9002, '20202024', 'CONSULTA', 1, 'A', '2')");
        });
        // Service 9002 feeds Honorarios and 9001 feeds Taxas, so the two amounts can be told apart
        // in the form's totals.
        linha(9002, "20202024", 50, "NULL");
        linha(9001, "10101012", 30, "NULL");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_LABO) VALUES (501, 'LUVA', '72140046', 'LAB X')");
        // The counter is quantity and last digit of the day at once: 1, 2 and 3 units on 11, 12
        // and 13 March, with totals of 10, 20 and 30. Condensed, that is 6 units and 60,00.
        for (int q = 1; q <= 3; ++q)
            executa(QStringLiteral("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA) "
                                   "VALUES (1, 501, %1, 10, %2, 'S', '2026-03-1%1')")
                        .arg(q)
                        .arg(q * 10));
        executa("UPDATE EMPRESAS SET MARCAMAT = 'S'");
        recalcula();
    }
    // colunas names one more column and extra gives its SQL value, so both must be passed
    // together: one without the other leaves the INSERT with unequal columns and values. "NULL" in
    // extra stands for no added value. HORA and DATA1 hold different times on purpose of telling
    // them apart: 10:00 and 09:41.
    void linha(int servico, const char* codigo, double valor, const char* extra, const char* colunas = "")
    {
        // Each arg() fills the lowest number left, so the calls must follow the order %1 to %5.
        executa(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, VALOR, COBRAR, QUANTIDADE, A_MEDICOS, HORA, DATA1%1) "
                               "VALUES (1, %2, '%3', %4, 'S', 1, 1, '2026-03-10 10:00', '2026-03-10 09:41:00'%5)")
                    .arg(QLatin1String(colunas).isEmpty() ? QString() : QStringLiteral(", ") + QLatin1String(colunas))
                    .arg(servico)
                    .arg(QLatin1String(codigo))
                    .arg(valor)
                    .arg(QLatin1String(extra) == QLatin1String("NULL") ? QString() : QStringLiteral(", ") + QLatin1String(extra)));
    }
    // To be called after rows behind the amounts or the insurer change. CPS3 is closed and opened
    // so that products inserted by SQL are read, and the calculation leaves the net total in
    // LIQUIDO, which the tests read back.
    void recalcula()
    {
        // The shared insurer list reads the insurer's changes again.
        DadosConvenios()->Convenio->close();
        abreAtendimento(1);
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
        dados->CalculaTotalCPS();
        abreAtendimento(1);
    }
    // The form comes by reference so that a test can read its totals after the print, or print the
    // same form twice.
    report::TextCapture imprime(TFicha_CPS3& f) { return report::captureText(f.Prepara()); }
};

TEST_F(ContaPadraoCps3, TwoServicesAndOneProductOfThreeRows)
{
    TFicha_CPS3 f;
    const report::TextCapture c = imprime(f);
    // Items run 1, 2 through the services and 3 on the condensed glove.
    const QStringList luva = cps3Linha(c, QStringLiteral("LUVA, LAB X"));
    ASSERT_FALSE(luva.isEmpty()) << s(c.toString());
    // The item number is the leftmost text of a line, hence first().
    EXPECT_EQ(luva.first(), QStringLiteral("3"));
    EXPECT_TRUE(luva.contains(QStringLiteral("6"))) << s(luva.join('|'));
    EXPECT_TRUE(luva.contains(QStringLiteral("60,00"))) << s(luva.join('|'));
    EXPECT_TRUE(luva.contains(QStringLiteral("10,00"))) << s(luva.join('|'));
    EXPECT_TRUE(luva.contains(QStringLiteral("72.14.004-6"))) << s(luva.join('|'));
    // Each condensed line shows its own first row's date.
    EXPECT_TRUE(luva.contains(QStringLiteral("11/03/2026"))) << s(luva.join('|'));
    EXPECT_EQ(c.find(QStringLiteral("LUVA, LAB X")).size(), 1u);
    EXPECT_EQ(cps3Linha(c, QStringLiteral("CONSULTA")).first(), QStringLiteral("1"));
    EXPECT_TRUE(c.contains(QStringLiteral("Material Hospitalar")));
    EXPECT_TRUE(c.contains(QStringLiteral("Material / Medicamento")));
    // 50 + 30 + 60, and the stored net total of the account.
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(99) Total Geral"))), "140,00");
    EXPECT_DOUBLE_EQ(valorGravado("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 140);
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(97) Total Informado(1)"))), "140,00");
    // The caption is there, with no amount beside it.
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(98) Total Anexo"))), "");
    EXPECT_DOUBLE_EQ(f.Honorarios, 50);
    EXPECT_DOUBLE_EQ(f.Taxas, 30);
    EXPECT_DOUBLE_EQ(f.Materiais, 60);
    EXPECT_DOUBLE_EQ(f.Medicamentos, 0);
    EXPECT_EQ(f.Itens, 3);
    // The insurer's form code 1 numbers the document "1.01".
    EXPECT_TRUE(c.contains(QStringLiteral("CPS nº: 1.01")));
    EXPECT_TRUE(c.contains(QStringLiteral("AUTORIZAÇÃO DE PAGAMENTO E CONTA DE SERVIÇOS MÉDICO/HOSPITALARES")));
    EXPECT_TRUE(c.contains(QStringLiteral("Verifique a elegibilidade do Paciente")));
    EXPECT_TRUE(c.contains(QStringLiteral("Pos.")));
    // A second print starts its running values again.
    const report::TextCapture d = imprime(f);
    // Had the values been carried over, the materials would stand at 120 and the items at 6.
    EXPECT_EQ(s(cps3AoLado(d, QStringLiteral("(99) Total Geral"))), "140,00");
    EXPECT_DOUBLE_EQ(f.Materiais, 60);
    EXPECT_EQ(f.Itens, 3);
}

TEST_F(ContaPadraoCps3, PageTotalsAddUpToTheGrandTotalOverManyPages)
{
    // 90 lines of 1,10 and a service the catalogue lacks (20,00): the
    // missing one is in no fee or rate total but on its page.
    for (int i = 0; i < 90; ++i) linha(9002, "20202024", 1.10, "NULL");
    linha(7777, "30303036", 20, "NULL");
    recalcula();
    TFicha_CPS3 f;
    const report::TextCapture c = imprime(f);
    // Fatal checks: the loop below is pointless on one page, and the form must hold one total for
    // each printed page.
    ASSERT_GE(c.pageCount, 2);
    ASSERT_EQ(f.TotaisPagina.size(), c.pageCount);
    // 50 + 30 + 99 + 20 + 60.
    const double geral = 259;
    EXPECT_NEAR(f.TotalGeral, geral, 0.001);
    EXPECT_DOUBLE_EQ(valorGravado("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), geral);
    // Each page's total is the sum of the line totals printed on it (the
    // column at the right edge), a line pushed to the next page included there.
    const double colunaTotal = c.first(QStringLiteral("Total dos"))->x;
    double soma = 0;
    for (int p = 1; p <= c.pageCount; ++p) {
        double linhas = 0;
        for (const report::CapturedItem& i : c.items)
            if (i.page == p && std::abs(i.x - colunaTotal) < 0.1 && i.text.contains(QLatin1Char(','))) linhas += cps3Numero(i.text);
        const double pagina = cps3Numero(cps3AoLado(c, QStringLiteral("(97) Total Informado(1)"), p));
        EXPECT_NEAR(pagina, linhas, 0.001) << p;
        soma += pagina;
        // The grand total is repeated on each page, so it is compared there and left out of the
        // sum.
        EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(99) Total Geral"), p)), "259,00") << p;
    }
    EXPECT_NEAR(soma, geral, 0.001);
    EXPECT_NEAR(std::accumulate(f.TotaisPagina.begin(), f.TotaisPagina.end(), 0.0), geral, 0.001);
    // Fees 149, rates 30 and materials 60 make 239; the missing 20 of the 259 are the service
    // outside the catalogue.
    EXPECT_NEAR(f.Honorarios, 50 + 99, 0.001);
    EXPECT_DOUBLE_EQ(f.Taxas, 30);
    // 2 + 90 + 1 service lines: the item numbers must reach 93 before the glove.
    EXPECT_TRUE(c.contains(QStringLiteral("93")));
}

TEST_F(ContaPadraoCps3, BudgetAndInsurerFormCodes)
{
    // No amount changes here, so opening the attendance again is enough and recalcula is not
    // needed.
    executa("UPDATE CPS1 SET A_SITUACAO = '5' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TFicha_CPS3 f;
    report::TextCapture c = imprime(f);
    EXPECT_TRUE(c.contains(QStringLiteral("ORÇAMENTO DE SERVIÇOS MÉDICO/HOSPITALARES")));
    EXPECT_FALSE(c.contains(QStringLiteral("Tipo de Atendimento")));
    EXPECT_FALSE(c.contains(QStringLiteral("AUTORIZAÇÃO DE PAGAMENTO E CONTA DE SERVIÇOS MÉDICO/HOSPITALARES")));

    // Form code 10: the title band without the eligibility notes, and the
    // document number plain.
    executa("UPDATE CPS1 SET A_SITUACAO = '1' WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The insurer's row has changed, and recalcula is what closes the shared insurer list; opening
    // the attendance alone does not do that here.
    recalcula();
    c = imprime(f);
    EXPECT_TRUE(c.contains(QStringLiteral("Tipo de Atendimento")));
    EXPECT_FALSE(c.contains(QStringLiteral("Verifique a elegibilidade do Paciente")));
    EXPECT_TRUE(c.contains(QStringLiteral("CPS nº: 1")));
}

TEST_F(ContaPadraoCps3, DiscountOfFormCode13AndTheSingleProfessionalPrint)
{
    // Stops the test before the pointer is used.
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("relatorios"), QStringLiteral("usointerno"), QStringLiteral("1"));
    // A single professional's print hides the amounts.
    TFicha_CPS3 f;
    // Each print empties w_TipoCPS, as checked below, so it must be set again before every print
    // that needs it.
    f.w_TipoCPS = QStringLiteral("CPS de Procedimento");
    report::TextCapture c = imprime(f);
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(99) Total Geral"))), "USO INTERNO");
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(97) Total Informado(1)"))), "USO INTERNO");
    EXPECT_TRUE(c.contains(QStringLiteral("Hora Pos.")));
    // The time comes from DATA1 (09:41), not from HORA (10:00).
    EXPECT_TRUE(c.contains(QStringLiteral("09:41 "))) << s(c.toString());
    EXPECT_TRUE(f.w_TipoCPS.isEmpty());

    // With the setting at 0 the same kind of print shows its amounts and the plain position
    // heading.
    Arquivos::IniConfig->writeString(QStringLiteral("relatorios"), QStringLiteral("usointerno"), QStringLiteral("0"));
    f.w_TipoCPS = QStringLiteral("CPS de Procedimento");
    c = imprime(f);
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(99) Total Geral"))), "140,00");
    EXPECT_TRUE(c.contains(QStringLiteral("Pos.")));
    EXPECT_FALSE(c.contains(QStringLiteral("Hora Pos.")));

    // Form code 13 with a discount of 15,50: the net total, even in a
    // single professional's print.
    Arquivos::IniConfig->writeString(QStringLiteral("relatorios"), QStringLiteral("usointerno"), QStringLiteral("1"));
    executa("UPDATE CONVENIO SET FROMCONVENIO = 13 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET DESCONTO = 15.5 WHERE CODIGOCPS = 1");
    recalcula();
    // 140 less 15,50.
    EXPECT_DOUBLE_EQ(valorGravado("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 124.5);
    f.w_TipoCPS = QStringLiteral("CPS de Procedimento");
    // The setting is 1 again and the type is set, which hid the amounts above; form code 13 must
    // show them all the same.
    c = imprime(f);
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("Desconto"))), "15,50");
    EXPECT_EQ(s(cps3AoLado(c, QStringLiteral("(99) Total Geral"))), "124,50");
    EXPECT_FALSE(c.contains(QStringLiteral("(98) Total Anexo")));
}

TEST_F(ContaPadraoCps3, CodesAndPositionsOfTheServiceLines)
{
    // Clears the fixture's two services so that the item numbers below start from these lines; the
    // glove rows stay.
    executa("DELETE FROM CPS2");
    executa("UPDATE CPS1 SET CODIGOPLA = 2, TIPOATEND = 'F' WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET CODEMERG = '10101039' WHERE CONVENIO = 10");
    linha(9002, "30701010", 40, "NULL");
    linha(9002, "17120020", 10, "NULL");
    // The only line here with a route: VIA is the added column and '1' its value.
    linha(9002, "40404048", 5, "'1'", "VIA");
    linha(9001, "10101012", 30, "NULL");
    recalcula();
    TFicha_CPS3 f;
    const report::TextCapture c = imprime(f);
    // The auxiliary shows the main code before it and its position.
    const report::CapturedItem* item2 = nullptr;
    // A bare "2" can also be a quantity or a position, so x below 20 keeps the search to the item
    // numbers at the left edge.
    for (const auto& i : c.items)
        if (i.text == QStringLiteral("2") && i.x < 20) item2 = &i;
    ASSERT_NE(item2, nullptr);
    QStringList linha2;
    for (const auto& i : c.items)
        if (std::abs(i.y - item2->y) < 0.5 && i.page == item2->page) linha2 << i.text;
    EXPECT_TRUE(linha2.contains(QStringLiteral("30.70.101-0"))) << s(linha2.join('|'));
    // One "2" is the item number, the other the position of code 17120020.
    EXPECT_EQ(linha2.count(QStringLiteral("2")), 2) << s(linha2.join('|'));
    // Route 1 of a code outside the table: 70%.
    EXPECT_TRUE(c.contains(QStringLiteral("70%")));
    // The emergency consultation under the insurer's emergency code.
    EXPECT_TRUE(c.contains(QStringLiteral("10.10.103-9"))) << s(c.toString());
    // TIPOATEND "F" marks the outpatient and surgical boxes; no motive: administrative.
    EXPECT_TRUE(c.contains(QStringLiteral("[  X  ] 7-Ambulatórial")));
    EXPECT_TRUE(c.contains(QStringLiteral("[  X  ] Cirurgico")));
    EXPECT_TRUE(c.contains(QStringLiteral("[      ] Clinico")));
    EXPECT_TRUE(c.contains(QStringLiteral("[  X  ]14-Administrativa")));
    EXPECT_TRUE(c.contains(QStringLiteral("[    ]12-Médica")));
}

TEST(ContaPadraoRegras, BoxesAndPositions)
{
    // One type can mark two boxes, as "E" and "G" do, and the list is compared in order. An
    // unknown type and an empty one mark none.
    const struct {
        const char* tipo;
        QStringList marcados;
    } tipos[] = {{"1", {QStringLiteral("3-Assistência Domiciliar")}},
                 {"D", {QStringLiteral("6-SADT")}},
                 {"P", {QStringLiteral("11-Consulta")}},
                 {"E", {QStringLiteral("7-Ambulatórial"), QStringLiteral("Clinico")}},
                 {"G", {QStringLiteral("7-Ambulatórial"), QStringLiteral("Obstetrico")}},
                 {"L", {QStringLiteral("9-Hospital Dia")}},
                 {"O", {QStringLiteral("Ambulatório Oncologia")}},
                 {"Z", {}},
                 {"", {}}};
    for (const auto& t : tipos) EXPECT_EQ(TFicha_CPS3::MarcadosAtendimento(QLatin1String(t.tipo)), t.marcados) << t.tipo;
    // The administrative box is the fallback, for an empty motive as for the unlisted "9".
    EXPECT_EQ(s(TFicha_CPS3::AltaMarcada("")), "14-Administrativa");
    EXPECT_EQ(s(TFicha_CPS3::AltaMarcada("3")), "15-Por Transfêrencia");
    EXPECT_EQ(s(TFicha_CPS3::AltaMarcada("2")), "13-Por óbito");
    EXPECT_EQ(s(TFicha_CPS3::AltaMarcada("9")), "14-Administrativa");
    EXPECT_EQ(s(TFicha_CPS3::PosicaoVia("0")), "100%");
    EXPECT_EQ(s(TFicha_CPS3::PosicaoVia("2")), "50%");
    // An unlisted route gives an empty text, while a code without a position gives one blank, as
    // the last check shows; the two are not interchangeable.
    EXPECT_EQ(s(TFicha_CPS3::PosicaoVia("3")), "");
    EXPECT_EQ(s(TFicha_CPS3::PosicaoCodigo("17120039")), "4");
    EXPECT_EQ(s(TFicha_CPS3::PosicaoCodigo("17120041")), " ");
}

}  // namespace
