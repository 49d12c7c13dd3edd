// The header fields of the attendance window: insurer, plan and card; guide,
// authorisation and requester; type, start, speciality and diagnosis. Each
// test types into the window's controls as the user does and reads the
// messages and the row.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <functional>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/EscRevisao.h"
#include "attendance/EstadoCPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/CardReader.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MainFrame.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Attendance 1 of patient 1 on insurer 10 (group 1) on the fixture's day, and
// insurer 903 (group 2) that wants unique guides, the card number, the guide
// and the requester's CNPJ, released for outpatients only.
class CadCPSCamposTest : public CadCpsJanelaFixture {
protected:
    // Builds the pieces in the order they depend on each other: rows, main frame, session, then
    // the general message script. The window itself is not made here; each test calls abre() when
    // its own rows and parameters are in place.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("cad_cps_campos"), [this] {
            // Leaves attendance 1 alone in the range up to 999, so the tests can insert 950, 960,
            // 961 or 970 with fixed keys and know which row a search must reach.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 999");
            // NAODUPLICAGUIA is what the duplicate guide test rests on, HTMLAUT is the address
            // SpeedButton59 opens, and KCPORIGEM is set although the origin gets marked for
            // admissions alone.
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO, AMBULATORIO, NAODUPLICAGUIA, KCMATRICULA, KCA_GUIA, "
                    "KCSOLCNPJ, KCPORIGEM, HTMLAUT) VALUES (903, 'SAUDE UNIDA', 2, 0, 'S', 'S', '1', '1', '1', '1', 'https://elegivel.example/consulta')");
            // Asks for the guide just as 903 does, so when the guide stays unmarked on 909 the
            // cause is its group and not a missing setting.
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, KCA_GUIA, KCMATRICULA) VALUES (909, 'GRUPO NOVE', 9, '1', '1')");
        });
        // A failed ASSERT returns from the function it stands in and no further, so a failure
        // while the rows are made has to be noticed here before the rest is built on them.
        if (HasFatalFailure()) return;
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        // Starts with the data set closed, so a test does not begin on rows that were opened
        // before its window.
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
    }
    void TearDown() override
    {
        // The window goes first, while the hooks it may use still exist. The reader factory and
        // the document opener are set through free functions and outlive a test; an opener left
        // behind would write to a list that was local to a finished test.
        CadCpsJanelaFixture::TearDown();
        os::setCardReaderFactory({});
        setAbridorDeDocumentos({});
    }
    // Puts a counter in place of the step that shows the return visit list. Nothing waits for a
    // user, and a test can tell how often the list was offered.
    void antesDeMostrar(TCad_CPS& j) override { j.mostraRevisao = [this](QWidget*) { ++revisoes; }; }
    // Looks the field up again at each call instead of keeping the pointer, so it always speaks of
    // the data set as it is now, also after a close and reopen.
    db::Field* f(const char* nome) const { return DadosAtendimento()->CPS1->fieldByName(QLatin1String(nome)); }
    // Trimmed, so blank padding around a stored value does not decide a comparison.
    QString campo(const char* nome) const { return f(nome)->asString().trimmed(); }
    // A widget gets the real keyboard focus only in the active window, hence the activation first.
    // The events are processed before returning so that the handlers for leaving the old control
    // and entering the new one have run when the caller goes on.
    void foca(QWidget* w)
    {
        QApplication::setActiveWindow(janela.get());
        w->setFocus();
        QApplication::processEvents();
    }
    // Types into an edit and leaves it with Tab, as the user does.
    void digita(const char* nome, const QString& texto)
    {
        auto* e = c<ui::DBEdit>(nome);
        foca(e);
        // Selected text is replaced by the first key. With an empty text no key is sent, so the
        // old value stays: digita cannot be used to clear a field.
        e->selectAll();
        QTest::keyClicks(e, texto);
        // The Tab is part of the test: the checks and messages of these fields come when the
        // control is left, not while the text is typed.
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Enters a control and leaves it with Tab.
    void passa(const char* nome)
    {
        // Taken as a plain QWidget, so the same helper serves edits and combo boxes.
        QWidget* w = c<QWidget>(nome);
        foca(w);
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Presses one key and stays in the control, unlike digita and passa. It is meant for shortcuts
    // such as the space bar.
    void tecla(const char* nome, Qt::Key k)
    {
        QWidget* w = c<QWidget>(nome);
        foca(w);
        QTest::keyClick(w, k);
        QApplication::processEvents();
    }
    void clica(const char* nome)
    {
        QTest::mouseClick(c<QPushButton>(nome), Qt::LeftButton);
        QApplication::processEvents();
    }
    // A new attendance of the patient on the insurer, of the type, at the day.
    void novo(int paciente, int convenio, int tipo, const QDate& data)
    {
        // append() puts the data set in Insert, and the values go straight into the fields. No
        // control is entered or left, so the exit checks stay quiet until the test calls passa or
        // digita. The row is left unsaved: the test must cancel it, save it or have the window
        // drop it.
        DadosAtendimento()->CPS1->append();
        f("CODIGOPAC")->setValue(paciente);
        f("CONVENIO")->setValue(convenio);
        f("CODIGOPLA")->setValue(tipo);
        f("A_DATAFAT")->setValue(QDateTime(data, QTime(0, 0)));
        QApplication::processEvents();
    }
    // A property that was never set also reads as 0, so 0 means "not marked" whether the window
    // cleared the mark or never made one.
    int tag(const char* nome) const { return c<QWidget>(nome)->property("Tag").toInt(); }
    QString regime() const
    {
        auto* cb = c<QComboBox>("w_TPAtend");
        // With no list item selected the combo still shows its placeholder, so that is what the
        // user reads. Taking both covers codes whose text is not an item of the list.
        return cb->currentIndex() >= 0 ? cb->currentText() : cb->placeholderText();
    }

    // Starts from 0 in each test, since the framework makes a new fixture object per test.
    int revisoes = 0;
};

// Runs `faz` on the modal dialog of class T as soon as it is up.
template <class T>
void camposQuandoModal(bool& visto, std::function<void(T*)> faz)
{
    // A modal dialog blocks the click that opens it, so the work on it must be queued beforehand
    // and run from the dialog's own event loop. Call this before the click, and keep `visto` and
    // whatever `faz` refers to alive until the dialog has closed.
    auto tenta = std::make_shared<std::function<void()>>();
    auto vezes = std::make_shared<int>(0);
    *tenta = [&visto, faz = std::move(faz), tenta, vezes] {
        // The cast gives null both when no modal is up and when the modal is of another class; in
        // either case it goes on waiting.
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w) {
            // Tries 5000 times, one millisecond or more apart, then stops without a word. The
            // caller therefore has to check `visto`, or a dialog that never came would pass
            // unnoticed.
            if (++*vezes < 5000) QTimer::singleShot(1, *tenta);
            return;
        }
        // Set before the work, so it tells that the dialog appeared and not that `faz` succeeded.
        visto = true;
        faz(w);
    };
    QTimer::singleShot(0, *tenta);
}

}  // namespace

// ---------------------------------------------------------------- insurer, plan, card

TEST_F(CadCPSCamposTest, TheInsurerMarksItsMandatoryFieldsExceptOnABudget)
{
    abre();
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    // The marks are worked out when the insurer box is left, so the number has to be typed here;
    // setting the field would not do.
    digita("w_Convenio", QStringLiteral("903"));
    for (const char* n : {"w_Matricula", "w_Guia", "w_SolCNPJ"}) EXPECT_EQ(tag(n), 1) << n;
    // The origin stays unmarked although 903 asks for it, because the attendance is still of type
    // 1. The same insurer marks it below once the type is 3.
    for (const char* n : {"w_Data", "w_Plano", "w_RCM", "w_Origem"}) EXPECT_EQ(tag(n), 0) << n;
    EXPECT_EQ(s(c<QWidget>("w_Guia")->toolTip()), "Prenchimento Obrigatório");
    // An admission asks for the origin, budget or not (the insurers take admissions).
    executa("UPDATE CONVENIO SET INTERNAMENTO = 'S' WHERE CONVENIO IN (903, 909)");
    f("CODIGOPLA")->setValue(3);
    // Typing the same number again is no slip: the type was changed through the field, and leaving
    // the insurer box makes the window work out the marks anew.
    digita("w_Convenio", QStringLiteral("903"));
    EXPECT_EQ(tag("w_Origem"), 1);
    // Situation "5" is the budget. It lifts the marks of card, guide and CNPJ and leaves the
    // origin, which follows the type.
    f("A_SITUACAO")->setValue(QStringLiteral("5"));
    digita("w_Convenio", QStringLiteral("903"));
    for (const char* n : {"w_Matricula", "w_Guia", "w_SolCNPJ"}) EXPECT_EQ(tag(n), 0) << n;
    EXPECT_EQ(tag("w_Origem"), 1);
    EXPECT_EQ(s(c<QWidget>("w_Guia")->toolTip()), "Guia na Operadora");
    // Group 9 never requires the guide.
    f("A_SITUACAO")->setValue(QStringLiteral("0"));
    // Back in situation "0" the card number is marked again but the guide is not, so the exemption
    // of group 9 covers the guide alone.
    digita("w_Convenio", QStringLiteral("909"));
    EXPECT_EQ(tag("w_Guia"), 0);
    EXPECT_EQ(tag("w_Matricula"), 1);
    EXPECT_EQ(s(c<QWidget>("w_Guia")->toolTip()), "Guia na Operadora");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, TheCardNumberIsReadByTheReaderOrTyped)
{
    // No reader: no button, the number is typed and its size shown.
    abre();
    EXPECT_TRUE(c<QPushButton>("BotaoLerCartao")->isHidden());
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    digita("w_Matricula", QStringLiteral("0012345"));
    EXPECT_EQ(s(campo("MATRICULA")), "0012345");
    QTest::mousePress(c<QWidget>("w_Matricula"), Qt::LeftButton);
    QTest::mouseRelease(c<QWidget>("w_Matricula"), Qt::LeftButton);
    // Seven characters with the two leading zeros counted, so the number is handled as text. As a
    // number it would be 12345, with a size of 5.
    EXPECT_EQ(s(c<QWidget>("w_Matricula")->toolTip()), "Tamanho da Matricula Digitada: 7");
    DadosAtendimento()->CPS1->cancel();
    // The next abre() has to build its window after the factory is set, since the button's
    // visibility is checked on a freshly opened one.
    janela.reset();

    // A reader: the button reads the card into the field; a failed read says so and leaves the field to be typed.
    auto leitor = std::make_shared<os::CardReaderFake>();
    os::setCardReaderFactory([leitor] { return leitor; });
    abre();
    EXPECT_FALSE(c<QPushButton>("BotaoLerCartao")->isHidden());
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    // The blanks at both ends imitate raw reader output; the field must receive the ten digits
    // without them.
    leitor->presentCard(QStringLiteral(" 0099887766 "));
    clica("BotaoLerCartao");
    EXPECT_EQ(s(campo("MATRICULA")), "0099887766");
    // The field and the edit are checked apart: a value that reached the row but not the screen
    // would otherwise go unseen.
    EXPECT_EQ(s(c<QLineEdit>("w_Matricula")->text()), "0099887766");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Não foi possível ler o cartão: tarja ilegível"));
    // The two clicks end differently. The failure set below spoils one read; the next read works
    // but finds no card, because the one presented earlier was used up by the first click.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Nenhum cartão foi lido."));
    leitor->setFailure(QStringLiteral("tarja ilegível"));
    clica("BotaoLerCartao");
    clica("BotaoLerCartao");
    msgs.verifyDone();
    EXPECT_EQ(s(campo("MATRICULA")), "0099887766");
    // One good read, one that failed and one without a card: each press asks the reader exactly
    // once.
    EXPECT_EQ(leitor->reads(), 3);
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, RegimeTextDaysAndTheInsurersEligibilityPage)
{
    abre();
    vaiPara(1);
    const struct {
        const char* codigo;
        const char* texto;
    } regimes[] = {{"5", "P-Consulta"}, {"P", "P-Consulta"}, {"A", "1-(A) Domiciliar"}, {"N", "N-Pronto Socorro"}, {"X", ""}, {"", ""}};
    for (const auto& r : regimes) {
        executa("UPDATE CPS1 SET TIPOATEND = :P0 WHERE CODIGOCPS = 1", {QString::fromLatin1(r.codigo)});
        // The row was changed by SQL behind the data set, so the window has to go to the
        // attendance again before it can show the new code.
        vaiPara(1);
        // Two codes, "5" and "P", share one text. An unknown code such as "X" must show nothing,
        // as an empty one does, and not the text left by the case before it.
        EXPECT_EQ(s(regime()), r.texto) << r.codigo;
    }
    // Days from the start to the exit, or to now.
    executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 1", {QDateTime(dia.addDays(4), QTime(10, 0))});
    vaiPara(1);
    // From the fixture's day to four days later at 10:00 gives 4: the hours of the exit day add no
    // fifth day.
    EXPECT_EQ(s(c<QLabel>("LDiasInt")->text()), "4");

    // The page opens in the desktop's browser; an address that is no web page does not.
    QList<QUrl> abertos;
    // Takes the place of the desktop: the address is noted and reported as opened, so no browser
    // starts during the test.
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos << u;
        return true;
    });
    executa("UPDATE CPS1 SET CONVENIO = 903 WHERE CODIGOCPS = 1");
    vaiPara(1);
    clica("SpeedButton59");
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(s(abertos.front().toString()), "https://elegivel.example/consulta");
    executa("UPDATE CONVENIO SET HTMLAUT = 'C:\\Windows\\calc.exe' WHERE CONVENIO = 903");
    // The insurer was changed by SQL. Closing the data set makes the next use read it again;
    // otherwise the button could still work with the old address.
    DadosConvenios()->Convenio->close();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("não é um endereço da internet válido"));
    clica("SpeedButton59");
    msgs.verifyDone();
    // Still the one page from before, so the refused address never reached the opener.
    EXPECT_EQ(abertos.size(), 1);
}

TEST_F(CadCPSCamposTest, TheCardTerminalTakesTheFirstRuleWhoseParameterIsSet)
{
    parametro(QStringLiteral("bradescoeletivo"), QStringLiteral("T-ELETIVO"));
    parametro(QStringLiteral("bradescoemergencia"), QStringLiteral("T-EMERG"));
    TCad_CPS& j = abre();
    const struct {
        const char* principal;
        int tipo;
        const char* maquineta;
    } casos[] = {
        {"10101012", 1, "T-ELETIVO"},
        // "bradescosadt" would come first for an emergency consultation, but it is not set.
        {"10101012", 2, "T-EMERG"},
        {"40301010", 1, ""},
    };
    for (const auto& caso : casos) {
        // The terminal is emptied for each case because a recorded one is kept. Without that the
        // second case would still hold "T-ELETIVO" from the first.
        executa("UPDATE CPS1 SET PRINCIPAL = :P0, CODIGOPLA = :P1, MAQUINETA = NULL WHERE CODIGOCPS = 1",
                {QString::fromLatin1(caso.principal), caso.tipo});
        vaiPara(1);
        j.PreencheMaquinetaBradesco();
        // The method has to finish its own save: it may not leave the row in edit, and the value
        // is then read from the table and not from the field.
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
        // The third case expects an empty terminal: for procedure 40301010 neither of the two
        // parameters set above applies.
        EXPECT_EQ(s(valor("SELECT MAQUINETA FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed()), caso.maquineta) << caso.principal;
    }
    // A terminal already recorded stays.
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012', CODIGOPLA = 1, MAQUINETA = 'OUTRA' WHERE CODIGOCPS = 1");
    vaiPara(1);
    j.PreencheMaquinetaBradesco();
    EXPECT_EQ(s(valor("SELECT MAQUINETA FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed()), "OUTRA");
}

// ---------------------------------------------------------------- guide, authorisation, requester

TEST_F(CadCPSCamposTest, ADuplicateGuideIsRefusedAlsoWhenAnotherWorkstationStoredIt)
{
    parametro(QStringLiteral("GuiaDuplicada"), QStringLiteral("S"));
    abre();
    vaiPara(1);
    // Another workstation stores an attendance with the guide.
    {
        // A connection of its own with its own transaction, so the row reaches the database
        // without passing through the window's data set. The check can find it only by asking the
        // database.
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName(QStringLiteral("SYSDBA"));
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_GUIA, EMPRESA) "
                                "VALUES (950, 1, 903, 1, CURRENT_DATE, 'G-4455', 1)"));
        q.execSQL();
        // Until this commit no other transaction sees the row, and the guide would not count as
        // taken.
        outra.defaultTransaction()->commit();
    }
    // A day later than attendance 1, which keeps the same-day question out of this test.
    novo(1, 903, 1, dia.addDays(1));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("A Guia de nº G-4455 foi lançado na CPS de nº 950"));
        digita("w_Guia", QStringLiteral("G-4455"));
        msgs.verifyDone();
        ASSERT_FALSE(msgs.seen().empty());
        EXPECT_EQ(s(msgs.seen().front().caption), "Guia duplicada");
    }
    // Null and empty both count as cleared here; what matters is that the refused number stays
    // neither in the row nor, on the next line, in the edit.
    EXPECT_TRUE(f("A_GUIA")->isNull() || campo("A_GUIA").isEmpty());
    EXPECT_EQ(s(c<QLineEdit>("w_Guia")->text()), "");
    // A guide of its own, a text that is no guide, or another insurer's guide pass.
    ScriptedMessages nada;
    // The second text holds quotes on purpose. Compared as a value it matches no guide; pasted
    // into the SQL it would read A_GUIA = 'G-4455' OR ''='' and find attendance 950, and a message
    // would appear.
    for (const char* guia : {"G-9999", "G-4455' OR ''='"}) digita("w_Guia", QLatin1String(guia));
    EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    DadosAtendimento()->CPS1->cancel();
    // The installation that keeps duplicated guides warns and keeps it.
    setChaveInstalacao(QStringLiteral("MantemGuiaDuplicada"), true);
    novo(1, 903, 1, dia.addDays(1));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("foi lançado na CPS de nº 950"));
        digita("w_Guia", QStringLiteral("G-4455"));
        msgs.verifyDone();
    }
    setChaveInstalacao(QStringLiteral("MantemGuiaDuplicada"), false);
    // The same message as before, but the number stays: the key changes what happens to the guide
    // and not whether the user is told.
    EXPECT_EQ(s(campo("A_GUIA")), "G-4455");
    DadosAtendimento()->CPS1->cancel();
    // Group 1 never checks; nor does any insurer while the company allows duplicates.
    executa("UPDATE CPS1 SET A_GUIA = 'G-1' WHERE CODIGOCPS = 1");
    // Insurer 10 now asks for unique guides and G-1 is already on attendance 1, so its group is
    // what keeps the check away.
    executa("UPDATE CONVENIO SET NAODUPLICAGUIA = 'S' WHERE CONVENIO = 10");
    novo(1, 10, 1, dia.addDays(1));
    digita("w_Guia", QStringLiteral("G-1"));
    EXPECT_EQ(s(campo("A_GUIA")), "G-1");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, GuideProtectionAndTheBiometricsMarks)
{
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, AMBULATORIO) VALUES (904, 'GEAP', 4, 'S')");
    TCad_CPS& j = abre();
    // Group 4 while the other application numbers its guides.
    novo(1, 904, 1, dia);
    foca(c<QWidget>("w_Guia"));
    // First entry, with the generator not yet set by the test: the guide can be typed. The next
    // entry shows the other side.
    EXPECT_FALSE(c<ui::DBEdit>("w_Guia")->isReadOnlyByControl());
    executa("SET GENERATOR GEAPGUIA TO 2");
    // The focus has to go elsewhere first. The protection is decided on entering the guide, and
    // focusing a control that already has the focus is no new entry.
    foca(c<QWidget>("w_Paciente"));
    foca(c<QWidget>("w_Guia"));
    EXPECT_TRUE(c<ui::DBEdit>("w_Guia")->isReadOnlyByControl());
    DadosAtendimento()->CPS1->cancel();
    // Group 1: the double click offers the marks; they fill only an empty guide.
    QMenu* mostrado = nullptr;
    // Keeps the menu off the screen, where it would wait for a user, and hands it to the test so
    // its actions can be triggered directly.
    j.mostraMenuBiometria = [&mostrado](QMenu* m) { mostrado = m; };
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    QTest::mouseDClick(c<QWidget>("w_Guia"), Qt::LeftButton);
    ASSERT_EQ(mostrado, j.PopupMenuBiometria);
    mostrado->findChild<QAction*>(QStringLiteral("SemBiometria1"))->trigger();
    EXPECT_EQ(s(campo("A_GUIA")), "8888888888");
    // The second mark meets a guide that is already filled and must leave the first mark's value
    // alone.
    mostrado->findChild<QAction*>(QStringLiteral("Reviso1"))->trigger();
    EXPECT_EQ(s(campo("A_GUIA")), "8888888888");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, SearchesByGuideFindTheAttendanceOrFallBackToTheNewest)
{
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_GUIA, EMPRESA) VALUES (960, 1, 10, 1, 1, CURRENT_DATE, 'AB-1', 1)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, EMPRESA) VALUES (961, 1, 10, 3, 1, CURRENT_DATE, 1)");
    // The guide INT-7 stands in INTER2 and not in CPS1; CODIGOINT 961 ties it to the attendance
    // inserted just before.
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_GUIA) VALUES (961, 961, 20, 10, 'INT-7')");
    // Brings the number generator level with the highest row put in by hand, as if the program had
    // numbered them itself.
    executa("SET GENERATOR GEN_CPS1 TO 961");
    abre();
    vaiPara(1);
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Nº da Guia..."), QStringLiteral("AB-1"));
        clica("SpeedButton13");
        msgs.verifyDone();
    }
    EXPECT_EQ(f("CODIGOCPS")->asInteger(), 960);
    {
        // Typed text stays a guide number, whatever it holds.
        ScriptedMessages msgs;
        // If this text became part of the SQL its OR would be true for any row and the search
        // would find something. Taken as a guide number it finds nothing, and the window warns and
        // goes to 961, the newest.
        msgs.expectInput(QStringLiteral("Nº da Guia..."), QStringLiteral("X' OR '1'='1"));
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
        vaiPara(1);
        clica("SpeedButton13");
        msgs.verifyDone();
    }
    EXPECT_EQ(f("CODIGOCPS")->asInteger(), 961);
    {
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Nº da Guia..."), QStringLiteral("INT-7"));
        // The search before ended on 961, which is also the row expected here. Going back to 1
        // makes the check prove that this search moved the window.
        vaiPara(1);
        // Shown by hand so that it can be clicked whatever the window's state; the test is about
        // the search and not about when the button appears.
        c<QWidget>("SpeedButtonGuia")->setVisible(true);
        clica("SpeedButtonGuia");
        msgs.verifyDone();
    }
    EXPECT_EQ(f("CODIGOCPS")->asInteger(), 961);
    // The search must also place the admission's own data set, on treatment 20, where the guide
    // was found.
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->asInteger(), 20);
}

TEST_F(CadCPSCamposTest, RequesterAuthorisationAndPlaceShortcutsAndHints)
{
    executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME) VALUES (901, '55666777000181', 'CLINICA VIZINHA')");
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CPF, TIPOCONSELHO, UF, CRM) VALUES (901, 'DR. DE FORA', '12345678901', 'CRM', 'MG', '4321')");
    abre();
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    // The space bar: the house's CNPJ, the company's city, today.
    tecla("w_SolCNPJ", Qt::Key_Space);
    EXPECT_EQ(s(campo("SOLCNPJ")), "11222333000181");
    tecla("w_LocalGuia", Qt::Key_Space);
    EXPECT_EQ(s(campo("LOCALGUIA")), "Belo Horizonte");
    tecla("w_ValidadeGuia", Qt::Key_Space);
    EXPECT_EQ(f("VALIDGUIA")->asDateTime().date(), QDate::currentDate());
    clica("SpeedButton3");
    EXPECT_TRUE(f("VALIDGUIA")->isNull());
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Espaço não é permitido para este campo."));
        // The blank is refused but the rest of the text is not lost: "AB 12" gives the warning and
        // ends up as "AB12".
        digita("w_Autorizacao", QStringLiteral("AB 12"));
        msgs.verifyDone();
    }
    EXPECT_EQ(s(campo("AUTORIZA")), "AB12");
    // The double click takes the start as authorisation date; the button clears it.
    QTest::mouseDClick(c<QWidget>("w_DataAutoriza"), Qt::LeftButton);
    // The start of attendance 1 and not today, unlike the space bar in the guide's validity above.
    EXPECT_EQ(f("DATAAUTORIZA")->asDateTime().date(), dia);
    clica("SpeedButton55");
    EXPECT_TRUE(f("DATAAUTORIZA")->isNull());
    // The hints name the institution and the professional.
    digita("w_SolCNPJ", QStringLiteral("55666777000181"));
    // The hint is made at the click, from what the field holds then, so the click must follow the
    // typing.
    QTest::mouseClick(c<QWidget>("w_SolCNPJ"), Qt::LeftButton);
    EXPECT_EQ(s(c<QWidget>("w_SolCNPJ")->toolTip()), "CLINICA VIZINHA");
    // Council type "01" goes with the 'CRM' of the inserted row. Together with the number 4321 and
    // the state MG it singles out the professional named in the hint.
    f("SOLTIPO")->setValue(QStringLiteral("01"));
    digita("w_RCM", QStringLiteral("4321"));
    digita("w_UfCremebSol", QStringLiteral("MG"));
    QTest::mouseClick(c<QWidget>("w_RCM"), Qt::LeftButton);
    EXPECT_EQ(s(c<QWidget>("w_RCM")->toolTip()), "Nome:DR. DE FORA\nCPF:123.456.789-01");
    // Council type 09 is no council the table knows.
    f("SOLTIPO")->setValue(QStringLiteral("09"));
    QTest::mouseClick(c<QWidget>("w_RCM"), Qt::LeftButton);
    // The number and state still match the professional, so the empty hint shows that the council
    // counts and that the former hint does not linger.
    EXPECT_EQ(s(c<QWidget>("w_RCM")->toolTip()), "");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, TheAnsDataOfThePreviousAttendanceFillOnlyWhatIsEmpty)
{
    // The source of the copy: same patient and same diagnosis I10, thirty days earlier, with all
    // four values filled and a disease type that differs from the one attendance 1 gets below.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, A_DATAFAT, A_CID, TIPODOENCA, TEMPODOENCAUND, INDICAACIDENTE, "
            "TEMPODOENCA, EMPRESA) VALUES (970, 1, 10, 1, :P0, 'I10', 'C', 'M', '2', 3, 1)",
            {QDateTime(dia.addDays(-30), QTime(0, 0))});
    abre();
    vaiPara(1);
    {
        ScriptedMessages msgs;
        // Without a diagnosis there is nothing to look up an earlier attendance by, so the error
        // comes in place of the question.
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Atendimento atual está sem o CID.\rFavor informar o CID."));
        clica("sbCopiaDadosANS");
        msgs.verifyDone();
    }
    executa("UPDATE CPS1 SET A_CID = 'I10', TIPODOENCA = 'A' WHERE CODIGOCPS = 1");
    vaiPara(1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Deseja importar as informações da ANS do atendimento anterior"), ui::Answer::Yes);
        clica("sbCopiaDadosANS");
        msgs.verifyDone();
    }
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    // "A" is attendance 1's own type, kept over the "C" of 970; "M", "2" and "3" were empty and
    // come from there. Joining them in SQL also guards against gaps, since one null would make the
    // whole text null.
    EXPECT_EQ(s(valor("SELECT TIPODOENCA || TEMPODOENCAUND || INDICAACIDENTE || TEMPODOENCA FROM CPS1 WHERE CODIGOCPS = 1").toString()), "AM23");
    // Another diagnosis has no previous attendance.
    executa("UPDATE CPS1 SET A_CID = 'J069', TEMPODOENCA = NULL WHERE CODIGOCPS = 1");
    vaiPara(1);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Deseja importar"), ui::Answer::Yes);
    // The question comes before the search, so the user answers Yes first and then learns that
    // nothing was found for J069.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Antendimento anterior não encontrado"));
    clica("sbCopiaDadosANS");
    msgs.verifyDone();
}

TEST_F(CadCPSCamposTest, TheTissAttendanceTypeMustBeAKnownOne)
{
    executa("INSERT INTO TISS110 (CODIGO, DESCRICAO) VALUES ('04', 'CONSULTA')");
    executa("UPDATE CONVENIO SET KCTPATENDTISS = '1' WHERE CONVENIO = 10");
    abre();
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Valor inválido para o campo"));
        // Code 99 was not put into TISS110. The value is refused on leaving the edit and the field
        // is emptied, so a wrong code cannot remain in the row.
        digita("DBEdit18", QStringLiteral("99"));
        msgs.verifyDone();
    }
    EXPECT_TRUE(f("TIPOATENDIMENTOTISS")->isNull() || campo("TIPOATENDIMENTOTISS").isEmpty());
    digita("DBEdit18", QStringLiteral("04"));
    // Kept with its leading zero, as the table holds it.
    EXPECT_EQ(s(campo("TIPOATENDIMENTOTISS")), "04");
    DadosAtendimento()->CPS1->cancel();
}

// ---------------------------------------------------------------- type, start, speciality, diagnosis

TEST_F(CadCPSCamposTest, TheTypeNeedsTheInsurersReleaseAndSetsTheRegime)
{
    abre();
    // Insurer 903 serves outpatients only; the type was chosen before the insurer.
    DadosAtendimento()->CPS1->append();
    f("CODIGOPAC")->setValue(1);
    f("A_DATAFAT")->setValue(QDateTime(dia.addDays(3), QTime(0, 0)));
    // Field order matters in this case, so novo() is not used: it sets the insurer before the
    // type.
    f("CODIGOPLA")->setValue(2);
    f("CONVENIO")->setValue(903);
    QApplication::processEvents();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Não Liberado atendimento do Convênio para o Emergência"));
        passa("w_TipoAtende");
        msgs.verifyDone();
    }
    DadosAtendimento()->CPS1->cancel();
    novo(1, 903, 1, dia.addDays(3));
    // Type 1 is released for 903, so leaving the box raises nothing and fills the regime: code
    // "5", which the screen shows as "P-Consulta".
    passa("w_TipoAtende");
    EXPECT_EQ(s(campo("TIPOATEND")), "5");
    EXPECT_EQ(s(regime()), "P-Consulta");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, ASecondAttendanceOfTheSameDayAsks)
{
    abre();
    const QString pergunta = QStringLiteral("Paciente já está com um atendimento nesse dia. CPS: 1\rDeseja registrar outro atendimento?");
    // No drops the new attendance; Yes keeps it.
    novo(1, 10, 1, dia);
    {
        // Opening the type's own list is no exit of it.
        ScriptedMessages nada;
        auto* tipo = c<QComboBox>("w_TipoAtende");
        foca(tipo);
        // An open list takes the focus from the box much as leaving it does. Asking at that moment
        // would put a question over the list the user has just opened.
        tipo->showPopup();
        QApplication::processEvents();
        tipo->hidePopup();
        QApplication::processEvents();
        EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    }
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::No);
        passa("w_TipoAtende");
        msgs.verifyDone();
    }
    // Browse means the insert was cancelled by the window itself; the test does not cancel here.
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    novo(1, 10, 1, dia);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::Yes);
        // The question also comes from leaving the date, not just the type. The date typed is the
        // one already in the row, so the exit alone is enough to ask.
        digita("w_Data", dia.toString(QStringLiteral("dd/MM/yyyy")));
        msgs.verifyDone();
    }
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    DadosAtendimento()->CPS1->cancel();
    // Another type that day is another attendance.
    {
        ScriptedMessages msgs;
        // Same patient, insurer and day but type 2: no question, since attendance 1 is of another
        // type.
        novo(1, 10, 2, dia);
        passa("w_TipoAtende");
        EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
        DadosAtendimento()->CPS1->cancel();
    }
    // Group 1 with the company's refusal drops it even after Yes.
    parametro(QStringLiteral("NaoPermitirAtendPlanservMesmoDia"), QStringLiteral("S"));
    novo(1, 10, 1, dia);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::Yes);
    // The answer is Yes, as in the case that kept the attendance, yet the row ends in Browse. The
    // parameter overrides the user's choice.
    passa("w_TipoAtende");
    msgs.verifyDone();
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
}

// The clerk leaves the type box by pressing "Confirmar": the same-day
// question comes once, from the save, and the one press saves after Yes.
TEST_F(CadCPSCamposTest, TheSameDayQuestionDoesNotTakeTheConfirmClick)
{
    // The procedure entered below must exist in the price table, as this test goes through a real
    // save.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    abre();
    // No return visit list here; the counter of the fixture is not needed.
    janela->mostraRevisao = [](QWidget*) {};
    const QString pergunta = QStringLiteral("Paciente já está com um atendimento nesse dia. CPS: 1\rDeseja registrar outro atendimento?");
    // Read before the new row, so the last check can demand exactly one more stored row, neither
    // none nor two.
    const int antes = valorGravado("SELECT COUNT(*) FROM CPS1").toInt();
    novo(1, 10, 1, dia);
    f("MEDRESP")->setValue(1);
    f("PRINCIPAL")->setValue(QStringLiteral("31000010"));
    foca(c<QComboBox>("w_TipoAtende"));
    {
        // The press moves the focus to the button first: nothing is asked
        // then (a box now would take the click).
        ScriptedMessages nada;
        // Splits the user's press in two: this is its first half, the change of focus, with the
        // reason a mouse gives. The window has to recognise it and hold the question back.
        c<QPushButton>("Confirmar")->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(nada.seen().empty()) << s(nada.transcript());
    }
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::Yes);
        // The second half. One expected question and one click: a question asked twice or a save
        // needing another press would fail.
        clica("Confirmar");
        msgs.verifyDone();
    }
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1").toInt(), antes + 1);
}

TEST_F(CadCPSCamposTest, TheStartDateOffersTheReturnVisitOnce)
{
    // Thirty days for a return visit; the new attendance is five days after attendance 1 and so
    // falls inside.
    executa("UPDATE CONVENIO SET REVISAO = 30 WHERE CONVENIO = 10");
    abre();
    // A static flag that outlives windows and tests, so it is set explicitly after opening instead
    // of relying on its state.
    EstadoCPS::RevisaoPendente = true;
    novo(1, 10, 1, dia.addDays(5));
    ScriptedMessages msgs;
    digita("w_Data", dia.addDays(5).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(revisoes, 1);
    EXPECT_FALSE(EstadoCPS::RevisaoPendente);
    auto* rev = janela->findChild<TEscRevisao*>();
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(rev->ArqRevisao->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 1);
    EXPECT_EQ(s(rev->vemdaonde), "CPS");
    // Six days is still within the thirty, so the period does not explain the silence: the offer
    // was spent when the flag was cleared.
    digita("w_Data", dia.addDays(6).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(revisoes, 1);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    DadosAtendimento()->CPS1->cancel();
}

// An attendance of that type on a day inside the insurer's return period.
class CadCPSRevisaoTest : public CadCPSCamposTest {
protected:
    // Leaves the list made and the new attendance unsaved in Insert. Rows the list is to show must
    // be prepared before the call, and the caller cancels the attendance at the end.
    void pedeRevisao(int tipo)
    {
        executa("UPDATE CONVENIO SET REVISAO = 30 WHERE CONVENIO = 10");
        abre();
        EstadoCPS::RevisaoPendente = true;
        novo(1, 10, tipo, dia.addDays(5));
        digita("w_Data", dia.addDays(5).toString(QStringLiteral("dd/MM/yyyy")));
    }
};

TEST_F(CadCPSRevisaoTest, TheListShowsKindInsurerAndSpecialtyWithTheirFormats)
{
    // Works whether or not the fixture already has type 1, and fixes its description either way.
    executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATORIAL') MATCHING (TIPO)");
    executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('0101', 'CLINICA MEDICA')");
    executa("UPDATE CPS1 SET PRINCIPAL = '10101012', ESPECIALIDADE = '0101', A_HORA = '2026-01-01 09:05:00' WHERE CODIGOCPS = 1");
    pedeRevisao(1);
    auto* rev = janela->findChild<TEscRevisao*>();
    ASSERT_NE(rev, nullptr);
    QStringList titulos;
    for (int i = 0; i < rev->Grade->model()->columnCount(); ++i)
        titulos << rev->Grade->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Tipo", "Data", "Hora", "C.P.S", "Profissional", "Convênio", "Cod. Principal", "Especialidade",
                                    "CID 10"}));
    db::Query* q = rev->ArqRevisao;
    ASSERT_TRUE(q->locate(QStringLiteral("CODIGOCPS"), {1}));
    EXPECT_EQ(s(q->fieldByName("DESCRICAO")->displayText()), "AMBULATORIAL");
    EXPECT_EQ(s(q->fieldByName("NOMECONVENIO")->displayText()), "PLANO SAUDE");
    EXPECT_EQ(s(q->fieldByName("NOMEESPECIALIDADE")->displayText()), "CLINICA MEDICA");
    // The digits are grouped two, two and three with a check digit: 10101012 is shown as
    // 10.10.101-2.
    EXPECT_EQ(s(q->fieldByName("PRINCIPAL")->displayText()), "10.10.101-2");
    // The date part of the stored time is arbitrary and must not show; neither must the seconds.
    EXPECT_EQ(s(q->fieldByName("A_HORA")->displayText()), "09:05");
    const QString data = q->fieldByName("A_DATAFAT")->displayText();
    EXPECT_TRUE(data.startsWith(q->fieldByName("A_DATAFAT")->asDateTime().date().toString(QStringLiteral("dd/MM/yy ")))) << s(data);
    // "dd/MM/yy " takes nine characters, so a size above ten leaves at least two for the name of
    // the day.
    EXPECT_GT(data.size(), 10) << s(data);  // the weekday follows
    // Opened again for the next attendance, the list keeps its formats.
    q->close();
    // A reopened query can lose settings made on its fields, so the format is checked a second
    // time on the same query.
    q->open();
    ASSERT_TRUE(q->locate(QStringLiteral("CODIGOCPS"), {1}));
    EXPECT_EQ(s(q->fieldByName("PRINCIPAL")->displayText()), "10.10.101-2");
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSRevisaoTest, TheReturnVisitSheetNeedsThePatientsAddressAndWork)
{
    pedeRevisao(1);
    auto* rev = janela->findChild<TEscRevisao*>();
    ASSERT_NE(rev, nullptr);
    int fichas = 0;
    bool naImpressora = false;
    // Stands in for preview and printer: it counts the sheets and notes where each would have
    // gone.
    rev->mostra = [&](const report::Document&, bool impressora) {
        ++fichas;
        naImpressora = impressora;
    };
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning,
                    QStringLiteral("Dados do Paciente Incompletos!\rEndereço, Bairro, Cidade, UF e Trabalho devem ser\rpreenchidos obrigatoriamente"));
        rev->BitBtn1Click();
        msgs.verifyDone();
    }
    // The warning stops the sheet; it does not merely go with it.
    EXPECT_EQ(fichas, 0);
    executa("UPDATE PACIENTE SET BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', TRABALHO = 'Banco' WHERE CODIGOPAC = 1");
    // The patient was completed by SQL, so the data set is closed to have the next click read the
    // new values and not those that failed before.
    DadosPacientes()->Paciente->close();
    rev->BitBtn1Click();
    EXPECT_EQ(fichas, 1);
    EXPECT_TRUE(naImpressora);  // "Direto p/ Impressora" starts ticked
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, TheSpecialityNeedsAProfessionalAndWarnsWhenHeLeftIt)
{
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('ESPECIALIDADE DEIXADA', '97')");
    // The professional's link to speciality 97 exists but is inactive, which is how the table says
    // that he left it.
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE, ATIVO) VALUES (901, 1, '97', 'N')");
    abre();
    novo(1, 10, 1, dia.addDays(2));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Favor escolher primeiro um Profissional Responsável pelo Atendimento"));
        QTest::mouseClick(c<QWidget>("w_Especialidade"), Qt::LeftButton);
        msgs.verifyDone();
    }
    // Moves the focus off the speciality, so that focusing it again below is a real entry with the
    // professional and the code already set.
    foca(c<QWidget>("w_Hora"));
    f("MEDRESP")->setValue(1);
    f("ESPECIALIDADE")->setValue(QStringLiteral("97"));
    foca(c<QWidget>("w_Especialidade"));
    {
        // The list the click opens may take the focus away as it closes.
        ScriptedMessages lista;
        // Depending on whether closing the list moves the focus, the warning may already come
        // here. It is accepted without being demanded; the strict check follows on the exit with
        // Tab.
        lista.allowAny();
        QTest::mouseClick(c<QWidget>("w_Especialidade"), Qt::LeftButton);
        QApplication::processEvents();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(s(c<QWidget>("w_Especialidade")->toolTip()), "Codigo da Especialidade: 97");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor escolher outra especialidade para profissional"));
    passa("w_Especialidade");
    msgs.verifyDone();
    // The warning advises and does not clear: the code stays for the user to change.
    EXPECT_EQ(s(campo("ESPECIALIDADE")), "97");
    DadosAtendimento()->CPS1->cancel();
}

// A speciality whose code is "02" is shown as chosen while typing and
// after the save, as the row holds it.
TEST_F(CadCPSCamposTest, ASpecialityCodeWithALeadingZeroIsShownAfterTheSave)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    // "02" is the catalogue's CLÍNICA MÉDICA.
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE, ATIVO) VALUES (902, 1, '02', 'S')");
    abre();
    janela->mostraRevisao = [](QWidget*) {};
    novo(1, 10, 1, dia.addDays(3));
    f("MEDRESP")->setValue(1);
    f("PRINCIPAL")->setValue(QStringLiteral("31000010"));
    // Chosen with the keyboard in the closed list: its only item.
    auto* combo = c<QComboBox>("w_Especialidade");
    foca(combo);
    // One item proves that the list holds the professional's own specialities and not the whole
    // catalogue; the key press below depends on it too.
    ASSERT_EQ(combo->count(), 1);
    // In a closed combo the Down key picks the next item without opening the list, so nothing
    // selected becomes item 0.
    QTest::keyClick(combo, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(s(campo("ESPECIALIDADE")), "02");
    EXPECT_EQ(s(combo->currentText()), "02-CLÍNICA MÉDICA");
    clica("Confirmar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    // Read from the table, so it is the stored text "02" that counts and not what the control
    // still shows. A conversion to a number on the way would leave "2".
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT ESPECIALIDADE FROM CPS1 WHERE CODIGOCPS = %1").arg(atual())).toString().trimmed()), "02");
    // After the save the combo is filled from the row again. It must match "02" to its item, or
    // the choice would seem to vanish.
    EXPECT_EQ(s(combo->currentText()), "02-CLÍNICA MÉDICA");
}

TEST_F(CadCPSCamposTest, DiagnosisHintDeathCidLookupAndTheRespiratorySymptom)
{
    abre();
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    digita("w_Cid10", QStringLiteral("I10"));
    QTest::mouseClick(c<QWidget>("w_Cid10"), Qt::LeftButton);
    EXPECT_EQ(s(c<QWidget>("w_Cid10")->toolTip()), "CID: HIPERTENSAO ESSENCIAL");
    // The death CID by its own button, into its own column.
    TConsulta generica;
    setConsulta(&generica);
    bool visto = false;
    // Queued before the click, because clica does not return until the dialog has been closed.
    camposQuandoModal<TConsulta>(visto, [](TConsulta* g) {
        EXPECT_TRUE(g->Query1->locate(QStringLiteral("CID10"), {QStringLiteral("J069")}));
        QTest::mouseClick(g->BitBtn1, Qt::LeftButton);
    });
    clica("SpeedButton48");
    // The dialog is a local object of this test, so the pointer to it is taken back before it goes
    // out of scope.
    setConsulta(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("CIDOBITO")), "J069");
    // The diagnosis typed at the start is untouched: both lookups share the dialog but not the
    // column.
    EXPECT_EQ(s(campo("A_CID")), "I10");
    // "Confirmado" is not taken here.
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Neste modulo só são permitidos valores Sintomatico Respiratório Sim ou Não"));
    QTest::mouseClick(c<QRadioButton>("CoronaConfirmado"), Qt::LeftButton);
    QApplication::processEvents();
    msgs.verifyDone();
    // The refused choice does not leave the field as it was: it falls back to "S", and the "Sim"
    // button must show the same.
    EXPECT_EQ(s(campo("CORONAVIRUS")), "S");
    EXPECT_TRUE(c<QRadioButton>("CoronaSim")->isChecked());
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSCamposTest, ThePublicSystemGroupMovesOnAfterTwoDigits)
{
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, AMBULATORIO) VALUES (910, 'SUS', 10, 'S')");
    // The SUS group field is shown for an insurer of group 10, so attendance 1 moves to it before
    // the window opens.
    executa("UPDATE CPS1 SET CONVENIO = 910 WHERE CODIGOCPS = 1");
    abre();
    vaiPara(1);
    DadosAtendimento()->CPS1->edit();
    auto* grupo = c<ui::DBEdit>("w_grupoSUS");
    ASSERT_FALSE(grupo->isHidden());
    foca(grupo);
    // Emptied after the entry, so the two digits are counted from nothing: "0" keeps the focus and
    // "3" completes the pair and passes it on.
    grupo->clear();
    QTest::keyClicks(grupo, QStringLiteral("03"));
    QApplication::processEvents();
    EXPECT_FALSE(grupo->hasFocus());
    EXPECT_EQ(s(campo("GRUPOSUS")), "03");
    // Entered with two digits already there: the user moves on himself.
    foca(grupo);
    grupo->selectAll();
    // The typing is the same as before, two keys over an empty or selected text. What differs is
    // that the field already held "03" on entry, so the focus must stay and let the user correct
    // it.
    QTest::keyClicks(grupo, QStringLiteral("04"));
    QApplication::processEvents();
    EXPECT_TRUE(grupo->hasFocus());
    DadosAtendimento()->CPS1->cancel();
}
