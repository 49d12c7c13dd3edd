/*
 * Types values into the fields of an attendance header and checks what the field rules do with
 * them: accept, warn, fill other fields, or refuse with db::Abort and keep the old value. Tests
 * arrange rows by SQL, call edita to load the attendance and put it in edit mode, then use
 * recusado or aceito for each value. Changes made by SQL are seen only after the dataset concerned
 * is closed or reopened, so the tests cancel and call edita again between stages. The later tests
 * also follow bed occupation, some of which is written only when the header is posted.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <optional>

#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/OcupacaoLeito.h"
#include "data/RegrasCPS1Campos.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Attendance 1 of insurer 10 (outpatient, dated `dia`), changed through CPS1
// as the attendance window changes it.
class CamposAtendimento : public AtendimentoFixture {
protected:
    // Gives the company a wide date window, 2020 to 2099, and kind 0, so a test meets those rules
    // only when it narrows or changes them itself. The reopening makes the dataset show the
    // updated row.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE EMPRESAS SET P_DATAMIN = '2020-01-01', P_DATAMAX = '2099-12-31', TIPOEMPRESA = '0'");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
    }
    // Looks the field up on every call, so no pointer is kept across the reopening done by edita.
    db::Field* campo(const char* nome) { return DadosAtendimento()->CPS1->fieldByName(nome); }
    // Loads the stored row again and enters edit mode. A test that changes CPS1 by SQL has to do
    // so before this call, or the edit works on the old values.
    void edita()
    {
        abreAtendimento();
        DadosAtendimento()->CPS1->edit();
    }
    // Typing the value is refused with exactly that message, and the field keeps what it had.
    void recusado(const char* nome, const QVariant& v, ui::MsgKind tipo, const QString& texto)
    {
        // The helper installs its own message script, so it can be used inside a test that holds
        // another one. The old value is read first, since the comparison at the end needs it.
        const QVariant antes = campo(nome)->value();
        ScriptedMessages msgs;
        msgs.expect(tipo, texto);
        EXPECT_THROW(campo(nome)->setValue(v), db::Abort) << nome << " = " << s(v.toString());
        msgs.verifyDone();
        // Guards the index on the next line. A failed ASSERT leaves only this helper, so the
        // calling test goes on with its next statement.
        ASSERT_EQ(msgs.seen().size(), 1u);
        EXPECT_EQ(s(msgs.seen()[0].text), s(texto));
        EXPECT_EQ(campo(nome)->value(), antes) << nome;
    }
    // Compares as text, because the field may hold another type than the variant passed in. It
    // suits only fields that keep a value as typed, so coded fields that cut "2-Obito" to "2" are
    // checked by hand.
    void aceito(const char* nome, const QVariant& v)
    {
        ScriptedMessages msgs;
        campo(nome)->setValue(v);
        EXPECT_EQ(campo(nome)->value().toString(), v.toString()) << nome;
    }
    // The extra columns and values must match in number and order, and the values come as SQL
    // literals with their quotes. With 901, LIBERADO and 'C' the statement becomes INSERT INTO
    // CONVENIO (CONVENIO, A_NOME, LIBERADO) VALUES (901, 'CONV', 'C'). Empty strings add no comma,
    // so the plain form stays valid SQL.
    void convenio(int codigo, const QString& colunas, const QString& valores)
    {
        executa(QStringLiteral("INSERT INTO CONVENIO (CONVENIO, A_NOME%1) VALUES (%2, 'CONV'%3)")
                    .arg(colunas.isEmpty() ? QString() : ", " + colunas)
                    .arg(codigo)
                    .arg(valores.isEmpty() ? QString() : ", " + valores));
        // Left closed so that the next use has to read the table again and finds the new insurer.
        DadosConvenios()->Convenio->close();
    }
};

// LIBERADO decides first: C means no link any more, B means suspended, and A lets the insurer in.
// Insurer 903 is then accepted, but has neither outpatient nor emergency care enabled, so kinds 1
// and 2 are refused when CODIGOPLA is typed.
TEST_F(CamposAtendimento, InsurerMustBeActiveAndTakeTheKindOfCare)
{
    convenio(901, "LIBERADO", "'C'");
    convenio(902, "LIBERADO", "'B'");
    convenio(903, "LIBERADO, MENSAGEM, AMBULATORIO", "'A', 'TRAZER GUIA', NULL");
    edita();
    recusado("CONVENIO", 901, ui::MsgKind::Information, "A Instituição não tem mais nenhum vinculo com o convênio selecionado");
    recusado("CONVENIO", 902, ui::MsgKind::Information, "O atendimento pelo convênio selecionado está suspenso provisoriamente.");
    recusado("CONVENIO", 999, ui::MsgKind::Error, "Convênio não cadastrado.");
    aceito("CONVENIO", 903);   // its message is for new attendances only
    recusado("CODIGOPLA", 1, ui::MsgKind::Error, "Não Liberado atendimento do Convênio para o ambulatório");
    recusado("CODIGOPLA", 2, ui::MsgKind::Error, "Não Liberado atendimento do Convênio para o Emergência");
    DadosAtendimento()->CPS1->cancel();

    // A new attendance shows the insurer's message and becomes kind "5".
    abreAtendimento();
    ScriptedMessages msgs;
    DadosAtendimento()->CPS1->append();
    msgs.expect(ui::MsgKind::Information, "TRAZER GUIA");
    campo("CONVENIO")->setValue(903);
    msgs.verifyDone();
    // Moves to insurer 10 because 903 would refuse kind 2. The count of one message at the end
    // shows that neither this change nor the kind raised another box.
    campo("CONVENIO")->setValue(10);
    campo("CODIGOPLA")->setValue(2);
    EXPECT_EQ(s(campo("TIPOATEND")->asString()), "5");
    EXPECT_EQ(msgs.seen().size(), 1u);
}

// The kind is protected in one direction only. A header stored with kind 3 cannot go back to 1,
// though typing 3 again is harmless, while a header stored with 1 may become 3.
TEST_F(CamposAtendimento, AnAdmissionKeepsItsKind)
{
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    edita();
    recusado("CODIGOPLA", 1, ui::MsgKind::Error, "Não Pode Mudar tipo de Atendimento");
    aceito("CODIGOPLA", 3);
    // Drops the edit before the row is changed by SQL, so the next edita starts from the stored
    // kind 1.
    DadosAtendimento()->CPS1->cancel();
    executa("UPDATE CPS1 SET CODIGOPLA = 1 WHERE CODIGOCPS = 1");
    edita();
    aceito("CODIGOPLA", 3);   // an outpatient attendance may become an admission
}

// Both limits are tried one day outside: 2019-12-31 against a minimum of 2020-01-01, and
// 2100-01-01 against a maximum of 2099-12-31.
TEST_F(CamposAtendimento, AttendanceDateInsideTheCompanyAndInsurerWindows)
{
    edita();
    const QDateTime antes(QDate(2019, 12, 31), QTime(0, 0));
    recusado("A_DATAFAT", antes, ui::MsgKind::Error, "Impossivel C.P.S. em Data < que o\rLimite definido pelo C.P.D.");
    recusado("A_DATAFAT", QDateTime(QDate(2100, 1, 1), QTime(0, 0)), ui::MsgKind::Error,
             "Impossivel C.P.S. em Data > que o\rLimite definido pelo C.P.D.");
    const QDateTime novo(QDate(2026, 3, 12), QTime(0, 0));
    aceito("A_DATAFAT", novo);
    EXPECT_EQ(campo("A_DATA")->asDateTime(), novo);   // copied for the lock rule
    DadosAtendimento()->CPS1->cancel();

    // A company without a latest date refuses every date.
    executa("UPDATE EMPRESAS SET P_DATAMAX = NULL");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    edita();
    recusado("A_DATAFAT", novo, ui::MsgKind::Error, "Impossivel C.P.S. em Data > que o\rLimite definido pelo C.P.D.");
}

// The insurer is locked at 2026-03-05. Lock 3 includes that day, so user 5 is refused on the 5th
// itself. The general lock compares strictly: the administrator, who passes lock 3, is stopped by
// it on the 4th but not on the 5th.
TEST_F(CamposAtendimento, InsurerLockWarnsTheAdministratorAndStopsEveryoneElse)
{
    executa("UPDATE CONVENIO SET TRAVAEM = '2026-03-05' WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    const QString trava3 = "Impossivel Incluir/Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno para "
                           "Atualização de Dados.\rConf. de Faturamento->Trava de Faturamento(3)";
    const QString trava = "Impossivel C.P.S. em Data < que o\rLimite estabelecido para o Convêno\rConf. de Faturamento->Trava "
                          "de Faturamento";
    logaUsuario(5);
    edita();
    recusado("A_DATAFAT", QDateTime(QDate(2026, 3, 5), QTime(0, 0)), ui::MsgKind::Error, trava3);
    DadosAtendimento()->CPS1->cancel();

    // The administrator sees the lock and goes on, into the lock of every kind.
    logaUsuario(1);
    edita();
    {
        ScriptedMessages msgs;
        // Two boxes are scripted for one assignment: lock 3 only informs the administrator, then
        // the general lock aborts. The order matters, as it shows which lock is tested first.
        msgs.expect(ui::MsgKind::Error, trava3).expect(ui::MsgKind::Error, trava);
        EXPECT_THROW(campo("A_DATAFAT")->setValue(QDateTime(QDate(2026, 3, 4), QTime(0, 0))), db::Abort);
    }
    // On the lock day itself the administrator passes; the copy into A_DATA
    // meets the lock of the dates (5), which nobody passes.
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, trava3)
            .expect(ui::MsgKind::Error, "Impossivel Modificar/Excluir em Data < que o limite\restabelecido p/ o Convêno ref. "
                                        "Atualização de Dados.\rConf. de Faturamento->Trava de Faturamento(5)");
        EXPECT_THROW(campo("A_DATAFAT")->setValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), db::Abort);
    }
    // Although the second attempt failed only at the copy into A_DATA, the date in A_DATAFAT is
    // still the original one, so the refusal undoes the whole assignment.
    EXPECT_EQ(campo("A_DATAFAT")->asDateTime().date(), dia);
}

// The insurer's FORMULA selects the check. 0 takes anything, even nothing; 1 wants 17 digits with
// a right check digit; 2 wants the length of 17 but accepts a digit that 1 refuses; 3 wants a
// length of 14.
TEST_F(CamposAtendimento, MemberNumberHasTheInsurersForm)
{
    const QString tamanho17 = "        A T E N Ç Ã O      Tamanho da Matricula deve\rser igual a 17 digitos.";
    const QString digito = "Digito Verificador do segurado não confere\rFavor verificar o número digitado";
    const QString tamanho14 = "A matricula deste convenio Consiste em 14 números\rO tamanho da matricula foi digitada "
                              "incorretamente\rFavor digitar somente os numeros da Matricula\romitindo -., e outros simbolos.";
    const struct {
        int formula;
        const char* numero;
        // The codes 17, 14 and DV stand for the long texts above, and any other text is the
        // expected message itself.
        const char* erro;   // null: accepted
    } casos[] = {
        {0, "", nullptr},
        {0, "QUALQUER-COISA", nullptr},
        {1, "", "Campo de preenchimento obrigatório"},
        {1, "12345678901234565", nullptr},
        {1, "12345678901234566", "DV"},
        {1, "1234567890123456", "17"},
        {1, "1234567890123A565", "'A' não é um valor inteiro válido"},
        {1, "00000000000000060", nullptr},   // remainder 10 gives the digit 0
        {2, "12345678901234566", nullptr},
        {2, "123456789012", "17"},
        {3, "12345678901234", nullptr},
        {3, "123456789012345", "14"},
    };
    // One edit serves the whole table. Only the insurer row changes between cases, and a refused
    // number leaves the attendance in edit mode for the next.
    edita();
    for (const auto& c : casos) {
        executa("UPDATE CONVENIO SET FORMULA = :P0 WHERE CONVENIO = 10", {c.formula});
        // The formula was changed by SQL, so the insurer dataset is closed to keep the rule from
        // using the formula of the previous case.
        DadosConvenios()->Convenio->close();
        SCOPED_TRACE(c.numero);
        if (!c.erro) {
            aceito("MATRICULA", QString::fromLatin1(c.numero));
            continue;
        }
        const QString erro = QLatin1String(c.erro) == QLatin1String("17")   ? tamanho17
                             : QLatin1String(c.erro) == QLatin1String("14") ? tamanho14
                             : QLatin1String(c.erro) == QLatin1String("DV") ? digito
                                                                            : QString::fromUtf8(c.erro);
        recusado("MATRICULA", QString::fromLatin1(c.numero), ui::MsgKind::Error, erro);
    }
    // The first 16 digits give 5, which is why the number ending in 65 passes under formula 1 and
    // the one ending in 66 fails.
    EXPECT_EQ(DigitoMatricula17("1234567890123456"), 5);
}

// RESTRSEXO 1 limits a diagnosis to men and 3 to women. The patient of attendance 1 is a woman, so
// Z901 is refused and Z903 accepted, and the reverse holds once patient 902 is in the header. A
// patient without a recorded sex is accepted with both.
TEST_F(CamposAtendimento, DiagnosisMustExistBeActiveAndSuitThePatientsSex)
{
    executa("INSERT INTO CID (CID10, DESCR, RESTRSEXO, TIPODOENCA, ATIVO) VALUES ('Z901', 'PROSTATA', '1', 'C', 'S')");
    executa("INSERT INTO CID (CID10, DESCR, RESTRSEXO, ATIVO) VALUES ('Z903', 'PARTO', '3', 'S')");
    executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('Z902', 'VELHO', 'N')");
    // Address and identity are filled in for the new patients, because an empty one raises a
    // warning box that this test does not script.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (902, 'JOAO', 'M', 'RUA', '1')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, ENDERECO, IDENTIDADE) VALUES (903, 'SEM SEXO', 'RUA', '1')");
    edita();
    recusado("A_CID", "Z999", ui::MsgKind::Error, "Cid-10 não cadastrado.");
    recusado("A_CID", "Z902", ui::MsgKind::Error, "Definido como ATIVO=N no cadatro de C.I.D.\rProcurar a administração se discordar");
    recusado("A_CID", "Z901", ui::MsgKind::Error, "CID-10 Exclusivo para Paciente do Sexo Masculino");   // Maria
    aceito("A_CID", "Z903");
    // The patient is accepted while the women's diagnosis Z903 is still in the field, so the
    // comparison with the sex happens when A_CID is typed.
    aceito("CODIGOPAC", 902);
    recusado("A_CID", "Z903", ui::MsgKind::Error, "CID-10 Exclusivo para Paciente do Sexo Feminino");
    aceito("A_CID", "Z901");
    // TIPODOENCA was not typed: it came from the CID row along with the accepted diagnosis.
    EXPECT_EQ(s(campo("TIPODOENCA")->asString()), "C");
    aceito("CODIGOPAC", 903);
    aceito("A_CID", "Z901");
    aceito("A_CID", "Z903");
    recusado("CIDOBITO", "A0.1", ui::MsgKind::Error, "Não pode haver . no cid do obito");
}

// Patient 904 lacks address and identity and has a note, which gives three warnings in a fixed
// order. None of them stops the assignment, and the name and plan are copied into the header.
TEST_F(CamposAtendimento, PatientIsReadIntoTheHeaderWithItsWarnings)
{
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (920, 10, 'OURO')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, CONVPLANO, OBSERVACAO) VALUES (904, 'PEDRO', 'M', 920, 'ALERGICO')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, CONVPLANO, ENDERECO, IDENTIDADE) VALUES (905, 'LUIS', 'M', 2, 'R', '1')");
    edita();
    recusado("CODIGOPAC", 999, ui::MsgKind::Error, "Paciente não Cadastrado!");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, "Favor completar dados cadastrais do Paciente. Endereço")
        .expect(ui::MsgKind::Warning, "Favor completar dados cadastrais do Paciente. Identidade")
        .expect(ui::MsgKind::Warning, "Observação Importante!\rALERGICO");
    campo("CODIGOPAC")->setValue(904);
    msgs.verifyDone();
    EXPECT_EQ(s(campo("A_NOME")->asString()), "PEDRO");
    EXPECT_EQ(campo("PLANO")->asInteger(), 920);

    // A plan of another insurer (plan 2 is insurer 2's) is neither typed nor taken from the patient.
    recusado("PLANO", 2, ui::MsgKind::Error, "Plano não pertence ao convênio do atendimento.");
    // Emptied first, since otherwise plan 920 from the previous patient could remain and hide
    // whether patient 905's foreign plan was ignored.
    campo("PLANO")->clear();
    aceito("CODIGOPAC", 905);
    EXPECT_TRUE(campo("PLANO")->isNull());
    aceito("PLANO", 920);
}

// With ImportaMatricula on, a new header takes the member number and its validity from the
// patient. The number is text, so 00123 keeps its zeros. The speciality is filled only when the
// professional has exactly one.
TEST_F(CamposAtendimento, ANewAttendanceTakesThePatientsMemberNumberAndTheProfessionalsSpecialty)
{
    parametro("ImportaMatricula", "S");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE, MATRICULA, VALIDADE) "
            "VALUES (906, 'RUI', 'M', 'R', '1', '00123', '2027-01-31')");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (902, 'DR. DOIS', 'S')");
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (901, 1, '05')");
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (902, 902, '06')");
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (903, 902, '07')");
    abreAtendimento();
    ScriptedMessages msgs;
    DadosAtendimento()->CPS1->append();
    campo("CONVENIO")->setValue(10);
    campo("CODIGOPAC")->setValue(906);
    EXPECT_EQ(s(campo("MATRICULA")->asString()), "00123");
    EXPECT_EQ(campo("A_VALIDADE")->asDateTime().date(), QDate(2027, 1, 31));
    EXPECT_EQ(campo("A_DATAFAT")->asDateTime().date(), QDate::currentDate());
    campo("MEDRESP")->setValue(1);
    EXPECT_EQ(s(campo("ESPECIALIDADE")->asString()), "05");
    campo("MEDRESP")->setValue(902);   // two specialities: none is chosen for the user
    // Professional 902 has specialities 06 and 07, so the field is neither changed nor emptied and
    // still shows the 05 of professional 1.
    EXPECT_EQ(s(campo("ESPECIALIDADE")->asString()), "05");
    msgs.verifyDone();
    EXPECT_TRUE(msgs.seen().empty());
}

// SOLCNPJ takes either document and tells them apart by length: 11 digits are checked as CPF, 14
// as CNPJ, and 123 fits neither. For 123456789 the right check digits are 09, so the ending 00 is
// refused.
TEST_F(CamposAtendimento, RequesterProfessionalAndTypedCodes)
{
    edita();
    recusado("SOLCNPJ", "123", ui::MsgKind::Error, "        A T E N Ç Ã O      Deve-se Digitar CPF ou CNPJ\rValido, sem ., / ou - ");
    recusado("SOLCNPJ", "12345678900", ui::MsgKind::Error, "Número de C.P.F. Invalido.");
    recusado("SOLCNPJ", "11222333000182", ui::MsgKind::Error, "Número de C.N.P.J. Invalido.");
    aceito("SOLCNPJ", "11222333000181");
    aceito("SOLCNPJ", "52998224725");
    recusado("MEDRESP", 0, ui::MsgKind::Information, "D-3108 -> Erro na modificação do profissional");
    // The request may be dated on the day of the attendance but not one day later.
    recusado("SOLDATA", QDateTime(dia.addDays(1), QTime(0, 0)), ui::MsgKind::Error,
             "Data da Solicitação superior a Data do Atendimento");
    aceito("SOLDATA", QDateTime(dia, QTime(0, 0)));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Favor informar o CID do Óbito!");
        // The field receives the text of a list entry and keeps the part before the hyphen, so
        // "2-Obito" is stored as "2". The warning about the missing CID does not prevent that.
        campo("MOTIVO")->setAsString("2-Obito");
    }
    EXPECT_EQ(s(campo("MOTIVO")->asString()), "2");
    campo("TIPOATEND1")->setAsString("7-Cirurgico");
    campo("TIPOACOMODACAO")->setAsString("1-Enfermaria");
    EXPECT_EQ(s(campo("TIPOATEND1")->asString()), "7");
    EXPECT_EQ(s(campo("TIPOACOMODACAO")->asString()), "1");
}

// The patient enters today at 08:00 and a procedure is charged today at 11:30. A discharge at
// 10:00 is therefore refused and one at 12:00 accepted. The later stages move the procedure to
// yesterday and then to tomorrow, which changes the outcome for the same entry.
TEST_F(CamposAtendimento, DischargeNeitherBeforeTheEntryNorBeforeWhatWasCharged)
{
    const QDate hoje = QDate::currentDate();
    executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_DATA = :P0, A_HORA = :P1 WHERE CODIGOCPS = 1",
            {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(8, 0))});
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (901, '10101012', 'CONSULTA', 1)");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, A_CODMOE, DATA, HORA, VALOR, COBRAR) "
            "VALUES (1, 901, '10101012', 1, 1, :P0, :P1, 10, 'S')",
            {QDateTime(hoje, QTime(0, 0)), QDateTime(hoje, QTime(11, 30))});
    edita();
    recusado("DATASAIDA", QDateTime(hoje.addDays(-1), QTime(0, 0)), ui::MsgKind::Error,
             "Impossivel Alta!\rData anterior a entrada do Paciente");
    aceito("DATASAIDA", QDateTime(hoje, QTime(0, 0)));
    EXPECT_EQ(campo("USER5")->asInteger(), 1);   // the discharge stamp
    // The day has to be in the header before the time is typed, since the time is judged together
    // with DATASAIDA.
    recusado("HORASAIDA", QDateTime(hoje, QTime(10, 0)), ui::MsgKind::Error,
             "Não é possivel efetuar a alta pois existem Procedimentos\rlançados após o horário de alta");
    aceito("HORASAIDA", QDateTime(hoje, QTime(12, 0)));
    DadosAtendimento()->CPS1->cancel();

    // A procedure of an earlier day does not count against the discharge time.
    executa("UPDATE CPS2 SET DATA = :P0 WHERE CODIGOCPS2 = 1", {QDateTime(hoje.addDays(-1), QTime(0, 0))});
    edita();
    aceito("DATASAIDA", QDateTime(hoje, QTime(0, 0)));
    aceito("HORASAIDA", QDateTime(hoje, QTime(10, 0)));
    // The procedure of yesterday no longer counts, so what stops 07:00 is the entry at 08:00.
    recusado("HORASAIDA", QDateTime(hoje, QTime(7, 0)), ui::MsgKind::Error,
             "Horario de alta dever ser > (maior) que hora da entrada");
    DadosAtendimento()->CPS1->cancel();

    // A procedure after the discharge day.
    executa("UPDATE CPS2 SET DATA = :P0 WHERE CODIGOCPS2 = 1", {QDateTime(hoje.addDays(1), QTime(0, 0))});
    edita();
    aceito("DATASAIDA", QDateTime(hoje, QTime(0, 0)));
    // Even 23:00 is too early here, because the procedure lies on the following day and gets the
    // message about the date, not the one about the time.
    recusado("HORASAIDA", QDateTime(hoje, QTime(23, 0)), ui::MsgKind::Error,
             "Não é possivel efetuar a alta pois existem Procedimentos\rlançados após a data de alta");
}

// Each stage removes one obstacle and tries the same discharge again: an open treatment, the
// missing physician and auditor releases, then the missing pharmacy release. The cancel and edita
// between stages make every attempt start from the stored row, without a discharge date left over
// from an accepted one.
TEST_F(CamposAtendimento, AnAdmissionIsDischargedOnlyWithItsTreatmentsClosedAndReleased)
{
    const QString pendentes = "Existem altas pendentes para esse atendimento favor checar no mapa de ocupação";
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (901, 'CLINICO')");
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, A_VALOR1, CODIGO, FATURA) "
            "VALUES (1, 901, 10, :P0, '08:00', 0, 1, '1')",
            {hoje});
    parametro("tratfechadoalta", "S");
    parametro("AltaTotal", "S");
    edita();
    recusado("DATASAIDA", hoje, ui::MsgKind::Error,
             "Existe(m) tratamento(s) ainda em aberto nessa conta que impossibilita dá a alta no paciente.\rFavor finalizar "
             "os tratamento antes de dá a alta");
    DadosAtendimento()->CPS1->cancel();
    // An end date closes the treatment, and the refusal changes from the open-treatment message to
    // the one about pending releases.
    executa("UPDATE INTER2 SET A_DATAFIM = :P0 WHERE CODIGOINT = 1", {hoje});
    edita();
    recusado("DATASAIDA", hoje, ui::MsgKind::Error, pendentes);   // neither physician nor auditor released it
    DadosAtendimento()->CPS1->cancel();
    executa("UPDATE INTER2 SET ALTAMEDICO = CURRENT_TIMESTAMP, ALTAAUDITOR = CURRENT_TIMESTAMP WHERE CODIGOINT = 1");
    // Prescribed items other than "if needed" want the pharmacy's release too.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (951, 1)");
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, POSOLOGIA) VALUES (951, 1, 'Se necessário')");
    edita();
    aceito("DATASAIDA", hoje);
    EXPECT_FALSE(campo("HORASAIDA")->isNull());   // an admission's discharge takes the time now
    DadosAtendimento()->CPS1->cancel();
    // A second item with a regular dosage is enough to require the pharmacy, although the
    // physician and auditor have already released the treatment.
    executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, POSOLOGIA) VALUES (951, 2, '8/8h')");
    edita();
    recusado("DATASAIDA", hoje, ui::MsgKind::Error, pendentes);
    DadosAtendimento()->CPS1->cancel();
    executa("UPDATE INTER2 SET ALTAFARMACIA = CURRENT_TIMESTAMP WHERE CODIGOINT = 1");
    edita();
    aceito("DATASAIDA", hoje);
}

// The ban on earlier dates concerns appended headers only, so the same date, yesterday, is refused
// on a new attendance and accepted on the stored one.
TEST_F(CamposAtendimento, ANewAttendanceIsNotDatedBackWhenTheInstallationSaysSo)
{
    // The switch is set directly on the object returned by RegrasCPS1Campos, not through parametro
    // as in other tests, and it has to be on before the date is typed.
    RegrasCPS1Campos().BloqueiaDataRetroativa = true;
    abreAtendimento();
    ScriptedMessages msgs;
    DadosAtendimento()->CPS1->append();
    recusado("A_DATAFAT", QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), ui::MsgKind::Error,
             "Impossivel C.P.S. em Data < que o\rLimite definido pela Administração");
    DadosAtendimento()->CPS1->cancel();
    edita();   // an attendance already stored may be dated back
    aceito("A_DATAFAT", QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
}

// The box has the Error kind in both halves, but the kind of box does not decide the outcome.
// Company kind 0 shows it once and keeps tomorrow's date, while kind 4 shows it twice, aborts and
// leaves the field null.
TEST_F(CamposAtendimento, ADischargeDatedAheadIsWarnedAndOnlyAMilitaryInstitutionRefusesIt)
{
    const QString futura = "Observação importante!\rVocê esta tentando dar alta no paciente\rcom data superior a data de hoje!";
    const QDateTime amanha(QDate::currentDate().addDays(1), QTime(0, 0));
    edita();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, futura);
        campo("DATASAIDA")->setValue(amanha);
        msgs.verifyDone();
    }
    EXPECT_EQ(campo("DATASAIDA")->asDateTime(), amanha);
    DadosAtendimento()->CPS1->cancel();

    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '4'");
    // Makes the new company kind visible to the rules; the edit opened afterwards then runs under
    // kind 4.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    edita();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, futura).expect(ui::MsgKind::Error, futura);
    EXPECT_THROW(campo("DATASAIDA")->setValue(amanha), db::Abort);
    msgs.verifyDone();
    EXPECT_TRUE(campo("DATASAIDA")->isNull());
}

// Bed 912 has 0 as occupant in LEITOS, yet it is refused because the open attendance 555 names it
// in its header. The refusal also queues a correction of the bed row, which post writes and cancel
// throws away.
TEST_F(CamposAtendimento, AnOccupiedBedIsRefusedAndItsOccupantStoredOnlyWithTheHeader)
{
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (912, 'LEITO 12', 'S', 0)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (913, 'LEITO 13', 'N', 0)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (914, 'LEITO 14', 'S', 0)");
    // Attendance 555, admitted yesterday, lies in bed 912.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_LEITO, CODIGO, A_CODIGO1) "
            "VALUES (555, 1, 10, 3, 1, :P0, 912, 1, 1)",
            {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0))});
    executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('J45', 'ASMA', 'S')");
    executa("UPDATE CPS1 SET CODIGOPLA = 3, A_LEITO = 914, A_ALA = 1, A_CID = 'J45', TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
    const QString ocupado = "Leito Ocupado c/ Paciente\rCodigo Internamento:555";
    edita();
    recusado("A_LEITO", 913, ui::MsgKind::Error, "Leito desativado");
    recusado("A_LEITO", 912, ui::MsgKind::Error, ocupado);
    EXPECT_EQ(campo("A_LEITO")->asInteger(), 914);
    aceito("A_LEITO", 914);   // its own bed
    // Nothing is written while the header is not saved, and nothing at all when it is cancelled.
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912").toInt(), 0);
    DadosAtendimento()->CPS1->cancel();
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912").toInt(), 0);

    edita();
    recusado("A_LEITO", 912, ui::MsgKind::Error, ocupado);
    // Exactly one correction is waiting, so the one queued by the cancelled edit was not carried
    // over into this one.
    ASSERT_EQ(RegrasCPS1Campos().leitosPendentes().size(), 1u);
    DadosAtendimento()->CPS1->post();
    // Saving attendance 1 writes 555, the real occupant, into the refused bed, and the queue is
    // empty afterwards.
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912").toInt(), 555);
    EXPECT_TRUE(RegrasCPS1Campos().leitosPendentes().empty());
}

// Admission 557 came in yesterday at 08:00 in bed 915 (its header still names
// it) and moved to bed 916 this morning at 07:00: 915 is free for a new
// admission and 916 is the one refused, as the bed map shows them.
TEST_F(CamposAtendimento, ABedLeftByATransferIsFreeAndTheBedMovedToIsTaken)
{
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (915, 'LEITO 15', 'S', 0)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (916, 'LEITO 16', 'S', 557)");
    const QDate ontem = QDate::currentDate().addDays(-1);
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_ALA, A_LEITO, CODIGO, A_CODIGO1) "
            "VALUES (557, 1, 10, 3, 1, :P0, :P0, 1, 915, 1, 1)",
            {QDateTime(ontem, QTime(8, 0))});
    // The finished stay: bed 915 from yesterday at 08:00 until today at 07:00, with FOIPARA naming
    // the bed moved to.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, DATAFIM, HORAFIM, FOIPARA, A_ALA, LEITO, CODIGO) "
            "VALUES (9571, 557, :P0, '08:00', :P1, '07:00', 916, 1, 915, 1)",
            {ontem, QDate::currentDate()});
    // The current stay has no end date, and that marks bed 916 as the one attendance 557 is in
    // now, whatever bed its header names.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, A_ALA, LEITO, CODIGO) VALUES (9572, 557, :P0, '07:00', 1, 916, 1)",
            {QDate::currentDate()});
    executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('J45', 'ASMA', 'S')");
    executa("UPDATE CPS1 SET CODIGOPLA = 3, A_ALA = 1, A_CID = 'J45', TIPOATEND1 = '1' WHERE CODIGOCPS = 1");
    edita();
    recusado("A_LEITO", 916, ui::MsgKind::Error, "Leito Ocupado c/ Paciente\rCodigo Internamento:557");
    aceito("A_LEITO", 915);
}

// Attendance 562 takes beds: a free one, its own, one named after an
// attendance discharged or gone; an open admission keeps its bed and is
// named. A bed is freed only by the attendance that holds it.
TEST_F(CamposAtendimento, ABedIsTakenOnlyWhenNoOpenAttendanceHoldsItAndFreedOnlyByItsHolder)
{
    // Attendance 560 is open and 561 discharged, while 999 in the table below has no row at all.
    // Only the first can hold a bed.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (901, 'JOSE', 'M')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1) VALUES (560, 901, 10, 3, 1, 1, 1)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1, DATASAIDA) "
            "VALUES (561, 901, 10, 3, 1, 1, 1, '2026-01-05')");
    // Covers each state of the occupant column: 0, null, an open attendance, a discharged one, an
    // unknown one and the asking attendance itself. Only bed 933, held by 560, keeps its occupant;
    // the others end with 562.
    const struct {
        int leito;
        QVariant ocupante;  // LEITOS.CODIGOINT before
        qint64 dono;        // the holder named (0: taken)
        int depois;         // LEITOS.CODIGOINT after
    } casos[] = {
        {931, 0, 0, 562},     {932, QVariant(), 0, 562}, {933, 560, 560, 560},
        {934, 561, 0, 562},   {935, 999, 0, 562},        {936, 562, 0, 562},
    };
    for (const auto& c : casos)
        executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (:P0, 'L', 'S', :P1)", {c.leito, c.ocupante});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.leito);
        // An empty result means the bed was taken and 562 written to it. Otherwise the result
        // describes the holder and the row stays as it was.
        const std::optional<leitos::Ocupante> dono = leitos::ocupa(sgbd->TransFatura, c.leito, 562);
        EXPECT_EQ(dono ? dono->atendimento : 0, c.dono);
        if (dono) {
            EXPECT_EQ(dono->paciente, 901);
            EXPECT_EQ(s(leitos::textoOcupado(*dono)), "Leito Ocupado c/ Paciente\rCodigo Internamento:560\rNome Paciente:JOSE");
        }
        EXPECT_EQ(valor("SELECT CODIGOINT FROM LEITOS WHERE LEITO = :P0", {c.leito}).toInt(), c.depois);
    }
    // Attendance 562 does not hold bed 933, so the call returns false and changes nothing. The
    // same call for 560 succeeds and sets the occupant to 0.
    EXPECT_FALSE(leitos::libera(sgbd->TransFatura, 933, 562));
    EXPECT_EQ(valor("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 933").toInt(), 560);
    EXPECT_TRUE(leitos::libera(sgbd->TransFatura, 933, 560));
    EXPECT_EQ(valor("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 933").toInt(), 0);
}

// With leitoemergencia on, the check also covers beds used by attendances that are not admissions.
// Bed 922 is refused because attendance 556, of kind 2, names it today, and the box says
// Atendimento where an admission gets Internamento.
TEST_F(CamposAtendimento, EmergencyBedsAreCheckedForEveryKindWhenTheCompanyAsks)
{
    parametro("leitoemergencia", "S");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (921, 'OBS 1', 'S', 777)");
    executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (922, 'OBS 2', 'S', 0)");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_LEITO, CODIGO, A_CODIGO1) "
            "VALUES (556, 1, 10, 2, 1, :P0, 922, 1, 1)",
            {QDateTime(QDate::currentDate(), QTime(0, 0))});
    edita();
    recusado("A_LEITO", 922, ui::MsgKind::Error, "Leito Ocupado c/ Paciente\rCodigo Atendimento:556");
    aceito("A_LEITO", 921);   // free today: its stale occupant is cleared with the save
    DadosAtendimento()->CPS1->post();
    // The post corrects both bed rows touched by the edit: the outdated 777 in bed 921 becomes 0,
    // and bed 922, stored with 0, receives its real occupant 556.
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 921").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 922").toInt(), 556);
}

}  // namespace
