/*
 * Answers the bulletin window's questions about company, attendance, user and service with short
 * queries, and holds the checks and writes that go with them. Single-value lookups pass through
 * one helper, while the others build their own query; all of them run on the shared Fatura
 * connection and TransFatura transaction. Copying a model is the one operation wrapped in a
 * transaction unit, since it takes two dependent statements.
 */
#include "surgery/BoletimRegras.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace boletim {

namespace {

// Returns the first column of the first row. With no row it gives an invalid QVariant, which
// counts as null and converts to an empty string or 0, so callers need no separate test for a
// missing record.
QVariant regrasValor(const QString& sql, const QString& nome = QString(), const QVariant& valor = QVariant())
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    if (!nome.isEmpty()) q.setParam(nome, valor);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

}  // namespace

QString tipoEmpresa()
{
    return regrasValor(QStringLiteral("SELECT FIRST 1 TIPOEMPRESA FROM EMPRESAS ORDER BY CODIGO")).toString().trimmed();
}

bool atendimentoDeAlta(qint64 cps)
{
    if (cps <= 0) return false;
    return !regrasValor(QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = :CPS"), QStringLiteral("CPS"), cps).isNull();
}

// Returns 0 when the pair has no bulletin. The query sets no order, so if several matched, which
// one comes back is undefined.
qint64 boletimExistente(qint64 cps, qint64 tratamento)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("select numero from notasala1"), QStringLiteral("where codigoint = :CPS and tratamento = :TRATAMENTO")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("TRATAMENTO"), tratamento);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asLargeInt();
}

QString apelidoUsuario(const QString& codigo)
{
    return regrasValor(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), codigo.toInt())
        .toString()
        .trimmed();
}

// 0 stands for no doctor: nobody logged in, user not found, or no doctor on the user's record.
// copiaModelo relies on this.
int medicoDoUsuario()
{
    if (Sessao().UsuarioEmUso.isEmpty()) return 0;
    return regrasValor(QStringLiteral("SELECT MEDICO FROM USUARIOS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                       Sessao().UsuarioEmUso.toInt())
        .toInt();
}

QString nomeServico(int codigoServ)
{
    return regrasValor(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE CODIGOSERV = :CODIGO"), QStringLiteral("CODIGO"), codigoServ)
        .toString()
        .trimmed();
}

bool dataDistante(const QDateTime& data, const QDate& hoje)
{
    // Both limits are midnights: with hoje on the 10th, the 5th at 00:00 up to the 15th at 00:00
    // is accepted, and the 15th at 00:01 is already distant.
    return data < QDateTime(hoje.addDays(-5), QTime(0, 0)) || data > QDateTime(hoje.addDays(5), QTime(0, 0));
}

QStringList classesAsa()
{
    return {QStringLiteral("Asa I"), QStringLiteral("Asa II"), QStringLiteral("Asa III"), QStringLiteral("Asa IV"), QStringLiteral("Asa V")};
}

// Turns a zero-based list position into the class 1 to 5, clamping first: 0 gives 1, 4 gives 5,
// and -1 (nothing selected) also gives 1.
int classeAsa(int posicao) { return qBound(0, posicao, 4) + 1; }

void validaResumo(db::Query* notaSala, const char* dono, bool senha)
{
    const QString atual = regra::tx(notaSala, dono);
    // A bulletin with no owner recorded passes for any user.
    if (!atual.isEmpty() && atual != Sessao().UsuarioEmUso)
        regra::recusa(ui::MsgKind::Information,
                      QStringLiteral("Somente o usuário que criou esse Boletim poderar alterá-lo\rUsuário: ") + atual);
    // With senha set, a session that has no Reautentica handler aborts just as a failed
    // confirmation does.
    if (senha && (!Sessao().Reautentica || !Sessao().Reautentica())) db::abort();
}

void altaAnestesica(qint64 cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("update inter2 set ALTAANESTESISTA = 'now' where codigoint = :CPS"));
    q.setParam(QStringLiteral("CPS"), cps);
    q.execSQL();
}

qint64 copiaModelo(int nota, qint64 cps)
{
    db::Transaction* tr = SGBD()->TransFatura;
    db::TransactionUnit unidade(tr);
    db::Query copia(SGBD()->Fatura, tr);
    copia.setSql(QStringLiteral("SELECT * FROM COPIANOTA( :NUMERO, :USUARIO )"));
    copia.setParam(QStringLiteral("NUMERO"), nota);
    copia.setParam(QStringLiteral("USUARIO"), Sessao().UsuarioEmUso.toInt());
    copia.open();
    const qint64 novo = copia.isEmpty() ? 0 : copia.fieldByName(QStringLiteral("INDICE"))->asLargeInt();
    copia.close();
    // Checked before the update, which needs the new number to find the copied row.
    if (novo <= 0) throw db::Error(QStringLiteral("COPIANOTA não devolveu o boletim"));
    const int medico = medicoDoUsuario();
    db::Query liga(SGBD()->Fatura, tr);
    liga.setSql(QStringLiteral("UPDATE NOTASALA1 SET CODIGOINT = :CPS, TIPOCOBRANCA = 'H', "
                               "CIRURGIAO = COALESCE(:MEDICO, CIRURGIAO) WHERE NUMERO = :NUMERO"));
    liga.setParam(QStringLiteral("CPS"), cps);
    // A typed null makes COALESCE keep the surgeon copied from the model when the user is not a
    // doctor; passing 0 would overwrite it.
    liga.setParam(QStringLiteral("MEDICO"), medico > 0 ? QVariant(medico) : QVariant(QMetaType(QMetaType::Int)));
    liga.setParam(QStringLiteral("NUMERO"), novo);
    if (liga.execSQL() != 1) throw db::Error(QStringLiteral("O boletim copiado não foi encontrado"));
    // Reached only once the copy exists and exactly one row was linked to the attendance.
    unidade.store();
    return novo;
}

// An empty result means either that the attendance was not found or that its CODIGOPLA is outside
// the four listed; the caller can't tell which.
QString pacienteParaModelo(qint64 cps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT PACIENTE.A_NOME FROM PACIENTE"),
                         QStringLiteral("INNER JOIN CPS1 ON (CPS1.CODIGOPAC = PACIENTE.CODIGOPAC)"),
                         QStringLiteral("WHERE CPS1.CODIGOCPS = :CPS AND CPS1.CODIGOPLA IN (1, 2, 3, 7)")});
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace boletim
