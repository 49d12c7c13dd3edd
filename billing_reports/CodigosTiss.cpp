/*
 * Works out what a charged service, drug or material shows on a TISS guide or annex: its code,
 * table number, description and guide number. leConvenio loads an insurer's settings, and its
 * fields then steer most of the choices through the insurer type and the insurer's own tables.
 * matMedAnexo and matMedGuia build a line in layers, where a later layer may replace an earlier
 * one, and pass attendance lines to their own pair of builders. TabelasTiss looks up table numbers
 * in the database and keeps each answer in maps for as long as the object lives. The remaining
 * functions work from their arguments, apart from codigoFaturado, which also asks
 * PrecoProcedimento for an alias.
 */
#include "billing_reports/CodigosTiss.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Formatacao.h"
#include "core/Precificacao.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace codtiss {

namespace {

// Common head of the three lookups in TabelasTiss; each one copies it and adds its own where
// clause. The joins are inner, so a service whose table has no TISS15 row counts as not found.
const QStringList& codigosTissSelect()
{
    static const QStringList s{QStringLiteral("select tiss15.codigo, tiss15.descricao"), QStringLiteral("FROM Servicos"),
                               QStringLiteral("inner join tabelahon ON ( Tabelahon.NUMERO = Servicos.TABELA )"),
                               QStringLiteral("inner JOIN TISS15 on ( tiss15.codigo = tabelahon.padraotiss )")};
    return s;
}

// Expects the SQL and parameters to be set already. Only the first row counts, and no row gives an
// empty string, which callers take as the signal to try the next source.
QString codigosTissPrimeiro(db::Query& q)
{
    q.open();
    const QString codigo = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CODIGO"))->asString().trimmed();
    q.close();
    return codigo;
}

// A code of the reference lists, as 10 characters with leading zeros.
QString codigosTissDez(const QString& codigo)
{
    return core::PreencheEsquerda(codigo.trimmed(), QStringLiteral("0"), 10);
}

// The code that goes in front of the description (with "-") when the
// company or the insurer asks for it; empty when the item has none.
QString codigosTissNaDescricao(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r)
{
    // The first source that is not blank wins: the generic's reference code (only if the insurer
    // pays by generic), the insurer's own code, tissbras, then simpro. Blanks are tested before
    // padding, because a padded code would no longer look empty. The insurer's code goes out
    // unpadded, while a tissbras of "12345" becomes "0000012345".
    if (r.convenio.pagtGenerico && !item.tissbrasg.trimmed().isEmpty()) return codigosTissDez(item.tissbrasg);
    if (conv.existe && !conv.codTiss.trimmed().isEmpty()) return conv.codTiss.trimmed();
    if (!item.tissbras.trimmed().isEmpty()) return codigosTissDez(item.tissbras);
    if (!item.simpro.trimmed().isEmpty()) return codigosTissDez(item.simpro);
    return QString();
}

void codigosTissAcrescenta(QString& descricao, const QString& separador, const QString& texto)
{
    // The test is a case-sensitive substring search over the whole description, so a manufacturer
    // already in the item's name is not repeated. It also sees what an earlier call appended.
    if (!texto.isEmpty() && !descricao.contains(texto)) descricao += separador + texto;
}

bool codigosTissOpme(const QString& classe)
{
    // cdMatMed tests the same three classes for its annex code 8.
    return classe == QLatin1String("72000000") || classe == QLatin1String("72000008") || classe == QLatin1String("72000009");
}

// Insurer type 4 on an attendance's guide: the reference code in front of
// the description (the generic's under generic names in the annex).
void codigosTissGeap(LinhaMatMed& l, const ItemMatMed& item, bool genericos)
{
    // Only the description changes here; the line's code and table are left to the caller.
    QString c;
    if (genericos) c = codigosTissDez(item.tissbrasg);
    else if (!item.tissbras.trimmed().isEmpty()) c = codigosTissDez(item.tissbras);
    else if (!item.simpro.trimmed().isEmpty()) c = core::PreencheEsquerda(item.simpro.trimmed(), QStringLiteral("0"), 10);
    if (!c.isEmpty()) l.descricao = c + QLatin1Char('-') + l.descricao;
}

// Insurer type 4's table on an attendance's guide: by class and TUSS code.
QString codigosTissTabelaGeap(const ItemMatMed& item)
{
    // The result depends on the item alone, so callers that let the insurer's own table win must
    // apply that table after this one.
    const bool tuss = !item.tuss.trimmed().isEmpty();
    if (medicamento(item.classe)) return tuss ? QStringLiteral("20") : QStringLiteral("05");
    return tuss ? QStringLiteral("19") : QStringLiteral("12");
}

// The line of the attendance's annex ("Ficha_Tiss_Despesas_3_00_01").
LinhaMatMed codigosTissAnexoAtendimento(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r)
{
    // Order matters from here on: the item's data first, then the insurer's entry, then the rules
    // by insurer type, and the insurer's table once more at the end.
    LinhaMatMed l;
    const bool med = medicamento(item.classe);
    const bool tuss = !item.tuss.trimmed().isEmpty();
    const QString simpro = item.simpro.trimmed();
    l.descricao = r.nomesGenericos ? item.genericoSem.trimmed() : item.nome.trimmed();
    l.unidade = item.unidade.trimmed();
    // The code is copied untrimmed, which is why the blank tests below trim it first.
    l.codigo = item.tuss;
    if (med) {
        if (l.codigo.trimmed().isEmpty()) l.codigo = item.tissbras;
        // Without a TUSS code the table is "00", and the type 4 rules below read that value to
        // decide on a prefix.
        l.tabela = tuss ? QStringLiteral("20") : QStringLiteral("00");
        if (r.marcaMed) {
            if (r.nomesGenericos) {
                // Replaces the generic name set above instead of adding to it, so no manufacturer
                // is appended in this case.
                l.descricao = item.genericoCom.trimmed();
            } else {
                l.descricao += QStringLiteral(", ") + item.labo.trimmed();
                if (item.tissbras.trimmed().isEmpty() && !simpro.isEmpty()) l.descricao += QStringLiteral(", Cod. SIMPRO:") + simpro;
            }
        }
    } else if (codigosTissOpme(item.classe)) {
        if (l.codigo.trimmed().isEmpty()) l.codigo = item.simpro;
        l.descricao += QStringLiteral(", ") + item.labo.trimmed();
        l.tabela = tuss ? QStringLiteral("19") : QStringLiteral("00");
        if (!simpro.isEmpty()) l.descricao += QStringLiteral(", Cod. SIMPRO:") + simpro;
    } else {
        // A material without TUSS takes the simpro code even if that is blank; the insurer's entry
        // below may still supply one.
        if (!tuss) l.codigo = item.simpro;
        if (r.marcaMat) {
            if (r.nomesGenericos) l.descricao = item.genericoCom.trimmed();
            else if (!item.labo.trimmed().isEmpty()) l.descricao += QStringLiteral(", ") + item.labo.trimmed();
        }
        l.tabela = tuss ? QStringLiteral("19") : QStringLiteral("00");
    }
    // Unit, code and name replace the item's only when filled in, and a code of ten zeros counts
    // as none. The table is copied even when blank, which also switches off the "00" tests below.
    if (conv.existe) {
        if (!conv.unidade.trimmed().isEmpty()) l.unidade = conv.unidade.trimmed();
        const QString cod = conv.codTiss.trimmed();
        if (!cod.isEmpty() && cod != QLatin1String("0000000000")) l.codigo = cod;
        if (!conv.novoNome.trimmed().isEmpty()) l.descricao = conv.novoNome.trimmed();
        l.tabela = conv.tabela.trimmed();
    }
    // Only a code with a leading zero changes: "0123" becomes "10123", while "9123" stays.
    if (r.convenio.tipo == 5 && l.codigo.startsWith(QLatin1Char('0'))) l.codigo.prepend(QLatin1Char('1'));
    if (r.convenio.tipo == 4) {
        codigosTissGeap(l, item, r.nomesGenericos);
        // Must run while the table still holds the value chosen above, since codigosTissTabelaGeap
        // overwrites it afterwards. With table "00", a code "123" of these two classes becomes
        // "12123"; other classes get "05" in front.
        if ((item.classe == QLatin1String("72140046") || item.classe == QLatin1String("72000000")) && l.tabela == QLatin1String("00")) {
            l.codigo.prepend(QStringLiteral("12"));
        } else {
            // Returning here skips both table steps below, so a caller has to look at
            // semCodigoTiss before using the line.
            if (item.classe == QLatin1String("72140011") && item.tissbras.trimmed().isEmpty()) {
                // The line stays as prepared so far; the guide is not printed.
                l.semCodigoTiss = true;
                return l;
            }
            if (l.tabela == QLatin1String("00")) l.codigo.prepend(QStringLiteral("05"));
        }
        l.tabela = codigosTissTabelaGeap(item);
    }
    // Repeated because the type 4 rule has just overwritten the table taken from the entry; a
    // table given by the insurer has the last word.
    if (conv.existe && !conv.tabela.trimmed().isEmpty()) l.tabela = conv.tabela.trimmed();
    return l;
}

// The line of the attendance's earlier guide ("Ficha_Tiss_Despesas").
LinhaMatMed codigosTissGuiaAtendimento(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r)
{
    LinhaMatMed l;
    const bool med = medicamento(item.classe);
    const bool tuss = !item.tuss.trimmed().isEmpty();
    const QString simpro = item.simpro.trimmed();
    l.descricao = item.nome.trimmed();
    if (med) {
        l.codigo = tuss ? item.tuss : item.tissbras;
        // The reverse of the annex: here "00" goes with a TUSS code and "20" with the tissbras
        // code.
        l.tabela = tuss ? QStringLiteral("00") : QStringLiteral("20");
    } else {
        // Materials carry a masked group code, not a code of their own: the insurer's codMat or
        // else the item's class, so "72000000" prints as "72.00.000-0".
        l.codigo = mascara(!r.convenio.codMat.trimmed().isEmpty() ? r.convenio.codMat.trimmed() : item.classe);
        l.tabela = !r.convenio.tabMat.trimmed().isEmpty() ? r.convenio.tabMat.trimmed()
                   : simpro.isEmpty()                      ? QStringLiteral("95")
                                                           : QStringLiteral("12");
    }
    if ((med && r.marcaMed) || (!med && r.marcaMat)) {
        l.descricao += QStringLiteral(", ") + item.labo.trimmed();
        if (!item.tissbras.trimmed().isEmpty()) l.descricao += QStringLiteral(", Cod. TISS:") + item.tissbras.trimmed();
    }
    // Materials show the simpro code whether or not marcaMat is set. Drugs show it only with
    // marcaMed on and no tissbras code, which would already have been added above.
    if (((med && r.marcaMed && item.tissbras.trimmed().isEmpty()) || !med) && !simpro.isEmpty())
        l.descricao += QStringLiteral(", Cod. SIMPRO:") + simpro;
    // The entry's code replaces the line's even when blank, and the description goes back to the
    // plain name, dropping the manufacturer and codes added above. Table "96" depends on the class
    // in the entry, not on the item's.
    if (conv.existe) {
        l.codigo = conv.codTiss.trimmed();
        l.descricao = item.nome.trimmed();
        if (!conv.codTiss.trimmed().isEmpty() && medicamento(conv.classe)) l.tabela = QStringLiteral("96");
    }
    // Differs from the annex in two ways: it needs the cassi9MatMed flag, and the prefix has a
    // dot, so "0123" becomes "1.0123".
    if (r.convenio.tipo == 5 && r.cassi9MatMed && l.codigo.startsWith(QLatin1Char('0'))) l.codigo.prepend(QStringLiteral("1."));
    if (r.convenio.tipo == 4) {
        // Passing false keeps generic codes out of this guide, whatever nomesGenericos says.
        codigosTissGeap(l, item, false);
        l.tabela = codigosTissTabelaGeap(item);
    }
    if (conv.existe && !conv.tabela.trimmed().isEmpty()) l.tabela = conv.tabela.trimmed();
    return l;
}

}  // namespace

// An unknown insurer gives a Convenio with its default values, codigo included, and no error.
// Numeric columns go through toInt, so blank or non-numeric text reads as 0.
Convenio leConvenio(int convenio)
{
    Convenio c;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("SELECT CONVENIO, FROMCONVENIO, TABHON, TABTAXA, TABPROCTISS, TABMAT, TABMED, CODMAT, ANS, CODCRED, "
                                        "CODEMERG, ESPECIALIDADE, PAGTGENERICO, FILME"),
                         QStringLiteral("FROM CONVENIO WHERE CONVENIO = :CONVENIO")});
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    if (!q.isEmpty()) {
        const auto tx = [&q](const char* nome) { return q.fieldByName(QLatin1String(nome))->asString(); };
        c.codigo = convenio;
        c.tipo = tx("FROMCONVENIO").toInt();
        c.tabHon = tx("TABHON").toInt();
        c.tabTaxa = tx("TABTAXA").toInt();
        c.tabProcTiss = tx("TABPROCTISS").trimmed();
        c.tabMat = tx("TABMAT").trimmed();
        c.tabMed = tx("TABMED").trimmed();
        c.codMat = tx("CODMAT").trimmed();
        c.ans = tx("ANS").trimmed();
        // Kept apart from the text, because once trimmed to a string a null can no longer be told
        // from a blank.
        c.codCredNulo = q.fieldByName(QStringLiteral("CODCRED"))->isNull();
        c.codCred = tx("CODCRED").trimmed();
        c.codEmerg = tx("CODEMERG");
        // Only "S" turns the flag on; blank and any other letter mean no.
        c.especialidade = tx("ESPECIALIDADE").trimmed() == QLatin1String("S");
        c.pagtGenerico = tx("PAGTGENERICO").trimmed() == QLatin1String("S");
        c.filme = q.fieldByName(QStringLiteral("FILME"))->asFloat();
    }
    q.close();
    return c;
}

// The key is the table plus the code exactly as given, so the same code with extra spaces is a
// separate entry. Empty answers are stored too, so a missing code is queried once, and later
// changes to the tables are not seen for keys already stored.
QString TabelasTiss::doCodigo(int tabela, const QString& codigoAmb)
{
    const auto chave = std::make_pair(tabela, codigoAmb);
    if (const auto it = m_porCodigo.find(chave); it != m_porCodigo.end()) return it->second;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList(codigosTissSelect()) << QStringLiteral("where tabela = :TABELA AND A_CODAMB = :CODIGOAMB"));
    q.setParam(QStringLiteral("TABELA"), tabela);
    q.setParam(QStringLiteral("CODIGOAMB"), codigoAmb);
    return m_porCodigo[chave] = codigosTissPrimeiro(q);
}

// Looks up by the service's own key, which needs no table number, and caches misses like doCodigo.
QString TabelasTiss::doServico(int codigoServ)
{
    if (const auto it = m_porServico.find(codigoServ); it != m_porServico.end()) return it->second;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList(codigosTissSelect()) << QStringLiteral("where Servicos.codigoserv = :CODIGOSERV"));
    q.setParam(QStringLiteral("CODIGOSERV"), codigoServ);
    return m_porServico[codigoServ] = codigosTissPrimeiro(q);
}

// Has its own map because the same table and code can give another answer than doCodigo: a table
// set on the service itself beats the one reached through the joins.
QString TabelasTiss::doCodigoOuServico(int tabela, const QString& codigoAmb)
{
    const auto chave = std::make_pair(tabela, codigoAmb);
    if (const auto it = m_porCodigoOuServico.find(chave); it != m_porCodigoOuServico.end()) return it->second;
    db::Query q;
    NaPrincipal(q);
    QStringList sql = codigosTissSelect();
    // Extends the column list, which is the first element of the copy; the shared static list
    // stays as it is.
    sql[0] += QStringLiteral(", Servicos.TABPADRAOTISS");
    // Several services may share the table and the code: one that carries
    // its own TISS table comes first, the rest in key order.
    sql << QStringLiteral("where tabela = :TABELA AND A_CODAMB = :CODIGOAMB")
        << QStringLiteral("ORDER BY CASE WHEN TRIM(COALESCE(Servicos.TABPADRAOTISS, '')) = '' THEN 1 ELSE 0 END, Servicos.CODIGOSERV");
    q.setSql(sql);
    q.setParam(QStringLiteral("TABELA"), tabela);
    q.setParam(QStringLiteral("CODIGOAMB"), codigoAmb);
    q.open();
    QString codigo;
    if (!q.isEmpty()) {
        const QString proprio = q.fieldByName(QStringLiteral("TABPADRAOTISS"))->asString().trimmed();
        // The ordering puts a row with its own table first, so a blank here means that none of the
        // matching services has one.
        codigo = proprio.isEmpty() ? q.fieldByName(QStringLiteral("CODIGO"))->asString().trimmed() : proprio;
    }
    q.close();
    return m_porCodigoOuServico[chave] = codigo;
}

// Tries the sources from most to least specific: the table passed in, the service's table, the
// insurer's settings, and last the insurer's fee table. An empty result means that none of them
// knows the code.
QString TabelasTiss::resumo(const QString& tabPadraoTiss, int tabelaServico, const QString& codigoAmb, const Convenio& c, bool outroServico)
{
    if (!tabPadraoTiss.trimmed().isEmpty()) return tabPadraoTiss.trimmed();
    if (const QString t = outroServico ? doCodigoOuServico(tabelaServico, codigoAmb) : doCodigo(tabelaServico, codigoAmb); !t.isEmpty())
        return t;
    const QString t = doCodigo(c.tabHon, codigoAmb);
    // The insurer's fixed table outranks what tabHon finds: with tabProcTiss "22" and a lookup
    // giving "18", the result is "22".
    if (!c.tabProcTiss.trimmed().isEmpty()) return c.tabProcTiss.trimmed();
    if (!t.isEmpty()) return t;
    return doCodigo(c.tabTaxa, codigoAmb);
}

// Unlike resumo, this ignores tabProcTiss and any table of the service; only the insurer's two
// tables are tried, tabHon first.
QString TabelasTiss::honorario(const QString& codigoAmb, const Convenio& c)
{
    const QString t = doCodigo(c.tabHon, codigoAmb);
    return t.isEmpty() ? doCodigo(c.tabTaxa, codigoAmb) : t;
}

// A table given by the caller saves the query.
QString TabelasTiss::servico(const QString& tabPadraoTiss, int codigoServ)
{
    return tabPadraoTiss.trimmed().isEmpty() ? doServico(codigoServ) : tabPadraoTiss.trimmed();
}

// Any class other than these two, blank included, is treated as a material, and that choice picks
// the code source and table in all four line builders.
bool medicamento(const QString& classe)
{
    return classe == QLatin1String("72140011") || classe == QLatin1String("72000002");
}

QString cdServico(const QString& tipo, bool anexo)
{
    if (tipo == QLatin1String("G") || tipo == QLatin1String("N")) return QStringLiteral("1");
    if (tipo == QLatin1String("D")) return QStringLiteral("5");
    // Tested before "A" on purpose: in the annex that type also gives "7", and only the guide
    // tells "6" from "4".
    if (anexo) return QStringLiteral("7");
    return tipo == QLatin1String("A") ? QStringLiteral("6") : QStringLiteral("4");
}

QString cdMatMed(const QString& classe, bool anexo)
{
    if (medicamento(classe)) return QStringLiteral("2");
    // These classes get their own code only in the annex; on the guide they fall under "3" with
    // other materials.
    if (anexo && (classe == QLatin1String("72000000") || classe == QLatin1String("72000008") || classe == QLatin1String("72000009")))
        return QStringLiteral("8");
    return QStringLiteral("3");
}

// Only codes of eight characters are split, as 2.2.3-1. Others come back just trimmed, so a code
// already masked passes through unchanged.
QString mascara(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.size() != 8) return c;
    return c.left(2) + QLatin1Char('.') + c.mid(2, 2) + QLatin1Char('.') + c.mid(4, 3) + QLatin1Char('-') + c.mid(7);
}

// For lines outside an attendance, the steps run as item data, insurer's entry, type prefixes,
// description prefix and finally the insurer's table. Moving one changes which value wins.
LinhaMatMed matMedAnexo(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r)
{
    if (r.atendimento) return codigosTissAnexoAtendimento(item, conv, r);
    LinhaMatMed l;
    const bool med = medicamento(item.classe);
    l.descricao = item.nome.trimmed();
    if ((med && r.marcaMed) || (!med && r.marcaMat)) l.descricao += QStringLiteral(", ") + item.labo.trimmed();
    // Replaces the whole description, including a manufacturer just added.
    if (r.nomesGenericos) l.descricao = item.genericoSem;
    l.codigo = item.tuss;
    if (!med) {
        if (l.codigo.trimmed().isEmpty()) l.codigo = item.simpro;
        // The insurer's material table comes first; failing that, "95" marks an item without a
        // simpro code and "12" one with it.
        l.tabela = !r.convenio.tabMat.trimmed().isEmpty() ? r.convenio.tabMat.trimmed()
                   : item.simpro.trimmed().isEmpty()       ? QStringLiteral("95")
                                                           : QStringLiteral("12");
    } else {
        if (l.codigo.trimmed().isEmpty()) l.codigo = item.tissbras;
        l.tabela = !r.convenio.tabMed.trimmed().isEmpty() ? r.convenio.tabMed.trimmed() : QStringLiteral("05");
        if (r.marcaMed) {
            if (r.nomesGenericos) l.descricao = item.genericoCom.trimmed();
            else codigosTissAcrescenta(l.descricao, QStringLiteral(", "), item.labo.trimmed());
        }
    }
    if (conv.existe) {
        const QString cod = conv.codTiss.trimmed();
        if (!cod.isEmpty() && cod != QLatin1String("0000000000")) l.codigo = cod;
        // Applies to whichever code survived the line above, and only when the insurer has an
        // entry: "123" becomes "00123".
        if (r.convenio.tipo == 6) l.codigo = QStringLiteral("00") + l.codigo;
        if (!conv.novoNome.trimmed().isEmpty()) l.descricao = conv.novoNome.trimmed();
        if (!cod.isEmpty() && medicamento(conv.classe)) l.tabela = QStringLiteral("00");
    }
    if (r.convenio.tipo == 5 && l.codigo.startsWith(QLatin1Char('0'))) l.codigo.prepend(QLatin1Char('1'));
    // Runs after the insurer's name has been applied, otherwise that name would wipe out the code
    // in front.
    if (r.codigoNaDescricao)
        if (const QString c = codigosTissNaDescricao(item, conv, r); !c.isEmpty()) l.descricao = c + QLatin1Char('-') + l.descricao;
    if (conv.existe && !conv.tabela.trimmed().isEmpty()) l.tabela = conv.tabela.trimmed();
    return l;
}

// mesclada changes how the table is chosen and whether a blank table in the insurer's entry may
// replace it; the code and description do not depend on it.
LinhaMatMed matMedGuia(const ItemMatMed& item, const MatMedConvenio& conv, const RegrasMatMed& r, bool mesclada)
{
    if (r.atendimento) return codigosTissGuiaAtendimento(item, conv, r);
    LinhaMatMed l;
    const bool med = medicamento(item.classe);
    const bool temTuss = !item.tuss.trimmed().isEmpty();
    l.descricao = item.nome.trimmed();
    if (!med && r.marcaMat) l.descricao += QStringLiteral(", ") + item.labo.trimmed();
    if (med) {
        l.codigo = temTuss ? item.tuss : item.tissbras;
        if (r.marcaMed) {
            if (r.nomesGenericos) {
                l.descricao = item.genericoCom.trimmed();
            } else {
                codigosTissAcrescenta(l.descricao, QStringLiteral(", "), item.labo.trimmed());
                codigosTissAcrescenta(l.descricao, QStringLiteral(", Cod. TISS:"), item.tissbras.trimmed());
            }
        }
    } else {
        l.codigo = item.simpro;
        // Without a simpro code the line falls back to a group code, masked: the one in the rules
        // for insurer type 30, then the insurer's codMat, then the item's class.
        if (l.codigo.trimmed().isEmpty()) {
            if (r.convenio.tipo == 30 && !r.codMatPetrobras.trimmed().isEmpty()) l.codigo = mascara(r.codMatPetrobras);
            else if (!r.convenio.codMat.trimmed().isEmpty()) l.codigo = mascara(r.convenio.codMat);
            else l.codigo = mascara(item.classe);
        }
    }
    const QString tuss = med ? QStringLiteral("20") : QStringLiteral("19");
    // The two layouts are mirror images. A drug with TUSS gets "20" when merged and "00" when not;
    // without TUSS it gets "00" when merged and "20" when not.
    if (mesclada) l.tabela = temTuss ? tuss : QStringLiteral("00");
    else l.tabela = temTuss ? QStringLiteral("00") : tuss;
    if (conv.existe) {
        // Taken even when blank, unlike in the annex, so with an entry the item's own code is
        // dropped.
        l.codigo = conv.codTiss.trimmed();
        if (!mesclada || !conv.tabela.trimmed().isEmpty()) l.tabela = conv.tabela.trimmed();
        if (r.convenio.tipo == 6) l.codigo = QStringLiteral("00") + l.codigo;
        if (r.apelido && !conv.novoNome.trimmed().isEmpty()) {
            l.descricao = conv.novoNome.trimmed();
            // Runs on the new name, so the code is added only if that name does not already
            // contain it.
            codigosTissAcrescenta(l.descricao, QStringLiteral(", Cod. TISS:"), conv.codTiss.trimmed());
        }
    }
    if (r.convenio.tipo == 5 && r.cassi9MatMed && l.codigo.startsWith(QLatin1Char('0'))) l.codigo.prepend(QStringLiteral("1."));
    if (r.codigoNaDescricao)
        if (const QString c = codigosTissNaDescricao(item, conv, r); !c.isEmpty()) l.descricao = c + QLatin1Char('-') + l.descricao;
    return l;
}

// The rules by insurer type come first and the general choice last. A type whose extra conditions
// fail falls through to the end instead of stopping.
QString numeroGuiaDespesas(const Convenio& c, const DadosNumeroGuia& d)
{
    // Pads to eight digits, "1234" giving "00001234". Text that is not a number converts to 0, so
    // the result may be used only after checking ok.
    const auto oito = [](const QString& guia, bool& ok) { return core::PreencheZerosInteiro(guia.trimmed().toLongLong(&ok), 8); };
    // A parameter or a guide number that is not a number leaves the
    // admission's own number.
    const QString padrao = !d.guiaAtendimento.isEmpty() ? d.guiaAtendimento : d.atendimento;
    if (c.tipo == 14) return d.matricula.trimmed();
    if (c.tipo == 3 && !d.numeraGuiaIntUnimed.isEmpty() && !d.guiaAtendimento.isEmpty()) {
        bool ok = false;
        const int n = d.numeraGuiaIntUnimed.trimmed().toInt(&ok);
        if (!ok) return padrao;
        // Only a parameter of 0 builds the number from the insurer's credential code, filled to 11
        // characters, and the guide. Other values go on to the general choice below.
        if (n == 0) {
            const QString guia = oito(d.guiaAtendimento, ok);
            return ok ? core::CompletaEspacos(c.codCred.trimmed(), 11) + guia : padrao;
        }
    }
    if (c.tipo == 12 && d.ambulatorial) {
        bool ok = false;
        const qint64 n = d.guiaAtendimento.trimmed().toLongLong(&ok);
        // Nine digits plus a fixed ending: guide 123 gives "000000123400".
        return ok ? core::PreencheZerosInteiro(n, 9) + QStringLiteral("400") : padrao;
    }
    if (c.tipo == 21) {
        bool ok = false;
        const QString guia = oito(d.guiaAtendimento, ok);
        return ok ? d.numeraGuiaTissConab + guia : padrao;
    }
    // The guide of the part is used only outside outpatient care; otherwise the attendance's guide
    // or number applies.
    if (!d.guiaParte.isEmpty() && !d.ambulatorial) return d.guiaParte;
    return padrao;
}

// Prefers the alias of the procedure and then its masked form. Each step falls back to the
// previous value when it yields nothing, so a code without alias or mask comes back unchanged.
QString codigoFaturado(const QString& codigoAmb)
{
    QString codigo = PrecoProcedimento().ApelidoProc(codigoAmb);
    if (codigo.isEmpty()) codigo = codigoAmb;
    const QString m = core::MascaraCodAmb(codigo);
    return m.isEmpty() ? codigo : m;
}

// The result is text to print, and its notation varies by insurer type: "1,3", "130%" or "30%".
// The annex flag matters only when dhe is not "S", giving "1.0" there and nothing on the guide.
QString fatorDespesas(const QString& dhe, int tipoConvenio, bool anexo)
{
    if (dhe != QLatin1String("S")) return anexo ? QStringLiteral("1.0") : QString();
    if (tipoConvenio == 32) return QStringLiteral("1,3");
    if (tipoConvenio == 3) return QStringLiteral("130%");
    return QStringLiteral("30%");
}

// Each prefix needs both the insurer type and its flag. For type 5, codes starting with "5" are
// left alone, so "40301010" becomes "1.40301010" but "50000012" stays.
QString prefixoServico(const QString& codigo, int tipoConvenio, const PrefixosServico& p)
{
    if (tipoConvenio == 37 && p.masterMed10) return QStringLiteral("97.") + codigo;
    if (tipoConvenio == 5 && p.cassi9 && !codigo.startsWith(QLatin1Char('5'))) return QStringLiteral("1.") + codigo;
    if (tipoConvenio == 16 && p.fachesf9) return QStringLiteral("0.") + codigo;
    return codigo;
}

}  // namespace codtiss
