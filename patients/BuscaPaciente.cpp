#include "patients/BuscaPaciente.h"

#include <QtCore/QChar>
#include <QtCore/QLatin1StringView>
#include <QtCore/QStringList>
#include <QtWidgets/QLineEdit>

#include "core/Fonetiza.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace pacbusca {

namespace {

bool buscaSoDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A CPF as people write it (123.456.789-09): digits with the points, the
// dash, a slash or blanks between them. Its digits; empty for anything else.
QString buscaDigitosDoCPF(const QString& t)
{
    QString digitos;
    for (QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
        else if (c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(' '))
            return {};
    }
    return digitos;
}

// The first three blanks each become "%%": the words in order, anything between.
QString buscaPalavras(QString t)
{
    for (int n = 0; n < 3; ++n) {
        const qsizetype i = t.indexOf(QLatin1Char(' '));
        if (i < 0) break;
        t.replace(i, 1, QStringLiteral("%%"));
    }
    return t;
}

const QString kEscape = QStringLiteral(" ESCAPE '\\'");

// The names whose phonetic key contains `chave`: through the index of the
// places where keys start (PACIENTE_FONETICO, which keeps the next 16
// characters of each), the key itself checked on the rows found. The same
// names as NOMEFONETICO LIKE '%chave%' without reading every patient; a
// key that is empty or holds a LIKE wildcard keeps that scan.
void buscaFonetica(Condicao& c, const QString& chave, bool indices)
{
    c.parametros[QStringLiteral("FONETICA")] = QStringLiteral("%") + chave + QStringLiteral("%");
    if (!indices || chave.isEmpty() || chave.contains(QLatin1Char('%')) || chave.contains(QLatin1Char('_'))) {
        c.condicao = QStringLiteral("WHERE P.NOMEFONETICO LIKE :FONETICA");
        return;
    }
    c.condicao = QStringLiteral("INNER JOIN (SELECT DISTINCT PF.CODIGOPAC FROM PACIENTE_FONETICO PF WHERE PF.TRECHO STARTING WITH :BUSCA) PF "
                                "ON PF.CODIGOPAC = P.CODIGOPAC WHERE P.NOMEFONETICO LIKE :FONETICA");
    c.parametros[QStringLiteral("BUSCA")] = chave.left(16);
}

// The same order, by an expression: the rows are sorted after the document's
// index found them.
const QString kOrdemOrdenada = QStringLiteral("ORDER BY P.A_NOME || ''");

// How often a letter appears in Portuguese, in tenths of a percent: the run
// of three characters whose letters are the rarest is held by the fewest
// names, so the most of the names it finds hold the other words too.
int buscaFrequencia(QChar c)
{
    static const short porLetra[26] = {146, 10, 39, 50, 126, 10, 13, 13, 62, 4, 1, 28, 47,
                                       50, 107, 25, 12, 65, 78, 43, 46, 17, 1, 2, 1, 5};
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') return porLetra[u - u'A'];
    return 1;
}

// The run of three characters of the pieces that the fewest names should
// hold (the product of its letters' frequencies); empty when no piece holds
// three characters without a blank.
QString buscaTrigrama(const QStringList& pecas)
{
    QString melhor;
    double menor = 0;
    for (const QString& p : pecas)
        for (qsizetype i = 0; i + 3 <= p.size(); ++i) {
            const QString g = p.mid(i, 3);
            if (g.contains(QLatin1Char(' '))) continue;
            const double f = static_cast<double>(buscaFrequencia(g[0])) * buscaFrequencia(g[1]) * buscaFrequencia(g[2]);
            if (melhor.isEmpty() || f < menor) {
                melhor = g;
                menor = f;
            }
        }
    return melhor;
}

// Only a text of several words goes to the index. The list shows the names
// in order as the scan finds them, so a single word, which most often starts
// many names' places, fills the first screen after a few rows. Several words
// in order are held by few names: the scan walks far for them and the index
// does not.
bool buscaVariasPalavras(const QString& t) { return t.trimmed().contains(QLatin1Char(' ')); }

// The partial search: A_NOME LIKE :BUSCA (the pieces in order, anything
// between) with :BUSCA already set. A name that holds a piece holds every
// run of three characters of it, and PACIENTE_NOME_TRIGRAMA keeps each run
// inside a word of a name once per patient with the name: the names holding
// the rarest run are walked in the order of the name by the index of
// (TRIGRAMA, NOME) and the whole pattern is checked on the name kept there,
// so the list's first screen reads about as many rows as it takes to find
// it, and the sort of every name found is not needed. The same names as the
// scan. A single word, or pieces without three characters in a row, keep
// the scan.
void buscaParcial(Condicao& c, const QString& texto, const QStringList& pecas, bool indices)
{
    const QString trigrama = indices && buscaVariasPalavras(texto) ? buscaTrigrama(pecas) : QString();
    if (trigrama.isEmpty()) {
        c.condicao = QStringLiteral("WHERE (P.A_NOME LIKE :BUSCA") + kEscape + QStringLiteral(")");
        return;
    }
    c.condicao = QStringLiteral("INNER JOIN PACIENTE_NOME_TRIGRAMA PN ON PN.CODIGOPAC = P.CODIGOPAC "
                                "WHERE PN.TRIGRAMA = :TRIGRAMA AND PN.NOME LIKE :BUSCA") +
                 kEscape + QStringLiteral(" AND (P.A_NOME LIKE :BUSCA") + kEscape + QStringLiteral(")");
    c.parametros[QStringLiteral("TRIGRAMA")] = trigrama;
    c.ordem = QStringLiteral("ORDER BY PN.TRIGRAMA, PN.NOME");
}

// The pieces of a partial search: the text cut at its first three blanks
// (as buscaPalavras), the empty ones left out.
QStringList buscaPecas(const QString& t)
{
    QStringList pecas;
    QString resto = t;
    for (int n = 0; n < 3; ++n) {
        const qsizetype i = resto.indexOf(QLatin1Char(' '));
        if (i < 0) break;
        pecas << resto.left(i);
        resto = resto.mid(i + 1);
    }
    pecas << resto;
    pecas.removeAll(QString());
    return pecas;
}

}  // namespace

QString semBrancosFinais(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' ')) --n;
    return texto.left(n);
}

Condicao porNome(const QString& texto, bool parcial, bool fonetica, bool militar, const QString& xMatricula, bool indices)
{
    Condicao c;
    const QString t = semBrancosFinais(texto);
    const bool porcento = t.startsWith(QLatin1Char('%'));
    const bool like = parcial || porcento;

    if (militar) {
        c.limite = QStringLiteral("SELECT FIRST 100");
        if (porcento && fonetica) {
            // The phonetic key is matched against its own column, as the
            // phonetic search of the other installations does.
            buscaFonetica(c, Fonetiza(t), indices);
        } else if (porcento) {
            c.condicao = QStringLiteral("WHERE P.A_NOME LIKE :BUSCA");
            c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
        } else if (like) {
            const QString u = SemAcentoPac(t).toUpper();
            c.parametros[QStringLiteral("BUSCA")] = QStringLiteral("%") + db::escapeLike(u) + QStringLiteral("%");
            buscaParcial(c, u, u.isEmpty() ? QStringList() : QStringList{u}, indices);
        } else {
            c.condicao = QStringLiteral("WHERE (P.A_NOME >= :BUSCA)");
            c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
        }
        if (!xMatricula.isEmpty()) {
            c.condicao += QStringLiteral(" AND P.MATRICULA >= :MATRICULA");
            c.parametros[QStringLiteral("MATRICULA")] = xMatricula;
        }
        return c;
    }

    if (porcento) {
        c.limite = QStringLiteral("SELECT");
        c.condicao = QStringLiteral("WHERE P.A_NOME LIKE :BUSCA");
        c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
        return c;
    }
    c.limite = like ? QStringLiteral("SELECT FIRST 200") : QStringLiteral("SELECT FIRST 100");
    if (fonetica) {
        const QString n = like ? buscaPalavras(t) : t;
        buscaFonetica(c, Fonetiza(n), indices);
        // A key matches few names: sorting the names found beats walking the
        // whole name index in order.
        c.ordem = kOrdemOrdenada;
    } else if (buscaSoDigitos(texto) || buscaDigitosDoCPF(t).size() == 11) {
        // The CPF is stored as its digits.
        c.condicao = QStringLiteral("WHERE (P.A_CPF = :BUSCA)");
        c.ordem = kOrdemOrdenada;
        c.parametros[QStringLiteral("BUSCA")] = buscaSoDigitos(texto) ? texto : buscaDigitosDoCPF(t);
    } else if (like) {
        const QString u = SemAcentoPac(t).toUpper();
        c.parametros[QStringLiteral("BUSCA")] = QStringLiteral("%") + buscaPalavras(db::escapeLike(u)) + QStringLiteral("%");
        buscaParcial(c, u, buscaPecas(u), indices);
    } else {
        c.condicao = QStringLiteral("WHERE (P.A_NOME >= :BUSCA)");
        c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
    }
    return c;
}

bool temIndicesBusca(db::Database* banco)
{
    db::Transaction tr(banco);
    db::Query q(banco, &tr);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('PACIENTE_FONETICO_TRECHO', "
                            "'PACIENTE_NOME_TRIGRAMA_NOME')"));
    q.open();
    const bool tem = q.field(0)->asInteger() == 2;
    q.close();
    tr.commit();
    return tem;
}

namespace {
Condicao buscaIgual(const char* condicao, const QString& texto)
{
    Condicao c;
    c.limite = QStringLiteral("SELECT FIRST 100");
    c.condicao = QLatin1String(condicao);
    c.ordem = kOrdemOrdenada;
    c.parametros[QStringLiteral("BUSCA")] = semBrancosFinais(texto);
    return c;
}
}  // namespace

Condicao porIdentidade(const QString& texto) { return buscaIgual("WHERE P.IDENTIDADE = :BUSCA", texto); }
Condicao porMatricula(const QString& texto) { return buscaIgual("WHERE (UPPER(P.MATRICULA) = :BUSCA)", texto.toUpper()); }
Condicao porMae(const QString& texto) { return buscaIgual("WHERE (UPPER(P.MAE) = :BUSCA)", texto.toUpper()); }

void percorreLista(db::Query* lista, QLineEdit* busca, bool paraBaixo)
{
    if (!lista->active()) return;
    paraBaixo ? lista->next() : lista->prior();
    if (semBrancosFinais(busca->text()).startsWith(QLatin1Char('%')) && !lista->isEmpty())
        busca->setText(lista->fieldByName(QStringLiteral("A_NOME"))->asString());
}

}  // namespace pacbusca
