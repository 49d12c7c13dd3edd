// The opinion surveys asked before the account menu of an attendance opens:
// which surveys are pending for the patient, the answer stored as the
// dialog was left, and the menu refused while one is cancelled.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <memory>

#include "attendance/ContaImpressoes.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "attendance/xFormQuestao.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "platform/db/DataSet.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Held as UTF-8 bytes, so both uses go through QString::fromUtf8; read as Latin-1, the É would
// turn into two characters and the expected warning would not match.
const char kObrigatorio[] = "É Obrigatório o Preenchimento do Questionário...";

// Attendance 1 of patient 1 on 10/03/2026, seen by user 1; the surveys are
// the test's own.
class Questionario : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        // Goes straight to AtendimentoFixture and passes over the direct base, so the main frame,
        // the session of user 1 and the message script are made by hand here. TearDown does go
        // through the direct base.
        AtendimentoFixture::SetUp();
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        // Leaves just the surveys a test inserts; the exact counts of questions and answers below
        // depend on it.
        executa("DELETE FROM ENQUETE");
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        // The hook set by responde holds a pointer to this test object, so it is cleared before
        // the fixture goes. Left in place, a later showing would write to lists that no longer
        // exist.
        questionario::setExecutaDialogo({});
        CadCpsJanelaFixture::TearDown();
    }
    // A survey for patients: valid until `validade`, dated `data`, asked again after `frequencia` days.
    void enquete(int indice, const char* titulo, QStringList niveis, const QDateTime& validade = QDateTime(QDate(2099, 1, 1), QTime(0, 0)),
                 int frequencia = 0, const QDate& data = QDate(2026, 1, 1), const char* publico = "Paciente")
    {
        while (niveis.size() < 4) niveis << QString();
        // :P0 fills both INDICE and ORDEM, so a survey's number is also its place: 7 is asked
        // before 8. A short list of levels was padded to four above, and an empty third or fourth
        // level goes in as NULL. {"BOM", "RUIM"} gives two texts and two NULLs.
        executa("INSERT INTO ENQUETE (INDICE, TITULO, NIVEL1, NIVEL2, NIVEL3, NIVEL4, ORDEM, PUBLICO, VALIDADE, FREQUENCIA, DATA) "
                "VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P0, :P6, :P7, :P8, :P9)",
                {indice, QString::fromUtf8(titulo), niveis[0], niveis[1], niveis[2].isEmpty() ? QVariant() : QVariant(niveis[2]),
                 niveis[3].isEmpty() ? QVariant() : QVariant(niveis[3]), QString::fromLatin1(publico), validade, frequencia,
                 QDateTime(data, QTime(0, 0))});
    }
    // How each showing of the dialog is answered; what it showed is kept.
    void responde(std::function<int(TFormQuestao*)> r)
    {
        // Takes the place of running the dialog: what the lambda returns is what the caller gets
        // as the dialog's result. `r` is copied in, so a temporary lambda may be passed; calling
        // responde again replaces the earlier hook.
        questionario::setExecutaDialogo([this, r](TFormQuestao* d) {
            // Really shown, with its events processed, because isVisible() on a child such as
            // PainelIdentificacao is true only while its window is shown.
            d->show();
            QApplication::processEvents();
            perguntas << d->Pergunta->text();
            QStringList itens;
            // Joining the captions checks number, order and text of the answers at once: two
            // filled levels must give exactly "BOM|RUIM".
            for (QRadioButton* b : d->Respostas) itens << b->text();
            respostas << itens.join(QLatin1Char('|'));
            const int resultado = r(d);
            d->hide();
            return resultado;
        });
    }
    // Picks answer `i`, counted from 0, and confirms it, checking on the way that OK stays
    // disabled until something is chosen. `i` must be within Respostas. EXPECT is used because
    // ASSERT needs a function returning void.
    static int escolhe(TFormQuestao* d, int i)
    {
        EXPECT_FALSE(d->BotaoOK->isEnabled());
        d->Respostas.at(i)->click();
        EXPECT_TRUE(d->BotaoOK->isEnabled());
        d->BotaoOK->click();
        return d->result();
    }
    // Runs the survey round for patient 1 on the fixture's date. True means that the menu may
    // open, which includes a round in which nothing was pending.
    bool pergunta() { return questionario::PerguntaEnquetes(janelaDono(), 1, dia); }
    QWidget* janelaDono()
    {
        // Made on first use and kept, so repeated rounds in one test share the same parent widget.
        if (!dono) dono = std::make_unique<QWidget>();
        return dono.get();
    }
    // Counts the answers of all patients and surveys, read through the test's own connection;
    // valorGravado is used where the commit itself is to be proved.
    int respostasGravadas() { return valor("SELECT COUNT(*) FROM QUESTIONARIO").toInt(); }

    std::unique_ptr<QWidget> dono;
    QStringList perguntas, respostas;
};

}  // namespace

TEST_F(Questionario, TheAnswerIsStoredOnceAndTheSurveyIsNotAskedAgain)
{
    enquete(7, "COMO AVALIA A RECEPÇÃO?", {"BOM", "RUIM"});
    enquete(8, "VOLTARIA?", {"SIM", "NAO", "TALVEZ"});
    // Survey 7 takes position 1, "RUIM", and survey 8 position 2, "TALVEZ". The different
    // positions show that each answer lands on its own survey.
    responde([](TFormQuestao* d) { return escolhe(d, d->Enquete == 7 ? 1 : 2); });
    ASSERT_TRUE(pergunta());
    // Two levels: two answers; levels 3 to 10 only when filled.
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(s(perguntas[0]), "COMO AVALIA A RECEPÇÃO?");
    EXPECT_EQ(s(respostas[0]), "BOM|RUIM");
    EXPECT_EQ(s(respostas[1]), "SIM|NAO|TALVEZ");
    // The second answer is position 1; the patient answered, user 1 recorded it, on the attendance's date.
    EXPECT_EQ(valor("SELECT RESPOSTA FROM QUESTIONARIO WHERE ENQUETE = 7").toInt(), 1);
    // Position 2 exists only because a third level was filled, so this also proves that the
    // optional levels can be stored.
    EXPECT_EQ(valor("SELECT RESPOSTA FROM QUESTIONARIO WHERE ENQUETE = 8").toInt(), 2);
    EXPECT_EQ(valor("SELECT USUARIO FROM QUESTIONARIO WHERE ENQUETE = 7").toInt(), 1);
    EXPECT_EQ(valor("SELECT USER1 FROM QUESTIONARIO WHERE ENQUETE = 7").toInt(), 1);
    // Two dates are kept: PREENCHIMENTO takes the attendance's day, while DATA takes today's. The
    // case table further down dates old answers in DATA, relative to today.
    EXPECT_EQ(valor("SELECT PREENCHIMENTO FROM QUESTIONARIO WHERE ENQUETE = 7").toDateTime().date(), dia);
    EXPECT_EQ(valor("SELECT CAST(DATA AS DATE) FROM QUESTIONARIO WHERE ENQUETE = 7").toDate(), QDate::currentDate());
    // Committed: another station sees it.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM QUESTIONARIO").toInt(), 2);
    // The next opening asks nothing.
    perguntas.clear();
    // The hook is still installed, so a survey asked by mistake would be recorded in perguntas
    // instead of waiting for a user. The list was cleared first because the hook appends to it.
    ASSERT_TRUE(pergunta());
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(respostasGravadas(), 2);
    geral->verifyDone();
}

TEST_F(Questionario, VoltarStoresNothingAndCancelarKeepsTheMenuClosed)
{
    enquete(7, "COMO AVALIA A RECEPÇÃO?", {"BOM", "RUIM"});
    enquete(8, "VOLTARIA?", {"SIM", "NAO"});
    // "&Voltar" after an answer: nothing stored, the next survey is asked.
    responde([](TFormQuestao* d) {
        // An answer is chosen first, so the zero rows below prove that leaving by this button
        // discards a choice already made, not merely that none was made.
        d->Respostas.at(0)->click();
        d->BotaoVoltar->click();
        return d->result();
    });
    // Going back is not a refusal: the round goes on to survey 8 and still returns true.
    ASSERT_TRUE(pergunta());
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(respostasGravadas(), 0);
    // Asked again next time; "&Cancelar" refuses and stops at the first.
    perguntas.clear();
    responde([](TFormQuestao* d) {
        d->BotaoCancelar->click();
        return d->result();
    });
    // Scripted before the call, because the warning comes up while pergunta() is running.
    geral->expect(MsgKind::Warning, QString::fromUtf8(kObrigatorio));
    EXPECT_FALSE(pergunta());
    geral->verifyDone();
    // One question, not two: the refusal at survey 7 ends the round before survey 8 is shown.
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_EQ(respostasGravadas(), 0);
}

TEST_F(Questionario, WhatWasTypedIsStoredEvenWithIdentificationUnticked)
{
    enquete(7, "COMO AVALIA A RECEPÇÃO?", {"BOM", "RUIM"});
    responde([](TFormQuestao* d) {
        d->Identificacao->setChecked(true);
        EXPECT_TRUE(d->PainelIdentificacao->isVisible());
        d->w_Nome->setText(QStringLiteral("JOANA PRADO"));
        d->w_Email->setText(QStringLiteral("joana@exemplo.com"));
        // Unticking hides the panel but must leave its fields filled; the name and e-mail read
        // back below were typed before this line.
        d->Identificacao->setChecked(false);
        EXPECT_FALSE(d->PainelIdentificacao->isVisible());
        d->w_Comentario->setPlainText(QStringLiteral("Fila demorada"));
        return escolhe(d, 0);
    });
    ASSERT_TRUE(pergunta());
    // No WHERE is needed while survey 7's answer is the single row. Once survey 9 is answered too,
    // the last check has to filter by ENQUETE.
    EXPECT_EQ(s(valor("SELECT NOME FROM QUESTIONARIO").toString()), "JOANA PRADO");
    EXPECT_EQ(s(valor("SELECT EMAIL FROM QUESTIONARIO").toString()), "joana@exemplo.com");
    EXPECT_EQ(s(valor("SELECT OBSERVACAO FROM QUESTIONARIO").toString()), "Fila demorada");
    // A new showing starts clean.
    perguntas.clear();
    enquete(9, "VOLTARIA?", {"SIM", "NAO"});
    responde([](TFormQuestao* d) {
        EXPECT_TRUE(d->w_Nome->text().isEmpty());
        EXPECT_FALSE(d->Identificacao->isChecked());
        // -1 stands for nothing chosen, since 0 is already the first answer.
        EXPECT_EQ(d->resposta(), -1);
        return escolhe(d, 1);
    });
    ASSERT_TRUE(pergunta());
    // Survey 7 has frequency 0 and was answered above, so only the new survey 9 comes up.
    EXPECT_EQ(perguntas.size(), 1);
    // A name left empty is stored as NULL, not as an empty text.
    EXPECT_TRUE(valor("SELECT NOME FROM QUESTIONARIO WHERE ENQUETE = 9").isNull());
}

// Which surveys are pending for patient 1 on 10/03/2026, one survey per case.
TEST_F(Questionario, OnlyValidUnansweredSurveysForPatientsAreAsked)
{
    // Validity is set against the clock, while the survey's own date is set against the
    // attendance's day. The expired case is one hour old so that the time counts as well as the
    // day.
    const QDateTime agora = QDateTime::currentDateTime();
    // With frequency 0 one answer settles the survey for good, even 400 days later. With 30, an
    // answer 40 days old has run out and the survey is due again, while one 10 days old still
    // holds for 20 days.
    const struct {
        const char* caso;
        QDateTime validade;
        int frequencia;
        QDate data;
        const char* publico;
        int respondidaHaDias;   // -1: never answered
        bool pendente;
    } casos[] = {
        {"valid, never answered", agora.addDays(1), 0, QDate(2026, 1, 1), "Paciente", -1, true},
        {"expired an hour ago", agora.addSecs(-3600), 0, QDate(2026, 1, 1), "Paciente", -1, false},
        {"meant for staff", agora.addDays(1), 0, QDate(2026, 1, 1), "Funcionario", -1, false},
        {"dated the attendance's day", agora.addDays(1), 0, QDate(2026, 3, 10), "Paciente", -1, true},
        {"dated after the attendance", agora.addDays(1), 0, QDate(2026, 3, 11), "Paciente", -1, false},
        {"answered once, asked once", agora.addDays(1), 0, QDate(2026, 1, 1), "Paciente", 400, false},
        {"every 30 days, answered 40 days ago", agora.addDays(1), 30, QDate(2026, 1, 1), "Paciente", 40, true},
        {"every 30 days, answered 10 days ago", agora.addDays(1), 30, QDate(2026, 1, 1), "Paciente", 10, false},
    };
    int indice = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Both tables are emptied for each case, so the result can only be one survey or none.
        executa("DELETE FROM QUESTIONARIO");
        executa("DELETE FROM ENQUETE");
        enquete(++indice, c.caso, {"A", "B"}, c.validade, c.frequencia, c.data, c.publico);
        // Skipped for -1. Otherwise the answer belongs to patient 1 and is dated that many days
        // before today; :P0 serves as both the row's number and the survey's.
        if (c.respondidaHaDias >= 0)
            executa("INSERT INTO QUESTIONARIO (INDICE, ENQUETE, USUARIO, RESPOSTA, DATA, USER1) VALUES (:P0, :P0, 1, 0, :P1, 1)",
                    {indice, QDateTime(QDate::currentDate().addDays(-c.respondidaHaDias), QTime(0, 0))});
        // Another patient's answer never counts.
        executa("INSERT INTO QUESTIONARIO (INDICE, ENQUETE, USUARIO, RESPOSTA, DATA, USER1) VALUES (:P0, :P1, 2, 0, CURRENT_DATE, 1)",
                {indice + 1000, indice});
        // Asks for the pending list directly, so no dialog is shown and no hook is needed.
        EXPECT_EQ(questionario::Pendentes(1, dia).size(), c.pendente ? 1 : 0);
    }
}

// The button "Conta Médica" of the attendance window asks first, and its
// menu opens only when no survey was cancelled.
TEST_F(Questionario, TheAccountButtonAsksBeforeItsMenuOpens)
{
    enquete(7, "COMO AVALIA A RECEPÇÃO?", {"BOM", "RUIM"});
    TCad_CPS& j = abre();
    vaiPara(1);
    auto* menu = j.findChild<QMenu*>(QStringLiteral("PopConta2"));
    ASSERT_NE(menu, nullptr);
    // Checked first, so that the closed menu further down is due to the cancelled survey and not
    // to a menu without items.
    EXPECT_FALSE(menu->actions().isEmpty());
    // The window's own button, pressed: the survey, cancelled, keeps the menu closed.
    auto* botao = j.controle<QPushButton>("BitBtn3");
    ASSERT_NE(botao, nullptr);
    // isVisibleTo tells whether the button would show when the window does, so it holds even if
    // the window itself is not on screen.
    EXPECT_TRUE(botao->isVisibleTo(&j));
    responde([](TFormQuestao* d) {
        d->BotaoCancelar->click();
        return d->result();
    });
    geral->expect(MsgKind::Warning, QString::fromUtf8(kObrigatorio));
    botao->click();
    // Lets queued events run, so a menu opened a moment late would be caught by the check that it
    // is closed.
    QApplication::processEvents();
    geral->verifyDone();
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_FALSE(menu->isVisible());
    responde([](TFormQuestao* d) { return escolhe(d, 0); });
    // Calls the function directly this time. The cancelled survey left no row, so it is asked
    // again, and the answer lets the menu open.
    EXPECT_TRUE(contaimp::AbreContaMedica(&j));
    EXPECT_EQ(valor("SELECT USUARIO FROM QUESTIONARIO WHERE ENQUETE = 7").toInt(), 1);
    // Answered: the menu opens without a question.
    perguntas.clear();
    EXPECT_TRUE(contaimp::AbreContaMedica(&j));
    EXPECT_TRUE(perguntas.isEmpty());
}
