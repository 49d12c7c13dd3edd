/*
 * Drives the datasets of professionals, users and the company as a form would (append, edit, set a
 * field, remove) and checks the defaults, stamps, messages and refusals that follow. Rows are
 * prepared by plain SQL, so a dataset has to be reopened before it shows them, and some results
 * are read back by SQL as well. ScriptedMessages holds the boxes a test foresees and must be told
 * of each one before the call that raises it. A refused change surfaces as db::Abort, while a mere
 * notice leaves the typed value in place.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QTime>

#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasCadastro.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Adds one ordinary user (905) and one professional (900) to the rows of the attendance fixture.
// The high keys keep them apart from low-numbered rows such as user 1, whom the tests log in as
// the administrator.
class Cadastro : public AtendimentoFixture {
protected:
    // The base set-up has to come first, because the inserts go through its executa and need the
    // database it prepares.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (905, 'BETO', 'BETO', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UF, A_GRUPOM, CODIGO, A_CODIGO1) "
                "VALUES (900, 'DRA. LUCIA', 'S', '4321', 'MG', 1, 1, 1)");
        // Brings the generator level with the key inserted by hand, so the next professional gets
        // 901 and cannot collide with 900.
        executa("SET GENERATOR GEN_MEDICOS TO 900");
    }
    // Narrows the Medicos query to one professional. The close and open around the new WHERE line
    // make the dataset run the query again, so it also picks up rows changed by SQL since the last
    // open.
    void abreMedico(int codigo)
    {
        DadosProfissionais()->Medicos->close();
        DadosProfissionais()->Medicos->setSqlLine(1, QStringLiteral("WHERE A_MEDICOS = %1").arg(codigo));
        DadosProfissionais()->Medicos->open();
    }
    // The rights row of the user for one program, with its delete letter.
    void direitoExcluir(int usuario, const char* excluir)
    {
        // P0 is bound once and used twice, so ACESSO and OPERADOR both carry the user's code.
        // Calling this twice for one user would try to insert the same ACESSO again.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, EXCLUIR) VALUES (:P0, :P0, 'TCAD_MEDICOS', :P1)",
                {usuario, QString::fromLatin1(excluir)});
        DadosUsuarios()->Acesso->close();
        DadosUsuarios()->Acesso->setSqlLine(1, QStringLiteral("WHERE OPERADOR = %1").arg(usuario));
        DadosUsuarios()->Acesso->open();
    }
};

// Runs the same append for company kinds 0 and 4. Most defaults are common to both, while
// PODEVERAGENDAS, TRAVAPROC and FATURISTA stay empty for kind 0 and become N, N and S for kind 4.
TEST_F(Cadastro, ANewProfessionalGetsTheDefaultsOfTheCompanyKind)
{
    ScriptedMessages msgs;
    for (const char* tipo : {"0", "4"}) {
        executa("UPDATE EMPRESAS SET TIPOEMPRESA = :P0", {QString::fromLatin1(tipo)});
        // The company row was changed by SQL behind the open dataset, so without this reopening
        // the rules would still see the kind of the previous pass.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        const bool militar = QLatin1String(tipo) == QLatin1String("4");
        abreMedico(900);
        DadosProfissionais()->Medicos->append();
        db::DataSet* m = DadosProfissionais()->Medicos;
        // GEN_ID with a step of 0 reads the generator without advancing it. After the append the
        // field is one ahead of the generator, so on the first pass it holds 901 while the
        // generator still says 900.
        EXPECT_EQ(m->fieldByName("A_MEDICOS")->asInteger(), valor("SELECT GEN_ID(GEN_MEDICOS, 0) FROM RDB$DATABASE").toInt() + 1);
        const struct {
            const char* campo;
            const char* esperado;
        } casos[] = {{"CIDADE", "Belo Horizonte"}, {"UF", "MG"},          {"CODIGO", "1"},       {"A_CODIGO1", "1"},
                     {"ATIVO", "S"},               {"HONORARIO", "S"},    {"FILME", "N"},        {"PARTICULAR", "S"},
                     {"PARTICULAR1", "S"},         {"GRUPO", "1"},        {"PAGEXCLUSIVO", "N"}, {"CADASTROCNES", "N"},
                     {"SUS", "0"},                 {"AIHCNSCPF", "C"},
                     {"PODEVERAGENDAS", militar ? "N" : ""}, {"TRAVAPROC", militar ? "N" : ""}, {"FATURISTA", militar ? "S" : ""}};
        for (const auto& c : casos) EXPECT_EQ(s(m->fieldByName(c.campo)->asString().trimmed()), c.esperado) << c.campo << " empresa " << tipo;
        const QString nome = QStringLiteral("DR. NOVO ") + QLatin1String(tipo);
        m->fieldByName("A_NOME")->setValue(nome);
        m->fieldByName("A_GRUPOM")->setValue(1);
        // The values become 10 on the first pass and 14 on the second. Distinct council numbers
        // keep the message about a number already in use out of this test.
        for (const char* c : {"A_CREMEB", "UFCREMEB", "ESPECIAL", "TIPOCONSELHO"}) m->fieldByName(c)->setValue(QStringLiteral("1") + QLatin1String(tipo));
        m->post();
        // Reads the stored row instead of the dataset: N, C and 0 joined give NC0. In SQL a null
        // in one of the three columns would make the whole result null, so this also shows that
        // none of them was lost in the post.
        EXPECT_EQ(s(valor("SELECT CADASTROCNES || AIHCNSCPF || SUS FROM MEDICOS WHERE A_NOME = :P0", {nome}).toString()), "NC0");
    }
}

// The stamp is set by edit itself, before a field is changed or the row is posted. A_CODIGO1 goes
// from 1 to 905, while CODIGO keeps the 1 it was inserted with.
TEST_F(Cadastro, AnEditOfAProfessionalStampsTheUserAndTheStation)
{
    ScriptedMessages msgs;
    logaUsuario(905);
    abreMedico(900);
    DadosProfissionais()->Medicos->edit();
    EXPECT_EQ(DadosProfissionais()->Medicos->fieldByName("A_CODIGO1")->asInteger(), 905);
    EXPECT_EQ(DadosProfissionais()->Medicos->fieldByName("DATA2")->asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(s(DadosProfissionais()->Medicos->fieldByName("IP1")->asString()), s(Arquivos::IPEstacao));
    EXPECT_EQ(DadosProfissionais()->Medicos->fieldByName("CODIGO")->asInteger(), 1);
}

// Walks through the obstacles to a delete in the order they are checked: the user's right, then
// the CPS2 lines, then the INTER3 lines. Each refusal has to leave the row in place, and only the
// last remove succeeds.
TEST_F(Cadastro, AProfessionalWithAttendanceLinesOrWithoutTheRightStays)
{
    ScriptedMessages msgs;
    executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, A_MEDICOS) VALUES (900, 1, 1, 900)");
    direitoExcluir(905, "N");

    logaUsuario(905);
    abreMedico(900);
    // The INTER3 line already exists here, yet the missing right is the only message scripted, so
    // the right is tested before the dependent rows.
    msgs.expect(ui::MsgKind::Error, "Você não tem permissão para Excluir!");
    EXPECT_THROW(DadosProfissionais()->Medicos->remove(), db::Abort);

    // The administrator passes the right, not the attendance lines; the
    // outpatient line is told first.
    logaUsuario(1);
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, A_MEDICOS) VALUES (900, 1, 900)");
    msgs.expect(ui::MsgKind::Error, "Impossivel Excluir pois já Existem Itens de CPS para o Profissional");
    EXPECT_THROW(DadosProfissionais()->Medicos->remove(), db::Abort);
    // Taking away the CPS2 line uncovers the next obstacle, the INTER3 line that was there from
    // the start.
    executa("DELETE FROM CPS2 WHERE INDICE = 900");
    msgs.expect(ui::MsgKind::Error, "Impossivel Excluir! já Existe Itens de \r Internamento para o Profissional");
    EXPECT_THROW(DadosProfissionais()->Medicos->remove(), db::Abort);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS = 900").toInt(), 1);

    executa("DELETE FROM INTER3 WHERE INTER3NO = 900");
    DadosProfissionais()->Medicos->remove();
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS = 900").toInt(), 0);
}

// A council number already in use is only reported: setValue returns normally and the field keeps
// 4321, unlike the document and postal code rules, which abort.
TEST_F(Cadastro, ACouncilNumberInUseIsToldAndKept)
{
    ScriptedMessages msgs;
    // Another professional's number under the same council (none here).
    abreMedico(900);
    DadosProfissionais()->Medicos->append();
    msgs.expect(ui::MsgKind::Error, "Atenção já Existe esse CRM sendo utilizado por um Profissional\rProfissional: 900-DRA. LUCIA");
    DadosProfissionais()->Medicos->fieldByName("A_CREMEB")->setValue("4321");
    msgs.verifyDone();
    EXPECT_EQ(s(DadosProfissionais()->Medicos->fieldByName("A_CREMEB")->asString()), "4321");
    // A quote in the number is only a character of the value.
    DadosProfissionais()->Medicos->fieldByName("A_CREMEB")->setValue("1' OR '1");
    EXPECT_EQ(s(DadosProfissionais()->Medicos->fieldByName("A_CREMEB")->asString()), "1' OR '1");
}

// The three datasets stay in edit mode for the whole table, so each case starts from the value the
// previous cases left. Empty text is accepted for CPF, CNPJ and CEP alike.
TEST_F(Cadastro, DocumentsAndPostalCodesOfProfessionalsUsersAndTheCompany)
{
    ScriptedMessages msgs;
    abreMedico(900);
    DadosProfissionais()->Medicos->edit();
    logaUsuario(905);
    DadosUsuarios()->Vendedor->edit();
    DadosUsuarios()->Vendedor->fieldByName("UF")->setValue("MG");
    DadosEmpresa()->Empresas->edit();
    const QString tamanhoCPF = QStringLiteral("Deve-se Digitar CPF Valido");
    const QString tamanhoCNPJ = QStringLiteral("Deve-se Digitar CNPJ");
    const struct {
        db::DataSet* ds;
        const char* campo;
        const char* valor;
        QString mensagem;  // empty: accepted
    } casos[] = {
        {DadosProfissionais()->Medicos, "A_CPF", "", {}},
        {DadosUsuarios()->Vendedor, "A_CPF", "1111111111", tamanhoCPF},
        {DadosUsuarios()->Vendedor, "A_CPF", "11111111111", {}},
        {DadosProfissionais()->Medicos, "A_CPF", "52998224725", {}},
        {DadosUsuarios()->Vendedor, "A_CPF", "52998224726", QStringLiteral("Número de C.P.F. Invalido.")},
        {DadosUsuarios()->Vendedor, "A_CPF", "52998224724", QStringLiteral("Número de C.P.F. Invalido.")},
        {DadosUsuarios()->Vendedor, "A_CPF", "123", tamanhoCPF},
        {DadosEmpresa()->Empresas, "CNPJ", "", {}},
        {DadosEmpresa()->Empresas, "CNPJ", "11222333000181", {}},
        {DadosEmpresa()->Empresas, "CNPJ", "11222333000182", QStringLiteral("Número de C.N.P.J. Invalido.")},
        {DadosEmpresa()->Empresas, "CNPJ", "11.222.333/0001-81", tamanhoCNPJ},
        {DadosProfissionais()->Medicos, "CEP", "", {}},
        {DadosUsuarios()->Vendedor, "CEP", "30110000", {}},
        {DadosUsuarios()->Vendedor, "CEP", "80010000", QStringLiteral("C.E.P. não Existe")},
        {DadosEmpresa()->Empresas, "CEP", "30110000", {}},
        {DadosEmpresa()->Empresas, "CEP", "90010000", QStringLiteral("C.E.P. não Existe")},
    };
    for (const auto& c : casos) {
        db::Field* f = c.ds->fieldByName(c.campo);
        // Taken before the attempt, because a refusal must restore it. For example, 52998224726 is
        // refused while the user's field still holds 11111111111 from the case accepted earlier.
        const QString antes = f->asString();
        if (c.mensagem.isEmpty()) {
            f->setValue(QString::fromLatin1(c.valor));
            EXPECT_EQ(s(f->asString()), c.valor) << c.campo;
        } else {
            msgs.expect(ui::MsgKind::Error, c.mensagem);
            EXPECT_THROW(f->setValue(QString::fromLatin1(c.valor)), db::Abort) << c.campo << " " << c.valor;
            EXPECT_EQ(s(f->asString()), s(antes)) << c.campo;
        }
        // Checked on each turn of the loop, so a box that did not appear is blamed on its own case
        // and cannot be used up by a later one.
        msgs.verifyDone();
    }
    // A CEP under 01000-000 shows the routine's own box before the rule's.
    msgs.expect(ui::MsgKind::Error, "C.E.P. tem que ser maior que [01000-000]");
    msgs.expect(ui::MsgKind::Error, "C.E.P. não Existe");
    EXPECT_THROW(DadosUsuarios()->Vendedor->fieldByName("CEP")->setValue("00999999"), db::Abort);
}

// Checks the defaults that append gives a user before anything is typed or posted. The login
// window runs from 00:00 to 23:59, and the expiry is counted from today, so the expected date is
// computed and not fixed.
TEST_F(Cadastro, ANewUserMayLogInAllDayForAThousandDays)
{
    ScriptedMessages msgs;
    DadosUsuarios()->Vendedor->close();
    DadosUsuarios()->Vendedor->open();
    DadosUsuarios()->Vendedor->append();
    db::DataSet* v = DadosUsuarios()->Vendedor;
    EXPECT_EQ(v->fieldByName("CODIGO")->asInteger(), valor("SELECT GEN_ID(GEN_USUARIO, 0) FROM RDB$DATABASE").toInt() + 1);
    EXPECT_EQ(v->fieldByName("EXPIRA")->asDate(), QDate::currentDate().addDays(1000));
    EXPECT_EQ(v->fieldByName("HORAINICIO")->asDateTime().time(), QTime(0, 0));
    EXPECT_EQ(v->fieldByName("HORAFIM")->asDateTime().time(), QTime(23, 59));
    EXPECT_EQ(s(v->fieldByName("CIDADE")->asString()), "Belo Horizonte");
    EXPECT_EQ(s(v->fieldByName("UF")->asString()), "MG");
    EXPECT_EQ(v->fieldByName("MAQUINAS")->asInteger(), 1);
    EXPECT_FALSE(v->fieldByName("HTML")->asString().isEmpty());
}

}  // namespace
