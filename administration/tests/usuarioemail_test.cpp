// The users window's reach outside the database: the e-mails to a user, the
// fingerprint enrolment and search, and the login-log and department lists.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <memory>
#include <optional>

#include "administration/Cad_Usuario.h"
#include "administration/FiltrosUsuario.h"
#include "administration/ListasAcesso.h"
#include "core/NBioBSP.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/DadosUsuarios.h"
#include "data/Email.h"
#include "data/Programas.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Net.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/FingerprintFake.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_Cad_Usuario.h"
#include "ui_FiltroDepto.h"
#include "ui_FiltroTelaLog.h"

using tav::test::s;
using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Fixture for the tests of this window. SetUp fills the database with two departments and three
// users and logs in user 1; each test adds its own rows, replaces the mail server or the
// fingerprint reader where it needs one, and drives the real window or list. The reader factory,
// the trusted certificate and the session are process-wide, so TearDown puts them back and no test
// sees what another left.
class UsuarioExternoFixture : public DadosFixture {
protected:
    QString outrosBancos() const override { return QString(); }
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (7, 'ENFERMAGEM')");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (8, 'RECEPCAO')");
        // The three users differ in what the tests turn on: Ana (5) is active, female and has an
        // address; Beto (6) is active, male and has none; Caio (9) is inactive. Ana is in
        // department 7, the other two in 8, so a list of department 8 must take Beto and leave out
        // both Ana and Caio.
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, A_CPF, DEPTO, ATIVO, SEXO, EMAIL) "
                "VALUES (5, 'ANA', 'ANA SOUZA', 'ANINHA', '52998224725', 7, 'S', 'F', 'ana@hosp.test')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, DEPTO, ATIVO, SEXO, EMAIL) "
                "VALUES (6, 'BETO', 'BETO LIMA', 'BETO', 8, 'S', 'M', NULL)");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, DEPTO, ATIVO) VALUES (9, 'CAIO', 'CAIO', 'CAIO', 8, 'N')");
        // Being logged in takes two steps: the session names the user, and CarregaAcessos loads
        // his rights. Both come before a test builds the window.
        Sessao().UsuarioEmUso = QStringLiteral("1");
        CarregaAcessos(1);
    }
    void TearDown() override
    {
        // The window goes first, while the session and the database it works on still exist; the
        // base fixture is torn down last.
        janela.reset();
        os::setFingerprintReaderFactory({});
        net::setTrustedCaFile({});
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }
    // Builds a fresh window and drops any earlier one, so a reference from a former call dies
    // here. The fixture owns the window until TearDown.
    TCad_Usuario& abre()
    {
        janela = std::make_unique<TCad_Usuario>();
        janela->resize(1300, 700);
        return *janela;
    }
    // The list of the "Listagem" page on a user.
    void naLista(int codigo)
    {
        // Moves the cursor of the shared Usuarios query, which is how a test picks the user the
        // e-mail buttons act on. A failed ASSERT leaves only this helper, not the calling test.
        db::Query* l = DadosUsuarios()->Usuarios;
        if (!l->active()) l->open();
        ASSERT_TRUE(l->locate(QStringLiteral("CODIGO"), {codigo}));
    }
    std::unique_ptr<TCad_Usuario> janela;
};

TEST_F(UsuarioExternoFixture, TheThreeEmailsGoFromTheLoggedUsersAccountAndAreConfirmedOnlyWhenSent)
{
    tav::nettest::Certificate cert;
    ASSERT_TRUE(cert.valid());
    // The test certificate is signed by no public authority, so the client must be told to accept
    // it before the implicit TLS connection can be made.
    net::setTrustedCaFile(cert.certFile());
    tav::nettest::SmtpServer server(tav::nettest::SmtpServer::Mode::ImplicitTls, &cert, "adm", "Segredo-9");
    ASSERT_TRUE(server.started()) << s(server.log());
    // The sending account lives in the row of user 1, the one logged in. Login and password must
    // equal those given to the server above, and the port is bound as a parameter because the
    // server's port is known only once it runs.
    executa("UPDATE USUARIOS SET SMTP = '127.0.0.1', SMTPUSERID = 'adm', SMTPSENHA = 'Segredo-9', EMAIL = 'adm@hosp.test', "
            "PORTAEMAIL = :P0, EMAILAUTENTIC = 'S', EMAILSSL = 'S' WHERE CODIGO = 1",
            {server.port()});
    // The rows behind the second and third e-mails: S, N, S for one program, a mix that shows a
    // swapped column, and one occurrence for the warning.
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Pacientes', 'S', 'N', 'S')");
    executa("INSERT INTO ERROSUSER (SEQUENCIA, CODIGO, DATA, ACONTECIDO) VALUES (1, 5, CURRENT_DATE, 'Saiu sem fechar a conta')");
    TCad_Usuario& u = abre();
    u.m_ui->PageControl1->setCurrentWidget(u.m_ui->TabListagem);
    naLista(5);
    // Placing the cursor on Ana must also have opened her occurrences, which the warning e-mail
    // quotes.
    ASSERT_TRUE(u.Erros->active());
    ScriptedMessages msgs;
    // Each message is scripted before its click, because the box comes up while the click is still
    // being handled.
    msgs.expect(MsgKind::Information, "Concluído envio de Envio de E-Mail de boas vindas");
    u.m_ui->BotaoBemVindo->click();
    msgs.expect(MsgKind::Information, "Concluído envio de Envio de E-Mail de acessos");
    u.m_ui->BotaoAcessosEmail->click();
    msgs.expect(MsgKind::Information, "Concluído envio de Envio de E-Mail de Ocorrência");
    u.m_ui->BotaoAdvertencia->click();
    msgs.verifyDone();
    // The server keeps the messages in order of arrival, so 0 is the welcome, 1 the rights and 2
    // the warning.
    const auto got = server.received();
    ASSERT_EQ(got.size(), 3);
    for (const auto& m : got) {
        EXPECT_EQ(s(m.login), "adm");
        EXPECT_EQ(m.rcptTos, QStringList{"ana@hosp.test"});
    }
    // The body is quoted-printable when it holds accents: look at it decoded.
    const auto corpo = [](const QByteArray& c) {
        // Soft line breaks are removed first, or a sentence cut by one would not match. Escapes
        // then become raw bytes, and only the whole is read as UTF-8, since an accented letter
        // takes two of them: "=C3=A1" gives C3 A1, which is "á". An "=" without two hex digits
        // after it stays as it is.
        QByteArray b = c;
        b.replace("=\r\n", "");
        QByteArray r;
        for (int i = 0; i < b.size(); ++i) {
            if (b[i] == '=' && i + 2 < b.size() && isxdigit(uchar(b[i + 1])) && isxdigit(uchar(b[i + 2]))) {
                r += char(b.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                r += b[i];
            }
        }
        return QString::fromUtf8(r);
    };
    const QString bemVindo = corpo(got[0].content), acessos = corpo(got[1].content), aviso = corpo(got[2].content);
    // The greeting follows SEXO: F gives "Prezada Sra.", and the warning's "da Sra." below depends
    // on the same field. The name is A_NOME, not the short NOME.
    EXPECT_TRUE(bemVindo.contains(QStringLiteral("Prezada Sra. ANA SOUZA, "))) << s(bemVindo);
    EXPECT_TRUE(bemVindo.contains(QStringLiteral("Seu codigo de Usuário é.: 5")));
    EXPECT_TRUE(bemVindo.contains(QStringLiteral("Seu apelido de Usuário é: ANINHA")));
    EXPECT_TRUE(bemVindo.contains(QStringLiteral("Brenvoldt")));
    // The welcome may give the code and the nickname but must not speak of a password.
    EXPECT_FALSE(bemVindo.contains(QStringLiteral("Senha")));
    // The three flags stand in the order INCLUIR, ALTERAR, EXCLUIR. The match includes the
    // padding, so a change to the column widths fails here.
    EXPECT_TRUE(acessos.contains(QStringLiteral("Pacientes                              S      N      S"))) << s(acessos);
    EXPECT_TRUE(aviso.contains(QStringLiteral("Saiu sem fechar a conta")));
    EXPECT_TRUE(aviso.contains(QStringLiteral("ao conhecimento da Sra.,")));

    // No address: told, nothing sent; a failed send is not confirmed.
    naLista(6);
    msgs.expect(MsgKind::Error, "Usuário não possue email cadastrado");
    u.m_ui->BotaoBemVindo->click();
    naLista(5);
    // Points the account at a port where nothing listens, while the first server keeps running and
    // can still be counted below.
    executa("UPDATE USUARIOS SET PORTAEMAIL = :P0 WHERE CODIGO = 1", {tav::nettest::freePort()});
    // The limit is shortened so that the failing send cannot hold up the run. It is not a setting
    // of the window and TearDown does not touch it, so it is raised again right after the click.
    email::defineTempoLimite(3000);
    msgs.expect(MsgKind::Warning, "Erro na conexão ou autenticação");
    u.m_ui->BotaoBemVindo->click();
    email::defineTempoLimite(60000);
    // Still three: neither the user without an address nor the failed send reached the server.
    EXPECT_EQ(server.received().size(), 3);
}

TEST_F(UsuarioExternoFixture, AFingerEnrolledInTheWindowIsFoundByTheLoginsIdentification)
{
    // The test and the factory share one fake, so a finger placed here is the one the window and
    // the identification read.
    auto leitor = std::make_shared<os::FingerprintFake>();
    os::setFingerprintReaderFactory([leitor] { return leitor; });
    TCad_Usuario& u = abre();
    u.abreUsuario(5);
    // Red marks a user with no finger stored; the style must be empty once the enrolment is done.
    EXPECT_EQ(s(u.m_ui->BotaoDigital->styleSheet()), "color: red;");
    ScriptedMessages msgs;
    leitor->placeFinger(QStringLiteral("indicador da Ana"));
    msgs.expect(MsgKind::Information, "Digital cadastrada com sucesso.");
    u.m_ui->BotaoDigital->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE USERID = 5").toInt(), 1);
    EXPECT_TRUE(u.m_ui->BotaoDigital->styleSheet().isEmpty());

    // What the login's identification runs.
    EXPECT_EQ(CadastraDigital(QStringLiteral("0"), QStringLiteral("USUARIOS")), 5);
    // Scroll Lock in the window finds her too.
    u.abreUsuario(1);
    // The finger placed for the enrolment is still on the reader, so the window must move from
    // user 1 back to 5.
    u.LocalizaPorDigital();
    EXPECT_EQ(u.usuarioMostrado(), 5);
    // A deactivated user keeps his rows, but is not identified.
    executa("UPDATE USUARIOS SET ATIVO = 'N' WHERE CODIGO = 5");
    // Despite its name, CadastraDigital is used here to identify: it returns the user's code, or 0
    // after telling that nobody was found.
    msgs.expect(MsgKind::Information, "Erro ao identificar usuário");
    EXPECT_EQ(CadastraDigital(QStringLiteral("0"), QStringLiteral("USUARIOS")), 0);
    // No reader: told, nothing stored.
    os::setFingerprintReaderFactory([] { return std::shared_ptr<os::FingerprintReader>(); });
    msgs.expect(MsgKind::Warning, "Nenhum leitor");
    u.abreUsuario(6);
    u.CadastrarDigital();
    // The one row is Ana's from the enrolment. It outlived her deactivation, and the attempt for
    // user 6 added none.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM USUARIOS_DIGITAL").toInt(), 1);
}

// A finger logs its user in: it is enrolled under a user only by someone
// holding the change right of the users window, or by the user himself after
// typing his own password. A view-only user cannot put his finger under the
// administrator.
TEST_F(UsuarioExternoFixture, AFingerIsEnrolledOnlyWithTheChangeRightOrTheUsersOwnPassword)
{
    // Only user 5 gets a password. Of the two, only user 6 holds the change right, so each
    // condition can be tried without the other.
    executa("UPDATE USUARIOS SET SENHA = :P0 WHERE CODIGO = 5", {geraHashSenha(QStringLiteral("Ana#2024x"), 1000)});
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Cadastro de Usuários', 'N', 'N', 'N')");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (6, 'Cadastro de Usuários', 'N', 'S', 'N')");
    auto leitor = std::make_shared<os::FingerprintFake>();
    os::setFingerprintReaderFactory([leitor] { return leitor; });
    // The users with a finger, in order, such as "5,9". LIST gives NULL over no rows, which
    // COALESCE turns into an empty text. A user with two rows would appear twice.
    const auto digitais = [this] {
        return s(valor("SELECT COALESCE(LIST(USERID, ','), '') FROM (SELECT USERID FROM USUARIOS_DIGITAL ORDER BY USERID)").toString());
    };
    const auto logaComo = [](int usuario) {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    };
    // One window serves every case. It is built under the rights of user 1, so the cases pass only
    // if the rights are looked up later than its construction.
    TCad_Usuario& u = abre();
    // The cases build on each other: "depois" is the whole table after the case, so the last one
    // expects "5,9" because the fifth stored 5. The fourth shows that the user's own record goes
    // by the password even when he holds the change right: 6 has it and is still refused.
    const struct {
        const char* caso;
        int logado;
        int mostrado;
        std::optional<QString> senha;   // typed in the password box, when one is asked
        bool pergunta;
        const char* aviso;              // the refusal; null: enrolled
        const char* depois;
    } casos[] = {
        {"view only, under the administrator", 5, 1, std::nullopt, false, "Usuário não tem acesso para editar.", ""},
        {"own, wrong password", 5, 5, QStringLiteral("ana#2024x"), true, "Senha Invalida.", ""},
        {"own, box cancelled", 5, 5, std::nullopt, true, nullptr, ""},
        {"own, without a stored password", 6, 6, std::nullopt, false, "Usuário sem senha cadastrada.", ""},
        {"own, with his password", 5, 5, QStringLiteral("Ana#2024x"), true, nullptr, "5"},
        {"change right, another user", 6, 9, std::nullopt, false, nullptr, "5,9"},
    };
    int dedo = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        logaComo(c.logado);
        u.abreUsuario(c.mostrado);
        // Each case uses a different finger, "dedo 1" to "dedo 6", so a match can be traced to the
        // case that enrolled it.
        leitor->placeFinger(QStringLiteral("dedo %1").arg(++dedo));
        ScriptedMessages msgs;
        if (c.pergunta) msgs.expectInput(QStringLiteral("Digite sua senha"), c.senha);
        // A refusal brings a warning and an enrolment a confirmation. A cancelled box, with
        // "pergunta" set and no "senha", brings neither, and verifyDone then checks just the
        // question.
        if (c.aviso)
            msgs.expect(MsgKind::Warning, QString::fromUtf8(c.aviso));
        else if (c.senha || !c.pergunta)
            msgs.expect(MsgKind::Information, "Digital cadastrada com sucesso.");
        u.m_ui->BotaoDigital->click();
        msgs.verifyDone();
        EXPECT_EQ(digitais(), c.depois);
        if (c.pergunta) {
            ASSERT_EQ(msgs.inputs().size(), 1u);
            EXPECT_TRUE(msgs.inputs()[0].password);
        }
    }
    // The finger the view-only user tried under the administrator identifies nobody.
    leitor->placeFinger(QStringLiteral("dedo 1"));
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Information, "Erro ao identificar usuário");
    EXPECT_EQ(CadastraDigital(QStringLiteral("0"), QStringLiteral("USUARIOS")), 0);
}

TEST_F(UsuarioExternoFixture, TheLogListShowsTheUsersLoginsOfThePeriodOnce)
{
    const QDateTime hoje(QDate::currentDate(), QTime(8, 0));
    const auto login = [this](int usuario, const QDateTime& entrada, const QVariant& saida, const char* sistema) {
        executa("INSERT INTO LOGUSUARIO (USUARIO, SISTEMA, ENTRADA, SAIDA, IP, VERSAO) VALUES (:P0, :P1, :P2, :P3, '10.0.0.5', 'Quelvard-1')",
                {usuario, QString::fromUtf8(sistema), entrada, saida});
    };
    login(5, hoje, QVariant(hoje.addSecs(3600)), "Vantelo");
    login(5, hoje, QVariant(hoje.addSecs(3600)), "Vantelo");   // the same row twice
    // A typed null stands for a session with no exit yet. The entry at 23:59:30 checks that the
    // period reaches to the end of its last day.
    login(5, QDateTime(QDate::currentDate(), QTime(23, 59, 30)), QVariant(QMetaType(QMetaType::QDateTime)), "Financeiro");
    login(5, hoje.addDays(-1), QVariant(hoje.addDays(-1).addSecs(60)), "Vantelo");
    login(6, hoje, QVariant(hoje.addSecs(60)), "Vantelo");

    TFiltroTelaLog filtro;
    filtro.codUsuario = 5;
    filtro.PreencheSistemas();
    // "Todos" first, then the applications by name.
    QStringList sistemas;
    for (QAbstractButton* b : filtro.Sistemas->buttons()) sistemas << b->text();
    EXPECT_EQ(sistemas, (QStringList{"Todos", "Financeiro", "Vantelo"}));
    EXPECT_EQ(s(filtro.sistemaEscolhido()), "Todos");

    const report::TextCapture hojeTodos = report::captureText(filtro.Tela());
    const QString texto = hojeTodos.texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Lista de Log de Usuário")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Cód.: 5   Nome: ANA SOUZA"))) << s(texto);
    // Today's two logins (the repeated row once, the one without an exit too), not yesterday's.
    EXPECT_EQ(hojeTodos.find(hoje.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))).size(), 1u) << s(texto);
    EXPECT_EQ(hojeTodos.find(QStringLiteral("Financeiro")).size(), 1u);
    EXPECT_FALSE(texto.contains(hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));

    filtro.Sistemas->button(2)->setChecked(true);
    const QString soVantelo = report::captureText(filtro.Tela()).texts().join(QLatin1Char('\n'));
    EXPECT_FALSE(soVantelo.contains(QStringLiteral("Financeiro")));
    // Interval 1 is yesterday. The choice of Vantelo still holds, and yesterday's login was made
    // there, so it must now show.
    filtro.EscolheIntervalo(1);
    EXPECT_EQ(filtro.m_ui->DataDe->date(), QDate::currentDate().addDays(-1));
    EXPECT_EQ(filtro.m_ui->DataAte->date(), QDate::currentDate().addDays(-1));
    EXPECT_TRUE(report::captureText(filtro.Tela()).texts().join(QLatin1Char('\n')).contains(
        hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
    // Another user's logins never show; a period without any prints no page.
    filtro.codUsuario = 9;
    EXPECT_TRUE(filtro.Tela().pages.empty());

    // A fixed date makes the borders checkable: 0 is the day itself, 2 goes back seven days, 3
    // starts on the first of the month, 4 is the whole previous month and 5 goes back thirty days.
    // From 15 March that last one gives 13 February, where a calendar month would give the 15th.
    const QDate d(2026, 3, 15);
    const struct {
        int indice;
        QDate de, ate;
    } intervalos[] = {{0, d, d},
                      {2, QDate(2026, 3, 8), d},
                      {3, QDate(2026, 3, 1), d},
                      {4, QDate(2026, 2, 1), QDate(2026, 2, 28)},
                      {5, QDate(2026, 2, 13), d}};
    for (const auto& c : intervalos) {
        SCOPED_TRACE(c.indice);
        filtro.EscolheIntervalo(c.indice, d);
        EXPECT_EQ(filtro.m_ui->DataDe->date(), c.de);
        EXPECT_EQ(filtro.m_ui->DataAte->date(), c.ate);
    }
}

TEST_F(UsuarioExternoFixture, TheDepartmentListShowsActiveUsersByDepartment)
{
    TFiltroDeptoForm filtro;
    // The list starts with all departments chosen, so the group of single ones is disabled until
    // "CheckTodos" is cleared.
    EXPECT_FALSE(filtro.m_ui->GrupoDepto->isEnabled());
    QStringList itens;
    for (QAbstractButton* b : filtro.Departamentos->buttons()) itens << b->text();
    EXPECT_TRUE(itens.contains(QStringLiteral("007 - ENFERMAGEM"))) << s(itens.join(','));
    const QString todos = report::captureText(filtro.Tela()).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(todos.contains(QStringLiteral("Depto: ENFERMAGEM")));
    EXPECT_TRUE(todos.contains(QStringLiteral("ANA SOUZA")) && todos.contains(QStringLiteral("BETO LIMA")));
    EXPECT_FALSE(todos.contains(QStringLiteral("CAIO")));   // not active
    filtro.m_ui->CheckTodos->setChecked(false);
    EXPECT_TRUE(filtro.m_ui->GrupoDepto->isEnabled());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, "Selecione um departamento");
        // With "all" cleared and no department picked, the list warns and returns a document
        // without pages.
        EXPECT_TRUE(filtro.Tela().pages.empty());
    }
    // Here the button's id is the department code, 8 for RECEPCAO, not its position as in the log
    // list.
    filtro.Departamentos->button(8)->setChecked(true);
    const QString recepcao = report::captureText(filtro.Tela()).texts().join(QLatin1Char('\n'));
    EXPECT_TRUE(recepcao.contains(QStringLiteral("BETO LIMA")));
    EXPECT_FALSE(recepcao.contains(QStringLiteral("ANA SOUZA")));
}

}  // namespace

namespace {

TEST_F(UsuarioExternoFixture, TheBirthdayListNumbersEachMonthFromOneAndTheRecordGoesOutAsJson)
{
    // Ana's code is lower than Beto's but her day is later, so an order by code instead of by day
    // would fail.
    executa("UPDATE USUARIOS SET NASCIMENTO = '1990-03-20' WHERE CODIGO = 5");
    executa("UPDATE USUARIOS SET NASCIMENTO = '1985-03-02' WHERE CODIGO = 6");
    executa("UPDATE USUARIOS SET NASCIMENTO = '1970-07-09' WHERE CODIGO = 9");
    // Clears the date of everyone else, such as user 1, so that just these three can appear.
    executa("UPDATE USUARIOS SET NASCIMENTO = NULL WHERE CODIGO NOT IN (5, 6, 9)");
    TListaUserNasc lista;
    // ORDER BY 6, 7 means the sixth and seventh columns, MES and DIA. The rows of a month must
    // come together for its heading and numbering to work.
    const report::TextCapture c = report::captureText(lista.layout(
        QStringLiteral("select CODIGO, A_NOME, TELEFONE1, CELULAR TELEFONE2, NASCIMENTO, EXTRACT( MONTH FROM Usuarios.NASCIMENTO) "
                       "AS MES,  EXTRACT( DAY FROM Usuarios.NASCIMENTO) AS DIA, EMAIL FROM USUARIOS Usuarios "
                       "WHERE NASCIMENTO IS NOT NULL ORDER BY 6, 7 ASC")));
    const QStringList t = c.texts();
    // March: Beto (day 2) then Ana (day 20), numbered 1 and 2; July: Caio, 1 again.
    const qsizetype marco = t.indexOf(QStringLiteral("Mês: 3")), julho = t.indexOf(QStringLiteral("Mês: 7"));
    ASSERT_GE(marco, 0) << s(t.join('|'));
    ASSERT_GT(julho, marco);
    const qsizetype beto = t.indexOf(QStringLiteral("BETO LIMA")), ana = t.indexOf(QStringLiteral("ANA SOUZA")),
                    caio = t.indexOf(QStringLiteral("CAIO"));
    EXPECT_TRUE(marco < beto && beto < ana && ana < julho && julho < caio) << s(t.join('|'));
    // The slice runs from the March heading up to July's. Both count and contains compare whole
    // entries, so a "1" inside a date or a longer number is not taken for a row number.
    EXPECT_EQ(t.mid(marco, julho - marco).count(QStringLiteral("1")), 1);
    EXPECT_TRUE(t.mid(marco, julho - marco).contains(QStringLiteral("2")));
    EXPECT_TRUE(t.mid(julho).contains(QStringLiteral("1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Listagem de Aniversariantes")));

    TCad_Usuario& u = abre();
    u.abreUsuario(5);
    // The text is compared exactly, with its order and indentation. "store_id" is the department,
    // and both codes go out as strings, not numbers.
    EXPECT_EQ(s(u.RegistroJson()),
              "{\n    \"store_id\":\"7\",\n    \"employee_id\":\"5\",\n    \"name\":\"ANA SOUZA\",\n    \"email\":\"ana@hosp.test\"\n}");
}

}  // namespace
