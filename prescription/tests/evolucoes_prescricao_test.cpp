// The clinical tabs of the prescription window: evolutions written, copied,
// printed and guarded by author and day; the fluid balance of the vital-signs
// rows and of the attendance; the antibiotic courses of the attendance; the
// day points of the vital-signs chart.
#include <gtest/gtest.h>
#include <QtGui/QFont>
#include <QtWidgets/QStyle>
#include "tests/support/WindowChecks.h"
#include <QtCore/QAbstractItemModel>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QApplication>

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>
#include <QtCharts/QXYSeries>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "clinical_documents/frImpresso.h"
#include "data/Acessos.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "nursing/FiltroLancEvolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "prescription/ContextoPrescricao.h"
#include "prescription/EscolhaTipoEvolucao.h"
#include "prescription/EvolucaoRegras.h"
#include "prescription/EvolucoesPrescricao.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

namespace evolucoes_presc_teste {

using tav::test::s;
using tav::test::ScriptedMessages;
namespace ep = evolucaoprescricao;

// ------------------------------------------------------------------ rules alone

TEST(BalancoHidricoPrescricao, RowAndAccumulatedBalanceFromTheEntries)
{
    // Only nome reaches the failure messages, so each row needs its own label to show which case
    // broke.
    struct Caso {
        const char* nome;
        ep::Fluidos f;
        qint64 drenos, linha, acumulado;
    };
    // Only the two fields that matter are set here. The rest keep the zeros of a default Fluidos,
    // which the "vazio" row checks on its own.
    ep::Fluidos soVoDiurese;
    soVoDiurese.vo = 500;
    soVoDiurese.diurese = 300;
    ep::Fluidos comHd = soVoDiurese;
    // Copied from the previous case, so the hemodialysis is the only difference: 500 - 300 - 100 =
    // 100 against 200 without it.
    comHd.hemodialise = 100;
    // Gains 100+250+30+300 = 680; losses 400+50, drains 20+15+10+5+7 = 57, HD 60.
    ep::Fluidos completo;
    completo.vo = 100;
    completo.iv = 250;
    completo.med = 30;
    completo.sangue = 300;
    completo.diurese = 400;
    completo.gi = 50;
    completo.hemodialise = 60;
    // Drains are addressed by position, and the names beside each line tell which column a
    // position stands for. The values are all different, so a drain left out or counted twice
    // changes the total of 57. Positions not set here must add nothing.
    completo.drenos[0] = 20;   // DRENOTORAXD
    completo.drenos[1] = 15;   // DRENOTORAXE
    completo.drenos[6] = 10;   // DVE
    completo.drenos[7] = 5;    // VAC
    completo.drenos[11] = 7;   // DRENOPORTOVACE
    // The last row spells out its sum instead of giving the result: 680 - 450 - 57 - 60 = 113.
    // Drains and hemodialysis are subtracted apart from the 450 of diuresis and GI losses, so
    // drenos stays 57 and does not include the 60.
    const Caso casos[] = {
        {"vazio", ep::Fluidos{}, 0, 0, 0},
        {"VO 500, diurese 300", soVoDiurese, 0, 200, 200},
        {"mais HD 100: a linha e o acumulado descontam", comHd, 0, 100, 100},
        {"todas as colunas", completo, 57, 680 - 450 - 57 - 60, 680 - 450 - 57 - 60},
    };
    // The row balance and the accumulated balance are separate functions that must agree on the
    // same entries. Checking both against equal figures catches a column added to one and
    // forgotten in the other.
    for (const Caso& c : casos) {
        EXPECT_EQ(ep::TotalDreno(c.f), c.drenos) << c.nome;
        EXPECT_EQ(ep::BalancoLinha(c.f), c.linha) << c.nome;
        EXPECT_EQ(ep::BalancoAcumulado(c.f), c.acumulado) << c.nome;
    }
}

// The arguments are the author's code, the current user's code, the current user's name, the
// author's name if one was found, the EvolucaoEletro switch, and true for a change or false for a
// deletion. The result keeps notice and refusal apart, because each can occur without the other.
TEST(EvolucaoRegrasPrescricao, OwnerNoticeAndRefusal)
{
    // Another user's evolution: the notice names both and the change stops.
    ep::GuardaDono g = ep::Dono(QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("DR. TESTE"), QStringLiteral("DRA. OUTRA"), false, true);
    // The notice is one string with carriage returns between its three lines, and the window tests
    // below expect the same text. Changing the wording or the separators breaks both places.
    EXPECT_EQ(s(g.aviso), "Atenção! Esse Registro não foi feito por você DR. TESTE\rEsse Registro foi feito pelo usuário DRA. OUTRA\rImpossivel Alterar");
    EXPECT_TRUE(g.recusa);
    g = ep::Dono(QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("DR. TESTE"), QStringLiteral("DRA. OUTRA"), false, false);
    EXPECT_TRUE(s(g.aviso).ends_with("Impossivel Excluir"));
    // EvolucaoEletro: the notice, then the change goes on.
    g = ep::Dono(QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("DR. TESTE"), QStringLiteral("DRA. OUTRA"), true, true);
    // Switch on: the author still differs, so the notice is filled, but recusa is false and the
    // caller may continue.
    EXPECT_FALSE(g.aviso.isEmpty());
    EXPECT_FALSE(g.recusa);
    // An author no longer registered: no notice, still refused.
    g = ep::Dono(QStringLiteral("99"), QStringLiteral("7"), QStringLiteral("DR. TESTE"), std::nullopt, false, true);
    // Without the author's name the notice cannot be composed, so it stays empty. The refusal
    // depends on the codes 99 and 7 being different, so a caller must test recusa and not the
    // notice.
    EXPECT_TRUE(g.aviso.isEmpty());
    EXPECT_TRUE(g.recusa);
    // One's own evolution passes quietly.
    g = ep::Dono(QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("DR. TESTE"), QStringLiteral("DR. TESTE"), false, true);
    EXPECT_TRUE(g.aviso.isEmpty());
    EXPECT_FALSE(g.recusa);
}

// The limit is the calendar day and not a span of 24 hours. The third argument is the switch, and
// when it is off the age of the evolution does not matter.
TEST(EvolucaoRegrasPrescricao, ChangeOnlyOnTheDayWrittenUnderTheSwitch)
{
    // One minute past midnight. The entry of 23:59 is just two minutes old and already expired,
    // while the one of 00:00 on the same date may still be changed.
    const QDateTime agora(QDate(2026, 5, 12), QTime(0, 1));
    EXPECT_TRUE(ep::PrazoEsgotado(QDateTime(QDate(2026, 5, 11), QTime(23, 59)), agora, true));
    EXPECT_FALSE(ep::PrazoEsgotado(QDateTime(QDate(2026, 5, 12), QTime(0, 0)), agora, true));
    EXPECT_FALSE(ep::PrazoEsgotado(QDateTime(QDate(2026, 5, 1), QTime(8, 0)), agora, false));
}

TEST(EvolucaoRegrasPrescricao, ProfessionNames)
{
    // The last two rows fix the fallback: an unknown code and an empty one both give an empty
    // name, not an error.
    const struct {
        const char* tipo;
        const char* nome;
    } casos[] = {{"1", "Enfermagem"}, {"2", "Medica"}, {"5", "Serviço Social"}, {"7", "Observação de Enfermagem"},
                 {"O", "Odontologia"}, {"N", "Recem-Nascido"}, {"X", ""}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(ep::TipoEvolucao(QLatin1String(c.tipo))), c.nome) << c.tipo;
}

// A course is a run of consecutive days of the same medicine. A missing day or another medicine
// closes it, and a course that reaches today has no end yet.
TEST(AntibioticosPrescricao, CoursesOfConsecutiveDays)
{
    const QDate d1(2026, 5, 1);
    // Days are counted from 1, so dia(1) is 01/05/26 and dia(7) is 07/05/26.
    const auto dia = [&](int n) { return d1.addDays(n - 1); };
    struct Caso {
        const char* nome;
        QList<ep::DiaAntibiotico> pares;
        QDate hoje;
        QStringList linhas;  // medicine|start|end
    };
    // In the first row days 1 and 2 join into one course. Day 3 is missing, so day 5 opens a
    // second course that starts and ends on 05/05/26. In the second row the run reaches day 7,
    // which is today, so its end is a single space and not an empty text.
    const Caso casos[] = {
        {"dias 1, 2 e 5, hoje 7",
         {{dia(1), "CEFTRIAXONA"}, {dia(2), "CEFTRIAXONA"}, {dia(5), "CEFTRIAXONA"}},
         dia(7),
         {"CEFTRIAXONA|01/05/26|02/05/26", "CEFTRIAXONA|05/05/26|05/05/26"}},
        {"ontem e hoje: ainda em uso", {{dia(6), "VANCOMICINA"}, {dia(7), "VANCOMICINA"}}, dia(7), {"VANCOMICINA|06/05/26| "}},
        {"dois no mesmo dia", {{dia(3), "AMICACINA"}, {dia(3), "MEROPENEM"}}, dia(7), {"AMICACINA|03/05/26|03/05/26", "MEROPENEM|03/05/26|03/05/26"}},
        {"outro medicamento no dia seguinte começa outra linha",
         {{dia(1), "AMICACINA"}, {dia(2), "MEROPENEM"}},
         dia(7),
         {"AMICACINA|01/05/26|01/05/26", "MEROPENEM|02/05/26|02/05/26"}},
        {"nenhum", {}, dia(7), {}},
    };
    for (const Caso& c : casos) {
        QStringList linhas;
        // Each course becomes medicine|start|end, and the joined list is compared as one text. A
        // wrong count, order or date therefore shows in a single message, and no courses at all
        // gives an empty text.
        for (const ep::Curso& k : ep::Cursos(c.pares, c.hoje)) linhas << k.medicamento + QLatin1Char('|') + k.textoInicio() + QLatin1Char('|') + k.textoFim();
        EXPECT_EQ(s(linhas.join(QLatin1Char(';'))), s(c.linhas.join(QLatin1Char(';')))) << c.nome;
    }
}

// The points cover the whole span from the first to the last day, including days without entries,
// so the axis has no jumps.
TEST(GraficoSinaisPrescricao, OnePointPerDayTheLaterEntryOfADayWins)
{
    const QDate d1(2026, 5, 1);
    // Three entries on two dates: one on day 1, two on day 3 and none on day 2. The two of day 3
    // are in time order, and the one of 20:00 has to replace the one of 08:00.
    const QList<ep::LinhaSinais> linhas{{QDateTime(d1, QTime(10, 0)), 37.5, 80, 18, 120},
                                        {QDateTime(d1.addDays(2), QTime(8, 0)), 36.8, 90, 20, 0},
                                        {QDateTime(d1.addDays(2), QTime(20, 0)), 38.2, 100, 22, 130}};
    const QList<ep::PontoSinais> p = ep::PontosSinais(linhas);
    // Days 1, 2 and 3 give three points although only two dates have entries.
    ASSERT_EQ(p.size(), 3);
    // The label starts with a space before the date, and the comparison includes it.
    EXPECT_EQ(s(p[0].rotulo), " 01/05/26");
    EXPECT_EQ(s(p[1].rotulo), " 02/05/26");
    // The day without entries is filled with zeros. One sum is enough here because none of the
    // readings is negative.
    EXPECT_EQ(p[1].temperatura + p[1].fc + p[1].fr + p[1].pas, 0);
    EXPECT_DOUBLE_EQ(p[0].temperatura, 37.5);
    EXPECT_DOUBLE_EQ(p[2].temperatura, 38.2);
    // The 130 comes from the 20:00 entry, like the 38.2 above. The 0 recorded at 08:00 leaves no
    // trace.
    EXPECT_DOUBLE_EQ(p[2].pas, 130);
    EXPECT_TRUE(ep::PontosSinais({}).isEmpty());
}

// ------------------------------------------------------------------ the window

// Attendance 2 of MARIA, admitted since yesterday, with prescription 500.
// User 7 (DR. TESTE) is the physician 1; user 8 (DRA. OUTRA) another one.
class EvolucoesPrescricaoJanela : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("EvolucoesPrescricaoJanela"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (7, 'DR TESTE', 'DR. TESTE', 'TESTE', 'S', 1)");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, MEDICO) VALUES (8, 'DRA OUTRA', 'DRA. OUTRA', 'OUTRA', 'S', 2)");
        });
        // The admission is dated one day back so that the entries the tests write for yesterday
        // fall within the attendance.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, CODIGOPAC, CONVENIO, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
                "VALUES (2, 3, 1, 10, 1, :P0, :P0, :P0, 1, 1, 0, 1)",
                {QDateTime::currentDateTime().addDays(-1)});
        // The permissions row has to exist before CarregaAcessos(7) runs below, since that call
        // loads the rights of this user.
        executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, 7, 'Prescrição', 'S', 'S', 'S')");
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO, INTERCORRENCIA) "
                "VALUES (500, 2, CURRENT_TIMESTAMP, 1, 7, 7, 10, 'N')");
        parametro("ObgProrrogacao", "N");
        // The session and the rights are in place before the window is built, so the window sees
        // user 7 from its first line of code on.
        Sessao().UsuarioEmUso = QStringLiteral("7");
        logaUsuario(7);
        CarregaAcessos(7);
        // The scripted messages are installed before the window, so that notices raised while it
        // is built or opened meet the script and not a real dialog.
        mensagens = std::make_unique<ScriptedMessages>();
        janela = std::make_unique<TCad_PrescricaoMed>();
        janela->AbrePrescricao(500);
        contexto = janela->findChild<TContextoPrescricao*>();
        // A fatal failure in SetUp skips the test body, so the tests can use contexto and ev
        // without checking them again.
        ASSERT_TRUE(contexto);
        ev = contexto->Evolucoes;
        // Replaces the modal choice of evolution type, which would otherwise wait for a person. It
        // picks "1" and reports the choice as confirmed. The saved rows show this value as
        // TIPOMED.
        ev->mostraEscolha = [](TEscolhaTipoEvolucao& d) {
            d.NovaEvolucao(QStringLiteral("1"));
            return true;
        };
        // Printing is diverted to a text capture, so the tests can read the pages without a
        // preview or a printer.
        ev->mostraImpressao = [this](const report::Document& doc, bool) { impresso = report::captureText(doc); };
    }
    void TearDown() override
    {
        // The window goes first, because closing it may still raise messages. The session is reset
        // afterwards so that user 7 does not carry over into the next test.
        janela.reset();
        mensagens.reset();
        Sessao() = TSessao();
        AtendimentoFixture::TearDown();
    }
    void aba(const char* nome)
    {
        // Going through the tab widget runs the same handlers as a user's change of tab.
        // QTabWidget signals only a real change, so a test that needs a tab loaded again must
        // leave it first.
        auto* abas = janela->controle<QTabWidget>("PageControl1");
        abas->setCurrentWidget(janela->controle<QWidget>(nome));
    }
    // click() does nothing on a disabled button, so these tests also depend on the window enabling
    // its buttons at the right moment.
    void clica(const char* botao) { janela->controle<QPushButton>(botao)->click(); }
    // An evolution written elsewhere (the inpatient record).
    int escrita(int usuario, const QDateTime& quando, const char* tipo = "1", const char* texto = "Paciente estável")
    {
        // The key is drawn from the generator first, so that the caller can locate the row by it
        // later.
        const int n = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        // Written straight to the table, behind the window's back. If the list is already open, it
        // must be reopened with abreEvolucoes to show the row.
        executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, DATAHORA, CONTEUDO, TIPO, USER1, IMPRESSO) VALUES (:P0, 2, :P1, :P2, :P3, :P4, 'N')",
                {n, quando, QString::fromUtf8(texto), QString::fromLatin1(tipo), usuario});
        return n;
    }
    // A vital-signs row with fluid entries.
    void sinais(const QDateTime& quando, const QString& colunas, const QString& valores)
    {
        // The column and value lists are pasted into the statement and must match in number and
        // order. Type '7' is what makes the row a vital-signs row, and its author is user 8.
        executa(QStringLiteral("INSERT INTO EVOLUCAOENF (CODIGOCPS, DATAHORA, CONTEUDO, TIPO, USER1, ") + colunas +
                    QStringLiteral(") VALUES (2, :P0, 'SINAIS VITAIS', '7', 8, ") + valores + QLatin1Char(')'),
                {quando});
    }
    db::DataSet* evolucoes() const { return ev->Evolucoes; }
    QString gravado(const QString& sql) { return valorGravado(sql).toString(); }

    // Members are destroyed in reverse order, so the window goes before the messages even without
    // TearDown. contexto and ev are plain pointers into the window and are not valid once it is
    // reset.
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_PrescricaoMed> janela;
    TContextoPrescricao* contexto = nullptr;
    TEvolucoesPrescricao* ev = nullptr;
    report::TextCapture impresso;
};

TEST_F(EvolucoesPrescricaoJanela, WrittenSavedCopiedAndPrinted)
{
    aba("TabSheet5");
    ASSERT_TRUE(evolucoes()->active());
    // The window is not shown in this test, so isVisible() would be false for every control.
    // isVisibleTo asks whether the panel would appear if the window did.
    EXPECT_FALSE(janela->controle<QWidget>("PanelBottom")->isVisibleTo(janela.get()));
    clica("BotaoIncluirEvolucao");
    ASSERT_EQ(evolucoes()->state(), db::State::Insert);
    EXPECT_FALSE(janela->controle<QPushButton>("BotaoIncluirEvolucao")->isEnabled());
    EXPECT_TRUE(janela->controle<QPushButton>("BotaoGravaEvolucao")->isEnabled());
    evolucoes()->fieldByName(QStringLiteral("CONTEUDO"))->setValue(QStringLiteral("Evolui bem, sem febre"));
    clica("BotaoGravaEvolucao");
    ASSERT_EQ(evolucoes()->state(), db::State::Browse) << s(mensagens->transcript());
    // Stored by the physician, for the attendance, with the key the generator drew; the grid stays on it.
    const int n = evolucoes()->fieldByName(QStringLiteral("EVOLUCAO"))->asInteger();
    ASSERT_GT(n, 0);
    // Attendance 2, type 2, TIPOMED 1 from the choice dialog, user 7, not printed, IV 0. In
    // Firebird a null makes the whole concatenation null, so this also proves that IV is stored as
    // 0 and not left empty.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT CODIGOCPS || '/' || TIPO || '/' || TIPOMED || '/' || USER1 || '/' || IMPRESSO || '/' || "
                                       "CAST(IV AS INTEGER) FROM EVOLUCAOENF WHERE EVOLUCAO = %1")
                                    .arg(n))),
              "2/2/1/7/N/0");
    EXPECT_EQ(s(evolucoes()->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed()), "DR. TESTE");
    // The name comes from TIPO, which is 2. TIPOMED is 1 here and would have given "Enfermagem".
    EXPECT_EQ(s(evolucoes()->fieldByName(QStringLiteral("TIPOEVOLUCAO"))->asString()), "Medica");

    // A nurse's evolution copied becomes the physician's, with the same text.
    const int enf = escrita(8, QDateTime::currentDateTime().addSecs(-60), "1", "Curativo trocado");
    // Set to 2 because the choice dialog answers 1. The copy must then show 2, which proves that
    // it takes the value from its source.
    executa("UPDATE EVOLUCAOENF SET TIPOMED = '2' WHERE EVOLUCAO = :P0", {enf});
    ev->abreEvolucoes(2);
    ASSERT_TRUE(evolucoes()->locate(QStringLiteral("EVOLUCAO"), {enf}));
    // The notice comes when the copy is made, while the new row is still being inserted. Nothing
    // is stored until the save button is clicked.
    mensagens->expect(ui::MsgKind::Warning, "Cópia realizada com sucesso");
    clica("BotaoCopiaEvolucao");
    ASSERT_EQ(evolucoes()->state(), db::State::Insert);
    clica("BotaoGravaEvolucao");
    // The nurse's original keeps type 1, so the filter on type 2 finds the copy alone. One row,
    // TIPOMED 2, now under user 7.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COUNT(*) || '/' || MIN(TIPOMED) || '/' || MIN(USER1) FROM EVOLUCAOENF WHERE CODIGOCPS = 2 AND "
                                       "TIPO = '2' AND CONTEUDO = 'Curativo trocado'"))),
              "1/2/7");
    // The physician's evolution, the nurse's and the copy.
    EXPECT_EQ(evolucoes()->recordCount(), 3);

    // "Evoluçoes" asks the period and author in "Seleção de Lançamentos" (titled "Todos") and prints
    // what was chosen: the last 7 days leave out one of ten days ago; one author leaves out the others'.
    escrita(7, QDateTime::currentDateTime().addDays(-10), "1", "Antiga demais");
    // Must be called before the click that opens the dialog, because that click does not return
    // until the dialog closes. The zero timer fires inside the dialog's own event loop and answers
    // it from there. autor 0 means all authors; imprimir picks direct printing over the preview.
    const auto responde = [this](int autor, bool imprimir) {
        QTimer::singleShot(0, [this, autor, imprimir] {
            auto* f = qobject_cast<TFiltroLancEvolucao*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(s(f->windowTitle()), "Todos");
            EXPECT_EQ(s(f->pcodigocps), "2");
            f->w_Intervalo->setCurrentIndex(2);
            f->cbusuario->setChecked(autor > 0);
            if (autor > 0) f->dblkUsuario->setCurrentIndex(f->dblkUsuario->findData(autor));
            (imprimir ? f->BitBtn2 : f->BitBtn1)->click();
        });
    };
    // Starts as true so that the false expected after the first run can only come from the print
    // hook.
    bool direto = true;
    // Takes the place of the hook set in SetUp, to record the direct-print flag as well. It refers
    // to a local variable, so nothing may print through it after this test ends.
    ev->mostraImpressao = [this, &direto](const report::Document& doc, bool d) {
        impresso = report::captureText(doc);
        direto = d;
    };
    responde(0, false);
    clica("BitBtn84");
    ASSERT_GT(impresso.pageCount, 0);
    QString texto = impresso.texts().join(QLatin1Char('\n'));
    EXPECT_FALSE(direto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Evolui bem, sem febre"))) << s(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Curativo trocado"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("Antiga demais"))) << s(texto);

    // Cleared so that the second check cannot pass on text left from the first print.
    impresso = {};
    responde(8, true);
    clica("BitBtn84");
    texto = impresso.texts().join(QLatin1Char('\n'));
    // Author 8 alone: the nurse's original remains, while the physician's evolution and his copy
    // drop out.
    EXPECT_TRUE(direto);
    EXPECT_TRUE(texto.contains(QStringLiteral("Curativo trocado"))) << s(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("Evolui bem, sem febre"))) << s(texto);
    mensagens->verifyDone();
}

TEST_F(EvolucoesPrescricaoJanela, AnotherUsersEvolutionIsNeitherChangedNorDeleted)
{
    const int outra = escrita(8, QDateTime::currentDateTime());
    aba("TabSheet5");
    ASSERT_TRUE(evolucoes()->locate(QStringLiteral("EVOLUCAO"), {outra}));
    mensagens->expect(ui::MsgKind::Information,
                      "Atenção! Esse Registro não foi feito por você DR. TESTE\rEsse Registro foi feito pelo usuário DRA. OUTRA\rImpossivel Alterar");
    clica("BotaoAlterarEvolucao");
    EXPECT_EQ(evolucoes()->state(), db::State::Browse);
    // Deleting asks for confirmation first and checks the author afterwards, so even a Yes ends in
    // the refusal. The messages must be expected in this order.
    mensagens->expect(ui::MsgKind::Confirmation, "Excluir Evolução?", ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, "Impossivel Excluir");
    clica("BotaoDeletarEvolucao");
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(outra))), "1");

    // An author no longer registered: refused without a notice.
    executa("UPDATE EVOLUCAOENF SET USER1 = 99 WHERE EVOLUCAO = :P0", {outra});
    // The list is reopened to pick up the changed author. It holds a single evolution, so there is
    // no need to locate it again.
    ev->abreEvolucoes(2);
    clica("BotaoAlterarEvolucao");
    EXPECT_EQ(evolucoes()->state(), db::State::Browse);

    // With EvolucaoEletro the notice is shown and the change goes on, stamped.
    executa("UPDATE EVOLUCAOENF SET USER1 = 8 WHERE EVOLUCAO = :P0", {outra});
    ev->abreEvolucoes(2);
    ev->EvolucaoEletro = QStringLiteral("S");
    mensagens->expect(ui::MsgKind::Information, "Impossivel Alterar");
    clica("BotaoAlterarEvolucao");
    ASSERT_EQ(evolucoes()->state(), db::State::Edit);
    evolucoes()->fieldByName(QStringLiteral("CONTEUDO"))->setValue(QStringLiteral("Revisado"));
    clica("BotaoGravaEvolucao");
    // The change keeps 8 as author in USER1 and records the user who made it, 7, in USER2.
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT CONTEUDO || '/' || USER1 || '/' || USER2 FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(outra))),
              "Revisado/8/7");
    mensagens->verifyDone();
}

TEST_F(EvolucoesPrescricaoJanela, AnEarlierDaysEvolutionIsNotChangedUnderTheSwitch)
{
    const QDate hoje = QDate::currentDate();
    // The two sides of midnight: the last minute of yesterday and the first of today, both by the
    // current user, so the author check plays no part.
    const int ontem = escrita(7, QDateTime(hoje.addDays(-1), QTime(23, 59)));
    const int deHoje = escrita(7, QDateTime(hoje, QTime(0, 0)));
    aba("TabSheet5");
    ev->TravaEvolucao24h = QStringLiteral("S");
    ASSERT_TRUE(evolucoes()->locate(QStringLiteral("EVOLUCAO"), {ontem}));
    mensagens->expect(ui::MsgKind::Warning, "Atenção\rNão é possivel modificar a evolução\rprazo de alteração esgotado!");
    clica("BotaoAlterarEvolucao");
    EXPECT_EQ(evolucoes()->state(), db::State::Browse);
    // Deleting has no time window.
    ASSERT_TRUE(evolucoes()->locate(QStringLiteral("EVOLUCAO"), {deHoje}));
    clica("BotaoAlterarEvolucao");
    EXPECT_EQ(evolucoes()->state(), db::State::Edit);
    // Cancelling a change asks first. The list has to be back in browse before it can move to
    // yesterday's row.
    mensagens->expect(ui::MsgKind::Confirmation, "Cancelar Atualizações na Evolução?", ui::Answer::Yes);
    clica("NaoConfirmarEvolucao");
    ASSERT_TRUE(evolucoes()->locate(QStringLiteral("EVOLUCAO"), {ontem}));
    mensagens->expect(ui::MsgKind::Confirmation, "Excluir Evolução?", ui::Answer::Yes);
    clica("BotaoDeletarEvolucao");
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(ontem))), "0");
    // The grid returns to the neighbouring evolution.
    EXPECT_EQ(evolucoes()->fieldByName(QStringLiteral("EVOLUCAO"))->asInteger(), deHoje);
    mensagens->verifyDone();
}

TEST_F(EvolucoesPrescricaoJanela, DeleteOnAnEmptyListAsksNothing)
{
    aba("TabSheet5");
    ASSERT_TRUE(evolucoes()->isEmpty());
    clica("BotaoDeletarEvolucao");
    // No message was scripted and none was shown, so the empty list is noticed before the
    // confirmation.
    EXPECT_TRUE(mensagens->seen().empty());
}

TEST_F(EvolucoesPrescricaoJanela, FluidBalanceOfTheRowsAndOfTheAttendance)
{
    const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
    // Row 1: 500 - 300 = 200. Row 2: 250 + 30 + 300 - 400 - 50 - (20 + 15 + 10 + 5 + 7) - 60 = 13.
    sinais(ontem, QStringLiteral("VO, DIURESE"), QStringLiteral("500, 300"));
    // Written one hour after the first row, so it is the first one in the list.
    sinais(ontem.addSecs(3600),
           QStringLiteral("IV, MED, SANGUE, DIURESE, GI, DRENOTORAXD, DRENOTORAXE, DVE, VAC, DRENOPORTOVACE, HEMODIALISE"),
           QStringLiteral("250, 30, 300, 400, 50, 20, 15, 10, 5, 7, 60"));
    // A nursing evolution with an intake counts in the attendance's sums only.
    executa("INSERT INTO EVOLUCAOENF (CODIGOCPS, DATAHORA, CONTEUDO, TIPO, USER1, VO) VALUES (2, CURRENT_TIMESTAMP, 'Aceitou dieta', '1', 8, 100)");
    // The tab loads its rows when it is shown, so they have to be written before this.
    aba("TabSinaisVitaes");
    db::Query* linhas = ev->Evolucao;
    // The nursing evolution is of type 1 and stays out of the rows, though its 100 counts in the
    // totals below.
    ASSERT_EQ(linhas->recordCount(), 2);
    // Newest first.
    linhas->first();
    EXPECT_EQ(linhas->fieldByName(QStringLiteral("TOTALDRENO"))->asInteger(), 57);
    EXPECT_EQ(linhas->fieldByName(QStringLiteral("BALANCO"))->asInteger(), 13);
    linhas->next();
    EXPECT_EQ(linhas->fieldByName(QStringLiteral("TOTALDRENO"))->asInteger(), 0);
    EXPECT_EQ(linhas->fieldByName(QStringLiteral("BALANCO"))->asInteger(), 200);
    // Gains 500 + 250 + 30 + 300 + 100 = 1180; losses 300 + 400 + 50 + 57 + 60 (haemodialysis) = 867.
    EXPECT_EQ(ev->Balanco->fieldByName(QStringLiteral("BALANCO"))->asInteger(), 313);
    EXPECT_EQ(s(janela->controle<QLabel>("w_Ganhos")->text()), "1180");
    EXPECT_EQ(s(janela->controle<QLabel>("w_Perdas")->text()), "867");
    EXPECT_EQ(s(janela->controle<QLabel>("w_Balanco")->text()), "313");
    // Another tab closes the rows.
    aba("Tela3");
    EXPECT_FALSE(linhas->active());
    // A row written meanwhile counts when the tab is shown again: 313 + 1000.
    sinais(ontem.addSecs(7200), QStringLiteral("VO"), QStringLiteral("1000"));
    aba("TabSinaisVitaes");
    EXPECT_EQ(s(janela->controle<QLabel>("w_Ganhos")->text()), "2180");
    EXPECT_EQ(s(janela->controle<QLabel>("w_Balanco")->text()), "1313");
}

// The vital-signs grid shows every value and every title whole: a column is
// at least as wide as its title and its longest value.
TEST_F(EvolucoesPrescricaoJanela, VitalSignValuesAndTitlesAreNotCut)
{
    const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
    // Long values on purpose, such as 38.75, 1000 and 2250, since a short reading would fit even
    // in a column that is too narrow.
    sinais(ontem, QStringLiteral("TEMPERATURA, FR, FC, PAS, PAD, PAM, SO2, GLICEMIA, DOR, DIURESE, SONOLENCIA, CONFUSAOMENTAL"),
           QStringLiteral("38.75, 112, 118, 188, 110, 136, 100, 1000, 10, 2250, 'S', 'S'"));
    janela->resize(tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo);
    // Shown for real, with the events processed below, because column widths and fonts are final
    // only after the layout has run.
    janela->show();
    aba("TabSinaisVitaes");
    QApplication::processEvents();
    auto* grade = janela->controle<QTableView>("DBGrid19");
    QAbstractItemModel* m = grade->model();
    ASSERT_EQ(m->rowCount(), 1);
    // A selected row draws the titles in bold; the style keeps its header
    // margin on each side of a title and a focus margin beside a value.
    const QFontMetrics texto = grade->fontMetrics();
    // Measured in bold, the wider form a title can take, so that it still fits when a cell is
    // selected.
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics titulo(negrito);
    const int margemTitulo = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grade->horizontalHeader());
    // One pixel is added to the focus margin on each side, as Qt's item views do when they lay out
    // the text of a cell.
    const int margemValor = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    int vistas = 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grade->isColumnHidden(c)) continue;
        ++vistas;
        const QString t = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QString v = m->data(m->index(0, c), Qt::DisplayRole).toString();
        EXPECT_LE(titulo.horizontalAdvance(t) + margemTitulo, grade->columnWidth(c)) << s(t);
        EXPECT_LE(texto.horizontalAdvance(v) + margemValor, grade->columnWidth(c)) << s(t) << ": " << s(v);
    }
    // Fixes the number of visible columns. Without it a column hidden by mistake would be skipped
    // by the loop and the test would still pass.
    EXPECT_EQ(vistas, 29);
}

TEST_F(EvolucoesPrescricaoJanela, AntibioticDaysOfTheAttendance)
{
    const QDate hoje = QDate::currentDate();
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, ANTIBIOTICO) VALUES (71, 'CEFTRIAXONA 1G', 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (72, 'DIPIRONA 1G')");
    // A kit holding an antibiotic product, a kit marked antibiotic itself, and one that is neither.
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (31, 'CEFTRIAXONA')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (1, 31, 71)");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME, ANTIBIOTICO) VALUES (32, 'VANCOMICINA', 'S')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (33, 'DIPIRONA')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO) VALUES (2, 33, 72)");
    // Writes one prescription at 09:00 of the given day and one line for each kit. The kit number
    // links a line to the antibiotic marks above; the name is only the text of the line.
    const auto prescricao = [this](int numero, const QDate& dia, std::initializer_list<std::pair<int, const char*>> itens) {
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, USER1, CODIGO, HORAINICIO) VALUES (:P0, 2, :P1, 1, 7, 7, 10)",
                {numero, QDateTime(dia, QTime(9, 0))});
        for (const auto& [kit, nome] : itens)
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, A_KITS, MEDICAMENT, POSOLOGIA) VALUES (:P0, :P1, :P2, '12/12 h')", {numero, kit, QString::fromLatin1(nome)});
    };
    // Ceftriaxone on days -6, -5 and -2; vancomycin yesterday and today.
    prescricao(601, hoje.addDays(-6), {{31, "CEFTRIAXONA"}, {33, "DIPIRONA"}});
    prescricao(602, hoje.addDays(-5), {{31, "CEFTRIAXONA"}});
    prescricao(603, hoje.addDays(-2), {{31, "CEFTRIAXONA"}});
    prescricao(604, hoje.addDays(-1), {{32, "VANCOMICINA"}});
    prescricao(605, hoje, {{32, "VANCOMICINA"}, {33, "DIPIRONA"}});
    aba("TabCCIH");
    QTableWidget* t = contexto->StringGrid1;
    // Ceftriaxone from -6 to -5, ceftriaxone again on -2 after two days without it, and vancomycin
    // since yesterday.
    ASSERT_EQ(t->rowCount(), 3);
    const auto celula = [t](int l, int c) { return s(t->item(l, c)->text()); };
    const auto dia = [](const QDate& d) { return s(d.toString(QStringLiteral("dd/MM/yy"))); };
    EXPECT_EQ(celula(0, 0), "CEFTRIAXONA");
    EXPECT_EQ(celula(0, 1), dia(hoje.addDays(-6)));
    EXPECT_EQ(celula(0, 2), dia(hoje.addDays(-5)));
    EXPECT_EQ(celula(1, 1), dia(hoje.addDays(-2)));
    EXPECT_EQ(celula(1, 2), dia(hoje.addDays(-2)));
    EXPECT_EQ(celula(2, 0), "VANCOMICINA");
    EXPECT_EQ(celula(2, 1), dia(hoje.addDays(-1)));
    // Vancomycin was prescribed today too, so its course is still open and the end holds the
    // single space that the rule gives.
    EXPECT_EQ(celula(2, 2), " ");
    // The antibiotic lines, dipyrone left out; a double click opens that line's prescription.
    EXPECT_EQ(contexto->TabAntibioticos->recordCount(), 5);
    contexto->TabAntibioticos->first();
    // The list starts with 603, the latest ceftriaxone line, and not with 605, the latest of all.
    EXPECT_EQ(contexto->TabAntibioticos->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), 603);
    contexto->DBGrid17DblClick();
    // The window was opened on prescription 500, so 603 here shows that the double click changed
    // it.
    EXPECT_EQ(janela->NotaMed->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger(), 603);
}

TEST_F(EvolucoesPrescricaoJanela, VitalSignsChartFromTheEntries)
{
    aba("TabGraficoSinais");
    // Without vital-signs rows the chart has no series at all, rather than four empty ones.
    EXPECT_TRUE(contexto->GraficoSV->series().isEmpty());
    const QDate d1 = QDate::currentDate().addDays(-2);
    sinais(QDateTime(d1, QTime(10, 0)), QStringLiteral("TEMPERATURA, FC, FR, PAS"), QStringLiteral("37.5, 80, 18, 120"));
    sinais(QDateTime(d1.addDays(2), QTime(8, 0)), QStringLiteral("TEMPERATURA, FC, FR, PAS"), QStringLiteral("36.8, 90, 20, 110"));
    sinais(QDateTime(d1.addDays(2), QTime(9, 0)), QStringLiteral("TEMPERATURA, FC"), QStringLiteral("38.2, 100"));
    // The tab is already on show and would not load again by itself, so the chart is rebuilt by a
    // direct call.
    contexto->MontaGraficoSinais();
    const QList<QAbstractSeries*> series = contexto->GraficoSV->series();
    // The order of the series matters to the checks below: temperature is the first and PAS the
    // fourth.
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(s(series[0]->name()), "TEMPERATURA");
    auto* temperatura = qobject_cast<QXYSeries*>(series[0]);
    auto* pas = qobject_cast<QXYSeries*>(series[3]);
    ASSERT_TRUE(temperatura && pas);
    ASSERT_EQ(temperatura->count(), 3);
    EXPECT_DOUBLE_EQ(temperatura->at(0).y(), 37.5);
    // Yesterday has no entry and is drawn as 0, so the curve keeps one point for each day.
    EXPECT_DOUBLE_EQ(temperatura->at(1).y(), 0);
    EXPECT_DOUBLE_EQ(temperatura->at(2).y(), 38.2);
    // The later entry of the day wins, its empty PAS counting 0.
    EXPECT_DOUBLE_EQ(pas->at(2).y(), 0);
}

TEST_F(EvolucoesPrescricaoJanela, FrameTabsOpenAndTheWindowKeepsItsOwnControls)
{
    // The fixture has no image database; the tab says so and goes on.
    mensagens->expect(ui::MsgKind::Warning, "Banco de imagens não configurado.");
    for (const char* a : {"TabImagens", "TabHistorico", "TabImpressos"}) aba(a);
    // The frames exist once their tabs have been opened. The last test shows the images frame
    // still absent when its tab was refused.
    ASSERT_TRUE(contexto->BancoImagens1 && contexto->frProntuario1 && contexto->frImpresso1);
    // Only the procedure authorisations among the attendance's documents.
    EXPECT_EQ(s(contexto->frImpresso1->cbTipoReceita->currentText()), "AUT. PROC.");
    EXPECT_TRUE(contexto->frImpresso1->CheckBox10->isHidden());
    // The frames' "Confirmar" and "PageControl1" do not take the place of the window's.
    EXPECT_EQ(janela->controle<QTabWidget>("PageControl1")->parentWidget(), janela.get());
    // A lookup by name that reached into the frames could return their button. The caption
    // "Gravar" identifies the window's own.
    EXPECT_EQ(s(janela->controle<QPushButton>("Confirmar")->text()), "Gravar");
}

TEST_F(EvolucoesPrescricaoJanela, APendingEvolutionIsSavedWhenTheWindowLosesTheFocus)
{
    aba("TabSheet5");
    clica("BotaoIncluirEvolucao");
    evolucoes()->fieldByName(QStringLiteral("CONTEUDO"))->setValue(QStringLiteral("Sem queixas"));
    // The event is sent straight to the window, because a test run cannot count on real focus
    // changes. sendEvent delivers it before returning and does not take ownership, so a local
    // object will do.
    QEvent sai(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(janela.get(), &sai);
    // The insert was closed by the save and not by a cancel, which the stored row below confirms.
    EXPECT_EQ(evolucoes()->state(), db::State::Browse);
    EXPECT_EQ(s(gravado(QStringLiteral("SELECT COUNT(*) FROM EVOLUCAOENF WHERE CODIGOCPS = 2 AND CONTEUDO = 'Sem queixas'"))), "1");
}

TEST_F(EvolucoesPrescricaoJanela, ImagesWaitForTheNewPrescriptionToBeSaved)
{
    // Starts a new prescription, which has no stored row yet for images to be attached to.
    janela->este1Click();
    ASSERT_EQ(janela->NotaMed->state(), db::State::Insert);
    mensagens->expect(ui::MsgKind::Information, "É necessário primeiro Gravar a Prescrição para acessar as imagens");
    aba("TabImagens");
    // The tab is refused by going back to Tela3, so the user is not left on an empty page.
    EXPECT_EQ(janela->controle<QTabWidget>("PageControl1")->currentWidget(), janela->controle<QWidget>("Tela3"));
    // The frame must not be built at all while the prescription is unsaved.
    EXPECT_FALSE(contexto->BancoImagens1);
    mensagens->verifyDone();
}

}  // namespace evolucoes_presc_teste
