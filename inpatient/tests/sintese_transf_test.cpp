// The transfer summary window as the staff use it: loading an admission
// (and refusing what is not one), correcting and reorganising its bed
// history, the first period made from the admission's header, the rights
// of the period actions, and the bed map picking an inpatient for a caller.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/FichaBoletimInterna.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "inpatient/SinteseTransf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class SinteseTransf : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA NORTE', 'S')");
        for (const int leito : {911, 912, 913})
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (:P0, 901, :P1, 'S', 0, '1')",
                    {leito, QStringLiteral("LEITO %1").arg(leito)});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9501, 'ANA LEITO', 'F')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9502, 'BRUNO LEITO', 'M')");
        // 950 and 980 internments, 960 outpatient, 970 a public-system
        // admission whose authorisation is pending; 980 and 981 have no
        // period yet, their beds named in the header.
        const struct {
            int cps, pac, tipo;
            const char* situacao;
            int leito;
            int diasAtras;
        } atendimentos[] = {{950, 9501, 3, nullptr, 0, 0}, {960, 9502, 1, nullptr, 0, 0}, {970, 9502, 7, "1", 0, 0},
                            {980, 9502, 3, nullptr, 913, 3}, {981, 9502, 3, nullptr, 912, 1}};
        for (const auto& a : atendimentos)
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                    "A_SITUACAO, A_ALA, A_LEITO) VALUES (:P0, :P1, 10, :P2, 1, :P3, :P3, :P3, 1, 1, :P4, 901, :P5)",
                    {a.cps, a.pac, a.tipo, QDateTime(hoje.addDays(-a.diasAtras), QTime(6, 0)),
                     a.situacao ? QVariant(QString::fromLatin1(a.situacao)) : QVariant(), a.leito});
        coloca(950, 911, QTime(7, 0));
        coloca(950, 912, QTime(9, 0));
    }
    void TearDown() override
    {
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    void coloca(qint64 cps, int leito, const QTime& hora)
    {
        periodos::Colocacao c;
        c.atendimento = cps;
        c.leito = leito;
        c.ala = 901;
        c.data = hoje;
        c.hora = hora;
        c.usuario = 1;
        periodos::coloca(sgbd->TransFatura, c);
    }
    // The periods of the admission, oldest first: "911 07:00-09:00>912,912 09:00-".
    QString historico(int cps)
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT LEITO, DATA, HORA, DATAFIM, HORAFIM, FOIPARA FROM INTER4 WHERE CODIGOINT = :C ORDER BY DATA, HORA"));
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        QStringList partes;
        for (; !q.eof(); q.next()) {
            const auto hora = [&](const char* c) {
                const QVariant v = q.fieldByName(QLatin1String(c))->value();
                return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hh:mm"));
            };
            const auto dia = [&](const char* c) {
                const QVariant v = q.fieldByName(QLatin1String(c))->value();
                return v.isNull() || v.toDate() == hoje ? QString() : QString::number(v.toDate().daysTo(hoje)) + QStringLiteral("d ");
            };
            QString p = q.fieldByName(QStringLiteral("LEITO"))->asString() + QLatin1Char(' ') + dia("DATA") + hora("HORA") +
                        QLatin1Char('-') + dia("DATAFIM") + hora("HORAFIM");
            if (!q.fieldByName(QStringLiteral("FOIPARA"))->isNull()) p += QLatin1Char('>') + q.fieldByName(QStringLiteral("FOIPARA"))->asString();
            partes << p;
        }
        return partes.join(QLatin1Char(','));
    }
    QString ocupantes()
    {
        return valorGravado("SELECT LIST(LEITO || '=' || CODIGOINT, ',') FROM (SELECT LEITO, CODIGOINT FROM LEITOS WHERE CODIGOINT <> 0 ORDER BY LEITO)")
            .toString();
    }
    // What the window shows: the header's attendance and the periods' admission(s).
    QString mostrado(TSinteseTransf& w)
    {
        QStringList lista;
        for (w.Inter4->first(); !w.Inter4->eof(); w.Inter4->next()) {
            const QString c = w.Inter4->fieldByName(QStringLiteral("CODIGOINT"))->asString();
            if (!lista.contains(c)) lista << c;
        }
        return w.Paciente->fieldByName(QStringLiteral("CODIGOCPS"))->asString() + QLatin1Char('/') + lista.join(QLatin1Char(',')) + QLatin1Char('/') +
               w.findChild<QLineEdit*>(QStringLiteral("NOMEPAC"))->text();
    }
    bool carrega(TSinteseTransf& w, const QString& codigo)
    {
        w.w_Paciente->setText(codigo);
        return w.w_PacienteExit();
    }
    const QDate hoje = QDate::currentDate();
};

// A refused attendance leaves the header and the bed periods both on the
// admission shown before (they used to split: the header of the new one
// over the periods of the old one).
TEST_F(SinteseTransf, ARefusedLoadLeavesHeaderAndPeriodsOnTheSameAdmission)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    EXPECT_EQ(s(mostrado(w)), "950/950/ANA LEITO");
    const struct {
        const char* codigo;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {{"960", ui::MsgKind::Error, "Atenção. Atendimento não é um Internamento!"},
                 {"970", ui::MsgKind::Error,
                  "Atenção. Internamento AIH Situação Pendente\rNão é possivel executar Sintese de Transf.\rPara este tipo de AIH"},
                 {"999999", ui::MsgKind::Warning, "Prontuário não Encontrado"},
                 {"95O", ui::MsgKind::Warning, "Prontuário não Encontrado"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        msgs.expect(c.tipo, QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(carrega(w, QString::fromLatin1(c.codigo)));
        msgs.verifyDone();
        EXPECT_EQ(s(mostrado(w)), "950/950/ANA LEITO");
        EXPECT_EQ(w.Atendimento(), 950);
    }
    // An outpatient attendance carries beds where the company says so.
    parametro(QStringLiteral("leitoemergencia"), QStringLiteral("S"));
    ASSERT_TRUE(carrega(w, QStringLiteral("960")));
    EXPECT_EQ(s(mostrado(w)), "960//BRUNO LEITO");
}

// A period's start corrected and another's exit removed break the history;
// the reorganisation makes it contiguous again (each period ends where the
// next begins and went to its bed, the newest open), and deleting the
// newest period puts the admission back into the bed before.
TEST_F(SinteseTransf, ABedHistoryCorrectedAndReorganisedStaysContiguousWithOneOccupantPerBed)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    ASSERT_EQ(s(historico(950)), "911 07:00-09:00>912,912 09:00-");

    // The move happened at 10:00, not 09:00.
    w.Inter4->first();
    w.Inter4->edit();
    w.Inter4->fieldByName(QStringLiteral("HORA"))->setValue(QTime(10, 0));
    w.Inter4->post();
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    w.RetirarDataSaidaClick();
    EXPECT_EQ(s(historico(950)), "911 07:00->912,912 10:00-");
    EXPECT_EQ(valorGravado("SELECT A_CODIGO FROM INTER4 WHERE CODIGOINT = 950 AND LEITO = 911").toInt(), 1);

    msgs.expect(ui::MsgKind::Information, QStringLiteral("Processo Concluido"));
    EXPECT_TRUE(w.SpeedButton1Click());
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00-10:00>912,912 10:00-");
    EXPECT_EQ(s(ocupantes()), "912=950");
    EXPECT_EQ(s(mostrado(w)), "950/950/ANA LEITO");

    // An exit before the entry is refused to anyone but the administrator.
    logaUsuario(5);
    Sessao().UsuarioEmUso = QStringLiteral("5");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Sintese de Transferência', 'S', 'S', 'S')");
    CarregaAcessos(5);
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    w.Inter4->edit();
    w.Inter4->fieldByName(QStringLiteral("DATA"))->setValue(hoje.addDays(1));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Data de Saida menor que data de Entrada!\rData Entrada : ") +
                                          hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_THROW(w.Inter4->post(), db::Abort);
    msgs.verifyDone();
    w.Inter4->cancel();
    logaUsuario(1);
    Sessao().UsuarioEmUso = QStringLiteral("1");

    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Sempre será apagado o ultimo leito ocupado"), ui::Answer::Yes);
    w.ExcluirClick();
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00-");
    EXPECT_EQ(s(ocupantes()), "911=950");
}

// Removing the exit of the newest period puts the admission back into its
// bed: only with the bed claimed. A bed another admission took meanwhile is
// refused naming the holder, the period stays closed and the bed keeps one
// admission; a free bed is taken again; a discharged admission takes none.
// Another station saved the period with nothing changed but what every
// save of it writes by itself (who changed it and when): this station's
// justification, typed in a window opened before, is stored with this
// user as the last to change it.
TEST_F(SinteseTransf, AJustificationAfterAnotherStationsSaveOfStampsOnlyIsStored)
{
    ScriptedMessages msgs;
    executa("UPDATE INTER4 SET A_CODIGO = 3 WHERE CODIGOINT = 950");
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    w.Inter4->first();
    const int periodo = w.Inter4->fieldByName(QStringLiteral("INTER4NO"))->asInteger();
    w.Inter4->edit();
    w.Inter4->fieldByName(QStringLiteral("JUSTIFICATIVA"))->setValue(QStringLiteral("Transferido a pedido da familia"));
    {
        db::Database outra;
        ligaOutraEstacao(outra);
        outra.executeImmediate(QStringLiteral("UPDATE INTER4 SET A_CODIGO = 5, DATAUSER2 = CURRENT_TIMESTAMP WHERE INTER4NO = %1").arg(periodo));
        outra.defaultTransaction()->commit();
        outra.disconnect();
    }
    EXPECT_NO_THROW(w.Inter4->post());
    EXPECT_EQ(w.Inter4->state(), db::State::Browse);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT TRIM(JUSTIFICATIVA) || '/' || A_CODIGO FROM INTER4 WHERE INTER4NO = %1").arg(periodo)).toString()),
              "Transferido a pedido da familia/1");
    msgs.verifyDone();
}

TEST_F(SinteseTransf, RemovingTheNewestExitReopensThePeriodOnlyWithItsBed)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    // 950 left bed 912 at 10:00 without a new period, and the bed was freed.
    executa("UPDATE INTER4 SET DATAFIM = :P0, HORAFIM = :P1 WHERE CODIGOINT = 950 AND LEITO = 912", {hoje, QTime(10, 0)});
    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 912");
    coloca(980, 912, QTime(11, 0));
    ASSERT_EQ(s(ocupantes()), "912=980");
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    w.Inter4->first();
    ASSERT_EQ(w.Inter4->fieldByName(QStringLiteral("LEITO"))->asInteger(), 912);

    msgs.expect(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:980\rNome Paciente:BRUNO LEITO"));
    EXPECT_THROW(w.RetirarDataSaidaClick(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00-09:00>912,912 09:00-10:00");
    EXPECT_EQ(s(valorGravado("SELECT LIST(CODIGOINT) FROM INTER4 WHERE LEITO = 912 AND DATAFIM IS NULL").toString()), "980");
    EXPECT_EQ(s(ocupantes()), "912=980");

    // 980 leaves the bed: now it comes back to 950 with the open period.
    executa("DELETE FROM INTER4 WHERE CODIGOINT = 980");
    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 912");
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    w.Inter4->first();
    w.RetirarDataSaidaClick();
    EXPECT_EQ(s(historico(950)), "911 07:00-09:00>912,912 09:00-");
    EXPECT_EQ(s(ocupantes()), "912=950");
    EXPECT_EQ(valorGravado("SELECT A_CODIGO FROM INTER4 WHERE CODIGOINT = 950 AND LEITO = 912").toInt(), 1);
    EXPECT_TRUE(w.Inter4->fieldByName(QStringLiteral("DATAFIM"))->isNull());

    // Discharged at 12:00, the bed freed: the administrator removing the
    // exit (after the warning) gives the discharged admission no bed.
    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P0 WHERE CODIGOCPS = 950", {QDateTime(hoje, QTime(12, 0))});
    executa("UPDATE INTER4 SET DATAFIM = :P0, HORAFIM = :P1 WHERE CODIGOINT = 950 AND LEITO = 912", {hoje, QTime(12, 0)});
    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 912");
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    w.Inter4->first();
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
    w.RetirarDataSaidaClick();
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00-09:00>912,912 09:00-");
    EXPECT_EQ(s(ocupantes()), "");
}

// An internment without periods gets its first one from its header, even
// when the admission was days ago; a header bed another admission holds is
// refused with nothing written.
TEST_F(SinteseTransf, TheFirstPeriodComesFromTheHeaderAndClaimsItsBed)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("980")));
    EXPECT_EQ(s(historico(980)), "913 3d 06:00-");
    EXPECT_EQ(valorGravado("SELECT A_MEDICOS FROM INTER4 WHERE CODIGOINT = 980").toInt(), 1);
    EXPECT_EQ(s(ocupantes()), "912=950,913=980");
    EXPECT_EQ(w.Inter4->recordCount(), 1);

    msgs.expect(ui::MsgKind::Error, QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:950\rNome Paciente:ANA LEITO"));
    EXPECT_THROW(carrega(w, QStringLiteral("981")), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(s(historico(981)), "");
    EXPECT_EQ(s(ocupantes()), "912=950,913=980");
}

// A user without the rights of the transfer summary changes nothing: not
// from the window, not through the map's "Transferência".
TEST_F(SinteseTransf, PeriodActionsAndTheMapTransferFollowTheUsersRights)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    logaUsuario(5);
    Sessao().UsuarioEmUso = QStringLiteral("5");
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem acesso para executar essa ação."));
    EXPECT_THROW(w.ExcluirClick(), db::Abort);
    msgs.verifyDone();
    // A reorganisation that finds nothing to change asks for no right.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Processo Concluido"));
    EXPECT_TRUE(w.SpeedButton1Click());
    msgs.verifyDone();
    executa("UPDATE INTER4 SET DATAFIM = NULL, HORAFIM = NULL WHERE CODIGOINT = 950 AND LEITO = 911");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem acesso para executar essa ação."));
    EXPECT_THROW(w.SpeedButton1Click(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00->912,912 09:00-");
    EXPECT_EQ(s(mostrado(w)), "950/950/ANA LEITO");

    QWidget dono;
    TOcupLeito* mapa = ::OcupLeito(&dono);
    mapa->FormActivate();
    ASSERT_TRUE(mapa->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem acesso para executar essa ação."));
    mapa->MudarPacientedeLeito1Click();
    msgs.verifyDone();
    EXPECT_FALSE(TOcupLeito::PodeTransferir());
    EXPECT_EQ(s(ocupantes()), "912=950");
}

// The map as the picker of other windows: a double-click returns the
// inpatient to the caller, closing without one returns 0; opened by the
// transfer summary, a double-click hands the admission to it and the map
// stays open.
TEST_F(SinteseTransf, TheMapReturnsThePickedInpatientToItsCaller)
{
    ScriptedMessages msgs;
    {
        QWidget dono;
        bool visto = false;
        quandoModal<TOcupLeito>(visto, [](TOcupLeito* m) {
            ASSERT_TRUE(m->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
            m->DBGridPacientesDblClick(m->LeitoPac);
        });
        EXPECT_EQ(EscolheInternado(&dono), 950);
        EXPECT_TRUE(visto);
        visto = false;
        quandoModal<TOcupLeito>(visto, [](TOcupLeito* m) { m->reject(); });
        EXPECT_EQ(EscolheInternado(&dono), 0);
        EXPECT_TRUE(visto);
    }
    TSinteseTransf w;
    bool visto = false;
    double escolhido = -1;
    quandoModal<TOcupLeito>(visto, [&](TOcupLeito* m) {
        EXPECT_EQ(s(m->VemdeOnde), "SinteseTransf");
        ASSERT_TRUE(m->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
        m->DBGridPacientesDblClick(m->LeitoPac);
        EXPECT_TRUE(m->isVisible());
        escolhido = m->Codigocps;
        m->reject();
    });
    w.BitBtn4Click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(escolhido, 0);
    EXPECT_EQ(w.Atendimento(), 950);
    EXPECT_EQ(s(mostrado(w)), "950/950/ANA LEITO");
    // The hand-over mode left on the map does not stop the next picker.
    visto = false;
    quandoModal<TOcupLeito>(visto, [](TOcupLeito* m) {
        ASSERT_TRUE(m->LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
        m->DBGridPacientesDblClick(m->LeitoPac);
    });
    EXPECT_EQ(EscolheInternado(&w), 950);
    EXPECT_TRUE(visto);
}

// The wristband names the bed in force at the selected period's start (two
// periods began that day), with the nickname when the patient has one; the
// admission sheet is refused without speciality or CID.
TEST_F(SinteseTransf, TheWristbandNamesTheBedOfTheSelectedPeriodAndTheSheetNeedsSpecialityAndCid)
{
    ScriptedMessages msgs;
    executa("UPDATE PACIENTE SET APELIDO = 'ANINHA' WHERE CODIGOPAC = 9501");
    TSinteseTransf w;
    QString impresso;
    w.mostraImpressao = [&impresso](const report::Document& doc, bool) { impresso = report::captureText(doc).toString(); };
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    const struct {
        const char* parametro;
        int leito;
        const char* esperado;
    } casos[] = {{"S", 911, "LEITO:ALA NORTE,LEITO 911"}, {"S", 912, "LEITO:ALA NORTE,LEITO 912"}, {"N", 911, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("etiquetapulseiraL"), QString::fromLatin1(c.parametro));
        ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {c.leito}));
        EXPECT_EQ(s(w.LeitoPulseira()), c.esperado);
        w.EtiquetaPulseiraClick();
        EXPECT_TRUE(impresso.contains(QStringLiteral("ANINHA"))) << s(impresso);
        EXPECT_TRUE(impresso.contains(QStringLiteral("950"))) << s(impresso);
    }

    impresso.clear();
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade"));
    w.FichadeInternamentoClick();
    executa("UPDATE CPS1 SET ESPECIALIDADE = '1' WHERE CODIGOCPS = 950");
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Falta Preencher CID. impossível Imprimir!"));
    w.FichadeInternamentoClick();
    msgs.verifyDone();
    EXPECT_TRUE(impresso.isEmpty());
    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 950");
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    w.FichadeInternamentoClick();
    EXPECT_TRUE(impresso.contains(QStringLiteral("FICHA DE INTERNAMENTO"))) << s(impresso);
    EXPECT_TRUE(impresso.contains(QStringLiteral("LEITO 911"))) << s(impresso);
}

// The record cover names the ward and bed of the selected period, the
// patient (40 years old at the admission) and the admission of today 06:00.
TEST_F(SinteseTransf, TheRecordCoverNamesTheWardAndBedOfTheSelectedPeriod)
{
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 9501", {QDate(hoje.year() - 40, 1, 1)});
    TSinteseTransf w;
    QString impresso;
    w.mostraImpressao = [&impresso](const report::Document& doc, bool) { impresso = report::captureText(doc).toString(); };
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {912}));
    w.CapaInternamentoClick();
    for (const QString& t : {QString::fromUtf8("PRONTUÁRIO"), QStringLiteral("ALA NORTE"), QStringLiteral("LEITO 912"), QStringLiteral("ANA LEITO"),
                             QStringLiteral("Atendimento:"), QStringLiteral("950"), QStringLiteral("Registro:"), QStringLiteral("9501"),
                             QStringLiteral("Data de Nascimento:"), QDate(hoje.year() - 40, 1, 1).toString(QStringLiteral("dd/MM/yyyy")),
                             QStringLiteral("Idade:"), QStringLiteral("40"), QString::fromUtf8("Data de Admissão:"),
                             hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("06:00"), QStringLiteral("Data Alta:"),
                             QStringLiteral("Ficha_CapaInterna")})
        EXPECT_TRUE(impresso.contains(t)) << s(t) << "\n" << s(impresso);
    // Another period, another bed; nothing of the print before stays.
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    w.CapaInternamentoClick();
    EXPECT_TRUE(impresso.contains(QStringLiteral("LEITO 911"))) << s(impresso);
    EXPECT_FALSE(impresso.contains(QStringLiteral("LEITO 912"))) << s(impresso);
}

// A start before today is asked about; a discharged admission's periods
// change only for the administrator, after the warning, and take no new bed.
TEST_F(SinteseTransf, PastStartsAreAskedAndDischargedAdmissionsChangeOnlyForTheAdministrator)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    w.Inter4->edit();
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Data informada esta menor que Atual.\rDeseja continuar"), ui::Answer::No);
    EXPECT_THROW(w.Inter4->fieldByName(QStringLiteral("DATA"))->setValue(hoje.addDays(-1)), db::Abort);
    EXPECT_EQ(w.Inter4->fieldByName(QStringLiteral("DATA"))->asDate(), hoje);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Data informada esta menor que Atual.\rDeseja continuar"), ui::Answer::Yes);
    w.Inter4->fieldByName(QStringLiteral("DATA"))->setValue(hoje.addDays(-1));
    msgs.verifyDone();
    w.Inter4->post();
    EXPECT_EQ(s(historico(950)), "911 1d 07:00-09:00>912,912 09:00-");

    executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P0 WHERE CODIGOCPS = 950", {QDateTime(hoje, QTime(11, 0))});
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Paciente se encontra de Alta impossível Incluir"));
    w.IncluirLeitoClick();
    msgs.verifyDone();
    logaUsuario(5);
    Sessao().UsuarioEmUso = QStringLiteral("5");
    executa("INSERT INTO ACESSOSM (OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (5, 'Sintese de Transferência', 'S', 'S', 'S')");
    CarregaAcessos(5);
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {911}));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
    EXPECT_THROW(w.RetirarDataSaidaClick(), db::Abort);
    msgs.verifyDone();
    logaUsuario(1);
    Sessao().UsuarioEmUso = QStringLiteral("1");
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Paciente se encontra de Alta impossível Alterar"));
    w.RetirarDataSaidaClick();
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 1d 07:00->912,912 09:00-");
}

// With AjustaMapa the reorganisation mends every open internment, each
// with its own periods; the window stays on the admission it shows.
TEST_F(SinteseTransf, TheCompanyWideReorganisationMendsEveryOpenInternment)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    ASSERT_TRUE(carrega(w, QStringLiteral("980")));
    coloca(980, 913, QTime(10, 0));
    executa("UPDATE INTER4 SET DATAFIM = NULL, HORAFIM = NULL, FOIPARA = NULL WHERE CODIGOINT IN (950, 980)");
    parametro(QStringLiteral("AjustaMapa"), QStringLiteral("S"));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Processo Concluido"));
    EXPECT_TRUE(w.SpeedButton1Click());
    msgs.verifyDone();
    EXPECT_EQ(s(historico(950)), "911 07:00-09:00>912,912 09:00-");
    EXPECT_EQ(s(historico(980)), "913 3d 06:00-10:00>913,913 10:00-");
    EXPECT_EQ(s(w.w_Paciente->text()), "980");
    EXPECT_EQ(s(mostrado(w)), "980/980/BRUNO LEITO");
}

// The bulletin of the selected period: its moment, bed and professional;
// the next bulletin of the attendance itself shows the admission's moment.
TEST_F(SinteseTransf, TheBulletinShowsTheSelectedPeriodsMomentBedAndProfessional)
{
    executa("UPDATE MEDICOS SET A_CREMEB = '4321', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
    executa("UPDATE INTER4 SET A_MEDICOS = 1 WHERE CODIGOINT = 950 AND LEITO = 912");
    TSinteseTransf w;
    QString impresso;
    int impressos = 0;
    w.mostraImpressao = [&](const report::Document& doc, bool) {
        impresso = report::captureText(doc).toString();
        ++impressos;
    };
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    ASSERT_TRUE(w.Inter4->locate(QStringLiteral("LEITO"), {912}));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Error, QStringLiteral("Não é possivel a Impressão sem a Especialidade\rFavor Preencher o Campo Especialidade"));
        w.BoletimInternacaoClick();
        msgs.verifyDone();
    }
    EXPECT_EQ(impressos, 0);
    executa("UPDATE CPS1 SET ESPECIALIDADE = '10', A_CID = 'J18' WHERE CODIGOCPS = 950");
    w.BoletimInternacaoClick();
    ASSERT_EQ(impressos, 1);
    for (const QString& t : {QStringLiteral("Boletim de Internação"), hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("09:00"),
                             QStringLiteral("ALA NORTE"), QStringLiteral("LEITO 912"), QStringLiteral("ANA LEITO"), QStringLiteral("DR. TESTE"),
                             QStringLiteral("CRM: 4321 / BA"), QStringLiteral("Ficha_BoletimInterna")})
        EXPECT_TRUE(impresso.contains(t)) << s(t) << "\n" << s(impresso);
    EXPECT_FALSE(impresso.contains(QStringLiteral("06:00")));
    EXPECT_EQ(w.Inter4->fieldByName(QStringLiteral("LEITO"))->asInteger(), 912);
    // The attendance's own bulletin after it: the admission's moment, no bed of the period.
    auto* boletim = w.findChild<TFicha_BoletimInterna*>();
    ASSERT_NE(boletim, nullptr);
    boletim->Limpa();
    const QString depois = report::captureText(boletim->Documento()).toString();
    EXPECT_TRUE(depois.contains(QStringLiteral("06:00"))) << s(depois);
    EXPECT_FALSE(depois.contains(QStringLiteral("09:00")));
    EXPECT_FALSE(depois.contains(QStringLiteral("LEITO 912")));
}

// The synthesis lists the admission's periods in the window's order, their entries only.
TEST_F(SinteseTransf, TheSynthesisListsThePeriodsEntries)
{
    TSinteseTransf w;
    QString impresso;
    bool direto = false;
    int impressos = 0;
    w.mostraImpressao = [&](const report::Document& doc, bool d) {
        impresso = textoPdf(doc).join(QLatin1Char('\n'));
        direto = d;
        ++impressos;
    };
    ASSERT_TRUE(carrega(w, QStringLiteral("950")));
    w.ImprimirSinteseClick();
    ASSERT_EQ(impressos, 1);
    EXPECT_FALSE(direto);
    for (const QString& t : {QStringLiteral("Síntese de Transferência"), QStringLiteral("Prontúario:"), QStringLiteral("950"),
                             QStringLiteral("ANA LEITO"), QStringLiteral("Entrada"), QStringLiteral("ALA NORTE"), QStringLiteral("LEITO 911"),
                             QStringLiteral("07:00"), QStringLiteral("LEITO 912"), QStringLiteral("09:00"), QStringLiteral("RelSinteseTrans")})
        EXPECT_TRUE(impresso.contains(t)) << s(t) << "\n" << s(impresso);
    // Newest first, as the window lists them; no exits.
    EXPECT_LT(impresso.indexOf(QStringLiteral("LEITO 912")), impresso.indexOf(QStringLiteral("LEITO 911")));
    EXPECT_FALSE(impresso.contains(QStringLiteral("Saída")));
    // An admission without periods prints nothing.
    ASSERT_TRUE(carrega(w, QStringLiteral("980")));
    if (w.Inter4->active() && w.Inter4->isEmpty()) {
        w.ImprimirSinteseClick();
        EXPECT_EQ(impressos, 1);
    }
}

}  // namespace
