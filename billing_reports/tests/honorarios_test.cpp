// The physician-fee report of an admission and the export of the fees as
// payables into the financial database.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "billing_reports/RelProdSimples.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "data/Arquivos.h"
#include "data/Sessao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class Honorarios : public ContaFixture {
protected:
    void SetUp() override
    {
        ContaFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        // The fee rules: each professional's share is the whole line.
        executa("INSERT INTO DEFPROF (INDICE, A_MEDICOS, PERCENTUAL) VALUES (1, 1, 100)");
        executa("INSERT INTO DEFPROF (INDICE, A_MEDICOS, PERCENTUAL) VALUES (2, 2, 100)");
    }
    void TearDown() override
    {
        Sessao() = TSessao();
        ContaFixture::TearDown();
    }
    int pagaveis() const { return noFinanceiro("SELECT COUNT(*) FROM CPR WHERE TIPO = 'P'").toInt(); }
    // Runs the menu item with the export on, answering the reference; the
    // export's own errors come between.
    void exporta(ScriptedMessages& msgs, const QStringList& erros = {}, const QString& referencia = QStringLiteral("03/2026"))
    {
        msgs.expectInput(QStringLiteral("Referência"), referencia);
        for (const QString& e : erros) msgs.expect(ui::MsgKind::Error, e);
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Final do Processo"));
        janela().N7ExportarHonorrios1Click();
        msgs.verifyDone();
    }
};

TEST_F(Honorarios, ReportShowsTheFeesOfEachProfessional)
{
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Final do Processo"));
    janela().N7ExportarHonorrios1Click();
    msgs.verifyDone();
    ASSERT_EQ(impressos, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("Fachamento Enviadas")));
    // Every fee line of the attendance, whatever its charge mark:
    // professional 2 12,50 + 80,00 + 300,00 + 90,00, professional 1
    // 150,00 + 150,00 + 80,00 + 33,00 + 40,00.
    EXPECT_TRUE(ultima.contains(QStringLiteral("482,50")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("453,00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Data: de 10/03/2026 até 13/03/2026")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Honorários Profissional")));
    // The switch off: nothing goes to the financial database.
    EXPECT_EQ(pagaveis(), 0);
}

// A professional whose fees add up to less than nothing is met by the
// export but neither printed nor counted; every run counts from nothing.
TEST_F(Honorarios, TheSummaryCountsOnlyPositiveAmountsAndStartsAgainEachRun)
{
    ScriptedMessages msgs;
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (3, 'DR. ESTORNO', 'S')");
    executa("INSERT INTO DEFPROF (INDICE, A_MEDICOS, PERCENTUAL) VALUES (3, 3, 100)");
    procedimento(1, 902, "10101012", 3, -10, "S", dia, QTime(19, 0));
    TRelProdSimples rel;
    rel.Prepara(1);
    for (int vez = 0; vez < 2; ++vez) {
        const report::TextCapture t = report::captureText(rel.Documento());
        // 453,00 of DR. TESTE and 482,50 of DRA. D'ANGELO.
        EXPECT_EQ(s(valorAoLado(t, QStringLiteral("Total Geral"))), "R$ 935,50");
        EXPECT_DOUBLE_EQ(rel.TotalGeral(), 935.5);
        EXPECT_FALSE(t.contains(QStringLiteral("DR. ESTORNO")));
        EXPECT_TRUE(t.contains(QStringLiteral("Os valores neste relatório não incluem impostos descontados (Valor Bruto)")));
    }
    int linhas = 0;
    for (rel.HonMedicoResumo->first(); !rel.HonMedicoResumo->eof(); rel.HonMedicoResumo->next()) ++linhas;
    EXPECT_EQ(linhas, 3);
    // An attendance without fees still prints its header and a total of zero.
    TRelProdSimples vazio;
    vazio.Prepara(99);
    const report::TextCapture t = report::captureText(vazio.Documento());
    EXPECT_EQ(s(valorAoLado(t, QStringLiteral("Total Geral"))), "R$ 0,00");
    EXPECT_TRUE(t.contains(QStringLiteral("Honorários Profissional")));
}

// Each professional gets his share by his fee rule, film included;
// materials and medicines are no fee.
TEST_F(Honorarios, TheSummaryShowsEachProfessionalsShareByHisFeeRule)
{
    executa("UPDATE DEFPROF SET PERCENTUAL = 50, FILME = 50 WHERE A_MEDICOS = 2");
    executa("UPDATE INTER3 SET A_FILME = 20 WHERE A_MEDICOS = 2 AND VALOR = 300");
    const int mat = procedimento(1, 903, "40301010", 2, 1000, "S", dia, QTime(20, 0));
    executa(QStringLiteral("UPDATE INTER3 SET DHE = 'M' WHERE INTER3NO = %1").arg(mat));
    TRelProdSimples rel;
    rel.Prepara(1);
    const report::TextCapture t = report::captureText(rel.Documento());
    // DRA. D'ANGELO: 6,25 + 40,00 + 150,00 + 45,00 of the lines and 10,00 of the film.
    EXPECT_TRUE(t.contains(QStringLiteral("251,25")));
    EXPECT_TRUE(t.contains(QStringLiteral("453,00")));
    EXPECT_EQ(s(valorAoLado(t, QStringLiteral("Total Geral"))), "R$ 704,25");
    EXPECT_DOUBLE_EQ(rel.TotalGeral(), 704.25);
}

TEST_F(Honorarios, ExportRegistersEachFeeOnceWhateverTheDay)
{
    parametro(QStringLiteral("ExportaHonorariosFinanceiro"), QStringLiteral("S"));
    ScriptedMessages msgs;
    exporta(msgs, {}, QStringLiteral("03/2026 'extra'"));
    EXPECT_EQ(pagaveis(), 2);
    EXPECT_EQ(s(noFinanceiro("SELECT CAST(SUM(VALOR) AS VARCHAR(20)) FROM CPR WHERE TIPO = 'P'").toString()), "935.50");
    EXPECT_EQ(s(noFinanceiro("SELECT HISTORICO FROM CPR WHERE FORNECEDOR = 701").toString()),
              "Referente Pagamento Médico a 2 - DRA. D'ANGELO");
    EXPECT_EQ(s(noFinanceiro("SELECT MAX(REFERENCIA) FROM EXPHONORARIO").toString()), "03/2026 'extra'");
    const QString doc = QStringLiteral("2101") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(noFinanceiro("SELECT COUNT(*) FROM EXPHONORARIO WHERE DOCUMENTO = '" + doc + "'").toInt(), 1);

    // The same day again: every professional already exported.
    exporta(msgs, {QStringLiteral(" á Exportado (Erro 2)"), QStringLiteral(" á Exportado (Erro 2)")});
    EXPECT_EQ(pagaveis(), 2);

    // A later day finds the attendance's fees registered too.
    ScriptedMessages depois;
    depois.allowAny();
    TRelProdSimples rel;
    rel.Prepara(1);
    rel.Documento();
    const ResultadoExportacao r = ExportaHonorarios(*rel.HonMedicoResumo, 1, 10, QStringLiteral("04/2026"), QDate::currentDate().addDays(1));
    EXPECT_EQ(r.registrados, 0);
    EXPECT_EQ(pagaveis(), 2);
}

TEST_F(Honorarios, AFailureKeepsThoseBeforeItAndStops)
{
    parametro(QStringLiteral("ExportaHonorariosFinanceiro"), QStringLiteral("S"));
    // Professional 1 (second, by value) has a supplier row without a code.
    executaEm(sgbd->Almoxa, "UPDATE CADASTRO SET FORNECEDOR = 0 WHERE FORNECEDOR = 700");
    procedimento(1, 902, "10101012", 1, 814.5, "S", dia, QTime(19, 0));   // professional 1: 1267,50
    ScriptedMessages msgs;
    exporta(msgs, {QStringLiteral("Por favor informe o Fornecedor.\nMédico: 1"),
                   QStringLiteral("Profissional:1-DR. TESTEOcorreu um erro na tentativa de registrar o CPR no financeiro-Erro Interno #58")});
    EXPECT_EQ(pagaveis(), 1);
    EXPECT_EQ(noFinanceiro("SELECT COUNT(*) FROM EXPHONORARIO_FATURA").toInt(), 1);

    // With the supplier mended, the second export registers the rest with its value.
    executaEm(sgbd->Almoxa, "UPDATE CADASTRO SET FORNECEDOR = 700 WHERE FORNECEDOR = 0");
    exporta(msgs, {QStringLiteral("(Erro 2)")});
    EXPECT_EQ(pagaveis(), 2);
    EXPECT_EQ(s(noFinanceiro("SELECT CAST(VALOR AS VARCHAR(20)) FROM CPR WHERE FORNECEDOR = 700").toString()), "1267.50");
}

TEST_F(Honorarios, ProfessionalsWithoutCpfStopAndWithoutSupplierAreSkipped)
{
    parametro(QStringLiteral("ExportaHonorariosFinanceiro"), QStringLiteral("S"));
    executaEm(sgbd->Almoxa, "DELETE FROM CADASTRO WHERE FORNECEDOR = 701");
    ScriptedMessages msgs;
    exporta(msgs);
    EXPECT_EQ(pagaveis(), 1);
    EXPECT_TRUE(noFinanceiro("SELECT FIRST 1 1 FROM CPR WHERE FORNECEDOR = 701").isNull());

    executa("UPDATE MEDICOS SET A_CPF = ' ' WHERE A_MEDICOS = 2");
    // Professional 1 (453,00) comes before professional 2 (482,50).
    exporta(msgs, {QStringLiteral(" á Exportado (Erro 2)"), QStringLiteral("Profissional não possui CPF\n2 - DRA. D'ANGELO")});
    EXPECT_EQ(pagaveis(), 1);
}

}  // namespace
