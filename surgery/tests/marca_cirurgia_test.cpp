// The surgery booking record and its rules: defaults, field checks, what a
// save checks and does (request items, the consultation agenda, the room and
// start time), the OPME items, two stations on one room and start.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/ChavesUnicas.h"
#include "data/DadosEmpresa.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "surgery/MarcaCirurgia.h"
#include "surgery/tests/MarcaCirurgiaFixture.h"
#include "tests/support/Race.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The count of insurers decides first: with one, that insurer is the answer even for company type
// "0" and an empty default. The type and the default text matter from two insurers up, where type
// "3" with default "4" gives 4 and type "1" with the same default gives none.
TEST(MarcaCirurgiaRegras, InsurerOfANewBooking)
{
    const struct {
        int quantos;
        QVariant unico;
        const char* tipo;
        const char* padrao;
        // A null value means that the booking starts without an insurer, which is not the same as
        // insurer 0.
        QVariant esperado;
    } casos[] = {
        {1, 7, "3", "4", 7},             // one insurer: that one, whatever the rest
        {1, 7, "0", "", 7},
        {0, QVariant(), "3", "4", QVariant()},
        {2, QVariant(), "3", "4", 4},    // several, a public-system company with its default
        {5, QVariant(), "3", " 12 ", 12},
        {2, QVariant(), "1", "4", QVariant()},   // several, another company type: none
        {2, QVariant(), "3", "0", QVariant()},   // not above 0
        {2, QVariant(), "3", "4a", QVariant()},  // not a whole number
        {2, QVariant(), "3", "", QVariant()},
    };
    for (const auto& c : casos) {
        const QVariant v = marcacir::convenioPadrao(c.quantos, c.unico, QString::fromLatin1(c.tipo), QString::fromLatin1(c.padrao));
        // Null is compared before the number because a null QVariant also reads as 0 through
        // toInt(). A wrong 0 in place of "no insurer" would slip past a comparison of the numbers
        // alone.
        EXPECT_EQ(v.isNull(), c.esperado.isNull()) << c.quantos << c.tipo << c.padrao;
        if (!c.esperado.isNull()) EXPECT_EQ(v.toInt(), c.esperado.toInt()) << c.quantos << c.tipo << c.padrao;
    }
}

// Both answers hang on the stored status character. The number is the status that the booking
// hands to its request items, so "0" gives 3, "1" gives 5 and "2" gives 2; -1 appears where a
// status has none to hand over. The second answer says whether a save empties the cancellation
// reason, keeps it or insists on it.
TEST(MarcaCirurgiaRegras, StatusDecidesTheRequestItemsAndTheReason)
{
    const struct {
        const char* feito;
        int itens;
        marcacir::Motivo motivo;
    } casos[] = {{"0", 3, marcacir::Motivo::Limpo},   {"9", -1, marcacir::Motivo::Limpo},  {"A", -1, marcacir::Motivo::Limpo},
                 {"8", -1, marcacir::Motivo::Mantido}, {"1", 5, marcacir::Motivo::Exigido}, {"2", 2, marcacir::Motivo::Limpo},
                 {"3", -1, marcacir::Motivo::Limpo},  {"4", -1, marcacir::Motivo::Limpo},  {"5", -1, marcacir::Motivo::Exigido},
                 {"6", -1, marcacir::Motivo::Limpo},  {"7", -1, marcacir::Motivo::Limpo}};
    for (const auto& c : casos) {
        EXPECT_EQ(marcacir::statusItensSolicitacao(QString::fromLatin1(c.feito)), c.itens) << c.feito;
        EXPECT_EQ(marcacir::motivoPorStatus(QString::fromLatin1(c.feito)), c.motivo) << c.feito;
    }
    // Without deaths each caption stores a status of its own.
    const QList<marcacir::OpcaoStatus> sem = marcacir::opcoesStatus(true);
    ASSERT_EQ(sem.size(), 8);
    QStringList valores;
    // Captions and values are joined in list order, so the comparison pins the order as well as
    // the pairs. The value is not the position: "Realizadas" stands second and stores "8", while
    // "Suspensas" stands third and stores "1".
    for (const auto& o : sem) valores << o.legenda + QLatin1Char('=') + o.valor;
    EXPECT_EQ(s(valores.join(QLatin1Char(','))), "Marcado=0,Realizadas=8,Suspensas=1,Reagendado=2,Não Programadas -NP=3,"
                                                  "Realizadas - NP=4,Suspensas - NP=5,Reagendado - NP=6");
    EXPECT_EQ(marcacir::opcoesStatus(false).size(), 11);
    // The full list holds three more entries than the one above; index 10 is the last of its 11.
    EXPECT_EQ(s(marcacir::opcoesStatus(false).at(10).valor), "7");
}

// ---- the record on a database

class MarcaCirurgiaTest : public MarcaCirurgiaFixture {};

// Type "3" with default 4 gives insurer 4 and type "1" gives none. By the rule table above, this
// pair of results needs a database with more than one insurer, since a single one would be taken
// in both halves.
TEST_F(MarcaCirurgiaTest, ANewBookingTakesTheCompanysInsurer)
{
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '3'");
    // The company's row may already have been read, so the dataset is closed and opened again to
    // pick up the type just written. Without this the new booking could still be judged by the old
    // type.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    parametro(QStringLiteral("conveniopadrao"), QStringLiteral("4"));
    abreDia();
    r->MarcaCir->append();
    EXPECT_EQ(campo("CONVENIO").toInt(), 4);
    EXPECT_EQ(s(campo("FEITO").toString()), "0");
    // USER1 is the user who made the booking, the one a room clash names to the other station.
    EXPECT_EQ(campo("USER1").toInt(), 1);
    EXPECT_EQ(campo("A_MEDICOS").toInt(), 950);
    // The defaults are set when the record is appended, so the first one is dropped and a second
    // appended to see the other company type take effect.
    r->MarcaCir->cancel();

    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '1'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    r->MarcaCir->append();
    EXPECT_TRUE(campo("CONVENIO").isNull());
    r->MarcaCir->cancel();
}

// The two sex checks treat an empty sex differently: the procedure for women refuses such a
// patient, while the diagnosis for men lets her pass. None of the bookings made here is saved;
// each ends in a cancel.
TEST_F(MarcaCirurgiaTest, ProcedureChecksBySexAndAge)
{
    abreDia();
    novo(9502, QTime(8, 0));   // a patient whose sex is empty
    // A fee code passes untouched.
    poe("CODIGOAMB", QStringLiteral("17120020"));
    // A recognised procedure would fill its service key and description, as 31300020 does below
    // with 95002 and ARTROSCOPIA. Both stay null here, which shows that the fee code was accepted
    // without being resolved to a service.
    EXPECT_TRUE(campo("CODIGOPROC").isNull());
    EXPECT_TRUE(campo("SERV_1").isNull());
    {
        // The block ends the life of the script together with the one action it belongs to, so the
        // steps after it run without a scripted message.
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Feminino"));
        EXPECT_THROW(poe("CODIGOAMB1", QStringLiteral("31300010")), db::Abort);
    }
    // A refused value does not stay in the field: it is null again, as before the attempt.
    EXPECT_TRUE(campo("CODIGOAMB1").isNull());
    // The diagnosis for men only takes her: an empty sex passes it.
    poe("CID", QStringLiteral("N40"));
    EXPECT_EQ(s(campo("DESCR").toString().trimmed()), "HIPERPLASIA DA PROSTATA");
    r->MarcaCir->cancel();

    // Ages at the booking's day: exactly 18 and 60 pass, 17 does not.
    for (int paciente : {9503, 9504}) {
        novo(paciente, QTime(8, 0));
        poe("CODIGOAMB", QStringLiteral("31300020"));
        // The code typed in CODIGOAMB brings the service key into CODIGOPROC. The further codes
        // work in the same way with their own number, CODIGOAMB2 with CODIGOPROC2 and so on.
        EXPECT_EQ(campo("CODIGOPROC").toInt(), 95002) << paciente;
        EXPECT_EQ(s(campo("SERV_1").toString().trimmed()), "ARTROSCOPIA") << paciente;
        r->MarcaCir->cancel();
    }
    novo(9505, QTime(8, 0));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ "
                                                    "idade >= 18 e <= 60\rA Idade do Paciente na data do Atendimento é de 17"));
        // The second code field is used on purpose here, to show that the age limits hold for the
        // additional procedures as well as for the first.
        EXPECT_THROW(poe("CODIGOAMB2", QStringLiteral("31300020")), db::Abort);
    }
    EXPECT_TRUE(campo("CODIGOPROC2").isNull());
    r->MarcaCir->cancel();
}

// Choosing the patient fills name, telephone and insurer, and the refusals then run one after
// another on that same unsaved booking. This works because a refused value leaves the record as it
// was, so one case cannot disturb the next.
TEST_F(MarcaCirurgiaTest, OtherFieldChecksRefuseWithTheirTexts)
{
    abreDia();
    novo(9501, QTime(8, 0));
    EXPECT_EQ(s(campo("PACIENTE").toString().trimmed()), "ANA CIRURGIA");
    EXPECT_EQ(s(campo("TELEFONE").toString()), "7133330000");
    EXPECT_EQ(campo("CONVENIO").toInt(), 950);   // the patient's, none set before
    // The surgeon's specialty when none is set.
    EXPECT_EQ(s(campo("ESPECIALIDADE").toString().trimmed()), "95");
    const struct {
        const char* campo;
        // The values are a mix of numbers and texts, as the fields are, hence a QVariant.
        QVariant valor;
        ui::MsgKind tipo;
        const char* texto;
    } casos[] = {
        {"CODIGOPAC", 99999, ui::MsgKind::Information, "Paciente não Cadastrado!"},
        {"CONVENIO", 99999, ui::MsgKind::Error, "Convênio não Cadatrado"},
        {"CODIGOAMB", QStringLiteral("99999999"), ui::MsgKind::Error, "Procedimento não Cadastrado!"},
        {"CODIGOAMB", QStringLiteral("31300040"), ui::MsgKind::Error, "Procedimento/Taxa: \rSUTURA INATIVA\rnão esta Ativado para cobrança"},
        {"ESPECIALIDADE", QStringLiteral("ZZ"), ui::MsgKind::Error, "Especialidade não Cadastrado"},
        {"SALA", QStringLiteral("69"), ui::MsgKind::Information, "Sala não encontrada"},
        {"CID", QStringLiteral("Z999"), ui::MsgKind::Error, "Cid-10 não cadastrado."},
        {"CID", QStringLiteral("N40"), ui::MsgKind::Error, "CID-10 Exclusivo para Paciente do Sexo Masculino"},
    };
    for (const auto& c : casos) {
        ScriptedMessages m;
        // The texts hold accented letters in UTF-8. Reading them as Latin-1, as is done elsewhere
        // for plain ASCII values, would turn "não" into other characters and the message would not
        // match.
        m.expect(c.tipo, QString::fromUtf8(c.texto));
        // The last case uses the same diagnosis N40 that a patient with an empty sex was allowed
        // earlier; here the patient's sex is "F", so it is refused.
        EXPECT_THROW(poe(c.campo, c.valor), db::Abort) << c.campo;
    }
    // After eight refusals, the first of them on this very field, the patient is still the one
    // chosen at the start.
    EXPECT_EQ(campo("CODIGOPAC").toInt(), 9501);
    // A room that exists is taken without a message, the counterpart of room 69 above.
    poe("SALA", QStringLiteral("61"));
    r->MarcaCir->cancel();
}

// One booking is taken through several statuses to show what its save does with the reason. The
// same procedure code is put in three of the five places, so that clearing one of them can be told
// from clearing all.
TEST_F(MarcaCirurgiaTest, TheStatusAsksForAReasonAndEmptyCodesClearTheirKeys)
{
    abreDia();
    novo(9501, QTime(8, 0));
    poe("CODIGOAMB", QStringLiteral("31300030"));
    poe("CODIGOAMB3", QStringLiteral("31300030"));
    poe("CODIGOAMB4", QStringLiteral("31300030"));
    poe("MOTIVOCANCELA", 2);
    poe("FEITO", QStringLiteral("1"));
    grava();
    const int numero = campo("NUMERO").toInt();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MOTIVOCANCELA FROM MARCACIRURGIA WHERE NUMERO = %1").arg(numero)).toInt(), 2);

    // "1" without a reason is refused, the booking stays as typed.
    r->MarcaCir->edit();
    // Emptying the reason while the status is "1" raises nothing yet. The demand is made by the
    // save, so reason and status may be typed in either order.
    poe("MOTIVOCANCELA", QVariant());
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Favor indicar o motivo do cancelamento"));
        EXPECT_THROW(r->grava(), db::Abort);
    }
    // The refused save leaves the record in Edit with the typed values. That is why the next
    // changes go on without another call of edit().
    EXPECT_EQ(r->MarcaCir->state(), db::State::Edit);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MOTIVOCANCELA FROM MARCACIRURGIA WHERE NUMERO = %1").arg(numero)).toInt(), 2);
    // "8" keeps it.
    poe("MOTIVOCANCELA", 3);
    poe("FEITO", QStringLiteral("8"));
    grava();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MOTIVOCANCELA FROM MARCACIRURGIA WHERE NUMERO = %1").arg(numero)).toInt(), 3);
    // "7" clears it.
    r->MarcaCir->edit();
    // The reason 3 from the previous save is still in the record at this point; it is the save
    // with status "7" that empties it.
    poe("FEITO", QStringLiteral("7"));
    // Clearing procedure 4 clears its service key and nothing else.
    poe("CODIGOAMB3", QVariant());
    grava();
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT MOTIVOCANCELA FROM MARCACIRURGIA WHERE NUMERO = %1").arg(numero)).isNull());
    // The code fields count from an unnumbered first one, so procedure 4 is CODIGOAMB3 with key
    // CODIGOPROC3. COALESCE turns its null into 0, because in SQL a single null would make the
    // whole joined text null. The expected text reads: first key kept, fourth cleared, fifth kept.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT COALESCE(CODIGOPROC, 0) || ':' || COALESCE(CODIGOPROC3, 0) || ':' || COALESCE(CODIGOPROC4, 0) "
                                            "FROM MARCACIRURGIA WHERE NUMERO = %1")
                                 .arg(numero))
                    .toString()),
              "95003:0:95003");
}

// The rule looks at the room, the day and HORA1 together: 08:30 in room 61 and 08:00 in room 62
// are both accepted beside 08:00 in room 61.
TEST_F(MarcaCirurgiaTest, OneBookingPerRoomDayAndStart)
{
    abreDia();
    const auto marca = [&](int paciente, const char* sala, const QTime& inicio) {
        // Every booking gets the same 07:00 here and differs in HORA1, so the test shows that
        // HORA1 is the start that counts for a clash.
        novo(paciente, QTime(7, 0));
        poe("SALA", QString::fromLatin1(sala));
        poe("HORA1", inicio);
        r->grava();
    };
    marca(9501, "61", QTime(8, 0));
    marca(9503, "61", QTime(8, 30));
    {
        ScriptedMessages m;
        // The text ends with the name of the patient who already holds the room, 9501, and not
        // with that of 9504, who is being booked.
        m.expect(ui::MsgKind::Information, QStringLiteral("Já Existe marcação registrada para este horário\rna mesma Sala: ") +
                                               valorGravado("SELECT TRIM(A_NOME) FROM PACIENTE WHERE CODIGOPAC = 9501").toString());
        EXPECT_THROW(marca(9504, "61", QTime(8, 0)), db::Abort);
    }
    // The refused booking is still open with its typed values and has to be dropped before the
    // same patient is booked into the other room.
    r->MarcaCir->cancel();
    marca(9504, "62", QTime(8, 0));
    // The rows are sorted in the inner query so that LIST meets them in a fixed order. A time cast
    // to text looks like 08:00:00.0000, and its first five characters are 08:00. Three entries
    // show that the refused booking left no row.
    EXPECT_EQ(s(valorGravado("SELECT LIST(TRIM(SALA) || '-' || SUBSTRING(CAST(HORA1 AS VARCHAR(13)) FROM 1 FOR 5), ',') FROM "
                             "(SELECT SALA, HORA1 FROM MARCACIRURGIA WHERE A_MEDICOS = 950 ORDER BY SALA, HORA1)")
                    .toString()),
              "61-08:00,61-08:30,62-08:00");
    // The same start kept by the booking itself on a change is no clash.
    r->MarcaCir->first();
    r->MarcaCir->edit();
    poe("OBSERVACAO", QStringLiteral("jejum"));
    r->grava();
}

// Two stations save one room, day and start at once: one is stored, the
// other refused with the rule's text, never two, round after round.
TEST(MarcaCirurgiaCorrida, TwoStationsOneRoomAndStart)
{
    // Ties the name of the unique index to the function that words its message, so that
    // chaves::mensagem can turn the violation of this index into the rule's text.
    chaves::registra(QLatin1String(marcacir::IndiceSalaHorario), marcacir::mensagemSalaHorario);
    const QString arquivo = tav::test::freshDatabaseFile();
    // Every round has a day of its own, round 5 for example 2032-01-06, so the rows left by
    // earlier rounds cannot cause a refusal in a later one.
    const auto dia = [](int rodada) { return QDate(2032, 1, 1).addDays(rodada); };
    int recusas = 0;
    tav::test::race(
        arquivo, 2, 200, [](tav::test::RaceTurn&) {},
        [&](tav::test::RaceTurn& t) {
            db::Query q(&t.db, &t.tr);
            // The row is inserted with plain SQL and not through the booking record, so no check
            // made by the record before a save can help: the refusal has to come from the database
            // itself.
            q.setSql(QStringLiteral("INSERT INTO MARCACIRURGIA (A_MEDICOS, DATA, SALA, HORA1, PACIENTE) VALUES (:M, :D, '61', '08:00', 'P')"));
            q.setParam(QStringLiteral("M"), 900 + t.station);
            // The stations book for different surgeons, 900 and 901. Room, day and start are what
            // they share, so the surgeon has no part in the clash.
            q.setParam(QStringLiteral("D"), dia(t.round));
            try {
                q.execSQL();
            } catch (const db::Error& e) {
                const QString regra = chaves::mensagem(e, &t.db, &t.tr);
                // An empty text means that the error broke no registered rule. It is thrown on, so
                // that a lost connection, say, does not count as a refusal.
                if (regra.isEmpty()) throw;
                return regra;
            }
            // An empty answer stands for a stored booking; a refused station returns the rule's
            // text instead.
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM MARCACIRURGIA WHERE DATA = :D AND SALA = '61'"));
            q.setParam(QStringLiteral("D"), dia(r.round));
            q.open();
            // Exactly one row rules out both failures: two bookings in the same room, and two
            // stations that refuse each other and leave none. A failed ASSERT leaves this lambda
            // only, so the following rounds are still checked.
            ASSERT_EQ(q.field(0)->asInteger(), 1);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            for (const auto& x : o)
                if (!x.ok) {
                    ++recusas;
                    // The holder's patient, 'P'; no user is stored with it.
                    EXPECT_EQ(s(x.text), "Já Existe marcação registrada para este horário\rna mesma Sala: P");
                }
        });
    // One refusal for each of the 200 rounds. The total also shows that the check really ran in
    // every round.
    EXPECT_EQ(recusas, 200);
}

// The same on a Firebird server, each station booking its own patient as
// its own user: the second save waits for the first, meets the key once it
// is stored and is told whose booking holds the room and who made it.
TEST(MarcaCirurgiaCorrida, OnAServerTheLoserIsToldWhoHoldsTheRoom)
{
    tav::test::TestServer servidor;
    // Without a running server the test is skipped with the reason, not failed, as it has nothing
    // to race against.
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    chaves::registra(QLatin1String(marcacir::IndiceSalaHorario), marcacir::mensagemSalaHorario);
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        // The two users are stored through a connection of its own. The commit makes them visible
        // to the stations, and the connection is closed before the race opens the same database
        // through the server.
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7201, 'CARLOS CENTRO CIRURGICO')"));
        d.executeImmediate(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7202, 'DORA CENTRO CIRURGICO')"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    // Both lists are indexed by station: station 0 books ANTONIO PEREIRA as CARLOS, station 1
    // BEATRIZ LIMA as DORA. Because the data differ, a text built from the loser's own booking
    // would be noticed.
    const QStringList pacientes{QStringLiteral("ANTONIO PEREIRA"), QStringLiteral("BEATRIZ LIMA")};
    const QStringList quem{QStringLiteral("CARLOS CENTRO CIRURGICO"), QStringLiteral("DORA CENTRO CIRURGICO")};
    const auto dia = [](int rodada) { return QDate(2034, 1, 1).addDays(rodada); };
    int recusas = 0;
    tav::test::race(
        tav::test::RaceDatabase{servidor.place(arquivo), servidor.password()}, 2, 200, [](tav::test::RaceTurn&) {},
        [&](tav::test::RaceTurn& t) {
            db::Query q(&t.db, &t.tr);
            q.setSql(QStringLiteral("INSERT INTO MARCACIRURGIA (A_MEDICOS, DATA, SALA, HORA1, PACIENTE, USER1) VALUES (:M, :D, '61', '08:00', :P, :U)"));
            q.setParam(QStringLiteral("M"), 900 + t.station);
            q.setParam(QStringLiteral("D"), dia(t.round));
            q.setParam(QStringLiteral("P"), pacientes.at(t.station));
            // Must agree with the codes stored above: station 0 gives 7201 and station 1 gives
            // 7202.
            q.setParam(QStringLiteral("U"), 7201 + t.station);
            try {
                q.execSQL();
            } catch (const db::Error& e) {
                // The connection and the transaction go along with the error, since the text names
                // the patient and the user of the booking that is already stored.
                const QString regra = chaves::mensagem(e, &t.db, &t.tr);
                if (regra.isEmpty()) throw;
                return regra;
            }
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM MARCACIRURGIA WHERE DATA = :D AND SALA = '61'"));
            q.setParam(QStringLiteral("D"), dia(r.round));
            q.open();
            ASSERT_EQ(q.field(0)->asInteger(), 1);
            ASSERT_EQ(tav::test::raceWinners(o), 1) << s(o[0].text) << " / " << s(o[1].text);
            // The check before this has made sure of exactly one winner, so if station 0 did not
            // win, station 1 did, and 1 - vencedor is the loser.
            const int vencedor = o[0].ok ? 0 : 1;
            ++recusas;
            // If station 0 wins, station 1 must read "... na mesma Sala: ANTONIO PEREIRA (marcado
            // por CARLOS CENTRO CIRURGICO)".
            EXPECT_EQ(s(o[static_cast<size_t>(1 - vencedor)].text),
                      s(QStringLiteral("Já Existe marcação registrada para este horário\rna mesma Sala: ") + pacientes.at(vencedor) +
                        QStringLiteral(" (marcado por ") + quem.at(vencedor) + QLatin1Char(')')));
        });
    EXPECT_EQ(recusas, 200);
}

// A request number typed into a new booking brings the patient, up to five procedure codes and the
// diagnosis. The request's materials and the status of its items follow with ActGravar.
TEST_F(MarcaCirurgiaTest, ARequestFillsTheBookingAndGravarTakesItsMaterialsOnce)
{
    abreDia();
    r->MarcaCir->append();
    {
        ScriptedMessages m;
        // Two refusals share this script, each announced just before its action: 9602 is found but
        // not yet authorised, 9699 is not found at all.
        m.expect(ui::MsgKind::Information, QStringLiteral("Só permitido após o procedimento for autorizado"));
        EXPECT_THROW(poe("SOLICITAGUIA", 9602), db::Abort);
        m.expect(ui::MsgKind::Information, QStringLiteral("Solicitação não Encontrada"));
        EXPECT_THROW(poe("SOLICITAGUIA", 9699), db::Abort);
    }
    EXPECT_TRUE(campo("SOLICITAGUIA").isNull());
    poe("SOLICITAGUIA", 9601);
    EXPECT_EQ(campo("CODIGOPAC").toInt(), 9501);
    EXPECT_EQ(s(campo("PACIENTE").toString().trimmed()), "ANA CIRURGIA");
    QStringList codigos;
    for (const char* c : {"CODIGOAMB", "CODIGOAMB1", "CODIGOAMB2", "CODIGOAMB3", "CODIGOAMB4"}) codigos << campo(c).toString().trimmed();
    EXPECT_EQ(s(codigos.join(QLatin1Char(','))), "31300030,31300050,31300030,31300050,31300030");
    EXPECT_EQ(s(campo("CID").toString().trimmed()), "K80");
    poe("HORA", QTime(9, 0));
    r->ActGravar();
    // The second press must not copy the materials again; the two rows with quantities 2 and 6
    // below would otherwise be doubled.
    r->ActGravar();   // pressed twice
    const int numero = campo("NUMERO").toInt();
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT LIST(CODIGOMM || 'x' || CAST(QTDE AS INTEGER) || ' ' || TRIM(DESCRICAO), ',') FROM "
                                            "(SELECT * FROM MARCACIROPME WHERE MARCACAO = %1 ORDER BY CODIGOMM)")
                                 .arg(numero))
                    .toString()),
              "95101x2 PLACA DE TITANIO,95102x6 PARAFUSO CORTICAL");
    // DISTINCT folds equal items into one entry, so a single "3 2031-03-10" means that no second
    // combination exists. Status 3 is what the status table gives for a booking with "0", and the
    // date is the booking's day.
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS || ' ' || DATAMARCACAO) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()),
              "3 2031-03-10");
    EXPECT_EQ(r->matmed->recordCount(), 2);
}

// Typing a status changes the booking record alone; the request items follow when the save
// succeeds. If they were written at once, a refused or cancelled change would leave them at 5
// while the booking still says "0".
TEST_F(MarcaCirurgiaTest, AStatusOnlyReachesTheRequestItemsWithItsSave)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0')");
    // Links the request to the booking and gives its items status 3, the state that a saved
    // booking with "0" leaves behind.
    executa("UPDATE SOLICITAGUIA2 SET MARCACAO = 5001, STATUS = 3 WHERE CODIGOCPS2 = 9601");
    abreDia();
    r->MarcaCir->edit();
    poe("FEITO", QStringLiteral("1"));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Information, QStringLiteral("Favor indicar o motivo do cancelamento"));
        EXPECT_THROW(r->grava(), db::Abort);
    }
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "3");
    r->MarcaCir->cancel();
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "3");
    r->MarcaCir->edit();
    poe("FEITO", QStringLiteral("1"));
    poe("MOTIVOCANCELA", 1);
    grava();
    // These two saves follow the status table: "1" sends 5 to the items and "2" sends 2.
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "5");
    r->MarcaCir->edit();
    poe("FEITO", QStringLiteral("2"));
    grava();
    EXPECT_EQ(s(valorGravado("SELECT LIST(DISTINCT STATUS) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = 9601").toString()), "2");
}

// Switches on the link to the consultation agenda and gives surgeon 950 seven free half-hour
// slots, 09:30 to 12:30, on the booking's day. A booking from 10:00 to 12:00 thus has free slots
// before it, within it and from its end on.
class MarcaCirurgiaAgendaTest : public MarcaCirurgiaFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the parameter and the record r used below
        // belong to it.
        MarcaCirurgiaFixture::SetUp();
        parametro(QStringLiteral("InterligarMarcaCirurgia"), QStringLiteral("S"));
        int numero = 7100;
        for (const char* hora : {"09:30", "10:00", "10:30", "11:00", "11:30", "12:00", "12:30"})
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA) VALUES (:P0, 950, '2031-03-10', :P1)", {numero++, QString::fromLatin1(hora)});
        // The column is read when the record asks for it, not now, so a test may still change
        // coluna after the set-up.
        r->colunaGrade = [this] { return coluna; };
    }
    // Leaves the booking typed but unsaved. Each test saves it itself, since the questions to be
    // answered come up during the save.
    void marca()
    {
        abreDia();
        novo(9501, QTime(10, 0));
        poe("PREVISAOFIM", QTime(12, 0));
    }
    // Writes the day's agenda as one line, each slot as time=patient/code and then the note, if
    // there is one. A free slot reads 09:30=-/0; the COALESCE calls keep its nulls from dropping
    // the slot out of the list.
    QString agenda()
    {
        return valorGravado("SELECT LIST(SUBSTRING(CAST(HORA AS VARCHAR(13)) FROM 1 FOR 5) || '=' || COALESCE(TRIM(PACIENTE), '-') || '/' || "
                            "COALESCE(CODIGOPAC, 0) || COALESCE(' ' || OBSERVACAO, ''), ',') FROM (SELECT * FROM MARCACAO WHERE A_MEDICOS = 950 "
                            "ORDER BY HORA)")
            .toString();
    }
    QString coluna = QStringLiteral("PACIENTE");
};

// The reservation covers the slots from the start up to but not including the end: for 10:00 to
// 12:00 these are 10:00, 10:30, 11:00 and 11:30, while 12:00 stays free.
TEST_F(MarcaCirurgiaAgendaTest, ABookingReservesTheSurgeonsConsultationSlots)
{
    marca();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja reservar o horário na Agenda de Consultas?"), ui::Answer::Yes);
        r->grava();
    }
    EXPECT_EQ(s(agenda()), "09:30=-/0,10:00=*** RC: ANA CIRURGIA/9501,10:30=*** RC: ANA CIRURGIA/9501,11:00=*** RC: ANA CIRURGIA/9501,"
                           "11:30=*** RC: ANA CIRURGIA/9501,12:00=-/0,12:30=-/0");
}

// For this question the end of the period counts too: the consultation lies at 12:00, exactly when
// the surgery is due to end. With Yes the consultation keeps its patient and is noted for
// rebooking, and the free slots are not reserved.
TEST_F(MarcaCirurgiaAgendaTest, AConsultationInThePeriodIsAskedAbout)
{
    executa("UPDATE MARCACAO SET PACIENTE = 'JOSE CONSULTA', CODIGOPAC = 9503 WHERE HORA = '12:00'");
    marca();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("Existe Consulta Agendada neste período. Deseja realmente marcar a cirurgia?"),
                 ui::Answer::Yes);
        r->grava();
    }
    EXPECT_EQ(s(agenda()), "09:30=-/0,10:00=-/0,10:30=-/0,11:00=-/0,11:30=-/0,12:00=JOSE CONSULTA/9503 -REMARCAR CONSULTA-,12:30=-/0");
    // No: the booking gives the time back, emptied in the same save.
    r->MarcaCir->append();
    poe("HORA", QTime(10, 0));
    poe("PREVISAOFIM", QTime(12, 0));
    poe("CODIGOPAC", 9504);
    {
        ScriptedMessages m;
        // The beginning of the question is enough to recognise it; the full wording was checked in
        // the script above.
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("Existe Consulta Agendada"), ui::Answer::No);
        r->grava();
    }
    // COUNT(*) counts rows and COUNT(PACIENTE) only those with a patient. "2:1" therefore says
    // that the second booking was stored, but with its patient emptied.
    EXPECT_EQ(s(valorGravado("SELECT COUNT(*) || ':' || COUNT(PACIENTE) FROM MARCACIRURGIA WHERE A_MEDICOS = 950").toString()), "2:1");
}

TEST_F(MarcaCirurgiaAgendaTest, FromTheTimeColumnTheAgendaIsLeftAlone)
{
    // Set before the save, where the record asks for the grid's column. The booking is otherwise
    // the same one that reserves four slots when the column is PACIENTE.
    coluna = QStringLiteral("HORA");
    marca();
    r->grava();   // no question
    EXPECT_EQ(s(agenda()), "09:30=-/0,10:00=-/0,10:30=-/0,11:00=-/0,11:30=-/0,12:00=-/0,12:30=-/0");
}

TEST_F(MarcaCirurgiaTest, OpmeItemsTakeKeysOfTheirOwnAndTheirRights)
{
    abreDia();
    novo(9501, QTime(8, 0));
    // The booking is saved before its items are opened, as they are stored under its number in
    // MARCACAO.
    grava();
    r->abreMatMed();
    // Two items added with no save between them.
    r->matmed->append();
    r->matmed->fieldByName(QStringLiteral("CODIGOMM"))->setValue(95101);
    EXPECT_EQ(s(r->matmed->fieldByName(QStringLiteral("DESCRICAO"))->asString()), "PLACA DE TITANIO");
    r->matmed->append();   // posts the first
    r->matmed->fieldByName(QStringLiteral("CODIGOMM"))->setValue(95199);   // no such product: the description stays
    r->matmed->fieldByName(QStringLiteral("DESCRICAO"))->setValue(QStringLiteral("PARAFUSO AVULSO"));
    r->matmed->post();
    // As many distinct keys as rows, 2 and 2: the second item did not take over the key of the
    // first, although both were added in one go.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT COUNT(DISTINCT INDICE) || ':' || COUNT(*) || ':' || LIST(TRIM(DESCRICAO)) FROM MARCACIROPME "
                                            "WHERE MARCACAO = %1")
                                 .arg(campo("NUMERO").toInt()))
                    .toString()),
              "2:2:PLACA DE TITANIO,PARAFUSO AVULSO");

    // A user holding "Não Editar MatMedOpme marcaçãocir" may not change an item.
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (960, 'CENTRO CIRURGICO', 'S')");
    // This user may insert, change and delete in the booking program itself, so the refusals below
    // can come only from the two entries that follow. Those work the other way round: holding one
    // takes a right away.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (960, 960, :P0, 'S', 'S', 'S')",
            {QString::fromUtf8(marcacir::Programa)});
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA) VALUES (961, 960, 'Não Editar MatMedOpme marcaçãocir')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA) VALUES (962, 960, 'Não Excluir MatMedOpme da marcacir')");
    sessao(960);
    r->matmed->first();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para editar."));
        EXPECT_THROW(r->matmed->edit(), db::Abort);
        m.expect(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para excluir."));
        EXPECT_THROW(r->matmed->remove(), db::Abort);
    }
    // The refused edit has not left the items half open: the dataset is still browsing, and both
    // rows are there.
    EXPECT_EQ(r->matmed->state(), db::State::Browse);
    EXPECT_EQ(r->matmed->recordCount(), 2);
    // The administrator holds every right, and these two do not stop him.
    sessao(1);
    r->matmed->edit();
    r->matmed->fieldByName(QStringLiteral("QTDE"))->setValue(3);
    r->matmed->post();
    // The change stamps its user into USER2. MAX passes over nulls, so the item that was not
    // edited does not disturb the result.
    EXPECT_EQ(valorGravado("SELECT MAX(USER2) FROM MARCACIROPME").toInt(), 1);
}

// The user may insert and change but not delete. Opening the booking for a change is therefore
// allowed, while emptying its patient is treated like a deletion and refused.
TEST_F(MarcaCirurgiaTest, DeletingAndClearingThePatientNeedTheDeleteRight)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0')");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (961, 'RECEPCAO', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (961, 961, :P0, 'S', 'S', 'N')",
            {QString::fromUtf8(marcacir::Programa)});
    sessao(961);
    abreDia();
    r->MarcaCir->edit();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Seu usuário não está autorizado a limpar o campo paciente"));
        EXPECT_THROW(poe("CODIGOPAC", QVariant()), db::Abort);
    }
    EXPECT_EQ(campo("CODIGOPAC").toInt(), 9501);
    // Ends the change first, so that the deletion is tried on the stored booking and not on a
    // record that is still being edited.
    r->MarcaCir->cancel();
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Error, QStringLiteral("Seu usuário não está autorizado a excluir marcação"));
        EXPECT_THROW(r->MarcaCir->remove(), db::Abort);
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM MARCACIRURGIA WHERE NUMERO = 5001").toInt(), 1);
}

// Another station changed the booking since this one read it: the save is
// refused, the booking read again with the typed values kept over it.
TEST_F(MarcaCirurgiaTest, ABookingChangedElsewhereIsRefusedAndNothingIsLost)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0', '61')");
    abreDia();
    r->MarcaCir->edit();
    poe("SALA", QStringLiteral("62"));
    poe("ANESTESIA", QStringLiteral("GERAL"));
    {
        // The other station works on a connection of its own and commits before this one saves, so
        // the save meets a row that differs from the one it read: ANESTESIA was empty then and is
        // LOCAL now.
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("UPDATE MARCACIRURGIA SET SALA = '61', ANESTESIA = 'LOCAL' WHERE NUMERO = 5001"));
        outra.defaultTransaction()->commit();
    }
    EXPECT_THROW(r->grava(), db::Error);
    // The record remains in Edit with the typed room 62, so the user can save again at once
    // without typing anything anew.
    EXPECT_EQ(r->MarcaCir->state(), db::State::Edit);
    EXPECT_EQ(s(campo("SALA").toString().trimmed()), "62");
    // The refused save wrote nothing: the table still holds the other station's value.
    EXPECT_EQ(s(valorGravado("SELECT ANESTESIA FROM MARCACIRURGIA WHERE NUMERO = 5001").toString().trimmed()), "LOCAL");
    // Saved again over what the other station stored.
    grava();
    EXPECT_EQ(s(valorGravado("SELECT TRIM(SALA) || ANESTESIA FROM MARCACIRURGIA WHERE NUMERO = 5001").toString().trimmed()), "62GERAL");
}

TEST_F(MarcaCirurgiaTest, CalculatedSexAndRequestNumber)
{
    executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO) "
            "VALUES (5001, 950, '2031-03-10', '09:00', 9501, 'ANA CIRURGIA', 950, '0')");
    executa("UPDATE SOLICITAGUIA2 SET MARCACAO = 5001 WHERE CODIGOCPS2 = 9601");
    abreDia();
    EXPECT_EQ(s(campo("SEXO").toString()), "F");
    EXPECT_TRUE(campo("NumAutorizacao").isNull());   // config.ini does not ask for it
    // The record is destroyed and built again around the change of config.ini, so that the new one
    // starts with the setting in place. It uses the same transaction, and its day has to be opened
    // again before a field can be read.
    r.reset();
    Arquivos::IniConfig->writeString(QStringLiteral("Marcacao"), QStringLiteral("Autorizacao"), QStringLiteral("1"));
    r = std::make_unique<TMarcaCirurgia>(SGBD()->Fatura, trans.get());
    abreDia();
    // The calculated number is the CODIGOCPS2 of the request whose items point to this booking
    // through MARCACAO.
    EXPECT_EQ(campo("NumAutorizacao").toInt(), 9601);
}

}  // namespace
