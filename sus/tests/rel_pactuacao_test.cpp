// The agreed-quantity reports of a fixture year worked out by hand: the
// months, totals, averages and shares of "Atendimento Anual", each
// speciality one group; and the weeks of "Repactuação de Metas
// Quantitativas" on the same attendances.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "data/tests/DataFixture.h"
#include "inpatient/DataSimples.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "sus/RelPactuacao.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class RelPactuacao : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();   // the company of the heading
        executa("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, TABELA) VALUES (9101, '03', '01010072', 'CONSULTA', 12)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, TABELA) VALUES (9102, '02', '02020101', 'HEMOGRAMA', 12)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, TABELA) VALUES (9103, '04', '01010012', 'SEM ACORDO', 12)");
        executa("INSERT INTO PACTUACAO (CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (9101, '0301010072', 100)");
        executa("INSERT INTO PACTUACAO (CODIGOSERV, CODIGOAMB, QUANTIDADE) VALUES (9102, '0202020101', 50)");
        // Attendance, billing moment, speciality (01 CARDIOLOGIA, 02 CLÍNICA MÉDICA).
        const struct {
            int cps;
            QDateTime quando;
            const char* esp;
        } atendimentos[] = {
            {8001, QDateTime(QDate(2026, 1, 10), QTime(9, 0)), "01"},  {8002, QDateTime(QDate(2026, 1, 20), QTime(9, 0)), "02"},
            {8003, QDateTime(QDate(2026, 9, 5), QTime(9, 0)), "01"},   {8004, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), "02"},
            {8005, QDateTime(QDate(2025, 12, 31), QTime(23, 0)), "01"}, {8006, QDateTime(QDate(2026, 12, 31), QTime(23, 0)), "01"},
            {8007, QDateTime(QDate(2026, 9, 15), QTime(9, 0)), "02"},
        };
        for (const auto& a : atendimentos)
            executa("INSERT INTO CPS1 (CODIGOCPS, A_DATAFAT, ESPECIALIDADE) VALUES (:P0, :P1, :P2)", {a.cps, a.quando, QString::fromLatin1(a.esp)});
        // Item, attendance, service, quantity (null counts one), charged.
        const struct {
            int indice, cps, serv;
            QVariant qtde;
            const char* cobrar;
        } itens[] = {
            {1, 8001, 9101, 2, "S"}, {2, 8001, 9103, 5, "S"}, {3, 8002, 9101, 1, "S"}, {4, 8002, 9102, 3, ""},
            {5, 8003, 9101, 1, "S"}, {6, 8003, 9102, QVariant(), "S"}, {7, 8003, 9101, 10, "N"}, {8, 8004, 9102, 4, "S"},
            {9, 8005, 9101, 7, "S"}, {10, 8006, 9101, 3, "S"}, {11, 8007, 9102, 5, "S"},
        };
        for (const auto& i : itens)
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, GRUPOSUS, CODIGOAMB, QUANTIDADE, COBRAR) SELECT :P0, :P1, CODIGOSERV, "
                    "GRUPOSUS, A_CODAMB, :P3, :P4 FROM SERVICOS WHERE CODIGOSERV = :P2",
                    {i.indice, i.cps, i.serv, i.qtde, QString::fromLatin1(i.cobrar)});
    }
    // The texts that follow the first `ancora` of the capture.
    static QStringList depois(const QStringList& textos, const QString& ancora, int n, int desde = 0)
    {
        const qsizetype i = textos.indexOf(ancora, desde);
        return i < 0 ? QStringList() : textos.mid(i, n);
    }
};

}  // namespace

TEST(Pactuacao, AveragesAndSharesRoundAsTheReportPrintsThem)
{
    // (total, average): total / 12, halves to even.
    const std::pair<qint64, qint64> medias[] = {{6, 0}, {18, 2}, {30, 2}, {7, 1}, {0, 0}, {126, 10}, {150, 12}};
    for (const auto& [t, m] : medias) EXPECT_EQ(pactuacao::media(t), m) << t;
    const pactuacao::Resumo r = pactuacao::resume({{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(s(r.totalTexto), "3,00");
    EXPECT_EQ(s(r.partes.mid(0, 4).join(QLatin1Char('|'))), "33|33|33|0");   // shares need not add up to 100
    const pactuacao::Resumo vazio = pactuacao::resume({});
    EXPECT_EQ(s(vazio.totalTexto), "0,00");
    EXPECT_EQ(vazio.partes, QStringList(12, QStringLiteral("0")));
}

TEST_F(RelPactuacao, TheYearByMonthEachSpecialityOneGroup)
{
    const report::TextCapture c = report::captureText(TRelPactuacao::Documento(2026));
    const QStringList t = c.texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Atendimento Anual")));
    // The annual layout's company block names the e-mail "E-mail.:".
    EXPECT_EQ(t.filter(QRegularExpression(QStringLiteral("^E-mail\\.: "))).size(), 1) << s(t.join(QLatin1Char('|')));
    EXPECT_TRUE(t.filter(QStringLiteral("E-mail..:")).isEmpty());
    // The September column is highest for a row of the second speciality: the groups still come whole.
    EXPECT_EQ(t.count(QStringLiteral("CARDIOLOGIA")), 1);
    EXPECT_EQ(t.count(QStringLiteral("CLÍNICA MÉDICA")), 1);
    const qsizetype cardio = t.indexOf(QStringLiteral("CARDIOLOGIA")), clinica = t.indexOf(QStringLiteral("CLÍNICA MÉDICA"));
    ASSERT_LT(cardio, clinica);
    // Code, name, January to December, total, average.
    EXPECT_EQ(s(depois(t, QStringLiteral("0202020101"), 16, cardio).join(QLatin1Char('|'))), "0202020101|HEMOGRAMA|0|0|0|0|0|0|0|0|1|0|0|0|1|0");
    EXPECT_EQ(s(depois(t, QStringLiteral("0301010072"), 16, cardio).join(QLatin1Char('|'))), "0301010072|CONSULTA|2|0|0|0|0|0|0|0|1|0|0|3|6|0");
    EXPECT_EQ(s(depois(t, QStringLiteral("0202020101"), 16, clinica).join(QLatin1Char('|'))), "0202020101|HEMOGRAMA|3|0|4|0|0|0|0|0|5|0|0|0|12|1");
    EXPECT_EQ(s(depois(t, QStringLiteral("0301010072"), 16, clinica).join(QLatin1Char('|'))), "0301010072|CONSULTA|1|0|0|0|0|0|0|0|0|0|0|0|1|0");
    EXPECT_FALSE(t.contains(QStringLiteral("SEM ACORDO")));   // no agreement: not counted
    // Column totals, grand total, its average; the shares.
    EXPECT_EQ(s(depois(t, QStringLiteral("Total:"), 15).join(QLatin1Char('|'))), "Total:|6|0|4|0|0|0|0|0|7|0|0|3|20,00|2");
    EXPECT_EQ(s(depois(t, QStringLiteral("%"), 13).join(QLatin1Char('|'))), "%|30|0|20|0|0|0|0|0|35|0|0|15");
    EXPECT_TRUE(t.contains(QStringLiteral("RelPactuacao")));

    // A year without production: the headers, 0,00 and no share.
    const QStringList vazio = report::captureText(TRelPactuacao::Documento(2030)).texts();
    EXPECT_EQ(s(depois(vazio, QStringLiteral("Total:"), 15).join(QLatin1Char('|'))), "Total:|0|0|0|0|0|0|0|0|0|0|0|0|0,00|0");
    EXPECT_EQ(s(depois(vazio, QStringLiteral("%"), 13).join(QLatin1Char('|'))), "%|0|0|0|0|0|0|0|0|0|0|0|0");
}

TEST_F(RelPactuacao, TheWeeksOfJanuaryBesideTheWeeklyGoal)
{
    const QStringList t = report::captureText(pacdia::TRelPactuacaoSemanal::Documento(QDate(2026, 1, 1), QDate(2026, 1, 31))).texts();
    const qsizetype cardio = t.indexOf(QStringLiteral("CARDIOLOGIA")), clinica = t.indexOf(QStringLiteral("CLÍNICA MÉDICA"));
    ASSERT_GE(cardio, 0);
    ASSERT_GT(clinica, cardio);
    // Code, name, goal, weeks 1 to 5, total: the 10th is in week 2, the 20th in week 3.
    EXPECT_EQ(s(depois(t, QStringLiteral("0301010072"), 9, cardio).join(QLatin1Char('|'))), "0301010072|CONSULTA|20.00|0|2|0|0|0|2");
    EXPECT_EQ(s(depois(t, QStringLiteral("0202020101"), 9, clinica).join(QLatin1Char('|'))), "0202020101|HEMOGRAMA|10.00|0|0|3|0|0|3");
    EXPECT_EQ(s(depois(t, QStringLiteral("0301010072"), 9, clinica).join(QLatin1Char('|'))), "0301010072|CONSULTA|20.00|0|0|1|0|0|1");
}
