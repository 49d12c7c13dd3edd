#pragma once
// The public system's monthly procedure tables: a folder of fixed-width
// text files (one record per line, 1-based character positions, the
// workstation's code page). "Criar Tabela" turns the folder into a new SUS
// price table with its services, the national procedure register and the
// relation files, all in one unit of work: a bad line stores nothing and is
// named. The relation files can also be read one at a time, each in its own
// unit; nothing is ever updated or removed by a reader, only what its table
// lacks is added.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace db {
class Transaction;
}

namespace sigtap {

// A refusal or a failed line: the text is the user's message.
class Falha : public std::runtime_error {
public:
    explicit Falha(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

// The lines of a file of the folder, read as the workstation's code page
// (Latin-1), line breaks of either kind. A missing file is a Falha naming it.
QStringList leArquivo(const QString& caminho);
// Positions `pos` (1-based) to pos + tam - 1 of a line, as read.
QString campo(const QString& linha, int pos, int tam);

// What the page's grid shows of a file: titles, then one row per line.
struct Previa {
    QStringList titulos;
    QList<QStringList> linhas;
    QStringList erros;   // "Linha:N" of the lines that could not be shown
};
Previa previaProcedimentos(const QStringList& linhas);
Previa previaCompatibilidade(const QStringList& linhas);

// Ages of the procedure file: months to whole years, halves upwards;
// "9999" (no limit) gives 0. Not digits: no value.
std::optional<int> idadeEmAnos(const QString& meses);

// One line of tb_procedimento.txt as the import stores it.
struct Procedimento {
    QString grupo, codigo, codProc;   // 1-2, 3-10, 1-10 (trimmed)
    QString nome;                     // 11-210, no accents, upper case
    QString nomeCurto, descricao;     // 11-50 and 11-110, the same way
    QString complexidade;             // the text of the digit, or empty
    QString sexoServico, sexoProcedimento;
    int vezes = 0, permanencia = 0, idadeMin = 0, idadeMax = 0;
    qint64 sh = 0, sa = 0, sp = 0;   // cents
    qint64 ch = 0;                   // SA, or SH + SP when SA is zero
    QString codSubgrupo, codFormaOrg;
};
// Throws Falha with the reason (the field and what it held).
Procedimento leProcedimento(const QString& linha);

// The name of a register type of a SUS procedure ("01" "BPA (CONSOLIDADO)"
// ... "07"); empty for any other code.
QString nomeTipoRegistro(const QString& codigo);

// One relation or auxiliary file and the table it feeds.
struct Leitor {
    const char* metodo;    // ImportaGrupo ...
    const char* arquivo;   // tb_grupo.txt ...
    const char* rotulo;    // caption while it runs: "Grupo - GRUPOSUS"
};
// In the order "Criar Tabela" runs them.
const QList<Leitor>& leitores();
const Leitor& leitor(const QString& metodo);

// What a long run tells the window: the file read, the record in work,
// the line reached; the preview of each file as it is read.
struct Acompanha {
    std::function<void(const QString& arquivo)> arquivo;
    std::function<void(const QString& rotulo)> rotulo;
    std::function<void(int linha, int total)> passo;
    std::function<void(const Previa&)> previa;
};

struct Pedido {
    QString pasta;     // the folder of the chosen file
    QString nome;      // "Nome da Tabela"
    int origem = 0;    // "Tabela de Origem"
    int usuario = 0;   // the logged-in user
};
// "Criar Tabela": refuses an empty or taken name before writing anything,
// then creates the table, its services and procedures and runs every
// reader, committing once. Returns the new table's number.
int criaTabela(db::Transaction& tr, const Pedido& p, const Acompanha& a = {});
// One reader alone, in a unit of its own. `tabelaServIns` is the table the
// CID-10 links are filed under. `limpaRegistros`: the register reader
// removes the registers already stored first.
int importaLeitor(db::Transaction& tr, const QString& pasta, const Leitor& l, int tabelaServIns, const Acompanha& a = {},
                  bool limpaRegistros = false);

// Step 2 of the compatibility file: the grid's rows (columns 0 to 6) into
// RL_PROC_COMPATIVEL, the competence AAAAMM stored as MMAAAA, one row per
// main code, compatible code, their register types and competence, rows
// already stored left out; one unit. Returns the rows added.
int importaCompatibilidade(db::Transaction& tr, const QList<QStringList>& linhas,
                           const std::function<void(const QString&)>& passo = {});

}  // namespace sigtap
