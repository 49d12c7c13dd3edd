// The surgical bulletin window driven as its users drive it: the attendance
// and its treatment, the discharge and full access, navigation and
// searches, the summaries and their owners, the models, the DICOM import
// through a fake converter, two stations and a user who may only look.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "surgery/BoletimCirurgico.h"
#include "surgery/IncNotaMed.h"
#include "tests/support/Conduz.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// The same text fills the PROGRAMA column of the ACESSOSM rows and the window's "programa"
// property. If the two differed, the rights granted in the tests would not be those of the window
// under test.
const char* const kPrograma = "Boletim de Cirurgia e Anestesia";

// Attendances of patient 1 (MARIA, with a physician's note) on insurer 10:
// 2 with one surgical account part (treatment 61) and a clinical one, 3 with
// two surgical parts (61, 62), 4 discharged with one (64), 5 of type 5.
// Patient 2 (JOSE) has attendance 6 with one surgical part (61).
class BoletimCirurgicoTest : public AtendimentoFixture {
protected:
    // Adds an "imagens=" line that points at a freshly made database file, so that pictures stored
    // by one test cannot be counted by the next. The DICOM tests read it back through
    // SGBD()->Imagens.
    QString outrosBancos() const override
    {
        return QStringLiteral("imagens=") + tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("BoletimCirurgicoTest"), [this] {
            executa("UPDATE PACIENTE SET OBSERVACAOMED = 'ALERGICA A DIPIRONA' WHERE CODIGOPAC = 1");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (2, 'JOSE')");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. ANESTESISTA', 'S')");
            // The last value is TRATAMENTO.TIPO. The tests count type '6' as surgical and type '1'
            // as not: attendance 2 has parts 61 and 63, and only 61 may be offered.
            for (const char* t : {"61, 'HERNIORRAFIA', '6'", "62, 'COLECISTECTOMIA', '6'", "63, 'CLINICO', '1'", "64, 'ARTROSCOPIA', '6'"})
                executa(QStringLiteral("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, TIPO) VALUES (%1)").arg(QLatin1String(t)));
        });
        // The column `tipo` goes into CODIGOPLA and `saida` into DATASAIDA. A null `saida` means
        // the attendance is still open, so attendance 4 is the one discharged here.
        const struct {
            int cps, pac, tipo;
            const char* saida;
        } atendimentos[] = {{2, 1, 3, nullptr}, {3, 1, 3, nullptr}, {4, 1, 3, "2026-03-12"}, {5, 1, 5, nullptr}, {6, 2, 3, nullptr}};
        // :P3 is bound once and used for both A_DATAFAT and A_DATA, so six values fill more than
        // six columns. An open attendance passes a null variant that still carries the date type,
        // not an untyped one.
        for (const auto& a : atendimentos)
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                    "FATURA, EMPRESA, DATASAIDA) VALUES (:P0, :P1, 10, :P2, 1, :P3, :P4, :P3, 1, 1, 0, 1, :P5)",
                    {a.cps, a.pac, a.tipo, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0)),
                     a.saida ? QVariant(QDate::fromString(QLatin1String(a.saida), Qt::ISODate)) : QVariant(QMetaType(QMetaType::QDate))});
        // Each entry is INTER2NO, CODIGOINT and TRATAMENTO. The part number is the attendance
        // times 100 plus its order, so 302 is the second part of attendance 3. Attendance 5 gets
        // no part at all.
        const int partes[][3] = {{201, 2, 61}, {202, 2, 63}, {301, 3, 61}, {302, 3, 62}, {401, 4, 64}, {601, 6, 61}};
        for (const auto& p : partes)
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA) VALUES (:P0, :P1, :P2, 10, :P3)",
                    {p[0], p[1], p[2], dia});
        executa("INSERT INTO SALA (SALA, NOME) VALUES (1, 'SALA 1')");
        // MEDICO = 2 ties user 6 to the anaesthetist's record. The tests on models need this link,
        // because the models they store belong to professional 2.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (6, 'PEDRO', 'PEDRO', 'PEDRO', 'S', 2)");
        for (int u : {5, 6})
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, :P2, 'S', 'S', 'S')",
                    {100 + u, u, QString::fromUtf8(kPrograma)});
        // With "S" a bulletin is saved without an anaesthetist, and the tests that confirm after
        // typing no more than the attendance rely on it. With "N" the same save throws
        // RequiredFieldError, as the test on required values shows.
        parametro(QStringLiteral("Anestesistarequired"), QStringLiteral("S"));
        // Comes last because it loads the user's rights from ACESSOSM and drops the cached
        // parameters. Rows and parameters written after this call need another sessao() or
        // EsqueceParametrosSessao() to be sure of being seen.
        sessao(1);
    }
    // The window goes first, while the database and the session it works on still exist. The
    // session is global, so its user and the password hook are cleared for the next test; the hook
    // may hold references to locals of a test that has already returned.
    void TearDown() override
    {
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        Sessao().Reautentica = nullptr;
        AtendimentoFixture::TearDown();
    }
    // Logs the user in, loads his rights and then forgets the cached parameters, which may differ
    // from user to user. It may be called with the window already open: the summary test changes
    // users this way between two edits of one bulletin.
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        logaUsuario(usuario);
        CarregaAcessos(usuario);
        EsqueceParametrosSessao();
    }
    // A user parameter of the logged user.
    void parametroUsuario(int usuario, const char* nome, const char* valor)
    {
        // The system name is stored in upper case, as the key of the parameter. The cache is
        // dropped afterwards, so the new value also reaches a window that is already open.
        executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (:P0, :P1, :P2, :P3)",
                {usuario, Arquivos::NomeSistema.toUpper(), QLatin1String(nome), QLatin1String(valor)});
        EsqueceParametrosSessao();
    }
    // Builds the window and replaces its two hooks before it is shown, so that notices given while
    // it opens are recorded too. The hook for questions reads `resposta` when it is called, so a
    // test may set the answer after abre(). EXPECT_TRUE is used because ASSERT_TRUE cannot stand
    // in a function that returns a value.
    TBoletimCirurgico& abre()
    {
        janela = std::make_unique<TBoletimCirurgico>();
        janela->setProperty("programa", QString::fromUtf8(kPrograma));
        janela->informe = [this](const QString& pergunta, const QStringList&) {
            perguntas << pergunta;
            return resposta;
        };
        janela->mostraAviso = [this](const QString& nome, const QString&) { avisos << nome; };
        EXPECT_TRUE(tav::test::mostraAtiva(janela.get()));
        return *janela;
    }
    // A control by name; the bottom bar's first (the image bank frames on
    // the pages have buttons of the same names).
    template <class T>
    T* c(const char* nome) const
    {
        // A name that is missing in the bar is looked up in the whole window. If it is not there
        // either, the test is marked as failed but a null pointer is still returned, and the
        // caller's next use of it will crash.
        T* w = janela->findChild<QWidget*>(QStringLiteral("PainelBotoes"))->findChild<T*>(QLatin1String(nome));
        if (!w) w = janela->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void clica(const char* nome) { tav::test::clica(c<QWidget>(nome)); }
    // Types into a field and leaves it with Tab.
    void digita(const char* nome, const QString& texto)
    {
        QWidget* w = c<QWidget>(nome);
        tav::test::clica(w);
        // Selecting the whole content first makes the typed text replace the old value instead of
        // being inserted into it. The Tab that follows matters as much as the text: leaving the
        // field is what makes the window take the value, such as looking up the attendance typed
        // into CPS.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        tav::test::digita(w, texto);
        tav::test::tecla(Qt::Key_Tab);
    }
    // Chooses the item starting with `texto` in the combo's list, with the keyboard.
    void escolheCombo(const char* nome, const QString& texto)
    {
        auto* combo = c<QComboBox>(nome);
        tav::test::clica(combo);
        QWidget* lista = QApplication::activePopupWidget();
        ASSERT_NE(lista, nullptr) << nome;
        // The target is found by text, but reached with the arrow keys from the current item. An
        // empty combo stands at -1, so item 0 takes one Down; going from item 3 to item 1 takes
        // two Up. Moving in the open list does not change currentIndex() before Return, so only
        // one of the two loops presses keys.
        const int alvo = combo->findText(texto, Qt::MatchStartsWith);
        // A failed ASSERT leaves this helper but not the test that called it. The test goes on
        // with the combo unchanged, so the first failure reported is the one to read.
        ASSERT_GE(alvo, 0) << s(texto);
        for (int i = combo->currentIndex(); i < alvo; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        for (int i = combo->currentIndex(); i > alvo; --i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        tav::test::processa();
    }
    // Changes the page from code, without a click on the tab bar. A test about what the click
    // itself does must press the tab, as the one on the team panel's title does.
    void pagina(TBoletimCirurgico::Pagina p)
    {
        c<QTabWidget>("PageControl1")->setCurrentIndex(p);
        tav::test::processa();
    }
    db::DataSet& nota() const { return *janela->NotaSala1; }
    // Reads the window's dataset and not the table, so it also shows values that are typed but not
    // yet saved. Blanks at both ends are cut off, and the tests expect an empty string for a field
    // without a value.
    QString campo(const char* nome) const { return nota().fieldByName(QLatin1String(nome))->asString().trimmed(); }
    // A null result becomes 0, so this cannot tell an empty column from a stored zero. Where that
    // difference matters the tests use isNull() or count the rows with IS NULL.
    int total(const QString& sql) { return valor(sql).toInt(); }
    // A stored bulletin of the attendance and treatment.
    void boletim(int numero, int cps, int tratamento, int usuario = 1)
    {
        // Writes the row directly, past the rules of the window, and leaves the anaesthetist, the
        // summaries, the risk and the start and end of the surgery null. The number is the
        // caller's choice, so a test that opens the window on such rows also places the generator
        // with gerador().
        executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, CIRURGIAO, TIPOCOBRANCA, USER1, DATA1) "
                "VALUES (:P0, CURRENT_TIMESTAMP, :P1, :P2, 1, 'H', :P3, CURRENT_TIMESTAMP)",
                {numero, cps, tratamento, usuario});
    }
    // Sets the last number given out: after gerador(20) the next one is 21. The statement takes no
    // bound parameter, so the value is written into its text.
    void gerador(int valor) { executa(QStringLiteral("SET GENERATOR GEN_NOTASALA1 TO %1").arg(valor)); }

    std::unique_ptr<TBoletimCirurgico> janela;
    // Both lists grow during the whole test and are not cleared between steps. The sizes checked
    // in the tests are therefore totals since the window was opened.
    QStringList perguntas, avisos;
    // Position of the answer in the list of choices, counted from zero. What is stored may differ
    // from it: see the checks on RISCOCIRURG and ESTADOCIRURG.
    int resposta = 0;
};

// ---------------------------------------------------------------- the attendance and its treatment

TEST_F(BoletimCirurgicoTest, TheTreatmentIsTakenFromTheOnlySurgicalPartAndDischargedAttendancesFollowFullAccess)
{
    ScriptedMessages msgs;
    abre();
    EXPECT_TRUE(nota().isEmpty());
    clica("Incluir");
    ASSERT_EQ(nota().state(), db::State::Insert) << s(msgs.transcript());
    EXPECT_EQ(campo("TIPOCOBRANCA"), "H");
    EXPECT_TRUE(c<QWidget>("CPS")->isEnabled());
    // Two surgical parts: the user chooses.
    digita("CPS", QStringLiteral("3"));
    EXPECT_EQ(campo("CODIGOINT"), "3");
    EXPECT_EQ(campo("TRATAMENTO"), "");
    EXPECT_EQ(c<QComboBox>("w_TRATAMENTO")->count(), 2);
    EXPECT_EQ(campo("CIRURGIAO"), "1");
    EXPECT_EQ(s(c<QLabel>("w_NomePaciente")->text()), "MARIA");
    // One surgical part (and a clinical one): taken at once.
    digita("CPS", QStringLiteral("2"));
    EXPECT_EQ(campo("TRATAMENTO"), "61");
    // A discharged attendance is refused and the field keeps the one before.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Paciente se Encontra de Alta!"));
    digita("CPS", QStringLiteral("4"));
    msgs.verifyDone();
    EXPECT_EQ(campo("CODIGOINT"), "2");
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Prontuário não Encontrado"));
    digita("CPS", QStringLiteral("99"));
    msgs.verifyDone();
    // Takes back the refused 99 while its field may still hold the focus. No further message is
    // scripted here, so the click on "NaoConfirmar" must not set off the lookup again.
    tav::test::tecla(Qt::Key_Escape);
    clica("NaoConfirmar");
    EXPECT_EQ(nota().state(), db::State::Browse);
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1"), 0);

    // With full access the discharged attendance is taken, but the bulletin
    // stored for it can no longer be changed or deleted.
    parametroUsuario(1, "LiberaAcessoBC", "S");
    clica("Incluir");
    digita("CPS", QStringLiteral("4"));
    EXPECT_EQ(campo("TRATAMENTO"), "64");
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    ASSERT_EQ(total("SELECT COUNT(*) FROM NOTASALA1 WHERE CODIGOINT = 4 AND TRATAMENTO = 64"), 1);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel Alterar"));
    clica("Alterar");
    msgs.verifyDone();
    EXPECT_EQ(nota().state(), db::State::Browse);
    // The question comes before the refusal: the user answers Yes and is then told that the
    // patient is discharged. The script has to list the two messages in this order.
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Nota de Sala?"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossivel Alterar"));
    clica("Excluir");
    msgs.verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1 WHERE CODIGOINT = 4"), 1);
}

// A new admission whose account has only a clinical part: the list is
// empty, and the physician is told at once what to add and where, before
// the save's bare "Campo 'Tratamento' deve possuir um valor".
TEST_F(BoletimCirurgicoTest, AnAttendanceWithoutASurgicalPartSaysWhereToAddIt)
{
    // DATASAIDA is left out and stays null, so the attendance is open and the message under test
    // cannot be mixed up with the one about a discharge. Its single part, 701, is of treatment 63,
    // which is not surgical.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA) VALUES (7, 2, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA) VALUES (701, 7, 63, 10, :P0)", {dia});
    ScriptedMessages msgs;
    abre();
    clica("Incluir");
    msgs.expect(ui::MsgKind::Information,
                QStringLiteral("Este atendimento não possui tratamento cirúrgico em aberto na conta.\r"
                               "Inclua o tratamento cirúrgico na janela do Atendimento, página \"Conta-F10\", "
                               "botão \"Incluir Tratamento\",\re escolha o atendimento aqui novamente."));
    digita("CPS", QStringLiteral("7"));
    msgs.verifyDone();
    EXPECT_EQ(campo("CODIGOINT"), "7");
    EXPECT_EQ(c<QComboBox>("w_TRATAMENTO")->count(), 0);
    // An attendance with its surgical part says nothing.
    digita("CPS", QStringLiteral("6"));
    // Counts the messages of the whole test. The single one is that of attendance 7, so choosing
    // attendance 6 added none.
    EXPECT_TRUE(msgs.seen().size() == 1) << s(msgs.transcript());
    EXPECT_EQ(campo("TRATAMENTO"), "61");
}

TEST_F(BoletimCirurgicoTest, ASecondBulletinOfOneAttendanceAndTreatmentNamesTheFirstAndIsSaved)
{
    ScriptedMessages msgs;
    abre();
    clica("Incluir");
    digita("CPS", QStringLiteral("2"));
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    const int primeiro = valor("SELECT MAX(NUMERO) FROM NOTASALA1").toInt();
    EXPECT_EQ(janela->numeroAtual(), primeiro);
    clica("Incluir");
    digita("CPS", QStringLiteral("2"));
    // The message only informs and offers no way to refuse, so the save goes on after it. It must
    // name the first bulletin, which is why `primeiro` is read before the second one is started.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Boletim cirúrgico já existente. Número: %1\rAtenção ao criar um novo Boletim.").arg(primeiro));
    clica("Confirmar");
    msgs.verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1 WHERE CODIGOINT = 2 AND TRATAMENTO = 61"), 2);
    EXPECT_EQ(janela->numeroAtual(), valor("SELECT MAX(NUMERO) FROM NOTASALA1").toInt());
    EXPECT_GT(janela->numeroAtual(), primeiro);
}

TEST_F(BoletimCirurgicoTest, RequiredValuesStopTheSaveAndTheAnaesthetistFollowsItsParameter)
{
    ScriptedMessages msgs;
    // "N" is the value that makes the anaesthetist compulsory; SetUp() stores "S". It is set
    // before the window opens.
    parametro(QStringLiteral("Anestesistarequired"), QStringLiteral("N"));
    abre();
    clica("Incluir");
    digita("CPS", QStringLiteral("2"));
    // Called directly because an exception thrown inside a Qt event handler would not come back to
    // the test through a simulated click. The failed save leaves the new bulletin open, so the
    // anaesthetist can be chosen and the same record confirmed below.
    EXPECT_THROW(janela->ConfirmarClick(), db::RequiredFieldError);
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1"), 0);
    escolheCombo("w_ANESTESISTA", QStringLiteral("DR. ANESTESISTA"));
    EXPECT_EQ(campo("ANESTESISTA"), "2");
    clica("Confirmar");
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1 WHERE ANESTESISTA = 2"), 1) << s(msgs.transcript());
}

TEST_F(BoletimCirurgicoTest, ADateFarFromTodayIsWarnedAndKept)
{
    ScriptedMessages msgs;
    abre();
    clica("Incluir");
    digita("CPS", QStringLiteral("2"));
    // Counted from the current date so that the test does not age. Six days back is warned and
    // four days back is not; five is left untested, so the exact limit is not pinned down here.
    const QDate longe = QDate::currentDate().addDays(-6);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção! Observe da Data digitada."));
    // The digits are typed without separators, day, month, year, hour and minute in one run: 10
    // March 2026 at 10:30 would be 100320261030. The warning does not refuse the value, which the
    // next check finds in the field.
    digita("w_DATA", longe.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("1030"));
    msgs.verifyDone();
    EXPECT_EQ(nota().fieldByName(QStringLiteral("DATA"))->asDateTime(), QDateTime(longe, QTime(10, 30)));
    // Four days ago is near enough.
    digita("w_DATA", QDate::currentDate().addDays(-4).toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("1030"));
    msgs.verifyDone();
}

// ---------------------------------------------------------------- navigation and searches

TEST_F(BoletimCirurgicoTest, PreviousSkipsADeletedNumberWarnsOnTheLowestAndAnUnknownNumberShowsTheLast)
{
    boletim(8, 2, 61);
    boletim(9, 2, 61);
    boletim(10, 3, 61);
    // Numbers 8 and 10 are bulletins of MARIA and 11 is of JOSE. Going down from 11 therefore
    // changes the patient once, at 10, and that is the one notice expected.
    boletim(11, 6, 61);
    // Leaves a gap between 8 and 10. Stepping by plain subtraction would stop at a number without
    // a row, so both directions have to look for the nearest existing one.
    executa("DELETE FROM NOTASALA1 WHERE NUMERO = 9");
    gerador(12);
    ScriptedMessages msgs;
    abre();
    // The generator's value has no row: the highest below it.
    EXPECT_EQ(janela->numeroAtual(), 11);
    EXPECT_EQ(avisos.size(), 0);   // JOSE has no note
    clica("Button2");
    EXPECT_EQ(janela->numeroAtual(), 10);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("MARIA")});
    clica("Button2");
    EXPECT_EQ(janela->numeroAtual(), 8);
    // The same patient: no second notice.
    EXPECT_EQ(avisos.size(), 1);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"));
    clica("Button2");
    msgs.verifyDone();
    EXPECT_EQ(janela->numeroAtual(), 8);
    clica("Button3");
    EXPECT_EQ(janela->numeroAtual(), 10);
    clica("Button4");
    EXPECT_EQ(janela->numeroAtual(), 11);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
    clica("Button3");
    msgs.verifyDone();
    // Back to the lowest number, so that the failed search below starts far from the last
    // bulletin. Ending on 11 then proves that the window moved and did not just stay where it was.
    clica("Button1");
    EXPECT_EQ(janela->numeroAtual(), 8);

    // F6: a number that is not there.
    msgs.expectInput(QStringLiteral("Codigo..."), QStringLiteral("55"));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Registro não Encontrado!"));
    tav::test::tecla(Qt::Key_F6);
    msgs.verifyDone();
    EXPECT_EQ(janela->numeroAtual(), 11);
    msgs.expectInput(QStringLiteral("Codigo..."), QStringLiteral("10"));
    tav::test::tecla(Qt::Key_F6);
    msgs.verifyDone();
    EXPECT_EQ(janela->numeroAtual(), 10);

    // The bulletins of an attendance, and of the one chosen on the bed map.
    janela->escolheAtendimento = [] { return qint64(2); };
    clica("BotaoNome");
    // Attendance 2 had bulletins 8 and 9, and 9 was deleted, so one is left to show. Attendance 5,
    // chosen on the map next, has none and brings the warning.
    EXPECT_EQ(janela->numeroAtual(), 8);
    janela->escolheNoMapa = [] { return qint64(5); };
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Boletim Cirúrgico não Encontrado!"));
    clica("SpeedButton2");
    msgs.verifyDone();
}

TEST_F(BoletimCirurgicoTest, TheCurrentSurgeriesListOpensABulletinAndTheStartAndEndAreStampedWhileEditing)
{
    boletim(8, 2, 61);
    boletim(10, 3, 61);
    // With both a start and an end, bulletin 10 counts as finished and must not be in the list.
    // Bulletin 8 has neither, which makes it the only row.
    executa("UPDATE NOTASALA1 SET INICIOCIR = '2026-03-10 08:00', FINALCIR = '2026-03-10 09:00' WHERE NUMERO = 10");
    gerador(10);
    ScriptedMessages msgs;
    abre();
    pagina(TBoletimCirurgico::PgCirurgiasAtuais);
    ASSERT_EQ(janela->Cirurgias->recordCount(), 1);
    tav::test::clicaCelula(c<QAbstractItemView>("GridCirurgias"), 0, 0, true);
    EXPECT_EQ(janela->numeroAtual(), 8);
    // The stamps are offered only while the bulletin is being edited. "Bt1" is dead after the
    // bulletin is opened from the list and works once "Alterar" has been pressed.
    EXPECT_FALSE(c<QWidget>("Bt1")->isEnabled());
    clica("Alterar");
    clica("Bt1");
    // The difference may run either way, hence qAbs. One minute leaves room for a slow machine and
    // still rules out an old or empty moment.
    EXPECT_LE(qAbs(nota().fieldByName(QStringLiteral("INICIOCIR"))->asDateTime().secsTo(QDateTime::currentDateTime())), 60);
    clica("Bt3");
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    pagina(TBoletimCirurgico::PgCirurgiasAtuais);
    // Both stamps are now stored, so bulletin 8 leaves the list when the page is opened again.
    // USER2, checked next, records the user who made the change.
    EXPECT_EQ(janela->Cirurgias->recordCount(), 0);
    EXPECT_EQ(total("SELECT USER2 FROM NOTASALA1 WHERE NUMERO = 8"), 1);
}

// The team panel takes the caption of the page the user clicks; back on the
// bulletin's page it does not keep the name of the page left.
TEST_F(BoletimCirurgicoTest, TheTeamPanelIsHeadedByThePageShown)
{
    boletim(20, 2, 61);
    gerador(20);
    ScriptedMessages msgs;
    abre();
    janela->VaiPara(20);
    auto* abas = c<QTabWidget>("PageControl1");
    auto* painel = c<QGroupBox>("PainelEquipe");
    // Presses the tab itself, at the centre of its rectangle, and lets the pending events run.
    // Going through pagina() would skip the click, which is what sets the title.
    const auto clicaAba = [abas](int i) {
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        tav::test::processa();
    };
    clicaAba(TBoletimCirurgico::PgUltimas);
    ASSERT_EQ(abas->currentIndex(), TBoletimCirurgico::PgUltimas);
    EXPECT_EQ(s(painel->title()), "Últimas Cirurgias");
    clicaAba(TBoletimCirurgico::PgBoletim);
    ASSERT_EQ(abas->currentIndex(), TBoletimCirurgico::PgBoletim);
    EXPECT_EQ(s(painel->title()), "Boletim Cirurgico");
}

// ---------------------------------------------------------------- summaries

TEST_F(BoletimCirurgicoTest, TheAnaesthetistsSummaryAsksTheRiskOnceAndBelongsToItsWriter)
{
    boletim(20, 2, 61);
    gerador(20);
    ScriptedMessages msgs;
    abre();
    clica("Alterar");
    pagina(TBoletimCirurgico::PgAnestesista);
    resposta = 2;   // "Asa III"
    digita("w_RESUMOANEST", QStringLiteral("Raquianestesia sem intercorrencias"));
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Informe o risco da cirurgia:")});
    // The answer 2 is a position counted from zero and the risk is stored counted from one, so the
    // column must hold 3.
    EXPECT_EQ(total("SELECT RISCOCIRURG FROM NOTASALA1 WHERE NUMERO = 20"), 3);
    EXPECT_EQ(total("SELECT USERANESTESISTA FROM NOTASALA1 WHERE NUMERO = 20"), 1);
    // The text is searched for and not compared as a whole, so any formatting that the rich edit
    // adds around it does not break the check.
    EXPECT_TRUE(valor("SELECT RESUMOANEST FROM NOTASALA1 WHERE NUMERO = 20").toString().contains(QStringLiteral("Raquianestesia")));
    // A later change does not ask again.
    clica("Alterar");
    digita("w_RESUMOANEST", QStringLiteral("Raquianestesia e sedacao"));
    clica("Confirmar");
    EXPECT_EQ(perguntas.size(), 1);

    // Another user: the surgeon's summary is his to write (no password), the
    // anaesthetist's is not; his other edits stay.
    sessao(5);
    janela->informe = [this](const QString& pergunta, const QStringList&) {
        perguntas << pergunta;
        return 1;
    };
    clica("Alterar");
    pagina(TBoletimCirurgico::PgMedico);
    digita("w_DIAGNOSTICOPRE", QStringLiteral("HERNIA INGUINAL"));
    pagina(TBoletimCirurgico::PgAnestesista);
    digita("w_RESUMOANEST", QStringLiteral("Troca do texto"));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Somente o usuário que criou esse Boletim poderar alterá-lo\rUsuário: 1"));
    // One save carries an allowed edit and a refused one. The refused summary must not stop the
    // record: the diagnosis is stored, while both the editor and the table go back to the
    // anaesthetist's text of user 1.
    clica("Confirmar");
    msgs.verifyDone();
    // The summary is back to its stored text; the other edit is saved.
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_FALSE(c<ui::DBRichEdit>("w_RESUMOANEST")->toPlainText().contains(QStringLiteral("Troca")));
    EXPECT_FALSE(valor("SELECT RESUMOANEST FROM NOTASALA1 WHERE NUMERO = 20").toString().contains(QStringLiteral("Troca")));
    EXPECT_EQ(s(valor("SELECT DIAGNOSTICOPRE FROM NOTASALA1 WHERE NUMERO = 20").toString()), "HERNIA INGUINAL");
    clica("Alterar");
    pagina(TBoletimCirurgico::PgMedico);
    digita("w_RESUMOMEDICO", QStringLiteral("Herniorrafia com tela"));
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_EQ(perguntas.last(), QStringLiteral("Informe o estado de contaminação da cirurgia:"));
    // Here the answer 1 is stored as 1: the contamination keeps the position as it is, unlike the
    // risk, which is stored one higher.
    EXPECT_EQ(total("SELECT ESTADOCIRURG FROM NOTASALA1 WHERE NUMERO = 20"), 1);
    // No owner is recorded for the surgeon's summary, as this test does not turn on SenhaBoletim;
    // that is why user 1 can change it below. With the password asked, the next test finds the
    // owner in USERMEDICO.
    EXPECT_TRUE(valor("SELECT USERMEDICO FROM NOTASALA1 WHERE NUMERO = 20").isNull());
    // And the first user may change the surgeon's summary of the second.
    sessao(1);
    clica("Alterar");
    digita("w_RESUMOMEDICO", QStringLiteral("Herniorrafia inguinal com tela"));
    clica("Confirmar");
    EXPECT_TRUE(valor("SELECT RESUMOMEDICO FROM NOTASALA1 WHERE NUMERO = 20").toString().contains(QStringLiteral("inguinal")));
}

TEST_F(BoletimCirurgicoTest, APasswordCancelledKeepsTheSummaryAsStoredAndTheOtherEdits)
{
    boletim(20, 2, 61);
    gerador(20);
    parametro(QStringLiteral("SenhaBoletim"), QStringLiteral("S"));
    int senhas = 0;
    bool aceita = false;
    // The hook captures both locals by reference: changing `aceita` later changes its answer
    // without setting it again, and `senhas` counts the calls. TearDown() removes it, since those
    // locals do not outlive the test.
    Sessao().Reautentica = [&] {
        ++senhas;
        return aceita;
    };
    ScriptedMessages msgs;
    abre();
    clica("Alterar");
    pagina(TBoletimCirurgico::PgMedico);
    digita("w_DIAGNOSTICOPOS", QStringLiteral("HERNIA ENCARCERADA"));
    digita("w_RESUMOMEDICO", QStringLiteral("Texto sem senha"));
    clica("Confirmar");
    EXPECT_EQ(senhas, 1);
    // A cancelled password does not cancel the save. The record leaves editing with the summary
    // dropped and the diagnosis kept.
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    EXPECT_TRUE(c<ui::DBRichEdit>("w_RESUMOMEDICO")->toPlainText().isEmpty());
    EXPECT_TRUE(valor("SELECT RESUMOMEDICO FROM NOTASALA1 WHERE NUMERO = 20").isNull());
    EXPECT_EQ(s(valor("SELECT DIAGNOSTICOPOS FROM NOTASALA1 WHERE NUMERO = 20").toString()), "HERNIA ENCARCERADA");
    // With the password the summary is stored and owned.
    aceita = true;
    clica("Alterar");
    digita("w_RESUMOMEDICO", QStringLiteral("Texto com senha"));
    clica("Confirmar");
    EXPECT_EQ(senhas, 2);
    EXPECT_EQ(total("SELECT USERMEDICO FROM NOTASALA1 WHERE NUMERO = 20"), 1);
}

TEST_F(BoletimCirurgicoTest, PartialDischargesAskOnEveryWriteAndStampEveryAccountPartWithTheSave)
{
    boletim(20, 2, 61);
    gerador(20);
    // The risk is stored beforehand so that the question about it does not come up. The last
    // check, that `perguntas` is empty, depends on this row.
    executa("UPDATE NOTASALA1 SET RISCOCIRURG = 2 WHERE NUMERO = 20");
    parametro(QStringLiteral("AltasParciais"), QStringLiteral("S"));
    ScriptedMessages msgs;
    abre();
    clica("Alterar");
    pagina(TBoletimCirurgico::PgAnestesista);
    digita("w_RESUMOANEST", QStringLiteral("Primeiro texto"));
    // The answer No is not remembered: the summary is saved, no part is stamped, and the next
    // change of the summary asks again.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Deseja emitir a alta anestésica do paciente agora?"), ui::Answer::No);
    clica("Confirmar");
    msgs.verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 2 AND ALTAANESTESISTA IS NOT NULL"), 0);
    clica("Alterar");
    digita("w_RESUMOANEST", QStringLiteral("Segundo texto"));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Deseja emitir a alta anestésica do paciente agora?"), ui::Answer::Yes);
    clica("Confirmar");
    msgs.verifyDone();
    // Two, because attendance 2 has parts 201 and 202 and the clinical one is stamped along with
    // the surgical one. The next check makes sure that the parts of other attendances are left
    // alone.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 2 AND ALTAANESTESISTA IS NOT NULL").toInt(), 2);
    EXPECT_EQ(total("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT <> 2 AND ALTAANESTESISTA IS NOT NULL"), 0);
    // No question is asked before the risk is known: it was.
    EXPECT_TRUE(perguntas.isEmpty());
}

TEST_F(BoletimCirurgicoTest, TheAnaesthesiaChartValuesBelongToTheBulletin)
{
    boletim(20, 2, 61);
    boletim(21, 3, 61);
    gerador(21);
    ScriptedMessages msgs;
    abre();
    janela->VaiPara(20);
    // The values are stored at once, without "Alterar" or "Confirmar", and are tied to the
    // bulletin shown. VaiPara() must therefore come first, or they would go to bulletin 21, the
    // one the window opens on.
    janela->IncluiValorAnestesia(QStringLiteral("PA"), 120, QStringLiteral("sistolica"));
    janela->IncluiValorAnestesia(QStringLiteral("FC"), 72, QString());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM NOTASALAMM WHERE NOTASALA = 20").toInt(), 2);
    janela->VaiPara(21);
    pagina(TBoletimCirurgico::PgAnestesista);
    EXPECT_TRUE(janela->NotaSalaMM->isEmpty());
}

// ---------------------------------------------------------------- models

TEST_F(BoletimCirurgicoTest, WithoutModelsIncludeAppendsAtOnceAndWithModelsItOffersThem)
{
    ScriptedMessages msgs;
    abre();
    clica("Incluir");
    EXPECT_EQ(nota().state(), db::State::Insert);
    EXPECT_EQ(janela->MenuModelos, nullptr);
    clica("NaoConfirmar");
    boletim(30, 2, 61);
    // The model belongs to professional 2, so it is offered to user 6, whose MEDICO is 2, and not
    // to user 1.
    executa("INSERT INTO NOTAMODELO (NOTA, A_MEDICOS, TITULO) VALUES (30, 2, 'HERNIA')");
    // Only the user's own models with PadraoPrescricao: user 1 is no professional.
    parametro(QStringLiteral("PadraoPrescricao"), QStringLiteral("S"));
    EsqueceParametrosSessao();
    EXPECT_TRUE(janela->Modelos().isEmpty());
    sessao(6);
    ASSERT_EQ(janela->Modelos().size(), 1);
    clica("Incluir");
    ASSERT_NE(janela->MenuModelos, nullptr);
    QList<QAction*> itens = janela->MenuModelos->actions();
    // The blank bulletin, a separator and the single model. The tool tip of a model's entry holds
    // the number of the bulletin to copy, since the text shows only the title.
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(s(itens[0]->text()), "Prescrição Limpa");
    EXPECT_TRUE(itens[1]->isSeparator());
    EXPECT_EQ(s(itens[2]->text()), "HERNIA");
    EXPECT_EQ(s(itens[2]->toolTip()), "30");
    // The menu is closed first and the action is then triggered by hand, so the test does not
    // depend on where the menu appears on the screen. The blank entry must do what "Incluir" does
    // when there are no models.
    janela->MenuModelos->close();
    itens[0]->trigger();
    EXPECT_EQ(nota().state(), db::State::Insert);
}

TEST_F(BoletimCirurgicoTest, ClosingDropsABlankNewBulletinAndAsksAboutOneTyped)
{
    // The first row types nothing and scripts no message, so its Ok is never used and closing must
    // not ask. In the other rows a room is chosen, which is enough to count as typed. No case may
    // add a bulletin, so one count taken before the loop serves them all.
    const struct {
        const char* sala;   // chosen in the new bulletin, or nothing typed
        ui::Answer resposta;
        bool fecha;
    } casos[] = {
        {nullptr, ui::Answer::Ok, true},
        {"SALA 1", ui::Answer::No, true},
        {"SALA 1", ui::Answer::Cancel, false},
        // "Sim": saved through "Confirmar", refused without an attendance.
        {"SALA 1", ui::Answer::Yes, false},
    };
    const int antes = total("SELECT COUNT(*) FROM NOTASALA1");
    // The loop variable hides the helper c<T>() of the fixture, so controls are reached here
    // through helpers such as clica() and escolheCombo().
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.resposta));
        ScriptedMessages msgs;
        abre();
        clica("Incluir");
        ASSERT_EQ(nota().state(), db::State::Insert);
        if (c.sala) {
            escolheCombo("w_SALA", QLatin1String(c.sala));
            msgs.expect(ui::MsgKind::Confirmation, "O registro em edição ainda não foi gravado", c.resposta);
            if (c.resposta == ui::Answer::Yes) msgs.expect(ui::MsgKind::Warning, "Campo 'Atendimento' deve ter um valor");
        }
        janela->close();
        tav::test::processa();
        msgs.verifyDone();
        EXPECT_EQ(janela->isVisible(), !c.fecha);
        EXPECT_EQ(nota().state(), c.fecha ? db::State::Browse : db::State::Insert);
        EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1"), antes);
        // Where the window refused to close, the new bulletin is still open. It is cancelled so
        // that the window can be destroyed with nothing pending, and the next case gets a new one
        // from abre().
        if (nota().state() != db::State::Browse) nota().cancel();
        janela.reset();
    }
}

TEST_F(BoletimCirurgicoTest, ABulletinFromAModelCopiesItsRowsToTheAttendanceOnce)
{
    // The model: attendance 2, room, team, texts and two chart values.
    executa("INSERT INTO NOTASALA1 (NUMERO, DATA, CODIGOINT, TRATAMENTO, SALA, CID, CIRURGIAO, AUXILIAR1, ANESTESISTA, TIPO, ESTADOCIRURG, "
            "RISCOCIRURG, TIPOCOBRANCA, RESUMOMEDICO, OPME, TIPOANEST, INICIOCIR, FINALCIR, USERMEDICO, USERANESTESISTA, RESUMOANEST, USER1) "
            "VALUES (30, '2026-03-01 10:00', 2, 61, 1, 'K40', 1, 2, 2, '1', 0, 2, 'C', 'Texto do cirurgiao', 'Tela', '4', "
            "'2026-03-01 10:00', '2026-03-01 11:00', 1, 2, 'Texto da anestesia', 1)");
    executa("INSERT INTO NOTASALAMM (INDICE, NOTASALA, TIPO, QTDE, DATAHORA) VALUES (1, 30, 'PA', 120, '2026-03-01 10:05')");
    executa("INSERT INTO NOTASALAMM (INDICE, NOTASALA, TIPO, QTDE, DATAHORA) VALUES (2, 30, 'FC', 80, '2026-03-01 10:10')");
    // The model's chart values use the numbers 1 and 2 by hand. The generator is moved to 2 so
    // that the two copies get 3 and 4 and do not collide with them.
    executa("SET GENERATOR GEN_NOTASALAMM TO 2");
    executa("INSERT INTO NOTAMODELO (NOTA, A_MEDICOS, TITULO) VALUES (30, 2, 'HERNIA')");
    gerador(30);
    sessao(6);   // a professional (2)
    ScriptedMessages msgs;
    abre();
    bool visto = false;
    // Registered before CriaDoModelo(), which does not return while its dialog is open; the steps
    // inside run while the dialog waits. `visto` proves afterwards that the dialog appeared, since
    // otherwise none of these checks would have run.
    tav::test::quandoModal<TIncNotaMed>(visto, [&](TIncNotaMed* dlg) {
        EXPECT_EQ(s(dlg->w_Prescricao->text()), "30");
        EXPECT_EQ(s(dlg->w_Modelo->text()), "HERNIA");
        // The attendance of the bulletin shown is proposed; emptied, "Criar do Modelo" rests.
        EXPECT_EQ(s(dlg->w_Paciente->text()), "2");
        EXPECT_TRUE(dlg->BitBtn1->isEnabled());
        dlg->w_Paciente->clear();
        EXPECT_FALSE(dlg->BitBtn1->isEnabled());
        dlg->w_Paciente->setText(QStringLiteral("6"));
        EXPECT_TRUE(dlg->BitBtn1->isEnabled());
        // An attendance of type 5 is refused.
        dlg->w_Paciente->setText(QStringLiteral("5"));
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
        tav::test::clica(dlg->BitBtn1);
        msgs.verifyDone();
        EXPECT_TRUE(dlg->isVisible());
        dlg->w_Paciente->setText(QStringLiteral("6"));
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com sucesso da Nota Cirurgica.\rProntuário 6"));
        // Pressed twice: one copy.
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
    });
    janela->CriaDoModelo(30, QStringLiteral("HERNIA"));
    ASSERT_TRUE(visto);
    msgs.verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1"), 2);
    const int novo = valor("SELECT MAX(NUMERO) FROM NOTASALA1").toInt();
    EXPECT_EQ(janela->numeroAtual(), novo);
    // The expected text shows what changes on the way. The attendance is 6, the surgeon is 2, the
    // professional of user 6, and not the model's 1, and USER1 is 6. "102H4" reads type 1,
    // contamination 0, risk 2, billing H where the model had C, and anaesthesia 4. A null in any
    // column would make the whole SQL concatenation null and fail the check.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOINT || ' ' || TRATAMENTO || ' ' || SALA || ' ' || CID || ' ' || CIRURGIAO || ' ' || "
                                            "AUXILIAR1 || ' ' || TIPO || ESTADOCIRURG || RISCOCIRURG || TIPOCOBRANCA || TIPOANEST || ' ' || "
                                            "CAST(RESUMOMEDICO AS VARCHAR(40)) || '/' || CAST(OPME AS VARCHAR(10)) || ' ' || USER1 "
                                            "FROM NOTASALA1 WHERE NUMERO = %1")
                                 .arg(novo))
                    .toString()),
              "6 61 1 K40 2 2 102H4 Texto do cirurgiao/Tela 6");
    // Not carried over: the moments of the model's surgery and the owners of its summaries.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM NOTASALA1 WHERE NUMERO = %1 AND INICIOCIR IS NULL AND FINALCIR IS NULL "
                                   "AND USERMEDICO IS NULL AND USERANESTESISTA IS NULL").arg(novo)),
              1);
    // The copy gets chart rows of its own. The next line checks that the model still has its two,
    // so they were copied and not moved.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM NOTASALAMM WHERE NOTASALA = %1").arg(novo)), 2);
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALAMM WHERE NOTASALA = 30"), 2);
    EXPECT_EQ(s(c<QLabel>("w_NomePaciente")->text()), "JOSE");
}

TEST_F(BoletimCirurgicoTest, TheBedMapCreatesFromTheModelAtOnceAndAFailedCopyLeavesNothing)
{
    boletim(30, 2, 61);
    gerador(30);
    ScriptedMessages msgs;
    abre();
    // Stands in for the choice on the bed map. The dialog's "SpeedButton8" takes the attendance
    // from it and creates the bulletin straight away, without a press on "BitBtn1".
    janela->escolheNoMapa = [] { return qint64(3); };
    bool visto = false;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com sucesso"));
    tav::test::quandoModal<TIncNotaMed>(visto, [&](TIncNotaMed* dlg) { tav::test::clica(dlg->findChild<QPushButton*>(QStringLiteral("SpeedButton8"))); });
    janela->CriaDoModelo(30, QStringLiteral("HERNIA"));
    ASSERT_TRUE(visto);
    msgs.verifyDone();
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1 WHERE CODIGOINT = 3"), 1);

    // The model's bulletin was deleted meanwhile: nothing is copied.
    executa("DELETE FROM NOTASALA1 WHERE NUMERO = 30");
    // Counted after the model was deleted, so the number compared at the end is that of the
    // untouched table and not one that includes bulletin 30.
    const int antes = total("SELECT COUNT(*) FROM NOTASALA1");
    visto = false;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Ocorreu um erro na geração do Boletim cirurgico baseado no Modelo"));
    tav::test::quandoModal<TIncNotaMed>(visto, [&](TIncNotaMed* dlg) {
        dlg->w_Paciente->setText(QStringLiteral("2"));
        tav::test::clica(dlg->BitBtn1);
        // A failed copy leaves the dialog open for another try, so it has to be closed here or
        // CriaDoModelo() would not return.
        dlg->reject();
    });
    janela->CriaDoModelo(30, QStringLiteral("HERNIA"));
    ASSERT_TRUE(visto);
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM NOTASALA1").toInt(), antes);
}

// ---------------------------------------------------------------- DICOM import

class BoletimDicomTest : public BoletimCirurgicoTest {
protected:
    void SetUp() override
    {
        BoletimCirurgicoTest::SetUp();
        ASSERT_TRUE(pastaDicom.isValid());
        // A real picture, small but valid, which the fake converter hands out as its result. The
        // .dcm files below hold four letters only, since the script looks at their names and not
        // at their content.
        QImage jpeg(8, 8, QImage::Format_RGB32);
        jpeg.fill(Qt::red);
        ASSERT_TRUE(jpeg.save(pastaDicom.filePath(QStringLiteral("modelo.jpg")), "JPG"));
        for (const char* d : {"img001.dcm", "img002.dcm"}) {
            QFile f(pastaDicom.filePath(QLatin1String(d)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("DICM");
        }
        // The folder proposed to the user is built from the "dicom" entry of the settings,
        // SERVIDOR and CAMINHO. With "/mnt" the result is "/mnt/srv/estudos".
        executa("INSERT INTO DICOM (CODIGO, SERVIDOR, CAMINHO) VALUES (1, '/srv/', 'estudos')");
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, DICOM) VALUES (1, 2, 1)");
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, DICOM) VALUES (2, 2, 1)");
        // This request belongs to attendance 3. The bulletin shown is of attendance 2, which has
        // two requests, so the file dialog must come up twice and not three times.
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, DICOM) VALUES (3, 3, 1)");
        boletim(20, 2, 61);
        gerador(20);
    }
    void TearDown() override
    {
        // The settings object is shared by the tests, so the keys written here are overwritten
        // before the base is taken down. Otherwise a later test could find a converter path in a
        // temporary folder that no longer exists.
        for (const char* k : {"conversordicom", "conversordicomtempo", "dicom"}) Arquivos::IniConfig->writeString(QStringLiteral("main"), QLatin1String(k), QString());
        BoletimCirurgicoTest::TearDown();
    }
    // A converter script: `corpo` runs with the converter's arguments.
    void conversor(const QString& corpo)
    {
        const QString caminho = pastaDicom.filePath(QStringLiteral("conversor.sh"));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + corpo + "\n").toUtf8());
        // The script must be closed before it is run: its text has to be on disk, and the system
        // may refuse to start a program that is still open for writing. The execute permission is
        // needed for the same reason, as the window starts it as a program.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("conversordicom"), caminho);
    }
    // Converts as the real one does: -f p -o <folder> -z 1.5 <file>.
    void conversorBom()
    {
        // By position $4 is the output folder and $7 the .dcm file. For img001.dcm the script
        // leaves img001.jpg in that folder, the name the window looks for, and adds its arguments
        // as one line to chamadas.txt.
        conversor(QStringLiteral("echo \"$@\" >> '%1'\ncp '%2' \"$4/$(basename \"$7\" .dcm).jpg\"")
                      .arg(pastaDicom.filePath(QStringLiteral("chamadas.txt")), pastaDicom.filePath(QStringLiteral("modelo.jpg"))));
    }
    // "Importar Imagens DICOM" (the image bank frame of the page has a BitBtn2 of its own).
    void importa()
    {
        pagina(TBoletimCirurgico::PgImagensCirurgicas);
        tav::test::clica(janela->findChild<QWidget*>(QStringLiteral("TabImagensCirurgicas"))
                             ->findChild<QPushButton*>(QStringLiteral("BitBtn2"), Qt::FindDirectChildrenOnly));
    }
    QTemporaryDir pastaDicom;
};

TEST_F(BoletimDicomTest, TwoExamRequestsOpenTheDialogTwiceAndEachFileBecomesItsPicture)
{
    conversorBom();
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("dicom"), QStringLiteral("/mnt"));
    ScriptedMessages msgs;
    abre();
    QStringList pastas;
    int vez = 0;
    janela->escolheArquivoDicom = [&](const QString& pasta) {
        pastas << pasta;
        // The first call gets img001.dcm and the second img002.dcm, so the two stored pictures can
        // be told apart by name.
        return pastaDicom.filePath(++vez == 1 ? QStringLiteral("img001.dcm") : QStringLiteral("img002.dcm"));
    };
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Imagens Importadas"));
    importa();
    msgs.verifyDone();
    EXPECT_EQ(pastas, (QStringList{QStringLiteral("/mnt/srv/estudos"), QStringLiteral("/mnt/srv/estudos")}));
    db::Query q(SGBD()->Imagens, SGBD()->Imagens->defaultTransaction());
    // The pictures are tied to the bulletin by "notasala" followed by its number, here 20. They
    // live in the image database, hence a query on that connection.
    q.setSql(QStringLiteral("SELECT NOME, EXTENSAO FROM IMAGENS WHERE TIPO = 'notasala20' ORDER BY NOME"));
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(s(q.field(0)->asString()), "img001");
    EXPECT_EQ(s(q.field(1)->asString()), "JPG");
    // The arguments as a list, the output into a folder of its own, not the program's.
    QFile chamadas(pastaDicom.filePath(QStringLiteral("chamadas.txt")));
    ASSERT_TRUE(chamadas.open(QIODevice::ReadOnly));
    const QString primeira = QString::fromUtf8(chamadas.readLine()).trimmed();
    EXPECT_TRUE(primeira.startsWith(QStringLiteral("-f p -o "))) << s(primeira);
    EXPECT_TRUE(primeira.endsWith(QStringLiteral(" -z 1.5 ") + pastaDicom.filePath(QStringLiteral("img001.dcm")))) << s(primeira);
    // The blank after the path matters: it matches the program's folder only as a whole argument,
    // as the output folder would be, and not as the beginning of a longer path.
    EXPECT_FALSE(primeira.contains(QCoreApplication::applicationDirPath() + QStringLiteral(" ")));
}

TEST_F(BoletimDicomTest, AMissingFailingOrSlowConverterIsReportedAndNothingIsLoaded)
{
    ScriptedMessages msgs;
    abre();
    janela->escolheArquivoDicom = [&](const QString&) { return pastaDicom.filePath(QStringLiteral("img001.dcm")); };
    const auto imagens = [] {
        db::Query q(SGBD()->Imagens, SGBD()->Imagens->defaultTransaction());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM IMAGENS WHERE TIPO = 'notasala20'"));
        q.open();
        return q.field(0)->asInteger();
    };
    // Names a file that was never created, so the start itself fails. This has a message of its
    // own, apart from a converter that starts and then goes wrong.
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("conversordicom"), pastaDicom.filePath(QStringLiteral("nada")));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("O aplicativo dcm2jpg não está instalado. É necessário instalar para importar as imagens"));
    importa();
    msgs.verifyDone();

    struct Caso {
        const char* script;
        const char* mensagem;
    };
    // Three ways to fail after the start: a non-zero exit code, which the message repeats; success
    // without a picture; and five seconds of work against the limit of one second set below.
    const Caso casos[] = {{"exit 3", "O conversor não converteu a imagem img001.dcm (código 3)"},
                          {"exit 0", "O conversor não gerou a imagem img001.jpg"},
                          {"sleep 5", "passou do tempo limite de 1 segundos"}};
    Arquivos::IniConfig->writeString(QStringLiteral("main"), QStringLiteral("conversordicomtempo"), QStringLiteral("1"));
    for (const Caso& c : casos) {
        conversor(QLatin1String(c.script));
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        importa();
        msgs.verifyDone();
        EXPECT_EQ(imagens(), 0) << c.script;
    }
    // The second file fails: the first is not stored either.
    int vez = 0;
    janela->escolheArquivoDicom = [&](const QString&) {
        return pastaDicom.filePath(++vez == 1 ? QStringLiteral("img001.dcm") : QStringLiteral("img002.dcm"));
    };
    // Converts any file but img002, for which it ends with code 1. The first picture is good, yet
    // none may be stored: the import is all or nothing over the files chosen.
    conversor(QStringLiteral("case \"$7\" in *img002*) exit 1;; esac\ncp '%1' \"$4/$(basename \"$7\" .dcm).jpg\"")
                  .arg(pastaDicom.filePath(QStringLiteral("modelo.jpg"))));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Nenhuma imagem foi importada."));
    importa();
    msgs.verifyDone();
    EXPECT_EQ(imagens(), 0);
}

// ---------------------------------------------------------------- joints

TEST_F(BoletimCirurgicoTest, TwoStationsSavingNewBulletinsGetTheirOwnNumbersAndEachShowsItsOwn)
{
    ScriptedMessages msgs;
    abre();
    // A second window in the same process plays the other station. It is never shown, so the test
    // works through its methods and dataset, and it is destroyed when the test returns, before
    // TearDown().
    auto outra = std::make_unique<TBoletimCirurgico>();
    outra->setProperty("programa", QString::fromUtf8(kPrograma));
    outra->mostraAviso = [](const QString&, const QString&) {};
    clica("Incluir");
    digita("CPS", QStringLiteral("2"));
    outra->NovoBoletim();
    regra::poe(outra->NotaSala1, "CODIGOINT", 3);
    // Both preview the same number; the other saves first.
    EXPECT_EQ(nota().fieldByName(QStringLiteral("NUMERO"))->asInteger(), outra->NotaSala1->fieldByName(QStringLiteral("NUMERO"))->asInteger());
    // The other window takes the previewed number first. The save below must then get another one,
    // and each window must stay on the number that was really stored for it, not on the preview.
    outra->ConfirmarClick();
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    const int deste = valor("SELECT NUMERO FROM NOTASALA1 WHERE CODIGOINT = 2").toInt();
    const int daOutra = valor("SELECT NUMERO FROM NOTASALA1 WHERE CODIGOINT = 3").toInt();
    EXPECT_NE(deste, daOutra);
    EXPECT_EQ(janela->numeroAtual(), deste);
    EXPECT_EQ(outra->numeroAtual(), daOutra);
    EXPECT_EQ(s(c<QLabel>("w_NomePaciente")->text()), "MARIA");
}

TEST_F(BoletimCirurgicoTest, ABulletinChangedElsewhereIsRefusedOnSaveAndReadAgain)
{
    boletim(20, 2, 61);
    gerador(20);
    ScriptedMessages msgs;
    abre();
    clica("Alterar");
    // Leaves the change in the dataset without saving it. What the window read for CID is now
    // older than what the other connection is about to store.
    digita("w_CID", QStringLiteral("K40"));
    // Another station changes the same column meanwhile.
    db::Database outra;
    ligaOutraEstacao(outra);
    {
        db::Transaction tr(&outra);
        db::Query q(&outra, &tr);
        q.setSql(QStringLiteral("UPDATE NOTASALA1 SET CID = 'K41' WHERE NUMERO = 20"));
        q.execSQL();
        // Committed before the window saves, so that the window meets a finished change. With the
        // transaction still open it would run into a pending row instead of a stale one.
        tr.commit();
    }
    EXPECT_THROW(janela->ConfirmarClick(), db::StaleRowError);
    EXPECT_EQ(s(valorGravado("SELECT CID FROM NOTASALA1 WHERE NUMERO = 20").toString()), "K41");
    // The refused save leaves the bulletin in editing, so what the user typed is not thrown away,
    // while the table keeps the other station's K41.
    EXPECT_EQ(nota().state(), db::State::Edit);
}

TEST_F(BoletimCirurgicoTest, TheSharedAttendanceMovedByAnotherWindowNeverMovesThisBulletin)
{
    boletim(20, 2, 61);
    gerador(20);
    ScriptedMessages msgs;
    abre();
    clica("Alterar");
    abreAtendimento(6);   // another window stands the shared attendance on JOSE
    digita("w_CID", QStringLiteral("K40"));
    clica("Confirmar");
    ASSERT_EQ(nota().state(), db::State::Browse) << s(msgs.transcript());
    // The bulletin must keep the attendance it was opened with. If the save took the attendance
    // from the shared dataset, CODIGOINT would become 6 and the bulletin would pass to JOSE.
    EXPECT_EQ(total("SELECT CODIGOINT FROM NOTASALA1 WHERE NUMERO = 20"), 2);
    EXPECT_EQ(s(c<QLabel>("w_NomePaciente")->text()), "MARIA");
}

TEST_F(BoletimCirurgicoTest, AUserWhoMayOnlyLookCannotIncludeChangeDeleteOrWriteASummary)
{
    boletim(20, 2, 61);
    gerador(20);
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'VISITA', 'VISITA', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (8, 8, :P0, 'N', 'N', 'N')",
            {QString::fromUtf8(kPrograma)});
    // Called before abre(), so the buttons are already disabled when the window is first seen.
    sessao(8);
    ScriptedMessages msgs;
    abre();
    EXPECT_FALSE(c<QWidget>("Incluir")->isEnabled());
    EXPECT_FALSE(c<QWidget>("Alterar")->isEnabled());
    EXPECT_FALSE(c<QWidget>("Excluir")->isEnabled());
    // A disabled button cannot be pressed by a simulated click, so the handlers are called
    // directly to show that they refuse on their own. The DICOM import asks for the right to
    // change, not to include.
    const struct {
        void (TBoletimCirurgico::*acao)();
        const char* mensagem;
    } acoes[] = {{&TBoletimCirurgico::IncluirClick, "Você não tem permissão para Incluir!"},
                 {&TBoletimCirurgico::AlterarClick, "Você não tem permissão para Alterar!"},
                 {&TBoletimCirurgico::ExcluirClick, "Você não tem permissão para Excluir!"},
                 {&TBoletimCirurgico::ImportarDicomClick, "Você não tem permissão para Alterar!"}};
    for (const auto& a : acoes) {
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(a.mensagem));
        // The get() is needed because std::unique_ptr has no ->* operator. runGuarded() takes the
        // exception that ends a refused action, so the loop can go on to the next one.
        ui::runGuarded([&] { (janela.get()->*a.acao)(); });
        msgs.verifyDone();
    }
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Incluir!"));
    ui::runGuarded([&] { janela->CriaDoModelo(20, QStringLiteral("HERNIA")); });
    msgs.verifyDone();
    // The rows themselves refuse, whatever road reaches them.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
    EXPECT_THROW(nota().edit(), db::Abort);
    msgs.verifyDone();
    // Typing into a summary puts nothing into editing.
    pagina(TBoletimCirurgico::PgAnestesista);
    // Typing into the field may bring up more than one refusal, and their number is not the point
    // here. What counts is that the dataset stays in browsing and nothing reaches the table.
    msgs.allowAny();
    digita("w_RESUMOANEST", QStringLiteral("Texto"));
    EXPECT_EQ(nota().state(), db::State::Browse);
    EXPECT_TRUE(valorGravado("SELECT RESUMOANEST FROM NOTASALA1 WHERE NUMERO = 20").isNull());
    EXPECT_EQ(total("SELECT COUNT(*) FROM NOTASALA1"), 1);
}

}  // namespace
