// The book's "only one" rules raced: stations on attachments of their own,
// released together round after round (tests/support/Race.h).
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

#include "data/ChavesUnicas.h"
#include "data/MarcacaoAtendida.h"
#include "data/RegrasMarcacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "scheduling/RegistroAtendimento.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;

namespace {

constexpr int kCorridaRodadas = 200;

void corridaExecuta(tav::test::RaceTurn& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.execSQL();
}

QVariant corridaValor(tav::test::RaceTurn& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

bool corridaTravada(const tav::test::RaceOutcome& o)
{
    // A lock conflict (Firebird 3 also reports it as a deadlock of a no-wait transaction).
    return o.status == 335544345 || o.status == 335544336;
}

QString corridaArquivo()
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database d;
    d.setDatabaseName(arquivo);
    d.setUserName(QStringLiteral("SYSDBA"));
    d.executeImmediate(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (9401, 'DRA. CORRIDA', 'S', 'S', 'S')"));
    d.defaultTransaction()->commit();
    d.disconnect();
    return arquivo;
}

// Station 0 moves MARIA's booking from 12:00 to 13:00 while stations 1 and
// 2 book JOSE and ANA into the two free rows at 13:00 of the same
// professional and day: one patient holds 13:00, and each loser reads the
// rule's message naming that patient.
TEST(CorridasMarcacao, UmPacientePorHorarioDoProfissional)
{
    chaves::registra(QLatin1String(regrasmarcacao::IndiceHorarioMarcado), regrasmarcacao::mensagemHorarioMarcado);
    const QString arquivo = corridaArquivo();
    const QStringList nomes{QStringLiteral("MARIA"), QStringLiteral("JOSE"), QStringLiteral("ANA")};
    const auto dia = [](int rodada) { return QDate(2031, 1, 1).addDays(rodada); };
    const auto numero = [](int rodada, int estacao) { return 800000 + rodada * 10 + estacao; };
    int vistas = 0;
    int semVencedor = 0;
    tav::test::race(
        arquivo, 3, kCorridaRodadas,
        [&](tav::test::RaceTurn& r) {
            corridaExecuta(r,
                           QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE) "
                                          "VALUES (:P0, 9401, :P1, '12:00', 1, 1, 'MARIA')"),
                           {numero(r.round, 0), dia(r.round)});
            for (int e = 1; e <= 2; ++e)
                corridaExecuta(r, QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS) VALUES (:P0, 9401, :P1, '13:00', 1)"),
                               {numero(r.round, e), dia(r.round)});
        },
        [&](tav::test::RaceTurn& t) {
            try {
                if (t.station == 0)
                    corridaExecuta(t, QStringLiteral("UPDATE MARCACAO SET HORA = '13:00' WHERE NUMERO = :P0"), {numero(t.round, 0)});
                else
                    corridaExecuta(t, QStringLiteral("UPDATE MARCACAO SET PACIENTE = :P0, CODIGOPAC = :P1 WHERE NUMERO = :P2"),
                                   {nomes.at(t.station), t.station + 1, numero(t.round, t.station)});
            } catch (const db::Error& e) {
                // What the connection module's translation shows the user.
                const QString regra = chaves::mensagem(e, &t.db, &t.tr);
                if (regra.isEmpty()) throw;
                return regra;
            }
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            // Never two patients. Two stations writing the slot's key at the
            // same instant may both be refused: then the slot stays free.
            ASSERT_LE(tav::test::raceWinners(o), 1);
            const QVariant quem = corridaValor(r,
                                               QStringLiteral("SELECT LIST(TRIM(PACIENTE)) FROM MARCACAO WHERE A_MEDICOS = 9401 AND DATA = :P0 "
                                                              "AND HORA = '13:00' AND COALESCE(TRIM(PACIENTE), '') <> ''"),
                                               {dia(r.round)});
            if (tav::test::raceWinners(o) == 0) {
                ++semVencedor;
                EXPECT_TRUE(quem.isNull() || quem.toString().isEmpty()) << s(quem.toString());
                EXPECT_EQ(s(corridaValor(r, QStringLiteral("SELECT TRIM(PACIENTE) || ' ' || HORA FROM MARCACAO WHERE NUMERO = :P0"),
                                         {numero(r.round, 0)})
                                .toString()),
                          "MARIA 12:00:00.0000");
                for (const tav::test::RaceOutcome& perdeu : o) EXPECT_FALSE(perdeu.text.isEmpty());
                return;
            }
            size_t vencedor = 0;
            while (!o[vencedor].ok) ++vencedor;
            EXPECT_EQ(s(quem.toString()), s(nomes.at(static_cast<int>(vencedor))));
            for (const tav::test::RaceOutcome& perdeu : o) {
                if (perdeu.ok) continue;
                EXPECT_EQ(s(perdeu.text), s(regrasmarcacao::horarioMarcado(nomes.at(static_cast<int>(vencedor)), QString())));
            }
            // MARIA's booking is still hers, at 12:00 unless her move won.
            EXPECT_EQ(s(corridaValor(r, QStringLiteral("SELECT TRIM(PACIENTE) || ' ' || HORA FROM MARCACAO WHERE NUMERO = :P0"),
                                     {numero(r.round, 0)})
                            .toString()),
                      vencedor == 0 ? "MARIA 13:00:00.0000" : "MARIA 12:00:00.0000");
        });
    EXPECT_EQ(vistas, kCorridaRodadas);
    // Most rounds have their winner.
    EXPECT_LT(semVencedor, kCorridaRodadas / 2);
}

// Two receptionists on one Firebird server book different patients into
// the same free slot at the same moment, each through a booking dataset
// whose save stamps who booked and when, as the book's does. The first
// save holds the slot; the other waits for it, reads it stored and is told
// the rule's message naming the patient and who booked her, never the
// server's lock text; the slot holds one patient every round.
TEST(CorridasMarcacao, NoServidorQuemPerdeOHorarioLivreLeQuemOMarcou)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (9402, 'DR. SERVIDOR', 'S', 'S', 'S')"));
        d.executeImmediate(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7101, 'ANA RECEPCAO')"));
        d.executeImmediate(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (7102, 'BIA RECEPCAO')"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    const QStringList pacientes{QStringLiteral("JOSE DA SILVA"), QStringLiteral("MARIA DE SOUZA")};
    const QStringList recepcao{QStringLiteral("ANA RECEPCAO"), QStringLiteral("BIA RECEPCAO")};
    const auto numero = [](int rodada) { return 820000 + rodada; };
    std::vector<std::unique_ptr<db::DataSet>> janelas(2);
    int perdedores = 0;
    tav::test::race(
        tav::test::RaceDatabase{servidor.place(arquivo), servidor.password()}, 2, kCorridaRodadas,
        [&](tav::test::RaceTurn& r) {
            corridaExecuta(r, QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS) VALUES (:P0, 9402, :P1, '10:00', 1)"),
                           {numero(r.round), QDate(2033, 1, 1).addDays(r.round)});
        },
        // Both press "Gravar" together.
        [&](tav::test::RaceTurn& t) {
            const std::unique_ptr<db::DataSet> ds = std::move(janelas[static_cast<size_t>(t.station)]);
            try {
                ds->post();
            } catch (const db::ConflictError& e) {
                return e.message();
            }
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1) << s(o[0].text) << " / " << s(o[1].text);
            const int vencedor = o[0].ok ? 0 : 1;
            EXPECT_EQ(s(corridaValor(r, QStringLiteral("SELECT TRIM(PACIENTE) || '/' || USER2 FROM MARCACAO WHERE NUMERO = :P0"), {numero(r.round)})
                            .toString()),
                      s(pacientes.at(vencedor) + QStringLiteral("/%1").arg(7101 + vencedor)));
            const tav::test::RaceOutcome& perdeu = o[static_cast<size_t>(1 - vencedor)];
            ++perdedores;
            EXPECT_EQ(s(perdeu.text), s(QStringLiteral("Este horário já está marcado para ") + pacientes.at(vencedor) + QStringLiteral(" (marcado por ") +
                                        recepcao.at(vencedor) + QStringLiteral(").\rEscolha outro horário.")));
        },
        // Each receptionist's book shows the slot free; she opens it and types her patient.
        [&](tav::test::RaceTurn& t) {
            auto ds = std::make_unique<db::DataSet>(&t.db, &t.tr);
            ds->setSql(QStringLiteral("SELECT * FROM MARCACAO WHERE NUMERO = :N"));
            ds->setModifySql(QStringLiteral("UPDATE MARCACAO SET CODIGOPAC = :CODIGOPAC, PACIENTE = :PACIENTE, CADASTRADOEM = :CADASTRADOEM, "
                                            "DATAUSER1 = :DATAUSER1, DATA2 = :DATA2, USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP1 = :IP1 "
                                            "WHERE NUMERO = :OLD_NUMERO"));
            ds->setRefreshSql(QStringLiteral("SELECT * FROM MARCACAO WHERE NUMERO = :NUMERO"));
            ds->keyFields = QStringLiteral("NUMERO");
            ds->explainConflict = regrasmarcacao::conflitoMarcacao;
            // Who booked and when, as the book's own save stamps them.
            ds->afterEdit = [estacao = t.station](db::DataSet& x) {
                const QDateTime agora = QDateTime::currentDateTime();
                if (x.fieldByName(QStringLiteral("PACIENTE"))->isNull()) {
                    x.fieldByName(QStringLiteral("CADASTRADOEM"))->setValue(agora);
                    x.fieldByName(QStringLiteral("DATAUSER1"))->setValue(agora);
                }
                x.fieldByName(QStringLiteral("DATA2"))->setValue(agora);
                x.fieldByName(QStringLiteral("USER2"))->setValue(7101 + estacao);
                x.fieldByName(QStringLiteral("DATAUSER2"))->setValue(agora);
                x.fieldByName(QStringLiteral("IP1"))->setValue(QStringLiteral("10.0.0.%1").arg(estacao + 1));
            };
            ds->setParam(QStringLiteral("N"), numero(t.round));
            ds->open();
            ds->edit();
            ds->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(t.station + 1);
            ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(pacientes.at(t.station));
            janelas[static_cast<size_t>(t.station)] = std::move(ds);
        });
    EXPECT_EQ(perdedores, kCorridaRodadas);
}

// Two clerks register the attendance of one appointment at the same moment,
// each holding the appointment (marcacoes::reserva) and storing the
// attendance and its link in one transaction, as the registration does: one
// attendance is made, and the other clerk is refused, either by the first
// one's lock or, once it is stored, naming its attendance.
TEST(CorridasMarcacao, UmAtendimentoPorMarcacao)
{
    const QString arquivo = corridaArquivo();
    const auto numero = [](int rodada) { return 810000 + rodada; };
    int vistas = 0;
    tav::test::race(
        arquivo, 2, kCorridaRodadas,
        [&](tav::test::RaceTurn& r) {
            corridaExecuta(r,
                           QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGOPAC, PACIENTE) "
                                          "VALUES (:P0, 9401, :P1, '08:00', 1, 1, 'MARIA')"),
                           {numero(r.round), QDate(2032, 1, 1).addDays(r.round)});
        },
        [&](tav::test::RaceTurn& t) {
            const int existente = marcacoes::reserva(&t.db, &t.tr, numero(t.round));
            if (existente > 0) return marcacoes::jaRegistrada(existente);
            const qint64 cps = t.db.nextValue(QStringLiteral("GEN_CPS1"));
            corridaExecuta(t, QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP, MARCACAO) VALUES (:P0, 1, 1, 9401, :P1)"),
                           {cps, numero(t.round)});
            corridaExecuta(t, QStringLiteral("UPDATE MARCACAO SET CODIGOCPS = :P0, STATUS = 2 WHERE NUMERO = :P1"), {cps, numero(t.round)});
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            EXPECT_EQ(corridaValor(r, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = :P0"), {numero(r.round)}).toInt(), 1);
            const int feito = corridaValor(r, QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE MARCACAO = :P0"), {numero(r.round)}).toInt();
            EXPECT_EQ(corridaValor(r, QStringLiteral("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = :P0"), {numero(r.round)}).toInt(), feito);
            for (const tav::test::RaceOutcome& perdeu : o)
                if (!perdeu.ok)
                    EXPECT_TRUE(corridaTravada(perdeu) || perdeu.text == marcacoes::jaRegistrada(feito)) << s(perdeu.text);
        });
    EXPECT_EQ(vistas, kCorridaRodadas);
}

}  // namespace
