// The fluid balance window: the day's hours made once, the hour's balance
// worked out by hand, every stored hour committed, and the bed map's empty
// choice changing nothing.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <memory>

#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/Balanco.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

class BalancoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        janela = std::make_unique<TBalanco>();
        janela->DateTimePicker->setDate(dia);
        janela->escolheNoMapa = [this] { return escolhido; };
    }
    void TearDown() override
    {
        janela.reset();
        AtendimentoFixture::TearDown();
    }
    int linhas(int cps = 1)
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM BALANCOHIDR WHERE CPS = %1").arg(cps)).toInt();
    }
    std::unique_ptr<TBalanco> janela;
    double escolhido = 1;
};

TEST_F(BalancoTest, AnEmptyDayGetsItsTwentyFourHoursOnceFromSixToFive)
{
    janela->Button1Click();
    EXPECT_EQ(janela->Cps, 1);
    ASSERT_EQ(janela->BalancoHidr->recordCount(), 24);
    EXPECT_EQ(linhas(), 24);
    janela->BalancoHidr->first();
    EXPECT_EQ(janela->BalancoHidr->fieldByName("DATAHORA")->asDateTime(), QDateTime(dia, QTime(6, 0)));
    EXPECT_TRUE(janela->BalancoHidr->fieldByName("SORO1")->isNull());
    janela->BalancoHidr->last();
    EXPECT_EQ(janela->BalancoHidr->fieldByName("DATAHORA")->asDateTime(), QDateTime(dia.addDays(1), QTime(5, 0)));
    EXPECT_FALSE(janela->Label1->text().isEmpty());
    EXPECT_NE(janela->Label1->text(), QStringLiteral("Nome Paciente"));
    // The same patient and day again: the same rows, none added.
    janela->Button1Click();
    EXPECT_EQ(janela->BalancoHidr->recordCount(), 24);
    EXPECT_EQ(linhas(), 24);
    // The following day, once made, lends its 06:00 row to this one.
    janela->DateTimePicker->setDate(dia.addDays(1));
    janela->Button1Click();
    EXPECT_EQ(linhas(), 48);
    janela->DateTimePicker->setDate(dia);
    janela->Button1Click();
    EXPECT_EQ(janela->BalancoHidr->recordCount(), 25);
}

TEST_F(BalancoTest, AStoredHourIsCommittedWithItsBalance)
{
    janela->Button1Click();
    janela->BalancoHidr->first();
    janela->BalancoHidr->next();  // 07:00
    janela->BalancoHidr->edit();
    // In: 500 + 250 (solutions) + 10 (amine) + 200 (diet) + 100 (antibiotic) + 300 (blood) = 1360.
    // Out: 400 (urine) + 50 (vomit) + 120 (drain) + 30 (blood through drains) + 10 (collected) = 610.
    const struct {
        const char* coluna;
        double ml;
    } valores[] = {{"SORO1", 500}, {"SORO5", 250}, {"AMINAS2", 10}, {"DIETA1", 200}, {"ANTIBIO3", 100}, {"SGEV", 300},
                   {"DIURESE", 400}, {"VOMITO", 50}, {"DRENO", 120}, {"SGDRENO", 30}, {"SGCOLETA", 10}};
    for (const auto& v : valores) janela->BalancoHidr->fieldByName(QLatin1String(v.coluna))->setValue(v.ml);
    janela->BalancoHidr->post();
    EXPECT_DOUBLE_EQ(janela->BalancoHidr->fieldByName("PARCIAL")->asFloat(), 750.0);
    // Stored for the other stations without waiting for another window's commit.
    EXPECT_DOUBLE_EQ(valorGravado(QStringLiteral("SELECT PARCIAL FROM BALANCOHIDR WHERE DATAHORA = '2026-03-10 07:00:00'")).toDouble(),
                     750.0);
    EXPECT_DOUBLE_EQ(valorGravado(QStringLiteral("SELECT SUM(PARCIAL) FROM BALANCOHIDR WHERE CPS = 1")).toDouble(), 750.0);
}

TEST_F(BalancoTest, NoBedChosenChangesNothingAndNoHourIsAddedOrRemovedInTheGrid)
{
    ScriptedMessages msgs;
    janela->Button1Click();
    escolhido = 0;
    janela->DateTimePicker->setDate(dia.addDays(3));
    janela->Button1Click();
    EXPECT_EQ(janela->Cps, 1);
    EXPECT_EQ(linhas(), 24);
    EXPECT_EQ(janela->BalancoHidr->recordCount(), 24);
    // The grid's Ins and delete keys do nothing to the day's hours.
    EXPECT_ANY_THROW(janela->BalancoHidr->append());
    EXPECT_ANY_THROW(janela->BalancoHidr->remove());
    EXPECT_EQ(janela->BalancoHidr->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 24);
}

TEST_F(BalancoTest, AUserWhoMayOnlyLookNeitherMakesTheDayNorChangesAnHour)
{
    // The day made by someone who may.
    janela->Button1Click();
    // Rights loaded at login, none for this user.
    Sessao().UsuarioEmUso = QStringLiteral("5");
    DadosUsuarios()->Acesso->close();
    DadosUsuarios()->Acesso->setSqlLine(1, QStringLiteral("WHERE OPERADOR = 5"));
    DadosUsuarios()->Acesso->open();
    ScriptedMessages msgs;
    // Another day is not made for him.
    janela->DateTimePicker->setDate(dia.addDays(5));
    janela->Button1Click();
    EXPECT_TRUE(janela->BalancoHidr->isEmpty());
    EXPECT_EQ(linhas(), 24);
    janela->DateTimePicker->setDate(dia);
    janela->Button1Click();
    EXPECT_EQ(janela->BalancoHidr->recordCount(), 24);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    ui::runGuarded([&] { janela->BalancoHidr->edit(); });
    EXPECT_EQ(janela->BalancoHidr->state(), db::State::Browse);
    Sessao().UsuarioEmUso.clear();
}

}  // namespace
