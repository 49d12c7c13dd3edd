// The authorisation-request page of the attendance window: the requested
// procedures and materials typed and looked up on F1, Space or the ellipsis,
// saved and read again; a lookup cancelled leaves the row as it was; a user
// who may only look at the attendance changes nothing; the control notes'
// responsible user on F1.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

// Works on attendance 900 of patient 900. A test first calls abrePagina, then sends keys to the
// grids, and then compares the dataset with what SQL reads from the table.
class SolAutorizacaoCps : public CadCpsJanelaFixture {
protected:
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("sol_autorizacao"), [this] {
            // This lambda runs once for the program and its rows are copied for each case, so
            // anything that differs between tests belongs after it or in the test.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, ENDERECO, IDENTIDADE) VALUES (900, 'JOAO PEDIDO', 'M', '1980-06-01', "
                    "'RUA A', 'MG900')");
            insereCPS(900, 900, 10, 1, QDate::currentDate());
            // A Firebird generator hands out the number after the one set, so the next is 901 and
            // cannot collide with the 900 just inserted.
            executa("SET GENERATOR GEN_CPS1 TO 900");
            // The placeholder procedure that a material takes when its row has no procedure of its
            // own; one test below depends on both the code and the number 1.
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (1, '00000000', 'X', 'SEM PROCEDIMENTO', 1, 'S')");
            executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (920, '40304361', 'E', 'HEMOGRAMA', 1, 'S')");
            executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_LABO, A_CODAMB) VALUES (77, 'CATETER', 'BD', '70000000')");
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO) VALUES (8, 'BIA', 'BEATRIZ RESPONSAVEL', 'S')");
        });
        // A fatal failure inside the call above returns from that function only, so it has to be
        // checked here before going on with a half-made fixture.
        if (HasFatalFailure()) return;
        principal = std::make_unique<ui::MainFrame>();
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<tav::test::ScriptedMessages>();
    }
    // Session and rows must be ready before this call, because it opens the window and loads the
    // page. The keys and dataset checks rely on the page being shown.
    void abrePagina()
    {
        abre();
        vaiPara(900);
        QWidget* p = c<QWidget>("tsCPSAutSol");
        // Climbs from the page to the window and selects the page in each tab widget on the way,
        // so nested tabs work too. A QTabWidget keeps its pages in an inner stack, hence the
        // grandparent; indexOf confirms that the widget really is one of its pages.
        for (QWidget* w = p; w && w != janela.get(); w = w->parentWidget())
            if (auto* pc = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr); pc && pc->indexOf(w) >= 0)
                pc->setCurrentWidget(w);
        QApplication::processEvents();
        // The page's dataset must be open once the page is shown; the tests use it without opening
        // it themselves.
        ASSERT_TRUE(DadosAtendimento()->CPSAutSol->active());
    }
    // A key typed on a cell of the grid, as the user does.
    void tecla(const char* grade, const char* campo, Qt::Key k)
    {
        auto* g = c<ui::DBGrid>(grade);
        // The column is found by field name, so rearranging the grid does not break the tests. An
        // unknown field fails just below instead of sending the key to a wrong cell.
        const int col = g->dataModel()->columnOfField(QLatin1String(campo));
        ASSERT_GE(col, 0) << campo;
        // Without a current cell the row is -1, and this makes it the first row. Otherwise the key
        // goes to the row the grid is already on, such as the one novaLinha has just added.
        const int linha = std::max(0, g->currentIndex().row());
        g->setFocus();
        g->setCurrentIndex(g->model()->index(linha, col));
        QTest::keyClick(g, k);
        QApplication::processEvents();
    }
    // Ins on the grid: a new row to type in.
    void novaLinha(const char* grade)
    {
        // Needs the grid to have focus for the Insert key. The tests count the stored rows only
        // after a lookup has filled the new one.
        auto* g = c<ui::DBGrid>(grade);
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Insert);
        QApplication::processEvents();
    }
    QVariant gravado(const char* coluna)
    {
        // Reads the table, not the dataset, so an edit that was not posted does not show. It
        // expects a single row for attendance 900.
        return valor(QStringLiteral("SELECT %1 FROM CPSAUTSOL WHERE CODIGOCPS = 900").arg(QLatin1String(coluna)));
    }
    int linhas() { return valor("SELECT COUNT(*) FROM CPSAUTSOL WHERE CODIGOCPS = 900").toInt(); }
};

TEST_F(SolAutorizacaoCps, PageCaptionsAndColumns)
{
    abrePagina();
    EXPECT_EQ(s(c<QLabel>("PanelSolicitacao")->text()), "Dados da Solicitação / Procedimentos e Exames Solicitados");
    EXPECT_EQ(s(c<QLabel>("PanelControle")->text()), "Controle e Registro de Pendencias do Atendimento");
    auto* g = c<ui::DBGrid>("GridSolAut");
    EXPECT_EQ(s(g->model()->headerData(g->dataModel()->columnOfField(QStringLiteral("CODIGOMM")), Qt::Horizontal).toString()), "Cod. Matmed");
    EXPECT_GE(g->dataModel()->columnOfField(QStringLiteral("DESCMAT")), 0);
    auto* ctl = c<ui::DBGrid>("GridControle");
    // Three user names per control note; the last test shows the third to be the responsible
    // user's.
    for (const char* f : {"NOMEUSUARIO1", "NOMEUSUARIO2", "NOMEUSUARIO3"}) EXPECT_GE(ctl->dataModel()->columnOfField(QLatin1String(f)), 0) << f;
}

TEST_F(SolAutorizacaoCps, ProcedureAndMaterialLookedUpSavedAndReadAgain)
{
    abrePagina();
    // Counts how often the lookup is opened: one key press must open it exactly once.
    int pedidos = 0;
    // These hooks replace the lookup windows and return what the user would have picked: a
    // procedure code here, a material number on the next line.
    janela->escolheProcedimentoSol = [&] { ++pedidos; return QStringLiteral("40304361"); };
    janela->escolheMatMedSol = [] { return 77; };
    // F1 on the procedure column of a new row: the chosen code, stored.
    novaLinha("GridSolAut");
    tecla("GridSolAut", "CODIGOAMB", Qt::Key_F1);
    EXPECT_EQ(pedidos, 1);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(s(gravado("CODIGOAMB").toString()), "40304361");
    // The row carries the user of the session, set to 1 in SetUp.
    EXPECT_EQ(gravado("USER1").toInt(), 1);
    // The quantity typed is stored with it.
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    // Changes the row through the dataset instead of typing in the cell; the value then has to
    // reach the table through post.
    sol->edit();
    sol->fieldByName(QStringLiteral("QUANTSOL"))->setValue(3);
    sol->post();
    EXPECT_EQ(gravado("QUANTSOL").toInt(), 3);
    // Space on the material column: the material on that row, read again with its description.
    tecla("GridSolAut", "CODIGOMM", Qt::Key_Space);
    EXPECT_EQ(gravado("CODIGOMM").toInt(), 77);
    // The second lookup changes the same row and must leave the procedure picked earlier.
    EXPECT_EQ(s(gravado("CODIGOAMB").toString()), "40304361");
    // The description joins the material's A_NOME and A_LABO, "CATETER" and "BD". The row was
    // stored with just the number 77, so the text shows that it was read again.
    EXPECT_EQ(s(sol->fieldByName(QStringLiteral("DESCMAT"))->asString()), "CATETER, BD");
    // Browse means that the lookup posted its change and left no edit open.
    EXPECT_EQ(sol->state(), db::State::Browse);
}

TEST_F(SolAutorizacaoCps, MaterialOnARowWithoutProcedureTakesThePlaceholder)
{
    abrePagina();
    janela->escolheMatMedSol = [] { return 77; };
    novaLinha("GridSolAut");
    // The row has no procedure yet, so the lookup must fill in code 00000000 and service 1 along
    // with material 77.
    tecla("GridSolAut", "CODIGOMM", Qt::Key_F1);
    ASSERT_EQ(linhas(), 1);
    EXPECT_EQ(s(gravado("CODIGOAMB").toString()), "00000000");
    EXPECT_EQ(gravado("CODIGOSERV").toInt(), 1);
    EXPECT_EQ(gravado("CODIGOMM").toInt(), 77);
}

TEST_F(SolAutorizacaoCps, CancelledLookupLeavesTheRowAsItWas)
{
    // Inserted before the page opens, so that the page loads it. USER1 and USER2 are left out and
    // start as NULL.
    executa("INSERT INTO CPSAUTSOL (INDICE, CODIGOCPS, CODIGOAMB, CODIGOSERV, QUANTSOL) VALUES (1, 900, '40304361', 920, 2)");
    abrePagina();
    // An empty code and, for materials, 0 are what a cancelled lookup returns.
    janela->escolheProcedimentoSol = [] { return QString(); };
    janela->escolheMatMedSol = [] { return 0; };
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    // Two columns with two keys each give four cancelled lookups. After each the dataset must be
    // back in Browse, not left in an open edit.
    for (const char* campo : {"CODIGOAMB", "CODIGOMM"})
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_Space}) {
            tecla("GridSolAut", campo, k);
            EXPECT_EQ(sol->state(), db::State::Browse) << campo;
        }
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(s(gravado("CODIGOAMB").toString()), "40304361");
    EXPECT_TRUE(gravado("CODIGOMM").isNull());
    // Still NULL as inserted, so no cancelled lookup stored a user on the row.
    EXPECT_TRUE(gravado("USER2").isNull());
}

TEST_F(SolAutorizacaoCps, ViewOnlyUserCannotAddOrChangeARow)
{
    executa("INSERT INTO CPSAUTSOL (INDICE, CODIGOCPS, CODIGOAMB, CODIGOSERV, QUANTSOL) VALUES (1, 900, '40304361', 920, 2)");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'SO OLHA', 'S')");
    // Refuses adding, changing and deleting alike, each with 'N'. The session is switched to this
    // user before the window opens.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (906, 906, 'Atendimentos Convênios', 'N', 'N', 'N')");
    sessao(906);
    abrePagina();
    // The hooks return real choices, so the unchanged row below comes from the missing right and
    // not from a cancelled lookup.
    janela->escolheProcedimentoSol = [] { return QStringLiteral("10101012"); };
    janela->escolheMatMedSol = [] { return 77; };
    // The wording does not matter here; the check below asks only that the user was told
    // something.
    geral->allowAny();
    tecla("GridSolAut", "CODIGOAMB", Qt::Key_F1);
    tecla("GridSolAut", "CODIGOMM", Qt::Key_F1);
    EXPECT_FALSE(geral->seen().empty());
    EXPECT_EQ(s(gravado("CODIGOAMB").toString()), "40304361");
    EXPECT_TRUE(gravado("CODIGOMM").isNull());
    EXPECT_EQ(DadosAtendimento()->CPSAutSol->state(), db::State::Browse);
}

TEST_F(SolAutorizacaoCps, ResponsibleUserOnF1OfAnyColumnOfTheControlNotes)
{
    executa("INSERT INTO CPSCONTROLE (INDICE, CODIGOCPS, DETALHE, USER1) VALUES (1, 900, 'LIGAR PARA O CONVENIO', 1)");
    abrePagina();
    janela->escolheUsuarioSol = [] { return 8; };
    // Pressed on the text column on purpose: the lookup must work from there and still fill in the
    // responsible user.
    tecla("GridControle", "DETALHE", Qt::Key_F1);
    db::DataSet* ctl = DadosAtendimento()->CPSControle;
    // The name shows at once, before the row is posted; the table is checked after the post.
    EXPECT_EQ(s(ctl->fieldByName(QStringLiteral("NOMEUSUARIO3"))->asString()), "BEATRIZ RESPONSAVEL");
    ctl->post();
    EXPECT_EQ(valor("SELECT RESPONSAVEL FROM CPSCONTROLE WHERE INDICE = 1").toInt(), 8);
    // Closed and opened so that the name now comes from the stored number 8, not from what the
    // lookup left in the field.
    ctl->close();
    ctl->open();
    EXPECT_EQ(s(ctl->fieldByName(QStringLiteral("NOMEUSUARIO3"))->asString()), "BEATRIZ RESPONSAVEL");
    EXPECT_FALSE(ctl->fieldByName(QStringLiteral("NOMEUSUARIO1"))->asString().trimmed().isEmpty());
}

}  // namespace

namespace {

// The outpatient treatment guide and its special-procedures sheet: one duplex job of two sides.
TEST_F(SolAutorizacaoCps, OutpatientGuideCompositeGivesTwoSides)
{
    abre();
    vaiPara(900);
    // Returns the finished document without printing it, so pages and duplex can be checked
    // directly.
    const report::Document doc = menusimpcps::FichaGTAComp(janela.get());
    EXPECT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.duplex);
    // From here on `c` is the captured text and hides the fixture's helper of the same name that
    // finds controls.
    const report::TextCapture c = report::captureText(doc);
    // Checked for null before its page is read on the next line. Pages count from 1.
    ASSERT_NE(c.first(QStringLiteral("GUIA DE TRATAMENTO AMBULATORIAL (GTA)")), nullptr);
    EXPECT_EQ(c.first(QStringLiteral("GUIA DE TRATAMENTO AMBULATORIAL (GTA)"))->page, 1);
    ASSERT_NE(c.first(QStringLiteral("PROCEDIMENTOS ESPECIAIS")), nullptr);
    EXPECT_EQ(c.first(QStringLiteral("PROCEDIMENTOS ESPECIAIS"))->page, 2);
    EXPECT_TRUE(c.contains(QStringLiteral("JOAO PEDIDO")));
}

}  // namespace
