/*
 * Imports the fixed-width text files of the SUS procedure table into the database and builds
 * previews of them. leArquivo decodes a file into lines, campo cuts a field by its position, and
 * the readers listed in sigtapLeituras say which fields go to which table. criaTabela makes a new
 * price table, loads its procedures and then runs every reader, all in one transaction unit;
 * importaLeitor runs a single reader and importaCompatibilidade stores rows already cut.
 * Procedures must be loaded before the readers, because the CID-10 and occupation links look them
 * up. A bad line raises Falha before the unit's store() is reached.
 */
#include "sus/Sigtap.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>

#include "core/Formatacao.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/os/Cp1252.h"

namespace sigtap {

namespace {

// The progress a long read shows: at its first and last line and a few
// times a second between them, a rate a person can follow, instead of once
// per line of a file of a hundred thousand.
class SigtapRitmo {
public:
    // Answers whether this line should be shown, and restarts the clock when it says yes. Lines
    // are counted from 1.
    bool agora(int linha, int total)
    {
        if (linha != 1 && linha != total && m_relogio.isValid() && m_relogio.elapsed() < 250) return false;
        m_relogio.start();
        return true;
    }

private:
    // Runs from the last line shown; not valid until the first one, which makes the first call
    // answer yes.
    QElapsedTimer m_relogio;
};

// Who the import writes as in the national procedure register.
const QString kSigtapUsuario = QStringLiteral("Korvantelo");

// Accepts ASCII digits only, and at least one. The number conversions after it therefore never
// meet a sign, a blank inside the text or a digit of another script.
bool sigtapDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Leading blanks stay, since they are part of what was read at that position: "I10 " gives "I10",
// but " 12 " gives " 12".
QString sigtapSemBrancosFinais(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1).isSpace()) --n;
    return t.left(n);
}

QString sigtapNome(const QString& t) { return core::RetiraAcentos(t.trimmed()).toUpper(); }

// A whole count of the file ("0012"); blanks around are allowed.
int sigtapInteiro(const QString& linha, int pos, int tam, const char* oque)
{
    // "0012" and "  12" both give 12. A field of blanks trims to nothing and is refused, not read
    // as zero, and so is "1 2". The positions in the message count from 1 and include both ends:
    // position 263 with width 4 reads 263-266.
    const QString t = campo(linha, pos, tam).trimmed();
    if (!sigtapDigitos(t))
        throw Falha(QStringLiteral("%1 inválido(a) nas posições %2-%3: \"%4\"").arg(QLatin1String(oque)).arg(pos).arg(pos + tam - 1).arg(t));
    return t.toInt();
}

// A 12-digit amount: the two leading digits are not part of it, then eight
// digits of reais and two of cents.
qint64 sigtapValor(const QString& linha, int pos, const char* oque)
{
    // Works in whole cents. "000000012345" drops "00", reads "00000123" and "45", and gives 12345
    // cents.
    const QString reais = campo(linha, pos + 2, 8), centavos = campo(linha, pos + 10, 2);
    // The lengths are tested as well as the digits: campo returns a shorter text when the line
    // ends early, and a cut amount would otherwise pass as a smaller one.
    if (!sigtapDigitos(reais) || reais.size() != 8 || !sigtapDigitos(centavos) || centavos.size() != 2)
        throw Falha(QStringLiteral("valor %1 inválido nas posições %2-%3: \"%4\"")
                        .arg(QLatin1String(oque))
                        .arg(pos)
                        .arg(pos + 11)
                        .arg(campo(linha, pos, 12)));
    return reais.toLongLong() * 100 + centavos.toLongLong();
}

// Writes cents with eight padded digits before the separator and two after it: 12345 with a point
// gives "00000123.45".
QString sigtapValorTexto(qint64 centavos, QChar separador)
{
    return QStringLiteral("%1%2%3").arg(centavos / 100, 8, 10, QLatin1Char('0')).arg(separador).arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// Same positions as sigtapValor, shown without padding: "000000012345" becomes "123,45". Lengths
// are not tested here; a part with no digits at all is what raises Falha.
QString sigtapPreviaValor(const QString& linha, int pos)
{
    const QString reais = campo(linha, pos + 2, 8), centavos = campo(linha, pos + 10, 2);
    if (!sigtapDigitos(reais) || !sigtapDigitos(centavos)) throw Falha(QStringLiteral("valor inválido"));
    return QStringLiteral("%1,%2").arg(reais.toLongLong()).arg(centavos);
}

// Rounds months to years as idadeEmAnos does, but has no special case for 9999, which comes out as
// 833.
QString sigtapPreviaIdade(const QString& meses)
{
    const QString t = meses.trimmed();
    if (!sigtapDigitos(t)) throw Falha(QStringLiteral("idade inválida"));
    return QString::number((t.toInt() * 2 + 12) / 24);
}

// A statement an import runs once per line: prepared once and bound by
// position, so a line costs its insert and not the search of its
// parameters by name, the text and its hash, and the cache's take and give.
// Each name of `nomes` is a slot; a name written twice in the text gets its
// value at both places.
class SigtapComando {
public:
    // The connection is ensured inside the initialiser because the statement is built on it right
    // after; the comma operator fixes that order.
    SigtapComando(db::Transaction& tr, const QString& sql, const QStringList& nomes)
        : m_st((tr.database()->ensureConnected(), tr.database()), &tr, sql)
    {
        // Notes for each slot the places where its name stands. With the names C0, C1 and a text
        // using :C0, :C0, :C1, slot 0 gets places 0 and 1 and slot 1 gets place 2.
        const QStringList& ps = m_st.paramNames();
        m_lugares.resize(size_t(nomes.size()));
        for (int i = 0; i < ps.size(); ++i) {
            for (qsizetype k = 0; k < nomes.size(); ++k)
                if (nomes.at(k).compare(ps.at(i), Qt::CaseInsensitive) == 0) m_lugares[size_t(k)].push_back(i);
        }
    }
    // A slot whose name is not in the text has no places, so setting it does nothing. sigtapLe
    // relies on this to use one list of slots for different statements. Callers also set constant
    // values once, before their loop, and count on them staying bound from one run to the next.
    void valor(int slot, const QVariant& v)
    {
        for (int i : m_lugares[size_t(slot)]) m_st.setParam(i, v);
    }
    // Returns the rows added: 0 when the statement's NOT EXISTS found the row already there.
    int executa()
    {
        m_st.execute();
        return m_st.affectedRows();
    }

private:
    db::Statement m_st;
    // Indexed by slot; each entry holds the parameter positions that take the slot's value.
    std::vector<std::vector<int>> m_lugares;
};

// First column of the first row, or an empty QVariant when there is no row. The values are bound
// by order to :P0, :P1 and so on, so the text has to use those names.
QVariant sigtapUm(db::Transaction& tr, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(tr.database(), &tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.eof() ? QVariant() : q.field(0)->value();
}

// The reader's own description: the fields of a line (preview and values
// alike), the titles of the preview, and the statement that adds the row
// when the table lacks it (parameters :C0, :C1 ... in the order of the
// fields; the CID-10 reader also gets :TABELA).
struct SigtapCampo {
    // Counted from 1, as campo expects.
    int pos;
    int tam;
};
// How a name is stored: trimmed, as read (the detail's, part of its key),
// or without the blanks that pad it (the occupation's: the field is wider
// than its column).
enum class SigtapTexto { NomeAparado, NomeComoLido, NomeSemBrancosFinais };
// `titulos` runs parallel to `campos`. It is more than a caption: sigtapLe finds the fields to
// check as a competence by the title "Competência", so changing that title in an entry drops the
// check. Entries that leave out the last two members have no name field.
struct SigtapLeitura {
    Leitor leitor;
    QList<SigtapCampo> campos;
    QStringList titulos;
    QString sql;
    int nome = -1;   // the field that is a name
    SigtapTexto texto = SigtapTexto::NomeAparado;
};

// RDB$DATABASE is Firebird's one-row table, so the SELECT yields one row or none, and a row that
// exists is left as it is. Values in a select list have no column to take a type from, hence the
// CASTs in the texts passed in. The four texts are replaced in a single pass, with %1 used twice.
QString sigtapNovo(const char* tabela, const char* colunas, const char* valores, const char* chave)
{
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
        .arg(QLatin1String(tabela), QLatin1String(colunas), QLatin1String(valores), QLatin1String(chave));
}

const QList<SigtapLeitura>& sigtapLeituras()
{
    // Built once, so references to its entries stay valid. The fields need not touch: a CID-10
    // link uses positions 1-10, 11-14 and 16-21. The key decides what a later file adds: groups,
    // subgroups, forms and occupations are known by code alone, so a new month leaves them
    // unchanged, while tables with the competence in the key get new rows. The occupation link
    // selects from PROCEDIMENTO, so a line whose procedure is not registered there adds nothing
    // and raises nothing.
    static const QList<SigtapLeitura> lista{
        {{"ImportaProcedimentoCID", "rl_procedimento_cid.txt", "Cid Procedimento - PROCEDIMENTO"},
         {{1, 10}, {11, 4}, {16, 6}},
         {QStringLiteral("Procedimento"), QStringLiteral("CID-10"), QStringLiteral("Competência")},
         sigtapNovo("CIDPROC", "GRUPOSUS, CODIGOAMB, CID10, TABELA",
                    "CAST(SUBSTRING(CAST(:C0 AS VARCHAR(10)) FROM 1 FOR 2) AS VARCHAR(2)), "
                    "CAST(SUBSTRING(CAST(:C0 AS VARCHAR(10)) FROM 3 FOR 8) AS VARCHAR(10)), "
                    "CAST(:C1 AS VARCHAR(4)), CAST(:TABELA AS INTEGER)",
                    // The columns one by one, so that the table's key finds the row.
                    "TABELA = :TABELA AND GRUPOSUS = CAST(SUBSTRING(CAST(:C0 AS VARCHAR(10)) FROM 1 FOR 2) AS VARCHAR(2)) "
                    "AND CODIGOAMB = CAST(SUBSTRING(CAST(:C0 AS VARCHAR(10)) FROM 3 FOR 8) AS VARCHAR(10)) AND CID10 = :C1")},
        {{"ImportaGrupo", "tb_grupo.txt", "Grupo - GRUPOSUS"},
         {{1, 2}, {3, 100}, {103, 6}},
         {QStringLiteral("Código"), QStringLiteral("Grupo"), QStringLiteral("Competência")},
         sigtapNovo("GRUPOSUS", "CODIGO, DESCRICAO, COMPETENCIA", "CAST(:C0 AS VARCHAR(2)), CAST(:C1 AS VARCHAR(250)), CAST(:C2 AS VARCHAR(6))",
                    "CODIGO = :C0"),
         1},
        {{"ImportaSubGrupo", "tb_sub_grupo.txt", "Sub Grupo - SUBGRUPOSUS"},
         {{1, 2}, {3, 2}, {5, 100}, {105, 6}},
         {QStringLiteral("Cod.Grupo"), QStringLiteral("Cod.SubGrupo"), QStringLiteral("Descrição"), QStringLiteral("Competência")},
         sigtapNovo("SUBGRUPOSUS", "COD_GRUPO, CODIGO, DESCRICAO, COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(2)), CAST(:C1 AS VARCHAR(2)), CAST(:C2 AS VARCHAR(250)), CAST(:C3 AS VARCHAR(6))",
                    "COD_GRUPO = :C0 AND CODIGO = :C1"),
         2},
        {{"ImportaFormaOrganizacao", "tb_forma_organizacao.txt", "Forma de Organização - FORMA_ORG"},
         {{1, 2}, {3, 2}, {5, 2}, {7, 100}, {107, 6}},
         {QStringLiteral("Cod.Grupo"), QStringLiteral("Cod.SubGrupo"), QStringLiteral("Cod.Forma Org."), QStringLiteral("Descrição"),
          QStringLiteral("Competência")},
         sigtapNovo("FORMA_ORG", "COD_GRUPO, COD_SUBGRUPO, CODIGO, DESCRICAO, COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(2)), CAST(:C1 AS VARCHAR(2)), CAST(:C2 AS VARCHAR(2)), CAST(:C3 AS VARCHAR(100)), CAST(:C4 AS VARCHAR(6))",
                    "COD_GRUPO = :C0 AND COD_SUBGRUPO = :C1 AND CODIGO = :C2"),
         3},
        // The occupation's number comes from a generator at the insert:
        // two stations never take the same one.
        {{"ImportaOcupacao", "tb_ocupacao.txt", "CBO SUS - CBOSUS"},
         {{1, 6}, {7, 156}},
         {QStringLiteral("Cod.CBO"), QStringLiteral("Nome CBO")},
         sigtapNovo("CBOSUS", "ID, CODIGO, DESCRICAO", "GEN_ID(GEN_CBOSUS, 1), CAST(:C0 AS VARCHAR(6)), CAST(:C1 AS VARCHAR(150))",
                    "CODIGO = :C0"),
         1, SigtapTexto::NomeSemBrancosFinais},
        {{"ImportaProcedimentoOcupacao", "rl_procedimento_ocupacao.txt", "CBO x Procedimento - PROCEDIMENTO_CBOSUS"},
         {{1, 10}, {11, 6}, {17, 6}},
         {QStringLiteral("Procedimento"), QStringLiteral("CBO"), QStringLiteral("Competência")},
         QStringLiteral("INSERT INTO PROCEDIMENTO_CBOSUS (COD_PROCEDIMENTO, COD_CBO, USUARIO_INC, COMPETENCIA, PROCEDIMENTO) "
                        "SELECT P.CODIGO, CAST(:C1 AS VARCHAR(6)), '%1', CAST(:C2 AS VARCHAR(6)), P.CODPROC FROM PROCEDIMENTO P "
                        "WHERE P.CODPROC = :C0 AND NOT EXISTS (SELECT 1 FROM PROCEDIMENTO_CBOSUS C WHERE C.COD_CBO = :C1 "
                        "AND C.PROCEDIMENTO = :C0 AND C.COMPETENCIA = :C2)")
             .arg(kSigtapUsuario)},
        {{"ImportaServico", "tb_servico.txt", "Serviços - TB_SERVICO"},
         {{1, 3}, {4, 120}, {124, 6}},
         {QStringLiteral("Cod.Serviço"), QStringLiteral("Descrição"), QStringLiteral("Competência")},
         sigtapNovo("TB_SERVICO", "CO_SERVICO, NO_SERVICO, DT_COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(3)), CAST(:C1 AS VARCHAR(120)), CAST(:C2 AS VARCHAR(6))", "CO_SERVICO = :C0 AND DT_COMPETENCIA = :C2"),
         1},
        {{"ImportaServicoClassificacao", "tb_servico_classificacao.txt", "Classificação - TB_SERVICO_CLASSIFICACAO"},
         {{1, 3}, {4, 3}, {7, 150}, {157, 6}},
         {QStringLiteral("Cod.Serviço"), QStringLiteral("Cod.Classificacao"), QStringLiteral("Descrição"), QStringLiteral("Competência")},
         sigtapNovo("TB_SERVICO_CLASSIFICACAO", "CO_SERVICO, CO_CLASSIFICACAO, NO_CLASSIFICACAO, DT_COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(3)), CAST(:C1 AS VARCHAR(3)), CAST(:C2 AS VARCHAR(150)), CAST(:C3 AS VARCHAR(6))",
                    "CO_SERVICO = :C0 AND CO_CLASSIFICACAO = :C1 AND DT_COMPETENCIA = :C3"),
         2},
        {{"ImportaProcedimentoServico", "rl_procedimento_servico.txt", "Procedimento Serviço - RL_PROCEDIMENTO_SERVICO"},
         {{1, 10}, {11, 3}, {14, 3}, {17, 6}},
         {QStringLiteral("Cod.Procedimento"), QStringLiteral("Cod.Serviço"), QStringLiteral("Cod.Classificação"), QStringLiteral("Competência")},
         sigtapNovo("RL_PROCEDIMENTO_SERVICO", "CO_PROCEDIMENTO, CO_SERVICO, CO_CLASSIFICACAO, DT_COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(10)), CAST(:C1 AS VARCHAR(3)), CAST(:C2 AS VARCHAR(3)), CAST(:C3 AS VARCHAR(6))",
                    "CO_PROCEDIMENTO = :C0 AND CO_SERVICO = :C1 AND CO_CLASSIFICACAO = :C2 AND DT_COMPETENCIA = :C3")},
        {{"ImportaProcedimentoRegistro", "rl_procedimento_registro.txt", "Registro Procedimento - RL_PROCEDIMENTO_REGISTRO"},
         {{1, 10}, {11, 2}, {13, 6}},
         {QStringLiteral("Procedimento"), QStringLiteral("Cod.Registro"), QStringLiteral("Competência")},
         sigtapNovo("RL_PROCEDIMENTO_REGISTRO", "PROCEDIMENTO, TIPO, COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(10)), CAST(:C1 AS VARCHAR(2)), CAST(:C2 AS VARCHAR(6))",
                    "PROCEDIMENTO = :C0 AND TIPO = :C1 AND COMPETENCIA = :C2")},
        {{"ImportaProcedimentoDetalhe", "rl_procedimento_detalhe.txt", "Procedimento Detalhes - RL_PROCEDIMENTO_DETALHE"},
         {{1, 10}, {11, 3}, {14, 6}},
         {QStringLiteral("Cod.Procedimento"), QStringLiteral("Cod.Detalhe"), QStringLiteral("Competência")},
         sigtapNovo("RL_PROCEDIMENTO_DETALHE", "CO_PROCEDIMENTO, CO_DETALHE, DT_COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(10)), CAST(:C1 AS VARCHAR(3)), CAST(:C2 AS VARCHAR(6))",
                    "CO_PROCEDIMENTO = :C0 AND CO_DETALHE = :C1 AND DT_COMPETENCIA = :C2")},
        {{"ImportaDetalhe", "tb_detalhe.txt", "Detalhe - TB_DETALHE"},
         {{1, 3}, {4, 100}, {104, 6}},
         {QStringLiteral("Cód.Detalhe"), QStringLiteral("Nome Detalhe"), QStringLiteral("Competência")},
         sigtapNovo("TB_DETALHE", "CO_DETALHE, NO_DETALHE, DT_COMPETENCIA",
                    "CAST(:C0 AS VARCHAR(3)), CAST(:C1 AS VARCHAR(100)), CAST(:C2 AS VARCHAR(6))",
                    "CO_DETALHE = :C0 AND NO_DETALHE = :C1 AND DT_COMPETENCIA = :C2"),
         1, SigtapTexto::NomeComoLido},
    };
    return lista;
}

// Matches by the text of `metodo`, so the caller's Leitor may be a copy. The file and statement
// then come from the list's entry, not from the caller's.
const SigtapLeitura& sigtapLeitura(const Leitor& l)
{
    for (const SigtapLeitura& s : sigtapLeituras())
        if (qstrcmp(s.leitor.metodo, l.metodo) == 0) return s;
    throw Falha(QStringLiteral("Leitor desconhecido: %1").arg(QLatin1String(l.metodo)));
}

QString sigtapArquivo(const QString& pasta, const char* nome) { return QDir(pasta).filePath(QLatin1String(nome)); }

// Reads one relation file into its table, inside the caller's unit.
// `tabelaNova`: the table was made in this unit, so none of its CID-10
// links is stored yet; only a line repeated in the file could find its row.
int sigtapLe(db::Transaction& tr, const QString& pasta, const SigtapLeitura& s, int tabelaServIns, const Acompanha& a, bool tabelaNova)
{
    // The name is announced before the file is opened, so a failure to open it comes with the
    // right file on show.
    const QString nomeArquivo = QLatin1String(s.leitor.arquivo);
    if (a.arquivo) a.arquivo(nomeArquivo);
    const QStringList linhas = leArquivo(sigtapArquivo(pasta, s.leitor.arquivo));
    // The preview covers the whole file and is handed over before any row is stored. It trims
    // every field, including names that are stored as read.
    if (a.previa) {
        Previa p;
        p.titulos = s.titulos;
        for (const QString& l : linhas) {
            QStringList r;
            for (const SigtapCampo& c : s.campos) r << campo(l, c.pos, c.tam).trimmed();
            p.linhas << r;
        }
        a.previa(p);
    }
    // Two readers need rules of their own in the loop below and are recognised by their method
    // name.
    const bool cid = qstrcmp(s.leitor.metodo, "ImportaProcedimentoCID") == 0;
    const bool classificacao = qstrcmp(s.leitor.metodo, "ImportaServicoClassificacao") == 0;
    // The CID-10 links are filed only for procedures that are services of
    // the new table: its codes are read once.
    QSet<QString> servicos;
    // Group and code joined give the 10-digit form of the file's first field: "04" and "09040240"
    // make "0409040240". The query runs in the caller's transaction, so it also sees services that
    // criaTabela has just inserted and not yet committed.
    if (cid) {
        db::Query q(tr.database(), &tr);
        q.setSql(QStringLiteral("SELECT COALESCE(GRUPOSUS, '') || COALESCE(A_CODAMB, '') FROM SERVICOS WHERE TABELA = :T"));
        q.setParam(QStringLiteral("T"), tabelaServIns);
        for (q.open(); !q.eof(); q.next()) servicos.insert(q.field(0)->asString());
    } else if (qstrcmp(s.leitor.metodo, "ImportaProcedimentoOcupacao") == 0) {
        // Runs once, ahead of the file's first line and in the same transaction as its rows.
        db::Query atualiza(tr.database(), &tr);
        atualiza.setSql(QStringLiteral("EXECUTE PROCEDURE ATUALIZAPROCCBOSUS"));
        atualiza.execSQL();
    }
    // Slots C0, C1 ... in the order of the fields, then TABELA, and the
    // group and code of a CID-10 link's procedure.
    QStringList nomes;
    // Slot k is field k, which lets the loop below bind a line by plain index. A CID-10 link with
    // its three fields has C0 to C2 in slots 0-2, TABELA in 3, GRUPO in 4 and CODIGO in 5.
    for (int k = 0; k < s.campos.size(); ++k) nomes << QStringLiteral("C%1").arg(k);
    const int slotTabela = int(nomes.size()), slotGrupo = slotTabela + 1, slotCodigo = slotTabela + 2;
    nomes << QStringLiteral("TABELA") << QStringLiteral("GRUPO") << QStringLiteral("CODIGO");
    // The links of a new table go in by plain inserts, the group and code
    // cut here and the lines repeated in the file left out here, instead of
    // the engine cutting them and searching the key before each insert.
    const bool cidNova = cid && tabelaNova;
    SigtapComando insere(tr,
                         cidNova ? QStringLiteral("INSERT INTO CIDPROC (GRUPOSUS, CODIGOAMB, CID10, TABELA) VALUES (CAST(:GRUPO AS VARCHAR(2)), "
                                                  "CAST(:CODIGO AS VARCHAR(10)), CAST(:C1 AS VARCHAR(4)), CAST(:TABELA AS INTEGER))")
                                 : s.sql,
                         nomes);
    // Bound once for the file; the loop does not touch this slot again.
    if (cid) insere.valor(slotTabela, tabelaServIns);
    // The links of the new table already sent (procedure and CID-10, as
    // the unique key compares them: no trailing blanks, exact).
    QSet<QString> enviados;
    // Which fields are a competence, found once for the file.
    QList<int> competencias;
    // Left empty for the CID-10 file, whose statements have no place for the competence: it is
    // shown in the preview but not stored.
    for (int k = 0; k < s.titulos.size() && !cid; ++k)
        if (s.titulos.at(k) == u"Competência") competencias << k;
    int inseridos = 0;
    SigtapRitmo ritmo;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        if (a.passo && ritmo.agora(i + 1, int(linhas.size()))) a.passo(i + 1, int(linhas.size()));
        // The fields in the order of the slots, each cleaned as its reader asks.
        QStringList v;
        for (int k = 0; k < s.campos.size(); ++k) {
            const QString t = campo(linha, s.campos[k].pos, s.campos[k].tam);
            // Codes are fixed width but for the CID-10 ("I10 "): the blanks
            // after a code are not part of it.
            if (k == s.nome && s.texto == SigtapTexto::NomeComoLido) v << t;
            else if (k == s.nome && s.texto == SigtapTexto::NomeAparado) v << t.trimmed();
            else v << sigtapSemBrancosFinais(t);
        }
        // Links to procedures that are not services of this table are passed over without an
        // error. For the other readers a line with no first code is skipped, and a classification
        // needs both its codes. This comes before the competence check, so a blank line does not
        // stop the import.
        if (cid) {
            if (!servicos.contains(v.at(0))) continue;
        } else if (v.at(0).isEmpty() || (classificacao && (v.at(0).trimmed().isEmpty() || v.at(1).trimmed().isEmpty()))) {
            continue;
        }
        // A competence that is not AAAAMM means a cut or shifted line:
        // nothing of the file is stored rather than rows with wrong keys.
        for (int k : competencias)
            if (v.at(k).size() != 6 || !sigtapDigitos(v.at(k)))
                throw Falha(QStringLiteral("Arquivo %1, linha %2: competência inválida \"%3\"").arg(nomeArquivo).arg(i + 1).arg(v.at(k)));
        // "0409040240" is bound as group "04" and code "09040240". The plain insert has no NOT
        // EXISTS, so a repeated pair has to be caught here, before it reaches the unique key.
        if (cidNova) {
            const QString chave = v.at(0) + QLatin1Char('|') + v.at(1);
            if (enviados.contains(chave)) continue;
            enviados.insert(chave);
            insere.valor(slotGrupo, v.at(0).left(2));
            insere.valor(slotCodigo, v.at(0).mid(2, 8));
        }
        // In the plain CID-10 insert C0 and C2 have no place, so binding them has no effect; GRUPO
        // and CODIGO carry the procedure instead.
        for (int k = 0; k < v.size(); ++k) insere.valor(k, v.at(k));
        try {
            // Counts rows added, not lines read. A database error is raised again with the file
            // and line, which the engine's message does not know.
            inseridos += insere.executa();
        } catch (const db::Error& e) {
            throw Falha(QStringLiteral("Arquivo %1, linha %2: %3").arg(nomeArquivo).arg(i + 1).arg(e.message()));
        }
    }
    return inseridos;
}

// An increment of 0 reads the generator without moving it. Firebird generators stand outside
// transactions, so a number taken stays used even when the unit is not stored.
qint64 sigtapGerador(db::Transaction& tr, const char* gerador, qint64 incremento)
{
    return sigtapUm(tr, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(QLatin1String(gerador)).arg(incremento)).toLongLong();
}

// The new price table: its number from the generator (moved past the
// numbers already taken, tables made before it existed), its settings
// copied from the origin table.
int sigtapNovaTabela(db::Transaction& tr, const Pedido& p)
{
    // With 57 as the highest number stored and 12 from the generator, the second call adds 57 - 12
    // + 1 = 46 and gives 58. When the generator is already ahead, its first number is kept.
    const qint64 maior = sigtapUm(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) FROM TABELAHON")).toLongLong();
    qint64 numero = sigtapGerador(tr, "GEN_TABELAHON", 1);
    if (numero <= maior) numero = sigtapGerador(tr, "GEN_TABELAHON", maior - numero + 1);
    // NUMERO is a SMALLINT, whose highest value is 32767.
    if (numero > 32767) throw Falha(QStringLiteral("Não há mais números livres para tabelas de preço."));
    db::Query q(tr.database(), &tr);
    q.setSql(QStringLiteral("INSERT INTO TABELAHON (NUMERO, DESCRICAO, USER1, MOEDA, OBSERVACAO, TIPO, FILME, PERMIT_INS_PROC, PADRAO, "
                            "DESATIVATAB, PADRAOTISS, LOGO, PORTE0, PORTE1, PORTE2, PORTE3, PORTE4, PORTE5, PORTE6, PORTE7, PORTE8, STATUS) "
                            "SELECT CAST(:NUMERO AS SMALLINT), CAST(:NOME AS VARCHAR(40)), CAST(:USUARIO AS INTEGER), "
                            "MOEDA, OBSERVACAO, TIPO, FILME, PERMIT_INS_PROC, PADRAO, DESATIVATAB, PADRAOTISS, LOGO, PORTE0, PORTE1, PORTE2, "
                            "PORTE3, PORTE4, PORTE5, PORTE6, PORTE7, PORTE8, STATUS FROM TABELAHON WHERE NUMERO = :ORIGEM"));
    q.setParam(QStringLiteral("NUMERO"), numero);
    q.setParam(QStringLiteral("NOME"), p.nome);
    q.setParam(QStringLiteral("USUARIO"), p.usuario);
    q.setParam(QStringLiteral("ORIGEM"), p.origem);
    // The row is selected from the origin table itself, so a missing origin shows as zero rows
    // inserted.
    if (q.execSQL() != 1) throw Falha(QStringLiteral("Tabela de origem %1 não encontrada.").arg(p.origem));
    return static_cast<int>(numero);
}

// What a new service takes over from the same service of the origin table. Kept as QVariant so
// that the values go back into the insert as they were read.
struct SigtapOrigem {
    QVariant tipo, contabil, auxilio, porte, filme, incidencia, lab;
};

// Loads tb_procedimento.txt: each line becomes a service of the new price table and, when its code
// is not there yet, a row of the national register. Register rows that exist are not updated.
void sigtapProcedimentos(db::Transaction& tr, const Pedido& p, int tabela, const Acompanha& a)
{
    const QString caminho = sigtapArquivo(p.pasta, "tb_procedimento.txt");
    if (a.arquivo) a.arquivo(QStringLiteral("tb_procedimento.txt"));
    // A folder without this file is accepted and the table stays without services, so sigtapLe
    // will then file no CID-10 links for it either. The files of the readers, in contrast, must
    // exist: leArquivo raises when one cannot be opened.
    if (!QFileInfo::exists(caminho)) return;
    const QStringList linhas = leArquivo(caminho);

    // The origin table's services by group and code (an exact match on both).
    QHash<QString, SigtapOrigem> origem;
    {
        db::Query q(tr.database(), &tr);
        q.setSql(QStringLiteral("SELECT GRUPOSUS, A_CODAMB, A_TIPO, CONTABIL, A_AUXILIO, A_PORTE, A_FILME, INCIDENCIA, LAB "
                                "FROM SERVICOS WHERE TABELA = :T AND GRUPOSUS IS NOT NULL AND A_CODAMB IS NOT NULL ORDER BY A_CODAMB"));
        q.setParam(QStringLiteral("T"), p.origem);
        for (q.open(); !q.eof(); q.next()) {
            const QString chave = q.field(0)->asString() + QLatin1Char('|') + q.field(1)->asString();
            // When the origin has the same group and code twice, the first one read is the one
            // copied.
            if (origem.contains(chave)) continue;
            origem.insert(chave, {q.field(2)->value(), q.field(3)->value(), q.field(4)->value(), q.field(5)->value(), q.field(6)->value(),
                                  q.field(7)->value(), q.field(8)->value()});
        }
    }
    // The procedures already in the national register, and the next keys.
    QSet<QString> conhecidos;
    // Both start at 1 for an empty register. CODIGO is text, so each is parsed and those that are
    // not numbers are ignored: "7", "12" and "A3" lead to 13.
    qint64 proximoId = 1, proximoCodigo = 1;
    {
        db::Query q(tr.database(), &tr);
        q.setSql(QStringLiteral("SELECT CODPROC, ID, CODIGO FROM PROCEDIMENTO"));
        for (q.open(); !q.eof(); q.next()) {
            conhecidos.insert(q.field(0)->asString().trimmed());
            proximoId = std::max(proximoId, q.field(1)->asLargeInt() + 1);
            bool ok = false;
            const qint64 c = q.field(2)->asString().trimmed().toLongLong(&ok);
            if (ok) proximoCodigo = std::max(proximoCodigo, c + 1);
        }
    }
    // Reads the generator without advancing it, so every procedure added in this run gets the same
    // number, one past the current value.
    const QString sequencia = QString::number(sigtapGerador(tr, "GEN_PROCEDIMENTO", 0) + 1);

    // The parameters of the two inserts, by slot.
    enum { S_GRUPOSUS, S_A_CODAMB, S_A_NOME, S_A_RESUMO, S_A_SEXO, S_A_MINIMO, S_A_MAXIMO, S_A_VEZES, S_PERMANENCIA, S_SADT, S_SA, S_SP,
        S_CH, S_A_TIPO, S_CONTABIL, S_A_AUXILIO, S_A_PORTE, S_A_FILME, S_INCIDENCIA, S_LAB, S_TABELA };
    enum { P_ID, P_CODIGO, P_CODPROC, P_NOME, P_DESCRICAO, P_COD_GRUPO, P_COD_SUBGRUPO, P_COD_FORMA_ORG, P_COMPLEXIDADE, P_DIAS, P_QTDE,
        P_VLR_SH, P_VLR_SA, P_VLR_SP, P_IDADE_MIN, P_IDADE_MAX, P_SEXO, P_USUARIO, P_SEQUENCIA };
    // A slot is a position in the list of names, so that list has to follow the S_ enumeration
    // exactly; a name out of order would send values to the wrong column without an error. The
    // same holds for the P_ enumeration below.
    SigtapComando servico(tr,
        QStringLiteral(
            "INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, A_NOME, A_RESUMO, A_SEXO, A_MINIMO, A_MAXIMO, A_VEZES, PERMANENCIA, SADT, SA, SP, CH, "
            "A_TIPO, CONTABIL, A_AUXILIO, A_PORTE, A_FILME, INCIDENCIA, LAB, TABELA, CO, CHB, GRUPO, EMPRESA, ATIVO) VALUES (:GRUPOSUS, "
            ":A_CODAMB, :A_NOME, :A_RESUMO, :A_SEXO, :A_MINIMO, :A_MAXIMO, :A_VEZES, :PERMANENCIA, :SADT, :SA, :SP, :CH, :A_TIPO, :CONTABIL, "
            ":A_AUXILIO, :A_PORTE, :A_FILME, :INCIDENCIA, :LAB, :TABELA, 0, NULL, '0', '1', 'S')"),
        QStringList{QStringLiteral("GRUPOSUS"), QStringLiteral("A_CODAMB"), QStringLiteral("A_NOME"), QStringLiteral("A_RESUMO"),
            QStringLiteral("A_SEXO"), QStringLiteral("A_MINIMO"), QStringLiteral("A_MAXIMO"), QStringLiteral("A_VEZES"),
            QStringLiteral("PERMANENCIA"), QStringLiteral("SADT"), QStringLiteral("SA"), QStringLiteral("SP"), QStringLiteral("CH"),
            QStringLiteral("A_TIPO"), QStringLiteral("CONTABIL"), QStringLiteral("A_AUXILIO"), QStringLiteral("A_PORTE"),
            QStringLiteral("A_FILME"), QStringLiteral("INCIDENCIA"), QStringLiteral("LAB"), QStringLiteral("TABELA")});
    // :USUARIO stands twice in the text, for the inclusion and the alteration user; its single
    // slot fills both.
    SigtapComando procedimento(tr,
        QStringLiteral(
            "INSERT INTO PROCEDIMENTO (ID, CODIGO, CODPROC, NOME, DESCRICAO, COD_GRUPO, COD_SUBGRUPO, COD_FORMA_ORG, COMPLEXIDADE, "
            "DIAS_PERMANENCIA, QTDE_MAXIMA, VLR_SH, VLR_SA, VLR_SP, IDADE_MIN, IDADE_MAX, SEXO, USUARIO_INC, USUARIO_ALT, EXIGE_AUTORIZACAO, "
            "ADM_TRAT_CONTINUADO, ADM_ANESTESIA, ESPECIAL, CNRAC, SEQUENCIA) VALUES (:ID, :CODIGO, :CODPROC, :NOME, :DESCRICAO, :COD_GRUPO, "
            ":COD_SUBGRUPO, :COD_FORMA_ORG, :COMPLEXIDADE, :DIAS, :QTDE, :VLR_SH, :VLR_SA, :VLR_SP, :IDADE_MIN, :IDADE_MAX, :SEXO, :USUARIO, "
            ":USUARIO, 'N', 'N', 'N', 'N', 'N', :SEQUENCIA)"),
        QStringList{QStringLiteral("ID"), QStringLiteral("CODIGO"), QStringLiteral("CODPROC"), QStringLiteral("NOME"),
            QStringLiteral("DESCRICAO"), QStringLiteral("COD_GRUPO"), QStringLiteral("COD_SUBGRUPO"), QStringLiteral("COD_FORMA_ORG"),
            QStringLiteral("COMPLEXIDADE"), QStringLiteral("DIAS"), QStringLiteral("QTDE"), QStringLiteral("VLR_SH"),
            QStringLiteral("VLR_SA"), QStringLiteral("VLR_SP"), QStringLiteral("IDADE_MIN"), QStringLiteral("IDADE_MAX"),
            QStringLiteral("SEXO"), QStringLiteral("USUARIO"), QStringLiteral("SEQUENCIA")});
    // The values that are the same for every line are bound once, outside the loop.
    servico.valor(S_TABELA, tabela);
    procedimento.valor(P_USUARIO, kSigtapUsuario);
    procedimento.valor(P_SEQUENCIA, sequencia);

    SigtapRitmo ritmo;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        // The line's name is shown a few times a second and named in a
        // failure: made only then, not for every line.
        const auto nomeLinha = [&linha] { return sigtapNome(campo(linha, 11, 200)); };
        if (ritmo.agora(i + 1, int(linhas.size()))) {
            if (a.rotulo) a.rotulo(nomeLinha());
            if (a.passo) a.passo(i + 1, int(linhas.size()));
        }
        Procedimento pr;
        try {
            pr = leProcedimento(linha);
            // A procedure the origin table does not have gets type "H", zeros and an empty LAB.
            const SigtapOrigem o = origem.value(pr.grupo + QLatin1Char('|') + pr.codigo,
                                                {QStringLiteral("H"), 0, 0, 0, 0, 0, QVariant()});
            servico.valor(S_GRUPOSUS, pr.grupo);
            servico.valor(S_A_CODAMB, pr.codigo);
            servico.valor(S_A_NOME, pr.nome);
            servico.valor(S_A_RESUMO, pr.nome.left(30));
            servico.valor(S_A_SEXO, pr.sexoServico);
            servico.valor(S_A_MINIMO, pr.idadeMin);
            servico.valor(S_A_MAXIMO, pr.idadeMax);
            servico.valor(S_A_VEZES, pr.vezes);
            servico.valor(S_PERMANENCIA, pr.permanencia);
            // From cents to reais: 12345 is stored as 123.45. The SH amount goes to the SADT
            // column.
            servico.valor(S_SADT, pr.sh / 100.0);
            servico.valor(S_SA, pr.sa / 100.0);
            servico.valor(S_SP, pr.sp / 100.0);
            servico.valor(S_CH, pr.ch / 100.0);
            servico.valor(S_A_TIPO, o.tipo);
            servico.valor(S_CONTABIL, o.contabil);
            servico.valor(S_A_AUXILIO, o.auxilio);
            servico.valor(S_A_PORTE, o.porte);
            servico.valor(S_A_FILME, o.filme);
            servico.valor(S_INCIDENCIA, o.incidencia);
            servico.valor(S_LAB, o.lab);
            servico.executa();
            // The register is shared by the price tables, so a known procedure is not added again.
            // The set and both counters move on only after the insert went through, which also
            // covers a code repeated later in the file.
            if (!conhecidos.contains(pr.codProc)) {
                procedimento.valor(P_ID, proximoId);
                procedimento.valor(P_CODIGO, QString::number(proximoCodigo));
                procedimento.valor(P_CODPROC, pr.codProc);
                procedimento.valor(P_NOME, pr.nomeCurto);
                procedimento.valor(P_DESCRICAO, pr.descricao);
                procedimento.valor(P_COD_GRUPO, pr.grupo);
                procedimento.valor(P_COD_SUBGRUPO, pr.codSubgrupo);
                procedimento.valor(P_COD_FORMA_ORG, pr.codFormaOrg);
                procedimento.valor(P_COMPLEXIDADE, pr.complexidade);
                procedimento.valor(P_DIAS, pr.permanencia);
                procedimento.valor(P_QTDE, pr.vezes);
                // The register gets its amounts as padded text with a decimal point, such as
                // "00000123.45", where the service above got numbers.
                procedimento.valor(P_VLR_SH, sigtapValorTexto(pr.sh, u'.'));
                procedimento.valor(P_VLR_SA, sigtapValorTexto(pr.sa, u'.'));
                procedimento.valor(P_VLR_SP, sigtapValorTexto(pr.sp, u'.'));
                procedimento.valor(P_IDADE_MIN, pr.idadeMin);
                procedimento.valor(P_IDADE_MAX, pr.idadeMax);
                procedimento.valor(P_SEXO, pr.sexoProcedimento);
                procedimento.executa();
                conhecidos.insert(pr.codProc);
                ++proximoId;
                ++proximoCodigo;
            }
        } catch (const std::exception& e) {
            // Falha and db::Error carry their text as a QString, so it is taken from them
            // directly; what() serves the remaining exceptions. A failure of any kind thus leaves
            // as a Falha naming the procedure and its line.
            const QString motivo = dynamic_cast<const Falha*>(&e) ? static_cast<const Falha&>(e).texto()
                                   : dynamic_cast<const db::Error*>(&e) ? static_cast<const db::Error&>(e).message()
                                                                         : QString::fromStdString(e.what());
            throw Falha(QStringLiteral("Houve um problema na importação do procedimento (): %1%2 %3\nErro: linha %4 de "
                                       "tb_procedimento.txt: %5")
                            .arg(campo(linha, 1, 2), campo(linha, 3, 8), nomeLinha())
                            .arg(i + 1)
                            .arg(motivo));
        }
    }
}

}  // namespace

// Returns the lines without their breaks. An empty file gives an empty list, and a file that
// cannot be opened raises Falha.
QStringList leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw Falha(QStringLiteral("Não foi possível abrir o arquivo %1").arg(QDir::toNativeSeparators(caminho)));
    // The government's files come in the workstation's ANSI code page: an em
    // dash or a curly quote in a name is a byte of Windows-1252, not Latin-1.
    QString texto = os::decodeCp1252(f.readAll());
    // The pair has to be replaced before the lone CR: the other way round, each CR LF would turn
    // into two breaks and add an empty line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // The break after the last record does not open another one.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

// Positions count from 1, as the messages show them: position 3 with width 8 takes the characters
// at indexes 2 to 9. Past the end of the line the result is shorter or empty, never an error, so
// callers that need the full width have to test it.
QString campo(const QString& linha, int pos, int tam) { return linha.mid(pos - 1, tam); }

// Empty result when the text is not a number; the caller decides what to do with it.
std::optional<int> idadeEmAnos(const QString& meses)
{
    const QString t = meses.trimmed();
    // Tested before the rounding, which would otherwise make 833 years of it.
    if (t == QLatin1String("9999")) return 0;
    if (!sigtapDigitos(t)) return std::nullopt;
    // 5 months give 22 / 24 = 0, 6 give 24 / 24 = 1, 17 give 46 / 24 = 1 and 18 give 48 / 24 = 2.
    return (t.toInt() * 2 + 12) / 24;   // months / 12, halves upwards
}

// Cuts one line of tb_procedimento.txt into its values and raises Falha on a count, age or amount
// it cannot read, so no half-read procedure is returned.
Procedimento leProcedimento(const QString& linha)
{
    Procedimento p;
    p.codProc = campo(linha, 1, 10).trimmed();
    // The parts overlap: "0409040240" gives group "04", code "09040240", subgroup "09" and form
    // "04".
    p.grupo = campo(linha, 1, 2).trimmed();
    p.codigo = campo(linha, 3, 8).trimmed();
    p.codSubgrupo = campo(linha, 3, 2).trimmed();
    p.codFormaOrg = campo(linha, 5, 2).trimmed();
    // Three lengths of the same name, all from position 11. The cut is made on the raw field and
    // the blanks are trimmed afterwards, so a result may be shorter than its width.
    p.nome = sigtapNome(campo(linha, 11, 200));
    p.nomeCurto = sigtapNome(campo(linha, 11, 40));
    p.descricao = sigtapNome(campo(linha, 11, 100));
    // Any other value leaves the complexity empty and is not an error.
    const QString c = campo(linha, 261, 1);
    p.complexidade = c == u"1"   ? QStringLiteral("Atenção Básica Complexidade")
                     : c == u"2" ? QStringLiteral("Média Complexidade")
                     : c == u"3" ? QStringLiteral("Alta Complexidade")
                                 : QString();
    const QString sexo = campo(linha, 262, 1).trimmed();
    // Both letters are stored as either sex, written "A" for the service and "F/M" for the
    // register. Any other value goes to both unchanged.
    const bool ambos = sexo == u"I" || sexo == u"N";
    p.sexoServico = ambos ? QStringLiteral("A") : sexo;
    p.sexoProcedimento = ambos ? QStringLiteral("F/M") : sexo;
    p.vezes = sigtapInteiro(linha, 263, 4, "quantidade máxima");
    p.permanencia = sigtapInteiro(linha, 267, 4, "dias de permanência");
    // Both are tested before they are dereferenced below, so that the message can quote the field
    // as read.
    const auto min = idadeEmAnos(campo(linha, 275, 4)), max = idadeEmAnos(campo(linha, 279, 4));
    if (!min) throw Falha(QStringLiteral("idade mínima inválida: \"%1\"").arg(campo(linha, 275, 4)));
    if (!max) throw Falha(QStringLiteral("idade máxima inválida: \"%1\"").arg(campo(linha, 279, 4)));
    p.idadeMin = *min;
    p.idadeMax = *max;
    // Three amounts of 12 characters in a row: 283-294, 295-306 and 307-318.
    p.sh = sigtapValor(linha, 283, "SH");
    p.sa = sigtapValor(linha, 295, "SA");
    p.sp = sigtapValor(linha, 307, "SP");
    // Kept in cents, so SH + SP carries no rounding of its own.
    p.ch = p.sa == 0 ? p.sh + p.sp : p.sa;
    return p;
}

// Shows every line, even one leProcedimento would refuse: lines with an unreadable age or amount
// are listed in `erros` and keep their other columns.
Previa previaProcedimentos(const QStringList& linhas)
{
    Previa p;
    p.titulos = QStringList{QStringLiteral("CODIGO"),      QStringLiteral("DESCRIÇÃO"),  QStringLiteral("COMPLEXIDADE"),
                            QStringLiteral("SEXO"),        QStringLiteral("EXECUÇÃO"),   QStringLiteral("QT_DIAS_PERMANENCIA"),
                            QStringLiteral("PONTOS"),      QStringLiteral("IDADE MIN"),  QStringLiteral("IDADE MAX"),
                            QStringLiteral("VALOR SH"),    QStringLiteral("VALOR SA"),   QStringLiteral("VALOR SP"),
                            QStringLiteral("FINANCIAMENTO"), QStringLiteral("RUBRICA"), QStringLiteral("QT_TEMPO_PERMANENCIA"),
                            QStringLiteral("COMPETENCIA")};
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        QStringList r;
        const auto t = [&l](int pos, int tam) { return campo(l, pos, tam).trimmed(); };
        // Seven columns here, five in the block below and four at the end make the sixteen of the
        // titles.
        r << t(1, 10) << t(11, 250) << t(261, 1) << (t(262, 1) == u"I" ? QStringLiteral("A") : t(262, 1)) << t(263, 4) << t(267, 4)
          << t(271, 4);
        try {
            r << sigtapPreviaIdade(campo(l, 275, 4)) << sigtapPreviaIdade(campo(l, 279, 4)) << sigtapPreviaValor(l, 283)
              << sigtapPreviaValor(l, 295) << sigtapPreviaValor(l, 307);
        } catch (const Falha&) {
            // The values appended before the failing one stay, and the row is filled up to 12 so
            // that the last four columns keep their places. Lines are numbered from 1.
            p.erros << QStringLiteral("Linha:%1").arg(i + 1);
            while (r.size() < 12) r << QString();
        }
        r << t(319, 2) << t(321, 6) << t(327, 4) << t(331, 6);
        p.linhas << r;
    }
    return p;
}

// The order of these seven columns is what importaCompatibilidade reads by index: codes and
// registers in 0-3, type in 4, quantity in 5 and competence in 6.
Previa previaCompatibilidade(const QStringList& linhas)
{
    Previa p;
    p.titulos = QStringList{QStringLiteral("COD. PRINCIPAL"),       QStringLiteral("COD. REG. PRINCIPAL"),
                            QStringLiteral("COD. PROC. COMPATIVEL"), QStringLiteral("REG. COMPATIVEL"),
                            QStringLiteral("TIPO COMPATIBILIDADE"),  QStringLiteral("QTDE. PERMITIDA"),
                            QStringLiteral("COMPETENCIA")};
    for (const QString& l : linhas)
        p.linhas << QStringList{campo(l, 1, 10).trimmed(), campo(l, 11, 2).trimmed(), campo(l, 13, 10).trimmed(), campo(l, 23, 2).trimmed(),
                                campo(l, 25, 1).trimmed(), campo(l, 26, 4).trimmed(), campo(l, 30, 6).trimmed()};
    return p;
}

// Derived from sigtapLeituras, so a reader added there appears here too, in the same order.
const QList<Leitor>& leitores()
{
    static const QList<Leitor> lista = [] {
        QList<Leitor> l;
        for (const SigtapLeitura& s : sigtapLeituras()) l << s.leitor;
        return l;
    }();
    return lista;
}

// Exact match, upper and lower case included. The reference points into the static list and stays
// valid after the call.
const Leitor& leitor(const QString& metodo)
{
    for (const Leitor& l : leitores())
        if (metodo == QLatin1String(l.metodo)) return l;
    throw Falha(QStringLiteral("Leitor desconhecido: %1").arg(metodo));
}

// Returns the number of the new table. The unit is stored at the very end, so a failure in any
// file leaves before store().
int criaTabela(db::Transaction& tr, const Pedido& p, const Acompanha& a)
{
    if (p.nome.trimmed().isEmpty()) throw Falha(QStringLiteral("Primeiro digite o nome da tabela a ser criada"));
    db::TransactionUnit unidade(&tr);
    // Compares the name as given, without trimming. It runs inside the unit, ahead of the first
    // insert.
    if (!sigtapUm(tr, QStringLiteral("SELECT NUMERO FROM TABELAHON WHERE DESCRICAO = :P0"), {p.nome}).isNull())
        throw Falha(QStringLiteral("A tabela %1 já existe \rFavor definir um novo nome").arg(p.nome));
    // The order matters: the services carry the table's number, and the CID-10 and occupation
    // readers look up procedures that sigtapProcedimentos has just added.
    const int tabela = sigtapNovaTabela(tr, p);
    sigtapProcedimentos(tr, p, tabela, a);
    for (const SigtapLeitura& s : sigtapLeituras()) {
        if (a.rotulo) a.rotulo(QLatin1String(s.leitor.rotulo));
        // The last argument tells that no link of this table is stored yet, which allows the plain
        // CID-10 inserts.
        sigtapLe(tr, p.pasta, s, tabela, a, true);
    }
    unidade.store();
    return tabela;
}

// Runs one reader against a table that may already hold rows, so each line goes through the NOT
// EXISTS test; the result counts the rows really added.
int importaLeitor(db::Transaction& tr, const QString& pasta, const Leitor& l, int tabelaServIns, const Acompanha& a, bool limpaRegistros)
{
    // Looked up before the unit starts, so an unknown reader stops the call with the database
    // untouched.
    const SigtapLeitura& s = sigtapLeitura(l);
    db::TransactionUnit unidade(&tr);
    // Empties the whole register table, whichever reader was asked for. Being in the same unit as
    // the import, the deletion is stored together with the new rows.
    if (limpaRegistros) {
        db::Query limpa(tr.database(), &tr);
        limpa.setSql(QStringLiteral("DELETE FROM RL_PROCEDIMENTO_REGISTRO"));
        limpa.execSQL();
    }
    if (a.rotulo) a.rotulo(QLatin1String(l.rotulo));
    const int n = sigtapLe(tr, pasta, s, tabelaServIns, a, false);
    unidade.store();
    return n;
}

// Stores rows cut as previaCompatibilidade cuts them and returns how many were new. Type and
// quantity are not part of the comparison, so a row that differs from a stored one only in those
// is not added. The registers are compared with IS NOT DISTINCT FROM because a plain equality is
// never true between two nulls.
int importaCompatibilidade(db::Transaction& tr, const QList<QStringList>& linhas, const std::function<void(const QString&)>& passo)
{
    db::TransactionUnit unidade(&tr);
    db::Query q(tr.database(), &tr);
    // One row per record of the file: the same main and compatible codes
    // come once per register combination (BPA, AIH, APAC) and each is kept.
    // A file read twice adds nothing the second time.
    q.setSql(sigtapNovo("RL_PROC_COMPATIVEL",
                        "CODIGO_PRINCIPAL, REGISTRO_PRINCIPAL, CODIGO_COMPATIVEL, REGISTRO_COMPATIVEL, TIPO_COMPATIBILIDADE, "
                        "QTDE_PERMITIDA, COMPETENCIA",
                        "CAST(:C0 AS VARCHAR(10)), CAST(:C1 AS VARCHAR(2)), CAST(:C2 AS VARCHAR(10)), CAST(:C3 AS VARCHAR(2)), "
                        "CAST(:C4 AS VARCHAR(10)), CAST(:C5 AS INTEGER), CAST(:C6 AS VARCHAR(6))",
                        "CODIGO_PRINCIPAL = :C0 AND CODIGO_COMPATIVEL = :C2 AND COMPETENCIA = :C6 "
                        "AND REGISTRO_PRINCIPAL IS NOT DISTINCT FROM CAST(:C1 AS VARCHAR(2)) "
                        "AND REGISTRO_COMPATIVEL IS NOT DISTINCT FROM CAST(:C3 AS VARCHAR(2))"));
    int n = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const QStringList& r = linhas.at(i);
        // value() gives an empty text for a missing column, so a short row is skipped here or
        // refused by the check below instead of reading past its end.
        if (r.value(0).isEmpty()) continue;
        if (passo) passo(r.value(0));
        const QString aaaamm = r.value(6);
        const QString qtde = r.value(5);
        // The quantity may be empty, but the competence may not.
        if (aaaamm.size() != 6 || !sigtapDigitos(aaaamm) || (!qtde.isEmpty() && !sigtapDigitos(qtde)))
            throw Falha(QStringLiteral("Arquivo rl_procedimento_compativel.txt, linha %1: competência ou quantidade inválida").arg(i + 1));
        // Binds C0 to C5 as text; C5 is then replaced by a number, or by null when the quantity is
        // empty.
        for (int k = 0; k < 6; ++k) q.setParam(QStringLiteral("C%1").arg(k), r.value(k));
        q.setParam(QStringLiteral("C5"), qtde.isEmpty() ? QVariant() : QVariant(qtde.toInt()));
        // This table keeps the month first: "202403" is stored as "032024". The same value serves
        // the insert and its NOT EXISTS, so a second reading still finds its rows.
        q.setParam(QStringLiteral("C6"), aaaamm.mid(4, 2) + aaaamm.left(4));
        try {
            n += q.execSQL();
        } catch (const db::Error& e) {
            throw Falha(QStringLiteral("Arquivo rl_procedimento_compativel.txt, linha %1: %2").arg(i + 1).arg(e.message()));
        }
    }
    unidade.store();
    return n;
}

QString nomeTipoRegistro(const QString& codigo)
{
    static const char* const nomes[] = {"BPA (CONSOLIDADO)",      "BPA (INDIVIDUALIZADO)", "AIH (PROC. PRINCIPAL)", "AIH (PROC. ESPECIAL)",
                                        "AIH (PROC. SECUNDARIO)", "APAC (PROC. PRINCIPAL)", "APAC (PROC.SECUNDARIO)"};
    const QString c = codigo.trimmed();
    // Admits "01" to "07" only, which keeps the index below inside the seven names. Anything else
    // gives an empty text.
    if (c.size() != 2 || c.at(0) != u'0' || c.at(1) < u'1' || c.at(1) > u'7') return QString();
    // The second digit less one is the index: "03" gives nomes[2], "AIH (PROC. PRINCIPAL)".
    return QLatin1String(nomes[c.at(1).unicode() - u'1']);
}

}  // namespace sigtap
