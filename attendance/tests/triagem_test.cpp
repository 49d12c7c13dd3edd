/*
 * Drives the triage frame through its own buttons and fields, opened on attendance 1, and checks
 * what the user sees against the rows in CPSTRIAGEM. The fixture builds a new frame for each test
 * on top of the attendance fixture's SetUp, and its helpers reduce the buttons, row count and risk
 * colour to values that are easy to compare. One test follows saving from refusals to stored rows.
 * The other hands the printed sheet to a callback, which captures its text instead of showing it.
 */
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>
#include <optional>

#include "attendance/xFicha_AdmissaPacAcol.h"
#include "attendance/xFrTriagemEnferm.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class TriagemTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        frame = std::make_unique<TFrTriagemEnferm>();
        frame->show();
        frame->AbrirTriagem(1);
    }
    void TearDown() override
    {
        // The sheet test installs a viewer that holds a reference to its local `folha`, so it has
        // to be gone before another test can print.
        TFicha_AdmissaPacAcol::setVisualizador(nullptr);
        frame.reset();
        AtendimentoFixture::TearDown();
    }
    // Which buttons are enabled, in screen order.
    std::string botoes()
    {
        // One digit per button. "1100111" means include, modify, delete and both prints are on
        // while cancel and save are off; "0011000" is the reverse, during an edit.
        std::string r;
        for (QPushButton* b : {frame->bbIncluir, frame->bbModificar, frame->bbCancelar, frame->bbSalvar, frame->bbExcluir,
                               frame->bbImprimir, frame->bbImprimirParada})
            r += b->isEnabled() ? '1' : '0';
        return r;
    }
    int linhas() { return valor("SELECT COUNT(*) FROM CPSTRIAGEM WHERE CODIGOCPS = 1").toInt(); }
    QColor corRisco() { return frame->dbrRisco->palette().color(QPalette::Window); }

    std::unique_ptr<TFrTriagemEnferm> frame;
};

TEST_F(TriagemTest, ASaveNeedsTheRiskAndTheDescriptionsOfTheTickedDiseases)
{
    ScriptedMessages mensagens;
    EXPECT_EQ(botoes(), "1100111");
    EXPECT_FALSE(frame->dbrRisco->isEnabled());
    frame->bbIncluir->click();
    EXPECT_EQ(botoes(), "0011000");
    frame->marca("HAS")->click();
    frame->dbmQueixas->setPlainText("Dor de cabeça");
    QTest::keyClicks(frame->edit("PA"), "140x90");
    mensagens.expect(ui::MsgKind::Error, "Favor informar a Classificação de Risco.");
    frame->bbSalvar->click();
    mensagens.verifyDone();
    EXPECT_EQ(linhas(), 0);
    frame->risco(2)->click();
    frame->marca("CANCER")->click();
    mensagens.expect(ui::MsgKind::Error, "Favor especificar o tipo de Câncer.");
    frame->bbSalvar->click();
    mensagens.verifyDone();
    frame->marca("CARDIACA")->click();
    QTest::keyClicks(frame->dbeCancerDesc, "Mama");
    mensagens.expect(ui::MsgKind::Error, "Favor especificar o tipo de doença cardíaca.");
    frame->bbSalvar->click();
    mensagens.verifyDone();
    frame->marca("CARDIACA")->click();   // unticked: saved without a description
    frame->bbSalvar->click();
    EXPECT_EQ(botoes(), "1100111");
    EXPECT_EQ(linhas(), 1);
    // Read column by column: risk 2, HAS S, CANCER S, CARDIACA N, then Mama and 140x90. In SQL a
    // NULL operand makes the whole concatenation NULL, so this also proves that no column was left
    // empty.
    EXPECT_EQ(valorGravado("SELECT RISCO || HAS || CANCER || CARDIACA || CARCER_DESC || PA FROM CPSTRIAGEM WHERE CODIGOCPS = 1")
                  .toString()
                  .toStdString(),
              "2SSNMama140x90");
    EXPECT_EQ(corRisco(), QColor(Qt::yellow));

    // A second row for the same attendance; the frame shows the new one.
    frame->bbIncluir->click();
    frame->risco(4)->click();
    frame->bbSalvar->click();
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(corRisco(), QColor(Qt::blue));
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT INDICE) FROM CPSTRIAGEM").toInt(), 2);
    // Opened again: the first row.
    frame->AbrirTriagem(1);
    // Risk 2 and the complaint belong to the first row, so opening the attendance goes back to it
    // even though the second was shown last.
    EXPECT_TRUE(frame->risco(2)->isChecked());
    EXPECT_EQ(s(frame->dbmQueixas->toPlainText()), "Dor de cabeça");
}

TEST_F(TriagemTest, TheReceptionSheetIsFilledFromTheAttendance)
{
    ScriptedMessages mensagens;
    std::optional<report::TextCapture> folha;
    TFicha_AdmissaPacAcol::setVisualizador([&folha](const report::Document& d) { folha = report::captureText(d); });
    // Born on 01/03/1990 and attended on 10/03/2026, the patient turned 36 nine days before, which
    // gives the "Idade: 36" expected below.
    executa("UPDATE PACIENTE SET NASC = '1990-03-01' WHERE CODIGOPAC = 1");
    frame->bbIncluir->click();
    frame->risco(1)->click();
    frame->bbSalvar->click();
    frame->bbImprimir->click();
    // Stops the test if nothing was printed, since the loop below dereferences the optional.
    ASSERT_TRUE(folha);
    for (const char* texto : {"ADMISSÃO DE PACIENTE / ACOLHIMENTO", "Código CPS: 1", "Vermelho", "Cód.Paciente: 1",
                              "Paciente: MARIA", "Convênio: PLANO SAUDE", "Data do Atend.: 10/03/2026", "Hora: 08:00",
                              "Idade: 36", "Nasc: 01/03/1990", "Ficha_EvolucaoR2"})
        EXPECT_TRUE(folha->contains(QString::fromUtf8(texto))) << texto << "\n" << s(folha->toString());
}

}  // namespace
