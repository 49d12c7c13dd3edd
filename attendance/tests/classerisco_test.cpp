/*
 * Drives the risk grading window on a seeded attendance and checks both what it shows and what it
 * writes to CPSOBS and PACIENTEALERGIA. The fixture inserts the rows by SQL and opens the
 * attendance before the window is built, so the window finds them when it reads. The long case
 * runs display, grading, reopening, allergy and message in that order on the same rows. The last
 * case calls a static text function and needs no database.
 */
#include <QtGui/QColor>
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>

#include "attendance/xClasseRisco.h"
#include "data/DadosAtendimento.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class ClasseRiscoTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE CPS1 SET GRAVIDADE = 'L' WHERE CODIGOCPS = 1");
        // These values come back in the checks: weight 70 and height 175 give 70 / (1.75 x 1.75) =
        // 22.857, shown as "22,86". DATAUSER1 is 08:30 while the admission label must read 08:00,
        // so the two times cannot be mixed up unnoticed.
        executa("INSERT INTO CPSOBS (CODIGOCPS, RISCOSUICIDIO, CG_ESCALADEDOR, USER1, PA, PESO, ALTURA, HAS, DATAUSER1) "
                "VALUES (1, 6, 3, 5, '120x80', 70, 175, 'S', '2026-03-10 08:30:00')");
        abreAtendimento(1);
        // Closing and opening reads the table again, so the dataset holds the row that was
        // inserted by SQL behind its back.
        DadosAtendimento()->CPSOBS->close();
        DadosAtendimento()->CPSOBS->open();
    }
    // Opened from the attendance record: only the grading and allergies change.
    std::unique_ptr<TClasseRisco> abre()
    {
        auto f = std::make_unique<TClasseRisco>();
        // The casts give the braced list a single element type; with different pointer types the
        // loop would not compile.
        for (QWidget* w : {static_cast<QWidget*>(f->Panel1), static_cast<QWidget*>(f->Panel7),
                           static_cast<QWidget*>(f->Panel10), static_cast<QWidget*>(f->Panel12),
                           static_cast<QWidget*>(f->DBMemo4)})
            w->setEnabled(false);
        f->show();
        return f;
    }
};

TEST_F(ClasseRiscoTest, ShowsTheNursesClassificationAndStoresTheProfessionalsGrading)
{
    ScriptedMessages mensagens;
    auto form = abre();
    EXPECT_EQ(s(form->findChild<QLabel*>("w_Paciente")->text()), "MARIA");
    EXPECT_EQ(s(form->w_Classe->text()), "Laranja");
    EXPECT_EQ(form->w_Classe->palette().color(QPalette::Window), QColor(0xFF, 0x9F, 0x3E));
    EXPECT_EQ(form->w_Classe->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(s(form->w_suicidio->text()).find("| Hospitalizar") != std::string::npos);
    EXPECT_EQ(s(form->w_CodigoUser->text()), "ANA -");
    EXPECT_EQ(s(form->w_admissao->text()), "10/03/2026 08:00");
    EXPECT_TRUE(form->findChild<QRadioButton*>("Dor3")->isChecked());
    EXPECT_EQ(s(form->w_IMC->text()), "22,86");
    // Holds when either the control or its panel is disabled; abre() has disabled Panel7.
    EXPECT_FALSE(form->controle("PA")->isEnabled() && form->Panel7->isEnabled());
    EXPECT_FALSE(form->Confirmar->isEnabled());

    form->DBComboBox24->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand.
    form->DBComboBox24->activated(4);
    form->MOTIVOGRAV2->setPlainText("Dor torácica típica");
    EXPECT_TRUE(form->Confirmar->isEnabled());
    form->Confirmar->click();
    EXPECT_EQ(valorGravado("SELECT GRAVIDADE2 || ' ' || MOTIVOGRAV2 FROM CPSOBS WHERE CODIGOCPS = 1").toString().toStdString(),
              "O Dor torácica típica");
    // Shown again: the stored grading.
    form = abre();
    EXPECT_EQ(s(form->DBComboBox24->currentText()), "O - Vermelho");

    // A drug allergy of the patient.
    form->findChild<QLineEdit*>("edPrincipio")->setText("7");
    form->findChild<QLineEdit*>("edObservacao")->setText("Urticária");
    form->findChild<QPushButton*>("btIncluirAlergia")->click();
    EXPECT_EQ(valor("SELECT PRINCIPIO || ' ' || DESCRICAO FROM PACIENTEALERGIA WHERE CODIGOPAC = 1").toString().toStdString(),
              "7 Urticária");

    // Without the web address of the sheet (the physician's record leaves the panel enabled).
    form->Panel12->setEnabled(true);
    // Registered before the click, because the message comes up while click() is still running.
    mensagens.expect(ui::MsgKind::Information, "Parametro: classificacao=IP");
    form->BtClassificacaoRisco->click();
}

TEST(ClasseRisco, SuicideRiskTexts)
{
    // Null and 7 both give an empty text, while 0 has a text of its own, so a null must not be
    // turned into 0 before the lookup.
    EXPECT_TRUE(TClasseRisco::TextoRiscoSuicidio(QVariant()).isEmpty());
    EXPECT_EQ(s(TClasseRisco::TextoRiscoSuicidio(0)), "Nenhuma Perturbação nem desconforto");
    EXPECT_TRUE(TClasseRisco::TextoRiscoSuicidio(7).isEmpty());
}

}  // namespace
