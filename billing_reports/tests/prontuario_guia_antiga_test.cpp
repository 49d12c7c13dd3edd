// The summary's condensed lines, the condensed materials of the other-expenses
// guide, the earliest summary layout from the database's procedures, the
// whole record and Enter in the account print window.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "billing_reports/GuiaResumoInternacao.h"
#include "billing_reports/tests/ContaFixture.h"
#include "billing_reports/xFormConta.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "platform/db/Query.h"
#include "platform/db/Error.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Adds nothing to the fixture, so the amounts below build on the attendance that ContaFixture sets
// up. GuiaAntiga prints that attendance unchanged: procedures 392,50, daily rates 300,00, rates
// 40,00, materials 4.000,00 and medicines 7,50, together 4.740,00. A change to the fixture's rows
// shifts the totals expected here.
class GuiasCondensadas : public ContaFixture {};

// Prints the same account three times, changing one thing before each later print: condensation
// goes off, then the TISS version changes. Both settings carry over, so the 3.02.00 print is also
// uncondensed.
TEST_F(GuiasCondensadas, SummaryJoinsLikeRowsAndTotalsByCategory)
{
    ScriptedMessages msgs;
    // Two more blood counts like the one of the second day.
    procedimento(1, 903, "40301010", 2, 12.5, "S", dia.addDays(1), QTime(8, 0));
    // Same code, professional and value as the row before, differing only in the hour, so the rows
    // can share one line. With the fixture's own count that makes 3 x 12,50 = 37,50, and the
    // procedures rise from 392,50 to 417,50.
    procedimento(1, 903, "40301010", 2, 12.5, "S", dia.addDays(1), QTime(9, 0));
    TFormConta& j = janela();
    j.ResumodeInternao1Click();
    // Stops the test here if nothing was printed, since the checks below read the captured text in
    // ultima.
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(ultima.find(QStringLiteral("HEMOGRAMA")).size(), 1u) << s(ultima.toString());
    EXPECT_TRUE(ultima.contains(QStringLiteral("37,50")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("* Itens Condensados")));
    // Daily rates and rates reach the totals, not the lines.
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIARIA DE ENFERMARIA")));
    // Left out of the lines but not of the sums: 417,50 + 300,00 + 40,00 + 4.000,00 + 7,50 =
    // 4.765,00. A line filter that also cut the totals would fail at fields 56 and 57.
    EXPECT_FALSE(ultima.contains(QStringLiteral("TAXA DE SALA")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("45-Data")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("55-Total Procedimentos R$"))), "417,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("56-Total Diárias R$"))), "300,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("57-Taxas e Alugueis R$"))), "40,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("58-Total de Materiais"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("59-Total de Medicamentos"))), "7,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("61-Tota Geral R$"))), "4.765,00");

    // Without condensation the three blood counts stand on their own lines at 12,50, so the joined
    // amount 37,50 must disappear from the whole page.
    TFormConta::DefineOpcao(j.w_Condens, QStringLiteral("Não"));
    j.ResumodeInternao1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("HEMOGRAMA")).size(), 3u);
    EXPECT_FALSE(ultima.contains(QStringLiteral("37,50")));

    // The 3.x layouts number their columns and totals from 34 and 54, with the OPME apart.
    versaoTiss(QStringLiteral("3.02.00"));
    j.ResumodeInternao1Click();
    EXPECT_TRUE(ultima.contains(QStringLiteral("34-Data")));
    // The 4.000,00 of materials moves entirely to the OPME field and leaves zero here. The grand
    // total stays at 4.765,00, which shows that the amount is moved and not counted twice.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("57-Total de Materiais"))), "0,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("58-Total de OPME"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("61-Tota Geral R$"))), "4.765,00");
}

// The professional of the added row has no speciality, and that stops the print. The action
// reports the professional by number, then leaves through db::Abort before anything reaches the
// print hook, hence zero prints.
TEST_F(GuiasCondensadas, ItemCondensationAsksForTheSpeciality)
{
    executa("UPDATE MEDICOS SET ESPECIAL = NULL WHERE A_MEDICOS = 2");
    procedimento(1, 903, "40301010", 2, 12.5, "S", dia.addDays(1), QTime(8, 0));
    ScriptedMessages msgs;
    // Has to be scripted before the click, because the message comes up while the action runs.
    // verifyDone then confirms that it was really shown.
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Favor informar a especialidade o Profissional nº: 2"));
    EXPECT_THROW(janela().ResumodeInternao1Click(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(impressos, 0);
}

// The two added rows differ from the fixture's row in day or hour. The fixture holds 7,50 of
// medicines, so the merged line is 7,50 + 2,50 + 2,50 = 12,50.
TEST_F(GuiasCondensadas, OtherExpensesMergeTheRunsOfOneMaterial)
{
    ScriptedMessages msgs;
    material(1, 801, 1, 2.5, "S", dia, QTime(13, 0));
    material(1, 801, 1, 2.5, "S", dia.addDays(1), QTime(8, 0));
    TFormConta& j = janela();
    j.GuiadeOutrasDespesas1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("DIPIRONA 1G")).size(), 1u) << s(ultima.toString());
    EXPECT_TRUE(ultima.contains(QStringLiteral("12,50")));
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("18-Total de Medicamentos"))), "12,50");
    // This guide has its own option, w_Condens1, apart from the w_Condens of the summary. Turning
    // it off splits the line into three but must leave the total at 12,50.
    TFormConta::DefineOpcao(j.w_Condens1, QStringLiteral("Não"));
    j.GuiadeOutrasDespesas1Click();
    EXPECT_EQ(ultima.find(QStringLiteral("DIPIRONA 1G")).size(), 3u);
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("18-Total de Medicamentos"))), "12,50");
}

class GuiaAntiga : public ContaFixture {
protected:
    // The base set-up comes first because the version and the parameter are written on top of what
    // it prepares. Both settings are in place before a test opens the window.
    void SetUp() override
    {
        ContaFixture::SetUp();
        // An insurer of no listed TISS version, and the company's "Modelo 2": the earliest layout.
        versaoTiss(QStringLiteral("2.02.03"));
        parametro(QStringLiteral("GuiaResumoIntNova"), QStringLiteral("S"));
    }
};

// Compares the SQL pieces character by character, so spacing counts: the exclusions are joined
// with two spaces, and no space stands before the "and" of the period.
TEST(GuiaResumoTextos, FilterFlagAndQuery)
{
    OpcoesConta o;
    o.cobranca = QStringLiteral("Todos");
    // Each letter is one unchecked class and gives its own exclusion, so "HQ" yields one condition
    // for H and one for Q.
    o.classesDesmarcadas = QStringLiteral("HQ");
    EXPECT_EQ(s(guiaresumo::filtro(o)), "where cps.valor > 0 and Servicos.a_tipo <> 'H'  and Servicos.a_tipo <> 'Q' ");
    o.cobranca = QStringLiteral("Hon.");
    o.classesDesmarcadas.clear();
    // Brings the period into the filter. Dates are written month first, so 10 March 2026 becomes
    // 03/10/2026. The start is given to the minute and the end to the second, which takes in the
    // last minute up to 09:59:59.
    o.tudo = false;
    o.inicio = QDateTime(QDate(2026, 3, 10), QTime(10, 1));
    o.fim = QDateTime(QDate(2026, 3, 13), QTime(9, 59, 59));
    EXPECT_EQ(s(guiaresumo::filtro(o)),
              "where ( cps.COBRAR = 'H' ) and Cast(CPS.DATA as Date) + Cast(CPS.HORA as Time)  BETWEEN '03/10/2026 10:01'and '03/13/2026 09:59:59'");
    // A 0 is added after the treatments asked for, so {1, 2} becomes (1,2,0) and rows with
    // treatment 0 are also selected.
    EXPECT_EQ(s(guiaresumo::consulta(7, {1, 2})), "Where codigocps = 7 and tratamento in (1,2,0)");
    EXPECT_EQ(s(guiaresumo::flag(QStringLiteral("Todos"), false, 3)), "S");
    EXPECT_EQ(s(guiaresumo::flag(QStringLiteral("Bloq."), false, 3)), "B");
    // The last argument decides here: "Sim" with true gives T for 3 but falls back to S for 4.
    EXPECT_EQ(s(guiaresumo::flag(QStringLiteral("Sim"), true, 3)), "T");
    EXPECT_EQ(s(guiaresumo::flag(QStringLiteral("Sim"), true, 4)), "S");
}

// In this layout db::Abort is the normal end of the action and comes after printing, so one print
// and the exception are expected together. In the speciality test the same exception means that
// nothing was printed.
TEST_F(GuiaAntiga, TheProceduresFillTheGuideAndTheActionEndsSilently)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(ultima.pageCount, 1) << s(ultima.toString());
    for (const char* t : {"GUIA DE RESUMO DE INTERNAÇÃO", "Procedimentos e Exames Realizados", "Identificação da Equipe", "OPM Utilizados",
                          "HEMOGRAMA", "TOMOGRAFIA DE CRANIO", "PROTESE DE QUADRIL", "DR. TESTE", "DRA. D'ANGELO", "0099887766"})
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(t))) << t << "\n" << s(ultima.toString());
    EXPECT_FALSE(ultima.contains(QStringLiteral("DIARIA DE ENFERMARIA")));
    // The amounts are those of the fixture alone, under this layout's field numbers: 392,50 +
    // 300,00 + 40,00 + 4.000,00 + 7,50 = 4.740,00.
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("74-Total Procedimentos R$"))), "392,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("75-Total Diárias R$"))), "300,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("76-Taxas e Alugueis R$"))), "40,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("77-Total de Materiais"))), "4.000,00");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("78-Total de Medicamentos"))), "7,50");
    EXPECT_EQ(s(valorAbaixo(ultima, QStringLiteral("80-Tota Geral R$"))), "4.740,00");

    // Condensed, the visits of one professional and code share a line.
    procedimento(1, 902, "10101012", 1, 80, "S", dia.addDays(1), QTime(10, 0));
    // The same window prints again after the insert, so the action has to read the procedures
    // afresh. Two visits of 80,00 then show as one line of 160,00.
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    EXPECT_EQ(ultima.find(QStringLiteral("VISITA HOSPITALAR")).size(), 1u);
    EXPECT_TRUE(ultima.contains(QStringLiteral("160,00")));
    TFormConta::DefineOpcao(j.w_Condens, QStringLiteral("Não"));
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    EXPECT_EQ(ultima.find(QStringLiteral("VISITA HOSPITALAR")).size(), 2u);
}

// Fills the body past one page and checks what is repeated on the second: the section title in its
// continued form, but not the title of the guide.
TEST_F(GuiaAntiga, ALongBodyGoesOnOverPagesWithTheContinuedSection)
{
    ScriptedMessages msgs;
    // Twenty-four rows one minute apart, from 10:00 to 10:23, with values from 1 to 24.
    // Condensation is turned off below so that they remain separate lines and overflow the page.
    for (int i = 0; i < 24; ++i) procedimento(1, 903, "40301010", 2, 1 + i, "S", dia, QTime(10, i));
    TFormConta& j = janela();
    TFormConta::DefineOpcao(j.w_Condens, QStringLiteral("Não"));
    // Only the blood counts and the tomography in the period of the first three days.
    j.CheckBox3->setChecked(false);
    // Called directly because setChecked does not emit clicked, so a handler tied to the click
    // would not run by itself.
    j.CheckBox3Click();
    j.w_Data1->setDate(dia);
    j.w_hora1->setText(QStringLiteral("00:00"));
    j.w_Data2->setDate(dia.addDays(2));
    j.w_hora2->setText(QStringLiteral("23:59"));
    // The pages as a PDF file in TAV_IMPRESSOS, to look at them.
    if (qEnvironmentVariableIsSet("TAV_IMPRESSOS"))
        j.mostra = [this](report::Report& r, bool) {
            // This replaces the fixture's print hook, so the text must still be captured into
            // ultima. Otherwise the checks below would have nothing from this print to read.
            ultima = report::captureText(r.layout());
            r.exportPdf(qEnvironmentVariable("TAV_IMPRESSOS") + QStringLiteral("/resumo-antigo.pdf"));
        };
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    EXPECT_EQ(ultima.pageCount, 2) << s(ultima.toString());
    // Page 2 goes on with the section under one continued title.
    EXPECT_TRUE(ultima.contains(QStringLiteral("Procedimentos e Exames Realizados (Continuação)")));
    int titulos = 0;
    // Matches on the start of the title, so both the plain and the continued form are counted. A
    // result of one rules out a second heading of either form on page 2.
    for (const report::CapturedItem& i : ultima.items)
        if (i.page == 2 && i.text.startsWith(QStringLiteral("Procedimentos e Exames Realizados"))) ++titulos;
    EXPECT_EQ(titulos, 1);
    EXPECT_TRUE(ultima.contains(QStringLiteral("72-Tota Geral R$")));
    EXPECT_EQ(ultima.find(QStringLiteral("GUIA DE RESUMO DE INTERNAÇÃO")).size(), 1u);
}

// The text on the line of an item of the body, in the column that starts at x (mm).
QString guiaAntigaNaLinha(const report::TextCapture& c, const QString& item, double x)
{
    // A missing item returns a visible marker instead of an empty string. A test that expects an
    // empty column therefore cannot pass merely because the line is absent.
    const report::CapturedItem* d = c.first(item);
    if (!d) return QStringLiteral("<sem ") + item + QLatin1Char('>');
    // The printed texts are not tied to rows, so the match goes by position: same page, less than
    // 1 mm apart in height and less than 1.5 mm from the column's start. The first match wins.
    for (const report::CapturedItem& i : c.items)
        if (i.page == d->page && qAbs(i.y - d->y) < 1 && qAbs(i.x - x) < 1.5) return i.text;
    return QString();
}

// The header box by box, as the database's procedure gives it from the
// attendance: field 2 by the insurer's numbering, one "X" in the box of the
// obstetric kind, the birth and death fields, the further CIDs; the code
// the insurer bills a procedure under; the team's field 59 by the
// cooperative code of the professional the CPF finds; the billing mark.
TEST_F(GuiaAntiga, TheHeaderBoxByBoxTheBilledCodeAndTheTeamsCodeByTheInsurer)
{
    executa("UPDATE CPS1 SET A_GUIA = '7788', ORIGEM = '2', TIPOATEND1 = '8', A_TIPO = '3', TIPOINTERNAOBSTR = '8', OBTOMULHER = '2', "
            "OBTONEONATAL = '1', OBTONEONATALTARDIO = 0, NASCIDOVIVOS = 55501, QUANTNASCVIVOS = 1, QUANTNASCMORTOS = 0, QUANTNASCPREMAT = 1, "
            "CID1 = 'O82', CID2 = 'Z37', INDICAACIDENTE = '2', CIDOBITO = 'P07', NUMEROOBITO = '4455', AUTORIZA = 'S-991', A_VALIDADE = :P0",
            {QDateTime(QDate(2027, 1, 31), QTime(0, 0))});
    executa("UPDATE PACIENTE SET CARTAO = '700123456789012' WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    // Part 2, insurer type 9 and the parameter ImprimiParcela set to "S" are the setting in which
    // field 2 reads 7788/2.
    executa("UPDATE INTER2 SET PARCELA = 2 WHERE INTER2NO = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 9 WHERE CONVENIO = 10");
    executa("UPDATE MEDICOS SET UNIMED = 'U-77' WHERE A_MEDICOS = 1");
    // An alias for insurer 10 only: the procedure is stored as 40301010 and printed as 40301099.
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('40301010', '40301099', 10)");
    parametro(QStringLiteral("ImprimiParcela"), QStringLiteral("S"));
    // The rows were changed by direct SQL, behind the open dataset. Closing and opening it makes
    // it fetch the attendance again, where it could otherwise still hold the old values.
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->open();
    // SetUp already chose this version, yet it is set again once the insurer's row has changed.
    // The two later changes of CONVENIO are followed by the same call, so keep that order when
    // adding a case.
    versaoTiss(QStringLiteral("2.02.03"));
    ScriptedMessages msgs;
    TFormConta& j = janela();
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    ASSERT_EQ(impressos, 1);
    EXPECT_EQ(ultima.pageCount, 1);
    // Reads the value printed under a label. Field 2 and the billing mark stand beside their
    // labels and go through valorAoLado instead.
    const auto campo = [this](const char* rotulo) { return s(valorAbaixo(ultima, QString::fromUtf8(rotulo))); };
    // Insurer type 9 with the part number: the guide and its part.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("2- Nº"))), "7788/2");
    EXPECT_EQ(campo("3-Nº Guia de Solicitação"), "7788");
    EXPECT_EQ(campo("5 -Senha"), "S-991");
    EXPECT_EQ(campo("8 -Número da Carteira"), "0099887766");
    EXPECT_EQ(campo("10 -Validade da Carteira"), "31/01/2027");
    EXPECT_EQ(campo("12 -Nº do Cartão Nacional de Saúde"), "700123456789012");
    EXPECT_EQ(campo("16. T.L."), "081");
    EXPECT_EQ(campo("24 -Carácter da Internação"), "U");
    EXPECT_EQ(campo("25-Tipo Acomodação Autorizada"), "03");
    EXPECT_EQ(campo("28-Tipo Internação"), "3");
    EXPECT_EQ(campo("29-Regime de Internação"), "1");
    EXPECT_EQ(campo("31-Se Óbito em Mulher"), "2");
    EXPECT_EQ(campo("Qtde óbito neonatal precoce"), "1");
    EXPECT_EQ(campo("Qtde óbito neonatal tardio"), "0");
    EXPECT_EQ(campo("33 - Nº Decl. Nasc. Vivos"), "55501");
    EXPECT_EQ(campo("34 - Qtde. Nasc. Vivos a Termo"), "1");
    EXPECT_EQ(campo("36-Qtde. Nasc. Vivos Prematuro"), "1");
    EXPECT_EQ(campo("38-Cid 10 (2)"), "O82");
    EXPECT_EQ(campo("39-Cid 10 (3)"), "Z37");
    EXPECT_EQ(campo("41-Indicador de Acidente"), "2");
    EXPECT_EQ(campo("43-Cid 10 Obito"), "P07");
    EXPECT_EQ(campo("44-Declaração de Obito"), "4455");
    for (const char* t : {"32-Se óbito neonatal", "1-Clinica  2-Cirúrgica  3-Obstétrica  4- Pediátrica  5-Psiquiátrica", "Parto Normal"})
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(t))) << t;
    // The one "X" of field 30 sits in the box of the caesarean, left of its name.
    const std::vector<report::CapturedItem> xs = ultima.find(QStringLiteral("X"));
    ASSERT_EQ(xs.size(), 1u);
    const report::CapturedItem* cesareo = ultima.first(QStringLiteral("Parto cesáreo"));
    const report::CapturedItem* normal = ultima.first(QStringLiteral("Parto Normal"));
    // Both names must be found before their positions are used, since first returns null for a
    // missing text. The X must then lie less than 5 mm to the left of the caesarean's name and on
    // its line.
    ASSERT_TRUE(cesareo && normal);
    EXPECT_LT(xs[0].x, cesareo->x);
    EXPECT_GT(xs[0].x, cesareo->x - 5);
    EXPECT_LT(qAbs(xs[0].y - cesareo->y), 1.0);
    // The blood count under the insurer's code; the billing mark "T" beside "Total".
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("HEMOGRAMA"), 56)), "40301099");
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("Total"))), "T");
    // Field 59: the professional's code at the operator for a TISS insurer.
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DR. TESTE"), 33)), "1");
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DRA. D'ANGELO"), 33)), "2");

    // A cooperative insurer: the cooperative code of the professional the
    // CPF finds, empty for one without; type 27 keeps the operator's code then.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3, CODCRED = '123' WHERE CONVENIO = 10");
    // The part number and ImprimiParcela are still set from the first print, but field 2 no longer
    // ends in /2 below: the numbering follows the insurer's type.
    parametro(QStringLiteral("NumeraGuiaIntUnimed"), QStringLiteral("0"));
    versaoTiss(QStringLiteral("2.02.03"));
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DR. TESTE"), 33)), "U-77");
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DRA. D'ANGELO"), 33)), "");
    // Type 3 numbered by the provider code: 123 to eleven places, the guide to eight digits.
    EXPECT_EQ(s(valorAoLado(ultima, QStringLiteral("2- Nº"))), "123        00007788");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 27 WHERE CONVENIO = 10");
    versaoTiss(QStringLiteral("2.02.03"));
    EXPECT_THROW(j.ResumodeInternao1Click(), db::Abort);
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DR. TESTE"), 33)), "U-77");
    EXPECT_EQ(s(guiaAntigaNaLinha(ultima, QStringLiteral("DRA. D'ANGELO"), 33)), "2");
    msgs.verifyDone();
}

// Covers the choice without a database. An empty CPF or a professional not found keeps the
// operator's code OP. Once found, types 3 and 19 take the cooperative code, even an empty one as
// the 19 row shows; type 27 takes it only when filled, and type 9 stays with OP.
TEST(GuiaResumoTextos, TeamCodeByTheInsurersType)
{
    struct {
        const char* cpf;
        int tipo;
        bool achado;
        const char* unimed;
        const char* esperado;
    } casos[] = {{"", 3, true, "U-1", "OP"},       {"111", 3, false, "U-1", "OP"}, {"111", 3, true, "U-1", "U-1"},
                 {"111", 19, true, "", ""},        {"111", 27, true, "", "OP"},    {"111", 27, true, "U-1", "U-1"},
                 {"111", 9, true, "U-1", "OP"}};
    for (const auto& c : casos)
        EXPECT_EQ(s(guiaresumo::codigoEquipe(QLatin1String(c.cpf), QStringLiteral("OP"), c.tipo, c.achado, QLatin1String(c.unimed))), c.esperado)
            << c.cpf << " " << c.tipo;
}

class Prontuario : public ContaFixture {};

// The record arrives through mostraDocumento as a single document, not through the print hook, so
// impressos stays at zero even though pages were produced.
TEST_F(Prontuario, TheWholeRecordIsOneDocumentOutsideTheDigitalUpload)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    TFormConta& j = janela();
    // Set to true beforehand so that finding it false after the click proves the action itself
    // cleared it.
    dados->ProntuarioDigitalQZ = true;
    report::TextCapture doc;
    int documentos = 0;
    j.mostraDocumento = [&](const report::Document& d) {
        doc = report::captureText(d);
        ++documentos;
    };
    j.ProntuarioCompleto1Click();
    EXPECT_EQ(documentos, 1);
    EXPECT_FALSE(dados->ProntuarioDigitalQZ);
    EXPECT_GE(doc.pageCount, 2);
    EXPECT_TRUE(doc.contains(QStringLiteral("FICHA DE INTERNAMENTO"))) << s(doc.toString());
    EXPECT_TRUE(doc.contains(QStringLiteral("xFicha_InterQZ")));
    EXPECT_EQ(impressos, 0);
}

// Return on a check box must only move the focus. The window staying visible and the print count
// staying at zero show that no button closed it or started a print.
TEST_F(Prontuario, EnterMovesToTheNextControlWithoutPressingAButton)
{
    ScriptedMessages msgs;
    TFormConta& j = janela();
    j.show();
    // A control gets keyboard focus only in the active window, and the focus may arrive later
    // through the event loop. Hence the wait of up to two seconds before the key is sent.
    QApplication::setActiveWindow(&j);
    j.CheckBox3->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return j.CheckBox3->hasFocus(); }, 2000));
    QTest::keyClick(j.CheckBox3, Qt::Key_Return);
    EXPECT_FALSE(j.CheckBox3->hasFocus());
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(impressos, 0);
    j.hide();
}

}  // namespace
