/*
 * Drives the attendance header dataset, CPS1, through opening, inserting, editing, posting and
 * deleting against a test database, and checks both the record in hand and what was stored. Most
 * tests change rows by SQL first and then call abreAtendimento, so that the dataset is opened on
 * the changed data. A refused operation shows up twice: as a message scripted beforehand in
 * ScriptedMessages and as a db::Abort thrown out of the dataset call. The tests share global state
 * through Arquivos, the logged-in user and the parameters, so the order of login, parameter change
 * and reopening matters.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/RegrasCPS1.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

class Atendimento : public AtendimentoFixture {
protected:
    // Reads the record in hand, typed but unposted values and calculated names included, whereas
    // `valor` asks the database by SQL.
    QString campo(const char* nome) { return DadosAtendimento()->CPS1->fieldByName(nome)->asString(); }
    // The dataset must already be in insert or edit. The value stays in the record until post, and
    // cancel drops it.
    void poe(const char* nome, const QVariant& v) { DadosAtendimento()->CPS1->fieldByName(nome)->setValue(v); }
};

TEST_F(Atendimento, ANewAttendanceStartsWithItsDefaultsAndGetsTheDatabasesNumber)
{
    ScriptedMessages msgs;
    abreAtendimento();
    DadosAtendimento()->CPS1->append();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 2);   // last number + 1
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("A_DATAFAT")->asDateTime().date(), hoje);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("A_DATA")->asDateTime().date(), hoje);
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {{"EMPRESA", "1"},  {"TIPOATEND", "0"}, {"TIPOATEND1", "0"}, {"PRENATAL", "1"}, {"A_TIPO", "1"},
                   {"IMPRESSO", "N"}, {"VALORTOTAL", "0"}, {"FATURA", "0"},    {"CODIGO", "1"},   {"A_SITUACAO", "0"}};
    for (const auto& p : padroes) EXPECT_EQ(s(campo(p.campo)), p.valor) << p.campo;

    poe("CODIGOPAC", 1);
    poe("CONVENIO", 10);
    poe("CODIGOPLA", 1);
    poe("MEDRESP", 1);
    // Another station stores an attendance meanwhile: this one still gets its own number.
    executa("INSERT INTO CPS1 (CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, CODIGO, A_CODIGO1) VALUES (1, 10, 1, 1, 1, 1)");
    // The 2 shown at append was provisional. The direct insert above came in between, so post has
    // to settle on 3; the count of 3 is the row there at the start plus these two.
    DadosAtendimento()->CPS1->post();
    EXPECT_TRUE(Arquivos::NovoAtendimento);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1").toInt(), 3);
}

// The audit of an attendance reads who and when created it and changed it
// last, from which workstation and version; a change keeps the creation's.
TEST_F(Atendimento, CreationAndLastChangeAreStampedApart)
{
    ScriptedMessages msgs;
    // These are globals that outlive the test, so the old values are kept here and put back at the
    // end.
    const QString ipAntes = Arquivos::IPEstacao, versaoAntes = Arquivos::VersaoSistema;
    Arquivos::IPEstacao = QStringLiteral("10.0.0.1");
    Arquivos::VersaoSistema = QStringLiteral("1.0");
    abreAtendimento();
    // One second of slack, so that a stamp taken in the same instant does not compare as earlier
    // than the start of the test.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    DadosAtendimento()->CPS1->append();
    poe("CODIGOPAC", 1);
    poe("CONVENIO", 10);
    poe("CODIGOPLA", 1);
    poe("MEDRESP", 1);
    DadosAtendimento()->CPS1->post();
    const int cps = DadosAtendimento()->CPS1->fieldByName("CODIGOCPS")->asInteger();
    // Reads the stored row instead of the dataset's fields, which proves the stamps reached the
    // table. The column name is spliced into the text because a parameter can stand for a value
    // but not for an identifier; the key is bound as P0.
    const auto gravado = [&](const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = :P0").arg(QLatin1String(coluna)), {cps});
    };
    EXPECT_GE(gravado("DATA1").toDateTime(), antes);
    EXPECT_EQ(s(gravado("IP").toString()), "10.0.0.1");
    // No change has been made yet, so the last-change date must still be null, not a copy of the
    // creation's.
    EXPECT_TRUE(gravado("DATA2").isNull());

    // Both the address and the version differ from the creation's, so a stamp written to the wrong
    // set of columns is noticed: IP and VERSAO hold the creation, IP1 and VERSAO1 the last change.
    Arquivos::IPEstacao = QStringLiteral("10.0.0.2");
    Arquivos::VersaoSistema = QStringLiteral("1.1");
    DadosAtendimento()->CPS1->edit();
    poe("MATRICULA", QStringLiteral("123"));
    DadosAtendimento()->CPS1->post();
    EXPECT_GE(gravado("DATA2").toDateTime(), antes);
    EXPECT_EQ(s(gravado("IP1").toString()), "10.0.0.2");
    EXPECT_EQ(s(gravado("VERSAO1").toString()), "1.1");
    EXPECT_EQ(s(gravado("IP").toString()), "10.0.0.1");
    EXPECT_EQ(s(gravado("VERSAO").toString()), "1.0");
    Arquivos::IPEstacao = ipAntes;
    Arquivos::VersaoSistema = versaoAntes;
}

TEST_F(Atendimento, NewAttendancesRefusedByTheUserFileOrTheCompany)
{
    ScriptedMessages msgs;
    // The file is written before criaDados, and login and opening follow, so the new setting is in
    // force when append asks for it. The lower-case n refuses as well.
    escreve("user.ini", "[main]\npodeincluircps=n\n");
    criaDados();
    setCacheParametros(&cache);
    logaUsuario(1);
    abreAtendimento();
    msgs.expect(ui::MsgKind::Error, "Profissional não pode Criar um novo CPS.");
    EXPECT_THROW(DadosAtendimento()->CPS1->append(), db::Abort);
    msgs.verifyDone();

    escreve("user.ini", "[main]\npodeincluircps=S\n");
    criaDados();
    setCacheParametros(&cache);
    logaUsuario(1);
    abreAtendimento();
    // With S the same append goes through. The cancel ends the insert, so the next append starts
    // from a dataset at rest.
    DadosAtendimento()->CPS1->append();
    DadosAtendimento()->CPS1->cancel();
    // The user's file still says S here: the general parameter refuses by itself, with a message
    // of its own.
    parametro("PodeIncluirCPSGeral", "N");
    msgs.expect(ui::MsgKind::Error, "Deve esperar que a Recepção Abra o Atendimento");
    EXPECT_THROW(DadosAtendimento()->CPS1->append(), db::Abort);
}

TEST_F(Atendimento, AnAdmissionNeedsDiagnosisTypeWardAndBed)
{
    ScriptedMessages msgs;
    executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('J18', 'PNEUMONIA', 'S')");
    // Each row breaks one requirement and meets the other two, so the message tells which check
    // stopped the post. A type of "0" and a bed of 0 count as not filled in.
    const struct {
        const char* cid;
        const char* tipo;
        int ala, leito;
        const char* mensagem;
    } casos[] = {
        {"", "6", 5, 2, "Favor preencher o Campo CID-10"},
        {"J18", "0", 5, 2, "Favor preencher o Campo Tipo de Internação\r(Campo 22 - Tipo de Internamento), que se encontra na aba\rInternamento-F9."},
        {"J18", "6", 5, 0, "Favor preencher o Campo Ala e Leito."},
    };
    for (const auto& c : casos) {
        // The refused post cancelled the edit, so each case opens the stored attendance again and
        // types all the values anew.
        abreAtendimento();
        DadosAtendimento()->CPS1->edit();
        poe("CODIGOPLA", 3);
        poe("A_CID", c.cid);
        poe("TIPOATEND1", c.tipo);
        poe("A_ALA", c.ala);
        poe("A_LEITO", c.leito);
        msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(DadosAtendimento()->CPS1->post(), db::Abort);
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);   // the edit is cancelled
        // The plan typed was 3; the stored one is still 1, so nothing of the refused edit was
        // written.
        EXPECT_EQ(valor("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 1);
    }
    abreAtendimento();
    DadosAtendimento()->CPS1->edit();
    poe("CODIGOPLA", 3);
    poe("A_CID", "J18");
    poe("TIPOATEND1", "");   // empty passes
    poe("A_ALA", 5);
    poe("A_LEITO", 2);
    DadosAtendimento()->CPS1->post();
    EXPECT_FALSE(Arquivos::NovoAtendimento);
    EXPECT_EQ(valor("SELECT CODIGOPLA FROM CPS1 WHERE CODIGOCPS = 1").toInt(), 3);
}

TEST_F(Atendimento, CalculatedNamesBodyMassIndexAndEarlyWarningScore)
{
    ScriptedMessages msgs;
    // The total expected from these five signs is 7, already Vermelho. The body mass index is
    // weight over height squared: 70 / (1.70 * 1.70) = 24.22.
    executa("UPDATE CPS1 SET FR = '22', SPO2 = '93', TA2 = '38.5', PA = '105', FC = '95', ALTURA = 1.70, PESO = 70, "
            "TIPOATEND = 'N', TIPOATEND1 = '5', A_TIPO = '3'");
    abreAtendimento();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("TOTAL")->asInteger(), 7);
    EXPECT_EQ(s(campo("COR")), "Vermelho");
    EXPECT_NEAR(DadosAtendimento()->CPS1->fieldByName("IMC")->asFloat(), 24.22, 0.005);
    EXPECT_EQ(s(campo("TIPOATEND_NOME")), "N-Pronto Atendimento-Emergência");
    // Type 5 has no name until the parameter set at the end of this test gives it one.
    EXPECT_EQ(s(campo("TIPOATEND1_NOME")), "");
    EXPECT_EQ(s(campo("A_TIPO_NOME")), "3-UTI");

    // Typed into the header, the score follows each sign.
    DadosAtendimento()->CPS1->edit();
    // The rows probe the edges: 39 adds one point and 39.1 two; a pulse going from 91 to 111 turns
    // 4 into 5, and Verde into Laranja. With the pressure empty the total is 0 but the colour is
    // Nada, not Azul.
    const struct {
        const char* fr;
        const char* spo2;
        const char* ta2;
        const char* pa;
        const char* fc;
        int total;
        const char* cor;
    } casos[] = {
        {"16", "98", "36.5", "120", "70", 0, "Azul"},
        {"16", "98", "39", "120", "70", 1, "Verde"},
        {"16", "98", "39.1", "120", "70", 2, "Verde"},
        {"21", "95", "36.5", "120", "91", 4, "Verde"},
        {"21", "95", "36.5", "120", "111", 5, "Laranja"},
        {"21", "94", "36", "120", "111", 6, "Laranja"},
        {"16", "98", "36.5", "", "70", 0, "Nada"},
    };
    // Nothing is posted between rows: total and colour must follow the values in the edit buffer.
    for (const auto& c : casos) {
        poe("FR", c.fr);
        poe("SPO2", c.spo2);
        poe("TA2", c.ta2);
        poe("PA", c.pa);
        poe("FC", c.fc);
        EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("TOTAL")->asInteger(), c.total) << c.fr << " " << c.ta2 << " " << c.fc;
        EXPECT_EQ(s(campo("COR")), c.cor) << c.fr << " " << c.ta2 << " " << c.fc;
    }
    DadosAtendimento()->CPS1->cancel();

    parametro("pediatriaparaneonatal", "S");
    abreAtendimento();
    EXPECT_EQ(s(campo("TIPOATEND1_NOME")), "5-NeoNatal");
}

TEST_F(Atendimento, EditAndDeleteLocks)
{
    ScriptedMessages msgs;
    // A null `edicao` means the edit must go through. A null `exclusao` means the deletion is not
    // tried at all, so such a call says nothing about whether it would be allowed.
    const auto recusa = [&](const char* ajuste, ui::MsgKind tipoEdicao, const char* edicao, ui::MsgKind tipoExclusao,
                            const char* exclusao) {
        executa(QString::fromUtf8(ajuste));
        // The statement went round the datasets, so these are closed or reopened lest rows read
        // before it decide the outcome.
        DadosConvenios()->Convenio->close();
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        abreAtendimento();
        if (edicao) {
            msgs.expect(tipoEdicao, QString::fromUtf8(edicao));
            EXPECT_THROW(DadosAtendimento()->CPS1->edit(), db::Abort) << ajuste;
        } else {
            DadosAtendimento()->CPS1->edit();
            DadosAtendimento()->CPS1->cancel();
        }
        if (exclusao) {
            msgs.expect(tipoExclusao, QString::fromUtf8(exclusao));
            EXPECT_THROW(DadosAtendimento()->CPS1->remove(), db::Abort) << ajuste;
        }
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
        msgs.verifyDone();
    };
    // The calls build on one another: each statement changes the rows the previous ones left, so
    // they cannot be reordered or dropped singly.
    recusa("UPDATE CPS1 SET FATURA = 12", ui::MsgKind::Error, "CPS em lote de fatura. Lote:12", ui::MsgKind::Error,
           "CPS em lote de fatura. Lote:12");
    recusa("UPDATE CPS1 SET FATURA = 0, CODIGOPLA = 2", ui::MsgKind::Error, nullptr, ui::MsgKind::Error, nullptr);
    recusa("UPDATE CONVENIO SET TRAVAEM1 = '2026-03-10'", ui::MsgKind::Error, "Trava de Faturamento(16)",
           ui::MsgKind::Error, "Trava de Faturamento(2)");
    // One day earlier than the lock above and the attendance is free again, which pins the edge of
    // the date comparison.
    recusa("UPDATE CONVENIO SET TRAVAEM1 = '2026-03-09'", ui::MsgKind::Error, nullptr, ui::MsgKind::Error, nullptr);
    recusa("UPDATE CPS1 SET CODIGOPLA = 1", ui::MsgKind::Error, nullptr, ui::MsgKind::Error, nullptr);   // only TRAVAEM1 set
    recusa("UPDATE EMPRESAS SET P_DATAMIN = '2026-03-11'", ui::MsgKind::Error, "Definição no Cadastro de Empresas",
           ui::MsgKind::Error, nullptr);
    recusa("UPDATE EMPRESAS SET P_DATAMIN = NULL", ui::MsgKind::Error, nullptr, ui::MsgKind::Error, nullptr);
    recusa("UPDATE CPS1 SET ESTADO = 4", ui::MsgKind::Warning, "finalizado!", ui::MsgKind::Error, nullptr);
    // ESTADO is still 4 from the call before; changing the plan to 3 is what lets the edit
    // through.
    recusa("UPDATE CPS1 SET CODIGOPLA = 3", ui::MsgKind::Error, nullptr, ui::MsgKind::Error, nullptr);   // an admission still edits

    // An administrator's parameter lifts the locks but not the delete guard.
    executa("UPDATE CPS1 SET FATURA = 12");
    executa("INSERT INTO USUARIOCONFIG (INDICE, USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 1, 'VANTELO', "
            "'LIBERAACESSOTTATEND', 'S')");
    EsqueceParametrosSessao();   // read at the next login
    abreAtendimento();
    // The lot number 12 refused this same edit in the first call of `recusa`; now it passes with
    // no message.
    DadosAtendimento()->CPS1->edit();
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(Atendimento, EditingPutsTheAppointmentInAttendanceButKeepsAnAttendedOne)
{
    ScriptedMessages msgs;
    executa("INSERT INTO MARCACAO (NUMERO, STATUS) VALUES (7, 2)");
    executa("UPDATE CPS1 SET MARCACAO = 7");
    abreAtendimento();
    DadosAtendimento()->CPS1->edit();
    // The edit is cancelled, yet the appointment has gone from 2 to 3: the change is stored when
    // editing begins, not at post.
    DadosAtendimento()->CPS1->cancel();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 7").toInt(), 3);

    executa("UPDATE MARCACAO SET STATUS = 4 WHERE NUMERO = 7");
    abreAtendimento();
    DadosAtendimento()->CPS1->edit();
    DadosAtendimento()->CPS1->cancel();
    EXPECT_EQ(valorGravado("SELECT STATUS FROM MARCACAO WHERE NUMERO = 7").toInt(), 4);
    // The appointment's status of 4, left alone by the edit, is enough to stop the deletion.
    msgs.expect(ui::MsgKind::Warning, "finalizado!");
    EXPECT_THROW(DadosAtendimento()->CPS1->remove(), db::Abort);
}

TEST_F(Atendimento, AuditedAccountAndStatusStamps)
{
    ScriptedMessages msgs;
    executa("UPDATE CPS1 SET CONFERIDO = '1', USER5 = 5, DATA5 = '2026-03-10 14:30:00'");
    abreAtendimento();
    logaUsuario(5);
    msgs.expect(ui::MsgKind::Error, "CPS já está conferido impossível alteração");
    EXPECT_THROW(RegrasCPS1().BloqueaCPSConferido(), db::Abort);
    logaUsuario(1);
    msgs.expect(ui::MsgKind::Error, "CPS já está conferido impossível alteração");
    // User 1 gets the same message as user 5, but the call returns instead of throwing.
    RegrasCPS1().BloqueaCPSConferido();
    // The value 'S' does not count as audited here, unlike '1', so no message is scripted.
    executa("UPDATE CPS1 SET CONFERIDO = 'S'");
    abreAtendimento();
    RegrasCPS1().BloqueaCPSConferido();

    msgs.expect(ui::MsgKind::Information, "Responsável pela Ult. Alteração:ANA.");
    RegrasCPS1().MostraAltaCPS();
    // The scripted text covers the name alone, so the date is looked for in the whole message last
    // shown, in day/month/year form.
    EXPECT_TRUE(msgs.seen().back().text.contains("Data da Modificação do Status:10/03/2026 14:30:00"));
    // The stamp in USER5 and DATA5 does not feed this message, which finds nothing to tell.
    msgs.expect(ui::MsgKind::Information, "Nenhuma Informação Disponível");
    RegrasCPS1().MostraModStatusCPS();
    // No name is found for user 99: the message still comes, with the name left empty.
    executa("UPDATE CPS1 SET USER5 = 99");
    abreAtendimento();
    msgs.expect(ui::MsgKind::Information, "Responsável pela Ult. Alteração:.");
    RegrasCPS1().MostraAltaCPS();
}

TEST_F(Atendimento, NotesFollowTheHeader)
{
    ScriptedMessages msgs;
    abreAtendimento();
    // Closed and opened again with the header already on attendance 1. Finding no note, the
    // opening starts one and gives it the header's number.
    DadosAtendimento()->CPSOBS->close();
    DadosAtendimento()->CPSOBS->open();
    EXPECT_EQ(DadosAtendimento()->CPSOBS->state(), db::State::Insert);
    EXPECT_EQ(DadosAtendimento()->CPSOBS->fieldByName("CODIGOCPS")->asInteger(), 1);
    // Drops the note just started, so that an empty one is not stored.
    DadosAtendimento()->CPSOBS->cancel();
}

}  // namespace
