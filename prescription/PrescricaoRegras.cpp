/*
 * Decides when a prescription is valid, whether its rows may be changed and which database
 * attachment holds the right to edit it. HoraInicioDia gives the start hour, ValidadePrimeira or
 * ValidadeSeguinte build a period from it, and EncostaNaAnterior can pull the start back to the
 * end that FimDaAnterior finds. The edit claim is a row of NOTAMED_EDICAO tied to a connection
 * number, so a claim whose attachment is gone can be taken over. ReservaEdicao and LiberaEdicao
 * work in transactions of their own.
 */
#include "prescription/PrescricaoRegras.h"

#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace prescricao {

namespace {

QDateTime prescRegrasAs(const QDate& dia, int hora) { return QDateTime(dia, QTime(hora, 0)); }

// The holder of the claim as committed, with whether its attachment still lives.
bool prescRegrasLeTitular(db::Database& banco, db::Transaction& t, int nota, Titular* titular, QVariant* conexao, bool* minha,
                          bool* viva)
{
    // False means there is no claim row, and the output arguments are then untouched. A row with a
    // null CONEXAO comes out as neither own nor alive, so it can be taken over. The left join
    // keeps a holder who is not in USUARIOS, with an empty name.
    db::Query q(&banco, &t);
    q.setSql(QStringLiteral(
        "SELECT E.USUARIO, U.A_NOME, E.ESTACAO, E.DESDE, E.CONEXAO, "
        "CASE WHEN E.CONEXAO = CURRENT_CONNECTION THEN 1 ELSE 0 END, "
        "(SELECT COUNT(*) FROM MON$ATTACHMENTS M WHERE M.MON$ATTACHMENT_ID = E.CONEXAO) "
        "FROM NOTAMED_EDICAO E LEFT JOIN USUARIOS U ON (U.CODIGO = E.USUARIO) WHERE E.A_NOTAMED = :NOTA"));
    q.setParam(QStringLiteral("NOTA"), nota);
    q.open();
    if (q.isEmpty()) return false;
    if (titular) {
        titular->usuario = q.field(0)->asInteger();
        titular->nome = q.field(1)->asString().trimmed();
        titular->estacao = q.field(2)->asString().trimmed();
        titular->desde = q.field(3)->asDateTime();
    }
    *conexao = q.field(4)->value();
    *minha = q.field(5)->asInteger() == 1;
    *viva = q.field(6)->asInteger() > 0;
    return true;
}

}  // namespace

int HoraInicioDia(const QString& parametro, const QString& config)
{
    // An hour out of range counts like text that is no number: "0" with config "7" gives 7, and
    // "24" with an empty config gives 10.
    bool ok = false;
    const int p = parametro.trimmed().toInt(&ok);
    if (ok && p >= 1 && p <= 23) return p;
    const int c = config.trimmed().toInt(&ok);
    if (ok && c >= 1 && c <= 23) return c;
    return 10;
}

// With p = 10: at 05:00, 5 + 3 < 10, so a short period ends today at 09:59; at 08:00 the start
// hour is near, so it runs from today 10:00 to tomorrow 09:59; at 14:00 it runs from the hour of
// dataHora to tomorrow 09:59. The case is chosen by agora, while horaInicio comes from dataHora
// with the minutes dropped.
Validade ValidadePrimeira(const QDateTime& dataHora, const QDateTime& agora, int p)
{
    Validade v;
    v.horaInicio = dataHora.time().hour();
    const QDate hoje = agora.date();
    const int hora = agora.time().hour();
    // Each period ends one minute before the day's start hour.
    if (hora + 3 < p) {
        v.inicio = prescRegrasAs(hoje, v.horaInicio);
        v.fim = prescRegrasAs(hoje, p).addSecs(-60);
    } else if (hora < p) {
        v.inicio = prescRegrasAs(hoje, p);
        v.fim = prescRegrasAs(hoje.addDays(1), p).addSecs(-60);
    } else {
        v.inicio = prescRegrasAs(hoje, v.horaInicio);
        v.fim = prescRegrasAs(hoje.addDays(1), p).addSecs(-60);
    }
    return v;
}

Validade ValidadeSeguinte(int horaInicio, int outrasNoDia, const QDateTime& agora)
{
    Validade v;
    v.horaInicio = horaInicio;
    QDate dia = agora.date();
    // With horaInicio 10 and one other prescription, at 08:00 the new one still starts today at
    // 10:00, but at 11:00 it starts tomorrow. With two others it is tomorrow at any hour.
    if (!(outrasNoDia == 0 || (outrasNoDia == 1 && agora.time().hour() < horaInicio))) dia = dia.addDays(1);
    v.inicio = prescRegrasAs(dia, horaInicio);
    v.fim = prescRegrasAs(dia.addDays(1), horaInicio).addSecs(-60);
    return v;
}

Validade EncostaNaAnterior(Validade v, const QDateTime& fimAnterior)
{
    if (!fimAnterior.isValid() || !v.inicio.isValid()) return v;
    const QDateTime seguinte = fimAnterior.addSecs(60);
    // A previous end of 09:59 and a start of 14:00 move the start to 10:00; the end stays, so the
    // period grows. A start of 10:00 is already adjacent and stays, and a gap of 24 hours or more
    // is left open.
    if (seguinte >= v.inicio || fimAnterior.secsTo(v.inicio) >= 24 * 3600) return v;
    v.inicio = seguinte;
    v.horaInicio = seguinte.time().hour();
    return v;
}

QDateTime FimDaAnterior(db::Database& banco, db::Transaction& t, int atendimento, int nota, const QDateTime& inicio)
{
    db::Query q(&banco, &t);
    q.setSql(QStringLiteral("SELECT MAX(DATAHORAVALIDADE) FROM NOTAMED WHERE CODIGOCPS = :CPS AND A_NOTAMED <> :NOTA "
                            "AND COALESCE(INTERCORRENCIA, 'N') <> 'S' AND DATAHORAVALIDADE <= :INICIO"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.setParam(QStringLiteral("NOTA"), nota);
    q.setParam(QStringLiteral("INICIO"), inicio);
    q.open();
    // MAX without GROUP BY returns one row even when nothing matches, so the lack of a previous
    // prescription shows as a null field, not as an empty result.
    const QDateTime fim = q.field(0)->isNull() ? QDateTime() : q.field(0)->asDateTime();
    q.close();
    return fim;
}

// The order of the tests decides which text the user sees. liberaAcesso lifts only the first two
// refusals: a locked prescription is still refused at the end unless suspendendo is set. Without
// liberaAcesso, a locked one needs both colunaSuspenso and suspendendo. An invalid dataHora skips
// the day test.
QString RecusaEdicao(const Edicao& e, const QDate& hoje)
{
    const bool travada = e.impresso.trimmed() == QLatin1String("S");
    if (!e.liberaAcesso && e.dataHora.isValid() && e.dataHora < QDateTime(hoje, QTime(0, 0)))
        return QStringLiteral("Impossivel alterar Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.");
    if (!e.liberaAcesso && travada && !e.colunaSuspenso) return QStringLiteral("Impossível modificar. Prescrição após travamento.");
    if (!e.copiando && e.usuarioCriou.trimmed() != e.usuario.trimmed())
        return QStringLiteral("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia.");
    if (!e.suspendendo && travada)
        return QStringLiteral("Impossível modificar. Prescrição após travamento.\rSe precisar suspender, utilize botão direito sobre o item");
    return QString();
}

bool ReservaEdicao(db::Database& banco, int nota, int usuario, const QString& estacao, Titular* titular)
{
    db::Transaction t(&banco);
    // Without waiting, a row locked by another transaction raises an error at once instead of
    // blocking this workstation.
    t.setWait(false);
    try {
        QVariant conexao;
        bool minha = false, viva = false;
        const bool existe = prescRegrasLeTitular(banco, t, nota, titular, &conexao, &minha, &viva);
        // A claim of this attachment, or one whose attachment is gone, passes on and is rewritten
        // by the update below.
        if (existe && !minha && viva) {
            t.rollback();
            return false;
        }
        db::Query w(&banco, &t);
        if (existe) {
            // Taken over only as it was read: a claim written meanwhile by
            // another workstation leaves no row to change.
            w.setSql(QStringLiteral("UPDATE NOTAMED_EDICAO SET USUARIO = :USUARIO, ESTACAO = :ESTACAO, CONEXAO = CURRENT_CONNECTION, "
                                    "DESDE = CURRENT_TIMESTAMP WHERE A_NOTAMED = :NOTA AND CONEXAO IS NOT DISTINCT FROM :LIDA"));
            w.setParam(QStringLiteral("LIDA"), conexao);
        } else {
            w.setSql(QStringLiteral("INSERT INTO NOTAMED_EDICAO (A_NOTAMED, USUARIO, ESTACAO, CONEXAO, DESDE) "
                                    "VALUES (:NOTA, :USUARIO, :ESTACAO, CURRENT_CONNECTION, CURRENT_TIMESTAMP)"));
        }
        w.setParam(QStringLiteral("NOTA"), nota);
        w.setParam(QStringLiteral("USUARIO"), usuario);
        w.setParam(QStringLiteral("ESTACAO"), estacao.left(60));
        if (w.execSQL() == 1) {
            t.commit();
            return true;
        }
    } catch (const db::Error&) {
        // Another workstation claimed it at the same moment.
    }
    if (t.inTransaction()) t.rollback();
    // A fresh transaction can see what was committed since t began, so titular names the current
    // holder. When no row is found, titular keeps what the first read gave.
    db::Transaction l(&banco);
    QVariant conexao;
    bool minha = false, viva = false;
    prescRegrasLeTitular(banco, l, nota, titular, &conexao, &minha, &viva);
    l.rollback();
    return false;
}

void LiberaEdicao(db::Database& banco, int nota)
{
    db::Transaction t(&banco);
    db::Query q(&banco, &t);
    // Matching the connection leaves alone a claim that another attachment has taken in the
    // meantime.
    q.setSql(QStringLiteral("DELETE FROM NOTAMED_EDICAO WHERE A_NOTAMED = :NOTA AND CONEXAO = CURRENT_CONNECTION"));
    q.setParam(QStringLiteral("NOTA"), nota);
    q.execSQL();
    t.commit();
}

QString TextoEmEdicao(const Titular& t)
{
    QString quem = t.nome.isEmpty() ? QStringLiteral("usuário ") + QString::number(t.usuario) : t.nome;
    QString texto = QStringLiteral("Prescrição em edição por ") + quem;
    if (!t.estacao.isEmpty()) texto += QStringLiteral(" na estação ") + t.estacao;
    if (t.desde.isValid()) texto += QStringLiteral(" desde ") + t.desde.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    return texto + QStringLiteral(".\rTente novamente quando a edição terminar.");
}

}  // namespace prescricao
