/*
 * Exercises the shared patient dataset and the rules attached to it, against scratch databases
 * built for the test. The fixture starts the program with paths to a contacts and a postal-code
 * database, seeds an insurer, a patient and a user, and places the shared datasets on them. Tests
 * then write fields and post, so the field checks and the post events do the work, and compare the
 * result through SQL and, for contacts, through a separate attachment. Messages are scripted
 * before the step that raises them, and a refusal shows as an Abort. The datasets, the logged user
 * and the parameter cache are shared state, so SetUp's order matters and later steps often rely on
 * earlier ones.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/RegrasPaciente.h"
#include "platform/os/IniFile.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "tests/support/DataNascimento.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// The shared data module with the telephony contacts database named in
// config.ini, insurer 900 and a second user, 905, who is not the administrator.
class Paciente : public DadosFixture {
protected:
    // The order matters: the database paths must be in the configuration before the databases are
    // used, the data has to exist before rows are inserted, and the user and insurer datasets can
    // only be positioned once their rows are there.
    void SetUp() override
    {
        DadosFixture::SetUp();
        contatos = tav::test::freshDatabaseFile("contacts");
        abrePrograma("leucotron=" + contatos + "\ncep=" + tav::test::freshDatabaseFile("cep"));
        db::Script(*sgbd->CEP).runFile(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/cep/001_cep.sql"));
        // The script's rows must be committed before the connection is dropped, otherwise they
        // would be lost with the transaction.
        sgbd->TransCEP->commit();
        // Left disconnected so that a later lookup has to attach by itself; the CEP test checks
        // that the connection is closed again afterwards.
        sgbd->CEP->disconnect();
        criaDados();
        setCacheParametros(&cache);
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (905, 'BETO', 'BETO', 'S')");
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PC_MATRICULA, TAMANHOMAT) VALUES (900, 'SAUDE', 2, '0', 0)");
        // Inserted by plain SQL, so none of the dataset's field checks or post events run for this
        // row. GAVETA 1 means that the patient has no contact yet.
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, IDENTIDADE, ENDERECO, CIDADE, UF, CONVENIO, "
                "SEGURADO, A_CPF, MATRICULA, GAVETA, GAVETA1, CODIGO, A_CODIGO1) VALUES (900, 'JOSE DA SILVA', 'M', "
                "'1970-05-06', 'MAE', '1', 'RUA', 'BH', 'MG', 900, 'JOSE', '52998224725', '123', 1, 1, 1, 1)");
        loga(1);
        posicionaConvenio(900);
        // Contact 1 would read as "no contact" in GAVETA.
        executaContatos("SET GENERATOR GEN_CONTATOS_ID TO 900");
    }
    void TearDown() override
    {
        // The cache is a member of this fixture object, so the global pointer to it has to be
        // cleared before the object goes away.
        setCacheParametros(nullptr);
        DadosFixture::TearDown();
    }
    // Makes the given user the current one by rewriting the WHERE line (index 1) of the select and
    // reopening it. Tests switch between 1, the administrator, and 905 in this way.
    void loga(int codigo)
    {
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = %1").arg(codigo));
        DadosUsuarios()->Vendedor->open();
    }
    // Reopens the dataset so that a row changed through SQL is read again, then stands on it.
    // Tests that alter the insurer must call this before relying on the new settings. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void posicionaConvenio(int codigo)
    {
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
        ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {codigo}));
    }
    db::Field* campo(const char* nome) { return DadosPacientes()->Paciente->fieldByName(nome); }
    // A new patient with every required column filled, not yet posted.
    void novo(const QString& nome, const QVariant& telefone = {}, const QVariant& celular = {})
    {
        // Opens the dataset on a known patient before appending. The new record stays in insert
        // state, and the caller has to post or cancel it.
        dados->FixaPaciente("900");
        DadosPacientes()->Paciente->append();
        preenche(nome, telefone, celular);
    }
    void preenche(const QString& nome, const QVariant& telefone = {}, const QVariant& celular = {})
    {
        campo("A_NOME")->setValue(nome);
        campo("SEXO")->setValue("F");
        // A birthday that falls today raises a message, which would disturb tests that did not
        // script it, so the date comes from a helper instead of being a fixed literal.
        campo("NASC")->setValue(tav::test::nascimentoForaDeHoje(46));
        campo("MAE")->setValue("MAE");
        campo("IDENTIDADE")->setValue("123");
        campo("ENDERECO")->setValue("RUA A");
        campo("CONVENIO")->setValue(900);
        campo("SEGURADO")->setValue(nome);
        campo("TELEFONE")->setValue(telefone);
        campo("CELULAR")->setValue(celular);
    }
    // A value of the contacts database.
    // A value of the contacts database, through an attachment of its own.
    QVariant contato(const QString& sql)
    {
        db::Database banco;
        banco.setDatabaseName(contatos);
        banco.setUserName("SYSDBA");
        db::Query q(&banco, banco.defaultTransaction());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0)->value();
    }
    void executaContatos(const QString& sql)
    {
        db::Database banco;
        banco.setDatabaseName(contatos);
        banco.setUserName("SYSDBA");
        db::Query q(&banco, banco.defaultTransaction());
        q.setSql(sql);
        q.execSQL();
        // Without this commit the change would stay invisible to the program's own contacts
        // connection and to contato().
        banco.defaultTransaction()->commit();
    }
    QString contatos;
    // The program reads this object through the pointer given in SetUp, so a test changes a
    // setting by editing the lists here, with no further call.
    CacheParametros cache;
};

// The shared patient dataset follows the inpatient account part (its
// master). A patient inserted through it is the row it stands on after its
// own after-post reread and after the part moves, while another station
// registers patients in between; whether it stood on the newest patient or
// was fixed on an admission's patient before.
TEST_F(Paciente, ThePatientDatasetStaysOnThePatientItInsertedWhileThePartMovesAndOthersRegister)
{
    ScriptedMessages msgs;
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB) VALUES (931, 'CLINICO', '10101012')");
    // Two parts of the same admission, so that first() and next() really move the master row and
    // make the patient dataset follow.
    for (int i = 0; i < 2; ++i) executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO) VALUES (77, 931, 900)");
    db::Query* partes = DadosInternacao()->Inter2;
    partes->setParam("CODIGOCPS", 77);
    partes->open();
    ASSERT_EQ(partes->recordCount(), 2);
    int outras = 0;
    // Acts as a second workstation: it inserts and commits a patient over its own connection,
    // which makes that patient the highest key in the table. The counter keeps the names distinct.
    const auto outraEstacao = [&] {
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName(QStringLiteral("SYSDBA"));
        outra.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (A_NOME, SEXO) VALUES ('OUTRA ESTACAO %1', 'F')").arg(++outras));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    };
    db::DataSet* p = DadosPacientes()->Paciente;
    // Takes the program's own handler off and keeps it, so that the wrapper can register a foreign
    // patient first and then run the original reread. That is the moment at which a reread by
    // highest key would land on the wrong patient.
    const auto antes = p->afterPost.replace(nullptr);
    p->afterPost = [&](db::DataSet& ds) {
        outraEstacao();
        antes(ds);
    };
    for (const bool fixado : {false, true}) {
        SCOPED_TRACE(fixado ? "fixado" : "o mais novo");
        // Closing first drops the position left by the previous round, so each case opens the
        // dataset in its own way.
        p->close();
        if (fixado) {
            dados->FixaPaciente("900");
        } else {
            // This line selects the row with MAX(CODIGOPAC). Read again after another station's
            // insert, it would yield that station's patient, not the one inserted here.
            p->setSqlLine(1, SQLUltimoGerado("CODIGOPAC", "PACIENTE", "GEN_CODIGOPAC"));
            p->open();
        }
        outraEstacao();
        partes->first();
        partes->next();
        const QString nome = fixado ? "PACIENTE FIXADO" : "PACIENTE NOVO";
        p->append();
        preenche(nome);
        p->post();
        // The key has a single column, and from here on it is the reference for where the dataset
        // must stand.
        ASSERT_EQ(p->insertedKey().size(), 1);
        const qint64 chave = p->insertedKey().first().toLongLong();
        EXPECT_EQ(campo("CODIGOPAC")->asLargeInt(), chave);
        EXPECT_EQ(s(campo("A_NOME")->asString()), s(nome));
        outraEstacao();
        // The part dataset stood on its second row, so this is a real move of the master, made
        // after yet another patient has been registered.
        partes->first();
        EXPECT_EQ(campo("CODIGOPAC")->asLargeInt(), chave);
        EXPECT_EQ(s(campo("A_NOME")->asString()), s(nome));
    }
    // The wrapper refers to locals of this test by reference, so it has to be removed before they
    // go out of scope.
    p->afterPost = nullptr;
    p->afterPost = antes;
    // Three foreign patients in each round: before the append, inside afterPost and after the
    // post. Two rounds make 6, which also proves that the wrapper ran once per post.
    EXPECT_EQ(outras, 6);
    msgs.verifyDone();
}

TEST_F(Paciente, ANewPatientStartsWithItsDefaultsAndIsStoredWithItsPhoneticName)
{
    ScriptedMessages msgs;
    novo("ANA  PHILIPPA SOUZA");
    // GEN_ID with step 0 reads the generator without advancing it. The field being one above that
    // value shows that append displays the coming key without having drawn it.
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), valor("SELECT GEN_ID(GEN_CODIGOPAC, 0) FROM RDB$DATABASE").toInt() + 1);
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {{"ATIVO", "S"},  {"CIDADE", "Belo Horizonte"}, {"UF", "MG"},     {"RGUF", "MG"},       {"GAVETA", "1"},
                   {"GAVETA1", "1"}, {"COR", " "},                 {"CODIGO", "1"}, {"A_CODIGO1", "1"},   {"USER1", "1"},
                   {"RGORGAO", "SSP"}, {"NACIONALIDADE", "010"}};
    // None of these fields is set by preenche(), so the values come from the dataset and not from
    // the test. They are compared as text, hence "1" for numeric columns.
    for (const auto& p : padroes) EXPECT_EQ(s(campo(p.campo)->asString()), p.valor) << p.campo;
    DadosPacientes()->Paciente->post();
    // The row is found by its name with both blanks, so A_NOME is stored as typed and only the
    // phonetic column is folded.
    EXPECT_EQ(s(valor("SELECT NOMEFONETICO FROM PACIENTE WHERE A_NOME = 'ANA  PHILIPPA SOUZA'").toString()), "nafilipasousa");  // Fonetiza: ph -> f, z -> s, leading a before n dropped, doubled letters and blanks folded
}

TEST_F(Paciente, FieldChecksRefuseWithTheirTextAndKeepThePreviousValue)
{
    ScriptedMessages msgs;
    dados->FixaPaciente("900");
    DadosPacientes()->Paciente->edit();
    const QDate hoje = QDate::currentDate();
    // The cases share one open edit and run in order, so a refused value must leave what the
    // preceding case stored. The age limit goes by year of birth: 31 December of year - 131 is
    // refused even while the completed age is still 130. Of the CPFs, one has only ten digits and
    // one a wrong last digit: the weighted sum for 5299822472 is 347, and 3470 modulo 11 gives 5,
    // not 4.
    const struct {
        const char* campo;
        QVariant valor;
        ui::MsgKind tipo;
        QString mensagem;  // empty: accepted silently
    } casos[] = {
        // The oldest year allowed, on a day that is not today's (a birthday is told).
        {"NASC", QDate(hoje.year() - 130, 1, hoje.month() == 1 && hoje.day() == 1 ? 2 : 1), ui::MsgKind::Information, {}},
        {"NASC", QDate(hoje.year() - 131, 12, 31), ui::MsgKind::Error, QStringLiteral("Impossivel Paciente com Idade > 130 anos")},
        {"NASC", hoje.addDays(1), ui::MsgKind::Error, QStringLiteral("Impossivel Paciente Nacimento > hoje")},
        {"SEXO", QStringLiteral("X"), ui::MsgKind::Warning, QStringLiteral("Permitido apenas Masculino e Feminino")},
        {"SEXO", QStringLiteral("F"), ui::MsgKind::Information, {}},
        {"ATIVO", QStringLiteral("T"), ui::MsgKind::Warning, QStringLiteral("Permitido apenas para o campo ativo \"Sim\" ou \"Não\"")},
        {"CIVIL", QStringLiteral("6"), ui::MsgKind::Warning, QStringLiteral("Opção não permitida")},
        {"CIVIL", QStringLiteral("2"), ui::MsgKind::Information, {}},
        {"A_CPF", QStringLiteral("5299822472"), ui::MsgKind::Error, QStringLiteral("Deve-se Digitar CPF Valido")},
        {"A_CPF", QStringLiteral("52998224724"), ui::MsgKind::Error, QStringLiteral("Número de C.P.F. Invalido.")},
        {"A_CPF", QStringLiteral("52998224725"), ui::MsgKind::Information, {}},  // its own CPF
    };
    for (const auto& c : casos) {
        const QVariant antes = campo(c.campo)->value();
        if (c.mensagem.isEmpty()) {
            campo(c.campo)->setValue(c.valor);
            // The field keeps the value in its own type, so the expected value goes through the
            // same conversion before the comparison.
            EXPECT_EQ(campo(c.campo)->value(), campo(c.campo)->convert(c.valor)) << c.campo;
        } else {
            msgs.expect(c.tipo, c.mensagem);
            EXPECT_THROW(campo(c.campo)->setValue(c.valor), db::Abort) << c.campo;
            // A refusal is a message followed by Abort, and the field must hold what it held
            // before the attempt.
            EXPECT_EQ(campo(c.campo)->value(), antes) << c.campo;
        }
        msgs.verifyDone();
    }
    // A birthday today is told and the date stands.
    const QDate aniversario(hoje.year() - 40, hoje.month(), hoje.month() == 2 && hoje.day() == 29 ? 28 : hoje.day());
    // On 29 February the date above is moved to the 28th, so the days differ and this part is
    // skipped; on any other day they agree.
    if (aniversario.day() == hoje.day()) {
        msgs.expect(ui::MsgKind::Information, "Hoje é dia de aniversário do Paciente");
        campo("NASC")->setValue(aniversario);
        EXPECT_EQ(campo("NASC")->asDate(), aniversario);
    }
}

TEST_F(Paciente, AnotherPatientsCpfIsRefusedAndOnlyTheAdministratorChangesAStoredOne)
{
    ScriptedMessages msgs;
    novo("MARIA");
    // The message names the holder of the CPF, patient 900, and the new record's field stays
    // empty.
    msgs.expect(ui::MsgKind::Warning, "Prontuário: 900\rNome:JOSE DA SILVA");
    EXPECT_THROW(campo("A_CPF")->setValue("52998224725"), db::Abort);
    EXPECT_TRUE(campo("A_CPF")->asString().isEmpty());
    DadosPacientes()->Paciente->cancel();

    // A user who is not the administrator may fill an empty CPF ...
    loga(905);
    executa("UPDATE PACIENTE SET A_CPF = NULL WHERE CODIGOPAC = 900");
    // The row was changed behind the dataset's back, and FixaPaciente leaves a dataset already on
    // that patient as it is. Without the close, the old CPF would still be in the record.
    DadosPacientes()->Paciente->close();
    dados->FixaPaciente("900");
    DadosPacientes()->Paciente->edit();
    campo("A_CPF")->setValue("11144477735");
    DadosPacientes()->Paciente->post();
    EXPECT_EQ(s(valor("SELECT A_CPF FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "11144477735");

    // ... but not change a stored one: the whole change is dropped.
    DadosPacientes()->Paciente->edit();
    campo("A_NOME")->setValue("JOSE DA SILVA FILHO");
    // The number is valid and no longer belongs to anyone, so the field check accepts it; the
    // refusal comes only at post.
    campo("A_CPF")->setValue("52998224725");
    msgs.expect(ui::MsgKind::Warning, "Só quem está apto a modificar é o Administrador do Sistema");
    EXPECT_THROW(DadosPacientes()->Paciente->post(), db::Abort);
    // The refused post also ends the edit, so the new name is lost together with the CPF. The
    // query below joins both columns to show that neither was written.
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
    EXPECT_EQ(s(valor("SELECT A_NOME || A_CPF FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "JOSE DA SILVA11144477735");

    loga(1);
    DadosPacientes()->Paciente->edit();
    campo("A_CPF")->setValue("52998224725");
    DadosPacientes()->Paciente->post();
    EXPECT_EQ(s(valor("SELECT A_CPF FROM PACIENTE WHERE CODIGOPAC = 900").toString()), "52998224725");
}

TEST_F(Paciente, PhonesGoToANewContactOnceAndTheContactNumberStaysWithThePatient)
{
    ScriptedMessages msgs;
    novo("ANA MARIA DE SOUZA LIMA", "3133334444", "31988887777");
    DadosPacientes()->Paciente->post();
    const int codigo = valor("SELECT CODIGOPAC FROM PACIENTE WHERE A_NOME = 'ANA MARIA DE SOUZA LIMA'").toInt();
    const int gaveta = valor("SELECT GAVETA FROM PACIENTE WHERE CODIGOPAC = :P0", {codigo}).toInt();
    // 1 stands for no contact, so a greater number shows that post created one and wrote its id
    // back to the patient. SetUp moved the generator to 900 to keep real ids away from 1.
    ASSERT_GT(gaveta, 1);
    dados->FixaPaciente(QString::number(codigo));
    EXPECT_EQ(campo("GAVETA")->asInteger(), gaveta);
    const QString c = QString::number(gaveta);
    // EXIBICAO holds the first 16 characters of the name. NOME_MEIO takes the second word and
    // SOBRENOME the last one, so DE SOUZA appears only in the full name.
    EXPECT_EQ(s(contato("SELECT EXIBICAO || '|' || NOME || '|' || PRIMEIRO_NOME || '|' || NOME_MEIO || '|' || SOBRENOME "
                        "FROM CONTATOS WHERE ID_CONTATO = " + c).toString()),
              "ANA MARIA DE SOU|ANA MARIA DE SOUZA LIMA|ANA|MARIA|LIMA");
    // INVERTIDO is the number written backwards: 3133334444 becomes 4444333313.
    EXPECT_EQ(s(contato("SELECT DESCRICAO_TELEFONE || ':' || NUMERO || ':' || INVERTIDO || ':' || EXIBICAO_TELEFONE || ':' "
                        "FROM CONTATOS_FONE WHERE TELEFONE = '3133334444' AND ID_CONTATO = " + c).toString()),
              "Casa:3133334444:4444333313: :");
    // In SQL a NULL operand makes the whole concatenation NULL, so COALESCE keeps the other
    // columns readable if EXIBICAO_TELEFONE has no value.
    EXPECT_EQ(s(contato("SELECT DESCRICAO_TELEFONE || ':' || NUMERO || ':' || INVERTIDO || ':' || COALESCE(EXIBICAO_TELEFONE, '') "
                        "FROM CONTATOS_FONE WHERE TELEFONE = '31988887777' AND ID_CONTATO = " + c).toString()),
              "Celular:31988887777:77778888913:");

    // Saved again with the same phones and a new name: the same contact, no second phone row.
    DadosPacientes()->Paciente->edit();
    campo("A_NOME")->setValue("ANA LIMA");
    DadosPacientes()->Paciente->post();
    EXPECT_EQ(valor("SELECT GAVETA FROM PACIENTE WHERE CODIGOPAC = :P0", {codigo}).toInt(), gaveta);
    EXPECT_EQ(contato("SELECT COUNT(*) FROM CONTATOS").toInt(), 1);
    // With just two words in the name, the second is also the last, so LIMA fills both columns.
    EXPECT_EQ(s(contato("SELECT NOME_MEIO || '|' || SOBRENOME FROM CONTATOS WHERE ID_CONTATO = " + c).toString()), "LIMA|LIMA");
    EXPECT_EQ(contato("SELECT COUNT(*) FROM CONTATOS_FONE WHERE ID_CONTATO = " + c).toInt(), 2);
}

// The contact is found through the patient's GAVETA. Its name is brought up to date from ANTIGO to
// the patient's, the stored phone is not repeated, and only the mobile number is added, which
// gives two phone rows.
TEST_F(Paciente, AnExistingContactGetsOnlyTheMissingPhone)
{
    ScriptedMessages msgs;
    executaContatos("INSERT INTO CONTATOS (ID_CONTATO, NOME) VALUES (900, 'ANTIGO')");
    executaContatos("INSERT INTO CONTATOS_FONE (ID_CONTATOS_FONE, ID_CONTATO, TELEFONE, NUMERO) VALUES (900, 900, '3133334444', '3133334444')");
    executa("UPDATE PACIENTE SET GAVETA = 900 WHERE CODIGOPAC = 900");
    dados->FixaPaciente("900");
    DadosPacientes()->Paciente->edit();
    campo("TELEFONE")->setValue("3133334444");
    campo("CELULAR")->setValue("31977776666");
    DadosPacientes()->Paciente->post();
    EXPECT_EQ(valor("SELECT GAVETA FROM PACIENTE WHERE CODIGOPAC = 900").toInt(), 900);
    EXPECT_EQ(contato("SELECT COUNT(*) FROM CONTATOS").toInt(), 1);
    EXPECT_EQ(s(contato("SELECT NOME FROM CONTATOS WHERE ID_CONTATO = 900").toString()), "JOSE DA SILVA");
    EXPECT_EQ(contato("SELECT COUNT(*) FROM CONTATOS_FONE").toInt(), 2);
    EXPECT_EQ(s(contato("SELECT DESCRICAO_TELEFONE || ':' || ID_CONTATO FROM CONTATOS_FONE WHERE TELEFONE = '31977776666'").toString()),
              "Celular:900");
}

TEST_F(Paciente, ARefusedPatientLeavesNoContactAndAContactsFailureKeepsThePatient)
{
    ScriptedMessages msgs;
    novo("SEM CPF", "3133334444");
    campo("SEXO")->setValue("M");
    // The mother's name is required, so emptying it makes the post fail. No contact may remain for
    // a patient who was never stored.
    DadosPacientes()->Paciente->fieldByName("MAE")->setValue(QVariant());
    EXPECT_ANY_THROW(DadosPacientes()->Paciente->post());
    DadosPacientes()->Paciente->cancel();
    EXPECT_EQ(contato("SELECT COUNT(*) FROM CONTATOS").toInt(), 0);

    // The connection is dropped before its database name is changed, and the missing file is named
    // both in the configuration and on the connection, so neither leads back to the working
    // contacts database.
    DadosPacientes()->Leucotron->disconnect();
    escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + sgbd->Fatura->databaseName() + "\nleucotron=" +
                              pasta.filePath("nao-existe.fdb") + "\n");
    Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath("config.ini"));
    DadosPacientes()->Leucotron->setDatabaseName(pasta.filePath("nao-existe.fdb"));
    novo("COM FALHA", "3133334444");
    msgs.expect(ui::MsgKind::Error, "Não foi possível a exportação dos pacientes para o PABX");
    // The export failure is reported but does not escape from post(): the patient is stored, and
    // GAVETA keeps its default of 1.
    DadosPacientes()->Paciente->post();
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT GAVETA FROM PACIENTE WHERE A_NOME = 'COM FALHA'").toInt(), 1);
}

TEST_F(Paciente, WithoutTheContactsKeyNoTelephonyDatabaseIsTouched)
{
    ScriptedMessages msgs;
    // This configuration supplies no contacts path, so post() must skip the export without a
    // message, even though the patient has a phone.
    Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta.filePath("vazio.ini"));
    novo("SEM PABX", "3133334444");
    DadosPacientes()->Paciente->post();
    EXPECT_FALSE(DadosPacientes()->Leucotron->connected());
    EXPECT_EQ(valor("SELECT GAVETA FROM PACIENTE WHERE A_NOME = 'SEM PABX'").toInt(), 1);
}

// The rules depend on the insurer's FROMCONVENIO, so each section changes it through SQL,
// repositions the insurer dataset and only then types numbers. The sections share one test and
// must leave no open edit or setting behind.
TEST_F(Paciente, MemberNumbersOfTheInsurerGroups)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET PC_MATRICULA = '1', FROMCONVENIO = 6, TAMANHOMAT = 17 WHERE CONVENIO = 900");
    posicionaConvenio(900);
    dados->FixaPaciente("900");
    DadosPacientes()->Paciente->edit();
    campo("MATRICULA")->setValue("12345678901234565");
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "12345678901234565");
    msgs.expect(ui::MsgKind::Error, "Digito Verificador do segurado não confere");
    // This number has the required 17 digits, so only its last digit is at fault. The next two
    // fail earlier rules: the length, and the field being blank.
    EXPECT_THROW(campo("MATRICULA")->setValue("12345678901234564"), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Tamanho da Matricula deve ser igual a 17 digitos.");
    EXPECT_THROW(campo("MATRICULA")->setValue("1234"), db::Abort);
    msgs.expect(ui::MsgKind::Error, "Campo de preenchimento obrigatório");
    EXPECT_THROW(campo("MATRICULA")->setValue(" "), db::Abort);
    DadosPacientes()->Paciente->cancel();

    // Group 5 checks its digit only while the company asks for it.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 5 WHERE CONVENIO = 900");
    posicionaConvenio(900);
    dados->FixaPaciente("900");
    DadosPacientes()->Paciente->edit();
    // Accepted with its wrong digit because no setting asks for the check yet; the same number is
    // refused below once the setting is there.
    campo("MATRICULA")->setValue("12345678901234560");
    // The two lists run in parallel: the value at an index belongs to the name at the same index,
    // so they must grow and be cleared together.
    cache.VetorConfig = QStringList{"ChecaDVCassi"};
    cache.VetorConfigVal = QStringList{"S"};
    campo("MATRICULA")->setValue("12345678901234569");
    msgs.expect(ui::MsgKind::Warning, "Digito Verificador do segurado não confere");
    EXPECT_THROW(campo("MATRICULA")->setValue("12345678901234560"), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Só pode ser digitados números");
    // Also 17 characters long, so it is the letter that is refused and not the length.
    EXPECT_THROW(campo("MATRICULA")->setValue("123456789012345X9"), db::Abort);
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "12345678901234569");
    // The second setting overrides the first, which is still "S": the number refused above is
    // accepted again.
    cache.VetorConfig << "NChecarMatriculaCassi";
    cache.VetorConfigVal << "S";
    campo("MATRICULA")->setValue("12345678901234560");
    DadosPacientes()->Paciente->cancel();
    cache.VetorConfig.clear();
    cache.VetorConfigVal.clear();

    // Public health system: a card another patient holds offers to go to him.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 900");
    executa("UPDATE PACIENTE SET MATRICULA = '700000000000005' WHERE CODIGOPAC = 900");
    posicionaConvenio(900);
    novo("OUTRA");
    // Both answers end in Abort, so the duplicate card is never kept. No leaves the new record
    // open for another number, while Yes gives it up and moves the dataset to patient 900.
    // TAMANHOMAT is still 17 here, yet the 15-digit card gets as far as this question.
    msgs.expect(ui::MsgKind::Information, "Ficha nº: 900\rNome: JOSE DA SILVA", ui::Answer::No);
    EXPECT_THROW(campo("MATRICULA")->setValue("700000000000005"), db::Abort);
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Insert);
    msgs.expect(ui::MsgKind::Information, "Deseja ir para o paciente já Cadastrado?", ui::Answer::Yes);
    EXPECT_THROW(campo("MATRICULA")->setValue("700000000000005"), db::Abort);
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Browse);
    EXPECT_EQ(campo("CODIGOPAC")->asInteger(), 900);
}

TEST_F(Paciente, HealthCardNumbersAndTheFixingOfThePatient)
{
    EXPECT_FALSE(validaMatricaSUS("   "));
    EXPECT_FALSE(validaMatricaSUS("12345"));
    EXPECT_TRUE(validaMatricaSUS("700000000000005"));   // provisional: weighted sum 7*15 + 5 = 110
    // One more in the last digit makes the sum 111, which is not a multiple of 11 as 110 is.
    EXPECT_FALSE(validaMatricaSUS("700000000000006"));
    // The first eleven digits, weighted 15 down to 5, give 15 + 6*5 = 45, and 11 - 45 % 11 = 10.
    // As 10 is not a digit, 2 is added to the sum: 11 - 47 % 11 = 8, and the number ends in 001
    // followed by 8. The next number has the same start with another ending and fails.
    EXPECT_TRUE(validaMatricaSUS("100000000060018"));   // definitive, check digit 10 case
    EXPECT_FALSE(validaMatricaSUS("100000000060000"));

    dados->FixaPaciente("900");
    EXPECT_EQ(s(campo("A_NOME")->asString()), "JOSE DA SILVA");
    DadosPacientes()->Paciente->edit();
    dados->FixaPaciente("900");  // already there: the edit stays
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Edit);
    DadosPacientes()->Paciente->cancel();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, "Paciente não Cadastrado!");
    // No patient 901 exists, so the answer is false with a warning; for 900 it is true and no
    // message is scripted.
    EXPECT_FALSE(dados->TudoCertoPaciente(901, 0, false, QString()));
    EXPECT_TRUE(dados->TudoCertoPaciente(900, 0, false, QString()));
}

// A CEP of the postal-code base fills the address: state and city on a new
// patient (on an edited one only when empty), district and street only when
// empty; an unknown CEP fills nothing and is checked against the state.
TEST_F(Paciente, AKnownCepFillsTheAddressWithoutOverwritingWhatWasTyped)
{
    ScriptedMessages msgs;
    novo("MARIA CEP");
    campo("UF")->setValue("SP");
    campo("CIDADE")->setValue("SAO PAULO");
    // Emptied explicitly so that the district can be filled, while the typed street below has to
    // survive the same lookup.
    campo("BAIRRO")->setValue(QVariant());
    campo("ENDERECO")->setValue("RUA DIGITADA");
    campo("CEP")->setValue("30130150");
    EXPECT_EQ(s(campo("UF")->asString()), "MG");
    EXPECT_EQ(s(campo("CIDADE")->asString()), "BELO HORIZONTE");
    EXPECT_EQ(s(campo("BAIRRO")->asString()), "SAVASSI");
    EXPECT_EQ(s(campo("ENDERECO")->asString()), "RUA DIGITADA");
    DadosPacientes()->Paciente->cancel();

    dados->FixaPaciente("900");   // UF MG, city BH, street RUA, no district
    DadosPacientes()->Paciente->edit();
    campo("CEP")->setValue("30110000");
    EXPECT_EQ(s(campo("CIDADE")->asString()), "BH");
    EXPECT_EQ(s(campo("BAIRRO")->asString()), "CENTRO");
    EXPECT_EQ(s(campo("ENDERECO")->asString()), "RUA");
    // The lookup attaches to the postal-code base only for its own duration.
    EXPECT_FALSE(sgbd->CEP->connected());

    // Not in the base: nothing filled; a CEP outside the state's range is told.
    campo("BAIRRO")->setValue(QVariant());
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("C.E.P. não Existe"));
    // Unlike the refusals elsewhere, this warning does not abort: the CEP stays in the field, and
    // the district emptied above remains empty.
    campo("CEP")->setValue("01001000");
    EXPECT_TRUE(campo("BAIRRO")->isNull());
    EXPECT_EQ(s(campo("CEP")->asString()), "01001000");
    msgs.verifyDone();
}

}  // namespace
