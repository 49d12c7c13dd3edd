// The inpatient account statement (TFicha_Interna2) printed to the text
// capture, with the totals worked by hand from the fixture's lines.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <cmath>
#include <numeric>
#include <string>

#include "billing_reports/Ficha_Interna2.h"
#include "billing_reports/OpcoesConta.h"
#include "billing_reports/xFormConta.h"
#include "billing_reports/tests/ContaFixture.h"
#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// ContaFixture's admission (treatment 1: 392,50 of services and 7,50 of
// dipyrone; treatment 2: 340,00 of services and the 4.000,00 prosthesis),
// printed by the statement alone.
class Interna2 : public ContaFixture {
protected:
    report::TextCapture imprime(TFicha_Interna2& f, QList<int> partes)
    {
        OpcoesConta o;
        o.atendimento = 1;
        o.partes = partes;
        o.tratamentos = partes;
        f.Prepara(o);
        return report::captureText(f.Documento());
    }
    // The text right of a caption on its line, on the first page that has it.
    static QString aoLado(const report::TextCapture& c, const QString& rotulo) { return valorAoLado(c, rotulo); }
    static int conta(const report::TextCapture& c, const QString& texto) { return int(c.find(texto).size()); }
    static double soma(const QList<double>& l) { return std::accumulate(l.begin(), l.end(), 0.0); }
};

TEST_F(Interna2, TwoTreatmentsNumberOnAndEachKeepsItsOwnTotal)
{
    tav::test::ScriptedMessages msgs;
    TFicha_Interna2 f;
    const report::TextCapture t = imprime(f, {1, 2});
    // Services 150 + 150 + 80 + 12,50 and 40 + 300; materials 3 x 2,50 and 4.000,00.
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4740.0);
    EXPECT_EQ(s(aoLado(t, QStringLiteral("(99) Total Geral"))), "4.740,00");
    // Four service lines and one material line, then two and one: items 1 to 8.
    EXPECT_EQ(f.Itens, 8);
    EXPECT_TRUE(t.contains(QStringLiteral("8")));
    const auto totais = t.find(QStringLiteral("Total ,A,C,D,E,G,H,M,N,O,P,Q,R,T,S,U"));
    ASSERT_EQ(totais.size(), 2u);
    EXPECT_TRUE(t.contains(QStringLiteral("392,50")));
    EXPECT_TRUE(t.contains(QStringLiteral("340,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("732,50")));
    // The summary by category: daily rates 300, fees 80, exams 12,50, rates 40, imaging 300.
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Diárias:"))), "300,00");
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Honorários:"))), "80,00");
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Taxas::"))), "40,00");
    EXPECT_EQ(s(aoLado(t, QStringLiteral("RX/Ultrassom:"))), "300,00");
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Exames:"))), "12,50");
    // The treatment bands, the insurer's form code 1 and the first-page block once.
    EXPECT_TRUE(t.contains(QStringLiteral("Via: 70%")));
    EXPECT_TRUE(t.contains(QStringLiteral("Via: 100%")));
    EXPECT_TRUE(t.contains(QStringLiteral("Tipo de Guia: Apto")));
    EXPECT_TRUE(t.contains(QStringLiteral("Tipo de Guia: UTI")));
    EXPECT_TRUE(t.contains(QStringLiteral("Situação: ")));
    EXPECT_EQ(conta(t, QStringLiteral("CPS nº: 1.01")), 1);
    EXPECT_EQ(conta(t, QStringLiteral("Medicamento")), 1);
    EXPECT_EQ(conta(t, QStringLiteral("Ortese e Protese")), 1);
    // The page totals hold every line.
    EXPECT_DOUBLE_EQ(soma(f.TotaisPagina), 4740.0);

    // A discount of 15,50 on the second treatment comes off the grand total only.
    executa("UPDATE INTER2 SET DESCONTO = 15.5 WHERE INTER2NO = 2");
    const report::TextCapture d = imprime(f, {1, 2});
    EXPECT_EQ(s(aoLado(d, QStringLiteral("(99) Total Geral"))), "4.724,50");
    EXPECT_DOUBLE_EQ(soma(f.TotaisPagina), 4740.0);
    // The second treatment alone: its own items and total.
    const report::TextCapture so2 = imprime(f, {2});
    EXPECT_EQ(f.Itens, 3);
    EXPECT_EQ(s(aoLado(so2, QStringLiteral("(99) Total Geral"))), "4.324,50");
}

TEST_F(Interna2, PageTotalsAddUpOverManyPagesAndALineMovedCountsOnItsPage)
{
    tav::test::ScriptedMessages msgs;
    // 150 rates of 1,25 more in treatment 1: 187,50.
    executa("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 150) DO BEGIN "
            "INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA, CODIGO) "
            "VALUES (1, 1, 904, '60000002', 1, 1, 1.25, 'S', '2026-03-10', '10:00', 1); I = I + 1; END END");
    TFicha_Interna2 f;
    const report::TextCapture t = imprime(f, {1, 2});
    ASSERT_GT(t.pageCount, 2);
    EXPECT_EQ(f.TotaisPagina.size(), t.pageCount);
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4740.0 + 187.5);
    EXPECT_NEAR(soma(f.TotaisPagina), 4927.5, 1e-9);
    // Each page's "(97) Total Página" is the sum of the values its lines show
    // (the value column), so a line moved to the next page counts there.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int p = 1; p <= t.pageCount; ++p) {
        double naPagina = 0;
        for (const report::CapturedItem& i : t.items)
            if (i.page == p && std::abs(i.x - 186) < 0.5 && i.y < 270) naPagina += br.toDouble(i.text);
        EXPECT_NEAR(f.TotaisPagina[p - 1], naPagina, 1e-6) << "page " << p;
    }
    // The last page ends with the rest: the 340 + 4.000 of treatment 2 stand there.
    EXPECT_GE(f.TotaisPagina.last(), 4340.0);
    // "(98) Total em Anexos" is what the other pages hold, kept but never printed.
    ASSERT_EQ(f.TotaisAnexos.size(), f.TotaisPagina.size());
    for (int p = 0; p < f.TotaisPagina.size(); ++p) EXPECT_NEAR(f.TotaisAnexos[p], 4927.5 - f.TotaisPagina[p], 1e-9) << "page " << p + 1;
    EXPECT_FALSE(t.contains(QStringLiteral("(98) Total em Anexos")));
}

// A catalogue service without a type counts like any other: its line is
// on the page and its value in the grand total, so the pages still add up.
TEST_F(Interna2, AServiceWithoutTypeCountsInTheGrandTotal)
{
    tav::test::ScriptedMessages msgs;
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, ATIVO, TABELA, ORDEM) VALUES (910, '60000010', 'ACOMPANHANTE', 'S', 1, 1)");
    procedimento(1, 910, "60000010", 1, 25, "S", dia, QTime(10, 0));
    TFicha_Interna2 f;
    const report::TextCapture t = imprime(f, {1, 2});
    // 4.740,00 of the fixture and the 25,00 without a type.
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4765.0);
    EXPECT_DOUBLE_EQ(soma(f.TotaisPagina), 4765.0);
    EXPECT_EQ(s(aoLado(t, QStringLiteral("(99) Total Geral"))), "4.765,00");
    EXPECT_EQ(f.Itens, 9);
    // It is in no category: the summary stands as before.
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Diárias:"))), "300,00");
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Taxas::"))), "40,00");
}

// Each layout of one prepared statement (the preview, then its print) reads
// the treatments' rows again: a line posted between them is on the second,
// in its lines and in its totals alike.
TEST_F(Interna2, EachLayoutReadsTheRowsAgain)
{
    tav::test::ScriptedMessages msgs;
    TFicha_Interna2 f;
    OpcoesConta o;
    o.atendimento = 1;
    o.partes = o.tratamentos = {1, 2};
    f.Prepara(o);
    report::TextCapture t = report::captureText(f.Documento());
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4740.0);
    EXPECT_EQ(f.Itens, 8);
    t = report::captureText(f.Documento());
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4740.0);
    EXPECT_EQ(f.Itens, 8);
    EXPECT_EQ(s(aoLado(t, QStringLiteral("(99) Total Geral"))), "4.740,00");

    // A rate of 10,00 on the second treatment and 2 x 2,50 of dipyrone on the first.
    procedimento(2, 904, "60000002", 1, 10, "S", dia.addDays(2), QTime(13, 0));
    material(1, 801, 2, 2.5, "S", dia, QTime(14, 0));
    t = report::captureText(f.Documento());
    EXPECT_DOUBLE_EQ(f.TotalGeral, 4755.0);
    EXPECT_DOUBLE_EQ(soma(f.TotaisPagina), 4755.0);
    EXPECT_EQ(s(aoLado(t, QStringLiteral("(99) Total Geral"))), "4.755,00");
    EXPECT_EQ(f.Itens, 10);
    EXPECT_EQ(s(aoLado(t, QStringLiteral("Taxas::"))), "50,00");
}

// The company's logo heads every page of the statement, read once for them
// all; a company without one prints none.
TEST_F(Interna2, TheCompanysLogoHeadsEveryPage)
{
    tav::test::ScriptedMessages msgs;
    executa("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 150) DO BEGIN "
            "INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, A_DATA, A_HORA, CODIGO) "
            "VALUES (1, 1, 904, '60000002', 1, 1, 1.25, 'S', '2026-03-10', '10:00', 1); I = I + 1; END END");
    // A green picture of 6 x 3 pixels.
    QImage verde(6, 3, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    verde.save(&b, "PNG");
    const auto logos = [](const report::Document& doc) {
        QList<int> porPagina;
        for (const report::Page& p : doc.pages) {
            int n = 0;
            for (const report::Element& e : p.elements)
                n += e.kind == report::ElementKind::Image && e.image.size() == QSize(6, 3) && e.image.pixelColor(2, 1) == QColor(Qt::green);
            porPagina << n;
        }
        return porPagina;
    };
    TFicha_Interna2 f;
    OpcoesConta o;
    o.atendimento = 1;
    o.partes = o.tratamentos = {1, 2};
    f.Prepara(o);
    const QList<int> sem = logos(f.Documento());
    ASSERT_GT(sem.size(), 2);
    EXPECT_EQ(sem, QList<int>(sem.size(), 0));

    executa("UPDATE EMPRESAS SET LOGO = :P0", {png});
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    const QList<int> com = logos(f.Documento());
    EXPECT_EQ(com, QList<int>(com.size(), 1));
}

// The work-accident report of a part and its employer, each captioned only
// where the part has one; an insurer of form 3 reads its own code of each
// product beside the line, others do not.
TEST_F(Interna2, WorkAccidentReportAndTheInsurersOwnProductCode)
{
    tav::test::ScriptedMessages msgs;
    executa("UPDATE INTER2 SET RAT = '2026000123', RAT_COD = '77' WHERE INTER2NO = 1");
    executa("UPDATE INTER2 SET RAT = '  ', RAT_COD = NULL WHERE INTER2NO = 2");
    executa("INSERT INTO MATMEDCONV (INDICE, CODIGOMM, CONVENIO, CODIGOCONV, CODTISS) VALUES (1, 801, 10, 'DIP001', '90010001')");
    TFicha_Interna2 f;
    report::TextCapture t = imprime(f, {1, 2});
    EXPECT_EQ(conta(t, QStringLiteral("RAT: 2026000123")), 1);
    EXPECT_EQ(conta(t, QStringLiteral("Emp. RAT: 77")), 1);
    // The second part, whose report is blank, prints neither caption.
    const QStringList textos = t.texts();
    EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^RAT:"))).size(), 1);
    EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^Emp\\. RAT:"))).size(), 1);
    EXPECT_FALSE(t.contains(QStringLiteral("DIP001")));

    executa("UPDATE CONVENIO SET FROMCONVENIO = 3 WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    t = imprime(f, {1, 2});
    EXPECT_EQ(conta(t, QStringLiteral("DIP001")), 1);
}

// Condensing, package and cost price over one treatment of the same rows:
// hemograms of two professionals (12,50 each), three visits (80 each: two
// of professional 1, one of professional 2 of another speciality), a urea
// of a package (20), a surgery of the package at 30% (100) and a dressing
// outside any package (10); dipyrone 1 x 2,50, 2 x 2,50 and 1 x 3,00 and the
// prosthesis (4.000).
TEST_F(Interna2, CondensingPackageAndCostPrice)
{
    tav::test::ScriptedMessages msgs;
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CIRURGIA GERAL', '0002')");
    executa("UPDATE MEDICOS SET ESPECIAL = '0002' WHERE A_MEDICOS = 2");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (3, 'CIRURGICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, FATURANO) VALUES (3, 1, 3, 10, '2026-03-11', "
            "'08:00', 0)");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, PACOTE1) VALUES (906, '10102019', 'H', "
            "'VISITA', 'S', 1, 2, 'S')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, PACOTE1) VALUES (907, '40302016', 'E', "
            "'UREIA', 'S', 1, 3, 'D')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM, PACOTE1) VALUES (908, '31000001', 'H', "
            "'CIRURGIA', 'S', 1, 4, 'S')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, ATIVO, TABELA, ORDEM) VALUES (909, '20000001', 'T', 'CURATIVO', "
            "'S', 1, 5)");
    const QDate d = dia.addDays(1);
    procedimento(3, 903, "40301010", 1, 12.5, "S", d, QTime(7, 0));
    procedimento(3, 903, "40301010", 2, 12.5, "S", d, QTime(7, 5));
    procedimento(3, 906, "10102019", 1, 80, "S", d, QTime(8, 0));
    procedimento(3, 906, "10102019", 1, 80, "S", d, QTime(9, 0));
    procedimento(3, 906, "10102019", 2, 80, "S", d, QTime(10, 0));
    procedimento(3, 907, "40302016", 1, 20, "S", d, QTime(11, 0));
    const int cirurgia = procedimento(3, 908, "31000001", 1, 100, "S", d, QTime(12, 0));
    executa("UPDATE INTER3 SET PORTE = '30%' WHERE INTER3NO = :P0", {cirurgia});
    procedimento(3, 909, "20000001", 1, 10, "S", d, QTime(13, 0));
    material(3, 801, 1, 2.5, "S", d);
    material(3, 801, 2, 2.5, "S", d, QTime(13, 0));
    material(3, 801, 1, 3, "S", d, QTime(14, 0));
    material(3, 802, 1, 4000, "S", d);

    struct Caso {
        const char* nome;
        const char* servicos;   // w_Condensa
        const char* materiais;  // w_Condensa1
        bool pacote, custo;
        int itens;
        double total;
        QStringList presentes, ausentes;
    };
    const Caso casos[] = {
        // One line per row; the urea belongs to a package: no line, nothing counted.
        {"plain", "", "", false, false, 11, 375 + 4010.5, {QStringLiteral("100,00"), QStringLiteral("3,00")}, {QStringLiteral("UREIA")}},
        // The two visits of professional 1: one line of 2 at 160,00, unit 80; the
        // dipyrone at 2,50: one line of 3 at 7,50.
        {"items", "* Itens Condensados", "* Itens Condensados", false, false, 9, 375 + 4010.5,
         {QStringLiteral("160,00"), QStringLiteral("80"), QStringLiteral("7,50"), QStringLiteral("3,00")},
         {}},
        // Everything: the hemograms of both professionals merge (25,00, unit 12,5);
        // the visits of two specialities do not.
        {"all", "* Tudo Condensado", "", false, false, 9, 375 + 4010.5, {QStringLiteral("25,00"), QStringLiteral("12,5"), QStringLiteral("160,00")},
         {}},
        // Package: the rows of packages only, by their port (the surgery 30,00);
        // materials whose code begins with 7200 only.
        {"package", "", "", true, false, 6, 240 + 20 + 30 + 4000, {QStringLiteral("30,00"), QStringLiteral("UREIA")},
         {QStringLiteral("CURATIVO"), QStringLiteral("HEMOGRAMA"), QStringLiteral("100,00")}},
        // Cost price: dipyrone costs 2,50; the prosthesis has no cost and adds nothing.
        {"cost", "", "", false, true, 11, 375 + 10, {QStringLiteral("2,500"), QStringLiteral("5,000"), QStringLiteral("0,000")}, {}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TFicha_Interna2 f;
        f.w_Condensa = QString::fromLatin1(k.servicos);
        f.w_Condensa1 = QString::fromLatin1(k.materiais);
        f.w_TPPacote = k.pacote ? QStringLiteral("Pacote") : QString();
        f.w_Custo2 = k.custo ? QStringLiteral("Preço de Custo") : QString();
        f.custoProduto = [](int produto, const QDate&) { return produto == 801 ? 2.5 : 0.0; };
        const report::TextCapture t = imprime(f, {3});
        EXPECT_EQ(f.Itens, k.itens);
        EXPECT_NEAR(f.TotalGeral, k.total, 1e-9);
        EXPECT_NEAR(soma(f.TotaisPagina), k.total, 1e-9);
        for (const QString& p : k.presentes) EXPECT_TRUE(t.contains(p)) << s(p) << "\n" << s(t.toString());
        for (const QString& a : k.ausentes) EXPECT_FALSE(t.contains(a)) << s(a);
    }
}

// The cooperated professionals' items: a name past 28 characters cut to
// 28, a port of one blank printed as 100% in five characters.
TEST_F(Interna2, TheCooperatedListPadsItsColumns)
{
    tav::test::ScriptedMessages msgs;
    parametro(QStringLiteral("profCoopContaPadrao"), QStringLiteral("S"));
    executa("UPDATE MEDICOS SET A_NOME = 'DRA. MARIA APARECIDA DOS SANTOS' WHERE A_MEDICOS = 2");
    executa("UPDATE INTER3 SET PORTE = ' ' WHERE COBRAR = 'H'");
    TFicha_Interna2 f;
    const report::TextCapture t = imprime(f, {1, 2});
    const QString linha = core::CompletaEspacos(QStringLiteral("DRA. MARIA APARECIDA DOS SAN"), 28) + QStringLiteral(" ") +
                          core::AlinhaDireita(QStringLiteral("13/03/26"), 10) + QStringLiteral(" ") +
                          core::CompletaEspacos(QStringLiteral("10.10.101-2"), 11) + QStringLiteral(" ") +
                          core::CompletaEspacos(QStringLiteral("VISITA HOSPITALAR"), 28) + QStringLiteral(" ") +
                          QStringLiteral("       1") + QStringLiteral("    ") + QStringLiteral(" 100%");
    EXPECT_TRUE(t.contains(linha)) << s(t.toString());
}

}  // namespace
