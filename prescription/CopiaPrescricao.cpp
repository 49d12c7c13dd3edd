/*
 * Copies a prescription through a stored procedure and then corrects the header of the copy.
 * CopiaPrescricao makes the copy, reads its header back, works out dates and start, writes them in
 * one UPDATE and commits. copiaDatas gathers what the database knows about the same day, and
 * DatasDaCopia turns that into dates without touching the database or the clock. The queries share
 * one transaction, so they can see the new row before it is committed.
 */
#include "prescription/CopiaPrescricao.h"

#include "prescription/PrescricaoRegras.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace prescricao {

// d is 0 for today and 1 for tomorrow. With h = 7 and two other prescriptions, a copy made on the
// 10th runs from 07:00 on the 11th to 06:59 on the 12th.
DatasCopia DatasDaCopia(const QDateTime& dataHora, int h, int outras, const QDateTime& validadeOutra, const QDateTime& agora)
{
    const QDate hoje = agora.date();
    int d = 0;
    if (outras >= 2) d = 1;
    else if (outras == 1 && validadeOutra.isValid() && validadeOutra >= QDateTime(hoje.addDays(1), QTime(0, 0))) d = 1;
    DatasCopia r;
    r.dataHora = d == 1 ? QDateTime(dataHora.date().addDays(1), QTime(h, 0)) : dataHora;
    if (h != 0) {
        r.inicio = QDateTime(hoje.addDays(d), QTime(h, 0));
        r.fim = QDateTime(hoje.addDays(d + 1), QTime(h - 1, 59));
    } else {
        // Hour 0 needs its own case, since h - 1 would be -1, not a valid time. The day runs from
        // 00:00 to 23:59.
        r.inicio = QDateTime(hoje.addDays(d), QTime(0, 0));
        r.fim = QDateTime(hoje.addDays(d), QTime(23, 59));
    }
    return r;
}

namespace {

// The copy's date rules against the attendance's other prescriptions.
DatasCopia copiaDatas(db::Database& banco, db::Transaction& t, int novo, int atendimento, const QDateTime& dataHora, int h,
                      const QDateTime& agora)
{
    // The copy already exists in this transaction, so it must be left out of the count. NULL is
    // tested separately because in SQL NULL <> 'S' is not true.
    const QString filtro = QStringLiteral("WHERE (INTERCORRENCIA IS NULL OR INTERCORRENCIA <> 'S') AND A_NOTAMED <> :NOVO "
                                          "AND CODIGOCPS = :CPS AND CAST(DATAHORA AS DATE) = :DIA");
    db::Query q(&banco, &t);
    q.setSql(QStringLiteral("SELECT COUNT(*), MAX(DATAHORAVALIDADE) FROM NOTAMED ") + filtro);
    q.setParam(QStringLiteral("NOVO"), novo);
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.setParam(QStringLiteral("DIA"), dataHora.date());
    q.open();
    // An aggregate without GROUP BY returns one row even when nothing matches: the count is 0 and
    // MAX is null, passed on as an invalid date.
    const int outras = q.field(0)->asInteger();
    const QDateTime validade = q.field(1)->isNull() ? QDateTime() : q.field(1)->asDateTime();
    return DatasDaCopia(dataHora, h, outras, validade, agora);
}

}  // namespace

int CopiaPrescricao(db::Database& banco, const PedidoCopia& p)
{
    db::Transaction t(&banco);
    try {
        db::Query copia(&banco, &t);
        copia.setSql(QStringLiteral("SELECT INDICE FROM COPIANOTAMED(:NOTAMED, :USUARIO)"));
        copia.setParam(QStringLiteral("NOTAMED"), p.nota);
        copia.setParam(QStringLiteral("USUARIO"), p.usuario);
        copia.open();
        const int novo = copia.field(0)->asInteger();
        copia.close();

        db::Query cab(&banco, &t);
        cab.setSql(QStringLiteral("SELECT CODIGOCPS, DATAHORA, DATAHORAVALIDADEINI, DATAHORAVALIDADE, HORAINICIO, A_MEDICOS "
                                  "FROM NOTAMED WHERE A_NOTAMED = :NOTA"));
        cab.setParam(QStringLiteral("NOTA"), novo);
        cab.open();
        const int atendimento = p.atendimento > 0 ? p.atendimento : cab.field(0)->asInteger();
        QDateTime dataHora = cab.field(1)->asDateTime();
        // Kept as QVariant so that a null date can be written back as null.
        QVariant inicio = cab.field(2)->value(), fim = cab.field(3)->value(), horaInicio = cab.field(4)->value();
        const QVariant medico = p.medico > 0 ? QVariant(p.medico) : cab.field(5)->value();
        cab.close();

        // Only a whole hour dates the copy; otherwise it keeps the procedure's dates.
        bool hora = false;
        // "07" gives 7; an empty text or "7:30" fails the conversion and leaves the dates alone.
        const int h = p.inicioPrescricao.trimmed().toInt(&hora);
        if (hora && h >= 0 && h <= 23) {
            const DatasCopia d = copiaDatas(banco, t, novo, atendimento, dataHora, h, p.agora.isValid() ? p.agora : QDateTime::currentDateTime());
            dataHora = d.dataHora;
            inicio = d.inicio;
            fim = d.fim;
            horaInicio = h;
        }
        // The copy begins where the attendance's previous prescription ends.
        if (!inicio.isNull()) {
            Validade v{inicio.toDateTime(), fim.toDateTime(), horaInicio.toInt()};
            v = EncostaNaAnterior(v, FimDaAnterior(banco, t, atendimento, novo, v.inicio));
            // Only the start and its hour are replaced when the start has moved; fim stays as it
            // was.
            if (v.inicio != inicio.toDateTime()) {
                inicio = v.inicio;
                horaInicio = v.horaInicio;
            }
        }
        db::Query u(&banco, &t);
        u.setSql(QStringLiteral("UPDATE NOTAMED SET IMPRESSO = NULL, DATAHORATRAVA = NULL, CODIGOCPS = :CPS, A_MEDICOS = :MEDICO, "
                                "DATAHORA = :DATAHORA, DATAHORAVALIDADEINI = :INICIO, DATAHORAVALIDADE = :FIM, HORAINICIO = :HORA, "
                                "IP = :IP, VERSAO = :VERSAO WHERE A_NOTAMED = :NOTA"));
        u.setParam(QStringLiteral("CPS"), atendimento);
        u.setParam(QStringLiteral("MEDICO"), medico);
        u.setParam(QStringLiteral("DATAHORA"), dataHora);
        u.setParam(QStringLiteral("INICIO"), inicio);
        u.setParam(QStringLiteral("FIM"), fim);
        u.setParam(QStringLiteral("HORA"), horaInicio);
        // Longer texts are cut to 16 characters here and to 20 for the version.
        u.setParam(QStringLiteral("IP"), p.ip.left(16));
        u.setParam(QStringLiteral("VERSAO"), p.versao.left(20));
        u.setParam(QStringLiteral("NOTA"), novo);
        u.execSQL();
        t.commit();
        return novo;
    } catch (...) {
        // The failure may have left no transaction open, so that is checked before the rollback;
        // the error then goes on to the caller.
        if (t.inTransaction()) t.rollback();
        throw;
    }
}

}  // namespace prescricao
