/*
 * Supports reports whose SQL is written by users. The script is first judged as text, with
 * comments and literals separated so that keywords are looked for in code only, and then by the
 * server, which reports the type of the prepared statement. Each kind of refusal has its own
 * message for the user. A separate connection under a report user and role is configured for
 * reading, so the server's privileges apply as well. The rest loads the report and its column
 * layout, formats values by mask, and turns an opened query into a spreadsheet or a chart.
 */
#include "lookups/RelatorioSQL.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <ibase.h>
#include <xlsxwriter.h>

#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace relsql {

// The order of this list is the order in which parametrosDoScript returns names.
const QStringList& nomesParametros()
{
    static const QStringList nomes{
        QStringLiteral("medico1"),       QStringLiteral("medico2"),     QStringLiteral("grupo1"),
        QStringLiteral("convenio1"),     QStringLiteral("convenio2"),   QStringLiteral("especialidade1"),
        QStringLiteral("codigoamb1"),    QStringLiteral("codigoamb2"),  QStringLiteral("tipoatend"),
        QStringLiteral("data1"),         QStringLiteral("data2"),       QStringLiteral("usuario"),
        QStringLiteral("subgrupo1"),     QStringLiteral("subgrupo2"),   QStringLiteral("valor"),
        QStringLiteral("cremeb1"),       QStringLiteral("cremeb2"),     QStringLiteral("gruposus1"),
        QStringLiteral("gruposus2"),     QStringLiteral("plano1"),      QStringLiteral("unidadenegocio1"),
        QStringLiteral("cor"),           QStringLiteral("alas1"),       QStringLiteral("alas2")};
    return nomes;
}

// Returns each known name once, in the spelling and order of nomesParametros, however often or in
// whatever case the script uses it: a script with :DATA2 before :data1 gives data1, data2.
QStringList parametrosDoScript(const QString& script)
{
    QStringList achados;
    for (const QString& nome : nomesParametros())
        if (script.contains(QLatin1Char(':') + nome, Qt::CaseInsensitive)) achados << nome;
    return achados;
}

namespace {

bool relsqlTemGerador(const QString& codigo)
{
    // GEN_ID counts only when an opening parenthesis follows, so a column that merely bears that
    // name is not taken for a call.
    static const QRegularExpression gerador(QStringLiteral("\\bGEN_ID\\s*\\(|\\bNEXT\\s+VALUE\\s+FOR\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return gerador.match(codigo).hasMatch();
}

// The script's code with comments blanked and each string literal replaced
// by one mark (\x01), and the literals apart, in order.
struct RelsqlTexto {
    QString codigo;
    QStringList literais;
};

RelsqlTexto relsqlSepara(const QString& script)
{
    RelsqlTexto t;
    t.codigo.reserve(script.size());
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        const QChar prox = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n')) ++i;
            t.codigo += QLatin1Char(' ');
        } else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            const qsizetype fim = script.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the script. An unclosed literal below
            // does the same, but its text is still kept in literais.
            i = fim < 0 ? n : fim + 2;
            t.codigo += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for itself inside the literal or name.
            QString dentro;
            ++i;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        dentro += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                dentro += script[i++];
            }
            if (c == QLatin1Char('\'')) {
                t.literais << dentro;
                t.codigo += QLatin1Char('\x01');
            } else {
                // A name in double quotes is blanked, so a word inside it is not mistaken for a
                // keyword.
                t.codigo += QLatin1Char(' ');
            }
        } else {
            t.codigo += c;
            ++i;
        }
    }
    return t;
}

const QRegularExpression& relsqlExecuteStatement()
{
    static const QRegularExpression es(QStringLiteral("\\bEXECUTE\\s+STATEMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    return es;
}

bool relsqlDinamico(const QString& codigo) { return relsqlExecuteStatement().match(codigo).hasMatch(); }

}  // namespace

// Literals are searched only when the code has an EXECUTE STATEMENT, because only then can their
// text be run. A plain comparison with 'GEN_ID(' is data and returns false.
bool chamaGerador(const QString& script)
{
    const RelsqlTexto t = relsqlSepara(script);
    if (relsqlTemGerador(t.codigo)) return true;
    if (!relsqlDinamico(t.codigo)) return false;
    for (const QString& l : t.literais)
        if (relsqlTemGerador(l)) return true;
    return false;
}

// Returns true when the script must be refused. EXTERNAL in the code is enough; without it, a
// script that has no EXECUTE STATEMENT passes at once. Otherwise each such statement must take one
// fixed literal, and the literals are then checked as scripts themselves.
bool montaComando(const QString& script, int profundidade)
{
    const RelsqlTexto t = relsqlSepara(script);
    static const QRegularExpression externo(QStringLiteral("\\bEXTERNAL\\b"), QRegularExpression::CaseInsensitiveOption);
    if (externo.match(t.codigo).hasMatch()) return true;
    if (!relsqlDinamico(t.codigo)) return false;
    // Every EXECUTE STATEMENT takes one literal as it stands: a text joined
    // or held in a variable could be anything by the time it runs.
    static const QRegularExpression comLiteral(
        QStringLiteral("\\bEXECUTE\\s+STATEMENT\\s*(\\(\\s*)?\x01(?!\\s*\\|\\|)"), QRegularExpression::CaseInsensitiveOption);
    qsizetype todos = 0, literais = 0;
    // Counts every EXECUTE STATEMENT and, below, those directly followed by a literal that is not
    // joined with ||. For "EXECUTE STATEMENT 'a' || x" the counts are 1 and 0, so the script is
    // refused; "EXECUTE STATEMENT ('a')" gives 1 and 1 and goes on.
    for (auto it = relsqlExecuteStatement().globalMatch(t.codigo); it.hasNext(); it.next()) ++todos;
    for (auto it = comLiteral.globalMatch(t.codigo); it.hasNext(); it.next()) ++literais;
    if (literais != todos) return true;
    // What those literals run is held to the same rule.
    if (profundidade >= 4) return true;
    // All literals are checked, not just those executed, since relsqlSepara does not record which
    // mark belongs to which statement. Here a data text containing the word EXTERNAL therefore
    // also causes a refusal.
    for (const QString& l : t.literais)
        if (montaComando(l, profundidade + 1)) return true;
    return false;
}

QString recusaMontagem()
{
    return QStringLiteral("Este relatório não pode ser executado: o texto monta um comando em tempo de execução "
                          "(EXECUTE STATEMENT com texto montado ou em variável) ou acessa outro banco (ON EXTERNAL).\r"
                          "Relatórios apenas consultam dados; escreva o comando diretamente no texto do relatório.");
}

QString recusaGerador()
{
    return QStringLiteral("Este relatório não pode ser executado: o texto usa geradores (GEN_ID ou NEXT VALUE FOR).\r"
                          "Geradores alteram a numeração usada por todas as estações, e relatórios apenas consultam dados.\r"
                          "Retire a chamada do gerador do texto do relatório.");
}

QString primeiraPalavra(const QString& script)
{
    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script[i];
        const QChar prox = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
        } else if (c == QLatin1Char('-') && prox == QLatin1Char('-')) {
            // The server ends a line comment at a CR as at an LF.
            while (i < n && script[i] != QLatin1Char('\r') && script[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && prox == QLatin1Char('*')) {
            const qsizetype fim = script.indexOf(QLatin1String("*/"), i + 2);
            if (fim < 0) return QString();
            i = fim + 2;
        } else {
            break;
        }
    }
    qsizetype fim = i;
    while (fim < n && ((script[fim] >= QLatin1Char('A') && script[fim] <= QLatin1Char('Z')) ||
                       (script[fim] >= QLatin1Char('a') && script[fim] <= QLatin1Char('z'))))
        ++fim;
    // A word runs into no letter, digit, '_' or '$' beyond what was read.
    if (fim < n && (script[fim].isLetterOrNumber() || script[fim] == QLatin1Char('_') || script[fim] == QLatin1Char('$')))
        return QString();
    return script.mid(i, fim - i).toUpper();
}

// Both tests must hold: the text begins with SELECT or WITH, and the server itself classes the
// prepared statement as a select. The first saves a trip to the server for anything else. Nothing
// is executed or fetched here.
bool consultaSimples(db::Database& leitura, db::Transaction& tr, const QString& texto)
{
    const QString palavra = primeiraPalavra(texto);
    if (palavra != QLatin1String("SELECT") && palavra != QLatin1String("WITH")) return false;
    try {
        db::Statement st(&leitura, &tr, texto);
        return st.type() == isc_info_sql_stmt_select;
    } catch (const db::Error& e) {
        // Text the server cannot read as one statement (a second one after
        // a ';' or a bare CR): not a plain query, whatever it holds.
        constexpr int kRelsqlErroDeSintaxe = -104;
        constexpr qint64 kRelsqlTokenDesconhecido = 335544634;   // isc_dsql_token_unk_err
        if (e.sqlCode() == kRelsqlErroDeSintaxe || e.hasCode(kRelsqlTokenDesconhecido)) return false;
        // Other failures, such as a lost connection, say nothing about the kind of statement, so
        // they go to the caller instead of being reported as "not a query".
        throw;
    }
}

QString recusaTipo()
{
    return QStringLiteral("Este relatório não pode ser executado: o texto não é uma consulta simples (SELECT).\r"
                          "Relatórios apenas consultam dados; blocos (EXECUTE BLOCK), procedimentos executados "
                          "e comandos que alteram dados não são aceitos.");
}

namespace {

// The user name comes from the installation settings; the fixed name serves when there is no SGBD
// object or the setting is blank.
QString relsqlUsuario()
{
    const ConfigInstalacao* inst = SGBD() ? &SGBD()->instalacao() : nullptr;
    const QString usuario = inst ? inst->usuarioRelatorios.trimmed() : QString();
    return usuario.isEmpty() ? QStringLiteral("TAV_RELATORIO") : usuario;
}

}  // namespace

// The password stored in the database has priority over the one in the installation settings. A
// missing row, a blank value and a database error while reading all lead to the second source, so
// an error is not visible to the caller; with no SGBD object the result is empty.
QString senhaRelatorios(db::Database& principal)
{
    try {
        db::Transaction tr(&principal);
        tr.setReadOnly(true);
        db::Query q(&principal, &tr);
        q.setSql(QStringLiteral("SELECT FIRST 1 SENHA FROM RELATORIO_ACESSO"));
        q.open();
        const QString senha = q.eof() ? QString() : q.field(0)->asString().trimmed();
        q.close();
        tr.commit();
        if (!senha.isEmpty()) return senha;
    } catch (const db::Error&) {
        // A database made before it had one: the installation's own, if any.
    }
    return SGBD() ? SGBD()->instalacao().senhaRelatorios : QString();
}

// Copies the database name and dialect of the main connection but takes its own user, password and
// role. The connection is returned configured, with no open call here, and belongs to the caller.
std::unique_ptr<db::Database> conexaoLeitura(db::Database& principal)
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(principal.databaseName());
    d->setSqlDialect(principal.sqlDialect());
    d->setUserName(relsqlUsuario());
    d->setPassword(senhaRelatorios(principal));
    d->setRole(QStringLiteral("RELATORIO_LEITURA"));
    return d;
}

// CREATE OR ALTER makes this repeatable: a user that already exists gets the current password set
// again. An invalid name or password throws before any transaction is started.
void criaUsuarioRelatorios(db::Database& principal)
{
    // A letter first, then up to 62 letters, digits, '_' or '$', so 63 characters at most. Quotes,
    // blanks and semicolons do not pass, which matters because DDL takes no bound parameters.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    static const QRegularExpression hexa(QStringLiteral("^[0-9A-Fa-f]{16,40}$"));
    const QString usuario = relsqlUsuario().toUpper();
    const QString senha = senhaRelatorios(principal);
    // Both go into the text of the statement: only plain names and the
    // database's own hexadecimal password are taken.
    if (!nome.match(usuario).hasMatch()) throw db::Error(QStringLiteral("Nome inválido para o usuário dos relatórios: ") + usuario);
    if (!hexa.match(senha).hasMatch()) throw db::Error(QStringLiteral("O banco de dados não tem a senha do usuário dos relatórios"));
    db::Transaction tr(&principal);
    principal.executeImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2'").arg(usuario, senha), &tr);
    // The user is committed before the GRANT runs, so the role is given to a user that is already
    // in place.
    tr.commit();
    principal.executeImmediate(QStringLiteral("GRANT RELATORIO_LEITURA TO USER %1").arg(usuario), &tr);
    tr.commit();
}

// Separates a refusal by the server's privileges from other database errors, so that a caller can
// answer it with the text of recusaEscrita.
bool recusadoPeloServidor(const db::Error& e)
{
    constexpr qint64 kRelsqlSemPermissao = 335544352;   // isc_no_priv
    return e.hasCode(kRelsqlSemPermissao);
}

QString recusaEscrita()
{
    return QStringLiteral("Este relatório não pode ser executado: o texto tenta alterar dados, mover um gerador "
                          "ou executar um procedimento que grava, ou lê dados reservados (senhas e chaves de acesso).\r"
                          "Relatórios apenas consultam dados; o banco de dados recusou o comando.\r"
                          "Usuários, pacientes, profissionais, convênios, empresa e parâmetros são lidos pelas visões "
                          "RELATORIO_USUARIOS, RELATORIO_PACIENTE, RELATORIO_MEDICOS, RELATORIO_CONVENIO, RELATORIO_EMPRESAS, "
                          "RELATORIO_EMPRESACONFIG e RELATORIO_USUARIOCONFIG.");
}

QString falhaConexaoLeitura(const db::Database& leitura, const db::Error& e)
{
    // The three values go in through a single arg call, which replaces all markers at once; a "%1"
    // inside the server's message is therefore left as it is.
    return QStringLiteral("Não foi possível abrir a conexão dos relatórios (usuário %1, papel %2).\r"
                          "Relatórios são executados por um usuário que apenas consulta dados; "
                          "o administrador do banco deve criá-lo no servidor.\r%3")
        .arg(leitura.userName(), leitura.role(), e.message());
}

// Translates the named masks of a layout, letter case ignored, into format strings for
// formataValor; "moeda" gives "R$ #,##0.00". Any other text is returned unchanged as a ready
// format, and an empty one means no format.
QString Formata(const QString& mascara)
{
    const QString m = mascara.toUpper();
    if (m == QLatin1String("INTEIRO")) return QStringLiteral("#,##0");
    if (m == QLatin1String("MOEDA")) return QStringLiteral("R$ #,##0.00");
    if (m == QLatin1String("DATA")) return QStringLiteral("dd/mm/yyyy");
    if (m == QLatin1String("HORA")) return QStringLiteral("hh:nn");
    if (m == QLatin1String("DATAHORA")) return QStringLiteral("dd/mm/yyyy hh:nn");
    if (m == QLatin1String("NUMERO")) return QStringLiteral("#,##0.00");
    return mascara;
}

bool tipoNumerico(db::FieldType tipo)
{
    using T = db::FieldType;
    return tipo == T::Integer || tipo == T::LargeInt || tipo == T::Float || tipo == T::Numeric;
}

bool tipoData(db::FieldType tipo)
{
    using T = db::FieldType;
    return tipo == T::Date || tipo == T::Time || tipo == T::DateTime;
}

namespace {

// "#,##0.00" and the like: the text before the first digit placeholder is
// kept, decimals are the placeholders after '.', ',' asks for grouping.
QString relsqlNumero(double valor, const QString& formato)
{
    int inicio = 0;
    while (inicio < formato.size() && formato[inicio] != QLatin1Char('#') && formato[inicio] != QLatin1Char('0'))
        ++inicio;
    if (inicio == formato.size()) return formato;   // no placeholder: the text itself
    // With 1234.5 and "R$ #,##0.00" the first placeholder is at 3, so the prefix is "R$ " and the
    // body "#,##0.00". Its point is at 5 of 8 characters, giving 8 - 5 - 1 = 2 decimals, and the
    // result is "R$ 1.234,50". The point and comma in the mask only describe the shape; the
    // printed separators are those of Brazil. A minus sign comes after the prefix.
    const QString prefixo = formato.left(inicio);
    const QString corpo = formato.mid(inicio);
    const int ponto = corpo.indexOf(QLatin1Char('.'));
    const int decimais = ponto < 0 ? 0 : static_cast<int>(corpo.size() - ponto - 1);
    const bool agrupa = corpo.contains(QLatin1Char(','));
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (!agrupa) br.setNumberOptions(QLocale::OmitGroupSeparator);
    return prefixo + br.toString(valor, 'f', decimais);
}

// Delphi-style date format to Qt's: "mm" after "hh" and "nn" are minutes.
QString relsqlFormatoData(const QString& formato)
{
    QString qt = formato;
    // The minutes are parked under \x01 while the months become "MM", as Qt reads "mm" as minutes.
    // "dd/mm/yyyy hh:nn" turns into "dd/MM/yyyy hh:mm"; without the parking, the new "mm" would be
    // changed into months too.
    qt.replace(QLatin1String("nn"), QLatin1String("\x01"));
    qt.replace(QLatin1String("mm"), QLatin1String("MM"));
    qt.replace(QLatin1String("\x01"), QLatin1String("mm"));
    return qt;
}

}  // namespace

// A null gives empty text whatever the mask. The mask acts only on numeric and date types; for
// others, such as text, it is ignored and the default conversion is used.
QString formataValor(const QVariant& valor, db::FieldType tipo, const QString& formato)
{
    if (valor.isNull()) return QString();
    if (formato.isEmpty()) return db::Field::toText(valor);
    if (tipoNumerico(tipo)) return relsqlNumero(valor.toDouble(), formato);
    if (tipoData(tipo)) {
        const QString f = relsqlFormatoData(formato);
        if (tipo == db::FieldType::Time) return valor.toTime().toString(f);
        if (tipo == db::FieldType::Date) return valor.toDate().toString(f);
        return valor.toDateTime().toString(f);
    }
    return db::Field::toText(valor);
}

int LayoutColuna::nivelGrupo() const
{
    // Text that is not a number converts to 0, so "", "x" and "5" all mean that the column is not
    // a group; only 1 to 4 are levels.
    const int n = grupo.toInt();
    return n >= 1 && n <= 4 ? n : 0;
}

// Reads the column rows of one report in display order. Keep that order: montaGrafico pairs the
// rows with the query's fields by position, while layoutDaColuna finds them by name. A report
// without rows gives an empty list.
QList<LayoutColuna> leLayout(db::Database& banco, db::Transaction& tr, int indice)
{
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, MASCARA, TOTALIZA, GRUPO, "
                            "TOTALGRUPO, GRAFICO FROM RELATORIOS1 WHERE INDICE = :INDICE ORDER BY ORDEM, SEQUENCIA"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    QList<LayoutColuna> layout;
    const auto tx = [&q](const char* nome) { return q.fieldByName(QLatin1String(nome))->asString().trimmed(); };
    for (; !q.eof(); q.next()) {
        LayoutColuna c;
        c.ordem = q.fieldByName(QStringLiteral("ORDEM"))->asInteger();
        c.campo = tx("CAMPO");
        c.titulo = tx("TITULO");
        c.tamanho = q.fieldByName(QStringLiteral("TAMANHO"))->asInteger();
        c.alinhamento = tx("ALINHAMENTO").toUpper();
        c.mascara = tx("MASCARA");
        c.totaliza = tx("TOTALIZA").toUpper();
        c.grupo = tx("GRUPO");
        if (c.grupo.isEmpty()) c.grupo = QStringLiteral("0");
        c.totalGrupo = tx("TOTALGRUPO").toUpper();
        c.grafico = q.fieldByName(QStringLiteral("GRAFICO"))->asInteger();
        layout << c;
    }
    return layout;
}

int larguraExibida(const db::Field& f)
{
    // The characters the value takes when shown, not the bytes it takes stored.
    using T = db::FieldType;
    switch (f.dataType()) {
    case T::Date: return 10;                       // dd/mm/yyyy
    case T::Time: return 8;                        // hh:mm:ss
    case T::DateTime: return 19;                   // dd/mm/yyyy hh:mm:ss
    // Widths include the sign: "-32768" takes 6 characters for a two-byte integer, "-2147483648"
    // takes 11 for a four-byte one, and the eight-byte range below needs 20.
    case T::Integer: return f.size() == 2 ? 6 : 11;
    case T::LargeInt: return 20;
    case T::Float:
    case T::Numeric: return 15;
    case T::Boolean: return 5;
    default: return f.size() > 0 ? f.size() : 12;
    }
}

// The first layout row whose field name matches, letter case ignored, describes the column.
// Without one a default is built and marked with padrao.
LayoutColuna layoutDaColuna(const QList<LayoutColuna>& layout, const db::Query& consulta, int coluna)
{
    const db::Field* f = consulta.field(coluna);
    for (const LayoutColuna& c : layout)
        if (c.campo.compare(f->fieldName(), Qt::CaseInsensitive) == 0) return c;
    LayoutColuna padrao;
    padrao.padrao = true;
    padrao.campo = f->fieldName();
    padrao.titulo = f->fieldName();
    // The column is wide enough for both value and title, within 1 to 40 characters: a four-byte
    // integer titled "ID" gets max(11, 2) = 11, while a text field of 100 is cut to 40.
    padrao.tamanho = std::clamp(std::max<int>(larguraExibida(*f), static_cast<int>(padrao.titulo.size())), 1, 40);
    padrao.alinhamento = tipoNumerico(f->dataType()) ? QStringLiteral("D") : QStringLiteral("E");
    return padrao;
}

// Returns false and leaves r untouched when the report does not exist. The yes/no columns count as
// set only when their trimmed text is exactly "1".
bool leRelatorio(db::Database& banco, db::Transaction& tr, int indice, Relatorio& r)
{
    db::Query q(&banco, &tr);
    q.setSql(QStringLiteral("SELECT * FROM RELATORIOS WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    if (q.eof()) return false;
    const auto tx = [&q](const char* nome) { return q.fieldByName(QLatin1String(nome))->asString(); };
    const auto marcado = [&tx](const char* nome) { return tx(nome).trimmed() == QLatin1String("1"); };
    r.indice = indice;
    r.nome = tx("RELATORIO").trimmed();
    r.script = tx("SCRIPT").trimmed();
    // A zero or negative number of columns is raised to 1, so r.colunas can be used as a count or
    // divisor.
    r.colunas = std::max(1, q.fieldByName(QStringLiteral("COLUNAS"))->asInteger());
    r.paisagem = marcado("ORIENTACAO");
    r.zebra = marcado("ZEBRA");
    r.ordem = marcado("ORDEM");
    r.linha = marcado("LINHA");
    r.fonte = tx("FONTEDETALHE").trimmed();
    r.fonteTamanho = q.fieldByName(QStringLiteral("FONTEDETALHETAM"))->asInteger();
    r.componenteForm = tx("COMPONENTEFORM").trimmed();
    return true;
}

// Writes the rows from the first spreadsheet line on, without a line of field names. Every value
// is written as text, including numbers and dates, and null fields leave their cell empty. The
// query is opened if needed and is left at its end.
bool exportaXlsx(db::Query& consulta, const QString& caminho, QString* erro)
{
    const QByteArray arquivo = caminho.toLocal8Bit();
    lxw_workbook* livro = workbook_new(arquivo.constData());
    if (!livro) {
        if (erro) *erro = QStringLiteral("Não foi possível criar a planilha ") + caminho;
        return false;
    }
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    if (!consulta.active()) consulta.open();
    const int colunas = consulta.fieldCount();
    lxw_row_t linha = 0;
    QByteArray texto;
    for (consulta.first(); !consulta.eof(); consulta.next(), ++linha) {
        for (int c = 0; c < colunas; ++c) {
            const db::Field* f = consulta.field(c);
            if (f->isNull()) continue;
            texto = f->asString().toUtf8();
            worksheet_write_string(folha, linha, static_cast<lxw_col_t>(c), texto.constData(), nullptr);
        }
    }
    // The library assembles and writes the file only here, so a bad path or a full disk shows up
    // at this call and not when the workbook is created. The call also frees the workbook, so
    // livro and folha must not be used after it.
    const lxw_error r = workbook_close(livro);
    if (r != LXW_NO_ERROR) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar a planilha ") + caminho + QStringLiteral(": ")
                    + QString::fromUtf8(lxw_strerror(r));
        return false;
    }
    return true;
}

// Rebuilds a chart that may already hold an earlier one. Field 0 supplies the labels, and each
// further field becomes one series whose kind comes from the layout row at the same position.
void montaGrafico(QChart& grafico, db::Query& consulta, const QList<LayoutColuna>& layout, const QString& titulo)
{
    grafico.removeAllSeries();
    for (QAbstractAxis* eixo : grafico.axes()) {
        grafico.removeAxis(eixo);
        // removeAxis hands ownership back to the caller, so the old axes have to be deleted here
        // or they would leak.
        delete eixo;
    }
    grafico.setTitle(titulo);
    if (!consulta.active()) consulta.open();
    const int colunas = consulta.fieldCount();
    QStringList rotulos;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        // A category axis merges equal labels: a repeated one gets its row number.
        QString rotulo = colunas > 0 ? consulta.field(0)->asString() : QString();
        // The number is the row's position counted from 1: labels A, B, A become "A", "B", "A
        // (3)".
        if (rotulos.contains(rotulo)) rotulo += QStringLiteral(" (") + QString::number(rotulos.size() + 1) + QLatin1Char(')');
        rotulos << rotulo;
    }

    QBarCategoryAxis* eixoX = nullptr;
    QValueAxis* eixoY = nullptr;
    // Creates the shared axes at the first series that needs them, so a chart of pies alone has
    // none. The series must already be in the chart when this runs, because an axis can be
    // attached only to a series of the same chart.
    const auto eixos = [&](QAbstractSeries* s) {
        if (!eixoX) {
            eixoX = new QBarCategoryAxis;
            eixoX->append(rotulos);
            eixoY = new QValueAxis;
            grafico.addAxis(eixoX, Qt::AlignBottom);
            grafico.addAxis(eixoY, Qt::AlignLeft);
        }
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    };
    // Both limits start at 0, so the value axis includes zero: values from 5 to 9 give 0 to 9, and
    // values from -5 to -2 give -5 to 0.
    double minimo = 0, maximo = 0;
    // Stops at the shorter of the two lists, so a field without a layout row, or a row without a
    // field, draws nothing. Row 0 of the layout belongs to the label field and its chart kind is
    // not used.
    for (int k = 1; k < layout.size() && k < colunas; ++k) {
        const QString nome = consulta.field(k)->fieldName();
        QList<double> valores;
        // The query is walked again from the first row for each field, so index i in valores
        // matches index i in rotulos.
        for (consulta.first(); !consulta.eof(); consulta.next()) valores << consulta.field(k)->asFloat();
        for (double v : valores) {
            minimo = std::min(minimo, v);
            maximo = std::max(maximo, v);
        }
        const int tipo = layout[k].grafico;
        // Kind 2 draws bars, 1 a line with visible points, 3 a plain line and 4 a filled area; any
        // other number, 0 included, becomes a pie.
        if (tipo == 2) {
            auto* serie = new QBarSeries;
            auto* conjunto = new QBarSet(nome);
            for (double v : valores) conjunto->append(v);
            serie->append(conjunto);
            serie->setName(nome);
            serie->setLabelsVisible(false);
            grafico.addSeries(serie);
            eixos(serie);
        } else if (tipo == 1 || tipo == 3 || tipo == 4) {
            auto* linha = new QLineSeries;
            // The row index is the x value, because a category axis places its categories at 0, 1,
            // 2 and so on; each point thus falls on its own label.
            for (int i = 0; i < valores.size(); ++i) linha->append(i, valores[i]);
            linha->setName(nome);
            if (tipo == 1) {
                linha->setPointsVisible(true);
                linha->setMarkerSize(10);
            }
            linha->setPointLabelsVisible(true);
            linha->setPointLabelsFormat(QStringLiteral("@yPoint"));
            QAbstractSeries* serie = linha;
            if (tipo == 4) {
                auto* area = new QAreaSeries(linha);
                // The chart takes over only the area series, which does not own its boundary line;
                // making the line its child has both deleted together.
                linha->setParent(area);
                area->setName(nome);
                area->setPointLabelsVisible(true);
                area->setPointLabelsFormat(QStringLiteral("@yPoint"));
                serie = area;
            }
            grafico.addSeries(serie);
            eixos(serie);
        } else {
            auto* pizza = new QPieSeries;
            pizza->setName(nome);
            for (int i = 0; i < valores.size(); ++i) {
                QPieSlice* fatia = pizza->append(rotulos.value(i), valores[i]);
                // The label set by append is replaced with one that carries the value, such as
                // "Janeiro: 12", written in the application's default locale.
                fatia->setLabel(rotulos.value(i) + QStringLiteral(": ") + QLocale().toString(valores[i]));
                fatia->setLabelVisible(true);
            }
            grafico.addSeries(pizza);
        }
    }
    // Done last, when the limits cover all fields. If both are 0 the range becomes 0 to 1, since
    // an axis of zero length could not be drawn; with pies only there is no axis to set.
    if (eixoY) eixoY->setRange(minimo, maximo > minimo ? maximo : minimo + 1);
}

}  // namespace relsql
