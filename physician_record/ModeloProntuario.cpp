/*
 * Gives a record template its own answer table and keeps that table's columns in step with the
 * template's questions. AtualizaColunaPergunta is the widest path: it reads the question, has
 * TabelaDoModelo find, name and create the table, then adds or alters one column. TabelaDoModelo
 * in turn relies on EscolheTabela for the name and CriaObjetos for the table, generator and
 * trigger. The functions hold no state of their own; they share the connection and transaction
 * passed in Banco. Schema changes are committed one by one, so a later step sees the objects made
 * by an earlier one.
 */
#include "physician_record/ModeloProntuario.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <exception>

#include "core/Formatacao.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace modelo_prontuario {

namespace {

// RDB$FIELD_TYPE of a BLOB column.
constexpr int kModeloTipoBlob = 261;

// At most 27 characters, so that "GEN_" or "INS_" put in front gives at most 31, the classic limit
// of a Firebird identifier. Lower case is refused because quoted names are case sensitive.
bool modeloNomeSeguro(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_]{0,26}$"));
    return re.match(nome).hasMatch();
}

// Names reach the statements only after modeloNomeSeguro; the quotes keep
// them as written.
QString modeloAspas(const QString& nome) { return QLatin1Char('"') + nome + QLatin1Char('"'); }

// First column of the first row, or an invalid QVariant when the query gives no row. The values
// bind by position: the first to :P0, the second to :P1 and so on, so the statement must use those
// names.
QVariant modeloValor(const Banco& b, const QString& sql, const QVariantList& valores)
{
    db::Query q(b.banco, b.trans);
    q.setSql(sql);
    for (qsizetype i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// Expects a statement of the form SELECT 1 ... = :P0: a match yields a non-null value, no match an
// invalid one.
bool modeloExiste(const Banco& b, const QString& sql, const QString& nome)
{
    const QVariant v = modeloValor(b, sql, {nome});
    return v.isValid() && !v.isNull();
}

// Runs one schema statement and makes it durable at once (DDL takes effect
// at commit). Empty on success, else the server's message.
QString modeloExecuta(const Banco& b, const QString& sql)
{
    // Database errors become the returned text, so callers chain steps by testing for an empty
    // string. Other exceptions pass through.
    try {
        db::Query q(b.banco, b.trans);
        q.setSql(sql);
        q.execSQL();
        b.trans->commitRetaining();
        return QString();
    } catch (const db::Error& e) {
        return e.message();
    }
}

struct ModeloLinha {
    int id = 0;
    QString descricao;
    QString tabela;
};

// The top-level templates except idModelo. Leaving the template itself out matters: its own table
// would otherwise count as taken.
QList<ModeloLinha> modeloOutros(const Banco& b, int idModelo)
{
    QList<ModeloLinha> r;
    db::Query q(b.banco, b.trans);
    q.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO, DESCRICAO, TABELA FROM PRONTUARIO_GRUPO "
                            "WHERE ID_PRONT_GRUPO_PAI IS NULL AND ID_PRONT_GRUPO <> :P0"));
    q.setParam(QStringLiteral("P0"), idModelo);
    q.open();
    for (; !q.eof(); q.next())
        r.append({q.field(0)->asString().toInt(), q.field(1)->asString(), q.field(2)->asString().trimmed()});
    return r;
}

// Another template keeps (or, saved before names were kept, would take) this table.
bool modeloDeOutro(const QList<ModeloLinha>& outros, const QString& tabela)
{
    // A description that gives no valid name yields an empty `dele`, which matches no real table
    // name and so blocks nothing.
    for (const ModeloLinha& m : outros) {
        const QString dele = m.tabela.isEmpty() ? NomeTabela(Radical(m.descricao)) : m.tabela;
        if (dele.compare(tabela, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

// Blanks go before the cut, so they don't use up the 12 characters: "Anamnese Inicial" becomes
// "AnamneseInicial" and then "AnamneseInic".
QString Radical(const QString& descricao)
{
    return core::RetiraAcentos(core::RetiraEspacos(descricao)).left(12);
}

// "AnamneseInic" gives "TAB_ANAMNESEINIC", 16 characters, which leaves 11 of the 27 allowed for a
// suffix. The first character of the stem is tested apart because the "TAB_" prefix would let a
// leading digit pass the pattern.
QString NomeTabela(const QString& radical)
{
    const QString nome = QStringLiteral("TAB_") + radical.toUpper();
    if (radical.isEmpty() || !radical.at(0).isLetter() || !modeloNomeSeguro(nome)) return QString();
    return nome;
}

// A width counts only when it reads as a whole number above zero. With 40, "String" gives
// VARCHAR(40); without one it gives an empty string, while the letter L falls back to
// VARCHAR(250).
QString TipoColuna(const QString& tipo, const QVariant& largura)
{
    const QChar letra = tipo.trimmed().isEmpty() ? QChar() : tipo.trimmed().at(0).toUpper();
    bool ok = false;
    const int n = largura.isNull() ? 0 : largura.toString().trimmed().toInt(&ok);
    const bool temLargura = ok && n > 0;
    switch (letra.unicode()) {
    case 'T': return QStringLiteral("BLOB");
    case 'S': return temLargura ? QStringLiteral("VARCHAR(%1)").arg(n) : QString();
    case 'D': return QStringLiteral("DATE");
    case 'N': return QStringLiteral("NUMERIC(10,2)");
    case 'I': return QStringLiteral("INTEGER");
    case 'L': return temLargura ? QStringLiteral("VARCHAR(%1)").arg(n) : QStringLiteral("VARCHAR(250)");
    case 'C': return QStringLiteral("CHAR(1)");
    case 'R': return QStringLiteral("SMALLINT");
    case 'A': return QStringLiteral("TIMESTAMP");
    case 'H': return QStringLiteral("TIME");
    default: return QString();
    }
}

QString MensagemNomeInvalido(const QString& descricao)
{
    return QStringLiteral("A descrição \"%1\" não serve de nome para a tabela do formulário: os 12 primeiros caracteres "
                          "(sem espaços) devem começar por letra e ter apenas letras, números e \"_\".")
        .arg(descricao.trimmed());
}

// The catalogue pads names with blanks, hence the TRIM. The comparison is exact, so `tabela` must
// come in the upper case in which it was created.
bool ExisteTabela(const Banco& b, const QString& tabela)
{
    return modeloExiste(b, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE TRIM(RDB$RELATION_NAME) = :P0"), tabela);
}

// The type sits in RDB$FIELDS, under the domain that the column's RDB$FIELD_SOURCE names, hence
// the join. Zero is free to mean "absent" because no Firebird type has that code.
int TipoDaColuna(const Banco& b, const QString& tabela, const QString& coluna)
{
    db::Query q(b.banco, b.trans);
    q.setSql(QStringLiteral("SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R "
                            "JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE) "
                            "WHERE TRIM(R.RDB$RELATION_NAME) = :T AND TRIM(R.RDB$FIELD_NAME) = :C"));
    q.setParam(QStringLiteral("T"), tabela);
    q.setParam(QStringLiteral("C"), coluna);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asString().toInt();
}

QString EscolheTabela(const Banco& b, int idModelo, const QString& tabelaGuardada, const QString& descricao,
                      const QString& descricaoAnterior)
{
    // A stored name wins before anything is queried, which is what keeps a renamed template on its
    // table. One that fails the name check is treated as not stored.
    if (modeloNomeSeguro(tabelaGuardada.trimmed())) return tabelaGuardada.trimmed();
    const QList<ModeloLinha> outros = modeloOutros(b, idModelo);
    // A template saved before names were kept: its table is the one of its
    // former description.
    const QString antiga = NomeTabela(Radical(descricaoAnterior));
    if (!antiga.isEmpty() && ExisteTabela(b, antiga) && !modeloDeOutro(outros, antiga)) return antiga;

    const QString base = NomeTabela(Radical(descricao));
    if (base.isEmpty()) return QString();
    QString nome = base;
    // The suffix is put on `base` each time, so the names tried are TAB_X, TAB_X_2, TAB_X_3 and
    // not TAB_X_2_3. A table that no template claims also counts as taken, so its rows are not
    // mixed with new answers.
    for (int n = 2; modeloDeOutro(outros, nome) || ExisteTabela(b, nome); ++n)
        nome = base + QStringLiteral("_%1").arg(n);
    return nome;
}

QString CriaObjetos(const Banco& b, const QString& tabela)
{
    // Identifiers cannot be bound as parameters and go into the statement text, so the name is
    // checked again here whatever the caller did.
    if (!modeloNomeSeguro(tabela)) return MensagemNomeInvalido(tabela);
    const QString gerador = QStringLiteral("GEN_") + tabela;
    const QString gatilho = QStringLiteral("INS_") + tabela;
    QString erro;
    if (!ExisteTabela(b, tabela))
        erro = modeloExecuta(
            b, QStringList{QStringLiteral("CREATE TABLE %1 (").arg(modeloAspas(tabela)),
                           QStringLiteral("INDICE INTEGER NOT NULL PRIMARY KEY,"), QStringLiteral("CODIGOCPS INTEGER NOT NULL, "),
                           QStringLiteral("USER1 INTEGER NOT NULL,"), QStringLiteral("USER2 INTEGER, "),
                           QStringLiteral("DATAUSER1 TIMESTAMP NOT NULL, "), QStringLiteral("DATAUSER2 TIMESTAMP, "),
                           QStringLiteral("IP1 VARCHAR(16) NOT NULL,"), QStringLiteral("IP2 VARCHAR(16), "),
                           QStringLiteral("VERSAO1 VARCHAR(20) NOT NULL,"), QStringLiteral("VERSAO2 VARCHAR(20) )")}
                   .join(QLatin1Char('\n')));
    // Each step runs only if the one before left no error and its object is absent, so a call
    // after a partial failure resumes where it stopped. The trigger comes last because it refers
    // to both the table and the generator.
    if (erro.isEmpty() &&
        !modeloExiste(b, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE TRIM(RDB$GENERATOR_NAME) = :P0"), gerador))
        erro = modeloExecuta(b, QStringLiteral("CREATE GENERATOR %1").arg(modeloAspas(gerador)));
    if (erro.isEmpty() &&
        !modeloExiste(b, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) = :P0"), gatilho))
        erro = modeloExecuta(b, QStringList{QStringLiteral("CREATE TRIGGER %1 FOR %2").arg(modeloAspas(gatilho), modeloAspas(tabela)),
                                            QStringLiteral("BEFORE INSERT AS"), QStringLiteral("BEGIN"),
                                            QStringLiteral("   NEW.INDICE = GEN_ID(%1,1);").arg(modeloAspas(gerador)),
                                            QStringLiteral("END")}
                                    .join(QLatin1Char('\n')));
    return erro;
}

QString TabelaDoModelo(const Banco& b, int idModelo, QString* erro)
{
    db::Query q(b.banco, b.trans);
    q.setSql(QStringLiteral("SELECT DESCRICAO, TABELA FROM PRONTUARIO_GRUPO WHERE ID_PRONT_GRUPO = :P0 AND ID_PRONT_GRUPO_PAI IS NULL"));
    q.setParam(QStringLiteral("P0"), idModelo);
    q.open();
    // Leaves `erro` untouched: a row that is missing or has a parent is not an error, just nothing
    // to do.
    if (q.isEmpty()) return QString();
    const QString descricao = q.field(0)->asString();
    const QString guardada = q.field(1)->asString().trimmed();
    q.close();
    // The row holds a single description, so it serves both as the current one and as the former
    // one that may lead to an existing table.
    const QString tabela = EscolheTabela(b, idModelo, guardada, descricao, descricao);
    if (tabela.isEmpty()) {
        if (erro) *erro = MensagemNomeInvalido(descricao);
        return QString();
    }
    // The name is stored and committed before the objects exist. If their creation fails, the next
    // call finds this name and completes the same table instead of choosing another.
    if (tabela != guardada) {
        db::Query u(b.banco, b.trans);
        u.setSql(QStringLiteral("UPDATE PRONTUARIO_GRUPO SET TABELA = :T WHERE ID_PRONT_GRUPO = :ID"));
        u.setParam(QStringLiteral("T"), tabela);
        u.setParam(QStringLiteral("ID"), idModelo);
        u.execSQL();
        b.trans->commitRetaining();
    }
    // Runs for a stored name too, which restores a missing generator or trigger.
    const QString falha = CriaObjetos(b, tabela);
    if (!falha.isEmpty()) {
        if (erro) *erro = falha;
        return QString();
    }
    return tabela;
}

QString AtualizaColunaPergunta(const Banco& b, int idPergunta)
{
    db::Query q(b.banco, b.trans);
    q.setSql(QStringLiteral("SELECT P.PRONT_PERG_TIPO, P.LARGURA, G.ID_PRONT_GRUPO_PAI FROM PRONTUARIO_PERGUNTA P "
                            "JOIN PRONTUARIO_GRUPO G ON (G.ID_PRONT_GRUPO = P.PRONT_PERG_GRUPO) WHERE P.ID_PRONT_PERG = :P0"));
    q.setParam(QStringLiteral("P0"), idPergunta);
    q.open();
    // A question on a template's own row (or on no group) gets no column.
    if (q.isEmpty() || q.field(2)->isNull()) return QString();
    const QString tipoPergunta = q.field(0)->asString();
    const QString tipo = TipoColuna(tipoPergunta, q.field(1)->value());
    const int modelo = q.field(2)->asString().toInt();
    q.close();

    QString erro;
    const QString tabela = TabelaDoModelo(b, modelo, &erro);
    // `erro` may be empty here, when the parent group is not itself a template; the caller then
    // gets the "nothing due" result.
    if (tabela.isEmpty()) return erro;
    const QString coluna = QStringLiteral("PERG_%1").arg(idPergunta);
    if (tipo.isEmpty())
        return QStringLiteral("O tipo \"%1\" da pergunta %2 não dá coluna à tabela %3 (um \"String\" precisa de largura).")
            .arg(tipoPergunta.trimmed())
            .arg(idPergunta)
            .arg(tabela);

    // Question 57 owns column PERG_57. If it is absent it is added; otherwise the current type
    // decides whether the change is refused with a message, skipped or tried.
    const int atual = TipoDaColuna(b, tabela, coluna);
    if (atual == 0)
        return modeloExecuta(b, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(modeloAspas(tabela), coluna, tipo));
    // A BLOB column is never altered, nor is a column altered to BLOB.
    if (atual == kModeloTipoBlob && tipo != QLatin1String("BLOB"))
        return QStringLiteral("A coluna %1 da tabela %2 é de texto livre e continua assim; o novo tipo não se aplica a ela.")
            .arg(coluna, tabela);
    // Two cases end here without a message: text that stays text, and another type whose question
    // turned to text, where the column keeps its type.
    if (atual == kModeloTipoBlob || tipo == QLatin1String("BLOB")) return QString();
    return modeloExecuta(b, QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE %3").arg(modeloAspas(tabela), coluna, tipo));
}

}  // namespace modelo_prontuario
