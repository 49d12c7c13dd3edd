// The other-expenses guide of an attendance in its two layouts, printed to
// the text capture: the expense code, table, code, quantity and values of
// each line, the runs of one item merged, the totals by expense code.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tiss_guides/GuiaDespesas.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

using Layout = TFicha_TISS_Despesas::Layout;

class GuiaDespesas : public GuiasFixture {
protected:
    void SetUp() override
    {
        GuiasFixture::SetUp();
        executa("UPDATE MATMED SET TUSS = '70101010', A_LABO = 'CREMER', UNIDADE_MEDIDA = '036' WHERE CODIGOMM = 1");
        executa("UPDATE MATMED SET TISSBRAS = '9012345678', A_LABO = 'EMS' WHERE CODIGOMM = 2");
        executa("UPDATE MATMED SET SIMPRO = 123456, ANVISA = '80000000001', A_LABO = 'BOSTON' WHERE CODIGOMM = 3");
    }
    // A material or medicine row of item `mm` on a day and hour.
    void mm(int codigomm, double qtde, double total, const QDate& d, int hora = 10, const QString& cobrar = QStringLiteral("S"), int cps = 1)
    {
        executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (GEN_ID(GEN_CPS3, 1), "
                ":P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7)",
                {cps, codigomm, qtde, qtde > 0 ? total / qtde : 0, total, cobrar, QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(hora, 15))});
    }
    report::TextCapture imprime(TFicha_TISS_Despesas& g, int cps = 1)
    {
        g.atendimento = cps;
        return report::captureText(g.Documento());
    }
    report::TextCapture imprime(Layout l, int cps = 1)
    {
        TFicha_TISS_Despesas g(l);
        return imprime(g, cps);
    }
    // The first row of the line whose description is `descricao` (the n-th
    // such line): its texts left to right, joined by "|".
    static std::string linha(const report::TextCapture& c, const QString& descricao, int n = 0)
    {
        const std::vector<report::CapturedItem> d = c.find(descricao);
        if (static_cast<int>(d.size()) <= n) return "<sem " + s(descricao) + ">";
        const report::CapturedItem& ref = d[static_cast<size_t>(n)];
        std::vector<report::CapturedItem> r;
        for (const report::CapturedItem& i : c.items)
            if (i.page == ref.page && i.y < ref.y - 1 && i.y > ref.y - 5.5 && i.text != QLatin1String("[forma]")) r.push_back(i);
        std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        QStringList t;
        for (const auto& i : r) t << i.text;
        return s(t.join(QLatin1Char('|')));
    }
    void contaComTudo()
    {
        item(sTaxa, 50, {}, {}, 1, 1, 2);
        item(sAluguel, 30);
        item(sGas, 12.5);
        item(sDiaria, 200);
        item(sNebul, 7.5);
        item(sHon, 999);  // a fee: not an other expense
        const int naoCobrado = item(sTaxa, 40);
        executa("UPDATE CPS2 SET COBRAR = 'N' WHERE INDICE = :P0", {naoCobrado});
        mm(1, 1, 3, dia);
        mm(1, 1, 3, dia);
        mm(2, 2, 4.2, dia);
        mm(3, 1, 1500, dia);
        mm(2, 1, 99, dia, 10, QStringLiteral("N"));
    }
};

TEST_F(GuiaDespesas, CodesAndTotalsPerCodeInTheAnnex)
{
    contaComTudo();
    const report::TextCapture c = imprime(Layout::v3_00_01);
    EXPECT_TRUE(c.contains(QStringLiteral("Guia de Outras Despesas")));
    EXPECT_TRUE(c.contains(QStringLiteral("Ficha_Tiss_Despesas_3_00_01")));
    // CD, date, start, end, table, code, quantity, unit, factor, unit value, value.
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "7|10/03/2026|09:00|09:00|18|60.00.001-5|2|1.0|25,00|50,00");
    EXPECT_EQ(linha(c, QStringLiteral("ALUGUEL DE MONITOR")), "7|10/03/2026|09:00|09:00|18|60.00.002-3|1|1.0|30,00|30,00");
    EXPECT_EQ(linha(c, QStringLiteral("OXIGENIO")), "1|10/03/2026|09:00|09:00|18|60.00.004-0|1|1.0|12,50|12,50");
    EXPECT_EQ(linha(c, QStringLiteral("DIARIA DE OBSERVACAO")), "5|10/03/2026|09:00|09:00|18|60.00.005-8|1|1.0|200,00|200,00");
    EXPECT_EQ(linha(c, QStringLiteral("NEBULIZACAO")), "1|10/03/2026|09:00|09:00|18|60.00.003-1|1|1.0|7,50|7,50");
    // The two rows of gauze on one day are one line; the unit is the item's.
    EXPECT_EQ(linha(c, QStringLiteral("GAZE")), "3|10/03/2026|10:15|10:15|19|70101010|2|036|1.0|3,00|6,00");
    EXPECT_EQ(linha(c, QStringLiteral("DIPIRONA")), "2|10/03/2026|10:15|10:15|00|9012345678|2|1.0|2,10|4,20");
    // OPME without TUSS: its Simpro code and its ANVISA registry under it.
    EXPECT_EQ(linha(c, QStringLiteral("STENT, BOSTON, Cod. SIMPRO:123456")), "8|10/03/2026|10:15|10:15|00|123456|1|1.0|1.500,00|1.500,00");
    EXPECT_TRUE(c.contains(QStringLiteral("80000000001")));
    EXPECT_FALSE(c.contains(QStringLiteral("TRATAMENTO CLINICO")));
    EXPECT_FALSE(c.contains(QStringLiteral("99,00")));
    EXPECT_EQ(c.find(QStringLiteral("TAXA DE SALA")).size(), 1u);   // the one not charged stays off
    EXPECT_EQ(s(abaixo(c, QStringLiteral("21-Total Gases Medicinais"))), "20,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("22-Total de Medicamentos"))), "4,20");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total de Materiais"))), "6,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("24-Total OPME"))), "1.500,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("25-Total de Taxas e Aluguéis"))), "80,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("21-Total de Diárias"))), "200,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "1.810,20");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2-Número Guia Referenciada"))), "4711");
    EXPECT_TRUE(c.contains(QStringLiteral("/1")));
}

TEST_F(GuiaDespesas, CodesAndTotalsPerCodeInTheEarlierGuide)
{
    contaComTudo();
    const report::TextCapture c = imprime(Layout::Tiss2);
    EXPECT_TRUE(c.contains(QStringLiteral("Ficha_Tiss_Despesas")));
    // No end hour when the item has none; no factor without special hours; fees CD 4, rentals 6.
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "4|10/03/2026|09:00|18|60.00.001-5|2|25,00|50,00");
    EXPECT_EQ(linha(c, QStringLiteral("ALUGUEL DE MONITOR")), "6|10/03/2026|09:00|18|60.00.002-3|1|30,00|30,00");
    // A material: the class code masked, table 95 without Simpro.
    EXPECT_EQ(linha(c, QStringLiteral("GAZE")), "3|10/03/2026|10:15|10:15|95|70.00.000-0|2|1.0|3,00|6,00");
    EXPECT_EQ(linha(c, QStringLiteral("DIPIRONA")), "2|10/03/2026|10:15|10:15|20|9012345678|2|1.0|2,10|4,20");
    // No OPME class here: the stent is a material with its Simpro.
    EXPECT_EQ(linha(c, QStringLiteral("STENT, Cod. SIMPRO:123456")), "3|10/03/2026|10:15|10:15|12|72.00.000-8|1|1.0|1.500,00|1.500,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("17-Total Gases Medicinais"))), "20,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("18-Total de Medicamentos"))), "4,20");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("19-Total de Materiais"))), "1.506,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("20-Total Taxas de Diversas"))), "50,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("21-Total de Diárias"))), "200,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("22-Total de Aluguéis"))), "30,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "1.810,20");
    EXPECT_FALSE(c.contains(QStringLiteral("24-Total OPME")));
    // The earlier guide stamps the first print of the attendance.
    EXPECT_FALSE(valor("SELECT DATAIMPRIMIU FROM CPS1 WHERE CODIGOCPS = 1").isNull());
}

TEST_F(GuiaDespesas, RunsOfOneItemMergeOnlyOnOneDay)
{
    const QDate d2 = dia.addDays(1);
    mm(1, 1, 3, dia);
    mm(1, 2, 6, dia);   // merges with the row before: 3 units, 9.00
    mm(1, 1, 3, d2);
    mm(1, 1, 3, dia);   // the dates alternate: a line of its own
    for (Layout l : {Layout::v3_00_01, Layout::Tiss2}) {
        TFicha_TISS_Despesas g(l);
        const report::TextCapture c = imprime(g);
        ASSERT_EQ(c.find(QStringLiteral("GAZE")).size(), 3u);
        const std::string tabela = l == Layout::v3_00_01 ? "19|70101010|3|036" : "95|70.00.000-0|3";
        EXPECT_EQ(linha(c, QStringLiteral("GAZE"), 0), "3|10/03/2026|10:15|10:15|" + tabela + "|1.0|3,00|9,00");
        EXPECT_NE(linha(c, QStringLiteral("GAZE"), 1).find("11/03/2026"), std::string::npos);
        EXPECT_NE(linha(c, QStringLiteral("GAZE"), 2).find("10/03/2026"), std::string::npos);
        EXPECT_DOUBLE_EQ(g.totais().mat, 15);
    }
}

TEST_F(GuiaDespesas, ZeroQuantityGivesNoUnitValueAndEmergencyCode)
{
    item(sTaxa, 50, {}, {}, 1, 1, 0);
    mm(1, 0, 8, dia);
    const report::TextCapture c = imprime(Layout::v3_00_01);
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "7|10/03/2026|09:00|09:00|18|60.00.001-5|0|1.0|50,00");
    EXPECT_EQ(linha(c, QStringLiteral("GAZE")), "3|10/03/2026|10:15|10:15|19|70101010|0|036|1.0|8,00");
}

TEST_F(GuiaDespesas, EmptyAccountPrintsOnePageOfZeroTotals)
{
    const report::TextCapture c = imprime(Layout::v3_00_01);
    EXPECT_EQ(c.pageCount, 1);
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "0,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("24-Total OPME"))), "0,00");
    EXPECT_TRUE(c.contains(QStringLiteral("Pág:")));
}

TEST_F(GuiaDespesas, NotChargedItemsOfOneProfessional)
{
    contaComTudo();
    medico(2, QStringLiteral("DR. OUTRO"));
    const int outro = item(sTaxa, 70, {}, {}, 1, 2);
    executa("UPDATE CPS2 SET COBRAR = 'N' WHERE INDICE = :P0", {outro});
    TFicha_TISS_Despesas g(Layout::v3_00_01);
    g.medicoNaoCobrado = 1;
    report::TextCapture c = imprime(g);
    // Professional 1's rate not to charge; no materials.
    ASSERT_EQ(c.find(QStringLiteral("TAXA DE SALA")).size(), 1u);
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "7|10/03/2026|09:00|09:00|18|60.00.001-5|1|1.0|40,00|40,00");
    EXPECT_FALSE(c.contains(QStringLiteral("GAZE")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "40,00");
    // ImprimirMatMedNaoCobrado: every material and medicine, charged or not.
    g.todosMatMed = true;
    c = imprime(g);
    EXPECT_EQ(s(abaixo(c, QStringLiteral("22-Total de Medicamentos"))), "103,20");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "1.649,20");
}

TEST_F(GuiaDespesas, InsurerRulesOfCodesAndNumbers)
{
    item(sTaxa, 50);
    item(sConsulta, 80);   // a consultation is no other expense
    mm(2, 1, 4.2, dia);
    // Cassi (type 5): "1." before a rate code not starting with 5, "1" before a material code starting with 0.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 5 WHERE CONVENIO = 10");
    executa("UPDATE MATMED SET TISSBRAS = '0123456789' WHERE CODIGOMM = 2");
    parametro(QStringLiteral("Cassi9OutrasDesp"), QStringLiteral("S"));
    report::TextCapture c = imprime(Layout::v3_00_01);
    EXPECT_EQ(linha(c, QStringLiteral("TAXA DE SALA")), "7|10/03/2026|09:00|09:00|18|1.60.00.001-5|1|1.0|50,00|50,00");
    EXPECT_EQ(linha(c, QStringLiteral("DIPIRONA")), "2|10/03/2026|10:15|10:15|00|10123456789|1|1.0|4,20|4,20");
    // The insurer's own code, name and table for the item; "0000000000" keeps the catalogue's.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, CODTISS, TABELA, NOVONOME) VALUES (2, 10, '0000000000', '', 'DIPIRONA SODICA')");
    c = imprime(Layout::v3_00_01);
    EXPECT_EQ(linha(c, QStringLiteral("DIPIRONA SODICA")), "2|10/03/2026|10:15|10:15|10123456789|1|1.0|4,20|4,20");
    // Type 12: nine digits and 400; type 29 with CPSTotalDaPagina: a 1 after it.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 12 WHERE CONVENIO = 10");
    EXPECT_EQ(s(abaixo(imprime(Layout::v3_00_01), QStringLiteral("2-Número Guia Referenciada"))), "000004711400");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 29 WHERE CONVENIO = 10");
    parametro(QStringLiteral("CPSTotalDaPagina"), QStringLiteral("S"));
    EXPECT_EQ(s(abaixo(imprime(Layout::Tiss2), QStringLiteral("2-Número Guia Referenciada"))), "47111");
}

TEST_F(GuiaDespesas, EmergencyConsultationCodeOnARateLine)
{
    // A consultation code billed as a rate: an emergency attendance shows the insurer's code.
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (950, '10101012', 'T', 'TAXA DE CONSULTA', 2, 'S')");
    item(950, 25);
    executa("UPDATE CONVENIO SET CODEMERG = '10101039' WHERE CONVENIO = 10");
    EXPECT_NE(linha(imprime(Layout::v3_00_01), QStringLiteral("TAXA DE CONSULTA")).find("|10.10.101-2|"), std::string::npos);
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    EXPECT_NE(linha(imprime(Layout::v3_00_01), QStringLiteral("TAXA DE CONSULTA")).find("|10.10.103-9|"), std::string::npos);
}

TEST_F(GuiaDespesas, GeapMedicineWithoutTissCodeRefusesThePrint)
{
    mm(2, 1, 4.2, dia);
    executa("UPDATE MATMED SET TISSBRAS = NULL WHERE CODIGOMM = 2");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 4 WHERE CONVENIO = 10");
    msgs.expect(ui::MsgKind::Error, QStringLiteral("NÃO É POSSIVEL IMPRIMIR GUIA DE OUTRAS DESPESAS"));
    TFicha_TISS_Despesas g(Layout::v3_00_01);
    g.atendimento = 1;
    EXPECT_EQ(g.Documento().pageCount(), 0);
    EXPECT_TRUE(g.recusado());
    msgs.verifyDone();
    // With its code: the code in front of the name, "05" before a code of table "00", table "05".
    executa("UPDATE MATMED SET TISSBRAS = '9012345678' WHERE CODIGOMM = 2");
    const report::TextCapture c = imprime(g);
    EXPECT_FALSE(g.recusado());
    EXPECT_EQ(linha(c, QStringLiteral("9012345678-DIPIRONA")), "2|10/03/2026|10:15|10:15|05|059012345678|1|1.0|4,20|4,20");
}

TEST_F(GuiaDespesas, FilmLineOfMediservice)
{
    const int k = item(sTaxa, 50);
    executa("UPDATE CPS2 SET A_FILME = 35 WHERE INDICE = :P0", {k});
    executa("UPDATE CONVENIO SET FROMCONVENIO = 25, FILME = 10 WHERE CONVENIO = 10");
    parametro(QStringLiteral("FilmeMediservice"), QStringLiteral("FILME01"));
    report::TextCapture c = imprime(Layout::v3_00_01);
    EXPECT_EQ(linha(c, QStringLiteral("Filme Radiológico")), "3|10/03/2026|08:00|12|FILME01|3,5000|1.0|10,00|35,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total de Materiais"))), "35,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "85,00");
    // No value for a film unit: no quantity, never a division by zero.
    executa("UPDATE CONVENIO SET FILME = 0 WHERE CONVENIO = 10");
    c = imprime(Layout::v3_00_01);
    EXPECT_EQ(linha(c, QStringLiteral("Filme Radiológico")), "3|10/03/2026|08:00|12|FILME01|1.0|0,00|35,00");
    // Nothing to charge of film: no line.
    executa("UPDATE CPS2 SET A_FILME = 0");
    EXPECT_FALSE(imprime(Layout::v3_00_01).contains(QStringLiteral("Filme Radiológico")));
}

TEST_F(GuiaDespesas, KeptFormShowsOnlyTheSecondAttendance)
{
    item(sTaxa, 50);
    mm(3, 1, 1500, dia);
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA, A_GUIA) VALUES (2, 1, 10, 1, 1, :P0, :P0, :P0, 1, 1, 0, 1, '9999')",
            {QDateTime(dia, QTime(8, 0))});
    item(sGas, 12.5, {}, {}, 2);
    TFicha_TISS_Despesas g(Layout::v3_00_01);
    imprime(g, 1);
    EXPECT_DOUBLE_EQ(g.totais().opme, 1500);
    const report::TextCapture c = imprime(g, 2);
    EXPECT_FALSE(c.contains(QStringLiteral("TAXA DE SALA")));
    EXPECT_FALSE(c.contains(QStringLiteral("STENT, BOSTON, Cod. SIMPRO:123456")));
    EXPECT_TRUE(c.contains(QStringLiteral("OXIGENIO")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("23-Total Geral"))), "12,50");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2-Número Guia Referenciada"))), "9999");
    EXPECT_DOUBLE_EQ(g.totais().opme, 0);
}

TEST_F(GuiaDespesas, LayoutByTissVersion)
{
    EXPECT_EQ(TFicha_TISS_Despesas::layoutDaVersao(QStringLiteral("4.01.00")), Layout::v3_00_01);
    EXPECT_EQ(TFicha_TISS_Despesas::layoutDaVersao(QStringLiteral("3.05.00")), Layout::v3_00_01);
    EXPECT_EQ(TFicha_TISS_Despesas::layoutDaVersao(QStringLiteral("3.04.01")), Layout::v3_00_01);
    EXPECT_EQ(TFicha_TISS_Despesas::layoutDaVersao(QString()), Layout::Tiss2);
}

}  // namespace
