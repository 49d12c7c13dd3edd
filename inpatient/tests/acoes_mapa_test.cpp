// The bed map's own actions: an emergency attendance put back for
// reassessment, the picker as the ICU visit uses it on the emergency queue,
// the refusals of the prescription hand-over and the partial discharges; and
// the transfer summary's surgical treatment parts.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#include <memory>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/InsTransLeito.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/PeriodosLeito.h"
#include "inpatient/SinteseTransf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

class AcoesMapa : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        parametro(QStringLiteral("PACEMERGTODOS"), QStringLiteral("S"));
        parametro(QStringLiteral("AltasParciais"), QStringLiteral("S"));
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA NORTE', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (911, 901, 'L11', 'S', 0, '1')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT, ESTADO) VALUES (912, 901, 'L12', 'S', 0, '1')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9501, 'ANA LEITO', 'F')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (9502, 'BRUNO EMERG', 'M')");
        // 950 an internment in bed 911; 960 an emergency in progress (state
        // 3), 961 one concluded (state 4).
        const struct {
            int cps, pac, tipo, estado;
        } atendimentos[] = {{950, 9501, 3, 0}, {960, 9502, 2, 3}, {961, 9502, 2, 4}};
        for (const auto& a : atendimentos)
            executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, ESTADO, "
                    "FATURA, EMPRESA) VALUES (:P0, :P1, 10, :P2, 1, :P3, :P3, :P3, 1, 1, :P4, 0, 1)",
                    {a.cps, a.pac, a.tipo, QDateTime(hoje, QTime(0, 0)), a.estado});
        periodos::Colocacao c;
        c.atendimento = 950;
        c.leito = 911;
        c.ala = 901;
        c.data = hoje;
        c.hora = QTime(0, 0);
        c.usuario = 1;
        {
            ScriptedMessages semMensagens;
            periodos::coloca(sgbd->TransFatura, c);
        }
    }
    void TearDown() override
    {
        mapa.reset();
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    TOcupLeito& abreMapa()
    {
        mapa = std::make_unique<TOcupLeito>(&dono);
        mapa->FormActivate();
        return *mapa;
    }
    int estado(int cps) { return valorGravado(QStringLiteral("SELECT ESTADO FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toInt(); }
    const QDate hoje = QDate::currentDate();
    QWidget dono;
    std::unique_ptr<TOcupLeito> mapa;
};

// Only an attendance in progress is put back for reassessment (state 8),
// after the question; the list stays on it.
TEST_F(AcoesMapa, AnEmergencyInProgressIsPutBackForReassessment)
{
    ScriptedMessages msgs;
    TOcupLeito& m = abreMapa();
    m.PageControl1->setCurrentIndex(TOcupLeito::Emergencia);
    ASSERT_TRUE(m.PacientesEmergencia->locate(QStringLiteral("CODIGOCPS"), {961}));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("O atendimento não esta em andamento\rvocê não pode colocar em reavaliação"));
    m.SpeedButton11Click();
    EXPECT_EQ(estado(961), 4);
    ASSERT_TRUE(m.PacientesEmergencia->locate(QStringLiteral("CODIGOCPS"), {960}));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("pronto\rpara reavaliação profissional?"), ui::Answer::No);
    m.SpeedButton11Click();
    EXPECT_EQ(estado(960), 3);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("pronto\rpara reavaliação profissional?"), ui::Answer::Yes);
    m.SpeedButton11Click();
    msgs.verifyDone();
    EXPECT_EQ(estado(960), 8);
    EXPECT_EQ(m.PacientesEmergencia->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 960);

    // The ICU visit's picker: the emergency queue only positions the
    // attendance and the map stays; the inpatient list picks.
    m.VemdeOnde = QStringLiteral("CAD_VISITA");
    m.DBGridPacientesDblClick(m.PacientesEmergencia, true);
    EXPECT_EQ(m.Codigocps, 0);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger(), 960);
    m.PageControl1->setCurrentIndex(TOcupLeito::Internados);
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    m.DBGridPacientesDblClick(m.LeitoPac);
    EXPECT_EQ(m.Codigocps, 950);
}

// The day's prescription needs one, and a user linked to a professional.
TEST_F(AcoesMapa, ThePrescriptionHandOverNeedsTodaysPrescriptionAndALinkedProfessional)
{
    ScriptedMessages msgs;
    TOcupLeito& m = abreMapa();
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Paciente sem nenhuma prescrição no Dia"));
    m.IrparaPrescriodoPaciente1Click(m.LeitoPac);
    msgs.verifyDone();
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS) VALUES (700, 950, :P0, 1)", {QDateTime::currentDateTime()});
    m.FormActivate();
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    Dados()->medicoatualsistema = QStringLiteral("0");
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Usuário sem vinculo com profissional. \rFavor criar vinculo no cadastro do usuário"));
    m.IrparaPrescriodoPaciente1Click(m.LeitoPac);
    msgs.verifyDone();
}

// The account parts of the inpatient with their partial discharges; a
// change is stored by "Gravar".
TEST_F(AcoesMapa, PartialDischargesFollowTheInpatient)
{
    ScriptedMessages msgs;
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (9001, 'CLINICO TESTE')");
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, PARCELA, A_DATA, ALTAMEDICO) VALUES (950, 9001, 10, 1, :P0, :P1)",
            {hoje, QDateTime(hoje, QTime(11, 30))});
    TOcupLeito& m = abreMapa();
    EXPECT_TRUE(m.findChild<QWidget*>(QStringLiteral("PanelAltas"))->isVisibleTo(&m));
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    m.AtualizaAltas();
    ASSERT_EQ(m.Inter2->recordCount(), 1);
    EXPECT_EQ(s(m.Inter2->fieldByName(QStringLiteral("NOME"))->asString().trimmed()), "CLINICO TESTE");
    EXPECT_EQ(s(m.findChild<QLineEdit*>(QStringLiteral("ALTAMEDICO"))->text()), s(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_TRUE(m.findChild<QPushButton*>(QStringLiteral("Alterar"))->isEnabled());
    m.AlterarClick();
    m.Inter2->fieldByName(QStringLiteral("ALTAFARMACIA"))->setValue(QDateTime(hoje, QTime(12, 0)));
    m.ConfirmarClick();
    EXPECT_EQ(m.Inter2->state(), db::State::Browse);
    EXPECT_FALSE(valorGravado("SELECT ALTAFARMACIA FROM INTER2 WHERE CODIGOINT = 950").isNull());
}

// Seven presses open the six surgical treatments in their order, each with
// the next instalment, and then nothing.
TEST_F(AcoesMapa, SurgicalTreatmentsOpenInOrderOnceEach)
{
    ScriptedMessages msgs;
    TSinteseTransf w;
    w.w_Paciente->setText(QStringLiteral("950"));
    ASSERT_TRUE(w.w_PacienteExit());
    for (const char* numero : {"I", "II", "III", "IV", "V", "VI"})
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Tratamento Cirurgico %1 aberto com sucesso").arg(QLatin1String(numero)));
    for (int i = 0; i < 7; ++i) w.SpeedButton4Click();
    msgs.verifyDone();
    EXPECT_EQ(s(valorGravado("SELECT LIST(TRATAMENTO || '/' || PARCELA, ',') FROM (SELECT TRATAMENTO, PARCELA FROM INTER2 "
                             "WHERE CODIGOINT = 950 ORDER BY INTER2NO)")
                    .toString()),
              "6476/1,5806/2,6241/3,6242/4,6243/5,7629/6");
    // The gastro part is opened only while the first surgical one is missing.
    w.SpeedButton5Click();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 950 AND TRATAMENTO = 7621").toInt(), 0);
}

// "Transferência" hands the inpatient to the transfer summary, which opens
// the placement: the patient moves to the bed chosen there, and the map
// shows it; the summary it kept stays out of sight.
TEST_F(AcoesMapa, TheTransferButtonPlacesTheInpatientInAnotherBed)
{
    ScriptedMessages msgs;
    TOcupLeito& m = abreMapa();
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    bool visto = false;
    tav::test::quandoModal<TInsTransLeito>(visto, [](TInsTransLeito* d) {
        d->w_Ala->setCurrentIndex(d->w_Ala->findData(901));
        d->w_AlaChange();
        ASSERT_TRUE(d->Leitos->locate(QStringLiteral("LEITO"), {912}));
        d->ConfirmarClick();
    });
    m.MudarPacientedeLeito1Click();
    EXPECT_TRUE(visto);
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912").toInt(), 950);
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 911").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 950 AND DATAFIM IS NULL").toInt(), 1);
    auto* sintese = m.findChild<TSinteseTransf*>();
    ASSERT_NE(sintese, nullptr);
    EXPECT_TRUE(sintese->isWindow());
    EXPECT_FALSE(sintese->isVisible());
    ASSERT_TRUE(m.LeitoPac->locate(QStringLiteral("CODIGOCPS"), {950}));
    EXPECT_EQ(m.LeitoPac->fieldByName(QStringLiteral("LEITO"))->asInteger(), 912);
}

// The placement works on the admission its opener gives, wherever another
// window left the shared attendance.
TEST_F(AcoesMapa, ThePlacementMovesTheAdmissionItWasGivenNotTheSharedOne)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    Dados()->FixaCPS(QStringLiteral("960"));
    TInsTransLeito d;
    d.w_Atendimento = 950;
    d.FormActivate();
    EXPECT_EQ(s(d.w_Paciente->text()), "ANA LEITO");
    d.w_Ala->setCurrentIndex(d.w_Ala->findData(901));
    d.w_AlaChange();
    ASSERT_TRUE(d.Leitos->locate(QStringLiteral("LEITO"), {912}));
    d.ConfirmarClick();
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 912").toInt(), 950);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 960").toInt(), 0);
}

}  // namespace
