/*
 * Builds the SQL conditions and ordering of the authorisation work list and carries out the
 * changes to its items in SOLICITAGUIA2. A change runs as a lambda under comEspera: it opens a
 * Mudanca, checks what it read, writes through roda and commits, and a lock conflict runs the
 * whole lambda again in a new transaction. Except in AssociaOutrosItens, leItem comes first in
 * that transaction, so checks and writes concern the same locked row. The condition builders touch
 * no database; they return text whose :CA_P<n> numbers match positions in valores.
 */
#include "authorizations/ControleAutorizaRegras.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace controleautoriza {

namespace ca_regras_local {

// A statement of the change's own transaction, its :CA_P<n> parameters bound in order.
void roda(db::Database& banco, db::Transaction& tr, const QString& sql, const QVariantList& valores = {})
{
    // Nothing is committed here: the write stays pending in tr until the calling change commits,
    // so several calls stand or fall together. Two values bind CA_P0 and CA_P1, so the SQL must
    // number its parameters from 0 without gaps.
    db::Query q(&banco, &tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("CA_P%1").arg(i), valores[i]);
    q.execSQL();
}

// Snapshot of what the checks need. data and marcacao stay QVariant because NULL has a meaning of
// its own there: no authorisation date, no booking link. With existe false the other fields are
// mere defaults.
struct Item {
    bool existe = false;
    int status = 0;
    QVariant data, marcacao;
    int paciente = 0;
    QString tipo;
};

// The item with its request, read under lock in the change's transaction so
// that a row another workstation holds is waited for here, briefly.
Item leItem(db::Database& banco, db::Transaction& tr, int indice)
{
    // Setting INDICE to itself alters no value but makes this transaction the row's writer until
    // it ends. An unknown indice matches no row and raises nothing here; the empty SELECT below is
    // what reports it.
    roda(banco, tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET INDICE = INDICE WHERE INDICE = :CA_P0"), {indice});
    db::Query q(&banco, &tr);
    // The LEFT JOIN keeps an item whose SOLICITAGUIA row is absent; an inner join would make
    // leItem report that item as inexistent.
    q.setSql(QStringLiteral("SELECT S2.STATUS, S2.DATA, S2.MARCACAO, S.CODIGOPAC, S.TIPOGUIA FROM SOLICITAGUIA2 S2 "
                            "LEFT JOIN SOLICITAGUIA S ON S.NUMERO = S2.CODIGOCPS2 WHERE S2.INDICE = :CA_P0"));
    q.setParam(QStringLiteral("CA_P0"), indice);
    q.open();
    Item it;
    if (q.isEmpty()) return it;
    it.existe = true;
    it.status = q.fieldByName(QStringLiteral("STATUS"))->asInteger();
    it.data = q.fieldByName(QStringLiteral("DATA"))->value();
    it.marcacao = q.fieldByName(QStringLiteral("MARCACAO"))->value();
    it.paciente = q.fieldByName(QStringLiteral("CODIGOPAC"))->asInteger();
    it.tipo = q.fieldByName(QStringLiteral("TIPOGUIA"))->asString().trimmed();
    return it;
}

// Admissions (kind "1" and below) are booked in the surgical schedule, the
// other kinds in the appointment book, extensions included, where the
// booking action sends them.
bool naCirurgia(const QString& tipo) { return tipo.isEmpty() || tipo < QLatin1String("2"); }

// Test existe before paciente: for a booking not found, paciente is the default 0 and data an
// invalid date.
struct Agendamento {
    bool existe = false;
    QDate data;
    int paciente = 0;
};

// Looks numero up in one table only, so cirurgia must fit the booking: the same number in the
// other table is a different one. Unlike leItem, it is a plain read that does not first write to
// the row.
Agendamento leAgendamento(db::Database& banco, db::Transaction& tr, bool cirurgia, int numero)
{
    db::Query q(&banco, &tr);
    q.setSql(cirurgia ? QStringLiteral("SELECT DATA, CODIGOPAC FROM MARCACIRURGIA WHERE NUMERO = :CA_P0")
                      : QStringLiteral("SELECT DATA, CODIGOPAC FROM MARCACAO WHERE NUMERO = :CA_P0"));
    q.setParam(QStringLiteral("CA_P0"), numero);
    q.open();
    Agendamento a;
    if (q.isEmpty()) return a;
    a.existe = true;
    a.data = q.fieldByName(QStringLiteral("DATA"))->asDate();
    a.paciente = q.fieldByName(QStringLiteral("CODIGOPAC"))->asInteger();
    return a;
}

// Has to be created inside the lambda given to comEspera, so that each try gets a fresh
// transaction with the short lock wait.
class Mudanca {
public:
    // Its lock wait is the whole wait of comEspera: a row held longer is
    // told as held, not waited on once per try.
    explicit Mudanca(db::Database& banco) : tr(&banco) { tr.setLockTimeout(EsperaTrava); }
    db::Transaction tr;
};


// Runs a change in a transaction of its own, trying again for a few seconds
// while another workstation holds the row; then its lock conflict goes to
// the caller. Nothing ever waits on an open-ended lock.
template <class F>
auto comEspera(F&& f) -> decltype(f())
{
    // Started outside the loop, so it measures all the tries together and not the last one.
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            return f();
        } catch (const db::Error& e) {
            // A try that spent its full 3 s lock wait finds 3000 ms gone and rethrows at once. A
            // conflict reported after 100 ms is retried until the clock passes that mark. Errors
            // other than lock conflicts leave on the first try.
            if (!ErroDeTrava(e) || relogio.elapsed() >= EsperaTrava * 1000) throw;
        }
        QThread::msleep(250);
    }
}

}  // namespace ca_regras_local

using namespace ca_regras_local;

// The first code is enough alone; the second counts only together with one of the last two.
// Without such a companion it is no lock conflict, and comEspera rethrows it without a retry.
bool ErroDeTrava(const db::Error& e)
{
    return e.hasCode(335544345) || (e.hasCode(335544336) && (e.hasCode(335544878) || e.hasCode(335544451)));
}

// The table is indexed by the Status value, so its order must follow the enum: 4 gives "Negado". A
// new status needs an entry here and a higher upper bound.
QString TextoStatus(int status)
{
    static const char* const textos[] = {"Solicitado", "Enviado email", "Autorizado", "Marcado",
                                         "Negado",     "Faturado",      "Cancelado",  "XML"};
    if (status < 0 || status > 7) return QString();
    return QString::fromUtf8(textos[status]);
}

// Filter options follow the order of the control, not that of the codes: option 3 is Negado (4)
// and option 4 is Autorizado (2). Option 0 and anything outside 0 to 8 give -1, which
// CondicaoFiltro takes as no status condition.
int StatusDaOpcao(int opcao)
{
    static const int codigos[] = {-1, Solicitado, EnviadoEmail, Negado, Autorizado, Marcado, Faturado, Cancelado, Xml};
    return opcao >= 0 && opcao < 9 ? codigos[opcao] : -1;
}

// The period always takes :CA_P0 and :CA_P1; later values take the next free number. Only column
// names from the fixed table and range-checked integers are written into the text itself. A dataDe
// outside 0 to 4 falls back to the request date.
Condicao CondicaoFiltro(const Filtro& f)
{
    static const char* const colunas[] = {"SOLICITAGUIA.A_DATA", "SOLICITAGUIA2.DATAMARCACAO", "SOLICITAGUIA2.DATAENVIO",
                                          "SOLICITAGUIA2.DATA", "SOLICITAGUIA2.VALIDADE"};
    Condicao c;
    const int de = f.dataDe >= 0 && f.dataDe < 5 ? f.dataDe : 0;
    QString t;
    if (f.oposto) {
        // The opposite filter asks for requests of the period whose chosen date is empty. With the
        // request date itself chosen, it would have to be both inside the period and NULL, so the
        // filter is refused with texto left empty.
        if (de == 0) {
            c.erro = QStringLiteral("Opção não válida pois campo é obrigatório prenchimento.");
            return c;
        }
        t = QStringLiteral("WHERE (SOLICITAGUIA.A_DATA BETWEEN :CA_P0 AND :CA_P1) AND (%1 IS NULL)").arg(QLatin1String(colunas[de]));
    } else {
        t = QStringLiteral("WHERE (%1 BETWEEN :CA_P0 AND :CA_P1)").arg(QLatin1String(colunas[de]));
    }
    c.valores << f.inicio << f.fim;
    t += QStringLiteral(" AND (SOLICITAGUIA2.DESATIVAR = '0')");
    const int status = StatusDaOpcao(f.opcaoStatus);
    if (status >= 0) t += QStringLiteral(" AND (SOLICITAGUIA2.STATUS = %1)").arg(status);
    // Kind 6 is not a TIPOGUIA value but a test on OPMEAUT; 0 and other values add no condition.
    if (f.tipo == 6) t += QStringLiteral(" AND (SOLICITAGUIA2.OPMEAUT IS NOT NULL)");
    else if (f.tipo >= 1 && f.tipo <= 5) t += QStringLiteral(" AND (SOLICITAGUIA.TIPOGUIA = '%1')").arg(f.tipo);
    if (f.convenio > 0) {
        // The number is taken before the value is appended: valores holds the two dates, so the
        // insurer becomes :CA_P2. Swapping these two lines would name a parameter that has no
        // value.
        t += QStringLiteral(" AND (SOLICITAGUIA.CONVENIO = :CA_P%1)").arg(c.valores.size());
        c.valores << f.convenio;
    }
    if (f.naoAutorizado) t += QStringLiteral(" AND (SOLICITAGUIA2.DATA IS NULL)");
    if (f.opme == 1) t += QStringLiteral(" AND (SOLICITAGUIA2.OPMEAUT = 'S')");
    else if (f.opme == 2) t += QStringLiteral(" AND (SOLICITAGUIA2.OPMEAUT = 'N')");
    c.texto = t;
    return c;
}

// A column name cannot be bound as a parameter, so the origin goes into the SQL as text and must
// pass two tests: a known table prefix, then letters, digits, underscore and dot only.
// "paciente.nome" descending gives "ORDER BY PACIENTE.NOME DESC".
QString OrdemDaColuna(const QString& origem, bool descendente)
{
    // Only the list's own table columns: a computed column has no origin.
    const QString o = origem.trimmed().toUpper();
    // The dot is part of each prefix, so "SOLICITAGUIA2.DATA" matches only its own entry and a
    // longer table name is not taken for a listed one.
    static const QStringList tabelas = {QStringLiteral("SOLICITAGUIA."), QStringLiteral("SOLICITAGUIA2."),
                                        QStringLiteral("PACIENTE."), QStringLiteral("CONVENIO."),
                                        QStringLiteral("SERVICOS."), QStringLiteral("MEDICOSOLICITANTE.")};
    bool ok = false;
    for (const QString& tb : tabelas)
        if (o.startsWith(tb)) ok = true;
    for (const QChar ch : o)
        if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'.')) ok = false;
    if (!ok) return QString();
    return QStringLiteral("ORDER BY ") + o + (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

// Only Autorizado has a condition, and it is checked on the locked row, so no other transaction
// can empty the date between the check and the write.
Resultado MudaStatus(db::Database& banco, int indice, int status)
{
    return comEspera([&] {
        Mudanca m(banco);
        const Item it = leItem(banco, m.tr, indice);
        if (!it.existe) {
            m.tr.rollback();
            return Resultado::ItemInexistente;
        }
        if (status == Autorizado && it.data.isNull()) {
            m.tr.rollback();
            return Resultado::SemDataAutorizacao;
        }
        roda(banco, m.tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = :CA_P0 WHERE INDICE = :CA_P1"), {status, indice});
        m.tr.commit();
        return Resultado::Feito;
    });
}

// Date and password are stored independently, and the status is settled from the row as it was
// before either write. All the updates share one commit.
Resultado RegistraAutorizacao(db::Database& banco, int indice, const QVariant& data, const QString& senha, int usuario)
{
    return comEspera([&] {
        Mudanca m(banco);
        const Item it = leItem(banco, m.tr, indice);
        if (!it.existe) {
            m.tr.rollback();
            return Resultado::ItemInexistente;
        }
        const bool temData = !data.isNull() && data.toDate().isValid();
        const bool temSenha = !senha.trimmed().isEmpty();
        // The comparison relies on the numeric order of Status: 0 and 1 rise to 2, while 3 and
        // above stay. An item at Enviado email (1) given only a password becomes Autorizado (2); a
        // Negado (4) stays 4.
        const int novo = (temData || temSenha) && it.status < Autorizado ? int(Autorizado) : it.status;
        if (temData)
            roda(banco, m.tr,
                 QStringLiteral("UPDATE SOLICITAGUIA2 SET DATA = :CA_P0, USERAUTORIZACAO = :CA_P1, DATAAUTORIZADO = CURRENT_DATE "
                                "WHERE INDICE = :CA_P2"),
                 {data.toDate(), usuario, indice});
        if (temSenha)
            roda(banco, m.tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET SENHA = :CA_P0 WHERE INDICE = :CA_P1"), {senha.trimmed(), indice});
        roda(banco, m.tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = :CA_P0 WHERE INDICE = :CA_P1"), {novo, indice});
        m.tr.commit();
        return Resultado::Feito;
    });
}

// False means nothing was written, either for a blank reason, refused before a transaction is
// opened, or for an unknown item.
bool Desativa(db::Database& banco, int indice, const QString& motivo, int usuario)
{
    // The trimmed copy serves only the blank test; the reason is stored as it was typed. Cutting
    // from the end is enough, since a text of spaces alone shrinks to nothing.
    QString limpo = motivo;
    while (!limpo.isEmpty() && limpo.back().isSpace()) limpo.chop(1);
    if (limpo.isEmpty()) return false;
    return comEspera([&] {
        Mudanca m(banco);
        if (!leItem(banco, m.tr, indice).existe) {
            m.tr.rollback();
            return false;
        }
        roda(banco, m.tr,
             QStringLiteral("UPDATE SOLICITAGUIA2 SET DESATIVAR = '1', DESATIVARMOTIVO = :CA_P0, USERDESATIVAR = :CA_P1, "
                            "DATADESATIVAR = CURRENT_DATE WHERE INDICE = :CA_P2"),
             {motivo, usuario, indice});
        m.tr.commit();
        return true;
    });
}

// For base 8 and 4 billed, p is 50, giving "50.00%" and faixa 1. The band comes from the unrounded
// ratio. An empty base returns before the division and leaves *faixa untouched, so the caller must
// set it beforehand if it reads it.
QString Aproveitamento(int base, int faturados, int* faixa)
{
    if (base <= 0) return QString();
    const double p = faturados * 100.0 / base;
    if (faixa) *faixa = p >= 51 ? 2 : p >= 30 ? 1 : 0;
    return QString::number(p, 'f', 2) + QLatin1Char('%');
}

// False covers two outcomes: no item or no link, where nothing is written, and a link that no
// longer holds, where its removal is committed.
bool ConfereMarcacao(db::Database& banco, int indice, int usuario)
{
    return comEspera([&] {
        Mudanca m(banco);
        const Item it = leItem(banco, m.tr, indice);
        if (!it.existe || it.marcacao.isNull()) {
            m.tr.rollback();
            return false;
        }
        // The table is derived from the request's kind: an empty kind or "1" looks in
        // MARCACIRURGIA, "2" and above in MARCACAO.
        const Agendamento a = leAgendamento(banco, m.tr, naCirurgia(it.tipo), it.marcacao.toInt());
        const bool vale = a.existe && a.paciente == it.paciente;
        if (vale) {
            roda(banco, m.tr,
                 QStringLiteral("UPDATE SOLICITAGUIA2 SET DATAMARCACAO = :CA_P0, USERMARCADO = :CA_P1, DATAMARC = CURRENT_DATE "
                                "WHERE INDICE = :CA_P2"),
                 {a.data, usuario, indice});
        } else {
            // Only a Marcado status depends on the link, so 3 falls back to 2; a Faturado (5), for
            // instance, loses the link but keeps its status.
            roda(banco, m.tr,
                 QStringLiteral("UPDATE SOLICITAGUIA2 SET MARCACAO = NULL, STATUS = :CA_P0 WHERE INDICE = :CA_P1"),
                 {it.status == Marcado ? int(Autorizado) : it.status, indice});
        }
        m.tr.commit();
        return vale;
    });
}

// Here the caller names the booking table, whereas ConfereMarcacao derives it from the request's
// kind. Both checks come before the first write, and the item's earlier link and status are then
// replaced whatever they were.
bool VinculaMarcacao(db::Database& banco, int indice, int marcacao, int usuario, const QString& observacao, bool cirurgia)
{
    return comEspera([&] {
        Mudanca m(banco);
        const Item it = leItem(banco, m.tr, indice);
        if (!it.existe) {
            m.tr.rollback();
            return false;
        }
        const Agendamento a = leAgendamento(banco, m.tr, cirurgia, marcacao);
        if (!a.existe || a.paciente != it.paciente) {
            m.tr.rollback();
            return false;
        }
        // An empty observation keeps the one already on the booking; a longer one is cut to its
        // first 100 characters.
        if (!observacao.isEmpty())
            roda(banco, m.tr,
                 cirurgia ? QStringLiteral("UPDATE MARCACIRURGIA SET OBSERVACAO = :CA_P0 WHERE NUMERO = :CA_P1")
                          : QStringLiteral("UPDATE MARCACAO SET OBSERVACAO = :CA_P0 WHERE NUMERO = :CA_P1"),
                 {observacao.left(100), marcacao});
        roda(banco, m.tr,
             QStringLiteral("UPDATE SOLICITAGUIA2 SET MARCACAO = :CA_P0, STATUS = :CA_P1, DATAMARCACAO = :CA_P2, "
                            "USERMARCADO = :CA_P3, DATAMARC = CURRENT_DATE WHERE INDICE = :CA_P4"),
             {marcacao, int(Marcado), a.data, usuario, indice});
        m.tr.commit();
        return true;
    });
}

// The source item is read without leItem's lock, so the wait for held rows happens at the UPDATE.
// A conflict there repeats the reading and the count too. Zero means either that the item has no
// link or that no other item lacked one.
int AssociaOutrosItens(db::Database& banco, int indice)
{
    return comEspera([&] {
        Mudanca m(banco);
        db::Query q(&banco, &m.tr);
        q.setSql(QStringLiteral("SELECT CODIGOCPS2, MARCACAO, STATUS, DATAMARCACAO FROM SOLICITAGUIA2 WHERE INDICE = :CA_P0"));
        q.setParam(QStringLiteral("CA_P0"), indice);
        q.open();
        if (q.isEmpty() || q.fieldByName(QStringLiteral("MARCACAO"))->isNull()) return 0;
        // The order is that of the UPDATE's parameters below, with the request number last; the
        // count uses the same value as v[3]. The values are copied out because q is closed next.
        const QVariantList v = {q.fieldByName(QStringLiteral("MARCACAO"))->value(), q.fieldByName(QStringLiteral("STATUS"))->value(),
                                q.fieldByName(QStringLiteral("DATAMARCACAO"))->value(),
                                q.fieldByName(QStringLiteral("CODIGOCPS2"))->value()};
        q.close();
        db::Query c(&banco, &m.tr);
        c.setSql(QStringLiteral("SELECT COUNT(*) FROM SOLICITAGUIA2 WHERE CODIGOCPS2 = :CA_P0 AND MARCACAO IS NULL"));
        c.setParam(QStringLiteral("CA_P0"), v[3]);
        c.open();
        // Counted before the UPDATE, since afterwards no row of the request would match MARCACAO
        // IS NULL. The source item already has a link, so it is neither counted nor rewritten.
        const int n = c.field(0)->asInteger();
        c.close();
        roda(banco, m.tr,
             QStringLiteral("UPDATE SOLICITAGUIA2 SET MARCACAO = :CA_P0, STATUS = :CA_P1, DATAMARCACAO = :CA_P2 "
                            "WHERE CODIGOCPS2 = :CA_P3 AND MARCACAO IS NULL"),
             v);
        m.tr.commit();
        return n;
    });
}

}  // namespace controleautoriza

namespace controleautoriza {

Condicao CondicaoBusca(Busca busca, qint64 valor)
{
    Condicao c;
    c.texto = busca == Busca::Paciente ? QStringLiteral("WHERE (SOLICITAGUIA.CODIGOPAC = :CA_P0) AND (SOLICITAGUIA2.DESATIVAR = '0')")
                                       : QStringLiteral("WHERE (SOLICITAGUIA.NUMERO = :CA_P0) AND (SOLICITAGUIA2.DESATIVAR = '0')");
    c.valores << valor;
    return c;
}

// On failure valor is 0 and erro holds the message; on success erro is left alone. Surrounding
// spaces are accepted, while "12a", an empty text or a number beyond 64 bits fails.
bool NumeroDigitado(const QString& texto, qint64& valor, QString& erro)
{
    bool ok = false;
    valor = texto.trimmed().toLongLong(&ok);
    if (!ok) erro = QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.trimmed());
    return ok;
}

// Case and surrounding spaces are ignored, so " s" passes; the caller's text itself is not
// changed.
bool AvisouValido(const QString& valor)
{
    const QString v = valor.trimmed().toUpper();
    return v == QLatin1String("S") || v == QLatin1String("N");
}

// Only DATA is emptied; the user and day stamps stay, so TextoAuditoria still shows the
// authorisation. MudaStatus refuses Autorizado for the item until a date is stored again.
Resultado LimpaDataAutorizacao(db::Database& banco, int indice)
{
    return comEspera([&] {
        Mudanca m(banco);
        if (!leItem(banco, m.tr, indice).existe) {
            m.tr.rollback();
            return Resultado::ItemInexistente;
        }
        roda(banco, m.tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET DATA = NULL WHERE INDICE = :CA_P0"), {indice});
        m.tr.commit();
        return Resultado::Feito;
    });
}

// Row locks pile up until the single commit, so one row held elsewhere fails the whole try and no
// item of it is stored. The count starts inside the lambda so that a retry begins again at 0.
int MarcaTodosXml(db::Database& banco, const QList<int>& indices)
{
    return comEspera([&] {
        Mudanca m(banco);
        int n = 0;
        for (const int indice : indices) {
            // An index without a row is skipped and not counted; the rest of the list goes on.
            if (!leItem(banco, m.tr, indice).existe) continue;
            roda(banco, m.tr, QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = :CA_P0 WHERE INDICE = :CA_P1"), {int(Xml), indice});
            ++n;
        }
        m.tr.commit();
        return n;
    });
}

// An unknown item gives an empty text. The inclusion lines are always written; the change and each
// step appear only when their user code is not 0.
QString TextoAuditoria(db::Database& banco, int indice)
{
    db::Transaction tr(&banco);
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral(
        "SELECT S.USER1, S.DATA1, S.USER2, S.DATA2, I.USERENVIADO, I.DATAENVIO, I.USERAVISADO, I.DATAAVISADO, I.USERMOTIVO, "
        "I.DATAMOTIVO, I.USERMARCADO, I.DATAMARC, I.USERAUTORIZACAO, I.DATAAUTORIZADO "
        "FROM SOLICITAGUIA2 I LEFT JOIN SOLICITAGUIA S ON S.NUMERO = I.CODIGOCPS2 WHERE I.INDICE = :CA_P0"));
    q.setParam(QStringLiteral("CA_P0"), indice);
    q.open();
    if (q.isEmpty()) return QString();
    // Runs one query per name while q stays open on its row, as the column names are read from
    // there. A_NOME is preferred, NOME stands in when it is NULL, and a code without a user gives
    // an empty name.
    const auto nome = [&](const char* coluna) {
        db::Query u(&banco, &tr);
        u.setSql(QStringLiteral("SELECT COALESCE(A_NOME, NOME) FROM USUARIOS WHERE CODIGO = :CA_P0"));
        u.setParam(QStringLiteral("CA_P0"), q.fieldByName(QLatin1String(coluna))->asInteger());
        u.open();
        return u.isEmpty() ? QString() : u.field(0)->asString().trimmed();
    };
    // Date columns print without a time, others with it, so the format follows the column's type;
    // NULL prints nothing.
    const auto dia = [&](const char* coluna) {
        const QVariant v = q.fieldByName(QLatin1String(coluna))->value();
        if (v.isNull()) return QString();
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    const auto usado = [&](const char* coluna) { return q.fieldByName(QLatin1String(coluna))->asInteger() != 0; };
    QString t = QStringLiteral("Responsável pela inclusão:") + nome("USER1") + QLatin1Char('\n') + QStringLiteral("Data da Inclusão:") + dia("DATA1")
                + QLatin1Char('\n');
    if (usado("USER2"))
        t += QStringLiteral("Responsável pela Ult. Alteração:") + nome("USER2") + QLatin1Char('\n') + QStringLiteral("Data da Alteração:")
             + dia("DATA2") + QLatin1Char('\n');
    // The order of the rows is the order of the text. Each row pairs a user column with its date
    // column, so a new step also needs both in the SELECT above.
    const struct {
        const char* rotulo;
        const char* usuario;
        const char* data;
    } passos[] = {{"Responsável pelo Envio  :", "USERENVIADO", "DATAENVIO"},
                  {"Responsável pelo Aviso  :", "USERAVISADO", "DATAAVISADO"},
                  {"Responsável pelo Motivo  :", "USERMOTIVO", "DATAMOTIVO"},
                  {"Responsável pela Marcação  :", "USERMARCADO", "DATAMARC"},
                  {"Responsável pela Autorização  :", "USERAUTORIZACAO", "DATAAUTORIZADO"}};
    for (const auto& p : passos)
        if (usado(p.usuario))
            t += QLatin1Char('\n') + QString::fromUtf8(p.rotulo) + nome(p.usuario) + QLatin1Char('\n') + QStringLiteral("No dia   : ")
                 + dia(p.data);
    tr.rollback();
    return t;
}

}  // namespace controleautoriza
