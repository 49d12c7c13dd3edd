// The rules of an evolution that need no database: the early-warning score
// and its colour, the sepsis count, the fluid balance, the stools and the
// time lock with its messages, the preview and the admission note.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <optional>

#include "inpatient_record/RegrasEvolucao.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace evolucaoenf;

namespace {

// Baseline patient for the score tests. Each value set here falls in a band worth 0, as the
// "normal" row of the table confirms, so any points a case gets come from the one value it
// changes. Oxygen is not set here and keeps the struct's default, which the cases take as no
// oxygen.
SinaisVitais normais()
{
    SinaisVitais v;
    v.fr = 18;
    v.so2 = 97;
    v.temperatura = 36.8;
    v.pas = 120;
    v.fc = 80;
    v.consciencia = QStringLiteral("0");
    return v;
}

}  // namespace

TEST(RegrasEvolucao, EscoreNewsPorParametroEFaixas)
{
    // Each row changes one value of a row that scores 0, and gives the score
    // the 2012 chart assigns to it.
    struct Caso {
        const char* nome;
        // A plain function pointer, which the lambdas convert to because they capture nothing. A
        // row that captured a variable would not compile.
        void (*muda)(SinaisVitais&);
        int escore;
    } casos[] = {
        {"normal", [](SinaisVitais&) {}, 0},
        {"PAS 225", [](SinaisVitais& v) { v.pas = 225; }, 3},
        {"PAS 219", [](SinaisVitais& v) { v.pas = 219; }, 0},
        {"PAS 100", [](SinaisVitais& v) { v.pas = 100; }, 2},
        {"PAS 90", [](SinaisVitais& v) { v.pas = 90; }, 3},
        {"temperatura 39.0", [](SinaisVitais& v) { v.temperatura = 39.0; }, 1},
        {"temperatura 39.1", [](SinaisVitais& v) { v.temperatura = 39.1; }, 2},
        {"temperatura 35.0", [](SinaisVitais& v) { v.temperatura = 35.0; }, 3},
        {"temperatura 36.0", [](SinaisVitais& v) { v.temperatura = 36.0; }, 1},
        {"FR 8", [](SinaisVitais& v) { v.fr = 8; }, 3},
        {"FR 11", [](SinaisVitais& v) { v.fr = 11; }, 1},
        {"FR 21", [](SinaisVitais& v) { v.fr = 21; }, 2},
        {"FR 25", [](SinaisVitais& v) { v.fr = 25; }, 3},
        {"SO2 95", [](SinaisVitais& v) { v.so2 = 95; }, 1},
        {"SO2 92", [](SinaisVitais& v) { v.so2 = 92; }, 2},
        {"SO2 91", [](SinaisVitais& v) { v.so2 = 91; }, 3},
        {"FC 40", [](SinaisVitais& v) { v.fc = 40; }, 3},
        {"FC 50", [](SinaisVitais& v) { v.fc = 50; }, 1},
        {"FC 110", [](SinaisVitais& v) { v.fc = 110; }, 1},
        {"FC 130", [](SinaisVitais& v) { v.fc = 130; }, 2},
        {"FC 131", [](SinaisVitais& v) { v.fc = 131; }, 3},
        {"oxigenio", [](SinaisVitais& v) { v.oxigenio = true; }, 2},
        {"consciencia 2", [](SinaisVitais& v) { v.consciencia = QStringLiteral("2"); }, 3},
        {"consciencia 5", [](SinaisVitais& v) { v.consciencia = QStringLiteral("5"); }, 3},
        {"consciencia vazia", [](SinaisVitais& v) { v.consciencia.clear(); }, 0},
    };
    // Each row starts from a fresh baseline, so a change made by one case cannot leak into the
    // next.
    for (const Caso& c : casos) {
        SinaisVitais v = normais();
        c.muda(v);
        const std::optional<int> e = EscoreNews(v);
        // ASSERT ends the test here when there is no score, because the next line reads the
        // optional and that is undefined when it is empty. The name in the message tells which row
        // failed.
        ASSERT_TRUE(e.has_value()) << c.nome;
        EXPECT_EQ(*e, c.escore) << c.nome;
    }
    // Several at once add up: FR 25 (3), SO2 92 (2), oxygen (2) = 7.
    SinaisVitais v = normais();
    v.fr = 25;
    v.so2 = 92;
    v.oxigenio = true;
    // The optional is compared directly with 7. An empty one counts as different, so a missing
    // score fails the check without being read.
    EXPECT_EQ(EscoreNews(v), 7);
    // Without the systolic pressure there is no score.
    v = normais();
    v.pas.reset();
    EXPECT_FALSE(EscoreNews(v).has_value());
}

// Checks both ends of the colour bands: 1 to 4 is green, 5 and 6 orange, 7 red. A missing score
// has its own answer, "Nada", and must not be taken for a score of 0, which is blue.
TEST(RegrasEvolucao, CorDoEscore)
{
    EXPECT_EQ(s(CorNews(std::nullopt)), "Nada");
    EXPECT_EQ(s(CorNews(0)), "Azul");
    EXPECT_EQ(s(CorNews(1)), "Verde");
    EXPECT_EQ(s(CorNews(4)), "Verde");
    EXPECT_EQ(s(CorNews(5)), "Laranja");
    EXPECT_EQ(s(CorNews(6)), "Laranja");
    EXPECT_EQ(s(CorNews(7)), "Vermelho");
}

TEST(RegrasEvolucao, IndicadorDeSepse)
{
    SinaisSepse s4;
    s4.temperatura = 39.5;
    s4.fc = 120;
    s4.fr = 25;
    s4.so2 = 88;
    // Temperature, heart rate, respiration and saturation count one each. The pressure is still
    // unset and adds nothing.
    EXPECT_EQ(IndicadorSepse(s4), 4);
    // A low systolic pressure sets the count to 2, it does not add.
    s4.pas = 85;
    EXPECT_EQ(IndicadorSepse(s4), 2);
    SinaisSepse s0;
    s0.temperatura = 37.8;
    s0.fc = 90;
    s0.fr = 20;
    s0.so2 = 91;
    s0.pas = 91;
    // These values lie just on the side that does not count: 37.8 degrees, 90 beats, 20 breaths,
    // saturation 91 and systolic 91 give 0 together. Lowering the temperature to 34.9 then gives
    // 1, so the temperature counts when low as well as when high.
    EXPECT_EQ(IndicadorSepse(s0), 0);
    s0.temperatura = 34.9;
    EXPECT_EQ(IndicadorSepse(s0), 1);
    // A finding such as dyspnoea is the alert by itself.
    SinaisSepse achado;
    achado.algumAchado = true;
    EXPECT_EQ(IndicadorSepse(achado), 2);
}

TEST(RegrasEvolucao, BalancoHidrico)
{
    Fluidos f;
    f.vo = 200;
    f.diurese = 300;
    // Fields left unset count as zero: 200 in by mouth less 300 of urine is -100.
    EXPECT_EQ(Balanco(f), -100);
    f.iv = 500;
    f.med = 50;
    f.sangue = 250;
    f.gi = 100;
    f.drenos = 120;
    f.hemodialise = 80;
    // Four intakes add up to 1000 and four losses to 600, so the balance is 400. The sum is
    // spelled out to show the sign of each field.
    EXPECT_EQ(Balanco(f), 200 + 500 + 50 + 250 - 300 - 100 - 120 - 80);
}

TEST(RegrasEvolucao, DejecaoEConsciencia)
{
    for (const char* v : {"", "+", "++", "+++", "++++"}) EXPECT_TRUE(DejecaoValida(QLatin1String(v))) << v;
    // An entry is valid when empty or made of one to four plus signs with nothing between them. A
    // single space is refused, so the text is not trimmed before the check.
    for (const char* v : {"+ +", "+++++", "x", " "}) EXPECT_FALSE(DejecaoValida(QLatin1String(v))) << v;
    EXPECT_EQ(s(NomeConsciencia(QStringLiteral("0"))), "Alerta");
    EXPECT_EQ(s(NomeConsciencia(QStringLiteral("1"))), "Resp. estímulo Verbal");
    EXPECT_EQ(s(NomeConsciencia(QStringLiteral("3"))), "Inconsciente");
    // A code without a name gives empty text, although the score test above gives the same code
    // "5" 3 points.
    EXPECT_EQ(s(NomeConsciencia(QStringLiteral("5"))), "");
}

TEST(RegrasEvolucao, TravaDeTempo)
{
    // A fixed "now" keeps the rows independent of the clock of the machine that runs them.
    const QDateTime agora(QDate(2026, 5, 20), QTime(15, 0));
    // Empty or non-numeric text falls back to a lock of one day.
    EXPECT_EQ(DiasTrava(QString()), 1);
    EXPECT_EQ(DiasTrava(QStringLiteral("abc")), 1);
    EXPECT_EQ(DiasTrava(QStringLiteral("12")), 12);
    // In the rows for 1 and 7 days the lock counts calendar days and ignores the hour. With 7
    // days, 13 May 08:00 passes on 20 May 15:00 although more than 168 hours lie between them, and
    // 12 May does not. The value 12 is counted in hours instead: 04:00 of the same day passes and
    // 02:00 does not.
    struct Caso {
        int dias;
        QDateTime quando;
        bool passa;
    } casos[] = {
        // One day: yesterday's entries until today ends, not the day before.
        {1, QDateTime(QDate(2026, 5, 19), QTime(23, 59)), true},
        {1, QDateTime(QDate(2026, 5, 19), QTime(0, 0)), true},
        {1, QDateTime(QDate(2026, 5, 18), QTime(0, 1)), false},
        {1, QDateTime(QDate(2026, 5, 18), QTime(23, 59)), false},
        {7, QDateTime(QDate(2026, 5, 13), QTime(8, 0)), true},
        {7, QDateTime(QDate(2026, 5, 12), QTime(8, 0)), false},
        // Twelve means twelve hours back, and nothing ahead.
        {12, agora.addSecs(-11 * 3600), true},
        {12, agora.addSecs(-13 * 3600), false},
        {12, agora.addSecs(60), false},
    };
    for (const Caso& c : casos) EXPECT_EQ(DentroDaTrava(c.quando, agora, c.dias), c.passa) << c.dias << " " << s(c.quando.toString());
}

// The texts are compared whole, with the \r breaks and the space before them. Locks of 1 and 3
// days are worded in hours (3 x 24 = 72), 4 and 10 in days, and 12 has a sentence of its own.
// Deleting says "anterior" where including and editing say "posterior".
TEST(RegrasEvolucao, MensagensDaTrava)
{
    EXPECT_EQ(s(MensagemTrava(12, Acao::Incluir)),
              "Impossível Incluir com data/hora maior que a atual ou posterior a 12 horas.\rParametro: DiasTravaEvolucao = 12");
    EXPECT_EQ(s(MensagemTrava(12, Acao::Excluir)),
              "Impossível Excluir com data/hora maior que a atual ou anterior a 12 horas.\rParametro: DiasTravaEvolucao = 12");
    EXPECT_EQ(s(MensagemTrava(1, Acao::Editar)), "Impossivel Editar c/ data\rposterior a 24 horas \rParametro: DiasTravaEvolucao = 1");
    EXPECT_EQ(s(MensagemTrava(3, Acao::Excluir)), "Impossivel Excluir c/ data\ranterior a 72 horas \rParametro: DiasTravaEvolucao = 3");
    EXPECT_EQ(s(MensagemTrava(4, Acao::Incluir)), "Impossivel Incluir c/ data\rposterior a 4 dias \rParametro: DiasTravaEvolucao = 4");
    EXPECT_EQ(s(MensagemTrava(10, Acao::Editar)), "Impossivel Editar c/ data\rposterior a 10 dias \rParametro: DiasTravaEvolucao = 10");
    // A delete past five days names five; no message for a change of 7 days or a lock below one day.
    EXPECT_EQ(s(MensagemTrava(10, Acao::Excluir)), "Impossivel Excluir c/ data\ranterior a 5 dias \rParametro: DiasTravaEvolucao = 5");
    EXPECT_EQ(s(MensagemTrava(7, Acao::Excluir)), "Impossivel Excluir c/ data\ranterior a 5 dias \rParametro: DiasTravaEvolucao = 5");
    EXPECT_EQ(s(MensagemTrava(7, Acao::Editar)), "");
    EXPECT_EQ(s(MensagemTrava(0, Acao::Excluir)), "");
}

TEST(RegrasEvolucao, TextosDaEvolucao)
{
    QString secoes[6];
    secoes[1] = QStringLiteral("  Dor abdominal há 2 dias ");
    // Empty sections are left out with their titles, the text is trimmed, and a title is
    // underlined with as many dashes as it has letters. The blank line after a section stays even
    // when no other follows, while the section at index 5 ends without one.
    EXPECT_EQ(s(TextoAdmissao(secoes)), "Histórico\r---------\rDor abdominal há 2 dias\r\r");
    secoes[0] = QStringLiteral("Apendicite");
    secoes[5] = QStringLiteral("Cirurgia");
    EXPECT_EQ(s(TextoAdmissao(secoes)), "Motivo da Admissão\r------------------\rApendicite\r\rHistórico\r---------\rDor abdominal há 2 "
                                        "dias\r\rPlano Terapêutico\r-----------------\rCirurgia");
    QString vazias[6];
    EXPECT_EQ(s(TextoAdmissao(vazias)), "");
    // The preview drops the tags and decodes the entities. The next check shows that a text of 100
    // letters comes out with a size of 61.
    EXPECT_EQ(s(PreviaTexto(QStringLiteral("<p>&Aacute;gua</p> ok"))), "Água ok");
    EXPECT_EQ(PreviaTexto(QString(100, QLatin1Char('a'))).size(), 61);
    // The total in the message is worked out from the first two arguments, 5 + 5 = 10, and is set
    // against the 12 days of the third.
    EXPECT_EQ(s(AvisoDiasAutorizados(5, 5, 12)),
              "Atenção!!! O Internamento tem 5 dias autorizados inicialmente\re 5 solicitados de prorrogação, num total de 10 dias "
              "autorizados\rinicialmente+prorrogados, porém o paciente tem 12 internados. \rFavor preenche a solicitação de prorrogação "
              "do internamento");
}
