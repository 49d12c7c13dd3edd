#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "core/Arredonda.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/PrecoMatMed.h"
#include "data/tests/MatMedFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Attendance 1 with procedures priced from the fee table (currency 5 at
// 0.50) and the rates table (currency 6 at 1.00), and the mat/med catalogue.
class TotaisConta : public MatMedFixture {
protected:
    void SetUp() override
    {
        MatMedFixture::SetUp();
        const char* servicos[] = {
            // code, table, type, CH, CO
            "'31000010', 1, 'H', 10, 2",
            "'32010010', 1, 'H', 25, 0",
            "'80000001', 2, 'T', 20, 0",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, "
                                   "A_NOME, INCIDENCIA, CHB) VALUES (%1, 0, 0, 0, 'S', 'SERVICO', 1, '3A')")
                        .arg(QLatin1String(v)));
        // Charged to nobody by the insurer's billing status.
        executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, BLOQUEADO) VALUES (903, 10, 0, 'X')");
    }

    void procedimento(const char* codigo, bool cobrar = true)
    {
        lancaItem(QLatin1String(codigo));
        if (!cobrar) DadosConta()->CPS2->fieldByName("COBRAR")->setValue("N");
        DadosConta()->CPS2->post();
    }
    void matmed(int codigo, int quantidade)
    {
        DadosConta()->CPS3->append();
        DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(codigo);
        DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(quantidade);
        DadosConta()->CPS3->post();
    }
    void abreConta()
    {
        abreAtendimento();
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
    }
    double gravado(const char* coluna) { return valor(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = 1").arg(QLatin1String(coluna))).toDouble(); }

    // The account's sums as the test makes them from the stored lines.
    struct Somas {
        double procedimentos = 0;
        double matmed = 0;
    };
    Somas somasAmbulatoriais()
    {
        Somas r;
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql("SELECT VALOR, COBRAR FROM CPS2 WHERE CODIGOCPS2 = 1");
        for (q.open(); !q.eof(); q.next())
            if (q.fieldByName("COBRAR")->asString() == "S") r.procedimentos += q.fieldByName("VALOR")->asFloat();
        q.close();
        q.setSql("SELECT QUANTIDADE, UNITARIO, TOTAL, COBRAR FROM CPS3 WHERE CODIGOCPS = 1");
        for (q.open(); !q.eof(); q.next()) {
            const double linha = core::Arredonda(q.fieldByName("QUANTIDADE")->asInteger() * q.fieldByName("UNITARIO")->asFloat());
            EXPECT_DOUBLE_EQ(q.fieldByName("TOTAL")->asFloat(), linha);
            if (q.fieldByName("COBRAR")->asString() == "S") r.matmed += linha;
        }
        r.procedimentos = core::Arredonda(r.procedimentos);
        r.matmed = core::Arredonda(r.matmed);
        return r;
    }
};

TEST_F(TotaisConta, OutpatientAccountTotalsAreTheChargedItems)
{
    ScriptedMessages msgs;
    abreConta();
    procedimento("31000010");
    procedimento("80000001");
    procedimento("32010010", false);
    matmed(901, 2);
    matmed(902, 3);
    matmed(903, 1);
    const Somas somas = somasAmbulatoriais();
    EXPECT_GT(somas.procedimentos, 0);
    EXPECT_DOUBLE_EQ(somas.matmed, 35.00);   // 2 x 10.00 + 3 x 5.00; the item not charged is left out
    EXPECT_GT(valor("SELECT COUNT(*) FROM CPS2 WHERE COBRAR = 'N'").toInt(), 0);

    // Each line's save stored the totals: the routine on demand finds them
    // right and writes nothing.
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), somas.procedimentos);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), somas.matmed);
    EXPECT_FALSE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(DadosAtendimento()->CPSTOTAL->fieldByName("TOTALMATMED")->asFloat(), somas.matmed);
    // A total some other program left stale is mended on demand, once.
    executa("UPDATE CPS1 SET TOTALMATMED = 0");
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), somas.matmed);
    EXPECT_FALSE(dados->CalculaTotalCPS());

    // An invoiced account keeps its totals even when its items change.
    executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (1, 901, 1, 10, 10, 'S')");
    executa("UPDATE CPS1 SET FATURA = 77");
    abreConta();
    EXPECT_FALSE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), somas.matmed);

    // An account of kind 7 is totalled from its items like an outpatient one.
    executa("UPDATE CPS1 SET FATURA = 0, CODIGOPLA = 7");
    abreConta();
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), somas.matmed + 10);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// Every line the header's total counts is a line the account grid shows: a
// fee line whose professional is not registered (the company's default one
// left empty) and a line whose charge flag is empty count and show alike.
TEST_F(TotaisConta, HeaderTotalIsTheSumOfTheChargedLinesTheGridShows)
{
    ScriptedMessages msgs;
    abreConta();
    procedimento("31000010");
    procedimento("32010010", false);
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, COBRAR) "
            "VALUES (1, '17120000', NULL, 0, 1, 7.50, 'S')");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, CODIGOSERV, A_MEDICOS, QUANTIDADE, VALOR, COBRAR) "
            "SELECT 1, A_CODAMB, CODIGOSERV, 1, 1, 2.25, NULL FROM SERVICOS WHERE A_CODAMB = '80000001'");
    abreConta();
    dados->CalculaTotalCPS();
    db::DataSet* it = DadosConta()->CPS2;
    double mostradas = 0;
    int linhas = 0;
    for (it->first(); !it->eof(); it->next()) {
        ++linhas;
        const QString cobrar = it->fieldByName("COBRAR")->asString().trimmed();
        if (cobrar.isEmpty() || cobrar == QLatin1String("S")) mostradas += it->fieldByName("VALOR")->asFloat();
    }
    EXPECT_EQ(linhas, valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt());
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), core::Arredonda(mostradas));
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 6.00 + 7.50 + 2.25);
}

// A public-health account: an exam request charges its exam into the account
// as it is saved, and the totals count it with the other items.
TEST_F(TotaisConta, AnExamChargedFromItsRequestCountsInTheTotals)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    parametro("ExameDiretonaConta", "S");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2099-12-31', 1)");
    abreConta();
    procedimento("80000001");
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    DadosConta()->CPS6->append();
    DadosConta()->CPS6->fieldByName("CODIGOAMB")->setValue("31000010");
    DadosConta()->CPS6->post();
    matmed(901, 2);
    ASSERT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(), 1)
        << s(msgs.transcript());

    const Somas somas = somasAmbulatoriais();
    EXPECT_GT(valor("SELECT VALOR FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toDouble(), 0);
    // Stored by the lines' saves, the exam's line with them.
    EXPECT_FALSE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), somas.procedimentos);
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), somas.matmed);
}

TEST_F(TotaisConta, EmptyTotalsBecomeZeroOrTheItemsSums)
{
    executa("UPDATE CPS1 SET VALORTOTAL = NULL, TOTALMATMED = NULL");
    abreConta();
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_EQ(valor("SELECT VALORTOTAL FROM CPS1").toString().toStdString(), "0");
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 0);
    executa("UPDATE CPS1 SET VALORTOTAL = NULL, TOTALMATMED = NULL");
    executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (1, 901, 1, 10.10, 10.10, 'S')");
    abreConta();
    // The sums written are not zeroed afterwards.
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 10.10);
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 0);
}

TEST_F(TotaisConta, AFailedWriteIsReportedAndChangesNothing)
{
    executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (1, 901, 1, 10, 10, 'S')");
    abreConta();
    // Another workstation holds the header row.
    db::Database outro;
    outro.setDatabaseName(sgbd->Fatura->databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    db::Query q(&outro, outro.defaultTransaction());
    q.setSql("UPDATE CPS1 SET OBSCPS = 'EM USO' WHERE CODIGOCPS = 1");
    q.execSQL();
    EXPECT_THROW(dados->CalculaTotalCPS(), db::Error);
    outro.defaultTransaction()->rollback();
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 0);
    // Once it is free the totals are written.
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 10);
}

// A line's save claims its account's header first: while another station
// holds the header the save fails before anything is written (the line
// still being typed, the totals as they were); once free, the line and the
// totals it makes are stored together.
TEST_F(TotaisConta, ALineSaveClaimsTheHeaderAndStoresTheTotalsWithTheLine)
{
    ScriptedMessages msgs;
    abreConta();
    db::Database outro;
    outro.setDatabaseName(sgbd->Fatura->databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    db::Query q(&outro, outro.defaultTransaction());
    q.setSql("UPDATE CPS1 SET OBSCPS = 'EM USO' WHERE CODIGOCPS = 1");
    q.execSQL();
    DadosConta()->CPS3->append();
    DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(901);
    DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(2);
    EXPECT_THROW(DadosConta()->CPS3->post(), db::Error);
    EXPECT_EQ(DadosConta()->CPS3->state(), db::State::Insert);
    outro.defaultTransaction()->rollback();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1").toInt(), 0);
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 0);
    // 2 x 10,00.
    DadosConta()->CPS3->post();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1").toInt(), 1);
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 20.00);
    // Deleted: the totals go back with it.
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Answer::Yes);
    DadosConta()->CPS3->remove();
    msgs.verifyDone();
    EXPECT_DOUBLE_EQ(valorGravado("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 0);
}

TEST_F(TotaisConta, InpatientAccountTotalsAreItsParts)
{
    ScriptedMessages msgs;
    executa("UPDATE CPS1 SET CODIGOPLA = 3");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (910, 'CLINICO')");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (911, 'CIRURGICO')");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR1) "
            "VALUES (900, 1, 910, 10, :P0, '10:00', 1, 0)",
            {dia});
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR1) "
            "VALUES (901, 1, 911, 10, :P0, '12:00', 1, 0)",
            {dia});
    abreAtendimento();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    const auto procedimento = [this](const char* codigo) {
        DadosInternacao()->Inter3->append();
        DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia);
        DadosInternacao()->Inter3->fieldByName("A_HORA")->setValue(QTime(10, 0));
        DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue(QLatin1String(codigo));
        DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
        DadosInternacao()->Inter3->post();
    };
    const auto matmed = [](int codigo, int quantidade) {
        DadosInternacao()->Inter32->append();
        DadosInternacao()->Inter32->fieldByName("CODIGOMM")->setValue(codigo);
        DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->setValue(quantidade);
        DadosInternacao()->Inter32->post();
    };
    for (int parte : {900, 901}) {
        DadosInternacao()->Inter2->locate("INTER2NO", {parte});
        posicionaConvenio();
        DadosInternacao()->Inter3->close();
        DadosInternacao()->Inter3->open();
        DadosInternacao()->Inter32->close();
        DadosInternacao()->Inter32->open();
        procedimento("31000010");
        procedimento(parte == 900 ? "80000001" : "32010010");
        matmed(901, parte == 900 ? 2 : 5);
        matmed(902, 1);
    }
    // A line the insurer is not charged for.
    DadosInternacao()->Inter32->last();
    DadosInternacao()->Inter32->edit();
    DadosInternacao()->Inter32->fieldByName("COBRAR")->setValue("N");
    DadosInternacao()->Inter32->post();

    double procedimentos = 0, materiais = 0;
    db::Query q(sgbd->Fatura, sgbd->TransFatura);
    q.setSql("SELECT VALOR, COBRAR FROM INTER3 WHERE CODIGOINT = 1");
    for (q.open(); !q.eof(); q.next())
        if (q.fieldByName("COBRAR")->asString() != "N") procedimentos += q.fieldByName("VALOR")->asFloat();
    q.close();
    q.setSql("SELECT QUANTIDADE, VALOR, COBRAR FROM INTER32 WHERE CODIGOINT = 1");
    int linhas = 0;
    for (q.open(); !q.eof(); q.next(), ++linhas)
        if (q.fieldByName("COBRAR")->asString() != "N")
            materiais += q.fieldByName("QUANTIDADE")->asInteger() * q.fieldByName("VALOR")->asFloat();
    EXPECT_EQ(linhas, 4);
    EXPECT_DOUBLE_EQ(core::Arredonda(materiais), 75.00);   // (2 + 5) x 10.00 + 5.00; the other 5.00 is not charged
    EXPECT_GT(procedimentos, 0);

    // Each line's save stored the totals: the routine finds nothing left to
    // write, and the header shows them.
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), core::Arredonda(procedimentos));
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), core::Arredonda(materiais));
    EXPECT_FALSE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(DadosAtendimento()->CPS1->fieldByName("TOTALMATMED")->asFloat(), core::Arredonda(materiais));
    // Totals another program left stale are written again.
    executa("UPDATE CPS1 SET VALORTOTAL = 0, TOTALMATMED = 0");
    abreAtendimento();
    EXPECT_TRUE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), core::Arredonda(procedimentos));
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), core::Arredonda(materiais));
    EXPECT_DOUBLE_EQ(DadosAtendimento()->CPS1->fieldByName("TOTALMATMED")->asFloat(), core::Arredonda(materiais));

    // An invoiced inpatient account keeps the totals it was invoiced with.
    executa("UPDATE INTER32 SET QUANTIDADE = 9");
    executa("UPDATE CPS1 SET FATURA = 31");
    abreAtendimento();
    EXPECT_FALSE(dados->CalculaTotalCPS());
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), core::Arredonda(materiais));
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

TEST_F(TotaisConta, FixaCpsStandsTheHeaderOnTheNumber)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA) SELECT 900, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA FROM CPS1 WHERE CODIGOCPS = 1");
    dados->FixaCPS("900");
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 900);
    // The number already open is not read again.
    executa("UPDATE CPS1 SET OBSCPS = 'MUDOU' WHERE CODIGOCPS = 900");
    dados->FixaCPS("900");
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("OBSCPS")->asString()), "");
    dados->FixaCPS("1");
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 1);
    for (const char* nenhum : {"", "777", "1 OR 1=1"}) {
        dados->FixaCPS(QLatin1String(nenhum));
        EXPECT_TRUE(DadosAtendimento()->CPS1->isEmpty()) << nenhum;
    }
}

}  // namespace
