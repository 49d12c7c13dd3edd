// The schedule in the database: the rows of every section, the locked save
// of a row's slots, the generation from the standard times and the copy.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <memory>

#include "prescription/Aprazamento.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using namespace aprazamento;

namespace {

// Tests of the schedule functions run against a real database: le reads the rows, grava saves one
// row's slots, gera fills slots from the standard times and copia takes them from another
// prescription. A test inserts its items with raw SQL, calls one of these, then reads the result
// back through linha and marcas rather than from memory. Prescriptions 500 (current) and 499 (a
// day earlier) and two standard-time rows exist from the start. The helpers share one connection
// and its default transaction, which executa commits each time.
class AprazamentoBanco : public ::testing::Test {
protected:
    // The connection has to be open before the first insert. The user and the clock are replaced
    // by fixed values so that the stamps written by gera and copia can be compared exactly.
    void SetUp() override
    {
        banco = tav::test::freshDatabase();
        banco->connect();
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) VALUES (500, 1, CURRENT_TIMESTAMP, 'S', 10)");
        // The day-older prescription serves as the source of the copy and as a check that reads of
        // 500 leave its items out.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) VALUES (499, 1, CURRENT_TIMESTAMP - 1, 'S', 10)");
        // The column number is half the hour it stands for: HORA03, HORA06, HORA09 and HORA12 are
        // 06h, 12h, 18h and 24h, which is what the generation tests expect for 6/6 h.
        executa("INSERT INTO HORARIOSPRESC (TIPO, POSOLOGIA, HORA03, HORA06, HORA09, HORA12) VALUES ('MEDICACAO', '6/6 h', 'X', 'X', 'X', 'X')");
        // By the same halving, 04, 08 and 12 are 08h, 16h and 24h. The row is found by TIPO as
        // well as by interval, so controls do not take the times of medicines.
        executa("INSERT INTO HORARIOSPRESC (TIPO, POSOLOGIA, HORA04, HORA08, HORA12) VALUES ('CONTROLE', '8/8 h', 'X', 'X', 'X')");
        acoes.atuante = [] { return 7; };
        // Captures the fixture, not a copy of the time, so the member is read at the moment of
        // each call.
        acoes.agora = [this] { return agora; };
    }

    // Commits at once, so the row is visible to a second connection and this one keeps no lock on
    // it when a test goes on to provoke a lock conflict.
    void executa(const char* sql)
    {
        db::Query q(banco.get(), banco->defaultTransaction());
        q.setSql(QString::fromUtf8(sql));
        q.execSQL();
        banco->defaultTransaction()->commit();
    }

    // Inserts an item with every slot "N" but the ones given.
    void item(const char* tabela, const char* colunas, const char* valores, std::initializer_list<const char*> slots = {})
    {
        // The caller's columns and values must match in number and order; the slot columns are
        // appended to both lists in step. Callers therefore cannot name OK1 to OK12 themselves,
        // and change them through the statements in slots.
        QString sql = QStringLiteral("INSERT INTO %1 (%2").arg(QLatin1String(tabela), QLatin1String(colunas));
        QString vals = QString::fromUtf8(valores);
        for (int n = 1; n <= kSlots; ++n) {
            sql += QStringLiteral(", OK%1").arg(n);
            vals += QStringLiteral(", 'N'");
        }
        executa((sql + QStringLiteral(") VALUES (") + vals + QStringLiteral(")")).toUtf8().constData());
        // Run after the insert has been committed, as separate statements, so an UPDATE here finds
        // the row and overrides the "N" marks. It needs its own WHERE, since nothing ties it to
        // the new item.
        for (const char* extra : slots) executa(extra);
    }

    // Reads one row afresh through le, narrowed by section and item key, so that a test sees what
    // was stored and not the object it passed to a save.
    Linha linha(qint64 prescricao, const QString& tipo, int indice)
    {
        const QList<Linha> l = le(*banco, prescricao, tipo, indice);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. With no row, value(0) below gives a default Linha instead of reading
        // past the end.
        EXPECT_EQ(l.size(), 1);
        return l.value(0);
    }

    // Joins the marks into one string whose position is the slot number, so a whole row is checked
    // in one comparison: "NNNNS..." means slot 5 is given.
    QString marcas(const Linha& l)
    {
        QString t;
        // An empty slot becomes "_"; without a placeholder the later marks would move one place to
        // the left and read as other slots.
        for (const Slot& sl : l.slots) t += sl.ok.isEmpty() ? QStringLiteral("_") : sl.ok;
        return t;
    }

    std::unique_ptr<db::Database> banco;
    Acoes acoes;
    // The fixed time is what a generated slot must carry in qy.
    QDateTime agora{QDate(2026, 12, 15), QTime(9, 30)};
};

TEST_F(AprazamentoBanco, RowsOfEverySectionWithTheirSlots)
{
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA, SENECESSARIO", "9001, 500, 'Dipirona', '6/6 h', 'S'");
    item("NOTAMED4", "SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO", "9101, 500, 'Diurese', '8'");
    item("NOTAMED13", "SEQUENCIA, PRESCRICAO, DESCRICAO", "9201, 500, 'Banho'");
    // Belongs to 499: if the read did not filter by prescription there would be four rows instead
    // of three.
    item("NOTAMED13", "SEQUENCIA, PRESCRICAO, DESCRICAO", "9202, 499, 'De outra'");
    const QList<Linha> l = le(*banco, 500);
    // Fatal, since the lines below index the list directly.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].tipo, QStringLiteral("Medicacao"));
    // The description is the medicine and its posology joined by a blank.
    EXPECT_EQ(l[0].descricao, QStringLiteral("Dipirona 6/6 h"));
    // Taken from the text "6/6 h"; the control below gets its 8 from a plain number in INTERVALO,
    // so both spellings have to be understood.
    EXPECT_EQ(l[0].intervalo, 6);
    EXPECT_TRUE(l[0].seNecessario);
    EXPECT_EQ(l[1].tipo, QStringLiteral("CONTROLE"));
    EXPECT_EQ(l[1].intervalo, 8);
    EXPECT_EQ(l[2].tipo, QStringLiteral("Outros Itens"));
    EXPECT_EQ(l[2].indice, 9201);
    EXPECT_EQ(marcas(l[2]), QStringLiteral("NNNNNNNNNNNN"));
}

// The database's item list of a prescription (procedure PRESCRICAO, shown by
// the prescription window and its portrait print) gives the rows the
// schedule reads, column for column.
TEST_F(AprazamentoBanco, TheDatabasesItemListGivesTheRowsTheScheduleReads)
{
    // This item fills the observation, kit and suspension fields and stamps three slots
    // differently: scheduled only, scheduled and checked with a time, and checked only. The items
    // that follow leave many of those columns null, so both states are compared.
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA, SENECESSARIO, OBS, OBS1, A_KITS, SUSPENSO, SUSPENSO_USER, SUSPENSO_JUSTIF",
         "9001, 500, 'Dipirona', '6/6 h', 'S', 'Se febre', 'Sem queixas', 45, 'S', 7, 'Alergia'",
         {"UPDATE NOTAMED2 SET OK1 = 'H', QX1 = 52, OK2 = 'S', QX2 = 52, QC2 = 53, QY2 = '2026-12-15 12:05', OK3 = 'C', QC3 = 53 "
          "WHERE SEQUENCIA = 9001"});
    item("NOTAMED12", "SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO, OBS", "9301, 500, 'SF 0,9%', '500 mL', 'Correr em 8 h'");
    item("NOTAMED4", "SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO, OBSERVACAO", "9101, 500, 'Diurese', '8', 'Anotar'");
    item("NOTAMED5", "SEQUENCIA, PRESCRICAO, MONITORIZACAO, INTERVALO", "9401, 500, 'Oximetria', '2'");
    item("NOTAMED6", "SEQUENCIA, PRESCRICAO, FISIOTERAPIA, INTERVALO, OBS", "9501, 500, 'Motora', '12', 'Leve'");
    item("NOTAMED8", "SEQUENCIA, PRESCRICAO, TIPO, ASSISTIDA, MARCA", "9601, 500, 'Invasiva', 'PCV', 'DIXTAL'");
    item("NOTAMED9", "SEQUENCIA, PRESCRICAO, QUANTIDADE, TIPO", "9701, 500, '2 L/Min.', 'Cateter'");
    item("NOTAMED10", "SEQUENCIA, PRESCRICAO, TIPO, GAS, INTERVALO", "9801, 500, 'Nebulização', 'Ar', '6'");
    item("NOTAMED3", "SEQUENCIA, A_NOTAMED, CODIGOAMB, POSOLOGIA", "9901, 500, '40304361', 'Em Jejum'");
    item("NOTAMED13", "SEQUENCIA, PRESCRICAO, DESCRICAO", "9201, 500, 'Banho'");
    item("NOTAMED13", "SEQUENCIA, PRESCRICAO, DESCRICAO", "9202, 499, 'De outra'");

    // The list is read first and then walked in step with the procedure's result, which makes the
    // order of the rows part of the comparison.
    const QList<Linha> agenda = le(*banco, 500);
    db::Query q(banco.get(), banco->defaultTransaction());
    q.setSql(QStringLiteral("SELECT * FROM PRESCRICAO(500)"));
    q.open();
    QStringList tipos;
    int n = 0;
    for (; !q.eof(); q.next(), ++n) {
        // Stops before indexing past the end if the procedure returns more rows than the schedule
        // does.
        ASSERT_LT(n, agenda.size());
        const Linha& l = agenda[n];
        // Trims the procedure's text so that padding does not count as a difference. The type and
        // the slot marks from le are compared untrimmed, so le has to deliver them without
        // padding.
        const auto tx = [&q](const QString& c) { return q.fieldByName(c)->asString().trimmed(); };
        tipos << tx(QStringLiteral("TIPO"));
        EXPECT_EQ(s(tx(QStringLiteral("TIPO"))), s(l.tipo));
        EXPECT_EQ(q.fieldByName(QStringLiteral("INDICE"))->asInteger(), l.indice);
        EXPECT_EQ(s(tx(QStringLiteral("DESCRICAO"))), s(l.descricao.trimmed()));
        for (int k = 1; k <= kSlots; ++k) {
            // Columns are numbered from 1 and the list from 0, so OK1 belongs to slots[0].
            const Slot& sl = l.slots[k - 1];
            EXPECT_EQ(s(tx(QStringLiteral("OK%1").arg(k))), s(sl.ok)) << k;
            EXPECT_EQ(q.fieldByName(QStringLiteral("QX%1").arg(k))->asInteger(), sl.qx) << k;
            EXPECT_EQ(q.fieldByName(QStringLiteral("QC%1").arg(k))->asInteger(), sl.qc) << k;
            EXPECT_EQ(q.fieldByName(QStringLiteral("QY%1").arg(k))->asDateTime(), sl.qy) << k;
        }
        // Only "S" counts as yes, so null and "N" on the procedure's side both have to agree with
        // false.
        EXPECT_EQ(tx(QStringLiteral("SENECESSARIO")) == QLatin1String("S"), l.seNecessario);
        EXPECT_EQ(tx(QStringLiteral("SUSPENSO")) == QLatin1String("S"), l.suspenso);
        EXPECT_EQ(q.fieldByName(QStringLiteral("SUSPENSO_USER"))->asInteger(), l.suspensoUsuario);
        EXPECT_EQ(s(tx(QStringLiteral("SUSPENSO_JUSTIF"))), s(l.suspensoJustificativa.trimmed()));
        EXPECT_EQ(s(tx(QStringLiteral("OBS"))), s(l.obs.trimmed()));
        EXPECT_EQ(s(tx(QStringLiteral("OBS1"))), s(l.obs1.trimmed()));
        EXPECT_EQ(q.fieldByName(QStringLiteral("PACOTE"))->asInteger(), l.pacote);
    }
    // The guard in the loop catches surplus rows; this catches missing ones.
    EXPECT_EQ(n, agenda.size());
    // Every section once, in the order of the prescription form; the other prescription's item not at all.
    EXPECT_EQ(s(tipos.join(QLatin1Char(','))),
              "Medicacao,Solucao,CONTROLE,MONITORIZACAO,FISIOTERAPIA,VENTILACAO,GASES,NEBULIZACAO,Exames,Outros Itens");
}

// An exam shows its name from the services catalogue, by its service key;
// one whose service is unknown shows its code.
TEST_F(AprazamentoBanco, AnExamReadsAsItsNameAndAnUnknownOneAsItsCode)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (7001, '40304361', 'HEMOGRAMA COMPLETO', 1)");
    item("NOTAMED3", "SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV, POSOLOGIA", "9901, 500, '40304361', 7001, 'Em Jejum'");
    // No service has key 7999, so the item must survive the failed lookup and fall back to its
    // code. It has no posology either, so nothing follows the code.
    item("NOTAMED3", "SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV", "9902, 500, '40301630', 7999");
    EXPECT_EQ(s(linha(500, QStringLiteral("Exames"), 9901).descricao.trimmed()), "HEMOGRAMA COMPLETO Em Jejum");
    EXPECT_EQ(s(linha(500, QStringLiteral("Exames"), 9902).descricao.trimmed()), "40301630");
    // The database's item list says the same.
    db::Query q(banco.get(), banco->defaultTransaction());
    // The procedure has its own way of building the description, so the name lookup is checked
    // there too.
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM PRESCRICAO(500) WHERE INDICE = 9901"));
    q.open();
    EXPECT_EQ(s(q.field(0)->asString().trimmed()), "HEMOGRAMA COMPLETO Em Jejum");
}

TEST_F(AprazamentoBanco, GenerationKeepsGivenDosesAndFollowsTheStartHour)
{
    // Slot 2 coincides with a standard time (12h), so the generation would write "H" over the
    // given dose if it did not look at the current mark.
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "9001, 500, 'Dipirona', '6/6 h'",
         {"UPDATE NOTAMED2 SET OK2 = 'S', QC2 = 3 WHERE SEQUENCIA = 9001"});
    item("NOTAMED4", "SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO", "9101, 500, 'Diurese', '8'");
    // No standard-time row exists for this section and text, so the item must stay as it is and
    // not be counted as saved.
    item("NOTAMED13", "SEQUENCIA, PRESCRICAO, DESCRICAO", "9201, 500, 'Banho Em Jejum'");

    // Start 10: 12h 18h 24h 06h are slots 2 5 8 11; slot 2 was given and stays.
    Resultado r = gera(*banco, 500, 10, acoes);
    // The medicine and the control; the third item neither saves nor fails.
    EXPECT_EQ(r.gravadas, 2);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    const Linha med = linha(500, "Medicacao", 9001);
    EXPECT_EQ(marcas(med), QStringLiteral("NSNNHNNHNNHN"));
    // The stamp of the given dose is kept along with its mark.
    EXPECT_EQ(med.slots[1].qc, 3);
    // Newly scheduled slots carry the user from atuante in qx and the time from agora in qy.
    EXPECT_EQ(med.slots[4].qx, 7);
    EXPECT_EQ(med.slots[4].qy, agora);
    // Controls 8/8 h at 16h 24h 08h: slots 4 8 12.
    EXPECT_EQ(marcas(linha(500, "CONTROLE", 9101)), QStringLiteral("NNNHNNNHNNNH"));
    EXPECT_EQ(marcas(linha(500, "Outros Itens", 9201)), QStringLiteral("NNNNNNNNNNNN"));
}

// With an odd start the slots begin at 9, 11, 13 and so on, while the standard hours are even.
// Comparing a slot's first hour with the standard hour would match nothing; the hour has to be
// looked for inside the two-hour slot.
TEST_F(AprazamentoBanco, AnOddStartHourStillSchedules)
{
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "9001, 500, 'Dipirona', '6/6 h'");
    // From 9 the slots are 9-11, 11-13 ...: 12h 18h 24h 06h fall in slots 2 5 8 11.
    const Resultado r = gera(*banco, 500, 9, acoes);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(marcas(linha(500, "Medicacao", 9001)), QStringLiteral("NHNNHNNHNNHN"));
}

TEST_F(AprazamentoBanco, CopyTakesThePreviousScheduleButNeverOverAGivenDose)
{
    // The source has one slot of each kind: scheduled (1), circled (3), empty (4) and given (5).
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "8001, 499, 'Soro', 'ACM'",
         {"UPDATE NOTAMED2 SET OK1 = 'H', OK3 = 'C', OK4 = NULL, OK5 = 'S' WHERE SEQUENCIA = 8001"});
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "8002, 499, 'Dipirona 1g', 'ACM'",
         {"UPDATE NOTAMED2 SET OK1 = 'H' WHERE SEQUENCIA = 8002"});
    // Same text as the source's item, which is how the copy pairs them. Its given dose in slot 3
    // meets the source's "C".
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "9001, 500, 'Soro', 'ACM'",
         {"UPDATE NOTAMED2 SET OK3 = 'S', QC3 = 3 WHERE SEQUENCIA = 9001"});
    // Differs in one character from the source's: stays unscheduled.
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "9002, 500, 'Dipirona 2g', 'ACM'");
    // The target comes first and the source second.
    const Resultado r = copia(*banco, 500, 499, acoes);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_TRUE(r.falhas.isEmpty()) << s(r.falhas.join('\n'));
    const Linha soro = linha(500, "Medicacao", 9001);
    // Slot 1 is copied, slot 3 keeps the target's own "S", and slots 4 and 5 become "H": an empty
    // source slot arrives as scheduled, and a dose given yesterday arrives as one still to be
    // given.
    EXPECT_EQ(marcas(soro), QStringLiteral("HNSHHNNNNNNN"));
    EXPECT_EQ(soro.slots[2].qc, 3);
    EXPECT_EQ(marcas(linha(500, "Medicacao", 9002)), QStringLiteral("NNNNNNNNNNNN"));
}

// Another workstation of the same database.
std::unique_ptr<db::Database> outraEstacao(const db::Database& banco)
{
    // A connection of its own has its own transactions, so locks and uncommitted changes on one
    // side are really met by the other. The name and login have to be set before connect.
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(banco.databaseName());
    d->setUserName(banco.userName());
    d->setPassword(banco.password());
    d->connect();
    return d;
}

TEST_F(AprazamentoBanco, TwoNursesOnOneSlotOneWins)
{
    // Slot 5 is scheduled by user 2 and not yet checked, so both nurses have a dose to give.
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "9001, 500, 'Dipirona', '6/6 h'",
         {"UPDATE NOTAMED2 SET OK5 = 'H', QX5 = 2 WHERE SEQUENCIA = 9001"});
    std::unique_ptr<db::Database> outra = outraEstacao(*banco);
    // Both read the row before either saves.
    const Linha lidaA = linha(500, "Medicacao", 9001);
    const Linha lidaB = le(*outra, 500, QStringLiteral("Medicacao"), 9001).value(0);
    // The edited copies are separate because grava takes two rows: the one that was read, to
    // compare with the table, and the one to store.
    Linha a = lidaA, b = lidaB;
    // The values are mark, scheduling user, checking user and time; qx stays 2 because checking
    // does not change who scheduled.
    a.slots[4] = Slot{QStringLiteral("S"), 2, 7, agora};
    b.slots[4] = Slot{QStringLiteral("S"), 2, 8, agora};
    EXPECT_TRUE(grava(*banco, lidaA, a));
    // B still presents slot 5 as "H", but the table now holds A's "S", so the save must be
    // refused.
    EXPECT_FALSE(grava(*outra, lidaB, b));
    const Linha final = linha(500, "Medicacao", 9001);
    EXPECT_EQ(final.slots[4].qc, 7);

    // A save under way on the other workstation: this one does not wait and
    // is told, nothing written.
    db::Transaction tr(outra.get());
    tr.start();
    db::Query q(outra.get(), &tr);
    // Changes an observation and no slot, so the refusal below comes from the lock and not from a
    // slot that differs from the one read.
    q.setSql(QStringLiteral("UPDATE NOTAMED2 SET OBS1 = 'x' WHERE SEQUENCIA = 9001"));
    q.execSQL();
    Linha c = final;
    c.slots[0] = Slot{QStringLiteral("H"), 7, 0, agora};
    // The lock is released further down in this same thread, so a save that waited for it would
    // never return.
    EXPECT_FALSE(grava(*banco, final, c));
    // And a copy meeting it says so for that row.
    item("NOTAMED2", "SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA", "8001, 499, 'Dipirona', '6/6 h'",
         {"UPDATE NOTAMED2 SET OK1 = 'H' WHERE SEQUENCIA = 8001"});
    // The new item in 499 has the same text as the locked one, so the copy tries to write 9001 and
    // must report it instead of saving or waiting.
    const Resultado r = copia(*banco, 500, 499, acoes);
    EXPECT_EQ(r.gravadas, 0);
    ASSERT_EQ(r.falhas.size(), 1);
    // Ends the lock before the final read, which finds A's dose in slot 5 and slot 1 still "N".
    tr.rollback();
    EXPECT_EQ(marcas(linha(500, "Medicacao", 9001)), QStringLiteral("NNNNSNNNNNNN"));
}

}  // namespace
