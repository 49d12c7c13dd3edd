/*
 * Drives the save of an attendance, TGravaCPS::ActGravarExecute, against a test database and
 * checks both the stored rows and the state of the typed header. A case types a header or loads a
 * stored one, queues the messages it expects, saves, and reads the tables back. A completed save
 * leaves CPS1 in Browse; one stopped by a check or a database error normally leaves it in Insert
 * or Edit, with nothing stored. Cases about several workstations open further connections to the
 * same database file. Guide numbering, the copy of the requester and the start of a new attendance
 * are called directly.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "attendance/EscolhaPrioridade.h"
#include "attendance/EstadoCPS.h"
#include "attendance/GravaCPS.h"
#include "attendance/InsInter2.h"
#include "attendance/NumeraTiss.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/OcupacaoLeito.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/PeriodosLeito.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Insurer 10 (kind 1 unless a test changes it) with fees priced from table
// 1; ward 901 with bed 912 and bed 913 (the latter with its own treatment
// 932); procedure 40301010 belongs to treatment 931 through TRATAMENTO2.
class GravaCPS : public AtendimentoFixture {
protected:
    // A row this thread holds on another attachment is waited for a second,
    // not the program's ten.
    tav::test::ShortLockWait espera;
    // Builds the saver last, over a database that already holds the rows below. Some tests call
    // TearDown and SetUp again themselves to get a fresh database for each of their cases, so the
    // pair has to stay repeatable.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("grava_cps"), [this] {
            // Both codes are fees of table 1, with 10 and 100 in CH, so an attendance opened with
            // either of them can be priced.
            for (const char* v : {"'31000010', 1, 'H', 10, 0, 'S', 'CONSULTA'", "'40301010', 1, 'H', 100, 0, 'S', 'CIRURGIA'"})
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES (%1)")
                            .arg(QLatin1String(v)));
            executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('J18', 'PNEUMONIA', 'S')");
            executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA TESTE', 'S')");
            executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB) VALUES (931, 'CIRURGICO', '99999999')");
            executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, A_CODAMB) VALUES (932, 'DIARIA UTI', '88888888')");
            // This link is what leads from a procedure to a treatment: 40301010 finds 931, while a
            // code without such a row finds none.
            executa("INSERT INTO TRATAMENTO2 (TRATAMENTO, CODIGOAMB) VALUES (931, '40301010')");
            // CODIGOINT 0 marks a free bed; an admission's code there marks its holder. Only bed
            // 913 names a treatment, so a test that needs the bed's own treatment has to choose
            // 913.
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (912, 901, 'LEITO 12', 'S', 0)");
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, TRATAMENTO) VALUES (913, 901, 'LEITO 13', 'S', 0, 932)");
        });
        // A fatal assertion in the base set-up only returns from that function, so it is checked
        // here before anything is built on a database that may not be there.
        if (HasFatalFailure()) return;
        grava = std::make_unique<TGravaCPS>();
    }
    void TearDown() override
    {
        // The saver goes first, while the data modules and the database of the base fixture still
        // exist. The installation keys and the origin of the attendance are global and would carry
        // over into the next test.
        grava.reset();
        for (const char* chave : {"ReciboParticularObrigatorio", "InstalacaoQTN", "PermiteReinternarModelo3"})
            setChaveInstalacao(QLatin1String(chave), false);
        Arquivos::OrigemAtendimento.clear();
        AtendimentoFixture::TearDown();
    }

    db::DataSet* cab() const { return DadosAtendimento()->CPS1; }
    // Assigning a field needs the header in Insert or Edit, and it runs the field's own handlers,
    // so a message may already appear here and not only at the save.
    void poe(const char* nome, const QVariant& v) { cab()->fieldByName(QLatin1String(nome))->setValue(v); }
    QString campo(const char* nome) const { return cab()->fieldByName(QLatin1String(nome))->asString(); }
    // Reads what is stored for other connections to see, not the row being typed. A null or
    // missing value converts to 0, so a 0 can mean that there is no such row.
    int total(const QString& sql) { return valorGravado(sql).toInt(); }

    // A new attendance of patient 1 being typed.
    void novo(int tipo, const QString& principal, int leito = 912)
    {
        // Leaves the header in Insert and unsaved. Only types 3 and 7 are given a diagnosis, a
        // ward and a bed; type 9 gets none of them, and for type 1 the bed argument has no effect.
        abreAtendimento();
        cab()->append();
        poe("CODIGOPAC", 1);
        poe("CONVENIO", 10);
        poe("CODIGOPLA", tipo);
        poe("MEDRESP", 1);
        if (!principal.isEmpty()) poe("PRINCIPAL", principal);
        if (tipo == 3 || tipo == 7) {
            poe("A_CID", "J18");
            poe("TIPOATEND1", "1");
            poe("A_ALA", 901);
            poe("A_LEITO", leito);
        }
    }
    int codigo() const { return cab()->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(); }
    // An admission of patient 1 already stored in bed 912, with its open period.
    int internado(int convenio = 10)
    {
        // Three places have to agree for an admission in a bed: the header names ward and bed,
        // INTER4 has a period without an end, and the bed names the admission. Tests that need a
        // disagreement change one of them afterwards.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                "A_CODIGO1, FATURA, EMPRESA, A_CID, TIPOATEND1, A_ALA, A_LEITO, PRINCIPAL, VALORTOTAL) "
                "VALUES (950, 1, :P0, 3, 1, :P1, :P2, :P1, 1, 1, 0, 1, 'J18', '1', 901, 912, '40301010', 1)",
                {convenio, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
        executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (950, :P0, '09:00', 901, 912)", {dia});
        executa("UPDATE LEITOS SET CODIGOINT = 950 WHERE LEITO = 912");
        // Loaded last, so the header in memory is the stored admission, ready for edit().
        abreAtendimento(950);
        return 950;
    }
    void alta(const QDate& data)
    {
        // Only types the discharge, with 23:59 as its hour; the caller saves. It puts the header
        // into Edit itself and leaves it there when the save is refused.
        cab()->edit();
        poe("DATASAIDA", QDateTime(data, QTime(0, 0)));
        poe("HORASAIDA", QDateTime(data, QTime(23, 59)));
        poe("MOTIVO", "1");
    }

    // An insert into `tabela` fails while the program's own connection has
    // the failure armed (armaFalha), as a server error at that step would.
    void falhaEm(const char* tabela)
    {
        // The trigger compares a variable of the connection's session with its own table name, so
        // the same insert still succeeds on another connection. The exception FALHA_TESTE has to
        // exist before this trigger can be created.
        executa(QStringLiteral("CREATE TRIGGER FALHA_%1 FOR %1 BEFORE INSERT AS BEGIN "
                               "IF (RDB$GET_CONTEXT('USER_SESSION', 'TAV_FALHA') = '%1') THEN EXCEPTION FALHA_TESTE; END")
                    .arg(QLatin1String(tabela)));
    }
    void armaFalha(const QString& tabela)
    {
        // Set on the program's own connection, because a USER_SESSION variable belongs to one
        // connection. Setting it again replaces the earlier name, so only one table fails at a
        // time, and a value that names no such table disarms both triggers.
        sgbd->Fatura->executeImmediate(
            QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', 'TAV_FALHA', '%1'); END")
                .arg(tabela));
    }

    std::unique_ptr<TGravaCPS> grava;
};

TEST_F(GravaCPS, AnOutpatientAttendanceIsStoredWithItsFirstAccountItemAndNotesRow)
{
    ScriptedMessages msgs;
    novo(1, "31000010");
    grava->ActGravarExecute();
    const int cps = codigo();
    // The fixture already holds attendance 1, so the new one is given code 2, and the literals in
    // the queries below rely on that.
    EXPECT_EQ(cps, 2);
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 2 AND PRINCIPAL = '31000010'")), 1);
    // The first account line carries the header's principal code and is marked 'S' as the
    // principal one.
    EXPECT_EQ(s(valorGravado("SELECT CODIGOAMB || '/' || PRINCIPAL FROM CPS2 WHERE CODIGOCPS2 = 2").toString()), "31000010/S");
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPSOBS WHERE CODIGOCPS = 2")), 1);
    EXPECT_GT(valorGravado("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 2").toDouble(), 0);
    // Saving the stored attendance again adds nothing.
    cab()->edit();
    poe("OBSCPS", "revisto");
    grava->ActGravarExecute();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2")), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPSOBS WHERE CODIGOCPS = 2")), 1);
    msgs.verifyDone();
}

// The fee currency has no value: the first account line's code is refused
// with the currency warning, and that line is not posted half-made (no
// second message about its currency column); the attendance is stored
// without it, for an outpatient and a public-system admission alike.
TEST_F(GravaCPS, AFirstAccountLineWhoseCurrencyHasNoValueIsLeftOutWithOneWarning)
{
    // Without a currency value the fee cannot be priced. The refusal concerns only the account
    // line, so the save itself is expected to complete without an exception.
    executa("DELETE FROM MOEDASTAB WHERE MOEDAS = 5");
    for (const int tipo : {1, 7}) {
        SCOPED_TRACE(tipo);
        ScriptedMessages msgs;
        novo(tipo, "31000010");
        // The public system asks the admission's origin.
        if (tipo == 7) poe("ORIGEM", "2");
        msgs.expect(ui::MsgKind::Warning, "Moeda Inexistente ou s/ preço para data Selecionada");
        grava->ActGravarExecute();
        msgs.verifyDone();
        const int cps = codigo();
        ASSERT_GT(cps, 1);
        EXPECT_EQ(cab()->state(), db::State::Browse);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = %1 AND PRINCIPAL = '31000010'").arg(cps)), 1);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = %1").arg(cps)), 0);
        // A line left in Insert would be posted or complained about later; the refused one must be
        // gone from the dataset as well as from the table.
        EXPECT_NE(DadosConta()->CPS2->state(), db::State::Insert);
    }
}

TEST_F(GravaCPS, ASaveThatFailsAtALateStepStoresNothingAndKeepsWhatWasTyped)
{
    // Created before the two triggers, which name it.
    executa("CREATE EXCEPTION FALHA_TESTE 'falha forçada'");
    falhaEm("CPS2");
    falhaEm("INTER4");
    // With kind 2 and a number range the admission also draws a guide, so the failure at the bed
    // period comes after more work that has to be undone.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("INSERT INTO NUMERAGUIA (CONVENIO, INTERNACAO, FIM_INTERNACAO) VALUES (10, 41, 900)");
    ScriptedMessages msgs;
    const struct {
        int tipo;
        const char* principal;
        const char* falha;   // the step that fails: the first account item, the bed period
    } casos[] = {{1, "31000010", "CPS2"}, {3, "40301010", "INTER4"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falha);
        const int antes = total(QStringLiteral("SELECT COUNT(*) FROM CPS1"));
        const int ultimo = total(QStringLiteral("SELECT MAX(CODIGOCPS) FROM CPS1"));
        novo(c.tipo, QLatin1String(c.principal), 913);
        armaFalha(QLatin1String(c.falha));
        EXPECT_THROW(grava->ActGravarExecute(), db::Error);
        // Nothing of the save is stored, as this station and the others see it.
        for (const bool propria : {false, true}) {
            // Each count is read twice: through another connection, which sees only committed
            // rows, and through the program's own, which would also show rows written but not yet
            // committed. Zero in both proves a rollback and not merely a missing commit.
            const auto conta = [&](const QString& sql) { return (propria ? valor(sql) : valorGravado(sql)).toInt(); };
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CPS1")), antes);
            for (const char* t : {"CPSOBS", "CPSAUTSOL"})
                EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGOCPS > %2").arg(QLatin1String(t)).arg(ultimo)), 0) << t;
            EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 > %1").arg(ultimo)), 0);
            for (const char* t : {"INTER2", "INTER3", "INTER4"})
                EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
            EXPECT_EQ(conta(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), 0);
        }
        // The attendance is back as typed, ready to be saved again.
        EXPECT_EQ(cab()->state(), db::State::Insert);
        // Insert state and the typed values together show that the row was restored for another
        // attempt instead of being lost with the rollback.
        EXPECT_EQ(s(campo("PRINCIPAL")), c.principal);
        EXPECT_EQ(cab()->fieldByName("CODIGOPAC")->asInteger(), 1);

        // The second attempt saves the very same typed row, with nothing entered again. Its
        // success shows that the failed attempt left no half-finished state in the saver or in its
        // datasets.
        armaFalha(QString());
        grava->ActGravarExecute();
        const int cps = codigo();
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), antes + 1);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPSOBS WHERE CODIGOCPS = %1").arg(cps)), 1);
        if (c.tipo == 1) {
            EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = %1").arg(cps)), 1);
        } else {
            EXPECT_FALSE(valorGravado(QStringLiteral("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).isNull());
            EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1").arg(cps)), 1);
            // The bed that stayed free after the failure now names the new admission.
            EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), cps);
            EXPECT_GE(total(QStringLiteral("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = %1").arg(cps)), 1);
        }
    }
    msgs.verifyDone();
}

TEST_F(GravaCPS, ANewAttendanceGivesThePatientAWebPasswordAndItsCardNumber)
{
    parametro(QStringLiteral("MandaWhatapp"), QStringLiteral("S"));
    // Without a password the patient is due to be sent one, and without a mobile number it cannot
    // be sent. The card number 111 differs from the 222 typed below, which calls for the notice
    // about the replacement.
    executa("UPDATE PACIENTE SET SENHA = NULL, CELULAR = NULL, MATRICULA = '111' WHERE CODIGOPAC = 1");
    ScriptedMessages msgs;
    novo(1, QStringLiteral("31000010"));
    poe("MATRICULA", "222");
    // The message goes out once the save is stored, after the save's own notices.
    msgs.expect(ui::MsgKind::Information, "Atenção a matricula do paciente será substituido pela matricula do atendimento.");
    msgs.expect(ui::MsgKind::Information, "Número do Celular do Paciente não está preenchido\rImpossivel enviar mensagem");
    grava->ActGravarExecute();
    msgs.verifyDone();
    // Nothing could be sent: no password is kept.
    EXPECT_TRUE(valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 1").toString().isEmpty());
    // The patient's record takes over the card number and the insurer of the attendance.
    EXPECT_EQ(s(valorGravado("SELECT MATRICULA || '/' || CONVENIO FROM PACIENTE WHERE CODIGOPAC = 1").toString()), "222/10");
    // A patient who has a password was sent it when it was made: nothing
    // goes out again, and the same card number is no news.
    executa("UPDATE PACIENTE SET SENHA = 'pbkdf2-sha256$1000$c2FsdA==$a2V5' WHERE CODIGOPAC = 1");
    novo(1, QStringLiteral("31000010"));
    poe("MATRICULA", "222");
    // No message is expected this time, and an unexpected one would fail the test: 222 is already
    // the patient's number, and a patient with a password is not written to.
    grava->ActGravarExecute();
    msgs.verifyDone();
    EXPECT_EQ(s(valorGravado("SELECT SENHA FROM PACIENTE WHERE CODIGOPAC = 1").toString()), "pbkdf2-sha256$1000$c2FsdA==$a2V5");
}

TEST_F(GravaCPS, IncludingStartsAnEmptyAttendanceWithTheDefaultInsurer)
{
    ScriptedMessages msgs;
    // The returned name is the control where typing should begin. With insurer 10 preset the
    // insurer is settled and typing begins at the type of attendance; with no default the second
    // parameter decides between the patient and the insurer.
    const struct {
        const char* conveniopadrao;
        const char* iniciaCodigoPac;
        const char* foco;
        int convenio;
    } casos[] = {
        {"10", "S", "w_TipoAtende", 10},
        {"0", "S", "w_Paciente", 0},
        {"", "N", "w_Convenio", 0},
    };
    for (const auto& c : casos) {
        // The two lists run side by side, one with names and one with values, so they have to be
        // cleared together or the indexes would no longer match.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("conveniopadrao"), QLatin1String(c.conveniopadrao));
        parametro(QStringLiteral("IniciaCodigoPac"), QLatin1String(c.iniciaCodigoPac));
        abreAtendimento();
        // Cleared first, so that the true read below can only come from this call.
        EstadoCPS::RevisaoPendente = false;
        EXPECT_EQ(s(grava->IncluiAtendimento()), c.foco);
        EXPECT_TRUE(EstadoCPS::RevisaoPendente);
        EXPECT_EQ(cab()->state(), db::State::Insert);
        EXPECT_EQ(cab()->fieldByName(QStringLiteral("CONVENIO"))->asInteger(), c.convenio);
        for (const char* zero : {"VALORTOTAL", "TOTALMATMED", "DESCONTO"}) EXPECT_EQ(s(campo(zero)), "0") << zero;
        // Including again while typing appends no second row.
        const int numero = codigo();
        // An empty name tells the caller that nothing was started. The same code before and after
        // shows that the row being typed is still the same one.
        EXPECT_TRUE(grava->IncluiAtendimento().isEmpty());
        EXPECT_EQ(codigo(), numero);
        // The row was never saved; cancelling it lets the next pair of parameters start from a
        // closed edit.
        cab()->cancel();
    }
    msgs.verifyDone();
}

TEST_F(GravaCPS, TheInsurersMandatoryColumnsAreLiftedByTheAccountStatus5)
{
    ScriptedMessages msgs;
    // Both flags turn columns of the header into required ones for this insurer. The refusal is
    // therefore a db::Error about an empty column and not the db::Abort of the checks with a
    // message of their own.
    executa("UPDATE CONVENIO SET KCA_GUIA = '1', KCAUTORIZA = '1' WHERE CONVENIO = 10");
    novo(1, QStringLiteral("31000010"));
    EXPECT_THROW(grava->ActGravarExecute(), db::Error);
    EXPECT_EQ(cab()->state(), db::State::Insert);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), 1);
    // Status 5 lifts the requirement without the guide being filled in: the same row is stored,
    // and the field itself no longer counts as required.
    poe("A_SITUACAO", "5");
    grava->ActGravarExecute();
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), 2);
    EXPECT_FALSE(cab()->fieldByName(QStringLiteral("A_GUIA"))->required);
    msgs.verifyDone();
}

TEST_F(GravaCPS, EveryRefusalComesBeforeTheHeaderIsStored)
{
    // Each case prepares one obstacle and names the message that must come of it. Some rows lack
    // more than one thing and so fix the order of the checks: the blocked postal code is typed
    // without an origin too, yet the postal code is what gets reported.
    const struct Caso {
        const char* nome;
        std::function<void()> prepara;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {
        {"sem código principal", [this]() { novo(1, QString()); }, ui::MsgKind::Error,
         "Impossivel Registro sem Codigo Principal\rFavor Preencher esse Campo"},
        {"matrícula do SUS",
         [this]() {
             executa("UPDATE CONVENIO SET FROMCONVENIO = 10, KCMATRICULA = '0' WHERE CONVENIO = 10");
             novo(1, QStringLiteral("31000010"));
         },
         ui::MsgKind::Warning, "Favor Preencher o campo Matricula do Paciente. Definido como obrigatório"},
        {"internação sem CID",
         [this]() {
             parametro(QStringLiteral("InternaSemCid"), QStringLiteral("S"));
             // Type 9 gets no diagnosis from novo(), which is just what this parameter forbids.
             novo(9, QStringLiteral("40301010"));
         },
         ui::MsgKind::Error, "Impossivel Internar sem CID!\rFavor Informar o CID."},
        {"CEP bloqueado",
         [this]() {
             executa("UPDATE PACIENTE SET CEP = '45000000' WHERE CODIGOPAC = 1");
             executa("INSERT INTO CEPBLOQUEADO (CEP) VALUES ('45000000')");
             novo(7, QString());
         },
         ui::MsgKind::Error, "Paciente! MARIA com CEP 45000000 na lista negra!\rTABELA CEPBLOQUEADO, Banco de dados FATURA"},
        {"SUS sem origem", [this]() { novo(7, QString()); }, ui::MsgKind::Warning,
         "Favor Preencher o campo Origem do Paciente"},
        {"leito de outra especialidade",
         [this]() {
             executa("UPDATE LEITOS SET CODESP = '07' WHERE LEITO = 912");
             novo(3, QStringLiteral("40301010"));
         },
         ui::MsgKind::Error,
         "Atenção este leito está definido para ser\rutilizado somente para internamentos na especiadide 07\rLeito: LEITO "
         "12\rimpossivel continuar"},
        {"leito desativado depois de escolhido",
         [this]() {
             novo(3, QStringLiteral("40301010"));
             // The bed is switched off only after it was typed, so the save has to read the bed
             // again and cannot rely on what was valid when it was chosen.
             executa("UPDATE LEITOS SET A_ATIVO = 'N' WHERE LEITO = 912");
         },
         ui::MsgKind::Error, "Leito desativado"},
        {"numeração de guias zerada",
         [this]() {
             parametro(QStringLiteral("avisoguiatiss"), QStringLiteral("S"));
             executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
             // The counter already stands at the end of its range, so no number is left to draw.
             executa("INSERT INTO NUMERAGUIA (CONVENIO, INTERNACAO, FIM_INTERNACAO) VALUES (10, 500, 500)");
             novo(3, QStringLiteral("40301010"));
         },
         ui::MsgKind::Error, "Numeração Zerada Favor Solicitar junto ao convênio"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case gets its own database and saver, because the preparations change shared rows
        // such as the insurer. The framework's own TearDown then closes the last of these set-ups.
        TearDown();
        SetUp();
        ScriptedMessages msgs;
        c.prepara();
        msgs.expect(c.tipo, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
        msgs.verifyDone();
        // The header stays as typed, and the counts below show that the refusal came before
        // anything was written: attendance 1 remains the only one, no bed period exists and no bed
        // is held.
        EXPECT_EQ(cab()->state(), db::State::Insert);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), 1);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4")), 0);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT <> 0")), 0);
        // Counts a range that has moved away from its end, so it is 0 both when the exhausted
        // counter was left at 500 and when the case has no range at all.
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM NUMERAGUIA WHERE CONVENIO = 10 AND INTERNACAO <> FIM_INTERNACAO")), 0);
    }
}

TEST_F(GravaCPS, AnOpenAdmissionOfThePatientIsOfferedInsteadOfASecondOne)
{
    ScriptedMessages msgs;
    internado();
    novo(3, QStringLiteral("40301010"), 913);
    msgs.expect(ui::MsgKind::Confirmation, "Paciente já está Internado\rCPS: 950\rLeito: LEITO 12\rDeseja ir para a CPS ",
                ui::Answer::No);
    // Both answers end the save with an abort. No leaves the typed row for correction; Yes gives
    // it up and loads the open admission, which is why the header then reads 950 in Browse.
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    EXPECT_EQ(cab()->state(), db::State::Insert);
    msgs.expect(ui::MsgKind::Confirmation, "Paciente já está Internado", ui::Answer::Yes);
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(codigo(), 950);
    // Attendance 1 and admission 950: the second admission was not stored under either answer.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), 2);
    msgs.verifyDone();
}

// Whatever inpatient type the open admission and the new one are, the
// patient gets no second one: nothing is stored, the bed chosen stays free.
// An open outpatient attendance or a discharged admission is no obstacle.
TEST_F(GravaCPS, APatientWithAnOpenAdmissionOfAnyInpatientTypeGetsNoOther)
{
    // Nine pairs in all. The open admission is always made as type 3 and then changed by SQL,
    // since only its type matters to this check.
    for (const int aberto : {3, 7, 9})
        for (const int novoTipo : {3, 7, 9}) {
            SCOPED_TRACE(testing::Message() << "open " << aberto << ", new " << novoTipo);
            TearDown();
            SetUp();
            ScriptedMessages msgs;
            internado();
            executa("UPDATE CPS1 SET CODIGOPLA = :P0 WHERE CODIGOCPS = 950", {aberto});
            novo(novoTipo, QStringLiteral("40301010"), 913);
            // Type 7 without an origin would be refused for that reason instead, and the test
            // would not reach the check it is about.
            if (novoTipo == 7) poe("ORIGEM", "1");
            msgs.expect(ui::MsgKind::Confirmation, "Paciente já está Internado\rCPS: 950\rLeito: LEITO 12\r", ui::Answer::No);
            EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
            msgs.verifyDone();
            EXPECT_EQ(cab()->state(), db::State::Insert);
            EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1")), 2);
            EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), 0);
            cab()->cancel();
        }
    // A stored outpatient attendance turned into an admission is a new admission too.
    {
        TearDown();
        SetUp();
        ScriptedMessages msgs;
        internado();
        // The patient may have an outpatient attendance beside the admission, so this first save
        // goes through without a question. Only the change to type 9 turns it into a second
        // admission.
        novo(1, QStringLiteral("31000010"));
        grava->ActGravarExecute();
        const int ambulatorial = codigo();
        cab()->edit();
        poe("CODIGOPLA", 9);
        msgs.expect(ui::MsgKind::Confirmation, "Paciente já está Internado\rCPS: 950\r", ui::Answer::No);
        EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
        msgs.verifyDone();
        // The stored type is still 1, so the refusal kept the change out of the database while the
        // header was in Edit.
        EXPECT_EQ(total(QStringLiteral("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = %1").arg(ambulatorial)), 1);
        cab()->cancel();
    }
    for (const bool alta : {false, true}) {
        SCOPED_TRACE(alta ? "discharged admission" : "open outpatient attendance");
        TearDown();
        SetUp();
        ScriptedMessages msgs;
        internado();
        // The two harmless situations: the admission has an exit date, or the open attendance is
        // no admission at all. Both are made by SQL, so the bed has to be freed by hand below.
        if (alta) executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 950", {QDateTime(dia, QTime(0, 0))});
        else executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 950");
        executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 912");
        novo(3, QStringLiteral("40301010"), 913);
        // This part checks only that the save goes through, so other messages on the way are
        // accepted.
        msgs.allowAny();
        grava->ActGravarExecute();
        EXPECT_EQ(cab()->state(), db::State::Browse);
        EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), codigo());
    }
}

TEST_F(GravaCPS, AnEmergencyAsksThePriorityGroupPreselectedByAge)
{
    grava->SelecionaPrioridade = true;
    // The limits are checked on the birthday itself: exactly 60 years still preselects group 1 and
    // exactly 12 years group 2. At 30 nothing is preselected and the choice made in the dialog, 6,
    // has to be stored.
    const struct {
        QDate nascimento;
        const char* preselecionado;
        const char* escolhido;
    } casos[] = {
        {QDate::currentDate().addYears(-70), "1", nullptr},
        {QDate::currentDate().addYears(-60), "1", nullptr},
        {QDate::currentDate().addYears(-12), "2", nullptr},
        {QDate::currentDate().addYears(-30), "", "6"},
    };
    for (const auto& c : casos) {
        ScriptedMessages msgs;
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {c.nascimento});
        // The birth date was changed by SQL, so the patient row in memory is dropped and read
        // again for this case.
        DadosPacientes()->Paciente->close();
        novo(2, QStringLiteral("31000010"));
        QString visto;
        int vezes = 0;
        // Takes the place of showing the dialog: it notes what was preselected before choosing
        // anything, then answers as if accepted. The counter shows that the question comes once
        // for each save.
        grava->exibeModal = [&](QDialog& dlg) {
            ++vezes;
            auto* escolha = qobject_cast<TEscolhaPrioridade*>(&dlg);
            visto = escolha->valorEscolhido();
            if (c.escolhido) escolha->escolhe(QLatin1String(c.escolhido));
            return static_cast<int>(QDialog::Accepted);
        };
        grava->ActGravarExecute();
        EXPECT_EQ(vezes, 1);
        EXPECT_EQ(s(visto), c.preselecionado);
        // Without a choice of its own the case expects the preselected group to be stored.
        const char* gravado = c.escolhido ? c.escolhido : c.preselecionado;
        EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT PRIORIDADE FROM CPS1 WHERE CODIGOCPS = %1").arg(codigo())).toString()), gravado);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = %1").arg(codigo())), 1);
        msgs.verifyDone();
    }
}

TEST_F(GravaCPS, AnAdmissionTakesItsBedTreatmentsAndGuideNumberAndTheDischargeFreesTheBed)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("INSERT INTO NUMERAGUIA (CONVENIO, INTERNACAO, FIM_INTERNACAO) VALUES (10, 41, 900)");
    // Codes handed over by a surgical booking; the third has no treatment.
    grava->m_CodigoAmb1 = QStringLiteral("40301010");
    grava->m_CodigoAmb2 = QStringLiteral("77777777");
    novo(3, QStringLiteral("40301010"), 913);
    msgs.expect(ui::MsgKind::Warning, "Código do Terceiro Procedimento sem vinculação com Tratamento.");
    grava->ActGravarExecute();
    const int cps = codigo();
    ASSERT_GT(cps, 1);
    const QString onde = QStringLiteral(" WHERE CODIGOINT = %1").arg(cps);
    // The counter stood at 41, so the number drawn is 42.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toString()), "42");
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4") + onde), 1);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATA FROM INTER4") + onde).toDate(), QDate::currentDate());
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), cps);
    // The main code's treatment with its procedure line, the second code's
    // treatment, and the bed's own treatment once.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER2") + onde + QStringLiteral(" AND TRATAMENTO = 931")), 2);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER2") + onde + QStringLiteral(" AND TRATAMENTO = 932")), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER3") + onde + QStringLiteral(" AND CODIGOAMB = '40301010'")), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPSAUTSOL WHERE CODIGOCPS = %1").arg(cps)), 2);
    // An admission of this kind keeps its procedures in the treatment parts, so no outpatient
    // account line is written.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = %1").arg(cps)), 0);
    // The third code left a treatment part to be entered by hand.
    ASSERT_NE(grava->InsInter2(), nullptr);
    EXPECT_TRUE(grava->InsInter2()->isVisible());
    EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Insert);
    // The part was opened for typing and never completed; it is cancelled before the window
    // closes, so that no unfinished row is left for the next save.
    DadosInternacao()->Inter2->cancel();
    grava->InsInter2()->close();
    // The booking's codes went with this attendance.
    EXPECT_TRUE(grava->m_CodigoAmb1.isEmpty());
    EXPECT_TRUE(grava->m_CodigoAmb2.isEmpty());
    msgs.verifyDone();

    // Saved again: no second period, no second bed treatment, the same guide.
    cab()->edit();
    poe("OBSCPS", "revisto");
    grava->ActGravarExecute();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4") + onde), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER2") + onde + QStringLiteral(" AND TRATAMENTO = 932")), 1);
    // Still 42: a header that already has its guide draws no further number, so saving again
    // leaves the insurer's range alone.
    EXPECT_EQ(total(QStringLiteral("SELECT INTERNACAO FROM NUMERAGUIA WHERE CONVENIO = 10")), 42);

    // Discharged: the period closes and the bed is free; undone: reopened.
    alta(QDate::currentDate());
    grava->ActGravarExecute();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT DATAFIM FROM INTER4") + onde).toDate(), QDate::currentDate());
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), 0);
    // Clearing the exit date and the motive is how a discharge is undone. The bed is still free at
    // this point, so the period can be opened again and the bed taken back.
    cab()->edit();
    poe("DATASAIDA", QVariant());
    poe("MOTIVO", QVariant());
    grava->ActGravarExecute();
    EXPECT_TRUE(valorGravado(QStringLiteral("SELECT DATAFIM FROM INTER4") + onde).isNull());
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), cps);
    msgs.verifyDone();
}

// Another workstation admits its patient into the bed this one has typed:
// while its save is under way, and once it is stored. This save is refused
// (naming the holder once it can be read) and stores nothing; in another bed
// it goes through.
TEST_F(GravaCPS, ABedAnotherStationTookSinceItWasTypedRefusesTheSaveNamingItsHolder)
{
    ScriptedMessages msgs;
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE) VALUES (901, 'JOSE', 'M', '456')");
    novo(3, QStringLiteral("40301010"), 912);
    db::Database outra;
    ligaOutraEstacao(outra);
    // A transaction of its own keeps the other station's work uncommitted until the loop says
    // otherwise; this is what separates the two rounds.
    db::Transaction tr(&outra);
    db::Query ins(&outra, &tr);
    ins.setSql(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, A_ALA, A_LEITO) "
                              "VALUES (960, 901, 10, 3, 1, 1, 1, 901, 912)"));
    ins.execSQL();
    // An empty result means that the bed was taken; a value would mean that it could not be.
    ASSERT_FALSE(leitos::ocupa(&tr, 912, 960).has_value());
    const struct {
        bool gravado;  // the other save is stored
        const char* mensagem;
    } casos[] = {
        {false, "Leito Ocupado c/ Paciente\rOutra estação está gravando um internamento neste leito agora."},
        {true, "Leito Ocupado c/ Paciente\rCodigo Internamento:960\rNome Paciente:JOSE"},
    };
    // In the first round the other admission is uncommitted, so only the hold on the bed can be
    // noticed and the message names nobody. The commit makes 960 and its patient readable, and the
    // second round names both.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gravado);
        if (c.gravado) tr.commit();
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
        msgs.verifyDone();
        EXPECT_EQ(cab()->state(), db::State::Insert);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOPAC = 1 AND CODIGOPLA = 3")), 0);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4")), 0);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER2")), 0);
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM CPSAUTSOL")), 0);
        // Read from outside, the bed is still free while the other save is open, and held by 960
        // once it is committed.
        EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT <> 0")), c.gravado ? 1 : 0);
    }
    outra.disconnect();
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 960);

    // Only the bed is changed. The row survived two refusals as typed and can be stored without
    // entering anything else.
    poe("A_LEITO", 913);
    grava->ActGravarExecute();
    const int cps = codigo();
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 913")), cps);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1 AND LEITO = 913").arg(cps)), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 960);
    msgs.verifyDone();
}

// Admission 950, stored without a bed period, is being placed into bed 913
// by another station when this one saves it with bed 912 in its header:
// the save is refused by the other station's hold on the admission and
// writes no period, so once the other station stores its placement the
// admission has one period and holds one bed.
TEST_F(GravaCPS, AnAdmissionAnotherStationIsPlacingGetsNoSecondFirstPeriod)
{
    ScriptedMessages msgs;
    // The header names bed 912, but there is no period and the bed itself names nobody. Saving
    // such an admission would normally give it its first period, which is the step under test.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
            "A_CODIGO1, FATURA, EMPRESA, A_CID, TIPOATEND1, A_ALA, A_LEITO, PRINCIPAL, VALORTOTAL) "
            "VALUES (950, 1, 10, 3, 1, :P0, :P1, :P0, 1, 1, 0, 1, 'J18', '1', 901, 912, '40301010', 1)",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0))});
    abreAtendimento(950);
    db::Database outra;
    ligaOutraEstacao(outra);
    db::Transaction tr(&outra);
    periodos::Colocacao c;
    c.atendimento = 950;
    c.leito = 913;
    c.ala = 901;
    c.data = dia;
    c.hora = QTime(10, 0);
    c.usuario = 1;
    // The other station's unit of work is still open: its placement is not
    // stored yet, and it holds the admission.
    auto emCurso = std::make_unique<db::TransactionUnit>(&tr);
    // From here on the other station holds admission 950 with a placement into 913 that it has not
    // yet stored.
    periodos::coloca(&tr, c);

    // It is waited for a moment and is still not stored: nothing is saved here.
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Outra estação está gravando este mesmo registro e ainda não terminou"));
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    msgs.verifyDone();
    // The unit is stored and ended before the transaction commits; only the commit makes the
    // placement visible to this station.
    emCurso->store();
    emCurso.reset();
    tr.commit();
    outra.disconnect();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950")), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT LEITO FROM INTER4 WHERE CODIGOINT = 950")), 913);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT = 950")), 1);
    // Bed 912 stayed free although the header names it, so the refused save took neither the
    // period nor the bed.
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 0);

    // Saved again now: it has its period, none is added.
    abreAtendimento(950);
    grava->ActGravarExecute();
    msgs.verifyDone();
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950")), 1);
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 0);
}

// Admission 950 left bed 912 without its period being closed, and 951 lies
// there now: the discharge of 950 closes its period and leaves 951's bed
// alone. Undoing the discharge would put 950 back into 951's bed: the save is
// refused naming 951, and nothing of it is stored (the period stays closed,
// the discharge stays, the row keeps what was typed).
TEST_F(GravaCPS, ADischargeFreesOnlyTheBedItsAdmissionStillHolds)
{
    ScriptedMessages msgs;
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE) VALUES (901, 'JOSE', 'M', '456')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, A_ALA, A_LEITO) "
            "VALUES (951, 901, 10, 3, 1, 1, 1, 901, 912)");
    internado();
    // The bed passes to 951 while the period of 950 is still open, so the period and the bed now
    // disagree about who lies there.
    executa("UPDATE LEITOS SET CODIGOINT = 951 WHERE LEITO = 912");
    abreAtendimento(950);
    alta(dia.addDays(1));
    grava->ActGravarExecute();
    EXPECT_EQ(valorGravado("SELECT DATAFIM FROM INTER4 WHERE CODIGOINT = 950").toDate(), dia.addDays(1));
    // A discharge that freed the bed by its number alone would have written 0 here and lost the
    // holder 951.
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 951);

    cab()->edit();
    poe("DATASAIDA", QVariant());
    poe("MOTIVO", QVariant());
    poe("OBSCPS", "alta desfeita");
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:951\rNome Paciente:JOSE"));
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    msgs.verifyDone();
    // The refusal comes after the save has begun to undo the discharge, so the period, the header
    // and the note are each read back to show that no part of it was kept.
    EXPECT_EQ(valorGravado("SELECT DATAFIM FROM INTER4 WHERE CODIGOINT = 950").toDate(), dia.addDays(1));
    EXPECT_EQ(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 950").toDate(), dia.addDays(1));
    EXPECT_TRUE(valorGravado("SELECT OBSCPS FROM CPS1 WHERE CODIGOCPS = 950").isNull());
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 951);
    EXPECT_EQ(cab()->state(), db::State::Edit);
    // The typed version keeps the cleared exit date while the stored one still has it, so the user
    // can correct the row and save again.
    EXPECT_TRUE(cab()->fieldByName(QStringLiteral("DATASAIDA"))->isNull());
    EXPECT_EQ(s(campo("OBSCPS")), "alta desfeita");
}

// 950 was admitted again without its last bed (912), which 951 holds: its
// last period is closed. Saving 950 later stores the save and leaves the
// period closed and the bed to 951; once 912 is free, a save takes it back.
TEST_F(GravaCPS, AnAdmissionLeftWithoutItsBedIsSavedWithoutTakingItFromItsHolder)
{
    ScriptedMessages msgs;
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE) VALUES (901, 'JOSE', 'M', '456')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, A_ALA, A_LEITO) "
            "VALUES (951, 901, 10, 3, 1, 1, 1, 901, 912)");
    internado();
    // The closed period is what tells this admission from one that merely lost its bed: with 912
    // taken, the save must not try to open it again.
    executa("UPDATE INTER4 SET DATAFIM = :P0, HORAFIM = '10:00' WHERE CODIGOINT = 950", {dia.addDays(1)});
    executa("UPDATE LEITOS SET CODIGOINT = 951 WHERE LEITO = 912");
    abreAtendimento(950);
    cab()->edit();
    poe("OBSCPS", "sem leito");
    grava->ActGravarExecute();
    // No message is expected: the occupied bed neither refuses this save nor is reported, unlike
    // the undoing of a discharge.
    msgs.verifyDone();
    EXPECT_EQ(s(valorGravado("SELECT OBSCPS FROM CPS1 WHERE CODIGOCPS = 950").toString()), "sem leito");
    EXPECT_EQ(valorGravado("SELECT DATAFIM FROM INTER4 WHERE CODIGOINT = 950").toDate(), dia.addDays(1));
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 951);

    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 912");
    cab()->edit();
    poe("OBSCPS", "leito livre");
    grava->ActGravarExecute();
    msgs.verifyDone();
    // Nothing but a note was edited, yet the save finds the bed free, opens the last period again
    // and enters 950 as the holder.
    EXPECT_TRUE(valorGravado("SELECT DATAFIM FROM INTER4 WHERE CODIGOINT = 950").isNull());
    EXPECT_EQ(total(QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912")), 950);
}

TEST_F(GravaCPS, ASurgicalBookingsAdmissionTakesItsImplantsRequestHistoryAndStatus)
{
    ScriptedMessages msgs;
    for (const char* v : {"941, 'PLACA', '72000008', 'S'", "942, 'PARAFUSO', '72000009', 'S'"})
        executa(QStringLiteral("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (%1)").arg(QLatin1String(v)));
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (941, '2020-01-01', 100)");
    executa("INSERT INTO MATMEDP (CODIGOMM, DATA, PRECO) VALUES (942, '2020-01-01', 10)");
    executa("INSERT INTO MARCACIROPME (MARCACAO, CODIGOMM, QTDE) VALUES (900, 941, 1)");
    executa("INSERT INTO MARCACIROPME (MARCACAO, CODIGOMM, QTDE) VALUES (900, 942, 4)");
    executa("INSERT INTO SOLICITAGUIA (NUMERO, HISTORICO, PROVADIAG) VALUES (900, 'DOR HA 3 DIAS', 'FRATURA')");
    executa("INSERT INTO SOLICITAGUIA2 (CODIGOCPS2, MARCACAO, STATUS) VALUES (900, 900, 1)");
    // This global value tells the save that the attendance comes from a surgical booking, and
    // MARCACAO below says which one. The save must set it back to "CPS", or the next attendance
    // would be treated as a booking too.
    Arquivos::OrigemAtendimento = QStringLiteral("MARCACCIRURGICA");
    novo(3, QStringLiteral("40301010"));
    poe("MARCACAO", 900);
    grava->ActGravarExecute();
    msgs.verifyDone();
    const int cps = codigo();
    // Lists the materials as code and quantity in the order of the codes: one of 941 and four of
    // 942, just as booked.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT LIST(CODIGOMM || ':' || QUANTIDADE, ' ') FROM (SELECT CODIGOMM, QUANTIDADE "
                                            "FROM INTER32 WHERE CODIGOINT = %1 ORDER BY CODIGOMM)")
                                 .arg(cps))
                    .toString()),
              "941:1 942:4");
    // The request stood at status 1 and is moved on to 5 by the save.
    EXPECT_EQ(total(QStringLiteral("SELECT STATUS FROM SOLICITAGUIA2 WHERE MARCACAO = 900")), 5);
    EXPECT_EQ(s(Arquivos::OrigemAtendimento), "CPS");
    // The history and the diagnostic evidence of the request are copied into the header's own
    // texts.
    EXPECT_EQ(s(campo("ATENDIMENTO")), "DOR HA 3 DIAS");
    EXPECT_EQ(s(campo("DIAGNOSTICO")), "FRATURA");
}

TEST_F(GravaCPS, AnEmergencyKeepingBedsRecordsItsStayOnce)
{
    ScriptedMessages msgs;
    // Only with this setting does an emergency, type 2, which is otherwise kept without a bed,
    // record a stay.
    grava->xLeitoEmergencia = QStringLiteral("S");
    executa("UPDATE CPS1 SET CODIGOPLA = 2, PRINCIPAL = '31000010', VALORTOTAL = 1, A_ALA = 901, A_LEITO = 912 WHERE CODIGOCPS = 1");
    abreAtendimento();
    // The first round writes the stay and the second must find it there; the note changes each
    // time so that there is something to save.
    for (int vez = 0; vez < 2; ++vez) {
        cab()->edit();
        poe("OBSCPS", QStringLiteral("vez %1").arg(vez));
        grava->ActGravarExecute();
    }
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 1")), 1);
    // The stay starts at the date and hour of the attendance, not at the moment of the save.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 1 AND DATA = '%1' AND HORA = '08:00' "
                                   "AND LEITO = 912 AND A_ALA = 901")
                        .arg(dia.toString(Qt::ISODate))),
              1);
    msgs.verifyDone();
}

TEST_F(GravaCPS, ADischargeRefusedLeavesTheAdmissionAsItWas)
{
    // Private pay in the installation that wants a receipt first.
    setChaveInstalacao(QStringLiteral("ReciboParticularObrigatorio"), true);
    executa("UPDATE CONVENIO SET FROMCONVENIO = 13 WHERE CONVENIO = 10");
    // A second open period, in bed 913 from 12:00, beside the one internado() opens in 912 from
    // 09:00. The discharge has to deal with both, not only with the bed in the header.
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (950, :P0, '12:00', 901, 913)", {dia});
    executa("UPDATE LEITOS SET CODIGOINT = 950 WHERE LEITO = 913");
    internado();
    ScriptedMessages msgs;
    alta(dia.addDays(1));
    msgs.expect(ui::MsgKind::Warning, "Não emitido recibo para conta particular");
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(cab()->state(), db::State::Edit);
    EXPECT_TRUE(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 950").isNull());
    // Both periods are still open and both beds still held, so the receipt is asked for before
    // anything of the discharge is written.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950 AND DATAFIM IS NULL")), 2);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT = 950")), 2);

    // With the receipt both periods close at the discharge and both beds are freed.
    executa("INSERT INTO RECIBO (CPS, VALOR) VALUES (950, 10)");
    // The header kept the typed discharge after the refusal, so saving it again is enough once the
    // receipt exists.
    grava->ActGravarExecute();
    EXPECT_EQ(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 950").toDate(), dia.addDays(1));
    // The end of each period is the discharge hour typed by alta(), 23:59, on the day after the
    // admission.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950 AND DATAFIM = '%1' AND HORAFIM = '23:59'")
                        .arg(dia.addDays(1).toString(Qt::ISODate))),
              2);
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM LEITOS WHERE CODIGOINT = 950")), 0);
    msgs.verifyDone();
}

TEST_F(GravaCPS, TheIdentityIsAskedForAtDischargeFromSeptember2021Before)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("UPDATE PACIENTE SET IDENTIDADE = NULL WHERE CODIGOPAC = 1");
    executa("UPDATE CPS1 SET A_DATAFAT = '2021-08-30', A_DATA = '2021-08-30' WHERE CODIGOCPS = 1");
    executa("UPDATE CPS1 SET PRINCIPAL = '31000010', VALORTOTAL = 1 WHERE CODIGOCPS = 1");
    ScriptedMessages msgs;
    abreAtendimento();
    // The patient has no identity in either step. A discharge on 2 September 2021 passes without
    // it and one on 3 September is refused, so the requirement starts between those two days.
    alta(QDate(2021, 9, 2));
    grava->ActGravarExecute();
    EXPECT_EQ(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 1").toDate(), QDate(2021, 9, 2));
    alta(QDate(2021, 9, 3));
    msgs.expect(ui::MsgKind::Warning, "Favor completar dados cadastrais do Paciente. Identidade");
    EXPECT_THROW(grava->ActGravarExecute(), db::Abort);
    EXPECT_EQ(cab()->state(), db::State::Edit);
    // The refused change of date left the earlier discharge stored.
    EXPECT_EQ(valorGravado("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = 1").toDate(), QDate(2021, 9, 2));
    msgs.verifyDone();
}

TEST_F(GravaCPS, TwoWorkstationsNeverShareAGuideNumber)
{
    executa("INSERT INTO NUMERAGUIA (CONVENIO, CONSULTA, INTERNACAO, FIM_INTERNACAO) VALUES (10, 7, 0, 1000)");
    const int indice = valorGravado("SELECT INDICE FROM NUMERAGUIA WHERE CONVENIO = 10").toInt();
    // Two stations drawing 25 numbers each from a counter at 0 must end up with 1 to 50.
    constexpr int porEstacao = 25;
    const QString arquivo = sgbd->Fatura->databaseName();
    std::vector<qlonglong> numeros[2];
    QString falhas[2];
    // Each thread opens a connection of its own, since one connection must not be shared here, and
    // writes only to its own list and message, which needs no lock. The error is caught inside
    // because an exception that leaves a thread would end the program.
    auto estacao = [&](int n) {
        try {
            db::Database bd;
            bd.setDatabaseName(arquivo);
            bd.setUserName(sgbd->Fatura->userName());
            bd.setPassword(sgbd->Fatura->password());
            for (int i = 0; i < porEstacao; ++i) numeros[n].push_back(TomaNumeroGuia(bd, indice, QStringLiteral("INTERNACAO")));
            bd.disconnect();
        } catch (const db::Error& e) {
            falhas[n] = e.message();
        }
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    ASSERT_TRUE(falhas[0].isEmpty()) << s(falhas[0]);
    ASSERT_TRUE(falhas[1].isEmpty()) << s(falhas[1]);
    QSet<qlonglong> todos;
    for (const auto& lista : numeros)
        for (qlonglong x : lista) todos.insert(x);
    // Fifty different values with a lowest of 1 and a highest of 50 leave room for neither a
    // duplicate nor a gap.
    EXPECT_EQ(todos.size(), 2 * porEstacao);
    EXPECT_EQ(*std::min_element(todos.begin(), todos.end()), 1);
    EXPECT_EQ(*std::max_element(todos.begin(), todos.end()), 2 * porEstacao);
    // The other counters of the row were never written back.
    EXPECT_EQ(total(QStringLiteral("SELECT CONSULTA FROM NUMERAGUIA WHERE CONVENIO = 10")), 7);
}

TEST_F(GravaCPS, TwoWorkstationsSavingAdmissionsAtOnceGetTheirOwnKeysAndGuides)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("INSERT INTO NUMERAGUIA (CONVENIO, INTERNACAO, FIM_INTERNACAO) VALUES (10, 100, 900)");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, IDENTIDADE) VALUES (901, 'JOSE', 'M', '456')");
    novo(3, QStringLiteral("40301010"), 912);
    // The code shown while typing is only a forecast, and the other station's insert below uses it
    // up.
    const int previsto = codigo();
    // The other workstation stores its admission and draws its guide while
    // this one is still typing.
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        db::Transaction tr(&outra);
        db::Query ins(&outra, &tr);
        ins.setSql(QStringLiteral("INSERT INTO CPS1 (CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, A_GUIA) "
                                  "VALUES (901, 10, 3, 1, 1, 1, '101')"));
        ins.execSQL();
        tr.commit();
        const int indice = valorGravado("SELECT INDICE FROM NUMERAGUIA WHERE CONVENIO = 10").toInt();
        // The other station draws first: 100 + 1 = 101, the guide its row was stored with. This
        // station must therefore come away with 102.
        EXPECT_EQ(TomaNumeroGuia(outra, indice, QStringLiteral("INTERNACAO")), 101);
        outra.disconnect();
    }
    grava->ActGravarExecute();
    EXPECT_NE(codigo(), previsto);
    // Attendance 1, the other station's admission and this one: three rows with three different
    // codes.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(DISTINCT CODIGOCPS) FROM CPS1")), 3);
    EXPECT_EQ(s(campo("A_GUIA")), "102");
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(DISTINCT A_GUIA) FROM CPS1 WHERE A_GUIA IS NOT NULL")), 2);
    msgs.verifyDone();
}

// numeratiss on attendance 1 with insurer 10 of each type.
TEST_F(GravaCPS, GuideNumbersFollowTheInsurersRangesAndFormats)
{
    // The text in faixas completes the INSERT built further down: it closes the column list, opens
    // the values and leaves the last bracket to the statement. Each row fills either CONSULTA or
    // SADT, so one expression can read the counter back.
    const struct Caso {
        const char* nome;
        int tipoConvenio;
        unsigned tipoGuia;
        const char* faixas;  // columns = values of the NUMERAGUIA row
        const char* aviso;   // warning or error expected
        const char* guia;    // CPS1.A_GUIA afterwards (empty: none)
        int contador;        // the counter of the row afterwards
        std::function<void()> prepara;
    } casos[] = {
        {"20 restantes avisam", 4, 1, "CONSULTA, FIM_CONSULTA) VALUES (10, 980, 1000", "Restam 20 guia(s). ", "981", 981, {}},
        {"21 restantes não avisam", 4, 1, "CONSULTA, FIM_CONSULTA) VALUES (10, 979, 1000", nullptr, "980", 980, {}},
        {"faixa esgotada", 4, 1, "CONSULTA, FIM_CONSULTA) VALUES (10, 1000, 1000", "Numeração Zerada", "", 1000, {}},
        {"tipo 2 nove dígitos", 2, 2, "SADT) VALUES (10, 41", nullptr, "000000042", 42, {}},
        {"tipo 15 doze dígitos", 15, 3, "CONSULTA) VALUES (10, 9", nullptr, "001230000010", 10,
         [this]() { executa("UPDATE CONVENIO SET ABRAMGE = '123' WHERE CONVENIO = 10"); }},
        {"tipo 27 prefixo Unimed", 27, 1, "SADT) VALUES (10, 5", nullptr, "550000001", 5,
         [this]() { parametro(QStringLiteral("NumeraGuiaUnimed"), QStringLiteral("55")); }},
        {"tipo 4 só com consulta", 4, 4, "CONSULTA) VALUES (10, 70", nullptr, "71", 71, {}},
        {"já numerada", 4, 1, "CONSULTA) VALUES (10, 70", nullptr, "555", 70,
         [this]() { executa("UPDATE CPS1 SET A_GUIA = '555' WHERE CODIGOCPS = 1"); }},
        {"faturada", 4, 1, "CONSULTA) VALUES (10, 70", nullptr, "", 70,
         [this]() { executa("UPDATE CPS1 SET FATURA = 5 WHERE CODIGOCPS = 1"); }},
        {"tipo fora da lista", 1, 1, "CONSULTA) VALUES (10, 70", nullptr, "", 70, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the attendance unnumbered and the insurer without ranges.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        executa("DELETE FROM NUMERAGUIA WHERE CONVENIO = 10");
        executa("UPDATE CPS1 SET A_GUIA = NULL, FATURA = 0 WHERE CODIGOCPS = 1");
        executa("UPDATE CONVENIO SET ABRAMGE = NULL WHERE CONVENIO = 10");
        // Closed so that the insurer's new kind is read from the database and not from the row
        // loaded for the case before.
        DadosConvenios()->Convenio->close();
        parametro(QStringLiteral("avisoguiatiss"), QStringLiteral("S"));
        executa(QStringLiteral("UPDATE CONVENIO SET FROMCONVENIO = %1 WHERE CONVENIO = 10").arg(c.tipoConvenio));
        executa(QStringLiteral("INSERT INTO NUMERAGUIA (CONVENIO, %1)").arg(QLatin1String(c.faixas)));
        // Runs after the resets above, which would otherwise undo the guide, invoice or code a
        // case sets, and before the attendance is loaded.
        if (c.prepara) c.prepara();
        abreAtendimento();
        ScriptedMessages msgs;
        const bool recusa = c.aviso && QString::fromUtf8(c.aviso).startsWith(QStringLiteral("Numeração Zerada"));
        if (c.aviso) msgs.expect(recusa ? ui::MsgKind::Error : ui::MsgKind::Warning, QString::fromUtf8(c.aviso));
        if (recusa)
            EXPECT_THROW(numeratiss(c.tipoGuia), db::Abort);
        else
            numeratiss(c.tipoGuia);
        msgs.verifyDone();
        // The number has to be in the table and in the loaded header alike; an old value in memory
        // could be written back by a later save.
        EXPECT_EQ(s(valorGravado("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1").toString()), c.guia);
        EXPECT_EQ(s(campo("A_GUIA")), c.guia);
        EXPECT_EQ(total(QStringLiteral("SELECT COALESCE(CONSULTA, SADT) FROM NUMERAGUIA WHERE CONVENIO = 10")), c.contador);
    }
}

TEST_F(GravaCPS, AnAdmissionOfType6NumbersItsAccountParts)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET FROMCONVENIO = 6 WHERE CONVENIO = 10");
    executa("INSERT INTO NUMERAGUIA (CONVENIO, INTERNACAO) VALUES (10, 5)");
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO) VALUES (1, 931, 10)");
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO) VALUES (1, 932, 10)");
    abreAtendimento();
    numeratiss(3);
    // Both parts share the one number drawn, 5 + 1 padded to eight digits, and the header is left
    // without a guide.
    EXPECT_EQ(total(QStringLiteral("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 1 AND A_GUIA = '00000006'")), 2);
    EXPECT_TRUE(valorGravado("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1").isNull());
}

TEST_F(GravaCPS, TheRequesterIsCopiedFromTheResponsibleProfessional)
{
    ScriptedMessages msgs;
    // The blanks around the number check that it is trimmed on the way. The council name is turned
    // into a code: COREN gives 38, and CRM gives 01 further down.
    executa("UPDATE MEDICOS SET A_CREMEB = ' 4567 ', UFCREMEB = 'BA', TIPOCONSELHO = :P0 WHERE A_MEDICOS = 1", {QStringLiteral("COREN")});
    executa("UPDATE CONVENIO SET CODCRED = '11444777000161', EMPRESA = NULL WHERE CONVENIO = 10");
    executa("UPDATE EMPRESAS SET CNPJ = '11222333000181'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreAtendimento();
    cab()->edit();
    poe("ESPECIALIDADE", " 01 ");
    grava->CopiaSolicitante();
    EXPECT_EQ(s(campo("SOLCREMEB")), "4567");
    EXPECT_EQ(s(campo("UFCREMEBSOL")), "BA");
    EXPECT_EQ(s(campo("SOLTIPO")), "38");
    // This insurer takes the company's own number although it has a provider code, 11444777000161;
    // kind 40 below switches to that code.
    EXPECT_EQ(s(campo("SOLCNPJ")), "11222333000181");
    EXPECT_EQ(s(campo("SOLESP1")), "01");
    // Kind 40 always takes the provider code at the insurer.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 40 WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    executa("UPDATE MEDICOS SET TIPOCONSELHO = 'CRM' WHERE A_MEDICOS = 1");
    grava->CopiaSolicitante();
    EXPECT_EQ(s(campo("SOLTIPO")), "01");
    EXPECT_EQ(s(campo("SOLCNPJ")), "11444777000161");
    // The copy only fills the header being edited; cancelling discards it and nothing is stored.
    cab()->cancel();
}

TEST_F(GravaCPS, ADeathWithoutCertificateStopsAtItsFieldUnlessThePublicSystemOnlyAdvises)
{
    QWidget janela;
    auto* paginas = new QTabWidget(&janela);
    paginas->setObjectName(QStringLiteral("PageControl1"));
    paginas->addTab(new QWidget, QStringLiteral("Conta"));
    auto* tela2 = new QWidget;
    tela2->setObjectName(QStringLiteral("Tela2"));
    paginas->addTab(tela2, QStringLiteral("Internamento"));
    auto* sub = new QTabWidget(tela2);
    sub->setObjectName(QStringLiteral("PageControl3"));
    sub->addTab(new QWidget, QStringLiteral("Outros"));
    auto* geral = new QWidget;
    geral->setObjectName(QStringLiteral("tsGeral"));
    sub->addTab(geral, QStringLiteral("Geral"));
    (new QLineEdit(geral))->setObjectName(QStringLiteral("w_NumeroObito"));
    // Replaces the saver made in SetUp with one that knows this window.
    grava = std::make_unique<TGravaCPS>(&janela);

    executa("UPDATE CPS1 SET PRINCIPAL = '31000010', VALORTOTAL = 1 WHERE CODIGOCPS = 1");
    ScriptedMessages msgs;
    abreAtendimento();
    cab()->edit();
    // Queued before the motive is set, because choosing a death warns about the missing diagnosis
    // at once and not at the save.
    msgs.expect(ui::MsgKind::Warning, "Favor informar o CID do Óbito!");
    poe("MOTIVO", "2");
    msgs.expect(ui::MsgKind::Warning, "é obrigatório\rindicar o número do Atestado de Óbito.");
    // This stop raises no exception: the save simply returns, and only the Edit state and the
    // empty stored motive show that nothing was written.
    grava->ActGravarExecute();
    EXPECT_EQ(cab()->state(), db::State::Edit);
    EXPECT_EQ(paginas->currentWidget(), tela2);
    EXPECT_EQ(sub->currentWidget(), geral);
    EXPECT_TRUE(valorGravado("SELECT MOTIVO FROM CPS1 WHERE CODIGOCPS = 1").isNull());
    msgs.verifyDone();

    // A public-system company is only advised; the patient stays active on No.
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '3'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    parametro(QStringLiteral("DesativarPacienteObito"), QStringLiteral("S"));
    // With the diagnosis filled in, only the certificate number is still missing, which this kind
    // of company may leave open.
    poe("CIDOBITO", "J18");
    msgs.expect(ui::MsgKind::Warning, "é indicado\rpreencher o número do Atestado de Óbito.");
    msgs.expect(ui::MsgKind::Confirmation, "Deseja desativar a ficha do paciente?", ui::Answer::No);
    grava->ActGravarExecute();
    EXPECT_EQ(cab()->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado("SELECT MOTIVO FROM CPS1 WHERE CODIGOCPS = 1").toString()), "2");
    // The column may be null, so it is read as an empty text; anything but 'N' means that the
    // patient's record is still active.
    EXPECT_NE(s(valorGravado("SELECT COALESCE(ATIVO, '') FROM PACIENTE WHERE CODIGOPAC = 1").toString()), "N");
    msgs.verifyDone();
    // The saver refers to the local window, so it has to go before the window is destroyed at the
    // end of this function; TearDown would come too late.
    grava.reset();
}

}  // namespace
