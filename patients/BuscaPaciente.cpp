#include "patients/BuscaPaciente.h"

#include <QtCore/QChar>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QStringView>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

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

// The run of three characters of a piece that the fewest names should hold:
// the fewest names of the sample, when there is one; then the product of
// its letters' frequencies; then the first. Empty when the piece holds no
// three characters without a blank.
QString buscaTrigrama(const QString& p, const Amostra* amostra)
{
    QString melhor;
    int menosNomes = 0;
    double menor = 0;
    for (qsizetype i = 0; i + 3 <= p.size(); ++i) {
        const QString g = p.mid(i, 3);
        if (g.contains(QLatin1Char(' '))) continue;
        const int nomes = amostra ? amostra->trechos.value(g) : 0;
        const double f = static_cast<double>(buscaFrequencia(g[0])) * buscaFrequencia(g[1]) * buscaFrequencia(g[2]);
        if (melhor.isEmpty() || nomes < menosNomes || (nomes == menosNomes && f < menor)) {
            melhor = g;
            menosNomes = nomes;
            menor = f;
        }
    }
    return melhor;
}

// The places of a run in a name: A_NOME is VARCHAR(50). One index each
// (PACIENTE_NOME_G01 .. G48, schema/main/988_paciente_nome_trigrama.sql).
constexpr int kBuscaNome = 50;
constexpr int kBuscaLugares = kBuscaNome - 2;

// A word's run and the places it can stand at in a name holding the words
// in order: after the words before it, leaving room for the words after it.
// A run the first name of so many patients holds ("ANA") is then not looked
// up where a later word cannot be.
struct BuscaTrecho {
    QString run;
    int de = 1, ate = kBuscaLugares;
    bool em(const QString& nome) const
    {
        const qsizetype i = nome.indexOf(run, de - 1);
        return i >= 0 && i <= ate - 1;
    }
};

BuscaTrecho buscaTrechoDaPeca(const QStringList& pecas, qsizetype n, const QString& run)
{
    qsizetype antes = 0, depois = 0;
    for (qsizetype i = 0; i < pecas.size(); ++i) (i < n ? antes : depois) += i == n ? 0 : pecas.at(i).size();
    const QString& p = pecas.at(n);
    BuscaTrecho t;
    t.run = run;
    t.de = std::clamp(static_cast<int>(antes + p.indexOf(run)) + 1, 1, kBuscaLugares);
    t.ate = std::clamp(static_cast<int>(kBuscaNome - depois - p.size() + p.lastIndexOf(run)) + 1, 1, kBuscaLugares);
    // Words longer together than a name: no name holds them, one place is as good as any.
    if (t.ate < t.de) t.ate = t.de;
    return t;
}

QString buscaIndicesLugares(const QList<BuscaTrecho>& trechos)
{
    QStringList l;
    for (const BuscaTrecho& t : trechos)
        for (int k = t.de; k <= t.ate; ++k) l << QStringLiteral("PACIENTE_NOME_G%1").arg(k, 2, 10, QLatin1Char('0'));
    return l.join(QStringLiteral(", "));
}

// The first screen of the names holding every word is read from the
// indexes of the places, in one of two ways:
//  - sorted: the names holding a run of each word, in the order of the
//    rows, checked against the whole pattern and sorted, up to
//    kBuscaTeto + 1 of them (QTDBUSCA counts them). Words no name holds in
//    that order, or few names hold, end there, however many names hold
//    each word alone;
//  - walked: the name index walked in order, the rows that do not hold
//    every run passed over without being read, until the screen is full;
//    also when the sorted read found more than kBuscaTeto names.
// Without a sample, one word walks and several words sort first. Over a
// million patients (Release, Firebird's default cache) the walk costs
// about 0.1 us per name it passes; either way each name holding the runs
// costs about 7 us to read (its page, the pattern) and each holding the
// words about 15 us more (the engine checks its runs at each place again,
// and sorts it): "CLARA SILVA" (1,979 names) took 54 ms sorted, 6 ms walked,
// "MARIA SILVA" (1,323 names holding ARI and ILV, from the M's on) 20 ms
// sorted and 55 ms walked.
constexpr int kBuscaTeto = 2000;
constexpr double kBuscaUsPassado = 0.1, kBuscaUsLido = 7, kBuscaUsAchado = 15;
// The list's first fetch.
constexpr int kBuscaTela = 64;

// The pieces in `nome` one after the other, as LIKE '%P1%%P2%...' finds them.
bool buscaEmOrdem(const QString& nome, const QStringList& pecas)
{
    qsizetype de = 0;
    for (const QString& p : pecas) {
        const qsizetype i = nome.indexOf(p, de);
        if (i < 0) return false;
        de = i + p.size();
    }
    return true;
}

// Whether walking the name index fills the first screen sooner than sorting,
// from the sample's names (in the order of the index), each standing for
// total / names patients: those holding every run (read either way), those
// holding the words (shown), and the place of the last name of the first
// screen (where the walk stops). No name holding the words, or fewer than a
// screen, and the walk would pass the whole index: sorted.
bool buscaPercorreMaisCedo(const Amostra& a, const QStringList& pecas, const QList<BuscaTrecho>& trechos)
{
    const qsizetype n = a.nomes.size();
    const double escala = a.total / static_cast<double>(n);
    const int naTela = std::max(1, static_cast<int>(std::ceil(kBuscaTela / escala)));
    double lidos = 0, achados = 0, passadosAteTela = -1, lidosAteTela = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& nome = a.nomes.at(i);
        if (!std::all_of(trechos.cbegin(), trechos.cend(), [&](const BuscaTrecho& t) { return t.em(nome); })) continue;
        ++lidos;
        if (!buscaEmOrdem(nome, pecas)) continue;
        if (++achados == naTela) {
            passadosAteTela = static_cast<double>(i + 1);
            lidosAteTela = lidos;
        }
    }
    if (passadosAteTela < 0) return false;
    const double percorre =
        (passadosAteTela * kBuscaUsPassado + lidosAteTela * kBuscaUsLido) * escala + kBuscaTela * kBuscaUsAchado;
    if (achados * escala > kBuscaTeto) return true;   // the sorted read would stop at its ceiling and walk anyway
    const double ordena = lidos * escala * kBuscaUsLido + achados * escala * kBuscaUsAchado;
    return percorre < ordena;
}

// The partial search: A_NOME LIKE :BUSCA (the pieces in order, anything
// between) with :BUSCA already set, and for each piece of three characters
// or more the names holding its rarest run (:TRIGRAMA1 ...) at the places
// it can stand at (BuscaTrecho).
// The statement's plan is given (the engine alone would take one word's
// indexes only) and names the list's own join (CONVENIO C, PK_CONVENIO).
// Pieces without three characters in a row keep the scan.
void buscaParcial(Condicao& c, const QStringList& pecas, bool indices, const Amostra* amostra)
{
    if (amostra && amostra->nomes.isEmpty()) amostra = nullptr;
    const QString like = QStringLiteral("(P.A_NOME LIKE :BUSCA") + kEscape + QStringLiteral(")");
    QList<BuscaTrecho> trechos;
    if (indices)
        for (qsizetype n = 0; n < pecas.size(); ++n)
            if (const QString g = buscaTrigrama(pecas.at(n), amostra);
                !g.isEmpty() && std::none_of(trechos.cbegin(), trechos.cend(), [&](const BuscaTrecho& t) { return t.run == g; }))
                trechos << buscaTrechoDaPeca(pecas, n, g);
    c.condicao = QStringLiteral("WHERE ") + like;
    if (trechos.isEmpty()) return;
    for (qsizetype n = 0; n < trechos.size(); ++n) {
        const QString parametro = QStringLiteral("TRIGRAMA%1").arg(n + 1);
        QStringList lugares;
        for (int k = trechos.at(n).de; k <= trechos.at(n).ate; ++k)
            lugares << QStringLiteral("SUBSTRING(P.A_NOME FROM %1 FOR 3) = :%2").arg(k).arg(parametro);
        c.condicao += QStringLiteral(" AND (") + lugares.join(QStringLiteral(" OR ")) + QStringLiteral(")");
        c.parametros[parametro] = trechos.at(n).run;
    }
    const QString indicesLugares = buscaIndicesLugares(trechos);
    const QString percorre = QStringLiteral("PLAN JOIN (P ORDER PACIENTE_A_NOME INDEX (") + indicesLugares +
                             QStringLiteral("), C INDEX (PK_CONVENIO)) ORDER BY P.A_NOME");
    if (amostra ? buscaPercorreMaisCedo(*amostra, pecas, trechos) : trechos.size() == 1) {
        c.ordem = percorre;
        return;
    }
    c.teto = kBuscaTeto;
    c.limiteSeLotada = c.limite;
    c.ordemSeLotada = percorre;
    c.limite += QStringLiteral(" X.*, COUNT(*) OVER () AS QTDBUSCA FROM (SELECT FIRST %1").arg(kBuscaTeto + 1);
    c.ordem = QStringLiteral("PLAN JOIN (P INDEX (") + indicesLugares + QStringLiteral("), C INDEX (PK_CONVENIO))) X ORDER BY X.A_NOME");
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

Condicao porNome(const QString& texto, bool parcial, bool fonetica, bool militar, const QString& xMatricula, bool indices,
                 const Amostra* amostra)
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
            buscaParcial(c, u.isEmpty() ? QStringList() : QStringList{u}, indices, amostra);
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
        buscaParcial(c, buscaPecas(u), indices, amostra);
    } else {
        c.condicao = QStringLiteral("WHERE (P.A_NOME >= :BUSCA)");
        c.parametros[QStringLiteral("BUSCA")] = SemAcentoPac(t).toUpper();
    }
    return c;
}

Amostra Amostra::de(QStringList nomes, double total)
{
    Amostra a;
    std::sort(nomes.begin(), nomes.end());
    // Counted under the run's three characters packed in a number; each
    // name once per run (at the run's first place in it).
    QHash<quint64, int> porTrecho;
    for (const QString& nome : nomes) {
        const char16_t* c = reinterpret_cast<const char16_t*>(nome.constData());
        for (qsizetype i = 0; i + 3 <= nome.size(); ++i) {
            if (nome.indexOf(QStringView(nome).mid(i, 3)) != i) continue;
            ++porTrecho[(quint64(c[i]) << 32) | (quint64(c[i + 1]) << 16) | c[i + 2]];
        }
    }
    a.trechos.reserve(porTrecho.size());
    for (auto it = porTrecho.cbegin(); it != porTrecho.cend(); ++it) {
        const char16_t g[3] = {char16_t(it.key() >> 32), char16_t((it.key() >> 16) & 0xFFFF), char16_t(it.key() & 0xFFFF)};
        a.trechos.insert(QString(reinterpret_cast<const QChar*>(g), 3), it.value());
    }
    a.nomes = std::move(nomes);
    a.total = std::max(total, static_cast<double>(a.nomes.size()));
    return a;
}

namespace {
// The slices of the sample: codes in a row share their pages, so each slice
// costs a few page reads.
constexpr int kAmostraFatias = 16;
constexpr int kAmostraPorFatia = 500;

int amostraCodigo(db::Database* banco, db::Transaction* tr, const char* sql)
{
    db::Query q(banco, tr);
    q.setSql(QLatin1String(sql));
    q.open();
    const int v = q.isEmpty() ? 0 : q.field(0)->asInteger();
    q.close();
    return v;
}
}  // namespace

Amostra leAmostra(db::Database* banco)
{
    db::Transaction tr(banco);
    // The first and last codes through the ascending and descending indexes
    // of the code.
    const int primeiro = amostraCodigo(banco, &tr, "SELECT FIRST 1 CODIGOPAC FROM PACIENTE ORDER BY CODIGOPAC");
    const int ultimo = amostraCodigo(banco, &tr, "SELECT FIRST 1 CODIGOPAC FROM PACIENTE ORDER BY CODIGOPAC DESC");
    QStringList nomes;
    const double faixa = static_cast<double>(ultimo) - primeiro + 1;
    if (faixa <= kAmostraFatias * kAmostraPorFatia) {
        db::Query q(banco, &tr);
        q.setSql(QStringLiteral("SELECT A_NOME, CODIGOPAC FROM PACIENTE"));
        q.open();
        int linhas = 0;
        for (; !q.eof(); q.next(), ++linhas)
            if (!q.field(0)->isNull()) nomes << q.field(0)->asString();
        q.close();
        tr.commit();
        return Amostra::de(nomes, linhas);
    }
    // Each slice: at most 500 names from a code on, below the next slice's
    // first code; the codes they span give the table's patients per code.
    db::Query q(banco, &tr);
    q.setSql(QStringLiteral("SELECT FIRST %1 A_NOME, CODIGOPAC FROM PACIENTE WHERE CODIGOPAC >= :DE AND CODIGOPAC < :ATE "
                            "ORDER BY CODIGOPAC")
                 .arg(kAmostraPorFatia));
    double linhas = 0, codigos = 0;
    for (int f = 0; f < kAmostraFatias; ++f) {
        const qint64 de = primeiro + static_cast<qint64>(faixa * f / kAmostraFatias);
        const qint64 ate = primeiro + static_cast<qint64>(faixa * (f + 1) / kAmostraFatias);
        q.setParam(QStringLiteral("DE"), de);
        q.setParam(QStringLiteral("ATE"), ate);
        q.open();
        qint64 ultimoLido = de;
        int n = 0;
        for (; !q.eof(); q.next(), ++n) {
            if (!q.field(0)->isNull()) nomes << q.field(0)->asString();
            ultimoLido = q.field(1)->asInteger();
        }
        q.close();
        linhas += n;
        codigos += static_cast<double>(n == kAmostraPorFatia ? ultimoLido + 1 - de : ate - de);
    }
    tr.commit();
    return Amostra::de(nomes, codigos > 0 ? faixa * linhas / codigos : linhas);
}

std::shared_ptr<const Amostra> amostraDe(db::Database* banco)
{
    struct Guardada {
        std::shared_ptr<const Amostra> amostra;
        QElapsedTimer idade;
    };
    static std::mutex trava;
    static QHash<QString, Guardada> guardadas;
    const QString chave = banco->databaseName();
    {
        std::lock_guard<std::mutex> l(trava);
        const auto it = guardadas.constFind(chave);
        if (it != guardadas.constEnd() && it->idade.isValid() && it->idade.elapsed() < 3600 * 1000) return it->amostra;
    }
    auto nova = std::make_shared<const Amostra>(leAmostra(banco));
    std::lock_guard<std::mutex> l(trava);
    Guardada& g = guardadas[chave];
    g.amostra = nova;
    g.idade.start();
    return nova;
}

bool temIndicesBusca(db::Database* banco)
{
    db::Transaction tr(banco);
    db::Query q(banco, &tr);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('PACIENTE_FONETICO_TRECHO', "
                            "'PACIENTE_NOME_G48')"));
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

void abreLista(db::Query* lista, const Condicao& c)
{
    const auto abre = [&](const QString& limite, const QString& ordem) {
        lista->close();
        lista->clearParams();
        lista->setSqlLine(0, limite);
        lista->setSqlLine(4, c.condicao);
        lista->setSqlLine(5, ordem);
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it) lista->setParam(it.key(), it.value());
        lista->open();
    };
    abre(c.limite, c.ordem);
    if (c.teto > 0 && !lista->isEmpty() && lista->fieldByName(QStringLiteral("QTDBUSCA"))->asInteger() > c.teto)
        abre(c.limiteSeLotada, c.ordemSeLotada);
}

void percorreLista(db::Query* lista, QLineEdit* busca, bool paraBaixo)
{
    if (!lista->active()) return;
    paraBaixo ? lista->next() : lista->prior();
    if (semBrancosFinais(busca->text()).startsWith(QLatin1Char('%')) && !lista->isEmpty())
        busca->setText(lista->fieldByName(QStringLiteral("A_NOME"))->asString());
}

}  // namespace pacbusca
