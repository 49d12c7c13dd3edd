/*
 * Holds two constant code tables and answers questions from them: what kind an item is, and which
 * codes may enter an SQL list. Each table is built once, on first use, and both lookups scan them
 * in order, so a code added to a table is known to the lookups at once.
 */
#include "attendance/frAuditoriaListas.h"

namespace auditoria {

// The static list lives until the program ends, so callers may keep the reference. The names go
// through fromUtf8 because they hold accented letters.
const QList<Codigo>& tiposServico()
{
    static const QList<Codigo> lista = [] {
        QList<Codigo> r;
        const char* nomes[][2] = {{"A", "Aparelhos Especiais"}, {"B", "Consultas"},         {"C", "Procedimentos Especiais"},
                                  {"D", "Diarias"},             {"E", "Exame Laboratório"}, {"G", "Gasoterapia"},
                                  {"H", "Honorário Médico"},    {"M", "Mamografia"},        {"N", "Nebulização"},
                                  {"O", "Hemoterapia"},         {"P", "Exames Especiais"},  {"R", "Raios-X"},
                                  {"T", "Taxas"},               {"S", "Fisioterapia"},      {"U", "Ultrasom"},
                                  {"V", "Avaliações Assistenciais"}, {"X", "Pacote"}};
        for (const auto& n : nomes) {
            const QString letra = QString::fromLatin1(n[0]);
            const QString nome = QString::fromUtf8(n[1]);
            r.append({letra, letra + QLatin1Char('-') + nome, nome});
        }
        return r;
    }();
    return lista;
}

const QList<Codigo>& categoriasMatMed()
{
    static const QList<Codigo> lista = [] {
        QList<Codigo> r;
        const char* nomes[][2] = {{"72140011", "Medicamento"},   {"72140046", "Material"},      {"72000000", "Mat. Especial"},
                                  {"72000001", "Contraste"},     {"72000002", "Med. Especial"}, {"72000008", "Ortese/Protese"},
                                  {"72000009", "Sintese/Especial"}};
        for (const auto& n : nomes) {
            const QString codigo = QString::fromLatin1(n[0]);
            const QString nome = QString::fromUtf8(n[1]);
            r.append({codigo, codigo + QLatin1Char(' ') + nome, nome});
        }
        return r;
    }();
    return lista;
}

// The letter wins over the category: "B" with "72140046" gives "Consultas". An empty or unknown
// letter falls through to the category, here "Material"; if neither matches, the result is an
// empty string.
QString tipoItem(const QString& letra, const QString& categoria)
{
    for (const auto& c : tiposServico())
        if (!letra.isEmpty() && c.codigo == letra) return c.tipoItem;
    for (const auto& c : categoriasMatMed())
        if (c.codigo == categoria) return c.tipoItem;
    return QString();
}

// Codes keep the caller's order and repeats: A, Z, 72140011 gives 'A','72140011'. With no known
// code the result is empty, and a caller must not put that inside IN ().
QString listaSql(const QStringList& codigos)
{
    QStringList r;
    for (const QString& c : codigos) {
        bool conhecido = false;
        for (const auto* lista : {&tiposServico(), &categoriasMatMed()})
            for (const auto& k : *lista) conhecido = conhecido || k.codigo == c;
        if (conhecido) r << QLatin1Char('\'') + c + QLatin1Char('\'');
    }
    return r.join(QLatin1Char(','));
}

}  // namespace auditoria
