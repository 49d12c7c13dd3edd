// The inpatient account print window and its standard account print.
#include <QtCore/QDateTime>
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "billing_reports/Ficha_Interna2.h"
#include "billing_reports/OpcoesConta.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Fixture for the account window. The helpers act on the window's own controls and on its Inter2
// dataset, which holds one row per treatment part with MARCADO 'S' or 'N' telling whether the part
// goes to the print. What was printed is read back from ultima, and impressos counts the prints.
class ContaPadrao : public ContaFixture {
protected:
    // Marks only the parts whose keys are given.
    void marca(std::initializer_list<int> partes)
    {
        TFormConta& j = janela();
        j.SpeedButton2Click();
        db::DataSet* i2 = j.Inter2;
        for (i2->first(); !i2->eof(); i2->next())
            for (int p : partes)
                if (i2->fieldByName("INTER2NO")->asInteger() == p) {
                    i2->edit();
                    i2->fieldByName("MARCADO")->setValue(QStringLiteral("S"));
                    i2->post();
                }
    }
    // Joins the MARCADO of the rows in dataset order, so "SN" means the first part is marked and
    // the second is not. The walk leaves the cursor past the last row; a test that needs a current
    // part must position Inter2 again afterwards.
    QString marcas()
    {
        QString m;
        db::DataSet* i2 = janela().Inter2;
        for (i2->first(); !i2->eof(); i2->next()) m += i2->fieldByName("MARCADO")->asString();
        return m;
    }
    // Finds the class by the first letter of its text and changes the check state of each entry
    // that starts with it, so a letter must belong to a single entry to switch a single class.
    void classe(QChar letra, bool marcada)
    {
        QListWidget* l = janela().CheckListBoxTipo;
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(letra)) l->item(i)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(ContaPadrao, ActivationListsThePartsMarkedAndTheMarksStayInTheWindow)
{
    TFormConta& j = janela();
    EXPECT_EQ(j.Inter2->recordCount(), 2);
    EXPECT_EQ(s(marcas()), "SS");
    EXPECT_EQ(j.w_Data1->date(), dia);
    EXPECT_EQ(j.w_Data2->date(), QDate::currentDate());
    // Nothing of the marks reaches the database.
    EXPECT_TRUE(valorGravado("SELECT MAX(MARCADO) FROM INTER2").isNull());

    j.SpeedButton2Click();
    EXPECT_EQ(s(marcas()), "NN");
    j.SpeedButton3Click();   // not invoiced
    EXPECT_EQ(s(marcas()), "SS");
    // A FATURANO number turns part 2 into an invoiced one. The update goes straight to the
    // database, so the window is activated again with LimparTratamento 'S' to list the parts anew
    // before the button marks those not invoiced.
    executa("UPDATE INTER2 SET FATURANO = 77 WHERE INTER2NO = 2");
    j.LimparTratamento = QStringLiteral("S");
    j.FormActivate();
    j.SpeedButton3Click();
    EXPECT_EQ(s(marcas()), "SN");
    // The same period as the current line: part 2 has no end, so nothing is marked.
    j.Inter2->last();
    j.SpeedButton4Click();
    EXPECT_EQ(s(marcas()), "NN");
    j.Inter2->first();
    // With part 1 current, its period is found in part 1 alone, hence "SN".
    j.SpeedButton4Click();
    EXPECT_EQ(s(marcas()), "SN");
    // A return to the window keeps the marks and resets the period.
    j.LimparTratamento = QStringLiteral("N");
    j.w_Data1->setDate(dia.addDays(1));
    j.FormActivate();
    EXPECT_EQ(s(marcas()), "SN");
    EXPECT_EQ(j.w_Data1->date(), dia);
}

TEST_F(ContaPadrao, StandardAccountTotalsEqualTheChargedLinesOnOnePage)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.w_PreviewClick();
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(ultima.pageCount, 1);
    // A null COBRAR counts as charged, as in the window's own condition for "Sim". VALOR is summed
    // as it stands in INTER3 but multiplied by the quantity in INTER32: 732,50 of services and
    // 4.007,50 of materials make 4.740,00.
    const double proc = valor("SELECT SUM(VALOR) FROM INTER3 WHERE COALESCE(COBRAR, 'S') = 'S'").toDouble();
    const double mat = valor("SELECT SUM(QUANTIDADE * VALOR) FROM INTER32 WHERE COALESCE(COBRAR, 'S') = 'S'").toDouble();
    EXPECT_DOUBLE_EQ(proc, 732.5);
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "4.740,00");
    // The literal pins the figure, and this comparison ties it to the rows stored, formatted with
    // the Brazilian separators that the print uses.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), s(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(proc + mat, 'f', 2)));
    EXPECT_TRUE(ultima.contains(QStringLiteral("1 - CLINICO")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("2 - UTI")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("802-PROTESE DE QUADRIL")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("33,00")));   // blocked
    EXPECT_TRUE(ultima.contains(QStringLiteral("* Normal")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("1 MARIA")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("Realização")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("TFicha_Interna2")));
    // The print leaves 'N' behind, so a return to the window keeps the marks instead of listing
    // the parts afresh.
    EXPECT_EQ(s(j.LimparTratamento), "N");
}

TEST_F(ContaPadrao, ClassesChargeFilterAndPeriodSelectTheItems)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    // Daily rates and materials left out.
    classe(QLatin1Char('D'), false);
    classe(QLatin1Char('X'), false);
    j.w_PreviewClick();
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIARIA DE ENFERMARIA")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIPIRONA 1G")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("Material / Medicamento")));
    // Of the 732,50 of services, 300,00 are daily rates; with these and the materials out, 432,50
    // remain.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "432,50");
    classe(QLatin1Char('D'), true);
    classe(QLatin1Char('X'), true);

    // Only the lines not charged.
    TFormConta::DefineOpcao(j.w_Cobranca, QStringLiteral("Não"));
    j.w_PreviewClick();
    // 80,00 of services (one treatment's) and 5,00 of materials.
    EXPECT_TRUE(ultima.contains(QStringLiteral("80,00")));
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "85,00");
    // "S/H" filters nothing in this print.
    TFormConta::DefineOpcao(j.w_Cobranca, QStringLiteral("S/H"));
    j.w_PreviewClick();
    // The account condition for "S/H" is empty, so the lines of all charge states add up: the
    // 4.740,00 charged plus 208,00 of others, of which 85,00 are the "Não" lines above.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "4.948,00");
    TFormConta::DefineOpcao(j.w_Cobranca, QStringLiteral("Sim"));

    // The second day up to 23:59: a line posted at 23:59:30 is inside.
    procedimento(1, 904, "60000002", 1, 7, "S", dia.addDays(1), QTime(23, 59, 30));
    // Midnight of the following day is already outside the period. Were this line counted, its
    // 9,00 would raise the total to 178,50.
    procedimento(1, 904, "60000002", 1, 9, "S", dia.addDays(2), QTime(0, 0, 0));
    // setChecked emits toggled but not clicked, so the click handler is run by hand to put the
    // window in the state a user's click would give before the period is typed.
    j.CheckBox3->setChecked(false);
    j.CheckBox3Click();
    j.w_Data1->setDate(dia.addDays(1));
    j.w_hora1->setText(QStringLiteral("00:00"));
    j.w_Data2->setDate(dia.addDays(1));
    j.w_hora2->setText(QStringLiteral("23:59"));
    j.w_PreviewClick();
    // 150 + 12,50 + 7 of procedures, 0 of materials.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "169,50");
}

TEST_F(ContaPadrao, AuditLayoutHidesPricesAndNoMarkedLineStops)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.Auditoria->setChecked(true);
    j.w_PreviewClick();
    EXPECT_FALSE(ultima.contains(QStringLiteral("Unitário")));
    EXPECT_FALSE(ultima.contains(QStringLiteral("DHE")));
    // The audit layout drops the price columns, not the amounts behind the total, which stays the
    // same as in the standard print.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("(99) Total Geral"))), "4.740,00");

    j.SpeedButton2Click();
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Primeiro é necessário selecionar um tratamento"));
    // The audit print above has already counted one; from zero, the check shows that the refused
    // request printed nothing.
    impressos = 0;
    j.w_PreviewClick();
    EXPECT_EQ(impressos, 0);
    msgs.verifyDone();
}

TEST_F(ContaPadrao, PdfAndPreparedRequestsAreUsedOnce)
{
    ScriptedMessages msgs;
    QTemporaryDir pasta;
    TFormConta& j = janela();
    const QString arquivo = pasta.filePath(QStringLiteral("conta.pdf"));
    // A path in SalvarArquivo sends the next print to that file instead of the preview, which is
    // why impressos stays at 0. The request is cleared once served, so a later print does not
    // overwrite the file.
    j.SalvarArquivo = arquivo;
    j.w_PreviewClick();
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(j.SalvarArquivo.isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));

    // The word "prepare" is not taken as a file name: the report is built and left in
    // ContaPreparada for the caller to use.
    j.SalvarArquivo = QStringLiteral("prepare");
    j.w_PreviewClick();
    ASSERT_TRUE(j.ContaPreparada);
    const report::TextCapture c = report::captureText(j.ContaPreparada->QuickRep1().layout());
    EXPECT_EQ(s(valorAoLado(c, QStringLiteral("(99) Total Geral"))), "4.740,00");
    EXPECT_TRUE(j.SalvarArquivo.isEmpty());
    // The caller's composite print takes it among its own pages.
    report::Report capa;
    capa.addBand(report::BandType::Detail, 10).addLabel(0, 0, 50, 5, QStringLiteral("CAPA"));
    report::Composite prontuario;
    prontuario.add(capa);
    prontuario.add(j.ContaPreparada->QuickRep1());
    // One cover page and one account page. The account was already laid out once for the capture
    // above; its total is unchanged here, so a second layout must start its sums from zero.
    const report::TextCapture todas = report::captureText(prontuario.layout());
    EXPECT_EQ(todas.pageCount, 2);
    EXPECT_EQ(s(valorAoLado(todas, QStringLiteral("(99) Total Geral"))), "4.740,00");
}

TEST_F(ContaPadrao, FeeRuleAsksForTheOpenPartsOnly)
{
    // Professional 1 bills admissions on insurer 10 by individual fee guide.
    executa("INSERT INTO DEFPROF4 (INDICE, A_MEDICOS, CONVENIO, INTER, INICIO, FIM) VALUES (1, 1, 10, 'S', '2026-01-01', '2026-12-31')");
    // This rule has INTER 'N' and no validity dates. The one question expected below names
    // professional 1, so professional 2 is not asked about.
    executa("INSERT INTO DEFPROF4 (INDICE, A_MEDICOS, CONVENIO, INTER) VALUES (2, 2, 10, 'N')");
    ScriptedMessages msgs;
    // Part 1 has an end date: never asked. Part 2's rate of professional 1 is.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor emitir Guia de Honorário Individual para o Profissinal abaixo:\nTratamento: UTI\n"
                                                     "Profissional: 1 - DR. TESTE\nProcedimento: 60000002 - TAXA DE SALA\n"
                                                     "Deseja trocar item da conta, para ser cobrando pelo Profissional?"),
                ui::Answer::Yes);
    janela().w_PreviewClick();
    msgs.verifyDone();
    // The answer Yes is stored on the line itself: COBRAR becomes 'H', which the "Sim" condition
    // leaves out of the account.
    EXPECT_EQ(s(valorGravado("SELECT COBRAR FROM INTER3 WHERE TRATAMENTO = 2 AND CODIGOSERV = 904").toString()), "H");
    EXPECT_EQ(s(valorGravado("SELECT COUNT(*) FROM INTER3 WHERE COBRAR = 'H'").toString()), "2");
    // The shared lines are the account page's own again.
    EXPECT_EQ(DadosInternacao()->Inter3->masterSource(), DadosInternacao()->xInter2);
    // Answered once, asked no more.
    ScriptedMessages outra;
    janela().w_PreviewClick();
    outra.verifyDone();
}

TEST_F(ContaPadrao, PeriodLockPrintsInBlocksFromTheAdmission)
{
    // The lock is stored before the window is first asked for, because it decides which controls
    // the window offers: with it the end of the period is disabled and the user picks the start
    // alone.
    parametro(QStringLiteral("TravaTratDias"), QStringLiteral("1"));
    TFormConta& j = janela();
    ASSERT_EQ(j.DiasTrava(), 1);
    EXPECT_FALSE(j.CheckBox3->isChecked());
    EXPECT_FALSE(j.SpeedButton1->isVisibleTo(&j));
    EXPECT_FALSE(j.w_Data2->isEnabled());
    // The first block, from 00:00 of the admission day.
    EXPECT_EQ(s(j.w_hora1->text()), "00:00");
    EXPECT_EQ(j.w_Data2->date(), dia.addDays(1));
    EXPECT_EQ(s(j.w_hora2->text()), "09:59");
    // Choosing a start recomputes the other limits. The first block runs from 00:00 of the
    // admission day to 09:59 of the next; this one starts at 10:01 on day 1 and ends on day 2.
    j.w_Data1->setDate(dia.addDays(1));
    EXPECT_EQ(s(j.w_hora1->text()), "10:01");
    EXPECT_EQ(j.w_Data2->date(), dia.addDays(2));
    // The block that reaches the discharge ends at it.
    j.w_Data1->setDate(dia.addDays(2));
    EXPECT_EQ(j.w_Data2->date(), dia.addDays(3));
    EXPECT_EQ(s(j.w_hora2->text()), "15:00");
    EXPECT_TRUE(j.w_Preview->isVisibleTo(&j));
}

TEST_F(ContaPadrao, PeriodLockOfThreeDaysHidesTheButtonOnAnInvalidStart)
{
    parametro(QStringLiteral("TravaTratDias"), QStringLiteral("3"));
    // Without a discharge no block is cut short, so the full three days can be checked. The
    // attendance is opened again for the window to see the cleared dates.
    executa("UPDATE CPS1 SET DATASAIDA = NULL, HORASAIDA = NULL");
    abreAtendimento();
    TFormConta& j = janela();
    j.w_Data1->setDate(dia.addDays(3));
    // Day 3 is a whole number of blocks after the admission, so it is a valid start and its block
    // ends three days later, on day 6.
    EXPECT_EQ(j.w_Data2->date(), dia.addDays(6));
    EXPECT_EQ(s(j.w_hora1->text()), "10:01");
    EXPECT_EQ(s(j.w_hora2->text()), "09:59");
    EXPECT_TRUE(j.w_Preview->isVisibleTo(&j));
    // One day after the admission falls inside a three-day block. The print button is hidden
    // rather than the date corrected.
    j.w_Data1->setDate(dia.addDays(1));
    EXPECT_FALSE(j.w_Preview->isVisibleTo(&j));
}

TEST(OpcoesConta, ChargeConditionsAndTheEndOfAMinute)
{
    // An option with the SQL condition expected from it, first for the account and then for the
    // guide. The two uses differ for "S/H" alone: the account filters nothing, the guide takes 'S'
    // and 'H'.
    struct Caso {
        const char* opcao;
        const char* conta;
        const char* guia;
    } casos[] = {
        {"Sim", "and ( ( I.COBRAR = 'S' ) OR ( I.COBRAR is null ) )", "and ( ( I.COBRAR = 'S' ) OR ( I.COBRAR is null ) )"},
        {"Não", "and ( I.COBRAR = 'N' )", "and ( I.COBRAR = 'N' )"},
        {"Hon.", "and ( I.COBRAR = 'H' )", "and ( I.COBRAR = 'H' )"},
        {"Bloq.", "and ( I.COBRAR = 'B' )", "and ( I.COBRAR = 'B' )"},
        {"S/H", "", "and ( ( I.COBRAR = 'S' ) OR ( I.COBRAR = 'H' ) )"},
        {"Todos", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(s(conta::condicaoCobranca(QStringLiteral("I"), QString::fromUtf8(c.opcao), UsoCobranca::Conta)), c.conta) << c.opcao;
        EXPECT_EQ(s(conta::condicaoCobranca(QStringLiteral("I"), QString::fromUtf8(c.opcao), UsoCobranca::Guia)), c.guia) << c.opcao;
    }
    // The whole last minute belongs to the period, down to its last millisecond. That is how a
    // line posted at 23:59:30 falls inside a period ending at 23:59.
    EXPECT_EQ(conta::fimDoMinuto(QDate(2026, 3, 10), QStringLiteral("23:59")), QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999)));
    // The letters given are the classes to leave out: each yields one exclusion line of its own,
    // in the order of the letters and with its trailing space.
    EXPECT_EQ(s(conta::linhasClasses(QStringLiteral("AQ")).join(QLatin1Char('|'))),
              "and Servicos.a_tipo <> 'A' |and Servicos.a_tipo <> 'Q' ");
}

}  // namespace
