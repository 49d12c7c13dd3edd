// The clinical registries of a stay: each window saves a record of the
// fixture's attendance, finds it again and prints it; the rules of each
// field; the reminder of the stay extensions that fall due.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <memory>
#include <utility>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "inpatient/Cad_Apache.h"
#include "inpatient/Cad_Boletim.h"
#include "inpatient/Cad_Prorrogacao.h"
#include "inpatient/Cad_Sangue.h"
#include "inpatient/Cad_Visita.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Messages.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Puts each test in the place of user 7 working on attendance 1, on top of the database, the
// message script and the captured prints that the base fixture supplies. Tests open a window,
// drive it by its handlers or its controls, then check three things: the dataset's state, the row
// read back by SQL and the text of the last print. Most fill fields through regra::poe, which runs
// the field's rules as typing would, so a refusal shows as a message and an exception.
class RegistrosInternacao : public ImpressosFixture {
protected:
    // The base runs first because the UPDATE changes the attendance it provides. Plan 3 makes that
    // attendance an inpatient one; tests that need an outpatient one set it to 1.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("7");
        executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    }
    // Undoes SetUp in reverse, so the session's user is emptied before the base takes down its own
    // part and does not carry over to the next test.
    void TearDown() override
    {
        Sessao().UsuarioEmUso.clear();
        ImpressosFixture::TearDown();
    }
    // The text of the last print as pdftotext reads it, all pages.
    QString ultimaImpressao()
    {
        // With nothing printed, back() on the empty list would be undefined behaviour. The empty
        // text makes a contains() check fail with a plain message instead.
        if (impressoes.empty()) return {};
        return textoPdf(impressoes.back().doc).join(QLatin1Char('\n'));
    }
    // Meant for COUNT(*) queries that hold all the expected values in one WHERE: a result of 1
    // then proves that a single row carries them together, not that each value exists somewhere.
    int total(const QString& sql) { return valor(sql).toInt(); }
};

// ---------------------------------------------------------------- stay extension

TEST_F(RegistrosInternacao, StayExtensionIsSavedFoundAgainAndPrintedAsItsKindOfGuide)
{
    auto w = std::make_unique<TCad_Prorrogacao>();
    // Belongs to the window, so it must not be used after w is gone.
    db::DataSet* p = w->Registro;
    // An empty table: no row and no message.
    EXPECT_TRUE(p->isEmpty());

    w->IncluirClick();
    ASSERT_EQ(p->state(), db::State::Insert);
    EXPECT_EQ(p->fieldByName(QStringLiteral("DATA"))->asDateTime().date(), QDate::currentDate());
    // The attendance need not be an open admission: an outpatient one is taken.
    executa("UPDATE CPS1 SET CODIGOPLA = 1, DATASAIDA = '2026-01-05' WHERE CODIGOCPS = 1");
    // The UPDATE above has just made the attendance an outpatient and discharged one, so accepting
    // it here shows that neither the plan nor the discharge matters to a stay extension.
    regra::poe(p, "CODIGOCPS", 1);
    EXPECT_EQ(s(w->controle<QLabel>("w_NomePaciente")->text()), "MARIA");
    // Setting the professional's code also fills A_NOME, which is how the window and the print get
    // the name.
    regra::poe(p, "A_MEDICOS", 1);
    EXPECT_EQ(s(regra::tx(p, "A_NOME")), "DR. TESTE");
    regra::poe(p, "DIARIAS", 5);
    // click() stands for the user: setChecked() would change the button without emitting
    // clicked(). This choice is stored as TIPOINT '2' and printed further down as "Cirúrgica".
    w->controle<QRadioButton>("RadioTipoInt_2")->click();
    // Ticked, the box stores TIPO '1', which later selects the extension guide. The second request
    // leaves it alone and keeps '0'.
    w->controle<QCheckBox>("CheckProrrogacao")->click();
    regra::poe(p, "DIAGNOSTICO", QStringLiteral("Pneumonia grave"));
    w->ConfirmarClick();
    // The transcript of the messages goes into the failure text, since a refused save most often
    // explains itself there.
    ASSERT_EQ(p->state(), db::State::Browse) << s(mensagens->transcript());
    // The table was empty, so the highest number is the key of the request just saved.
    const int primeiro = valor("SELECT MAX(NUMERO) FROM PRORROGACAO").toInt();
    EXPECT_EQ(total("SELECT COUNT(*) FROM PRORROGACAO WHERE CODIGOCPS = 1 AND A_MEDICOS = 1 AND DIARIAS = 5 AND TIPO = '1' "
                    "AND TIPOINT = '2'"),
              1);
    EXPECT_EQ(w->chaveAtual(), primeiro);

    // A second request, an admission one; moving between the two.
    w->IncluirClick();
    // The kind is left unticked on purpose this time, to get a request that prints as an
    // admission.
    regra::poe(p, "CODIGOCPS", 1);
    regra::poe(p, "A_MEDICOS", 1);
    regra::poe(p, "DIARIAS", 3);
    w->ConfirmarClick();
    const int segundo = valor("SELECT MAX(NUMERO) FROM PRORROGACAO").toInt();
    // The moves below rely on the second key being the higher one, so the test stops here if it is
    // not.
    ASSERT_GT(segundo, primeiro);
    EXPECT_EQ(s(regra::tx(p, "TIPO")), "0");
    w->AnteriorClick();
    EXPECT_EQ(w->chaveAtual(), primeiro);
    // Moving back from the first record gives this message and leaves the window where it is; the
    // key is compared again after it.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Você já esta no Primeiro Registro"));
    w->AnteriorClick();
    mensagens->verifyDone();
    EXPECT_EQ(w->chaveAtual(), primeiro);
    w->UltimoClick();
    EXPECT_EQ(w->chaveAtual(), segundo);
    // A key 50 above the highest cannot exist. The search warns, returns false and keeps the
    // current record, so a failed search does not lose the user's place.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    EXPECT_FALSE(w->VaiPara(segundo + 50));
    mensagens->verifyDone();
    EXPECT_EQ(w->chaveAtual(), segundo);

    // The print follows the ticked kind, whatever was printed before.
    EXPECT_TRUE(w->VaiPara(primeiro));
    w->controle<QPushButton>("Imprimir")->click();
    // Must stop on failure: the checks below read the last element of impressoes.
    ASSERT_EQ(impressoes.size(), 1u) << s(mensagens->transcript());
    QString texto = ultimaImpressao();
    EXPECT_TRUE(texto.contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Pneumonia grave")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cirúrgica")));
    // Printing the second request straight after the first shows that the guide is chosen anew
    // from the record's TIPO: '1' gave PRORROGAÇÃO, '0' gives INTERNAÇÃO.
    w->VaiPara(segundo);
    w->controle<QPushButton>("Imprimir")->click();
    EXPECT_TRUE(ultimaImpressao().contains(QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")));
    EXPECT_FALSE(impressoes.back().direto);
    // The same record is printed twice, so the tick is all that differs between direto false and
    // direto true.
    w->controle<QCheckBox>("DiretoImpressora")->setChecked(true);
    w->controle<QPushButton>("Imprimir")->click();
    EXPECT_TRUE(impressoes.back().direto);
}

// Two stages of refusal: a bad code is turned down as soon as the field is set, with a message and
// db::Abort, while an absent value is caught at the post with db::RequiredFieldError. The last
// part shows that the check on inactive professionals belongs to typing and not to reading.
TEST_F(RegistrosInternacao, StayExtensionRefusesUnknownAttendanceAndInactiveProfessionalAndRequiresItsValues)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. INATIVO', 'N')");
    auto w = std::make_unique<TCad_Prorrogacao>();
    db::DataSet* p = w->Registro;
    w->IncluirClick();
    struct Caso {
        const char* campo;
        QVariant valor;
        const char* mensagem;
    };
    // Professional 77 does not exist and professional 2 exists with ATIVO 'N', so the two get
    // different messages although the same field refuses them.
    const Caso casos[] = {{"CODIGOCPS", 999, "Prontuário não encontrado"},
                          {"A_MEDICOS", 77, "Profissional não encontrado"},
                          {"A_MEDICOS", 2, "Profissional inativado"}};
    for (const Caso& c : casos) {
        // The expected message is queued before the assignment because the box is answered while
        // the field is being set.
        mensagens->expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(regra::poe(p, c.campo, c.valor), db::Abort) << c.campo;
        mensagens->verifyDone();
        // A refused value must not stay in the field, or the next save would store a code that the
        // rule had turned down.
        EXPECT_TRUE(p->fieldByName(QLatin1String(c.campo))->isNull()) << c.campo;
    }
    // Nothing typed: the post stops on the first required value.
    EXPECT_THROW(w->ConfirmarClick(), db::RequiredFieldError);
    // The failed post must leave no partial row behind.
    EXPECT_EQ(total("SELECT COUNT(*) FROM PRORROGACAO"), 0);

    // A request of a professional made inactive later is still shown and printed.
    executa("INSERT INTO PRORROGACAO (CODIGOCPS, A_MEDICOS, DATA, DIARIAS, TIPO) VALUES (1, 2, '2026-03-01', 4, '1')");
    // The request was inserted by SQL, past the field's rule. Going to the last record reads it
    // from the table, leaves the unfinished insertion and still finds the name of professional 2.
    w->UltimoClick();
    EXPECT_EQ(s(regra::tx(p, "A_NOME")), "DR. INATIVO");
    w->controle<QPushButton>("Imprimir")->click();
    EXPECT_TRUE(ultimaImpressao().contains(QStringLiteral("DR. INATIVO")));
}

// In the program's main frame, with its own message box: "Incluir", the
// professional typed, "Confirmar" with no attendance. Once the box is
// dismissed the cursor is in the attendance's box (not back in the
// professional's, where it was before the box), and what is typed next goes
// there; the same after a second try.
TEST_F(RegistrosInternacao, ARefusedSaveLeavesTheCursorInTheBoxItNames)
{
    namespace t = tav::test;
    // A user with every right.
    Sessao().UsuarioEmUso = QStringLiteral("1");
    ui::MainFrame principal;
    // Focus is what this test measures, so it cannot go on without an active window.
    ASSERT_TRUE(t::mostraAtiva(&principal));
    // Opened as a child of the main frame, hence the plain pointer: it is not deleted here, and it
    // must not outlive principal.
    auto* w = principal.openChild<TCad_Prorrogacao>();
    t::processa();
    auto* atendimento = w->controle<QWidget>("w_Paciente");
    auto* medico = w->controle<QWidget>("w_Medico");
    // The window opens on the last request.
    w->UltimoClick();
    t::clica(w->controle<QPushButton>("Incluir"));
    ASSERT_EQ(w->Registro->state(), db::State::Insert) << s(mensagens->transcript());
    // The professional's box is deliberately the last one with the cursor before the save, so the
    // cursor has to move for the check below to pass.
    t::clica(medico);
    t::digita(medico, QStringLiteral("1"));
    // Takes away the scripted answers so that a real QMessageBox opens. The script would answer
    // without any box taking the focus, and the return of the focus is the point here.
    ui::setResponder(nullptr);
    // Declared inside the loop, visto and texto start afresh, so the second round cannot pass on
    // what the first one saw.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        bool visto = false;
        QString texto;
        // Must be armed before the save: the modal box holds the call that opened it until
        // something closes it, so the click on its button has to come from this callback.
        t::quandoModal<QMessageBox>(visto, [&texto](QMessageBox* box) {
            texto = box->text();
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        // Once by the button, once by its key from the professional's box.
        if (vez == 0) t::clica(w->controle<QPushButton>("Confirmar"));
        else t::tecla(Qt::Key_G, Qt::ControlModifier);
        // Lets the pending events run after the box closes, so that the focus is read once it has
        // settled.
        t::processa();
        EXPECT_TRUE(visto);
        EXPECT_EQ(s(texto), "Campo 'Atendimento' deve ter um valor");
        // The refusal keeps the insertion open, with professional 1 still in it; the save at the
        // end completes this same record.
        EXPECT_EQ(w->Registro->state(), db::State::Insert);
        EXPECT_EQ(t::focado(), atendimento) << s(t::caminhoDoFoco());
        // Puts the cursor back in the professional's box. Without this the second round would
        // start with the focus already where it is expected and would prove nothing.
        if (vez == 0) t::clica(medico);
    }
    // From here messages are scripted again, so an unexpected one shows in the transcript instead
    // of opening a box that nobody closes.
    ui::setResponder(mensagens.get());
    t::digita(atendimento, QStringLiteral("1"));
    auto* diarias = w->controle<QWidget>("w_DIARIAS");
    t::clica(diarias);
    t::digita(diarias, QStringLiteral("5"));
    t::clica(w->controle<QPushButton>("Confirmar"));
    EXPECT_EQ(w->Registro->state(), db::State::Browse) << s(mensagens->transcript());
    // Finding attendance 1, professional 1 and 5 rates in one row shows that each text reached its
    // own field through both refusals.
    EXPECT_EQ(total("SELECT COUNT(*) FROM PRORROGACAO WHERE CODIGOCPS = 1 AND A_MEDICOS = 1 AND DIARIAS = 5"), 1);
}

// TIPO tells the evolutions apart: '1' is the nursing one, '2' a physician's. The import copies
// CONTEUDO into HISTORICO and leaves the record in edit, so nothing reaches the table until the
// user confirms.
TEST_F(RegistrosInternacao, StayExtensionImportsTheNewestPhysicianEvolutionOnly)
{
    executa("INSERT INTO PRORROGACAO (CODIGOCPS, A_MEDICOS, DATA, DIARIAS, HISTORICO) VALUES (1, 1, '2026-03-01', 4, 'Antes')");
    auto w = std::make_unique<TCad_Prorrogacao>();
    db::DataSet* p = w->Registro;
    // No physician's evolution (a nursing one only): nothing changes.
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO) VALUES (1, 1, '1', '2026-03-02 10:00', 'Enfermagem')");
    // With a nursing evolution alone the handler does not even open the edit: the state stays
    // Browse and the earlier text "Antes" is kept.
    w->ImportarEvolucaoClick();
    EXPECT_EQ(p->state(), db::State::Browse);
    EXPECT_EQ(s(regra::tx(p, "HISTORICO")), "Antes");
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO) VALUES (1, 2, '2', '2026-03-02 09:00', 'Velha')");
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, DATAHORA, CONTEUDO) VALUES (1, 3, '2', '2026-03-03 09:00', 'Nova')");
    // Evolution 2 is of 02/03 and evolution 3 of 03/03, so "Nova" replaces "Antes" and "Velha" is
    // passed over.
    w->ImportarEvolucaoClick();
    EXPECT_EQ(p->state(), db::State::Edit);
    EXPECT_EQ(s(regra::tx(p, "HISTORICO")), "Nova");
    // The imported text is saved by the ordinary confirmation; the query after it reads the table
    // and not the dataset.
    w->ConfirmarClick();
    EXPECT_EQ(s(valor("SELECT HISTORICO FROM PRORROGACAO").toString()), "Nova");
}

// The reminder's view: an open admission's newest request runs out DIARIAS
// days after its date.
TEST_F(RegistrosInternacao, TheReminderViewListsOpenAdmissionsWhoseNewestRequestRanOut)
{
    // Read once, so every date in the test counts from the same day.
    const QDate hoje = QDate::currentDate();
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOANA')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (3, 'PEDRO')");
    // Attendances 2 and 3 get plan 3, like attendance 1, and no discharge date, so all three begin
    // as open admissions.
    for (const auto& [cps, pac] : {std::pair{2, 2}, std::pair{3, 3}})
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, CODIGO, A_CODIGO1) VALUES (:P0, :P1, 10, 3, :P2, 1, 1)",
                {cps, pac, QDateTime(hoje.addDays(-20), QTime(8, 0))});
    // Inserts the request by SQL, past the window, because only the view is under test. The
    // requests carry the hour 15:00, while the due dates are compared by day.
    const auto pedido = [this](int cps, const QDate& data, int diarias) {
        executa("INSERT INTO PRORROGACAO (CODIGOCPS, A_MEDICOS, DATA, DIARIAS) VALUES (:P0, 1, :P1, :P2)",
                {cps, QDateTime(data, QTime(15, 0)), diarias});
    };
    // 1: asked 10 days ago for 5 rates: ran out 5 days ago.
    pedido(1, hoje.addDays(-10), 5);
    // 2: an old request ran out, but the newest one (today + 3) has not.
    pedido(2, hoje.addDays(-10), 2);
    // Attendance 2 now has two due days: today - 10 + 2 = 8 days ago, and today + 3. The view must
    // take the second, or the patient would be reminded of a request already renewed.
    pedido(2, hoje, 3);
    // 3: ran out today, but the patient was discharged.
    pedido(3, hoje.addDays(-4), 4);
    // The request still falls due today (-4 + 4 = 0), so the discharge is the one thing that can
    // keep attendance 3 out of the list.
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_TIMESTAMP WHERE CODIGOCPS = 3");
    // Joins every due row into one text, so a surplus or doubled attendance would show in the
    // comparison as well as a missing one.
    const QString devidos =
        valor("SELECT LIST(CPS || ':' || PACIENTE || ':' || CODCONVENIO, ',') FROM PRORROGAMENSAGEM WHERE VENCIMENTO <= 'now'").toString();
    EXPECT_EQ(s(devidos), "1:MARIA:10");
    EXPECT_EQ(valor("SELECT VENCIMENTO FROM PRORROGAMENSAGEM WHERE CPS = 1").toDate(), hoje.addDays(-5));
    // Attendance 2 is in the view with a future date. The view gives the due date of the newest
    // request, and it is the query's own condition on VENCIMENTO that picks those already due.
    EXPECT_EQ(valor("SELECT VENCIMENTO FROM PRORROGAMENSAGEM WHERE CPS = 2").toDate(), hoje.addDays(3));
    // The day it runs out counts as due.
    executa("UPDATE CPS1 SET DATASAIDA = NULL WHERE CODIGOCPS = 3");
    // With the discharge removed the same request is listed, which also proves that the discharge
    // was what hid it before.
    EXPECT_EQ(total("SELECT COUNT(*) FROM PRORROGAMENSAGEM WHERE CPS = 3 AND VENCIMENTO <= 'now'"), 1);
}

// ---------------------------------------------------------------- daily bulletin

TEST_F(RegistrosInternacao, DailyBulletinIsSavedWithItsAuthorshipFoundAgainAndPrintedWithoutTheCodes)
{
    auto w = std::make_unique<TCad_Boletim>();
    db::DataSet* b = w->Registro;
    // Fixes the counter so that the numbers can be foretold: the next one is 41.
    executa("SET GENERATOR GEN_BOLETIM TO 40");
    w->IncluirClick();
    ASSERT_EQ(b->state(), db::State::Insert);
    // A preview of the number; the photo waits for an attendance.
    EXPECT_EQ(regra::inteiro(b, "NUMERO"), 41);
    // No attendance is chosen yet, so there is no patient whose photo could be shown.
    EXPECT_EQ(s(w->controle<QLabel>("Image2")->text()), "Sem foto");
    // User 7 is professional 1.
    EXPECT_EQ(regra::inteiro(b, "A_MEDICOS"), 1);
    EXPECT_EQ(regra::inteiro(b, "USER1"), 7);
    // The bed map while typing gives the attendance.
    w->escolheNoMapa = [] { return 1.0; };
    w->BuscaMapaClick();
    EXPECT_EQ(regra::inteiro(b, "CODIGOCPS"), 1);
    EXPECT_EQ(s(w->controle<QLabel>("w_NomePaciente")->text()), "MARIA");
    // The patient's code was not typed: it comes with the attendance.
    EXPECT_EQ(regra::inteiro(b, "CODIGOPAC"), 1);
    // These groups store the button's position plus one: position 1 gives CONSCIENCIA '2' and
    // position 2 gives IMPRESSAO '3', as the query below expects.
    w->controle<QRadioButton>("RadioConsciencia_1")->click();   // Sedado
    w->controle<QRadioButton>("RadioImpressao_2")->click();     // Instável
    regra::poe(b, "OBSERVACAO", QStringLiteral("Paciente estável, sem febre nas últimas 24h"));
    // Another workstation takes the number shown meanwhile.
    executa("INSERT INTO BOLETIM (CODIGOCPS, A_MEDICOS) VALUES (1, 1)");
    // The number is settled at the save. The other insertion has taken 41, so this one gets 42;
    // had the preview used up a number of its own, the result would be 43.
    w->ConfirmarClick();
    ASSERT_EQ(b->state(), db::State::Browse) << s(mensagens->transcript());
    const int numero = regra::inteiro(b, "NUMERO");
    EXPECT_EQ(numero, 42);
    // A question left unanswered stays null instead of getting a default, and USER2 stays null
    // because the bulletin has not been changed yet.
    EXPECT_EQ(total("SELECT COUNT(*) FROM BOLETIM WHERE NUMERO = 42 AND CONSCIENCIA = '2' AND IMPRESSAO = '3' AND NUTRICAO IS NULL "
                    "AND USER1 = 7 AND DATAUSER1 IS NOT NULL AND USER2 IS NULL"),
              1);

    // Changed: the change's authorship.
    w->AlterarClick();
    w->controle<QRadioButton>("RadioNutricao_0")->click();   // Oral
    w->ConfirmarClick();
    // The change fills USER2 and DATAUSER2 on the same row, beside the authorship of the
    // insertion.
    EXPECT_EQ(total("SELECT COUNT(*) FROM BOLETIM WHERE NUMERO = 42 AND NUTRICAO = '1' AND USER2 = 7 AND DATAUSER2 IS NOT NULL"), 1);
    // The map while browsing changes nothing.
    w->escolheNoMapa = [] { return 99.0; };
    // Code 99 would be refused or stored if the map were consulted for a record being viewed. The
    // attendance stays 1 and no edit is opened.
    w->BuscaMapaClick();
    EXPECT_EQ(regra::inteiro(b, "CODIGOCPS"), 1);
    EXPECT_EQ(b->state(), db::State::Browse);

    // Moves to the other workstation's bulletin first, so that finding number 42 again is a real
    // move.
    w->PrimeiroClick();
    EXPECT_NE(w->chaveAtual(), numero);
    ASSERT_TRUE(w->VaiPara(numero));
    // The stored '2' is turned back into the checked button, the reverse of the mapping used when
    // saving.
    EXPECT_TRUE(w->controle<QRadioButton>("RadioConsciencia_1")->isChecked());

    w->controle<QPushButton>("Imprimir")->click();
    ASSERT_EQ(impressoes.size(), 1u);
    const QString texto = ultimaImpressao();
    for (const char* t : {"Boletim do Paciente", "MARIA", "Profissional:", "DR. TESTE", "Paciente estável, sem febre nas últimas 24h",
                          "ListaBoletim", "Convênio:", "PLANO SAUDE"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << s(texto);
    // These answers are stored in the record, but the sheet leaves them out. They are looked for
    // as words because that is how the window shows them.
    for (const char* t : {"Sedado", "Instável", "Oral"}) EXPECT_FALSE(texto.contains(QString::fromUtf8(t))) << t;
}

// The user linked to no professional is what makes the required value absent: with the fixture's
// user 7 the window fills in A_MEDICOS by itself.
TEST_F(RegistrosInternacao, DailyBulletinRulesAndTheListByName)
{
    // A user linked to no professional: no professional, and the post needs one.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'RECEPCAO', 'RECEPCAO', 'S')");
    logaUsuario(8);
    auto w = std::make_unique<TCad_Boletim>();
    db::DataSet* b = w->Registro;
    w->IncluirClick();
    EXPECT_TRUE(b->fieldByName(QStringLiteral("A_MEDICOS"))->isNull());
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    // db::Abort follows the message and leaves the insertion open, so the same record is filled in
    // correctly below.
    EXPECT_THROW(regra::poe(b, "CODIGOCPS", 555), db::Abort);
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Profissional não encontrado"));
    EXPECT_THROW(regra::poe(b, "A_MEDICOS", 555), db::Abort);
    mensagens->verifyDone();
    regra::poe(b, "CODIGOCPS", 1);
    // The attendance is set but the professional is not, and the post stops on that. Supplying the
    // missing value and confirming again is enough to save.
    EXPECT_THROW(w->ConfirmarClick(), db::RequiredFieldError);
    regra::poe(b, "A_MEDICOS", 1);
    w->ConfirmarClick();
    // One row in all: the refused attempt stored nothing.
    EXPECT_EQ(total("SELECT COUNT(*) FROM BOLETIM"), 1);

    // The list starts on its design text (names with "NOME"), then follows the typing.
    w->BuscarChange(QStringLiteral("NOME"));
    EXPECT_EQ(w->Lista->recordCount(), 0);
    // The one patient here is MARIA, so "MAR" finds her and "NOME" finds nobody. An empty text
    // filters nothing and brings her back.
    w->BuscarChange(QStringLiteral("MAR"));
    EXPECT_EQ(w->Lista->recordCount(), 1);
    w->BuscarChange(QString());
    EXPECT_EQ(w->Lista->recordCount(), 1);
}

// Rights are looked up by the program's name, so the text in ACESSOSM must match the one the
// window uses. Including is granted and the other two denied, to show that each button follows its
// own right.
TEST_F(RegistrosInternacao, DailyBulletinRightsAreThoseOfItsMenuItemsProgram)
{
    // User 5 (of the demo base) may include bulletins under the program the menu item registers
    // (its caption without "&"), but not change or delete them.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Boletim Médico', 'S', 'N', 'N')");
    Sessao().UsuarioEmUso = QStringLiteral("5");
    // Loads the rights of user 5, so it has to come after the row is inserted and before the
    // window applies them.
    CarregaAcessos(5);
    // With a bulletin in the table, Alterar and Excluir have a record to act on, so their being
    // disabled comes from the rights and not from an empty table.
    executa("INSERT INTO BOLETIM (CODIGOCPS, A_MEDICOS) VALUES (1, 1)");
    auto w = std::make_unique<TCad_Boletim>();
    // The window is created outside the main frame here, so the test applies the rights itself.
    w->AplicaDireitos();
    EXPECT_TRUE(w->controle<QPushButton>("Incluir")->isEnabled());
    EXPECT_FALSE(w->controle<QPushButton>("Alterar")->isEnabled());
    EXPECT_FALSE(w->controle<QPushButton>("Excluir")->isEnabled());
}

// Follows the number shown on screen through a refused save and then an accepted one. No other
// insertion comes between them here, so the number shown is also the number stored.
TEST_F(RegistrosInternacao, DailyBulletinShowsItsDayAndKeepsItsNumberWhenASaveIsRefused)
{
    auto w = std::make_unique<TCad_Boletim>();
    db::DataSet* b = w->Registro;
    executa("SET GENERATOR GEN_BOLETIM TO 40");
    w->IncluirClick();
    // "Data" is the day the bulletin is written, without the hour.
    EXPECT_EQ(s(w->controle<QLineEdit>("w_DATAUSER1")->text()), s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(s(w->controle<QLineEdit>("w_NUMERO")->text()), "41");
    // No professional: the save is refused and the number stays on screen.
    regra::poe(b, "CODIGOCPS", 1);
    // User 7 is linked to professional 1, which the insertion fills in, so the field has to be
    // emptied to provoke the refusal.
    b->fieldByName(QStringLiteral("A_MEDICOS"))->clear();
    EXPECT_THROW(w->ConfirmarClick(), db::RequiredFieldError);
    ASSERT_EQ(b->state(), db::State::Insert);
    EXPECT_FALSE(w->controle<QLineEdit>("w_NUMERO")->text().trimmed().isEmpty());
    // The box must agree with the field as well as not be blank, or the user would read a number
    // that the record does not have.
    EXPECT_EQ(w->controle<QLineEdit>("w_NUMERO")->text(), regra::tx(b, "NUMERO"));
    // Given one, the save stores the number shown.
    regra::poe(b, "A_MEDICOS", 1);
    // Read before the save, because afterwards the box could already show a number that the save
    // had changed.
    const QString mostrado = w->controle<QLineEdit>("w_NUMERO")->text().trimmed();
    w->ConfirmarClick();
    ASSERT_EQ(b->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(s(regra::tx(b, "NUMERO")), s(mostrado));
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM BOLETIM WHERE NUMERO = ") + mostrado), 1);
    // The day keeps the same form once the record has been saved and read back.
    EXPECT_EQ(s(w->controle<QLineEdit>("w_DATAUSER1")->text()), s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
}

// ---------------------------------------------------------------- transfusion agency

TEST_F(RegistrosInternacao, BloodRequestsOfOnePatientShareTheTestsAndTheReceptorSheetPrintsThem)
{
    executa("UPDATE PACIENTE SET SANGUE = 'A', FATORRH = '+' WHERE CODIGOPAC = 1");
    // A second attendance of the same patient 1: the tests are kept by patient, so both
    // attendances have to lead to them.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, CODIGO, A_CODIGO1) VALUES (2, 1, 10, 3, 1, 1)");
    auto w = std::make_unique<TCad_Sangue>();
    db::DataSet* r = w->Registro;
    // A request has no default date: it is typed.
    w->IncluirClick();
    EXPECT_TRUE(r->fieldByName(QStringLiteral("DATA"))->isNull());
    regra::poe(r, "CODIGOCPS", 1);
    regra::poe(r, "A_MEDICOS", 1);
    regra::poe(r, "DATA", QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // Position 1 is stored as TRANSFUSAO '1', the reservation for surgery; position 0 would give
    // '0', the immediate transfusion.
    w->controle<QRadioButton>("RadioAcao_1")->click();
    w->ConfirmarClick();
    ASSERT_EQ(r->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(total("SELECT COUNT(*) FROM SANGUE WHERE CODIGOCPS = 1 AND TRANSFUSAO = '1'"), 1);
    // The blood group comes from the patient's own record through the attendance; the request does
    // not hold it.
    EXPECT_EQ(s(w->controle<QLabel>("w_Sangue")->text()), "A");

    // A tested bag: the components start at "N"; the patient is the request's.
    db::DataSet* t = w->CompatSangue;
    // No patient is given to the new line. The post takes it from the attendance of the request on
    // screen, which the query below confirms with CODIGOPAC = 1.
    t->append();
    EXPECT_EQ(s(regra::tx(t, "HEMACIAS") + regra::tx(t, "PLASMA") + regra::tx(t, "PLAQUETA")), "NNN");
    regra::poe(t, "DATA", QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    regra::poe(t, "BOLSA", 4711);
    regra::poe(t, "VALIDADE", QDateTime(QDate(2026, 4, 2), QTime(0, 0)));
    regra::poe(t, "GRUPO", QStringLiteral("A"));
    regra::poe(t, "RH", QStringLiteral("+"));
    regra::poe(t, "COMPATIVEL", QStringLiteral("SIM"));
    // Uses the text as the grid shows it: the field turns "Sim" into 'S', while PLASMA, left
    // alone, keeps its starting 'N'.
    t->fieldByName(QStringLiteral("HEMACIAS"))->setAsString(QStringLiteral("Sim"));
    t->post();
    EXPECT_EQ(total("SELECT COUNT(*) FROM COMPATSANGUE WHERE CODIGOPAC = 1 AND BOLSA = 4711 AND HEMACIAS = 'S' AND PLASMA = 'N'"), 1);

    // The same patient's other attendance shows the same test.
    w->IncluirClick();
    regra::poe(r, "CODIGOCPS", 2);
    regra::poe(r, "A_MEDICOS", 1);
    regra::poe(r, "DATA", QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    w->ConfirmarClick();
    EXPECT_EQ(regra::inteiro(r, "CODIGOCPS"), 2);
    // The request is now the one of attendance 2, yet bag 4711, typed under attendance 1, is
    // listed.
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(regra::inteiro(t, "BOLSA"), 4711);

    w->controle<QPushButton>("Imprimir")->click();
    ASSERT_EQ(impressoes.size(), 1u);
    // The capture gives the texts as the report places them, with the title's letters spaced out.
    // The PDF text read further down joins the same title as "FICHA DO RECEPTOR", hence the two
    // spellings.
    const report::TextCapture c = report::captureText(impressoes.back().doc);
    for (const char* texto : {"F I C H A   D O   R E C E P T O R", "MARIA", "GRUPO SANGÜÍNEO:", "FATOR RH:", "+", "4711", "10/03/26",
                              "02/04/26", "SIM", "S", "HEMACIAS", "PLAQUETAS", "Assinatura", "RelCompatSangue"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(texto))) << texto << "\n" << s(c.toString());
    const QString pdf = ultimaImpressao();
    for (const char* texto : {"FICHA DO RECEPTOR", "4711", "RelCompatSangue"}) EXPECT_TRUE(pdf.contains(QString::fromUtf8(texto))) << texto << "\n" << s(pdf);
}

// Ticked components widen the list, as one of them in the bag is enough, while the action narrows
// it to patients with such a request. Nothing ticked means no restriction.
TEST_F(RegistrosInternacao, TheTransfusionFilterListsTheTestsOfTheComponentsAndActionChosen)
{
    // MARIA (1) has an immediate transfusion requested; JOSE (2) a surgery
    // reservation. Bags: 101 MARIA red cells; 102 MARIA plasma; 201 JOSE
    // platelets; 202 JOSE red cells and plasma.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOSE')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "VALUES (2, 2, 10, 3, 1, '2026-03-01', '2026-03-01 08:00', '2026-03-01', 1, 1, 0, 1)");
    executa("INSERT INTO SANGUE (CODIGO, CODIGOCPS, A_MEDICOS, DATA, TRANSFUSAO) VALUES (1, 1, 1, '2026-03-10', '0')");
    executa("INSERT INTO SANGUE (CODIGO, CODIGOCPS, A_MEDICOS, DATA, TRANSFUSAO) VALUES (2, 2, 1, '2026-03-02', '1')");
    const struct {
        int bolsa, paciente;
        const char *hemacias, *plasma, *plaqueta;
    } bolsas[] = {{101, 1, "S", "N", "N"}, {102, 1, "N", "S", "N"}, {201, 2, "N", "N", "S"}, {202, 2, "S", "S", "N"}};
    // The bag's number serves as the row's key too, so :P0 appears twice in the statement.
    for (const auto& b : bolsas)
        executa("INSERT INTO COMPATSANGUE (CODIGO, CODIGOPAC, DATA, BOLSA, GRUPO, RH, COMPATIVEL, HEMACIAS, PLASMA, PLAQUETA) "
                "VALUES (:P0, :P1, '2026-03-11', :P0, 'O', '+', 'SIM', :P2, :P3, :P4)",
                {b.bolsa, b.paciente, QString::fromLatin1(b.hemacias), QString::fromLatin1(b.plasma), QString::fromLatin1(b.plaqueta)});
    TFiltroAgenciaTransf f;
    auto* hemacias = f.findChild<QCheckBox*>(QStringLiteral("CheckHemacias"));
    auto* plasma = f.findChild<QCheckBox*>(QStringLiteral("CheckPlasma"));
    auto* plaquetas = f.findChild<QCheckBox*>(QStringLiteral("CheckPlaquetas"));
    auto* imediata = f.findChild<QRadioButton*>(QStringLiteral("RadioAcao_0"));
    auto* reserva = f.findChild<QRadioButton*>(QStringLiteral("RadioAcao_1"));
    // The bags listed, in order (same day: by name, then bag).
    const auto bolsasListadas = [&f] {
        QStringList l;
        const report::TextCapture t = report::captureText(f.Documento());
        for (const char* b : {"101", "102", "201", "202"})
            if (t.contains(QLatin1String(b))) l << QLatin1String(b);
        return l.join(QLatin1Char(','));
    };
    // Red cells and plasma together give 101, 102 and 202, since either is enough. Red cells with
    // a reservation give 202 alone: 101 also has red cells, but MARIA's request is immediate.
    // Platelets with an immediate transfusion give nothing, as the one such bag is JOSE's.
    const struct {
        bool h, p, q;
        int acao;   // -1 none, 0 immediate, 1 reservation
        const char* esperado;
    } casos[] = {
        {false, false, false, -1, "101,102,201,202"}, {true, false, false, -1, "101,202"}, {false, false, true, -1, "201"},
        {true, true, false, -1, "101,102,202"},       {false, false, false, 0, "101,102"}, {true, false, false, 1, "202"},
        {false, false, true, 0, ""},
    };
    for (const auto& c : casos) {
        hemacias->setChecked(c.h);
        plasma->setChecked(c.p);
        plaquetas->setChecked(c.q);
        // Qt does not let the checked button of an exclusive group be unchecked directly.
        // Exclusivity is lifted while both are set, so that a case with -1 can leave neither
        // chosen, and is restored afterwards.
        imediata->setAutoExclusive(false);
        reserva->setAutoExclusive(false);
        imediata->setChecked(c.acao == 0);
        reserva->setChecked(c.acao == 1);
        imediata->setAutoExclusive(true);
        reserva->setAutoExclusive(true);
        EXPECT_EQ(s(bolsasListadas()), c.esperado) << c.h << c.p << c.q << " " << c.acao;
    }
    // The buttons: the list on screen, on the printer; nothing found is said.
    hemacias->setChecked(true);
    plasma->setChecked(false);
    plaquetas->setChecked(false);
    imediata->setChecked(true);
    // Red cells with an immediate transfusion leave bag 101, and the chosen filter is printed in
    // words at the head of the list.
    f.findChild<QPushButton*>(QStringLiteral("Tela"))->click();
    ASSERT_EQ(impressoes.size(), 1u) << s(mensagens->transcript());
    EXPECT_FALSE(impressoes.back().direto);
    const QString texto = ultimaImpressao();
    for (const char* t : {"Testes de Compatibilidade", "Hemocomponentes: Concentrado de Hemácias", "Ação: Transfusão Imediata", "MARIA", "101",
                          "FiltroAgenciaTransf"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << s(texto);
    f.findChild<QPushButton*>(QStringLiteral("Impressora"))->click();
    ASSERT_EQ(impressoes.size(), 2u);
    EXPECT_TRUE(impressoes.back().direto);
    // The combination found empty in the last case above. The button then gives the message and
    // prints no blank list, so the number of prints stays at 2.
    plaquetas->setChecked(true);
    hemacias->setChecked(false);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Nenhum teste de compatibilidade para o filtro escolhido."));
    f.findChild<QPushButton*>(QStringLiteral("Tela"))->click();
    mensagens->verifyDone();
    EXPECT_EQ(impressoes.size(), 2u);
}

// A line of the grid takes its patient from the request's attendance. When that attendance does
// not exist, the post has no patient to store and is refused.
TEST_F(RegistrosInternacao, ABloodTestNeedsTheRequestsPatient)
{
    executa("INSERT INTO SANGUE (CODIGOCPS, A_MEDICOS, DATA) VALUES (1, 1, '2026-03-10')");
    executa("INSERT INTO COMPATSANGUE (CODIGOPAC, BOLSA) VALUES (1, 10)");
    // A request whose attendance is gone.
    executa("INSERT INTO SANGUE (CODIGOCPS, A_MEDICOS, DATA) VALUES (777, 1, '2026-03-11')");
    auto w = std::make_unique<TCad_Sangue>();
    // The window opens on the last request, the one with the missing attendance, which is why no
    // move is needed here.
    EXPECT_EQ(regra::inteiro(w->Registro, "CODIGOCPS"), 777);
    EXPECT_TRUE(w->controle<QLabel>("w_NomePaciente")->text().isEmpty());
    w->CompatSangue->append();
    regra::poe(w->CompatSangue, "BOLSA", 11);
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("É necessário selecionar um prontuário."));
    EXPECT_THROW(w->CompatSangue->post(), db::Abort);
    mensagens->verifyDone();
    // Drops the refused line; otherwise it would still be pending when the window moves to another
    // request.
    w->CompatSangue->cancel();
    // On the first request the patient's test shows; moving on leaves it in the grid.
    w->PrimeiroClick();
    EXPECT_EQ(w->CompatSangue->recordCount(), 1);
    w->UltimoClick();
    // The last request has no patient to look tests up by, so the grid still holds the previous
    // patient's line. The count in the table after it shows that nothing was stored or copied.
    EXPECT_EQ(w->CompatSangue->recordCount(), 1);
    EXPECT_EQ(total("SELECT COUNT(*) FROM COMPATSANGUE"), 1);
}

// ---------------------------------------------------------------- ICU visit

TEST(VisitaResposta, AnswersPrintAsTheirWords)
{
    // An empty or blank answer prints the default exactly as given, so "N" stays "N" and does not
    // become "Não". "0" prints "NA" whatever the default, and an unknown answer prints as it is.
    const struct {
        const char* valor;
        const char* padrao;
        const char* impresso;
    } casos[] = {{"S", "NA", "Sim"}, {"N", "NA", "Não"}, {"0", "N", "NA"}, {"", "NA", "NA"}, {" ", "N", "N"}, {"", "", ""}, {"X", "NA", "X"}};
    for (const auto& c : casos)
        EXPECT_EQ(s(visita::resposta(QString::fromUtf8(c.valor), QString::fromUtf8(c.padrao))), c.impresso) << c.valor << "/" << c.padrao;
}

// The attendance is checked when its code is set, against the plan, the discharge and two
// parameters; the date and the attendance are checked again when saving. Each part cancels its
// visit, except the one that saves, which is why the final count is 1.
TEST_F(RegistrosInternacao, IcuVisitAcceptsOnlyInpatientTypesAndTheDischargedByParameter)
{
    auto w = std::make_unique<TCad_Visita>();
    db::DataSet* v = w->CADVISITA;
    w->IncluirClick();
    ASSERT_EQ(v->state(), db::State::Insert);
    // An outpatient attendance only where outpatients get prescriptions.
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    mensagens->expect(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    EXPECT_THROW(regra::poe(v, "CODIGOCPS", 1), db::Abort);
    mensagens->verifyDone();
    // The same attendance refused just above is accepted now, so the parameter is the one thing
    // that decides.
    parametro(QStringLiteral("PrescricaoAmb"), QStringLiteral("S"));
    regra::poe(v, "CODIGOCPS", 1);
    EXPECT_EQ(s(w->controle<QLabel>("w_NomePaciente")->text()), "MARIA");
    v->cancel();

    // Discharged: refused only when the parameter says "N".
    executa("UPDATE CPS1 SET CODIGOPLA = 3, DATASAIDA = '2026-03-20 10:00' WHERE CODIGOCPS = 1");
    w->IncluirClick();
    // The parameter has not been set yet at this point. Its absence counts as permission, and the
    // window just shows the date of discharge.
    regra::poe(v, "CODIGOCPS", 1);
    EXPECT_EQ(s(w->controle<QLabel>("w_Alta")->text()), "Data de Alta:20/03/2026");
    v->cancel();
    parametro(QStringLiteral("CriarPrescricaoPacAlta"), QStringLiteral("N"));
    w->IncluirClick();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Paciente se Encontra de Alta!"));
    EXPECT_THROW(regra::poe(v, "CODIGOCPS", 1), db::Abort);
    mensagens->verifyDone();
    v->cancel();

    // The pharmacy's alert on a new visit only.
    executa("UPDATE CPS1 SET DATASAIDA = NULL WHERE CODIGOCPS = 1");
    // TIPO '9' marks the pharmacy's alert among the evolutions; its OBSERVACAO is the text shown.
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, EVOLUCAO, TIPO, OBSERVACAO) VALUES (1, 5, '9', 'Suspender dipirona')");
    w->IncluirClick();
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Alerta da Farmácia\r\rSuspender dipirona"));
    regra::poe(v, "CODIGOCPS", 1);
    mensagens->verifyDone();
    // No date was typed, and a visit without one is refused, so this save also shows that a new
    // visit starts with its date filled in.
    w->ConfirmarClick();
    ASSERT_EQ(v->state(), db::State::Browse);
    w->AlterarClick();
    // The same code on a visit being changed: no message is queued this time, as the alert belongs
    // to new visits.
    regra::poe(v, "CODIGOCPS", 1);
    mensagens->verifyDone();
    w->CancelarClick();

    // Without a date or an attendance nothing is saved.
    w->IncluirClick();
    // The date is checked before the attendance. Both are missing at first, and just the date's
    // message appears; once it is filled in, the attendance's message takes its turn.
    v->fieldByName(QStringLiteral("DATA"))->clear();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("por favor informe à data para continuar!"));
    EXPECT_THROW(w->ConfirmarClick(), db::Abort);
    regra::poe(v, "DATA", QDateTime::currentDateTime());
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("por favor informe o codigo do prontuário para continuar!"));
    EXPECT_THROW(w->ConfirmarClick(), db::Abort);
    mensagens->verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM VISITA_INTENSIVISTA"), 1);
}

// The answers use two codings: yes/no questions store 'S', 'N' or '0' for NA, while the choices
// among several options store the position plus one. The sheet has to turn both into words and
// give each blank question its own default.
TEST_F(RegistrosInternacao, IcuVisitIsSavedFoundAgainAndItsSheetPrintsEachAnswer)
{
    // A second insurer in the table. If the visits were joined to the insurers without a
    // condition, each visit would appear twice, and the count of 2 below would become 4.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (11, 'OUTRO PLANO')");
    auto w = std::make_unique<TCad_Visita>();
    db::DataSet* v = w->CADVISITA;
    w->IncluirClick();
    regra::poe(v, "CODIGOCPS", 1);
    regra::poe(v, "DATA", QDateTime(QDate(2026, 3, 12), QTime(14, 30)));
    regra::poe(v, "PROBLEMAS", QStringLiteral("Choque séptico"));
    w->controle<QRadioButton>("RadioCabeca_0")->click();      // Sim
    w->controle<QRadioButton>("RadioHigiene_2")->click();     // NA
    // Position 3 is stored as '4' and must come back on the sheet as "Fondaparinux".
    w->controle<QRadioButton>("RadioEstaUsoQual_3")->click(); // Fondaparinux
    w->controle<QRadioButton>("RadioEstaUso3_0")->click();    // ophthalmic "Está em uso ?": Sim
    w->controle<QRadioButton>("RadioNivel_1")->click();       // Profunda
    w->controle<QRadioButton>("RadioProtocolo_1")->click();   // Não
    w->controle<QRadioButton>("RadioInsulina_1")->click();    // IV
    w->controle<QRadioButton>("RadioRelPa_0")->click();       // SC
    regra::poe(v, "DISPOSITIVO2", QStringLiteral("CVC jugular"));
    regra::poe(v, "PLANO", QStringLiteral("Desmame amanhã"));
    w->ConfirmarClick();
    ASSERT_EQ(v->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(total("SELECT COUNT(*) FROM VISITA_INTENSIVISTA WHERE CODIGOCPS = 1 AND CABECA_ELEVADA = 'S' AND HIGIENE_ORAL = '0' "
                    "AND ESTA_USO_QUAL = '4' AND ESTA_USO3 = 'S' AND NIVEL_SEDACAO = '2'"),
              1);
    // Kept because a second visit is inserted next and the search by number needs a known target.
    const int indice = regra::inteiro(v, "INDICE");

    // Another visit; going back by number finds the first with its answer.
    executa("INSERT INTO VISITA_INTENSIVISTA (CODIGOCPS, DATA) VALUES (1, '2026-03-13 08:00')");
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não foi possivel encontrar o registro!"));
    EXPECT_FALSE(w->VaiPara(indice + 100));
    mensagens->verifyDone();
    ASSERT_TRUE(w->VaiPara(indice));
    // Several questions are worded alike, so this one proves that the stored 'S' returns to the
    // ophthalmic question it was given to.
    EXPECT_TRUE(w->controle<QRadioButton>("RadioEstaUso3_0")->isChecked());
    // One row per visit, whatever the insurers.
    EXPECT_EQ(v->recordCount(), 2);

    w->ImprimirClick();
    ASSERT_EQ(impressoes.size(), 1u);
    const report::TextCapture c = report::captureText(impressoes.back().doc);
    // The answer printed beside the n-th occurrence of a question.
    const auto resposta = [&c](const char* pergunta, int n = 0) -> QString {
        const QString p = QString::fromUtf8(pergunta);
        int vistos = 0;
        // Stops one short of the end, because the item after the match is read.
        for (size_t i = 0; i + 1 < c.items.size(); ++i)
            if (c.items[i].text == p && vistos++ == n) return c.items[i + 1].text;
        // A text that no case expects, so a missing question fails visibly instead of passing for
        // an empty answer.
        return QStringLiteral("<ausente>");
    };
    // Questions left blank print different defaults, "NA" for some and "N" for others, and one
    // prints nothing at all, so its neighbour in the capture is the next caption.
    const struct {
        const char* pergunta;
        int n;
        const char* impresso;
    } casos[] = {
        {"Cabeceira Elevada? ", 0, "Sim"},                 // S
        {"Higiene oral com clorexidine? ", 0, "NA"},       // 0
        {"Aspiração Secreção sub-glótica? ", 0, "NA"},     // empty, NA
        {"Esta em uso?", 0, "Se está,qual?"},              // empty: nothing printed, the next caption follows
        {"Se está,qual?", 0, "Fondaparinux"},              // 4
        {"Se está,qual?", 1, "NA"},                        // gastric, empty
        {"Está em uso?", 0, "Sim"},                        // ophthalmic
        {"Pode ser removido?", 1, "N"},                    // empty, N
        {"Dispositivo:", 1, "CVC jugular"},
        {"VC<8ml/kg:", 0, "N"},
        {"Rel.PaO2/Fio2:", 0, "SC"},
        {"Nível de sedação:", 0, "Profunda"},
        {"Interrupção da Sedação?", 0, "NA"},
        {"Protocolo de controle Glicêmico?", 0, "Não"},
        {"Via de administração da insulina Regular? ", 0, "IV - Dose nas últimas 24h"},
    };
    for (const auto& k : casos) EXPECT_EQ(s(resposta(k.pergunta, k.n)), k.impresso) << k.pergunta << " #" << k.n;
    const QString texto = ultimaImpressao();
    for (const char* t : {"VISITA DO INTENSIVISTA NÃO PLANTONISTA-UTI GERAL", "MARIA", "PLANO SAUDE", "12/03/2026 14:30", "Choque séptico",
                          "Desmame amanhã", "Número total de aferições:", "Ficha_VisitaIntensiva"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << s(texto);
}

// ---------------------------------------------------------------- APACHE

TEST_F(RegistrosInternacao, ApacheProtocolKeepsWhatWasTypedAndItsAuthorship)
{
    // The protocol hangs on prescription 77, and the prescription leads to attendance 1, from
    // which the admission is taken.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (77, 1)");
    // User 7 keeps the protocols: he holds the rights to them.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (7, 'Cadastro Apache', 'S', 'S', 'S', 'S')");
    CarregaAcessos(7);
    TCad_Apache w;
    // Must be set before FormActivate, which loads the protocols of this prescription.
    w.NumeroPrescricao = 77;
    w.FormActivate();
    db::DataSet* a = w.Apache;
    EXPECT_TRUE(a->isEmpty());
    w.IncluirClick();
    ASSERT_EQ(a->state(), db::State::Insert);
    // The admission of the prescription's attendance.
    const QDateTime faturado = valor("SELECT A_DATAFAT FROM CPS1 WHERE CODIGOCPS = 1").toDateTime();
    EXPECT_EQ(a->fieldByName(QStringLiteral("DATAADMISSAO"))->asDateTime(), faturado);
    EXPECT_EQ(a->fieldByName(QStringLiteral("HORAADMISSAO"))->asDateTime().time(), QTime(8, 0));
    EXPECT_EQ(regra::inteiro(a, "PRESCRICAO"), 77);

    // Ticking one box leaves the others; a list leaves the other lists.
    w.controle<QCheckBox>("w_HAS")->click();
    // Ticked and then unticked: this must store 'N', unlike DIALISE, which is not touched and
    // stays null.
    w.controle<QCheckBox>("w_SEDACAOENT")->click();
    w.controle<QCheckBox>("w_SEDACAOENT")->click();
    w.controle<QCheckBox>("w_SEPSE")->click();
    w.controle<QCheckBox>("w_READIMISSAO")->click();
    QComboBox* vital = w.controle<QComboBox>("w_ESTADOVITAL");
    // Choosing an index in code does not emit activated(), which Qt keeps for the user's own
    // choice, so the signal is emitted by hand after it.
    vital->setCurrentIndex(0);
    Q_EMIT vital->activated(0);
    QComboBox* reab = w.controle<QComboBox>("w_REABILITACAO");
    reab->setCurrentIndex(1);
    Q_EMIT reab->activated(1);
    QComboBox* destino = w.controle<QComboBox>("w_DESTINO");
    destino->setCurrentIndex(1);
    Q_EMIT destino->activated(1);
    w.ConfirmarClick();
    ASSERT_EQ(a->state(), db::State::Browse) << s(mensagens->transcript());
    // The boxes do not share one pair of values: HAS stores 'S', SEPSE 'SIM' and READIMISSAO
    // 'True'. The query holds each to its own form, as a common one would not match.
    EXPECT_EQ(total("SELECT COUNT(*) FROM APACHE WHERE PRESCRICAO = 77 AND HAS = 'S' AND SEDACAOENT = 'N' AND SEPSE = 'SIM' "
                    "AND DIALISE IS NULL AND READIMISSAO = 'True' AND ESTADOVITAL = 'VIVO' AND REABILITACAO = 'MORTO' "
                    "AND DESTINO = 'TRANSFERÊNCIA' AND USER1 = 7 AND USER2 IS NULL"),
              1)
        << s(mensagens->transcript());

    // The physiological values, the score and the mortality are stored as
    // typed: nothing sums or estimates them, whatever the values.
    const struct {
        const char* temperatura;
        const char* glasgow;
        const char* soma;
        const char* mortalidade;
    } casos[] = {{"41", "3", "", ""}, {"36,5", "15", "23", "40%"}, {"", "", "12,5", "texto livre"}};
    // Temperature 41 with Glasgow 3 leaves the score empty, and the score 23 is kept beside
    // ordinary values. Decimal commas, a percent sign and free text must come back unaltered.
    for (const auto& c : casos) {
        w.AlterarClick();
        regra::poe(a, "TEMPERATURA", QString::fromUtf8(c.temperatura));
        regra::poe(a, "GLASGOW", QString::fromUtf8(c.glasgow));
        regra::poe(a, "SOMAAPACHEII", QString::fromUtf8(c.soma));
        regra::poe(a, "MORTALIEST", QString::fromUtf8(c.mortalidade));
        w.ConfirmarClick();
        // An empty text may be stored as null, and joining null to anything gives null, so
        // COALESCE brings both to an empty text before the comparison.
        EXPECT_EQ(s(valor("SELECT COALESCE(SOMAAPACHEII, '') || '|' || COALESCE(MORTALIEST, '') FROM APACHE").toString()),
                  std::string(c.soma) + "|" + c.mortalidade)
            << c.temperatura;
    }
    EXPECT_EQ(total("SELECT COUNT(*) FROM APACHE WHERE USER1 = 7 AND USER2 = 7"), 1);

    // Another prescription's protocols are not shown.
    executa("INSERT INTO APACHE (PRESCRICAO, CID) VALUES (78, 'A41')");
    // Activating again reloads the list; the protocol just inserted for prescription 78 stays out
    // of it.
    w.FormActivate();
    EXPECT_EQ(a->recordCount(), 1);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    w.ExcluirClick();
    mensagens->verifyDone();
    EXPECT_TRUE(a->isEmpty());
    // The row left is the one of prescription 78: the deletion took just the record on screen.
    EXPECT_EQ(total("SELECT COUNT(*) FROM APACHE"), 1);
}

// The window must follow its own prescription to the attendance, and not take the attendance that
// the shared data module happens to have open.
TEST_F(RegistrosInternacao, ApacheTakesTheAdmissionOfThePrescriptionsAttendanceWhereverTheSharedOneStands)
{
    // Attendance 2 of another patient, admitted on another day and hour;
    // prescription 77 belongs to attendance 1 (10/03/2026 08:00), 78 to 2,
    // 79 to no attendance.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOSE')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, "
            "EMPRESA) VALUES (2, 2, 10, 3, 1, '2026-02-01', '2026-02-01 22:15', '2026-02-01', 1, 1, 0, 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (77, 1)");
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (78, 2)");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (7, 'Cadastro Apache', 'S', 'S', 'S', 'S')");
    CarregaAcessos(7);
    // The first two cases point the shared attendance at the wrong patient, the third has it
    // closed, and in the last the right answer is no admission at all although an attendance is
    // open.
    const struct {
        int prescricao;
        const char* outroAtendimento;  // where another window left the shared attendance
        QDate data;
        QTime hora;
    } casos[] = {
        {77, "2", QDate(2026, 3, 10), QTime(8, 0)},
        {78, "1", QDate(2026, 2, 1), QTime(22, 15)},
        {77, "", QDate(2026, 3, 10), QTime(8, 0)},
        {79, "2", QDate(), QTime()},
    };
    for (const auto& c : casos) {
        // Leaves the shared attendance as the case asks before the window exists. An empty text
        // stands for the dataset being closed.
        if (*c.outroAtendimento) Dados()->FixaCPS(QString::fromLatin1(c.outroAtendimento));
        else DadosAtendimento()->CPS1->close();
        TCad_Apache w;
        w.NumeroPrescricao = c.prescricao;
        w.FormActivate();
        w.IncluirClick();
        ASSERT_EQ(w.Apache->state(), db::State::Insert);
        const db::Field* data = w.Apache->fieldByName(QStringLiteral("DATAADMISSAO"));
        const db::Field* hora = w.Apache->fieldByName(QStringLiteral("HORAADMISSAO"));
        // A null field becomes an invalid QDate, equal to the QDate() of the last case, so one
        // comparison serves both kinds of case.
        EXPECT_EQ(data->isNull() ? QDate() : data->asDateTime().date(), c.data) << c.prescricao << " / " << c.outroAtendimento;
        EXPECT_EQ(hora->isNull() ? QTime() : hora->asDateTime().time(), c.hora) << c.prescricao << " / " << c.outroAtendimento;
        // Abandons the protocol, so each round starts with an empty list for its prescription.
        w.CancelarClick();
    }
}

// Printing here needs no saved protocol: the form is printed blank, to be filled in by hand. Its
// button follows the right to include, and it goes straight to the printer unless the box is
// unticked.
TEST_F(RegistrosInternacao, ApacheBlankProtocolGoesToThePrinterByDefault)
{
    TCad_Apache w;
    w.NumeroPrescricao = 77;
    w.FormActivate();
    // The blank protocol goes with the right to include one: user 7 has none.
    EXPECT_FALSE(w.controle<QPushButton>("Imprimir")->isEnabled());
    EXPECT_FALSE(w.controle<QPushButton>("Incluir")->isEnabled());
    Sessao().UsuarioEmUso = QStringLiteral("1");
    // Activating again applies the rights of the new user to the same window.
    w.FormActivate();
    ASSERT_TRUE(w.controle<QPushButton>("Imprimir")->isEnabled());
    w.controle<QPushButton>("Imprimir")->click();
    ASSERT_EQ(impressoes.size(), 1u) << s(mensagens->transcript());
    EXPECT_TRUE(impressoes.back().direto);
    const report::Document& doc = impressoes.back().doc;
    EXPECT_EQ(doc.pageCount(), 1);
    const report::TextCapture c = report::captureText(doc);
    for (const char* t : {"PROTOCOLO DE PESQUISA - UTI", "IDENTIFICAÇÃO", "Nome do Paciente:", "(1) Masculino    (2) Feminino", "ADMISSÃO",
                          "(  ) HAS", "(  ) HIV + , sem Aids", "APACHE ll ( primeiras 24horas)", "PERMANÊNCIA NA UTI", "ALTA",
                          "FOLLOW - UP", "Escala de Barthel:"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << s(c.toString());
    EXPECT_TRUE(ultimaImpressao().contains(QStringLiteral("PROTOCOLO DE PESQUISA - UTI")));
    // Unticking the box sends the same form to the screen instead, with direto false.
    w.controle<QCheckBox>("DiretoImpressora")->setChecked(false);
    w.controle<QPushButton>("Imprimir")->click();
    EXPECT_FALSE(impressoes.back().direto);
}

// The compatibility tests are typed in the grid: Enter on its last column
// (the platelets' pick list) saves the line.
TEST_F(RegistrosInternacao, ABloodTestTypedInTheGridIsSavedByEnterOnItsLastColumn)
{
    Sessao().UsuarioEmUso = QStringLiteral("1");
    executa("INSERT INTO SANGUE (CODIGOCPS, A_MEDICOS, DATA) VALUES (1, 1, '2026-03-10')");
    auto w = std::make_unique<TCad_Sangue>();
    // The window is shown and given room because the grid needs focus and a visible cell to open
    // its editor.
    w->resize(1300, 700);
    w->show();
    QApplication::processEvents();
    auto* g = w->controle<ui::DBGrid>("DBGrid1");
    ASSERT_NE(g, nullptr);
    db::DataSet* t = w->CompatSangue;
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    QApplication::processEvents();
    // The Insert key must have opened a new line; everything typed below would otherwise go to no
    // record.
    ASSERT_EQ(t->state(), db::State::Insert) << s(mensagens->transcript());
    // These two go straight to the dataset, as the keyboard path under test is that of the last
    // column.
    regra::poe(t, "DATA", QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    regra::poe(t, "BOLSA", 4712);
    const int ultima = g->dataModel()->columnCount() - 1;
    // Confirms that the last column is the platelets' one, since Enter saves the line just from
    // there.
    ASSERT_EQ(s(g->dataModel()->columnField(ultima)->fieldName()), "PLAQUETA");
    g->setCurrentIndex(g->dataModel()->index(t->recNo(), ultima));
    QTest::keyClick(g, Qt::Key_F2);
    QApplication::processEvents();
    // The editor exists after F2 has opened it in the cell, so it is looked for at this point and
    // not earlier.
    auto* combo = g->findChild<QComboBox*>(QStringLiteral("EditorGrade"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Sim")));
    // One key does two things: it takes the value out of the list into the field and posts the
    // line. The state back in Browse shows the post, and 'S' in the table shows that "Sim" was
    // converted.
    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t->state(), db::State::Browse) << s(mensagens->transcript());
    EXPECT_EQ(total("SELECT COUNT(*) FROM COMPATSANGUE WHERE CODIGOPAC = 1 AND BOLSA = 4712 AND PLAQUETA = 'S'"), 1);
}

}  // namespace
