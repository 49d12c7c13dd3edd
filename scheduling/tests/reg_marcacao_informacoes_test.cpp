#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>
#include <string>
#include <vector>

#include "billing_reports/xListaConvenio3.h"
#include "data/DadosAgenda.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/RegMarcacao.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Professionals 920 DR. CAIO and 921 DRA. LÍVIA. Today: 9200 920 08:00
// JOÃO (insurer 10), 9201 920 09:00 RITA without insurer, 9202 920 10:00
// free, 9203 921 07:30 PEDRO (insurer 10).
class RegMarcacaoInformacoesTest : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        hoje = QDate::currentDate();
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (920, 'DR. CAIO', 'S', 'S', 'S')");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB, AGENDA) VALUES (921, 'DRA. LÍVIA', 'S', 'S', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, CONVENIO) VALUES (41, 'JOÃO', 'M', 10)");
        slot(9200, 920, "08:00", 41, "JOÃO", 10);
        slot(9201, 920, "09:00", QVariant(), "RITA", QVariant());
        slot(9202, 920, "10:00", QVariant(), QVariant(), QVariant());
        slot(9203, 921, "07:30", QVariant(), "PEDRO", 10);
        janela = std::make_unique<TRegMarcacao>();
        janela->escolhePaciente = [](const QString&, bool, bool*, QString*) { return 0.0; };
        janela->saidaImpressao = [this](const report::Document& d, bool) {
            impressos.push_back(report::captureText(d));
            return true;
        };
        janela->FormActivate();
        janela->w_Data->setSelectedDate(hoje);
        janela->w_Medicos->setCurrentIndex(janela->w_Medicos->findData(920));
        janela->w_MedicosExit();
    }
    void TearDown() override
    {
        if (DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        if (janela) {
            EXPECT_TRUE(lido());
        }
        janela.reset();
        TRegMarcacao::ultimoDia = QDate();
        TRegMarcacao::ultimoMedico = 0;
        AtendimentoFixture::TearDown();
    }
    void slot(int numero, int medico, const char* hora, const QVariant& pac, const QVariant& nome, const QVariant& conv)
    {
        executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOPAC, PACIENTE, CONVENIO) "
                "VALUES (:P0, :P1, :P2, :P3, 1, 1, :P4, :P5, :P6)",
                {numero, medico, hoje, QTime::fromString(QLatin1String(hora), QStringLiteral("hh:mm")), pac, nome, conv});
    }
    // The background read of the follow-up has come back.
    bool lido()
    {
        return QTest::qWaitFor([this] { return !janela->lendoAcomp(); }, 10000);
    }
    static std::vector<std::string> pacientes(QTableWidget* t)
    {
        std::vector<std::string> r;
        for (int i = 0; i < t->rowCount(); ++i) r.push_back(s(t->item(i, 1)->text() + QLatin1Char(' ') + t->item(i, 3)->text()));
        return r;
    }

    QDate hoje;
    std::unique_ptr<TRegMarcacao> janela;
    std::vector<report::TextCapture> impressos;
};

// The insurer sheet of the current appointment: the insurer as stored,
// whatever the grid last read; none without one.
TEST_F(RegMarcacaoInformacoesTest, TheInsurerSheetTakesTheStoredInsurerOfTheAppointment)
{
    const std::string dez = "10 - " + s(valor("SELECT TRIM(A_NOME) FROM CONVENIO WHERE CONVENIO = 10").toString());
    const std::string dois = "2 - " + s(valor("SELECT TRIM(A_NOME) FROM CONVENIO WHERE CONVENIO = 2").toString());
    ScriptedMessages msgs;
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9200}));
    janela->InformaessoConvnio1->trigger();
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(impressos[0].contains(QString::fromStdString(dez))) << s(impressos[0].toString());
    EXPECT_TRUE(impressos[0].contains("CPS......: Sem campos obrigatórios personalizados"));
    EXPECT_TRUE(impressos[0].contains("Paciente.: Sem campos obrigatórios personalizados"));

    // Another station moves the appointment to insurer 2: the sheet follows the stored row.
    executa("UPDATE MARCACAO SET CONVENIO = 2 WHERE NUMERO = 9200");
    janela->InformaessoConvnio1->trigger();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_TRUE(impressos[1].contains(QString::fromStdString(dois))) << s(impressos[1].toString());
    // One sheet for the window, however often it is asked for.
    EXPECT_EQ(janela->findChildren<TListaConvenio3*>().size(), 1);

    // Without insurer (the grid's copy, then the stored row), and a free slot.
    for (int numero : {9201, 9202}) {
        ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {numero}));
        msgs.expect(ui::MsgKind::Information, "Escolha um registro com convênio definido");
        janela->InformaessoConvnio1->trigger();
    }
    executa("UPDATE MARCACAO SET CONVENIO = NULL WHERE NUMERO = 9200");
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9200}));
    msgs.expect(ui::MsgKind::Information, "Escolha um registro com convênio definido");
    janela->InformaessoConvnio1->trigger();
    msgs.verifyDone();
    EXPECT_EQ(impressos.size(), 2u);
}

// "Imprime Etiqueta" and its menu item run the appointment's voucher, with
// its own checks; the item is offered only on a slot with a name.
TEST_F(RegMarcacaoInformacoesTest, TheLabelButtonRunsTheVoucher)
{
    ScriptedMessages msgs;
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9202}));
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_FALSE(janela->ImprimirEtiqueta1->isEnabled());
    msgs.expect(ui::MsgKind::Warning, "Favor escolher um horário com paciente");
    QTest::mouseClick(janela->SpeedButton3, Qt::LeftButton);
    msgs.verifyDone();
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9200}));
    Q_EMIT janela->PopupMenu2->aboutToShow();
    EXPECT_TRUE(janela->ImprimirEtiqueta1->isEnabled());
    // The menu item runs the same voucher, with the same check.
    ASSERT_TRUE(DadosAgenda()->Marcacao->locate("NUMERO", {9202}));
    msgs.expect(ui::MsgKind::Warning, "Favor escolher um horário com paciente");
    janela->ImprimirEtiqueta1->trigger();
    msgs.verifyDone();
}

// F1 on a professional code of "Excluídas" opens the professionals'
// lookup; the chosen code and its name show.
TEST_F(RegMarcacaoInformacoesTest, F1OnTheExcludedRangeChoosesAProfessional)
{
    TConsulta lista;
    setConsulta(&lista);
    janela->PageControl1->setCurrentWidget(janela->TabExcluidas);
    bool visto = false;
    tav::test::quandoModal<TConsulta>(visto, [](TConsulta* c) {
        EXPECT_TRUE(c->Query1->locate(QStringLiteral("A_MEDICOS"), {921}));
        QTest::mouseClick(c->BitBtn1, Qt::LeftButton);
    });
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(janela->w_Medico2, &f1);
    setConsulta(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(janela->w_Medico2->text()), "921");
    EXPECT_EQ(s(janela->NomeMedico2->text()), "DRA. LÍVIA");
    // A code typed by hand names its professional too; an unknown code none.
    janela->w_Medico1->setText(QStringLiteral("920"));
    EXPECT_EQ(s(janela->NomeMedico1->text()), "DR. CAIO");
    janela->w_Medico1->setText(QStringLiteral("999"));
    EXPECT_EQ(s(janela->NomeMedico1->text()), "");
}

// The day's follow-up of "Buscar-F9" joins the periodic refresh: it is read
// in the background (the grid is untouched until the rows come), a booking
// made by another station appears and the selected appointment stays
// selected; a read overtaken by a change of day is dropped.
TEST_F(RegMarcacaoInformacoesTest, TheFollowUpRefreshesInTheBackgroundKeepingTheSelection)
{
    janela->ignoraFrente = true;
    janela->PageControl1->setCurrentWidget(janela->TabSheet1);
    janela->AcompData->setDate(hoje);
    QTableWidget* g = janela->DBGrid4;
    // (RITA has no insurer: the follow-up lists her not)
    ASSERT_EQ(pacientes(g), (std::vector<std::string>{"07:30 PEDRO", "08:00 JOÃO"}));
    g->setCurrentCell(1, 3);

    slot(9204, 921, "07:00", QVariant(), "NOVA PACIENTE", 10);
    janela->AtualizaTempoTimer();
    EXPECT_TRUE(janela->lendoAcomp());
    EXPECT_EQ(g->rowCount(), 2);   // nothing read on the window's thread
    ASSERT_TRUE(lido());
    EXPECT_EQ(pacientes(g), (std::vector<std::string>{"07:00 NOVA PACIENTE", "07:30 PEDRO", "08:00 JOÃO"}));
    ASSERT_EQ(g->currentRow(), 2);
    EXPECT_EQ(s(g->item(g->currentRow(), 3)->text()), "JOÃO");

    // A tick while the day changes: the old day's rows do not come back.
    executa("UPDATE MARCACAO SET DATA = :P0 WHERE NUMERO = 9203", {hoje.addDays(-1)});
    janela->AtualizaTempoTimer();
    janela->AcompData->setDate(hoje.addDays(-1));
    ASSERT_TRUE(lido());
    EXPECT_EQ(pacientes(g), (std::vector<std::string>{"07:30 PEDRO"}));

    // Behind another page nothing is read.
    janela->PageControl1->setCurrentIndex(0);
    janela->AtualizaTempoTimer();
    EXPECT_FALSE(janela->lendoAcomp());
}

}  // namespace
