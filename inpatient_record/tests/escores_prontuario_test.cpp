// The scores the record computes for its charts and summary, worked out by
// hand from the record's tables: every band edge of NEWS, its bands and
// colours, the Barthel index and the thromboembolism ages.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <optional>

#include "inpatient_record/EscoresProntuario.h"
#include "tests/support/StdString.h"

using tav::test::s;
namespace ep = escoresprontuario;

namespace {

// Answers that score 0 in every parameter. A case that changes one of them gets a total made of
// that parameter's points alone.
ep::RespostasNews normal()
{
    ep::RespostasNews r;
    r.fr = 12;
    r.saturacao = 96;
    r.oxigenio = 0;
    r.temperatura = 37.0;
    r.sistolica = 120;
    r.fc = 70;
    r.consciencia = 0;
    return r;
}

// One line of the table: a change to the normal answers, with the total and the band colour
// expected after it.
struct CasoNews {
    const char* nome;
    void (*muda)(ep::RespostasNews&);
    int total;
    const char* cor;
};

// The lambda captures nothing, so it converts to the plain function pointer in CasoNews. An expr
// with several assignments needs its own parentheses, or the preprocessor would split it at the
// commas; inside them the comma operator runs each in turn.
#define NEWS(nome, expr, total, cor) {nome, [](ep::RespostasNews& r) { expr; }, total, cor}

// Values come in pairs on either side of an edge: rate 8 scores 3 and rate 9 scores 1. One
// parameter at 3 points is still "Verde", because the band looks at the total alone. "cinco" is 1
// for saturation, 2 for oxygen and 2 for rate. "tudo vazio" is five measurements at 3 points,
// while empty oxygen and consciousness add nothing.
const CasoNews kNews[] = {
    NEWS("normal", (void)r, 0, "Azul"),
    NEWS("fr 8", r.fr = 8, 3, "Verde"), NEWS("fr 9", r.fr = 9, 1, "Verde"), NEWS("fr 11", r.fr = 11, 1, "Verde"),
    NEWS("fr 20", r.fr = 20, 0, "Azul"), NEWS("fr 21", r.fr = 21, 2, "Verde"), NEWS("fr 24", r.fr = 24, 2, "Verde"),
    NEWS("fr 25", r.fr = 25, 3, "Verde"),
    NEWS("sat 91", r.saturacao = 91, 3, "Verde"), NEWS("sat 92", r.saturacao = 92, 2, "Verde"),
    NEWS("sat 93", r.saturacao = 93, 2, "Verde"), NEWS("sat 94", r.saturacao = 94, 1, "Verde"),
    NEWS("sat 95", r.saturacao = 95, 1, "Verde"),
    NEWS("temp 35.0", r.temperatura = 35.0, 3, "Verde"), NEWS("temp 35.1", r.temperatura = 35.1, 1, "Verde"),
    NEWS("temp 36.0", r.temperatura = 36.0, 1, "Verde"), NEWS("temp 36.1", r.temperatura = 36.1, 0, "Azul"),
    NEWS("temp 38.0", r.temperatura = 38.0, 0, "Azul"), NEWS("temp 38.1", r.temperatura = 38.1, 1, "Verde"),
    NEWS("temp 39.0", r.temperatura = 39.0, 1, "Verde"), NEWS("temp 39.1", r.temperatura = 39.1, 2, "Verde"),
    NEWS("pas 90", r.sistolica = 90, 3, "Verde"), NEWS("pas 91", r.sistolica = 91, 2, "Verde"),
    NEWS("pas 100", r.sistolica = 100, 2, "Verde"), NEWS("pas 101", r.sistolica = 101, 1, "Verde"),
    NEWS("pas 110", r.sistolica = 110, 1, "Verde"), NEWS("pas 111", r.sistolica = 111, 0, "Azul"),
    NEWS("pas 219", r.sistolica = 219, 0, "Azul"), NEWS("pas 220", r.sistolica = 220, 3, "Verde"),
    NEWS("fc 40", r.fc = 40, 3, "Verde"), NEWS("fc 41", r.fc = 41, 1, "Verde"), NEWS("fc 50", r.fc = 50, 1, "Verde"),
    NEWS("fc 51", r.fc = 51, 0, "Azul"), NEWS("fc 90", r.fc = 90, 0, "Azul"), NEWS("fc 91", r.fc = 91, 1, "Verde"),
    NEWS("fc 110", r.fc = 110, 1, "Verde"), NEWS("fc 111", r.fc = 111, 2, "Verde"), NEWS("fc 130", r.fc = 130, 2, "Verde"),
    NEWS("fc 131", r.fc = 131, 3, "Verde"),
    NEWS("oxigenio 2", r.oxigenio = 2, 2, "Verde"), NEWS("oxigenio vazio", r.oxigenio.reset(), 0, "Azul"),
    NEWS("voz", r.consciencia = 1, 3, "Verde"), NEWS("dor", r.consciencia = 2, 3, "Verde"),
    NEWS("inconsciente", r.consciencia = 3, 3, "Verde"),
    // Sums across the bands: 4, 5, 6 and 7.
    NEWS("quatro", (r.fr = 9, r.saturacao = 95, r.temperatura = 36.0, r.fc = 41), 4, "Verde"),
    NEWS("cinco", (r.saturacao = 94, r.oxigenio = 2, r.fr = 21), 5, "Laranja"),
    NEWS("seis", (r.saturacao = 94, r.oxigenio = 2, r.fr = 21, r.fc = 91), 6, "Laranja"),
    NEWS("sete", (r.saturacao = 94, r.oxigenio = 2, r.fr = 21, r.fc = 91, r.temperatura = 38.1), 7, "Vermelho"),
    NEWS("inconsciente e oxigenio com o resto normal", (r.consciencia = 3, r.oxigenio = 2, r.sistolica = 101, r.fr = 11), 7, "Vermelho"),
    // Empty measurements count as 0: 3 points each.
    NEWS("tudo vazio", (r = ep::RespostasNews{}), 15, "Vermelho"),
};

TEST(EscoresProntuario, NewsEmCadaBordaDeCadaParametro)
{
    for (const CasoNews& c : kNews) {
        // Each case starts from fresh answers, so changes do not pile up from one to the next.
        ep::RespostasNews r = normal();
        c.muda(r);
        const int total = ep::TotalNews(r);
        EXPECT_EQ(total, c.total) << c.nome;
        // The band is taken from the computed total, not the expected one, so a wrong total can
        // fail here too.
        EXPECT_EQ(s(ep::FaixaDoNews(total).cor), c.cor) << c.nome;
    }
}

TEST(EscoresProntuario, FaixasDoNewsComCondutaECores)
{
    struct Faixa {
        int total;
        const char* cor;
        const char* inicioConduta;
        QColor fundo, texto;
    };
    // Both ends of each band: 0 alone, 1 to 4, 5 to 6, and 7 upwards. 20 is the highest total
    // there is, six parameters at 3 points plus 2 for oxygen.
    const Faixa faixas[] = {
        {0, "Azul", "Manter monitorização a cada 06 horas", QColor(100, 205, 255), Qt::black},
        {1, "Verde", "Avaliação do Enfermeiro", QColor(150, 233, 95), Qt::black},
        {4, "Verde", "Avaliação do Enfermeiro", QColor(150, 233, 95), Qt::black},
        {5, "Laranja", "Avaliação do médico emergencista em até 15 minutos.", QColor(255, 164, 72), Qt::black},
        {6, "Laranja", "Avaliação do médico emergencista em até 15 minutos.", QColor(255, 164, 72), Qt::black},
        {7, "Vermelho", "Acionar em caráter de Urgência", QColor(255, 0, 0), Qt::white},
        {20, "Vermelho", "Acionar em caráter de Urgência", QColor(255, 0, 0), Qt::white},
    };
    for (const Faixa& f : faixas) {
        const ep::FaixaNews b = ep::FaixaDoNews(f.total);
        EXPECT_EQ(s(b.cor), f.cor) << f.total;
        // Only the beginning of the text is compared. The literals hold accents, so they are read
        // as UTF-8.
        EXPECT_TRUE(b.conduta.startsWith(QString::fromUtf8(f.inicioConduta))) << f.total << " " << s(b.conduta);
        EXPECT_EQ(b.fundo, f.fundo) << f.total;
        EXPECT_EQ(b.texto, f.texto) << f.total;
    }
}

TEST(EscoresProntuario, BarthelSomaDezItensEVazioContaZero)
{
    // The ten items at their best: 10 + 5 + 5 + 4 × 10 + 15 + 15 + 10 = 100.
    const QList<std::optional<int>> maximos = {10, 5, 5, 10, 10, 10, 10, 15, 15, 10};
    EXPECT_EQ(ep::TotalBarthel(maximos), 100);
    QList<std::optional<int>> semEscada = maximos;
    // Index 9 is OPCAO10, the stairs; without it the sum loses 10.
    semEscada[9].reset();
    EXPECT_EQ(ep::TotalBarthel(semEscada), 90);
    // OPCAO11 and OPCAO12 are not items.
    QList<std::optional<int>> comExtras = maximos;
    // The list now has twelve entries. Summing all of them would give 110.
    comExtras << 5 << 5;
    EXPECT_EQ(ep::TotalBarthel(comExtras), 100);
    EXPECT_EQ(ep::TotalBarthel({}), 0);
}

TEST(EscoresProntuario, TromboembolismoNasBordasDeIdade)
{
    // The score asks this function, by column name, whether a risk factor is marked. With none
    // marked, what remains is the points for age.
    const auto nada = [](const char*) { return false; };
    EXPECT_EQ(ep::TevClinico(69, nada), 0);
    EXPECT_EQ(ep::TevClinico(70, nada), 1);
    EXPECT_EQ(ep::TevClinico(71, nada), 1);
    const QSet<QString> cancerMobilidade = {QStringLiteral("CANCER"), QStringLiteral("MOBILIDADEREDUZIDA")};
    // At 50 the age adds nothing, so the two factors give 3 each.
    EXPECT_EQ(ep::TevClinico(50, [&](const char* c) { return cancerMobilidade.contains(QLatin1String(c)); }), 6);
    // All factors together make 19, and the age of 70 adds the last point.
    EXPECT_EQ(ep::TevClinico(70, [](const char*) { return true; }), 20);

    // The surgical score rises at 41, 61 and 75; each step is checked on the year before and on
    // the year itself.
    const struct {
        int idade, pontos;
    } idades[] = {{40, 0}, {41, 1}, {60, 1}, {61, 2}, {74, 2}, {75, 3}, {90, 3}};
    for (const auto& i : idades) EXPECT_EQ(ep::TevCirurgico(i.idade, nada), i.pontos) << i.idade;
    const QSet<QString> fatores = {QStringLiteral("DPOC"), QStringLiteral("CANCER"), QStringLiteral("TEVPREVIO"), QStringLiteral("AVC")};
    // The first 3 is for the age of 75 and the rest for the four factors, 14 in all. Only the sum
    // is checked.
    EXPECT_EQ(ep::TevCirurgico(75, [&](const char* c) { return fatores.contains(QLatin1String(c)); }), 3 + 1 + 2 + 3 + 5);
}

TEST(EscoresProntuario, IdadeNaDataDaLinha)
{
    const QDate nascimento(1956, 6, 15);
    // The age changes on the birthday itself: 69 on the day before, 70 on the day.
    EXPECT_EQ(ep::IdadeNaData(nascimento, QDate(2026, 6, 14)), 69);
    EXPECT_EQ(ep::IdadeNaData(nascimento, QDate(2026, 6, 15)), 70);
    // A row of six years ago keeps the age it had then.
    EXPECT_EQ(ep::IdadeNaData(nascimento, QDate(2020, 7, 1)), 64);
    // Without a birth date the age is 0, which earns no age points in either thromboembolism
    // score.
    EXPECT_EQ(ep::IdadeNaData(QDate(), QDate(2026, 6, 15)), 0);
}

}  // namespace
