#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

namespace {

class DadosTest : public ProgramaFixture {
protected:
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + tav::test::freshDatabaseFile() + "\n");
        cria();
    }
    void TearDown() override
    {
        dados.reset();
        ProgramaFixture::TearDown();
    }
    TDados& criaDados()
    {
        dados = std::make_unique<TDados>();
        setDados(dados.get());
        dados->DataModuleCreate();
        return *dados;
    }
    std::unique_ptr<TDados> dados;
};

TEST_F(DadosTest, GridColoursComeFromTheCompanyRow)
{
    const QColor realce = QGuiApplication::palette().color(QPalette::Highlight);
    struct Caso {
        const char* grid;
        const char* tit;
        const char* titulo;
        const char* selecao;
        QColor esperadas[4];
    } casos[] = {
        {nullptr, nullptr, nullptr, nullptr, {ui::colorFromNumber(0xECECEC), ui::colorFromNumber(0xF0CAA6), ui::colorFromNumber(0x800000), realce}},
        {"   ", nullptr, "clRed", nullptr, {ui::colorFromNumber(0xECECEC), ui::colorFromNumber(0xF0CAA6), QColor(255, 0, 0), realce}},
        {"$000000FF", "clWhite", "clNavy", "clLime", {QColor(255, 0, 0), QColor(255, 255, 255), QColor(0, 0, 128), QColor(0, 255, 0)}},
        {"clWhite", "clWhite", "clWhite", "verde-limão", {ui::colorFromNumber(0xECECEC), ui::colorFromNumber(0xF0CAA6), ui::colorFromNumber(0x800000), realce}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo ? c.titulo : "(vazio)");
        db::Query upd(sgbd->Fatura, sgbd->TransFatura);
        upd.setSql("UPDATE EMPRESAS SET CORDBGRID = :A, CORDBGRIDTIT = :B, CORTITULO = :C, CORSELECAO = :D");
        upd.setParam("A", c.grid ? QVariant(QString::fromUtf8(c.grid)) : QVariant());
        upd.setParam("B", c.tit ? QVariant(QString::fromUtf8(c.tit)) : QVariant());
        upd.setParam("C", c.titulo ? QVariant(QString::fromUtf8(c.titulo)) : QVariant());
        upd.setParam("D", c.selecao ? QVariant(QString::fromUtf8(c.selecao)) : QVariant());
        upd.execSQL();
        sgbd->TransFatura->commit();
        TDados& d = criaDados();
        EXPECT_EQ(d.CorDBGrid, c.esperadas[0]);
        EXPECT_EQ(d.CorDBGridTit, c.esperadas[1]);
        EXPECT_EQ(d.CorTitulo, c.esperadas[2]);
        EXPECT_EQ(d.CorSelecao, c.esperadas[3]);
        EXPECT_TRUE(DadosEmpresa()->Empresas->active());
    }
}

TEST_F(DadosTest, CreationOpensOnlyTheCompaniesAndSetsTheLocalFiles)
{
    criaDados();
    EXPECT_TRUE(DadosEmpresa()->Empresas->active());
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName("CODIGO")->asInteger(), 1);
    ASSERT_TRUE(Arquivos::IniConfig);
    EXPECT_EQ(Arquivos::IniConfig->readString("sgbd", "usuario"), "SYSDBA");
    EXPECT_TRUE(Arquivos::IniMed->readString("colunas", "1").isEmpty());
    EXPECT_EQ(Arquivos::NomeSistema, "Vantelo");
}

TEST_F(DadosTest, NoMainDatabaseGoesToTheGlobalHandlerWithoutStoppingCreation)
{
    sgbd->Fatura->setDatabaseName(pasta.filePath("nao-ha.fdb"));
    tav::test::ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Erro tentando encontrar/abrir o arquivo de Banco de Dados", ui::Answer::No);
    ui::setExceptionHandler([this](std::exception_ptr e) { sgbd->ControleDeErroException(e); });
    TDados& d = criaDados();
    ui::setExceptionHandler(nullptr);
    EXPECT_FALSE(DadosEmpresa()->Empresas->active());
    EXPECT_EQ(d.CorTitulo, ui::colorFromNumber(0x800000));
}

TEST_F(DadosTest, AfterPostCommitsAndStandsOnTheSameRowReadAgain)
{
    TDados& d = criaDados();
    db::DataSet ds(sgbd->Fatura, sgbd->TransFatura);
    ds.setSql("SELECT CODIGO, NOME FROM USUARIOS ORDER BY NOME");
    ds.setInsertSql("INSERT INTO USUARIOS (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
    ds.setModifySql("UPDATE USUARIOS SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    ds.keyFields = "CODIGO";
    ds.generatorField = {"CODIGO", "GEN_USUARIO", 1, db::DataSet::GeneratorField::Apply::OnPost};
    ds.afterPost = [](db::DataSet& x) { TDados::PacienteAfterPost(x); };
    ds.open();
    for (const char* nome : {"MARIA", "BRUNO", "ZECA"}) {
        ds.append();
        ds.fieldByName("NOME")->setValue(nome);
        ds.post();
    }
    // BRUNO sorts before ADMINISTRADOR's successors: the reopened rows have another order.
    ds.locate("NOME", {"MARIA"});
    ds.edit();
    ds.fieldByName("NOME")->setValue("AMANDA");
    ds.post();
    EXPECT_EQ(ds.fieldByName("NOME")->asString(), "AMANDA");
    EXPECT_EQ(ds.recNo(), 1);   // ADMINISTRADOR, AMANDA, BRUNO, ZECA

    // The retaining commit made it visible to another attachment.
    db::Database outra;
    outra.setDatabaseName(sgbd->Fatura->databaseName());
    outra.setUserName("SYSDBA");
    db::Query q(&outra, outra.defaultTransaction());
    q.setSql("SELECT COUNT(*) FROM USUARIOS WHERE NOME IN ('AMANDA', 'BRUNO', 'ZECA')");
    q.open();
    EXPECT_EQ(q.field(0)->asInteger(), 3);
    (void)d;
}

}  // namespace
