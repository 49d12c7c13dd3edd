/*
 * Drives the appointment window without a user, against a database whose rows are inserted before
 * the window is built. The tests call its handlers or send it key events, then compare grid texts,
 * labels and stored rows with what the fixture put in. Callbacks on the window stand in for the
 * patient list, the printer and modal dialogs, so they must be set before the action that uses
 * them. The second fixture builds on the first and adds attendances and the session panel.
 * Expected messages are likewise scripted before the step that raises them.
 */
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QAction>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "data/ArquivosValores.h"
#include "data/DadosAgenda.h"
#include "data/DadosEmpresa.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/ControleSessoes.h"
#include "scheduling/GradeMarcacao.h"
#include "scheduling/MostraProntuario.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Professionals 910 DR. ANDRÉ and 911 ANA BEATRIZ. Patients 31 JOÃO DA
// SILVA, 32 MARIA D'ÁVILA (identity 777, registration 888), 33 SÍLVIO.
// Appointments (insurer 10 unless said):
//   9100 910 today 08:00 JOÃO        9101 910 today-10 09:00 JOÃO
//   9102 911 today 07:30 MARIA D'ÁVILA 9103 911 today 10:00 "JOANA" (no code)
//   9104 910 today 11:00 SÍLVIO, no insurer    9105 910 today 12:00 free
//   9106 910 today-10 08:00 JOÃO
class RegMarcacaoBuscaTest : public AtendimentoFixture {
protected:
    // The rows go in after the base fixture has set up and before the window is created and
    // activated, so the first reads of the window already find them.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (910, 'DR. ANDRÉ', 'S', 'S', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (911, 'ANA BEATRIZ', 'S', 'S', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE, CONVENIO) VALUES (31, 'JOÃO DA SILVA', 'M', '555', 10)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE, MATRICULA, CONVENIO) VALUES (32, 'MARIA D''ÁVILA', 'F', '777', '888', 10)");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, CONVENIO) VALUES (33, 'SÍLVIO', 'M', 10)");
        slot(9100, 910, hoje, "08:00", 31, "JOÃO DA SILVA", 10);
        slot(9101, 910, hoje.addDays(-10), "09:00", 31, "JOÃO DA SILVA", 10);
        slot(9102, 911, hoje, "07:30", 32, "MARIA D'ÁVILA", 10);
        slot(9103, 911, hoje, "10:00", QVariant(), "JOANA", 10);
        slot(9104, 910, hoje, "11:00", 33, "SÍLVIO", QVariant());
        slot(9105, 910, hoje, "12:00", QVariant(), QVariant(), QVariant());
        slot(9106, 910, hoje.addDays(-10), "08:00", 31, "JOÃO DA SILVA", 10);
        janela = std::make_unique<TRegMarcacao>();
        // Answers the patient list with code 0 by default. A test that needs a choice replaces
        // this callback with its own.
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        janela->FormActivate();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave the appointment dataset in insert or
        // edit. The pending row is dropped before the window goes away, so it isn't carried into
        // the next test.
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        janela.reset();
        // These two are static and outlive the window. Without the reset, the day and professional
        // of one test would still be set when the next one opens its window.
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        AtendimentoFixture::TearDown();
    }
    // An empty QVariant is stored as NULL. 9103 has a name but no patient code, 9104 lacks only
    // the insurer, and 9105 has none of the three, which makes it a free time.
    void slot(int numero, int medico, const QDate& d, const char* hora, const QVariant& pac, const QVariant& nome, const QVariant& conv)
    {
        // The values in braces fill P0 to P6 by position, so their order must follow the column
        // list. STATUS and CODIGO are fixed at 1 for every slot.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOPAC, PACIENTE, CONVENIO) "
                "VALUES (:P0, :P1, :P2, :P3, 1, 1, :P4, :P5, :P6)",
                {numero, medico, d, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), pac, nome, conv});
    }
    // The texts of some columns of every row, "|" between them.
    static std::vector<std::string> linhas(QTableWidget* t, std::initializer_list<int> colunas)
    {
        // A missing cell counts as empty text. The separator is added only once the line has some
        // text, so columns {2, 1} give "date|08:00", but an empty first column gives plain "08:00"
        // with no leading bar.
        std::vector<std::string> r;
        for (int i = 0; i < t->rowCount(); ++i) {
            std::string l;
            for (int c : colunas) l += (l.empty() ? "" : "|") + s(t->item(i, c) ? t->item(i, c)->text() : QString());
            r.push_back(l);
        }
        return r;
    }
    // The date as the grids show it, counted from today: dia(0) is today and dia(-10) is the day
    // of appointments 9101 and 9106.
    std::string dia(int dias) const { return s(hoje.addDays(dias).toString(QStringLiteral("dd/MM/yyyy"))); }
    // The event goes straight to the window and is handled before sendEvent returns, so a test can
    // check the result on the next line without focus or an event loop.
    void tecla(Qt::Key k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(janela.get(), &e);
    }

    // Read once in SetUp, so the stored rows and the expected texts of a test share one date.
    QDate hoje;
    std::unique_ptr<TRegMarcacao> janela;
};

TEST_F(RegMarcacaoBuscaTest, TheNameSearchFindsAccentedAndPartialNamesNewestFirstAndTakesQuotesAsText)
{
    struct Caso {
        const char* digitado;
        std::vector<std::string> achados;   // Data|Hora of each row
    };
    // Newest first applies to the time as well as the date: 9100 of today leads, then 09:00 (9101)
    // before 08:00 (9106) of the same earlier day.
    const std::string joao1 = dia(0) + "|08:00", joao2 = dia(-10) + "|09:00", joao3 = dia(-10) + "|08:00";
    const Caso casos[] = {
        {"joão", {joao1, joao2, joao3}},          // lower case with its accent
        {"da sil", {joao1, joao2, joao3}},        // a piece from the middle
        {"d'ávila", {dia(0) + "|07:30"}},         // a quote is a letter of the name
        {"SÍLV", {dia(0) + "|11:00"}},            // an appointment without insurer is listed too
        {"' OR 1=1 --", {}},                      // nothing but the text is searched
    };
    ScriptedMessages msgs;   // a statement broken by the typed text would say so here
    for (const Caso& c : casos) {
        janela->edBuscaPacNome->setText(QString::fromUtf8(c.digitado));
        // runGuarded returns false when the action ends in an error. Stopping here keeps a failed
        // search from being compared with the rows left by the case before it.
        ASSERT_TRUE(ui::runGuarded([&] { janela->SpeedButton1Click(); })) << c.digitado;
        EXPECT_EQ(linhas(janela->DBGrid3, {2, 1}), c.achados) << c.digitado;
    }
    // An empty name keeps the last result.
    janela->edBuscaPacNome->setText(QStringLiteral("joão"));
    // Fills the grid with João's three rows, so that the click with an empty box has a result to
    // keep.
    janela->SpeedButton1Click();
    janela->edBuscaPacNome->clear();
    janela->SpeedButton1Click();
    EXPECT_EQ(janela->DBGrid3->rowCount(), 3);
    EXPECT_EQ(s(janela->DBText1->text()), "JOÃO DA SILVA");
}

TEST_F(RegMarcacaoBuscaTest, TheCodeAndIdentitySearchesListThePatientsAppointments)
{
    ScriptedMessages msgs;
    janela->edBuscaPac->setText(QStringLiteral("31"));
    // No button is clicked: setting the text of the code box is enough to search. The columns are
    // read as date, time, insurer code, insurer name and professional.
    EXPECT_EQ(linhas(janela->DBGrid3, {2, 1, 3, 4, 5}),
              (std::vector<std::string>{dia(0) + "|08:00|10|PLANO SAUDE|DR. ANDRÉ", dia(-10) + "|09:00|10|PLANO SAUDE|DR. ANDRÉ",
                                        dia(-10) + "|08:00|10|PLANO SAUDE|DR. ANDRÉ"}));
    // The identity fills the code box, which searches.
    janela->Edit2->setText(QStringLiteral("777"));
    janela->SpeedButton14Click();
    EXPECT_EQ(s(janela->edBuscaPac->text()), "32");
    EXPECT_EQ(linhas(janela->DBGrid3, {1}), (std::vector<std::string>{"07:30"}));
    // A military company finds by registration number; the identity then finds nothing.
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4'");
    // The company dataset keeps the row it read earlier. Closing and opening it brings in the new
    // type; the UPDATE alone would leave the old rule in force.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // The box still holds 32 from the identity search. Unless it is emptied, the check for 32
    // below would pass even if the registration number found nothing.
    janela->edBuscaPac->clear();
    janela->Edit2->setText(QStringLiteral("888"));
    janela->SpeedButton14Click();
    EXPECT_EQ(s(janela->edBuscaPac->text()), "32");
    msgs.expect(ui::MsgKind::Information, "Paciente não encontrado");
    janela->Edit2->setText(QStringLiteral("777"));
    janela->SpeedButton14Click();
    msgs.verifyDone();
    // A search that finds nobody leaves the code box as it was instead of clearing it.
    EXPECT_EQ(s(janela->edBuscaPac->text()), "32");
}

TEST_F(RegMarcacaoBuscaTest, F9OpensTheSearchWithTheBooksDayAndTheFollowUpSortsAndSearches)
{
    tecla(Qt::Key_F9);
    ASSERT_EQ(janela->PageControl1->currentWidget(), janela->TabSheet1);
    EXPECT_EQ(janela->AcompData->date(), janela->w_Data->selectedDate());
    // Booked rows of today with insurer and professional, by time.
    EXPECT_EQ(linhas(janela->DBGrid4, {1, 3, 4}), (std::vector<std::string>{"07:30|MARIA D'ÁVILA|ANA BEATRIZ", "08:00|JOÃO DA SILVA|DR. ANDRÉ",
                                                                             "10:00|JOANA|ANA BEATRIZ"}));
    // "Médico": first click ascending, second descending.
    janela->DBGrid4TitleClick(4);
    // Only the first row is checked, because ANA BEATRIZ has two rows and their order between
    // themselves isn't fixed by this sort.
    EXPECT_EQ(s(janela->DBGrid4->item(0, 4)->text()), "ANA BEATRIZ");
    janela->DBGrid4TitleClick(4);
    EXPECT_EQ(linhas(janela->DBGrid4, {4}), (std::vector<std::string>{"DR. ANDRÉ", "ANA BEATRIZ", "ANA BEATRIZ"}));
    // Clicking a different column starts again at ascending. This also puts the rows in time
    // order, which the row numbers used below depend on.
    janela->DBGrid4TitleClick(1);
    EXPECT_EQ(linhas(janela->DBGrid4, {1}), (std::vector<std::string>{"07:30", "08:00", "10:00"}));

    // A row without patient code searches by name, one with a code by code.
    janela->DBGrid4CellClick(2);
    EXPECT_EQ(s(janela->edBuscaPacNome->text()), "JOANA");
    EXPECT_EQ(linhas(janela->DBGrid3, {1}), (std::vector<std::string>{"10:00"}));
    // In time order row 1 is the 08:00 of João. His code 31 brings all three of his appointments,
    // not just the one clicked.
    janela->DBGrid4CellClick(1);
    EXPECT_EQ(s(janela->edBuscaPac->text()), "31");
    EXPECT_EQ(janela->DBGrid3->rowCount(), 3);

    // Another day of the picker.
    janela->AcompData->setDate(hoje.addDays(-10));
    // The day ten days back holds 9106 at 08:00 and 9101 at 09:00. João's 08:00 of today must not
    // appear among them.
    EXPECT_EQ(linhas(janela->DBGrid4, {1}), (std::vector<std::string>{"08:00", "09:00"}));
}

TEST_F(RegMarcacaoBuscaTest, AFoundAppointmentOpensInTheBookUnlessTheProfessionalIsLocked)
{
    janela->edBuscaPac->setText(QStringLiteral("31"));
    janela->DBGrid3DblClick(1);   // the older 09:00 of professional 910
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(janela->medicoEscolhido(), 910);
    EXPECT_EQ(janela->diaEscolhido(), hoje.addDays(-10));
    EXPECT_EQ(DadosAgenda()->Marcacao->fieldByName("NUMERO")->asInteger(), 9101);

    // Puts the book back on today before locking, so that a jump to the older day would be
    // visible.
    janela->w_Data->setSelectedDate(hoje);
    janela->w_MedicosExit();
    janela->w_Medicos->setEnabled(false);
    // Row 2 is 9106, of the same professional 910 but ten days back. With the professional box
    // disabled the double click does nothing at all, so the day stays at today.
    janela->DBGrid3DblClick(2);
    EXPECT_EQ(janela->diaEscolhido(), hoje);
}

TEST_F(RegMarcacaoBuscaTest, AProfessionalOfTheAgendaListOpensInTheBookAndTheListPrints)
{
    executa("UPDATE MEDICOS SET AGENDA = 'N' WHERE A_MEDICOS = 911");
    janela->PageControl1->setCurrentWidget(janela->Tela2);
    // Stays at -1 if the professional isn't listed, which the assertion below catches before the
    // number is used as a row.
    int linha = -1;
    for (int i = 0; i < janela->IBQuery1->rowCount(); ++i)
        if (janela->IBQuery1->item(i, 1)->text() == QStringLiteral("DR. ANDRÉ")) linha = i;
    ASSERT_GE(linha, 0);
    for (int i = 0; i < janela->IBQuery1->rowCount(); ++i) EXPECT_NE(s(janela->IBQuery1->item(i, 1)->text()), "ANA BEATRIZ");
    // The print lists the same professionals.
    QStringList impresso;
    // Takes the place of the printer: the document's texts are captured and true is returned as
    // for a finished print.
    janela->saidaImpressao = [&](const report::Document& d, bool) {
        impresso = report::captureText(d).texts();
        return true;
    };
    janela->BtConfigAgendaClick();
    EXPECT_TRUE(impresso.contains(QStringLiteral("DR. ANDRÉ")));
    EXPECT_FALSE(impresso.contains(QStringLiteral("ANA BEATRIZ")));
    // A user kept to his own agenda does not pick another professional here.
    janela->w_Codigo->setEnabled(false);
    // The row is valid and works a few lines below, so the only thing that stops it here is the
    // disabled code box.
    janela->Db_Grid1DblClick(linha);
    EXPECT_EQ(janela->PageControl1->currentWidget(), janela->Tela2);
    janela->w_Codigo->setEnabled(true);
    janela->Db_Grid1DblClick(linha);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(janela->medicoEscolhido(), 910);
    // Professional 910 has 9100, 9104 and 9105 today. The free time 9105 counts as a record of the
    // book too.
    EXPECT_EQ(DadosAgenda()->Marcacao->recordCount(), 3);
}

TEST_F(RegMarcacaoBuscaTest, ThePatientFieldOfTheClearedPageTakesTheListsChoiceAndShowsTheName)
{
    // A start value that no key produces, so a list that was never opened can't be taken for one
    // opened with an empty key.
    QString teclaVista = QStringLiteral("nenhuma");
    janela->escolhePaciente = [&](const QString& t, bool, bool*, QString*) {
        teclaVista = t;
        return 32.0;
    };
    QKeyEvent letra(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
    QCoreApplication::sendEvent(janela->Edit3, &letra);
    // The typed letter is a small "m", yet the list receives it as a capital.
    EXPECT_EQ(s(teclaVista), "M");
    EXPECT_EQ(s(janela->Edit3->text()), "32");
    EXPECT_EQ(s(janela->DBText9->text()), "MARIA D'ÁVILA");
    // The same list from the search page's code box, F1 with no initial key.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(janela->edBuscaPac, &f1);
    EXPECT_EQ(s(teclaVista), "");
    // The chosen code 32 lands in the code box and searches at once, giving the single appointment
    // of MARIA D'ÁVILA.
    EXPECT_EQ(linhas(janela->DBGrid3, {1}), (std::vector<std::string>{"07:30"}));
}

TEST_F(RegMarcacaoBuscaTest, TheColumnItemsShowAndHideTheirColumns)
{
    EXPECT_TRUE(janela->ExibirMatrcula1->isChecked());
    janela->ExibirMatrcula1->trigger();
    EXPECT_TRUE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColMatricula));
    // One menu item governs two columns, the procedure and its code, so both are checked after it
    // is switched on.
    janela->ExibirProcedimento1->trigger();
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColCodigoAmb));
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColProcedimento));
    janela->ExibirProcedimento1->trigger();
    EXPECT_TRUE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColProcedimento));
    janela->ExibirTelefone1->trigger();
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColTelefone));
    janela->ExibirSolicitaoAutorizao1->trigger();
    EXPECT_FALSE(janela->DBGrid1->isColumnHidden(TGradeMarcacao::ColNumAutorizacao));
}

TEST_F(RegMarcacaoBuscaTest, ThePastAttendancesReadAsOneTextNewestFirst)
{
    // A patient with no attendances gives an empty text, with no heading.
    EXPECT_EQ(s(TMostraProntuario::textoAtendimentos(33)), "");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, A_DATAFAT, A_CID, ATENDIMENTO, EXAME, DIAGNOSTICO, TRATAMENTO, RESULTADO) "
            "VALUES (40, 31, 910, '2026-02-03', 'J00', 'TOSSE', 'NORMAL', 'GRIPE', 'REPOUSO', 'OK')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, A_DATAFAT) VALUES (41, 31, 910, '2026-03-04')");
    // This attendance has the latest date and would head the text if it were listed. The expected
    // text starts with 41, so an attendance whose professional has no row is left out.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, A_DATAFAT) VALUES (42, 31, 999, '2026-03-05')");   // professional gone
    // The exams are stored in reverse, 2 before 1, so the expected order can only come from
    // SEQUENCIA and not from the order of insertion.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO) VALUES (2, 40, 'HEMOGRAMA COMPLETO')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PROCEDIMENTO) VALUES (1, 40, 'RAIO X DE TORAX')");
    // As wide as the label "Exame Compl.......:", which has 19 characters, so further exams and
    // the result line up under the first exam.
    const std::string r19(19, ' ');
    // Attendance 41 shows the empty case: the missing CID leaves two spaces after its colon, and
    // the absent result still leaves a line of 19 blanks. In 40 the exams are stored in capitals
    // but read with only the first letter capital, and the result "OK" follows them.
    const std::string esperado = "Data:04/03/2026 CID:  Atendimento nº 41\n" + std::string(45, '-') +
                                 "\nMédico............:DR. ANDRÉ\nQueixas...........:\nExame Físico......:\nAntecedente.......:\n"
                                 "Exame Compl.......:\n" + r19 + "\nDiagnóstico.......:\nTratamento........:\n"
                                 "Data:03/02/2026 CID: J00 Atendimento nº 40\n" + std::string(45, '-') +
                                 "\nMédico............:DR. ANDRÉ\nQueixas...........:TOSSE\nExame Físico......:NORMAL\nAntecedente.......:\n"
                                 "Exame Compl.......:Raio x de torax\n" + r19 + "Hemograma completo\n" + r19 + "OK\n"
                                 "Diagnóstico.......:GRIPE\nTratamento........:REPOUSO";
    EXPECT_EQ(s(TMostraProntuario::textoAtendimentos(31)), esperado);

    // From the book: the current appointment's patient; none without one.
    ScriptedMessages msgs;
    int mostrados = 0;
    // Receives the dialog instead of running it modally, so the test doesn't block. Activation is
    // therefore called by hand to fill the text. The cast holds because the record viewer is the
    // only dialog this test opens.
    janela->exibeModal = [&](QDialog& d) {
        ++mostrados;
        auto& p = static_cast<TMostraProntuario&>(d);
        p.FormActivate();
        EXPECT_TRUE(p.w_ObsTotal->toPlainText().startsWith(QStringLiteral("Data:04/03/2026")));
    };
    janela->w_Data->setSelectedDate(hoje);
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(910));
    janela->w_MedicosExit();
    // Makes 9100 the current row of the book; the menu item works on that row and not on a
    // parameter.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9100}));
    janela->ExibirPronturio1->trigger();
    EXPECT_EQ(mostrados, 1);
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9105}));
    msgs.expect(ui::MsgKind::Information, "Escolha um registro com Paciente definido");
    janela->ExibirPronturio1->trigger();
    msgs.verifyDone();
    // The count hasn't moved, so the message for the free time came in place of the dialog and not
    // along with it.
    EXPECT_EQ(mostrados, 1);
}

// ---------------------------------------------------------------- physiotherapy sessions

// Attendance 50 of patient 31 authorises 3 sessions; attendance 51 is of
// the inactive patient 34; attendance 52 authorises none.
class ControleSessoesTest : public RegMarcacaoBuscaTest {
protected:
    // The base fixture has already activated the window once. The switch is written afterwards, so
    // a second activation is needed for the panel to pick it up.
    void SetUp() override
    {
        RegMarcacaoBuscaTest::SetUp();
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ATIVO) VALUES (34, 'INATIVO', 'M', 'N')");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, DIARIA) VALUES (50, 31, 910, 3)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, DIARIA) VALUES (51, 34, 910, 3)");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, MEDRESP, DIARIA) VALUES (52, 31, 910, 0)");
        Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("fisioterapia"), QStringLiteral("1"));
        janela->FormActivate();
        c = janela->ControleSessoes;
        c->mostraDia(hoje);
    }
    db::DataSet* ds() { return c->MarcaSessoes; }
    // A new session of the attendance, saved with that state.
    void sessao(int cps, const char* estado)
    {
        // If the post is refused, the error leaves this method and the dataset stays in insert
        // with the row pending. The caller must cancel before going on.
        ds()->append();
        ds()->fieldByName("CODIGOCPS")->setValue(cps);
        ds()->fieldByName("STATUS")->setValue(QString::fromUtf8(estado));
        ds()->post();
    }
    // Counts rows in the table itself, not those held by the panel's dataset, so pending or
    // refused rows don't count. The condition is placed in the SQL as written; without one, all
    // sessions are counted.
    int gravadas(const char* onde = "1=1")
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM MARCASESSOES WHERE ") + QString::fromUtf8(onde)).toInt();
    }
    TControleSessoes* c = nullptr;
};

TEST_F(ControleSessoesTest, SessionsAreSavedUpToTheAuthorisedCountAndRefusedBeyondIt)
{
    // The window itself is never shown here, so plain isVisible would be false. isVisibleTo asks
    // whether the panel would appear once its window did.
    ASSERT_TRUE(c->isVisibleTo(janela.get()));
    ASSERT_TRUE(ds()->active());
    ScriptedMessages msgs;
    // A new session: the book's day, now, "Marcado"; the attendance brings its patient.
    ds()->append();
    EXPECT_EQ(ds()->fieldByName("DATA")->asDate(), hoje);
    EXPECT_EQ(s(ds()->fieldByName("STATUS")->asString()), "Marcado");
    // This row was only for looking at the default values. Dropping it keeps it out of the counts
    // below.
    ds()->cancel();
    sessao(50, "Já Atendido");
    EXPECT_EQ(ds()->fieldByName("CODIGOPAC")->asInteger(), 31);
    EXPECT_EQ(s(ds()->fieldByName("A_NOME")->asString()), "JOÃO DA SILVA");
    EXPECT_GT(ds()->fieldByName("INDICE")->asInteger(), 0);
    // A booked session doesn't use up the allowance: after these saves there are three rows but
    // only two attended ones.
    sessao(50, "Marcado");
    sessao(50, "Já Atendido");
    // The third attended session still fits (two counted before it).
    ASSERT_TRUE(ds()->locate("STATUS", {QStringLiteral("Marcado")}));
    ds()->edit();
    ds()->fieldByName("STATUS")->setValue(QStringLiteral("Já Atendido"));
    // Two attended sessions plus this one make 3, equal to the authorised 3, so the limit itself
    // is still accepted.
    ds()->post();
    EXPECT_EQ(gravadas("CODIGOCPS = 50 AND STATUS = 'Já Atendido'"), 3);

    // All three used: neither a new session nor a remark on an attended one.
    msgs.expect(ui::MsgKind::Error, "É necessário gerar outra CPS para esse atendimento de fisioterapia.");
    EXPECT_FALSE(ui::runGuarded([&] { sessao(50, "Marcado"); }));
    // A refusal doesn't discard what was typed: the row is still open for correction, and has to
    // be cancelled explicitly.
    EXPECT_EQ(ds()->state(), db::State::Insert);
    ds()->cancel();
    msgs.expect(ui::MsgKind::Error, "É necessário gerar outra CPS para esse atendimento de fisioterapia.");
    // All three rows are attended by now, so the first will do. The edit leaves its state alone,
    // which shows the limit is checked on every change to such a row and not just when it becomes
    // attended.
    ds()->first();
    ds()->edit();
    ds()->fieldByName("OBSERVACAO")->setValue(QStringLiteral("dor"));
    EXPECT_FALSE(ui::runGuarded([&] { ds()->post(); }));
    ds()->cancel();
    // Without an attendance, or one that authorises none, nothing is saved.
    msgs.expect(ui::MsgKind::Error, "É necessário gerar outra CPS");
    EXPECT_FALSE(ui::runGuarded([&] {
        ds()->append();
        ds()->post();
    }));
    ds()->cancel();
    msgs.expect(ui::MsgKind::Error, "É necessário gerar outra CPS");
    EXPECT_FALSE(ui::runGuarded([&] { sessao(52, "Marcado"); }));
    ds()->cancel();
    msgs.verifyDone();
    // Counted in the table after four refusals: still the three sessions, and no remark slipped
    // through.
    EXPECT_EQ(gravadas(), 3);
    EXPECT_EQ(gravadas("OBSERVACAO IS NOT NULL"), 0);
}

TEST_F(ControleSessoesTest, TheAttendanceIsLockedWhileAnotherStationSavesItsSession)
{
    // Another station is saving a session of attendance 50 (it holds its lock).
    db::Database outra;
    // A second connection, because a lock held by the panel's own transaction wouldn't stand in
    // its way. The database is declared before the transaction and query that use it, so it is
    // destroyed after them.
    ligaOutraEstacao(outra);
    db::Transaction tr(&outra);
    db::Query trava(&outra, &tr);
    trava.setSql(QStringLiteral("SELECT DIARIA FROM CPS1 WHERE CODIGOCPS = 50 WITH LOCK"));
    // The row lock is taken when the select runs and lasts until the transaction ends, so it is
    // still held during the save below.
    trava.open();
    ScriptedMessages msgs;
    // The wording of the lock error isn't checked, only that the save is refused and nothing is
    // stored.
    msgs.allowAny();
    EXPECT_FALSE(ui::runGuarded([&] { sessao(50, "Já Atendido"); }));
    ds()->cancel();
    // Releases the lock. The same save, repeated below with nothing else changed, now goes
    // through.
    tr.rollback();
    EXPECT_EQ(gravadas(), 0);
    // Once it is done, this station saves.
    sessao(50, "Já Atendido");
    EXPECT_EQ(gravadas(), 1);
}

TEST_F(ControleSessoesTest, TheAttendanceLookupFillsThePatientAndRefusesAnInactiveOne)
{
    ScriptedMessages msgs;
    double escolha = 0;
    // The choice is captured by reference, so assigning escolha later changes what the lookup
    // answers next.
    c->escolheAtendimento = [&](const QString&) { return escolha; };
    // Closed without a choice: nothing changes.
    c->DBFisioterapiaEditButtonClick();
    // Code 0 means no choice, and the dataset isn't even put into insert or edit.
    EXPECT_EQ(ds()->state(), db::State::Browse);
    escolha = 50;
    c->DBFisioterapiaEditButtonClick();
    // The choice was made from browse state, so the lookup opened a row by itself. That row is
    // never posted; the cancel at the end drops it.
    EXPECT_EQ(ds()->fieldByName("CODIGOCPS")->asInteger(), 50);
    EXPECT_EQ(ds()->fieldByName("CODIGOPAC")->asInteger(), 31);
    EXPECT_EQ(s(ds()->fieldByName("A_NOME")->asString()), "JOÃO DA SILVA");
    // The inactive patient's attendance is refused and the row keeps its own.
    msgs.expect(ui::MsgKind::Error, "Paciente se encontra desativadoImpossivel Cadastrar");
    escolha = 51;
    EXPECT_FALSE(ui::runGuarded([&] { c->DBFisioterapiaEditButtonClick(); }));
    msgs.verifyDone();
    // Both fields are checked, since keeping the code but not the patient, or the reverse, would
    // leave a row that mixes two attendances.
    EXPECT_EQ(ds()->fieldByName("CODIGOPAC")->asInteger(), 31);
    EXPECT_EQ(ds()->fieldByName("CODIGOCPS")->asInteger(), 50);
    ds()->cancel();
}

TEST_F(ControleSessoesTest, ThePanelIsShownOnlyWhenSwitchedOnAndFollowsTheDay)
{
    sessao(50, "Marcado");
    janela->w_Data->setSelectedDate(hoje.addDays(1));
    janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(910));
    // Setting the date and the combo box by code isn't enough; leaving the professional box is
    // what loads the book, and the panel follows it to tomorrow, where no session exists.
    janela->w_MedicosExit();
    EXPECT_TRUE(ds()->isEmpty());
    janela->w_Data->setSelectedDate(hoje);
    // QCalendarWidget doesn't emit its click signal when the date is set by code, so the handler
    // is called directly.
    janela->w_DataClick();
    EXPECT_EQ(ds()->recordCount(), 1);
    Arquivos::IniUsuario->writeString(QStringLiteral("main"), QStringLiteral("fisioterapia"), QStringLiteral("0"));
    janela->FormActivate();
    EXPECT_FALSE(c->isVisibleTo(janela.get()));
    // Switching the panel off closes its dataset too, so hidden sessions aren't kept open.
    EXPECT_FALSE(ds()->active());
    // The company's switch shows it whatever the workstation says.
    parametro("ControleSessoes", "S");
    janela->FormActivate();
    EXPECT_TRUE(c->isVisibleTo(janela.get()));
    // The dataset was closed while the panel was hidden. Showing it again must reopen it on the
    // book's day, where the one saved session is found.
    EXPECT_EQ(ds()->recordCount(), 1);
}

}  // namespace
