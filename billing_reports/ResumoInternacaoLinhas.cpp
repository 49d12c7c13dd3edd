/*
 * Turns the charged items of an admission into printable rows and adds up the footer totals.
 * `linhas` walks the items in the order given and merges neighbours by the rule that Regras
 * selects; each row records the first and last item it covers, and hidden rows are returned too.
 * `totais` does not use those rows: it goes through the items again with its own tests, so a value
 * may reach the footer without having a visible row. Both share valorAjustado for the marks kept
 * in `porte`.
 */
#include "billing_reports/ResumoInternacaoLinhas.h"

#include <QtCore/QStringList>

#include "core/Arredonda.h"
#include "core/Precificacao.h"

namespace {

// These two codes are grouped and totalled with additional tests on the specialty or the
// professional.
bool resumoLinhasVisita(const QString& codigo)
{
    return codigo == QLatin1String("00020010") || codigo == QLatin1String("10102019");
}

// Ultrasound and tomography codes, which a cooperative insurer (type 3)
// takes one row per line.
bool resumoLinhasImagem(const QString& codigo, int tipoConvenio)
{
    // Text comparison, which follows numeric order for codes of eight digits. Both ends are
    // included.
    return tipoConvenio == 3 && codigo >= QLatin1String("33000000") && codigo <= QLatin1String("34999999");
}

double resumoLinhasUnitario(const resumo::ItemProc& i)
{
    // Quantities below 1 give 0 instead of a division, so such lines count as equal in price.
    // Rounding lets 60 for 2 and 30 for 1 match despite floating-point remainders.
    return core::Arredonda(i.quantidade >= 1 ? i.valor / i.quantidade : 0.0);
}

bool resumoLinhasMesmaBase(const resumo::ItemProc& a, const resumo::ItemProc& b)
{
    return a.codigo == b.codigo && a.dhe == b.dhe && a.codigo1 == b.codigo1 && resumoLinhasUnitario(a) == resumoLinhasUnitario(b);
}

QString resumoLinhasEsp(const QString& e)
{
    return e.isEmpty() ? QStringLiteral("0000") : e;
}

// Lines of the daily rates, rates, rentals and gases never print: their
// values reach the footer totals. An unchecked class hides its lines; the
// fee class also hides consultations and packages.
bool resumoLinhasTipoVisivel(const QString& tipo, const QString& desmarcadas)
{
    // Lines without a type, or with a letter in none of the lists below, stay visible.
    if (tipo.isEmpty()) return true;
    const QChar t = tipo.at(0);
    if (QStringLiteral("TDGNA").contains(t)) return false;
    if (QStringLiteral("HBX").contains(t)) return !desmarcadas.contains(QLatin1Char('H'));
    if (QStringLiteral("CEMOPQRSUV").contains(t)) return !desmarcadas.contains(t);
    return true;
}

}  // namespace

namespace resumo {

double valorAjustado(const ItemProc& i)
{
    // A percentage mark keeps that share of the value: 200 marked "70%" becomes 140. "Apto"
    // ignores the item's value and takes the fixed one for its code; any other mark leaves the
    // value as it is.
    if (i.porte == QLatin1String("50%")) return i.valor * 0.5;
    if (i.porte == QLatin1String("70%")) return i.valor * 0.7;
    if (i.porte == QLatin1String("30%")) return i.valor * 0.3;
    if (i.porte == QLatin1String("15%")) return i.valor * 0.15;
    if (i.porte == QLatin1String("Apto")) return core::ValorFixoProcedimento(i.codigo);
    return i.valor;
}

double unitarioLinha(const ItemProc& ultimo, bool pacote)
{
    // A last item marked "H" or without a positive quantity shows 0, which also avoids the
    // division.
    if (ultimo.cobrar == QLatin1String("H") || ultimo.quantidade <= 0) return 0;
    return (pacote ? valorAjustado(ultimo) : ultimo.valor) / ultimo.quantidade;
}

// Only adjacent items are merged, so the order of `itens` decides the result: equal items
// separated by a different one make two rows. The rows cover the items in sequence, without gaps
// or overlaps.
std::vector<Linha> linhas(const std::vector<ItemProc>& itens, const Regras& r)
{
    static const QStringList marcas{QStringLiteral("50%"), QStringLiteral("70%"), QStringLiteral("30%"), QStringLiteral("15%"),
                                    QStringLiteral("Apto")};
    std::vector<Linha> saida;
    const int n = static_cast<int>(itens.size());
    int i = 0;
    while (i < n) {
        const ItemProc& f = itens[i];
        Linha l;
        l.primeira = l.ultima = i;
        // One item, one row. With `ajustado` set, an item carrying one of the marks loses its film
        // value.
        const auto simples = [&](bool ajustado, bool oculta) {
            l.quantidade = f.quantidade;
            l.valor = ajustado ? valorAjustado(f) : f.valor;
            l.filme = ajustado && marcas.contains(f.porte) ? 0 : f.filme;
            l.visivel = !oculta;
        };
        enum { Simples, A, B, C } regra = Simples;
        if (!r.pacote) {
            // Outside a package, "D" items take a hidden row. Image codes of insurer type 3 are
            // never merged, whatever condensation is chosen.
            if (f.pacote1 == QLatin1String("D")) simples(false, true);
            else if (r.condensacao == Condensacao::Nenhuma || resumoLinhasImagem(f.codigo, r.tipoConvenio)) simples(false, false);
            else regra = r.condensacao == Condensacao::Tudo ? A : B;
        } else {
            // In a package the test is reversed: only "S" and "D" items can show, and only
            // Condensacao::Itens merges them.
            if (f.pacote1 != QLatin1String("S") && f.pacote1 != QLatin1String("D")) simples(false, true);
            else if (r.condensacao != Condensacao::Itens || resumoLinhasImagem(f.codigo, r.tipoConvenio)) simples(true, false);
            else regra = C;
        }
        if (regra == A) {
            const bool visita = resumoLinhasVisita(f.codigo);
            const QString esp = resumoLinhasEsp(f.espRegistrada);
            int j = i;
            // The first item matches itself, so the group is never empty and the outer loop
            // advances. For visits, later items must also have a registered specialty equal to the
            // first one's; other codes ignore it.
            while (j < n && resumoLinhasMesmaBase(f, itens[j]) &&
                   (!visita || j == i || (!itens[j].espRegistrada.isEmpty() && itens[j].espRegistrada == esp))) {
                l.quantidade += itens[j].quantidade;
                l.valor += itens[j].valor;
                l.filme += itens[j].filme;
                ++j;
            }
            l.ultima = j - 1;
        } else if (regra == B) {
            int medico = f.medico;
            const QString esp = resumoLinhasEsp(f.espCobrada.isEmpty() ? f.espRegistrada : f.espCobrada);
            int j = i;
            while (j < n) {
                const ItemProc& c = itens[j];
                if (j > i) {
                    const bool porProfissional =
                        resumoLinhasVisita(c.codigo) || (c.tipo == QLatin1String("H") && (r.nomeProfissional || r.convenioEspecialidade));
                    // When the professional does not matter, the reference follows the current
                    // line and the comparison below cannot split the group. Otherwise a change of
                    // professional starts a new row.
                    if (!porProfissional) medico = c.medico;
                    const QString espC = c.espCobrada.isEmpty() ? c.espRegistrada : c.espCobrada;
                    // Tested before the codes are compared, so the line right after a group can
                    // raise it too. The exception carries the professional's number for the
                    // caller.
                    if (espC.isEmpty()) throw SemEspecialidade{c.medico};
                    if (c.tipo == QLatin1String("S") && r.naoCondensaFisioterapia) break;
                    if (!resumoLinhasMesmaBase(f, c) || c.medico != medico || espC != esp) break;
                }
                l.quantidade += c.quantidade;
                l.filme += c.filme;
                // Items marked "H" still count in quantity and film, but not in value.
                if (c.cobrar != QLatin1String("H")) l.valor += c.valor;
                ++j;
            }
            l.ultima = j - 1;
        } else if (regra == C) {
            const QString esp = resumoLinhasEsp(f.espRegistrada);
            int j = i;
            while (j < n && resumoLinhasMesmaBase(f, itens[j]) &&
                   (j == i || (!itens[j].espRegistrada.isEmpty() && itens[j].espRegistrada == esp))) {
                const ItemProc& c = itens[j];
                // Specialty "57" without anestFatura adds neither value nor quantity, yet the item
                // stays in the group and is covered by its row.
                if (!(c.codesp == QLatin1String("57") && !r.anestFatura)) {
                    l.valor += valorAjustado(c);
                    l.quantidade += c.quantidade;
                }
                ++j;
            }
            l.ultima = j - 1;
            const ItemProc& u = itens[l.ultima];
            // The last item of the group decides whether the row shows; visit codes are exempt
            // from these two tests.
            if (!resumoLinhasVisita(f.codigo)) {
                if ((u.espRegistrada == QLatin1String("57") || u.codesp == QLatin1String("57")) && !r.anestFatura) l.visivel = false;
                if (!u.espPrincipal.isEmpty() && u.espPrincipal == r.principal) l.visivel = false;
            }
        }
        if (l.visivel && !resumoLinhasTipoVisivel(itens[l.ultima].tipo, r.desmarcadas)) l.visivel = false;
        saida.push_back(l);
        // Continues after the last item covered, whether or not the row is visible.
        i = l.ultima + 1;
    }
    return saida;
}

Totais totais(const std::vector<ItemProc>& proc, const std::vector<ItemMat>& mat, const Regras& r)
{
    Totais t;
    for (const ItemProc& i : proc) {
        const bool h = i.cobrar == QLatin1String("H");
        // These items are settled here: their full value goes to procedures unless marked "H", and
        // the package and class tests below do not apply to them.
        if (i.codesp == QLatin1String("57") && !r.anestFatura) {
            if (!h) t.procedimentos += i.valor;
            continue;
        }
        // In a package a marked item counts at its adjusted value even when "H"; otherwise "H"
        // counts as 0. An item of 200 marked "50%" gives 100 in a package and 200 outside one.
        double valor = r.pacote ? (QStringList{QStringLiteral("50%"), QStringLiteral("70%"), QStringLiteral("30%"), QStringLiteral("15%"),
                                               QStringLiteral("Apto")}
                                               .contains(i.porte)
                                       ? valorAjustado(i)
                                       : (h ? 0 : i.valor))
                                : (h ? 0 : i.valor);
        const QChar tipo = i.tipo.isEmpty() ? QChar() : i.tipo.at(0);
        if (!tipo.isNull()) {
            // An unchecked class contributes nothing to the totals. H, B and X all answer to the
            // letter H, as they do for the rows.
            if (QStringLiteral("HBX").contains(tipo) ? r.desmarcadas.contains(QLatin1Char('H')) : r.desmarcadas.contains(tipo)) valor = 0;
        }
        if (r.pacote && i.pacote1 != QLatin1String("S") && i.pacote1 != QLatin1String("D")) continue;
        if (!tipo.isNull() && QStringLiteral("HBX").contains(tipo)) {
            if (!r.pacote) {
                if (i.pacote1 == QLatin1String("D") || h) continue;
                t.procedimentos += valor;
            } else if (resumoLinhasVisita(i.codigo)) {
                if ((i.espRegistrada == QLatin1String("57") || i.codesp == QLatin1String("57")) && !r.anestFatura) continue;
                if (i.espPrincipal.isEmpty() || i.espPrincipal != r.principal) t.procedimentos += valor;
            } else if (!h) {
                t.procedimentos += valor;
            }
            continue;
        }
        if (!r.pacote && i.pacote1 == QLatin1String("D")) continue;
        // A type in none of these groups, or an empty one, is added to no total.
        if (tipo == QLatin1Char('D')) t.diarias += valor;
        else if (!tipo.isNull() && QStringLiteral("ECOPRQUMSV").contains(tipo)) t.procedimentos += valor;
        else if (tipo == QLatin1Char('G') || tipo == QLatin1Char('N')) t.gases += valor;
        else if (tipo == QLatin1Char('T') || tipo == QLatin1Char('A')) t.taxas += valor;
    }
    for (const ItemMat& m : mat) {
        // In a package only materials whose class starts with "7200" are counted.
        if (r.pacote && !m.classe.startsWith(QLatin1String("7200"))) continue;
        if (m.classe == QLatin1String("72140011") || m.classe == QLatin1String("72000002")) t.medicamentos += m.total;
        else t.materiais += m.total;
    }
    return t;
}

}  // namespace resumo
