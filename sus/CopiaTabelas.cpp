/*
 * Copies columns of SERVICOS between price tables, or sets one on chosen services, with SQL built
 * around fixed column names. The copying functions share a pattern: one query walks the source or
 * destination services, a prepared update writes them, and a TransactionUnit around the loop is
 * stored only at its end. copiaColuna and copiaApelidos compare as trimmed text first and write
 * just the differences, while copiaGrau and copiaOrientacoes write without comparing. selectOrigem
 * only builds text and parameters; running the select is left to its caller.
 */
#include "sus/CopiaTabelas.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace copia {

namespace {

// The columns of the port copy, by option.
const char* const kCopiaColunas[] = {"A_PORTE", "LAB", "ATIVO", "A_TIPO", "DHE", "A_VEZES", "GRAUPARTICIPACAO", "A_AUXILIO", "A_FILME"};

// What "Nomes e Apelidos" compares and copies.
const char* const kCopiaApelidos[] = {"A_NOME", "APELIDO", "A_RESUMO", "ORDEMSADT", "CONTABIL", "A_TIPO",
                                      "LAB",    "COTA",    "FPO",      "A_FILME",   "A_AUXILIO", "A_PORTE"};

// Two values of one column compared as the user reads them: a null and an
// empty text are the same, blanks a CHAR pads with are not a difference.
bool copiaIguais(db::Field* a, db::Field* b) { return a->asString().trimmed() == b->asString().trimmed(); }

}  // namespace

// Option 1 is index 0, A_PORTE, and option 9 is index 8, A_FILME; the bound 9 must follow the
// length of kCopiaColunas. The result is inserted into SQL text, so it has to stay a name from
// that list.
const char* colunaDaOpcao(int opcao) { return opcao >= 1 && opcao <= 9 ? kCopiaColunas[opcao - 1] : nullptr; }

// The source is looked up by code without the group, so destination services sharing a code in
// different groups receive the same value.
int copiaColuna(db::Transaction& tr, int destino, int origem, int opcao)
{
    const char* col = colunaDaOpcao(opcao);
    if (!col) return 0;
    const QString coluna = QLatin1String(col);
    db::Query fonte(tr.database(), &tr);
    // The first service of a code, should the source table hold it twice.
    fonte.setSql(QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE TABELA = :T AND A_CODAMB = :C ORDER BY CODIGOSERV").arg(coluna));
    fonte.setParam(QStringLiteral("T"), origem);
    db::Query lista(tr.database(), &tr);
    lista.setSql(QStringLiteral("SELECT CODIGOSERV, A_CODAMB, %1 FROM SERVICOS WHERE TABELA = :T ORDER BY GRUPOSUS, A_CODAMB").arg(coluna));
    lista.setParam(QStringLiteral("T"), destino);
    db::Query grava(tr.database(), &tr);
    grava.setSql(QStringLiteral("UPDATE SERVICOS SET %1 = :V WHERE CODIGOSERV = :S").arg(coluna));
    db::TransactionUnit unidade(&tr);
    int alterados = 0;
    for (lista.open(); !lista.eof(); lista.next()) {
        // The table parameter stays bound from above; only the code changes between runs, with the
        // query closed before it is bound again.
        fonte.close();
        fonte.setParam(QStringLiteral("C"), lista.field(1)->value());
        fonte.open();
        // A code the source lacks leaves the service alone. So does a null against blanks, which
        // compares as equal.
        if (fonte.eof() || copiaIguais(fonte.field(0), lista.field(2))) continue;
        grava.setParam(QStringLiteral("V"), fonte.field(0)->value());
        grava.setParam(QStringLiteral("S"), lista.field(0)->asInteger());
        grava.execSQL();
        ++alterados;
    }
    // An exception in the loop passes over this call, so a partial copy is not stored.
    unidade.store();
    return alterados;
}

// Group and code are bounded separately, not as one joined key: groups 03 to 04 with codes 100 to
// 200 leave out code 250 of group 03. `parametros` must not be null; it is emptied first.
QString selectOrigem(const Faixa& f, bool sus, Parametros* parametros)
{
    QStringList onde{QStringLiteral("TABELA = :TABELA")};
    parametros->clear();
    parametros->emplace_back(QStringLiteral("TABELA"), f.tabela);
    // Adds the condition and its parameter together, so that placeholders and values match. With
    // only codigo2 "200" given, the filter reads "TABELA = :TABELA AND A_CODAMB <= :CODIGO2".
    const auto limite = [&](const QString& valor, const char* coluna, const char* op, const char* nome) {
        if (valor.trimmed().isEmpty()) return;
        onde << QStringLiteral("%1 %2 :%3").arg(QLatin1String(coluna), QLatin1String(op), QLatin1String(nome));
        parametros->emplace_back(QLatin1String(nome), valor.trimmed());
    };
    if (!sus) {
        limite(f.grupo1, "GRUPOSUS", ">=", "GRUPO1");
        limite(f.grupo2, "GRUPOSUS", "<=", "GRUPO2");
    }
    limite(f.codigo1, "A_CODAMB", ">=", "CODIGO1");
    limite(f.codigo2, "A_CODAMB", "<=", "CODIGO2");
    limite(f.tipo, "A_TIPO", "=", "TIPO");
    return QStringLiteral("SELECT CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, A_TIPO FROM SERVICOS WHERE %1 ORDER BY A_CODAMB, GRUPOSUS")
        .arg(onde.join(QLatin1String(" AND ")));
}

Apelidos copiaApelidos(db::Transaction& tr, const QList<int>& origens, int destino, int usuario)
{
    QStringList colunas;
    for (const char* c : kCopiaApelidos) colunas << QLatin1String(c);
    const QString lista = colunas.join(QLatin1String(", "));
    db::Query origem(tr.database(), &tr);
    // Both selects put two columns before the shared list, so field 2 + i is the same column in
    // origem and alvo.
    origem.setSql(QStringLiteral("SELECT GRUPOSUS, A_CODAMB, %1 FROM SERVICOS WHERE CODIGOSERV = :S").arg(lista));
    db::Query alvo(tr.database(), &tr);
    alvo.setSql(QStringLiteral("SELECT FIRST 1 CODIGOSERV, CODIGO, %1 FROM SERVICOS WHERE TABELA = :T AND A_CODAMB = :C AND GRUPOSUS = :G "
                               "ORDER BY CODIGOSERV")
                    .arg(lista));
    alvo.setParam(QStringLiteral("T"), destino);
    QStringList sets;
    // arg replaces both marks, giving "A_NOME = :A_NOME"; the parameter names are therefore the
    // column names used in the loop below.
    for (const QString& c : colunas) sets << QStringLiteral("%1 = :%1").arg(c);
    db::Query grava(tr.database(), &tr);
    grava.setSql(QStringLiteral("UPDATE SERVICOS SET %1, CODIGO = COALESCE(NULLIF(TRIM(CODIGO), ''), :USUARIO), A_CODIGO = :USUARIO "
                                "WHERE CODIGOSERV = :S")
                     .arg(sets.join(QLatin1String(", "))));
    Apelidos r;
    db::TransactionUnit unidade(&tr);
    for (int chave : origens) {
        origem.close();
        origem.setParam(QStringLiteral("S"), chave);
        origem.open();
        if (origem.eof()) continue;
        // Noted before the destination is searched, so the last service walked is reported even
        // when it has no counterpart or nothing differs. A key that no longer exists does not
        // change it.
        r.ultimoGrupo = origem.field(0)->asString();
        r.ultimoCodigo = origem.field(1)->asString();
        alvo.close();
        alvo.setParam(QStringLiteral("C"), origem.field(1)->value());
        alvo.setParam(QStringLiteral("G"), origem.field(0)->value());
        alvo.open();
        if (alvo.eof()) continue;
        bool iguais = true;
        // Stops at the first difference; one is enough for the whole set of columns to be written.
        for (int i = 0; i < colunas.size() && iguais; ++i) iguais = copiaIguais(origem.field(2 + i), alvo.field(2 + i));
        if (iguais) continue;
        for (int i = 0; i < colunas.size(); ++i) grava.setParam(colunas.at(i), origem.field(2 + i)->value());
        grava.setParam(QStringLiteral("USUARIO"), usuario);
        grava.setParam(QStringLiteral("S"), alvo.field(0)->asInteger());
        grava.execSQL();
        ++r.copiados;
    }
    unidade.store();
    return r;
}

int copiaGrau(db::Transaction& tr, const QList<int>& servicos, int tabela, const QString& grau)
{
    db::Query grava(tr.database(), &tr);
    // The table condition makes a key from another table update nothing, and such a key is not
    // counted.
    grava.setSql(QStringLiteral("UPDATE SERVICOS SET GRAUPARTICIPACAO = :G WHERE CODIGOSERV = :S AND TABELA = :T"));
    grava.setParam(QStringLiteral("G"), grau);
    grava.setParam(QStringLiteral("T"), tabela);
    int n = 0;
    db::TransactionUnit unidade(&tr);
    for (int chave : servicos) {
        grava.setParam(QStringLiteral("S"), chave);
        grava.execSQL();
        // A service that already had this degree is counted too, because the update does not
        // compare.
        n += grava.rowsAffected() > 0 ? 1 : 0;
    }
    unidade.store();
    return n;
}

int copiaOrientacoes(db::Transaction& tr, int tabela, int destino)
{
    if (tabela == destino) return 0;
    db::Query lista(tr.database(), &tr);
    lista.setSql(QStringLiteral("SELECT A_CODAMB, OBSERVACAO FROM SERVICOS WHERE TABELA = :T ORDER BY GRUPOSUS, A_CODAMB"));
    lista.setParam(QStringLiteral("T"), tabela);
    db::Query grava(tr.database(), &tr);
    // Goes by code without the group, so one source text may reach several destination services.
    // If the source holds a code in two groups, the later group in the list's order overwrites the
    // earlier one, and both writes are counted.
    grava.setSql(QStringLiteral("UPDATE SERVICOS SET OBSERVACAO = :O WHERE TABELA = :T AND A_CODAMB = :C"));
    grava.setParam(QStringLiteral("T"), destino);
    int n = 0;
    db::TransactionUnit unidade(&tr);
    for (lista.open(); !lista.eof(); lista.next()) {
        grava.setParam(QStringLiteral("O"), lista.field(1)->value());
        grava.setParam(QStringLiteral("C"), lista.field(0)->value());
        grava.execSQL();
        n += grava.rowsAffected();
    }
    unidade.store();
    return n;
}

// A size of zero or less means no limit.
QString cortaTexto(const QString& texto, int tamanho) { return tamanho > 0 ? texto.left(tamanho) : texto; }

}  // namespace copia
