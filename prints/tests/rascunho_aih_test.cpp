// The AIH mirror: which account items each treatment answer lists, the total,
// the AIH record it heads the sheet with, and the main-procedure mark.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <optional>
#include <string>

#include "data/tests/AtendimentoFixture.h"
#include "data/U_SGBD.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "prints/RascunhoAIH.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Attendance 1 with SUS items of presentations 03/2026 to 05/2026 in
// treatments 0, 1, 2 and none, billed or not, procedures (group 03) and
// materials (group 07); two AIH records of 03/2026, one without treatment.
class RascunhoAIH : public AtendimentoFixture {
protected:
    // Nearly every item has a code and an amount of its own, so a wrong filter shows both in the
    // list of codes and in the total.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA, A_TIPO, GRUPO) VALUES "
                "(9101, '03010001', '03', 'PROCEDIMENTO CLINICO', 1, 'A', '1')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, GRUPOSUS, A_NOME, TABELA, A_TIPO, GRUPO) VALUES "
                "(9107, '07020001', '07', 'PROTESE', 1, 'A', '1')");
        // Treatment and charge are QVariant because both can be NULL in the database, and NULL is
        // a case of its own: item 804 has no treatment and item 810 no charge mark.
        struct Item {
            int indice;
            const char* codigo;
            const char* grupo;
            QVariant tratamento;
            const char* apres;
            QVariant cobrar;
            double valor;
        } itens[] = {
            {801, "03010001", "03", 1, "032026", "S", 100.10},   {802, "03010002", "03", 2, "032026", "S", 50.25},
            {803, "03010003", "03", 0, "032026", "S", 10.00},    {804, "03010004", "03", QVariant(), "032026", "S", 7.00},
            {805, "03010005", "03", 1, "032026", "N", 999.00},   {806, "03010006", "03", 1, "042026", "S", 888.00},
            {807, "07020001", "07", 1, "032026", "S", 300.00},   {808, "07020002", "07", 2, "052026", "S", 200.00},
            {809, "07020003", "07", 2, "032026", "N", 5000.00},  {810, "03010007", "03", 1, "032026", QVariant(), 60.00},
            {811, "03010008", "03", 1, "032026", "H", 70.00},
        };
        for (const Item& i : itens)
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, TRATAMENTO, APRESENTACAO, COBRAR, "
                    "VALOR, QUANTIDADE) VALUES (:P0, 1, :P1, :P2, :P3, 1, :P4, :P5, :P6, :P7, 1)",
                    {i.indice, QString::fromLatin1(i.grupo) == QLatin1String("07") ? 9107 : 9101, QString::fromLatin1(i.codigo),
                     QString::fromLatin1(i.grupo), i.tratamento, QString::fromLatin1(i.apres), i.cobrar, i.valor});
        // This record has no treatment, so it can only be reached by the fallback; its codes
        // differ from those of the next one, so the sheet shows which record was taken.
        executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_APRES, TRATAMENTO, AIH_CAR_INT, AIH_MOT_COB) VALUES "
                "('2926100000011', 1, '032026', NULL, '02', '12')");
        executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_APRES, TRATAMENTO, AIH_CAR_INT, AIH_MOT_COB) VALUES "
                "('2926100000022', 1, '032026', 2, '01', '99')");
    }

    // Keeps the order of the lines, so the comparisons below also fix the order in which the items
    // are listed.
    static QStringList codigos(const QVector<espelho::Linha>& linhas)
    {
        QStringList r;
        for (const espelho::Linha& l : linhas) r << l.codigo;
        return r;
    }
};

TEST_F(RascunhoAIH, EachTreatmentAnswerListsItsProceduresMaterialsAndTotal)
{
    // For all treatments the procedures give 100.10 + 50.25 + 10.00 + 7.00 = 167.35 and the
    // materials 300.00 + 200.00, together 667.35. Treatment 2 gives 50.25 + 200.00 = 250.25.
    // Treatment 0 is a real answer and differs from none: it lists item 803 but not 804, whose
    // treatment is NULL.
    const struct {
        const char* tratamento;
        const char* procs;
        const char* mats;
        double total;
    } casos[] = {
        // Every treatment of the presentation; every billed material.
        {"*", "03010001 03010002 03010003 03010004", "07020001 07020002", 667.35},
        {"", "03010001 03010002 03010003 03010004", "07020001 07020002", 667.35},
        {" ", "03010001 03010002 03010003 03010004", "07020001 07020002", 667.35},
        // Treatment 0 filters the procedures only.
        {"0", "03010003", "07020001 07020002", 510.00},
        // Materials are never filtered by presentation.
        {"2", "03010002", "07020002", 250.25},
        {"1", "03010001", "07020001", 400.10},
    };
    for (const auto& c : casos) {
        // The presentation is typed with a slash and compared without it, so "03/2026" has to
        // become "032026", the form stored in the items.
        const std::optional<espelho::Filtro> f = espelho::filtro(QStringLiteral("03/2026"), QString::fromLatin1(c.tratamento));
        ASSERT_TRUE(f) << c.tratamento;
        EXPECT_EQ(s(f->apresentacao), "032026");
        const QVector<espelho::Linha> procs = espelho::procedimentos(1, *f);
        const QVector<espelho::Linha> mats = espelho::materiais(1, *f);
        EXPECT_EQ(s(codigos(procs).join(QLatin1Char(' '))), c.procs) << "tratamento '" << c.tratamento << "'";
        EXPECT_EQ(s(codigos(mats).join(QLatin1Char(' '))), c.mats) << "tratamento '" << c.tratamento << "'";
        EXPECT_DOUBLE_EQ(espelho::total(procs, mats), c.total) << "tratamento '" << c.tratamento << "'";
    }
}

// A typed treatment reaches the database as a number or not at all.
TEST_F(RascunhoAIH, ATreatmentThatIsNoNumberIsRefused)
{
    // Besides text with letters, a sign or a decimal comma is refused too. The refusal is an empty
    // optional, so a caller has to test it before use.
    for (const char* ruim : {"1 OR 1=1", "a", "-1", "1,5"})
        EXPECT_FALSE(espelho::filtro(QStringLiteral("03/2026"), QString::fromLatin1(ruim))) << ruim;
}

TEST_F(RascunhoAIH, TheSheetHeadsWithTheAIHOfThePresentationAndTreatment)
{
    // Treatment 2 has a record of its own, which goes before the one without treatment. Treatment
    // 3 finds none, as the record without treatment does not stand in for it.
    const struct {
        const char* tratamento;
        const char* aih;  // empty: no record, the sheet prints without it
        const char* carater;
    } casos[] = {
        {"1", "2926100000011", "02-URGENCIA"},  // treatment 1 is also the record without one
        {"2", "2926100000022", "01-ELETIVO"},
        {"3", "", ""},
    };
    for (const auto& c : casos) {
        // A new object for each case, so that semAIH cannot be left over from the case before.
        TRascunho_AIH f;
        f.codigoCps = 1;
        // Set directly on the sheet, the presentation is already without its slash; the heading
        // puts it back and prints 03/2026.
        f.apresentacao = QStringLiteral("032026");
        f.tratamento = QString::fromLatin1(c.tratamento);
        const report::TextCapture t = report::captureText(f.Documento());
        const QString texto = t.texts().join(QLatin1Char('\n'));
        // semAIH is settled while the document is built, so it is read after the capture. A
        // missing record does not stop the print: the presentation line is expected in all three
        // cases.
        EXPECT_EQ(f.semAIH, std::string(c.aih).empty()) << c.tratamento;
        if (*c.aih) {
            EXPECT_TRUE(texto.contains(QStringLiteral("AIH: ") + QLatin1String(c.aih))) << c.tratamento;
            EXPECT_TRUE(texto.contains(QLatin1String(c.carater))) << c.tratamento;
        }
        EXPECT_TRUE(texto.contains(QString::fromUtf8("Apresentação: 03/2026"))) << c.tratamento;
    }
    // An exit code outside the table prints nothing.
    EXPECT_EQ(s(espelho::motivoSaida(QStringLiteral("99"))), "");
    EXPECT_EQ(s(espelho::motivoSaida(QStringLiteral("12"))), "12-ALTA MELHORADO");
}

TEST_F(RascunhoAIH, TheSheetTotalsTheListedLines)
{
    TRascunho_AIH f;
    f.codigoCps = 1;
    f.apresentacao = QStringLiteral("032026");
    f.tratamento = QStringLiteral("2");
    const QString texto = report::captureText(f.Documento()).texts().join(QLatin1Char('\n'));
    // 50.25 for procedure 03010002 plus 200.00 for material 07020002, printed with a decimal
    // comma.
    EXPECT_TRUE(texto.contains(QStringLiteral("Total: 250,25"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("DADOS DE OPME")));
    // The code belongs to treatment 1 and must not slip into the sheet of treatment 2.
    EXPECT_FALSE(texto.contains(QStringLiteral("03010001")));
}

TEST_F(RascunhoAIH, TheMainProcedureMarkMovesToTheAttendancesMainProcedure)
{
    // Group and code on the attendance name the main procedure; among the items they match 802
    // alone.
    executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '03010002' WHERE CODIGOCPS = 1");
    // Two wrong marks, one of them on item 806 of presentation 04/2026, so clearing has to cover
    // the whole attendance and not just one presentation.
    executa("UPDATE CPS2 SET PRINCIPAL = 'S' WHERE INDICE IN (801, 806)");
    espelho::marcaPrincipal(1);
    // LIST joins the numbers of all marked items with commas, so the single "802" proves both that
    // the mark is there and that no other one is left.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIST(INDICE) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL = 'S'")).toString().toStdString(), "802");
    // Of the eleven items ten are unmarked, and unmarked means NULL: another value such as "N"
    // would not be counted here.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL IS NULL")).toInt(), 10);
    // Pressed again, nothing changes.
    espelho::marcaPrincipal(1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIST(INDICE) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL = 'S'")).toString().toStdString(), "802");
}

// The clearing and the new mark are one write: when setting the new mark
// fails, the old mark is still there.
TEST_F(RascunhoAIH, TheMainProcedureMarkIsWrittenInOneTransaction)
{
    executa("UPDATE CPS1 SET GRUPOSUS = '03', PRINCIPAL = '03010002' WHERE CODIGOCPS = 1");
    // The old mark has to be set before the trigger exists, since the trigger would refuse this
    // UPDATE as well.
    executa("UPDATE CPS2 SET PRINCIPAL = 'S' WHERE INDICE = 801");
    executa("CREATE EXCEPTION E_ESPELHO_TESTE 'falha planejada'");
    // The trigger raises only when a row is given the mark "S". Clearing to NULL passes, so the
    // failure comes after the old mark was cleared, which is the moment the test is about.
    executa("CREATE TRIGGER T_ESPELHO_TESTE FOR CPS2 BEFORE UPDATE AS BEGIN IF (NEW.PRINCIPAL = 'S') THEN EXCEPTION E_ESPELHO_TESTE; END");
    // The error has to reach the caller, not only undo the write.
    EXPECT_ANY_THROW(espelho::marcaPrincipal(1));
    // Item 801 is marked again only because the clearing was rolled back with the failed mark; two
    // separate commits would leave no item marked.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT LIST(INDICE) FROM CPS2 WHERE CODIGOCPS2 = 1 AND PRINCIPAL = 'S'")).toString().toStdString(), "801");
}

}  // namespace
