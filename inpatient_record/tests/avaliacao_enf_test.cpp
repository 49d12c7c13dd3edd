// The nursing assessment page of the record on a real database: written
// with its defaults and required answers, refused in the future and to
// other authors, copied (or told there is nothing to copy), re-dated by its
// author, cleared by group, and its sections folded and shown by answer.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient/RegistroInternacao.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Fixture with the record window open on the assessment sub-page for attendance 1 and user 7
// logged in. Users 7 and 8 may write and user 9 may only look, so a test changes its point of view
// with loga instead of changing rights. The assessment table starts empty, and the tests count its
// rows on that basis.
class AvaliacaoEnfPagina : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("AvaliacaoEnfPagina"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'CAIO', 'CAIO', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            // Pre-incremented before use, so the three rights rows get the keys 9101, 9102 and
            // 9103.
            int acesso = 9100;
            // One parameter, :P2, fills the include, change and delete rights together: S for
            // users 7 and 8, N for user 9. The print right is S for the three of them.
            for (int u : {7, 8, 9})
                executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES (:P0, :P1, "
                        "'Evolucao de Enfermagem', :P2, :P2, :P2, 'S')",
                        {++acesso, u, u == 9 ? QStringLiteral("N") : QStringLiteral("S")});
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // Admission goes back to midnight three days ago. The oldest moment the tests below give
        // an assessment is two days back, so their dates fall inside the stay.
        executa("UPDATE CPS1 SET A_DATAFAT = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1", {QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0))});
        loga(7);
        janela = std::make_unique<TCad_Enfermagem>();
        // Setting the text moves no keyboard focus, so the exit handler has to be called by hand
        // after the change handler to finish the entry.
        janela->w_Paciente()->setText(QStringLiteral("1"));
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        {
            // With the signals of both tab controls blocked, switching tabs runs no handler. The
            // blockers end with this brace, and the page is then loaded once by the explicit call
            // below instead of once for each tab that changed.
            const QSignalBlocker topo(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabEnfermagem"));
            const QSignalBlocker sub(janela->pagina("TabEnfermagem2"));
            janela->pagina("TabEnfermagem2")->setCurrentWidget(janela->Avaliacao);
        }
        janela->PageControl1Change();
        // Borrowed pointer: the page belongs to the window and must not be used after janela is
        // reset.
        pagina = janela->Avaliacao;
    }
    void TearDown() override
    {
        // The window goes first, while the message script and the database it works with still
        // exist.
        janela.reset();
        mensagens.reset();
        // The session outlives the fixture. Left filled, the next test would begin with this
        // test's user.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Changes the user and loads that user's rights, but does not refresh the page. A test that
    // looks at buttons or acts on a row as the new user calls abre on the page afterwards.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // Takes a handler as a member pointer and runs it under the guard, so a refusal raised as an
    // exception ends the handler and not the test. What was refused is then checked through the
    // scripted messages and the dataset state.
    void faz(void (TAvaliacaoEnf::*acao)()) { ui::runGuarded([this, acao] { (pagina->*acao)(); }); }
    // An assessment written straight into the table.
    int avaliacao(int autor, const QDateTime& quando, const QString& eliminacao = QStringLiteral("1"))
    {
        // Drawing the key from the generator keeps it clear of keys drawn from it later, so rows
        // made here and rows made by the page can live in one table.
        const int chave = valor("SELECT GEN_ID(GEN_AVALIACAOENF, 1) FROM RDB$DATABASE").toInt();
        // The columns are filled with the copy test in mind. Some values must reach the copy
        // (diet, pupils, lesion, free text, the fixed DATAHORA2), while VOMITO, ESCAVADO and USER2
        // are filled so that their absence from the copy means something. :P1 serves both dates
        // and :P2 both users.
        executa("INSERT INTO AVALIACAOENF (INDICE, CODIGOCPS, DATAHORA, USER1, DATAUSER1, IP, VERSAO, DIETAZERO, ELIMINACAOINTES, "
                "PUPILAS, LUCIDO, LESAO, CONTEUDO, DATAHORA2, VOMITO, ESCAVADO, SNE, USER2, RHAPRESENTE) "
                "VALUES (:P0, 1, :P1, :P2, :P1, '10.0.0.8', '1.0', '9', :P3, '2', 'S', 'sacral', 'texto livre', :P4, 'S', 'S', 'S', :P2, '3')",
                {chave, quando, autor, eliminacao, QDateTime(QDate(2026, 1, 2), QTime(3, 4))});
        // The insert went past the page's dataset, so the page is read again to show the new row.
        pagina->abre();
        return chave;
    }
    // Finds a radio button by the value it stores, not by its caption, and gives nullptr when no
    // button of the group carries that value. The search also goes into nested widgets, so the
    // layout inside the group does not matter.
    QRadioButton* opcao(const char* grupo, const char* valorOpcao)
    {
        for (QRadioButton* r : pagina->controle<QGroupBox>(grupo)->findChildren<QRadioButton*>())
            if (r->property("valor").toString() == QLatin1String(valorOpcao)) return r;
        return nullptr;
    }

    // Declared before the window, so that even the implicit destruction, which runs in reverse
    // order, removes the window first.
    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
    TAvaliacaoEnf* pagina = nullptr;
};

TEST_F(AvaliacaoEnfPagina, NovaAvaliacaoComPadroesRespostasObrigatoriasEDataFutura)
{
    // The bottom panel writes evolutions. This page has its own buttons, so the panel is hidden
    // here.
    EXPECT_FALSE(janela->controle<QWidget>("PanelBottom")->isVisibleTo(janela.get()));
    ASSERT_TRUE(pagina->AvaliacaoEnf->active());
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfIncluirClick);
    // Fatal on failure, because the steps below need an open new row.
    ASSERT_EQ(pagina->AvaliacaoEnf->state(), db::State::Insert);
    EXPECT_EQ(s(pagina->controle<QLabel>("Label87")->text()), "Incluindo...");
    EXPECT_FALSE(pagina->controle<QPushButton>("BitBtnAvaliaEnfIncluir")->isEnabled());
    // The new row takes the attendance from the window and the author from the session, without
    // anything being typed.
    EXPECT_EQ(regra::inteiro(pagina->AvaliacaoEnf, "CODIGOCPS"), 1);
    EXPECT_EQ(regra::inteiro(pagina->AvaliacaoEnf, "USER1"), 7);
    // A future moment is refused and the value stays.
    const QDateTime antes = pagina->AvaliacaoEnf->fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Não pode evolucir para data/hora futura"));
    // One hour ahead is clearly in the future, however long the test takes. The guard catches the
    // refusal, so the unchanged value can be compared next.
    ui::runGuarded([&] { regra::poe(pagina->AvaliacaoEnf, "DATAHORA", QDateTime::currentDateTime().addSecs(3600)); });
    EXPECT_EQ(pagina->AvaliacaoEnf->fieldByName(QStringLiteral("DATAHORA"))->asDateTime(), antes);
    // Without the intestinal elimination, then without the diet, the save is refused, the row still being written.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Eliminação Intestinal"));
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick);
    // With the elimination answered, the diet is the one required answer left, so the next refusal
    // must name it.
    opcao("DBRadioGroup4", "2")->click();
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Dieta"));
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick);
    mensagens->verifyDone();
    EXPECT_EQ(pagina->AvaliacaoEnf->state(), db::State::Insert);
    // "SNG Aberta" stores 9, "SNG Aspiração" 5.
    opcao("w_DIETAZERO", "5")->click();
    // Value 5 is chosen first and 9 afterwards, which shows that a second click replaces the
    // stored answer.
    EXPECT_EQ(s(regra::tx(pagina->AvaliacaoEnf, "DIETAZERO")), "5");
    ASSERT_EQ(s(opcao("w_DIETAZERO", "9")->text()), "SNG Aberta");
    opcao("w_DIETAZERO", "9")->click();
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick);
    mensagens->verifyDone();
    ASSERT_EQ(pagina->AvaliacaoEnf->state(), db::State::Browse);
    // Three columns joined: diet 9, elimination 2 and author 7 give 927.
    EXPECT_EQ(s(valor("SELECT DIETAZERO || ELIMINACAOINTES || USER1 FROM AVALIACAOENF").toString()), "927");
    // USER2 names who changed a row, so it stays null after the first save and is filled by the
    // edit below.
    EXPECT_TRUE(valor("SELECT USER2 FROM AVALIACAOENF").isNull());
    EXPECT_EQ(s(pagina->controle<QLabel>("Label87")->text()), "Navegando...");
    // A change says who made it.
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfEditarClick);
    opcao("w_TOSSE", "2")->click();
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick);
    EXPECT_EQ(valor("SELECT USER2 FROM AVALIACAOENF").toInt(), 7);
    EXPECT_EQ(s(valor("SELECT TOSSE FROM AVALIACAOENF").toString()), "2");
    mensagens->verifyDone();
}

TEST_F(AvaliacaoEnfPagina, CopiaLevaORegistroEDizQuandoNaoHaOQueCopiar)
{
    // Nothing to copy: said, nothing written.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente duplicar"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Não há avaliação para copiar."));
    // The question comes before the check for a source row, so two messages are scripted even
    // though the list is empty.
    faz(&TAvaliacaoEnf::BitBtn2Click);
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AVALIACAOENF").toInt(), 0);

    // The source belongs to user 8 while user 7 is logged in: copying, unlike changing, is open to
    // someone who is not the author.
    const int fonte = avaliacao(8, QDateTime::currentDateTime().addDays(-1));
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente duplicar"), ui::Answer::No);
    // Answering No ends the action after the question, and the count stays at 1.
    faz(&TAvaliacaoEnf::BitBtn2Click);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AVALIACAOENF").toInt(), 1);
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente duplicar"), ui::Answer::Yes);
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cópia Realizada com sucesso"));
    faz(&TAvaliacaoEnf::BitBtn2Click);
    mensagens->verifyDone();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM AVALIACAOENF").toInt(), 2);
    // After the copy the dataset stands on the new row, so its key can be read from the current
    // record.
    const int copia = regra::inteiro(pagina->AvaliacaoEnf, "INDICE");
    EXPECT_NE(copia, fonte);
    // Reads as attendance 1, author 7, the source key in ORIGEM, then 9, 2, S, S and 3 for the
    // copied answers, the lesion, the text and the station address. Author and address are those
    // of the copying user and station, not those of the source.
    EXPECT_EQ(s(valor("SELECT CAST(CODIGOCPS AS INTEGER) || '/' || USER1 || '/' || ORIGEM || '/' || DIETAZERO || PUPILAS || LUCIDO || SNE || RHAPRESENTE || '/' "
                      "|| LESAO || '/' || CAST(CONTEUDO AS VARCHAR(50)) || '/' || IP FROM AVALIACAOENF WHERE INDICE = :P0",
                      {copia}).toString()),
              "1/7/" + std::to_string(fonte) + "/92SS3/sacral/texto livre/" + s(registro::ipEstacao()));
    // This second date is carried over unchanged, while DATAHORA below is set anew.
    EXPECT_EQ(valor("SELECT DATAHORA2 FROM AVALIACAOENF WHERE INDICE = :P0", {copia}).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    // The source holds S in both of these columns, so null here means the copy leaves them out on
    // purpose.
    EXPECT_TRUE(valor("SELECT VOMITO FROM AVALIACAOENF WHERE INDICE = :P0", {copia}).isNull());
    EXPECT_TRUE(valor("SELECT ESCAVADO FROM AVALIACAOENF WHERE INDICE = :P0", {copia}).isNull());
    EXPECT_TRUE(valor("SELECT USER2 FROM AVALIACAOENF WHERE INDICE = :P0", {copia}).isNull());
    // The source is a day old. A tolerance of sixty seconds proves that the copy is dated now and
    // still allows for a slow run.
    EXPECT_GE(valor("SELECT DATAHORA FROM AVALIACAOENF WHERE INDICE = :P0", {copia}).toDateTime(), QDateTime::currentDateTime().addSecs(-60));
}

TEST_F(AvaliacaoEnfPagina, SoOAutorAlteraExcluiEReDataEQuemSoVeNaoEscreve)
{
    const QDateTime ontem = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0));
    const int alheia = avaliacao(8, ontem);
    // The message uses A_NOME, not NOME: user 7 is BIA in one column and BEATRIZ in the other. Its
    // line breaks are part of the compared text.
    mensagens->expect(ui::MsgKind::Information,
                      QStringLiteral("Atenção! Esse Registro não foi feito por você BEATRIZ\r\nEsse Registro foi feito pelo usuário CAIO\r\nImpossivel Alterar (4)"));
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfEditarClick);
    mensagens->verifyDone();
    EXPECT_EQ(pagina->AvaliacaoEnf->state(), db::State::Browse);
    // Someone else's row: the double click does nothing.
    faz(&TAvaliacaoEnf::DBGrid3DblClick);
    mensagens->verifyDone();

    loga(8);
    // The page is read again under the author's login before his double click is tried.
    pagina->abre();
    // Cancelling the prompt changes nothing; a text that is no moment is said so.
    mensagens->expectInput(QStringLiteral("Data/Hora"), std::nullopt);
    faz(&TAvaliacaoEnf::DBGrid3DblClick);
    EXPECT_EQ(valor("SELECT DATAHORA FROM AVALIACAOENF").toDateTime(), ontem);
    mensagens->expectInput(QStringLiteral("Data/Hora"), QStringLiteral("31.02.2026 10:00"));
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Data/Hora inválida"));
    faz(&TAvaliacaoEnf::DBGrid3DblClick);
    // Two days back at 07:30 is still later than the admission, so the format and the new moment
    // are both acceptable.
    const QString anteontem = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 07:30");
    mensagens->expectInput(QStringLiteral("Data/Hora"), anteontem);
    faz(&TAvaliacaoEnf::DBGrid3DblClick);
    mensagens->verifyDone();
    EXPECT_EQ(valor("SELECT DATAHORA FROM AVALIACAOENF").toDateTime(), QDateTime(QDate::currentDate().addDays(-2), QTime(7, 30)));
    EXPECT_EQ(valor("SELECT USER2 FROM AVALIACAOENF").toInt(), 8);
    EXPECT_EQ(regra::inteiro(pagina->AvaliacaoEnf, "INDICE"), alheia);

    // The author deletes; with the list empty, delete asks nothing.
    mensagens->expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), ui::Answer::Yes);
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfExcluirClick);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AVALIACAOENF").toInt(), 0);
    // No question is scripted for this call, since the list has just lost its single row.
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfExcluirClick);
    mensagens->verifyDone();

    // A user who may only look: the buttons say so and the action refuses.
    loga(9);
    pagina->abre();
    EXPECT_FALSE(pagina->controle<QPushButton>("BitBtnAvaliaEnfIncluir")->isEnabled());
    mensagens->expect(ui::MsgKind::Warning, QString());
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfIncluirClick);
    mensagens->verifyDone();
    EXPECT_EQ(pagina->AvaliacaoEnf->state(), db::State::Browse);
}

TEST_F(AvaliacaoEnfPagina, LimparSecoesRecolhidasEEliminacaoIntestinal)
{
    // The later row carries elimination 3 and is the current one after loading. The older row with
    // 1 is reached below by moving through the list.
    avaliacao(7, QDateTime::currentDateTime().addDays(-2), QStringLiteral("1"));
    avaliacao(7, QDateTime::currentDateTime().addDays(-1), QStringLiteral("3"));
    // Newest first: elimination "3" shows none of its four dependants.
    const auto visivel = [&](const char* nome) { return pagina->controle<QWidget>(nome)->isVisibleTo(pagina); };
    // The window is not shown in these tests, so plain visibility would be false throughout.
    // Asking relative to the page tells whether a widget would appear if the page did.
    EXPECT_FALSE(visivel("w_ELIMINACAOINTESTINAL"));
    EXPECT_FALSE(visivel("w_PASTOSA"));
    EXPECT_FALSE(visivel("GrupoCaracteristicas"));
    EXPECT_FALSE(visivel("linha_ELIMINACAOINTESEDIT"));
    // A folded section stays folded while the rows move.
    pagina->recolheSecao(QStringLiteral("Label88"));
    EXPECT_EQ(s(pagina->controle<QToolButton>("Label88")->text()), "+");
    EXPECT_FALSE(visivel("PanelNeurologicoConteudo"));
    // This move ends on the older row. Its answer 1 brings the dependants back, except the
    // free-text line, which stays hidden for this answer too.
    pagina->BitBtnAvaliaEnf1Click(4);
    EXPECT_TRUE(visivel("w_ELIMINACAOINTESTINAL"));
    EXPECT_TRUE(visivel("GrupoCaracteristicas"));
    EXPECT_FALSE(visivel("linha_ELIMINACAOINTESEDIT"));
    EXPECT_FALSE(visivel("PanelNeurologicoConteudo"));
    // The same call folds and unfolds: the second one for a section opens it again.
    pagina->recolheSecao(QStringLiteral("Label88"));
    EXPECT_TRUE(visivel("PanelNeurologicoConteudo"));
    // The breath-sound sub-groups start hidden (grey boxes).
    EXPECT_FALSE(visivel("GrupoMurmurio"));
    // Setting the state from code emits no click, so the click handler is called by hand to
    // refresh the sub-groups.
    pagina->controle<QCheckBox>("CheckBox10")->setCheckState(Qt::Checked);
    pagina->CheckBox8Click();
    EXPECT_TRUE(visivel("GrupoMurmurio"));
    EXPECT_FALSE(visivel("GrupoRuidos"));

    // "Limpar" while browsing leaves the row; while editing clears the group.
    pagina->limpaGrupo("RHAPRESENTE");
    // Outside an edit the call must not touch the field, and the stored 3 remains.
    EXPECT_EQ(s(regra::tx(pagina->AvaliacaoEnf, "RHAPRESENTE")), "3");
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfEditarClick);
    ASSERT_EQ(pagina->AvaliacaoEnf->state(), db::State::Edit);
    pagina->limpaGrupo("RHAPRESENTE");
    faz(&TAvaliacaoEnf::BitBtnAvaliaEnfConfirmarClick);
    mensagens->verifyDone();
    // Both rows were written with 3 in this column. Exactly one null shows that clearing reached
    // the edited row and no other.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AVALIACAOENF WHERE RHAPRESENTE IS NULL").toInt(), 1);
}

}  // namespace
