// The schedule window: choosing an attendance and a prescription, and every
// path that changes a slot (mouse, space bar, circling) under the same rules.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "attendance/AssinaturaAvancada.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "prescription/Cad_Aprasamento.h"
#include "prescription/Cad_Pres.h"
#include "prescription/HorariosPrescricao.h"
#include "data/Arquivos.h"
#include "data/DadosInternacao.h"
#include "prescription/Cad_PrescricaoPadrao.h"
#include "prescription/Cad_Solucoes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include <QtWidgets/QListWidget>
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "data/ArquivosValores.h"
#include "physician_record/ListaProntuario.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "prescription/PaginaItensHorario.h"
#include "data/Dados.h"
#include "data/Programas.h"
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include "prescription/PaginaPrescricoes.h"
#include <QtWidgets/QListWidget>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include "clinical_documents/ReceitaComum.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include <QtWidgets/QCheckBox>
#include "attendance/AssinaturaAvancada.h"
#include "data/DadosEmpresa.h"
#include "platform/net/Net.h"
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

using tav::test::s;
using tav::test::ScriptedMessages;
using namespace aprazamento;

namespace {

// Each test starts with one window already showing attendance 1 and prescription 500, whose single
// item (NOTAMED2 row 9001) holds the hour slots. Tests drive the window through muda or its own
// handlers, move time by assigning relogio, and read the result back from the database with slot,
// so a change that reached the grid but was not stored fails.
class AprazamentoJanela : public AtendimentoFixture {
protected:
    // The order matters: the rows exist before the window looks for them, the user is logged in
    // before the window is built, and the clock is replaced before the attendance is loaded.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("AprazamentoJanela"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BIA ENFERMEIRA', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'ANA', 'ANA ENFERMEIRA', 'S')");
            executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
            // HORAINICIO 10 makes slot 1 due at 10:00, and each later slot adds two hours. The due
            // times used in the tests below all follow from it.
            executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) VALUES (500, 1, :P0, 'S', 10)",
                    {QDateTime(dia, QTime(8, 0))});
        });
        // The column list and the value list grow in the same loop, so OKn and its state stay in
        // the same position.
        QString sql = QStringLiteral("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, MEDICAMENT, POSOLOGIA");
        QString vals = QStringLiteral("VALUES (9001, 500, 'Dipirona', '6/6 h'");
        for (int n = 1; n <= kSlots; ++n) {
            sql += QStringLiteral(", OK%1").arg(n);
            // Slots 3 and 9 are scheduled ("H"), the others "N". From a start at 10, slot 3 is 10
            // + 2*2 = 14:00, and slot 9 is 10 + 8*2 = 26, that is 02:00 of the next day.
            vals += n == 3 || n == 9 ? QStringLiteral(", 'H'") : QStringLiteral(", 'N'");
        }
        executa(sql + QStringLiteral(") ") + vals + QStringLiteral(")"));
        // Slot 5 checked and slot 6 circled by another nurse.
        executa("UPDATE NOTAMED2 SET QX3 = 8, OK5 = 'S', QC5 = 8, OK6 = 'C', QC6 = 8 WHERE SEQUENCIA = 9001");
        // Nurse 7 works the window while user 8 owns the marks already on the row: the check of
        // slot 5, the circle of slot 6 and, through QX3, the scheduling of slot 3. The refusal
        // cases and the tooltip depend on these two being different users.
        loga(7);
        janela = std::make_unique<TCad_Aprasamento>();
        // The lambda reads relogio at each call, so a test changes the window's time by assigning
        // the member, without rebuilding the window.
        janela->relogio = [this] { return relogio; };
        janela->w_Paciente->setText(QStringLiteral("1"));
        // Setting the text does not fire the event of leaving the field, so the handler is called
        // by hand. It loads the attendance and is used again later as a reload.
        janela->w_PacienteExit();
        // A fatal failure here keeps the test body from running, so the tests can use row 0
        // without checking that it exists.
        ASSERT_EQ(janela->linhas().size(), 1);
    }
    void TearDown() override
    {
        // The window goes before the base fixture is taken down, so it is not left alive over a
        // database that is being closed. Its clock also refers to this object.
        janela.reset();
        // The session outlives the test, so the user is cleared here to keep the next test from
        // starting with this one's login.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }

    // The logged-in user, as the main window sets it at login.
    void loga(int codigo)
    {
        // The login is kept in two places, as a number by logaUsuario and as text in the session.
        // Both are set together so that a change of nurse in the middle of a test leaves them in
        // agreement.
        logaUsuario(codigo);
        Sessao().UsuarioEmUso = QString::number(codigo);
    }

    // Reads one numbered column of row 9001 from the database: slot(3) is OK3, and slot(3, "QC")
    // is QC3, the user who checked or circled it. A null comes back as an empty string.
    QString slot(int n, const char* coluna = "OK") { return valor(QStringLiteral("SELECT %1%2 FROM NOTAMED2 WHERE SEQUENCIA = 9001").arg(QLatin1String(coluna)).arg(n)).toString(); }

    // The three ways a nurse changes slot n of the first row.
    enum class Via { Mouse, Teclado, Rodela };
    // Takes the slot number counted from 1, whatever the path, and translates it to what each
    // handler expects. It checks no result: the caller scripts the messages beforehand and reads
    // the slot afterwards.
    void muda(Via via, int n)
    {
        switch (via) {
        case Via::Mouse:
            // Slot 1 is in grid column 3, so slot n is column 2 + n; slot 3 is column 5. The
            // signal is emitted directly, so neither the pointer's position nor the window's
            // visibility matters.
            Q_EMIT janela->GridControle->cellClicked(0, 2 + n);
            break;
        case Via::Teclado: {
            // A key event names no cell, so the current cell has to be the target before the space
            // is sent.
            janela->GridControle->setCurrentCell(0, 2 + n);
            QKeyEvent espaco(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            // sendEvent delivers at once and does not take ownership, which is why the event can
            // live on the stack and the slot can be read as soon as muda returns.
            QApplication::sendEvent(janela->GridControle, &espaco);
            break;
        }
        case Via::Rodela:
            // This handler takes the slot number itself, not the grid column, so the offset of 2
            // is left out.
            janela->NaoAplicavelClick(0, n);
            break;
        }
    }

    // One minute before slot 3 falls due at 14:00. Checks of it are too early by default, and a
    // test that needs one accepted must move the clock first.
    QDateTime relogio{QDateTime(QDate(2026, 3, 10), QTime(13, 59))};
    // Held by pointer so that SetUp can build it after the login, a test can replace it after
    // changing a parameter, and TearDown can destroy it before the base fixture.
    std::unique_ptr<TCad_Aprasamento> janela;
};

// The hour labels begin at HORAINICIO and step by two through the whole day, with midnight written
// as 24 and not 00. No bed period has been inserted, so the title shows the observation bed.
TEST_F(AprazamentoJanela, LoadsTheAttendanceItsPrescriptionAndTheHours)
{
    EXPECT_EQ(janela->prescricoes().size(), 1);
    EXPECT_TRUE(janela->NomePaciente->text().contains(QStringLiteral(" (Internado) - Leito de Observação"))) << s(janela->NomePaciente->text());
    EXPECT_TRUE(janela->Horarios->text().startsWith(QStringLiteral("10  12  14  16  18  20  22  24  02  04  06  08  "))) << s(janela->Horarios->text());
    EXPECT_TRUE(janela->sbAprazamento->isChecked());
    // A locked prescription of today: its empty slots became "N" (none here), the rest kept.
    EXPECT_EQ(slot(3), QStringLiteral("H"));
}

// Runs at 13:59 as nurse 7. Slots 3 and 9 are refused by the clock, 5 and 6 by ownership, with
// separate wording for a check and for a circle. The same slot must give the same answer by mouse,
// space bar and circling.
TEST_F(AprazamentoJanela, EveryPathRefusesAnotherUsersCheckAndAnEarlyCheck)
{
    const QString antes = QStringLiteral("Item não pode ser checada antes do");
    const struct {
        Via via;
        int slot;
        QString mensagem;
    } casos[] = {
        {Via::Mouse, 3, antes},
        {Via::Teclado, 3, antes},
        {Via::Rodela, 3, antes},
        {Via::Mouse, 5, QStringLiteral("alterar a checagem de outro funcionário")},
        {Via::Teclado, 5, QStringLiteral("alterar a checagem de outro funcionário")},
        {Via::Rodela, 5, QStringLiteral("alterar a checagem de outro funcionário")},
        {Via::Mouse, 6, QStringLiteral("alterar o rodelamento de outro funcionário")},
        {Via::Teclado, 6, QStringLiteral("alterar o rodelamento de outro funcionário")},
        {Via::Rodela, 6, QStringLiteral("alterar o rodelamento de outro funcionário")},
        // Due at 02:00 of the next day: not on the prescription's day.
        {Via::Teclado, 9, antes},
    };
    // The cases share one window and one row, so each depends on the previous refusal having
    // changed nothing. All four slots are compared after every case, which catches a path that
    // warns and writes anyway.
    for (const auto& c : casos) {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, c.mensagem);
        muda(c.via, c.slot);
        msgs.verifyDone();
        EXPECT_EQ(slot(3), QStringLiteral("H"));
        EXPECT_EQ(slot(5), QStringLiteral("S"));
        EXPECT_EQ(slot(6), QStringLiteral("C"));
        EXPECT_EQ(slot(9), QStringLiteral("H"));
    }
}

// Follows slot 3 from "H" to "S" to "C". The check stores the user in QC3 and the moment in QY3;
// the circle keeps the user but empties QY3. It is allowed because QC3 is already hers, unlike
// slot 6.
TEST_F(AprazamentoJanela, ChecksAndCirclesAreStampedWithTheUserAndTime)
{
    // Exactly the due time: 14:00 is accepted where 13:59 was refused, so the limit itself belongs
    // to the permitted side.
    relogio = QDateTime(dia, QTime(14, 0));
    {
        // Nothing is scripted, since an accepted change is expected to show no message.
        ScriptedMessages msgs;
        muda(Via::Teclado, 3);
    }
    EXPECT_EQ(slot(3), QStringLiteral("S"));
    EXPECT_EQ(slot(3, "QC"), QStringLiteral("7"));
    EXPECT_EQ(valor("SELECT QY3 FROM NOTAMED2 WHERE SEQUENCIA = 9001").toDateTime(), relogio);
    // Circling her own check: hers, without a time.
    relogio = QDateTime(dia, QTime(14, 10));
    {
        ScriptedMessages msgs;
        muda(Via::Rodela, 3);
    }
    EXPECT_EQ(slot(3), QStringLiteral("C"));
    EXPECT_EQ(slot(3, "QC"), QStringLiteral("7"));
    // The clock stood at 14:10 when she circled, yet neither that time nor the 14:00 of the check
    // remains.
    EXPECT_TRUE(valor("SELECT QY3 FROM NOTAMED2 WHERE SEQUENCIA = 9001").isNull());
    // The scheduler comes from QX3, set to 8 in SetUp, and the circling user from QC3, now 7. The
    // two lines are separated by a lone carriage return.
    EXPECT_TRUE(janela->GridControle->item(0, 2 + 3)->toolTip() == QStringLiteral("Aprazado por: 8 - ANA ENFERMEIRA\rRodelado por: 7 - BIA ENFERMEIRA"));
}

// Both windows load slot 3 as "H", then nurse 7 checks it first. Nurse 8's window is stale by
// then, and her click must be refused and not overwrite the stored check.
TEST_F(AprazamentoJanela, TwoNursesOnOneSlotTheSecondIsTold)
{
    // An hour past the due time, so the early-check rule cannot be the cause of the refusal below.
    relogio = QDateTime(dia, QTime(15, 0));
    // Another nurse's window shows the same row.
    loga(8);
    // This window must load before the first nurse's click; loaded after it, it would already show
    // the check and there would be no conflict.
    TCad_Aprasamento outra;
    outra.relogio = [this] { return relogio; };
    outra.w_Paciente->setText(QStringLiteral("1"));
    outra.w_PacienteExit();
    // The login is shared by both windows, so it is switched before each action to decide which
    // nurse the next click belongs to.
    loga(7);
    {
        ScriptedMessages msgs;
        muda(Via::Mouse, 3);
    }
    loga(8);
    {
        ScriptedMessages msgs;
        // The window still holds "H" while the row now holds "S" with QC3 = 7. The difference
        // between what was shown and what is stored triggers this warning.
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("alterado por outro funcionário"));
        Q_EMIT outra.GridControle->cellClicked(0, 2 + 3);
    }
    EXPECT_EQ(slot(3), QStringLiteral("S"));
    // The first nurse's stamp survives. The refused window must also take it over, and its slots
    // array counts from 0, so slot 3 is index 2 there.
    EXPECT_EQ(slot(3, "QC"), QStringLiteral("7"));
    // Her window now shows the winner's check.
    EXPECT_EQ(outra.linhas().value(0).slots[2].qc, 7);
}

// The title is built when the attendance is loaded, so each new INTER4 row needs another
// w_PacienteExit before it can show. The clock stays at 13:59 throughout.
TEST_F(AprazamentoJanela, TheBedOfTheAttendanceByNow)
{
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (3, 'UTI')");
    executa("INSERT INTO LEITOS (LEITO, A_NOME) VALUES (31, 'Leito 01')");
    // A period begun yesterday and followed by no other is the current one, and its ward and bed
    // replace the observation bed.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (1, 1, :P0, '10:00', 31, 3)", {dia.addDays(-1)});
    janela->w_PacienteExit();
    EXPECT_TRUE(janela->NomePaciente->text().endsWith(QStringLiteral(" (Internado) - UTI,Leito 01"))) << s(janela->NomePaciente->text());
    // A period beginning later today: today's periods begun by now count, and there is none.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, LEITO, A_ALA) VALUES (2, 1, :P0, '16:00', 31, 3)", {dia});
    // Once a period dated today exists, yesterday's is no longer used. Today's begins at 16:00,
    // after 13:59, so neither ward nor bed is found and just the comma between them remains.
    janela->w_PacienteExit();
    EXPECT_TRUE(janela->NomePaciente->text().endsWith(QStringLiteral(" (Internado) - ,"))) << s(janela->NomePaciente->text());
}

TEST_F(AprazamentoJanela, StartHourAndNursingNote)
{
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("somente de 0 a 23"));
        // Hours end at 23 here, although the label row writes midnight as 24. The refused text
        // leaves the stored 10 untouched.
        janela->HoraInicioChange(0, QStringLiteral("24"));
    }
    EXPECT_EQ(valor("SELECT HORAINICIO FROM NOTAMED WHERE A_NOTAMED = 500").toInt(), 10);
    // A single digit is accepted and stored as the number 8; the label row pads it to "08" and is
    // rebuilt at once from the new start.
    janela->HoraInicioChange(0, QStringLiteral("8"));
    EXPECT_EQ(valor("SELECT HORAINICIO FROM NOTAMED WHERE A_NOTAMED = 500").toInt(), 8);
    EXPECT_TRUE(janela->Horarios->text().startsWith(QStringLiteral("08  10  12"))) << s(janela->Horarios->text());
    // The text arrives as a menu caption, and its "&" shortcut mark is removed before the note is
    // stored in OBS1.
    janela->ACM1Click(0, QStringLiteral("&Ciente"));
    EXPECT_EQ(valor("SELECT OBS1 FROM NOTAMED2 WHERE SEQUENCIA = 9001").toString(), QStringLiteral("Ciente"));
}

// With the parameter on, a click asks for the checker's code. Answering 8 while 7 is logged in
// passes 8 to the signature callback; its answer 0 stops the check, so the slot stays "H".
TEST_F(AprazamentoJanela, NamingAnotherUserAsTheCheckerNeedsHisSignature)
{
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (7, 'VANTELO', 'PermitirChecar>24h', 'S')");
    // The row above was written straight to the table, so the session's parameters are dropped and
    // the window is built anew, leaving no earlier value in use.
    EsqueceParametrosSessao();
    janela = std::make_unique<TCad_Aprasamento>();
    // A replaced window does not inherit the clock set in SetUp. 15:00 is past slot 3's due time,
    // so the click gets as far as the question about the code.
    janela->relogio = [this] { return QDateTime(dia, QTime(15, 0)); };
    janela->w_Paciente->setText(QStringLiteral("1"));
    janela->w_PacienteExit();
    int pedido = -1;
    // The callback receives the proposed user and returns the one who signed. Recording the
    // argument proves that the signature was asked of user 8, not of the logged-in nurse.
    Sessao().ConfirmaAssinatura = [&pedido](int proposto) {
        pedido = proposto;
        return 0;  // cancelled
    };
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Codigo"), QStringLiteral("8"));
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Enquanto você não assinar"));
        muda(Via::Mouse, 3);
    }
    // The callback refers to a local variable of this test, so it must be removed from the session
    // before the test returns.
    Sessao().ConfirmaAssinatura = nullptr;
    EXPECT_EQ(pedido, 8);
    EXPECT_EQ(slot(3), QStringLiteral("H"));
}

// The section phrases: choosing "Dietas" shows only its phrases, and a new
// one is stored in that section.
TEST_F(AprazamentoJanela, SectionPhrasesBelongToTheChosenSection)
{
    executa("INSERT INTO MODPRESCRICAO (TIPO, DESCRICAO) VALUES (8, 'Dieta branda')");
    executa("INSERT INTO MODPRESCRICAO (TIPO, DESCRICAO) VALUES (0, 'Monitor cardiaco')");
    TCad_Pres pres;
    // The row number in the section list doubles as the TIPO of its phrases. The name is checked
    // first so that row 8 below really means this section.
    ASSERT_EQ(TCad_Pres::Secoes().value(8), QStringLiteral("Dietas"));
    pres.ListBox1->setCurrentRow(8);
    // Two phrases were inserted, but the one with TIPO 0 is filtered out.
    ASSERT_EQ(pres.Modelo->recordCount(), 1);
    EXPECT_EQ(pres.Modelo->fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("Dieta branda"));
    pres.Modelo->append();
    pres.Modelo->fieldByName(QStringLiteral("DESCRICAO"))->setValue(QStringLiteral("Dieta liquida"));
    // The test sets no TIPO on the new record; the 8 read back is filled in from the chosen
    // section.
    pres.Modelo->post();
    EXPECT_EQ(valorGravado("SELECT TIPO FROM MODPRESCRICAO WHERE DESCRICAO = 'Dieta liquida'").toInt(), 8);
}

// Solutions: the search moves to the first name beginning with the text in
// any case; deleting needs the right, which user 1 always has.
TEST_F(AprazamentoJanela, SolutionsSearchAndDeleteRight)
{
    executa("INSERT INTO SOLUCOES (INDICE, NOME) VALUES (9001, 'XAROPE ALFA')");
    executa("INSERT INTO SOLUCOES (INDICE, NOME) VALUES (9002, 'XAROPE BETA')");
    executa("INSERT INTO SOLUCOES (INDICE, NOME) VALUES (9003, 'XAROPE BETA 2')");
    TCad_Solucoes sol;
    sol.show();
    auto* nome = sol.findChild<QLineEdit*>(QStringLiteral("w_Nome"));
    nome->setText(QStringLiteral("xarope b"));
    // "xarope b" skips XAROPE ALFA and fits both 9002 and 9003; the first of them becomes the
    // current record. The deletion further down acts on that record, so the search also decides
    // what is deleted.
    sol.w_NomeExit();
    EXPECT_EQ(sol.Solucoes->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("XAROPE BETA"));
    auto* excluir = sol.findChild<QPushButton*>(QStringLiteral("Excluir"));
    EXPECT_FALSE(excluir->isEnabled());  // user 7 has no rights row
    loga(1);
    // The button's state is worked out in this handler, so after the change of login it is called
    // by hand to make the new user's right take effect.
    sol.DataSourceStateChange();
    EXPECT_TRUE(excluir->isEnabled());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        sol.ExcluirClick();
    }
    // The record the search stopped at is the one that is gone, once the confirmation was answered
    // with yes.
    EXPECT_TRUE(valorGravado("SELECT NOME FROM SOLUCOES WHERE INDICE = 9002").isNull());
}

// Models: a professional not registered is refused; a new model is stamped
// with its author; "Titulos" twice sorts ascending, then descending.
TEST_F(AprazamentoJanela, ModelPrescriptionsByProfessional)
{
    TCad_PrescricaoPadrao mod;
    mod.show();
    auto* medico = mod.findChild<QLineEdit*>(QStringLiteral("w_Medico"));
    medico->setText(QStringLiteral("98765"));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Profissional não Cadastrado"));
        mod.w_MedicoExit();
    }
    // A refused professional leaves the model list closed, so there is nothing to append to until
    // a registered one is entered.
    EXPECT_FALSE(mod.Modelo->active());
    medico->setText(QStringLiteral("1"));
    mod.w_MedicoExit();
    ASSERT_TRUE(mod.Modelo->active());
    // Posted with B before A, so the ascending check cannot pass merely because the records kept
    // their insertion order.
    for (const char* titulo : {"B Pneumonia", "A Asma"}) {
        mod.Modelo->append();
        mod.Modelo->fieldByName(QStringLiteral("PRESCRICAO"))->setValue(500);
        mod.Modelo->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(1);
        mod.Modelo->fieldByName(QStringLiteral("TITULO"))->setValue(QString::fromLatin1(titulo));
        mod.Modelo->post();
    }
    // USER1 is not among the fields set above. It is filled in with the logged-in nurse, not with
    // the professional who owns the model.
    EXPECT_EQ(valorGravado("SELECT USER1 FROM PRESCRICAOMODELO WHERE TITULO = 'A Asma'").toInt(), 7);
    // Each click on the same title reverses the order. The cursor is moved to the first record
    // after each one, because sorting by itself need not leave it there.
    mod.TitleClick(QStringLiteral("TITULO"));
    mod.Modelo->first();
    EXPECT_EQ(mod.Modelo->fieldByName(QStringLiteral("TITULO"))->asString(), QStringLiteral("A Asma"));
    mod.TitleClick(QStringLiteral("TITULO"));
    mod.Modelo->first();
    EXPECT_EQ(mod.Modelo->fieldByName(QStringLiteral("TITULO"))->asString(), QStringLiteral("B Pneumonia"));
}

// Standard hours: one letter per hour, stored in capitals; the generation
// reads the row at once.
TEST_F(AprazamentoJanela, StandardHoursAreOneCapitalLetter)
{
    THorariosPrescricao horarios;
    horarios.show();
    // The dataset belongs to the shared data module, not to the window, so the test posts to it
    // directly once the window has been shown.
    db::DataSet* h = DadosInternacao()->HorariosPresc;
    ASSERT_TRUE(h->active());
    h->append();
    h->fieldByName(QStringLiteral("TIPO"))->setValue(QStringLiteral("MEDICACAO"));
    h->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(QStringLiteral("12/12 h"));
    // One field gets a small letter and the other a capital, so the stored value shows that the
    // conversion happens when the record is posted.
    h->fieldByName(QStringLiteral("HORA05"))->setValue(QStringLiteral("x"));
    h->fieldByName(QStringLiteral("HORA11"))->setValue(QStringLiteral("X"));
    h->post();
    EXPECT_EQ(valorGravado("SELECT HORA05 FROM HORARIOSPRESC WHERE POSOLOGIA = '12/12 h'").toString(), QStringLiteral("X"));
    // The qualification is required: the new variable has the same name as the function and hides
    // it inside its own initializer.
    const auto padrao = aprazamento::padrao(*SGBD()->Fatura, QStringLiteral("MEDICACAO"), QStringLiteral("12/12 h"));
    ASSERT_TRUE(padrao.has_value());
    // From 10: 10h and 22h are slots 1 and 7.
    Selecao esperado{};
    // The HORA fields count in steps of two hours: HORA05 is 10h and HORA11 is 22h. From a start
    // at 10 they fall on indexes (10-10)/2 = 0 and (22-10)/2 = 6.
    esperado[0] = esperado[6] = true;
    EXPECT_EQ(slotsPadrao(10, *padrao), esperado);
}


TEST_F(AprazamentoJanela, HistoryPageShowsThePatientsRecord)
{
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_TRUE(paginas);
    // The record is read after its page is brought to the front, so the pointer and the text are
    // checked in the state a user would see.
    paginas->setCurrentIndex(1);
    ASSERT_TRUE(janela->frProntuario);
    const QString texto = janela->frProntuario->w_ObsTotal()->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Atendimento nº 1"))) << s(texto);
}

// Calls the patient three times with the same button: to a listening TCP panel, to a port where
// nobody listens, and to a web panel. The earlier calls must be finished first, since the button
// stays disabled while a TCP call is under way.
TEST_F(AprazamentoJanela, PatientCallReachesTheTcpPanelAndTheWebPanelAsTheirBytes)
{
    ScriptedMessages mensagens;
    // Trimmed because the expected bytes are compared whole, and padding from the database column
    // would make them differ.
    const QString nome = valor("SELECT P.A_NOME FROM CPS1 C JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE C.CODIGOCPS = 1").toString().trimmed();
    ASSERT_FALSE(nome.isEmpty());
    ASSERT_TRUE(Arquivos::IniConfig && Arquivos::IniUsuario);

    // TCP: user.ini names no panel, so config.ini's; always panel 51.
    QTcpServer painel;
    // No port is given, so the system picks a free one. It is written to the configuration below,
    // which avoids clashing with anything else on the machine.
    ASSERT_TRUE(painel.listen(QHostAddress::LocalHost));
    Arquivos::IniUsuario->writeString("chamador", "ip", "");
    Arquivos::IniConfig->writeString("chamador", "ip", "127.0.0.1");
    Arquivos::IniConfig->writeString("chamador", "porta", QString::number(painel.serverPort()));
    QByteArray recebido;
    QObject::connect(&painel, &QTcpServer::newConnection, [&] {
        QTcpSocket* c = painel.nextPendingConnection();
        // The bytes are added up because TCP may deliver one message in several pieces.
        QObject::connect(c, &QTcpSocket::readyRead, [c, &recebido] { recebido += c->readAll(); });
    });
    janela->ChamarPaciente->click();
    EXPECT_FALSE(janela->ChamarPaciente->isEnabled());
    // Panel and caller run in the same thread, so the waiting macro has to keep the event loop
    // turning for the connection to happen at all. The name goes in Latin-1, one byte per accented
    // letter.
    QTRY_COMPARE_WITH_TIMEOUT(recebido, QByteArray("MD*51") + nome.toLatin1(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(janela->ChamarPaciente->isEnabled(), 3000);

    // Nobody listening: one warning.
    Arquivos::IniConfig->writeString("chamador", "porta", QString::number(tav::nettest::freePort()));
    mensagens.expect(ui::MsgKind::Warning, "Painel de Chamada Ocupado. tentar\rNovamente em instantes");
    janela->ChamarPaciente->click();
    // Waiting a fixed time, and not just until the first warning, also gives a repeated warning
    // the chance to appear.
    QTest::qWait(500);
    mensagens.verifyDone();
    QTRY_VERIFY_WITH_TIMEOUT(janela->ChamarPaciente->isEnabled(), 3000);

    // Web panel: the form with the room of user.ini and the panel's login from the parameters.
    tav::nettest::HttpServer web;
    web.answer({200, "Paciente chamado", "text/plain"});
    // Once this parameter holds an address, the call goes to the web panel even though the TCP
    // settings are still present.
    parametro(QStringLiteral("painelweb"), web.baseUrl());
    parametro(QStringLiteral("painelwebusuario"), QStringLiteral("painel"));
    parametro(QStringLiteral("painelwebsenha"), QStringLiteral("s3gredo"));
    Arquivos::IniUsuario->writeString("main", "consultorio", "05");
    const QString cnpj = valor("SELECT CNPJ FROM EMPRESAS WHERE CODIGO = 1").toString().trimmed();
    mensagens.expect(ui::MsgKind::Information, "Paciente chamado");
    janela->ChamarPaciente->click();
    // Checked right after the click with no wait: the web call has been answered and its text
    // shown by the time click returns.
    mensagens.verifyDone();
    ASSERT_EQ(web.calls().size(), 1u);
    const tav::nettest::HttpCall c = web.calls().front();
    EXPECT_EQ(c.method, "POST");
    EXPECT_EQ(c.path, "/integracaodesktop.asp");
    EXPECT_EQ(c.header("USUARIO"), "painel");
    EXPECT_EQ(c.header("SENHA"), "s3gredo");
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // The whole body is compared, so the order of the fields matters too. Name and CNPJ are
    // percent-encoded, and the login is absent because it travels in the headers.
    EXPECT_EQ(c.body, s(QStringLiteral("NOMEPACIENTE=") + enc(nome) + QStringLiteral("&SALA=05&CNPJ=") + enc(cnpj) + QStringLiteral("&CODIGOCPS=1")));
    // The room and the panel address are emptied again so that they do not steer later calls to
    // the web panel.
    Arquivos::IniUsuario->writeString("main", "consultorio", "");
    parametro(QStringLiteral("painelweb"), QString());
}


// The signing service on 127.0.0.1 over HTTPS, trusted by the test.
TEST_F(AprazamentoJanela, SigningTheScheduleChecksItsOwnHashAndTheCheckSignsTheCurrentRow)
{
    // The nurse says she signed in the service's page.
    assinatura::setMostraPagina([](const QString&) { return true; });
    // Restores the page hook from a destructor, because a failed ASSERT leaves the function early
    // and would skip an ordinary call at the end.
    struct Volta {
        ~Volta() { assinatura::setMostraPagina({}); }
    } volta;
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    tav::nettest::HttpServer servidor(&cert);
    net::setTrustedCaFile(cert.certFile());
    parametro(QStringLiteral("WEBSERVICEPD"), servidor.baseUrl());
    executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'tok-1', CNPJ = '11222333000181'");
    // The update above went around the already open company dataset, so it is refreshed to see the
    // new token and CNPJ.
    DadosEmpresa()->Empresas->refresh();
    executa("UPDATE USUARIOS SET A_CPF = '55566677788' WHERE CODIGO = 7");
    executa("UPDATE PACIENTE SET A_CPF = NULL, MATRICULA = 'M55' WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    // The prescription itself was signed by its physician (HASH); its schedule was not.
    executa("UPDATE NOTAMED SET HASH = 'med-1' WHERE A_NOTAMED = 500");
    // Slots 1 and 2 are given states and the other ten are left null, which shows how empty slots
    // are written in the signed text.
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, MEDICAMENT, QUANTIDADE, VIA, POSOLOGIA, SENECESSARIO, OK1, OK2) "
            "VALUES (9002, 500, 2, 'Ondansetrona', 1, 'EV', '8/8 h', 'S', 'H', 'S')");
    // A monitoring item becomes the third grid row. It is neither a medicine nor an exam, so it
    // can be seen in the schedule but its check cannot be signed.
    executa("INSERT INTO NOTAMED5 (SEQUENCIA, PRESCRICAO, MONITORIZACAO) VALUES (9003, 500, 'Oximetria')");
    janela->w_PacienteExit();
    ASSERT_EQ(janela->linhas().size(), 3);
    // Decodes request i: the body is JSON whose "data" field is a second JSON object in base64. An
    // index past the last call throws, which fails the test instead of reading a wrong request.
    const auto documento = [&servidor](size_t i) {
        const QJsonObject envio = QJsonDocument::fromJson(QByteArray::fromStdString(servidor.calls().at(i).body)).object();
        return QJsonDocument::fromJson(QByteArray::fromBase64(envio.value(QStringLiteral("data")).toString().toLatin1())).object();
    };
    // The signed text is base64 once more inside that object, this time holding UTF-8.
    const auto conteudo = [](const QJsonObject& registro) {
        return QString::fromUtf8(QByteArray::fromBase64(registro.value(QStringLiteral("CONTEUDO")).toString().toLatin1()));
    };
    auto* assinarAprazamento = janela->findChild<QPushButton*>(QStringLiteral("BitBtn4"));
    auto* assinarChecagem = janela->findChild<QPushButton*>(QStringLiteral("BotaoAssinar"));
    ASSERT_TRUE(assinarAprazamento && assinarChecagem);
    {
        ScriptedMessages mensagens;
        // The schedule needs the patient's CPF; the membership number is not enough.
        mensagens.expect(ui::MsgKind::Warning, "Necessário CPF do paciente");
        assinarAprazamento->click();
        mensagens.verifyDone();
    }
    executa("UPDATE PACIENTE SET A_CPF = '98765432100' WHERE CODIGOPAC = (SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = 1)");
    servidor.answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000042","hash":"ap12"})"});
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        assinarAprazamento->click();
    }
    // The schedule's hash goes to HASH2. The physician's HASH on the same row neither blocks the
    // signing nor counts as the schedule's signature.
    EXPECT_EQ(valorGravado("SELECT HASH2 FROM NOTAMED WHERE A_NOTAMED = 500").toString(), QStringLiteral("ap12"));
    // One signing makes two requests, with the document in the first. Hence the schedule's
    // document is request 0 and that of the next signing is request 2.
    ASSERT_EQ(servidor.calls().size(), 2u);
    EXPECT_EQ(servidor.calls()[0].header("Authorization"), "Bearer tok-1");
    const QJsonObject apraz = documento(0);
    EXPECT_EQ(s(apraz.value(QStringLiteral("TABELA")).toString()), "NOTAMED");
    EXPECT_EQ(s(apraz.value(QStringLiteral("CHAVE")).toString()), "500");
    // An empty quantity keeps its comma, but an empty route disappears together with its own, so
    // the first line reads "Dipirona,, 6/6 h". The monitoring item is left out.
    EXPECT_EQ(s(conteudo(apraz)), "1 - Dipirona,, 6/6 h, \r\n2 - Ondansetrona,1, EV, 8/8 h, se necessário, \r\n");
    {
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Warning, "Prontuário já foi assinado digitalmente anteriormente");
        assinarAprazamento->click();
        mensagens.verifyDone();
    }
    // The refusal comes before anything is sent, so the count of requests stays where the first
    // signing left it.
    EXPECT_EQ(servidor.calls().size(), 2u);

    // The check of the row the nurse stands on, whatever row was shown last.
    servidor.answer({200, R"({"code":"200","url":"https://assina.test/p?reg=REG000000043","hash":"ck34"})"});
    // Row 1 is the second medicine, 9002. The hash must land on it, while row 9001 stays without
    // one.
    janela->GridControle->setCurrentCell(1, 5);
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        assinarChecagem->click();
    }
    EXPECT_EQ(valorGravado("SELECT HASH3 FROM NOTAMED2 WHERE SEQUENCIA = 9002").toString(), QStringLiteral("ck34"));
    EXPECT_TRUE(valorGravado("SELECT HASH3 FROM NOTAMED2 WHERE SEQUENCIA = 9001").isNull());
    ASSERT_EQ(servidor.calls().size(), 4u);
    const QJsonObject checagem = documento(2);
    EXPECT_EQ(s(checagem.value(QStringLiteral("TABELA")).toString()), "NOTAMED2");
    EXPECT_EQ(s(checagem.value(QStringLiteral("CHAVE")).toString()), "9002");
    EXPECT_EQ(s(checagem.value(QStringLiteral("PROFISSIONAL")).toString()), "55566677788");
    // Numbering restarts at 1 because the document covers a single row, and the twelve slot states
    // are appended. The ten null slots appear as "N".
    EXPECT_EQ(s(conteudo(checagem)), "1 - Ondansetrona,1, EV, 8/8 h, se necessário, [H,S,N,N,N,N,N,N,N,N,N,N]\r\n");
    {
        ScriptedMessages mensagens;
        mensagens.expect(ui::MsgKind::Warning, "Item de medicação já foi assinado digitalmente anteriormente");
        assinarChecagem->click();
        mensagens.verifyDone();
        // Moves to the monitoring item, which is refused for its kind and not for an earlier
        // signature.
        janela->GridControle->setCurrentCell(2, 5);
        mensagens.expect(ui::MsgKind::Warning, "Só é Possivel para medicações e exames");
        assinarChecagem->click();
        mensagens.verifyDone();
    }
    EXPECT_EQ(servidor.calls().size(), 4u);
    net::setTrustedCaFile({});
}


TEST_F(AprazamentoJanela, PrescriptionPrintAndItsPartAlwaysToThePrinter)
{
    std::vector<std::pair<QString, bool>> saidas;
    // Collects what would be shown or printed as pairs: the document's text and whether it goes
    // straight to the printer.
    receita::setMostrador([&saidas](const report::Document& doc, bool direto) {
        saidas.emplace_back(report::captureText(doc).texts().join(QLatin1Char('|')), direto);
    });
    // The print lists a prescription of a known professional.
    executa("UPDATE NOTAMED SET A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS ORDER BY A_MEDICOS) WHERE A_NOTAMED = 500");
    // PARCELA puts the two medicines in different parts, so a partial print can be told from a
    // full one by which names it holds.
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE SEQUENCIA = 9001");
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, MEDICAMENT, POSOLOGIA, PARCELA) VALUES (9002, 500, 2, 'Ondansetrona', '8/8 h', 2)");
    auto* imprime = janela->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* parcial = janela->findChild<QPushButton*>(QStringLiteral("BotaoParcial"));
    auto* direto = janela->findChild<QCheckBox*>(QStringLiteral("DiretoImpressora"));
    ASSERT_TRUE(imprime && parcial && direto);
    ScriptedMessages mensagens;
    // The same button is pressed with the box clear and then ticked; the second value of each pair
    // must follow the box.
    imprime->click();
    direto->setChecked(true);
    imprime->click();
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_FALSE(saidas[0].second);
    EXPECT_TRUE(saidas[1].second);
    EXPECT_TRUE(saidas[0].first.contains(QStringLiteral("Dipirona")) && saidas[0].first.contains(QStringLiteral("Ondansetrona"))) << s(saidas[0].first);

    // A part that is not a number prints nothing; part 2 lists only its medicine, printed.
    mensagens.expectInput("Parte", QStringLiteral("dois"));
    // The word is refused as a number, and the print is abandoned with the list still at two
    // documents.
    mensagens.expect(ui::MsgKind::Error, "não é um número inteiro válido");
    parcial->click();
    mensagens.verifyDone();
    EXPECT_EQ(saidas.size(), 2u);
    // The box is cleared so that the printer flag of the partial print cannot come from it: a part
    // goes to the printer regardless.
    direto->setChecked(false);
    // A discharge date brings a warning ahead of the question about the part, but it does not stop
    // the print.
    executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 1", {QDate(2026, 3, 10)});
    mensagens.expect(ui::MsgKind::Warning, "Atenção!!! Paciente se Encontra de Alta!");
    mensagens.expectInput("Parte", QStringLiteral("2"));
    parcial->click();
    mensagens.verifyDone();
    ASSERT_EQ(saidas.size(), 3u);
    EXPECT_TRUE(saidas[2].second);
    EXPECT_TRUE(saidas[2].first.contains(QStringLiteral("Ondansetrona"))) << s(saidas[2].first);
    EXPECT_FALSE(saidas[2].first.contains(QStringLiteral("Dipirona"))) << s(saidas[2].first);
    // The controlled-substance prescription is previewed.
    auto* controlados = janela->findChild<QPushButton*>(QStringLiteral("BitBtn5"));
    ASSERT_TRUE(controlados);
    controlados->click();
    ASSERT_EQ(saidas.size(), 4u);
    EXPECT_FALSE(saidas[3].second);
    EXPECT_TRUE(saidas[3].first.contains(QStringLiteral("Data: 10/03/2026"))) << s(saidas[3].first);
    // The hook writes to a local vector, so it has to be removed before the test ends.
    receita::setMostrador({});
}


TEST_F(AprazamentoJanela, PrescriptionListByTypeRefreshedOnlyInFrontOpensAndMarksTheAttendance)
{
    executa("UPDATE NOTAMED SET A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS ORDER BY A_MEDICOS) WHERE A_NOTAMED = 500");
    executa("UPDATE NOTAMED2 SET PARCELA = 1 WHERE SEQUENCIA = 9001");
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, MEDICAMENT, PARCELA) VALUES (9002, 500, 2, 'Ondansetrona', 2)");
    TPaginaPrescricoes* pagina = janela->PaginaPrescricoes;
    ASSERT_TRUE(pagina);
    auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    paginas->setCurrentIndex(1);
    // The refresh timer runs while this page is in front and stops when another one is chosen, so
    // a hidden list does not keep querying every 45 seconds.
    EXPECT_TRUE(pagina->Atualizar->isActive());
    EXPECT_EQ(pagina->Atualizar->interval(), 45000);
    paginas->setCurrentIndex(2);
    EXPECT_FALSE(pagina->Atualizar->isActive());
    paginas->setCurrentIndex(1);

    pagina->findChild<QDateEdit*>(QStringLiteral("w_Inicio"))->setDate(QDate(2026, 3, 9));
    pagina->findChild<QDateEdit*>(QStringLiteral("w_Fim"))->setDate(QDate(2026, 3, 10));
    auto* tipo = pagina->findChild<QComboBox*>(QStringLiteral("w_Tipo"));
    // Applies a type and returns how many rows are listed. Both handlers are called by hand, the
    // type's before the search, so that the search uses the new type.
    const auto lista = [&](const QString& t) {
        tipo->setCurrentText(t);
        pagina->w_TipoClick();
        pagina->w_ProcessaClick();
        return pagina->linhas().size();
    };
    // An inpatient attendance: one row per medicine part under "Internamento" and "Todos".
    EXPECT_EQ(lista(QStringLiteral("Emergência")), 0);
    // SetUp gave the attendance CODIGOPLA 3, while the emergency filter takes 1 or 2, hence no
    // rows there. Here the two rows are parts 1 and 2 of the same prescription.
    EXPECT_EQ(lista(QStringLiteral("Internamento")), 2);
    EXPECT_EQ(lista(QStringLiteral("Todos")), 2);
    const struct {
        const char* g;
        QColor cor;
    } cores[] = {{"O", Qt::red}, {"L", QColor(255, 128, 64)}, {"A", Qt::yellow}, {"Z", Qt::blue}, {"E", Qt::green}, {"B", QColor(192, 192, 192)}, {"X", Qt::white}};
    for (const auto& c : cores) EXPECT_EQ(listaprescricoes::corGravidade(QString::fromLatin1(c.g)), c.cor) << c.g;
    EXPECT_EQ(s(listaprescricoes::filtroTipo(QStringLiteral("Emergência"), true)),
              " AND (C.DATASAIDA IS NULL) AND ((C.CODIGOPLA=1) OR (C.CODIGOPLA=2))   AND (C.ESTADO<>4)");

    // Re-evaluation: refused for a concluded attendance, set for one in progress.
    ScriptedMessages mensagens;
    pagina->DbAltGrid2->setCurrentCell(0, 0);
    // Changed after the list was filled, as is the 3 set further down. One click is refused and
    // the other accepted, so the state stored at the moment of the click decides.
    executa("UPDATE CPS1 SET ESTADO = 4 WHERE CODIGOCPS = 1");
    mensagens.expect(ui::MsgKind::Information, "O atendimento não esta em andamento\rvocê não pode colocar em reavaliação");
    pagina->SpeedButton5Click();
    mensagens.verifyDone();
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 4);
    executa("UPDATE CPS1 SET ESTADO = 3 WHERE CODIGOCPS = 1");
    // The list's actions work on its current row, so the row is chosen again before each of them.
    pagina->DbAltGrid2->setCurrentCell(0, 0);
    mensagens.expect(ui::MsgKind::Confirmation, "pronto\rpara reavaliação profissional?", ui::Answer::Yes);
    pagina->SpeedButton5Click();
    mensagens.verifyDone();
    // A confirmed re-evaluation moves the attendance from state 3 to 8. It is put back to 3
    // afterwards so that the schedule page's button can be tried from the same start.
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 8);

    // The schedule page's own button works on the attendance shown there.
    executa("UPDATE CPS1 SET ESTADO = 3 WHERE CODIGOCPS = 1");
    mensagens.expect(ui::MsgKind::Confirmation, "pronto\rpara reavaliação profissional?", ui::Answer::Yes);
    janela->findChild<QPushButton*>(QStringLiteral("SpeedButton6"))->click();
    mensagens.verifyDone();
    EXPECT_EQ(valorGravado("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 8);

    // The list's print leaves the exams out.
    {
        std::vector<report::Document> impressos;
        // This hook keeps the document itself, not its text, so that it can be examined after the
        // hook has been removed.
        receita::setMostrador([&impressos](const report::Document& doc, bool) { impressos.push_back(doc); });
        pagina->DbAltGrid2->setCurrentCell(0, 0);
        pagina->w_ImprimeClick();
        receita::setMostrador({});
        ASSERT_EQ(impressos.size(), 1u);
        EXPECT_TRUE(report::captureText(impressos[0]).contains(QStringLiteral("Prescrição 500")));
    }

    // The risk classification of the listed attendance, read only.
    bool somenteLeitura = false;
    // Examines the dialog's panels in place of showing it, so the test does not stop at a modal
    // window. The flag turns true inside the hook, so a dialog that never came would fail the test
    // as well.
    pagina->mostraDialogo = [&somenteLeitura](QDialog* d) {
        somenteLeitura = true;
        for (const char* n : {"Panel1", "Panel7", "Panel10", "Panel12", "DBMemo4"}) {
            QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(n));
            // A missing widget makes the result false before isEnabled is reached, so a renamed
            // panel counts as a failure and does not crash.
            somenteLeitura = somenteLeitura && w && !w->isEnabled();
        }
        return 0;
    };
    // Emptied first, so the "1" found afterwards must have been put there by the button and not
    // left over from SetUp.
    janela->w_Paciente->clear();
    pagina->DbAltGrid2->setCurrentCell(0, 0);
    pagina->BitBtn2Click();
    EXPECT_TRUE(somenteLeitura);
    EXPECT_EQ(s(janela->w_Paciente->text()), "1");

    // The professional attendance sheets: front and back in one duplex job.
    std::vector<report::Document> fichas;
    receita::setMostrador([&fichas](const report::Document& doc, bool) { fichas.push_back(doc); });
    pagina->DbAltGrid2->setCurrentCell(0, 0);
    pagina->BitBtn3Click();
    receita::setMostrador({});
    ASSERT_EQ(fichas.size(), 1u);
    // Front and back have to be pages of one document for duplex printing to put them on the same
    // sheet; two separate jobs would come out on two sheets.
    EXPECT_TRUE(fichas[0].duplex);
    EXPECT_GE(fichas[0].pageCount(), 2);

    // A double click opens the attendance on the schedule page.
    janela->w_Paciente->clear();
    // The double click has to do three things: bring the schedule page to the front, fill in the
    // attendance and, because the list is now hidden, stop its timer.
    Q_EMIT pagina->DbAltGrid2->cellDoubleClicked(0, 1);
    EXPECT_EQ(paginas->currentIndex(), 0);
    EXPECT_EQ(s(janela->w_Paciente->text()), "1");
    EXPECT_FALSE(pagina->Atualizar->isActive());
}


// Prescription 500 (10/03 08:00, start 10): slot 3 scheduled (14:00), 5
// given (18:00), 6 circled (20:00), 9 scheduled (02:00 of 11/03), the rest
// "N". Prescription 501, two days before the clock's day, has a dose at 10:00.
TEST_F(AprazamentoJanela, ItemsByHourOfADayWindowAndWards)
{
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, IMPRESSO, HORAINICIO) VALUES (501, 1, :P0, 'S', 10)", {QDateTime(QDate(2026, 3, 8), QTime(8, 0))});
    executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, MEDICAMENT, OK1) VALUES (9101, 501, 'Antiga', 'H')");
    TPaginaItensHorario* pagina = janela->PaginaItensHorario;
    ASSERT_TRUE(pagina);
    janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    // Joins the due times in list order, so one comparison checks which items are present, how
    // many there are and how they are sorted.
    const auto horas = [pagina] {
        QStringList r;
        for (const TPaginaItensHorario::Item& i : pagina->itens()) r << i.dataHora;
        return r.join(QLatin1Char(';'));
    };
    pagina->setDia(QDate(2026, 3, 10));
    // 24 asks for the whole day and not an hour. Scheduled, given and circled slots are all
    // listed, while those marked "N" are not.
    pagina->HorarioClick(24);
    EXPECT_EQ(s(horas()), "10/03/2026 14:00;10/03/2026 18:00;10/03/2026 20:00");
    pagina->HorarioClick(14);
    // An hour button covers two hours, ending one minute before the next: 14 gives 14:00 to 15:59.
    EXPECT_EQ(s(pagina->inicioJanela() + QLatin1Char('-') + pagina->fimJanela()), "14:00-15:59");
    EXPECT_EQ(s(horas()), "10/03/2026 14:00");
    pagina->HorarioClick(16);
    // 16:00 is slot 4, which is "N", so its window is empty even though the prescription has doses
    // before and after it.
    EXPECT_EQ(s(horas()), "");
    pagina->setDia(QDate(2026, 3, 11));
    pagina->HorarioClick(24);
    // Items are placed by the day they fall due, not by the prescription's date: slot 9 of the
    // prescription of the 10th belongs to the 11th.
    EXPECT_EQ(s(horas()), "11/03/2026 02:00");
    // Two days before the clock's day is outside the procedure's period.
    pagina->setDia(QDate(2026, 3, 8));
    pagina->HorarioClick(24);
    EXPECT_EQ(s(horas()), "");

    // A suspended item reads red.
    executa("UPDATE NOTAMED2 SET SUSPENSO = 'S' WHERE SEQUENCIA = 9001");
    pagina->setDia(QDate(2026, 3, 10));
    // The row's colour is set when the list is filled, so the hour is chosen again after the
    // update.
    pagina->HorarioClick(14);
    ASSERT_EQ(pagina->CheckDBGrid1->rowCount(), 1);
    EXPECT_EQ(pagina->CheckDBGrid1->item(0, 5)->foreground().color(), QColor(Qt::red));

    // Wards: only patients whose latest bed is in a ticked ward.
    const int ala = valor("SELECT FIRST 1 A_ALA FROM ALAS ORDER BY A_ALA").toInt();
    // Places the patient in the first registered ward, with no bed number; the ward filter needs
    // just the A_ALA of the period.
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA) VALUES (1, :P0, '08:00', :P1)", {QDate(2026, 3, 9), ala});
    pagina->mostrada();
    auto* todas = pagina->findChild<QCheckBox*>(QStringLiteral("TodasAlas"));
    auto* alas = pagina->findChild<QListWidget*>(QStringLiteral("clbTipo1"));
    ASSERT_TRUE(todas && alas && alas->count() > 0);
    // The individual ticks count once "all wards" is off.
    todas->setChecked(false);
    for (int i = 0; i < alas->count(); ++i)
        alas->item(i)->setCheckState(alas->item(i)->data(Qt::UserRole).toInt() == ala ? Qt::Unchecked : Qt::Checked);
    // First every ward except the patient's is ticked and nothing may remain; then the ticks are
    // reversed. Together the two show that the filter follows the patient's ward.
    pagina->BotaoConsultaAprazaClick();
    EXPECT_EQ(s(horas()), "");
    for (int i = 0; i < alas->count(); ++i) alas->item(i)->setCheckState(alas->item(i)->data(Qt::UserRole).toInt() == ala ? Qt::Checked : Qt::Unchecked);
    pagina->BotaoConsultaAprazaClick();
    // The day and the 14:00 window chosen earlier still apply, which is why the doses of 18:00 and
    // 20:00 do not come back with the ward.
    EXPECT_EQ(s(horas()), "10/03/2026 14:00");
}


TEST_F(AprazamentoJanela, CloudSigningWritesThePrescriptionPdfAndOpensTheSignerOnIt)
{
    executa("UPDATE NOTAMED SET A_MEDICOS = (SELECT FIRST 1 A_MEDICOS FROM MEDICOS ORDER BY A_MEDICOS) WHERE A_NOTAMED = 500");
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // With a client id present, the schedule's signing button takes the cloud route: it writes a
    // PDF and opens the signer's page on it. The other parameters give the signer's address and
    // the folder that receives the file.
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente-9"));
    parametro(QStringLiteral("safeid_enderecoassinador"), QStringLiteral("https://assina.example"));
    parametro(QStringLiteral("pasta_prontuario"), pasta.path());
    // Carries a client secret on purpose, so that the last check can show it is left out of the
    // address that is opened.
    Dados()->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo&SafeID_client_id=cliente-9&usuario=7");
    QList<QUrl> abertos;
    // Records the address and reports success, so no browser is started during the test.
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos << u;
        return true;
    });
    int impressos = 0;
    receita::setMostrador([&impressos](const report::Document&, bool) { ++impressos; });
    {
        ScriptedMessages mensagens;
        mensagens.allowAny();
        janela->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
    }
    // Both hooks refer to local variables and are removed as soon as the click is over, before the
    // results are examined.
    setAbridorDeDocumentos({});
    receita::setMostrador({});
    Dados()->urlAssinaturaEletronica.clear();
    // Emptied so that the same button does not stay on the cloud route for whatever runs next.
    parametro(QStringLiteral("SafeID_client_id"), QString());
    // The folder is named after the attendance and the file after the prescription. The temporary
    // folder is deleted at the end of the test, so the file is looked for while pasta is still
    // alive.
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("prontuario_1/aprazamento_500.pdf"))));
    EXPECT_EQ(impressos, 1);
    ASSERT_EQ(abertos.size(), 1);
    // The name "\\prontuario_1\\\\aprazamento_500", percent-encoded.
    const QString endereco = QString::fromLatin1(abertos.first().toEncoded());
    EXPECT_TRUE(endereco.startsWith(QStringLiteral("https://assina.example/qrcode.php?tipofolha=retrato&nomearquivo=%5Cprontuario_1%5C%5Caprazamento_500&")))
        << s(endereco);
    EXPECT_FALSE(endereco.contains(QStringLiteral("segredo"))) << s(endereco);
}

}  // namespace
