/*
 * Runs the shared data module's queries and datasets against a demo database and checks that their
 * SQL fits the tables. It also checks that details follow their masters and which posts commit by
 * themselves. The fixture opens the program on fresh stock, postal-code and contacts files before
 * it creates the modules, and the module-wide tests then walk the named queries found under the
 * data module. Tests write through the program's own transaction and can count rows through a
 * second connection that sees committed data only. The difference between the two views shows
 * whether a handler has committed.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

#include "data/Arquivos.h"
#include "data/Catalogo.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosPesquisas.h"
#include "data/DadosProfissionais.h"
#include "data/DadosProntuario.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// The shared data module on the demo database, with the stock, postal-code
// and contacts databases of their own schemas.
class Catalogo : public DadosFixture {
protected:
    // The order matters: the base fixture comes first, then the program is opened with the two
    // file settings, and only then are the modules created. The contacts file name can be set only
    // once DadosPacientes() exists, because Leucotron is reached through it.
    void SetUp() override
    {
        DadosFixture::SetUp();
        abrePrograma("almoxa=" + tav::test::freshDatabaseFile("stock") + "\ncep=" + tav::test::freshDatabaseFile("cep"));
        criaDados();
        DadosPacientes()->Leucotron->setDatabaseName(tav::test::freshDatabaseFile("contacts"));
        // Bound by the code that uses them; here the main database.
        for (db::DataSet* ds : {DadosUsuarios()->log, DadosEmpresa()->SMS}) {
            ds->setDatabase(sgbd->Fatura);
            ds->setTransaction(sgbd->TransFatura);
        }
    }
    // Binds the values by position, so {9001, "DR. ANTONIO"} fills :P0 and :P1. The statement runs
    // in the program's transaction and is not committed here, so contaDeFora() does not see its
    // effect until something commits.
    void executa(const QString& sql, const QVariantList& valores = {})
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(sql);
        for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
        q.execSQL();
    }
    // Rows of a table as another workstation sees them (committed only).
    int contaDeFora(const QString& tabela)
    {
        // A second attachment to the same file, with its own transaction, lives only for this
        // call. The argument is pasted after FROM, so a caller may add a condition to the table
        // name, as in "USUARIOS WHERE A_NOME = 'ZULMIRA'".
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName("SYSDBA");
        db::Query q(&outra, outra.defaultTransaction());
        q.setSql("SELECT COUNT(*) FROM " + tabela);
        q.open();
        return q.field(0)->asInteger();
    }
    QList<db::Query*> catalogo() const
    {
        // findChildren() searches the whole object tree below the data module and returns editable
        // datasets too, since a DataSet is also a Query. Unnamed queries are dropped: the tests
        // use the object name to look up declared fields and to label failures.
        QList<db::Query*> r;
        for (db::Query* q : dados->findChildren<db::Query*>())
            if (!q->objectName().isEmpty()) r << q;
        return r;
    }
    // A patient, a professional and a service, and attendance 10 with two items.
    void umAtendimento()
    {
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (1, 'ANA')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_GRUPOM) VALUES (1, 'DR. PAULO', 1)");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (1, '10101012', 'CONSULTA', 1)");
        // The header total of 40 matches the two items of 20 inserted below. The test that deletes
        // an item relies on these amounts.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, VALORTOTAL) "
                "VALUES (10, 1, 1, 1, 1, 1, 1, 40)");
        for (int indice : {1, 2})
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, A_MEDICOS, A_CODMOE, DATA, HORA, VALOR) "
                    "VALUES (:P0, 10, 1, 1, 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 20)",
                    {indice});
        // Committed so that an outside count starts at two items. When it reads 1 after a
        // deletion, the deletion itself must have been committed.
        sgbd->TransFatura->commitRetaining();
    }
};

TEST_F(Catalogo, EveryDatasetOpensOnItsDatabaseWithItsParametersEmpty)
{
    const QList<db::Query*> todos = catalogo();
    int editaveis = 0;
    for (db::Query* q : todos) editaveis += qobject_cast<db::DataSet*>(q) ? 1 : 0;
    // Both totals are exact, so adding or removing a named query in the module means changing them
    // here. The 67 editable datasets are included in the 123.
    EXPECT_EQ(todos.size(), 123);
    EXPECT_EQ(editaveis, 67);
    for (db::Query* q : todos) {
        if (q->sql().isEmpty()) continue;   // the scratch queries get their text from the caller
        SCOPED_TRACE(s(q->objectName()));
        EXPECT_NO_THROW(q->open());
        q->close();
    }
    // The scratch queries of the databases this installation has no file for have none.
    EXPECT_EQ(DadosPesquisas()->PesquisaPatrim->database(), nullptr);
    EXPECT_EQ(DadosPesquisas()->PesquisaGeral4->database(), sgbd->Almoxa);
}

// A value of the field's type that the test can recognise; `n` tells values apart.
QVariant valorDeTeste(const db::Field& f, int n)
{
    // Numbers carry n itself, while dates and times wrap to stay valid: 7001 gives 2 July 2031
    // (7001 % 1000 = 1) and 10:41 (7001 % 60 = 41). A boolean ignores n, and a type not listed
    // yields a null value.
    switch (f.dataType()) {
    case db::FieldType::String:
    // The text is cut to the column, so "K7001" becomes "K70" in a column of three. A reported
    // size of 0 still keeps one character, because an empty text would not be recognisable.
    case db::FieldType::Memo: return QStringLiteral("K%1").arg(n).left(std::max(1, f.size()));
    case db::FieldType::Integer:
    case db::FieldType::LargeInt: return n;
    case db::FieldType::Float:
    case db::FieldType::Numeric: return double(n);
    case db::FieldType::Date: return QDate(2031, 7, 1).addDays(n % 1000);
    case db::FieldType::Time: return QTime(10, n % 60);
    case db::FieldType::DateTime: return QDateTime(QDate(2031, 7, 1).addDays(n % 1000), QTime(10, 0));
    case db::FieldType::Boolean: return true;
    default: return QVariant();
    }
}

// Columns a statement writes: "INSERT INTO T (A, B)" or "UPDATE T SET A = :A, B = :B".
QStringList colunasDe(const QString& primeiraLinha)
{
    QStringList r;
    // Collects the names that follow a colon, so "UPDATE T SET A = :A, B = :B" gives A and B. This
    // relies on parameters being named after their fields, and only the line passed in is
    // searched.
    for (const auto& m : QRegularExpression(QStringLiteral(":(\\w+)")).globalMatch(primeiraLinha)) r << m.captured(1);
    return r;
}

// Every editable dataset stores a new row, changes it and deletes it again
// through its own statements (each post also runs the refresh): the
// statements match the tables. Handlers are left out; their own test follows.
TEST_F(Catalogo, EditableDatasetsStoreChangeAndDeleteRowsThroughTheirStatements)
{
    // Columns a table wants that no field marks as required.
    const QHash<QString, QPair<QString, QVariant>> extras = {{"Vendedor", {"A_NOME", "MARIA"}}};
    // Each dataset goes through the same cycle: get a row with a known key, change one column,
    // delete the row. The results are read back by separate queries, so the dataset's own buffer
    // cannot hide a statement that does not match its table.
    for (db::Query* q : catalogo()) {
        auto* ds = qobject_cast<db::DataSet*>(q);
        // Plain read queries fail the cast, and a dataset with neither an insert nor a modify
        // statement has nothing to store here.
        if (!ds || (ds->insertSql().isEmpty() && ds->modifySql().isEmpty())) continue;
        SCOPED_TRACE(s(ds->objectName()));
        ds->afterPost = nullptr;
        ds->afterDelete = nullptr;
        // The rules hung on a dataset are tested where they are written;
        // here only its statements count.
        ds->beforeInsert = ds->afterInsert = ds->beforeEdit = ds->afterEdit = nullptr;
        // With the handlers gone no scripted answer is needed. Deleting a CPS2 row otherwise asks
        // for confirmation, as a later test shows.
        ds->beforePost = ds->beforeDelete = ds->beforeCancel = nullptr;
        ds->afterOpen = nullptr;
        // Field rules would judge the invented values, so both branches below clear them right
        // after opening the dataset and before setting any field.
        const auto semRegrasDeCampo = [ds] {
            for (int i = 0; i < ds->fieldCount(); ++i) ds->field(i)->onValidate = nullptr;
        };
        // The table name is taken from the first line of the statement, so INTO or UPDATE and the
        // table must stand there together. If they do not, the capture is empty and the assertion
        // below stops the test.
        const QString primeira = (ds->insertSql().isEmpty() ? ds->modifySql() : ds->insertSql()).value(0);
        const QString tabela = QRegularExpression(QStringLiteral("(?:INTO|UPDATE) (\\w+)")).match(primeira).captured(1);
        // Used as a single column name in the SQL, in fieldByName() and in locate(), so the test
        // expects a key of one column.
        const QString chave = ds->keyFields;
        ASSERT_FALSE(tabela.isEmpty());
        // Counts in the dataset's own database and transaction, because the rows are not committed
        // and some datasets may live outside the main database.
        auto conta = [&](const QVariant& k) {
            db::Query c(ds->database(), ds->transaction());
            c.setSql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K").arg(tabela, chave));
            c.setParam("K", k);
            c.open();
            return c.field(0)->asInteger();
        };

        QVariant k;
        if (!ds->insertSql().isEmpty()) {
            ASSERT_NO_THROW(ds->open());
            semRegrasDeCampo();
            ds->append();
            for (int i = 0; i < ds->fieldCount(); ++i) {
                db::Field* f = ds->field(i);
                // A key without a generator has to come from the program, so it receives 7001 even
                // when it is not marked required. A generated key that is not required stays null,
                // and the post has to supply it. Fields that append() has already filled are left
                // alone.
                const bool chaveDoPrograma = f->fieldName() == chave && ds->generatorField.field.isEmpty();
                if ((f->required || chaveDoPrograma) && f->isNull()) f->setValue(valorDeTeste(*f, 7001));
            }
            if (extras.contains(ds->objectName()))
                ds->fieldByName(extras[ds->objectName()].first)->setValue(extras[ds->objectName()].second);
            ASSERT_NO_THROW(ds->post());
            // Read after the post, not before, so that a key assigned during the post is covered
            // as well as one set above.
            k = ds->fieldByName(chave)->value();
            ASSERT_FALSE(k.isNull()) << "a new row gets its key";
            EXPECT_EQ(conta(k), 1);
        } else {
            // Rows are only changed: one is there already.
            k = 7001;
            // executa() writes to the main database, so a dataset that can only modify rows must
            // belong to it for the row to be found.
            executa(QStringLiteral("INSERT INTO %1 (%2) VALUES (:P0)").arg(tabela, chave), {k});
            ASSERT_NO_THROW(ds->open());
            semRegrasDeCampo();
            ASSERT_TRUE(ds->locate(chave, {k}));
        }

        if (!ds->modifySql().isEmpty()) {
            // The first changed column other than the key that holds text or a number.
            db::Field* mudado = nullptr;
            // Dates, memos, booleans and large integers are passed over because the comparison
            // below handles only text and plain numbers. A parameter that has no field of its name
            // counts as Unknown and is skipped too.
            for (const QString& c : colunasDe(ds->modifySql().value(0))) {
                db::Field* f = ds->findField(c);
                const auto t = f ? f->dataType() : db::FieldType::Unknown;
                if (c != chave && (t == db::FieldType::String || t == db::FieldType::Integer || t == db::FieldType::Float
                                   || t == db::FieldType::Numeric)) {
                    mudado = f;
                    break;
                }
            }
            ASSERT_NE(mudado, nullptr);
            ds->edit();
            // The insert used 7001, so a value built from 2 shows that the modify statement really
            // wrote: "K2" for a text, 2 for a number.
            const QVariant novo = valorDeTeste(*mudado, 2);
            mudado->setValue(novo);
            ASSERT_NO_THROW(ds->post());
            db::Query c(ds->database(), ds->transaction());
            c.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(mudado->fieldName(), tabela, chave));
            c.setParam("K", k);
            c.open();
            // Fixed-width text columns come back padded with blanks, hence the trim before
            // comparing.
            if (mudado->dataType() == db::FieldType::String)
                EXPECT_EQ(s(c.field(0)->asString().trimmed()), s(novo.toString())) << s(mudado->fieldName());
            else
                EXPECT_EQ(c.field(0)->asFloat(), novo.toDouble()) << s(mudado->fieldName());
        }

        if (!ds->deleteSql().isEmpty()) {
            // remove() acts on the current row, so this relies on the dataset still standing on
            // the test row after the post.
            ASSERT_NO_THROW(ds->remove());
            EXPECT_EQ(conta(k), 0);
        }
        ds->close();
    }
}

// The code drawn with nextValue() leaves the generator one ahead of CAIO's row. A query that
// trusted the generator would find nothing, so Paciente has to look at stored rows. Medicos is
// held to the same rule by a deletion: codes 9001 to 9003 are stored, 9003 goes, and 9002 must be
// the one read.
TEST_F(Catalogo, PatientAndProfessionalOpenOnTheNewestRowSaved)
{
    for (const char* nome : {"ANA", "BIA", "CAIO"}) executa("INSERT INTO PACIENTE (A_NOME) VALUES (:P0)", {nome});
    // Another station drew a code and has not stored its patient.
    sgbd->Fatura->nextValue("GEN_CODIGOPAC");
    DadosPacientes()->Paciente->open();
    EXPECT_EQ(DadosPacientes()->Paciente->recordCount(), 1);
    EXPECT_EQ(s(DadosPacientes()->Paciente->fieldByName("A_NOME")->asString()), "CAIO");

    // The professional registered last was removed: the one before it is read.
    int codigo = 9000;
    for (const char* nome : {"DR. ANTONIO", "DRA. BEATRIZ", "DR. CARLOS"})
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, A_GRUPOM) VALUES (:P0, :P1, 1)", {++codigo, nome});
    executa("DELETE FROM MEDICOS WHERE A_NOME = 'DR. CARLOS'");
    DadosProfissionais()->Medicos->open();
    EXPECT_EQ(DadosProfissionais()->Medicos->recordCount(), 1);
    EXPECT_EQ(s(DadosProfissionais()->Medicos->fieldByName("A_NOME")->asString()), "DRA. BEATRIZ");
}

TEST_F(Catalogo, DetailsOpenEmptyWhileTheirMasterIsClosedAndFollowItOnceOpen)
{
    umAtendimento();
    executa("INSERT INTO CPSCONTROLE (CODIGOCPS, DETALHE) VALUES (10, 'PRONTUARIO NO ARQUIVO')");
    for (db::Query* detalhe : std::initializer_list<db::Query*>{DadosConta()->CPS2, DadosAtendimento()->CPSControle}) {
        SCOPED_TRACE(s(detalhe->objectName()));
        // Closed at the start of each pass, since the previous pass leaves the master open and the
        // detail would then not open empty.
        DadosAtendimento()->CPS1->close();
        detalhe->open();
        EXPECT_TRUE(detalhe->isEmpty());
        // Replaces one line of the query by its position, so the call depends on the layout of the
        // CPS1 statement. A line added above it in the module would put this WHERE in the wrong
        // place.
        DadosAtendimento()->CPS1->setSqlLine(4, "WHERE CPS1.CODIGOCPS=10");
        DadosAtendimento()->CPS1->open();
        // The detail was opened before its master and is not opened again here. Opening the master
        // alone has to fill it.
        ASSERT_TRUE(detalhe->active());
        EXPECT_FALSE(detalhe->isEmpty());
        EXPECT_EQ(detalhe->fieldByName(detalhe == DadosConta()->CPS2 ? "CODIGOCPS2" : "CODIGOCPS")->asInteger(), 10);
        detalhe->close();
    }
}

TEST_F(Catalogo, PackageItemsFollowThePackage)
{
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (1, 'CURATIVO')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (2, 'PARTO')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 1, 100, 2)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 2, 200, 1)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (3, 2, 201, 1)");
    executa("INSERT INTO PACOTE4 (INDICE, PACOTE, CODIGOAMB, QUANTIDADE) VALUES (1, 2, '31309054', 1)");
    // A condition that is always true lets both packages be read, so that next() has a second
    // master row to move to.
    DadosTabelas()->Pacotes1->setSqlLine(1, "WHERE (1=1)");
    DadosTabelas()->Pacotes1->open();
    DadosTabelas()->Pacotes2->open();
    DadosTabelas()->Pacotes4->open();
    ASSERT_EQ(s(DadosTabelas()->Pacotes1->fieldByName("NOME")->asString()), "CURATIVO");
    EXPECT_EQ(DadosTabelas()->Pacotes2->recordCount(), 1);
    EXPECT_TRUE(DadosTabelas()->Pacotes4->isEmpty());
    // Moving the master must refilter both open details without reopening them: Pacotes2 goes from
    // one row to two, and Pacotes4 from none to one.
    DadosTabelas()->Pacotes1->next();
    EXPECT_EQ(DadosTabelas()->Pacotes2->recordCount(), 2);
    EXPECT_EQ(DadosTabelas()->Pacotes2->fieldByName("CODIGO")->asInteger(), 200);
    EXPECT_EQ(s(DadosTabelas()->Pacotes4->fieldByName("CODIGOAMB")->asString()), "31309054");
}

TEST_F(Catalogo, NewContactDrawsItsKeyAndNewDiagnosisLeavesItToTheDatabase)
{
    // The generator is compared with its earlier value, so the test does not depend on where the
    // contacts file starts counting.
    const qint64 antes = DadosPacientes()->Leucotron->currentValue("GEN_CONTATOS_ID");
    DadosPacientes()->Contatos->open();
    DadosPacientes()->Contatos->append();
    DadosPacientes()->Contatos->fieldByName("NOME")->setValue("ANA SOUZA");
    // Still null before the post: the number is drawn only when the row is stored.
    EXPECT_TRUE(DadosPacientes()->Contatos->fieldByName("ID_CONTATO")->isNull());
    DadosPacientes()->Contatos->post();
    EXPECT_EQ(DadosPacientes()->Contatos->fieldByName("ID_CONTATO")->asLargeInt(), antes + 1);
    // Exactly one number was used, so the key was not drawn twice.
    EXPECT_EQ(DadosPacientes()->Leucotron->currentValue("GEN_CONTATOS_ID"), antes + 1);

    executa("INSERT INTO CID (CID10, DESCR) VALUES ('J459', 'ASMA')");
    DadosProntuario()->CPS5->open();
    DadosProntuario()->CPS5->append();
    DadosProntuario()->CPS5->fieldByName("CODIGOCPS")->setValue(10);
    DadosProntuario()->CPS5->fieldByName("CID10")->setValue("J459");
    DadosProntuario()->CPS5->post();
    // CPS5 receives its key while the row is stored, so the dataset knows it only by reading the
    // row back. Comparing SEQUENCIA with the generator proves that it did.
    const qint64 dado = sgbd->Fatura->currentValue("GEN_CPS5");
    EXPECT_GT(dado, 0);
    EXPECT_EQ(DadosProntuario()->CPS5->fieldByName("SEQUENCIA")->asLargeInt(), dado);
    EXPECT_EQ(s(DadosProntuario()->CPS5->fieldByName("DESCR")->asString()), "ASMA");   // read again with its join
}

TEST_F(Catalogo, StandardHandlerCommitsAndStandsOnTheSameRowReadAgain)
{
    for (const char* nome : {"ANA", "BRUNO", "CARLA"}) executa("INSERT INTO USUARIOS (A_NOME) VALUES (:P0)", {nome});
    // Committed beforehand, so that the outside count at the end depends on the rename alone.
    sgbd->TransFatura->commitRetaining();
    db::DataSet* v = DadosUsuarios()->Vendedor;
    v->open();
    ASSERT_TRUE(v->locate("A_NOME", {"BRUNO"}));
    // The name is about to change, so the code is kept to recognise the row after the handler
    // reopens the dataset.
    const int codigo = v->fieldByName("CODIGO")->asInteger();
    v->edit();
    v->fieldByName("A_NOME")->setValue("ZULMIRA");
    v->post();
    // Reopened: by name ZULMIRA is now last, and the dataset is still on it.
    EXPECT_EQ(v->fieldByName("CODIGO")->asInteger(), codigo);
    // recNo() counts from zero, so the last of n rows is n - 1.
    EXPECT_EQ(v->recNo(), v->recordCount() - 1);
    EXPECT_EQ(contaDeFora("USUARIOS WHERE A_NOME = 'ZULMIRA'"), 1);
}

TEST_F(Catalogo, DeletingAnItemCommitsAndReadsTheAttendanceAgain)
{
    umAtendimento();
    DadosAtendimento()->CPS1->setSqlLine(4, "WHERE CPS1.CODIGOCPS=10");
    DadosAtendimento()->CPS1->open();
    DadosConta()->CPS2->open();
    ASSERT_EQ(DadosConta()->CPS2->recordCount(), 2);
    // The totals another routine writes while the header is on screen.
    executa("UPDATE CPS1 SET VALORTOTAL = 20 WHERE CODIGOCPS = 10");
    // The update went past the open header, which still holds the 40 it read. Only reading the
    // attendance again, as the item's deletion must do, brings the 20.
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("VALORTOTAL")->asFloat(), 40.0);
    tav::test::ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::Yes);
    DadosConta()->CPS2->remove();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("VALORTOTAL")->asFloat(), 20.0);
    EXPECT_EQ(contaDeFora("CPS2 WHERE CODIGOCPS2 = 10"), 1);
}

// Which datasets commit their posts themselves: a row posted through them is
// seen by another workstation at once; a dataset without a handler leaves
// the commit to its caller.
TEST_F(Catalogo, PostsCommitWhereTheDatasetHasAHandler)
{
    // The last member says whether a post commits by itself. The outside count covers the whole
    // table, so each of these tables must be empty when the test starts.
    const struct {
        db::DataSet* dataset;
        const char* tabela;
        const char* coluna;
        QVariant valor;
        bool confirma;
    } casos[] = {
        {DadosConta()->CPS7, "CPS7", "CODIGOCPS7", 10, true},
        {DadosAgenda()->MarcaCir, "MARCACIRURGIA", "PACIENTE", "ANA", true},
        {DadosInternacao()->Inter4, "INTER4", "CODIGOINT", 10, true},
        {DadosProntuario()->Frases, "FRASESPROF", "NOME", "BOM DIA", true},
        {DadosAtendimento()->CPSControle, "CPSCONTROLE", "CODIGOCPS", 10, false},
    };
    for (const auto& c : casos) {
        db::DataSet* ds = c.dataset;
        SCOPED_TRACE(s(ds->objectName()));
        ds->open();
        ds->append();
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i)->required && ds->field(i)->isNull()) ds->field(i)->setValue(valorDeTeste(*ds->field(i), 3));
        // Set after the loop so that the listed value replaces the filler a required column has
        // just received.
        ds->fieldByName(c.coluna)->setValue(c.valor);
        ds->post();
        EXPECT_EQ(contaDeFora(QString::fromLatin1(c.tabela)), c.confirma ? 1 : 0);
        // Discards the row of a dataset that does not commit, so it cannot be committed by a later
        // case. Rows already committed stay, which does no harm because each case has its own
        // table.
        sgbd->TransFatura->rollback();
    }
}

// Each declared field as the query opens it on the demo database: its kind
// and text size as declared, and the required flag.
void confereCamposDeclarados(db::Query* q)
{
    // Expects a query that is already open. The declaration is looked up by object name, and an
    // empty list is a failure, since the loop would otherwise pass without checking anything.
    const QList<CampoDeclarado> campos = CamposDeclaradosConsulta(q->objectName());
    ASSERT_FALSE(campos.isEmpty()) << s(q->objectName());
    for (const CampoDeclarado& c : campos) {
        db::Field* f = q->findField(c.nome);
        ASSERT_NE(f, nullptr) << s(c.nome);
        EXPECT_EQ(f->required, c.obrigatorio) << s(c.nome);
        if (c.tipo == db::FieldType::String) {
            EXPECT_EQ(f->dataType(), db::FieldType::String) << s(c.nome);
            // The size must match exactly here, whereas the module-wide test below also accepts a
            // wider column.
            EXPECT_EQ(f->size(), c.tamanho) << s(c.nome);
        } else if (c.tipo == db::FieldType::Integer) {
            EXPECT_EQ(f->dataType(), db::FieldType::Integer) << s(c.nome);
        } else if (c.tipo == db::FieldType::Float) {
            // A declared Float may open as Numeric, and a declared DateTime as a plain Date. Types
            // outside these four branches are checked only for presence and the required flag.
            EXPECT_TRUE(f->dataType() == db::FieldType::Float || f->dataType() == db::FieldType::Numeric) << s(c.nome);
        } else if (c.tipo == db::FieldType::DateTime) {
            EXPECT_TRUE(f->dataType() == db::FieldType::DateTime || f->dataType() == db::FieldType::Date) << s(c.nome);
        }
    }
}

TEST_F(Catalogo, ReadQueriesOpenWithTheirDeclaredFields)
{
    // Municipalities of a state, and the currency value in force on a date.
    executa("INSERT INTO MUNICIPIO2 (UFCOD, UFSIGLA, MUNNOMEX, DDD) VALUES ('BA', 'BA', 'SALVADOR', '71')");
    DadosPacientes()->Municipio->open();
    EXPECT_EQ(s(DadosPacientes()->Municipio->fieldByName("MUNNOMEX")->asString()), "SALVADOR");
    confereCamposDeclarados(DadosPacientes()->Municipio);

    executa("INSERT INTO MOEDASTAB (A_CODMOE, MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES "
            "(900, 900, 'CH', '2026-01-01', '2026-12-31', 0.55)");
    // The query takes the same day in two parameters and both must be set. 10 March 2026 falls
    // inside the validity of the value inserted above, from 1 January to 31 December.
    DadosTabelas()->MoedasTab->setParam("W_MOEDAS", 900);
    DadosTabelas()->MoedasTab->setParam("W_DATA", QDate(2026, 3, 10));
    DadosTabelas()->MoedasTab->setParam("W_DATA1", QDate(2026, 3, 10));
    DadosTabelas()->MoedasTab->open();
    EXPECT_EQ(DadosTabelas()->MoedasTab->fieldByName("A_CODMOE")->asInteger(), 900);
    confereCamposDeclarados(DadosTabelas()->MoedasTab);
    EXPECT_TRUE(DadosTabelas()->MoedasTab->fieldByName("A_NOME")->required);
    EXPECT_FALSE(DadosTabelas()->MoedasTab->fieldByName("A_SIMBOLO")->required);
}

// Every query that declares fields opens on the demo database with all of
// them, texts as texts no narrower than declared (a table may keep a column
// wider than one query promises, for its other users) and the required flags.
TEST_F(Catalogo, EveryDeclaredFieldIsThereAndNoNarrowerThanDeclared)
{
    tav::test::ScriptedMessages msgs;
    int consultas = 0;
    for (db::Query* q : catalogo()) {
        const QList<CampoDeclarado> campos = CamposDeclaradosConsulta(q->objectName());
        if (campos.isEmpty()) continue;
        ++consultas;
        if (!q->active()) q->open();
        for (const CampoDeclarado& c : campos) {
            db::Field* f = q->findField(c.nome);
            ASSERT_NE(f, nullptr) << s(q->objectName()) << "." << s(c.nome);
            EXPECT_EQ(f->required, c.obrigatorio) << s(q->objectName()) << "." << s(c.nome);
            if (c.tipo != db::FieldType::String) continue;
            EXPECT_EQ(f->dataType(), db::FieldType::String) << s(q->objectName()) << "." << s(c.nome);
            EXPECT_GE(f->size(), c.tamanho) << s(q->objectName()) << "." << s(c.nome);
        }
    }
    // Guards against a silent pass: if object names stopped matching the declarations, every query
    // would be skipped and the loop would check nothing.
    EXPECT_GT(consultas, 30);
}

}  // namespace
