// The audit account print and the date filter of the account page's lines.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>

#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFichaContaGeral.h"
#include "billing_reports/xFiltroLancInt.h"
#include "billing_reports/xFormConta.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

using ContaAuditoria = ContaFixture;

TEST_F(ContaAuditoria, ChargedItemsByTreatmentAndClassWithTheirTotals)
{
    // A second daily rate of the first day at the same value: one line.
    procedimento(1, 901, "60000001", 1, 150, "S", dia, QTime(20, 0));
    // The explicit 0 replaces the default quantity of 1. The row must add nothing to the counts
    // and sums below.
    procedimento(1, 903, "40301010", 2, 0, "S", dia, QTime(20, 0), 0);   // no quantity
    ScriptedMessages msgs;
    TFormConta& j = janela();
    ASSERT_TRUE(j.CheckBox3->isChecked());
    // Queued before the click that raises it. The handler warns, clears the checkbox and still
    // prints.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("é necessário selecionar o período dos itens lançados em conta."));
    j.N5ContaAuditoria1Click();
    msgs.verifyDone();
    EXPECT_FALSE(j.CheckBox3->isChecked());
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(ultima.pageCount, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("CONTA DE SERVIÇOS MÉDICOS / HOSPITALARES - AUDITORIA")));
    // The label carries the summed quantities: 3 rates, 1 visit, 1 exam and 3 units of medicine
    // make 8, and treatment 2 adds 3. The value is 550 + 4340. A wrong count already fails here,
    // as the label is then not found.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total Geral: 11"))), "4.890,00");
    for (const char* c : {"Diarias", "Honorário Médico", "Exame Laboratório", "Taxas", "Tomografia/Ressonância", "Medicamento", "Ortese/Protese"})
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(c))) << c;
    EXPECT_TRUE(ultima.contains(QStringLiteral("VISITA HOSPITALAR (DR. TESTE)")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Paciente: 1 - MARIA")));
    // Each treatment under its accommodation, route share and period.
    const QString tudo = ultima.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("Guia: Apto 70%   1 - CLINICO   Data: 10/03/26 08:00 até 12/03/26 10:00"))) << s(tudo);
    EXPECT_TRUE(tudo.contains(QStringLiteral("Guia: UTI 100%   2 - UTI   Data: 12/03/26 10:00 até")));
    // One of the two has a NULL charge mark and the other "S"; both count as charged and merge
    // into 150 + 150.
    EXPECT_TRUE(ultima.contains(QStringLiteral("300,00")));   // the two rates of the first day
    // Only the daily rates make a class of more than one line.
    EXPECT_EQ(ultima.find(QStringLiteral("Total do Grupo: 3")).size(), 1u);
    // The medicine also has quantity 3 but prints as a single line, so it gets no group total and
    // the label appears once. The rates give 300 + 150.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total do Grupo: 3"))), "450,00");
    // 450 for the rates, 80 for the visit, 12.50 for the exam and 7.50 for the medicine.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total do Tratamento: 8"))), "550,00");
    // Not charged, blocked, by the professional: never in it.
    EXPECT_FALSE(ultima.contains(QStringLiteral("33,00")));
    // The uncharged visit cannot be checked this way, since it costs 80 like the charged one; only
    // the totals would reveal it.
    EXPECT_FALSE(ultima.contains(QStringLiteral("90,00")));
}

TEST_F(ContaAuditoria, CaptionsOfTheClasses)
{
    // A type letter can settle the caption alone, and without one the code decides. An unknown
    // letter with no code gives an empty caption.
    EXPECT_EQ(s(TFicha_ContaGeral::Classe(QStringLiteral("D"), QString())), "Diarias");
    EXPECT_EQ(s(TFicha_ContaGeral::Classe(QString(), QStringLiteral("72000001"))), "Contraste");
    EXPECT_EQ(s(TFicha_ContaGeral::Classe(QStringLiteral("Z"), QString())), "");
    EXPECT_EQ(s(TFicha_ContaGeral::Classe(QStringLiteral("X"), QStringLiteral("99999999"))), "Pacote");
}

class FiltroLancamentos : public ContaFixture {
protected:
    // -1 keeps a closed query apart from an open one without rows, which the filter tests expect
    // as 0.
    int linhas(db::Query* q) { return q->active() ? q->recordCount() : -1; }
    void parte(int n)
    {
        // Moving Inter2 is enough: the procedure and material lists follow the current part
        // without being reopened by the test.
        DadosInternacao()->Inter2->locate(QStringLiteral("INTER2NO"), {n});
    }
};

TEST_F(FiltroLancamentos, RestrictsBothListsUntilLifted)
{
    parte(1);
    DadosInternacao()->Inter3->close();
    DadosInternacao()->Inter3->open();
    DadosInternacao()->Inter32->close();
    DadosInternacao()->Inter32->open();
    ASSERT_EQ(linhas(DadosInternacao()->Inter3), 6);
    // The second day holds a rate, an exam and the uncharged visit of part 1, so the charge mark
    // plays no role. Its only material is on the first day.
    FiltraLancamentosInternacao(dia.addDays(1), dia.addDays(1));
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 3);
    EXPECT_EQ(linhas(DadosInternacao()->Inter32), 0);
    // Another part: its own lines within the same range.
    parte(2);
    // The range stays in force when the part changes; part 2 has nothing on the second day.
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 0);
    FiltraLancamentosInternacao(dia.addDays(3), dia.addDays(3));
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 1);
    // A start after the end gives nothing.
    FiltraLancamentosInternacao(dia.addDays(3), dia.addDays(2));
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 0);
    LiberaLancamentosInternacao();
    // Without the range the current part shows all its rows again, here 3 procedures and 2
    // materials.
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 3);
    EXPECT_EQ(linhas(DadosInternacao()->Inter32), 2);
    parte(1);
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 6);
}

TEST_F(FiltroLancamentos, DialogPeriodsAndButtons)
{
    TFiltroLanc f;
    f.FormActivate();
    EXPECT_EQ(f.w_Data1->date(), QDate::currentDate());
    f.w_Intervalo->setCurrentIndex(4);   // "Ultimo Mês"
    f.w_IntervaloChange();
    // addMonths shortens the day where needed: from 31 March it gives 28 February in a common
    // year, so the expected period is 1 to 28 February.
    const QDate primeiro = QDate::currentDate().addMonths(-1);
    EXPECT_EQ(f.w_Data1->date(), QDate(primeiro.year(), primeiro.month(), 1));
    EXPECT_EQ(f.w_Data2->date(), QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth()));
    parte(1);
    DadosInternacao()->Inter3->close();
    DadosInternacao()->Inter3->open();
    f.w_Data1->setDate(dia);
    f.w_Data2->setDate(dia);
    f.AtivarClick();
    // The rate, the visit and the blocked fee of the first day.
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 3);
    f.CancelarClick();
    EXPECT_EQ(linhas(DadosInternacao()->Inter3), 6);
}

}  // namespace
