#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <functional>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <functional>
#include <optional>

#include "administration/BuscaConfiguracao.h"
#include "administration/Cad_Medicos.h"
#include "administration/Cad_Usuario.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "ui_Cad_Usuario.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

TEST(SenhaUsuario, StrengthAndPolicyFollowTheirRules)
{
    const struct {
        const char* senha;
        int pontos;
        const char* palavra;
    } forca[] = {
        {"", 0, "Fraca"},           {"abcdef", 15, "Fraca"},         {"ABCDEF", 40, "Regular"},
        {"abcdefgh1", 50, "Regular"}, {"Abcdef1", 65, "Média"},      {"Ab1!x", 75, "Boa"},
        {"Abcdef1!", 100, "Ótima"},
    };
    for (const auto& c : forca) {
        SCOPED_TRACE(c.senha);
        EXPECT_EQ(TCad_Usuario::PontosSenha(QString::fromUtf8(c.senha)), c.pontos);
        EXPECT_EQ(TCad_Usuario::ForcaSenha(QString::fromUtf8(c.senha)), QString::fromUtf8(c.palavra));
    }
    const QString guardada = geraHashSenha("Abcdefg1", 1000);
    const struct {
        const char* senha;
        const char* recusa;
    } politica[] = {
        {"", "Senha deve possuir no mínimo um núumero"},
        {"12345678", "Senha deve possuir no mínimo uma letra"},
        {"abc12", "Senha deve possuir no mínimo 8 digitos"},
        {"abcdefg1", ""},
        {"!!!!!!!1", ""},
        {"Abcdefg1", "Senha deve ser diferente da antiga"},
        {"ABCDEFG1", ""},
    };
    for (const auto& c : politica) {
        SCOPED_TRACE(c.senha);
        EXPECT_EQ(RecusaSenha(QString::fromUtf8(c.senha), guardada), QString::fromUtf8(c.recusa));
    }
}

class UsuarioFixture : public DadosFixture {
protected:
    QString outrosBancos() const override
    {
        return QStringLiteral("cep=") + tav::test::freshDatabaseFile(QStringLiteral("cep")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (7, 'ENFERMAGEM')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, A_CPF, DEPTO, ATIVO, FUNCAO, SENHA, EXPIRA) "
                "VALUES (5, 'ANA', 'ANA SOUZA', 'ANA', '52998224725', 7, 'S', 'enfermeira', :P0, '2027-01-10')",
                {geraHashSenha("Antiga123", 1000)});
        Sessao().UsuarioEmUso = QStringLiteral("1");
        CarregaAcessos(1);
    }
    void TearDown() override
    {
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    TCad_Usuario& abre()
    {
        janela = std::make_unique<TCad_Usuario>();
        janela->resize(1300, 700);
        janela->show();
        return *janela;
    }
    // The logged-in user as the shared data module knows him.
    static void logaUsuario(int codigo)
    {
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
    }
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        if (auto* d = qobject_cast<ui::DBEdit*>(e)) d->commit();
    }
    std::unique_ptr<TCad_Usuario> janela;
};

TEST_F(UsuarioFixture, ANewUserGetsAHashedPasswordUnderThePolicy)
{
    TCad_Usuario& j = abre();
    Ui::TCad_Usuario& u = *j.m_ui;
    EXPECT_EQ(regra::inteiro(j.Usuarios, "CODIGO"), 1);
    u.BotaoIncluir->click();
    ASSERT_EQ(j.Usuarios->state(), db::State::Insert);
    EXPECT_EQ(regra::data(j.Usuarios, "EXPIRA").date(), QDate::currentDate().addDays(1000));
    digita(u.w_A_CPF, "39053344705");
    digita(u.w_APELIDO, "BETO");
    digita(u.w_A_NOME, "ROBERTO LIMA");
    u.ComboDepto->setCurrentIndex(u.ComboDepto->findText("ENFERMAGEM"));
    Q_EMIT u.ComboDepto->activated(u.ComboDepto->currentIndex());
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Senha deve possuir no mínimo um núumero");
        u.BotaoGravar->click();
    }
    EXPECT_EQ(j.Usuarios->state(), db::State::Insert);
    u.EditSenha->setFocus();
    QTest::keyClicks(u.EditSenha, "segredo12");
    EXPECT_EQ(u.LBS->text(), "Regular");
    u.BotaoGravar->click();
    ASSERT_EQ(j.Usuarios->state(), db::State::Browse);
    const int codigo = regra::inteiro(j.Usuarios, "CODIGO");
    EXPECT_GT(codigo, 1);
    EXPECT_NE(codigo, 5);
    const QString senha = valorGravado(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = %1").arg(codigo)).toString();
    EXPECT_TRUE(ehHashSenha(senha));
    EXPECT_TRUE(confereSenha("segredo12", senha));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = %1").arg(codigo)).toDate(),
              QDate::currentDate().addDays(180));
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DEPTO FROM USUARIOS WHERE CODIGO = %1").arg(codigo)).toInt(), 7);

    // A change that leaves the password entry alone keeps password and expiry.
    j.abreUsuario(5);
    u.BotaoAlterar->click();
    digita(u.w_FUNCAO, "enfermeira chefe");
    u.BotaoGravar->click();
    EXPECT_TRUE(confereSenha("Antiga123", valorGravado("SELECT SENHA FROM USUARIOS WHERE CODIGO = 5").toString()));
    EXPECT_EQ(valorGravado("SELECT EXPIRA FROM USUARIOS WHERE CODIGO = 5").toDate(), QDate(2027, 1, 10));
    EXPECT_EQ(valorGravado("SELECT FUNCAO FROM USUARIOS WHERE CODIGO = 5").toString(), "enfermeira chefe");
    // Retyping the stored password is refused.
    u.BotaoAlterar->click();
    u.EditSenha->setFocus();
    QTest::keyClicks(u.EditSenha, "Antiga123");
    ScriptedMessages m;
    m.expect(MsgKind::Warning, "Senha deve ser diferente da antiga");
    u.BotaoGravar->click();
    EXPECT_EQ(j.Usuarios->state(), db::State::Edit);
}

// The code the window shows on "Incluir" is the next number, not drawn:
// another station may store a user under it first. Each save draws its own,
// and a user made later from a professional ("Gerar Cadastro de Usuário")
// draws the next one after them.
TEST_F(UsuarioFixture, EachNewUserIsSavedUnderAKeyDrawnAtTheInsert)
{
    // The generator stands at the highest code stored (ANA's, 5).
    executa("SET GENERATOR GEN_USUARIO TO 5");
    TCad_Usuario& j = abre();
    Ui::TCad_Usuario& u = *j.m_ui;
    const int antes = 5;
    db::Database outra;
    ligaOutraEstacao(outra);
    const auto novo = [&](const char* cpf, const char* apelido, const std::function<void()>& antesDeGravar) {
        u.BotaoIncluir->click();
        EXPECT_EQ(regra::inteiro(j.Usuarios, "CODIGO"), valorGravado("SELECT GEN_ID(GEN_USUARIO, 0) FROM RDB$DATABASE").toInt() + 1);
        digita(u.w_A_CPF, QLatin1String(cpf));
        digita(u.w_APELIDO, QLatin1String(apelido));
        digita(u.w_A_NOME, QLatin1String(apelido) + QStringLiteral(" DA SILVA"));
        u.ComboDepto->setCurrentIndex(u.ComboDepto->findText("ENFERMAGEM"));
        Q_EMIT u.ComboDepto->activated(u.ComboDepto->currentIndex());
        u.EditSenha->setFocus();
        QTest::keyClicks(u.EditSenha, "segredo12");
        antesDeGravar();
        u.BotaoGravar->click();
        EXPECT_EQ(j.Usuarios->state(), db::State::Browse);
        return regra::inteiro(j.Usuarios, "CODIGO");
    };
    // No message comes: a refused save fails the test here instead of waiting for an answer.
    std::optional<ScriptedMessages> semMensagens(std::in_place);
    // While the first is typed, another station stores a user under the next number.
    const int primeiro = novo("11144477735", "CAIO", [&] {
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) "
                 "VALUES (GEN_ID(GEN_USUARIO, 1), 'OUTRA', 'OUTRA ESTACAO', 'OUTRA', 'S')");
        q.execSQL();
        outra.defaultTransaction()->commit();
    });
    const int segundo = novo("12345678909", "DORA", [] {});
    semMensagens.reset();
    EXPECT_EQ(primeiro, antes + 2);
    EXPECT_EQ(segundo, antes + 3);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = %1").arg(antes + 1)).toString().trimmed(), "OUTRA");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = %1").arg(primeiro)).toString().trimmed(), "CAIO");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT APELIDO FROM USUARIOS WHERE CODIGO = %1").arg(segundo)).toString().trimmed(), "DORA");
    EXPECT_EQ(valorGravado("SELECT GEN_ID(GEN_USUARIO, 0) FROM RDB$DATABASE").toInt(), antes + 3);

    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1) VALUES (3, 'CLINICOS', 1, 1)");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_CPF, A_CREMEB, UFCREMEB, TIPOCONSELHO, UF, A_GRUPOM, ATIVO, CODIGO, A_CODIGO1) "
            "VALUES (900, 'ENZO MOURA', '93541134780', '4321', 'MG', 'CRM', 'MG', 3, 'S', 1, 1)");
    logaUsuario(1);
    TCad_Medicos medicos;
    medicos.abreMedico(900);
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Profissional registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro");
        medicos.GeraUsuario();
    }
    EXPECT_EQ(valorGravado("SELECT CODIGO FROM USUARIOS WHERE MEDICO = 900").toInt(), antes + 4);
}

// A required field left empty is named by the box the user sees, and the
// cursor goes to that box: the department is "Setor", a list.
TEST_F(UsuarioFixture, ARequiredFieldLeftEmptyIsNamedByItsBoxAndTakesTheCursor)
{
    TCad_Usuario& j = abre();
    QApplication::setActiveWindow(&j);
    Ui::TCad_Usuario& u = *j.m_ui;
    const struct {
        const char* vazio;
        const char* rotulo;
        QWidget* caixa;
    } casos[] = {{"A_CPF", "C.P.F.(M.F.)", u.w_A_CPF}, {"APELIDO", "Apelido", u.w_APELIDO}, {"DEPTO", "Setor", u.ComboDepto}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vazio);
        u.BotaoIncluir->click();
        ASSERT_EQ(j.Usuarios->state(), db::State::Insert);
        digita(u.w_A_NOME, "ROBERTO LIMA");
        if (QLatin1String(c.vazio) != QLatin1String("A_CPF")) digita(u.w_A_CPF, "39053344705");
        if (QLatin1String(c.vazio) != QLatin1String("APELIDO")) digita(u.w_APELIDO, "BETO");
        if (QLatin1String(c.vazio) != QLatin1String("DEPTO")) {
            u.ComboDepto->setCurrentIndex(u.ComboDepto->findText("ENFERMAGEM"));
            Q_EMIT u.ComboDepto->activated(u.ComboDepto->currentIndex());
        }
        u.EditSenha->setFocus();
        QTest::keyClicks(u.EditSenha, "segredo12");
        {
            ScriptedMessages m;
            m.expect(MsgKind::Warning, QStringLiteral("Campo '%1' deve").arg(QString::fromUtf8(c.rotulo)));
            u.BotaoGravar->click();
        }
        EXPECT_EQ(j.Usuarios->state(), db::State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), c.caixa);
        j.Usuarios->cancel();
    }
}

TEST_F(UsuarioFixture, DeletionIsRefusedForTheAdministratorAndForUsersWithRecords)
{
    // The administrator without patient records of his own (the demo
    // patients are his): the refusal is the administrator's rule.
    executa("UPDATE PACIENTE SET CODIGO = NULL WHERE CODIGO = 1");
    TCad_Usuario& j = abre();
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Não é permitido a Exclusão do Usuário nº 1");
        EXPECT_THROW(j.Excluir(), db::Abort);
    }
    executa("UPDATE PACIENTE SET CODIGO = 5 WHERE CODIGOPAC = (SELECT MIN(CODIGOPAC) FROM PACIENTE)");
    j.abreUsuario(5);
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Existe ficha de paciente feita pelo Usuário.");
        EXPECT_THROW(j.Excluir(), db::Abort);
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = 5").toInt(), 1);
    executa("UPDATE PACIENTE SET CODIGO = 1 WHERE CODIGO = 5");
    ScriptedMessages m;
    m.expect(MsgKind::Confirmation, "Excluir Registro?", ui::Answer::Yes);
    j.Excluir();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOS WHERE CODIGO = 5").toInt(), 0);
}

TEST_F(UsuarioFixture, TheUsersParametersAreRegisteredOnceAndRead)
{
    TCad_Usuario& j = abre();
    j.abreUsuario(5);
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabParametros);
    {
        ScriptedMessages m;
        m.expect(MsgKind::Information, "Parametros do Usuário Gerados com sucesso!");
        EXPECT_EQ(j.RecuperaParametros(), 43);
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOCONFIG WHERE USUARIO = 5 AND SISTEMA = 'VANTELO'").toInt(), 43);
    EXPECT_EQ(valorGravado("SELECT GRUPO FROM USUARIOCONFIG WHERE USUARIO = 5 AND PARAMETRO = 'ImpEvolucao'").toString(),
              "Prontuário Eletrônic");
    executa("UPDATE USUARIOCONFIG SET VALOR = '99' WHERE USUARIO = 5 AND PARAMETRO = 'AlturaRodapeA4'");
    {
        ScriptedMessages m;
        m.expect(MsgKind::Information, "Parametros do Usuário Gerados com sucesso!");
        EXPECT_EQ(j.RecuperaParametros(), 0);
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOCONFIG WHERE USUARIO = 5").toInt(), 43);
    // A key in other letters is the same key: no second row.
    EXPECT_FALSE(j.IncParametro("Altura", "alturarodapea4", "168", "Impressos"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM USUARIOCONFIG WHERE USUARIO = 5").toInt(), 43);
    Sessao().UsuarioEmUso = QStringLiteral("5");
    logaUsuario(5);
    EsqueceParametrosSessao();
    EXPECT_EQ(LeParametroUsuario("AlturaRodapeA4", "NADA"), "99");
    EXPECT_EQ(LeParametroUsuario("MostrarAbaF11", "NADA"), "S");
    Sessao().UsuarioEmUso = QStringLiteral("1");
    logaUsuario(1);
    // The page shows the user's groups only.
    ASSERT_GT(j.Parametros->Arvore->topLevelItemCount(), 5);
    EXPECT_EQ(j.Parametros->Config->recordCount(), 43);
}

TEST_F(UsuarioFixture, AProfessionalMadeFromAUserTakesTheCouncilOfHisFunction)
{
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1) VALUES (3, 'CLINICOS', 1, 1)");
    TCad_Usuario& j = abre();
    j.abreUsuario(5);
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "registrado com sucesso");
        j.GeraProfissional();
    }
    const int medico = valorGravado("SELECT MEDICO FROM USUARIOS WHERE CODIGO = 5").toInt();
    ASSERT_GT(medico, 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT TIPOCONSELHO FROM MEDICOS WHERE A_MEDICOS = %1").arg(medico)).toString(), "COREN");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = %1").arg(medico)).toString(), "52998224725");
    ScriptedMessages m;
    m.expect(MsgKind::Warning, "Já existe ficha de profissional pare este Usuário.");
    EXPECT_THROW(j.GeraProfissional(), db::Abort);
}

}  // namespace

namespace {

TEST_F(UsuarioFixture, TheUsersListsFollowHimAndKeepTheirRows)
{
    executa("INSERT INTO PARENTESCO (CODIGO, NOME) VALUES (90, 'FILHO(A)')");
    executa("INSERT INTO LOGUSUARIO (INDICE, USUARIO, SISTEMA, ENTRADA) VALUES (9001, 5, 'Vantelo', '2026-12-01 08:00')");
    executa("INSERT INTO LOGUSUARIO (INDICE, USUARIO, SISTEMA, ENTRADA) VALUES (9002, 5, 'OUTRO', '2026-12-02 08:00')");
    executa("INSERT INTO LOGUSUARIO (INDICE, USUARIO, SISTEMA, ENTRADA) VALUES (9003, 1, 'Vantelo', '2026-12-03 08:00')");
    const int paciente = valor("SELECT MIN(CODIGOPAC) FROM PACIENTE").toInt();
    TCad_Usuario& j = abre();
    j.abreUsuario(5);
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabOutros);
    ASSERT_TRUE(j.Acessos->active());
    EXPECT_EQ(j.Acessos->recordCount(), 1);
    EXPECT_EQ(regra::inteiro(j.Acessos, "INDICE"), 9001);
    j.Estoques->append();
    regra::poe(j.Estoques, "ESTOQUE", 3);
    j.Estoques->post();
    EXPECT_EQ(valorGravado("SELECT USUARIO FROM ACESSOESTOQUE WHERE ESTOQUE = 3").toInt(), 5);

    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabDependentes);
    ASSERT_TRUE(j.Dependentes->active());
    j.Dependentes->append();
    regra::poe(j.Dependentes, "PACIENTE", paciente);
    regra::poe(j.Dependentes, "PARENTESCO", 90);
    j.Dependentes->post();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USUARIO FROM PARENTE WHERE PACIENTE = %1").arg(paciente)).toInt(), 5);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT USER1 FROM PARENTE WHERE PACIENTE = %1").arg(paciente)).toInt(), 1);
    EXPECT_EQ(regra::tx(j.Dependentes, "NOME"), "FILHO(A)");
    // Another user shows his own lists.
    j.abreUsuario(1);
    EXPECT_TRUE(j.Dependentes->isEmpty());
}

}  // namespace

namespace {

TEST_F(UsuarioFixture, TheListFiltersByDepartmentSortsAndKeepsEachUsersErrors)
{
    executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (8, 'RECEPCAO')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, DEPTO, ATIVO) VALUES (6, 'BRUNO', 'BRUNO', 'BRUNO', 7, 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, DEPTO, ATIVO) VALUES (7, 'CARLA', 'CARLA', 'CARLA', 8, 'S')");
    TCad_Usuario& j = abre();
    Ui::TCad_Usuario& u = *j.m_ui;
    u.PageControl1->setCurrentWidget(u.TabListagem);
    db::Query* lista = DadosUsuarios()->Usuarios;
    u.ComboFiltro->setCurrentIndex(u.ComboFiltro->findText("ENFERMAGEM"));
    Q_EMIT u.ComboFiltro->activated(u.ComboFiltro->currentIndex());
    EXPECT_FALSE(u.BotaoLimpaFiltro->isHidden());
    QStringList nomes;
    for (lista->first(); !lista->eof(); lista->next()) nomes << regra::tx(lista, "A_NOME");
    EXPECT_EQ(nomes, QStringList({"ANA SOUZA", "BRUNO"}));
    // The first click on a title sorts descending; the filter stays.
    j.OrdenaLista(1);
    nomes.clear();
    for (lista->first(); !lista->eof(); lista->next()) nomes << regra::tx(lista, "A_NOME");
    EXPECT_EQ(nomes, QStringList({"BRUNO", "ANA SOUZA"}));
    j.FiltraLista(-1);
    EXPECT_TRUE(u.BotaoLimpaFiltro->isHidden());
    EXPECT_GE(lista->recordCount(), 4);

    ASSERT_TRUE(lista->locate("CODIGO", {6}));
    u.BotaoIncluirErro->click();
    regra::poe(j.Erros, "ACONTECIDO", "Esqueceu o caixa aberto");
    u.BotaoSalvarErro->click();
    EXPECT_EQ(valorGravado("SELECT CODIGO FROM ERROSUSER").toInt(), 6);
    EXPECT_EQ(valorGravado("SELECT DATA FROM ERROSUSER").toDate(), QDate::currentDate());
    ASSERT_TRUE(lista->locate("CODIGO", {7}));
    EXPECT_TRUE(j.Erros->isEmpty());
}

}  // namespace

namespace {

TEST_F(UsuarioFixture, ThePostalCodeFillsTheAddressFromTheBaseOrTheServiceAndWarnsOfAnotherState)
{
    {
        db::Query q(sgbd->CEP, sgbd->TransCEP);
        q.setSql("INSERT INTO LOG_FAIXA_UF (UFE_SG, UFE_NO) VALUES ('MG', 'Minas Gerais')");
        q.execSQL();
        q.setSql("INSERT INTO CEP (UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP) VALUES ('MG', 'Belo Horizonte', 'Centro', 'Rua das Acácias', '30110000')");
        q.execSQL();
        sgbd->TransCEP->commit();
    }
    tav::nettest::HttpServer servico;
    os::IniFile(pasta.filePath("instalacao.ini")).writeString("cep", "servico", servico.baseUrl());

    TCad_Usuario& j = abre();
    // Known to the base: a new row takes state, town, district and street.
    j.Incluir();
    regra::campo(j.Usuarios, "CEP")->setValue("30110000");
    EXPECT_EQ(regra::tx(j.Usuarios, "UF"), "MG");
    EXPECT_EQ(regra::tx(j.Usuarios, "CIDADE"), "Belo Horizonte");
    EXPECT_EQ(regra::tx(j.Usuarios, "BAIRRO"), "Centro");
    EXPECT_EQ(regra::tx(j.Usuarios, "ENDERECO"), "Rua das Acácias");
    j.Usuarios->cancel();
    // An existing row keeps what it holds; a state the code does not fit is told.
    executa("UPDATE USUARIOS SET UF = 'SP', BAIRRO = 'Vila', ENDERECO = NULL WHERE CODIGO = 5");
    j.abreUsuario(5);
    j.Usuarios->edit();
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "C.E.P. não Compativel com UF");
        regra::campo(j.Usuarios, "CEP")->setValue("30110000");
    }
    EXPECT_EQ(regra::tx(j.Usuarios, "UF"), "SP");
    EXPECT_EQ(regra::tx(j.Usuarios, "BAIRRO"), "Vila");
    EXPECT_EQ(regra::tx(j.Usuarios, "ENDERECO"), "Rua das Acácias");
    EXPECT_EQ(regra::tx(j.Usuarios, "CEP"), "30110000");
    // Unknown to the base: the service's answer overwrites, without accents, in capitals.
    servico.answer({200, R"(meu_callback({"cep": "01001-000", "logradouro": "Praça da Sé", "bairro": "Sé", "localidade": "São Paulo", "uf": "SP"});)"});
    regra::campo(j.Usuarios, "CEP")->setValue("01001000");
    EXPECT_EQ(regra::tx(j.Usuarios, "UF"), "SP");
    EXPECT_EQ(regra::tx(j.Usuarios, "CIDADE"), "SAO PAULO");
    EXPECT_EQ(regra::tx(j.Usuarios, "BAIRRO"), "SE");
    EXPECT_EQ(regra::tx(j.Usuarios, "ENDERECO"), "PRACA DA SE");
    ASSERT_EQ(servico.calls().size(), 1u);
    EXPECT_EQ(servico.calls()[0].rawTarget, "/ws/01001000/json/?callback=meu_callback");
    // Unknown to both: refused, the code stays as it was.
    servico.answer({200, R"(meu_callback({"erro": true});)"});
    ScriptedMessages m;
    m.expect(MsgKind::Information, "CEP Inexistente.");
    EXPECT_THROW(regra::campo(j.Usuarios, "CEP")->setValue("99999999"), db::Abort);
    EXPECT_EQ(regra::tx(j.Usuarios, "CEP"), "01001000");
}

}  // namespace

namespace {

// A user who may only look at the users window (N/N/N there) tries the side
// lists (his own stock restriction, units, dependants, errors) and "Gerar
// Cadastro Profissional" on the administrator: each is refused with the
// rights message and no row changes.
TEST_F(UsuarioFixture, AViewOnlyUserChangesNoListAndMakesNoProfessional)
{
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Cadastro de Usuários', 'N', 'N', 'N')");
    executa("INSERT INTO GRUPOMED (A_GRUPOM, A_NOMEGRUPO, CODIGO, A_CODIGO1) VALUES (3, 'CLINICOS', 1, 1)");
    executa("INSERT INTO PARENTESCO (CODIGO, NOME) VALUES (90, 'FILHO(A)')");
    executa("INSERT INTO ACESSOESTOQUE (INDICE, ESTOQUE, USUARIO) VALUES (1, 3, 5)");
    const int paciente = valor("SELECT MIN(CODIGOPAC) FROM PACIENTE").toInt();
    executa("INSERT INTO PARENTE (ID, USUARIO, PACIENTE, PARENTESCO) VALUES (1, 5, :P0, 90)", {paciente});
    executa("INSERT INTO ERROSUSER (SEQUENCIA, CODIGO, DATA, ACONTECIDO) VALUES (1, 5, CURRENT_DATE, 'atraso')");
    executa("UPDATE USUARIOS SET A_CPF = '11144477735', FUNCAO = 'MEDICO' WHERE CODIGO = 1");
    Sessao().UsuarioEmUso = QStringLiteral("5");
    CarregaAcessos(5);
    const auto retrato = [this] {
        QStringList r;
        for (const char* sql : {"SELECT LIST(INDICE || ':' || ESTOQUE || ':' || USUARIO) FROM ACESSOESTOQUE",
                                "SELECT LIST(ID || ':' || USUARIO || ':' || PACIENTE || ':' || PARENTESCO) FROM PARENTE",
                                "SELECT COUNT(*) FROM ACESSO_UNIDADE", "SELECT LIST(SEQUENCIA || ACONTECIDO) FROM ERROSUSER",
                                "SELECT COUNT(*) FROM MEDICOS", "SELECT LIST(CODIGO || ':' || COALESCE(MEDICO, 0)) FROM USUARIOS"})
            r << valor(QString::fromUtf8(sql)).toString();
        return r.join(QLatin1Char('|'));
    };
    const QString antes = retrato();

    TCad_Usuario& j = abre();
    Ui::TCad_Usuario& u = *j.m_ui;
    const auto tecla = [](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        w->setFocus();
        QTest::keyClick(w, k, m);
        QApplication::processEvents();
    };
    const QString incluir = QStringLiteral("Usuário não tem acesso para incluir.");
    const QString editar = QStringLiteral("Usuário não tem acesso para editar.");
    const QString excluir = QStringLiteral("Usuário não tem acesso para excluir.");
    const struct {
        const char* acao;
        QString mensagem;
        std::function<void()> faz;
        bool confirma = false;
    } casos[] = {
        {"new stock restriction", incluir,
         [&] {
             j.abreUsuario(5);
             u.PageControl1->setCurrentWidget(u.TabOutros);
             tecla(u.GradeEstoques, Qt::Key_Insert);
         }},
        {"change his stock restriction", editar,
         [&] {
             u.GradeEstoques->setCurrentIndex(u.GradeEstoques->dataModel()->index(0, 0));
             u.GradeEstoques->setFocus();
             QTest::keyClicks(u.GradeEstoques, QStringLiteral("9"));
             if (QWidget* ed = u.GradeEstoques->findChild<QWidget*>(QStringLiteral("EditorGrade"))) tecla(ed, Qt::Key_Return);
         }},
        {"delete his stock restriction", excluir,
         [&] {
             u.GradeEstoques->setCurrentIndex(u.GradeEstoques->dataModel()->index(0, 0));
             tecla(u.GradeEstoques, Qt::Key_Delete, Qt::ControlModifier);
         },
         true},
        {"new unit", incluir,
         [&] {
             if (!j.Unidades->active()) j.Unidades->open();
             tecla(u.GradeUnidades, Qt::Key_Insert);
         }},
        {"new dependant", incluir,
         [&] {
             u.PageControl1->setCurrentWidget(u.TabDependentes);
             tecla(u.GradeDependentes, Qt::Key_Insert);
         }},
        {"delete a dependant", excluir,
         [&] {
             u.GradeDependentes->setCurrentIndex(u.GradeDependentes->dataModel()->index(0, 0));
             tecla(u.GradeDependentes, Qt::Key_Delete, Qt::ControlModifier);
         },
         true},
        {"new error of the user", incluir,
         [&] {
             u.PageControl1->setCurrentWidget(u.TabListagem);
             tecla(u.GradeErros, Qt::Key_Insert);
         }},
        {"professional from the administrator", editar,
         [&] {
             u.PageControl1->setCurrentWidget(u.TabCadastro);
             j.abreUsuario(1);
             u.BotaoProfissional->click();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        ScriptedMessages msgs;
        if (c.confirma) msgs.expect(MsgKind::Confirmation, "Excluir o registro?", ui::Answer::Yes);
        msgs.expect(MsgKind::Warning, c.mensagem);
        c.faz();
        msgs.verifyDone();
        EXPECT_EQ(retrato(), antes);
        for (db::DataSet* ds : {j.Usuarios, j.Estoques, j.Unidades, j.Dependentes, j.Erros})
            EXPECT_TRUE(!ds->active() || ds->state() == db::State::Browse);
    }
}

}  // namespace
