#include "patients/BuscaPaciente.h"

#include <QtCore/QChar>
#include <QtCore/QLatin1StringView>
#include <QtWidgets/QLineEdit>

#include "core/Fonetiza.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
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
void buscaFonetica(Condicao& c, const QString& chave)
{
    c.parametros[QStringLiteral("FONETICA")] = QStringLiteral("%") + chave + QStringLiteral("%");
    if (chave.isEmpty() || chave.contains(QLatin1Char('%')) || chave.contains(QLatin1Char('_'))) {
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

}  // namespace

QString semBrancosFinais(const QString& texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' ')) --n;
    return texto.left(n);
}

Condicao porNome(const QString& texto, bool parcial, bool fonetica, bool militar, const QString& xMatricula)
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
            buscaFonetica(c, Fonetiza(t));
        } else if (porcento) {
            c.condicao = QStringLiteral("WHERE P.A_NOME LIKE :BUSCA");
            c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
        } else if (like) {
            c.condicao = QStringLiteral("WHERE (P.A_NOME LIKE :BUSCA") + kEscape + QStringLiteral(")");
            c.parametros[QStringLiteral("BUSCA")] = QStringLiteral("%") + db::escapeLike(SemAcentoPac(t).toUpper()) + QStringLiteral("%");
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
        buscaFonetica(c, Fonetiza(n));
        // A key matches few names: sorting the names found beats walking the
        // whole name index in order.
        c.ordem = kOrdemOrdenada;
    } else if (buscaSoDigitos(texto) || buscaDigitosDoCPF(t).size() == 11) {
        // The CPF is stored as its digits.
        c.condicao = QStringLiteral("WHERE (P.A_CPF = :BUSCA)");
        c.ordem = kOrdemOrdenada;
        c.parametros[QStringLiteral("BUSCA")] = buscaSoDigitos(texto) ? texto : buscaDigitosDoCPF(t);
    } else if (like) {
        c.condicao = QStringLiteral("WHERE (P.A_NOME LIKE :BUSCA") + kEscape + QStringLiteral(")");
        c.parametros[QStringLiteral("BUSCA")] =
            QStringLiteral("%") + buscaPalavras(db::escapeLike(SemAcentoPac(t).toUpper())) + QStringLiteral("%");
    } else {
        c.condicao = QStringLiteral("WHERE (P.A_NOME >= :BUSCA)");
        c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
    }
    return c;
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
