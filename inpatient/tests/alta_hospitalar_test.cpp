// Hospital discharge: the discharge, the ends of the bed periods and the
// freed beds stored together; undoing it within the allowed days; the
// destination dialog keeping what was typed.
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPushButton>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Programas.h"
#include "data/DadosAtendimento.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "clinical_documents/ReceitaComum.h"
#include "inpatient/AltaHospitalar.h"
#include "inpatient/AvisoAlta.h"
#include "platform/report/Document.h"
#include "inpatient/Cad_Alta.h"
#include "inpatient/PeriodosLeito.h"
#include "data/Sessao.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class AltaHospitalar : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA TESTE', 'S')");
        for (const int leito : {911, 912, 913})
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (:P0, 901, 'L', 'S', 0, '1')", {leito});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (2, 'BRUNO', 'M')");
        // Admission 950 came in two days ago; admission 951 is in bed 913 now.
        for (const auto& [cps, pac, leito] : {std::tuple{950, 1, 912}, std::tuple{951, 2, 913}})
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, "
                    "A_CODIGO1, FATURA, EMPRESA, A_CID, TIPOATEND1, A_ALA, A_LEITO) "
                    "VALUES (:P0, :P1, 10, 3, 1, :P2, :P3, :P2, 1, 1, 0, 1, 'I10', '6', 901, :P4)",
                    {cps, pac, QDateTime(entrada, QTime(0, 0)), QDateTime(entrada, QTime(7, 0)), leito});
        // 950's older periods were never closed: 913 (taken by 951 since),
        // 911 (still naming 950), and the current 912.
        periodo(950, 913, QTime(7, 0));
        periodo(950, 911, QTime(9, 0));
        periodo(950, 912, QTime(11, 0));
        periodo(951, 913, QTime(12, 0));
        executa("UPDATE LEITOS SET CODIGOINT = 950 WHERE LEITO IN (911, 912)");
        executa("UPDATE LEITOS SET CODIGOINT = 951 WHERE LEITO = 913");
    }
    void TearDown() override
    {
        altahosp::entrePassos() = nullptr;
        altahosp::dialogoDestino() = nullptr;
        AtendimentoFixture::TearDown();
    }
    void periodo(int cps, int leito, const QTime& hora)
    {
        executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, LEITO, A_ALA, CODIGO) VALUES (:P0, :P1, :P2, :P3, 901, 1)",
                {cps, entrada, hora, leito});
    }
    db::DataSet* cps() { return DadosAtendimento()->CPS1; }
    void digitaAlta()
    {
        regra::poe(cps(), "DATASAIDA", QDateTime(hoje, QTime(0, 0)));
        regra::poe(cps(), "HORASAIDA", QDateTime(hoje, QTime(10, 30)));
        regra::poe(cps(), "MOTIVO", QStringLiteral("1"));
    }
    // "911:950 912:950 913:951": the beds and who holds them, as stored.
    QString leitos()
    {
        return valorGravado("SELECT LIST(X, ' ') FROM (SELECT LEITO || ':' || CODIGOINT AS X FROM LEITOS WHERE LEITO > 900 ORDER BY LEITO)").toString();
    }
    int abertos(int cps)
    {
        return valorGravado(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1 AND DATAFIM IS NULL").arg(cps)).toInt();
    }
    QVariant saida(int cps) { return valorGravado(QStringLiteral("SELECT DATASAIDA FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)); }
    const QDate hoje = QDate::currentDate();
    const QDate entrada = hoje.addDays(-2);
};

TEST_F(AltaHospitalar, DischargeClosesEveryOpenPeriodAndFreesTheBedsItStillHolds)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    ASSERT_EQ(cps()->state(), db::State::Edit);
    digitaAlta();
    ASSERT_TRUE(altahosp::confirma()) << s(msgs.transcript());

    EXPECT_EQ(saida(950).toDateTime().date(), hoje);
    EXPECT_EQ(s(valorGravado("SELECT PRAVEL || MOTIVO FROM CPS1 WHERE CODIGOCPS = 950").toString()), "P1");
    EXPECT_EQ(abertos(950), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950 AND DATAFIM = CURRENT_DATE AND HORAFIM = '10:30'").toInt(), 3);
    // Bed 913 went to admission 951 meanwhile and stays with it.
    EXPECT_EQ(s(leitos()), "911:0 912:0 913:951");
    EXPECT_EQ(abertos(951), 1);
}

TEST_F(AltaHospitalar, AFailureBetweenTheStepsLeavesThePatientAdmittedAndTheTypingKept)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    digitaAlta();
    altahosp::entrePassos() = [] { throw std::runtime_error("queda entre os passos"); };
    EXPECT_THROW(altahosp::confirma(), std::runtime_error);

    EXPECT_TRUE(saida(950).isNull());
    EXPECT_EQ(abertos(950), 3);
    EXPECT_EQ(s(leitos()), "911:950 912:950 913:951");
    // Still the same attendance, still being edited, with what was typed.
    ASSERT_EQ(cps()->state(), db::State::Edit);
    EXPECT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
    EXPECT_EQ(regra::data(cps(), "DATASAIDA").date(), hoje);
    EXPECT_EQ(s(regra::tx(cps(), "MOTIVO")), "1");

    // Nothing half stored stands in the way of saving again.
    altahosp::entrePassos() = nullptr;
    ASSERT_TRUE(altahosp::confirma());
    EXPECT_EQ(abertos(950), 0);
    EXPECT_EQ(s(leitos()), "911:0 912:0 913:951");
}

TEST_F(AltaHospitalar, ConfirmRefusesAMissingDateOrTime)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("É necessário preencher a Data de Saida!"));
    EXPECT_FALSE(altahosp::confirma());
    msgs.verifyDone();
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_EQ(cps()->state(), db::State::Edit);
    // An outpatient visit gets no time with its date (an admission does).
    ASSERT_TRUE(altahosp::carrega(1));
    regra::poe(cps(), "DATASAIDA", QDateTime(dia, QTime(0, 0)));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("É necessário preencher a Hora de Saida"));
    EXPECT_FALSE(altahosp::confirma());
    msgs.verifyDone();
    EXPECT_TRUE(saida(1).isNull());
    EXPECT_EQ(cps()->state(), db::State::Edit);
}

// The edit locks of the attendance stay in force while it is loaded: an
// account already in a billing batch is shown, not edited.
TEST_F(AltaHospitalar, LoadingKeepsTheAttendanceEditLocks)
{
    executa("UPDATE CPS1 SET FATURA = 321 WHERE CODIGOCPS = 950");
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("CPS em lote de fatura. Lote:321"));
    ASSERT_TRUE(altahosp::carrega(950));
    msgs.verifyDone();
    EXPECT_EQ(cps()->state(), db::State::Browse);
    EXPECT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
    EXPECT_FALSE(altahosp::confirma());
    EXPECT_TRUE(saida(950).isNull());
}

// The allowed days: the company's "limitediasalta", 60 when not set; an
// attendance without discharge is refused by the same rule.
TEST_F(AltaHospitalar, ClearingIsAllowedOnlyWithinTheAllowedDays)
{
    const struct {
        const char* limite;
        int diasAtras;   // -1: no discharge
        bool limpa;
        const char* texto;
    } casos[] = {
        {"", 60, true, ""},
        {"", 61, false, "Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de 60 dias!"},
        {"5", 5, true, ""},
        {"5", 6, false, "Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de 5 dias!"},
        {"", -1, false, "Impossivel Retirar Alta!\rNão é possivel por alta já existia a + de 60 dias!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.limite) + " " + std::to_string(c.diasAtras));
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        if (*c.limite) parametro(QStringLiteral("limitediasalta"), QString::fromLatin1(c.limite));
        // Attendance 950's discharge, written as stored.
        if (c.diasAtras < 0)
            executa("UPDATE CPS1 SET DATASAIDA = NULL, HORASAIDA = NULL, MOTIVO = NULL WHERE CODIGOCPS = 950");
        else
            executa("UPDATE CPS1 SET DATASAIDA = :P0, HORASAIDA = :P1, MOTIVO = '1' WHERE CODIGOCPS = 950",
                    {QDateTime(hoje.addDays(-c.diasAtras), QTime(0, 0)), QDateTime(hoje.addDays(-c.diasAtras), QTime(9, 0))});
        ScriptedMessages msgs;
        ASSERT_TRUE(altahosp::carrega(950));
        if (!c.limpa) msgs.expect(ui::MsgKind::Error, QString::fromUtf8(c.texto));
        EXPECT_EQ(altahosp::limpa(hoje), c.limpa);
        msgs.verifyDone();
        EXPECT_EQ(regra::nulo(cps(), "DATASAIDA"), c.limpa || c.diasAtras < 0);
        cps()->cancel();
    }
}

// A discharge cleared can be saved: the newest period opens again and the
// bed comes back to the admission.
TEST_F(AltaHospitalar, AClearedDischargeIsSavedAndTheLastBedComesBack)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    digitaAlta();
    ASSERT_TRUE(altahosp::confirma());
    ASSERT_EQ(s(leitos()), "911:0 912:0 913:951");

    ASSERT_TRUE(altahosp::carrega(950));
    ASSERT_TRUE(altahosp::limpa(hoje));
    ASSERT_TRUE(altahosp::confirma()) << s(msgs.transcript());
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_TRUE(valorGravado("SELECT MOTIVO FROM CPS1 WHERE CODIGOCPS = 950").isNull());
    EXPECT_EQ(abertos(950), 1);
    EXPECT_EQ(valorGravado("SELECT LEITO FROM INTER4 WHERE CODIGOINT = 950 AND DATAFIM IS NULL").toInt(), 912);
    EXPECT_EQ(s(leitos()), "911:0 912:950 913:951");
}

TEST_F(AltaHospitalar, ClearingAsksWhenTheLastBedHoldsAnotherOpenAdmission)
{
    // 950 left from bed 913, which 951 holds in an open period.
    executa("DELETE FROM INTER4 WHERE CODIGOINT = 950 AND LEITO <> 913");
    executa("UPDATE INTER4 SET DATAFIM = CURRENT_DATE, HORAFIM = '08:00' WHERE CODIGOINT = 950");
    executa("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO IN (911, 912)");
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_DATE, HORASAIDA = :P0, MOTIVO = '1' WHERE CODIGOCPS = 950",
            {QDateTime(hoje, QTime(8, 0))});
    const QString pergunta = QStringLiteral(
        "Atenção se trata de um internamento!\rFavor depois de abrir efetuar uma mudanca de leito\rPois o ultimo leito ocupado "
        "atualmente se encontra\rocupado por BRUNO\rCodigo do Atendimento:951 Prontuário:2\r\rDeseja retirar a alta do paciente assim mesmo ?");
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::No);
    EXPECT_FALSE(altahosp::limpa(hoje));
    EXPECT_FALSE(regra::nulo(cps(), "DATASAIDA"));
    msgs.expect(ui::MsgKind::Warning, pergunta, ui::Answer::Yes);
    EXPECT_TRUE(altahosp::limpa(hoje));
    msgs.verifyDone();
    ASSERT_TRUE(altahosp::confirma());
    // The bed stays with 951; 950 is admitted again without it.
    EXPECT_EQ(s(leitos()), "911:0 912:0 913:951");
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_EQ(abertos(950), 0);
    EXPECT_EQ(abertos(951), 1);
}

// The discharge is undone while another station puts admission 951 into
// 950's last bed (912): the undo is refused naming who holds the bed, while
// that save is under way and once it is stored; nothing is reopened and the
// discharge stays. Cleared again, the window asks; agreed, 950 is admitted
// again without that bed and its last period stays closed.
TEST_F(AltaHospitalar, UndoingADischargeIntoABedAnotherStationTookIsRefusedAndReopensNothing)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    digitaAlta();
    ASSERT_TRUE(altahosp::confirma());
    ASSERT_EQ(s(leitos()), "911:0 912:0 913:951");
    ASSERT_TRUE(altahosp::carrega(950));
    ASSERT_TRUE(altahosp::limpa(hoje));

    db::Database outra;
    ligaOutraEstacao(outra);
    db::Transaction tr(&outra);
    periodos::Colocacao c;
    c.atendimento = 951;
    c.leito = 912;
    c.ala = 901;
    c.data = hoje;
    c.hora = QTime(10, 45);
    c.usuario = 1;
    {
        db::TransactionUnit gravando(&tr);
        periodos::coloca(&tr, c);
        const struct {
            bool gravado;
            const char* texto;
        } casos[] = {
            {false, "Leito Ocupado c/ Paciente\rOutra estação está gravando um internamento neste leito agora."},
            {true, "Leito Ocupado c/ Paciente\rCodigo Internamento:951\rNome Paciente:BRUNO"},
        };
        for (const auto& caso : casos) {
            SCOPED_TRACE(caso.gravado);
            if (caso.gravado) gravando.store();
            msgs.expect(ui::MsgKind::Error, QString::fromUtf8(caso.texto));
            EXPECT_FALSE(altahosp::confirma());
            msgs.verifyDone();
            EXPECT_EQ(saida(950).toDateTime().date(), hoje);
            EXPECT_EQ(abertos(950), 0);
            // The window still shows 950 being cleared, as typed.
            ASSERT_EQ(cps()->state(), db::State::Edit);
            EXPECT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
            EXPECT_TRUE(regra::nulo(cps(), "DATASAIDA"));
        }
    }
    outra.disconnect();
    EXPECT_EQ(s(leitos()), "911:0 912:951 913:0");
    EXPECT_EQ(abertos(951), 1);

    cps()->cancel();
    ASSERT_TRUE(altahosp::carrega(950));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("ocupado por BRUNO\rCodigo do Atendimento:951 Prontuário:2"), ui::Answer::Yes);
    ASSERT_TRUE(altahosp::limpa(hoje));
    ASSERT_TRUE(altahosp::confirma()) << s(msgs.transcript());
    msgs.verifyDone();
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_EQ(abertos(950), 0);
    EXPECT_EQ(s(leitos()), "911:0 912:951 913:0");
}

// The shared attendance row belongs to whichever window last moved it. The
// discharge window opened with an empty field leaves admission 951, which
// another window is editing, alone; once it loaded 950 it saves only 950,
// and when another window moved the row meanwhile it saves nothing.
TEST_F(AltaHospitalar, TheWindowSavesOnlyTheAttendanceItsFieldNamesAndItLoaded)
{
    ScriptedMessages msgs;
    const auto outraJanela = [this](int codigo) {
        if (cps()->active() && cps()->state() != db::State::Browse) cps()->cancel();
        abreAtendimento(codigo);
        cps()->edit();
    };
    outraJanela(951);
    TAltaHospitalar w;
    auto* campo = w.controle<QLineEdit>("Edit1");
    auto* confirmar = w.controle<QPushButton>("Confirmar");
    ASSERT_TRUE(campo && confirmar);
    EXPECT_TRUE(campo->text().isEmpty());
    EXPECT_FALSE(confirmar->isEnabled());
    const QString semAtendimento = QStringLiteral("Favor selecionar um atendimento");
    msgs.expect(ui::MsgKind::Information, semAtendimento);
    w.wDa_AltaClick();
    msgs.expect(ui::MsgKind::Information, semAtendimento);
    w.ConfirmarClick();
    msgs.expect(ui::MsgKind::Information, semAtendimento);
    w.SpeedButton2Click();
    // Leaving the empty field, or cancelling, closes nothing of the other window's.
    w.Edit1Exit();
    w.NaoConfirmarClick();
    msgs.verifyDone();
    EXPECT_TRUE(saida(951).isNull());
    EXPECT_EQ(abertos(951), 1);
    EXPECT_EQ(s(leitos()), "911:950 912:950 913:951");
    ASSERT_TRUE(cps()->active());
    EXPECT_EQ(cps()->state(), db::State::Edit);
    EXPECT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 951);
    EXPECT_TRUE(regra::nulo(cps(), "DATASAIDA"));

    // 950 loaded and filled in; another window then moves the row to 951.
    campo->setText(QStringLiteral("950"));
    w.Edit1Exit();
    ASSERT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
    EXPECT_TRUE(confirmar->isEnabled());
    w.wDa_AltaClick();
    ASSERT_FALSE(regra::nulo(cps(), "DATASAIDA"));
    outraJanela(951);
    EXPECT_FALSE(confirmar->isEnabled());
    const QString trocado = QStringLiteral("Outra janela mudou o atendimento em uso.\rCarregue novamente o atendimento 950");
    msgs.expect(ui::MsgKind::Warning, trocado);
    w.ConfirmarClick();
    msgs.expect(ui::MsgKind::Warning, trocado);
    w.wDa_AltaClick();
    msgs.verifyDone();
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_TRUE(saida(951).isNull());
    EXPECT_EQ(s(leitos()), "911:950 912:950 913:951");
    EXPECT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 951);
    EXPECT_TRUE(regra::nulo(cps(), "DATASAIDA"));

    // Loaded again from its field, 950 is discharged and nothing else; a
    // code typed in the field and not loaded yet is not what gets saved.
    w.Edit1Exit();
    ASSERT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
    w.wDa_AltaClick();
    campo->setText(QStringLiteral("951"));
    msgs.expect(ui::MsgKind::Information, semAtendimento);
    w.ConfirmarClick();
    msgs.verifyDone();
    EXPECT_TRUE(saida(950).isNull());
    campo->setText(QStringLiteral("950"));
    w.ConfirmarClick();
    msgs.verifyDone();
    EXPECT_EQ(saida(950).toDateTime().date(), hoje);
    EXPECT_TRUE(saida(951).isNull());
    EXPECT_EQ(s(leitos()), "911:0 912:0 913:951");
}

// Opened while another window stands on an attendance, the window shows
// none of that row's fields (an admission date and CID beside an empty
// attendance box would pass for the one to discharge) until it loads its
// own, typed in its box, and blanks them again when another window moves
// the shared row away.
TEST_F(AltaHospitalar, TheFieldsShowOnlyTheAttendanceTheWindowLoaded)
{
    ScriptedMessages msgs;
    executa("UPDATE CPS1 SET A_CID = 'J18' WHERE CODIGOCPS = 951");
    abreAtendimento(951);
    TAltaHospitalar w;
    w.resize(1366, 700);
    w.show();
    auto* campo = w.controle<QLineEdit>("Edit1");
    auto* admissao = w.controle<ui::DBEdit>("w_A_DATAFAT");
    auto* cid = w.controle<ui::DBEdit>("w_A_CID");
    auto* paciente = w.controle<QLabel>("w_Paciente");
    ASSERT_TRUE(campo && admissao && cid && paciente);
    const auto semDigitos = [](const QString& t) { return !t.contains(QRegularExpression(QStringLiteral("\\d"))); };
    EXPECT_TRUE(semDigitos(admissao->text())) << s(admissao->text());
    EXPECT_TRUE(cid->text().trimmed().isEmpty()) << s(cid->text());
    EXPECT_TRUE(paciente->text().isEmpty());

    campo->setFocus();
    QTest::keyClicks(campo, QStringLiteral("950"));
    QTest::keyClick(campo, Qt::Key_Return);
    msgs.verifyDone();
    EXPECT_EQ(s(cid->text().trimmed()), "I10");
    EXPECT_EQ(s(admissao->text()), s(entrada.toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(s(paciente->text()), "MARIA");

    abreAtendimento(951);
    EXPECT_TRUE(semDigitos(admissao->text())) << s(admissao->text());
    EXPECT_TRUE(cid->text().trimmed().isEmpty()) << s(cid->text());
}

// A saved discharge is said beside the buttons (no box to close): which
// attendance and whether it was given or taken back; the words go when an
// attendance is loaded again, and a refused save says nothing of the kind.
TEST_F(AltaHospitalar, TheWindowSaysTheDischargeWasSaved)
{
    ScriptedMessages msgs;
    TAltaHospitalar w;
    auto* campo = w.controle<QLineEdit>("Edit1");
    auto* estado = w.controle<QLabel>("Estado");
    ASSERT_TRUE(campo && estado);
    EXPECT_TRUE(estado->text().isEmpty());
    campo->setText(QStringLiteral("950"));
    w.Edit1Exit();
    ASSERT_EQ(cps()->state(), db::State::Edit);

    // Without a date the save is refused: nothing is said as saved.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("É necessário preencher a Data de Saida!"));
    w.ConfirmarClick();
    msgs.verifyDone();
    EXPECT_TRUE(estado->text().isEmpty()) << s(estado->text());

    digitaAlta();
    w.ConfirmarClick();
    msgs.verifyDone();
    ASSERT_FALSE(saida(950).isNull());
    EXPECT_TRUE(estado->text().startsWith(QStringLiteral("Alta do atendimento 950 gravada às "))) << s(estado->text());

    // Loaded again: the words go; the discharge taken back says so.
    w.Edit1Exit();
    EXPECT_TRUE(estado->text().isEmpty()) << s(estado->text());
    w.SpeedButton2Click();
    w.ConfirmarClick();
    msgs.verifyDone();
    ASSERT_TRUE(saida(950).isNull());
    EXPECT_TRUE(estado->text().startsWith(QStringLiteral("Alta do atendimento 950 retirada às "))) << s(estado->text());
}

// The destination dialog stores its row and reads the attendance again; what
// was typed in the discharge window is still there afterwards.
TEST_F(AltaHospitalar, TheDestinationDialogKeepsWhatWasTyped)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(altahosp::carrega(950));
    digitaAlta();
    regra::poe(cps(), "NUMEROOBITO", QStringLiteral("ABC123"));
    altahosp::dialogoDestino() = [this] {
        cps()->close();
        executa("UPDATE CPS1 SET TIPOSAIDA = 7 WHERE CODIGOCPS = 950");
        cps()->open();
    };
    altahosp::destino();
    ASSERT_EQ(cps()->state(), db::State::Edit);
    EXPECT_EQ(regra::inteiro(cps(), "TIPOSAIDA"), 7);
    EXPECT_EQ(regra::data(cps(), "DATASAIDA").date(), hoje);
    EXPECT_EQ(s(regra::tx(cps(), "NUMEROOBITO")), "ABC123");
    EXPECT_EQ(s(regra::tx(cps(), "MOTIVO")), "1");
    ASSERT_TRUE(altahosp::confirma());
    EXPECT_EQ(valorGravado("SELECT TIPOSAIDA FROM CPS1 WHERE CODIGOCPS = 950").toInt(), 7);
}

// "Preencher Alta": an admission leaves now; an outpatient visit on its own
// day, never before it began.
TEST_F(AltaHospitalar, FillingTheDischargeFollowsTheAttendanceType)
{
    ScriptedMessages msgs;
    const QDateTime agora(hoje, QTime(9, 15));
    ASSERT_TRUE(altahosp::carrega(950));
    altahosp::preenche(agora);
    EXPECT_EQ(regra::data(cps(), "DATASAIDA").date(), hoje);
    EXPECT_EQ(regra::data(cps(), "HORASAIDA").time(), QTime(9, 15));
    cps()->cancel();
    // Attendance 1 of the fixture: an outpatient visit that began at 08:00.
    for (const auto& [hora, esperada] : {std::pair{QTime(7, 0), QTime(8, 0)}, std::pair{QTime(9, 15), QTime(9, 15)}}) {
        ASSERT_TRUE(altahosp::carrega(1));
        altahosp::preenche(QDateTime(hoje, hora));
        EXPECT_EQ(regra::data(cps(), "DATASAIDA").date(), dia);
        EXPECT_EQ(regra::data(cps(), "HORASAIDA").time(), esperada);
        cps()->cancel();
    }
}

// ---------------------------------------------------------------- discharge report

class RelatorioAlta : public AltaHospitalar {
protected:
    void SetUp() override
    {
        AltaHospitalar::SetUp();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DRA. OUTRA', 'S')");
        executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'S', 1)");
        logaUsuario(7);
        Sessao().UsuarioEmUso = QStringLiteral("7");
        // The responsible physician's slots a week from now.
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA) VALUES (501, 1, :P0, '14:00')", {retorno.date()});
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE) VALUES (502, 1, :P0, '15:00', 2, 'BRUNO')",
                {retorno.date()});
        // A reason the attendance refuses: what the report writes beside it
        // then fails after the report's own row.
        executa("CREATE EXCEPTION TESTE_ALTA 'motivo recusado'");
        executa("CREATE TRIGGER TESTE_ALTA_CPS1 FOR CPS1 ACTIVE BEFORE UPDATE POSITION 99 AS BEGIN "
                "IF (NEW.TIPOALTATISS = '99') THEN EXCEPTION TESTE_ALTA; END");
        parametro(QStringLiteral("PreencheMotivoAltaRel"), QStringLiteral("S"));
    }
    void TearDown() override
    {
        Sessao().UsuarioEmUso.clear();
        AltaHospitalar::TearDown();
    }
    // A new report of admission 950 by professional 1.
    void novo(TCad_Alta& w, const char* tiss)
    {
        w.IncluirClick();
        ASSERT_EQ(w.Registro->state(), db::State::Insert);
        regra::poe(w.Registro, "CODIGOCPS", 950);
        regra::poe(w.Registro, "MOTIVO", QStringLiteral("2"));
        regra::poe(w.Registro, "TIPOALTATISS", QString::fromLatin1(tiss));
        regra::poe(w.Registro, "HISTORICO", QStringLiteral("Internado por pneumonia"));
    }
    int relatorios() { return valorGravado("SELECT COUNT(*) FROM ALTA").toInt(); }
    QString slot(int numero)
    {
        return valorGravado(QStringLiteral("SELECT COALESCE(CODIGOPAC, 0) || '/' || COALESCE(PACIENTE, '') || '/' || COALESCE(OBSERVACAO, '') "
                                           "FROM MARCACAO WHERE NUMERO = %1")
                                .arg(numero))
            .toString();
    }
    const QDateTime retorno = QDateTime(QDate::currentDate().addDays(7), QTime(14, 0));
};

TEST_F(RelatorioAlta, TheReportIsSavedWithItsFollowUpAndTheReasonsWithoutTouchingBedsOrExit)
{
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    novo(*w, "");
    EXPECT_EQ(regra::inteiro(w->Registro, "A_MEDICO"), 1);
    EXPECT_EQ(s(regra::tx(w->Registro, "TIPO_ALTA")), "1");
    // The reasons go to the attendance: an empty TISS reason is asked for
    // before anything is written.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Favor informar o Motivo (TISS) da alta."));
    EXPECT_THROW(w->ConfirmarClick(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(w->Registro->state(), db::State::Insert);
    EXPECT_EQ(relatorios(), 0);

    regra::poe(w->Registro, "TIPOALTATISS", QStringLiteral("41"));
    regra::poe(w->Registro, "PRXCONSULTA", retorno);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja marcar na sua agenda a consulta de revisão do internamento?"),
                ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Marcação realizada com sucesso"));
    w->ConfirmarClick();
    msgs.verifyDone();
    ASSERT_EQ(w->Registro->state(), db::State::Browse);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM ALTA WHERE CODIGOCPS = 950 AND A_MEDICO = 1 AND MEDRESP = 1 AND MOTIVO = '2' "
                           "AND USER1 = 7 AND PRXCONSULTA IS NOT NULL AND HASH IS NULL")
                  .toInt(),
              1);
    EXPECT_EQ(s(slot(501)), "1/MARIA/Revisão Int.");
    EXPECT_EQ(s(valorGravado("SELECT MOTIVO || '/' || TIPOALTATISS FROM CPS1 WHERE CODIGOCPS = 950").toString()), "2/41");
    // The administrative discharge is another window's.
    EXPECT_TRUE(saida(950).isNull());
    EXPECT_EQ(abertos(950), 3);
    EXPECT_EQ(s(leitos()), "911:950 912:950 913:951");
}

TEST_F(RelatorioAlta, ATakenSlotStopsTheSaveAndAFailureBesideTheReportStoresNothing)
{
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    novo(*w, "41");
    regra::poe(w->Registro, "PRXCONSULTA", QDateTime(retorno.date(), QTime(15, 0)));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja marcar"), ui::Answer::Yes);
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Horário ocupado. Impossível marcação"));
    EXPECT_THROW(w->ConfirmarClick(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(w->Registro->state(), db::State::Insert);
    EXPECT_EQ(relatorios(), 0);
    EXPECT_EQ(s(slot(502)), "2/BRUNO/");

    // The slot is booked, then copying the reason to the attendance fails:
    // neither the report nor the booking is stored.
    regra::poe(w->Registro, "PRXCONSULTA", retorno);
    regra::poe(w->Registro, "TIPOALTATISS", QStringLiteral("99"));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja marcar"), ui::Answer::Yes);
    EXPECT_THROW(w->ConfirmarClick(), db::Error);
    msgs.verifyDone();
    EXPECT_EQ(relatorios(), 0);
    EXPECT_EQ(s(slot(501)), "0//");
    EXPECT_TRUE(valorGravado("SELECT TIPOALTATISS FROM CPS1 WHERE CODIGOCPS = 950").isNull());
}

TEST_F(RelatorioAlta, OnlyTheProfessionalWhoWroteAReportChangesIt)
{
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO) VALUES (40, 950, CURRENT_TIMESTAMP, 2, 2, '1')");
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    ASSERT_TRUE(w->VaiPara(40));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Só é possivel alterar/excluir relatório de altas que você mesmo criou"));
    EXPECT_THROW(w->AlterarClick(), db::Abort);
    msgs.verifyDone();
    EXPECT_EQ(w->Registro->state(), db::State::Browse);
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Relatório de ALTA, não encontrado!"));
    EXPECT_FALSE(w->VaiPara(99));
    msgs.verifyDone();
    executa("UPDATE ALTA SET A_MEDICO = 1 WHERE CODIGO = 40");
    ASSERT_TRUE(w->VaiPara(40));
    w->AlterarClick();
    EXPECT_EQ(w->Registro->state(), db::State::Edit);
    EXPECT_EQ(regra::inteiro(w->Registro, "USER2"), 7);
}

TEST_F(RelatorioAlta, TheReportPrintedDirectlyGoesToThePrinterOnce)
{
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO) VALUES (41, 950, CURRENT_TIMESTAMP, 1, 1, '2')");
    std::vector<bool> impressoes;
    receita::setMostrador([&impressoes](const report::Document& doc, bool direto) {
        EXPECT_GT(doc.pages.size(), 0u);
        impressoes.push_back(direto);
    });
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    ASSERT_TRUE(w->VaiPara(41));
    w->controle<QCheckBox>("DiretoImpressora")->setChecked(true);
    w->controle<QPushButton>("Imprimir")->click();
    receita::setMostrador({});
    EXPECT_EQ(impressoes, std::vector<bool>{true});
}

// With "RelAltaHistoricoCPS" a new report's history starts from the
// attendance's notes, each filled one in its paragraph.
TEST_F(RelatorioAlta, ANewReportTakesItsHistoryFromTheAttendanceNotesWhenAsked)
{
    executa("UPDATE CPS1 SET ATENDIMENTO = 'Febre alta', EXAME = NULL, DIAGNOSTICO = 'Pneumonia', TRATAMENTO = NULL "
            "WHERE CODIGOCPS = 950");
    parametro(QStringLiteral("RelAltaHistoricoCPS"), QStringLiteral("S"));
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    w->IncluirClick();
    regra::poe(w->Registro, "CODIGOCPS", 950);
    EXPECT_EQ(s(regra::tx(w->Registro, "HISTORICO")), "Queixas...........:Febre alta\nDiagnóstico.......:Pneumonia");
}

// The second discharge notice: each line's total is quantity × value, and
// "Total da Conta" adds those totals.
TEST_F(AltaHospitalar, TheSecondNoticeTotalsTheAccountAsItsLinesShowIt)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_CODAMB, GRUPOSUS) VALUES (9001, 'DIARIA DE ENFERMARIA', '60000015', '01')");
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_NOME, A_CODAMB, GRUPOSUS) VALUES (9002, 'CURATIVO', '60000020', '01')");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE, VALOR) VALUES (90001, 950, 9001, '60000015', 2, 10)");
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, QUANTIDADE, VALOR) VALUES (90002, 950, 9002, '60000020', 3, 5.5)");
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_DATE, HORASAIDA = :P0, MOTIVO = '4' WHERE CODIGOCPS = 950", {QDateTime(hoje, QTime(10, 0))});
    EXPECT_DOUBLE_EQ(avisoalta::totalConta(950), 36.5);
    TFicha_Alta ficha;
    const report::Document doc = ficha.Documento(950);
    QStringList textos;
    for (const auto& p : doc.pages)
        for (const auto& e : p.elements) textos << e.text;
    const QString tudo = textos.join(QLatin1Char('|'));
    EXPECT_TRUE(textos.contains(QStringLiteral("20,00"))) << s(tudo);
    EXPECT_TRUE(textos.contains(QStringLiteral("16,50"))) << s(tudo);
    EXPECT_TRUE(tudo.contains(QStringLiteral("Total da Conta:|36,50"))) << s(tudo);
    EXPECT_TRUE(tudo.contains(QStringLiteral("Tipo de Alta: 4 - Outros"))) << s(tudo);
    // The bed left from: the newest period begun up to the discharge.
    EXPECT_TRUE(tudo.contains(QStringLiteral("Ala: ALA TESTE"))) << s(tudo);
}

// "Buscar Cid por Procedimento" beside the death CID: offered, it asks for the
// main procedure's diagnoses and writes the one chosen into the attendance
// the window loaded; nothing without one.
TEST_F(AltaHospitalar, TheDeathCidCanBeChosenAmongTheMainProceduresDiagnoses)
{
    ScriptedMessages msgs;
    executa("UPDATE CPS1 SET PRINCIPAL = '03030100' WHERE CODIGOCPS = 950");
    TAltaHospitalar w;
    auto* botao = w.controle<QPushButton>("SpeedButton49");
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isHidden());
    EXPECT_EQ(s(botao->toolTip()), "Buscar Cid por Procedimento");
    QStringList pedidos;
    w.escolheCidProcedimento = [&pedidos](const QString& principal) {
        pedidos << principal;
        return QStringLiteral("R570");
    };
    botao->click();
    EXPECT_TRUE(pedidos.isEmpty());
    w.controle<QLineEdit>("Edit1")->setText(QStringLiteral("950"));
    w.Edit1Exit();
    ASSERT_EQ(regra::inteiro(cps(), "CODIGOCPS"), 950);
    if (cps()->state() == db::State::Browse) cps()->edit();
    botao->click();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("03030100")});
    EXPECT_EQ(s(regra::tx(cps(), "CIDOBITO")), "R570");
    // A lookup left without a choice keeps the code.
    w.escolheCidProcedimento = [](const QString&) { return QString(); };
    botao->click();
    EXPECT_EQ(s(regra::tx(cps(), "CIDOBITO")), "R570");
    cps()->cancel();
    msgs.verifyDone();
}

// Both discharge notices name who printed them in the footer: the nickname,
// else the name.
TEST_F(AltaHospitalar, TheNoticesFooterNamesTheAttendant)
{
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (71, 'ROSA', 'ROSA MARIA DOS SANTOS', 'ROSINHA', 'S')");
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO) VALUES (72, 'JOAO', 'JOAO DA SILVA', '  ', 'S')");
    executa("UPDATE CPS1 SET DATASAIDA = CURRENT_DATE, HORASAIDA = :P0, MOTIVO = '1' WHERE CODIGOCPS = 950", {QDateTime(hoje, QTime(10, 0))});
    const auto textos = [](const report::Document& doc) {
        QStringList r;
        for (const auto& p : doc.pages)
            for (const auto& e : p.elements) r << e.text;
        return r;
    };
    const struct {
        int usuario;
        const char* atendente;
    } casos[] = {{71, "Atendente: ROSINHA"}, {72, "Atendente: JOAO DA SILVA"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.atendente);
        logaUsuario(c.usuario);
        TRelAvisoAlta aviso;
        TFicha_Alta ficha;
        for (const QStringList& t : {textos(aviso.Documento(950)), textos(ficha.Documento(950))})
            EXPECT_TRUE(t.contains(QString::fromUtf8(c.atendente))) << s(t.join(QLatin1Char('|')));
    }
}

// Without bed periods up to the discharge the notice names the observation bed.
TEST_F(AltaHospitalar, ANoticeWithoutBedPeriodsNamesTheObservationBed)
{
    executa("DELETE FROM INTER4 WHERE CODIGOINT = 950");
    const avisoalta::LeitoAlta l = avisoalta::leitoNaAlta(950, hoje, QTime(10, 0));
    EXPECT_EQ(s(l.ala), "");
    EXPECT_EQ(s(l.leito), "Leito de Observação");
    EXPECT_EQ(s(avisoalta::textoMotivo(QStringLiteral("9"))), "");
}

// Signing: the patient needs a CPF or registration number; the texts go
// Base64 inside a JSON built by the library (a quote in a text stays a
// quote); only the hash given back marks the report signed, once.
TEST_F(RelatorioAlta, SigningSendsTheTextsAsJsonAndKeepsTheHashOnce)
{
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO, HISTORICO, PLANO, USER1) "
            "VALUES (42, 950, CURRENT_TIMESTAMP, 1, 1, '1', 'Febre \"alta\"', 'Repouso', 7)");
    executa("UPDATE EMPRESAS SET CNPJ = '11222333000181'");
    std::vector<QByteArray> enviados;
    relatorioalta::tokenAssinatura() = [] { return QStringLiteral("tok"); };
    relatorioalta::enviaAssinatura() = [&enviados](const QByteArray& doc, const QString& token) {
        EXPECT_EQ(s(token), "tok");
        enviados.push_back(doc);
        return QString(64, QLatin1Char('a'));
    };
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    ASSERT_TRUE(w->VaiPara(42));
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Necessário CPF do paciente e ou Matricula do Paciente"));
    w->AssinaturaAvancadaClick();
    msgs.verifyDone();
    EXPECT_TRUE(enviados.empty());

    executa("UPDATE PACIENTE SET A_CPF = '12345678909' WHERE CODIGOPAC = 1");
    w->AssinaturaAvancadaClick();
    ASSERT_EQ(enviados.size(), 1u);
    const QJsonObject envio = QJsonDocument::fromJson(enviados[0]).object();
    EXPECT_EQ(s(envio.value(QStringLiteral("cpf_patient")).toString()), "12345678909");
    EXPECT_EQ(s(envio.value(QStringLiteral("type")).toString()), "prontuario950.json");
    EXPECT_EQ(s(envio.value(QStringLiteral("register")).toString()), "42");
    const QJsonObject interno =
        QJsonDocument::fromJson(QByteArray::fromBase64(envio.value(QStringLiteral("data")).toString().toLatin1())).object();
    EXPECT_EQ(s(interno.value(QStringLiteral("PACIENTE")).toString()), "MARIA");
    EXPECT_EQ(s(interno.value(QStringLiteral("PROFISSIONAL")).toString()), "7");
    const QString texto = QString::fromUtf8(QByteArray::fromBase64(interno.value(QStringLiteral("CONTEUDO")).toString().toLatin1()));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("HISTÓRIA DA ADMISSÃO:Febre \"alta\"\r\nSUSPEITA(S) DIAGNOÓSTICA(S):"))) << s(texto);
    EXPECT_TRUE(texto.endsWith(QStringLiteral("ORIENTAÇÕES APÓS ALTA:Repouso\r\nCONDIÇÕES DE ALTA:"))) << s(texto);
    EXPECT_EQ(valorGravado("SELECT HASH FROM ALTA WHERE CODIGO = 42").toString().size(), 64);

    msgs.expect(ui::MsgKind::Warning, QStringLiteral("Prontuário já foi assinado digitalmente anteriormente"));
    w->AssinaturaAvancadaClick();
    msgs.verifyDone();
    EXPECT_EQ(enviados.size(), 1u);
    relatorioalta::tokenAssinatura() = nullptr;
    relatorioalta::enviaAssinatura() = nullptr;
}

// The pages that gather a report's texts from a print: every text of the
// document, and the plain text of its rich texts, joined by "|".
QString altaTextos(const report::Document& doc)
{
    QStringList t;
    for (const auto& p : doc.pages)
        for (const auto& e : p.elements) t << (e.plainText.isEmpty() ? e.text : e.plainText);
    return t.join(QLatin1Char('|'));
}

// "UCI": the latest physician's evolution (kind 2) of the attendance typed
// in the window, its bed, the admission note, the report's diagnosis and
// the newest row of each ICU record of that attendance only.
TEST_F(RelatorioAlta, TheIcuSheetPrintsTheLatestEvolutionAndTheNewestIcuRowsOfItsAttendance)
{
    parametro(QStringLiteral("ModeloUCI"), QStringLiteral("S"));
    const QDateTime evolucao(entrada.addDays(1), QTime(8, 0));
    // One day short of 40 years at the evolution.
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {evolucao.date().addYears(-40).addDays(1)});
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO) VALUES (1, 950, '2', :P0, 'Evolucao antiga')",
            {QDateTime(entrada, QTime(12, 0))});
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO) VALUES (2, 950, '2', :P0, 'Estavel, sem febre')", {evolucao});
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO) VALUES (3, 950, '1', :P0, 'Nota de enfermagem')",
            {evolucao.addSecs(3600)});
    executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, HISTORICO) VALUES (1, 950, 'Dispneia ha tres dias')");
    executa("INSERT INTO CULTURAADM (CODIGOCPS, TIPO, COLETA, AGENTE) VALUES (950, 'Urocultura', '01/12', 'Negativa')");
    executa("INSERT INTO CULTURAADM (CODIGOCPS, TIPO, COLETA, AGENTE) VALUES (950, 'Hemocultura', '03/12', 'E. coli')");
    executa("INSERT INTO DROGASCONTINUAS (CODIGOCPS, DROGA, ML, CONCENTRACAO) VALUES (950, 'Noradrenalina', '12', '0,1 mcg')");
    executa("INSERT INTO ANTIBIOTICOS (CODIGOCPS, ANTIBIOTICO, DATAINICIO, DATAFIM) VALUES (950, 'Meropenem', '2026-12-01', '2026-12-08')");
    executa("INSERT INTO VENTILACAO (CODIGOCPS, TIPOVENT, OBS, MODO, PEP, FIO2, RELACAO, RAMSEY) "
            "VALUES (950, 'Mecanica', 'Sem O2', 'PCV', '8', '40%', '310', '4')");
    executa("INSERT INTO ACENTRAL (CODIGOCPS, ACENTRAL, PAM, FOLEY) VALUES (950, 'Subclavia D', 'Radial E', 'Sim')");
    // Another patient's devices, written later.
    executa("INSERT INTO ACENTRAL (CODIGOCPS, ACENTRAL, PAM, FOLEY) VALUES (951, 'Jugular E', 'Femoral', 'Nao')");
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO, DIAGNOSTICO, CONDICAO, PLANO) "
            "VALUES (41, 950, CURRENT_TIMESTAMP, 1, 1, '1', 'Sepse pulmonar', 'Lucido e orientado', 'Retorno em 7 dias')");
    std::vector<report::Document> docs;
    receita::setMostrador([&docs](const report::Document& doc, bool) { docs.push_back(doc); });
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    ASSERT_TRUE(w->VaiPara(41));
    auto* uci = w->controle<QPushButton>("UCI");
    ASSERT_TRUE(uci && !uci->isHidden());
    uci->click();
    ASSERT_EQ(docs.size(), 1u);
    const QString t = altaTextos(docs[0]);
    for (const char* esperado : {"Prontuário|950", "Nome:|MARIA", "Ala/Leito:|ALA TESTE,L", "Idade:|39", "Dispneia ha tres dias",
                                 "Estavel, sem febre", "Sepse pulmonar", "Lucido e orientado", "Retorno em 7 dias", "Hemocultura",
                                 "E. coli", "Noradrenalina", "Meropenem", "01/12/2026 / 08/12/2026", "PCV", "Subclavia D", "Radial E",
                                 "Médico Responsável - CRM"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << s(t);
    for (const char* ausente : {"Evolucao antiga", "Nota de enfermagem", "Urocultura", "Jugular E"})
        EXPECT_FALSE(t.contains(QLatin1String(ausente))) << ausente;

    // An attendance without a physician's evolution: the headings, nothing of 950.
    docs.clear();
    w->IncluirClick();
    w->controle<ui::DBEdit>("w_CodigoCPS")->setText(QStringLiteral("951"));
    uci->click();
    ASSERT_EQ(docs.size(), 1u);
    const QString vazio = altaTextos(docs[0]);
    EXPECT_TRUE(vazio.contains(QStringLiteral("Culturas:")) && vazio.contains(QStringLiteral("Evolução do Internamento:"))) << s(vazio);
    EXPECT_FALSE(vazio.contains(QStringLiteral("Hemocultura")) || vazio.contains(QStringLiteral("MARIA"))) << s(vazio);
    EXPECT_TRUE(vazio.contains(QStringLiteral("Jugular E"))) << s(vazio);
    receita::setMostrador({});
    w->Registro->cancel();
}

// The list page finds reports by a part of the patient's name, bound: a
// quote finds nothing; a double click shows the report on "Ficha".
TEST_F(RelatorioAlta, TheListFindsReportsByNameAndOpensTheChosenOne)
{
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO) VALUES (41, 950, CURRENT_TIMESTAMP, 1, 1, '1')");
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO) VALUES (42, 951, CURRENT_TIMESTAMP, 1, 1, '1')");
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    const struct {
        const char* nome;
        int linhas;
    } casos[] = {{"", 2}, {"RUN", 1}, {"mar", 1}, {"O'BRIEN", 0}, {"XYZ", 0}};
    for (const auto& c : casos) {
        w->FiltraLista(QString::fromUtf8(c.nome));
        EXPECT_EQ(w->ListaAltas->recordCount(), c.linhas) << c.nome;
    }
    w->FiltraLista(QStringLiteral("BRU"));
    w->ListaDuploClique();
    EXPECT_EQ(w->chaveAtual(), 42);
    EXPECT_EQ(w->controle<QTabWidget>("PageControl1")->currentWidget()->objectName(), QStringLiteral("TabFicha"));
}

// With a cloud signer the report is written as PDF into the attendance's
// record folder and the signer's page is opened on it; the client secret
// never goes into the address.
TEST_F(RelatorioAlta, CloudSigningWritesThePdfAndOpensTheSignerPage)
{
    QTemporaryDir base;
    parametro(QStringLiteral("pasta_prontuario"), base.path());
    parametro(QStringLiteral("SafeID_client_id"), QStringLiteral("cliente"));
    parametro(QStringLiteral("safeid_enderecoassinador"), QStringLiteral("https://assinador.example"));
    Dados()->urlAssinaturaEletronica = QStringLiteral("&SafeID_clientSecret=segredo&SafeID_client_id=cliente&usuario=7");
    std::vector<QUrl> abertos;
    setAbridorDeDocumentos([&abertos](const QUrl& u) {
        abertos.push_back(u);
        return true;
    });
    executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, DATA, A_MEDICO, MEDRESP, MOTIVO, HISTORICO) "
            "VALUES (43, 950, CURRENT_TIMESTAMP, 1, 1, '1', 'Internado por pneumonia')");
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    ASSERT_TRUE(w->VaiPara(43));
    w->AssinaturaAvancadaClick();
    setAbridorDeDocumentos({});
    Dados()->urlAssinaturaEletronica.clear();
    EXPECT_TRUE(QFileInfo::exists(QDir(base.path()).filePath(QStringLiteral("prontuario_950/relatorioalta_43.pdf"))));
    ASSERT_EQ(abertos.size(), 1u);
    const std::string url = s(abertos[0].toString());
    EXPECT_NE(url.find("https://assinador.example/qrcode.php?tipofolha=retrato&nomearquivo="), std::string::npos) << url;
    EXPECT_NE(url.find("relatorioalta_43"), std::string::npos) << url;
    EXPECT_EQ(url.find("segredo"), std::string::npos) << url;
    // Nothing of the signing is stored.
    EXPECT_TRUE(valorGravado("SELECT HASH FROM ALTA WHERE CODIGO = 43").isNull());
}

// ---------------------------------------------------------------- the demo set

// The demo admissions as ./run.sh lays them: admission 71 is on insurer 2,
// whose TISS version is 4.01.00.
class AltaDemo : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        carregaDemonstracao();
    }
};

TEST_F(AltaDemo, TheDemoInsurersAdmissionOffersTheReasonsOfItsTissVersion)
{
    ASSERT_EQ(s(valorGravado("SELECT V.VERSAO_SCHEMA FROM CPS1 C INNER JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = 71")
                    .toString()),
              "4.01.00");
    ScriptedMessages msgs;
    auto w = std::make_unique<TCad_Alta>();
    w->IncluirClick();
    regra::poe(w->Registro, "CODIGOCPS", 71);
    const QComboBox* motivos = w->controle<QComboBox>("w_TipoAltaTiss");
    ASSERT_NE(motivos, nullptr);
    QStringList codigos;
    for (int i = 0; i < motivos->count(); ++i)
        if (!motivos->itemData(i).toString().isEmpty()) codigos << motivos->itemData(i).toString();
    // The empty choice and the twelve reasons of the version, by code.
    EXPECT_EQ(s(codigos.join(QLatin1Char(' '))), "11 12 14 15 16 18 31 32 41 42 43 51");
    EXPECT_EQ(s(motivos->itemText(motivos->findData(QStringLiteral("41")))), "Óbito com declaração de óbito fornecida pelo médico assistente - 41");
    w->Registro->cancel();

    // The discharge itself offers the same reasons for the admission.
    TAltaHospitalar alta;
    alta.controle<QLineEdit>("Edit1")->setText(QStringLiteral("71"));
    alta.Edit1Exit();
    const QComboBox* tiss = alta.controle<QComboBox>("cbTiss");
    ASSERT_NE(tiss, nullptr);
    QStringList daAlta;
    for (int i = 0; i < tiss->count(); ++i)
        if (!tiss->itemData(i).toString().isEmpty()) daAlta << tiss->itemData(i).toString();
    EXPECT_EQ(s(daAlta.join(QLatin1Char(' '))), "11 12 14 15 16 18 31 32 41 42 43 51");
    msgs.verifyDone();
}

// The demo staff walk the inpatient road on their own rights: the bed map for
// the receptionist, the nurse and the physician; the discharge for the
// physician only.
class DireitosEquipeDemo : public AtendimentoFixture {};

TEST_F(DireitosEquipeDemo, TheDemoStaffReachTheBedMapAndThePhysicianTheDischarge)
{
    carregaDemonstracao();
    const struct {
        int usuario;
        bool alta;
    } casos[] = {{51, true}, {52, false}, {53, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        Sessao().UsuarioEmUso = QString::number(c.usuario);
        logaUsuario(c.usuario);
        CarregaAcessos(c.usuario);
        EXPECT_TRUE(ChecaAcessoPrograma(QStringLiteral("Mapa de Ocupação"), 0, 0, -1, QStringLiteral("F")));
        EXPECT_EQ(ChecaAcessoPrograma(QStringLiteral("Alta de Pacientes"), 1, 29, -1, QStringLiteral("F")), c.alta);
    }
    Sessao() = TSessao();
}

}  // namespace
