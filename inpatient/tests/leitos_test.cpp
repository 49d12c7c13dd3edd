// Bed periods and bed occupants kept together: placing, moving, deleting
// the newest period and restoring, and two stations claiming one bed.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <utility>

#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "inpatient/PeriodosLeito.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class PeriodosLeito : public DadosFixture {
protected:
    // A row this thread holds on another attachment is waited for a second,
    // not the program's ten.
    tav::test::ShortLockWait espera;
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA TESTE', 'S')");
        for (const int leito : {911, 912, 913})
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (:P0, 901, :P1, 'S', 0, '1')",
                    {leito, QStringLiteral("LEITO %1").arg(leito)});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9501, 'ANA LEITO', 'F')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9502, 'BRUNO LEITO', 'M')");
        for (const auto& [cps, pac] : {std::pair{950, 9501}, std::pair{951, 9502}})
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1) "
                    "VALUES (:P0, :P1, 1, 3, :P2, :P3, :P2, 1, 1)",
                    {cps, pac, QDateTime(hoje, QTime(7, 0)), QDateTime(hoje, QTime(7, 0))});
    }
    // Places the admission through the connection's transaction.
    void coloca(qint64 cps, int leito, const QTime& hora, db::Transaction* tr = nullptr)
    {
        periodos::Colocacao c;
        c.atendimento = cps;
        c.leito = leito;
        c.ala = 901;
        c.data = hoje;
        c.hora = hora;
        c.usuario = 1;
        periodos::coloca(tr ? tr : sgbd->TransFatura, c);
    }
    int total(const QString& sql) { return valorGravado(sql).toInt(); }
    // The beds that name the admission, as "911,912".
    QString leitosDe(int cps)
    {
        return valorGravado(QStringLiteral("SELECT LIST(LEITO, ',') FROM (SELECT LEITO FROM LEITOS WHERE CODIGOINT = %1 ORDER BY LEITO)")
                                .arg(cps))
            .toString();
    }
    // Open periods of the admission and the bed of the one open, as "1@912".
    QString abertos(int cps)
    {
        return QStringLiteral("%1@%2")
            .arg(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1 AND DATAFIM IS NULL").arg(cps)))
            .arg(total(QStringLiteral("SELECT MAX(LEITO) FROM INTER4 WHERE CODIGOINT = %1 AND DATAFIM IS NULL").arg(cps)));
    }
    const QDate hoje = QDate::currentDate();
};

TEST_F(PeriodosLeito, PlacingMovingAndRestoringKeepOneOpenPeriodAndOneOccupantPerBed)
{
    ScriptedMessages msgs;
    coloca(950, 911, QTime(8, 0));
    EXPECT_EQ(s(abertos(950)), "1@911");
    EXPECT_EQ(s(leitosDe(950)), "911");

    coloca(950, 912, QTime(9, 30));
    EXPECT_EQ(s(abertos(950)), "1@912");
    EXPECT_EQ(s(leitosDe(950)), "912");
    // The former period ends where the new one begins and went to its bed.
    EXPECT_EQ(s(valorGravado("SELECT CAST(DATAFIM AS VARCHAR(10)) || ' ' || CAST(HORAFIM AS VARCHAR(13)) || ' ' || FOIPARA "
                             "FROM INTER4 WHERE CODIGOINT = 950 AND LEITO = 911")
                    .toString()),
              s(hoje.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:30:00.0000 912")));

    // A start before the current bed's would make an older period the bed.
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Data/Hora anterior à entrada no leito atual"));
    EXPECT_THROW(coloca(950, 913, QTime(9, 0)), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(s(leitosDe(950)), "912");
    coloca(950, 913, QTime(10, 0));
    EXPECT_EQ(s(abertos(950)), "1@913");
    EXPECT_EQ(s(leitosDe(950)), "913");

    // Deleting the newest period puts the admission back into the bed before.
    periodos::apagaUltimo(sgbd->TransFatura, 950, 2);
    EXPECT_EQ(s(abertos(950)), "1@912");
    EXPECT_EQ(s(leitosDe(950)), "912");
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 2);
    EXPECT_EQ(total("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT <> 0"), 1);
}

TEST_F(PeriodosLeito, RestoringIntoABedTakenMeanwhileLeavesItToItsHolder)
{
    ScriptedMessages msgs;
    coloca(950, 911, QTime(8, 0));
    coloca(950, 912, QTime(9, 0));
    coloca(951, 911, QTime(9, 30));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:951\rNome Paciente:BRUNO LEITO"));
    periodos::apagaUltimo(sgbd->TransFatura, 950, 2);
    msgs.verifyDone();
    EXPECT_EQ(s(leitosDe(951)), "911");
    EXPECT_EQ(s(leitosDe(950)), "");
    EXPECT_EQ(s(abertos(951)), "1@911");
}

// Refusals come before any write: the bed keeps its occupant and the
// period stays.
TEST_F(PeriodosLeito, ARefusedDeleteFreesNothing)
{
    ScriptedMessages msgs;
    coloca(950, 911, QTime(8, 0));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("É necessário pelo menos um leito transitado para o tipo de atendimento\rimpossível Excluir"));
    EXPECT_THROW(periodos::apagaUltimo(sgbd->TransFatura, 950, 1), db::Abort);
    EXPECT_EQ(s(leitosDe(950)), "911");
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 1);

    coloca(950, 912, QTime(9, 0));
    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P0 WHERE CODIGOCPS = 950", {QDateTime(hoje, QTime(11, 0))});
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Paciente se encontra de Alta impossível Excluir"));
    EXPECT_THROW(periodos::apagaUltimo(sgbd->TransFatura, 950, 2), db::Abort);
    EXPECT_EQ(s(leitosDe(950)), "912");
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 2);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossível Incluir"));
    EXPECT_THROW(coloca(950, 913, QTime(12, 0)), db::Abort);
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 2);
    msgs.verifyDone();
}

// Two stations place two patients into one bed at once: the one that claims
// it first gets it; the other is refused, while the first is still saving
// and once it stored, and never writes a period.
TEST_F(PeriodosLeito, TwoStationsPlacingIntoOneBedOneWinsTheOtherIsRefusedNamingTheHolder)
{
    ScriptedMessages msgs;
    db::Database outra;
    outra.setDatabaseName(sgbd->Fatura->databaseName());
    outra.setUserName(sgbd->Fatura->userName());
    outra.setPassword(sgbd->Fatura->password());
    db::Transaction tr(&outra);
    {
        db::TransactionUnit gravando(&tr);
        coloca(951, 912, QTime(9, 0), &tr);
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rOutra estação está gravando um internamento neste leito agora."));
        EXPECT_THROW(coloca(950, 912, QTime(9, 0)), db::Abort);
        msgs.verifyDone();
        gravando.store();
    }
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:951\rNome Paciente:BRUNO LEITO"));
    EXPECT_THROW(coloca(950, 912, QTime(9, 5)), db::Abort);
    msgs.verifyDone();
    outra.disconnect();
    EXPECT_EQ(s(leitosDe(951)), "912");
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE LEITO = 912"), 1);
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 0);
}

// Two stations place one admission at once: the one that holds the
// admission first places it; the other is told by the system's lock message
// and writes nothing, whether the admission had no bed yet or is moved from
// the one it holds. One open period, one bed, never the server's own text.
TEST_F(PeriodosLeito, TwoStationsPlacingOneAdmissionLeaveItInOneBedWithOnePeriod)
{
    ScriptedMessages msgs;
    db::Database outra;
    outra.setDatabaseName(sgbd->Fatura->databaseName());
    outra.setUserName(sgbd->Fatura->userName());
    outra.setPassword(sgbd->Fatura->password());
    db::Transaction tr(&outra);
    // The holder is still saving after the wait (a second here: this thread
    // holds it): the user is told it is being stored elsewhere.
    const QString travado = QStringLiteral("Outra estação está gravando este mesmo registro e ainda não terminou");
    const struct {
        int leitoOutra, leitoEsta;
        QTime hora;
        const char* depois;   // open periods of 950 and their bed, after both
    } casos[] = {
        {911, 912, QTime(8, 0), "1@911"},    // no bed yet
        {912, 913, QTime(9, 0), "1@912"},    // moved from 911
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leitoOutra);
        {
            db::TransactionUnit gravando(&tr);
            coloca(950, c.leitoOutra, c.hora, &tr);
            msgs.expect(ui::MsgKind::Error, travado);
            EXPECT_THROW(coloca(950, c.leitoEsta, c.hora), db::Abort);
            msgs.verifyDone();
            gravando.store();
        }
        EXPECT_EQ(s(abertos(950)), c.depois);
        EXPECT_EQ(s(leitosDe(950)), s(QString::number(c.leitoOutra)));
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950 AND LEITO = %1").arg(c.leitoEsta)), 0);
    }
    for (const auto& m : msgs.seen()) EXPECT_FALSE(m.text.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive)) << s(m.text);
    // Once the other station stored, this one moves the admission as asked.
    coloca(950, 913, QTime(10, 0));
    EXPECT_EQ(s(abertos(950)), "1@913");
    EXPECT_EQ(s(leitosDe(950)), "913");
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950"), 3);
    outra.disconnect();
}

}  // namespace
