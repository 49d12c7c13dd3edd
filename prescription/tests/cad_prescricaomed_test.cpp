// The prescription window driven as a physician drives it: a prescription
// created for an inpatient attendance, saved, found again, edited and
// deleted; the header's refusals; one workstation at a time editing a
// prescription; the intercurrence; the re-login.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosUsuarios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/Cad_Apache.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/PrescricaoRegras.h"
#include "surgery/OPME.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendances of MARIA: 1 outpatient (the fixture's), 2 admitted since
// yesterday, 3 emergency of today, 4 admitted and discharged. User 7 is
// the physician 1, with every right to the window; user 8 another one.
class Prescricao : public AtendimentoFixture {
protected:
    // The order counts: rows, rights and the parameter are stored first, then the user enters, and
    // the window is built last, so it starts with a logged user whose rights are already loaded.
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("Prescricao"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (8, 'DRA OUTRA', 'DRA. OUTRA', 'OUTRA', 'S', 2)");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. OUTRA', 'S')");
        });
        // Admitted a day ago to the minute: one day of stay.
        const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
        // Each text fills the first three columns, CODIGOCPS, CODIGOPLA and DATASAIDA: "2, 3,
        // NULL" is attendance 2 of plan 3 with no discharge, "4, 3, CURRENT_DATE" one discharged
        // today. The other columns are shared, including the patient 1 and the same admission
        // moment for all three.
        const char* atendimentos[] = {"2, 3, NULL", "3, 2, NULL", "4, 3, CURRENT_DATE"};
        for (const char* a : atendimentos)
            executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, DATASAIDA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, "
                                   "A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, A_CID) VALUES (%1, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1, 'J18')")
                        .arg(QLatin1String(a)),
                    {ontem});
        // This row has to exist before entra(), which loads the rights from the table. A test that
        // changes it later must call CarregaAcessos again.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        parametro("ObgProrrogacao", "N");
        entra(7);
        // Created before the window and released after it, so that a message raised at any time in
        // the window's life finds the script in place.
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AplicaDireitos();
    }
    // Released in the reverse order of SetUp: the window goes while the messages, the session and
    // the database it works with still exist. Resetting the session also drops a Reautentica
    // function left by a test.
    void TearDown() override
    {
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    // Sets the four things that make someone the current user: the session's code, the logged
    // user's record, the rights and the physician. User 7 becomes physician 1; whoever else enters
    // becomes physician 2, which fits user 8 only.
    void entra(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        CarregaAcessos(usuario);
        Dados()->medicoatualsistema = usuario == 7 ? QStringLiteral("1") : QStringLiteral("2");
    }
    // Asked of janela on each call and not kept, so the helpers still work after a test replaces
    // the window with a new one.
    db::DataSet* nota() const { return janela->NotaMed; }
    // Assigning the value runs the field's own checks, as typing would. A refused value shows its
    // message and leaves as db::Abort, so a test that expects a refusal must wrap the call.
    void poe(const char* campo, const QVariant& v) { nota()->fieldByName(QLatin1String(campo))->setValue(v); }
    QString campo(const char* nome) const { return nota()->fieldByName(QLatin1String(nome))->asString().trimmed(); }
    // An empty dataset gives 0, so asserting that the number is greater than 0 proves that a
    // prescription is really shown.
    int numero() const { return nota()->isEmpty() ? 0 : nota()->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(); }
    // QPushButton::click does nothing on a disabled button, so a click made here respects the
    // enabled state as a user's click does. Calling the handler directly would skip it.
    void clica(const char* botao) { janela->controle<QPushButton>(botao)->click(); }
    // A prescription of the attendance written through the window; its number.
    int nova(int cps)
    {
        // Starts the insertion; the attendance is the only field set here, so physician, user,
        // rest and the others come from the window's defaults. Confirmar then saves and must bring
        // the dataset back to Browse.
        janela->este1Click();
        poe("CODIGOCPS", cps);
        clica("Confirmar");
        // EXPECT and not ASSERT, because ASSERT works only in functions that return void. On
        // failure the transcript tells which message stopped the saving.
        EXPECT_EQ(nota()->state(), db::State::Browse) << s(mensagens->transcript());
        return numero();
    }
    // A prescription stored as another workstation stores it.
    void gravada(int numero, int cps, const QDateTime& quando, int usuario = 7, const char* impresso = "")
    {
        // Goes straight to the table, so none of the window's checks or defaults apply, and the
        // window sees the row only when it searches or opens a list. The user fills both USER1 and
        // CODIGO, while the physician stays 1 even when the user is not 7.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, IMPRESSO, INTERCORRENCIA) "
                "VALUES (:P0, :P1, :P2, 1, :P3, :P3, 10, :P4, 'N')",
                {numero, cps, quando, usuario, QString::fromLatin1(impresso)});
    }
    // The tests tell two results apart: an invalid QVariant means that no row was found, while
    // isNull is asked of a column in a row that exists.
    QVariant gravado(const QString& sql) { return valorGravado(sql); }

    // Declared before janela because members are destroyed in reverse order: even without TearDown
    // the window would go first.
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
};

// One long run on purpose: the steps share prescription n and, from the search on, prescription
// 900, and each starts from the one the step before left on screen.
TEST_F(Prescricao, CreatedForAnInpatientSavedFoundEditedAndDeleted)
{
    const int n = nova(2);
    ASSERT_GT(n, 0);
    // In SQL a NULL in a concatenation makes the whole text NULL, so one comparison also proves
    // that none of the six columns was left empty. The result reads attendance 2, physician 1,
    // user 7, then the defaults.
    EXPECT_EQ(gravado(QStringLiteral("SELECT CODIGOCPS || '/' || A_MEDICOS || '/' || USER1 || '/' || REPOUSO || '/' || PARACASA || '/' || "
                                     "INTERCORRENCIA FROM NOTAMED WHERE A_NOTAMED = %1").arg(n))
                  .toString()
                  .toStdString(),
              "2/1/7/No Leito/N/N");
    // The attendance's first prescription: its schedule starts at the hour it was written, and is valid from then on.
    EXPECT_FALSE(gravado(QStringLiteral("SELECT HORAINICIO FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).isNull());
    // The row comes back only if the validity ends after it starts; a NULL in either date also
    // gives no row and fails the check.
    EXPECT_TRUE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED WHERE A_NOTAMED = %1 AND DATAHORAVALIDADE > DATAHORAVALIDADEINI").arg(n)).isValid());
    EXPECT_EQ(s(janela->controle<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_TRUE(janela->controle<QPlainTextEdit>("w_NomePaciente")->toPlainText().startsWith(QStringLiteral("MARIA")));
    // The fixture admits the patient exactly one day before now, which is where the 1 comes from.
    EXPECT_TRUE(janela->controle<QPlainTextEdit>("w_NomePaciente")->toPlainText().contains(QStringLiteral("permanência 1 dia(s)")));

    // Another prescription is found by number, and this one again.
    gravada(900, 2, QDateTime::currentDateTime());
    // The answer is scripted before the click, because the question is asked and answered while
    // the click is still running.
    mensagens->expectInput("Codigo...", QStringLiteral("900"));
    clica("BotaoCodigo");
    EXPECT_EQ(numero(), 900) << s(mensagens->transcript()) << mensagens->inputs().size();
    // No prescription 555 exists: the search must warn and leave 900 on screen, not an empty
    // window.
    mensagens->expectInput("Codigo...", QStringLiteral("555"));
    mensagens->expect(ui::MsgKind::Warning, "Registro não Encontrado!");
    clica("BotaoCodigo");
    EXPECT_EQ(numero(), 900);
    janela->AbrePrescricao(n);
    EXPECT_EQ(numero(), n);

    // From the attendance's list and from the day's list.
    auto* abas = janela->controle<QTabWidget>("PageControl1");
    abas->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricao"));
    // The two are n and 900, both of attendance 2. The list opens positioned on 900, so the double
    // click below needs no search and must bring that one back to the header tab.
    ASSERT_EQ(janela->ListaPrescricao->recordCount(), 2);
    EXPECT_EQ(janela->ListaPrescricao->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), 900);
    janela->GridListaPrescricoesDblClick();
    EXPECT_EQ(numero(), 900);
    EXPECT_EQ(abas->currentWidget(), janela->controle<QWidget>("Tela3"));
    abas->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricaoTodas"));
    // The day's list holds both prescriptions, and a double click opens the current row, so the
    // row of n has to be located first.
    ASSERT_TRUE(janela->ListaPrescricaoTodas->locate(QStringLiteral("A_NOTAMED"), {n}));
    EXPECT_EQ(s(janela->ListaPrescricaoTodas->fieldByName(QStringLiteral("NOMEPACIENTE"))->asString()), "MARIA");
    janela->DBGrid16DblClick();
    EXPECT_EQ(numero(), n);

    // Edited: the notes and who changed it.
    clica("Alterar");
    // ASSERT, because the assignment below makes sense only on a dataset in edit.
    ASSERT_EQ(nota()->state(), db::State::Edit);
    poe("EVOLUCAO", QStringLiteral("Afebril, aceitando dieta."));
    clica("Confirmar");
    EXPECT_EQ(numero(), n);
    // USER2 holds who changed the prescription, apart from USER1, which recorded its creator in
    // the first check.
    EXPECT_EQ(gravado(QStringLiteral("SELECT USER2 FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toInt(), 7);
    EXPECT_TRUE(gravado(QStringLiteral("SELECT EVOLUCAO FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString().contains(QStringLiteral("Afebril")));

    // Deleted with its items, after the question.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO) VALUES (:P0, 1, 'DIPIRONA')", {n});
    // The diets refer to the prescription through PRESCRICAO and the items through A_NOTAMED, so
    // the deletion has to reach two tables with different key names. Both are checked below.
    executa("INSERT INTO NOTAMEDDIETA (PRESCRICAO, DIETA) VALUES (:P0, 'Branda')", {n});
    mensagens->expect(ui::MsgKind::Confirmation, "Excluir Prescrição?", ui::Answer::Yes);
    clica("Excluir");
    EXPECT_FALSE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).isValid());
    EXPECT_FALSE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED2 WHERE A_NOTAMED = %1").arg(n)).isValid());
    EXPECT_FALSE(gravado(QStringLiteral("SELECT 1 FROM NOTAMEDDIETA WHERE PRESCRICAO = %1").arg(n)).isValid());
    // After the deletion the window moves to the prescription that remains instead of showing an
    // empty header.
    EXPECT_EQ(numero(), 900);
    mensagens->verifyDone();
}

// The eight number memories of the header show a picture while empty (no
// blank button), and keep the prescription shown when first clicked.
TEST_F(Prescricao, NumberMemoriesAreNeverBlankButtons)
{
    const int n = nova(2);
    ASSERT_GT(n, 0);
    for (const char* nome : {"Presc1", "Presc2", "Presc3", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6"}) {
        SCOPED_TRACE(nome);
        auto* b = janela->controle<QPushButton>(nome);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(s(b->toolTip()), "Guarda Número de Prescrição");
        // Either an icon or a text is enough; only a button with neither fails.
        EXPECT_TRUE(!b->icon().isNull() || !b->text().trimmed().isEmpty());
    }
    auto* primeira = janela->controle<QPushButton>("Presc1");
    // Clicking an empty memory stores the number on screen, and the button's text becomes that
    // number.
    primeira->click();
    EXPECT_EQ(primeira->text().trimmed().toInt(), n);
}

TEST_F(Prescricao, CancelledInsertionReturnsToThisWindowsPrescriptionNotAnotherWorkstations)
{
    const int n = nova(2);
    janela->este1Click();
    // Meanwhile another workstation stores a newer prescription.
    gravada(n + 50, 3, QDateTime::currentDateTime());
    // The generator is moved as the other workstation's insertion would have moved it. If
    // cancelling returned to the last number generated or to the highest one stored, it would show
    // n + 50; the window has to remember n by itself.
    executa(QStringLiteral("SET GENERATOR GEN_NOTAMED TO %1").arg(n + 50));
    mensagens->expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica("NaoConfirmar");
    EXPECT_EQ(numero(), n);
}

TEST_F(Prescricao, HeaderRefusalsKeepTheFieldAndTheState)
{
    // Physicians 3 and 4 are mirror images: 3 may prescribe for emergency but not for inpatients,
    // 4 the opposite. Each is tried on the attendance they may not treat, 3 on attendance 2 and 4
    // on attendance 3, so just one rule can refuse.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, PRESCRICAOINTERNAMENTO, PRESCRICAOEMERGENCIA) VALUES (3, 'DR. PS', 'S', 'N', 'S')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, PRESCRICAOINTERNAMENTO, PRESCRICAOEMERGENCIA) VALUES (4, 'DR. ENF', 'S', 'S', 'N')");
    const struct {
        const char* nome;
        int medico;  // chosen first (0: the logged professional)
        const char* campo;
        QVariant valor;
        ui::MsgKind tipo;
        const char* texto;
    } casos[] = {
        {"unknown attendance", 0, "CODIGOCPS", 999, ui::MsgKind::Error, "Prontuário não encontrado"},
        {"outpatient attendance", 0, "CODIGOCPS", 1, ui::MsgKind::Error, "Prontuário não encontrado"},
        {"discharged", 0, "CODIGOCPS", 4, ui::MsgKind::Error, "Prontuário com data de alta!. \rImpossivel prescrever o paciente"},
        {"may not prescribe for inpatients", 3, "CODIGOCPS", 2, ui::MsgKind::Error,
         "Profissional não esta habilitado a prescrever para paciente internado,\rde acordo como o cadastro profissional"},
        {"may not prescribe for emergency", 4, "CODIGOCPS", 3, ui::MsgKind::Error,
         "Profissional não esta habilitado a prescrever para paciente da emergência,\rde acordo como o cadastro profissional"},
        {"unknown professional", 0, "A_MEDICOS", 999, ui::MsgKind::Error, "Profissional não encontrado"},
        {"date far ahead", 0, "DATAHORA", QDateTime(QDate::currentDate().addDays(3), QTime(0, 1)), ui::MsgKind::Error,
         "Impossivel Prescrição c/ data\rmuito superior a hoje."},
        {"start hour 24", 0, "HORAINICIO", 24, ui::MsgKind::Warning, "Não é possivel o horário especificado somente de 0 a 23"},
    };
    // Each case has its own insertion, cancelled at the end, so a physician chosen or a value
    // refused in one case cannot affect the next.
    for (const auto& c : casos) {
        janela->este1Click();
        // The physician goes in before the attendance, because the permission to prescribe is
        // checked when the attendance is assigned.
        if (c.medico) poe("A_MEDICOS", c.medico);
        // Read after the physician is set and just before the refused value, so the comparison
        // covers fields that start with a default as well as empty ones.
        const QString antes = campo(c.campo);
        mensagens->expect(c.tipo, QString::fromUtf8(c.texto));
        EXPECT_THROW(poe(c.campo, c.valor), db::Abort) << c.nome;
        EXPECT_EQ(s(campo(c.campo)), s(antes)) << c.nome;
        EXPECT_EQ(nota()->state(), db::State::Insert) << c.nome;
        mensagens->verifyDone();
        // Cancelled on the dataset itself and not with NaoConfirmar, which would ask for a
        // confirmation that is not scripted here.
        nota()->cancel();
    }
    // Three days ahead at midnight is still allowed.
    janela->este1Click();
    // Together with the refused case this fixes the limit to the minute: three days ahead at 00:00
    // passes, at 00:01 it does not.
    poe("DATAHORA", QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)));
    nota()->cancel();
}

TEST_F(Prescricao, TreatmentRequiredWhereTheInstallationAsksForIt)
{
    parametro("habTratamentoPresc", "S");
    // The window from SetUp was built before the parameter changed; a new one is made so that the
    // test does not depend on when the window reads it.
    janela = std::make_unique<TCad_PrescricaoMed>();
    janela->este1Click();
    poe("CODIGOCPS", 2);
    mensagens->expect(ui::MsgKind::Error, "Favor selecionar um tratamento");
    clica("Confirmar");
    EXPECT_EQ(nota()->state(), db::State::Insert);
    mensagens->verifyDone();
}

TEST_F(Prescricao, IntercurrencyPrescriptionGoesToTheMedicinesAndHidesTheValidity)
{
    nova(2);
    janela->NovaPrescriodeIntercorrncia1Click();
    poe("CODIGOCPS", 2);
    // The mark is already set when the command starts the insertion, before anything is saved.
    EXPECT_TRUE(janela->controle<QCheckBox>("DBCheckBox1")->isChecked());
    clica("Confirmar");
    const int n = numero();
    EXPECT_EQ(gravado(QStringLiteral("SELECT INTERCORRENCIA FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString().toStdString(), "S");
    EXPECT_EQ(janela->controle<QTabWidget>("PageControl1")->currentWidget(), janela->controle<QWidget>("Tela5"));
    // isHidden tells whether the widget was hidden explicitly. This window is never shown, so
    // isVisible would be false for every control and would prove nothing.
    EXPECT_TRUE(janela->controle<QWidget>("PanelHorario")->isHidden());
}

TEST_F(Prescricao, EditRuleRefusesAnEarlierDayOnHeaderAndItems)
{
    // One minute before today began: at 00:05 this prescription is only six minutes old and still
    // refused, because the rule compares days and not elapsed hours.
    gravada(700, 2, QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)));
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, DESCRICAO) VALUES (700, 1, 'DIPIRONA')");
    janela->AbrePrescricao(700);
    const char* texto = "Impossivel alterar Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.";
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(texto));
    clica("Alterar");
    EXPECT_EQ(nota()->state(), db::State::Browse);
    mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(texto));
    // The items are a dataset of their own, so the rule has to stop them too, even when the edit
    // does not come through the header's button.
    EXPECT_THROW(janela->NotaMed2->edit(), db::Abort);
    EXPECT_EQ(janela->NotaMed2->state(), db::State::Browse);
    mensagens->verifyDone();
    // A refused edit must not leave the prescription reserved, or it would block the other
    // workstations for nothing.
    EXPECT_FALSE(janela->temReserva());
}

TEST_F(Prescricao, OneWorkstationEditsAPrescriptionTheOtherIsToldWho)
{
    const int n = nova(2);
    // A second connection to the same database plays the other workstation. It has to be separate,
    // because a reservation lasts no longer than the connection that made it, as the end of this
    // test shows.
    db::Database outra;
    outra.setDatabaseName(SGBD()->Fatura->databaseName());
    outra.setUserName(QStringLiteral("SYSDBA"));

    // The first workstation edits and types; the second is refused, naming it.
    clica("Alterar");
    ASSERT_TRUE(janela->temReserva());
    poe("EVOLUCAO", QStringLiteral("Texto da primeira estação"));
    prescricao::Titular titular;
    // A refusal returns false and describes the current holder in titular, which is where the
    // message shown to the user gets its name. The last argument may be left out when only the
    // answer matters.
    EXPECT_FALSE(prescricao::ReservaEdicao(outra, n, 8, QStringLiteral("10.0.0.8"), &titular));
    EXPECT_EQ(titular.usuario, 7);
    EXPECT_EQ(s(titular.nome), "DR. TESTE");
    EXPECT_TRUE(prescricao::TextoEmEdicao(titular).startsWith(QStringLiteral("Prescrição em edição por DR. TESTE")));
    // An item is the same prescription: the second may not edit it either.
    EXPECT_FALSE(prescricao::ReservaEdicao(outra, n, 8, QStringLiteral("10.0.0.8")));

    // Nothing of the first is lost; saving gives the prescription back.
    EXPECT_EQ(nota()->state(), db::State::Edit);
    clica("Confirmar");
    // Saving releases the reservation; without that the other workstation could not take it in the
    // next step.
    EXPECT_FALSE(janela->temReserva());
    EXPECT_TRUE(gravado(QStringLiteral("SELECT EVOLUCAO FROM NOTAMED WHERE A_NOTAMED = %1").arg(n)).toString().contains(QStringLiteral("primeira")));

    // Now the second holds it: the first is refused with the holder named.
    ASSERT_TRUE(prescricao::ReservaEdicao(outra, n, 8, QStringLiteral("10.0.0.8")));
    mensagens->expect(ui::MsgKind::Error, "Prescrição em edição por DRA. OUTRA na estação 10.0.0.8");
    clica("Alterar");
    EXPECT_EQ(nota()->state(), db::State::Browse);
    mensagens->verifyDone();

    // A holder whose program is gone holds nothing.
    outra.disconnect();
    // No message is scripted and nobody released the reservation of user 8: losing the connection
    // was enough for the first workstation to take it over.
    clica("Alterar");
    EXPECT_EQ(nota()->state(), db::State::Edit);
    EXPECT_TRUE(janela->temReserva());
    mensagens->expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica("NaoConfirmar");
    EXPECT_FALSE(janela->temReserva());
    // Cancelling releases the reservation as saving does, and also leaves no row behind in the
    // table.
    EXPECT_FALSE(gravado(QStringLiteral("SELECT 1 FROM NOTAMED_EDICAO WHERE A_NOTAMED = %1").arg(n)).isValid());
}

TEST_F(Prescricao, ReloginNeverSwitchesTheSessionAndCancellingKeepsTheWork)
{
    const int n = nova(2);
    clica("Alterar");
    poe("EVOLUCAO", QStringLiteral("em curso"));
    // The dataset with the current user's record, which a login repositions; the test watches
    // whether the window puts it back.
    db::DataSet* vendedor = DadosUsuarios()->Vendedor;
    // Builds a login that succeeds as the given user: it reopens the dataset with both users and
    // stops on the chosen one. The captures are by value, because the function is kept in the
    // session and called later.
    const auto loginComo = [vendedor](int usuario) {
        return [vendedor, usuario] {
            vendedor->close();
            vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO IN (7, 8)"));
            vendedor->open();
            vendedor->locate(QStringLiteral("CODIGO"), {usuario});
            return true;
        };
    };
    // Cancelled: nothing ends, the session and the typing stay.
    Sessao().Reautentica = [] { return false; };
    EXPECT_FALSE(janela->ReautenticaUsuario());
    EXPECT_EQ(s(Sessao().UsuarioEmUso), "7");
    EXPECT_EQ(nota()->state(), db::State::Edit);
    EXPECT_EQ(s(campo("EVOLUCAO")), "em curso");
    // Another user logging in is refused and the session's user stays current.
    Sessao().Reautentica = loginComo(8);
    mensagens->expect(ui::MsgKind::Warning, "O login foi feito por outro usuário.");
    EXPECT_FALSE(janela->ReautenticaUsuario());
    // The refused login had left the dataset on user 8; the window must bring it back to 7, or
    // later reads of the current user would give the wrong one.
    EXPECT_EQ(vendedor->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 7);
    EXPECT_EQ(s(Sessao().UsuarioEmUso), "7");
    // The same user goes on.
    Sessao().Reautentica = loginComo(7);
    // Accepted without ending the edit, so the text typed before the login can still be saved
    // below.
    EXPECT_TRUE(janela->ReautenticaUsuario());
    EXPECT_EQ(nota()->state(), db::State::Edit);
    clica("Confirmar");
    EXPECT_EQ(numero(), n);
    mensagens->verifyDone();
}

TEST_F(Prescricao, EachHandlerChecksTheRight)
{
    // ALTERAR stays 'S', so the last checks can show that each button follows its own right.
    executa("UPDATE ACESSOSM SET INCLUIR = 'N', EXCLUIR = 'N' WHERE OPERADOR = 7");
    CarregaAcessos(7);
    gravada(800, 2, QDateTime::currentDateTime());
    janela->AbrePrescricao(800);
    mensagens->expect(ui::MsgKind::Warning, "Você não tem permissão para incluir prescrições.");
    // The handlers are called directly, because a right must be refused even when the call does
    // not come from the button. The buttons still show the old rights here, since AplicaDireitos
    // has not run again.
    EXPECT_THROW(janela->ActIncluir2Execute(), db::Abort);
    mensagens->expect(ui::MsgKind::Warning, "Você não tem permissão para excluir prescrições.");
    // The refusal comes before the question about deleting: no confirmation is scripted.
    EXPECT_THROW(janela->ExcluirClick(), db::Abort);
    EXPECT_EQ(numero(), 800);
    mensagens->verifyDone();
    // And the buttons follow the rights.
    janela->AplicaDireitos();
    EXPECT_FALSE(janela->controle<QPushButton>("Incluir")->isEnabled());
    EXPECT_TRUE(janela->controle<QPushButton>("Alterar")->isEnabled());
}

// While a prescription is typed, the actions on a stored one (lock, prints,
// copy, model, CCIH form) wait for it to be saved or cancelled: "Prescrição"
// never saves a half-typed header on its way to the printer. The map, which
// picks the attendance of the header being typed, works only then.
TEST_F(Prescricao, ActionsOnAStoredPrescriptionWaitWhileOneIsTyped)
{
    const char* const acoes[] = {"Button6", "BotaoImprimirPrescricao", "BotaoParcial", "BitBtn2", "w_NovoModelo", "btCCIH"};
    // A missing button is reported by name and counts as disabled. The null test is needed because
    // EXPECT does not stop the function.
    const auto habilitado = [this](const char* nome) {
        auto* b = janela->controle<QPushButton>(nome);
        EXPECT_NE(b, nullptr) << nome;
        return b && b->isEnabled();
    };
    const auto confere = [&](bool acoesHabilitadas, const char* quando) {
        SCOPED_TRACE(quando);
        for (const char* a : acoes) EXPECT_EQ(habilitado(a), acoesHabilitadas) << a;
        // SpeedButton8 is the map, whose state is always the opposite of the others.
        EXPECT_EQ(habilitado("SpeedButton8"), !acoesHabilitadas);
    };
    const int n = nova(2);
    ASSERT_GT(n, 0);
    confere(true, "navegando");

    // Counted before the insertion starts: a header saved on the way to the printer would raise
    // the count by one.
    const QVariant notas = gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED"));
    janela->este1Click();
    ASSERT_EQ(nota()->state(), db::State::Insert);
    poe("CODIGOCPS", 3);
    confere(false, "incluindo");
    // An enabled "Prescrição" would print (and wait for the preview).
    if (HasFailure()) return;
    // The button is disabled, so this click must do nothing: still inserting, and no new row.
    clica("BotaoImprimirPrescricao");
    EXPECT_EQ(nota()->state(), db::State::Insert);
    EXPECT_EQ(gravado(QStringLiteral("SELECT COUNT(*) FROM NOTAMED")), notas);
    mensagens->expect(ui::MsgKind::Confirmation, "Cancelar Atualizações no Registro?", ui::Answer::Yes);
    clica("NaoConfirmar");
    EXPECT_EQ(numero(), n);
    confere(true, "cancelada");

    clica("Alterar");
    ASSERT_EQ(nota()->state(), db::State::Edit);
    confere(false, "alterando");
    mensagens->verifyDone();
}

TEST_F(Prescricao, PhysiciansRecordHandsOverTheAttendanceAndGetsItSavedAtOnce)
{
    // The attendance is handed over as a Qt property and must be set before ActIncluir, which uses
    // it to fill the header and save with no field typed and no Confirmar.
    janela->setProperty("numeroprontuario", 2);
    janela->ActIncluir();
    EXPECT_EQ(nota()->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(gravado(QStringLiteral("SELECT CODIGOCPS FROM NOTAMED WHERE A_NOTAMED = %1").arg(numero())).toInt(), 2);
    EXPECT_TRUE(tav::test::controlesSemAcao(janela.get()).isEmpty()) << s(tav::test::controlesSemAcao(janela.get()).join('\n'));
}

TEST_F(Prescricao, EmergencyAttendanceRedBarAndBackButton)
{
    gravada(600, 3, QDateTime::currentDateTime());
    janela->AbrePrescricao(600);
    EXPECT_FALSE(janela->controle<QWidget>("BotaoVoltar")->isHidden());
    EXPECT_TRUE(janela->controle<QWidget>("PanelTopo")->styleSheet().contains(QStringLiteral("#c00000")));
    // Changed directly in the table while 600 is open. After the Yes the window must stay on the
    // same prescription and show the new label.
    executa("UPDATE CPS1 SET CORONAVIRUS = 'C' WHERE CODIGOCPS = 3");
    mensagens->expect(ui::MsgKind::Confirmation, "Deseja realmente definir Paciente como Sintomático Respiratório", ui::Answer::Yes);
    janela->BtnSintomaticoClick();
    EXPECT_EQ(numero(), 600);
    EXPECT_EQ(s(janela->controle<QLabel>("w_CoronaVirus")->text()), "Sintomático Respiratório");
    mensagens->verifyDone();
}

TEST_F(Prescricao, DaysListStartsJustAfterYesterdaysMidnight)
{
    const QDate ontem = QDate::currentDate().addDays(-1);
    // The two prescriptions are one minute apart around the limit: yesterday at 00:00 stays out of
    // the list, at 00:01 it comes in.
    gravada(501, 2, QDateTime(ontem, QTime(0, 0)));
    gravada(502, 2, QDateTime(ontem, QTime(0, 1)));
    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabListaPrescricaoTodas"));
    EXPECT_FALSE(janela->ListaPrescricaoTodas->locate(QStringLiteral("A_NOTAMED"), {501}));
    EXPECT_TRUE(janela->ListaPrescricaoTodas->locate(QStringLiteral("A_NOTAMED"), {502}));
    // Leaving the tab closes the list.
    janela->controle<QTabWidget>("PageControl1")->setCurrentWidget(janela->controle<QWidget>("Tela3"));
    EXPECT_FALSE(janela->ListaPrescricaoTodas->active());
}

TEST_F(Prescricao, PhotoHintTellsTheAgeAtThePrescription)
{
    // Fixed dates keep the result the same whatever the day of the run. The years differ by 46,
    // but the birthday in May has not come by 10 March, hence 45; an age counted to today would
    // drift.
    executa("UPDATE PACIENTE SET NASC = '1980-05-20', MAE = 'JOANA' WHERE CODIGOPAC = 1");
    executa("UPDATE CPS1 SET A_DATAFAT = '2026-03-09', A_HORA = '2026-03-09 14:30' WHERE CODIGOCPS = 2");
    gravada(610, 2, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    janela->AbrePrescricao(610);
    // Born on 20/05/1980: 45 years old on 10/03/2026.
    EXPECT_EQ(s(janela->DicaFoto()), "Internado em 09/03/2026 às 14:30\nData de Nascimento: 20/05/1980  idade: 45\nMãe: JOANA");
}

}  // namespace

namespace {

// "Apache" opens the APACHE protocols of the prescription shown, unless the
// installation hides the button.
TEST_F(Prescricao, ApacheButtonOpensTheProtocolsOfThePrescriptionShown)
{
    const int n = nova(2);
    ASSERT_GT(n, 0);
    QPushButton* apache = janela->controle<QPushButton>("BotaoApache");
    ASSERT_NE(apache, nullptr);
    EXPECT_FALSE(apache->isHidden());
    bool visto = false;
    int prescricao = 0;
    // Prepared before the click, because a modal dialog keeps click() from returning until it
    // closes. The function copies the number out and rejects the dialog, which lets the test go
    // on.
    tav::test::quandoModal<QDialog>(visto, [&prescricao](QDialog* d) {
        auto* a = dynamic_cast<TCad_Apache*>(d);
        ASSERT_NE(a, nullptr);
        prescricao = a->NumeroPrescricao;
        EXPECT_TRUE(a->Apache->active());
        a->reject();
    });
    apache->click();
    // Without this check a dialog that never opened would show up only as a prescription number of
    // 0.
    ASSERT_TRUE(visto);
    EXPECT_EQ(prescricao, n);

    parametro("ExibeBotaoPrescApache", "N");
    janela = std::make_unique<TCad_PrescricaoMed>();
    EXPECT_TRUE(janela->controle<QPushButton>("BotaoApache")->isHidden());
}

}  // namespace

namespace {

// "OPME" opens the OPME requests over the prescription, made once; a new
// request starts with the prescription's patient.
TEST_F(Prescricao, OPMEButtonOpensTheRequestsWithThePrescriptionsPatient)
{
    const int n = nova(2);
    ASSERT_GT(n, 0);
    // Shown here because the test uses real mouse clicks and isVisible, which need a window on
    // screen.
    janela->show();
    QPushButton* botao = janela->controle<QPushButton>("BotaoOPME");
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton);
    QApplication::processEvents();
    TOPME* opme = janela->OPME;
    ASSERT_NE(opme, nullptr);
    EXPECT_TRUE(opme->isVisible());
    EXPECT_EQ(opme->CODIGOPAC, 1);
    QTest::mouseClick(botao, Qt::LeftButton);
    // The second click must bring back the same object and not create another.
    EXPECT_EQ(janela->OPME, opme);
    opme->IncluirClick();
    ASSERT_EQ(opme->Registro->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(opme->Registro->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), 1);
    EXPECT_EQ(s(opme->Registro->fieldByName(QStringLiteral("NOMEPAC"))->asString().trimmed()), "MARIA");
    EXPECT_EQ(s(opme->Registro->fieldByName(QStringLiteral("MEDICO"))->asString().trimmed()), "DR. TESTE");
    opme->ConfirmarClick();
    // Counted in the database and not in the dataset, so it proves that the request was really
    // stored, and only once.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM OPME WHERE CODIGOPAC = 1").toInt(), 1) << s(mensagens->transcript());
}

}  // namespace
