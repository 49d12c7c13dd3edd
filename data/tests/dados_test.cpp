/*
 * Checks the data module on a new database file: the colours it takes from the company row, what
 * its creation opens, the statements its datasets get, creation without a database, and the step
 * after a post. The fixture writes config.ini and calls cria() before a test body runs. Each test
 * then makes its module through criaDados(), often after changing the database or its name, since
 * creation is what reads them. The module is reached both by the returned reference and through
 * globals such as DadosEmpresa(), so only one is current at a time.
 */
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <string>

#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/Catalogo.h"
#include "data/DadosUsuarios.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

namespace {

class DadosTest : public ProgramaFixture {
protected:
    // The ini has to be in the folder before cria() runs, and the folder belongs to the base
    // fixture, hence this order.
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + tav::test::freshDatabaseFile() + "\n");
        cria();
    }
    void TearDown() override
    {
        // Left to the member's destructor, the module would outlive the base TearDown. It is
        // destroyed here, while what the base fixture holds is still there.
        dados.reset();
        ProgramaFixture::TearDown();
    }
    // May be called again within a test: the new module is constructed first, then the assignment
    // destroys the former, so references from an earlier call are dead afterwards. The global
    // pointer is set before DataModuleCreate, so code run by the creation can already reach the
    // module through it.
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
    // The default selection colour depends on the palette in use, so it is read here and not
    // written as a fixed number.
    const QColor realce = QGuiApplication::palette().color(QPalette::Highlight);
    // Four column texts, null standing for SQL NULL, then the colours expected in the same order.
    // Nulls and blanks give the default of that colour alone: in the second case clRed still
    // counts beside a blank grid colour. An unreadable name gives up all four: in the last case
    // "verde-limão" brings back the defaults although the other three say clWhite. In "$000000FF"
    // the lowest byte is red, hence 255, 0, 0.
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
        // Without a WHERE, every company row gets the colours, so it does not matter which one the
        // module reads.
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
        // Holds for the unreadable colour too: it costs the colours, not the open company dataset.
        EXPECT_TRUE(DadosEmpresa()->Empresas->active());
    }
}

TEST_F(DadosTest, CreationOpensOnlyTheCompaniesAndSetsTheLocalFiles)
{
    criaDados();
    EXPECT_TRUE(DadosEmpresa()->Empresas->active());
    EXPECT_EQ(DadosEmpresa()->Empresas->fieldByName("CODIGO")->asInteger(), 1);
    // Fatal, as the next line goes through the pointer.
    ASSERT_TRUE(Arquivos::IniConfig);
    EXPECT_EQ(Arquivos::IniConfig->readString("sgbd", "usuario"), "SYSDBA");
    EXPECT_TRUE(Arquivos::IniMed->readString("colunas", "1").isEmpty());
    EXPECT_EQ(Arquivos::NomeSistema, "Vantelo");
}

// As one std::string the lists compare line by line, in order, and gtest prints them as readable
// text when they differ.
std::string dadosLinhas(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

// Every query of a module with its statements and which of the columns its
// statements and the catalogue name it declares required, one line each.
QStringList dadosRetrato(TDados& d)
{
    // Takes every word in capitals, so SQL keywords and table names come along: "WHERE A_DATA =
    // :OLD_A_DATA" gives WHERE, A_DATA and OLD_A_DATA. The extra ones do no harm, since a field
    // made for an undeclared name is not required and leaves no mark.
    static const QRegularExpression coluna(QStringLiteral("\\b[A-Z_][A-Z0-9_]*\\b"));
    QStringList r;
    for (db::Query* q : d.findChildren<db::Query*>()) {
        QStringList linha{q->objectName(), q->sql().join(QLatin1Char('|'))};
        QStringList colunas;
        for (const CampoDeclarado& c : CamposDeclaradosConsulta(q->objectName())) colunas << c.nome;
        // Only datasets carry the four further statements; a plain query's line has its name, its
        // text and its marks.
        if (auto* ds = qobject_cast<db::DataSet*>(q))
            for (const QStringList* l : {&ds->insertSql(), &ds->modifySql(), &ds->deleteSql(), &ds->refreshSql()}) {
                linha << l->join('|');
                for (const QRegularExpressionMatch& m : coluna.globalMatch(l->join(' '))) colunas << m.captured();
            }
        colunas.removeDuplicates();
        // Declared fields are found (or made, not required) by their name.
        for (const QString& c : colunas)
            if (q->addField(c)->required) linha << QStringLiteral("!") + c;
        r << linha.join(QStringLiteral(" # "));
    }
    // Sorted, so two modules compare by content and not by the order in which their children are
    // found.
    r.sort();
    return r;
}

// The statements a module's datasets get are worked out once for the
// process; each module still gets its own, as its definitions give them,
// whatever the modules before it did to theirs.
TEST_F(DadosTest, EachModuleGetsTheStatementsOfItsDefinitionsWhateverTheOneBeforeDidToItsOwn)
{
    TDados& primeiro = criaDados();
    // Taken before anything is changed, as the measure for the second module.
    const QStringList retrato = dadosRetrato(primeiro);
    // Worked out from the holidays' definition: key A_DATA given by the
    // program, the four columns, every statement.
    db::DataSet& feriados = *DadosEmpresa()->Feriados;
    EXPECT_EQ(dadosLinhas(feriados.sql()), dadosLinhas({"SELECT * FROM FERIADO ", "ORDER BY A_DATA", "DESC"}));
    EXPECT_EQ(dadosLinhas(feriados.insertSql()),
              dadosLinhas({"INSERT INTO FERIADO (A_DATA, A_NOME, CODIGO, MENSAGEM)", "VALUES (:A_DATA, :A_NOME, :CODIGO, :MENSAGEM)"}));
    // The key is among the columns set, while the row is found by its old value, so a holiday can
    // be moved to another date. The refresh below looks for the new one.
    EXPECT_EQ(dadosLinhas(feriados.modifySql()), dadosLinhas({"UPDATE FERIADO SET A_DATA = :A_DATA, A_NOME = :A_NOME, CODIGO = :CODIGO, MENSAGEM = :MENSAGEM",
                                                 "WHERE A_DATA = :OLD_A_DATA"}));
    EXPECT_EQ(dadosLinhas(feriados.deleteSql()), dadosLinhas({"DELETE FROM FERIADO", "WHERE A_DATA = :OLD_A_DATA"}));
    EXPECT_EQ(dadosLinhas(feriados.refreshSql()), dadosLinhas({"SELECT * FROM FERIADO", "WHERE A_DATA = :A_DATA"}));
    EXPECT_TRUE(feriados.addField(QStringLiteral("A_DATA"))->required);
    EXPECT_FALSE(feriados.addField(QStringLiteral("A_NOME"))->required);
    // The departments' query: its text, and its key declared required.
    db::Query& depto = *DadosEmpresa()->Depto;
    EXPECT_EQ(dadosLinhas(depto.sql()), dadosLinhas({"select * from DEPTO", "ORDER BY NOME", "ASC"}));
    EXPECT_TRUE(depto.addField(QStringLiteral("DEPTO"))->required);
    EXPECT_FALSE(depto.addField(QStringLiteral("NOME"))->required);

    // Callers rewrite lines of the datasets and their statements.
    for (db::Query* q : primeiro.findChildren<db::Query*>()) {
        q->setSqlLine(0, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        if (auto* ds = qobject_cast<db::DataSet*>(q)) {
            // These accessors hand out the dataset's own lists, so the writes stay in it. Lists
            // shared between modules would carry them over to the second one.
            ds->insertSql() << QStringLiteral("RETURNING X");
            // A dataset may have no update statement, and an empty list has no first line to
            // replace.
            if (!ds->modifySql().isEmpty()) ds->modifySql()[0] = QStringLiteral("UPDATE X SET Y = 1");
            ds->refreshSql().clear();
        }
        // Turns each declared field's flag into the opposite of what the catalogue says.
        for (const CampoDeclarado& c : CamposDeclaradosConsulta(q->objectName())) q->addField(c.nome)->required = !c.obrigatorio;
    }
    feriados.addField(QStringLiteral("A_DATA"))->required = false;
    // Shows that the portrait notices the changes; without this, the equality for the second
    // module would prove nothing.
    EXPECT_NE(dadosLinhas(dadosRetrato(primeiro)), dadosLinhas(retrato));
    // From here on primeiro, feriados and depto refer to destroyed objects.
    dados.reset();
    setDados(nullptr);

    TDados& segundo = criaDados();
    EXPECT_EQ(dadosLinhas(dadosRetrato(segundo)), dadosLinhas(retrato));
    EXPECT_EQ(dadosLinhas(DadosEmpresa()->Feriados->insertSql()),
              dadosLinhas({"INSERT INTO FERIADO (A_DATA, A_NOME, CODIGO, MENSAGEM)", "VALUES (:A_DATA, :A_NOME, :CODIGO, :MENSAGEM)"}));
}

TEST_F(DadosTest, NoMainDatabaseGoesToTheGlobalHandlerWithoutStoppingCreation)
{
    // Renamed after the fixture is set up but before the module exists, so it is the module's
    // creation that meets the missing file.
    sgbd->Fatura->setDatabaseName(pasta.filePath("nao-ha.fdb"));
    tav::test::ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Erro tentando encontrar/abrir o arquivo de Banco de Dados", ui::Answer::No);
    // The handler captures the fixture, so it is taken away again as soon as the creation is over.
    ui::setExceptionHandler([this](std::exception_ptr e) { sgbd->ControleDeErroException(e); });
    TDados& d = criaDados();
    ui::setExceptionHandler(nullptr);
    EXPECT_FALSE(DadosEmpresa()->Empresas->active());
    // With no company row to read, the title colour is the same default as for a null column.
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
    // CODIGO comes from the generator when the row is posted, which is why the rows appended below
    // set only NOME.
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
    // Renaming changes the sort key. MARIA stands at 2, counted from zero, after ADMINISTRADOR and
    // BRUNO; as AMANDA she belongs at 1. Staying at the old position after the reread would land
    // on BRUNO.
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
