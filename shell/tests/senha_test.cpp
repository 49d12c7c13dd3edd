/*
 * Checks the password hashes and then drives the login window with synthetic keys and clicks
 * against a demo database. The Login fixture seeds users whose states differ (blocked,
 * deactivated, expiring, without an end time), fixes the server and workstation clocks, and opens
 * windows through abre(). A test queues the messages it expects before the action that raises
 * them, acts through the typing and clicking helpers, and then reads the outcome from the dialog
 * result, the current user record, the database and the encerramentos counter. ContaLogin runs
 * tables of account cases over several ways of logging in, and LoginDigital adds a fake
 * fingerprint reader shared between test and window.
 */
#include <QtCore/QDateTime>
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <memory>

#include "administration/RecuperarSenha.h"
#include "core/NBioBSP.h"
#include "data/DadosPesquisas.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "shell/Senha.h"
#include "core/SenhaHash.h"
#include "data/ArquivosValores.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/DirectoryLogin.h"
#include "platform/os/FingerprintFake.h"
#include "administration/Cad_Usuario.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

using tav::test::s;

// ---------------------------------------------------------------- hashes

TEST(SenhaHash, MatchesOnlyTheExactPasswordAndSaltsEveryHash)
{
    // With no second argument the hash is made at 120000 rounds, and the prefix of the stored
    // value shows it. Elsewhere the tests pass 1000, so the round count has to be read back from
    // the stored value when a password is checked.
    const QString padrao = geraHashSenha("Segredo#1");
    EXPECT_TRUE(padrao.startsWith("pbkdf2-sha256$120000$")) << s(padrao);
    EXPECT_TRUE(confereSenha("Segredo#1", padrao));

    const QString a = geraHashSenha("Segredo#1", 1000);
    const QString b = geraHashSenha("Segredo#1", 1000);
    // The same password at the same cost gives two different strings, because each hash has its
    // own salt. Stored hashes therefore can't be compared with each other to tell whether two
    // passwords are equal; confereSenha has to work from the salt inside the stored value.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("Segredo"));
    for (const QString& h : {a, b}) {
        EXPECT_TRUE(ehHashSenha(h));
        EXPECT_TRUE(confereSenha("Segredo#1", h));
        // Near misses: other case, a space after or before, one character short, and empty. They
        // fail if the check ever trims, folds case or compares a prefix.
        for (const char* outra : {"segredo#1", "SEGREDO#1", "Segredo#1 ", " Segredo#1", "Segredo#", ""})
            EXPECT_FALSE(confereSenha(outra, h)) << outra;
    }
    // Accented letters count as typed: the plain-letter spelling of the same word must not open
    // the account, so no accent folding may come before hashing.
    const QString acentos = geraHashSenha(QString::fromUtf8("Ação-çé"), 1000);
    EXPECT_TRUE(confereSenha(QString::fromUtf8("Ação-çé"), acentos));
    EXPECT_FALSE(confereSenha(QString::fromUtf8("Acao-ce"), acentos));
}

TEST(SenhaHash, StoredValuesThatAreNoHashOfThisFormMatchNothing)
{
    // A good value splits at '$' into four parts: scheme, rounds, salt and key. Most rows of the
    // table below spoil one part and keep the other three from this good hash, so a refusal can be
    // put down to that part. The last row is the untouched value and shows that the parts were
    // sound.
    const QString bom = geraHashSenha("abcd", 1000);
    const QStringList partes = bom.split('$');
    QString chaveTrocada = partes[3];
    // Swapping 'A' for 'B', and anything else for 'A', guarantees a changed first character
    // whatever the random salt produced, while the key keeps its length.
    chaveTrocada[0] = chaveTrocada[0] == 'A' ? 'B' : 'A';
    const struct {
        QString guardada;
        const char* digitada;
        bool confere;
    } casos[] = {
        {"", "", true},   // no password set: only an empty one opens
        {"", "abcd", false},
        {"abcd", "abcd", false},   // a password left in the clear is no hash
        {partes[0] + '$' + partes[1] + '$' + partes[2] + '$' + chaveTrocada, "abcd", false},
        {"pbkdf2-sha256$0$" + partes[2] + '$' + partes[3], "abcd", false},
        {"pbkdf2-sha256$999999999$" + partes[2] + '$' + partes[3], "abcd", false},
        {"pbkdf2-sha1$1000$" + partes[2] + '$' + partes[3], "abcd", false},
        {partes[0] + '$' + partes[1] + '$' + partes[2] + '$' + partes[3].left(20), "abcd", false},
        {partes[0] + '$' + partes[1] + "$!!!$" + partes[3], "abcd", false},
        {bom, "abcd", true},
    };
    // The stored value is printed on failure because it is what tells the rows apart; the typed
    // password is \"abcd\" in nearly all of them.
    for (const auto& c : casos) EXPECT_EQ(confereSenha(c.digitada, c.guardada), c.confere) << s(c.guardada);
}

TEST(SenhaHash, RandomPasswordsHaveTheLengthAndDiffer)
{
    // The default length is 12 characters and the argument overrides it. Two calls in a row must
    // differ, which a generator reseeded with a fixed value would not manage.
    const QString a = geraSenhaAleatoria(), b = geraSenhaAleatoria();
    EXPECT_EQ(a.size(), 12);
    EXPECT_NE(a, b);
    EXPECT_EQ(geraSenhaAleatoria(20).size(), 20);
}

// ---------------------------------------------------------------- login window

// A directory that knows one password per account and records what it was asked.
struct DiretorioFalso : os::DirectoryLogin {
    struct Pedido {
        QString dominio, conta, senha;
    };
    // Static because the window gets its own instance from the factory and the test has no pointer
    // to it. The values outlive a test, so a test using this type must clear pedidos and set
    // senhaCerta before it opens the window.
    static inline std::vector<Pedido> pedidos;
    static inline QString senhaCerta;
    bool check(const QString& domain, const QString& account, const QString& password) override
    {
        pedidos.push_back({domain, account, password});
        // The empty check matters while senhaCerta still has its initial empty value: without it
        // an empty password would equal it and be accepted.
        return !password.isEmpty() && password == senhaCerta;
    }
};

// The demo database with these users, the data modules, a fixed server and
// workstation clock (10/03/2026 10:00), and a login window on demand.
class Login : public DadosFixture {
protected:
    // The base fixture comes first, since the inserts below need its connection and transaction.
    // The clocks and the parameter cache are in place before a test can create a window.
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // The lambdas read the members at the time of the call instead of copying them, so a test
        // can move servidor or estacao after SetUp, as ContaLogin::roda does for its cases.
        TSenha::setRelogios([this] { return servidor; }, [this] { return estacao; });
        // This hands over the address of a fixture member, so TearDown must set it back to null
        // before the fixture dies.
        setCacheParametros(&cache);
        Arquivos::NomeSistema = "Vantelo";
        Arquivos::VersaoSistema = "Quelvard-1.0.0.0";
        Arquivos::IPEstacao = "10.0.0.7";
        // code, name, password, ATIVO, EXPIRA, HORAINICIO, HORAFIM, MATRICULA, USUARIOAD
        const struct {
            int codigo;
            const char* nome;
            const char* senha;
            const char* ativo;
            const char* expira;
            const char* inicio;
            const char* fim;
            // A matricula of 0, like a null end time or null ad, stands for a database NULL and is
            // turned into an empty QVariant further down.
            int matricula;
            const char* ad;
        } usuarios[] = {
            {5, "ANA", "Segredo5", "S", "2026-12-31", "07:00", "19:00", 0, nullptr},
            {6, "BRUNO", "Bruno6", "B", "2026-12-31", "07:00", "19:00", 0, nullptr},
            {7, "CARLA", "Carla7", "N", "2026-12-31", "07:00", "19:00", 0, nullptr},
            {8, "DIEGO", "Diego8", "S", "2026-03-01", "07:00", "19:00", 0, nullptr},
            {9, "ELISA", "Elisa9", "S", "2026-03-13", "07:00", "19:00", 0, nullptr},
            {10, "FABIO", "Fabio10", "S", "2026-12-31", "07:00", nullptr, 0, nullptr},
            {11, "HELENA", "Local11", "S", "2026-12-31", "07:00", "19:00", 0, "HOSP\\helena"},
            {1234, "GUTO", "Guto1234", "S", "2026-12-31", "07:00", "19:00", 777, nullptr},
        };
        for (const auto& u : usuarios) {
            db::Query q(sgbd->Fatura, sgbd->TransFatura);
            q.setSql("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, SENHA, ATIVO, EXPIRA, HORAINICIO, HORAFIM, "
                     "MATRICULA, USUARIOAD) VALUES (:C, :N, :N, :S, :A, :E, :HI, :HF, :M, :AD)");
            q.setParam("C", u.codigo);
            q.setParam("N", u.nome);
            // The stored value is a hash at 1000 rounds, made from the clear password in the
            // table. ContaLogin::gravadaDe repeats some of these clear passwords, so the two lists
            // must change together.
            q.setParam("S", geraHashSenha(u.senha, 1000));
            q.setParam("A", u.ativo);
            q.setParam("E", QDate::fromString(u.expira, "yyyy-MM-dd"));
            q.setParam("HI", QTime::fromString(u.inicio, "hh:mm"));
            // FABIO has no end time and gets NULL here, not 00:00. The access period cases depend
            // on that difference, since the text shown for him differs between the code path and
            // the Enter path.
            q.setParam("HF", u.fim ? QVariant(QTime::fromString(u.fim, "hh:mm")) : QVariant());
            q.setParam("M", u.matricula ? QVariant(u.matricula) : QVariant());
            q.setParam("AD", u.ad ? QVariant(u.ad) : QVariant());
            q.execSQL();
        }
        // User 1 is updated, not inserted, so the demo data must already hold him. He is the
        // administrator of the cases below, and this gives him a known password.
        executa("UPDATE USUARIOS SET SENHA = :S WHERE CODIGO = 1", geraHashSenha("Admin#1", 1000));
        sgbd->TransFatura->commitRetaining();
    }
    // The window goes first, while the clocks, the cache and the database it works with still
    // exist. The global hooks are then emptied, because the clock lambdas and the fingerprint
    // factory capture the fixture and would otherwise be left pointing at a destroyed object.
    void TearDown() override
    {
        janela.reset();
        TSenha::setRelogios({}, {});
        setCacheParametros(nullptr);
        os::setDirectoryLoginFactory({});
        os::setFingerprintReaderFactory({});
        DadosFixture::TearDown();
    }

    // The optional value goes to the parameter named S, whatever column it fills. An invalid
    // QVariant binds nothing, which suits statements without a parameter. The commit makes the
    // change visible to other transactions and keeps this one usable.
    void executa(const QString& sql, const QVariant& p = {})
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        if (p.isValid()) q.setParam("S", p);
        q.execSQL();
        sgbd->TransFatura->commitRetaining();
    }

    // The new window is built before the previous one is destroyed, and a widget pointer taken
    // from the old one is dead afterwards. Events are processed before returning, so the window
    // may already have closed itself, as it does for a remembered user whose account has expired.
    TSenha& abre()
    {
        janela = std::make_unique<TSenha>();
        janela->show();
        janela->activateWindow();
        QApplication::processEvents();
        return *janela;
    }
    void processa() { QApplication::processEvents(); }
    // Asks the window for its own focus child instead of asking the application for the active
    // widget, so the answer doesn't depend on the desktop having activated the window.
    QWidget* foco() const { return janela->focusWidget(); }
    // A key typed where the focus is.
    void tecla(int key, const QString& texto)
    {
        // Sends a key press without a release, straight to the focus widget, or to the window when
        // no child has the focus. The text argument matters to widgets that read the typed
        // character; Scroll Lock is sent with none.
        QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, texto);
        QApplication::sendEvent(foco() ? foco() : janela.get(), &ev);
        processa();
    }
    void enter() { tecla(Qt::Key_Return, "\r"); }
    // Types the code and leaves the field with Enter, as a user does.
    void digitaCodigo(const QString& codigo)
    {
        // setText alone does not count as editing by the user in Qt, so it is the Enter that makes
        // the window look the code up. Tests that want the code left unresolved call setText
        // themselves.
        janela->w_Codigo->setFocus();
        janela->w_Codigo->setText(codigo);
        enter();
    }
    // Fills the box without submitting it, leaving the caller to choose Enter, the button or a key
    // on the panel. That choice decides which checks and messages apply.
    void digitaSenha(const QString& senha)
    {
        janela->Password->setFocus();
        janela->Password->setText(senha);
    }
    // A click on the label of a panel button.
    void clica(QFrame* painel)
    {
        // Takes the second label found in the panel, so a panel passed here must hold at least
        // two. The click lands on the label, not on the frame, which covers the path from the
        // label to the panel's action.
        QWidget* alvo = painel->findChildren<QLabel*>().value(1, nullptr);
        const QPointF p(3, 3);
        QMouseEvent aperta(QEvent::MouseButtonPress, p, alvo->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        // On a release the button that changed is the left one, but no button is held any longer,
        // hence NoButton as the state after the event.
        QMouseEvent solta(QEvent::MouseButtonRelease, p, alvo->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(alvo, &aperta);
        QApplication::sendEvent(alvo, &solta);
        processa();
    }
    void escolheNome(int codigo)
    {
        // Looks the user up by the code kept as item data, not by the displayed name. A code that
        // is not listed gives -1; the assertion then ends this helper only, and the test goes on.
        const int i = janela->DBLookupComboBox1->findData(codigo);
        ASSERT_GE(i, 0) << codigo;
        janela->DBLookupComboBox1->setFocus();
        janela->DBLookupComboBox1->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex, so it is
        // raised by hand here for the window to treat the change as a user's choice.
        Q_EMIT janela->DBLookupComboBox1->activated(i);
        processa();
    }
    // Visibility has to be checked together with the result: a dialog that has just been opened
    // already reports Rejected, the zero value, so the result alone can't tell a cancelled window
    // from one still waiting.
    bool aceitou() const { return !janela->isVisible() && janela->result() == QDialog::Accepted; }
    bool cancelou() const { return !janela->isVisible() && janela->result() == QDialog::Rejected; }
    // Reads the current record of the Vendedor data set, which is where the window leaves the user
    // it found, not the text of the code field. The two differ for badge and registration numbers.
    int usuario() const { return DadosUsuarios()->Vendedor->fieldByName("CODIGO")->asInteger(); }

    // The cases of account expiry and temporary passwords move with the server clock, while the
    // daily hours follow the workstation clock. Keeping them as separate members lets a test shift
    // one without the other.
    QDateTime servidor{QDate(2026, 3, 10), QTime(10, 0)};
    QDateTime estacao{QDate(2026, 3, 10), QTime(10, 0)};
    CacheParametros cache;
    std::unique_ptr<TSenha> janela;
};

TEST_F(Login, KeyboardCodeThenPasswordWithEnterIsCaseSensitive)
{
    // The two lists run in parallel: the value of a name is at the same index in the other, so
    // both must grow together.
    cache.VetorConfig << "LogMarcacao";
    cache.VetorConfigVal << "S";
    ScriptedMessages mensagens;
    abre();
    EXPECT_EQ(janela->DBLookupComboBox1->findData(7), -1) << "deactivated users are not listed";

    digitaCodigo("5");
    EXPECT_EQ(foco(), janela->Password);
    EXPECT_EQ(s(janela->DBLookupComboBox1->currentText()), "ANA");

    // The expectation is queued before the key is sent, because the message appears while the key
    // is being handled. One wrong attempt out of ten leaves 9, the box is emptied and vezes
    // becomes 1.
    mensagens.expect(MsgKind::Error, "Senha Invalida. restam 9 vezes");
    janela->Password->setText("segredo5");
    enter();
    mensagens.verifyDone();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->Password->text().isEmpty());
    EXPECT_EQ(janela->vezes, 1);

    janela->Password->setText("Segredo5");
    enter();
    EXPECT_TRUE(aceitou());
    EXPECT_EQ(usuario(), 5);
    EXPECT_EQ(s(janela->w_Codigo->text()), "5");
    EXPECT_EQ(encerramentos, 0);

    // The change-log triggers of this connection know the acting user.
    db::Query ctx(sgbd->Fatura, sgbd->TransFatura);
    // USER_SESSION variables in Firebird belong to one connection, so this has to be asked through
    // the same Fatura connection the login used; another connection would answer null.
    ctx.setSql("SELECT RDB$GET_CONTEXT('USER_SESSION', 'USUARIO') FROM RDB$DATABASE");
    ctx.open();
    EXPECT_EQ(s(ctx.field(0)->asString()), "5");
}

// The second Enter, in the password box, accepts only when the field holds the user's own code.
// For \"05\" the record found is user 5, yet Enter leaves the window open without a message, while
// the button with the same input logs him in.
TEST_F(Login, LogarButtonAndEnterDifferOnBadgeAndZeroPrefixedCodes)
{
    const struct {
        const char* codigo;
        const char* senha;
        int usuario;
        bool botao;
        bool aceita;
    } casos[] = {
        {"5", "Segredo5", 5, true, true},
        {"012345", "Guto1234", 1234, false, false},   // badge code: user 1234, but the field is not his code
        {"012345", "Guto1234", 1234, true, true},
        {"05", "Segredo5", 5, false, false},
        {"05", "Segredo5", 5, true, true},
        {"777", "Guto1234", 1234, false, false},   // registration number
        {"777", "Guto1234", 1234, true, true},
        {"1", "Admin#1", 1, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.codigo << (c.botao ? " botão" : " enter"));
        ScriptedMessages mensagens;   // none expected
        abre();
        digitaCodigo(c.codigo);
        EXPECT_EQ(usuario(), c.usuario);
        digitaSenha(c.senha);
        c.botao ? clica(janela->PanelLogar) : enter();
        EXPECT_EQ(aceitou(), c.aceita);
        EXPECT_EQ(janela->isVisible(), !c.aceita);
    }
}

// The code is set without Enter, so the click itself has to resolve it. The empty password box
// only attracts the focus; no message appears and vezes stays at 0.
TEST_F(Login, LogarButtonOnTheCodeWithNoPasswordOnlyMovesToThePassword)
{
    ScriptedMessages mensagens;
    abre();
    janela->w_Codigo->setFocus();
    janela->w_Codigo->setText("5");
    clica(janela->PanelLogar);
    EXPECT_EQ(foco(), janela->Password);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->vezes, 0);
}

// Focus is put on a panel and Space is sent to it, so the panels must take the focus and handle
// keys themselves. The later parts open fresh windows because the first one has closed after its
// login.
TEST_F(Login, KeysOnThePanelsActAsTheirButtons)
{
    ScriptedMessages mensagens;
    abre();
    digitaCodigo("5");
    janela->Password->setText("Segredo5");
    janela->PanelLimparSenha->setFocus();
    tecla(Qt::Key_Space, " ");
    EXPECT_TRUE(janela->Password->text().isEmpty());
    EXPECT_EQ(foco(), janela->Password);

    janela->Password->setText("Segredo5");
    janela->PanelLogar->setFocus();
    tecla(Qt::Key_Space, " ");
    EXPECT_TRUE(aceitou());
    EXPECT_EQ(usuario(), 5);

    abre();
    janela->PanelSair->setFocus();
    tecla(Qt::Key_Space, " ");
    EXPECT_TRUE(cancelou());
    abre();
    tecla(Qt::Key_Escape, "\x1b");
    EXPECT_TRUE(cancelou());
}

TEST_F(Login, TenthWrongPasswordBlocksTheUserWhosePasswordWasWrong)
{
    ScriptedMessages mensagens;
    abre();
    digitaCodigo("5");
    // With i = 1 the message says 9 left and with i = 9 it says 1. Odd rounds use Enter and even
    // ones the button, so a separate counter for either way would break the sequence.
    for (int i = 1; i <= 9; ++i) {
        mensagens.expect(MsgKind::Error, QString("Senha Invalida. restam %1 vezes").arg(10 - i));
        digitaSenha("errada");
        // Both ways count in the same window.
        i % 2 ? enter() : clica(janela->PanelLogar);
    }
    mensagens.verifyDone();
    EXPECT_EQ(encerramentos, 0);

    // Another code typed over, the field not left: user 5 is still the one tried.
    janela->w_Codigo->setText("9");
    // Some routine is using the shared scratch query meanwhile: the block
    // runs a statement of its own and leaves it alone.
    DadosPesquisas()->ExecSQL->setSql("SELECT 1 FROM RDB$DATABASE");
    mensagens.expect(MsgKind::Error, "Senha Bloqueada. Entre em contato com com o Adminsitrador do Sistema");
    digitaSenha("errada");
    clica(janela->PanelLogar);
    mensagens.verifyDone();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(cancelou());
    EXPECT_EQ(s(DadosPesquisas()->ExecSQL->sql().join(' ')), "SELECT 1 FROM RDB$DATABASE");

    // The block falls on user 5, whose password was tried, although the field showed 9 at the last
    // attempt. It must therefore take the user from the record and not from the text.
    EXPECT_EQ(s(valorGravado("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 5").toString()), "B");
    EXPECT_EQ(s(valorGravado("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 9").toString()), "S");
    // Ten wrong attempts leave a single log row, written with the version followed by an asterisk
    // and with no exit time.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM LOGUSUARIO").toInt(), 1);
    EXPECT_EQ(s(valorGravado("SELECT USUARIO || '|' || SISTEMA || '|' || IP || '|' || VERSAO FROM LOGUSUARIO").toString()),
              "5|Vantelo|10.0.0.7|Quelvard-1.0.0.0*");
    EXPECT_TRUE(valorGravado("SELECT SAIDA FROM LOGUSUARIO").isNull());
}

TEST_F(Login, TenthWrongPasswordAtTheAdministratorEndsTheProgramWithoutBlockingHim)
{
    ScriptedMessages mensagens;
    abre();
    // With the code field empty the list may stand on him: choosing his name is enough.
    escolheNome(1);
    for (int i = 1; i <= 9; ++i) {
        mensagens.expect(MsgKind::Error, QString("Senha Invalida. restam %1 vezes").arg(10 - i));
        digitaSenha("errada");
        clica(janela->PanelLogar);
    }
    // The administrator's tenth failure has its own text and leaves ATIVO at S, but the program
    // still ends and the attempt is still logged, so blocking and ending are separate steps.
    mensagens.expect(MsgKind::Error, "Senha Invalida. O sistema será encerrado.");
    digitaSenha("errada");
    clica(janela->PanelLogar);
    mensagens.verifyDone();
    EXPECT_EQ(encerramentos, 1);
    EXPECT_TRUE(cancelou());
    EXPECT_EQ(s(valorGravado("SELECT ATIVO FROM USUARIOS WHERE CODIGO = 1").toString()), "S");
    // The attempts are on record all the same.
    EXPECT_EQ(s(valorGravado("SELECT USUARIO || '|' || VERSAO FROM LOGUSUARIO").toString()), "1|Quelvard-1.0.0.0*");

    // He can still log in.
    abre();
    escolheNome(1);
    digitaSenha("Admin#1");
    clica(janela->PanelLogar);
    EXPECT_TRUE(aceitou());
}

TEST_F(Login, FacePhotoGoesToAPrivateFileNotToTheWorkingFolder)
{
    executa("UPDATE USUARIOS SET FOTO = :S WHERE CODIGO = 5", QByteArray("JFIF-foto-da-ana"));
    // A working folder where someone left origem.jpg pointing at another file.
    QTemporaryDir trabalho;
    ASSERT_TRUE(trabalho.isValid());
    const QString alvo = trabalho.filePath("alvo.txt");
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("intacto");
    }
    // If the window wrote origem.jpg into the working folder, the write would follow this link and
    // replace the contents of alvo.txt. The unchanged text is what proves that it did not.
    ASSERT_TRUE(QFile::link(alvo, trabalho.filePath("origem.jpg")));
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(trabalho.path()));

    ScriptedMessages mensagens;
    abre();
    digitaCodigo("5");
    janela->SpeedButton2->click();
    // The working folder belongs to the whole process, so it is put back before the first
    // assertion that could leave the test early, and before the temporary folder is removed.
    QDir::setCurrent(antes);

    QFile alvoLido(alvo);
    ASSERT_TRUE(alvoLido.open(QIODevice::ReadOnly));
    EXPECT_EQ(alvoLido.readAll(), QByteArray("intacto"));
    const QString foto = janela->fotoOrigem();
    ASSERT_FALSE(foto.isEmpty());
    EXPECT_NE(QFileInfo(foto).absolutePath(), QFileInfo(trabalho.path()).absoluteFilePath());
    QFile lida(foto);
    ASSERT_TRUE(lida.open(QIODevice::ReadOnly));
    EXPECT_EQ(lida.readAll(), QByteArray("JFIF-foto-da-ana"));
    // Masks out the owner's bits and requires that the rest, reading and writing by group and
    // others, be empty.
    EXPECT_EQ(QFileInfo(foto).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    // Gone with the window.
    janela.reset();
    // The path was copied into foto beforehand, as the window that reported it no longer exists
    // here.
    EXPECT_FALSE(QFile::exists(foto));
}

// How the user was chosen and how the login was asked for.
enum class Via { Codigo, NomeEnter, NomeBotao, NomeTeclaLogar };

// One account check: who logs in, at what server moment and workstation time, by which way, and
// what must follow. Fecha means the window was rejected and the program goes on; Encerra is the
// same plus one count in encerramentos; Fica means the window is still open.
struct CasoConta {
    const char* nome;
    int usuario;
    QDateTime servidor;
    QTime estacao;
    Via via;
    std::vector<std::pair<MsgKind, const char*>> mensagens;
    enum { Aceita, Fecha, Encerra, Fica } fim;
};

// Runs CasoConta tables with the right password, so a refusal comes from the state of the account,
// its expiry or its hours and not from a wrong password.
class ContaLogin : public Login {
protected:
    void roda(const CasoConta& c)
    {
        SCOPED_TRACE(c.nome);
        servidor = c.servidor;
        // The workstation date stays at 10/03/2026 even when a case moves the server's date, so
        // only the time of day varies on this side.
        estacao = QDateTime(QDate(2026, 3, 10), c.estacao);
        // The counter keeps growing over the cases of one test, so a case is judged by the
        // difference.
        const int antes = encerramentos;
        ScriptedMessages mensagens;
        for (const auto& [tipo, texto] : c.mensagens) mensagens.expect(tipo, QString::fromUtf8(texto));
        abre();
        const QString senha = c.usuario == 1 ? "Admin#1" : gravadaDe(c.usuario);
        if (c.via == Via::Codigo) {
            digitaCodigo(QString::number(c.usuario));
            processa();
            // Leaving the code field may already refuse the user. An expired account closes the
            // window and a blocked one keeps the focus out of the password box; typing on
            // regardless would act on a closed window or raise a second message.
            if (janela->isVisible() && foco() == janela->Password) {
                digitaSenha(senha);
                enter();
            }
        } else {
            escolheNome(c.usuario);
            digitaSenha(senha);
            if (c.via == Via::NomeEnter)
                enter();
            else if (c.via == Via::NomeBotao)
                clica(janela->PanelLogar);
            else {
                janela->PanelLogar->setFocus();
                tecla(Qt::Key_Space, " ");
            }
        }
        processa();
        mensagens.verifyDone();
        switch (c.fim) {
        case CasoConta::Aceita: EXPECT_TRUE(aceitou()); break;
        case CasoConta::Fecha: EXPECT_TRUE(cancelou()); break;
        case CasoConta::Encerra: EXPECT_TRUE(cancelou()); break;
        case CasoConta::Fica: EXPECT_TRUE(janela->isVisible()); break;
        }
        // This is what separates Fecha from Encerra, since the switch above checks the same
        // condition for both.
        EXPECT_EQ(encerramentos - antes, c.fim == CasoConta::Encerra ? 1 : 0);
    }
    // The clear passwords of the users these tables need, as seeded in SetUp. Any other code gives
    // an empty string, so a new case for another user needs a line here.
    static QString gravadaDe(int codigo)
    {
        switch (codigo) {
        case 5: return "Segredo5";
        case 6: return "Bruno6";
        case 8: return "Diego8";
        case 9: return "Elisa9";
        case 10: return "Fabio10";
        default: return {};
        }
    }
};

const QDateTime dia10(QDate(2026, 3, 10), QTime(10, 0));
constexpr auto W = MsgKind::Warning;
constexpr auto E = MsgKind::Error;

TEST_F(ContaLogin, ExpiryByTheServerClock)
{
    // User 8 expires on 01/03/2026 and user 9 on 13/03/2026. On the 10th user 9 has three days
    // left and is warned; on the 7th, with six days left, nothing is said. By code and Enter the
    // warning comes twice, first on leaving the code field and again on submitting, and the two
    // texts name different contacts.
    const CasoConta casos[] = {
        {"expirada, código", 8, dia10, QTime(10, 0), Via::Codigo,
         {{W, "Seu acesso expirou. Entre em contato com o Administrador"}}, CasoConta::Fecha},
        {"expirada, Enter", 8, dia10, QTime(10, 0), Via::NomeEnter,
         {{W, "Seu acesso expirou. Entre em contato com o Administrador"}}, CasoConta::Encerra},
        {"expirada, botão", 8, dia10, QTime(10, 0), Via::NomeBotao,
         {{W, "Seu acesso expirou."}}, CasoConta::Encerra},
        // At the expiry date's first instant it has expired; one minute before it has not.
        {"no limite", 8, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QTime(10, 0), Via::Codigo,
         {{W, "Seu acesso expirou."}}, CasoConta::Fecha},
        {"um minuto antes", 8, QDateTime(QDate(2026, 2, 28), QTime(23, 59)), QTime(10, 0), Via::NomeBotao,
         {{W, "Seu acesso expira em 01/03/2026. Qualquer dúvida: entre em contato com o Adminsitrador do Sistema"}},
         CasoConta::Aceita},
        {"expira em breve, código e Enter", 9, dia10, QTime(10, 0), Via::Codigo,
         {{W, "Seu acesso expira em 13/03/2026. Qualquer dúvida: entre em contato com o CPD"},
          {W, "Seu acesso expira em 13/03/2026. Qualquer dúvida: entre em contato com o TI"}},
         CasoConta::Aceita},
        {"expira em breve, tecla no Logar", 9, dia10, QTime(10, 0), Via::NomeTeclaLogar,
         {{W, "Seu acesso expira em 13/03/2026. Qualquer dúvida: entre em contato com o CPD"}}, CasoConta::Aceita},
        {"seis dias antes nada diz", 9, QDateTime(QDate(2026, 3, 7), QTime(0, 0)), QTime(10, 0), Via::NomeEnter, {},
         CasoConta::Aceita},
        {"administrador sem validade", 1, dia10, QTime(3, 0), Via::Codigo, {}, CasoConta::Aceita},
    };
    for (const CasoConta& c : casos) roda(c);
}

TEST_F(ContaLogin, DailyAccessPeriodByTheWorkstationClock)
{
    // ANA may enter from 07:00 to 19:00: 06:59:59 is too early, 19:00:00 still gets in and
    // 19:00:01 does not. The wording depends on the way in, and so does the ending: by code the
    // window merely closes, by the other ways the program ends too.
    const CasoConta casos[] = {
        {"antes do início, código", 5, dia10, QTime(6, 59, 59), Via::Codigo,
         {{W, "Sua permissão de acesso inicia em 07:00:00. Qualquer dúvida: entre em contato com o CPD"}},
         CasoConta::Fecha},
        {"no fim ainda entra", 5, dia10, QTime(19, 0), Via::Codigo, {}, CasoConta::Aceita},
        {"depois do fim, código", 5, dia10, QTime(19, 0, 1), Via::Codigo,
         {{W, "Sua permissão de acesso terminou em 19:00:00. Qualquer dúvida: entre em contato com o CPD"}},
         CasoConta::Fecha},
        {"depois do fim, Enter", 5, dia10, QTime(19, 30), Via::NomeEnter,
         {{W, "Sua permissão de acesso terminou as 19:00:00. Qualquer dúvida: entre em contato com o TI"}},
         CasoConta::Encerra},
        {"depois do fim, botão", 5, dia10, QTime(19, 30), Via::NomeBotao,
         {{W, "Sua permissão de acesso terminou as 19:00:00. Qualquer dúvida: entre em contato com com o "
              "Adminsitrador do Sistema"}},
         CasoConta::Encerra},
        {"antes do início, tecla no Logar", 5, dia10, QTime(6, 0), Via::NomeTeclaLogar,
         {{W, "Sua permissão de acesso inicia em 07:00:00. Qualquer dúvida: entre em contato com o CPD"}},
         CasoConta::Encerra},
        // No end time is midnight: refused all day from the start time on.
        {"sem fim, código", 10, dia10, QTime(12, 0), Via::Codigo,
         {{W, "Sua permissão de acesso terminou em . Qualquer dúvida: entre em contato com o CPD"}},
         CasoConta::Fecha},
        {"sem fim, Enter", 10, dia10, QTime(12, 0), Via::NomeEnter,
         {{W, "Sua permissão de acesso terminou as 00:00:00. Qualquer dúvida: entre em contato com o TI"}},
         CasoConta::Encerra},
        {"administrador a qualquer hora", 1, dia10, QTime(23, 59), Via::NomeBotao, {}, CasoConta::Aceita},
    };
    for (const CasoConta& c : casos) roda(c);
}

TEST_F(ContaLogin, BlockedUsersAreRefusedOnEveryPath)
{
    // BRUNO gives his right password, so the refusal comes from ATIVO being B. The code path stops
    // him before the password. The button's text differs from the Enter text by a final '#', which
    // pins down which path spoke.
    const CasoConta casos[] = {
        {"código", 6, dia10, QTime(10, 0), Via::Codigo, {{E, "Cadastro de usuário Bloqueado!"}}, CasoConta::Fica},
        {"Enter", 6, dia10, QTime(10, 0), Via::NomeEnter,
         {{E, "Usuário Bloqueado. Você não tem mais acesso ao sistema"}}, CasoConta::Fica},
        {"botão", 6, dia10, QTime(10, 0), Via::NomeBotao,
         {{E, "Usuário Bloqueado. Você não tem mais acesso ao sistema#"}}, CasoConta::Fica},
        {"tecla no Logar", 6, dia10, QTime(10, 0), Via::NomeTeclaLogar,
         {{E, "Usuário Bloqueado. Você não tem mais acesso ao sistema"}}, CasoConta::Fica},
    };
    for (const CasoConta& c : casos) roda(c);
}

TEST_F(Login, DeactivatedUsersAreNotFoundAndOnesDeactivatedMeanwhileAreRefused)
{
    {
        // The inner block ends this script before the loop below sets up its own.
        ScriptedMessages mensagens;
        mensagens.expect(MsgKind::Error, "Usuário não Encontrado!");
        abre();
        digitaCodigo("7");
        mensagens.verifyDone();
        EXPECT_EQ(foco(), janela->w_Codigo);
        EXPECT_TRUE(janela->isVisible());
    }
    const struct {
        bool botao;
        const char* texto;
    } casos[] = {
        {true, "Usuário Desativado. Você não tem mais acesso ao sistema."},
        {false, "Usuário Desativado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The previous round left the user at N, and with that the code would not be found at all,
        // so he is made active again before the window opens.
        executa("UPDATE USUARIOS SET ATIVO = 'S' WHERE CODIGO = 5");
        ScriptedMessages mensagens;
        abre();
        digitaCodigo("5");
        executa("UPDATE USUARIOS SET ATIVO = 'N' WHERE CODIGO = 5");
        // The data set still holds the record read when the code was typed. The refresh brings the
        // new ATIVO in, so the password step meets a user who was valid a moment earlier.
        DadosUsuarios()->Vendedor->refresh();
        mensagens.expect(MsgKind::Error, c.texto);
        digitaSenha("Segredo5");
        c.botao ? clica(janela->PanelLogar) : enter();
        mensagens.verifyDone();
        EXPECT_TRUE(janela->isVisible());
    }
}

// An account with no stored password (null or empty) is not opened by an
// empty box nor by anything typed, on any path: the user is told to have a
// password set, and no wrong attempt is counted.
TEST_F(Login, AnAccountWithoutAStoredPasswordIsRefusedOnEveryPath)
{
    // Hides the outer Via inside this test: the ways here differ in whether the box is empty,
    // which the outer one can't express.
    enum class Via { BotaoVazio, BotaoDigitado, Enter, TeclaLogar };
    const struct {
        const char* caso;
        const char* senha;   // the stored value; null: NULL
        Via via;
    } casos[] = {
        {"nula, Logar com a caixa vazia", nullptr, Via::BotaoVazio},
        {"vazia, Logar com a caixa vazia", "", Via::BotaoVazio},
        {"nula, Logar com texto", nullptr, Via::BotaoDigitado},
        {"vazia, Enter com texto", "", Via::Enter},
        {"nula, tecla no Logar", nullptr, Via::TeclaLogar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A null entry becomes an invalid QVariant, for which executa binds nothing, while \"\" is
        // bound as an empty string. The two reach the column by different routes and must be
        // refused alike.
        executa("UPDATE USUARIOS SET SENHA = :S WHERE CODIGO = 5", c.senha ? QVariant(QString::fromUtf8(c.senha)) : QVariant());
        ScriptedMessages mensagens;
        abre();
        digitaCodigo("5");
        // Queued only after the code was entered, so the message has to come from the attempt to
        // log in and not from choosing the user.
        mensagens.expect(MsgKind::Error, "Usuário sem senha cadastrada. Solicite ao Administrador do Sistema o cadastro de uma senha.");
        switch (c.via) {
        case Via::BotaoVazio: clica(janela->PanelLogar); break;
        case Via::BotaoDigitado: digitaSenha("qualquer1"); clica(janela->PanelLogar); break;
        case Via::Enter: digitaSenha("qualquer1"); enter(); break;
        case Via::TeclaLogar:
            digitaSenha("qualquer1");
            janela->PanelLogar->setFocus();
            tecla(Qt::Key_Space, " ");
            break;
        }
        mensagens.verifyDone();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_NE(janela->result(), QDialog::Accepted);
        // The refusal must not use up attempts, or a user without a password could end up blocked
        // after ten tries.
        EXPECT_EQ(janela->vezes, 0);
    }
}

// The password a recovery sent is accepted until its limit, by the server's
// clock (10/03/2026 10:00 here); once the user set his own, the limit of the
// old temporary one no longer counts.
TEST_F(Login, ATemporaryPasswordIsRefusedAfterItsLimit)
{
    const QString temporaria = geraHashSenha("Tempo#12", 1000);
    // The limit itself is already too late: at a clock of 10:00 a limit of 10:01 is accepted and
    // one of 10:00 is refused.
    const struct {
        const char* caso;
        QDateTime validade;
        bool trocou;
        bool aceita;
    } casos[] = {
        {"um minuto antes do limite", QDateTime(QDate(2026, 3, 10), QTime(10, 1)), false, true},
        {"no limite", QDateTime(QDate(2026, 3, 10), QTime(10, 0)), false, false},
        {"ontem", QDateTime(QDate(2026, 3, 9), QTime(18, 0)), false, false},
        {"vencida, mas já trocada", QDateTime(QDate(2026, 3, 9), QTime(18, 0)), true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        executa("UPDATE USUARIOS SET SENHATEMPORARIA = :S WHERE CODIGO = 5", temporaria);
        executa("UPDATE USUARIOS SET SENHAVALIDADE = :S WHERE CODIGO = 5", c.validade);
        // Whether the user changed his password is told by comparing SENHA with SENHATEMPORARIA.
        // The last case hashes the same text again; the new salt makes a different string, so it
        // counts as changed and the old limit is ignored.
        executa("UPDATE USUARIOS SET SENHA = :S WHERE CODIGO = 5", c.trocou ? geraHashSenha("Tempo#12", 1000) : temporaria);
        ScriptedMessages mensagens;
        abre();
        digitaCodigo("5");
        if (!c.aceita) mensagens.expect(MsgKind::Error, "Sua senha temporária expirou. Solicite uma nova recuperação de senha.");
        digitaSenha("Tempo#12");
        clica(janela->PanelLogar);
        mensagens.verifyDone();
        EXPECT_EQ(aceitou(), c.aceita);
        EXPECT_EQ(janela->vezes, 0);
    }
}

TEST_F(Login, RememberedUserIsProposedAndAClearPasswordInUserIniIsDropped)
{
    // Two users are remembered: 5 under the operating system's login name and 9 in the main
    // section. The one under the login name must win. The tela key is there to show that dropping
    // the password leaves the other entries alone.
    escreve("user.ini", "[usuario]\n" + os::loginName() + "=5\n[main]\nusuario=9\nsenha=Segredo5\ntela=A\n");
    ScriptedMessages mensagens;
    abre();
    EXPECT_EQ(s(janela->w_Codigo->text()), "5");
    EXPECT_EQ(usuario(), 5);
    EXPECT_EQ(s(janela->DBLookupComboBox1->currentText()), "ANA");
    EXPECT_EQ(foco(), janela->Password);
    EXPECT_TRUE(janela->Password->text().isEmpty());

    QFile ini(pasta.filePath("user.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(ini.readAll());
    EXPECT_FALSE(conteudo.contains("Segredo5")) << s(conteudo);
    EXPECT_TRUE(conteudo.contains("tela=A"));
    EXPECT_EQ(s(Arquivos::IniUsuario->fileName()), s(pasta.filePath("user.ini")));

    janela->Password->setText("Segredo5");
    enter();
    EXPECT_TRUE(aceitou());
}

TEST_F(Login, RememberedUserWhoseAccountExpiredClosesTheWindow)
{
    // With no entry for the login name, the user in the main section is proposed. He expired on
    // 01/03, so the window closes while opening, without ending the program.
    escreve("user.ini", "[main]\nusuario=8\n");
    ScriptedMessages mensagens;
    mensagens.expect(MsgKind::Warning, "Seu acesso expirou. Entre em contato com o Administrador");
    abre();
    processa();
    EXPECT_TRUE(cancelou());
    EXPECT_EQ(encerramentos, 0);
}

TEST_F(Login, DirectoryAccountLogsInWithTheDomainPassword)
{
    os::setDirectoryLoginFactory([](const os::DirectorySettings&) { return std::make_unique<DiretorioFalso>(); });
    // The list is static and may hold requests from an earlier test, which would upset the count
    // of two below.
    DiretorioFalso::pedidos.clear();
    DiretorioFalso::senhaCerta = "Dominio#11";
    ScriptedMessages mensagens;
    abre();
    digitaCodigo("11");

    mensagens.expect(MsgKind::Error, "Senha Invalida. restam 9 vezes");
    digitaSenha("Local11");   // the stored one is not asked when a directory account is set
    enter();
    mensagens.verifyDone();
    EXPECT_TRUE(janela->isVisible());

    digitaSenha("Dominio#11");
    clica(janela->PanelLogar);
    EXPECT_TRUE(aceitou());
    EXPECT_EQ(usuario(), 11);
    // One request for each attempt, the refused one included. The stored HOSP\\helena is split at
    // the backslash into domain and account, and the password is passed on as typed.
    ASSERT_EQ(DiretorioFalso::pedidos.size(), 2u);
    EXPECT_EQ(s(DiretorioFalso::pedidos[1].dominio), "HOSP");
    EXPECT_EQ(s(DiretorioFalso::pedidos[1].conta), "helena");
    EXPECT_EQ(s(DiretorioFalso::pedidos[1].senha), "Dominio#11");
}

// Adds a fake reader with three enrolled fingers: user 5, who may log in, user 7, deactivated, and
// user 8, expired. The refusals can then be traced to the account and not to an unknown finger.
class LoginDigital : public Login {
protected:
    void SetUp() override
    {
        Login::SetUp();
        leitor = std::make_shared<os::FingerprintFake>();
        // The factory returns the same shared reader the test holds, so a finger placed by the
        // test is the one the window reads.
        os::setFingerprintReaderFactory([this] { return leitor; });
        leitor->open();
        for (const auto& [codigo, dedo] : {std::pair{5, "ana"}, {7, "carla"}, {8, "diego"}}) {
            leitor->placeFinger(dedo);
            GravaDigital(codigo, TNBioBSP::codifica(leitor->enrol()));
        }
        // Enrolment needs the reader open; it is closed again so that the window starts from a
        // closed device and opens it by itself.
        leitor->close();
    }
    std::shared_ptr<os::FingerprintFake> leitor;
};

TEST_F(LoginDigital, FingerLogsTheUserInWithoutHisPasswordInTheBox)
{
    ScriptedMessages mensagens;
    abre();
    leitor->placeFinger("ana");
    janela->sbDigital->click();
    processa();
    EXPECT_TRUE(aceitou());
    EXPECT_EQ(usuario(), 5);
    EXPECT_EQ(s(janela->w_Codigo->text()), "5");
    EXPECT_TRUE(janela->Password->text().isEmpty());
}

TEST_F(LoginDigital, AFingerEnrolledInTheUsersWindowLogsTheUserIn)
{
    ScriptedMessages mensagens;
    // BRUNO is seeded as blocked, and without this his finger would be recognised but his login
    // refused.
    executa("UPDATE USUARIOS SET ATIVO = 'S' WHERE CODIGO = 6");
    {
        // The users window works on behalf of the session's user, so user 1 is put there while it
        // is open and the former value is restored afterwards. The block also destroys that window
        // before the login opens.
        const QString antes = Sessao().UsuarioEmUso;
        Sessao().UsuarioEmUso = QStringLiteral("1");
        TCad_Usuario usuarios;
        usuarios.abreUsuario(6);
        leitor->placeFinger("bruno");
        mensagens.expect(MsgKind::Information, "Digital cadastrada com sucesso.");
        // The button is found by its object name, and a missing one would give a null pointer
        // here, so the name must stay in step with the window.
        usuarios.findChild<QPushButton*>(QStringLiteral("BotaoDigital"))->click();
        Sessao().UsuarioEmUso = antes;
    }
    mensagens.verifyDone();
    abre();
    leitor->placeFinger("bruno");
    janela->sbDigital->click();
    processa();
    EXPECT_TRUE(aceitou());
    EXPECT_EQ(usuario(), 6);
}

TEST_F(LoginDigital, ScrollLockReadsTheFingerAndTheAccountChecksStillApply)
{
    // An unknown finger and an unplugged reader give different messages. A deactivated user is
    // found by finger and told so, whereas typing his code says he was not found; the expired one
    // gets the same text as by code.
    const struct {
        const char* dedo;
        bool desligado;
        std::vector<std::pair<MsgKind, const char*>> mensagens;
        bool aceita;
    } casos[] = {
        {"ana", false, {}, true},
        {"ninguem", false, {{MsgKind::Information, "Erro ao identificar usuário"}}, false},
        {"ana", true, {{MsgKind::Information, "Erro ao abrir dispositivo biométrico"}}, false},
        {"carla", false, {{E, "Usuário Desativado"}}, false},
        {"diego", false, {{W, "Seu acesso expirou. Entre em contato com o Administrador"}}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dedo);
        ScriptedMessages mensagens;
        for (const auto& [tipo, texto] : c.mensagens) mensagens.expect(tipo, QString::fromUtf8(texto));
        // Set in each round, because the same reader serves all of them and would otherwise stay
        // unplugged for the case after it.
        leitor->setUnplugged(c.desligado);
        leitor->placeFinger(c.dedo);
        abre();
        tecla(Qt::Key_ScrollLock, {});
        mensagens.verifyDone();
        EXPECT_EQ(aceitou(), c.aceita);
    }
}

TEST_F(Login, ForgottenPasswordLinkNeedsTheMessageGateway)
{
    abre();
    {
        ScriptedMessages mensagens;
        mensagens.expect(MsgKind::Error, "Atenção seu sistema não esta configurado para enviarmensagens");
        Q_EMIT janela->Label9->linkActivated("#");
        EXPECT_FALSE(janela->RecuperarSenha);
    }
    // The token is added while the window is already open, so the setting has to be looked up when
    // the link is clicked and not when the window is built.
    cache.VetorConfig << "tokenwhatappgw";
    cache.VetorConfigVal << "abc";
    Q_EMIT janela->Label9->linkActivated("#");
    ASSERT_TRUE(janela->RecuperarSenha);
    EXPECT_TRUE(janela->RecuperarSenha->isVisible());
    EXPECT_FALSE(janela->RecuperarSenha->isModal());
    EXPECT_EQ(s(janela->RecuperarSenha->windowTitle()), "Recuperar Senha");
    // Being a child of the login window, the recovery window is destroyed along with it in
    // TearDown.
    EXPECT_EQ(janela->RecuperarSenha->parent(), janela.get());
}

TEST_F(Login, NoPasswordIsStoredInTheClear)
{
    ScriptedMessages mensagens;
    abre();
    digitaCodigo("5");
    digitaSenha("Segredo5");
    enter();
    // The table is read after a complete login, so a login that wrote the typed password back to
    // SENHA would show up below.
    ASSERT_TRUE(aceitou());
    db::Query q(sgbd->Fatura, sgbd->TransFatura);
    q.setSql("SELECT CODIGO, SENHA FROM USUARIOS");
    q.open();
    int linhas = 0;
    for (; !q.eof(); q.next(), ++linhas) {
        const QString senha = q.field(1)->asString();
        EXPECT_TRUE(ehHashSenha(senha)) << q.field(0)->asInteger() << ": " << s(senha);
        EXPECT_FALSE(senha.contains("Segredo5"));
    }
    // Eight users come from SetUp and user 1 from the demo data, which makes at least nine.
    // Without this count an empty result would pass the loop unnoticed.
    EXPECT_GE(linhas, 9);
}

}  // namespace
