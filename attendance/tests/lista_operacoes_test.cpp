// The account operations over the attendance list of the active filter.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/ListaOperacoes.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Three outpatient attendances (1, 2, 3) of insurer 10, open, each with one
// charged procedure line of 10.00 whose total was never computed; the list
// holds the three and stands on its last row.
class ListaOperacoes : public CadCpsJanelaFixture {
protected:
    // The rows are written inside the callback given to SetUpComLinhas and the session is set
    // after that; the window opens last, so it starts on data that is already complete. The list
    // query is replaced once the window is open, which leaves the tests a fixed list of three rows
    // instead of whatever filter the window starts with.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("lista_operacoes"), [this] {
            // Clears the numbers 2 and 3 for the inserts below. Attendance 1 is outside the range
            // and is reused as it stands.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 2, 0, 'S', 'EXAME')");
            insereCPS(2, 1, 10, 1, dia);
            insereCPS(3, 1, 10, 1, dia);
            // A known zero start: a total of 10 later can come only from a recalculation. FATURA 0
            // marks the account as open; tests that need an invoiced one set it to 5.
            executa("UPDATE CPS1 SET VALORTOTAL = 0, FATURA = 0 WHERE CODIGOCPS IN (1, 2, 3)");
            for (int cps : {1, 2, 3})
                executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, DATA, QUANTIDADE, VALOR, COBRAR, A_MEDICOS) VALUES (:P0, '31000099', :P1, 1, 10, 'S', 1)",
                        {cps, QDateTime(dia, QTime(10, 0))});
        });
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        // Questions asked along the way are answered Yes, so the tests need not script each one;
        // they read the transcript afterwards instead.
        geral->allowAny(ui::Answer::Yes);
        abre();
        // The window stands on attendance 1 while the list will stand on 3, so a test can tell
        // whether an operation moved the window.
        vaiPara(1);
        db::Query* lista = DadosAtendimento()->CPSPesquisa;
        lista->close();
        lista->setSql(QStringLiteral("SELECT CODIGOCPS, FATURA, CONVENIO FROM CPS1 WHERE CODIGOCPS IN (1, 2, 3) ORDER BY CODIGOCPS"));
        lista->open();
        // Starting on the last row is deliberate: an operation that walked on from the current row
        // without going back to the first would reach attendance 3 alone, and the checks on 1 and
        // 2 would fail.
        lista->last();
        janela->findChild<QFrame*>(QStringLiteral("pnListaCPS"))->show();
        operacoes = janela->findChild<TOperacoesLista*>(QStringLiteral("OperacoesLista"));
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null pointer here.
        ASSERT_NE(operacoes, nullptr);
    }
    // Found among the children of the window, which owns it; the fixture must not delete it.
    TOperacoesLista* operacoes = nullptr;
};

}  // namespace

TEST_F(ListaOperacoes, TotalsReachEveryListedAttendanceFromTheFirstRow)
{
    operacoes->SpeedButton6Click();
    // SetUp left the three totals at 0 and each attendance has one line of 1 x 10.00, so the count
    // is 3 only if every one was recalculated.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS IN (1, 2, 3) AND VALORTOTAL = 10").toInt(), 3) << s(geral->transcript());
    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Termino do Recalculo")));
    // The window stays on the last attendance of the list.
    EXPECT_EQ(atual(), 3);
}

// Two runs in one test: the first is refused because of its code and must add nothing, the second
// uses a valid code. Edit1 is not filled again, so the second run works with the value typed
// before the first.
TEST_F(ListaOperacoes, ProcessarAddsTheProcedureToEachAttendanceExactlyOnce)
{
    // Six digits, neither of the accepted lengths.
    operacoes->EdCodProc->setText(QStringLiteral("310000"));
    operacoes->Edit1->setText(QStringLiteral("1"));
    operacoes->SpeedButton61Click();
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("O código deve ter 8 ou 10 dígitos")));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOAMB = '31000010'").toInt(), 0);

    operacoes->EdCodProc->setText(QStringLiteral("31000010"));
    operacoes->SpeedButton61Click();
    // Counted per attendance, because a total of 3 would also fit two lines on one attendance and
    // none on another. The lines of SetUp have the code 31000099 and do not disturb the count.
    for (int cps : {1, 2, 3})
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :P0 AND CODIGOAMB = '31000010' AND A_MEDICOS = 1", {cps}).toInt(), 1)
            << cps << s(geral->transcript());
    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Termino da Importação dos Procedimentos")));
}

TEST_F(ListaOperacoes, OpenAccountsOnlyAreRecalculatedAndInvoicedOnesKept)
{
    executa("UPDATE CPS1 SET FATURA = 5 WHERE CODIGOCPS = 2");
    // FATURA is a column of the list query, so the list has to be reopened to carry the 5. The
    // cursor then goes back to the last row, the start position the other tests use.
    DadosAtendimento()->CPSPesquisa->close();
    DadosAtendimento()->CPSPesquisa->open();
    DadosAtendimento()->CPSPesquisa->last();
    operacoes->SpeedButton46Click();
    EXPECT_EQ(valor("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 10.0);
    // The invoiced account is the middle row: it keeps the 0 of SetUp, and attendance 3 after it
    // shows that skipping a row does not end the run.
    EXPECT_EQ(valor("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 2").toDouble(), 0.0);
    EXPECT_EQ(valor("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 3").toDouble(), 10.0);
}

TEST_F(ListaOperacoes, OperationalCostOfPrivatePlansIsTheServiceCostInTheInsurerCurrency)
{
    // Each attendance gets two lines of a service with CH 10 and CO 2.
    executa("DELETE FROM CPS2");
    // Degrees 6 and 1 are the ones the public system prices differently; here both must come out
    // the same. CO starts at 0, so an untouched line cannot pass for an updated one.
    for (int cps : {1, 2, 3})
        for (const char* grau : {"6", "1"})
            executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, DATA, QUANTIDADE, VALOR, CO, COBRAR, A_MEDICOS, GRAUPARTICIPACAO, A_CODMOE) "
                    "SELECT :P0, A_CODAMB, CODIGOSERV, :P1, 1, 10, 0, 'S', 1, :P2, 5 FROM SERVICOS WHERE A_CODAMB = '31000010'",
                    {cps, QDateTime(dia, QTime(10, 0)), QString::fromLatin1(grau)});
    executa("UPDATE CPS2 SET HORA = DATA");

    // Not of the public system: the cost is CO x the currency (0.5) on every line.
    operacoes->BotaoCOpClick();
    // Three attendances with two lines each give 6, and each cost is 2 x 0.5 = 1. The VALOR = 10
    // condition also proves that the price of the line was left alone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CO = 1 AND VALOR = 10").toInt(), 6) << s(geral->transcript());
    EXPECT_TRUE(geral->transcript().endsWith(QString::fromUtf8("Termino da Atualização do CO")));
}

TEST_F(ListaOperacoes, OperationalCostOfAdmissionsOfThePublicSystemTakesThePresentationOfTheirAuthorisation)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // Turns the outpatient attendances of SetUp into the admissions this case is about.
    executa("UPDATE CPS1 SET CODIGOPLA = 7 WHERE CODIGOCPS IN (1, 2, 3)");
    // Attendance 1 has two authorisations (the earliest counts), 2 none, 3 one; a presentation already typed stays.
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, INDICE, CODIGOCPS, AIH_APRES, DATA1) VALUES ('0000000000001', 1, 1, '202402', '2024-02-01')");
    // Inserted second and with the higher INDICE, but with the earlier DATA1: 202401 can win over
    // 202402 only by date, not by order of entry.
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, INDICE, CODIGOCPS, AIH_APRES, DATA1) VALUES ('0000000000002', 2, 1, '202401', '2024-01-01')");
    executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, INDICE, CODIGOCPS, AIH_APRES, DATA1) VALUES ('0000000000003', 3, 3, '202403', '2024-03-01')");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, DATA, QUANTIDADE, VALOR, COBRAR, A_MEDICOS, APRESENTACAO, A_CODMOE) VALUES (3, '31000099', :P0, 1, 10, 'S', 1, '202312', 5)",
            {QDateTime(dia, QTime(11, 0))});
    executa("UPDATE CPS2 SET A_CODMOE = 5, HORA = DATA");
    // Closed so that the insurer is read again with the changed FROMCONVENIO, not taken from a row
    // fetched before the update.
    DadosConvenios()->Convenio->close();
    operacoes->BotaoCOpClick();
    // In order: attendance 1 takes 202401, attendance 2 has no authorisation and stays null,
    // attendance 3 keeps its typed 202312 and its other line takes 202403. LIST leaves nulls out,
    // so without the COALESCE attendance 2 would vanish from the result instead of showing as a
    // dash.
    EXPECT_EQ(valor("SELECT LIST(COALESCE(APRESENTACAO, '-'), ',') FROM (SELECT APRESENTACAO FROM CPS2 WHERE CODIGOCPS2 IN (1, 2, 3) "
                    "ORDER BY CODIGOCPS2, APRESENTACAO)").toString(),
              QStringLiteral("202401,-,202312,202403"))
        << s(geral->transcript());
    // No line was repriced.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE VALOR <> 10").toInt(), 0);
}

TEST_F(ListaOperacoes, SynchronisingNamesGivesUnnamedItemsTheirServiceWithoutRepricing)
{
    // The code is only in the insurer's rates table; attendance 3 has a code no table knows.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) VALUES ('31000099', 2, 'T', 50, 0, 0, 'S', 'TAXA SALA')");
    executa("UPDATE CPS2 SET CODIGOAMB = '99999999' WHERE CODIGOCPS2 = 3");
    executa("UPDATE CPS2 SET A_CODMOE = 5, HORA = DATA");
    // The database assigns CODIGOSERV, so the expected value is read back rather than written as a
    // constant.
    const QVariant servico = valor("SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000099'");
    db::DataSet* linhas = DadosConta()->CPS2;
    db::Field* codigo = linhas->fieldByName(QStringLiteral("CODIGOAMB"));
    // Remembered before the run because the rule may or may not be set at this point; the test
    // asks for the same state afterwards, not for a fixed one.
    const bool regraAntes = static_cast<bool>(codigo->onValidate);

    operacoes->SpeedButton51Click();

    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Termino da Sincronia de Codigos"))) << s(geral->transcript());
    // Attendances 1 and 2 get the service. Its CH of 50 would give another price, so VALOR still
    // at 10 shows that linking the service did not reprice the line.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOSERV = :P0 AND VALOR = 10", {servico}).toInt(), 2);
    EXPECT_TRUE(valor("SELECT CODIGOSERV FROM CPS2 WHERE CODIGOCPS2 = 3").isNull());
    // Stored, and the item rules are back.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOSERV IS NOT NULL").toInt(), 2);
    EXPECT_EQ(static_cast<bool>(codigo->onValidate), regraAntes);
    EXPECT_TRUE(static_cast<bool>(linhas->afterPost));
}

// Within an attendance the lines depend on each other: the share of the surgeon changes when an
// anaesthetist is present. The three attendances cover both together, the surgeon alone, and a
// degree that the operation leaves as it is.
TEST_F(ListaOperacoes, OperationalCostOfThePublicSystemPaysAnaesthetistAndSurgeonAndAddsOneCostLine)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (7, 'PADRAO', 'S')");
    parametro(QStringLiteral("PROFISSIONALPADRAO"), QStringLiteral("7"));
    executa("DELETE FROM CPS2");
    // Attendance 1: anaesthetist then first surgeon; 2: the surgeon alone; 3: an assistant (degree 2).
    const struct {
        int cps;
        const char* grau;
    } linhas[] = {{1, "6"}, {1, "1"}, {2, "1"}, {3, "2"}};
    // VALOR 55 and CO 9 match none of the computed results, so a line that still shows them was
    // certainly not touched.
    for (const auto& l : linhas)
        executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, GRUPOSUS, DATA, QUANTIDADE, VALOR, CO, COBRAR, A_MEDICOS, "
                "GRAUPARTICIPACAO, A_CODMOE) SELECT :P0, A_CODAMB, CODIGOSERV, '04', :P1, 1, 55, 9, 'S', 1, :P2, 5 FROM SERVICOS "
                "WHERE A_CODAMB = '31000010'",
                {l.cps, QDateTime(dia, QTime(10, 0)), QString::fromLatin1(l.grau)});
    executa("UPDATE CPS2 SET HORA = DATA");
    DadosConvenios()->Convenio->close();
    operacoes->BotaoCOpClick();
    // CH 10: the anaesthetist 30%, the surgeon after an anaesthetist 70%, alone 100%;
    // each surgeon line adds one line of the service's CO (2) for the default professional.
    EXPECT_EQ(s(valor("SELECT LIST(CODIGOCPS2 || ':' || COALESCE(GRAUPARTICIPACAO, '-') || ':' || A_MEDICOS || ':' || VALOR || ':' || "
                    "CAST(COALESCE(CO, 0) AS INTEGER), ' ') FROM (SELECT * FROM CPS2 ORDER BY CODIGOCPS2, INDICE)")
                  .toString()),
              s(QStringLiteral("1:6:1:3.00:0 1:1:1:7.00:0 1:-:7:2.00:0 2:1:1:10.00:0 2:-:7:2.00:0 3:2:1:55.00:9")))
        << s(geral->transcript());
    // Four lines inserted plus two added: the added ones must carry the service and the GRUPOSUS
    // as well, or the count would stay at 4.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOSERV = (SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010') "
                    "AND GRUPOSUS = '04'")
                  .toInt(),
              6);
    EXPECT_TRUE(geral->transcript().endsWith(QString::fromUtf8("Termino da Atualização do CO")));
}

// One attendance for each outcome: 1 is open and not private and is repriced, 2 is held back by
// its invoice, 3 by its insurer.
TEST_F(ListaOperacoes, RepricingOfTheActiveFilterTouchesOpenAccountsOfInsurersThatAreNotPrivate)
{
    // Lines of the service priced at (10 + 2) x 0.50 = 6.00, stored at 10.00.
    executa("DELETE FROM CPS2");
    for (int cps : {1, 2, 3})
        executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, DATA, QUANTIDADE, VALOR, COBRAR, A_MEDICOS, VIA) SELECT :P0, A_CODAMB, "
                "CODIGOSERV, :P1, 1, 10, 'S', 1, '0' FROM SERVICOS WHERE A_CODAMB = '31000010'",
                {cps, QDateTime(dia, QTime(10, 0))});
    executa("UPDATE CPS2 SET HORA = DATA");
    executa("UPDATE CPS1 SET FATURA = 5 WHERE CODIGOCPS = 2");
    // Attendance 3 is of a private insurer.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, MOETABRX, "
            "MOEDATABTOM, FROMCONVENIO, EMPRESA, PARTICULAR) SELECT 11, 'PARTICULAR', TABHON, TABTAXA, TABCBHPM, MOETABHON, "
            "MOETABTAXA, MOETABEXAME, MOETABRX, MOEDATABTOM, FROMCONVENIO, EMPRESA, 'S' FROM CONVENIO WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET CONVENIO = 11 WHERE CODIGOCPS = 3");
    // The list query also selects CONVENIO, so reopening it brings in both the invoice of
    // attendance 2 and the new insurer of attendance 3.
    DadosAtendimento()->CPSPesquisa->close();
    DadosAtendimento()->CPSPesquisa->open();
    DadosAtendimento()->CPSPesquisa->last();
    DadosConvenios()->Convenio->close();
    operacoes->SpeedButton22Click();
    // Attendance 1 alone moves from 10.00 to 6.00. The inner ORDER BY fixes the sequence, so the
    // comparison with one string is stable.
    EXPECT_EQ(valor("SELECT LIST(CODIGOCPS2 || ':' || VALOR, ' ') FROM (SELECT CODIGOCPS2, VALOR FROM CPS2 ORDER BY CODIGOCPS2)").toString(),
              QStringLiteral("1:6.00 2:10.00 3:10.00"))
        << s(geral->transcript());
    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Termino do Recalculo")));
}

TEST_F(ListaOperacoes, ConfirmingPrivateAccountsSavesOnlyTheAttendancesOfPrivateInsurers)
{
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, MOETABRX, "
            "MOEDATABTOM, FROMCONVENIO, EMPRESA, PARTICULAR, AMBULATORIO, EMERGENCIA) SELECT 11, 'PARTICULAR', TABHON, TABTAXA, "
            "TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, MOETABRX, MOEDATABTOM, FROMCONVENIO, EMPRESA, 'S', 'S', 'S' FROM CONVENIO "
            "WHERE CONVENIO = 10");
    // The private attendances lie on both sides of attendance 2, so the run has to pass over a row
    // and still reach the next.
    executa("UPDATE CPS1 SET CONVENIO = 11 WHERE CODIGOCPS IN (1, 3)");
    // Filled on attendance 2 as well, so its insurer is what sets it apart from the other two, not
    // a missing procedure.
    executa("UPDATE CPS1 SET PRINCIPAL = '31000099' WHERE CODIGOCPS IN (1, 2, 3)");
    DadosAtendimento()->CPSPesquisa->close();
    DadosAtendimento()->CPSPesquisa->open();
    DadosAtendimento()->CPSPesquisa->last();
    DadosConvenios()->Convenio->close();
    ui::runGuarded([this] { operacoes->SpeedButton25Click(); });
    // The save brings the totals of the private accounts up to date; attendance 2 is not touched.
    EXPECT_EQ(s(valor("SELECT LIST(CODIGOCPS || ':' || VALORTOTAL, ' ') FROM (SELECT CODIGOCPS, VALORTOTAL FROM CPS1 WHERE CODIGOCPS "
                    "IN (1, 2, 3) ORDER BY CODIGOCPS)")
                  .toString()),
              "1:10.00 2:0.00 3:10.00")
        << s(geral->transcript());
    // The closing message must be the last one in the transcript, so a message shown after it
    // would fail the test too.
    EXPECT_TRUE(geral->transcript().endsWith(QStringLiteral("Termino da checagem")));
}
