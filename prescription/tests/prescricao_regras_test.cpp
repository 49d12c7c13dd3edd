// The rules of a prescription without a window: the validity of a new
// prescription, the day's start hour, the edit rule and the hour captions.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/PrescricaoRegras.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// A fixed day in place of the clock, so the expected dates hold whenever the tests run.
const QDate kRegrasHoje(2026, 3, 10);

// Counts days from the fixed today: as(1, 9, 59) is 11 March 09:59 and as(-1, 23, 59) is the last
// minute of 9 March.
QDateTime as(int dias, int h, int m = 0) { return QDateTime(kRegrasHoje.addDays(dias), QTime(h, m)); }

TEST(PrescricaoValidade, FirstPrescriptionOfAnAttendanceStartsAtItsOwnHour)
{
    // The day starts at 10: at 05:00 the start hour is 05 until 09:59 today;
    // at 08:00 the day's start; at 14:00 its own hour until tomorrow 09:59.
    const struct {
        int hora;
        // The end is the last minute of the period, one before the day's start hour, not the start
        // of the next period.
        QDateTime inicio, fim;
        // The attendance's own hour is kept here even when the period begins later: at 08:00 it is
        // 8, though the validity starts at 10:00.
        int horaInicio;
    } casos[] = {{5, as(0, 5), as(0, 9, 59), 5}, {8, as(0, 10), as(1, 9, 59), 8}, {14, as(0, 14), as(1, 9, 59), 14}};
    for (const auto& c : casos) {
        const prescricao::Validade v = prescricao::ValidadePrimeira(as(0, c.hora), as(0, c.hora), 10);
        EXPECT_EQ(v.inicio, c.inicio) << c.hora;
        EXPECT_EQ(v.fim, c.fim) << c.hora;
        EXPECT_EQ(v.horaInicio, c.horaInicio) << c.hora;
    }
}

// In these cases the period starts today when there is no other prescription, or when there is one
// and the start hour has not come yet; otherwise it starts tomorrow. With two others, 08:00
// already gives tomorrow. The end is 24 hours less a minute after the start, so a start at 0 ends
// at 23:59 of the same day.
TEST(PrescricaoValidade, LaterPrescriptionsFollowTheOthersOfTheDay)
{
    const struct {
        int horaInicio, outras, agora;
        QDateTime inicio, fim;
    } casos[] = {
        {10, 1, 9, as(0, 10), as(1, 9, 59)},   // before the start hour: today's period
        {10, 1, 11, as(1, 10), as(2, 9, 59)},  // after it: tomorrow's
        {7, 1, 9, as(1, 7), as(2, 6, 59)},
        {10, 0, 11, as(0, 10), as(1, 9, 59)},  // none of the day yet
        {10, 2, 8, as(1, 10), as(2, 9, 59)},
        {0, 0, 9, as(0, 0), as(0, 23, 59)},    // a day from midnight
    };
    for (const auto& c : casos) {
        const prescricao::Validade v = prescricao::ValidadeSeguinte(c.horaInicio, c.outras, as(0, c.agora));
        EXPECT_EQ(v.inicio, c.inicio) << c.horaInicio << " " << c.outras << " " << c.agora;
        EXPECT_EQ(v.fim, c.fim) << c.horaInicio << " " << c.outras << " " << c.agora;
    }
}

TEST(PrescricaoValidade, DayStartHourFromParameterThenConfigurationThenTen)
{
    EXPECT_EQ(prescricao::HoraInicioDia("12", "8"), 12);
    EXPECT_EQ(prescricao::HoraInicioDia("", "8"), 8);
    EXPECT_EQ(prescricao::HoraInicioDia("", ""), 10);
    // 0 or a word gives no hour a period could end before.
    EXPECT_EQ(prescricao::HoraInicioDia("0", ""), 10);
    // Both sources are unusable, a word and an hour past 23, so the default of 10 applies.
    EXPECT_EQ(prescricao::HoraInicioDia("x", "25"), 10);
}

TEST(PrescricaoEdicaoRegra, FourTestsInTheirOrder)
{
    const QString antes = QStringLiteral("Impossivel alterar Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.");
    const QString travada = QStringLiteral("Impossível modificar. Prescrição após travamento.");
    const QString outro = QStringLiteral("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia.");
    const QString suspender = travada + QStringLiteral("\rSe precisar suspender, utilize botão direito sobre o item");
    // Builds an edit by user 7 with only the date, the lock and the author given; the cases then
    // switch on one flag at a time on a copy.
    const auto e = [](const QDateTime& d, const char* impresso, const char* criou) {
        prescricao::Edicao r;
        r.dataHora = d;
        r.impresso = QLatin1String(impresso);
        r.usuarioCriou = QLatin1String(criou);
        r.usuario = QStringLiteral("7");
        return r;
    };
    struct Caso {
        const char* nome;
        prescricao::Edicao edicao;
        QString recusa;
    };
    std::vector<Caso> casos;
    casos.push_back({"today, own", e(as(0, 8), "", "7"), QString()});
    // The rule compares calendar days, not elapsed hours: one minute before midnight is already
    // refused.
    casos.push_back({"yesterday 23:59", e(as(-1, 23, 59), "", "7"), antes});
    auto libera = e(as(-1, 23, 59), "", "7");
    libera.liberaAcesso = true;
    casos.push_back({"yesterday, released to the user", libera, QString()});
    casos.push_back({"locked", e(as(0, 8), "S", "7"), travada});
    auto coluna = e(as(0, 8), "S", "7");
    coluna.colunaSuspenso = true;
    casos.push_back({"locked, suspension column from the grid", coluna, suspender});
    // Starts from the refused column case, so the suspend command is the only difference that lets
    // it through.
    auto suspende = coluna;
    suspende.suspendendo = true;
    casos.push_back({"locked, suspend command", suspende, QString()});
    // The release lifts the date refusal but not the lock; it only changes the message to the one
    // that points to the suspension command.
    auto liberaTravada = e(as(0, 8), "S", "7");
    liberaTravada.liberaAcesso = true;
    casos.push_back({"locked, released to the user", liberaTravada, suspender});
    casos.push_back({"another user's", e(as(0, 8), "", "5"), outro});
    // An empty author counts as another user, so a prescription without one can't be altered by
    // anybody under this rule.
    casos.push_back({"no author", e(as(0, 8), "", ""), outro});
    auto copia = e(as(0, 8), "", "5");
    copia.copiando = true;
    casos.push_back({"another user's during a copy", copia, QString()});
    casos.push_back({"tomorrow", e(as(1, 8), "", "7"), QString()});
    for (const auto& c : casos) EXPECT_EQ(s(prescricao::RecusaEdicao(c.edicao, kRegrasHoje)), s(c.recusa)) << c.nome;
}

// Twelve captions of two digits, in steps of two hours, or of one when the flag is true. Midnight
// reads 24 and not 00, and the count goes on from there: 22, 24, 02 in steps of two, and 23, 24,
// 01 in steps of one.
TEST(PrescricaoListas, HourCaptionsOfTheItems)
{
    EXPECT_EQ(s(TCad_PrescricaoMed::TitulosHorarios(20, false).join(' ')), "20 22 24 02 04 06 08 10 12 14 16 18");
    EXPECT_EQ(s(TCad_PrescricaoMed::TitulosHorarios(14, true).join(' ')), "14 15 16 17 18 19 20 21 22 23 24 01");
    EXPECT_EQ(s(TCad_PrescricaoMed::TitulosHorarios(10, false).join(' ')), "10 12 14 16 18 20 22 24 02 04 06 08");
}

}  // namespace
