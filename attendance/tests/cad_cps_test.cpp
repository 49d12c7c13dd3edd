#include <QtCore/QObject>
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPoint>
#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/EscRevisao.h"
#include "attendance/EstadoCPS.h"
#include "attendance/xClasseRisco.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosPacientes.h"
#include "data/DadosProntuario.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "patients/Cad_Pacientes.h"
#include "patients/ConsultaListaPac.h"
#include "platform/ui/MainFrame.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/PageControl.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// The attendance of the fixture (1, outpatient) and attendances 900 to 902:
// an emergency of patient 900 on a public-system insurer, an admission of
// patient 901 in bed 900 on a private-pay insurer, and an outpatient visit of
// patient 900 with an invoice batch and a room; the window opens on the last.
class CadCPSTest : public CadCpsJanelaFixture {
protected:
    // A new attendance of that type, on an insurer with a return period,
    // whose patient is typed and left; the title of the window shown, if any.
    QString entraPacienteEmRevisao(int tipo)
    {
        executa("UPDATE CONVENIO SET REVISAO = 30 WHERE CONVENIO = 10");
        abre();
        QString mostrada;
        janela->mostraRevisao = [&](QWidget* w) { mostrada = w->windowTitle(); };
        EstadoCPS::RevisaoPendente = true;
        DadosAtendimento()->CPS1->append();
        DadosAtendimento()->CPS1->fieldByName("CODIGOPLA")->setValue(tipo);
        DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(10);
        DadosAtendimento()->CPS1->fieldByName("A_DATAFAT")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        sai("w_Paciente", QStringLiteral("900"));
        janela->mostraRevisao = [](QWidget*) {};
        return mostrada;
    }
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("cadcps"), [this] {
            // Only the attendances of the test: the navigation and the counts read them all.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, MOETABEXAME, "
                    "MOETABRX, MOEDATABTOM, CONSULTA, CONSULTA1, ADCAMB, FILME, FORMULA, EMPRESA, AMBULATORIO, EMERGENCIA) "
                    "VALUES (900, 'SUS', 10, 30, 1, 2, 0, 5, 6, 5, 5, 5, 80, 100, 'S', 10, 0, 1, 'S', 'S')");
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO) VALUES (901, 'PARTICULAR', 13, 0)");
            executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO, MEDICOPADRAO) VALUES (902, 'VIDA PLENA', 1, 30, 900)");
            executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DRA. PADRAO', 'S')");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MATRICULA, ENDERECO, IDENTIDADE) VALUES (900, 'JOAO MENOR', 'M', '2009-06-01', 'CART900', 'RUA A', 'MG900')");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (901, 'ANA INTERNADA', 'F', '1950-01-01', 'RUA B', 'MG901')");
            executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (900, 'ALA NORTE', 'S')");
            executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (900, 900, 'LEITO 900', 'S')");
            insereCPS(900, 900, 900, 2, QDate(2026, 3, 10));
            insereCPS(901, 901, 901, 3, QDate::currentDate().addDays(-2));
            executa("UPDATE CPS1 SET A_ALA = 900, A_LEITO = 900 WHERE CODIGOCPS = 901");
            insereCPS(902, 900, 10, 1, QDate::currentDate().addDays(-10));
            executa("UPDATE CPS1 SET FATURA = 55, CONSULTORIO = '12' WHERE CODIGOCPS = 902");
            executa("SET GENERATOR GEN_CPS1 TO 902");
        });
        if (HasFatalFailure()) return;
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        // Any message a test does not expect fails it (none waits for a click).
        geral = std::make_unique<ScriptedMessages>();
    }
};

TEST_F(CadCPSTest, OpensOnTheLastAttendanceAndMovesWithTheRecordButtons)
{
    TCad_CPS& j = abre();
    EXPECT_EQ(atual(), 902);
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_EQ(s(c<QLabel>("DBText1")->text()), "JOAO MENOR");
    EXPECT_EQ(s(j.windowTitle()), "Comprovante de Prestação de Serviço (CPS)");
    clica("Button2");
    EXPECT_EQ(atual(), 901);
    clica("Button1");
    EXPECT_EQ(atual(), 1);
    clica("Button3");
    EXPECT_EQ(atual(), 900);
    clica("Button4");
    EXPECT_EQ(atual(), 902);
}

TEST_F(CadCPSTest, AWindowCreatedOnANewRowKeepsIt)
{
    // An opener appends the attendance before the window exists.
    vaiPara(1);
    DadosAtendimento()->CPS1->append();
    abre();
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Incluindo...");
    EXPECT_TRUE(c<QPushButton>("Confirmar")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Incluir")->isEnabled());
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSTest, ButtonsFollowTheEditingState)
{
    abre();
    for (const char* b : {"Incluir", "Alterar", "Excluir", "Button1", "BotaoNome", "webserviceCancela"}) EXPECT_TRUE(c<QPushButton>(b)->isEnabled()) << b;
    for (const char* b : {"Confirmar", "NaoConfirmar", "SB2", "SB3", "SpeedButton32"}) EXPECT_FALSE(c<QPushButton>(b)->isEnabled()) << b;
    // An attendance without an invoice batch can be changed.
    vaiPara(1);
    clica("Alterar");
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Editando...");
    for (const char* b : {"Confirmar", "NaoConfirmar", "SB2", "SB3", "SpeedButton32", "SpeedButton30"}) EXPECT_TRUE(c<QPushButton>(b)->isEnabled()) << b;
    for (const char* b : {"Incluir", "Alterar", "Excluir", "Button1", "Button4", "BitBtn1"}) EXPECT_FALSE(c<QPushButton>(b)->isEnabled()) << b;
    // Cancelling an edit stays on the attendance.
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    clica("NaoConfirmar");
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_EQ(atual(), 1);
    // A new row lists active wards only, and cancelling it returns to the last attendance.
    vaiPara(1);
    DadosAtendimento()->CPS1->append();
    QApplication::processEvents();
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Incluindo...");
    EXPECT_FALSE(c<QPushButton>("SpeedButton30")->isEnabled());
    EXPECT_TRUE(janela->Alas->sql().at(2).contains(QStringLiteral("ATIVO='S'")));
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    clica("NaoConfirmar");
    EXPECT_EQ(atual(), 902);
    EXPECT_TRUE(janela->Alas->sql().at(2).isEmpty());
}

TEST_F(CadCPSTest, RightsOfAUserWithoutThemKeepTheRecordButtonsAndTheAccountStatusLocked)
{
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'USUARIO 906', 'S')");
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (906, 906, 'Atendimentos Convênios', 'S', 'N', 'N')");
    sessao(906);
    TCad_CPS& j = abre();
    EXPECT_TRUE(c<QPushButton>("Incluir")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Alterar")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Excluir")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("webserviceCancela")->isEnabled());
    EXPECT_TRUE(j.SituacaoBloqueada);
    EXPECT_FALSE(j.PodeLancarContaInternamento);
    EXPECT_FALSE(c<QComboBox>("w_Situacao")->isEnabled());
    EXPECT_TRUE(c<QGroupBox>("GBAuditoria")->isHidden());
    janela.reset();
    // The administrator has them all.
    sessao(1);
    TCad_CPS& adm = abre();
    EXPECT_FALSE(adm.SituacaoBloqueada);
    EXPECT_TRUE(adm.PodeLancarContaInternamento);
    EXPECT_TRUE(c<QComboBox>("w_Situacao")->isEnabled());
    EXPECT_FALSE(c<QGroupBox>("GBAuditoria")->isHidden());
}

TEST_F(CadCPSTest, DisplayFollowsTheAttendanceTypeAndTheInsurerKind)
{
    abre();
    const auto corTopo = [this] { return ui::headerColor(c<QFrame>("PanelTop")); };
    const auto regimes = [this] {
        QStringList l;
        auto* cb = c<QComboBox>("w_TPAtend");
        for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
        return l;
    };
    // Outpatient on a TISS insurer: navy, guide fields, invoice marker and room.
    EXPECT_EQ(corTopo(), QColor(0, 0, 0x80));
    EXPECT_FALSE(regimes().contains(QStringLiteral("N-Pronto Socorro")));
    EXPECT_TRUE(c<QGroupBox>("GrupoGravidade")->isHidden());
    EXPECT_EQ(s(c<QLabel>("Label7")->text()), "Guia");
    EXPECT_FALSE(c<QWidget>("w_Autorizacao")->isHidden());
    EXPECT_EQ(s(c<QLabel>("w_NumFatura")->text()), "Fat: 55");
    EXPECT_FALSE(c<QLabel>("w_NumFatura")->isHidden());
    EXPECT_EQ(s(c<QLabel>("w_Consultorio")->text()), "Consultório: 12");
    EXPECT_TRUE(paginaVisivel("Tela1"));
    EXPECT_FALSE(paginaVisivel("TelaInternamento"));
    // Emergency on the public system: dark red, the emergency regimes, SUS fields.
    vaiPara(900);
    EXPECT_EQ(corTopo(), QColor(0xA4, 0, 0));
    // The outpatient list with the emergency's own regime before "P", each
    // item with its code.
    EXPECT_EQ(s(regimes().join(QLatin1Char('|'))),
              "0-Outros|1-Domiciliar (A)|2-Remoção (B)|C-Tratamento Seriado|4-SADT(D)|5-Consulta(Usar o P)|"
              "E-Ambulatórial Clinico|F-Ambulatório Cirurgico|G-Ambulatórial Obstetrico|N-Pronto Socorro|P-Consulta|"
              "T-Suporte Mendicamentoso|O-Ambulatório Oncologia|Q-Programa de Endocrinopatia");
    {
        auto* cb = c<QComboBox>("w_TPAtend");
        QStringList codigos;
        for (int i = 0; i < cb->count(); ++i) codigos << cb->itemData(i).toString();
        EXPECT_EQ(s(codigos.join(QLatin1Char(' '))), "0 1 2 C 4 5 E F G N P T O Q");
    }
    EXPECT_FALSE(c<QGroupBox>("GrupoGravidade")->isHidden());
    EXPECT_EQ(s(c<QLabel>("Label83")->text()), "SisReg");
    EXPECT_FALSE(c<QWidget>("BotaoBuscarAIH")->isHidden());
    EXPECT_FALSE(c<QWidget>("w_grupoSUS")->isHidden());
    EXPECT_TRUE(c<QWidget>("w_Autorizacao")->isHidden());
    EXPECT_TRUE(c<QWidget>("webServiceAutorizacao")->isHidden());
    EXPECT_TRUE(janela->GrupoSUS1->isChecked());
    EXPECT_EQ(s(c<QLabel>("w_NumFatura")->text()), "");
    EXPECT_TRUE(c<QLabel>("w_NumFatura")->isHidden());
    EXPECT_EQ(s(c<QLabel>("w_Consultorio")->text()), "");
    // Admission on private pay: green, admission regimes and pages, receipt, "NF".
    vaiPara(901);
    EXPECT_EQ(corTopo(), QColor(0, 0x80, 0));
    EXPECT_TRUE(regimes().contains(QStringLiteral("H-Internação-Clinica")));
    EXPECT_EQ(s(c<QLabel>("Label7")->text()), "NF");
    EXPECT_TRUE(c<QWidget>("w_Autorizacao")->isHidden());
    EXPECT_FALSE(c<QWidget>("w_Recibo")->isHidden());
    EXPECT_TRUE(paginaVisivel("TelaInternamento"));
    EXPECT_FALSE(paginaVisivel("Tela1"));
    EXPECT_FALSE(janela->GrupoSUS1->isChecked());
    auto* pc = c<QTabWidget>("PageControl1");
    EXPECT_EQ(s(pc->tabText(pc->indexOf(c<QWidget>("TelaInternamento")))), "Internamento - F9");
}

// The regime list is that of the row's type whichever type the row before
// had (each change of type from each other one), every item with its code.
TEST_F(CadCPSTest, TheRegimeListIsThatOfTheRowTypeWhicheverCameBefore)
{
    abre();
    const QString ambulatorio = QStringLiteral(
        "0-Outros 0|1-Domiciliar (A) 1|2-Remoção (B) 2|C-Tratamento Seriado C|4-SADT(D) 4|5-Consulta(Usar o P) 5|E-Ambulatórial Clinico E|"
        "F-Ambulatório Cirurgico F|G-Ambulatórial Obstetrico G|");
    const QString fimAmbulatorio =
        QStringLiteral("P-Consulta P|T-Suporte Mendicamentoso T|O-Ambulatório Oncologia O|Q-Programa de Endocrinopatia Q");
    const std::map<int, QString> esperada{
        {902, ambulatorio + fimAmbulatorio},                                     // outpatient
        {900, ambulatorio + QStringLiteral("N-Pronto Socorro N|") + fimAmbulatorio},   // emergency
        {901, QStringLiteral("H-Internação-Clinica H|I-Internação-Cirurgica I|J-Internação-Obstetrica J|S-Internação-SADT S|"
                             "K-Hospital dia Cirurgico K|L-Hospital Dia Clinico L|M-Hospital Dia Obstétrico M")},   // admission
    };
    for (int codigo : {902, 900, 901, 902, 901, 900, 902}) {
        vaiPara(codigo);
        auto* cb = c<QComboBox>("w_TPAtend");
        QStringList itens;
        for (int i = 0; i < cb->count(); ++i) itens << cb->itemText(i) + QLatin1Char(' ') + cb->itemData(i).toString();
        EXPECT_EQ(s(itens.join(QLatin1Char('|'))), s(esperada.at(codigo))) << codigo;
    }
}

// The account menu by insurer kind: a public-system row keeps only its own
// items (the columns' group, partner, supplier, password, change of period);
// a plain insurer shows all but the change of period; a private-pay row
// shows all and leaves the change of period as the row before left it. The
// bedside sheet is not for an outpatient visit.
TEST_F(CadCPSTest, TheMenusItemsFollowTheInsurerKindAndTheType)
{
    abre();
    // The bedside sheet's rule, as it stands once its print exists.
    menusimpcps::marcaSemImpressao(janela->findChild<QAction*>(QStringLiteral("MFichaBeiraLeito1")), false);
    QMenu* conta = janela->MenuConta;
    const auto acao = [](QMenu* m, const char* nome) {
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String(nome)) return a;
        return static_cast<QAction*>(nullptr);
    };
    const auto visiveis = [&] {
        QStringList l;
        for (QAction* a : conta->actions())
            if (a->isVisible()) l << a->objectName();
        l.sort();
        return s(l.join(QLatin1Char(' ')));
    };
    const int todos = static_cast<int>(conta->actions().size());
    ASSERT_GT(todos, 8);
    const auto quantos = [&] {
        int n = 0;
        for (QAction* a : conta->actions()) n += a->isVisible();
        return n;
    };
    const struct {
        int codigo;
        int mostrados;   // -1: only the public system's own, named below
        bool competencia;
        bool beiraLeito;
    } casos[] = {
        {902, todos - 1, false, false},   // plain insurer, outpatient
        {900, -1, true, true},            // public system, emergency
        {901, todos, true, true},         // private pay after the public system: as it was
        {902, todos - 1, false, false},
        {901, todos - 1, false, true},    // private pay after a plain insurer: as it was
        {900, -1, true, true},
        {900, -1, true, true},            // public system after itself
    };
    for (const auto& k : casos) {
        vaiPara(k.codigo);
        if (k.mostrados < 0)
            EXPECT_EQ(visiveis(), "FornecedorNotaFiscal1 GrupoSUS1 MudarCompetncia1 Parceiro1 Senha1") << k.codigo;
        else
            EXPECT_EQ(quantos(), k.mostrados) << k.codigo;
        EXPECT_EQ(acao(conta, "MudarCompetncia1")->isVisible(), k.competencia) << k.codigo;
        EXPECT_EQ(acao(janela->PopAtendimento, "MFichaBeiraLeito1")->isVisible(), k.beiraLeito) << k.codigo;
    }
}

// Rows of other types show and hide lines of the header: once each kind has
// been shown, the pages below stay where they are from one row to the next.
TEST_F(CadCPSTest, ThePagesStayInPlaceOnceEachKindOfRowWasShown)
{
    TCad_CPS& j = abre();
    j.resize(1366, 700);
    j.show();
    QWidget* paginas = c<QWidget>("PanelMeio");
    const auto topo = [&](int codigo) {
        vaiPara(codigo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return paginas->mapTo(&j, QPoint(0, 0)).y();
    };
    std::vector<int> primeira, segunda;
    for (int codigo : {902, 900, 901}) primeira.push_back(topo(codigo));
    for (int codigo : {902, 900, 901}) segunda.push_back(topo(codigo));
    const int maisBaixo = *std::max_element(primeira.begin(), primeira.end());
    for (int y : segunda) EXPECT_EQ(y, maisBaixo);
}

TEST_F(CadCPSTest, DischargedPublicSystemStayGetsItsChargeOnce)
{
    executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TABELA, CH, CO, ATIVO, GRUPOSUS) "
            "VALUES (900, '02010300', 'DIARIA COVID PEDIATRICA', 'H', 1, 10, 0, 'S', '08')");
    // The public system prices in currency 1.
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'SUS', '2020-01-01', '2030-12-31', 1)");
    insereCPS(903, 900, 900, 7, QDate(2026, 3, 1));
    executa("UPDATE CPS1 SET CORONAVIRUS = 'C', DATASAIDA = '2026-03-05', A_CID = 'B342', A_ALA = 900, A_LEITO = 900 "
            "WHERE CODIGOCPS = 903");
    executa("SET GENERATOR GEN_CPS1 TO 903");
    abre();
    ASSERT_EQ(atual(), 903);
    const auto quantas = [this] { return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 903 AND CODIGOAMB = '02010300'").toInt(); };
    EXPECT_EQ(quantas(), 1);
    clica("Button2");
    clica("Button3");
    EXPECT_EQ(atual(), 903);
    EXPECT_EQ(quantas(), 1);
    EXPECT_EQ(s(valor("SELECT GRUPOSUS FROM CPS2 WHERE CODIGOCPS2 = 903").toString()), "08");
}

// The lists of the inner pages are read when their page comes into sight:
// a move made while a page is out of sight (its tab not chosen, or the
// page not shown for that kind of attendance) leaves its list unread, and
// choosing the page then shows the rows of the attendance now shown, not
// those of the one the page last showed. While the page is in sight its
// list follows every move, and a move by another window (the shared
// attendance dataset read on another row) is followed when the page shows.
class CadCPSPaginasTest : public CadCPSTest {
protected:
    void SetUp() override
    {
        CadCPSTest::SetUp();
        executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('Z911', 'CID DO 901', 'S')");
        executa("INSERT INTO CID (CID10, DESCR, ATIVO) VALUES ('Z933', 'CID DO 903', 'S')");
        // A second admission, after the outpatient visit 902.
        insereCPS(903, 900, 901, 3, QDate::currentDate().addDays(-1));
        executa("SET GENERATOR GEN_CPS1 TO 903");
        for (const char* sql : {"INSERT INTO CPSCONTROLE (CODIGOCPS, DETALHE) VALUES (901, 'NOTA DO 901')",
                                "INSERT INTO CPSCONTROLE (CODIGOCPS, DETALHE) VALUES (902, 'NOTA DO 902')",
                                "INSERT INTO CPSCONTROLE (CODIGOCPS, DETALHE) VALUES (902, 'OUTRA DO 902')",
                                "INSERT INTO CPSCONTROLE (CODIGOCPS, DETALHE) VALUES (903, 'NOTA DO 903')",
                                "INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB) VALUES (901, '10101012')",
                                "INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB) VALUES (902, '20202020')",
                                "INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB) VALUES (903, '30303030')",
                                "INSERT INTO CPS5 (CODIGOCPS, CID10) VALUES (901, 'Z911')",
                                "INSERT INTO CPS5 (CODIGOCPS, CID10) VALUES (903, 'Z933')"})
            executa(sql);
    }
    // Chooses the page, and the pages holding it, as the user clicks their tabs.
    void escolhe(const char* nome)
    {
        QWidget* p = c<QWidget>(nome);
        for (QWidget* w = p; w && w != janela.get(); w = w->parentWidget())
            if (auto* pc = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr); pc && pc->indexOf(w) >= 0)
                pc->setCurrentWidget(w);
        QApplication::processEvents();
    }
    // The texts of a column of a grid, as it shows them.
    std::vector<std::string> coluna(const char* grade, const char* campo)
    {
        std::vector<std::string> textos;
        auto* g = c<ui::DBGrid>(grade);
        const int col = g->dataModel() ? g->dataModel()->columnOfField(QLatin1String(campo)) : -1;
        if (col < 0) return textos;
        for (int r = 0; r < g->model()->rowCount(); ++r) textos.push_back(s(g->model()->index(r, col).data().toString().trimmed()));
        std::sort(textos.begin(), textos.end());
        return textos;
    }
    using Linhas = std::vector<std::string>;
};

TEST_F(CadCPSPaginasTest, APageShowsTheRowsOfTheAttendanceShownWhenItIsChosenAfterMovesOutOfSight)
{
    struct Caso {
        const char* pagina;
        const char* grade;
        const char* campo;
        db::Query* dados;
        Linhas de901, de902, de903;
        bool mostradaEm902;
    };
    const Caso casos[] = {
        {"tsCPSAutSol", "GridControle", "DETALHE", DadosAtendimento()->CPSControle, {"NOTA DO 901"}, {"NOTA DO 902", "OUTRA DO 902"}, {"NOTA DO 903"}, true},
        {"tsCPSAutSol", "GridSolAut", "CODIGOAMB", DadosAtendimento()->CPSAutSol, {"10101012"}, {"20202020"}, {"30303030"}, true},
        // The admission page is not shown for the outpatient visit 902.
        {"tsAcompanhante", "XEDBGrid1", "CID10", DadosProntuario()->CPS5, {"Z911"}, {}, {"Z933"}, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.pagina) + " " + k.grade);
        abre();
        vaiPara(901);
        escolhe(k.pagina);
        EXPECT_EQ(coluna(k.grade, k.campo), k.de901);
        // Another page of the window chosen: the list is not read on the moves.
        escolhe("Imagens");
        EXPECT_FALSE(k.dados->active());
        janela->Navega(3);
        ASSERT_EQ(atual(), 902);
        janela->Navega(3);
        ASSERT_EQ(atual(), 903);
        EXPECT_FALSE(k.dados->active());
        escolhe(k.pagina);
        EXPECT_EQ(coluna(k.grade, k.campo), k.de903);
        // In sight, the list follows the moves.
        janela->Navega(2);
        ASSERT_EQ(atual(), 902);
        if (k.mostradaEm902) {
            EXPECT_EQ(coluna(k.grade, k.campo), k.de902);
        }
        // Another window reads the shared attendance on another row while
        // the page is out of sight.
        escolhe("Imagens");
        vaiPara(901);
        escolhe(k.pagina);
        EXPECT_EQ(coluna(k.grade, k.campo), k.de901);
        janela.reset();
    }
}

// A list another window shows keeps following the attendance when this
// window's page of it goes out of sight.
TEST_F(CadCPSPaginasTest, AListAnotherWindowShowsKeepsFollowingTheAttendance)
{
    abre();
    vaiPara(901);
    escolhe("tsCPSAutSol");
    QWidget outra;
    auto* fonte = new db::DataSource(DadosAtendimento()->CPSControle, &outra);
    outra.show();
    escolhe("Imagens");
    janela->Navega(3);
    ASSERT_EQ(atual(), 902);
    db::Query* notas = fonte->dataSet();
    ASSERT_TRUE(notas->active());
    std::vector<std::string> lidas;
    for (notas->first(); !notas->eof(); notas->next()) lidas.push_back(s(notas->fieldByName("DETALHE")->asString()));
    std::sort(lidas.begin(), lidas.end());
    EXPECT_EQ(lidas, (Linhas{"NOTA DO 902", "OUTRA DO 902"}));
    // Closed, it stays closed while out of sight.
    outra.hide();
    escolhe("tsGeral");
    escolhe("Imagens");
    EXPECT_FALSE(notas->active());
}

TEST_F(CadCPSTest, AnAdmissionForAPatientInABedOffersToJumpToIt)
{
    abre();
    // Answering No keeps the new row.
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Paciente Já Está Internado \rCPS: 901"), ui::Answer::No);
        DadosAtendimento()->CPS1->append();
        DadosAtendimento()->CPS1->fieldByName("CODIGOPLA")->setValue(3);
        DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(10);
        sai("w_Paciente", QStringLiteral("901"));
        msgs.verifyDone();
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    }
    // Yes shows the open admission.
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja ir para a CPS"), ui::Answer::Yes);
        sai("w_Paciente", QStringLiteral("901"));
        msgs.verifyDone();
        EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
        EXPECT_EQ(atual(), 901);
    }
    // An outpatient visit never asks.
    ScriptedMessages msgs;
    DadosAtendimento()->CPS1->append();
    DadosAtendimento()->CPS1->fieldByName("CODIGOPLA")->setValue(1);
    DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(901);
    sai("w_Paciente", QStringLiteral("901"));
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSTest, PatientExitOffersNoRevisionForAttendanceTypeTen)
{
    // The attendance type is a number: type 10 is past the return-visit types, not type 1.
    const QString mostrada = entraPacienteEmRevisao(10);
    EXPECT_EQ(s(mostrada), "");
    EXPECT_TRUE(EstadoCPS::RevisaoPendente);
    DadosAtendimento()->CPS1->cancel();
}

// Type 10 sorts before "3" as text, yet as a number it is past the outpatient
// and emergency types: choosing it keeps the page shown, and leaving the
// speciality offers no return visit; type 1 does both.
TEST_F(CadCPSTest, TypeTenIsNoOutpatientTypeWhenChosenOrWhenTheSpecialityIsLeft)
{
    executa("INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (10, 'TIPO DEZ')");
    executa("UPDATE CONVENIO SET REVISAO = 30 WHERE CONVENIO = 10");
    abre();
    auto* tipos = c<QComboBox>("w_TipoAtende");
    auto* paginas = c<QTabWidget>("PageControl1");
    for (const int tipo : {10, 1}) {
        SCOPED_TRACE(tipo);
        QString mostrada;
        janela->mostraRevisao = [&](QWidget* w) { mostrada = w->windowTitle(); };
        paginas->setCurrentWidget(c<QWidget>("Tela2"));
        const int i = tipos->findData(QString::number(tipo));
        ASSERT_GE(i, 0);
        tipos->setCurrentIndex(i);
        janela->w_TipoAtendeClick();
        EXPECT_EQ(paginas->currentWidget() == c<QWidget>("Tela1"), tipo == 1);

        EstadoCPS::RevisaoPendente = true;
        db::DataSet* c1 = DadosAtendimento()->CPS1;
        c1->append();
        c1->fieldByName("CODIGOPLA")->setValue(tipo);
        c1->fieldByName("CONVENIO")->setValue(10);
        c1->fieldByName("CODIGOPAC")->setValue(900);
        c1->fieldByName("MEDRESP")->setValue(1);
        c1->fieldByName("ESPECIALIDADE")->setValue("01");
        c1->fieldByName("A_DATAFAT")->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        janela->w_EspecialidadeExit();
        EXPECT_EQ(s(mostrada), tipo == 1 ? "Atendimentos em Periodos de Revisão" : "");
        c1->cancel();
        janela->mostraRevisao = [](QWidget*) {};
    }
}

TEST_F(CadCPSTest, PatientExitTakesTheCardNumberAndShowsTheRevisionPeriod)
{
    const QString mostrada = entraPacienteEmRevisao(1);
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("MATRICULA")->asString()), "CART900");
    EXPECT_EQ(s(mostrada), "Atendimentos em Periodos de Revisão");
    EXPECT_FALSE(EstadoCPS::RevisaoPendente);
    auto* rev = janela->findChild<TEscRevisao*>();
    ASSERT_NE(rev, nullptr);
    // Patient 900 had attendance 902 ten days ago on this insurer (within 30 days); 900 was on another one.
    EXPECT_EQ(rev->ArqRevisao->fieldByName("CODIGOCPS")->asInteger(), 902);
    EXPECT_EQ(s(rev->vemdaonde), "CPS");
    // The insurer's default professional goes in on leaving the insurer (it takes outpatients).
    executa("UPDATE CONVENIO SET AMBULATORIO = 'S' WHERE CONVENIO = 902");
    DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(902);
    janela->w_ConvenioExit();
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("MEDRESP")->asInteger(), 900);
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(CadCPSTest, DeleteIsRefusedWhileAnythingDependsOnTheAttendance)
{
    const struct {
        const char* preparo;
        const char* desfaz;
        const char* texto;
    } casos[] = {
        {"UPDATE CPS1 SET ATENDIMENTO = 'Queixa' WHERE CODIGOCPS = 900", "UPDATE CPS1 SET ATENDIMENTO = NULL WHERE CODIGOCPS = 900",
         "Profissional já iniciou atendimento escrito"},
        {"INSERT INTO CPSIMPRESSO (INDICE, CODIGOCPS, TIPO) VALUES (900, 900, 'Receita')", "DELETE FROM CPSIMPRESSO",
         "tal como receitas"},
        {"INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB) VALUES (900, 900, '40301010')", "DELETE FROM CPS6 WHERE SEQUENCIA = 900",
         "solicitação"},
        {"INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS) VALUES (900, 900)", "DELETE FROM NOTAMED WHERE A_NOTAMED = 900",
         "Existe Prescrição para este atendimento"},
    };
    abre();
    for (const auto& caso : casos) {
        executa(QLatin1String(caso.preparo));
        vaiPara(900);
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QString::fromUtf8(caso.texto));
        clica("Excluir");
        msgs.verifyDone();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 900").toInt(), 1) << caso.texto;
        executa(QLatin1String(caso.desfaz));
    }
    // An account invoiced online is locked for a user without the invoice right.
    executa("UPDATE CPS1 SET A_SITUACAO = '3' WHERE CODIGOCPS = 900");
    janela->SituacaoBloqueada = true;
    vaiPara(900);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("C.P.S. Bloqueado!"));
    clica("Excluir");
    msgs.verifyDone();
    // A reason is required.
    janela->SituacaoBloqueada = false;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("   "));
    msgs.expect(ui::MsgKind::Error, QStringLiteral("Não é possível excluir a guia sem um motivo"));
    clica("Excluir");
    msgs.verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 900").toInt(), 1);
}

TEST_F(CadCPSTest, DeleteStoresTheReasonAndTheUserBeforeTheRowGoes)
{
    // What the row held at the moment it was deleted.
    executa("CREATE TABLE T_CPS1_EXCLUIDO (CODIGOCPS INTEGER, MOTIVO VARCHAR(200), USUARIO INTEGER)");
    executa("CREATE TRIGGER T_CPS1_EXCLUI FOR CPS1 AFTER DELETE AS BEGIN "
            "INSERT INTO T_CPS1_EXCLUIDO VALUES (OLD.CODIGOCPS, OLD.MOTIVOEXCLUSAO, OLD.A_CODIGO1); END");
    abre();
    vaiPara(900);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::No);
    clica("Excluir");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 900").toInt(), 1);
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("Paciente desistiu'; DELETE FROM CPS1; --  "));
    clica("Excluir");
    msgs.verifyDone();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 900").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1").toInt(), 3);
    EXPECT_EQ(s(valorGravado("SELECT MOTIVO FROM T_CPS1_EXCLUIDO WHERE CODIGOCPS = 900").toString()), "Paciente desistiu'; DELETE FROM CPS1; --");
    EXPECT_EQ(valorGravado("SELECT USUARIO FROM T_CPS1_EXCLUIDO WHERE CODIGOCPS = 900").toInt(), 1);
    // The window moves to the last attendance.
    EXPECT_EQ(atual(), 902);
}

// A new admission: the bed list is the chosen ward's as soon as the ward is
// chosen; saved, the bed is the admission's. Discharged by hand from the
// discharge block, the bed period closes and the bed is free again.
TEST_F(CadCPSTest, AnAdmissionTakesABedOfTheChosenWardAndIsDischargedByHand)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (901, 'ALA SUL', 'S')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (910, 901, 'LEITO 910', 'S', 0)");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO, CODIGOINT) VALUES (911, 901, 'LEITO 911', 'S', 0)");
    // The private-pay insurer takes admissions.
    executa("UPDATE CONVENIO SET INTERNAMENTO = 'S' WHERE CONVENIO = 901");
    TCad_CPS& j = abre();
    j.mostraRevisao = [](QWidget*) {};
    clica("Incluir");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    const auto escolhe = [this](const char* nome, const QVariant& codigo) {
        auto* combo = c<QComboBox>(nome);
        const int i = combo->findData(codigo.toString());
        ASSERT_GE(i, 0) << nome << " " << s(codigo.toString());
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        QApplication::processEvents();
    };
    escolhe("w_TipoAtende", 3);
    {
        // The user leaves the type with Tab: the discharge block hides while the admission is new.
        auto* tipo = c<QComboBox>("w_TipoAtende");
        QApplication::setActiveWindow(janela.get());
        tipo->setFocus();
        QApplication::processEvents();
        QTest::keyClick(tipo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_FALSE(c<QWidget>("GrupoAlta")->isVisibleTo(janela.get()));
    }
    sai("w_Convenio", QStringLiteral("901"));
    sai("w_Paciente", QStringLiteral("1"));
    sai("w_Medico", QStringLiteral("1"));
    sai("w_CodAtend", QStringLiteral("31000010"));
    sai("w_Cid10", QStringLiteral("I10"));
    escolhe("w_Ala", 901);
    // The beds of the ward just chosen, without leaving the page.
    auto* leitos = c<QComboBox>("w_Leito");
    ASSERT_EQ(leitos->count(), 2);
    EXPECT_EQ(leitos->itemData(0).toInt(), 910);
    escolhe("w_Leito", 911);
    escolhe("w_TipoAtend1", 6);
    {
        ScriptedMessages aviso;
        aviso.expect(ui::MsgKind::Warning, QStringLiteral("sem vinculação com Tratamento"));
        clica("Confirmar");
    }
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    const int cps = atual();
    EXPECT_GT(cps, 902);
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 911").toInt(), cps);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1 AND DATAFIM IS NULL").arg(cps)).toInt(), 1);
    // Saved, the admission shows its discharge block at once.
    EXPECT_TRUE(c<QWidget>("GrupoAlta")->isVisibleTo(janela.get()));

    // The discharge block has its date and time; "Preencher Alta" fills them.
    clica("Alterar");
    EXPECT_TRUE(c<QWidget>("GrupoAlta")->isVisibleTo(janela.get()));
    // The demo set's TISS exit reasons serve an insurer without a TISS version.
    EXPECT_GT(c<QComboBox>("w_MotivodaAlta")->count(), 0);
    clica("wDa_Alta");
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("DATASAIDA")->asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(s(c<ui::DBEdit>("w_DataSaida")->text()), s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(c<ui::DBEdit>("w_HoraSaida")->text().size(), 5);
    escolhe("w_Motivo", QStringLiteral("1"));
    clica("Confirmar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 911").toInt(), 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = %1 AND DATAFIM IS NULL").arg(cps)).toInt(), 0);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MOTIVO FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toString().toStdString(), "1");

    // "Limpar a Alta" empties the discharge; the lock date buttons fill and clear it.
    clica("Alterar");
    clica("SpeedButton2");
    EXPECT_TRUE(DadosAtendimento()->CPS1->fieldByName("DATASAIDA")->isNull());
    EXPECT_TRUE(DadosAtendimento()->CPS1->fieldByName("MOTIVO")->isNull());
    clica("SpeedButton53");
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("TRAVADIA")->asDateTime().date(), QDate::currentDate());
    clica("SpeedButton54");
    EXPECT_TRUE(DadosAtendimento()->CPS1->fieldByName("TRAVADIA")->isNull());
    DadosAtendimento()->CPS1->cancel();
}

// The TISS exit reasons of the discharge block follow the insurer: the public
// system's and the unversioned ones for it; an insurer's own TISS version,
// else those of every version; the unversioned ones for an insurer without one.
TEST_F(CadCPSTest, TheExitReasonsFollowTheInsurer)
{
    executa("DELETE FROM TISS114");
    for (const char* v : {"'11', 'ALTA SUS', 'SUS'", "'12', 'ALTA GERAL', NULL", "'13', 'ALTA 3.05', '3.05.00'", "'14', 'ALTA TODOS', 'Todos'"})
        executa(QStringLiteral("INSERT INTO TISS114 (CODIGO, DESCRICAO, VERSAO) VALUES (%1)").arg(QLatin1String(v)));
    abre();
    const auto codigos = [this] {
        QStringList r;
        for (janela->MotivoAltaTiss->first(); !janela->MotivoAltaTiss->eof(); janela->MotivoAltaTiss->next())
            r << janela->MotivoAltaTiss->fieldByName("CODIGO")->asString().trimmed();
        return r.join(QLatin1Char(','));
    };
    vaiPara(900);   // public system
    janela->Convmotivoaltatiss();
    EXPECT_EQ(s(codigos()), "11,12");
    vaiPara(902);   // an insurer without a TISS version
    janela->Convmotivoaltatiss();
    EXPECT_EQ(s(codigos()), "12");
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '3.05.00' WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    vaiPara(902);
    janela->Convmotivoaltatiss();
    EXPECT_EQ(s(codigos()), "13");
    executa("UPDATE CONVENIO SET VERSAO_SCHEMA = '4.01.00' WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    vaiPara(902);
    janela->Convmotivoaltatiss();
    EXPECT_EQ(s(codigos()), "14");
    EXPECT_GE(c<QComboBox>("w_MotivodaAlta")->findData(QStringLiteral("14")), 0);
}

// Deleting an admission with its reason: one unit that frees its bed, removes
// its bed periods, parts and items, and keeps the row with the reason where
// the page "Deletados" of the patient's attendances shows it. A refusal of
// the header's own rules leaves everything as it was.
TEST_F(CadCPSTest, ADeletedAttendanceKeepsItsReasonOnDeletadosAndFreesItsBed)
{
    executa("UPDATE LEITOS SET CODIGOINT = 901 WHERE LEITO = 900");
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (901, CURRENT_DATE - 2, '09:00', 900, 900)");
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, CODIGO) VALUES (901, 10, 901, CURRENT_DATE - 2, 1)");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR) VALUES (901, '31000010', 1, 1, 10, 'S')");
    insereCPS(904, 901, 901, 1, QDate::currentDate());
    executa("SET GENERATOR GEN_CPS1 TO 904");
    abre();

    // Locked by an invoice batch: the header's rule refuses, nothing changes.
    executa("UPDATE CPS1 SET FATURA = 77 WHERE CODIGOCPS = 901");
    vaiPara(901);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("Paciente desistiu"));
        msgs.expect(ui::MsgKind::Error, QStringLiteral("77"));
        clica("Excluir");
        msgs.verifyDone();
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 901").toInt(), 1);
    EXPECT_TRUE(valorGravado("SELECT MOTIVOEXCLUSAO FROM CPS1 WHERE CODIGOCPS = 901").isNull());
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 900").toInt(), 901);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 901").toInt(), 1);

    executa("UPDATE CPS1 SET FATURA = 0 WHERE CODIGOCPS = 901");
    vaiPara(901);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("Paciente desistiu da internação"));
        clica("Excluir");
        msgs.verifyDone();
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 901").toInt(), 0);
    EXPECT_EQ(valorGravado("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 900").toInt(), 0);
    for (const char* sql : {"SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 901", "SELECT COUNT(*) FROM INTER2 WHERE CODIGOINT = 901",
                            "SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 901"})
        EXPECT_EQ(valorGravado(QLatin1String(sql)).toInt(), 0) << sql;
    EXPECT_EQ(s(valorGravado("SELECT MOTIVOEXCLUSAO || '/' || CODIGO FROM X_CPS1 WHERE CODIGOCPS = 901").toString()),
              "Paciente desistiu da internação/1");

    // Another attendance of the patient shows the deleted one with its reason.
    vaiPara(904);
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setCurrentWidget(c<QWidget>("Tela2"));
    c<QTabWidget>("PageControl3")->setCurrentWidget(c<QWidget>("TabSheet7"));
    QApplication::processEvents();
    ASSERT_TRUE(janela->Deletados->active());
    bool achou = false;
    for (janela->Deletados->first(); !janela->Deletados->eof(); janela->Deletados->next())
        if (janela->Deletados->fieldByName("CODIGOCPS")->asInteger() == 901 &&
            janela->Deletados->fieldByName("MOTIVO")->asString() == QStringLiteral("Paciente desistiu da internação"))
            achou = true;
    EXPECT_TRUE(achou);
    auto* grade = c<ui::DBGrid>("GridDeletados");
    EXPECT_GE(grade->model()->rowCount(), 1);
    EXPECT_EQ(s(c<QLabel>("LabelDeletados")->text()), "Itens do Atendimento Deletados pelos usuários");
}

// A delete that fails after the header's row went (here the database refuses
// to delete the bed periods) is undone, and the window keeps showing the
// attendance instead of an empty record.
TEST_F(CadCPSTest, AFailedDeleteKeepsShowingTheAttendance)
{
    executa("INSERT INTO INTER4 (CODIGOINT, DATA, HORA, A_ALA, LEITO) VALUES (901, CURRENT_DATE - 2, '09:00', 900, 900)");
    executa("CREATE EXCEPTION E_EXCLUSAO_TESTE 'periodo preso'");
    executa("CREATE TRIGGER INTER4_EXCLUSAO_TESTE FOR INTER4 BEFORE DELETE AS BEGIN EXCEPTION E_EXCLUSAO_TESTE; END");
    abre();
    vaiPara(901);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
        msgs.expectInput(QStringLiteral("Motivo"), QStringLiteral("Paciente desistiu"));
        msgs.allowAny();
        clica("Excluir");
        EXPECT_NE(s(msgs.transcript()).find("periodo preso"), std::string::npos) << s(msgs.transcript());
    }
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = 901").toInt(), 1);
    db::DataSet* cab = DadosAtendimento()->CPS1;
    ASSERT_FALSE(cab->isEmpty());
    EXPECT_EQ(cab->fieldByName("CODIGOCPS")->asInteger(), 901);
    EXPECT_EQ(cab->state(), db::State::Browse);
}

// "Classe Risco" shows the attendance's risk classification, where only the
// professional's grading and the allergies can be changed.
TEST_F(CadCPSTest, TheRiskClassificationOpensFromTheAttendance)
{
    abre();
    vaiPara(900);
    TClasseRisco* mostrada = nullptr;
    janela->mostraClasseRisco = [&](TClasseRisco* f) { mostrada = f; };
    clica("BotaoClasseRisco");
    ASSERT_NE(mostrada, nullptr);
    EXPECT_FALSE(mostrada->Panel1->isEnabled());
    EXPECT_FALSE(mostrada->DBMemo4->isEnabled());
    EXPECT_TRUE(mostrada->DBComboBox24->isEnabled());
    EXPECT_EQ(DadosAtendimento()->CPSOBS->fieldByName("CODIGOCPS")->asInteger(), 900);
}

// The header and the account grids show times of day; the totals bar shows
// the account's totals in white on the title colour; the texts of the pages.
TEST_F(CadCPSTest, TimesTotalsAndCaptionsOfTheWindow)
{
    QStringList passos;
    struct Legendas : QObject {
        QStringList* passos;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::WindowTitleChange && o->inherits("TCad_CPS"))
                passos->append(static_cast<QWidget*>(o)->windowTitle());
            return false;
        }
    } legendas;
    legendas.passos = &passos;
    qApp->installEventFilter(&legendas);
    executa("UPDATE CPS1 SET VALORTOTAL = 1234.5, TOTALMATMED = 10, DESCONTO = 0, GLOSA = 0 WHERE CODIGOCPS = 900");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, COBRAR, DATA, HORA) "
            "VALUES (900, '31000010', 1, 1, 10, 'S', '2026-03-10', '2026-03-10 14:25:00')");
    abre();
    qApp->removeEventFilter(&legendas);
    EXPECT_TRUE(passos.contains(QStringLiteral("Abrindo Cid-10"))) << s(passos.join(QLatin1Char('|')));
    vaiPara(900);
    EXPECT_EQ(s(c<ui::DBEdit>("w_Hora")->text()), "09:00");
    auto* grade = c<ui::DBGrid>("GridProcedimento");
    const int coluna = grade->dataModel()->columnOfField(QStringLiteral("HORA"));
    ASSERT_GE(coluna, 0);
    ASSERT_GE(grade->model()->rowCount(), 1);
    EXPECT_EQ(s(grade->model()->index(0, coluna).data().toString()), "14:25");
    const QString totais = c<QLabel>("w_Total")->text();
    EXPECT_TRUE(totais.contains(QStringLiteral("Honorários: 1.234,50"))) << s(totais);
    EXPECT_TRUE(totais.contains(QStringLiteral("Mat/Med: 10,00"))) << s(totais);
    EXPECT_EQ(c<QWidget>("PanelTotais")->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(s(c<QLabel>("Label53")->text()), "ANS:Regime de Internação");
    EXPECT_EQ(s(c<QLabel>("Label62")->text()), "Campo 22 - Tipo de Internamento");
    EXPECT_EQ(s(c<QGroupBox>("GrupoAlta")->title()), " Dados da Saida do Paciente ");
}

// A window opened from the maximised attendance window comes in front and
// stays there: the attendance window maximises itself once, when it opens.
TEST_F(CadCPSTest, AWindowOpenedOverTheMaximisedAttendanceStaysInFront)
{
    ui::MainFrame moldura;
    moldura.resize(1200, 800);
    moldura.show();
    auto* atendimento = moldura.openChild<TCad_CPS>();
    ASSERT_NE(atendimento, nullptr);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QMdiSubWindow* sub = moldura.subWindow(QStringLiteral("TCad_CPS"));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    QWidget* outra = moldura.openChild(QStringLiteral("OutraJanela"), [] {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Outra"));
        return w;
    });
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QMdiArea* area = moldura.mdiArea();
    ASSERT_NE(area->activeSubWindow(), nullptr);
    EXPECT_EQ(area->activeSubWindow()->widget(), outra);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last()->widget(), outra);
    // Like every child brought forward, it is shown maximised, over the attendance.
    EXPECT_TRUE(moldura.subWindow(QStringLiteral("OutraJanela"))->isMaximized());
    moldura.hide();
}

TEST_F(CadCPSTest, ListedAttendanceOpensWithTheAliasFilter)
{
    abre();
    DadosAtendimento()->CPSPesquisa->close();
    DadosAtendimento()->CPSPesquisa->setSqlLine(3, QStringLiteral("AND CPS1.CODIGOCPS = 900"));
    DadosAtendimento()->CPSPesquisa->open();
    janela->DbAltGrid1DblClick();
    EXPECT_EQ(atual(), 900);
    EXPECT_EQ(s(c<QLabel>("DBText1")->text()), "JOAO MENOR");
}

TEST_F(CadCPSTest, TemplateMenusPrintTheTemplateText)
{
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (900, 'Ficha Simples', 'Ficha de Atendimento', 'Texto da ficha')");
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO) VALUES (901, 'Termo de Ciencia', 'Termo Geral', 'Texto do termo')");
    abre();
    ASSERT_TRUE(janela->N6Personalizado1->isVisible());
    // The demo installation's two attendance-sheet templates, then this one.
    ASSERT_EQ(janela->N6Personalizado1->menu()->actions().size(), 3);
    ASSERT_EQ(janela->PopTermo->actions().size(), 1);
    int mostradas = 0;
    janela->mostraImpressao = [&](const report::Document&) { ++mostradas; };
    janela->N6Personalizado1->menu()->actions().at(0)->trigger();
    janela->PopTermo->actions().at(0)->trigger();
    EXPECT_EQ(mostradas, 2);
    // A key that is gone.
    QAction perdido;
    perdido.setToolTip(QStringLiteral("999"));
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Modelo não encontrado"));
    janela->ImprimeModeloFicha(&perdido);
    EXPECT_EQ(mostradas, 2);
}

}  // namespace

// The reception's road through the window: include, type the header, save;
// the stored attendance gets its first account item from the main code.
TEST_F(CadCPSTest, AnOutpatientAttendanceIsRegisteredAndSavedThroughTheWindow)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    TCad_CPS& j = abre();
    j.mostraRevisao = [](QWidget*) {};
    clica("Incluir");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert);
    EXPECT_TRUE(EstadoCPS::RevisaoPendente);
    const auto escolhe = [this](const char* nome, int codigo) {
        auto* combo = c<QComboBox>(nome);
        const int i = combo->findData(codigo);
        ASSERT_GE(i, 0) << nome;
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        QApplication::processEvents();
    };
    escolhe("w_TipoAtende", 1);
    sai("w_Convenio", QStringLiteral("10"));
    sai("w_Paciente", QStringLiteral("1"));
    sai("w_Medico", QStringLiteral("1"));
    sai("w_CodAtend", QStringLiteral("31000010"));
    clica("Confirmar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    const int cps = atual();
    EXPECT_GT(cps, 902);
    EXPECT_EQ(s(c<QLabel>("Estado")->text()), "Navegando...");
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT CODIGOPAC FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toInt(), 1);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CODIGOAMB || '/' || PRINCIPAL FROM CPS2 WHERE CODIGOCPS2 = %1").arg(cps)).toString()),
              "31000010/S");
}

// While the filter is on, the record buttons move among the attendances it found.
TEST_F(CadCPSTest, RecordButtonsMoveInsideAnActiveFilter)
{
    abre();
    DadosAtendimento()->CPSPesquisa->close();
    DadosAtendimento()->CPSPesquisa->setSqlLine(3, QStringLiteral("AND CPS1.CODIGOCPS IN (1, 901) ORDER BY CPS1.CODIGOCPS"));
    DadosAtendimento()->CPSPesquisa->open();
    c<QLabel>("lbFiltro")->setText(QStringLiteral("Filtro Ativado"));
    clica("Button4");
    EXPECT_EQ(atual(), 901);
    clica("Button1");
    EXPECT_EQ(atual(), 1);
    clica("Button3");
    EXPECT_EQ(atual(), 901);
}

// An appointment's attendance as the scheduling window hands it over (row
// appended from the booking before the window shows it), saved by the
// window's own button: the booking stays on the attendance and the window
// offers the way back to the appointments.
TEST_F(CadCPSTest, AnAttendanceOpenedFromAnAppointmentIsSavedByTheWindow)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('31000010', 1, 'H', 10, 0, 'S', 'CONSULTA')");
    executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, CODIGOPAC, CONVENIO, CODIGOAMB) VALUES (930, 1, CURRENT_DATE, 1, 10, '31000010')");
    vaiPara(1);
    db::DataSet* c1 = DadosAtendimento()->CPS1;
    c1->append();
    c1->fieldByName("MARCACAO")->setValue(930);
    c1->fieldByName("CONVENIO")->setValue(10);
    c1->fieldByName("CODIGOPLA")->setValue(1);
    c1->fieldByName("CODIGOPAC")->setValue(1);
    c1->fieldByName("MEDRESP")->setValue(1);
    c1->fieldByName("PRINCIPAL")->setValue("31000010");
    TCad_CPS& j = abre();
    j.mostraRevisao = [](QWidget*) {};
    clica("Confirmar");
    ASSERT_EQ(c1->state(), db::State::Browse) << s(geral->transcript());
    const int cps = atual();
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT MARCACAO FROM CPS1 WHERE CODIGOCPS = %1").arg(cps)).toInt(), 930);
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = %1 AND CODIGOAMB = '31000010'").arg(cps)).toInt(), 1);
    EXPECT_TRUE(c<QPushButton>("SpeedButton18")->isVisible());
}

// The header names the attendance's professional and insurer beside their codes,
// also a professional registered after the window listed them.
TEST_F(CadCPSTest, HeaderNamesTheProfessionalAndTheInsurerBesideTheirCodes)
{
    abre();
    const QString medico1 = valorGravado(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = 1")).toString().trimmed();
    ASSERT_FALSE(medico1.isEmpty());
    EXPECT_EQ(s(c<QComboBox>("w_MedResp")->currentText()), s(medico1));
    vaiPara(900);
    EXPECT_EQ(s(c<QComboBox>("w_Convenio2")->currentText()), "SUS");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (903, 'DR. RECEM CHEGADO', 'N')");
    executa("UPDATE CPS1 SET MEDRESP = 903 WHERE CODIGOCPS = 901");
    vaiPara(901);
    EXPECT_EQ(s(c<QComboBox>("w_MedResp")->currentText()), "DR. RECEM CHEGADO");
    EXPECT_EQ(s(c<QComboBox>("w_Convenio2")->currentText()), "PARTICULAR");
    // Choosing a name writes its code.
    clica("Alterar");
    auto* combo = c<QComboBox>("w_MedResp");
    const int i = combo->findData(QStringLiteral("900"));
    ASSERT_GE(i, 0);
    combo->setCurrentIndex(i);
    Q_EMIT combo->activated(i);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName("MEDRESP")->asInteger(), 900);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Cancelar Atualizações no Registro?"), ui::Answer::Yes);
    clica("NaoConfirmar");
}

// The procedure grid shows titled columns without the keys; a column a display
// rule shows stays shown when the items are read again.
TEST_F(CadCPSTest, ProcedureGridShowsTitledColumnsAndKeepsRuleColumnsAcrossAReopen)
{
    abre();
    auto* grade = c<ui::DBGrid>("GridProcedimento");
    ui::DataSetModel* m = grade->dataModel();
    const auto titulo = [m](const char* campo) {
        const int col = m->columnOfField(QLatin1String(campo));
        return col < 0 ? std::string("(ausente)") : s(m->headerData(col, Qt::Horizontal).toString());
    };
    EXPECT_EQ(titulo("NOMEPROCEDIMENTO"), "Procedimento");
    EXPECT_EQ(titulo("A_NOME"), "Profissional");
    EXPECT_EQ(titulo("QUANTIDADE"), "Qtde");
    EXPECT_EQ(titulo("INDICE"), "(ausente)");
    EXPECT_EQ(titulo("CODIGOCPS2"), "(ausente)");
    const auto oculta = [grade, m](const char* campo) { return grade->isColumnHidden(m->columnOfField(QLatin1String(campo))); };
    EXPECT_TRUE(oculta("AIH_APRES"));
    vaiPara(900);  // public-system insurer: its columns show
    EXPECT_FALSE(oculta("AIH_APRES"));
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    QApplication::processEvents();
    EXPECT_FALSE(oculta("AIH_APRES"));
    EXPECT_FALSE(oculta("NOMEPROCEDIMENTO"));
    vaiPara(902);
    EXPECT_TRUE(oculta("AIH_APRES"));
}

// Each lookup of the header opens its list and writes the row chosen into
// its field, with the name beside the code.
TEST_F(CadCPSTest, EachLookupOfTheHeaderOpensItsListAndFillsItsField)
{
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('10101012', 1, 'H', 10, 0, 'S', 'CONSULTA EM CONSULTORIO')");
    // The lists show patients with an insurer and professionals with a speciality.
    executa("UPDATE PACIENTE SET CONVENIO = 10 WHERE CODIGOPAC = 900");
    executa("UPDATE MEDICOS SET ESPECIAL = '02' WHERE A_MEDICOS = 900");
    TCad_CPS& j = abre();
    j.mostraRevisao = [](QWidget*) {};
    vaiPara(1);
    clica("Alterar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Edit);
    geral->allowAny();
    const auto campo = [](const char* nome) { return DadosAtendimento()->CPS1->fieldByName(QLatin1String(nome))->asString().trimmed(); };
    const auto texto = [this](const char* nome) { return s(c<QLabel>(nome)->text()); };

    // "Busca Paciente": the patient list, searched by name.
    bool visto = false;
    quandoModal<TConsultaListaPac>(visto, [](TConsultaListaPac* l) {
        l->w_Busca->setText(QStringLiteral("JOAO"));
        l->BuscaNome();
        EXPECT_TRUE(l->Query1->locate(QStringLiteral("A_NOME"), {QStringLiteral("JOAO MENOR")}));
        QTest::mouseClick(l->BitBtn1, Qt::LeftButton);
    });
    clica("SB2");
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("CODIGOPAC")), "900");
    EXPECT_EQ(texto("DBText1"), "JOAO MENOR");
    EXPECT_EQ(s(c<QLineEdit>("w_Paciente")->text()), "900");

    // F1 in the patient field opens the same list; cancelled, nothing changes.
    visto = false;
    quandoModal<TConsultaListaPac>(visto, [](TConsultaListaPac* l) { l->reject(); });
    c<QLineEdit>("w_Paciente")->setFocus();
    QTest::keyClick(c<QLineEdit>("w_Paciente"), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("CODIGOPAC")), "900");

    // The main procedure, from the procedures of the insurer's tables.
    visto = false;
    quandoModal<TConsultaProc>(visto, [](TConsultaProc* p) {
        EXPECT_TRUE(p->Query1->locate(QStringLiteral("A_CODAMB"), {QStringLiteral("10101012")}));
        QTest::mouseClick(p->BitBtn1, Qt::LeftButton);
    });
    clica("SB1");
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("PRINCIPAL")), "10101012");
    EXPECT_EQ(texto("w_NomePrincipal"), "CONSULTA EM CONSULTORIO");

    // The professional.
    visto = false;
    quandoModal<TConsultaMedicos>(visto, [](TConsultaMedicos* m) {
        m->w_Busca->setText(QStringLiteral("DRA"));
        m->Busca();
        EXPECT_TRUE(m->Query1->locate(QStringLiteral("A_NOME"), {QStringLiteral("DRA. PADRAO")}));
        QTest::mouseClick(m->BitBtn1, Qt::LeftButton);
    });
    clica("SB5");
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("MEDRESP")), "900");
    EXPECT_EQ(s(c<QComboBox>("w_MedResp")->currentText()), "DRA. PADRAO");

    // The diagnosis: the button and F1 in the field.
    visto = false;
    quandoModal<TConsultaCID>(visto, [](TConsultaCID* d) {
        EXPECT_TRUE(d->CID->locate(QStringLiteral("CID10"), {QStringLiteral("I10")}));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    clica("BotaoCID10");
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("A_CID")), "I10");
    EXPECT_EQ(texto("w_NomeCid"), "HIPERTENSAO ESSENCIAL");
    visto = false;
    quandoModal<TConsultaCID>(visto, [](TConsultaCID* d) {
        EXPECT_TRUE(d->CID->locate(QStringLiteral("CID10"), {QStringLiteral("J069")}));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    });
    c<QLineEdit>("w_CidObito")->setFocus();
    QTest::keyClick(c<QLineEdit>("w_CidObito"), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("CIDOBITO")), "J069");
    EXPECT_EQ(s(campo("A_CID")), "I10");

    // The CID among those of the main procedure.
    TConsulta generica;
    setConsulta(&generica);
    visto = false;
    quandoModal<TConsulta>(visto, [](TConsulta* g) {
        EXPECT_TRUE(g->Query1->locate(QStringLiteral("CID10"), {QStringLiteral("J069")}));
        QTest::mouseClick(g->BitBtn1, Qt::LeftButton);
    });
    clica("SB_PesqCidProc");
    setConsulta(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(campo("A_CID")), "J069");
    EXPECT_EQ(texto("w_NomeCid"), "INFECCAO AGUDA VIAS AEREAS SUPERIORES");
    DadosAtendimento()->CPS1->cancel();
    delete ConsultaListaPac();
    delete ConsultaMedicos();
}

// "Paciente Novo!" opens the patient register on a new patient that comes
// back into the attendance when it is saved.
TEST_F(CadCPSTest, ANewPatientRegisteredFromTheAttendanceComesBackIntoIt)
{
    abre();
    vaiPara(1);
    clica("Alterar");
    geral->allowAny();
    clica("SB3");
    TCad_Pacientes* cadastro = Cad_Pacientes();
    ASSERT_NE(cadastro, nullptr);
    db::DataSet* p = DadosPacientes()->Paciente;
    ASSERT_EQ(p->state(), db::State::Insert);
    EXPECT_EQ(s(cadastro->w_Voltar->text()), "Cad_CPS");
    for (const auto& [nome, valor] : {std::pair{"A_NOME", "PEDRO ALVES NOVO"}, std::pair{"SEGURADO", "PEDRO ALVES NOVO"}, std::pair{"SEXO", "M"}, std::pair{"ENDERECO", "RUA C"},
                                      std::pair{"IDENTIDADE", "MG4321"}, std::pair{"CONVENIO", "10"}})
        p->fieldByName(QLatin1String(nome))->setAsString(QLatin1String(valor));
    p->fieldByName(QStringLiteral("NASC"))->setValue(QDateTime(QDate(1980, 1, 2), QTime(0, 0)));
    ui::runGuarded([cadastro] { cadastro->ActGravarExecute(); });
    ASSERT_EQ(p->state(), db::State::Browse) << s(geral->transcript());
    const int novo = valorGravado(QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE A_NOME = 'PEDRO ALVES NOVO'")).toInt();
    ASSERT_GT(novo, 0);
    EXPECT_EQ(DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger(), novo);
    EXPECT_EQ(s(c<QLabel>("DBText1")->text()), "PEDRO ALVES NOVO");
    DadosAtendimento()->CPS1->cancel();
}

// The two "Disca" buttons beside the patient: the first opens the patient
// list, the second a new patient in the register; like the buttons they
// stand beside, only while the attendance is being typed.
TEST_F(CadCPSTest, DiscaButtonsOpenThePatientListAndANewPatient)
{
    abre();
    vaiPara(1);
    for (const char* b : {"SpeedButton15", "SpeedButton16"}) ASSERT_NE(janela->findChild<QPushButton*>(QLatin1String(b)), nullptr) << b;
    for (const char* b : {"SpeedButton15", "SpeedButton16"}) {
        EXPECT_EQ(s(c<QPushButton>(b)->text()), "Disca") << b;
        EXPECT_FALSE(c<QPushButton>(b)->isEnabled()) << b;
    }
    clica("Alterar");
    geral->allowAny();
    for (const char* b : {"SpeedButton15", "SpeedButton16"}) EXPECT_TRUE(c<QPushButton>(b)->isEnabled()) << b;
    bool visto = false;
    quandoModal<TConsultaListaPac>(visto, [](TConsultaListaPac* l) { l->reject(); });
    clica("SpeedButton15");
    EXPECT_TRUE(visto);
    clica("SpeedButton16");
    TCad_Pacientes* cadastro = Cad_Pacientes();
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(DadosPacientes()->Paciente->state(), db::State::Insert);
    EXPECT_EQ(s(cadastro->w_Voltar->text()), "Cad_CPS");
    DadosPacientes()->Paciente->cancel();
    DadosAtendimento()->CPS1->cancel();
    delete ConsultaListaPac();
}

// The keys the captions name: F7 and F12 while the attendance is shown.
TEST_F(CadCPSTest, TheFunctionKeysOfTheCaptionsWork)
{
    abre();
    auto* paginas = c<QTabWidget>("PageControl1");
    paginas->setCurrentWidget(c<QWidget>("Tela2"));
    QApplication::setActiveWindow(janela.get());
    c<QPushButton>("Incluir")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    EXPECT_EQ(paginas->currentWidget(), c<QWidget>("Tela1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    EXPECT_EQ(paginas->currentWidget(), c<QWidget>("Tela2"));
    bool visto = false;
    quandoModal<QDialog>(visto, [](QDialog* d) {
        EXPECT_EQ(s(d->metaObject()->className()), "TAuditoria");
        d->reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_TRUE(visto);
}

// Moving between two attendances of one kind shows and hides nothing: the
// display of a row decides each control once (a control hidden by one rule
// and shown by a later one was hidden and shown on every move). A move to
// an attendance of another insurer kind still shows what that kind shows.
// The totals bar shows the totals of the row the move read, without reading
// them again.
TEST_F(CadCPSTest, AMoveShowsAndHidesOnlyWhatChangesAndTakesTheTotalsFromTheRow)
{
    insereCPS(903, 900, 10, 1, QDate::currentDate().addDays(-9));
    insereCPS(904, 900, 10, 1, QDate::currentDate().addDays(-8));
    insereCPS(905, 900, 900, 1, QDate::currentDate().addDays(-7));
    executa("UPDATE CPS1 SET VALORTOTAL = 321.5, TOTALMATMED = 7 WHERE CODIGOCPS = 904");
    executa("SET GENERATOR GEN_CPS1 TO 905");
    abre();
    vaiPara(903);
    QStringList trocas;
    struct Trocas : QObject {
        QStringList* trocas;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // (Qt's own parts, such as a scroll area's bars, follow the sizes.)
            if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && !o->objectName().startsWith(QLatin1String("qt_")))
                trocas->append(o->objectName() + (e->type() == QEvent::ShowToParent ? QStringLiteral("+") : QStringLiteral("-")));
            return false;
        }
    } filtro;
    filtro.trocas = &trocas;
    qApp->installEventFilter(&filtro);
    janela->Navega(3);
    qApp->removeEventFilter(&filtro);
    ASSERT_EQ(atual(), 904);
    EXPECT_TRUE(trocas.isEmpty()) << s(trocas.join(QLatin1Char(' ')));
    EXPECT_FALSE(DadosAtendimento()->CPSTOTAL->active());
    const QString totais = c<QLabel>("w_Total")->text();
    EXPECT_TRUE(totais.contains(QStringLiteral("Honorários: 321,50"))) << s(totais);
    EXPECT_TRUE(totais.contains(QStringLiteral("Mat/Med: 7,00"))) << s(totais);
    EXPECT_TRUE(c<QWidget>("BotaoBuscarAIH")->isHidden());
    EXPECT_FALSE(c<QWidget>("w_Autorizacao")->isHidden());
    // To the public-system insurer: its fields show, the authorisation's go.
    janela->Navega(3);
    ASSERT_EQ(atual(), 905);
    EXPECT_FALSE(c<QWidget>("BotaoBuscarAIH")->isHidden());
    EXPECT_TRUE(c<QWidget>("w_Autorizacao")->isHidden());
    EXPECT_FALSE(c<QWidget>("w_grupoSUS")->isHidden());
    janela->Navega(2);
    ASSERT_EQ(atual(), 904);
    EXPECT_TRUE(c<QWidget>("BotaoBuscarAIH")->isHidden());
    EXPECT_FALSE(c<QWidget>("w_Autorizacao")->isHidden());
    EXPECT_TRUE(c<QWidget>("w_grupoSUS")->isHidden());
}

namespace {
QStringList* cadCpsExecutados = nullptr;
void cadCpsGuardaComando(QtMsgType, const QMessageLogContext& ctx, const QString& texto)
{
    if (cadCpsExecutados && QLatin1String(ctx.category) == QLatin1String("tav.sql") && texto.startsWith(QLatin1String("execute")))
        cadCpsExecutados->append(texto);
}
// The statements `passo` runs, as the database layer traces them.
QStringList cadCpsComandosDe(const std::function<void()>& passo)
{
    QStringList executados;
    cadCpsExecutados = &executados;
    QLoggingCategory::setFilterRules(QStringLiteral("tav.sql.info=true"));
    const QtMessageHandler anterior = qInstallMessageHandler(cadCpsGuardaComando);
    SGBD()->Fatura->setTrace(true);
    passo();
    SGBD()->Fatura->setTrace(false);
    qInstallMessageHandler(anterior);
    QLoggingCategory::setFilterRules(QString());
    cadCpsExecutados = nullptr;
    return executados;
}
}  // namespace

// A move reads the attendance and then, straight after, the patient it names,
// before the rules and controls run (their work between the two reads would
// leave the database's code cold); the rules find that patient read already.
TEST_F(CadCPSTest, AMoveReadsTheAttendanceAndItsPatientOneAfterTheOther)
{
    abre();
    ASSERT_EQ(atual(), 902);
    const QStringList executados = cadCpsComandosDe([this] { janela->Navega(2); });
    ASSERT_EQ(atual(), 901);
    ASSERT_GE(executados.size(), 2);
    EXPECT_TRUE(executados[0].contains(QLatin1String("FROM CPS1"), Qt::CaseInsensitive)) << s(executados[0]);
    EXPECT_TRUE(executados[1].contains(QLatin1String("from PACIENTE"), Qt::CaseInsensitive)) << s(executados[1]);
    EXPECT_EQ(executados.filter(QStringLiteral("from PACIENTE"), Qt::CaseInsensitive).size(), 1) << s(executados.join(QLatin1Char('\n')));
    EXPECT_EQ(DadosPacientes()->Paciente->fieldByName("CODIGOPAC")->asInteger(), 901);
    EXPECT_EQ(s(c<QLabel>("DBText1")->text()), "ANA INTERNADA");
}

// An insurer of kind 2 lists its card terminals on its attendances, the
// row's own chosen ("007" as stored, not as a number); moves between
// attendances whose insurers show no terminals read none (the move away from
// the kind-2 row may still follow its insurer: the list hears of the row
// before the display rules hide the panel), and the list is read again when
// such an attendance comes back. A terminal chosen goes into the attendance,
// and the panel shown leaves the window within the screen's width.
TEST_F(CadCPSTest, TheCardTerminalsAreReadWhileTheirPanelShows)
{
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, REVISAO) VALUES (903, 'SAUDE CARTAO', 2, 0)");
    executa("INSERT INTO MAQUINETA (CONVENIO, MAQUINA) VALUES (903, '007')");
    executa("INSERT INTO MAQUINETA (CONVENIO, MAQUINA) VALUES (903, 'T2')");
    executa("INSERT INTO MAQUINETA (CONVENIO, MAQUINA) VALUES (902, 'OUTRA')");
    insereCPS(903, 900, 903, 1, QDate::currentDate().addDays(-1));
    executa("UPDATE CPS1 SET MAQUINETA = '007' WHERE CODIGOCPS = 903");
    executa("SET GENERATOR GEN_CPS1 TO 903");
    abre();
    ASSERT_EQ(atual(), 903);
    auto* combo = c<QComboBox>("w_Maquineta");
    EXPECT_FALSE(c<QWidget>("PanelMaquineta")->isHidden());
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(s(combo->currentText()), "007");
    // The window with the panel shown still fits the screen's width.
    EXPECT_LE(janela->minimumSizeHint().width(), 1366);
    const auto maquinetas = [](const QStringList& l) { return l.filter(QStringLiteral("FROM MAQUINETA"), Qt::CaseInsensitive).size(); };
    janela->Navega(2);
    const QStringList longe = cadCpsComandosDe([this] {
        janela->Navega(2);
        janela->Navega(2);
    });
    ASSERT_EQ(atual(), 900);
    EXPECT_TRUE(c<QWidget>("PanelMaquineta")->isHidden());
    EXPECT_EQ(maquinetas(longe), 0) << s(longe.join(QLatin1Char('\n')));
    const QStringList volta = cadCpsComandosDe([this] { janela->Navega(4); });
    ASSERT_EQ(atual(), 903);
    EXPECT_EQ(maquinetas(volta), 1) << s(volta.join(QLatin1Char('\n')));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(s(combo->currentText()), "007");
    combo->setCurrentIndex(1);
    Q_EMIT combo->activated(1);
    EXPECT_EQ(s(DadosAtendimento()->CPS1->fieldByName("MAQUINETA")->asString()), "T2");
    DadosAtendimento()->CPS1->cancel();
}

// The plan list is the attendance's insurer's, in code order. A move to an
// attendance of another insurer reads its plans once: the shared plans list
// follows the shared insurer and the window lists the rows it has just
// read. Read earlier, or for another insurer, the shared list is not taken.
TEST_F(CadCPSTest, ThePlanListIsTheAttendancesInsurersReadOnce)
{
    executa("DELETE FROM CONVPLANO WHERE CONVENIO IN (10, 900, 901)");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (902, 10, 'BRONZE')");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (901, 10, 'OURO')");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (907, 901, 'PARTICULAR UNICO')");
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (909, 900, 'SUS A')");
    executa("UPDATE CPS1 SET PLANO = '902' WHERE CODIGOCPS = 902");
    abre();
    ASSERT_EQ(atual(), 902);
    auto* combo = c<QComboBox>("w_Plano");
    const auto itens = [combo] {
        QStringList l;
        for (int i = 0; i < combo->count(); ++i) l << combo->itemText(i);
        return s(l.join(QLatin1Char('|')));
    };
    EXPECT_EQ(itens(), "901-OURO|902-BRONZE");
    EXPECT_EQ(s(combo->currentText()), "902-BRONZE");
    const QStringList lidos = cadCpsComandosDe([this] { janela->Navega(2); });
    ASSERT_EQ(atual(), 901);
    EXPECT_EQ(lidos.filter(QStringLiteral("FROM CONVPLANO"), Qt::CaseInsensitive).size(), 1) << s(lidos.join(QLatin1Char('\n')));
    EXPECT_EQ(itens(), "907-PARTICULAR UNICO");
    // Another window stood the shared insurer on the private-pay insurer
    // before another station added a plan to it: the shared list, read
    // then, is not taken; the window reads that insurer's plans itself.
    janela->Navega(3);
    ASSERT_EQ(atual(), 902);
    db::Query* convenios = DadosConvenios()->Convenio;
    convenios->locate(QStringLiteral("CONVENIO"), {901});
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO) VALUES (908, 901, 'NOVO')");
    janela->Navega(2);
    ASSERT_EQ(atual(), 901);
    EXPECT_EQ(itens(), "907-PARTICULAR UNICO|908-NOVO");
    // Another window stands the shared insurer on the public system's and
    // holds its notices: the shared list keeps that insurer's plans while the
    // attendance's insurer, typed again, lists its own.
    convenios->locate(QStringLiteral("CONVENIO"), {900});
    ASSERT_EQ(DadosConvenios()->ConvPlano->openedParam(QStringLiteral("CONVENIO")).toInt(), 900);
    convenios->disableControls();
    DadosAtendimento()->CPS1->edit();
    DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(10);
    EXPECT_EQ(DadosConvenios()->ConvPlano->openedParam(QStringLiteral("CONVENIO")).toInt(), 900);
    EXPECT_EQ(itens(), "901-OURO|902-BRONZE");
    convenios->enableControls();
    // Nor is a shared list closed meanwhile.
    DadosConvenios()->ConvPlano->close();
    DadosAtendimento()->CPS1->fieldByName("CONVENIO")->setValue(901);
    EXPECT_EQ(itens(), "907-PARTICULAR UNICO|908-NOVO");
    DadosAtendimento()->CPS1->cancel();
    DadosConvenios()->ConvPlano->open();
}

// The invoice marker, the room and the record buttons of one kind of row
// keep their place: moving between two attendances of one type and insurer
// that differ in them lays out none of the header's panels nor the record
// buttons, and each still shows what its row holds.
TEST_F(CadCPSTest, AMoveBetweenRowsOfOneKindLaysOutNoHeaderPanel)
{
    insereCPS(903, 900, 10, 3, QDate::currentDate().addDays(-9));
    insereCPS(904, 900, 10, 3, QDate::currentDate().addDays(-8));
    executa("UPDATE CPS1 SET FATURA = 7, CONSULTORIO = '3' WHERE CODIGOCPS = 904");
    executa("SET GENERATOR GEN_CPS1 TO 904");
    TCad_CPS& j = abre();
    j.resize(1366, 700);
    vaiPara(903);
    // Each text once, as the window would have shown them before.
    janela->Navega(3);
    janela->Navega(2);
    // Then the window settles: a layout request posted while the requests
    // are sent waits for the next sending (the header, laid out after the
    // window, asks the window again), so they are sent until none is left.
    struct Contador : QObject {
        int pedidos = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest) ++pedidos;
            return false;
        }
    } contador;
    qApp->installEventFilter(&contador);
    for (int rodada = 0; rodada < 10; ++rodada) {
        contador.pedidos = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (contador.pedidos == 0) break;
    }
    qApp->removeEventFilter(&contador);
    ASSERT_EQ(contador.pedidos, 0) << "the window never settles";
    ASSERT_EQ(atual(), 903);
    QStringList pedidos;
    struct Pedidos : QObject {
        QStringList* pedidos;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::LayoutRequest) pedidos->append(o->objectName());
            return false;
        }
    } filtro;
    filtro.pedidos = &pedidos;
    for (const char* painel : {"PanelTop", "Panel12", "PanelCPS1", "PanelBottom"}) c<QWidget>(painel)->installEventFilter(&filtro);
    const auto move = [&](int tipo) {
        janela->Navega(tipo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    move(3);
    ASSERT_EQ(atual(), 904);
    EXPECT_TRUE(c<QLabel>("w_NumFatura")->isVisible());
    EXPECT_TRUE(c<QWidget>("ImagemEnviado")->isVisible());
    EXPECT_EQ(s(c<QLabel>("w_NumFatura")->text()), "Fat: 7");
    EXPECT_EQ(s(c<QLabel>("w_Consultorio")->text()), "Consultório: 3");
    move(2);
    ASSERT_EQ(atual(), 903);
    EXPECT_FALSE(c<QLabel>("w_NumFatura")->isVisible());
    EXPECT_FALSE(c<QWidget>("ImagemEnviado")->isVisible());
    EXPECT_EQ(s(c<QLabel>("w_Consultorio")->text()), "");
    EXPECT_TRUE(pedidos.isEmpty()) << s(pedidos.join(QLatin1Char(' ')));
    // The window still fits the screen's width.
    EXPECT_LE(j.minimumSizeHint().width(), 1366);
}

// A row that hides or shows the header's lines of fields (the private-pay
// insurer hides the authorisation's, the TISS insurer shows them) closes the
// header up or opens it as the move ends: every control of the header is
// where it stays once the event loop has run, and the line of buttons below
// the fields sits higher on the row without them.
TEST_F(CadCPSTest, AMoveThatClosesUpTheHeaderLeavesItLaidOut)
{
    TCad_CPS& j = abre();
    j.resize(1366, 700);
    vaiPara(901);
    QWidget* cabecalho = c<QWidget>("PanelCPS1");
    const auto lugares = [&] {
        std::map<std::string, std::pair<QPoint, QSize>> r;
        for (QWidget* w : cabecalho->findChildren<QWidget*>())
            if (w->isVisible() && !w->objectName().isEmpty()) r[s(w->objectName())] = {w->mapTo(&j, QPoint(0, 0)), w->size()};
        return r;
    };
    std::map<int, int> botoes;   // per attendance, the top of the line of buttons in the window
    for (const auto& [movimento, codigo] : std::vector<std::pair<int, int>>{{3, 902}, {2, 901}, {3, 902}}) {
        janela->Navega(movimento);
        ASSERT_EQ(atual(), codigo);
        const auto aoMover = lugares();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_TRUE(aoMover == lugares()) << codigo;
        botoes[codigo] = c<QWidget>("Label83")->mapTo(&j, QPoint(0, 0)).y();
        EXPECT_EQ(c<QWidget>("w_Autorizacao")->isVisible(), codigo == 902);
    }
    EXPECT_LT(botoes[901], botoes[902]);
}

// The header's line of buttons stays where the user expects it whichever
// lines of fields the row shows above it: right under the last line shown
// (at the top of the panel when the row shows none), lined up with the
// fields on the left, its controls 3 pixels apart; when the row closes the
// header up and when the next opens it again.
TEST_F(CadCPSTest, TheLineOfButtonsSitsRightUnderTheFieldsTheRowShows)
{
    TCad_CPS& j = abre();
    j.resize(1366, 700);
    vaiPara(900);
    QWidget* painel = c<QWidget>("Panel25");
    auto* grade = qobject_cast<QGridLayout*>(painel->layout());
    auto* linha = painel->findChild<QBoxLayout*>(QStringLiteral("lay_P25Acoes"));
    ASSERT_TRUE(grade && linha);
    const auto noPainel = [&](QWidget* w) { return QRect(w->mapTo(painel, QPoint(0, 0)), w->size()); };
    // The panel's content: inside its frame, 3 pixels in at the sides, 2 at
    // the top (the header's rows sit close together, 2 pixels apart).
    const QRect dentro = painel->contentsRect().adjusted(3, 2, -3, -2);
    // The private-pay admission shows no line of fields, the TISS insurer's
    // outpatient both; the public-system emergency shows a part of one.
    for (const auto& [movimento, codigo] : std::vector<std::pair<int, int>>{{3, 901}, {3, 902}, {2, 901}, {2, 900}, {3, 901}, {3, 902}}) {
        janela->Navega(movimento);
        ASSERT_EQ(atual(), codigo);
        int fimDosCampos = -1;
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < grade->columnCount(); ++col)
                if (QLayoutItem* item = grade->itemAtPosition(r, col))
                    for (QWidget* w : painel->findChildren<QWidget*>())
                        if (w->isVisible() && (item->widget() == w || (item->layout() && item->layout()->indexOf(w) >= 0)))
                            fimDosCampos = std::max(fimDosCampos, noPainel(w).bottom());
        const bool comCampos = fimDosCampos >= 0;
        if (codigo != 900) ASSERT_EQ(comCampos, codigo == 902);
        std::vector<QRect> controles;
        for (int i = 0; i < linha->count(); ++i)
            if (QWidget* w = linha->itemAt(i)->widget(); w && w->isVisible()) controles.push_back(noPainel(w));
        ASSERT_GE(controles.size(), 2u) << codigo;
        std::sort(controles.begin(), controles.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
        int topo = controles.front().top();
        for (const QRect& r : controles) topo = std::min(topo, r.top());
        EXPECT_EQ(topo, comCampos ? fimDosCampos + 1 + 2 : dentro.top()) << codigo;
        EXPECT_EQ(controles.front().left(), dentro.left()) << codigo;
        for (std::size_t i = 1; i < controles.size(); ++i) EXPECT_EQ(controles[i].left(), controles[i - 1].right() + 1 + 3) << codigo << " " << i;
    }
}

// The tabs of an inner tab widget out of sight (its page not chosen, or the
// window hidden) are set when it comes into sight, to what the row shown
// then wants.
TEST_F(CadCPSTest, TheTabsOfATabWidgetOutOfSightFollowTheRowWhenItComesIntoSight)
{
    TCad_CPS& j = abre();
    // The bed page stays for the emergency too.
    j.xLeitoEmergencia = QStringLiteral("S");
    auto* paginas = c<QTabWidget>("PageControl1");
    auto* internas = c<QTabWidget>("PageControl5");
    const auto abas = [&] {
        std::string r;
        for (const char* nome : {"tsAcompanhante", "tsNutricao", "tsMedAcomp", "TabSheet8"})
            if (internas->isTabVisible(internas->indexOf(c<QWidget>(nome)))) r += (r.empty() ? "" : " ") + std::string(nome);
        return r;
    };
    const auto escolhe = [&](const char* pagina) {
        paginas->setCurrentWidget(c<QWidget>(pagina));
        QApplication::processEvents();
    };
    const auto moveOculta = [&](int codigo) {
        j.hide();
        vaiPara(codigo);
        j.show();
        QApplication::processEvents();
    };
    const std::string admissao = "tsAcompanhante tsNutricao tsMedAcomp TabSheet8";
    const std::string emergencia = "tsAcompanhante";
    vaiPara(901);
    escolhe("TelaInternamento");
    EXPECT_EQ(abas(), admissao);
    // Moved past on another page.
    escolhe("Tela2");
    vaiPara(900);
    EXPECT_FALSE(internas->isVisible());
    escolhe("TelaInternamento");
    EXPECT_EQ(abas(), emergencia);
    // Moved past with the window hidden, the bed page still chosen.
    moveOculta(901);
    EXPECT_EQ(paginas->currentWidget(), c<QWidget>("TelaInternamento"));
    EXPECT_EQ(abas(), admissao);
    moveOculta(900);
    EXPECT_EQ(abas(), emergencia);
    EXPECT_TRUE(internas->currentIndex() >= 0 && internas->isTabVisible(internas->currentIndex()));
}

// Between outpatient and inpatient rows the main bar's tabs change together
// (the outpatient account goes, the admission and its account come, the bed
// page is renamed) and the bar is placed once after: it shows the row's
// pages by their names and is as wide as the tabs it shows.
TEST_F(CadCPSTest, TheMainTabsFollowTheRowTypeBackAndForthAndTheBarFitsThem)
{
    // An admission of a known internment type shows its account page too.
    executa("UPDATE CPS1 SET TIPOATEND1 = '1' WHERE CODIGOCPS = 901");
    TCad_CPS& j = abre();
    j.PodeLancarContaInternamento = true;
    j.resize(1366, 700);
    QApplication::processEvents();
    auto* pc = c<ui::PageControl>("PageControl1");
    QTabBar* barra = pc->pageBar();
    const auto abas = [&] {
        std::string r;
        for (const char* nome : {"Tela1", "TelaInternamento", "Tela3"}) {
            const int i = pc->indexOf(c<QWidget>(nome));
            if (pc->isTabVisible(i)) r += (r.empty() ? "" : " | ") + s(pc->tabText(i));
        }
        return r;
    };
    const std::string ambulatorio = "Conta-F7";
    const std::string internamento = "Internamento - F9 | Conta-F10";
    vaiPara(900);
    ASSERT_EQ(abas(), ambulatorio);
    // The move (Navega: 3 the next, 2 the one before) and where it lands;
    // the bar is checked as the move leaves it, before the event loop runs.
    const struct {
        int movimento;
        int codigo;
        std::string abas;
    } casos[] = {{3, 901, internamento}, {3, 902, ambulatorio}, {2, 901, internamento}, {2, 900, ambulatorio}, {3, 901, internamento}};
    for (const auto& [movimento, codigo, esperado] : casos) {
        j.Navega(movimento);
        ASSERT_EQ(atual(), codigo);
        EXPECT_EQ(abas(), esperado) << codigo;
        EXPECT_EQ(barra->width(), barra->sizeHint().width()) << codigo;
        for (int i = 0; i < barra->count(); ++i)
            if (barra->isTabVisible(i)) EXPECT_TRUE(barra->rect().contains(barra->tabRect(i))) << codigo << " " << s(barra->tabText(i));
    }
}

// On a page that scrolls the controls a row hides keep their place: moving
// between outpatient and inpatient rows shows and hides some of the general
// page's fields, and every field that shows on both rows stays where it was.
TEST_F(CadCPSTest, TheFieldsOfAScrollingPageStayInPlaceWhileARowHidesOthers)
{
    TCad_CPS& j = abre();
    j.resize(1366, 700);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("Tela2"));
    c<QTabWidget>("PageControl3")->setCurrentWidget(c<QWidget>("tsGeral"));
    QWidget* pagina = c<QWidget>("tsGeral");
    // Where each named field in sight lies on the page.
    const auto lugares = [&](int codigo) {
        vaiPara(codigo);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        std::map<std::string, std::pair<int, int>> r;
        for (QWidget* w : pagina->findChildren<QWidget*>())
            if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                const QPoint p = w->mapTo(pagina, QPoint(0, 0));
                r[s(w->objectName())] = {p.x(), p.y()};
            }
        return r;
    };
    const auto ambulatorio = lugares(902);
    const auto internamento = lugares(901);
    // The rows differ in what they show there.
    ASSERT_EQ(ambulatorio.count("DBEdit21"), 1u);
    ASSERT_EQ(internamento.count("DBEdit21"), 0u);
    ASSERT_EQ(internamento.count("GrupoIntOutros"), 1u);
    ASSERT_EQ(ambulatorio.count("GrupoIntOutros"), 0u);
    const auto deNovo = lugares(902);
    int comuns = 0;
    for (const auto& [nome, lugar] : internamento)
        if (const auto a = ambulatorio.find(nome); a != ambulatorio.end()) {
            ++comuns;
            EXPECT_EQ(lugar, a->second) << nome;
        }
    EXPECT_GT(comuns, 10);
    EXPECT_EQ(deNovo, ambulatorio);
}

// The window's names lead to the control that bears the name now: one made
// after another went, one renamed away, a name read from a buffer reused for
// another name, a name asked for as another type.
TEST_F(CadCPSTest, ANameLeadsToTheControlThatBearsItNow)
{
    TCad_CPS& j = abre();
    const char* nome = "cadCpsTesteRotulo";
    auto* primeiro = new QLabel(&j);
    primeiro->setObjectName(QLatin1String(nome));
    EXPECT_EQ(j.controle<QLabel>(nome), primeiro);
    delete primeiro;
    EXPECT_EQ(j.controle<QLabel>(nome), nullptr);
    auto* segundo = new QLabel(&j);
    segundo->setObjectName(QLatin1String(nome));
    EXPECT_EQ(j.controle<QLabel>(nome), segundo);
    segundo->setObjectName(QStringLiteral("cadCpsTesteOutro"));
    auto* terceiro = new QLabel(c<QWidget>("PanelTop"));
    terceiro->setObjectName(QLatin1String(nome));
    EXPECT_EQ(j.controle<QLabel>(nome), terceiro);
    EXPECT_EQ(j.controle<QPushButton>(nome), nullptr);
    EXPECT_EQ(j.controle<QWidget>(nome), terceiro);
    char buffer[32];
    for (const char* n : {"Label7", "Label83", "w_NumFatura"}) {
        qstrcpy(buffer, n);
        EXPECT_EQ(j.controle<QLabel>(buffer), j.findChild<QLabel*>(QLatin1String(n))) << n;
    }
    delete segundo;
    delete terceiro;
}

// The coded lists show the row as the database holds it on every move: a
// value written elsewhere while the window stood on another row that shows
// the value the list held, a value left empty.
TEST_F(CadCPSTest, CodedListsShowTheRowAsTheDatabaseHoldsItOnEveryMove)
{
    executa("UPDATE CPS1 SET A_SITUACAO = '2' WHERE CODIGOCPS IN (900, 901, 902)");
    abre();
    auto* situacao = c<QComboBox>("w_Situacao");
    const auto mostrada = [&] { return situacao->currentIndex() < 0 ? std::string("-") : s(situacao->currentData().toString()); };
    ASSERT_EQ(atual(), 902);
    EXPECT_EQ(mostrada(), "2");
    const struct {
        const char* escrita;   // written elsewhere before the move, if any
        int sentido;           // the record button: 2 the previous, 3 the next
        int codigo;
        const char* esperada;
    } passos[] = {
        {nullptr, 2, 901, "2"},
        {"UPDATE CPS1 SET A_SITUACAO = '7' WHERE CODIGOCPS = 902", 3, 902, "7"},
        {"UPDATE CPS1 SET A_SITUACAO = NULL WHERE CODIGOCPS = 901", 2, 901, "-"},
        {nullptr, 2, 900, "2"},
        {"UPDATE CPS1 SET A_SITUACAO = '5' WHERE CODIGOCPS = 901", 3, 901, "5"},
    };
    for (const auto& p : passos) {
        if (p.escrita) executa(p.escrita);
        janela->Navega(p.sentido);
        QApplication::processEvents();
        ASSERT_EQ(atual(), p.codigo);
        EXPECT_EQ(mostrada(), p.esperada) << p.codigo << " " << (p.escrita ? p.escrita : "");
    }
}

namespace {

// Whether a line edit shows its whole text: the width of its text area as
// the edit paints it (the style's contents, the text margins and the edit's
// own two pixels each side) against the width of the text.
struct CadCpsEditAcesso : QLineEdit {
    using QLineEdit::initStyleOption;
};

bool cadCpsMostraInteiro(const QLineEdit* e)
{
    QStyleOptionFrame opcao;
    (e->*(&CadCpsEditAcesso::initStyleOption))(&opcao);
    QRect area = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e);
    area = area.marginsRemoved(e->textMargins());
    return e->fontMetrics().horizontalAdvance(e->text()) <= area.width() - 2 * 2;
}

}  // namespace

// The header shows the patient's code whole, codes of seven digits
// included, in a window at the screen's width and at its narrowest.
TEST_F(CadCPSTest, HeaderShowsThePatientsCodeWhole)
{
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (9999999, 'PACIENTE DE CODIGO LONGO', 'F', '1980-01-01')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (1401, 'PACIENTE 1401', 'M', '1980-01-01')");
    abre();
    // The room the code takes still leaves the window within the screen's width.
    EXPECT_LE(janela->minimumSizeHint().width(), 1366);
    auto* edit = c<QLineEdit>("w_Paciente");
    for (const int paciente : {1401, 9999999}) {
        executa(QStringLiteral("UPDATE CPS1 SET CODIGOPAC = %1 WHERE CODIGOCPS = 902").arg(paciente));
        vaiPara(902);
        for (const QSize tamanho : {QSize(1366, 700), janela->minimumSizeHint()}) {
            SCOPED_TRACE(s(QStringLiteral("%1 em %2x%3").arg(paciente).arg(tamanho.width()).arg(tamanho.height())));
            janela->resize(tamanho);
            QApplication::processEvents();
            EXPECT_EQ(s(edit->text()), s(QString::number(paciente)));
            EXPECT_TRUE(cadCpsMostraInteiro(edit)) << edit->width() << " px";
        }
    }
}
