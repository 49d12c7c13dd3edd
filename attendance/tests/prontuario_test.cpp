/*
 * Drives a questionnaire frame against a test database and checks both sides, the controls and the
 * rows of PRONTUARIO. Loading a group for an attendance creates one blank row per question where
 * there is none yet. The tests then find a control by its question number, change it, make it lose
 * the focus and read the answer back by SQL. A load must therefore come before any control is
 * looked up. The remaining cases cover answers that must not be stored: blank mandatory ones,
 * those typed in a preview and those of an attendance already in an invoice batch.
 */
#include <gtest/gtest.h>

#include <QtCore/QVariant>
#include <QtGui/QFocusEvent>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <memory>

#include "attendance/xFrProntuario.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "data/tests/AtendimentoFixture.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The demo questionnaire: group 1 (the title) with groups 5 (questions 1 to
// 5: text, date, time, date and time, memo) and 3 (questions 6 to 8: radio
// group, list, check box).
class ProntuarioTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The database has to be ready before the frame is built. The frame is then shown at a
        // fixed size, since the tests send key and mouse events to its controls.
        AtendimentoFixture::SetUp();
        frame = std::make_unique<TFrProntuarios>();
        frame->resize(800, 600);
        frame->show();
    }
    void TearDown() override
    {
        // The frame goes first, while the database it works on is still there.
        frame.reset();
        AtendimentoFixture::TearDown();
    }
    template <class T>
    T* controle(int pergunta)
    {
        // The cast gives null both when the question has no control and when the control is of
        // another type. EXPECT is used because ASSERT does not compile in a function that returns
        // a value.
        auto* c = qobject_cast<T*>(frame->controleDaPergunta(pergunta));
        EXPECT_NE(c, nullptr) << "pergunta " << pergunta;
        return c;
    }
    // Leaving a control, as the focus moving to another one does.
    static void sai(QWidget* w)
    {
        // sendEvent delivers the event before it returns, so a test can read the database right
        // after sai, and no other widget has to take the focus.
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(w, &saida);
    }
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        // Selecting everything makes the typed keys replace the old content instead of adding to
        // it.
        e->selectAll();
        QTest::keyClicks(e, texto);
        sai(e);
    }
    QString resposta(int cps, int pergunta)
    {
        // A NULL answer comes back as an empty string here, so tests that need to tell the two
        // apart ask valor for isNull instead.
        return valor("SELECT PRONT_RESPOSTA FROM PRONTUARIO WHERE PRONT_CPS = :P0 AND ID_PRONT_PERG = :P1", {cps, pergunta})
            .toString();
    }
    int linhas(int cps) { return valor("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = :P0", {cps}).toInt(); }

    std::unique_ptr<TFrProntuarios> frame;
};

TEST_F(ProntuarioTest, EveryKindOfAnswerIsSavedAndComesBackOnReload)
{
    ScriptedMessages mensagens;
    frame->LoadProntuario(1, 1, false);
    EXPECT_EQ(s(frame->Panel1Titulo->text()), "RISCO DE QUEDA");
    // Group 1 only supplies the title; its two child groups become the panels, group 5 first.
    ASSERT_EQ(frame->paineis().size(), 2);
    EXPECT_EQ(s(frame->paineis()[0]->titulo()->text()), "AVALIAÇÃO INICIAL");
    EXPECT_FALSE(frame->paineis()[0]->expandido());
    // One blank row per question, in question order, created by the user.
    EXPECT_EQ(linhas(1), 8);
    EXPECT_EQ(valor("SELECT LIST(ID_PRONT_PERG) FROM (SELECT ID_PRONT_PERG FROM PRONTUARIO WHERE PRONT_CPS = 1 ORDER BY ID_PRONT)")
                  .toString(),
              "1,2,3,4,5,6,7,8");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = 1 AND USER1 = 1 AND DATA1 IS NOT NULL").toInt(), 8);
    // The panels start collapsed, so they are opened before keys and clicks are sent to the
    // controls inside.
    for (TCategoryPanel* p : frame->paineis()) p->titulo()->click();
    EXPECT_TRUE(frame->paineis()[1]->expandido());

    digita(controle<QLineEdit>(1), "Queda no banho d'agua");
    // Only digits are typed and the separators come from the control: "10032026" is stored as
    // "10/03/2026", "0830" as "08:30" and "100320260745" as "10/03/2026 07:45".
    digita(controle<QLineEdit>(2), "10032026");
    digita(controle<QLineEdit>(3), "0830");
    digita(controle<QLineEdit>(4), "100320260745");
    auto* memo = controle<QPlainTextEdit>(5);
    EXPECT_EQ(s(memo->toPlainText()), "Sem observações");   // the default, not stored
    EXPECT_TRUE(valor("SELECT PRONT_RESPOSTA FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 5").isNull());
    memo->setFocus();
    // With the cursor at the end the typed text extends the default, giving "Sem observações
    // recentes"; the default reaches the table only through this change.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " recentes");
    sai(memo);
    auto radios = controle<QGroupBox>(6)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    // The height follows the number of options: 40 plus 15 for each of the three, so 85.
    EXPECT_EQ(controle<QGroupBox>(6)->height(), 40 + 3 * 15);
    // Unlike the other controls, the radio group gets no sai, so its answer has to be saved
    // without that event.
    QTest::mouseClick(radios[1], Qt::LeftButton);
    auto* lista = controle<QComboBox>(7);
    // A blank entry comes before the three options, so index 2 is the second option, "Confuso".
    ASSERT_EQ(lista->count(), 4);
    EXPECT_EQ(s(lista->itemText(0)), "");
    lista->setCurrentIndex(2);
    sai(lista);
    auto* cb = controle<QCheckBox>(8);
    EXPECT_FALSE(cb->isChecked());
    QTest::mouseClick(cb, Qt::LeftButton);
    sai(cb);

    EXPECT_EQ(s(resposta(1, 1)), "Queda no banho d'agua");
    EXPECT_EQ(s(resposta(1, 2)), "10/03/2026");
    EXPECT_EQ(s(resposta(1, 3)), "08:30");
    EXPECT_EQ(s(resposta(1, 4)), "10/03/2026 07:45");
    EXPECT_EQ(s(resposta(1, 5)), "Sem observações recentes");
    EXPECT_EQ(s(resposta(1, 6)), "Com bengala ou andador");
    EXPECT_EQ(s(resposta(1, 7)), "Confuso");
    EXPECT_EQ(s(resposta(1, 8)), "Sim");
    // The chosen options keep their keys, which the prints read first.
    EXPECT_EQ(valor("SELECT ID_PRONT_RESP FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 6").toInt(), 2);
    // The stored key is the option's own and not its position: list index 2 has key 5, as radio
    // index 1 has key 2 above.
    EXPECT_EQ(valor("SELECT ID_PRONT_RESP FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 7").toInt(), 5);
    // DATA2 and USER2 mark the change of an answer, as DATA1 and USER1 mark the creation of the
    // row, so all eight rows must now carry both pairs.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = 1 AND DATA2 IS NOT NULL AND USER2 = 1").toInt(), 8);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS = 1 AND PRONT_RESPOSTA IS NOT NULL").toInt(), 8);

    // A new frame reads every answer back and creates no row.
    frame = std::make_unique<TFrProntuarios>();
    // This second frame is never shown, which is enough for reading the controls and sending them
    // a focus-out.
    frame->LoadProntuario(1, 1, false);
    EXPECT_EQ(linhas(1), 8);
    EXPECT_EQ(s(controle<QLineEdit>(1)->text()), "Queda no banho d'agua");
    EXPECT_EQ(s(controle<QLineEdit>(2)->text()), "10/03/2026");
    EXPECT_EQ(s(controle<QLineEdit>(3)->text()), "08:30");
    EXPECT_EQ(s(controle<QLineEdit>(4)->text()), "10/03/2026 07:45");
    EXPECT_EQ(s(controle<QPlainTextEdit>(5)->toPlainText()), "Sem observações recentes");
    radios = controle<QGroupBox>(6)->findChildren<QRadioButton*>();
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_EQ(s(controle<QComboBox>(7)->currentText()), "Confuso");
    EXPECT_TRUE(controle<QCheckBox>(8)->isChecked());
    // Leaving a control without a change writes nothing.
    const QVariant antes = valor("SELECT DATA2 FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 1");
    // A save would renew DATA2, so the unchanged value shows that the frame compares before it
    // writes.
    sai(controle<QLineEdit>(1));
    EXPECT_EQ(valor("SELECT DATA2 FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 1"), antes);
    mensagens.verifyDone();
}

TEST_F(ProntuarioTest, RowsAreCreatedOnceAndRecreatedOnRequest)
{
    frame->LoadProntuario(3, 1, false);   // a group with a parent: a panel of its own
    EXPECT_TRUE(frame->Panel1Titulo->text().isEmpty());
    ASSERT_EQ(frame->paineis().size(), 1);
    EXPECT_EQ(linhas(1), 3);
    frame->LoadProntuario(3, 1, false);
    // Loading again finds the three rows of group 3 and adds none.
    EXPECT_EQ(linhas(1), 3);
    executa("UPDATE PRONTUARIO SET PRONT_RESPOSTA = 'Sim' WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 8");
    // A question added later gets no row until the answers are recreated.
    executa("INSERT INTO PRONTUARIO_PERGUNTA (ID_PRONT_PERG, PRONT_PERG_GRUPO, PRONT_PERG_DESCRICAO, PRONT_PERG_TIPO, "
            "PRONT_PERG_ATIVO, PRONT_PERG_ORDEM) VALUES (900, 3, 'Nova', 'N', 'S', 9)");
    frame->LoadProntuario(3, 1, false);
    EXPECT_EQ(linhas(1), 3);
    // The last argument throws the answers away and builds the rows anew: question 900 brings the
    // count from 3 to 4, and the "Sim" of question 8 is back to NULL.
    frame->LoadProntuario(3, 1, true);
    EXPECT_EQ(linhas(1), 4);
    EXPECT_TRUE(valor("SELECT PRONT_RESPOSTA FROM PRONTUARIO WHERE PRONT_CPS = 1 AND ID_PRONT_PERG = 8").isNull());
    // No attendance: nothing is created.
    frame->LoadProntuario(1, 0, false);
    EXPECT_EQ(linhas(0), 0);
}

TEST_F(ProntuarioTest, MandatoryAnswersCannotBeLeftBlank)
{
    frame->LoadProntuario(1, 1, false);
    {
        // Each script lives in its own block, so it is gone before the next one is created.
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Warning, "\"Queixa principal\" é de resposta obrigatória");
        EXPECT_FALSE(frame->ConfereObrigatorias());
    }
    digita(controle<QLineEdit>(1), "Tontura");
    {
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Warning, "\"Queixa principal\" é de resposta obrigatória");
        // Three spaces count as blank. The warning comes on leaving the control, after which the
        // row and the control both hold "Tontura" again and no change is pending.
        digita(controle<QLineEdit>(1), "   ");
    }
    EXPECT_EQ(s(resposta(1, 1)), "Tontura");
    EXPECT_EQ(s(controle<QLineEdit>(1)->text()), "Tontura");
    EXPECT_FALSE(frame->Alterou);
    ScriptedMessages nenhuma;
    EXPECT_TRUE(frame->ConfereObrigatorias());
}

TEST_F(ProntuarioTest, PreviewNeverTouchesTheAnswersOfAnAttendance)
{
    frame->LoadProntuario(1, 1, false);
    digita(controle<QLineEdit>(1), "Dor");
    // The preview follows a real load with a stored answer, so a write that slipped through would
    // show up as a changed "Dor" or as an extra row.
    frame->PreviewProntuario(1);
    EXPECT_TRUE(frame->previa());
    ASSERT_EQ(frame->paineis().size(), 2);
    EXPECT_EQ(controle<QLineEdit>(1)->text(), QString());
    digita(controle<QLineEdit>(1), "Teste de previa");
    QTest::mouseClick(controle<QGroupBox>(6)->findChildren<QRadioButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(linhas(1), 8);
    EXPECT_EQ(s(resposta(1, 1)), "Dor");
    // A preview has no attendance, so rows under any other number are ruled out too.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRONTUARIO WHERE PRONT_CPS <> 1").toInt(), 0);
}

TEST_F(ProntuarioTest, AnAttendanceInAnInvoiceBatchKeepsItsAnswers)
{
    frame->LoadProntuario(1, 1, false);
    digita(controle<QLineEdit>(1), "Dor");
    // The batch number is set after the load, so the refusal has to come from a check made when
    // the answer is saved.
    executa("UPDATE CPS1 SET FATURA = 77 WHERE CODIGOCPS = 1");
    {
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Error, "CPS em lote de fatura. Lote:77");
        digita(controle<QLineEdit>(1), "Outra");
    }
    EXPECT_EQ(s(resposta(1, 1)), "Dor");
    // The row is checked at once, but the control only after the pending events have run, because
    // its old text may be put back through the event queue.
    QApplication::processEvents();
    EXPECT_EQ(s(controle<QLineEdit>(1)->text()), "Dor");
    EXPECT_FALSE(frame->Alterou);
}

TEST_F(ProntuarioTest, TheAttendancesSpecialityAndProfessionalAreChangedFromTheSidePanel)
{
    // Set before the load, after which the professional's group box must not be hidden.
    parametro("PerguntaMedicoRespClassifRisco", "S");
    executa("UPDATE CPS1 SET ESPECIALIDADE = '01' WHERE CODIGOCPS = 1");
    ScriptedMessages mensagens;
    frame->LoadProntuario(1, 1, false);
    EXPECT_FALSE(frame->GroupBoxMedResp->isHidden());
    EXPECT_EQ(s(frame->w_Esp->text()), "01 - CARDIOLOGIA");
    // Loading also places the shared CPS1 data set on the attendance, not just the frame's own
    // controls.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 1);

    // The button works as a switch: the first click enables the list and turns the caption to
    // "Salvar", the second stores the choice and turns it back to "Alterar".
    frame->SpeedButton2->click();
    EXPECT_EQ(s(frame->SpeedButton2->text()), "Salvar");
    ASSERT_TRUE(frame->DBLookupComboBox1->isEnabled());
    EXPECT_EQ(s(frame->DBLookupComboBox1->currentText()), "CARDIOLOGIA");
    // If the name were not in the list, findText would give -1 and clear the selection, and the
    // check for "03" below would then fail.
    frame->DBLookupComboBox1->setCurrentIndex(frame->DBLookupComboBox1->findText("PEDIATRIA"));
    frame->SpeedButton2->click();
    EXPECT_EQ(s(frame->SpeedButton2->text()), "Alterar");
    EXPECT_FALSE(frame->DBLookupComboBox1->isEnabled());
    EXPECT_EQ(s(valorGravado("SELECT ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = 1").toString()), "03");
    EXPECT_EQ(s(frame->w_Esp->text()), "03 - PEDIATRIA");

    frame->SpeedButton1->click();
    ASSERT_TRUE(frame->DBLookupComboBox2->isEnabled());
    EXPECT_EQ(s(frame->DBLookupComboBox2->currentText()), "DR. TESTE");
    // Saving without choosing anyone else must keep professional 1 and not blank the field.
    frame->SpeedButton1->click();
    EXPECT_EQ(valorGravado("SELECT MEDRESP FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 1);
    mensagens.verifyDone();
}

}  // namespace
