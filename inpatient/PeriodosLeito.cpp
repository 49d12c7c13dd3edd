#include "inpatient/PeriodosLeito.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <exception>
#include <optional>
#include <utility>

#include "data/OcupacaoLeito.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

struct PeriodosLeitoLinha {
    QVariant numero;
    QDate data;
    QTime hora;
    int leito = 0;
    QVariant datafim;
    QVariant horafim;
    QVariant foipara;
};

int periodosLeitoExecuta(db::Transaction* tr, const QString& sql, const QVariantMap& params)
{
    db::Query q(tr->database(), tr);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    return q.execSQL();
}

// The periods of an admission, oldest first (ties by key, the database's order).
QList<PeriodosLeitoLinha> periodosLeitoLista(db::Transaction* tr, qint64 atendimento)
{
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("SELECT INTER4NO, DATA, HORA, LEITO, DATAFIM, HORAFIM, FOIPARA FROM INTER4"),
                         QStringLiteral("WHERE CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY DATA, HORA, INTER4NO")});
    q.setParam(QStringLiteral("CODIGOINT"), atendimento);
    q.open();
    QList<PeriodosLeitoLinha> lista;
    for (; !q.eof(); q.next()) {
        PeriodosLeitoLinha l;
        l.numero = q.fieldByName(QStringLiteral("INTER4NO"))->value();
        l.data = q.fieldByName(QStringLiteral("DATA"))->value().toDate();
        l.hora = q.fieldByName(QStringLiteral("HORA"))->value().toTime();
        l.leito = q.fieldByName(QStringLiteral("LEITO"))->asInteger();
        l.datafim = q.fieldByName(QStringLiteral("DATAFIM"))->value();
        l.horafim = q.fieldByName(QStringLiteral("HORAFIM"))->value();
        l.foipara = q.fieldByName(QStringLiteral("FOIPARA"))->value();
        lista.append(l);
    }
    return lista;
}

// The discharge of the admission (date and time), null when not discharged.
std::pair<QVariant, QVariant> periodosLeitoSaida(db::Transaction* tr, qint64 atendimento)
{
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("SELECT DATASAIDA, HORASAIDA FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    if (q.isEmpty()) return {};
    const QVariant saida = q.fieldByName(QStringLiteral("DATASAIDA"))->value();
    if (saida.isNull()) return {};
    const QVariant hora = q.fieldByName(QStringLiteral("HORASAIDA"))->value();
    return {QVariant(saida.toDateTime().date()), hora.isNull() ? QVariant() : QVariant(hora.toDateTime().time())};
}

bool periodosLeitoIgual(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

// Writes the ends of the periods from their order; with `soConta` it only
// counts the periods that would change.
int periodosLeitoReorganiza(db::Transaction* tr, qint64 atendimento, bool soConta = false)
{
    const QList<PeriodosLeitoLinha> lista = periodosLeitoLista(tr, atendimento);
    if (lista.isEmpty()) return 0;
    int mudancas = 0;
    const auto [saida, horaSaida] = periodosLeitoSaida(tr, atendimento);
    const QString fim = QStringLiteral("UPDATE INTER4 SET DATAFIM = :DATAFIM, HORAFIM = :HORAFIM, FOIPARA = :FOIPARA WHERE INTER4NO = :N");
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const PeriodosLeitoLinha& p = lista.at(i);
        QVariant datafim, horafim, foipara = p.foipara;
        if (i + 1 < lista.size()) {
            const PeriodosLeitoLinha& seguinte = lista.at(i + 1);
            datafim = seguinte.data;
            horafim = seguinte.hora.isValid() ? QVariant(seguinte.hora) : QVariant();
            foipara = seguinte.leito;
        } else {
            datafim = saida;
            horafim = saida.isNull() ? QVariant() : horaSaida;
        }
        if (periodosLeitoIgual(p.datafim, datafim) && periodosLeitoIgual(p.horafim, horafim) && periodosLeitoIgual(p.foipara, foipara))
            continue;
        ++mudancas;
        if (soConta) continue;
        periodosLeitoExecuta(tr, fim,
                             {{QStringLiteral("DATAFIM"), datafim},
                              {QStringLiteral("HORAFIM"), horafim},
                              {QStringLiteral("FOIPARA"), foipara},
                              {QStringLiteral("N"), p.numero}});
    }
    return mudancas;
}

// Another station holds a row this action must write: lock conflict,
// deadlock, update conflict.
bool periodosLeitoConflito(const db::Error& e) { return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451); }

// Holds the admission's row until the caller's transaction ends: while one
// station places, moves or deletes an admission's periods, another station
// doing the same to that admission is refused at once, before it writes.
void periodosLeitoTrava(db::Transaction* tr, qint64 atendimento)
{
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS WITH LOCK")});
    q.setParam(QStringLiteral("CODIGOCPS"), atendimento);
    q.open();
    q.close();
}

// Runs `passos` as one unit of work under the admission's lock. A row another
// station holds (the admission, a bed) undoes the unit and is told by the
// system's lock message, naming the holder when the server does; then the
// action stops silently (db::Abort).
template <class F>
void periodosLeitoSobTrava(db::Transaction* tr, qint64 atendimento, F&& passos)
{
    try {
        db::TransactionUnit unidade(tr);
        periodosLeitoTrava(tr, atendimento);
        passos();
        unidade.store();
    } catch (const db::Error& e) {
        if (!periodosLeitoConflito(e) || !SGBD()) throw;
        // A conflict the server names no holder for is still a lock: the
        // translation gets it as one rather than as an unknown failure.
        if (e.hasCode(335544345) || e.hasCode(335544878)) SGBD()->ControleDeErroException(std::current_exception());
        else SGBD()->ControleDeErroException(std::make_exception_ptr(db::Error(e.sqlCode(), {335544345}, e.lines())));
        db::abort();
    }
}

// Adds the period `c` describes (the bed already claimed by the caller).
void periodosLeitoInsere(db::Transaction* tr, const periodos::Colocacao& c)
{
    periodosLeitoExecuta(tr,
                         QStringLiteral("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, LEITO, A_ALA, A_MEDICOS, CODIGO, "
                                        "JUSTIFICATIVA, DATAUSER1, DATAUSER2) VALUES (:CODIGOINT, :DATA, :HORA, :LEITO, :A_ALA, "
                                        ":A_MEDICOS, :CODIGO, :JUSTIFICATIVA, :AGORA, :AGORA)"),
                         {{QStringLiteral("CODIGOINT"), c.atendimento},
                          {QStringLiteral("DATA"), c.data},
                          {QStringLiteral("HORA"), c.hora.isValid() ? QVariant(QTime(c.hora.hour(), c.hora.minute())) : QVariant()},
                          {QStringLiteral("LEITO"), c.leito},
                          {QStringLiteral("A_ALA"), c.ala},
                          {QStringLiteral("A_MEDICOS"), c.medico > 0 ? QVariant(c.medico) : QVariant()},
                          {QStringLiteral("CODIGO"), c.usuario},
                          {QStringLiteral("JUSTIFICATIVA"), c.justificativa.isEmpty() ? QVariant() : QVariant(c.justificativa.left(40))},
                          {QStringLiteral("AGORA"), QDateTime::currentDateTime()}});
}

}  // namespace

namespace periodos {

void coloca(db::Transaction* tr, const Colocacao& c)
{
    if (c.atendimento <= 0 || c.leito <= 0) return;
    // Everything is read under the admission's lock: what another station
    // stored before it is seen, and nobody changes it until this unit ends.
    periodosLeitoSobTrava(tr, c.atendimento, [&] {
        if (!periodosLeitoSaida(tr, c.atendimento).first.isNull()) {
            ui::error(QStringLiteral("Paciente se encontra de Alta impossível Incluir"));
            db::abort();
        }
        // A period begins after the current one: the newest period is the bed
        // the admission is in.
        const QList<PeriodosLeitoLinha> antes = periodosLeitoLista(tr, c.atendimento);
        if (!antes.isEmpty()) {
            const PeriodosLeitoLinha& atual = antes.last();
            const QDateTime entrada(atual.data, atual.hora.isValid() ? atual.hora : QTime(0, 0));
            if (entrada > QDateTime(c.data, QTime(c.hora.hour(), c.hora.minute()))) {
                ui::error(QStringLiteral("Data/Hora anterior à entrada no leito atual (%1).")
                              .arg(entrada.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
                db::abort();
            }
        }
        // The bed first, under the lock of its row: until this unit ends no other
        // station can take it, and a bed someone holds stops here with nothing written.
        leitos::ocupaOuRecusa(tr, c.leito, c.atendimento);
        periodosLeitoInsere(tr, c);
        // Any other bed the admission holds is left: it is in one bed at a time.
        db::Query outros(tr->database(), tr);
        outros.setSql(QStringList{QStringLiteral("SELECT LEITO FROM LEITOS WHERE CODIGOINT = :CODIGOINT AND LEITO <> :LEITO")});
        outros.setParam(QStringLiteral("CODIGOINT"), c.atendimento);
        outros.setParam(QStringLiteral("LEITO"), c.leito);
        outros.open();
        QList<int> antigos;
        for (; !outros.eof(); outros.next()) antigos.append(outros.fieldByName(QStringLiteral("LEITO"))->asInteger());
        outros.close();
        for (const int leito : antigos) leitos::libera(tr, leito, c.atendimento);
        periodosLeitoReorganiza(tr, c.atendimento);
    });
}

void apagaUltimo(db::Transaction* tr, qint64 atendimento, int usuario)
{
    std::optional<leitos::Ocupante> outro;
    periodosLeitoSobTrava(tr, atendimento, [&] {
        const QList<PeriodosLeitoLinha> lista = periodosLeitoLista(tr, atendimento);
        if (lista.isEmpty()) return;
        // The refusals come before anything is written.
        if (lista.size() == 1 && lista.first().leito != 0) {
            ui::error(QStringLiteral("É necessário pelo menos um leito transitado para o tipo de atendimento\rimpossível Excluir"));
            db::abort();
        }
        const bool alta = !periodosLeitoSaida(tr, atendimento).first.isNull();
        if (alta) {
            ui::warning(QStringLiteral("Paciente se encontra de Alta impossível Excluir"));
            if (usuario != 1) db::abort();
        }
        periodosLeitoExecuta(tr, QStringLiteral("DELETE FROM INTER4 WHERE INTER4NO = :N"), {{QStringLiteral("N"), lista.last().numero}});
        // The period now newest went nowhere: the bed it named was the deleted one's.
        if (lista.size() > 1)
            periodosLeitoExecuta(tr, QStringLiteral("UPDATE INTER4 SET FOIPARA = NULL WHERE INTER4NO = :N"),
                                 {{QStringLiteral("N"), lista.at(lista.size() - 2).numero}});
        // Only beds this admission holds are freed.
        periodosLeitoExecuta(tr, QStringLiteral("UPDATE LEITOS SET CODIGOINT = 0 WHERE CODIGOINT = :CODIGOINT"),
                             {{QStringLiteral("CODIGOINT"), atendimento}});
        periodosLeitoReorganiza(tr, atendimento);
        // Back into the bed of the period now newest, unless someone took it.
        if (!alta && lista.size() > 1) outro = leitos::ocupa(tr, lista.at(lista.size() - 2).leito, atendimento);
    });
    if (outro) ui::warning(leitos::textoOcupado(*outro));
}

bool colocaPrimeiro(db::Transaction* tr, const Colocacao& c)
{
    if (c.atendimento <= 0 || c.leito <= 0) return false;
    bool criado = false;
    // Whether the admission has periods is read under its lock: a station
    // placing it meanwhile is waited for or refused, never doubled.
    periodosLeitoSobTrava(tr, c.atendimento, [&] {
        if (!periodosLeitoLista(tr, c.atendimento).isEmpty()) return;
        leitos::ocupaOuRecusa(tr, c.leito, c.atendimento);
        periodosLeitoInsere(tr, c);
        criado = true;
    });
    return criado;
}

bool reabreUltimo(db::Transaction* tr, qint64 atendimento, bool semLeito)
{
    bool reaberto = true;
    periodosLeitoSobTrava(tr, atendimento, [&] {
        const QList<PeriodosLeitoLinha> lista = periodosLeitoLista(tr, atendimento);
        if (lista.isEmpty() || lista.last().datafim.isNull()) return;
        const PeriodosLeitoLinha& ultimo = lista.last();
        // The bed comes back only when it is free or still the admission's;
        // the period opens only with it, so no bed has two open admissions.
        if (const std::optional<leitos::Ocupante> outro = leitos::ocupa(tr, ultimo.leito, atendimento)) {
            reaberto = false;
            if (semLeito) return;
            ui::error(leitos::textoOcupado(*outro));
            db::abort();
        }
        periodosLeitoExecuta(tr, QStringLiteral("UPDATE INTER4 SET DATAFIM = NULL, HORAFIM = NULL WHERE INTER4NO = :N"),
                             {{QStringLiteral("N"), ultimo.numero}});
    });
    return reaberto;
}

void reorganiza(db::Transaction* tr, qint64 atendimento)
{
    periodosLeitoSobTrava(tr, atendimento, [&] { periodosLeitoReorganiza(tr, atendimento); });
}

bool precisaReorganizar(db::Transaction* tr, qint64 atendimento) { return periodosLeitoReorganiza(tr, atendimento, true) > 0; }

bool alta(db::Transaction* tr, qint64 atendimento) { return !periodosLeitoSaida(tr, atendimento).first.isNull(); }

int repara(db::Transaction* tr, qint64 atendimento, bool soConta)
{
    int mudancas = 0;
    const auto passos = [&] {
        const QList<PeriodosLeitoLinha> lista = periodosLeitoLista(tr, atendimento);
        for (qsizetype i = 0; i + 1 < lista.size(); ++i) {
            const PeriodosLeitoLinha& p = lista.at(i);
            if (!p.datafim.isNull() && !p.horafim.isNull()) continue;
            ++mudancas;
            if (soConta) continue;
            const PeriodosLeitoLinha& seguinte = lista.at(i + 1);
            periodosLeitoExecuta(tr, QStringLiteral("UPDATE INTER4 SET DATAFIM = :DATAFIM, HORAFIM = :HORAFIM WHERE INTER4NO = :N"),
                                 {{QStringLiteral("DATAFIM"), seguinte.data},
                                  {QStringLiteral("HORAFIM"), seguinte.hora.isValid() ? QVariant(seguinte.hora) : QVariant()},
                                  {QStringLiteral("N"), p.numero}});
        }
    };
    // Counting writes nothing and holds nothing.
    if (soConta) passos();
    else periodosLeitoSobTrava(tr, atendimento, passos);
    return mudancas;
}

bool criaPrimeiro(db::Transaction* tr, qint64 atendimento, int usuario)
{
    bool criado = false;
    // Under the admission's lock: two stations loading it at once make one first period.
    periodosLeitoSobTrava(tr, atendimento, [&] {
        if (!periodosLeitoLista(tr, atendimento).isEmpty()) return;
        db::Query c(tr->database(), tr);
        c.setSql(QStringList{QStringLiteral("SELECT A_DATAFAT, A_HORA, A_ALA, A_LEITO, MEDRESP, DATASAIDA FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS")});
        c.setParam(QStringLiteral("CODIGOCPS"), atendimento);
        c.open();
        if (c.isEmpty()) return;
        if (!c.fieldByName(QStringLiteral("DATASAIDA"))->isNull()) {
            ui::error(QStringLiteral("Paciente se encontra de Alta impossível Incluir"));
            db::abort();
        }
        const int leito = c.fieldByName(QStringLiteral("A_LEITO"))->asInteger();
        const QVariant data = c.fieldByName(QStringLiteral("A_DATAFAT"))->value();
        const QVariant hora = c.fieldByName(QStringLiteral("A_HORA"))->value();
        const int medico = c.fieldByName(QStringLiteral("MEDRESP"))->asInteger();
        const int ala = c.fieldByName(QStringLiteral("A_ALA"))->asInteger();
        c.close();
        if (leito > 0) {
            db::Query desativado(tr->database(), tr);
            desativado.setSql(QStringList{QStringLiteral("SELECT LEITO FROM LEITOS WHERE LEITO = :LEITO AND A_ATIVO = 'N'")});
            desativado.setParam(QStringLiteral("LEITO"), leito);
            desativado.open();
            if (!desativado.isEmpty()) {
                ui::information(QStringLiteral("Leito desativado"));
                db::abort();
            }
        }
        // The header's bed is claimed under its lock; another admission's bed
        // refuses the period with nothing written.
        if (leito > 0) leitos::ocupaOuRecusa(tr, leito, atendimento);
        periodosLeitoExecuta(tr,
                             QStringLiteral("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, LEITO, A_ALA, A_MEDICOS, CODIGO, DATAUSER1, DATAUSER2) "
                                            "VALUES (:CODIGOINT, :DATA, :HORA, :LEITO, :A_ALA, :A_MEDICOS, :CODIGO, :AGORA, :AGORA)"),
                             {{QStringLiteral("CODIGOINT"), atendimento},
                              {QStringLiteral("DATA"), data.isNull() ? QVariant() : QVariant(data.toDateTime().date())},
                              {QStringLiteral("HORA"), hora.isNull() ? QVariant() : QVariant(hora.toDateTime().time())},
                              {QStringLiteral("LEITO"), leito},
                              {QStringLiteral("A_ALA"), ala},
                              {QStringLiteral("A_MEDICOS"), medico > 0 ? QVariant(medico) : QVariant()},
                              {QStringLiteral("CODIGO"), usuario},
                              {QStringLiteral("AGORA"), QDateTime::currentDateTime()}});
        criado = true;
    });
    return criado;
}

}  // namespace periodos
