#include "data/AtualizaEsquema.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <memory>

#include "data/AtualizaBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"

namespace core {

namespace {

constexpr auto kOpcoes = QRegularExpression::CaseInsensitiveOption;

// The statements both the scripts' comparison and ComandosJaFeitos read.
const QRegularExpression& reTabela()
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"), kOpcoes);
    return re;
}
const QRegularExpression& reColuna()
{
    static const QRegularExpression re(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(\\w+)\\s"), kOpcoes);
    return re;
}
const QRegularExpression& reGerador()
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(?:GENERATOR|SEQUENCE)\\s+(\\w+)"), kOpcoes);
    return re;
}
const QRegularExpression& reIndice()
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)"),
                                       kOpcoes);
    return re;
}
const QRegularExpression& reRotina()
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(?:OR\\s+ALTER\\s+)?(PROCEDURE|FUNCTION|TRIGGER)\\s+(\\w+)"), kOpcoes);
    return re;
}

// What a database holds, by upper-case name: tables and views, their
// columns ("TABLE.COLUMN"), generators, indexes, triggers, procedures,
// functions, exceptions, roles and constraints; the text of each
// procedure ("P NAME"), function ("F NAME") and trigger ("T NAME"), and the
// length in characters of each text column.
struct Objetos {
    QSet<QString> tabelas, colunas, geradores, indices, gatilhos, procedimentos, funcoes, excecoes, papeis, restricoes;
    QHash<QString, QString> fontes;
    QHash<QString, int> tamanhos;
};

// A body as the server keeps it and as a script writes it, compared alike:
// blanks simplified, without the AS a trigger's text begins with.
QString corpoNormal(const QString& texto)
{
    QString t = texto.simplified();
    if (t.startsWith(QLatin1String("AS "), Qt::CaseInsensitive)) t = t.mid(3);
    return t;
}

// A procedure's parameters as "NAME:length" in order, inputs then "|" and the
// outputs, the length of text parameters only (0 for the others): a
// procedure whose heading a later release changed (a name returned wider)
// is altered though its body reads the same.
QString assinaturaDoComando(const QString& c)
{
    static const QRegularExpression texto(QStringLiteral("^(?:VAR)?CHAR(?:ACTER)?(?:\\s+VARYING)?\\s*\\(\\s*(\\d+)"), kOpcoes);
    static const QRegularExpression retorna(QStringLiteral("\\bRETURNS\\s*\\("), kOpcoes);
    const auto lista = [](const QString& t, qsizetype de) {
        // The parameters within the parentheses opened at `de`.
        QStringList defs;
        int nivel = 0;
        QString atual;
        for (qsizetype i = de; i < t.size(); ++i) {
            const QChar ch = t.at(i);
            if (ch == QLatin1Char('(')) {
                if (nivel++ == 0) continue;
            } else if (ch == QLatin1Char(')')) {
                if (--nivel == 0) break;
            } else if (ch == QLatin1Char(',') && nivel == 1) {
                defs << atual.trimmed();
                atual.clear();
                continue;
            }
            atual += ch;
        }
        if (!atual.trimmed().isEmpty()) defs << atual.trimmed();
        QStringList saida;
        for (const QString& d : defs) {
            const QString nome = d.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toUpper();
            const QString tipo = d.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
            const QRegularExpressionMatch m = texto.match(tipo);
            saida << nome + QLatin1Char(':') + (m.hasMatch() ? m.captured(1) : QStringLiteral("0"));
        }
        return saida.join(QLatin1Char(','));
    };
    // The heading: up to the AS that begins the body (outside parentheses
    // and quotes).
    const QString simples = c.simplified();
    const auto palavra = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$'); };
    qsizetype fim = simples.size();
    int nivel = 0;
    bool aspas = false;
    for (qsizetype i = 0; i + 1 < simples.size(); ++i) {
        const QChar ch = simples.at(i);
        if (ch == QLatin1Char('\'')) aspas = !aspas;
        if (aspas) continue;
        if (ch == QLatin1Char('(')) ++nivel;
        if (ch == QLatin1Char(')')) --nivel;
        if (nivel == 0 && ch.toUpper() == QLatin1Char('A') && simples.at(i + 1).toUpper() == QLatin1Char('S') &&
            (i == 0 || !palavra(simples.at(i - 1))) && (i + 2 >= simples.size() || !palavra(simples.at(i + 2)))) {
            fim = i;
            break;
        }
    }
    const QString cabeca = simples.left(fim);
    const QRegularExpressionMatch r = retorna.match(cabeca);
    const qsizetype fimEntradas = r.hasMatch() ? r.capturedStart(0) : cabeca.size();
    const qsizetype abre = cabeca.indexOf(QLatin1Char('('));
    const QString entradas = abre >= 0 && abre < fimEntradas ? lista(cabeca.left(fimEntradas), abre) : QString();
    const QString saidas = r.hasMatch() ? lista(cabeca, r.capturedEnd(0) - 1) : QString();
    return entradas + QLatin1Char('|') + saidas;
}

// The body of a procedure, function or trigger statement: what follows the
// AS that ends its heading (outside parentheses and quotes).
QString corpoDoComando(const QString& c)
{
    const auto palavra = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('$'); };
    int nivel = 0;
    bool aspas = false;
    for (qsizetype i = 0; i + 1 < c.size(); ++i) {
        const QChar ch = c.at(i);
        if (ch == QLatin1Char('\'')) aspas = !aspas;
        if (aspas) continue;
        if (ch == QLatin1Char('(')) ++nivel;
        if (ch == QLatin1Char(')')) --nivel;
        if (nivel == 0 && ch.toUpper() == QLatin1Char('A') && c.at(i + 1).toUpper() == QLatin1Char('S') && (i == 0 || !palavra(c.at(i - 1))) &&
            (i + 2 >= c.size() || !palavra(c.at(i + 2))))
            return corpoNormal(c.mid(i + 2));
    }
    return QString();
}

// What the upgrade compares of a routine: its body, and for a procedure its
// parameters too.
QString textoDaRotina(const QString& tipo, const QString& comando)
{
    const QString corpo = corpoDoComando(comando);
    return tipo.compare(QLatin1String("PROCEDURE"), Qt::CaseInsensitive) == 0 ? corpo + QStringLiteral(" #") + assinaturaDoComando(comando) : corpo;
}

// The names part of Objetos (no texts, no lengths), read in `tr`.
void nomesDoBanco(db::Database& banco, db::Transaction& tr, Objetos& o)
{
    const struct {
        const char* sql;
        QSet<QString>* nomes;
    } leituras[] = {
        {"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.tabelas},
        {"SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
         &o.colunas},
        {"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.geradores},
        {"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.indices},
        {"SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.gatilhos},
        {"SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL",
         &o.procedimentos},
        {"SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL", &o.funcoes},
        {"SELECT TRIM(RDB$EXCEPTION_NAME) FROM RDB$EXCEPTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.excecoes},
        {"SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0", &o.papeis},
        {"SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS", &o.restricoes},
    };
    for (const auto& l : leituras) {
        db::Query q(&banco, &tr);
        q.setSql(QLatin1String(l.sql));
        for (q.open(); !q.eof(); q.next()) l.nomes->insert(q.field(0)->asString());
        q.close();
    }
}

Objetos objetosDoBanco(db::Database& banco)
{
    Objetos o;
    const char* const fontes[] = {
        "SELECT 'P ' || TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL",
        "SELECT 'F ' || TRIM(RDB$FUNCTION_NAME), RDB$FUNCTION_SOURCE FROM RDB$FUNCTIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL",
        "SELECT 'T ' || TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
    };
    db::Transaction tr(&banco);
    nomesDoBanco(banco, tr, o);
    for (const char* sql : fontes) {
        db::Query q(&banco, &tr);
        q.setSql(QLatin1String(sql));
        for (q.open(); !q.eof(); q.next()) o.fontes.insert(q.field(0)->asString(), corpoNormal(q.field(1)->asString()));
        q.close();
    }
    {
        // Each procedure's parameters, as assinaturaDoComando writes a heading's.
        QHash<QString, QStringList> entradas, saidas;
        db::Query q(&banco, &tr);
        q.setSql(QStringLiteral("SELECT 'P ' || TRIM(P.RDB$PROCEDURE_NAME), P.RDB$PARAMETER_TYPE, TRIM(P.RDB$PARAMETER_NAME), F.RDB$FIELD_TYPE, "
                                "F.RDB$CHARACTER_LENGTH FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                                "WHERE P.RDB$PACKAGE_NAME IS NULL AND COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 "
                                "ORDER BY 1, P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"));
        for (q.open(); !q.eof(); q.next()) {
            const int tipo = q.field(3)->asInteger();
            const int tamanho = tipo == 14 || tipo == 37 ? q.field(4)->asInteger() : 0;
            (q.field(1)->asInteger() == 0 ? entradas : saidas)[q.field(0)->asString()]
                << q.field(2)->asString() + QLatin1Char(':') + QString::number(tamanho);
        }
        q.close();
        for (auto it = o.fontes.begin(); it != o.fontes.end(); ++it)
            if (it.key().startsWith(QLatin1String("P ")))
                it.value() += QStringLiteral(" #") + entradas.value(it.key()).join(QLatin1Char(',')) + QLatin1Char('|') +
                              saidas.value(it.key()).join(QLatin1Char(','));
    }
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH "
                            "FROM RDB$RELATION_FIELDS RF INNER JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE) "
                            "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$CHARACTER_LENGTH IS NOT NULL"));
    for (q.open(); !q.eof(); q.next()) o.tamanhos.insert(q.field(0)->asString(), q.field(1)->asInteger());
    q.close();
    tr.commit();
    return o;
}

// The column definitions of a CREATE TABLE statement (comments already
// taken out by the script's split), its constraints left out; a comma in
// parentheses (NUMERIC(15,2)) belongs to its column.
QStringList colunasDaTabela(const QString& criacao)
{
    const qsizetype inicio = criacao.indexOf(QLatin1Char('('));
    const qsizetype fim = criacao.lastIndexOf(QLatin1Char(')'));
    QStringList colunas;
    if (inicio < 0 || fim <= inicio) return colunas;
    static const QRegularExpression restricao(QStringLiteral("^(CONSTRAINT|PRIMARY|UNIQUE|FOREIGN|CHECK)\\b"), kOpcoes);
    int nivel = 0;
    QString atual;
    const auto fecha = [&] {
        const QString c = atual.simplified();
        atual.clear();
        if (!c.isEmpty() && !restricao.match(c).hasMatch()) colunas << c;
    };
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        const QChar ch = criacao.at(i);
        if (ch == QLatin1Char('(')) ++nivel;
        if (ch == QLatin1Char(')')) --nivel;
        if (ch == QLatin1Char(',') && nivel == 0)
            fecha();
        else
            atual += ch;
    }
    fecha();
    return colunas;
}

// A unique index of the scripts: its name, table and key (the expression
// of a computed index, or its columns joined).
struct IndiceUnico {
    QString nome, tabela, chave;
};

bool indiceUnico(const QString& comando, IndiceUnico& u)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+UNIQUE\\s+(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*"
                       "(COMPUTED\\s+BY\\s*)?\\((.*)\\)\\s*$"),
        kOpcoes | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(comando);
    if (!m.hasMatch()) return false;
    u.nome = m.captured(1).toUpper();
    u.tabela = m.captured(2).toUpper();
    // A row with an empty column never clashes in an index of columns: its
    // key joined is empty too.
    u.chave = m.captured(3).isEmpty() ? m.captured(4).split(QLatin1Char(',')).join(QStringLiteral(" || ' | ' || "))
                                      : QLatin1Char('(') + m.captured(4) + QLatin1Char(')');
    return true;
}

QString uneNumeros(const QStringList& l)
{
    if (l.size() < 2) return l.join(QString());
    return l.mid(0, l.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + l.last();
}

// The rows already in the table that would break the index, told in words
// (one line per repeated key, naming the rows by their primary key); empty
// when there are none.
QStringList linhasRepetidas(db::Database& banco, const IndiceUnico& u)
{
    db::Transaction tr(&banco);
    QStringList chavePrimaria;
    {
        db::Query q(&banco, &tr);
        q.setSql(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                                "INNER JOIN RDB$INDEX_SEGMENTS S ON (S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME) "
                                "WHERE RC.RDB$RELATION_NAME = :TABELA AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                "ORDER BY S.RDB$FIELD_POSITION"));
        q.setParam(QStringLiteral("TABELA"), u.tabela);
        for (q.open(); !q.eof(); q.next()) chavePrimaria << q.field(0)->asString();
        q.close();
    }
    if (chavePrimaria.isEmpty()) {
        db::Query q(&banco, &tr);
        q.setSql(QStringLiteral("SELECT FIRST 1 TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA "
                                "ORDER BY RDB$FIELD_POSITION"));
        q.setParam(QStringLiteral("TABELA"), u.tabela);
        q.open();
        if (!q.eof()) chavePrimaria << q.field(0)->asString();
        q.close();
    }
    QStringList linha;
    for (const QString& c : chavePrimaria) linha << QStringLiteral("COALESCE(%1, '')").arg(c);
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT CHAVE, LIST(LINHA, ',') FROM (SELECT CAST(%1 AS VARCHAR(1000)) AS CHAVE, "
                            "CAST(%2 AS VARCHAR(200)) AS LINHA FROM %3) WHERE CHAVE IS NOT NULL GROUP BY CHAVE HAVING COUNT(*) > 1 "
                            "ORDER BY CHAVE")
                 .arg(u.chave, linha.join(QStringLiteral(" || '/' || ")), u.tabela));
    QStringList r;
    for (q.open(); !q.eof(); q.next()) {
        QStringList linhas = q.field(1)->asString().split(QLatin1Char(','));
        linhas.sort();
        r << QStringLiteral("%1 %2 repetem %3").arg(chavePrimaria.join(QLatin1Char('/')), uneNumeros(linhas), q.field(0)->asString().trimmed());
    }
    q.close();
    tr.commit();
    return r;
}

}  // namespace

bool AtualizacaoJaExiste(const db::Error& e)
{
    static const qint64 codigos[] = {
        335544665,   // unique key violation in a system table: the name is taken
        335544349,   // duplicate value in a unique index of the system tables
        336068740,   // table already exists
        336068743,   // procedure already exists
        336068862,   // generator (sequence) already exists
        336068812,   // domain name exists
        336068813,   // column name exists
        336068859,   // index already exists
    };
    for (qint64 c : codigos)
        if (e.hasCode(c)) return true;
    return false;
}

QString MotivoAtualizacao(const db::Error& e)
{
    const QStringList& l = e.lines();
    for (qsizetype i = l.size() - 1; i >= 0; --i) {
        const QString t = l.at(i).trimmed();
        if (!t.isEmpty()) return t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    }
    return QString::fromUtf8(e.what());
}

namespace {

// A schema's statements, and the last text the scripts give each routine
// ("P NAME", "F NAME", "T NAME"): what the upgrade compares each database
// with.
struct EsquemaDividido {
    QStringList script;
    QHash<QString, QString> textoFinal;
};

// Worked out once per schema text: the scripts do not change while the
// program runs, and splitting them and reading every routine's text cost
// more than the reading of the database they are compared with.
std::shared_ptr<const EsquemaDividido> esquemaDividido(const QString& esquema, const QRegularExpression& rotina)
{
    static QMutex guarda;
    static QHash<QString, std::shared_ptr<const EsquemaDividido>> prontos;
    {
        const QMutexLocker trava(&guarda);
        if (const auto it = prontos.constFind(esquema); it != prontos.constEnd()) return *it;
    }
    auto d = std::make_shared<EsquemaDividido>();
    d->script = db::Script::split(esquema);
    // A routine the scripts write again later ends as its last text.
    for (const QString& comando : d->script)
        if (const QRegularExpressionMatch m = rotina.match(comando); m.hasMatch())
            d->textoFinal.insert(m.captured(1).left(1).toUpper() + QLatin1Char(' ') + m.captured(2).toUpper(), textoDaRotina(m.captured(1), comando));
    const QMutexLocker trava(&guarda);
    return *prontos.insert(esquema, std::move(d));
}

}  // namespace

QStringList ComandosDoEsquema(db::Database& banco, const QString& esquema)
{
    const QRegularExpression& tabela = reTabela();
    static const QRegularExpression restricao(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)"), kOpcoes);
    const QRegularExpression& coluna = reColuna();
    static const QRegularExpression alarga(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ALTER\\s+(?:COLUMN\\s+)?(\\w+)\\s+TYPE\\s+(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"), kOpcoes);
    const QRegularExpression& gerador = reGerador();
    const QRegularExpression& indice = reIndice();
    const QRegularExpression& rotina = reRotina();
    static const QRegularExpression excecao(QStringLiteral("^CREATE\\s+EXCEPTION\\s+(\\w+)"), kOpcoes);
    static const QRegularExpression papel(QStringLiteral("^CREATE\\s+ROLE\\s+(\\w+)"), kOpcoes);
    static const QRegularExpression visao(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)"), kOpcoes);
    static const QRegularExpression concede(
        QStringLiteral("^GRANT\\s+.*?\\bON\\s+(?:PROCEDURE\\s+|FUNCTION\\s+|TABLE\\s+)?(\\w+)\\s+TO\\s+(?:ROLE\\s+)?(\\w+)"),
        kOpcoes | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression concedePapel(QStringLiteral("^GRANT\\s+(\\w+)\\s+TO\\s+USER\\s"), kOpcoes);
    static const QRegularExpression bloco(QStringLiteral("^EXECUTE\\s+BLOCK\\b"), kOpcoes);
    static const QRegularExpression papelDoBloco(QStringLiteral("\\bROLE\\s+(\\w+)"), kOpcoes);
    static const QRegularExpression insere(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)"), kOpcoes);
    static const QRegularExpression preenche(QStringLiteral("^UPDATE\\s+(\\w+)\\s"), kOpcoes);
    static const QRegularExpression liga(QStringLiteral("^ALTER\\s+TRIGGER\\s+(\\w+)\\s+(INACTIVE|ACTIVE)\\s*$"), kOpcoes);

    const std::shared_ptr<const EsquemaDividido> dividido = esquemaDividido(esquema, rotina);
    const QStringList& script = dividido->script;
    const QHash<QString, QString>& textoFinal = dividido->textoFinal;

    Objetos tem = objetosDoBanco(banco);
    const QSet<QString> papeisAntes = tem.papeis;
    // What this upgrade brings: tables, views, routines and roles.
    QSet<QString> novos, tabelasNovas, comColunaNova;
    QStringList comandos;
    const auto falta = [](QSet<QString>& conjunto, const QString& nome) {
        const QString n = nome.toUpper();
        if (conjunto.contains(n)) return false;
        conjunto.insert(n);
        return true;
    };
    // A trigger the scripts switch off around a filling (so that the filling
    // stamps no row as changed) is switched off only when that filling runs.
    QStringList desligar, desligados;
    for (const QString& comando : script) {
        if (const QRegularExpressionMatch m = liga.match(comando); m.hasMatch()) {
            const QString g = m.captured(1).toUpper();
            if (m.captured(2).toUpper() == QLatin1String("INACTIVE")) desligar << comando;
            else if (desligados.removeAll(g) > 0) comandos << comando;
            else desligar.removeIf([&](const QString& c) { return liga.match(c).captured(1).toUpper() == g; });
            continue;
        }
        if (const QRegularExpressionMatch m = tabela.match(comando); m.hasMatch()) {
            const QString t = m.captured(1).toUpper();
            const bool nova = falta(tem.tabelas, t);
            if (nova) {
                comandos << comando;
                novos.insert(t);
                tabelasNovas.insert(t);
            }
            // Columns a later release wrote into the table's own statement.
            for (const QString& def : colunasDaTabela(comando)) {
                const QString c = def.section(QLatin1Char(' '), 0, 0).toUpper();
                if (falta(tem.colunas, t + QLatin1Char('.') + c) && !nova) {
                    comandos << QStringLiteral("ALTER TABLE %1 ADD %2").arg(t, def);
                    comColunaNova.insert(t);
                }
            }
        } else if (const QRegularExpressionMatch m = restricao.match(comando); m.hasMatch()) {
            if (falta(tem.restricoes, m.captured(2))) comandos << comando;
        } else if (const QRegularExpressionMatch m = coluna.match(comando); m.hasMatch()) {
            if (falta(tem.colunas, m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2).toUpper())) {
                comandos << comando;
                comColunaNova.insert(m.captured(1).toUpper());
            }
        } else if (const QRegularExpressionMatch m = alarga.match(comando); m.hasMatch()) {
            const QString c = m.captured(1).toUpper() + QLatin1Char('.') + m.captured(2).toUpper();
            const int tamanho = m.captured(3).toInt();
            if (tem.tamanhos.contains(c) && tem.tamanhos.value(c) < tamanho) {
                comandos << comando;
                tem.tamanhos.insert(c, tamanho);
            }
        } else if (const QRegularExpressionMatch m = gerador.match(comando); m.hasMatch()) {
            if (falta(tem.geradores, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = indice.match(comando); m.hasMatch()) {
            if (falta(tem.indices, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = rotina.match(comando); m.hasMatch()) {
            const QString tipo = m.captured(1).toUpper();
            const QString nome = m.captured(2).toUpper();
            const QString chave = tipo.left(1) + QLatin1Char(' ') + nome;
            QSet<QString>& nomes = tipo == QLatin1String("PROCEDURE") ? tem.procedimentos : tipo == QLatin1String("FUNCTION") ? tem.funcoes : tem.gatilhos;
            if (falta(nomes, nome)) novos.insert(nome);
            // Nothing when the database has the scripts' last text already;
            // otherwise each text in the scripts' order, as a new database got them.
            if (tem.fontes.value(chave) == textoFinal.value(chave)) continue;
            QString c = comando;
            c.replace(m.capturedStart(0), m.capturedLength(0), QStringLiteral("CREATE OR ALTER %1 %2").arg(tipo, nome));
            comandos << c;
            tem.fontes.insert(chave, textoDaRotina(tipo, comando));
        } else if (const QRegularExpressionMatch m = excecao.match(comando); m.hasMatch()) {
            if (falta(tem.excecoes, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = papel.match(comando); m.hasMatch()) {
            if (falta(tem.papeis, m.captured(1))) comandos << comando;
        } else if (const QRegularExpressionMatch m = visao.match(comando); m.hasMatch()) {
            if (falta(tem.tabelas, m.captured(1))) {
                comandos << comando;
                novos.insert(m.captured(1).toUpper());
            }
        } else if (const QRegularExpressionMatch m = concede.match(comando); m.hasMatch()) {
            // Rights on what this upgrade brings, or to a role it brings.
            if (novos.contains(m.captured(1).toUpper()) || !papeisAntes.contains(m.captured(2).toUpper())) comandos << comando;
        } else if (const QRegularExpressionMatch m = concedePapel.match(comando); m.hasMatch()) {
            if (!papeisAntes.contains(m.captured(1).toUpper())) comandos << comando;
        } else if (bloco.match(comando).hasMatch()) {
            // The blocks that give and take a role's rights over the whole
            // database run with the role's coming only: run again they
            // would give back what a later script took away.
            const QRegularExpressionMatch p = papelDoBloco.match(comando);
            if (p.hasMatch() && !papeisAntes.contains(p.captured(1).toUpper())) comandos << comando;
        } else if (const QRegularExpressionMatch m = insere.match(comando); m.hasMatch()) {
            // The first rows of a table brought now.
            if (tabelasNovas.contains(m.captured(1).toUpper())) comandos << comando;
        } else if (const QRegularExpressionMatch m = preenche.match(comando); m.hasMatch()) {
            // The filling of a column, when this upgrade brought one to its table.
            if (comColunaNova.contains(m.captured(1).toUpper())) {
                for (const QString& d : desligar) desligados << liga.match(d).captured(1).toUpper();
                comandos << desligar;
                desligar.clear();
                comandos << comando;
            }
        }
    }
    // A table brought now is read by the reports' role as every other one
    // (a new database gives it over all its tables at once).
    static const QString relatorios = QStringLiteral("RELATORIO_LEITURA");
    if (papeisAntes.contains(relatorios)) {
        QStringList t(tabelasNovas.begin(), tabelasNovas.end());
        t.sort();
        for (const QString& nome : t) comandos << QStringLiteral("GRANT SELECT ON %1 TO ROLE %2").arg(nome, relatorios);
    }
    return comandos;
}

void ExecutaDoEsquema(db::Database& banco, const QStringList& comandos, ResultadoAtualizacao& r)
{
    for (const QString& comando : comandos) {
        IndiceUnico u;
        if (indiceUnico(comando, u)) {
            const QStringList repetidas = linhasRepetidas(banco, u);
            if (!repetidas.isEmpty()) {
                r.repetidas << QStringLiteral("%1 (índice único %2):").arg(u.tabela, u.nome);
                for (const QString& l : repetidas) r.repetidas << QStringLiteral("   ") + l;
                continue;
            }
        }
        db::Transaction tr(&banco);
        try {
            banco.executeImmediate(comando, &tr);
            tr.commit();
            ++r.aplicados;
        } catch (const db::Error& e) {
            if (tr.inTransaction()) tr.rollback();
            if (AtualizacaoJaExiste(e)) {
                ++r.existentes;
                continue;
            }
            const QString inicio = comando.simplified();
            r.falhas << QStringLiteral("%1: %2").arg(inicio.size() > 60 ? inicio.left(57) + QStringLiteral("...") : inicio, MotivoAtualizacao(e));
        }
    }
}

QList<bool> ComandosJaFeitos(db::Database& banco, const QStringList& comandos)
{
    static const QRegularExpression outroAdd(QStringLiteral("\\bADD\\b.*\\bADD\\b"), kOpcoes | QRegularExpression::DotMatchesEverythingOption);
    Objetos tem;
    {
        db::Transaction tr(&banco);
        nomesDoBanco(banco, tr, tem);
        tr.commit();
    }
    QList<bool> feitos;
    feitos.reserve(comandos.size());
    for (const QString& comando : comandos) {
        bool feito = false;
        if (const QRegularExpressionMatch m = reColuna().match(comando); m.hasMatch()) {
            const QString c = m.captured(2).toUpper();
            feito = c != QLatin1String("CONSTRAINT") && !outroAdd.match(comando).hasMatch()
                    && tem.colunas.contains(m.captured(1).toUpper() + QLatin1Char('.') + c);
        } else if (const QRegularExpressionMatch m = reTabela().match(comando); m.hasMatch()) {
            feito = tem.tabelas.contains(m.captured(1).toUpper());
        } else if (const QRegularExpressionMatch m = reGerador().match(comando); m.hasMatch()) {
            feito = tem.geradores.contains(m.captured(1).toUpper());
        } else if (const QRegularExpressionMatch m = reIndice().match(comando); m.hasMatch()) {
            feito = tem.indices.contains(m.captured(1).toUpper());
        } else if (const QRegularExpressionMatch m = reRotina().match(comando); m.hasMatch()) {
            // A trigger created anew; CREATE OR ALTER changes its text and always runs.
            feito = m.captured(1).toUpper() == QLatin1String("TRIGGER") && !m.captured(0).contains(QLatin1String(" OR "), Qt::CaseInsensitive)
                    && tem.gatilhos.contains(m.captured(2).toUpper());
        }
        feitos << feito;
    }
    return feitos;
}

}  // namespace core
