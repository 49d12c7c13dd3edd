/*
 * Drives the company window and its parameter frame against a test database, then reads the stored
 * rows back with separate SQL, so that a check does not rely on the window's own datasets. The
 * logged-in user and the rights are global state: the fixture sets them before a window is built
 * and destroys the window before clearing them. Dialogs are scripted with ScriptedMessages, and
 * each expectation is registered before the action that raises it. The tests go from saving the
 * company row, through rights and parameters, to the activities in the financial database and a
 * token request answered by a local HTTP server.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include "administration/BuscaConfiguracao.h"
#include "administration/CatalogoParametros.h"
#include "administration/Empresa.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/net/testing/TestServers.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "ui_Empresa.h"

using tav::test::ScriptedMessages;
using ui::MsgKind;

namespace {

// Starts each test as user 1. User 5 exists too, but the fixture gives it a row in ACESSOSM only
// when a test calls direito.
class EmpresaFixture : public DadosFixture {
protected:
    // Adds a second database as one "name=path" line ended by a newline. The activities test reads
    // its table there, through sgbd->Financeiro.
    QString outrosBancos() const override
    {
        return QStringLiteral("financeiro=") + tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // The parameter tests look for rows whose SISTEMA is 'VANTELO', the upper-case form of
        // this name.
        Arquivos::NomeSistema = QStringLiteral("Vantelo");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (5, 'ANA', 'ANA', 'S')");
        sessao(1);
    }
    void TearDown() override
    {
        // The window goes first, while the session and the database it works with still exist.
        janela.reset();
        Sessao().UsuarioEmUso.clear();
        DadosFixture::TearDown();
    }
    // Sets the current user and loads that user's rights together. After a change to ACESSOSM it
    // has to run again, which is why direito ends with it.
    void sessao(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // User 5's right to change the company window.
    void direito(const char* alterar)
    {
        // Removes whatever rows user 5 has, so repeated calls with "N" and "S" leave a single
        // right in force.
        executa("DELETE FROM ACESSOSM WHERE OPERADOR = 5");
        // Only ALTERAR varies; INCLUIR and EXCLUIR stay 'S'. A refusal seen under direito("N")
        // therefore comes from the missing change right, even when the refused action is a
        // deletion.
        executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Dados da Empresa', 'S', :P0, 'S')",
                {QString::fromLatin1(alterar)});
        sessao(5);
    }
    // The new window is built before the assignment destroys the previous one. A reference
    // returned by an earlier call dangles after the next call.
    TEmpresa& abre()
    {
        janela = std::make_unique<TEmpresa>();
        janela->resize(1300, 700);
        janela->show();
        return *janela;
    }
    std::unique_ptr<TEmpresa> janela;
};

TEST_F(EmpresaFixture, SavesWhatItShowsAndKeepsTheRestOfTheRow)
{
    // TOKENPRONTUARIO must survive the save. The two colours get values that differ from the
    // expected 0 and 255, so a save that skipped them would be noticed.
    executa("UPDATE EMPRESAS SET TOKENPRONTUARIO = 'guardado', CORRELATORIO = '12345', CORRELATORIO1 = '777'");
    TEmpresa& j = abre();
    Ui::TEmpresa& u = *j.m_ui;
    ASSERT_TRUE(u.BotaoAlterar->isEnabled());
    EXPECT_FALSE(u.BotaoGravar->isEnabled());
    u.BotaoAlterar->click();
    ASSERT_EQ(j.Empresa->state(), db::State::Edit);
    EXPECT_TRUE(u.BotaoGravar->isEnabled());

    // Another workstation changes a column this window does not show.
    executa("UPDATE EMPRESAS SET HTML_M = 'outra estação'");

    u.w_ENDERECO->setFocus();
    // Selecting the old address first makes the typed keys replace it instead of being added to
    // it.
    u.w_ENDERECO->selectAll();
    QTest::keyClicks(u.w_ENDERECO, "Avenida Brasil");
    u.w_ENDERECO->commit();
    u.ComboUF->setCurrentIndex(u.ComboUF->findText("MG - MINAS GERAIS"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it by hand to run the window's handler.
    Q_EMIT u.ComboUF->activated(u.ComboUF->currentIndex());
    u.w_ASSINATURA->setCurrentIndex(u.w_ASSINATURA->findText("Não"));
    Q_EMIT u.w_ASSINATURA->activated(u.w_ASSINATURA->currentIndex());
    u.w_EXPCPSGLOSA->click();   // ticked: the exported attendances are denied ("S")
    u.TipoEmpresa3->click();
    regra::poe(j.Empresa, "P_DATAMIN", QDate(2026, 1, 2));
    regra::poe(j.Empresa, "TRAVACONTABIL", QDate(2026, 11, 30));
    // "Cor dos Relatórios" on black is stored (0), "Cor Listras" red is 255 ($000000FF).
    j.escolheCorBox(0, QColor(0, 0, 0));
    // The first argument picks the column: 0 ends up in CORRELATORIO and 1 in CORRELATORIO1, both
    // stored as decimal text.
    j.escolheCorBox(1, QColor(255, 0, 0));
    j.escolheCorTexto("CORTITULO", QColor(255, 0, 0));
    // Colours set by column name are stored as text. Pure red has a name and becomes clRed; 1, 2,
    // 3 has none and becomes $00030201, with blue first and red in the lowest byte.
    j.escolheCorTexto("CORDBGRID", QColor(1, 2, 3));
    // Unequal sides would reveal swapped width and height, and pure blue would reveal swapped red
    // and blue channels when the stored picture is decoded.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    j.poeLogo(logo);
    u.BotaoGravar->click();
    EXPECT_EQ(j.Empresa->state(), db::State::Browse);

    EXPECT_EQ(valorGravado("SELECT ENDERECO FROM EMPRESAS").toString(), "Avenida Brasil");
    EXPECT_EQ(valorGravado("SELECT UF FROM EMPRESAS").toString(), "MG");
    EXPECT_EQ(valorGravado("SELECT ASSINATURA FROM EMPRESAS").toString(), "N");
    EXPECT_EQ(valorGravado("SELECT EXPCPSGLOSA FROM EMPRESAS").toString(), "S");
    EXPECT_EQ(valorGravado("SELECT TIPOEMPRESA FROM EMPRESAS").toString(), "3");
    EXPECT_EQ(valorGravado("SELECT P_DATAMIN FROM EMPRESAS").toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(valorGravado("SELECT TRAVACONTABIL FROM EMPRESAS").toDate(), QDate(2026, 11, 30));
    EXPECT_EQ(valorGravado("SELECT CORRELATORIO FROM EMPRESAS").toString(), "0");
    EXPECT_EQ(valorGravado("SELECT CORRELATORIO1 FROM EMPRESAS").toString(), "255");
    EXPECT_EQ(valorGravado("SELECT CORTITULO FROM EMPRESAS").toString(), "clRed");
    EXPECT_EQ(valorGravado("SELECT CORDBGRID FROM EMPRESAS").toString(), "$00030201");
    const QImage lido = QImage::fromData(valorGravado("SELECT LOGO FROM EMPRESAS").toByteArray());
    // "BM" is the signature that opens a BMP file, so this fixes the stored format and not just
    // the pixels.
    EXPECT_EQ(valorGravado("SELECT LOGO FROM EMPRESAS").toByteArray().left(2), "BM");
    EXPECT_EQ(lido.size(), QSize(4, 3));
    EXPECT_EQ(lido.pixelColor(1, 1), QColor(0, 0, 255));
    // What the window does not show stays as it was, another station's change included.
    EXPECT_EQ(valorGravado("SELECT TOKENPRONTUARIO FROM EMPRESAS").toString(), "guardado");
    // This column changed after the window had read its row. A save that wrote every column back
    // would restore the older text here.
    EXPECT_EQ(valorGravado("SELECT HTML_M FROM EMPRESAS").toString(), "outra estação");
    EXPECT_EQ(valorGravado("SELECT RAZAOSOCIAL FROM EMPRESAS").toString(), "Hospital Demonstração Ltda");
}

TEST_F(EmpresaFixture, RightsDecideTheChangeAndComingBackKeepsTheTyping)
{
    // A null alterar means logging in without touching ACESSOSM. User 1 may edit with no row
    // inserted here, while user 5 follows the ALTERAR value.
    const struct {
        int usuario;
        const char* alterar;
        bool pode;
    } casos[] = {{1, nullptr, true}, {5, "N", false}, {5, "S", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        if (c.alterar) direito(c.alterar);
        else sessao(c.usuario);
        TEmpresa& j = abre();
        EXPECT_EQ(j.m_ui->BotaoAlterar->isEnabled(), c.pode);
        // isHidden looks at the widget's own flag. isVisible would also be false for a box that
        // merely sits on a tab page not in front.
        EXPECT_EQ(!j.m_ui->w_SENHASMTP->isHidden(), c.pode);
        if (!c.pode) {
            ScriptedMessages m;
            m.expect(MsgKind::Warning, "Usuário não tem acesso para editar.");
            // Calling the method directly goes round the disabled button, so the method must check
            // the right itself: it warns, throws db::Abort and leaves the dataset in Browse.
            EXPECT_THROW(j.escolheCorBox(0, QColor(0, 128, 0)), db::Abort);
            EXPECT_EQ(j.Empresa->state(), db::State::Browse);
        }
    }
    sessao(1);
    TEmpresa& j = abre();
    j.Alterar();
    j.m_ui->w_BAIRRO->selectAll();
    QTest::keyClicks(j.m_ui->w_BAIRRO, "Savassi");
    j.m_ui->w_BAIRRO->commit();
    // Ativa stands for coming back to the window. With an edit in progress it must not reload the
    // row, or the typed district would be lost.
    j.Ativa();
    EXPECT_EQ(j.Empresa->state(), db::State::Edit);
    EXPECT_EQ(regra::tx(j.Empresa, "BAIRRO"), "Savassi");
    j.Cancelar();
    // Cancelling returns to the stored district, which shows that the typing had not been written
    // to the table.
    EXPECT_EQ(regra::tx(j.Empresa, "BAIRRO"), "Centro");
}

TEST_F(EmpresaFixture, RecoveryRegistersTheCatalogueOnceAndKeepsWhatWasSet)
{
    // The three lists add up to 817 entries, 26 more than the 791 rows created below, because a
    // key met again gets no second row. Changing the catalogue means updating these counts and the
    // 791 used throughout the test.
    EXPECT_EQ(ParametrosComuns().size(), 111);
    EXPECT_EQ(ParametrosKorvantelo2().size(), 388);
    EXPECT_EQ(ParametrosVantelo().size(), 318);
    // Starts from an empty table, so the number of rows and the number of created items have to
    // agree.
    executa("DELETE FROM EMPRESACONFIG");
    TEmpresa& j = abre();
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabParametros);
    {
        ScriptedMessages m;
        m.expect(MsgKind::Information, "Parametros Gerados com sucesso!\r791 itens criados,");
        EXPECT_EQ(j.RecuperaParametros(), 791);
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG WHERE SISTEMA = 'VANTELO'").toInt(), 791);
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'PAPELRECEITA'").toString(), "A5");
    // The expected group is exactly 20 characters long and ends in mid-word: the group is stored
    // shortened.
    EXPECT_EQ(valorGravado("SELECT GRUPO FROM EMPRESACONFIG WHERE PARAMETRO = 'PAPELRECEITA'").toString(), "Relatórios e Impress");
    // Met in two lists: the first one's default, the later one's description and group.
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'BOLETIMCIRURGIANOME'").toString(), "N");
    EXPECT_EQ(valorGravado("SELECT DESCRICAO FROM EMPRESACONFIG WHERE PARAMETRO = 'BOLETIMCIRURGIANOME'").toString(),
              "Boletim Cirurgico - permitir edição do campo nome da cirurgia");
    EXPECT_EQ(valorGravado("SELECT GRUPO FROM EMPRESACONFIG WHERE PARAMETRO = 'MUDARCOREXTRA'").toString(), "Atendimento Médico");
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'WEBSERVICEPD'").toString(), "N");
    // USER1 holds the user who created the row, here user 1 from SetUp.
    EXPECT_EQ(valorGravado("SELECT USER1 FROM EMPRESACONFIG WHERE PARAMETRO = 'WEBSERVICEPD'").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT DESCRICAO FROM EMPRESACONFIG WHERE PARAMETRO = 'WEBSERVICEPD'").toString(),
              "Endereço para Prontuário Digital (Assinatura Avançada)");
    // The survey service's switch and key: registered without a value.
    EXPECT_EQ(valorGravado("SELECT DESCRICAO FROM EMPRESACONFIG WHERE PARAMETRO = 'TOKENSOLUCX'").toString(),
              "Integração com SOLUCX - TOKEN");
    EXPECT_TRUE(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'SOLUCX'").isNull() ||
                valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'SOLUCX'").toString().isEmpty());

    // A value the administrator set stays; an emptied one gets its default; nothing new.
    executa("UPDATE EMPRESACONFIG SET VALOR = '7' WHERE PARAMETRO = 'INICIOPRESCRICAO'");
    executa("UPDATE EMPRESACONFIG SET VALOR = NULL WHERE PARAMETRO = 'PAPELRECEITA'");
    {
        ScriptedMessages m;
        m.expect(MsgKind::Information, "\r0 itens criados,");
        // The result counts created rows only. PAPELRECEITA gets its default back in this run and
        // still does not count.
        EXPECT_EQ(j.RecuperaParametros(), 0);
    }
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'INICIOPRESCRICAO'").toString(), "7");
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE PARAMETRO = 'PAPELRECEITA'").toString(), "A5");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG").toInt(), 791);

    // The page: "Todos" and the groups; the search finds by key whatever the case.
    TBuscaConfiguracao& p = *j.Parametros;
    ASSERT_GT(p.Arvore->topLevelItemCount(), 30);
    EXPECT_EQ(p.Arvore->topLevelItem(0)->text(0), "Todos");
    p.Busca->setText("prescr");
    // The timer slot is called by hand so the test does not wait for real time. The typed text
    // needs several ticks before the search runs, and eleven are enough; after the box is cleared,
    // further down, a single tick restores the full list.
    for (int i = 0; i < 11; ++i) p.TemporizadorTimer();
    QStringList achados;
    for (p.Config->first(); !p.Config->eof(); p.Config->next()) achados << regra::tx(p.Config, "PARAMETRO");
    EXPECT_TRUE(achados.contains("INICIOPRESCRICAO"));
    EXPECT_TRUE(achados.contains("INTERVALOPRESCRICAO"));
    EXPECT_FALSE(achados.contains("PAPELRECEITA"));
    // A title clicked twice: descending, then ascending again.
    p.TituloClick(0);
    p.Config->first();
    const QString primeiroDesc = regra::tx(p.Config, "PARAMETRO");
    p.TituloClick(0);
    p.Config->first();
    // The first click gave the highest key at the top, so after the second click the first key
    // must compare lower.
    EXPECT_LT(regra::tx(p.Config, "PARAMETRO"), primeiroDesc);
    p.Busca->clear();
    p.TemporizadorTimer();
    EXPECT_EQ(p.Config->recordCount(), 791);
}

TEST_F(EmpresaFixture, AParameterEditedHereReachesTheReadersAndRightsAreChecked)
{
    executa("DELETE FROM EMPRESACONFIG");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR, GRUPO) VALUES ('VANTELO', 'PAPELRECEITA', 'A5', 'Relatorios')");
    CacheParametros cache;
    // The cache is a local object installed globally, so it has to be uninstalled with nullptr
    // before the test returns.
    setCacheParametros(&cache);
    cache.CarregaVetorConfig();
    // The key is asked for in mixed case and stored in upper case, so the lookup ignores case.
    EXPECT_EQ(LeParametroSistema("VANTELO", "PapelReceita"), "A5");

    TEmpresa& j = abre();
    j.m_ui->PageControl1->setCurrentWidget(j.m_ui->TabParametros);
    TBuscaConfiguracao& p = *j.Parametros;
    // With a single row the cursor can only be on PAPELRECEITA, and the edit below needs no
    // locate.
    ASSERT_EQ(p.Config->recordCount(), 1);
    p.Config->edit();
    regra::poe(p.Config, "VALOR", "A4");
    p.Config->post();
    // The table readers see it at once; the start-up cache at its next load.
    EXPECT_EQ(LeParametroSistema("VANTELO", "PapelReceita"), "A4");
    EXPECT_EQ(LeParametro("PapelReceita"), "A5");
    cache.CarregaVetorConfig();
    EXPECT_EQ(LeParametro("PapelReceita"), "A4");
    // The test sets only VALOR; the post itself fills in the user and the date of the change.
    EXPECT_EQ(valorGravado("SELECT USER2 FROM EMPRESACONFIG").toInt(), 1);
    EXPECT_FALSE(valorGravado("SELECT DATAUSER2 FROM EMPRESACONFIG").isNull());
    setCacheParametros(nullptr);

    // The same key in other letters is refused; "XXX" deletes a key.
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Parametro já cadastrado: papelreceita");
        p.Config->append();
        regra::poe(p.Config, "PARAMETRO", "papelreceita");
        EXPECT_ANY_THROW(p.Config->post());
        // The refused post leaves the new row pending, and cancel drops it before the dataset is
        // used again.
        p.Config->cancel();
    }
    // False means that no row was added, here because the key exists in other letters. The call
    // with "XXX" below returns true although it removes the row.
    EXPECT_FALSE(j.IncParametro("Papel", "papelReceita", "A5", "Relatorios"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG").toInt(), 1);
    EXPECT_TRUE(j.IncParametro("Papel", "PAPELRECEITA", "XXX", "Relatorios"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG").toInt(), 0);

    // Without the change right: additions pass, a change or a deletion is refused,
    // a password is not shown.
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'TIPOPAPEL', '')");
    executa("INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, VALOR) VALUES ('VANTELO', 'FTP_SENHA', 'segredo')");
    // The two rows went in by direct SQL, so the list is loaded again before locate can find them.
    p.mostraTodos();
    ASSERT_TRUE(p.Config->locate("PARAMETRO", {"FTP_SENHA"}));
    EXPECT_FALSE(p.ocultaValor(p.Config->recNo()));
    direito("N");
    p.mostraTodos();
    ASSERT_TRUE(p.Config->locate("PARAMETRO", {"FTP_SENHA"}));
    // The window was opened under user 1 and is still the same one: hiding follows the rights now
    // loaded, not those at opening time.
    EXPECT_TRUE(p.ocultaValor(p.Config->recNo()));
    ASSERT_TRUE(p.Config->locate("PARAMETRO", {"TIPOPAPEL"}));
    // The same user still sees this value, so hiding depends on the key and not only on the right.
    EXPECT_FALSE(p.ocultaValor(p.Config->recNo()));
    ScriptedMessages m;
    m.expect(MsgKind::Warning, "Usuário não tem acesso para editar.");
    // -1 tells a refusal apart from 0, a run that had nothing to add. The keys missing from the
    // table are still added: PAPELRECEITA, deleted above with "XXX", is found again just below.
    EXPECT_EQ(j.RecuperaParametros(), -1);
    m.verifyDone();
    p.mostraTodos();
    ASSERT_TRUE(p.Config->locate("PARAMETRO", {"PAPELRECEITA"}));
    // EXCLUIR is 'S' for this user, so the deletion is refused for lack of the change right.
    m.expect(MsgKind::Warning, "Usuário não tem acesso para excluir.");
    EXPECT_ANY_THROW(p.Config->remove());
    EXPECT_GT(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG WHERE PARAMETRO = 'PAPELRECEITA'").toInt(), 0);
}

TEST_F(EmpresaFixture, TheInsurerFrameKeepsItsSystemNameAndOneRowPerKey)
{
    // The frame works here without the company window. LoadParametro gives it the system name
    // under which its rows are read and stored.
    TBuscaConfiguracao f;
    f.show();
    f.LoadParametro("CONVENIO12");
    EXPECT_TRUE(f.IncParametro("Código na operadora", "CodigoPrestador", "123", "Faturamento"));
    // Same key in other letters: no second row. The spelling CodigoPrestador and the value 123
    // stay from the first call, while the description is replaced by the new one.
    EXPECT_FALSE(f.IncParametro("Código do prestador", "CODIGOPRESTADOR", "999", "Faturamento"));
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM EMPRESACONFIG WHERE UPPER(SISTEMA) = 'CONVENIO12'").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT PARAMETRO FROM EMPRESACONFIG WHERE SISTEMA = 'CONVENIO12'").toString(), "CodigoPrestador");
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EMPRESACONFIG WHERE SISTEMA = 'CONVENIO12'").toString(), "123");
    EXPECT_EQ(valorGravado("SELECT DESCRICAO FROM EMPRESACONFIG WHERE SISTEMA = 'CONVENIO12'").toString(), "Código do prestador");
    // A row added by hand belongs to the frame's system name.
    f.Config->append();
    regra::poe(f.Config, "PARAMETRO", "Lote");
    f.Config->post();
    EXPECT_EQ(valorGravado("SELECT SISTEMA FROM EMPRESACONFIG WHERE PARAMETRO = 'Lote'").toString(), "CONVENIO12");
    f.MostraArvore();
    ASSERT_EQ(f.Arvore->topLevelItemCount(), 2);
    f.ArvoreClick(f.Arvore->topLevelItem(1));
    EXPECT_EQ(f.Titulo->text(), "Parametros ( Faturamento)");
    // The system has two rows by now, but Lote has no group and is left out when Faturamento is
    // chosen.
    EXPECT_EQ(f.Config->recordCount(), 1);
}

TEST_F(EmpresaFixture, ActivitiesAreStoredAsDigitsWithTheFirstLetterOfTheirKind)
{
    TEmpresa& j = abre();
    j.m_ui->PageControl2->setCurrentWidget(j.m_ui->TabContabil);
    // The activities dataset is open only while its page is in front; going back to the basic page
    // closes it, as the last check shows.
    ASSERT_TRUE(j.Atividades->active());
    {
        ScriptedMessages m;
        m.expect(MsgKind::Warning, "Informe os 7 dígitos");
        j.Atividades->append();
        // Only digits count: 86.10-1 has five and is refused, while 86.10-1-02 has seven and is
        // stored as 8610102.
        regra::poe(j.Atividades, "CODIGO", "86.10-1");
        regra::poe(j.Atividades, "DESCRICAO", "Hospital");
        EXPECT_ANY_THROW(j.Atividades->post());
    }
    // No second append: the refused row is still being inserted and keeps its description, so
    // correcting the code is enough.
    regra::poe(j.Atividades, "CODIGO", "86.10-1-02");
    regra::poe(j.Atividades, "TIPO", "Secundária");
    j.Atividades->post();
    // The kind "Secundária" is stored as its first letter, in the financial database and not in
    // the main one.
    EXPECT_EQ(valorGravadoEm(*sgbd->Financeiro, "SELECT TIPO FROM CNES_EMPRESA WHERE CODIGO = '8610102'").toString(), "S");
    j.m_ui->PageControl2->setCurrentWidget(j.m_ui->TabBasico);
    EXPECT_FALSE(j.Atividades->active());
}

TEST_F(EmpresaFixture, TheTokenLoginStoresWhatFollowsThe44thCharacter)
{
    tav::nettest::HttpServer servico;
    // The service address comes from this file, so it is pointed at the local server before the
    // window is opened.
    os::IniFile(pasta.filePath("instalacao.ini")).writeString("triagem", "endereco", servico.baseUrl());
    TEmpresa& j = abre();
    // With parentheses this is 44 times 'x'; braces would build a two-character string. The answer
    // is then 53 characters long and the last nine are the token.
    const std::string cabeca(44, 'x');
    servico.answer({200, cabeca + "TOKEN-123"});
    j.TokenLogin();
    EXPECT_EQ(valorGravado("SELECT TOKEN FROM EMPRESAS").toString(), "TOKEN-123");
    // Stops here unless exactly one request arrived, since the next lines index the first call.
    ASSERT_EQ(servico.calls().size(), 1u);
    EXPECT_EQ(servico.calls()[0].path, "/salus/api/access/connect");
    EXPECT_EQ(servico.calls()[0].body,
              "{\n\"Username\": \"administrador\",\n\"Password\": \"k907254$\",\n\"Unitid\": 1\n}");
    // A short answer stores an empty token; a refused one changes nothing.
    servico.answer({200, "curto"});
    j.TokenLogin();
    // COALESCE accepts either NULL or empty text. The five characters of the answer end before
    // position 44, so nothing is left to store and the earlier token is replaced.
    EXPECT_EQ(valorGravado("SELECT COALESCE(TOKEN, '') FROM EMPRESAS").toString(), "");
    executa("UPDATE EMPRESAS SET TOKEN = 'antes'");
    j.Ativa();
    servico.answer({500, "erro"});
    ScriptedMessages m;
    m.expect(MsgKind::Error, "Atenção ocorreu um na autenticação ");
    j.TokenLogin();
    EXPECT_EQ(valorGravado("SELECT TOKEN FROM EMPRESAS").toString(), "antes");
}

}  // namespace
