/*
 * Holds the rules and the SQL of a return request: it sets up the three datasets a window edits
 * and offers queries that check a request before it is changed, filled or printed. A dataset's
 * definer has to run before the dataset is opened, because it supplies the select, the columns
 * written back, the key and the generator. The checks come in two halves: one function reads a
 * figure or the stored header in the caller's database and transaction, another turns it into a
 * message, where an empty string means no objection. No function here commits, so the caller
 * decides when a change becomes final.
 */
#include "pharmacy/SolicitacaoDevolucao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/CamposRegra.h"
#include "data/Navegacao.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace devolucao {

void defineCabecalho(db::DataSet& soldev1)
{
    // Navigation finds the table by the dataset's name; line 1 is the record filter.
    soldev1.setObjectName(QStringLiteral("SOLDEV1"));
    // Opens on the one request with the highest number: with 118, 119 and 120 stored it shows 120.
    // On an empty table MAX is null, the comparison matches nothing and the dataset opens without
    // rows.
    soldev1.setSql(QStringList{QStringLiteral("select * from SOLDEV1"),
                               QStringLiteral("WHERE NUMERO = ( SELECT MAX( NUMERO ) FROM SOLDEV1 )"), QStringLiteral("ORDER BY NUMERO"),
                               QStringLiteral("ASC")});
    // NOTADEVOLUCAO is the stock application's: a change here never writes it back.
    registro::comandos(&soldev1, QStringLiteral("SOLDEV1"), QStringLiteral("NUMERO"),
                       {QStringLiteral("NUMERO"), QStringLiteral("CCUSTO"), QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("DATAENTREGA"),
                        QStringLiteral("CODIGO"), QStringLiteral("A_CODIGO1"), QStringLiteral("CODIGOINT"), QStringLiteral("TRATAMENTO"),
                        QStringLiteral("IMPRESSO"), QStringLiteral("DATA1"), QStringLiteral("DATA2"), QStringLiteral("ESTOQUE"),
                        QStringLiteral("TIPODEVPROD"), QStringLiteral("MOTIVO")});
    soldev1.keyFields = QStringLiteral("NUMERO");
    // Two stations saving at once get two numbers, and each shows its own.
    soldev1.generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_SOLDEV1"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Index 1, counted from zero, is the WHERE line above. After an insert it gives way to a
    // filter on the number just drawn, since the MAX filter would show another station's request
    // if that one was saved later. A line added before the WHERE must move this index too.
    soldev1.insertedRowLine = {1, QStringLiteral("WHERE NUMERO = :NOVOSOLDEV1"), QStringLiteral("NOVOSOLDEV1")};
}

// Puts the next number in the NUMERO field of the row being typed. It can differ from the stored
// one, for instance when another station saves in between, so nothing should be linked to it
// before the post.
void previaNumero(db::DataSet& soldev1, db::Database* banco, db::Transaction* trans)
{
    // Only shown: the post draws the number (generatorField above).
    regra::poe(&soldev1, "NUMERO", static_cast<qint64>(ProximoCodigo(QStringLiteral("GEN_SOLDEV1"), banco, trans)));
}

// The inner join leaves out an item whose product is not registered, while the left join keeps an
// item whose product has no known unit, with an empty unit name. Each group of adjoining literals
// is a single list entry; splitting the select over more entries would shift the order and
// direction lines.
void defineItens(db::DataSet& soldev2)
{
    soldev2.setObjectName(QStringLiteral("SOLDEV2"));
    // Line 3 is the order, line 4 its direction (the column-title sort rewrites both).
    soldev2.setSql(QStringList{QStringLiteral("SELECT SOLDEV2.NUMERO, SOLDEV2.SEQUENCIA, SOLDEV2.CODIGO, SOLDEV2.QUANTIDADE, SOLDEV2.FATOR, "
                                              "Produtos.A_NOME, Produtos.CONTROLADO, Produtos.ANTIBIOTICO, Produtos.SALDO, Produtos.TIPO, "
                                              "Medidas.NOME, SOLDEV2.LOTE, SOLDEV2.VALIDADE"),
                               QStringLiteral("FROM SOLDEV2 INNER JOIN PRODUTOS Produtos ON (Produtos.NUMERO = SOLDEV2.CODIGO) "
                                              "LEFT JOIN MEDIDAS Medidas ON (Medidas.UNIDADE = Produtos.COD_EMBALAGEM)"),
                               QStringLiteral("WHERE SOLDEV2.NUMERO = :NUMERO"), QStringLiteral("ORDER BY SOLDEV2.SEQUENCIA"), QStringLiteral("ASC")});
    // Only SOLDEV2's own columns are written back. The product and unit columns of the select come
    // from the joins and are there to be shown.
    registro::comandos(&soldev2, QStringLiteral("SOLDEV2"), QStringLiteral("SEQUENCIA"),
                       {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO"), QStringLiteral("CODIGO"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("FATOR"), QStringLiteral("LOTE"), QStringLiteral("VALIDADE")});
    soldev2.keyFields = QStringLiteral("SEQUENCIA");
    soldev2.generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_SOLDEV2"), 1, db::DataSet::GeneratorField::Apply::OnPost};
}

void defineKits(db::DataSet& soldev3)
{
    soldev3.setObjectName(QStringLiteral("SOLDEV3"));
    soldev3.setSql(QStringList{QStringLiteral("select * from SOLDEV3"), QStringLiteral("WHERE SOLDEV3.NUMERO = :NUMERO"), QStringLiteral("ORDER BY SEQUENCIA"),
                               QStringLiteral("ASC")});
    registro::comandos(&soldev3, QStringLiteral("SOLDEV3"), QStringLiteral("SEQUENCIA"),
                       {QStringLiteral("SEQUENCIA"), QStringLiteral("NUMERO"), QStringLiteral("KIT"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("NOMEKIT")});
    soldev3.keyFields = QStringLiteral("SEQUENCIA");
    // Kit rows draw their key from GEN_PV3, and only on post, so a new kit has no final SEQUENCIA
    // until it is saved.
    soldev3.generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_PV3"), 1, db::DataSet::GeneratorField::Apply::OnPost};
}

// Reads the header in the caller's transaction. A request that does not exist returns the
// defaults, with achado false; a null NOTADEVOLUCAO counts as 0, which means open.
Situacao situacao(db::Database& estoque, db::Transaction& tr, qint64 numero)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT COALESCE(NOTADEVOLUCAO, 0), IMPRESSO, A_CODIGO1 FROM SOLDEV1 WHERE NUMERO = :N"));
    q.setParam(QStringLiteral("N"), numero);
    q.open();
    Situacao r;
    if (q.isEmpty()) return r;
    r.achado = true;
    r.notaDevolucao = q.field(0)->asFloat();
    // Trimmed so that padding from a fixed-width column does not spoil a comparison with "S".
    r.impresso = q.field(1)->asString().trimmed();
    r.autor = q.field(2)->asInteger();
    return r;
}

// Looks at the return note alone. A request that was not found also has note 0 and gets no
// refusal, so the caller has to test achado itself.
QString recusaFechada(const Situacao& s)
{
    if (s.notaDevolucao == 0) return QString();
    return QStringLiteral("Pedido já Dispensado conf. nota de Devolução do Estoque\rnúmero: ") + numeroCurto(s.notaDevolucao) +
           QStringLiteral(" . Não pode ser Alterado/Excluido");
}

QString perguntaOutroUsuario(const QString& apelido, const QString& nomeAutor)
{
    return QStringLiteral("Atenção! Esse pedido não foi feito por você ") + apelido.trimmed() + QStringLiteral("\r") +
           QStringLiteral("Esse pedido foi feito pelo usuário ") + nomeAutor.trimmed() + QStringLiteral("\r") +
           QStringLiteral("Deseja Realmente Alterar esse Pedido?");
}

namespace {

// Opens a prepared query and takes its first column; no row counts as 0, so an absent balance
// leaves nothing to return.
double solDevQtde(db::Query& q)
{
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asFloat();
}

// A date becomes midnight of that day, and an invalid date becomes a null parameter instead of an
// arbitrary day.
QVariant solDevData(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

}  // namespace

// The stored procedure CHECASAIDA2 works out the balance. A treatment of 0 and a null admission
// date are passed on as they are, so their meaning is settled in the procedure.
double saldoAtendimento(db::Database& estoque, db::Transaction& tr, double atendimento, int produto, int tratamento, const QDate& admissao)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT QTDE FROM CHECASAIDA2(:PRONTUARIO, :PRODUTO, :TRATAMENTO, :DATA)"));
    q.setParam(QStringLiteral("PRONTUARIO"), atendimento);
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.setParam(QStringLiteral("TRATAMENTO"), tratamento);
    q.setParam(QStringLiteral("DATA"), solDevData(admissao));
    return solDevQtde(q);
}

// Passes 0 as attendance and treatment, so that cost centre, date and stock room are what select
// the movements in CHECASAIDA.
double saldoCentroCusto(db::Database& estoque, db::Transaction& tr, int produto, int ccusto, const QDate& desde, int stok)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT QTDE FROM CHECASAIDA(:PRONTUARIO, :PRODUTO, :CCUSTO, :TRATAMENTO, :DATA, :STOK)"));
    q.setParam(QStringLiteral("PRONTUARIO"), 0);
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.setParam(QStringLiteral("CCUSTO"), ccusto);
    q.setParam(QStringLiteral("TRATAMENTO"), 0);
    q.setParam(QStringLiteral("DATA"), solDevData(desde));
    q.setParam(QStringLiteral("STOK"), stok);
    return solDevQtde(q);
}

// With item 7 stored as 3 and item 8 as 2 of one product, changing item 7 gives 2 here, and its
// new value is added by recusaQuantidade. For a new item pass a sequence no stored row has, so
// that nothing is left out.
double quantidadeNaSolicitacao(db::Database& estoque, db::Transaction& tr, qint64 numero, int produto, qint64 excetoSequencia)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM SOLDEV2 WHERE NUMERO = :N AND CODIGO = :P AND SEQUENCIA <> :S"));
    q.setParam(QStringLiteral("N"), numero);
    q.setParam(QStringLiteral("P"), produto);
    q.setParam(QStringLiteral("S"), excetoSequencia);
    return solDevQtde(q);
}

// The whole balance may be returned: with a balance of 10 and 6 already in the request, 4 more is
// accepted (10 >= 10) and 5 is refused (10 < 11). The wording changes when the request already
// holds some of the product, so the user sees why a small quantity fails.
QString recusaQuantidade(double saldo, double quantidade, double naSolicitacao)
{
    if (saldo >= quantidade + naSolicitacao) return QString();
    if (naSolicitacao != 0)
        return QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rpara o Paciente. Também já Existe o item registrado "
                              "na Solicitação\rO total das Saidas-Devoluções(Consumo) é de ") +
               numeroCurto(saldo) + QStringLiteral(" unidades") + QStringLiteral("\r") + QStringLiteral("Existe ainda ") + numeroCurto(naSolicitacao) +
               QStringLiteral(" unidades nesta solicitação");
    return QStringLiteral("Não pode solicitar devolução em quantidade superior a dispensada\rpara o Paciente.\rO total das Saidas-Devoluções(Consumo) é de ") +
           numeroCurto(saldo) + QStringLiteral(" unidades");
}

// Entries of 5 and adjustments of -5 sum to 0 and refuse the batch; entries of 10 and adjustments
// of -4 leave 6 and accept it. Entries count as QUANTIDADE times FATOR, so 2 with a factor of 12
// weighs 24 against the adjustments.
bool loteConhecido(db::Database& estoque, db::Transaction& tr, int produto, int stok, const QString& lote)
{
    const auto soma = [&](const QString& sql) {
        db::Query q(&estoque, &tr);
        q.setSql(sql);
        q.setParam(QStringLiteral("P"), produto);
        q.setParam(QStringLiteral("S"), stok);
        q.setParam(QStringLiteral("L"), lote);
        q.open();
        // Null must stay apart from 0 here: SUM over no rows still returns one row, holding null,
        // and reading it as a number would lose the difference the decision below depends on.
        return q.isEmpty() || q.field(0)->isNull() ? QVariant() : QVariant(q.field(0)->asFloat());
    };
    const QVariant ajustes =
        soma(QStringLiteral("SELECT SUM(QUANTIDADE) AS QUANTIDADE FROM AJUSTELOTEVAL WHERE CODIGOMM = :P AND STOK = :S AND LOTE = :L"));
    const QVariant entradas =
        soma(QStringLiteral("SELECT SUM(QUANTIDADE * FATOR) AS QUANTIDADE FROM ENTRA2 WHERE MOVSTOK = :S AND NUMERO = :P AND LOTE = :L"));
    // A sum over no rows is absent, and an absent sum leaves the batch accepted.
    if (ajustes.isNull() || entradas.isNull()) return true;
    return ajustes.toDouble() + entradas.toDouble() != 0;
}

// Test and change are one UPDATE, so of two stations printing the same request only one gets true.
// The COALESCE on IMPRESSO is needed because null <> 'S' is not true in SQL, and a request never
// printed would otherwise be skipped. User and date are left alone when nothing is marked.
bool marcaImpresso(db::Database& estoque, db::Transaction& tr, qint64 numero, int usuario)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("UPDATE SOLDEV1 SET IMPRESSO = 'S', A_CODIGO1 = :U, DATA2 = :AGORA WHERE NUMERO = :N AND COALESCE(IMPRESSO, 'N') <> 'S' "
                            "AND COALESCE(NOTADEVOLUCAO, 0) = 0"));
    q.setParam(QStringLiteral("U"), usuario);
    q.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
    q.setParam(QStringLiteral("N"), numero);
    q.execSQL();
    return q.rowsAffected() == 1;
}

// RDB$DATABASE is Firebird's one-row system table, so the select returns exactly one row even when
// both counts are 0. Three items and one kit give 4.
int linhas(db::Database& estoque, db::Transaction& tr, qint64 numero)
{
    db::Query q(&estoque, &tr);
    q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM SOLDEV2 WHERE NUMERO = :N) + (SELECT COUNT(*) FROM SOLDEV3 WHERE NUMERO = :N) "
                            "FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("N"), numero);
    q.open();
    return q.field(0)->asInteger();
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. The decimal mark is a
// point in any locale, and from 1e15 on the result turns to exponent form.
QString numeroCurto(double v) { return QString::number(v, 'g', 15); }

}  // namespace devolucao
