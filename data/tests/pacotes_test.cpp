// Packages and kits launched into the outpatient account and into a
// treatment: reference codes translated to the insurer's table, per-insurer
// procedures and extras, quantities, charge flags and duplicate merging.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosInternacao.h"
#include "data/Pacotes.h"
#include "data/tests/MatMedFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Package 50 of attendance 1 (insurer 10, fee table 1 of standard "1"):
// a reference procedure, a procedure of insurer 10 and one of insurer 11, a
// general procedure, two materials and the insurer's extras.
class PacoteConta : public MatMedFixture {
protected:
    void SetUp() override
    {
        MatMedFixture::SetUp();
        const char* servicos[] = {
            "'31000010', 1, 'H', 10, 2, 0, 'EXAME'",
            "'32010010', 1, 'R', 10, 0, 2, 'RAIO X'",
            "'99000001', 1, 'H', 10, 0, 0, 'TAXA PACOTE'",
            "'10101012', 1, 'H', 1, 0, 0, 'CONSULTA'",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_NOME, ATIVO) VALUES (%1, 'S')")
                        .arg(QLatin1String(v)));
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
        executa("INSERT INTO TABHONREL (CODIGO, CBHPM04, AMB90, CBHPM03, PROCEDIMENTO) VALUES (1, '40000001', '10101012', '32010010', 'REF')");
        executa("INSERT INTO PACOTE1 (PACOTE, NOME, GRUPO, ATIVO) VALUES (50, 'PACOTE CIRURGIA', NULL, 'S')");
        executa("INSERT INTO PACOTE5 (INDICE, PACOTE, A_CODAMB, QUANTIDADE, COBRAR) VALUES (1, 50, '40000001', 1, 'O')");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR, CODIGOSERV) "
                "VALUES (1, 50, 10, '31000010', 2, 'O', (SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010'))");
        executa("INSERT INTO PACOTE3 (INDICE, PACOTE, CONVENIO, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (2, 50, 11, '32010010', 1, 'O')");
        executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE, COBRAR) VALUES (1, 50, '99000001', 1, 'N')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (1, 50, 901, 2, 'O')");
        executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR) VALUES (2, 50, 902, 1, 'O')");
        executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (1, 50, 10, 901, 1, '-')");
        executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (2, 50, 10, 908, 4, '+')");
        executa("INSERT INTO PACOTEEXTRA (INDICE, PACOTE, CONVENIO, CODIGOMM, QUANTIDADE, TIPO) VALUES (3, 50, 11, 903, 1, '+')");
        abreAtendimento();
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
    }

    pacote::Inclusao inclusao(int quantidade)
    {
        pacote::Inclusao inc;
        inc.pacote = 50;
        inc.quantidade = quantidade;
        inc.data = dia;
        inc.medico = 1;
        return inc;
    }
    pacote::Kit kit(int vezes)
    {
        pacote::Kit k;
        k.pacote = 50;
        k.vezes = vezes;
        k.data = dia;
        return k;
    }
    // "code:quantity[:flag]" of the stored lines, in key order.
    QStringList linhasGravadas(const QString& sql)
    {
        QStringList r;
        db::Query q(DadosAtendimento()->CPS1->database(), DadosAtendimento()->CPS1->transaction());
        q.setSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString l = q.field(0)->asString().trimmed() + QLatin1Char(':') + QString::number(q.field(1)->asFloat());
            if (q.fieldCount() > 2 && !q.field(2)->asString().trimmed().isEmpty()) l += QLatin1Char(':') + q.field(2)->asString().trimmed();
            r << l;
        }
        return r;
    }
    QStringList procedimentos()
    {
        return linhasGravadas("SELECT CODIGOAMB, QUANTIDADE, COBRAR FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY INDICE");
    }
    QStringList materiais() { return linhasGravadas("SELECT CODIGOMM, QUANTIDADE, COBRAR FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE"); }
    void postaPendente()
    {
        if (DadosConta()->CPS2->state() != db::State::Browse) DadosConta()->CPS2->post();
    }
};

TEST(PacoteColunas, TheFeeTableStandardSelectsTheEdition)
{
    using pacote::TabelaPadrao;
    const struct {
        const char* padrao;
        const char* pacote;
        const char* kit;
    } casos[] = {{"1", "AMB90", "AMB90"},   {"2", "AMB92", "AMB92"},     {"3", "AMB96", "AMB96"},
                 {"4", "AMB99", "CBHPM03"}, {"5", "CBHPM03", "CBHPM04"}, {"6", "CBHPM04", "CBHPM04"},
                 {"7", "SUS", ""},          {"8", "", ""},               {"", "", ""}};
    for (const auto& c : casos) {
        EXPECT_EQ(s(pacote::colunaReferencia(QLatin1String(c.padrao), TabelaPadrao::Pacote)), c.pacote) << c.padrao;
        EXPECT_EQ(s(pacote::colunaReferencia(QLatin1String(c.padrao), TabelaPadrao::KitAmbulatorio)), c.kit) << c.padrao;
    }
}

// Three packages: the reference code becomes the insurer's code, insurer 11's
// procedure is left out, quantities are multiplied, the "N" item asks and is
// not charged, the extras subtract from one material and add another; the
// attendance without a main procedure takes the first one; it is committed.
TEST_F(PacoteConta, PackageIntoTheOutpatientAccount)
{
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Lançar o item de código 99000001 na conta"), ui::Answer::Yes);
    pacote::IncluiItensPacote(inclusao(3));
    msgs.verifyDone();
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);   // the materials' posts would drop a pending line
    EXPECT_EQ(s(procedimentos().join(' ')), "10101012:3:S 31000010:6:S 99000001:3:N");
    EXPECT_EQ(s(materiais().join(' ')), "901:3:S 902:3:S 908:4:S");
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("PRINCIPAL")->asString()), "10101012");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1").toInt(), 3);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 3);
}

// An item the user declines never becomes the main procedure; a fee table
// whose standard selects no edition launches no reference item, silently.
TEST_F(PacoteConta, ADeclinedItemIsNotTheMainProcedure)
{
    executa("UPDATE PACOTE5 SET COBRAR = 'S'");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("código 40000001"), ui::Answer::No);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("código 99000001"), ui::Answer::No);
    pacote::IncluiItensPacote(inclusao(1));
    msgs.verifyDone();
    postaPendente();
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("PRINCIPAL")->asString()), "31000010");
    EXPECT_EQ(s(procedimentos().join(' ')), "31000010:2:S");

    executa("UPDATE TABELAHON SET PADRAO = '8' WHERE NUMERO = 1");
    executa("DELETE FROM CPS2");
    executa("DELETE FROM PACOTE3");
    executa("DELETE FROM PACOTE4");
    executa("DELETE FROM PACOTE2");
    executa("DELETE FROM PACOTEEXTRA");
    abreAtendimento();
    ScriptedMessages nada;
    pacote::IncluiItensPacote(inclusao(1));
    EXPECT_TRUE(procedimentos().isEmpty());
    EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
}

// The same package twice: answered Yes, one line per code with the summed
// quantity; answered No, the first launch stays as it was.
TEST_F(PacoteConta, ADuplicateIsMergedIntoItsLine)
{
    executa("DELETE FROM PACOTE2");
    executa("DELETE FROM PACOTEEXTRA");
    for (const ui::Answer resposta : {ui::Answer::Yes, ui::Answer::No}) {
        executa("DELETE FROM CPS2");
        abreAtendimento();
        {
            ScriptedMessages msgs;
            msgs.allowAny(ui::Answer::Yes);
            pacote::IncluiItensPacote(inclusao(1));
            postaPendente();
        }
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Procedimento CONSULTA já está na conta?\rDeseja lançar novamente?"), resposta);
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Procedimento EXAME já está na conta?"), resposta);
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("código 99000001"), ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Procedimento TAXA PACOTE já está na conta?"), resposta);
        pacote::IncluiItensPacote(inclusao(1));
        postaPendente();
        msgs.verifyDone();
        EXPECT_EQ(s(procedimentos().join(' ')),
                  resposta == ui::Answer::Yes ? "10101012:2:S 31000010:4:S 99000001:2:N" : "10101012:1:S 31000010:2:S 99000001:1:N");
    }
}

// A kit launched 3 times into the outpatient account: every item 3 times,
// the reference procedure too, each question asked once; materials are not
// multiplied, their extras adjust each pass, extras outside the kit stay out.
TEST_F(PacoteConta, AKitOfThreeIntoTheOutpatientAccount)
{
    ScriptedMessages msgs;
    msgs.allowAny(ui::Answer::Yes);   // the repeated materials' own question too
    pacote::LancaKitAmbulatorio(kit(3));
    int perguntas = 0;
    for (const auto& m : msgs.seen()) perguntas += m.text.contains(QStringLiteral("Deseja Lançar o item de código 99000001")) ? 1 : 0;
    EXPECT_EQ(perguntas, 1) << s(msgs.transcript());
    EXPECT_EQ(s(procedimentos().join(' ')),
              "10101012:1:S 10101012:1:S 10101012:1:S 31000010:2:S 31000010:2:S 31000010:2:S 99000001:1:N 99000001:1:N 99000001:1:N");
    EXPECT_EQ(s(materiais().join(' ')), "901:1:S 902:1:S 901:1:S 902:1:S 901:1:S 902:1:S");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 9);
}

// A kit launched 3 times into a treatment: materials, the treatment insurer's
// procedures, general and reference procedures, every one 3 times.
TEST_F(PacoteConta, AKitOfThreeIntoATreatment)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3");
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) VALUES (900, 1, 10, 10, :P0, '10:00', 1)",
            {dia});
    abreAtendimento();
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    ScriptedMessages msgs;
    msgs.allowAny(ui::Answer::Yes);
    EXPECT_FALSE(pacote::LancaKitTratamento(901, kit(3)));
    ASSERT_TRUE(pacote::LancaKitTratamento(900, kit(3)));
    SCOPED_TRACE(s(msgs.transcript()));
    EXPECT_EQ(s(linhasGravadas("SELECT CODIGOAMB, QUANTIDADE FROM INTER3 ORDER BY INTER3NO").join(' ')),
              "31000010:2 31000010:2 31000010:2 99000001:1 99000001:1 99000001:1 10101012:1 10101012:1 10101012:1");
    EXPECT_EQ(s(linhasGravadas("SELECT CODIGOMM, QUANTIDADE, COBRAR FROM INTER32 ORDER BY INTER3NO").join(' ')),
              "901:2:O 902:1:O 901:2:O 902:1:O 901:2:O 902:1:O");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1 AND TRATAMENTO = 10").toInt(), 9);
}

// The save's package: every item once, no questions, and a second call adds
// nothing that the account already has.
TEST_F(PacoteConta, TheSavesPackageComesOnce)
{
    ScriptedMessages msgs;
    dados->InserirPacoteAmb(50);
    dados->InserirPacoteAmb(50);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    EXPECT_EQ(s(procedimentos().join(' ')), "10101012:1:S 31000010:2:S 99000001:1:N");
    EXPECT_EQ(s(materiais().join(' ')), "901:1:S 902:1:S 908:4:S");
}

// A package row flagged "S" or blank keeps the flag the material's pricing
// gave the line: not charged for insurer 10 (BLOQUEADO "X" gives "N"),
// billed to another insurer (BLOQUEADO "S" without a price gives "B"). The
// insurer's extra outside the package is stored charged. Same on the three
// roads: the package dialog, the kit and the save's package.
TEST_F(PacoteConta, APackageFlagOfSOrBlankKeepsTheLinesOwnFlag)
{
    executa("UPDATE PACOTE2 SET COBRAR = 'S' WHERE CODIGO = 901");
    executa("UPDATE PACOTE2 SET COBRAR = NULL WHERE CODIGO = 902");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, INDICE, BLOQUEADO) VALUES (901, 10, 91, 'X')");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, INDICE, BLOQUEADO) VALUES (902, 10, 92, 'S')");
    {
        ScriptedMessages msgs;
        msgs.allowAny(ui::Answer::Yes);
        pacote::IncluiItensPacote(inclusao(3));
        EXPECT_EQ(s(materiais().join(' ')), "901:3:N 902:3:B 908:4:S");
    }
    executa("DELETE FROM CPS3");
    executa("DELETE FROM CPS2");
    abreAtendimento();
    {
        ScriptedMessages msgs;
        msgs.allowAny(ui::Answer::Yes);
        pacote::LancaKitAmbulatorio(kit(1));
        EXPECT_EQ(s(materiais().join(' ')), "901:1:N 902:1:B");
    }
    executa("DELETE FROM CPS3");
    executa("DELETE FROM CPS2");
    abreAtendimento();
    ScriptedMessages msgs;
    dados->InserirPacoteAmb(50);
    EXPECT_EQ(s(materiais().join(' ')), "901:1:N 902:1:B 908:4:S");
}

}  // namespace
