// The booking's "only one" rules raced: stations on attachments of their
// own, released together round after round (tests/support/Race.h). Two
// stations move their patients into one free slot with the booking
// window's own "Remarcar"; two stations make the admission request of one
// booking while holding it, as the request window does.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <optional>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "surgery/MarcaCirurgia.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;

namespace {

constexpr int kCorridaCirRodadas = 120;
const QDate kCorridaCirDia(2032, 1, 1);

// The stations' messages, one last text per thread; every question is answered Yes.
class CorridaCirRespostas : public ui::Responder {
public:
    ui::Answer message(ui::MsgKind, const QString& text, ui::Buttons buttons, const QString&) override
    {
        ultima() = text;
        return buttons == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Yes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    static QString& ultima()
    {
        static thread_local QString texto;
        return texto;
    }
};

void corridaCirExecuta(db::Database& d, db::Transaction& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&d, &t);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.execSQL();
}

QVariant corridaCirValor(tav::test::RaceTurn& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

QString corridaCirArquivo()
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database d;
    d.setDatabaseName(arquivo);
    d.setUserName(QStringLiteral("SYSDBA"));
    for (const char* sql :
         {"INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('95', 'CIRURGIA GERAL')",
          "INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, INTER, AMB, ESPECIAL) VALUES (950, 'DR. CIRURGIAO', 'S', 'S', 'S', '95')",
          "INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (61, 'SALA CIRURGICA 1', 'S', '1', '1')",
          "INSERT INTO SALA (SALA, NOME, TIPO, ESTADO, ANDAR) VALUES (62, 'SALA CIRURGICA 2', 'S', '1', '1')",
          "INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO, REVISAO) VALUES (950, 'CONVENIO CIRURGICO', 95, 96, 10, 0)",
          "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CONVENIO) VALUES (9501, 'ANA CIRURGIA', 'F', '1980-01-01', 950)",
          "INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, CONVENIO) VALUES (9504, 'CARLOS SESSENTA', 'M', '1971-03-10', 950)"})
        d.executeImmediate(QString::fromLatin1(sql));
    d.defaultTransaction()->commit();
    d.disconnect();
    return arquivo;
}

// Ana (station 0, from 08:00 in room 61) and Carlos (station 1, from 13:00
// in room 62) are moved into the free 10:00 slot of the same day at once,
// each by the booking record's "Remarcar" on its own attachment: the slot
// holds one of them, the other keeps his own slot whole and is told, and no
// patient is booked twice or lost.
TEST(CorridasMarcacaoCirurgia, TwoStationsMoveIntoOneFreeSlot)
{
    const QString arquivo = corridaCirArquivo();
    CorridaCirRespostas respostas;
    ui::setResponder(&respostas);
    const QStringList nomes{QStringLiteral("ANA CIRURGIA"), QStringLiteral("CARLOS SESSENTA")};
    const auto numero = [](int rodada, int qual) { return 700000 + rodada * 10 + qual; };   // 0 Ana, 1 Carlos, 2 the free slot
    const auto dia = [](int rodada) { return kCorridaCirDia.addDays(rodada); };
    int vistas = 0, semVencedor = 0;
    tav::test::race(
        arquivo, 2, kCorridaCirRodadas,
        [&](tav::test::RaceTurn& r) {
            corridaCirExecuta(r.db, r.tr,
                              QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA) "
                                             "VALUES (:P0, 950, :P1, '08:00', 9501, 'ANA CIRURGIA', 950, '0', '61')"),
                              {numero(r.round, 0), dia(r.round)});
            corridaCirExecuta(r.db, r.tr,
                              QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA) "
                                             "VALUES (:P0, 950, :P1, '13:00', 9504, 'CARLOS SESSENTA', 950, '0', '62')"),
                              {numero(r.round, 1), dia(r.round)});
            corridaCirExecuta(r.db, r.tr,
                              QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, FEITO) VALUES (:P0, 950, :P1, '10:00', '0')"),
                              {numero(r.round, 2), dia(r.round)});
        },
        [&](tav::test::RaceTurn& t) {
            CorridaCirRespostas::ultima().clear();
            TMarcaCirurgia registro(&t.db, &t.tr);
            registro.abreDia(950, dia(t.round));
            if (!registro.MarcaCir->locate(QStringLiteral("NUMERO"), {numero(t.round, t.station)})) return QStringLiteral("origem não lida");
            const marcacir::Memoria memoria = registro.memoriza(false);
            if (!registro.MarcaCir->locate(QStringLiteral("NUMERO"), {numero(t.round, 2)})) return QStringLiteral("destino não lido");
            try {
                if (!registro.transfere(memoria)) return CorridaCirRespostas::ultima();
            } catch (const db::Abort&) {
                return CorridaCirRespostas::ultima();
            }
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            const int vencedores = tav::test::raceWinners(o);
            ASSERT_LE(vencedores, 1);
            const QString destino =
                corridaCirValor(r, QStringLiteral("SELECT COALESCE(TRIM(PACIENTE), '') FROM MARCACIRURGIA WHERE NUMERO = :P0"), {numero(r.round, 2)})
                    .toString();
            for (int e = 0; e < 2; ++e) {
                // Each patient is booked once that day: in the free slot if his station won, else where he was.
                EXPECT_EQ(corridaCirValor(r, QStringLiteral("SELECT COUNT(*) FROM MARCACIRURGIA WHERE DATA = :P0 AND TRIM(PACIENTE) = :P1"),
                                          {dia(r.round), nomes.at(e)})
                              .toInt(),
                          1)
                    << s(nomes.at(e));
                const QString origem =
                    corridaCirValor(r, QStringLiteral("SELECT COALESCE(TRIM(PACIENTE), '') FROM MARCACIRURGIA WHERE NUMERO = :P0"),
                                    {numero(r.round, e)})
                        .toString();
                EXPECT_EQ(s(origem), o[static_cast<size_t>(e)].ok ? "" : s(nomes.at(e)));
                if (!o[static_cast<size_t>(e)].ok) EXPECT_FALSE(o[static_cast<size_t>(e)].text.isEmpty());
            }
            if (vencedores == 0) {
                ++semVencedor;
                EXPECT_EQ(s(destino), "");
                return;
            }
            EXPECT_EQ(s(destino), s(nomes.at(o[0].ok ? 0 : 1)));
        });
    ui::setResponder(nullptr);
    EXPECT_EQ(vistas, kCorridaCirRodadas);
    EXPECT_LT(semVencedor, kCorridaCirRodadas / 2);
}

// Two stations make the admission request of one booking at the same
// moment, each holding the booking (marcacir::solicitacaoDaMarcacao) and
// storing the request and its linked item in one transaction: one request
// is made; the other station waits for the first one's hold and, once its
// request is stored, is told that the request exists (never the lock).
void corridaUmaSolicitacao(const tav::test::RaceDatabase& banco)
{
    const auto numero = [](int rodada) { return 710000 + rodada; };
    int vistas = 0;
    tav::test::race(
        banco, 2, kCorridaCirRodadas,
        [&](tav::test::RaceTurn& r) {
            corridaCirExecuta(r.db, r.tr,
                              QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, CONVENIO, FEITO, "
                                             "CODIGOAMB, CID) VALUES (:P0, 950, :P1, '08:00', 9501, 'ANA CIRURGIA', 950, '0', '31300030', 'K80')"),
                              {numero(r.round), kCorridaCirDia.addDays(r.round)});
        },
        [&](tav::test::RaceTurn& t) {
            const int existente = marcacir::solicitacaoDaMarcacao(&t.db, &t.tr, numero(t.round), true);
            if (existente != 0) return marcacir::solicitacaoExistente();
            db::Query cab(&t.db, &t.tr);
            cab.setSql(QStringLiteral("INSERT INTO SOLICITAGUIA (CODIGOPAC, CONVENIO, TIPOGUIA, A_CID, USER1) VALUES (9501, 950, '1', 'K80', :ESTACAO) "
                                      "RETURNING NUMERO"));
            cab.setParam(QStringLiteral("ESTACAO"), t.station);
            cab.open();
            corridaCirExecuta(t.db, t.tr,
                              QStringLiteral("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, CODIGOAMB, QUANTIDADE, STATUS, MARCACAO, DATAMARCACAO) "
                                             "VALUES (:P0, '31300030', 1, 0, :P1, :P2)"),
                              {cab.field(0)->value(), numero(t.round), kCorridaCirDia.addDays(t.round)});
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            EXPECT_EQ(corridaCirValor(r,
                                      QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA S JOIN SOLICITAGUIA2 I ON (I.CODIGOCPS2 = S.NUMERO) "
                                                     "WHERE S.TIPOGUIA = '1' AND I.MARCACAO = :P0"),
                                      {numero(r.round)})
                          .toInt(),
                      1);
            for (const tav::test::RaceOutcome& perdeu : o)
                if (!perdeu.ok) EXPECT_EQ(s(perdeu.text), s(marcacir::solicitacaoExistente())) << perdeu.status;
        });
    EXPECT_EQ(vistas, kCorridaCirRodadas);
}

TEST(CorridasMarcacaoCirurgia, OneAdmissionRequestPerBooking) { corridaUmaSolicitacao({corridaCirArquivo(), QString()}); }

TEST(CorridasMarcacaoCirurgia, OnAServerOneAdmissionRequestPerBooking)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    corridaUmaSolicitacao({servidor.place(corridaCirArquivo()), servidor.password()});
}

}  // namespace
