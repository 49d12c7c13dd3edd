#include "data/Navegacao.h"

#include <cmath>
#include <stdexcept>

#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Keys reach these lines as text taken from a field; a whole number is the
// only thing let through to the statement.
qint64 chaveNumerica(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qint64 inteiro = t.toLongLong(&ok);
    if (ok) return inteiro;
    const double real = t.toDouble(&ok);
    if (ok && std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.0e18)
        return static_cast<qint64>(real);
    throw std::invalid_argument(QStringLiteral("Chave de registro inválida: %1").arg(texto).toStdString());
}

QString chave(const QString& texto) { return QString::number(chaveNumerica(texto)); }

// The newest row is the highest key saved. The generator's current value is
// not read for it: other stations draw from it too, and a value drawn by an
// insert not yet stored (or undone) finds no row. The generator's name is
// still checked, as the callers give it with the table.
QString ultimaChave(const QString& c, const QString& t, const QString& gerador)
{
    db::checkGeneratorName(gerador);
    return QStringLiteral("( SELECT MAX( ") + c + QStringLiteral(" ) FROM ") + t + QStringLiteral(" )");
}

}  // namespace

QString SQLPrimeiroRegistro(const QString& c, const QString& t)
{
    return QStringLiteral("WHERE ") + c + QStringLiteral(" = ( SELECT MIN( ") + c + QStringLiteral(" ) FROM ") + t +
           QStringLiteral(")");
}

QString SQLRegistroAnterior(const QString& c, const QString& t, const QString& k, int janela)
{
    const QString atual = chave(k);
    return QStringLiteral("Where ") + c + QStringLiteral("=(SELECT MAX(") + c + QStringLiteral(") FROM ") + t +
           QStringLiteral(" WHERE (") + c + QStringLiteral(" >(") + atual + QStringLiteral(" - ") +
           QString::number(janela) + QStringLiteral(")) AND (") + c + QStringLiteral("<") + atual +
           QStringLiteral("))");
}

QString SQLRegistroAnteriorSimples(const QString& c, const QString& t, const QString& k)
{
    return QStringLiteral("WHERE ") + c + QStringLiteral(" = ( SELECT MAX( ") + c + QStringLiteral(" ) FROM ") + t +
           QStringLiteral(" WHERE ") + c + QStringLiteral(" < ") + chave(k) + QStringLiteral(")");
}

QString SQLCodigoAnterior(const QString& c, const QString& /*t*/, const QString& k)
{
    return QStringLiteral("WHERE ") + c + QStringLiteral(" = ") + QString::number(chaveNumerica(k) - 1);
}

QString SQLProximoRegistro(const QString& c, const QString& t, const QString& k)
{
    return QStringLiteral("Where ") + c + QStringLiteral(" = ( SELECT MIN( ") + c + QStringLiteral(" ) FROM ") + t +
           QStringLiteral(" WHERE ") + c + QStringLiteral(" > ") + chave(k) + QStringLiteral(")");
}

QString SQLUltimoGerado(const QString& c, const QString& t, const QString& g)
{
    return QStringLiteral("WHERE ") + c + QStringLiteral(" = ") + ultimaChave(c, t, g);
}

QString SQLUltimoExistente(const QString& c, const QString& t, const QString& g) { return SQLUltimoGerado(c, t, g); }

QString SQLUltimoRegistro(const QString& c, const QString& t, const QString& g, int /*janela*/, db::Database* banco,
                          db::Transaction* trans)
{
    db::Query q;
    if (banco) {
        q.setDatabase(banco);
        q.setTransaction(trans ? trans : banco->defaultTransaction());
    } else {
        TSGBD* s = SGBD();
        if (!s || !s->Fatura) throw db::Error(QStringLiteral("Banco de dados principal não configurado"));
        q.setDatabase(s->Fatura);
        q.setTransaction(trans ? trans : s->TransFatura);
    }
    q.setSql(QStringLiteral("SELECT ") + ultimaChave(c, t, g) + QStringLiteral(" FROM RDB$DATABASE"));
    q.open();
    const QString achada = q.isEmpty() || q.field(0)->isNull() ? QStringLiteral("0")
                                                                : QString::number(q.field(0)->asLargeInt());
    return QStringLiteral("WHERE ") + c + QStringLiteral(" = ") + achada;
}

void NavegaRegistro(const QString& coluna, const QString& gerador, db::DataSource* fonte, int tipo, int linha,
                    const QString& avisoInicio, const QString& avisoFim)
{
    db::Query* ds = fonte->dataSet();
    const QString tabela = ds->objectName();
    // Controls come back (and repaint the row now current) however the move
    // ends; what their notices raise does not end the program.
    const db::ControlsHeld retoma(*ds);

    qint64 valor = 0;
    if (ds->active() && !ds->isEmpty())
        if (const db::Field* f = ds->findField(coluna); f && !f->isNull()) valor = f->asLargeInt();
    ds->close();

    // The keys are bound, so each kind of move keeps one text and its
    // statement is prepared once per session.
    const auto abre = [&](const QString& where) {
        ds->close();
        ds->setSqlLine(linha, where);
        ds->open();
    };
    const QString igual = QStringLiteral("WHERE ") + coluna + QStringLiteral(" = :NAV_CHAVE");
    switch (tipo) {
    case 1:
        abre(SQLPrimeiroRegistro(coluna, tabela));
        break;
    case 2:
        ds->setParam(QStringLiteral("NAV_CHAVE"), valor - 1);
        abre(igual);
        if (!ds->isEmpty()) break;
        ds->setParam(QStringLiteral("NAV_CHAVE"), valor);
        ds->setParam(QStringLiteral("NAV_INICIO"), valor - JanelaNavegacao);
        abre(QStringLiteral("Where ") + coluna + QStringLiteral("=(SELECT MAX(") + coluna + QStringLiteral(") FROM ") + tabela +
             QStringLiteral(" WHERE (") + coluna + QStringLiteral(" > :NAV_INICIO) AND (") + coluna +
             QStringLiteral(" < :NAV_CHAVE))"));
        if (!ds->isEmpty()) break;
        abre(igual);
        ui::warning(avisoInicio.isEmpty() ? QStringLiteral("Atenção você já está no primeiro registro da tabela") : avisoInicio);
        break;
    case 3:
        ds->setParam(QStringLiteral("NAV_CHAVE"), valor);
        abre(QStringLiteral("Where ") + coluna + QStringLiteral(" = ( SELECT MIN( ") + coluna + QStringLiteral(" ) FROM ") +
             tabela + QStringLiteral(" WHERE ") + coluna + QStringLiteral(" > :NAV_CHAVE)"));
        if (!ds->isEmpty()) break;
        abre(igual);
        ui::warning(avisoFim.isEmpty() ? QStringLiteral("Atenção você já está no ultimo registro da tabela") : avisoFim);
        break;
    case 4:
        abre(SQLUltimoGerado(coluna, tabela, gerador));
        if (!ds->isEmpty()) break;
        ds->close();
        abre(SQLUltimoRegistro(coluna, tabela, gerador, JanelaNavegacao, ds->database(), ds->transaction()));
        break;
    default:
        break;
    }
}

double ProximoCodigo(const QString& gerador, db::Database* banco, db::Transaction* /*trans*/)
{
    // A query of its own (inside currentValue, which also checks the name),
    // in the database's default transaction: the insert handlers that ask
    // for the next key may run while their caller reads a shared query.
    if (!banco) {
        TSGBD* s = SGBD();
        if (!s || !s->Fatura) throw db::Error(QStringLiteral("Banco de dados principal não configurado"));
        banco = s->Fatura;
    }
    return static_cast<double>(banco->currentValue(gerador)) + 1;
}

bool GeradorEmUso(const QString& gerador, db::Database* banco)
{
    if (!banco) {
        TSGBD* s = SGBD();
        if (!s || !s->Fatura) throw db::Error(QStringLiteral("Banco de dados principal não configurado"));
        banco = s->Fatura;
    }
    return banco->currentValue(gerador) > 1;
}
