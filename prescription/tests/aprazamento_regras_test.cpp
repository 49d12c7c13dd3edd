// The schedule's rules without a database: slot hours, the standard times of
// a posology, the continuation, the stamps and the refusals of a change.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include "prescription/AprazamentoRegras.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace aprazamento;

namespace {

// Slots are written from 1, as the rules number them, while the container is indexed from 0, hence
// n - 1. The empty braces start the whole selection at false, so an empty list means nothing
// selected.
Selecao selecao(std::initializer_list<int> slots)
{
    Selecao sel{};
    for (int n : slots) sel[n - 1] = true;
    return sel;
}

// Fills all slots with one mark, then overwrites the listed ones. The exceptions must come after
// the fill, or it would wipe them out; if a slot is listed twice, the last pair wins.
Marcas marcas(const QString& todas, std::initializer_list<std::pair<int, const char*>> excecoes = {})
{
    Marcas m;
    m.fill(todas);
    for (const auto& [n, v] : excecoes) m[n - 1] = QString::fromLatin1(v);
    return m;
}

// A column number is half its hour: 3 stands for 06h and 12 for midnight. Unlisted columns stay as
// null strings, which the rules must read as unmarked.
std::array<QString, kSlots> padrao(std::initializer_list<int> colunas)
{
    std::array<QString, kSlots> h;
    for (int c : colunas) h[c - 1] = QStringLiteral("X");
    return h;
}

TEST(AprazamentoRegras, StandardTimesGiveTheSlotsOfEachStartHour)
{
    // Columns: HORA01 02h ... HORA06 12h ... HORA12 24h (midnight).
    const struct {
        int inicio;
        std::array<QString, kSlots> horas;
        Selecao esperado;
    } casos[] = {
        // 6/6 h at 06 12 18 24, start 10: hours 10 12 14 16 18 20 22 24 02 04 06 08.
        {10, padrao({3, 6, 9, 12}), selecao({2, 5, 8, 11})},
        // The same row from midnight: hours 0 2 4 ... 22.
        {0, padrao({3, 6, 9, 12}), selecao({1, 4, 7, 10})},
        // 8/8 h at 08 16 24 from midnight.
        {0, padrao({4, 8, 12}), selecao({1, 5, 9})},
        // 12/12 h at 10 and 22 from 22: hours 22 24 02 04 06 08 10 ...
        {22, padrao({5, 11}), selecao({1, 7})},
        // Odd start hours: each slot holds the even hour after its first
        // (9-11 holds 10): 6/6 h from 9 is 12 18 24 06 in slots 2 5 8 11.
        {9, padrao({3, 6, 9, 12}), selecao({2, 5, 8, 11})},
        {23, padrao({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), selecao({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {1, padrao({12}), selecao({12})},
        {23, padrao({12}), selecao({1})},
        // Nothing marked, nothing scheduled.
        {10, padrao({}), selecao({})},
    };
    // Slot n stands for the start hour plus 2 * (n - 1), rounded up to an even hour and wrapped at
    // 24. With start 10, slot 11 gives 30, which is 06h and so column 3. With start 23, slot 1
    // rounds to 24 and finds column 12.
    for (const auto& c : casos) EXPECT_EQ(slotsPadrao(c.inicio, c.horas), c.esperado) << "inicio " << c.inicio;
    // Midnight is column 12, not 0, because 0 is the answer for an hour without a column, such as
    // the odd 13. Hours past 24 wrap first: 46 becomes 22, so column 11.
    EXPECT_EQ(colunaPadrao(24), 12);
    EXPECT_EQ(colunaPadrao(46), 11);
    EXPECT_EQ(colunaPadrao(13), 0);
    EXPECT_EQ(horaPadraoDoSlot(9, 1), 10);
    EXPECT_EQ(horaPadraoDoSlot(10, 1), 10);
    // The expected codes rise by one for each two hours, starting from 1581 at hour 0. Hour 30
    // wraps to 6, so it gives 1581 + 3 = 1584.
    EXPECT_EQ(codigoErroHora(0), 1581);
    EXPECT_EQ(codigoErroHora(22), 1592);
    EXPECT_EQ(codigoErroHora(30), 1584);
}

TEST(AprazamentoRegras, PosologyFromTheIntervalOrTheDayWords)
{
    // An interval with a text form wins over the description, so 24 with "Em Jejum" gives "24 h".
    // An interval of 3 has none here and falls back to the description. The day words must match
    // in case: "em jejum" gives an empty posology.
    const struct {
        int intervalo;
        const char* descricao;
        const char* esperado;
    } casos[] = {
        {6, "Dipirona", "6/6 h"},   {12, "", "12/12 h"},
        {24, "Em Jejum", "24 h"},   {3, "Omeprazol Em Jejum", "Em Jejum"},
        {0, "À noite e Manhã", "Manhã"}, {0, "Após Almoço", "Após Almoço"},
        {0, "em jejum", ""},        {3, "Soro", ""},
    };
    // The texts hold accented letters, so they are decoded as UTF-8; decoding them as Latin-1
    // would break the comparison.
    for (const auto& c : casos)
        EXPECT_EQ(posologia(c.intervalo, QString::fromUtf8(c.descricao)), QString::fromUtf8(c.esperado)) << c.descricao;
    // Reading the interval back tolerates words and spaces around the numbers and the form without
    // a slash. A text without an interval yields 0, the value that continuacao answers with an
    // empty list.
    EXPECT_EQ(intervaloDaPosologia(QStringLiteral("8/8 h")), 8);
    EXPECT_EQ(intervaloDaPosologia(QStringLiteral("de 6 / 6 horas")), 6);
    EXPECT_EQ(intervaloDaPosologia(QStringLiteral("24 h")), 24);
    EXPECT_EQ(intervaloDaPosologia(QStringLiteral("Se dor")), 0);
    EXPECT_TRUE(secaoComPadrao(QStringLiteral("Medicacao")));
    EXPECT_TRUE(secaoComPadrao(QStringLiteral("CONTROLE")));
    EXPECT_FALSE(secaoComPadrao(QStringLiteral("Solucao")));
    // The first usable candidate wins, and 10 is the fallback. "0" is a real hour, midnight, and
    // must not be taken for missing. "24" is out of range and "x" is no number, so the third call
    // reaches "7".
    EXPECT_EQ(horaInicio(QString(), QString(), QString()), 10);
    EXPECT_EQ(horaInicio(QStringLiteral("0"), QStringLiteral("8"), QString()), 0);
    EXPECT_EQ(horaInicio(QStringLiteral("24"), QStringLiteral("x"), QStringLiteral("7")), 7);
}

TEST(AprazamentoRegras, GenerationAndCopyNeverOverwriteAGivenOrCircledDose)
{
    // Of the five slots asked for, only 9 (empty) and 11 ("N") may be filled. An existing "H" in
    // slot 8 is left alone too, just like "S" and "C".
    const Marcas atuais = marcas(QStringLiteral("N"), {{2, "S"}, {5, "C"}, {8, "H"}, {9, ""}});
    EXPECT_EQ(slotsParaAprazar(atuais, selecao({2, 5, 8, 9, 11})), selecao({9, 11}));
    // A copy takes every source slot but "N", empty ones included.
    EXPECT_EQ(slotsCopia(marcas(QStringLiteral("N"), {{1, "H"}, {3, "S"}, {4, "C"}, {6, ""}})), selecao({1, 3, 4, 6}));
}

TEST(AprazamentoRegras, ContinuationFollowsTheIntervalWhileSlotsHoldN)
{
    const Marcas livres = marcas(QStringLiteral("N"));
    // The step is the interval divided by the two hours of a slot: 8 h is 4 slots, so slot 2 leads
    // to 6 and 10. The next would be 14, past the last slot, and the list does not wrap round.
    EXPECT_EQ(continuacao(livres, 2, 8), (QList<int>{6, 10}));
    EXPECT_EQ(continuacao(livres, 1, 2), (QList<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(continuacao(livres, 1, 12), (QList<int>{7}));
    EXPECT_EQ(continuacao(livres, 3, 6), (QList<int>{6, 9, 12}));
    // Three different reasons for an empty list: 24 h lands on slot 13, 3 h is no whole number of
    // two-hour slots, and 0 would never advance.
    EXPECT_TRUE(continuacao(livres, 1, 24).isEmpty());
    EXPECT_TRUE(continuacao(livres, 1, 3).isEmpty());
    EXPECT_TRUE(continuacao(livres, 1, 0).isEmpty());
    // The run stops at the first slot not holding "N" instead of skipping it: slot 10 is free here
    // but is not returned once slot 6 is taken.
    EXPECT_TRUE(continuacao(marcas(QStringLiteral("N"), {{6, "H"}}), 2, 8).isEmpty());
    EXPECT_TRUE(continuacao(marcas(QStringLiteral("N"), {{6, "S"}}), 2, 8).isEmpty());
    // An empty mark also ends the run, unlike in slotsParaAprazar, where an empty slot may be
    // filled.
    EXPECT_EQ(continuacao(marcas(QStringLiteral("N"), {{10, ""}}), 2, 8), QList<int>{6});
    // Nutrition: eight slots three hours apart (10, 13, 16, 19, 22, 01, 04, 07).
    const struct {
        int slot, intervalo;
        QList<int> esperado;
    } nutricao[] = {
        {2, 3, {3, 4, 5, 6, 7, 8}},  // 13h every 3 h: 16, 19, 22, 01, 04, 07
        {1, 6, {3, 5, 7}},           // 10h every 6 h: 16, 22, 04
        {1, 12, {5}},                // 10h every 12 h: 22
        {3, 9, {6}},                 // 16h every 9 h: 01, then 10 is the next day
        {1, 4, {}},                  // 4 h is no whole number of slots
        {1, 24, {}},
    };
    // The last two arguments are the hours per slot and the number of slots. The marks are all
    // "N", so only the limit of 8 ends a run: from slot 3 every 9 h comes slot 6, then 9 is out.
    for (const auto& c : nutricao) EXPECT_EQ(continuacao(livres, c.slot, c.intervalo, 3, 8), c.esperado) << c.slot << " " << c.intervalo;
}

TEST(AprazamentoRegras, EditingNeedsALockedRecentPrescription)
{
    // A fixed day keeps the result independent of the clock.
    const QDate hoje(2026, 12, 16);
    // The permission in the last argument does not help an unlocked prescription.
    EXPECT_TRUE(regraEdicao(false, QDateTime(hoje, QTime(8, 0)), hoje, true).recusa);
    EXPECT_EQ(regraEdicao(true, QDateTime(hoje.addDays(-1), QTime(0, 0)), hoje, false).mensagem, QString());
    // Age counts in calendar days, not hours: yesterday at 00:00 passes, while one minute earlier
    // is already refused.
    const Edicao antiga = regraEdicao(true, QDateTime(hoje.addDays(-2), QTime(23, 59)), hoje, false);
    EXPECT_TRUE(antiga.recusa);
    EXPECT_EQ(antiga.mensagem, QStringLiteral("Somente é permitido fazer o aparazamento das prescrições do dia anterior e atual."));
    // With the permission the old prescription is accepted but still carries a message, so a
    // caller must decide by recusa and not by whether the text is empty.
    const Edicao permitida = regraEdicao(true, QDateTime(hoje.addDays(-2), QTime(23, 59)), hoje, true);
    EXPECT_FALSE(permitida.recusa);
    EXPECT_FALSE(permitida.mensagem.isEmpty());
}

TEST(AprazamentoRegras, RefusalsOfASlotChange)
{
    const QDate dia(2026, 12, 15);
    Contexto c;
    c.usuario = 7;
    c.temInicio = true;
    c.inicio = 10;
    c.codigoPla = QStringLiteral("3");
    c.dataPrescricao = dia;
    // A slot scheduled by user 5 and not yet checked, so that only the hour rule can refuse it in
    // the table below.
    const Slot h{QStringLiteral("H"), 5, 0, {}};
    const QString antes = QStringLiteral("Item não pode ser checada antes do\rhorário definido no aprazamento");
    const struct {
        QDateTime agora;
        int slot;
        QString esperado;
    } horas[] = {
        {QDateTime(dia, QTime(13, 59)), 3, antes},     // due at 14:00
        {QDateTime(dia, QTime(14, 0)), 3, QString()},
        {QDateTime(dia, QTime(23, 59)), 9, antes},     // due at 02:00 of the next day
        {QDateTime(dia.addDays(1), QTime(1, 59)), 9, antes + QStringLiteral(".")},
        {QDateTime(dia.addDays(1), QTime(2, 0)), 9, QString()},
        {QDateTime(dia.addDays(1), QTime(0, 0)), 3, QString()},   // first day's slots free the day after
        {QDateTime(dia.addDays(2), QTime(0, 0)), 12, QString()},  // no hour rule from the second day
    };
    for (const auto& t : horas) {
        c.agora = t.agora;
        // Slot n is due 2 * (n - 1) hours after the start: slot 3 at 14:00, slot 9 at 26, which is
        // 02:00 of the next day. The refusal on that next day ends in a full stop, and the texts
        // are compared exactly.
        EXPECT_EQ(recusaSlot(c, h, t.slot), t.esperado) << s(t.agora.toString()) << " slot " << t.slot;
    }
    // Without the prescription's own start hour, or an attendance type below "1", no hour rule.
    c.agora = QDateTime(dia, QTime(8, 0));
    // Each variation works on its own copy, so just one condition differs. Slot 12 is due at 08:00
    // of the next day and would be refused if the hour rule applied. The start hour stays 10 here:
    // the flag alone switches the rule off.
    Contexto semInicio = c;
    semInicio.temInicio = false;
    EXPECT_EQ(recusaSlot(semInicio, h, 12), QString());
    Contexto tipo0 = c;
    tipo0.codigoPla = QStringLiteral("0");
    EXPECT_EQ(recusaSlot(tipo0, h, 12), QString());

    // At 23:00 slot 1, due at 10:00, is past its hour, so the refusals below come from ownership,
    // mark or suspension.
    c.agora = QDateTime(dia, QTime(23, 0));
    EXPECT_EQ(recusaSlot(c, Slot{QStringLiteral("S"), 5, 8, {}}, 1),
              QStringLiteral("Atenção você não pode alterar a checagem de outro funcionário"));
    EXPECT_EQ(recusaSlot(c, Slot{QStringLiteral("C"), 5, 8, {}}, 1),
              QStringLiteral("Atenção você não pode alterar o rodelamento de outro funcionário"));
    // The acting user 7 may change his own check; the same mark made by user 8 is refused above.
    EXPECT_EQ(recusaSlot(c, Slot{QStringLiteral("S"), 5, 7, {}}, 1), QString());
    EXPECT_EQ(recusaSlot(c, Slot{QStringLiteral("N"), 0, 0, {}}, 1), QStringLiteral("Horário não definido para esse aprazamento"));
    Contexto aprazando = c;
    aprazando.modo = Modo::Aprazamento;
    // In scheduling mode a given dose blocks the slot even for the user who checked it.
    EXPECT_EQ(recusaSlot(aprazando, Slot{QStringLiteral("S"), 5, 7, {}}, 1),
              QStringLiteral("Horário já aprazado. Impossível reservar horário"));
    EXPECT_EQ(recusaSlot(aprazando, Slot{QStringLiteral("N"), 0, 0, {}}, 1), QString());
    Contexto suspenso = c;
    suspenso.suspenso = true;
    suspenso.suspensoPor = QStringLiteral("DR. RUI");
    suspenso.suspensoEm = QStringLiteral("15/12/2026 09:00");
    suspenso.suspensoJustificativa = QStringLiteral("alergia");
    const QString msg = QStringLiteral("Não é possível checar esta medicação pois a mesma foi suspensa por: DR. RUI\rÀs 15/12/2026 09:00 "
                                       "com a seguinte justificativa: alergia");
    // Slot 1 with "H" would pass otherwise, so the suspension alone refuses it. The second check
    // shows that it also blocks scheduling an "N" slot, which is accepted without a suspension.
    EXPECT_EQ(recusaSlot(suspenso, h, 1), msg);
    suspenso.modo = Modo::Aprazamento;
    EXPECT_EQ(recusaSlot(suspenso, Slot{QStringLiteral("N"), 0, 0, {}}, 1), msg);
}

TEST(AprazamentoRegras, StampsOfEachChange)
{
    // Two distinct times let the expected slot show whether a change kept the old stamp, set a new
    // one or cleared it.
    const QDateTime antes(QDate(2026, 12, 15), QTime(10, 0));
    const QDateTime agora(QDate(2026, 12, 15), QTime(14, 30));
    // The acting user comes from a callable; 7 is a confirmed user, and 0 further down means that
    // nobody confirmed.
    const auto sete = [] { return 7; };
    const struct {
        Slot de;
        const char* v;
        Modo modo;
        // When this is true, scheduling leaves neither user nor time in the slot, even where a
        // user was present before, as the last row shows.
        bool unico;
        Slot para;
    } casos[] = {
        {{"H", 5, 0, antes}, "S", Modo::Checagem, false, {"S", 5, 7, agora}},
        {{"S", 5, 7, agora}, "H", Modo::Checagem, false, {"H", 5, 7, agora}},
        {{"C", 5, 8, antes}, "S", Modo::Checagem, false, {"S", 5, 8, antes}},
        {{"H", 5, 0, antes}, "C", Modo::Checagem, false, {"C", 5, 7, agora}},
        {{"S", 5, 7, antes}, "C", Modo::Checagem, false, {"C", 5, 7, {}}},
        {{"N", 0, 0, {}}, "H", Modo::Aprazamento, false, {"H", 7, 0, agora}},
        {{"H", 5, 0, antes}, "N", Modo::Aprazamento, false, {"N", 5, 0, {}}},
        // A circle turned into a schedule keeps its stamps.
        {{"C", 5, 8, antes}, "H", Modo::Aprazamento, false, {"H", 5, 8, antes}},
        {{"N", 5, 0, antes}, "H", Modo::Aprazamento, true, {"H", 0, 0, {}}},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& c = casos[i];
        // aplica changes the slot it is given and returns only the refusal text, empty on success,
        // so each row works on a copy.
        Slot slot = c.de;
        EXPECT_EQ(aplica(slot, QString::fromLatin1(c.v), c.modo, c.unico, sete, agora), QString()) << i;
        EXPECT_EQ(slot, c.para) << i << " " << s(slot.ok) << " qx " << slot.qx << " qc " << slot.qc << " " << s(slot.qy.toString());
    }
    // Refused: "N" in checking, or nobody confirmed as the acting user; the slot stays.
    Slot h{QStringLiteral("H"), 5, 0, antes};
    EXPECT_EQ(aplica(h, QStringLiteral("N"), Modo::Checagem, false, sete, agora), QStringLiteral("Horário não definido para esse aprazamento"));
    EXPECT_EQ(aplica(h, QStringLiteral("S"), Modo::Checagem, false, [] { return 0; }, agora),
              QStringLiteral("Enquanto você não assinar não poderá fazer alterações nesta tela!"));
    // One check covers both refusals above, since they share the slot: a refused change must leave
    // mark, users and time untouched.
    EXPECT_EQ(h, (Slot{QStringLiteral("H"), 5, 0, antes}));
}

TEST(AprazamentoRegras, AuditHintNamesWhoScheduledAndWhoChecked)
{
    // Any number but 3 gives BIA, so a hint that mixed up the two users would show the wrong name.
    const auto nome = [](int u) { return u == 3 ? QStringLiteral("ANA") : QStringLiteral("BIA"); };
    const QDateTime t(QDate(2026, 12, 15), QTime(10, 5));
    EXPECT_EQ(dicaAuditoria(Slot{QString(), 0, 0, {}}, nome), QStringLiteral("Horário "));
    EXPECT_EQ(dicaAuditoria(Slot{QStringLiteral("N"), 0, 0, {}}, nome), QStringLiteral("Sem Auditoria"));
    // For a scheduled slot the time belongs to the scheduling and stands on its own line. Once
    // checked, it follows the checker's name instead, and without a valid time it is left out, as
    // in the last case.
    EXPECT_EQ(dicaAuditoria(Slot{QStringLiteral("H"), 3, 0, t}, nome), QStringLiteral("Aprazado por: 3 - ANA\ràs 15/12/2026 10:05"));
    EXPECT_EQ(dicaAuditoria(Slot{QStringLiteral("S"), 3, 4, t}, nome),
              QStringLiteral("Aprazado por: 3 - ANA\rChecado por: 4 - BIA às 15/12/2026 10:05"));
    EXPECT_EQ(dicaAuditoria(Slot{QStringLiteral("C"), 3, 4, {}}, nome), QStringLiteral("Aprazado por: 3 - ANA\rRodelado por: 4 - BIA"));
}

}  // namespace
