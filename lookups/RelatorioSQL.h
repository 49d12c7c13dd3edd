#pragma once
// User-defined SQL reports: the parameters a script may use, the column
// layout, the display formats, and the outputs that do not need a window
// (spreadsheet, chart series). The windows (TFormSQL, TFiltroDinamico,
// TRelSQL) build on these.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

class QChart;

namespace db {
class Database;
class Error;
class Field;
class Query;
class Transaction;
enum class FieldType;
}  // namespace db

namespace relsql {

// The 24 parameter names a report script may use, in the order the
// parameter form reads them, without the colon and in lower case.
const QStringList& nomesParametros();

// The names of that list that occur in the script, letter case ignored
// (":Medico1" is ":medico1"). A plain substring search: a name inside a
// comment, or at the start of a longer name, counts.
QStringList parametrosDoScript(const QString& script);

// True when the script calls a generator (GEN_ID, NEXT VALUE FOR; letter
// case ignored, comments and string literals skipped, except the strings an
// EXECUTE STATEMENT of the script would run). Generators live outside
// transactions: a report run read-only would still move the counters every
// workstation draws its keys from, so such a script is refused. This text
// check gives the plain cases a clear message before the run; what closes
// every route is the reports attachment (conexaoLeitura).
bool chamaGerador(const QString& script);
// The refusal shown for such a script.
QString recusaGerador();

// True when the script reaches past what the reports attachment's rights
// can hold: ON EXTERNAL (another attachment, with another user's rights), or
// an EXECUTE STATEMENT whose text is not one literal as written (joined
// with ||, or in a variable); the literals an EXECUTE STATEMENT runs are
// held to the same rule. Such a script is refused before it runs.
bool montaComando(const QString& script, int profundidade = 0);
QString recusaMontagem();

// The first word of the script as the server reads it, in capitals: past
// blanks and comments as the server skips them ("--" up to a CR or an LF,
// "/* ... */"). Empty when the text starts otherwise.
QString primeiraPalavra(const QString& script);

// Whether `texto`, prepared on the reports attachment as the server reads
// it, is one plain query: the server's statement type is a select (not FOR
// UPDATE) and its first word is SELECT or WITH. EXECUTE BLOCK is a select
// for the server when it returns rows, but its body may run any statement
// (EXECUTE STATEMENT ... ON EXTERNAL among them): refused, as is every
// other statement, as is text the server cannot read as one statement (a
// second one after a ';' or a bare CR). A prepare the server refuses for
// another reason (rights) throws its db::Error.
bool consultaSimples(db::Database& leitura, db::Transaction& tr, const QString& texto);
// The refusal shown for any other statement.
QString recusaTipo();

// The attachment user-defined reports run on: the database of `principal`
// as the reports user of the installation (instalacao.ini [relatorios],
// TAV_RELATORIO by default) with the role RELATORIO_LEITURA, which may only
// read. The server, not the text of the report, keeps a report from moving
// a generator, writing a row or running a procedure that writes.
// The password is the one made when the database was made (table
// RELATORIO_ACESSO, which only the main attachment reads); a database made
// before it had one takes instalacao.ini [relatorios] senha.
std::unique_ptr<db::Database> conexaoLeitura(db::Database& principal);
QString senhaRelatorios(db::Database& principal);
// On a server: creates (or sets again) the reports user with the
// database's password and grants it the role. Run by the installation
// through an attachment of the server's administrator.
void criaUsuarioRelatorios(db::Database& principal);
// True when the server refused the report for lack of a right (a write, a
// generator, a procedure the reports role may not run).
bool recusadoPeloServidor(const db::Error& e);
// The refusal shown then.
QString recusaEscrita();
// The message when the reports attachment cannot be opened.
QString falhaConexaoLeitura(const db::Database& leitura, const db::Error& e);

// Format text of a layout mask: INTEIRO, MOEDA, DATA, HORA, DATAHORA and
// NUMERO by name (upper-cased); any other text as it stands; empty: none.
QString Formata(const QString& mascara);

// A value as text under a format of Formata: numbers with "#,##0.00"-style
// formats (Brazilian separators, any text before the digits kept), dates
// with "dd/mm/yyyy hh:nn"-style formats. An empty format gives the plain text.
QString formataValor(const QVariant& valor, db::FieldType tipo, const QString& formato);
bool tipoNumerico(db::FieldType tipo);
bool tipoData(db::FieldType tipo);

// One row of RELATORIOS1: how one result column prints and charts.
struct LayoutColuna {
    int ordem = 0;
    QString campo;
    QString titulo;
    int tamanho = 0;
    QString alinhamento = QStringLiteral("E");
    QString mascara;
    QString totaliza = QStringLiteral("N");
    QString grupo = QStringLiteral("0");
    QString totalGrupo = QStringLiteral("N");
    int grafico = 0;
    bool padrao = false;   // made up for a result column without a layout row

    bool agrupa() const { return !grupo.isEmpty() && grupo != QLatin1String("0"); }
    int nivelGrupo() const;   // 1 to 4, or 0
};

// The layout rows of a report, in ORDEM order.
QList<LayoutColuna> leLayout(db::Database& banco, db::Transaction& tr, int indice);

// Characters a column's value takes when shown (a date 10, a timestamp 19,
// a text its length), the default width of a column the layout leaves out.
int larguraExibida(const db::Field& f);
// The layout row of a result column by name (case ignored); a column with
// none gets a default one: its name as title, the width of its values
// (at least the title's, at most 40), right-aligned numbers, no group.
LayoutColuna layoutDaColuna(const QList<LayoutColuna>& layout, const db::Query& consulta, int coluna);

// One row of RELATORIOS: the report's settings.
struct Relatorio {
    int indice = 0;
    QString nome;
    QString script;
    int colunas = 1;
    bool paisagem = false;
    bool zebra = false;
    bool ordem = false;
    bool linha = false;
    QString fonte;
    int fonteTamanho = 0;
    QString componenteForm;
};
// The report of that key; false when there is none.
bool leRelatorio(db::Database& banco, db::Transaction& tr, int indice, Relatorio& r);

// Writes every result row, from the first, into the first sheet of a new
// workbook (row 1 on, column 1 on), each value as its text; no title row.
// False with the reason when the file cannot be written.
bool exportaXlsx(db::Query& consulta, const QString& caminho, QString* erro = nullptr);

// Clears the chart and draws the result: the first layout row is the label
// column; each further layout row k makes one series (GRAFICO 1 line, 2 bar,
// 3 fast line, 4 area, other pie) over result column k, named after it.
// Layout rows beyond the result's columns make no series.
void montaGrafico(QChart& grafico, db::Query& consulta, const QList<LayoutColuna>& layout, const QString& titulo);

}  // namespace relsql
