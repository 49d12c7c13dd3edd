// The bedside control sheet and the vital-sign chart of the inpatient
// record on a real database: the accumulated balance of a day across
// midnight, the drugs that make a row's IV, the solution refused, the
// display buttons and the chart's days.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QTime>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <memory>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/tests/AtendimentoFixture.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/PaginaControles.h"
#include "inpatient_record/PaginaFisio.h"
#include "inpatient_record/RegrasEvolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;
using tav::test::s;

// Pain 0 has a figure of its own, and 1 to 10 share one figure per pair: 17 + (dor + 1) / 2 in
// whole numbers, so 3 and 4 both give 19. Values outside 0 to 10 give -1, meaning no figure.
TEST(RegrasControle, FigurasDaDorEDaNews)
{
    const struct {
        int dor, figura;
    } casos[] = {{0, 23}, {1, 18}, {2, 18}, {3, 19}, {4, 19}, {5, 20}, {6, 20}, {7, 21}, {8, 21}, {9, 22}, {10, 22}, {11, -1}, {-1, -1}};
    for (const auto& c : casos) EXPECT_EQ(controlesv::FiguraDor(c.dor), c.figura) << c.dor;
    EXPECT_EQ(controlesv::FiguraNews(QStringLiteral("Azul")), 24);
    EXPECT_EQ(controlesv::FiguraNews(QStringLiteral("Verde")), 26);
    EXPECT_EQ(controlesv::FiguraNews(QStringLiteral("Laranja")), 25);
    EXPECT_EQ(controlesv::FiguraNews(QStringLiteral("Vermelho")), 16);
    // An unknown colour name gives -1, the same answer as a pain value out of range.
    EXPECT_EQ(controlesv::FiguraNews(QStringLiteral("Nada")), -1);
}

TEST(RegrasControle, DicasDasColunas)
{
    // The result is an optional with three outcomes: a text, an empty text or no value.
    // Dereferencing it here is valid because these two columns have a hint.
    EXPECT_EQ(s(*controlesv::DicaDaColuna(QStringLiteral("TEMPERATURA"))), "Temperatura em graus celsion");
    EXPECT_EQ(s(*controlesv::DicaDaColuna(QStringLiteral("BALANCO"))), "Balanço Hidrico");
    // Cleared on PIC, DIURESE, HEMODIALISE, GI and DEJECAO; left as it was on PAD.
    for (const char* c : {"PIC", "DIURESE", "HEMODIALISE", "GI", "DEJECAO"}) {
        ASSERT_TRUE(controlesv::DicaDaColuna(QLatin1String(c)).has_value()) << c;
        EXPECT_TRUE(controlesv::DicaDaColuna(QLatin1String(c))->isEmpty()) << c;
    }
    // No value is not the same as an empty text: it tells the caller to keep the hint already
    // shown, where an empty one clears it.
    EXPECT_FALSE(controlesv::DicaDaColuna(QStringLiteral("PAD")).has_value());
    EXPECT_FALSE(controlesv::DicaDaColuna(QStringLiteral("COR")).has_value());
}

TEST(RegrasControle, BalancoDeUmaLinha)
{
    // 200 oral + 100 intravenous less 300 urine and 50 in one drain.
    evolucaoenf::Fluidos f;
    f.vo = 200;
    f.iv = 100;
    f.diurese = 300;
    f.drenos = 50;
    EXPECT_EQ(evolucaoenf::Balanco(f), -50);
    // Haemodialysis counts as a loss on top of the others: -50 - 120 = -170.
    f.hemodialise = 120;
    EXPECT_EQ(evolucaoenf::Balanco(f), -170);
}

namespace {

// Fixture for the window tests. It prepares one attendance and two users, 7 with every right on
// the nursing evolution and 9 with printing alone, and logs in user 7. The window is not built
// here: a test first adds its rows and, if needed, changes the login, then calls abre().
class PaginaControles : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("PaginaControles"), [this] {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (7, 'BIA', 'BEATRIZ', 'S')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (9, 'DORA', 'DORA', 'S')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
                    "(9001, 7, 'Evolucao de Enfermagem', 'S', 'S', 'S', 'S')");
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
                    "(9002, 9, 'Evolucao de Enfermagem', 'N', 'N', 'N', 'S')");
            // The attendance began on the 9th at 10:00.
            executa("UPDATE CPS1 SET A_DATAFAT = :P0, A_HORA = :P0, CODIGOPLA = 3 WHERE CODIGOCPS = 1", {QDateTime(QDate(2026, 3, 9), QTime(10, 0))});
            executa("INSERT INTO SOLUCOES (INDICE, NOME) VALUES (31, 'SORO FISIOLOGICO 0,9% 500ML')");
        });
        mensagens = std::make_unique<ScriptedMessages>();
        // Comes after the ACESSOSM rows are written, because the rights are loaded at login.
        loga(7);
    }
    void TearDown() override
    {
        // The window goes first, while the messages, the session user and the fixture beneath it
        // still exist. Left to the member destructors, it would outlive the base TearDown.
        janela.reset();
        mensagens.reset();
        // The session is shared beyond this fixture, so the user must not be left over for the
        // next test.
        Sessao().UsuarioEmUso.clear();
        AtendimentoFixture::TearDown();
    }
    // Sets the session user and loads that user's rights. A test that adds a right later has to
    // call it again for the right to count.
    void loga(int usuario)
    {
        Sessao().UsuarioEmUso = QString::number(usuario);
        CarregaAcessos(usuario);
    }
    // A control row written straight into the table: its gains and losses.
    int linha(const QDateTime& quando, const QString& colunas, const QVariantList& valores, const char* conteudo = "SINAIS VITAIS")
    {
        // The key is drawn before the insert so that it can be returned to the test. RDB$DATABASE
        // serves as Firebird's one-row table.
        const int chave = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
        QString nomes = QStringLiteral("EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1, IMPRESSO");
        // Each row belongs to attendance 1, type 7 and user 7; just the key, the time and the
        // content vary, as :P0 to :P2.
        QString marcas = QStringLiteral(":P0, 1, '7', :P1, :P2, 7, 'N'");
        QVariantList todos{chave, quando, QString::fromLatin1(conteudo)};
        const QStringList lista = colunas.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The extra columns continue at :P3, after the three fixed values: "VO, MED" becomes :P3
        // and :P4. There must be at least one value per column, as valores is indexed by the
        // column's position.
        for (int i = 0; i < lista.size(); ++i) {
            nomes += QStringLiteral(", ") + lista[i].trimmed();
            marcas += QStringLiteral(", :P%1").arg(i + 3);
            todos << valores[i];
        }
        executa(QStringLiteral("INSERT INTO EVOLUCAOENF (%1) VALUES (%2)").arg(nomes, marcas), todos);
        return chave;
    }
    // Types the attendance number and calls the field's change and exit handlers by hand, as if
    // the user had left the field. The window is built on the first call and reused afterwards, so
    // a second call switches attendance in the same window.
    TCad_Enfermagem& abre(const QString& numero = QStringLiteral("1"))
    {
        if (!janela) janela = std::make_unique<TCad_Enfermagem>();
        janela->w_Paciente()->setText(numero);
        janela->w_PacienteChange();
        janela->w_PacienteExit();
        return *janela;
    }
    void mostra(QWidget* pagina)
    {
        {
            // With the signals blocked the tab changes silently, and the handler runs through the
            // explicit call below. The inner block ends first, so signals of the tab control are
            // live again while the handler works.
            const QSignalBlocker b(janela->pagina("PageControl1"));
            janela->pagina("PageControl1")->setCurrentWidget(pagina);
        }
        janela->PageControl1Change();
    }
    template <class F>
    void faz(F acao) { ui::runGuarded(acao); }

    std::unique_ptr<ScriptedMessages> mensagens;
    std::unique_ptr<TCad_Enfermagem> janela;
};

}  // namespace

// The expected 230 holds only if two rows stay out: the one of 09:00 on the 9th, an hour before
// the attendance began, would make it 1230, and the note with 700 oral would make it 930.
TEST_F(PaginaControles, BalancoAcumuladoDeUmDiaQueAtravessaAMeiaNoite)
{
    // Before the attendance began: left out of the stay.
    linha(QDateTime(QDate(2026, 3, 9), QTime(9, 0)), QStringLiteral("VO"), {1000});
    // 10/03 08:00: 300 oral, 150 medicines less 250 urine = +200.
    linha(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QStringLiteral("VO, MED, DIURESE"), {300, 150, 250});
    // 10/03 20:00: 300 blood less 100 GI, 80 right chest drain and 20 VAC = +100.
    linha(QDateTime(QDate(2026, 3, 10), QTime(20, 0)), QStringLiteral("SANGUE, GI, DRENOTORAXD, VAC"), {300, 100, 80, 20});
    // 11/03 00:30 (past midnight): 100 oral less 400 urine and 150 haemodialysis = -450.
    linha(QDateTime(QDate(2026, 3, 11), QTime(0, 30)), QStringLiteral("VO, DIURESE, HEMODIALISE"), {100, 400, 150});
    // 11/03 05:00: intravenous 500 typed less 120 in the left Blake drain = +380.
    linha(QDateTime(QDate(2026, 3, 11), QTime(5, 0)), QStringLiteral("IV, DRENOBLAKEE"), {500, 120});
    // A nursing note of the same type is no control row.
    linha(QDateTime(QDate(2026, 3, 10), QTime(12, 0)), QStringLiteral("VO"), {700}, "anotação");
    abre();
    mostra(janela->Controles->Controle);
    // +200 +100 -450 +380.
    EXPECT_EQ(janela->Controles->acumulado(), 230);
    EXPECT_EQ(s(janela->Controles->w_Acumulado->text()), "230");
    // The drains add up over the stay: 80 right chest + 20 VAC + 120 left Blake = 220. The 100 of
    // GI is a loss too, but not a drain.
    EXPECT_EQ(janela->Controles->Balanco->fieldByName(QStringLiteral("TOTALDRENO"))->asInteger(), 220);
    // The list shows the four control rows, newest first, with their own balances.
    ASSERT_EQ(janela->Evolucao->recordCount(), 4);
    janela->Evolucao->first();
    // The rows were inserted without a BALANCO, so this figure is derived from the row's own
    // columns: 500 - 120.
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "BALANCO"), 380);
    janela->Evolucao->next();
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "BALANCO"), -450);
}

TEST_F(PaginaControles, LinhaIncluidaEDrogasSomamNoIV)
{
    abre();
    mostra(janela->Controles->Controle);
    faz([&] { janela->ActIncluirExecute(); });
    ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
    // The new row already carries its content and type before anything is typed. Both matter: a
    // type 7 row with other content is not taken as a control row.
    EXPECT_EQ(s(regra::tx(janela->Evolucao, "CONTEUDO")), "SINAIS VITAIS");
    EXPECT_EQ(s(regra::tx(janela->Evolucao, "TIPO")), "7");
    regra::poe(janela->Evolucao, "VO", 200);
    regra::poe(janela->Evolucao, "DIURESE", 300);
    faz([&] { janela->ActGravarExecute(); });
    ASSERT_EQ(janela->Evolucao->state(), db::State::Browse) << s(mensagens->transcript());
    // After saving the row the test asks for the balance itself: 200 - 300 = -100. The drug posted
    // further down needs no such call.
    janela->Controles->AtualizaBalanco();
    EXPECT_EQ(janela->Controles->acumulado(), -100);
    // Read after the save, to compare with the drug's link and to find the stored row again.
    const int chave = regra::inteiro(janela->Evolucao, "EVOLUCAO");

    // A drug of 100 ml given with it: the row's IV and the stay's balance follow, committed at once.
    db::DataSet* drogas = janela->Controles->DrogasBalanco;
    // The choice of solution is a replaceable function. Here it answers 31, the INDICE of the
    // solution inserted by the fixture, so no dialog is needed.
    janela->Controles->escolheSolucao = [] { return 31; };
    // The button opens a new drug row and fills in the name, the link to the control row and the
    // user; the quantity is left to be typed.
    faz([&] { janela->Controles->DBGrid13EditButtonClick(); });
    ASSERT_EQ(drogas->state(), db::State::Insert) << s(mensagens->transcript());
    EXPECT_EQ(s(regra::tx(drogas, "NOME")), "SORO FISIOLOGICO 0,9% 500ML");
    // NUMERO holds the key of the control row, which ties the drug to the row whose IV it raises.
    EXPECT_EQ(regra::inteiro(drogas, "NUMERO"), chave);
    EXPECT_EQ(regra::inteiro(drogas, "USER1"), 7);
    regra::poe(drogas, "QUANTIDADE", 100);
    faz([&] { drogas->post(); });
    ASSERT_EQ(drogas->state(), db::State::Browse) << s(mensagens->transcript());
    // Checked in the table and then in the open list, since the stored row and the one on screen
    // must both follow the drug.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT IV FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toInt(), 100);
    EXPECT_EQ(regra::inteiro(janela->Evolucao, "IV"), 100);
    // 200 oral + 100 intravenous - 300 urine = 0.
    EXPECT_EQ(janela->Controles->acumulado(), 0);
    EXPECT_EQ(s(janela->Controles->w_Acumulado->text()), "0");
    // Deleted: the IV goes back to nothing given.
    faz([&] { drogas->remove(); });
    // A null IV also reads as 0 through toInt(), so this accepts either a zero or an emptied
    // column.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT IV FROM EVOLUCAOENF WHERE EVOLUCAO = %1").arg(chave)).toInt(), 0);
    EXPECT_EQ(janela->Controles->acumulado(), -100);
}

// The refusal happens when the code is set on the field, long before the row is posted.
TEST_F(PaginaControles, SolucaoInexistenteRecusadaEVaziaAceita)
{
    linha(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QStringLiteral("VO"), {100});
    abre();
    mostra(janela->Controles->Controle);
    db::DataSet* drogas = janela->Controles->DrogasBalanco;
    faz([&] { drogas->append(); });
    ASSERT_EQ(drogas->state(), db::State::Insert) << s(mensagens->transcript());
    // A marker typed by hand, to show later that clearing the code does not touch the name.
    regra::poe(drogas, "NOME", QStringLiteral("ANTES"));
    // The message is scripted before the action that raises it; verifyDone() then confirms that it
    // was shown.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Produto não Cadastrado!"));
    faz([&] { regra::poe(drogas, "CODIGOMM", 999); });
    mensagens->verifyDone();
    // The refused code is emptied but the row stays in insertion, so the user can go on with
    // another code.
    EXPECT_TRUE(drogas->fieldByName(QStringLiteral("CODIGOMM"))->isNull());
    EXPECT_EQ(drogas->state(), db::State::Insert);
    // An empty code asks nothing and leaves the name.
    regra::poe(drogas, "CODIGOMM", QVariant());
    EXPECT_EQ(s(regra::tx(drogas, "NOME")), "ANTES");
    // Drops the unfinished row, so that no pending insertion is left when the window is destroyed.
    drogas->cancel();
}

TEST_F(PaginaControles, UsuarioQueSoConsultaNaoLancaDroga)
{
    linha(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QStringLiteral("VO"), {100});
    // The login changes before the window is opened, so the window works with user 9's rights from
    // the start.
    loga(9);
    abre();
    mostra(janela->Controles->Controle);
    // The wording is not scripted in full here; the transcript is searched for the decisive part
    // afterwards.
    mensagens->allowAny();
    // A valid solution is on offer, so the lack of a row below comes from the missing right and
    // not from an empty choice.
    janela->Controles->escolheSolucao = [] { return 31; };
    faz([&] { janela->Controles->DBGrid13EditButtonClick(); });
    EXPECT_EQ(janela->Controles->DrogasBalanco->state(), db::State::Browse);
    EXPECT_TRUE(mensagens->transcript().contains(QStringLiteral("permissão para Incluir"))) << s(mensagens->transcript());
    // Together with the Browse state this shows that no drug row was left pending or stored.
    EXPECT_EQ(valorGravado(QStringLiteral("SELECT COUNT(*) FROM MEDICAMENTOBALANCO")).toInt(), 0);
}

TEST_F(PaginaControles, SinaisVitaisEscondeDrogasEColunasTodosMostra)
{
    abre();
    mostra(janela->Controles->Controle);
    janela->show();
    // Counts the columns flagged as visible in the grid's model, whatever part of them fits on the
    // screen.
    const auto visiveis = [&] {
        int n = 0;
        for (const ui::GridColumn& c : janela->Controles->DBGrid14->dataModel()->columns()) n += c.visible ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visiveis(), 33);
    janela->Controles->SpeedButton42Click();
    // The vital-signs button hides 12 of the 33 columns and the drug grid with them; the other
    // button brings back both.
    EXPECT_EQ(visiveis(), 33 - 12);
    EXPECT_FALSE(janela->Controles->DBGrid13->isVisibleTo(janela.get()));
    janela->Controles->SpeedButton41Click();
    EXPECT_EQ(visiveis(), 33);
    EXPECT_TRUE(janela->Controles->DBGrid13->isVisibleTo(janela.get()));
}

TEST_F(PaginaControles, GraficoUmPontoPorDiaOUltimoDoDia)
{
    // Rows on the 10th and the 12th alone must still give three points, because the 11th gets one
    // of its own.
    linha(QDateTime(QDate(2026, 3, 10), QTime(8, 0)), QStringLiteral("TEMPERATURA, FC, FR, PAS"), {37.5, 90, 18, 120});
    // The 12th: a first measurement, then a later one without temperature.
    linha(QDateTime(QDate(2026, 3, 12), QTime(6, 0)), QStringLiteral("TEMPERATURA, FC"), {38.2, 100});
    linha(QDateTime(QDate(2026, 3, 12), QTime(18, 0)), QStringLiteral("FC, PAS"), {110, 100});
    abre();
    mostra(janela->Controles->TabSV);
    const auto& pontos = janela->Controles->pontosGrafico();
    ASSERT_EQ(pontos.size(), 3);
    // The label is trimmed because the padding around the date is not under test.
    EXPECT_EQ(s(pontos[0].rotulo.trimmed()), "10/03/26");
    EXPECT_EQ(s(pontos[1].rotulo.trimmed()), "11/03/26");
    EXPECT_DOUBLE_EQ(pontos[0].temperatura, 37.5);
    // A day without measurements is drawn as 0, not skipped or carried over from the day before.
    EXPECT_DOUBLE_EQ(pontos[1].fc, 0);
    // The last row of the day counts as a whole: the one of 18:00 has no temperature, so the point
    // shows 0 and not the 38.2 measured at 06:00.
    EXPECT_DOUBLE_EQ(pontos[2].temperatura, 0);
    EXPECT_DOUBLE_EQ(pontos[2].fc, 110);
    EXPECT_DOUBLE_EQ(pontos[2].pas, 100);
    // A series appears for a column with some value in the stay. FR was measured on the 10th
    // alone, and that is enough.
    EXPECT_EQ(s(janela->Controles->titulosGrafico().join(QLatin1Char(','))), "TEMPERATURA,FC,FR,PAS");
    // Type 3 keeps the same four series but writes the first title in mixed case, so the titles
    // depend on the chart type.
    janela->Controles->TipodeGraficoClick(3);
    EXPECT_EQ(s(janela->Controles->titulosGrafico().join(QLatin1Char(','))), "Temperatura,FC,FR,PAS");
    // Another attendance without rows: no series.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA) "
            "SELECT 2, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA FROM CPS1 WHERE CODIGOCPS = 1");
    // Attendance 2 is a copy of 1 under another key, opened in the same window, so titles left
    // from the first chart would show up here.
    abre(QStringLiteral("2"));
    mostra(janela->Controles->TabSV);
    EXPECT_TRUE(janela->Controles->titulosGrafico().isEmpty());
}

TEST_F(PaginaControles, ProcedimentoDeFisioterapiaCobradoUmaVezPorClique)
{
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
            "(9003, 7, 'Evolucao de Fisioterapia', 'S', 'S', 'S', 'S')");
    // User 7 was logged in by SetUp before this right existed, so the rights have to be loaded
    // again.
    loga(7);
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, INCIDENCIA, CHB) "
            "VALUES ('31000010', 1, 'H', 10, 2, 0, 0, 0, 'S', 'FISIOTERAPIA MOTORA', 1, '3A')");
    // Links the service to insurance plan 10. This one link is why the first button below carries
    // the code and the second stays hidden.
    executa("INSERT INTO FISIOTERAPIACONV (CONVENIO, CODIGOAMB, USER1, DATAUSER1, IP1, VERSAO1) VALUES (10, '31000010', 1, CURRENT_TIMESTAMP, '127.0.0.1', 't')");
    executa("UPDATE USUARIOS SET MEDICO = 1 WHERE CODIGO = 7");
    executa("UPDATE CPS1 SET A_CID = 'A09', TIPOATEND1 = '1', A_ALA = 1, A_LEITO = 1 WHERE CODIGOCPS = 1");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The rate runs from 2020 to the end of 2030, a span that covers the start of the attendance
    // in March 2026.
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2030-12-31', 1)");
    // Queries the table anew at each call, so the same lambda gives the count after each click.
    const auto itens = [this] { return valorGravado(QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'")).toInt(); };
    abre();
    mostra(janela->controle<QWidget>("TabFisio"));
    QPushButton* botao = janela->Fisio->botoes().first();
    EXPECT_FALSE(botao->isHidden());
    EXPECT_EQ(s(botao->text()), "31000010");
    EXPECT_TRUE(janela->Fisio->botoes()[1]->isHidden());
    // A new evolution: saved, charged once, and the charge noted at the end of its text.
    faz([&] { janela->ActIncluirExecute(); });
    ASSERT_EQ(janela->Evolucao->state(), db::State::Insert) << s(mensagens->transcript());
    regra::poe(janela->Evolucao, "CONTEUDO", QStringLiteral("Marcha com apoio."));
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    // Clicked while the evolution is still being inserted: the button itself saves the row, as the
    // Browse state below shows without any call to ActGravarExecute.
    faz([&] { janela->Fisio->BitFisio1Click(botao); });
    mensagens->verifyDone();
    EXPECT_EQ(itens(), 1);
    EXPECT_EQ(janela->Evolucao->state(), db::State::Browse);
    // The note goes on a new line after the typed text, with the 8-digit code padded with zeros to
    // 10 digits.
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONTEUDO FROM EVOLUCAOENF WHERE TIPO = '4'")).toString()),
              "Marcha com apoio.\r\n0031000010 - FISIOTERAPIA MOTORA");
    // Pressed again while browsing: a second item, the text as it was.
    mensagens->expect(ui::MsgKind::Information, QStringLiteral("Cobrança Efetuada com sucesso!"));
    faz([&] { janela->Fisio->BitFisio1Click(botao); });
    mensagens->verifyDone();
    // There is no check for an earlier charge: each click adds an item, even for the same service
    // on the same evolution.
    EXPECT_EQ(itens(), 2);
    EXPECT_EQ(s(valorGravado(QStringLiteral("SELECT CONTEUDO FROM EVOLUCAOENF WHERE TIPO = '4'")).toString()),
              "Marcha com apoio.\r\n0031000010 - FISIOTERAPIA MOTORA");
}

TEST_F(PaginaControles, AdmissaoDaFisioterapiaWebEListaDaPsicologia)
{
    executa("INSERT INTO EVOLUCAOFISIO (CODIGO, CODIGOCPS, TRAVAR, USER1, DATAUSER1) VALUES (77, 1, 'N', 7, CURRENT_TIMESTAMP)");
    executa("INSERT INTO EVOLUCAOFISIO (CODIGO, CODIGOCPS, TRAVAR, USER1, DATAUSER1) VALUES (78, 1, 'S', 7, CURRENT_TIMESTAMP)");
    abre();
    TFisioProntuario* f = janela->Fisio;
    QList<QUrl> abertos;
    // Collects the addresses instead of opening them, so the test can count and compare them.
    f->abreEndereco = [&](const QUrl& u) { abertos << u; };
    {
        // Unlike mostra(), this does not call the page handler afterwards. The list must therefore
        // open through the inner tab change that follows, whose signals are not blocked.
        const QSignalBlocker b(janela->pagina("PageControl1"));
        janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabFisio"));
    }
    f->PageControl5->setCurrentWidget(f->TabSheet24);
    ASSERT_TRUE(f->Fisioterapia->active());
    EXPECT_EQ(f->Fisioterapia->recordCount(), 2);
    // Newest first.
    EXPECT_EQ(regra::inteiro(f->Fisioterapia, "CODIGO"), 78);
    // Without the parameter the click warns by the parameter's name and opens no address.
    mensagens->expect(ui::MsgKind::Warning, QStringLiteral("Parametro enderecoweblaudos não definido para exibição de Admissao Fisioterapia"));
    faz([&] { f->SpeedButton11Click(); });
    mensagens->verifyDone();
    EXPECT_TRUE(abertos.isEmpty());
    // Set with the window already open; the next click uses it, so the address is looked up at the
    // click and not when the window is built.
    parametro(QStringLiteral("enderecoweblaudos"), QStringLiteral("http://laudos.local"));
    faz([&] { f->SpeedButton11Click(); });
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(s(abertos[0].toString()),
              "http://laudos.local/vantelo/fichas/Admissao_Fisioterapia.asp?LOG=N&ASSINATURA=S&TRAVAR=N&CODIGOCPS=1&CODIGO=78");

    // The psychology list: every patient's psychology evolutions, only with the service's right.
    executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, USER1, IMPRESSO) "
            "VALUES (GEN_ID(GEN_EVOLUCAO, 1), 1, '6', CURRENT_TIMESTAMP, '<p>Paciente calmo</p>', 7, 'N')");
    {
        const QSignalBlocker b(janela->pagina("PageControl1"));
        janela->pagina("PageControl1")->setCurrentWidget(janela->controle<QWidget>("TabPsicologia"));
    }
    f->PageControl12->setCurrentWidget(f->TabListagem);
    // The page can be shown without the right, but its list stays closed.
    EXPECT_FALSE(f->Psicologia->active());
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR, IMPRIMIR) VALUES "
            "(9004, 7, 'Evolucao do Servico Psicologia', 'S', 'S', 'S', 'S')");
    loga(7);
    // Leaves the page and comes back, because Qt signals no change when the current page is
    // selected again, and the new right would go unnoticed.
    f->PageControl12->setCurrentWidget(f->PageControl12->widget(0));
    f->PageControl12->setCurrentWidget(f->TabListagem);
    ASSERT_TRUE(f->Psicologia->active());
    ASSERT_EQ(f->Psicologia->recordCount(), 1);
    // TEXTO is the stored content without its HTML tags: "<p>Paciente calmo</p>" is listed as
    // plain text.
    EXPECT_EQ(s(regra::tx(f->Psicologia, "TEXTO")), "Paciente calmo");
}
