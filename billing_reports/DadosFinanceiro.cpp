/*
 * Sets up four editable datasets on the Financeiro connection, over the tables MOVIMEN, MOVCUSTOS,
 * CPR2 and CPR3. The constructor runs one define step per dataset: a column list is turned into
 * the write statements, then fields get labels, formats and checks, and hooks fill new rows and
 * commit changes. The constructor calls no open(), and the detail queries need their NUMERO or
 * NUMEROCPR parameter first. All hooks commit the same transaction, so a post in one dataset also
 * commits work pending in the others. New MovCusto rows take their NUMERO from the current Lanca
 * row.
 */
#include "billing_reports/DadosFinanceiro.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "data/ArquivosValores.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"

namespace {

// Does not own the module. QPointer turns null by itself when the object is destroyed, so the
// accessor below cannot hand out a dangling pointer.
QPointer<TDadosFinanceiro> instancia;

// Gives the user code as a number, or a null variant when the text is not an integer: " 12 "
// yields 12, while "" or "ana" yields null, so USER1 is left null rather than set to 0.
QVariant financeiroUsuario()
{
    bool ok = false;
    const int codigo = Sessao().UsuarioEmUso.trimmed().toInt(&ok);
    return ok ? QVariant(codigo) : QVariant();
}

// The connection and transaction are read once, here. SGBD() must therefore be ready before the
// module is constructed, or the dataset is created with null for both.
db::DataSet* financeiroDataSet(QObject* dono, const char* nome)
{
    TSGBD* s = SGBD();
    auto* d = new db::DataSet(s ? s->Financeiro : nullptr, s ? s->TransFinanceiro : nullptr, dono);
    d->setObjectName(QLatin1String(nome));
    return d;
}

// Looks the transaction up again at each call, and does nothing when there is no SGBD or no
// transaction. The commit takes in everything pending on that transaction, not just the row that
// triggered it.
void financeiroConfirma()
{
    if (TSGBD* s = SGBD(); s && s->TransFinanceiro) s->TransFinanceiro->commitRetaining();
}

// After a post: the change committed, the list read again and back on the
// row stored (reloaded from the database).
void financeiroRele(db::DataSet& d, const char* chave)
{
    // The key must be read before close(), which gives up the current row. It is already filled
    // for a new row, because the generators are set to apply on post.
    const QVariant valor = d.fieldByName(QLatin1String(chave))->value();
    financeiroConfirma();
    d.close();
    d.open();
    // With a null key there is nothing to search for, and the cursor stays where open() left it.
    if (!valor.isNull()) d.locate(QLatin1String(chave), {valor});
}

// Every date field shares one edit mask with four year positions, whatever its display format: the
// CPR2 dates show a two-digit year yet are typed through the long mask. The field is returned so
// that callers can chain required onto it.
db::Field* financeiroData(db::DataSet& d, const char* nome, const char* rotulo, const char* formato)
{
    db::Field* f = d.addField(QLatin1String(nome));
    // Labels carry accented letters and are decoded as UTF-8; field names and formats are plain
    // ASCII, where Latin-1 is enough.
    f->displayLabel = QString::fromUtf8(rotulo);
    f->displayFormat = QLatin1String(formato);
    f->editMask = QStringLiteral("!99/99/0099;1;_");
    return f;
}

// Returns the new field so the call can be nested inside CampoValor.
db::Field* financeiroRotulo(db::DataSet& d, const char* nome, const char* rotulo, bool obrigatorio = false)
{
    db::Field* f = d.addField(QLatin1String(nome));
    f->displayLabel = QString::fromUtf8(rotulo);
    f->required = obrigatorio;
    return f;
}

}  // namespace

namespace financeiro {

// The format affects display only and does not round the stored value. With faixa true the field
// also gets a range check that runs on validation.
void CampoValor(db::Field* f, bool faixa)
{
    f->displayFormat = QStringLiteral("#,##0.00");
    if (!faixa) return;
    f->onValidate = [](db::Field& c) {
        // An empty amount passes here; whether one may be missing is decided by the field's
        // required flag.
        if (c.isNull()) return;
        const double v = c.asFloat();
        // Both limits are accepted: 0.01 and 999999999 pass, while 0, 0.005 and -5 throw.
        if (v < 0.01 || v > 999999999.0) throw db::Error(QStringLiteral("O valor deve estar entre 0,01 e 999.999.999,00"));
    };
}

}  // namespace financeiro

// The define calls do not depend on one another's order: the MovCusto hook looks at Lanca when a
// row is created, not when it is defined.
TDadosFinanceiro::TDadosFinanceiro(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DadosFinanceiro"));
    defineLanca();
    defineMovCusto();
    defineCPR2();
    defineCPR3();
}

void TDadosFinanceiro::defineLanca()
{
    Lanca = financeiroDataSet(this, "Lanca");
    // The separator must be exactly comma and space, also where two literals meet, since the split
    // below relies on it. A bare comma would fuse two columns into one name.
    const QString colunas = QStringLiteral(
        "NUMERO, CONTA, DATA1, DATA2, DATA3, HISTORICO, TIPO, VALOR, VALOR1, PORTADOR, DOCUMENTO, CHEQUE, EMITE, BORDERO, CODIGO, A_CODIGO1, "
        "NUMEROLAN, SALDO, PARCELA, CRUZADO, USER1, USER2, DATAUSER1, DATAUSER2, CODPORTADOR, CONCLUIDO, OBSERVACAO, VERSAO, VERSAO1, IP, IP1");
    QStringList lista, valores, atribuicoes;
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        // For CONTA the loop yields Movimen.CONTA for the select, :CONTA for the insert and CONTA
        // = :CONTA for the update. The prefix is needed because CONTAS has a CONTA column too.
        lista << QStringLiteral("Movimen.") + c;
        valores << QLatin1Char(':') + c;
        // The key is kept out of the SET list, so an update never renumbers a row.
        if (c != QLatin1String("NUMERO")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // A_NOME comes from the join and is absent from the column list, so it is read but never
    // written.
    const QString selecao = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(", Contas.A_NOME");
    const QString origem = QStringLiteral("FROM MOVIMEN Movimen LEFT JOIN CONTAS Contas ON (Movimen.CONTA = Contas.CONTA)");
    // The left join keeps entries whose account has no match, with a null A_NOME. Entries with a
    // negative NUMERO are not listed.
    Lanca->setSql(QStringList{selecao, QStringLiteral("FROM MOVIMEN Movimen"), QStringLiteral("LEFT JOIN CONTAS Contas ON (Movimen.CONTA = Contas.CONTA)"),
                              QStringLiteral("WHERE Movimen.NUMERO >= 0"), QStringLiteral("ORDER BY Movimen.NUMERO"), QStringLiteral("ASC")});
    Lanca->setInsertSql(QStringLiteral("INSERT INTO MOVIMEN (%1) VALUES (%2)").arg(colunas, valores.join(QStringLiteral(", "))));
    Lanca->setModifySql(QStringLiteral("UPDATE MOVIMEN SET %1 WHERE NUMERO = :OLD_NUMERO").arg(atribuicoes.join(QStringLiteral(", "))));
    Lanca->setDeleteSql(QStringLiteral("DELETE FROM MOVIMEN WHERE NUMERO = :OLD_NUMERO"));
    // Uses the same select list as the main query, so refreshing a single row also brings its
    // account name up to date.
    Lanca->setRefreshSql(selecao + QLatin1Char(' ') + origem + QStringLiteral(" WHERE Movimen.NUMERO = :NUMERO"));
    Lanca->keyFields = QStringLiteral("NUMERO");
    // The number is drawn on post, so code that needs a new entry's NUMERO must post it first.
    Lanca->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_MOVIMEN"), 1, db::DataSet::GeneratorField::Apply::OnPost};

    financeiroRotulo(*Lanca, "NUMERO", "Número");
    financeiroRotulo(*Lanca, "CONTA", "Conta", true);
    financeiroRotulo(*Lanca, "A_NOME", "Nome da Conta");
    financeiroData(*Lanca, "DATA1", "Emissão", "dd/MM/yyyy  ddd")->required = true;
    financeiroData(*Lanca, "DATA2", "Baixa", "dd/MM/yyyy  ddd");
    financeiroData(*Lanca, "DATA3", "Lançado em", "dd/MM/yyyy  ddd");
    financeiroRotulo(*Lanca, "TIPO", "Tipo", true);
    // Formatted without the range check, so zero and negative amounts are not refused here.
    financeiro::CampoValor(financeiroRotulo(*Lanca, "VALOR", "Valor", true), false);
    financeiro::CampoValor(Lanca->addField(QStringLiteral("VALOR1")), false);
    financeiroRotulo(*Lanca, "PORTADOR", "Portador");
    financeiroRotulo(*Lanca, "DOCUMENTO", "Documento");
    financeiroRotulo(*Lanca, "CHEQUE", "Cheque");
    financeiroRotulo(*Lanca, "CODIGO", "Codigo Inc.");
    financeiroRotulo(*Lanca, "A_CODIGO1", "Cod. Alteração");
    financeiroRotulo(*Lanca, "NUMEROLAN", "Número CPR");
    financeiro::CampoValor(financeiroRotulo(*Lanca, "SALDO", "Saldo"), false);
    financeiro::CampoValor(financeiroRotulo(*Lanca, "PARCELA", "Parcela"), false);
    financeiroRotulo(*Lanca, "CRUZADO", "Cruzado");
    Lanca->addField(QStringLiteral("DATAUSER1"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Lanca->addField(QStringLiteral("DATAUSER2"))->displayFormat = QStringLiteral("dd/MM/yyyy");

    Lanca->onNewRecord = [](db::DataSet& d) {
        // The entry's date is the day alone; the moment goes to the stamp.
        d.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        d.fieldByName(QStringLiteral("CRUZADO"))->setValue(QStringLiteral("N"));
        d.fieldByName(QStringLiteral("PARCELA"))->setValue(0.0);
        // Only the first set of stamps is filled. USER2, DATAUSER2, IP1 and VERSAO1 are in the
        // update statement, but no hook here sets them.
        d.fieldByName(QStringLiteral("USER1"))->setValue(financeiroUsuario());
        d.fieldByName(QStringLiteral("DATAUSER1"))->setValue(QDateTime::currentDateTime());
        // Longer text is cut to 16 characters, and the version to 20; shorter text passes
        // unchanged.
        d.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao.left(16));
        d.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema.left(20));
    };
    Lanca->afterPost = [](db::DataSet& d) { financeiroRele(d, "NUMERO"); };
    Lanca->afterDelete = [](db::DataSet&) { financeiroConfirma(); };
}

// Holds the cost lines of one entry, chosen by the :NUMERO parameter, which must be set before
// opening. Built like Lanca, with SEQUENCIA as the key.
void TDadosFinanceiro::defineMovCusto()
{
    MovCusto = financeiroDataSet(this, "MovCusto");
    const QString colunas = QStringLiteral("SEQUENCIA, NUMERO, CUSTOS, DEPTO, VALOR, OBSERVACAO, CPR, CPR3, RATEIO, USER1, USER2, DATA1, DATA2, IP, IP1, VERSAO, VERSAO1");
    QStringList lista, valores, atribuicoes;
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        lista << QStringLiteral("Movcustos.") + c;
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String("SEQUENCIA")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // Both joined tables have an A_NOME column; the alias A_NOME1 keeps the department's name
    // apart from that of CUSTOS.
    const QString selecao = QStringLiteral("SELECT ") + lista.join(QStringLiteral(", ")) + QStringLiteral(", Custos.A_NOME, Departamento.A_NOME AS A_NOME1");
    // Kept as a list because it serves twice: as separate lines of the main query and joined with
    // spaces in the refresh statement.
    const QStringList juncoes{QStringLiteral("FROM MOVCUSTOS Movcustos"), QStringLiteral("LEFT JOIN CUSTOS Custos ON (Movcustos.CUSTOS = Custos.CUSTOS)"),
                              QStringLiteral("LEFT JOIN DEPARTAMENTO Departamento ON (Movcustos.DEPTO = Departamento.DEPTO)")};
    MovCusto->setSql(QStringList{selecao} + juncoes +
                     QStringList{QStringLiteral("WHERE Movcustos.NUMERO = :NUMERO"), QStringLiteral("ORDER BY Movcustos.SEQUENCIA"), QStringLiteral("ASC")});
    MovCusto->setInsertSql(QStringLiteral("INSERT INTO MOVCUSTOS (%1) VALUES (%2)").arg(colunas, valores.join(QStringLiteral(", "))));
    MovCusto->setModifySql(QStringLiteral("UPDATE MOVCUSTOS SET %1 WHERE SEQUENCIA = :OLD_SEQUENCIA").arg(atribuicoes.join(QStringLiteral(", "))));
    MovCusto->setDeleteSql(QStringLiteral("DELETE FROM MOVCUSTOS WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    MovCusto->setRefreshSql(selecao + QLatin1Char(' ') + juncoes.join(QLatin1Char(' ')) + QStringLiteral(" WHERE Movcustos.SEQUENCIA = :SEQUENCIA"));
    MovCusto->keyFields = QStringLiteral("SEQUENCIA");
    // The generator's name has no final S, unlike the table's.
    MovCusto->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_MOVCUSTO"), 1, db::DataSet::GeneratorField::Apply::OnPost};

    financeiroRotulo(*MovCusto, "DEPTO", "Depto.", true);
    financeiroRotulo(*MovCusto, "A_NOME1", "Departamento");
    financeiroRotulo(*MovCusto, "CUSTOS", "Nat. Op", true);
    financeiroRotulo(*MovCusto, "A_NOME", "Natureza de Operação");
    // Unlike the entry's own VALOR, a line's amount is range checked, so a line of 0 or below is
    // refused.
    financeiro::CampoValor(financeiroRotulo(*MovCusto, "VALOR", "Valor", true), true);
    financeiroRotulo(*MovCusto, "OBSERVACAO", "Observação");

    MovCusto->onNewRecord = [this](db::DataSet& d) {
        // The entry Lanca shows now (none while it is not yet stored).
        const bool temEntrada = Lanca->active() && !Lanca->isEmpty();
        // With Lanca on entry 120 the new line gets NUMERO 120. The test comes first so that no
        // field is read from a closed or empty dataset.
        d.fieldByName(QStringLiteral("NUMERO"))->setValue(temEntrada ? Lanca->fieldByName(QStringLiteral("NUMERO"))->value() : QVariant());
        d.fieldByName(QStringLiteral("USER1"))->setValue(financeiroUsuario());
        // In this table DATA1 is the creation stamp, time included; in MOVIMEN the column of that
        // name is the entry's date.
        d.fieldByName(QStringLiteral("DATA1"))->setValue(QDateTime::currentDateTime());
        d.fieldByName(QStringLiteral("IP"))->setValue(Arquivos::IPEstacao.left(16));
        d.fieldByName(QStringLiteral("VERSAO"))->setValue(Arquivos::VersaoSistema.left(20));
    };
    MovCusto->afterPost = [](db::DataSet& d) { financeiroRele(d, "SEQUENCIA"); };
    MovCusto->afterDelete = [](db::DataSet&) { financeiroConfirma(); };
}

// Holds the rows of one NUMEROCPR, ordered by due date. The select takes every column, but inserts
// and updates write just those in the list, so a column added to the table is read without being
// saved until it is listed.
void TDadosFinanceiro::defineCPR2()
{
    CPR2 = financeiroDataSet(this, "CPR2");
    const QString colunas = QStringLiteral(
        "NUMERO, NUMEROCPR, DOCUMENTO, VENCIMENTO, PREVISAO, PARCELA, CONTABAIXA, DATABAIXA, VALORBAIXA, MARCADO, LANCAMENTO, USER1, USER2, "
        "DATAUSER1, DATAUSER2, IMPOSTO, BOLETO, CODIGOBARRA, BORDERO, TIPODOC, NUMERODOC, FORMAPAG");
    QStringList valores, atribuicoes;
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String("NUMERO")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    CPR2->setSql(QStringList{QStringLiteral("select * from CPR2"), QStringLiteral("WHERE NUMEROCPR = :NUMEROCPR"), QStringLiteral("ORDER BY VENCIMENTO"),
                             QStringLiteral("ASC")});
    CPR2->setInsertSql(QStringLiteral("INSERT INTO CPR2 (%1) VALUES (%2)").arg(colunas, valores.join(QStringLiteral(", "))));
    CPR2->setModifySql(QStringLiteral("UPDATE CPR2 SET %1 WHERE NUMERO = :OLD_NUMERO").arg(atribuicoes.join(QStringLiteral(", "))));
    CPR2->setDeleteSql(QStringLiteral("DELETE FROM CPR2 WHERE NUMERO = :OLD_NUMERO"));
    CPR2->setRefreshSql(QStringLiteral("SELECT * FROM CPR2 WHERE NUMERO = :NUMERO"));
    CPR2->keyFields = QStringLiteral("NUMERO");
    CPR2->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_CPR2"), 1, db::DataSet::GeneratorField::Apply::OnPost};

    financeiroRotulo(*CPR2, "NUMEROCPR", "Número CPR", true);
    financeiroRotulo(*CPR2, "DOCUMENTO", "Documento");
    financeiroData(*CPR2, "VENCIMENTO", "Vencimento", "dd/MM/yy  ddd")->required = true;
    financeiroData(*CPR2, "PREVISAO", "Previsão", "dd/MM/yy  ddd")->required = true;
    financeiroData(*CPR2, "DATABAIXA", "Data Baixa", "dd/MM/yy  ddd");
    // The instalment must be within the range, while VALORBAIXA and IMPOSTO are only formatted and
    // may be zero.
    financeiro::CampoValor(financeiroRotulo(*CPR2, "PARCELA", "Parcela", true), true);
    financeiroRotulo(*CPR2, "CONTABAIXA", "Conta ");
    financeiro::CampoValor(financeiroRotulo(*CPR2, "VALORBAIXA", "Valor da Baixa"), false);
    financeiroRotulo(*CPR2, "MARCADO", "X");
    financeiroRotulo(*CPR2, "LANCAMENTO", "Lançamento");
    financeiro::CampoValor(financeiroRotulo(*CPR2, "IMPOSTO", "Imposto"), false);
    financeiroRotulo(*CPR2, "CODIGOBARRA", "Código de Barra");
    financeiroRotulo(*CPR2, "TIPODOC", "Tipo Documento");
    financeiroRotulo(*CPR2, "NUMERODOC", "Nº Doc.");
    financeiroRotulo(*CPR2, "FORMAPAG", "Pagamento");
    CPR2->addField(QStringLiteral("DATAUSER1"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    CPR2->addField(QStringLiteral("DATAUSER2"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // Commits without reading the list again, unlike Lanca and MovCusto, so a row whose VENCIMENTO
    // changed is not re-sorted by this hook. No hook here fills new rows, so the required
    // NUMEROCPR has to be set by other means.
    CPR2->afterPost = [](db::DataSet&) { financeiroConfirma(); };
}

// Holds the allocation lines of one NUMEROCPR, selected by the same parameter name as CPR2 but
// ordered by SEQUENCIA.
void TDadosFinanceiro::defineCPR3()
{
    CPR3 = financeiroDataSet(this, "CPR3");
    const QString colunas = QStringLiteral(
        "SEQUENCIA, NUMEROCPR, CUSTOS, DEPTO, VALOR, OBSERVACAO, USER1, USER2, DATAUSER1, DATAUSER2, VENCIMENTO, DATABAIXA, DATASINC, BORDERO");
    QStringList valores, atribuicoes;
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String("SEQUENCIA")) atribuicoes << c + QStringLiteral(" = :") + c;
    }
    CPR3->setSql(QStringList{QStringLiteral("SELECT * FROM CPR3"), QStringLiteral("WHERE CPR3.NUMEROCPR = :NUMEROCPR"),
                             QStringLiteral("ORDER BY CPR3.SEQUENCIA"), QStringLiteral("ASC")});
    CPR3->setInsertSql(QStringLiteral("INSERT INTO CPR3 (%1) VALUES (%2)").arg(colunas, valores.join(QStringLiteral(", "))));
    CPR3->setModifySql(QStringLiteral("UPDATE CPR3 SET %1 WHERE SEQUENCIA = :OLD_SEQUENCIA").arg(atribuicoes.join(QStringLiteral(", "))));
    CPR3->setDeleteSql(QStringLiteral("DELETE FROM CPR3 WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    CPR3->setRefreshSql(QStringLiteral("SELECT * FROM CPR3 WHERE SEQUENCIA = :SEQUENCIA"));
    CPR3->keyFields = QStringLiteral("SEQUENCIA");
    CPR3->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_CPR3"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Only these three and VALOR are configured as fields here; the insert and update statements
    // still cover the whole column list.
    for (const char* c : {"NUMEROCPR", "CUSTOS", "DEPTO"}) CPR3->addField(QLatin1String(c))->required = true;
    // Neither required nor range checked, in contrast to the VALOR of MovCusto.
    financeiro::CampoValor(CPR3->addField(QStringLiteral("VALOR")), false);
    // The allocation is committed at each step, a new row included.
    CPR3->afterInsert = [](db::DataSet&) { financeiroConfirma(); };
    CPR3->afterPost = [](db::DataSet&) { financeiroConfirma(); };
    CPR3->afterDelete = [](db::DataSet&) { financeiroConfirma(); };
}

// Null until a module is registered and again once it is destroyed, so callers must test the
// result.
TDadosFinanceiro* DadosFinanceiro() { return instancia; }
// Registers without taking ownership: a module replaced here is not deleted, and passing null just
// clears the pointer.
void setDadosFinanceiro(TDadosFinanceiro* m) { instancia = m; }
