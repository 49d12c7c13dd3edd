/*
 * Checks how database and other exceptions turn into the messages a user reads, and which of them
 * end the program. Each case scripts the expected message, raises a failure for real or builds one
 * by hand, and passes it to ControleDeErroException. What is then compared is the message kind and
 * text, and in some tests also the buttons, the encerramentos counter and the ErroFinal flag. Real
 * failures run on the main connection and are rolled back before the next case, so the cases of a
 * test share the rows committed at its start. Row conflicts come either from a second connection
 * in the same thread or from hand-made error codes.
 */
#include "data/Parametros.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;
using ui::Answer;
using ui::MsgKind;

namespace {

// What a save that met another station's pending change of the same row
// reads: still being stored after the wait (the station named when the
// server knows it), or stored or undone just then.
const char* const kPresa = "Outra estação está gravando este mesmo registro e ainda não terminou";
// The full text for a row still held is joined in the tests: kPresa, a full stop with \r, this
// sentence, then \r and the advice to try again. kPresa stops before its full stop because the
// name of the station may follow there.
const char* const kNadaGravado = "Nada foi gravado nesta estação: suas alterações continuam na tela.";
const char* const kTerminou = "Outra estação gravava este mesmo registro e acabou de terminar.\rNada foi gravado nesta estação: suas alterações "
                              "continuam na tela.\rGrave de novo: o que ela gravou será conferido.";

// Adds to the base fixture a new database file for each test, plus two ways to feed the handler:
// falha() for errors the server raises itself, and trata() for errors built from chosen codes and
// lines.
class ErrosTest : public ProgramaFixture {
protected:
    void SetUp() override
    {
        // The base part goes first, and config.ini is written before cria(), so the program
        // objects are made when the file already names this test's own database.
        ProgramaFixture::SetUp();
        arquivo = tav::test::freshDatabaseFile();
        escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + arquivo + "\n");
        cria();
    }
    // Runs a statement on the main connection and hands its failure to the global handler.
    void falha(const QString& sql)
    {
        // One try covers both statement and commit, so an error from either takes the same route.
        // If nothing throws, ADD_FAILURE marks the test without leaving it, and the handler is not
        // called.
        try {
            sgbd->Fatura->executeImmediate(sql);
            sgbd->TransFatura->commitRetaining();   // metadata changes fail only here
            ADD_FAILURE() << "no error: " << sql.toStdString();
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
    }
    // make_exception_ptr stores the declared type of its argument, so whatever comes through here
    // reaches the handler as a plain db::Error. An exception whose more specific type matters has
    // to be handed to the handler directly.
    void trata(const db::Error& e) { sgbd->ControleDeErroException(std::make_exception_ptr(e)); }
    // Kept so that a test can open a second connection to the same database and act as another
    // workstation.
    QString arquivo;
    // The rows held here are held by this same thread: a save waits a
    // second for them, not the program's ten.
    tav::test::ShortLockWait espera;
};

// Runs plain SQL that the server really refuses. The objects made first exist to provoke
// particular refusals: the foreign key for the delete and insert cases, the view for the DROP
// TABLE, the exception and the procedure for their own cases.
TEST_F(ErrosTest, ServerErrorsRaisedForRealBecomeTheirMessages)
{
    sgbd->Fatura->executeImmediate("CREATE TABLE SETOR (ID INTEGER NOT NULL PRIMARY KEY, EMPRESA INTEGER REFERENCES EMPRESAS(CODIGO))");
    sgbd->Fatura->executeImmediate("CREATE VIEW V_USU AS SELECT CODIGO FROM USUARIOS");
    sgbd->Fatura->executeImmediate("CREATE EXCEPTION E_REGRA 'Paciente sem convênio'");
    // X holds one character and is given 'ab', which is where the expected "Cabem 1 caracteres,
    // vieram 2" comes from.
    sgbd->Fatura->executeImmediate("CREATE PROCEDURE P_CURTO AS DECLARE X VARCHAR(1); BEGIN X = 'ab'; END");
    // The new table has to be committed before rows can go into it, hence a commit between the
    // definitions and the insert, and another after it so that the rollback of each case leaves
    // the row in place.
    sgbd->TransFatura->commit();
    // This row depends on company 1, so deleting that company must fail. Company 99 in the cases
    // below fails from the other side of the same key, and both read the same message.
    sgbd->Fatura->executeImmediate("INSERT INTO SETOR VALUES (1, 1)");
    sgbd->TransFatura->commit();

    struct Caso {
        const char* sql;
        // A fragment of the message, not necessarily its beginning or its whole.
        const char* texto;
    } casos[] = {
        {"INSERT INTO USUARIOS (CODIGO, NOME) VALUES (1, 'x')",
         "Este registro já está cadastrado.Não é permitida a duplicidade de alguns campos desse registro"},
        {"DELETE FROM EMPRESAS WHERE CODIGO = 1", "Este resgistro não pode ser excluído porque\nexistem outros que dependem dele"},
        {"INSERT INTO SETOR VALUES (2, 99)", "Este resgistro não pode ser excluído porque"},
        {"INSERT INTO USUARIOS (CODIGO) VALUES (7)",
         "Este registro precisa ser preenchido corretamente: Nome\rNão é permitida a inclusão"},
        {"SELECT * FROM NAO_EXISTE", "Objeto: Table unknown\rNome: NAO_EXISTE\rProvavelmente"},
        {"UPDATE USUARIOS SET NOME = '0123456789012345678901234567890123456789012345678901234567890123456789'",
         "Tamanho do texto em algum campo está muito grande. Favor verificar."},
        {"EXECUTE PROCEDURE P_CURTO",
         "Tamanho do texto em algum campo está muito grande. Favor verificar.\rProcedimento P_CURTO, linha 1\rCabem 1 caracteres, vieram 2"},
        {"UPDATE USUARIOS SET CODIGO = 'abc' WHERE CODIGO = 1", "Alguns dos valores informados estão nulos ou incorretos."},
        {"EXECUTE BLOCK AS BEGIN EXCEPTION E_REGRA; END", "Paciente sem convênio"},
        {"DROP TABLE USUARIOS", "Não pode executar Comando SQL. Há objetos dependentes"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, QString::fromUtf8(c.texto));
        falha(c.sql);
        // Undoes whatever the case left in the retained transaction, so the next statement meets
        // the same committed rows.
        sgbd->TransFatura->rollback();
    }
    // None of these errors may end the program or mark it as finally failed: they are about the
    // data or the statement, not the connection.
    EXPECT_EQ(encerramentos, 0);
    EXPECT_FALSE(sgbd->ErroFinal);
}

// Values reach the server bound as parameters, through a dataset's post and
// through BuscaCampo. For several failures Firebird puts the dynamic SQL
// error (335544569) ahead of the cause in the status vector; the message is
// the cause's.
TEST_F(ErrosTest, FailuresOfBoundValuesShowTheMessageOfTheirCause)
{
    sgbd->Fatura->executeImmediate("CREATE TABLE SETOR (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10) NOT NULL, "
                                   "EMPRESA INTEGER REFERENCES EMPRESAS(CODIGO))");
    sgbd->Fatura->executeImmediate("CREATE EXCEPTION E_REGRA 'Setor sem responsável'");
    // The exception is committed before the trigger that refers to it is created.
    sgbd->TransFatura->commit();
    // Only ID 13 trips the rule, so the other cases can insert with IDs 1 and 2 without meeting
    // it.
    sgbd->Fatura->executeImmediate("CREATE TRIGGER SETOR_BI FOR SETOR BEFORE INSERT AS BEGIN IF (NEW.ID = 13) THEN EXCEPTION E_REGRA; END");
    // The one committed row serves several cases: its ID for the repeated key, the row itself for
    // the lock held by another station, and its EMPRESA for the refused deletion of company 1.
    sgbd->Fatura->executeImmediate("INSERT INTO SETOR VALUES (1, 'UM', 1)");
    sgbd->TransFatura->commit();

    // Builds a new, opened dataset for each use, so no case inherits the state of a dataset whose
    // post failed. The insert statement is a parameter because one case needs a faulty one, while
    // the update finds its row by the key it had before editing, :OLD_ID.
    const auto setor = [this](const QString& insert) {
        auto ds = std::make_unique<db::DataSet>(sgbd->Fatura, sgbd->TransFatura);
        // EMPRESA is read as text so that a value the column cannot take reaches the server as typed.
        ds->setSql("SELECT ID, NOME, CAST(EMPRESA AS VARCHAR(10)) AS EMPRESA FROM SETOR");
        ds->setInsertSql(insert);
        ds->setModifySql("UPDATE SETOR SET NOME = :NOME, EMPRESA = :EMPRESA WHERE ID = :OLD_ID");
        ds->open();
        return ds;
    };
    const QString insert = "INSERT INTO SETOR (ID, NOME, EMPRESA) VALUES (:ID, :NOME, :EMPRESA)";
    struct Caso {
        const char* nome;
        // QVariant lets one table carry numbers, text and null. A default QVariant() stands for a
        // column left empty, which NOME refuses because it is NOT NULL.
        QVariant id, valor, empresa;
        const char* texto;
    } casos[] = {
        {"texto longo demais", 2, "SETOR DE INTERNACAO", 1,
         "Tamanho do texto em algum campo está muito grande. Favor verificar.\rCampo: NOME\rCabem 10 caracteres, vieram 19"},
        {"valor que a coluna não aceita", 2, "DOIS", "abc", "Alguns dos valores informados estão nulos ou incorretos. Favor verificar os dados."},
        {"chave repetida", 1, "OUTRO", 1, "Este registro já está cadastrado.Não é permitida a duplicidade"},
        {"empresa inexistente", 2, "DOIS", 99, "Este resgistro não pode ser excluído porque\nexistem outros"},
        {"coluna obrigatória vazia", 2, QVariant(), 1, "Este registro precisa ser preenchido corretamente: "},
        {"regra do banco", 13, "TREZE", 1, "Setor sem responsável"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto ds = setor(insert);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, QString::fromUtf8(c.texto));
        // The field assignments are inside the try too, so an error raised before post() would
        // also go through the handler and be compared with the expected text.
        try {
            ds->append();
            ds->fieldByName("ID")->setValue(c.id);
            ds->fieldByName("NOME")->setValue(c.valor);
            ds->fieldByName("EMPRESA")->setValue(c.empresa);
            ds->post();
            ADD_FAILURE() << "post aceito";
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
        // Drops the refused row from the dataset before its transaction is undone, so the next
        // case starts again from the single committed row.
        ds->cancel();
        sgbd->TransFatura->rollback();
    }
    {
        SCOPED_TRACE("coluna desconhecida");
        // SETOR_PAI is not a column of the table, so the server refuses the statement itself
        // whatever values are bound. That is why EMPRESA can be left without a value here.
        auto ds = setor("INSERT INTO SETOR (ID, NOME, SETOR_PAI) VALUES (:ID, :NOME, :EMPRESA)");
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, "Objeto: Column unknown\rNome: SETOR_PAI\rProvavelmente");
        try {
            ds->append();
            ds->fieldByName("ID")->setValue(2);
            ds->fieldByName("NOME")->setValue("DOIS");
            ds->post();
            ADD_FAILURE() << "post aceito";
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
        ds->cancel();
        sgbd->TransFatura->rollback();
    }
    {
        SCOPED_TRACE("linha presa por outra estação");
        db::Database outra;
        outra.setDatabaseName(arquivo);
        outra.setUserName("SYSDBA");
        // The update is left uncommitted, so the second connection holds row 1. It cannot let go
        // while this thread waits in post(), so the wait always runs out and the text is the one
        // for a row still being stored.
        outra.executeImmediate("UPDATE SETOR SET NOME = 'OUTRA' WHERE ID = 1");
        auto ds = setor(insert);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, QString::fromUtf8(kPresa));
        try {
            ds->edit();
            ds->fieldByName("NOME")->setValue("MINHA");
            ds->post();
            ADD_FAILURE() << "post aceito";
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
        ds->cancel();
        sgbd->TransFatura->rollback();
        // The row is let go before the next block, which tries to delete the company this same row
        // refers to.
        outra.defaultTransaction()->rollback();
    }
    {
        SCOPED_TRACE("exclusão de registro com dependentes");
        db::DataSet empresas(sgbd->Fatura, sgbd->TransFatura);
        empresas.setSql("SELECT CODIGO FROM EMPRESAS WHERE CODIGO = 1");
        // The deletion goes through remove() and a bound :OLD_CODIGO, unlike the literal DELETE of
        // the earlier test, yet must read the same message.
        empresas.setDeleteSql("DELETE FROM EMPRESAS WHERE CODIGO = :OLD_CODIGO");
        empresas.open();
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, "Este resgistro não pode ser excluído porque\nexistem outros que dependem dele");
        try {
            empresas.remove();
            ADD_FAILURE() << "exclusão aceita";
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
        sgbd->TransFatura->rollback();
    }

    struct Busca {
        const char* tabela;
        const char* chave;
        QString valor;
        const char* texto;
    } buscas[] = {
        {"USUARIOS", "NOME", QString(70, QChar('X')), "Tamanho do texto em algum campo está muito grande. Favor verificar.\rCampo: VALOR"},
        {"USUARIOS", "CODIGO", "abc", "Alguns dos valores informados estão nulos ou incorretos. Favor verificar os dados."},
        {"NAO_EXISTE", "CODIGO", "1", "Objeto: Table unknown\rNome: NAO_EXISTE\rProvavelmente"},
    };
    for (const Busca& b : buscas) {
        SCOPED_TRACE(b.texto);
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, QString::fromUtf8(b.texto));
        try {
            BuscaCampo(b.tabela, b.chave, b.valor, "NOME", "");
            ADD_FAILURE() << "busca aceita";
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
        sgbd->TransFatura->rollback();
    }
    EXPECT_EQ(encerramentos, 0);
}

// Every code of the translation is found behind the dynamic SQL error and its
// SQL code line, as the server reports failures of bound values.
TEST_F(ErrosTest, TheCauseIsFoundBehindTheDynamicSqlError)
{
    struct Caso {
        qint64 codigo;
        MsgKind tipo;
        const char* texto;
    } casos[] = {
        {335544321, MsgKind::Warning, "Tamanho do texto em algum campo está muito grande."},
        {335544333, MsgKind::Warning, "Este resgistro não pode ser excluído porque"},
        {335544466, MsgKind::Warning, "Este resgistro não pode ser excluído porque"},
        {335544334, MsgKind::Warning, "Alguns dos valores informados estão nulos ou incorretos."},
        {335544344, MsgKind::Error, "Erro tentando encontrar/abrir o arquivo de Banco de Dados"},
        {335544347, MsgKind::Warning, "Este registro precisa ser preenchido corretamente: "},
        {335544351, MsgKind::Warning, "Não pode executar Comando SQL. Há objetos dependentes"},
        {335544375, MsgKind::Warning, "O banco de dados solicitado nao pode ser contactado"},
        {335544472, MsgKind::Warning, "O usuário de acesso ao banco de dados não está configurado"},
        {335544517, MsgKind::Warning, "Dynamic SQL Error"},
        {335544528, MsgKind::Warning, "Banco de dados foi reiniciado."},
        {335544653, MsgKind::Warning, "Possivelmente ele está corrompido"},
        {335544665, MsgKind::Warning, "Este registro já está cadastrado."},
        {335544721, MsgKind::Error, "O Sistema esta encontrando dificuldades com sua rede"},
        {335544726, MsgKind::Warning, "Seu sistema foi desconectado. Pelo servidor de Bancos"},
        {335544727, MsgKind::Warning, "Seu sistema ainda se encontra desconectado."},
        {335544744, MsgKind::Warning, "Limite máximo de usuários execedido"},
        {335544856, MsgKind::Warning, "Seu sistema foi desconectado.\rEntre em contato"},
        {335566466, MsgKind::Warning, "A sua alteraçao ainda não foi registrado no Banco de Dados."},
        {335544569, MsgKind::Warning, "O sistema não conseguiu encontrar o Objeto de Banco de dados\rObjeto: Table unknown\rNome: X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        ScriptedMessages msgs;
        // No is scripted for all cases so that a message that asks something stops there. The
        // network error, for one, would follow a Yes with a second question.
        msgs.expect(c.tipo, QString::fromUtf8(c.texto), Answer::No);
        trata(db::Error(-303, {335544569, 335544436, c.codigo}, {"Dynamic SQL Error", "SQL error code = -303", "Table unknown", "X"}));
    }
    // A lock conflict behind it still looks for the holder (who has gone).
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Error, QString::fromUtf8(kTerminou));
    // No running transaction has number 999999, so the search for the holder finds nobody and the
    // user is told that the other station has just finished.
    trata(db::Error(-901, {335544569, 335544345}, {"lock conflict on no wait transaction", "concurrent transaction number is 999999"}));
    msgs.verifyDone();
}

TEST_F(ErrosTest, MissingDatabaseFileAsksToEndTheProgram)
{
    // Points the connection at a file that does not exist in the test's folder, so that connect()
    // raises the real error for a missing database.
    sgbd->Fatura->setDatabaseName(pasta.filePath("sumiu.fdb"));
    for (const Answer resposta : {Answer::No, Answer::Yes}) {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "Erro tentando encontrar/abrir o arquivo de Banco de Dados\rProvavelmente o arquivo config.ini", resposta);
        try {
            sgbd->Fatura->connect();
        } catch (...) {
            sgbd->ControleDeErroException(std::current_exception());
        }
    }
    // Both answers are checked together after the loop: a total of one means that only one of the
    // two ended the program.
    EXPECT_TRUE(sgbd->ErroFinal);
    EXPECT_EQ(encerramentos, 1);
}

// An embedded database another program holds open is in use, not missing:
// the user is told so, with the file, and may still end the program.
TEST_F(ErrosTest, ADatabaseOpenInAnotherProgramIsToldInUse)
{
    ScriptedMessages msgs;
    // The path expected is that of the main connection, not the "x.fdb" in the server's line, so
    // the handler must take it from the connection.
    msgs.expect(MsgKind::Error, QStringLiteral("O arquivo de Banco de Dados está em uso por outro programa neste computador\r") +
                                    sgbd->Fatura->databaseName(),
                Answer::Yes);
    // The first code is the one a missing file also gives. Only the second, 335545107, tells the
    // two situations apart, so looking at the first alone would report the wrong one.
    trata(db::Error(-902, {335544344, 335545107},
                    {"I/O error during \"lock\" operation for file \"x.fdb\"", "Database already opened with engine instance, incompatible with current"}));
    msgs.verifyDone();
    EXPECT_TRUE(sgbd->ErroFinal);
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(ErrosTest, RowHeldByAnotherWorkstationNamesItsTransaction)
{
    db::Database outra;
    outra.setDatabaseName(arquivo);
    outra.setUserName("SYSDBA");
    outra.executeImmediate("UPDATE USUARIOS SET NOME = 'OUTRA' WHERE CODIGO = 1");
    // Read inside the same transaction that made the update, so the number is that of the
    // transaction really holding the row. It is needed only to prove that the message does not
    // show it.
    const qint64 transacaoDaOutra = [&] {
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE");
        q.open();
        return q.field(0)->asLargeInt();
    }();
    {
        // Embedded, the holder has no address or machine to name: the user is
        // told it is still being stored elsewhere and that nothing was
        // written here, never the server's words or its transaction.
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, QString::fromUtf8(kPresa) + QStringLiteral(".\r") + QString::fromUtf8(kNadaGravado) +
                                        QStringLiteral("\rTente novamente em instantes."));
        falha("UPDATE USUARIOS SET NOME = 'MINHA' WHERE CODIGO = 1");
        // Stops the test if no message came, since the next line reads the first entry of the
        // list.
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_FALSE(msgs.seen()[0].text.contains(QString::number(transacaoDaOutra))) << msgs.transcript().toStdString();
    }
    // Ends this side's failed transaction before the holder is undone, so the made-up errors that
    // follow meet no row still held.
    sgbd->TransFatura->rollback();
    // The holder has gone, or the server named none: the refusal is still told.
    outra.defaultTransaction()->rollback();
    // With a number whose transaction is gone, the text says the other station has finished. With
    // no number there is nobody to look for, so the text stays with the row still being stored.
    const struct {
        const char* linha;
        QString texto;
    } casos[] = {
        {"concurrent transaction number is 999999", QString::fromUtf8(kTerminou)},
        {"deadlock", QString::fromUtf8(kPresa) + QStringLiteral(".\r") + QString::fromUtf8(kNadaGravado) + QStringLiteral("\rTente novamente em instantes.")},
    };
    for (const auto& c : casos) {
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, c.texto);
        trata(db::Error(0, {335544345}, {"lock conflict on no wait transaction", c.linha}));
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_FALSE(msgs.seen()[0].text.contains("999999"));
    }
}

// Feeds made-up errors with one code each and compares the whole outcome: kind, buttons, text,
// whether the program is ended and whether ErroFinal is set. The last two are separate, as
// 335544528 ends the program without setting ErroFinal.
TEST_F(ErrosTest, CodesTheEngineCannotRaiseHere)
{
    struct Caso {
        qint64 codigo;
        QStringList linhas;
        MsgKind tipo;
        ui::Buttons botoes;
        Answer resposta;
        const char* texto;
        bool encerra;
        bool erroFinal;
    } casos[] = {
        {335544472, {"login"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "O usuário de acesso ao banco de dados não está configurado", true, true},
        {335544528, {"shutdown"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "Banco de dados foi reiniciado.", true, false},
        {335544653, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "Possivelmente ele está corrompido", false, false},
        {335544375, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "O banco de dados solicitado nao pode ser contactado", false, false},
        {335544351, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "Não pode executar Comando SQL. Há objetos dependentes", false, false},
        {335544726, {"x"}, MsgKind::Warning, ui::Buttons::YesNo, Answer::Yes, "Tenta conectar novamente?", false, false},
        {335544726, {"x"}, MsgKind::Warning, ui::Buttons::YesNo, Answer::No, "Pelo servidor de Bancos", true, false},
        {335544727, {"x"}, MsgKind::Warning, ui::Buttons::YesNo, Answer::No, "Seu sistema ainda se encontra desconectado.", false, false},
        {335544744, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "Limite máximo de usuários execedido", false, false},
        {335544856, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "Seu sistema foi desconectado.\rEntre em contato", true, false},
        {335566466, {"x"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok, "A sua alteraçao ainda não foi registrado no Banco de Dados. \r", false, false},
        {335544569, {"Dynamic SQL Error", "Column unknown"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok,
         "Objeto: Column unknown\rNome: Column unknown\r", false, false},
        {335544347, {"curta"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok,
         "Este registro precisa ser preenchido corretamente: \rNão é permitida", false, false},
        // The column the server names, with no window showing it: a word.
        {335544347, {"validation error for column \"PARENTE\".\"PARENTESCO\", value \"*** null ***\""}, MsgKind::Warning,
         ui::Buttons::Ok, Answer::Ok, "Este registro precisa ser preenchido corretamente: Parentesco\rNão é permitida", false, false},
        {1234, {"linha 1", "linha 2"}, MsgKind::Warning, ui::Buttons::Ok, Answer::Ok,
         "Erro não controlado!\rFavor anotar o código do erro\rEntre em contato com o T.I. (CPD)\r\r1234 - linha 1\r\nlinha 2", false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Both values outlast a case, so they are reset here; otherwise a case that ends the
        // program would spoil the checks of those after it.
        encerramentos = 0;
        sgbd->ErroFinal = false;
        ScriptedMessages msgs;
        msgs.expect(c.tipo, QString::fromUtf8(c.texto), c.resposta);
        trata(db::Error(-1, {c.codigo}, c.linhas));
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(msgs.seen()[0].buttons, c.botoes);
        EXPECT_EQ(encerramentos, c.encerra ? 1 : 0);
        EXPECT_EQ(sgbd->ErroFinal, c.erroFinal);
    }
}

TEST_F(ErrosTest, NetworkErrorEndsOnlyAfterTwoYes)
{
    // In the first pair the second answer is not used, because a No to the first question leaves
    // no second one to ask.
    const Answer respostas[][2] = {{Answer::No, Answer::No}, {Answer::Yes, Answer::No}, {Answer::Yes, Answer::Yes}};
    for (const auto& r : respostas) {
        encerramentos = 0;
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, "O Sistema esta encontrando dificuldades com sua rede", r[0]);
        // The second message is scripted only after a Yes. The pair Yes, No thus gives two
        // messages and no ending, and Yes, Yes gives two messages and one ending.
        if (r[0] == Answer::Yes) msgs.expect(MsgKind::Error, "3) SERVIDOR DE BANCO DE DADOS DESATIVADO", r[1]);
        trata(db::Error(-902, {335544721}, {"network"}));
        EXPECT_EQ(encerramentos, r[0] == Answer::Yes && r[1] == Answer::Yes ? 1 : 0);
    }
    // Read only after the last round, the one answered Yes twice; the counter is reset for each
    // round, this flag is not.
    EXPECT_TRUE(sgbd->ErroFinal);
}

TEST_F(ErrosTest, OtherExceptionsShowTheirOwnMessageExceptGridIndexTexts)
{
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, "Arquivo não encontrado");
    sgbd->ControleDeErroException(std::make_exception_ptr(std::runtime_error("Arquivo não encontrado")));
    // No message is scripted while these run, so the four index texts and the Abort after them
    // must pass in silence. The comparison is by wording, which is why the near-identical variants
    // are listed one by one.
    for (const char* t : {"Indice de grade fora de faixa", "Grid index out range", "Grid index out of range", "XSQLDA index out of range"})
        sgbd->ControleDeErroException(std::make_exception_ptr(std::runtime_error(t)));
    sgbd->ControleDeErroException(std::make_exception_ptr(db::Abort()));
    msgs.expect(MsgKind::Warning, "Campo 'NOME' deve ter um valor");
    // An error built from text alone carries no server codes to translate, so its own text is
    // shown as it stands.
    sgbd->ControleDeErroException(std::make_exception_ptr(db::Error(QString("Campo 'NOME' deve ter um valor"))));
}

TEST(LinhaDoTexto, Lines)
{
    struct Caso {
        const char* texto;
        int n;
        const char* linha;
    } casos[] = {
        {"", 3, ""},
        {"um", 1, "um"},
        {"um", 4, "um"},
        {"um\r\ndois\r\ntres", 2, "dois"},
        {"um\r\ndois\r\ntres", 3, "tres"},
        {"um\r\ndois\r\ntres", 9, "tres"},
        {"a\r\nb\r\nc\r\nd\r\ne", 4, "d"},
    };
    for (const Caso& c : casos) EXPECT_EQ(LinhaDoTexto(c.texto, c.n), c.linha) << c.texto << " " << c.n;
}

}  // namespace

// However the server words a row another transaction holds (a deadlock,
// an update or read conflict, with or without the holder's number), the
// user reads the system's message, never the server's English; a rule that
// knows what the other station holds speaks in its own words.
TEST_F(ErrosTest, ConflitosDeTravaEmQualquerFormaViramAMensagemDoSistema)
{
    const struct {
        QList<qint64> codigos;
        QStringList linhas;
        const char* texto;
    } casos[] = {
        {{335544336, 335544451, 335544878}, {"deadlock", "update conflicts with concurrent update", "concurrent transaction number is 999999"},
         kTerminou},
        {{335544336, 335545096, 335544878}, {"deadlock", "read conflicts with concurrent update", "concurrent transaction number is 999999"},
         kTerminou},
        {{335544336, 335545096}, {"deadlock", "read conflicts with concurrent update"}, kPresa},
        {{335544336, 335544451}, {"deadlock", "update conflicts with concurrent update"}, kPresa},
        {{335544569, 335544336}, {"Dynamic SQL Error", "deadlock"}, kPresa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas.join(" / ").toStdString());
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Error, QString::fromUtf8(c.texto));
        trata(db::Error(-913, c.codigos, c.linhas));
        ASSERT_EQ(msgs.seen().size(), 1u);
        // The word "conflicts" occurs in the server's lines of most cases, so finding it in the
        // message would mean that the English had leaked through.
        EXPECT_FALSE(msgs.seen()[0].text.contains("conflicts")) << msgs.transcript().toStdString();
    }
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Error, "Este horário já está marcado para MARIA");
    // Handed over directly because trata() would store a plain db::Error and lose the
    // ConflictError type. The codes inside it would by themselves give kPresa, so the exact
    // comparison below proves that the rule's own text wins and nothing is added to it.
    sgbd->ControleDeErroException(std::make_exception_ptr(db::ConflictError(
        QStringLiteral("Este horário já está marcado para MARIA"),
        db::Error(-913, {335544336, 335545096}, {"deadlock", "read conflicts with concurrent update"}))));
    ASSERT_EQ(msgs.seen().size(), 1u);
    EXPECT_EQ(msgs.seen()[0].text, QStringLiteral("Este horário já está marcado para MARIA"));
}
