// The scales on the record: launchers shown by switch and by the windows the
// installation has, tied to the assessment shown; the charts of the
// attendance with the record's own scores (phlebitis rows apart from the
// paediatric early-warning rows); the risks summary with the NEWS band.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/EscalasProntuario.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Fixture for the tests of the scales: user 7 is logged in, the patient is 70 and the message
// boxes are scripted. The window is not built in SetUp but by the first call of abre, so a test
// writes its parameters and rows first and opens a page afterwards. The hook set in abre notes
// which scale was asked for instead of opening it.
class EscalasNoProntuario : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("EscalasNoProntuario"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (9200, 7, "
                    "'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')");
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // The patient turned 70 ten days ago.
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {QDate::currentDate().addYears(-70).addDays(-10)});
        // Two years back is earlier than the oldest row a test here inserts, which is one year
        // old.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1", {QDateTime(QDate::currentDate().addYears(-2), QTime(0, 0))});
        Sessao().UsuarioEmUso = QStringLiteral("7");
        // The rights are read for user 7 here, so the ACESSOSM row above has to exist first.
        CarregaAcessos(7);
    }
    void TearDown() override
    {
        // The window goes before the scripted messages and the base fixture, the reverse of the
        // order in which they came up. Its hook also writes to a member of this fixture.
        janela.reset();
        mensagens.reset();
        // The session is shared state that outlives the fixture, so the next test would inherit
        // user 7.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Takes a function and not a widget because the pages exist only once the window is built in
    // here. A second call keeps the window and the patient and runs the page change again, which
    // is how rows inserted in between get read.
    void abre(QWidget* (*pagina)(TCad_Enfermagem&))
    {
        if (!janela) {
            janela = std::make_unique<TCad_Enfermagem>();
            // Writes the request down as class/attendance/assessment, with "/exige" added when an
            // assessment is required: TBRADEN on attendance 1 with assessment 41 gives
            // "TBRADEN/1/41/exige".
            janela->Escalas->mostraEscala = [this](const QString& classe, int cps, int avaliacao, bool exige) {
                aberta = classe + QLatin1Char('/') + QString::number(cps) + QLatin1Char('/') + QString::number(avaliacao) +
                         (exige ? QStringLiteral("/exige") : QString());
                return true;
            };
            janela->w_Paciente()->setText(QStringLiteral("1"));
            janela->w_PacienteChange();
            janela->w_PacienteExit();
        }
        QWidget* alvo = pagina(*janela);
        {
            // With signals blocked, setCurrentWidget does not set off the page change while the
            // two tab levels are half set. The blockers end with this block, and
            // PageControl1Change then runs once, with both in place.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
            // indexOf gives -1 for a page that is not in the inner tabs. An inner page needs its
            // outer tab TabEnfermagem selected too, or it would be current on a page that is not.
            if (janela->pagina("TabEnfermagem2")->indexOf(alvo) >= 0) {
                janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabEnfermagem"));
                janela->pagina("TabEnfermagem2")->setCurrentWidget(alvo);
            } else {
                janela->pagina("PageControl1")->setCurrentWidget(alvo);
            }
        }
        janela->PageControl1Change();
    }
    static QWidget* avaliacaoPagina(TCad_Enfermagem& j) { return j.Avaliacao; }
    static QWidget* escalasPagina(TCad_Enfermagem& j) { return j.Escalas->TabEscalas; }
    static QWidget* riscosPagina(TCad_Enfermagem& j) { return j.Escalas->TabRiscos; }
    // Inserts one result for attendance 1. The temperature goes to XOPCAO01, so a NEWS row leaves
    // its fourth answer empty: "12,96,0,,120,70,0" stores NULL in OPCAO04.
    void protocolo(int tipo, const QDateTime& quando, const QString& respostas, const QVariant& temperatura = QVariant(), int resultado = 0)
    {
        // respostas: OPCAO01..OPCAO07 separated by commas, empty for none.
        const QStringList r = respostas.split(QLatin1Char(','));
        // The position in this list is the parameter number: these four are P0 to P3 and the seven
        // answers P4 to P10. P1, the moment, fills both DATA and DATA1.
        QVariantList v{tipo, quando, resultado, temperatura};
        // Answers past the end of a short list become NULL like empty ones, so "30,95" leaves
        // OPCAO03 to OPCAO07 without a value.
        for (int i = 0; i < 7; ++i) v << (i < r.size() && !r[i].isEmpty() ? QVariant(r[i].toInt()) : QVariant());
        executa("INSERT INTO PROTOCOLOSMEDICOS (TIPO, CODIGOPAC, CODIGOCPS, DATA, USER1, DATA1, RESULTADO, XOPCAO01, OPCAO01, OPCAO02, OPCAO03, "
                "OPCAO04, OPCAO05, OPCAO06, OPCAO07) VALUES (:P0, 1, 1, :P1, 7, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P9, :P10)",
                v);
    }
    QString texto(const char* nome) { return janela->Escalas->TabRiscos->findChild<QLabel*>(QLatin1String(nome))->text(); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    QString aberta;
    // Rows dated an hour later than this are still in the past, whatever the time of day the test
    // runs.
    const QDateTime ontem = QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0));
};

TEST_F(EscalasNoProntuario, LancadoresPorChaveEJanelaEPresosAAvaliacao)
{
    // Set before abre, which builds the window.
    parametro(QStringLiteral("MORSE"), QStringLiteral("N"));
    abre(&avaliacaoPagina);
    const auto botao = [&](const char* nome) { return janela->Avaliacao->controle<QPushButton>(nome); };
    // Braden's and NEWS's windows exist; Morse is switched off.
    EXPECT_TRUE(botao("b_Braden")->isVisibleTo(janela->Avaliacao));
    EXPECT_TRUE(botao("b_tevClinico")->isVisibleTo(janela->Avaliacao));
    EXPECT_TRUE(botao("b_News")->isVisibleTo(janela->Avaliacao));
    // The window is not shown in the test, so isVisible would be false for every button.
    // isVisibleTo tells whether the button would appear if the page did.
    EXPECT_FALSE(botao("b_morse")->isVisibleTo(janela->Avaliacao));
    EXPECT_EQ(s(botao("b_Braden")->text()), "LPP / Braden");
    // The risks page still opens Morse.
    EXPECT_FALSE(janela->Escalas->TabRiscos->findChild<QPushButton*>(QStringLiteral("SpeedButton16"))->isHidden());

    // No assessment yet: the launcher passes none (the window then refuses); bronchoaspiration asks for none.
    botao("b_Braden")->click();
    EXPECT_EQ(s(aberta), "TBRADEN/1/0/exige");
    janela->Escalas->abreEscala(QStringLiteral("TAVALIABRONCO"));
    EXPECT_EQ(s(aberta), "TAVALIABRONCO/1/0");

    executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, DIETAZERO, ELIMINACAOINTES) VALUES (41, 1, :P0, 7, '1', '1')", {ontem});
    // The row was inserted directly in the database, so the page has to be opened again before the
    // launcher can pass assessment 41.
    janela->Avaliacao->abre();
    botao("b_Braden")->click();
    EXPECT_EQ(s(aberta), "TBRADEN/1/41/exige");
    // While the assessment is written the ten tied launchers wait; the others stay usable.
    ui::runGuarded([&] { janela->Avaliacao->BitBtnAvaliaEnfEditarClick(); });
    // The disabled launchers below mean something only if the edit really began.
    ASSERT_EQ(janela->Avaliacao->AvaliacaoEnf->state(), db::State::Edit);
    EXPECT_FALSE(botao("b_Braden")->isEnabled());
    EXPECT_FALSE(botao("b_Nix")->isEnabled());
    EXPECT_TRUE(botao("b_tevClinico")->isEnabled());
    EXPECT_TRUE(botao("xHUMPYDUMPY")->isEnabled());
    mensagens->verifyDone();
}

TEST_F(EscalasNoProntuario, GraficosComOsEscoresDoProntuarioEFlebiteSemPews)
{
    // NEWS: 39.0 scores 1 here; voice plus saturation 94 scores 4.
    protocolo(12, ontem, QStringLiteral("12,96,0,,120,70,0"), 39.0);
    protocolo(12, ontem.addSecs(3600), QStringLiteral("12,94,0,,120,70,1"), 37.0);
    // Phlebitis (no temperature) and a paediatric early-warning row kept under the same code.
    protocolo(20, ontem, QString(), QVariant(), 2);
    protocolo(20, ontem.addSecs(600), QStringLiteral("30,95"), 38.5, 5);
    // Barthel: every item at its best but the stairs, left empty.
    protocolo(11, ontem, QStringLiteral("10,5,5,10,10,10,10"), QVariant(), 0);
    // protocolo fills the first seven answers only. Those add up to 60, and the two 15s make 90;
    // OPCAO10, the stairs, stays NULL, and the 5 in OPCAO11 would show as 95 if it were counted.
    executa("UPDATE PROTOCOLOSMEDICOS SET OPCAO08 = 15, OPCAO09 = 15, OPCAO11 = 5 WHERE TIPO = 11");
    // Clinical thromboembolism a year ago (age 69 then): cancer alone is 3, not 4.
    executa("INSERT INTO TEV_CLINICO (INDICE, CODIGOCPS, CODIGOPAC, DATAHORA, AVALIACAOENF_ID, CANCER, USER1, DATA1) "
            "VALUES (1, 1, 1, :P0, 0, 'S', 7, :P0)",
            {QDateTime(QDate::currentDate().addYears(-1), QTime(9, 0))});
    executa("INSERT INTO TEV_CLINICO (INDICE, CODIGOCPS, CODIGOPAC, DATAHORA, AVALIACAOENF_ID, CANCER, USER1, DATA1) "
            "VALUES (2, 1, 1, :P0, 0, 'S', 7, :P0)",
            {ontem});
    abre(&escalasPagina);
    // Keeps the order pontos returns, so the comparisons below also check that the older result
    // comes first.
    const auto valores = [&](const char* painel) {
        QList<double> v;
        for (const auto& p : janela->Escalas->pontos(QLatin1String(painel))) v << p.valor;
        return v;
    };
    // Both rows were stored with RESULTADO 0, so 1 and 4 can only come from the answers.
    EXPECT_EQ(valores("qNews"), (QList<double>{1, 4}));
    // Here the stored RESULTADO is charted: the 2 is kept, and the 5 of the row with a temperature
    // is left out.
    EXPECT_EQ(valores("qFlebite"), (QList<double>{2}));
    EXPECT_EQ(valores("qBarthel"), (QList<double>{90}));
    // The same mark for cancer gives 3 at age 69 and 3 + 1 at age 70, so the age is taken on the
    // date of each row and not today.
    EXPECT_EQ(valores("qtevclinico"), (QList<double>{3, 4}));
    QWidget* pagina = janela->Escalas->TabEscalas;
    EXPECT_TRUE(pagina->findChild<QWidget*>(QStringLiteral("qNews"))->isVisibleTo(pagina));
    // A panel without a single result is hidden.
    EXPECT_FALSE(pagina->findChild<QWidget*>(QStringLiteral("qMorse"))->isVisibleTo(pagina));
    // "Exibir Legenda" hides all fifteen legends, those of hidden panels too.
    pagina->findChild<QCheckBox*>(QStringLiteral("CheckBox19"))->setChecked(false);
    EXPECT_TRUE(pagina->findChild<QWidget*>(QStringLiteral("Mem_news"))->isHidden());
    // isHidden reads the widget's own flag, so it tells something even for a legend whose panel is
    // already hidden.
    EXPECT_TRUE(pagina->findChild<QWidget*>(QStringLiteral("Mem_morse"))->isHidden());
    EXPECT_TRUE(pagina->findChild<QWidget*>(QStringLiteral("mem_TevClinico"))->isHidden());
    mensagens->verifyDone();
}

TEST_F(EscalasNoProntuario, ResumoDosRiscosComAFaixaDoNews)
{
    abre(&riscosPagina);
    EXPECT_EQ(s(texto("w_MorsePriValue")), " - ");
    EXPECT_EQ(s(texto("w_BroncoUltValeu")), "");
    auto* conduta = janela->Escalas->TabRiscos->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    EXPECT_EQ(conduta->palette().color(QPalette::Base), QColor(Qt::white));
    // Two NEWS results: 1 then 7 (rate 25, saturation 93 and oxygen on a normal row).
    protocolo(12, ontem, QStringLiteral("12,96,0,,120,70,0"), 39.0);
    protocolo(12, ontem.addSecs(3600), QStringLiteral("25,93,2,,120,70,0"), 37.0);
    // Opening the page again reads the two new rows; the first call found none.
    abre(&riscosPagina);
    EXPECT_EQ(s(texto("w_NewsPriValue")), "1 Verde");
    EXPECT_EQ(s(texto("w_NewsUltValue")), "7 Vermelho");
    EXPECT_EQ(s(conduta->toPlainText()), "Acionar em caráter de Urgência o médico emergencista (Resposta imediata)");
    // Text and colours follow the latest result, 7, and not the first, which would be green.
    EXPECT_EQ(conduta->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(conduta->palette().color(QPalette::Text), QColor(Qt::white));
    mensagens->verifyDone();
}

}  // namespace
