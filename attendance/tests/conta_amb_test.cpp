// The outpatient account grids of the attendance window driven by keys:
// procedures priced as typed, denial reasons, charge flags and totals.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QPoint>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <functional>
#include <memory>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/ListaExamesCPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/Pesquisa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Attendance 1 of the fixture (outpatient, insurer 10 with fee units at 0.50)
// with a few priced services and two denial reasons; the window opens on it.
class ContaAmbGrade : public CadCpsJanelaFixture {
protected:
    // "Incluir Item" on the mat/med page, then F1 in the code column picks
    // product 701 (3,40 on insurer 10) from its list: the new line is left
    // being typed.
    void novaLinhaSoro()
    {
        // The product and its price for insurer 10 are separate rows. Both are needed for the
        // picked line to come out at 3,40 for one unit.
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_ATIVO, COBRARSIM, A_CODAMB) VALUES (701, 'SORO FISIOLOGICO 500ML', 'S', 'S', '72140011')");
        executa("INSERT INTO MATMEDCONV (INDICE, CODIGOMM, CONVENIO, VALOR) VALUES (1, 701, 10, 3.40)");
        // "Incluir Item" serves both grids and starts a line on the page in view, CPS3 here and
        // CPS2 on the procedures page, so the page has to be changed before the click.
        c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabSheet2"));
        QApplication::processEvents();
        auto* incluir = c<QPushButton>("SpeedButton29");
        ASSERT_TRUE(incluir->isEnabled());
        incluir->click();
        db::DataSet* linhas = DadosConta()->CPS3;
        ASSERT_EQ(linhas->state(), db::State::Insert);
        bool visto = false;
        quandoModal<TConsultaMatMed2>(visto, [](TConsultaMatMed2* l) {
            // The list returns the row its query stands on, so the test moves the query to 701 and
            // then confirms.
            EXPECT_TRUE(l->Query1->locate(QStringLiteral("CODIGOMM"), {701}));
            QTest::mouseClick(l->BitBtn1, Qt::LeftButton);
        });
        auto* gm = c<ui::DBGrid>("GridMatMed");
        // The cell is found by record number and field name, which keeps the helper independent of
        // the order of the columns.
        gm->setCurrentIndex(gm->dataModel()->index(linhas->recNo(), gm->dataModel()->columnOfField(QStringLiteral("CODIGOMM"))));
        QTest::keyClick(gm, Qt::Key_F1);
        QApplication::processEvents();
        // A fatal failure here leaves only this helper. Cases call it inside
        // ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_TRUE(visto);
    }
    // The session is opened before the window, and the standing Yes is in place by then. Cases
    // that count questions drop it with geral.reset() and script their own answers.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("conta_amb"), [this] {
            // The other attendances in this range are removed so that the rows the cases write and
            // count belong to attendance 1.
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            const char* servicos[] = {
                // code, table, type, CH, CO, film
                "'31000010', 1, 'H', 10, 2, 0",
                "'32010010', 1, 'R', 10, 0, 2",
                "'99000001', 1, 'H', 10, 0, 0",
                "'10101012', 1, 'H', 1, 0, 0",
            };
            // All four services share the name SERVICO. The case about the "Profissional" column
            // relies on that name to tell the procedure from the professional.
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) "
                                       "VALUES (%1, 'S', 'SERVICO')").arg(QLatin1String(v)));
            // By its ten fee units 99000001 would cost 10 x 0.50 = 5.00, so a line at 55.00 can
            // only have taken this price.
            executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
            // The key, 901, and the mapped code, 9705, differ on purpose, so the denial case can
            // tell which of the two is written on the line.
            executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME, DEPARA_TISS, ATIVO) VALUES (901, 'AAA AUSENCIA DE GUIA', 9705, 'S')");
            executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME, DEPARA_TISS, ATIVO) VALUES (902, 'AAB COBRANCA EM DUPLICIDADE', 9802, 'S')");
        });
        // An assertion that failed while the rows were made ended only the helper, so the check is
        // repeated here before a window is opened on them.
        if (HasFatalFailure()) return;
        sessao(1);
        DadosAtendimento()->CPS1->close();
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"))
            ->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("Tela1")));
        QApplication::processEvents();
        grade = janela->findChild<ui::DBGrid*>(QStringLiteral("GridProcedimento"));
        // The account may already be open through the window. It is opened here only if it is not,
        // since the key helpers read its record number and state.
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
        grade->setFocus();
    }
    // The key goes to the cell editor while one is open and to the grid otherwise. The editor is
    // looked up on each press, because the key before may have opened or closed it.
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* alvo = editor() ? editor() : static_cast<QWidget*>(grade);
        QTest::keyClick(alvo, k, m);
        QApplication::processEvents();
    }
    // The first character goes to the grid, which opens the cell editor, and the rest goes to that
    // editor: for "31000010" the grid gets "3" and the editor "1000010". If no editor opens, the
    // rest is not typed.
    void digita(const QString& texto)
    {
        QTest::keyClicks(grade, texto.left(1));
        QApplication::processEvents();
        if (QWidget* e = editor()) QTest::keyClicks(e, texto.mid(1));
        QApplication::processEvents();
    }
    // Null while no cell is being edited. The other helpers use that to decide where a key goes.
    QWidget* editor() const { return grade->findChild<QWidget*>(QStringLiteral("EditorGrade")); }
    // This name hides the fixture's own vaiPara, which takes an attendance number, so cases that
    // need that one write CadCpsJanelaFixture::vaiPara.
    void vaiPara(const char* campo)
    {
        grade->setCurrentIndex(grade->dataModel()->index(DadosConta()->CPS2->recNo(), grade->dataModel()->columnOfField(QLatin1String(campo))));
    }
    // A procedure typed by keyboard: Ins, the code, then Enter to the end of the line.
    void lancaPorTeclado(const QString& codigo)
    {
        // Insert comes first because vaiPara goes to the row of the current record, which must
        // already be the new line.
        tecla(Qt::Key_Insert);
        vaiPara("CODIGOAMB");
        digita(codigo);
        tecla(Qt::Key_Return);
        // Enter walks the columns until the line is posted and the dataset browses again. The
        // limit of 20 keeps a refused line from looping for good, so callers check the state
        // afterwards.
        for (int i = 0; i < 20 && DadosConta()->CPS2->state() != db::State::Browse; ++i) tecla(Qt::Key_Return);
    }
    // A sum over no rows is null in SQL and comes back as 0.0 here, so an account without charged
    // lines compares as zero.
    double soma(const char* sql) { return valor(QString::fromLatin1(sql)).toDouble(); }

    // The grid belongs to the window. A case that destroys the window and opens another must find
    // the grid again, since this pointer still leads to the old one.
    ui::DBGrid* grade = nullptr;
};

}  // namespace

// Four services cover four ways of reaching a price. The last one has a single fee unit, 0.50 by
// the table, so 80.00 shows that the outpatient consultation is not priced by its units.
TEST_F(ContaAmbGrade, ProceduresTypedByCodeArePricedByTheInsurersTable)
{
    const struct {
        const char* codigo;
        double esperado;
    } casos[] = {
        {"31000010", 6.00},    // fee units and operational cost: (10 + 2) x 0.50
        {"32010010", 25.00},   // 10 x 0.50 and two films of 10
        {"99000001", 55.00},   // the insurer's own price
        {"10101012", 80.00},   // outpatient consultation
    };
    for (const auto& c : casos) {
        lancaPorTeclado(QString::fromLatin1(c.codigo));
        // A refused line would still be in Insert or Edit here. The transcript is added to the
        // failure so that the message which stopped it can be read.
        ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse) << c.codigo << s(geral->transcript());
        EXPECT_DOUBLE_EQ(valor("SELECT MAX(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = :P0", {QString::fromLatin1(c.codigo)})
                             .toDouble(),
                         c.esperado)
            << c.codigo;
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 4);

    // The totals on demand equal the bare sum of the charged lines.
    janela->DBEdit2DblClick();
    // Both sides are read from the database, so the check holds whatever the prices are. The label
    // below pins the figure: 6 + 25 + 55 + 80 = 166,00.
    EXPECT_DOUBLE_EQ(soma("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"),
                     soma("SELECT SUM(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND COBRAR = 'S'"));
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("w_Total"))->text().contains(QStringLiteral("Honorários: 166,00")))
        << s(janela->findChild<QLabel*>(QStringLiteral("w_Total"))->text());

    // A line not charged leaves the total after the next recalculation.
    DadosConta()->CPS2->first();
    // It does not matter which line comes first, as the expected total is summed again from the
    // lines that are still charged.
    DadosConta()->CPS2->edit();
    DadosConta()->CPS2->fieldByName("COBRAR")->setValue(QStringLiteral("N"));
    DadosConta()->CPS2->post();
    janela->DBEdit2DblClick();
    EXPECT_DOUBLE_EQ(soma("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1"),
                     soma("SELECT SUM(VALOR) FROM CPS2 WHERE CODIGOCPS2 = 1 AND COBRAR = 'S'"));
}

// A mat/med line typed by hand: the product picked from its list leaves the
// line being typed, "Incluir Item" stays at hand and posts it as the next
// line starts, and "Calc." brings its amount into the totals bar.
TEST_F(ContaAmbGrade, AMatMedLinePickedByHandIsPostedByTheNextItemAndCounted)
{
    // The same button is clicked twice: the first click starts the line, the second posts it and
    // starts another. The case follows the dataset's state through both.
    db::DataSet* linhas = DadosConta()->CPS3;
    ASSERT_NO_FATAL_FAILURE(novaLinhaSoro());
    auto* incluir = c<QPushButton>("SpeedButton29");
    EXPECT_EQ(linhas->fieldByName("CODIGOMM")->asInteger(), 701) << s(geral->transcript());
    EXPECT_NE(linhas->state(), db::State::Browse);

    // The next item posts this one.
    ASSERT_TRUE(incluir->isEnabled());
    incluir->click();
    // One stored row while the dataset is in Insert means that the click did both things, posting
    // the picked product and opening an empty line.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND CODIGOMM = 701").toInt(), 1);
    EXPECT_EQ(linhas->state(), db::State::Insert);
    // The empty line is dropped by hand, so "Calc." has only the stored serum to add up.
    linhas->cancel();

    // Its amount, once the account is calculated.
    c<QPushButton>("SpeedButton51")->click();
    EXPECT_TRUE(c<QLabel>("w_Total")->text().contains(QStringLiteral("Mat/Med: 3,40"))) << s(c<QLabel>("w_Total")->text());

    // While the attendance itself is being typed, lines wait for it.
    c<QPushButton>("Alterar")->click();
    // Here it is the attendance row that is being edited, not a line. The button is enabled or
    // disabled by the state of CPS1, while a CPS3 line in progress leaves it enabled, as checked
    // above.
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Edit);
    EXPECT_FALSE(incluir->isEnabled());
}

// "Calc." adds up the lines as the user sees them: a product just picked, or
// a quantity just changed, is saved before the totals are taken; a new line
// left empty is dropped, not saved nor refused.
// A double click on the totals bar stores the totals, as "Calc." does: a
// user without the change right is refused, on the procedures' part of the
// bar and on the mat/med amount, and the stored total stays; the
// administrator's double click adds the account up.
TEST_F(ContaAmbGrade, ADoubleClickOnTheTotalsAsksTheChangeRight)
{
    // 999 is a figure that the account's lines do not add up to, so any recalculation shows as a
    // change of this value.
    executa("UPDATE CPS1 SET VALORTOTAL = 999 WHERE CODIGOCPS = 1");
    executa("INSERT INTO USUARIOS (CODIGO, A_NOME, ATIVO) VALUES (906, 'USUARIO 906', 'S')");
    // The user may include but not change. The refusal must therefore come from ALTERAR alone, as
    // totals are a change to the attendance.
    executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (906, 906, 'Atendimentos Convênios', 'S', 'N', 'N')");
    // Gives one point at the left edge of the bar and one just inside the mat/med amount. The
    // second is measured with the label's own font, so it has to be worked out again for each
    // window and text.
    const auto cliques = [this] {
        auto* barra = c<QLabel>("w_Total");
        const QString texto = barra->text();
        const int matmed = texto.indexOf(QStringLiteral("Mat/Med:"));
        EXPECT_GE(matmed, 0) << s(texto);
        const QFontMetrics fm(barra->font());
        return std::vector<QPoint>{QPoint(2, barra->height() / 2),
                                   QPoint(fm.horizontalAdvance(texto.left(matmed)) + 4, barra->height() / 2)};
    };
    // The window is destroyed before the session changes, so the new one is opened under user 906
    // and reads that user's rights.
    janela.reset();
    sessao(906);
    abre();
    CadCpsJanelaFixture::vaiPara(1);
    for (const QPoint& ponto : cliques()) {
        SCOPED_TRACE(ponto.x());
        // A fresh script for each point means that each double click has to bring its own warning.
        // One warning for the two clicks would fail the case.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Você não tem permissão para alterar atendimentos."));
        QTest::mouseDClick(c<QLabel>("w_Total"), Qt::LeftButton, Qt::NoModifier, ponto);
        QApplication::processEvents();
        msgs.verifyDone();
        EXPECT_EQ(valorGravado("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 999);
    }
    janela.reset();
    sessao(1);
    abre();
    CadCpsJanelaFixture::vaiPara(1);
    // One point is enough here, because the refusals above have already shown that both parts of
    // the bar lead to the same command.
    QTest::mouseDClick(c<QLabel>("w_Total"), Qt::LeftButton, Qt::NoModifier, cliques().front());
    QApplication::processEvents();
    EXPECT_NE(valorGravado("SELECT VALORTOTAL FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 999);
}

TEST_F(ContaAmbGrade, CalcSavesTheMatMedLineBeingTypedBeforeAddingUp)
{
    db::DataSet* linhas = DadosConta()->CPS3;
    ASSERT_NO_FATAL_FAILURE(novaLinhaSoro());
    ASSERT_EQ(linhas->state(), db::State::Insert);

    // The product picked, nothing else: one unit at 3,40.
    c<QPushButton>("SpeedButton51")->click();
    EXPECT_EQ(linhas->state(), db::State::Browse);
    // The quantity was not typed, so the single unit was filled in by the window when the product
    // was picked.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND CODIGOMM = 701 AND QUANTIDADE = 1").toInt(), 1);
    EXPECT_TRUE(c<QLabel>("w_Total")->text().contains(QStringLiteral("Mat/Med: 3,40"))) << s(c<QLabel>("w_Total")->text());
    // The text goes on with a time of day, so only its beginning can be compared.
    EXPECT_TRUE(c<QLabel>("Estado")->text().startsWith(QStringLiteral("Totais recalculados às ")));

    // The quantity changed to 3 on the stored line: 3 x 3,40 = 10,20.
    linhas->edit();
    // The change is left in the edit buffer without a post. "Calc." has to post it first, or the
    // sum would still be taken from the stored quantity of 1.
    linhas->fieldByName(QStringLiteral("QUANTIDADE"))->setValue(3);
    c<QPushButton>("SpeedButton51")->click();
    EXPECT_EQ(linhas->state(), db::State::Browse);
    EXPECT_TRUE(c<QLabel>("w_Total")->text().contains(QStringLiteral("Mat/Med: 10,20"))) << s(c<QLabel>("w_Total")->text());

    // "Incluir Item" and straight to "Calc.": no empty line, no refusal.
    c<QPushButton>("SpeedButton29")->click();
    ASSERT_EQ(linhas->state(), db::State::Insert);
    c<QPushButton>("SpeedButton51")->click();
    EXPECT_EQ(linhas->state(), db::State::Browse);
    // The count is still 1, so the line begun by "Incluir Item" was cancelled and not stored
    // empty.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1").toInt(), 1);
    EXPECT_TRUE(c<QLabel>("w_Total")->text().contains(QStringLiteral("Mat/Med: 10,20"))) << s(c<QLabel>("w_Total")->text());
}

// The lookup is opened twice on the same cell, cancelled and then confirmed, to show that opening
// it changes nothing until a reason is chosen.
TEST_F(ContaAmbGrade, DenialReasonIsWrittenOnlyWhenChosen)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // The lookup dialog is supplied by the test and lives on its stack. It is registered here and
    // has to be withdrawn before the function returns.
    TConsulta generica;
    setConsulta(&generica);
    const int col = grade->dataModel()->columnOfField(QStringLiteral("GLOSATIPO"));
    // The column is shown first so that its cell can be made current and receive F1.
    grade->setColumnHidden(col, false);
    vaiPara("GLOSATIPO");

    bool visto = false;
    quandoModal<TConsulta>(visto, [](TConsulta* c) { c->reject(); });
    tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);   // a cancel puts nothing into editing
    // Null and zero are both accepted as "no reason given".
    EXPECT_TRUE(DadosConta()->CPS2->fieldByName("GLOSATIPO")->isNull() || DadosConta()->CPS2->fieldByName("GLOSATIPO")->asInteger() == 0);

    visto = false;
    quandoModal<TConsulta>(visto, [](TConsulta* c) {
        // The row is found by its mapped code, and that code, not the key 901, is what the line
        // must hold afterwards.
        EXPECT_TRUE(c->Query1->locate(QStringLiteral("DEPARA_TISS"), {9705}));
        QTest::mouseClick(c->BitBtn1, Qt::LeftButton);
    });
    tecla(Qt::Key_F1);
    EXPECT_TRUE(visto);
    // A choice puts the line into editing and fills the field but does not store it. Posting is
    // left to the caller, here the next lines.
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Edit);
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("GLOSATIPO")->asInteger(), 9705);
    DadosConta()->CPS2->post();
    // The dialog is about to go out of scope, so the pointer given out above is taken back.
    setConsulta(nullptr);
}

TEST_F(ContaAmbGrade, ChargeFlagsOfAllMatMedLinesKeepTheAlwaysCharged)
{
    // The three products differ in COBRARSIM: "N", "S" and null. The expected "1N,2S,3N" shows
    // that null counts as "N", and only "S" keeps its line charged.
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (501, 'SERINGA', 'N')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (502, 'SORO', 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (503, 'LUVA', NULL)");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (1, 1, 501, 1, 2, 2, 'S', '2026-03-10', '2026-03-10 10:00')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (2, 1, 502, 1, 3, 3, 'S', '2026-03-10', '2026-03-10 10:00')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (3, 1, 503, 2, 2, 4, 'S', '2026-03-10', '2026-03-10 10:00')");
    // The lines were written by SQL, so the dataset is reopened before the menu command walks over
    // it.
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("PopMatMedAmb"));
    ASSERT_NE(menu, nullptr);

    // The standing Yes is dropped, otherwise a second question from the command would be answered
    // without anyone noticing.
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Não?"), ui::Answer::No);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarN1"))->trigger();
        // No charge flag has changed after the No. The same command is then repeated with a Yes,
        // from the same starting state.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'N'").toInt(), 0);
        // One question for the command: a changed line is no second posting of its product.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Não?"), ui::Answer::Yes);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarN1"))->trigger();
    }
    EXPECT_EQ(valor("SELECT LIST(INDICE || COBRAR) FROM (SELECT INDICE, COBRAR FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)").toString(),
              QStringLiteral("1N,2S,3N"));

    // The mat/med total sums the charged lines, with the header's lock rules put back.
    geral = std::make_unique<ScriptedMessages>();
    geral->allowAny(ui::Answer::Yes);
    const bool tinhaRegra = static_cast<bool>(DadosAtendimento()->CPS1->beforePost);
    janela->DBEdit5DblClick();
    EXPECT_DOUBLE_EQ(soma("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1"), 3.0);
    // The check compares whether a rule is set before and after. It would not notice a different
    // rule in its place.
    EXPECT_EQ(static_cast<bool>(DadosAtendimento()->CPS1->beforePost), tinhaRegra);

    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Sim?"), ui::Answer::Yes);
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarS1"))->trigger();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE CODIGOCPS = 1 AND COBRAR = 'S'").toInt(), 3);

    // All lines or none: the database refuses the third, the first keeps its flag too.
    executa("CREATE EXCEPTION E_COBRAR_TESTE 'linha presa'");
    executa("CREATE TRIGGER CPS3_COBRAR_TESTE FOR CPS3 BEFORE UPDATE AS BEGIN "
            "IF (NEW.INDICE = 3 AND NEW.COBRAR = 'N') THEN EXCEPTION E_COBRAR_TESTE; END");
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("cobrar=Não?"), ui::Answer::Yes);
        // The wording around the database error is left open. The case looks for the exception's
        // own text in the transcript.
        msgs.allowAny();
        menu->findChild<QAction*>(QStringLiteral("ColocartodosositensparacobrarN1"))->trigger();
        EXPECT_NE(s(msgs.transcript()).find("linha presa"), std::string::npos) << s(msgs.transcript());
    }
    EXPECT_EQ(valorGravado("SELECT LIST(INDICE || COBRAR) FROM (SELECT INDICE, COBRAR FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)").toString(),
              QStringLiteral("1S,2S,3S"));
    EXPECT_EQ(DadosConta()->CPS3->state(), db::State::Browse);
}

TEST_F(ContaAmbGrade, PercentagesOfTheCurrentLine)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // Puts known figures on the line and posts them. The commands work on whatever the line holds,
    // so the figures are set again before each new calculation.
    const auto poe = [](double v, double filme, const char* grupo) {
        DadosConta()->CPS2->edit();
        DadosConta()->CPS2->fieldByName("VALOR")->setValue(v);
        DadosConta()->CPS2->fieldByName("A_FILME")->setValue(filme);
        DadosConta()->CPS2->fieldByName("GRUPOSUS")->setValue(QString::fromLatin1(grupo));
        DadosConta()->CPS2->post();
    };
    // The command is fired through its menu entry, found by object name, so the link between the
    // entry and the calculation is tested along with it.
    const auto aciona = [this](const char* nome) {
        janela->findChild<QMenu*>(QStringLiteral("MenuConta"))->findChild<QAction*>(QLatin1String(nome))->trigger();
    };
    const auto campo = [](const char* nome) { return DadosConta()->CPS2->fieldByName(nome)->asFloat(); };

    poe(100, 20, "00");
    aciona("N20Doppler1");
    // The film is taken off before the percentage: (100 - 20) x 0.20 = 16. The film field is then
    // cleared, so it cannot be counted a second time.
    EXPECT_DOUBLE_EQ(campo("VALOR"), 16.0);
    EXPECT_DOUBLE_EQ(campo("A_FILME"), 0.0);

    poe(100, 0, "00");
    aciona("RecalcularCirurgiaMultiplas1");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 100.0);   // not a surgery
    // The group decides whether the reduction applies. With "00" the value stayed at 100, and with
    // "04" it becomes 75.
    poe(100, 0, "04");
    aciona("RecalcularCirurgiaMultiplas1");
    EXPECT_DOUBLE_EQ(campo("VALOR"), 75.0);
    aciona("RecalcularCirurgiaMultiplas4procedimentos601");
    // The value is not reset in between, so the second command works on the result of the first:
    // 75 x 0.60 = 45.
    EXPECT_DOUBLE_EQ(campo("VALOR"), 45.0);

    poe(100, 0, "00");
    aciona("Calcularos70doDopplereIncluirnovoProcedimento1");
    // The search is for a new line that carries the same code, 70% of the 100 set above, and route
    // 1.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND VALOR = 70 AND VIA = '1' AND CODIGOAMB = '31000010'").toInt(), 1);
}

namespace {

// The line tools of the account: filter, include and delete, group entry,
// Doppler codes, charges outside the package, route, selected mat/med lines
// and the body part of an exam.
class ContaAmbFerramentas : public ContaAmbGrade {
protected:
    // The service's key and code are copied from SERVICOS by the SELECT, so the line matches the
    // service table. The value is a flat 10, not the 6.00 this code is priced at, which tells such
    // a line from a typed one.
    void linhaCPS2(int indice, const char* apresentacao, const char* competencia, int tratamento)
    {
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, QUANTIDADE, VALOR, COBRAR, DATA, HORA, APRESENTACAO, AIH_APRES, "
                "TRATAMENTO) SELECT :P0, 1, A_CODAMB, CODIGOSERV, 1, 10, 'S', '2026-03-10', '2026-03-10 10:00', :P1, :P2, :P3 FROM SERVICOS "
                "WHERE A_CODAMB = '31000010'",
                {indice, QString::fromLatin1(apresentacao), QString::fromLatin1(competencia), tratamento});
        // Lines the grid adds draw their keys past the ones written here.
        executa("SET GENERATOR GEN_CPS2 TO 1000");
    }
    // Walks the open dataset instead of querying the table, so it shows what the filter lets
    // through. The walk leaves the cursor at the end, so a case that needs a current line has to
    // move back to one.
    QString linhasVistas()
    {
        QStringList l;
        for (DadosConta()->CPS2->first(); !DadosConta()->CPS2->eof(); DadosConta()->CPS2->next()) l << DadosConta()->CPS2->fieldByName("INDICE")->asString();
        return l.join(QLatin1Char(','));
    }
    QAction* acaoConta(const char* nome) const
    {
        // Gives null when the menu has no entry of that name, which some cases check before they
        // use it.
        return janela->findChild<QMenu*>(QStringLiteral("MenuConta"))->findChild<QAction*>(QLatin1String(nome));
    }
};

}  // namespace

TEST_F(ContaAmbFerramentas, MonthAndTreatmentFilterTakesTheTypedTextAsValues)
{
    linhaCPS2(1, "032026", "022026", 5);
    linhaCPS2(2, "042026", "032026", 5);
    linhaCPS2(3, "032026", "032026", 6);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    const struct {
        bool apresentacao;
        const char* mes;
        const char* tratamento;
        const char* vistas;
    } casos[] = {
        {true, "03/2026", "", "1,3"},
        {true, "03/2026", "5", "1"},
        {false, "03/2026", "", "2,3"},   // "Competência": the public-system month
        {false, "", "6", "3"},
        {true, "", "", "1,2,3"},         // the bare attendance condition
    };
    for (const auto& c : casos) {
        janela->w_TipoFiltro->setChecked(c.apresentacao);
        // Setting the box by code does not raise its click, so the handler is called by hand. It
        // has to run before the month is applied, as it decides which month column is meant.
        janela->w_TipoFiltroClick();
        janela->w_Apresentacao->setText(QString::fromLatin1(c.mes));
        janela->w_Tratamento->setText(QString::fromLatin1(c.tratamento));
        // Leaving the field is what applies the filter, so all the fields are filled before this
        // call. The month is typed with a slash and still matches 032026 as stored.
        janela->w_ApresentacaoExit();
        EXPECT_EQ(s(linhasVistas()), c.vistas) << c.mes << "/" << c.tratamento;
        EXPECT_EQ(s(janela->w_TipoFiltro->text()), c.apresentacao ? "Apresentação" : "Competência");
        // Nothing typed enters the statement's text.
        EXPECT_FALSE(DadosConta()->CPS2->sql().value(6).contains(QStringLiteral("2026")));
    }
    // A treatment that is no number filters nothing and says so; a quote never reaches the statement.
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("número do tratamento"));
        janela->w_Tratamento->setText(QStringLiteral("5' OR '1'='1"));
        janela->w_ApresentacaoExit();
    }
    // The month is still empty from the last case of the table, so all three lines show that the
    // refused treatment did not narrow the list.
    EXPECT_EQ(s(linhasVistas()), "1,2,3");
    // Another attendance shows all its months again.
    janela->w_Tratamento->clear();
    janela->w_Apresentacao->setText(QStringLiteral("04/2026"));
    janela->w_ApresentacaoExit();
    EXPECT_EQ(s(linhasVistas()), "2");
    // Calling the handler directly stands for a move to another attendance. The month typed for
    // the last one must not go on hiding lines.
    janela->DataSourceDataChange();
    // The slash may remain in an empty field as part of its mask, so it is removed before the text
    // is judged empty.
    EXPECT_TRUE(janela->w_Apresentacao->text().remove(QLatin1Char('/')).trimmed().isEmpty());
    EXPECT_EQ(s(linhasVistas()), "1,2,3");
}

TEST_F(ContaAmbFerramentas, IncludeAndDeleteItemFromTheShortcutBar)
{
    auto* incluir = c<QPushButton>("SpeedButton29");
    auto* excluir = c<QPushButton>("SpeedButton27");
    QTest::mouseClick(incluir, Qt::LeftButton);
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Insert);
    EXPECT_TRUE(incluir->isEnabled());   // the attendance browses: a next line may start
    // The button leaves the cell on the code column, and for that reason digita can follow at once
    // without vaiPara.
    EXPECT_EQ(grade->dataModel()->columnField(grade->currentIndex().column())->fieldName(), QStringLiteral("CODIGOAMB"));
    digita(QStringLiteral("31000010"));
    tecla(Qt::Key_Return);
    for (int i = 0; i < 20 && DadosConta()->CPS2->state() != db::State::Browse; ++i) tecla(Qt::Key_Return);
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    EXPECT_TRUE(incluir->isEnabled());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);

    // From here on each question has to be scripted, since the case is about how many are asked.
    geral.reset();
    {
        ScriptedMessages msgs;
        // A No to the tool's own question ends the command, so the second question, asked on
        // deletion, is not reached.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Procedimento?"), ui::Answer::No);
        QTest::mouseClick(excluir, Qt::LeftButton);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
        // Two questions come in this order: the tool's own, then the general one about removing
        // the record. Both need a Yes before the line goes.
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir Procedimento?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Answer::Yes);
        QTest::mouseClick(excluir, Qt::LeftButton);
        msgs.verifyDone();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 0);
}

// The clerk's road by mouse and keyboard: "Incluir Item", the code typed,
// Enter to the end of the line (saved, priced); "Incluir Item" again and a
// click on a box of the header without typing: the new line begun by the
// button waits for the clerk (it is not dropped behind her back), and Esc
// back in the grid drops it.
TEST_F(ContaAmbFerramentas, ALineIncludedByTheButtonAsTheClerkDoes)
{
    namespace t = tav::test;
    // The keys sent below name no target widget, so they depend on the real focus. The window has
    // to be shown and active first.
    ASSERT_TRUE(t::mostraAtiva(janela.get()));
    db::DataSet* linhas = DadosConta()->CPS2;
    t::clica(c<QPushButton>("SpeedButton29"));
    ASSERT_EQ(linhas->state(), db::State::Insert);
    // The button must hand the focus to the grid. Without it the code typed next would go
    // elsewhere, and the failure text names where the focus was.
    ASSERT_TRUE(grade->hasFocus()) << s(t::caminhoDoFoco());
    t::digita(grade, QStringLiteral("31000010"));
    for (int i = 0; i < 20 && linhas->state() != db::State::Browse; ++i) t::tecla(Qt::Key_Return);
    ASSERT_EQ(linhas->state(), db::State::Browse) << s(geral->transcript());
    // The clerk typed the code alone. The quantity of 1 and the price, (10 + 2) x 0.50 = 6.00,
    // were filled in on the way.
    EXPECT_EQ(s(valor("SELECT QUANTIDADE || '/' || VALOR FROM CPS2 WHERE CODIGOCPS2 = 1").toString()), "1/6.00");

    t::clica(c<QPushButton>("SpeedButton29"));
    ASSERT_EQ(linhas->state(), db::State::Insert);
    t::clica(c<QWidget>("w_Rat"));
    EXPECT_EQ(linhas->state(), db::State::Insert);
    // The grid shows the stored line and the one in progress, while the table still has one row,
    // so the new line was neither posted nor dropped by the click elsewhere.
    EXPECT_EQ(grade->dataModel()->rowCount(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
    t::clica(grade);
    t::tecla(Qt::Key_Escape);
    EXPECT_EQ(linhas->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
    EXPECT_EQ(grade->dataModel()->rowCount(), 1);
}

TEST_F(ContaAmbFerramentas, TwoDigitsInTheGroupCellMoveOn)
{
    const int colGrupo = grade->dataModel()->columnOfField(QStringLiteral("GRUPOSUS"));
    tecla(Qt::Key_Insert);
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Insert);
    // The group column is shown first so that its cell can take the digits.
    grade->setColumnHidden(colGrupo, false);
    vaiPara("GRUPOSUS");
    QApplication::processEvents();
    // The first digit goes to the grid and opens the editor. The second has to go to that editor,
    // which the assertion in between makes sure exists.
    QTest::keyClick(grade, Qt::Key_0);
    QApplication::processEvents();
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_4);
    QApplication::processEvents();
    // No Enter was pressed, so the second digit alone stored the group and moved to another
    // column.
    EXPECT_NE(grade->currentIndex().column(), colGrupo);
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("GRUPOSUS")->asString().trimmed()), "04");
    // The line has a group but no code, so it is cancelled and not left for the teardown.
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbFerramentas, DopplerCodesTakeTheTablesKeyAndKeepTheRuleAfterwards)
{
    // This service has a code and a name that the typed line does not have, so the case can see
    // when the line is moved over to it.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, ATIVO, A_NOME) VALUES ('33019991', 1, 'U', 10, 'S', 'DOPPLER COLORIDO')");
    lancaPorTeclado(QStringLiteral("32010010"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    const auto poe = [](double v, double filme) {
        DadosConta()->CPS2->edit();
        DadosConta()->CPS2->fieldByName("VALOR")->setValue(v);
        DadosConta()->CPS2->fieldByName("A_FILME")->setValue(filme);
        DadosConta()->CPS2->post();
    };
    const auto num = [](const char* nome) { return DadosConta()->CPS2->fieldByName(nome)->asFloat(); };
    poe(100, 20);
    acaoConta("Cacularosx40")->trigger();
    // The film comes off first here as well: (100 - 20) x 0.40 = 32. This command keeps the line's
    // own code.
    EXPECT_DOUBLE_EQ(num("VALOR"), 32.0);
    EXPECT_DOUBLE_EQ(num("A_FILME"), 0.0);
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("CODIGOAMB")->asString().trimmed()), "32010010");
    poe(100, 20);
    acaoConta("Calcular100doDopplerColorido1")->trigger();
    // The whole of 100 - 20 is charged, 80, and unlike the command before this one replaces the
    // code with the colour Doppler's.
    EXPECT_DOUBLE_EQ(num("VALOR"), 80.0);
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("CODIGOAMB")->asString().trimmed()), "33019991");
    // The join goes through CODIGOSERV, so it fails if only the printed code was changed and the
    // key still pointed to the old service.
    EXPECT_EQ(valor("SELECT S.A_NOME FROM CPS2 C JOIN SERVICOS S ON S.CODIGOSERV = C.CODIGOSERV WHERE C.CODIGOCPS2 = 1").toString(),
              QStringLiteral("DOPPLER COLORIDO"));

    // A sent account refuses, and the data module's pricing rule is back.
    executa("UPDATE CPS1 SET FATURA = 7 WHERE CODIGOCPS = 1");
    // The invoice number was written behind the window. The refresh brings it into the attendance
    // row on which the command decides.
    DadosAtendimento()->CPS1->refresh();
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Conta já enviada!"));
        acaoConta("Calcular100doDopplerColorido1")->trigger();
        msgs.verifyDone();
    }
    // The case does not depend on the state in which the refused command leaves the line, and
    // clears it before going on.
    if (DadosConta()->CPS2->state() != db::State::Browse) DadosConta()->CPS2->cancel();
    executa("UPDATE CPS1 SET FATURA = 0 WHERE CODIGOCPS = 1");
    DadosAtendimento()->CPS1->refresh();
    geral = std::make_unique<ScriptedMessages>();
    geral->allowAny(ui::Answer::Yes);
    // Changing the code by hand has to price the line again. Had the command left the pricing rule
    // switched off, VALOR would not go to 6.00 here.
    DadosConta()->CPS2->edit();
    DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue(QStringLiteral("31000010"));
    EXPECT_DOUBLE_EQ(num("VALOR"), 6.0);   // priced again by the insurer's table
    DadosConta()->CPS2->cancel();

    // The 20% one only for an insurer without the CBHPM table.
    QMenu* menu = janela->findChild<QMenu*>(QStringLiteral("MenuConta"));
    // The entry is enabled or disabled when the menu is about to show, so that signal is sent by
    // hand and no menu has to be opened.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(acaoConta("N20Doppler1")->isEnabled());
    executa("UPDATE CONVENIO SET TABCBHPM = 3 WHERE CONVENIO = 10");
    // The insurer's table setting was changed by SQL, so its dataset is reopened before the menu
    // asks about it again.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(acaoConta("N20Doppler1")->isEnabled());
}

TEST_F(ContaAmbFerramentas, ChargesOutsideTheInsurersPackageAreNotCharged)
{
    for (const char* codigo : {"31000010", "32010010", "99000001", "10101012"}) lancaPorTeclado(QString::fromLatin1(codigo));
    // The type is changed after the line was typed. This service has no row for the insurer, so it
    // can stay charged only through its type.
    executa("UPDATE SERVICOS SET A_TIPO = 'X' WHERE A_CODAMB = '10101012'");
    // One service is marked for the outpatient sector and the other for the emergency sector. As
    // attendance 1 is outpatient, only the first of the two keeps its charge.
    executa("INSERT INTO CONVSERVICOS (CONVENIO, CODIGOSERV, AMBUL, EMERG) SELECT 10, CODIGOSERV, 'S', 'N' FROM SERVICOS WHERE A_CODAMB = '31000010'");
    executa("INSERT INTO CONVSERVICOS (CONVENIO, CODIGOSERV, AMBUL, EMERG) SELECT 10, CODIGOSERV, 'N', 'S' FROM SERVICOS WHERE A_CODAMB = '32010010'");
    // The products differ by one trait each. 601 has nothing that keeps it, 602 is marked to be
    // charged, 603 has another kind of code, and 604 shares the code of 601 but has a row for the
    // insurer.
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM, A_CODAMB) VALUES (601, 'GAZE', 'N', '72140046')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM, A_CODAMB) VALUES (602, 'SORO', 'S', '72140011')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM, A_CODAMB) VALUES (603, 'STENT', 'N', '72000009')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM, A_CODAMB) VALUES (604, 'LUVA', 'N', '72140046')");
    executa("INSERT INTO MATMEDCONVREST (CODIGOMM, CONVENIO, AMBUL, EMERG) VALUES (604, 10, 'S', 'N')");
    for (int p : {601, 602, 603, 604})
        executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (1, :P0, 1, 1, 1, 'S', "
                "'2026-03-10', '2026-03-10 10:00')",
                {p});
    geral.reset();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("fora do pacote?"), ui::Answer::No);
        QTest::mouseClick(c<QPushButton>("SpeedButton47"), Qt::LeftButton);
        // After a No the command must leave the procedures as they were, and this count shows that
        // no flag had been changed before the question was put.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE COBRAR = 'N'").toInt(), 0);
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("fora do pacote?"), ui::Answer::Yes);
        QTest::mouseClick(c<QPushButton>("SpeedButton47"), Qt::LeftButton);
        msgs.verifyDone();
    }
    // Outpatient: kept where the insurer's row says "S" for the outpatient sector, or a package service.
    EXPECT_EQ(valor("SELECT LIST(CODIGOAMB || COBRAR) FROM (SELECT CODIGOAMB, COBRAR FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY CODIGOAMB)")
                  .toString(),
              QStringLiteral("10101012S,31000010S,32010010N,99000001N"));
    // Only 601 loses its charge. Since 604 has the same code, it is the insurer's row that makes
    // the difference between the two.
    EXPECT_EQ(valor("SELECT LIST(CODIGOMM || COBRAR) FROM (SELECT CODIGOMM, COBRAR FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY CODIGOMM)").toString(),
              QStringLiteral("601N,602S,603S,604S"));
}

TEST_F(ContaAmbFerramentas, RouteOfSeveralProceduresKeepsTheHighestWhole)
{
    // The values are 6, 55 and 25, typed with the highest in the middle, so it cannot be picked
    // merely by being first or last.
    for (const char* codigo : {"31000010", "99000001", "32010010"}) lancaPorTeclado(QString::fromLatin1(codigo));
    ASSERT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 3);
    // The rule that runs after a post could add lines while the command rewrites several of them.
    // Its presence is noted here and compared after the command.
    const bool tinhaRegra = static_cast<bool>(DadosConta()->CPS2->afterPost);
    QTest::mouseDClick(c<QWidget>("PanelAtalhos"), Qt::LeftButton);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 3);   // no automatic lines
    // Route 0 marks the procedure kept whole, the one of 55.00, and route 1 the two that are
    // reduced.
    EXPECT_EQ(valor("SELECT LIST(CODIGOAMB || '/' || VIA) FROM (SELECT CODIGOAMB, VIA FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY CODIGOAMB)")
                  .toString(),
              QStringLiteral("31000010/1,32010010/1,99000001/0"));
    EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM CPS2 WHERE CODIGOAMB = '99000001'").toDouble(), 55.0);
    // The test asks that the 6.00 line has gone down, without fixing the reduced amount.
    EXPECT_LT(valor("SELECT VALOR FROM CPS2 WHERE CODIGOAMB = '31000010'").toDouble(), 6.0);
    EXPECT_EQ(static_cast<bool>(DadosConta()->CPS2->afterPost), tinhaRegra);
    DadosConta()->CPS2->first();
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("CODIGOAMB")->asString().trimmed()), "99000001");   // highest value first
}

TEST_F(ContaAmbFerramentas, SelectedMatMedLinesAreDeletedAndCounted)
{
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (701, 'GAZE', 'N')");
    // Five equal lines with keys 1 to 5, so what remains can be read from the keys alone.
    for (int i = 1; i <= 5; ++i)
        executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (:P0, 1, 701, 1, 1, 1, "
                "'S', '2026-03-10', '2026-03-10 10:00')",
                {i});
    auto* pc2 = c<QTabWidget>("PageControl2");
    pc2->setCurrentWidget(c<QWidget>("TabSheet2"));
    QApplication::processEvents();
    ASSERT_TRUE(DadosConta()->CPS3->active()) << s(geral->transcript());
    auto* gm = c<ui::DBGrid>("GridMatMed");
    for (int linha : {0, 2, 4})
        gm->selectionModel()->select(gm->dataModel()->index(linha, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    geral.reset();
    {
        // Each line through the data module's own question, then the count.
        ScriptedMessages msgs;
        // Deletion goes line by line, so the script needs as many answers as there are lines
        // selected.
        for (int i = 0; i < 3; ++i) msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Answer::Yes);
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Linhas Deletados: 3"));
        QAction* excluir = janela->findChild<QMenu*>(QStringLiteral("PopMatMedAmb"))->findChild<QAction*>(QStringLiteral("ExcluirRegistrosSelecionados1"));
        excluir->trigger();
        msgs.verifyDone();
        EXPECT_EQ(valor("SELECT LIST(INDICE) FROM (SELECT INDICE FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)").toString(), QStringLiteral("2,4"));

        // A line not confirmed ends the walk: the ones before stay deleted, no count.
        gm->selectAll();
        msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Answer::Yes)
            .expect(ui::MsgKind::Confirmation, QStringLiteral("Eliminar o Registro?"), ui::Answer::No);
        excluir->trigger();
        msgs.verifyDone();
    }
    EXPECT_EQ(valor("SELECT LIST(INDICE) FROM (SELECT INDICE FROM CPS3 WHERE CODIGOCPS = 1 ORDER BY INDICE)").toString(), QStringLiteral("4"));
}

TEST_F(ContaAmbFerramentas, BodyPartOfTheExamIsStoredOnTheLine)
{
    // The body parts are shown only where this setting is "S", so the case sets it on the open
    // window before it types a line.
    janela->xmostrarpartes = QStringLiteral("S");
    executa("INSERT INTO SERVICOSPARTE (CODIGOSERV, NOME) SELECT CODIGOSERV, 'DIREITO' FROM SERVICOS WHERE A_CODAMB = '32010010'");
    executa("INSERT INTO SERVICOSPARTE (CODIGOSERV, NOME) SELECT CODIGOSERV, 'ESQUERDO' FROM SERVICOS WHERE A_CODAMB = '32010010'");
    lancaPorTeclado(QStringLiteral("31000010"));
    // 31000010 has no parts registered, so the group stays hidden even though the setting is on.
    EXPECT_FALSE(janela->RadioGroup1->isVisible());
    lancaPorTeclado(QStringLiteral("32010010"));
    DadosConta()->CPS2->last();
    QApplication::processEvents();
    ASSERT_TRUE(janela->RadioGroup1->isVisible());
    // The buttons are numbered from zero, so the one ending in 1 is the second part, ESQUERDO.
    auto* esquerdo = janela->RadioGroup1->findChild<QRadioButton*>(QStringLiteral("ParteDoCorpo1"));
    ASSERT_NE(esquerdo, nullptr);
    // No part is ticked in advance. The clerk has to choose, and the click below is what stores
    // the choice.
    EXPECT_FALSE(esquerdo->isChecked());
    esquerdo->click();
    EXPECT_EQ(valor("SELECT PARTES FROM CPS2 WHERE CODIGOAMB = '32010010'").toString(), QStringLiteral("ESQUERDO"));
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("CODIGOAMB")->asString().trimmed()), "32010010");   // still on the line
    EXPECT_TRUE(esquerdo->isChecked());
    DadosConta()->CPS2->first();
    QApplication::processEvents();
    EXPECT_FALSE(janela->RadioGroup1->isVisible());   // a service without parts
}

TEST_F(ContaAmbFerramentas, LookupsOfTheOtherColumnsWriteOnlyAChoice)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME, ATIVO) VALUES (77, 'AMBULATORIO CENTRAL', 'S')");
    executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME, ATIVO) VALUES (88, 'ORTOPEDIA', 'S')");
    TConsulta generica;
    setConsulta(&generica);
    // Each entry names the column, the key by which the lookup row is found, its value and the
    // text that the line must then hold.
    const struct {
        const char* campo;
        const char* chave;
        QVariant valorChave;
        const char* gravado;
    } casos[] = {
        {"UNIDADENEGOCIO", "CODIGO", 77, "77"},
        {"TRATAMENTO", "TRATAMENTO", 88, "88"},
    };
    for (const auto& caso : casos) {
        const int col = grade->dataModel()->columnOfField(QLatin1String(caso.campo));
        grade->setColumnHidden(col, false);
        vaiPara(caso.campo);
        bool visto = false;
        // The cancelled lookup comes first, while the line is still in Browse, so that any write
        // on opening would show in the state.
        quandoModal<TConsulta>(visto, [](TConsulta* c) { c->reject(); });
        tecla(Qt::Key_F1);
        EXPECT_TRUE(visto) << caso.campo;
        EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse) << caso.campo;
        visto = false;
        quandoModal<TConsulta>(visto, [&caso](TConsulta* c) {
            EXPECT_TRUE(c->Query1->locate(QLatin1String(caso.chave), {caso.valorChave}));
            QTest::mouseClick(c->BitBtn1, Qt::LeftButton);
        });
        tecla(Qt::Key_F1);
        EXPECT_TRUE(visto) << caso.campo;
        EXPECT_EQ(s(DadosConta()->CPS2->fieldByName(caso.campo)->asString().trimmed()), caso.gravado);
        // The post ends the editing that the choice began. Without it the next column would start
        // in Edit and fail its check for Browse.
        DadosConta()->CPS2->post();
    }
    setConsulta(nullptr);
    // Letters are typed into the CID cell, not taken by a lookup.
    const int colCid = grade->dataModel()->columnOfField(QStringLiteral("CID"));
    grade->setColumnHidden(colCid, false);
    vaiPara("CID");
    // The same kind of key press that might open a lookup elsewhere has to reach the cell as text
    // here, which the stored "J45" proves.
    digita(QStringLiteral("J45"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("CID")->asString().trimmed()), "J45");
    if (DadosConta()->CPS2->state() != db::State::Browse) DadosConta()->CPS2->post();
}

TEST_F(ContaAmbFerramentas, PartnerRequesterServiceAndClassificationLookupsWriteOnlyAChoice)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    executa("UPDATE MEDICOS SET A_CREMEB = '4455'");   // whichever professional the list stands on
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, UF, CRM, TIPO) VALUES (991, 'ANA SOLICITANTE', 'BA', '99123', 'Ativo')");
    // The table of services is keyed by the procedure's group and code together. The group is read
    // from the line itself, so the row matches whatever group the line was given.
    const QString procedimento = DadosConta()->CPS2->fieldByName("GRUPOSUS")->asString().trimmed() + QStringLiteral("31000010");
    executa(QStringLiteral("INSERT INTO RL_PROCEDIMENTO_SERVICO (CO_PROCEDIMENTO, CO_SERVICO, CO_CLASSIFICACAO, DT_COMPETENCIA) "
                           "VALUES ('%1', '121', '7', '202603')").arg(procedimento));
    executa("INSERT INTO TB_SERVICO (CO_SERVICO, NO_SERVICO, DT_COMPETENCIA) VALUES ('121', 'DIAGNOSTICO', '202603')");
    executa("INSERT INTO TB_SERVICO_CLASSIFICACAO (CO_SERVICO, CO_CLASSIFICACAO, NO_CLASSIFICACAO, DT_COMPETENCIA) "
            "VALUES ('121', '7', 'EXAMES', '202603')");
    TConsulta generica;
    setConsulta(&generica);
    // Each case: the column, how its dialog is confirmed, and what the line then holds.
    const struct {
        const char* campo;
        // Arms the answer for the column's dialog. The flag is passed by reference and set when
        // the dialog appears, so it has to stay alive until the lookup has run.
        std::function<void(bool&, bool)> responde;
        const char* gravado;
    } casos[] = {
        {"CREMEBSOL",
         [](bool& visto, bool ok) {
             // The list is confirmed on the row where it opens. That works because all
             // professionals were given the same registration number above.
             quandoModal<TConsultaMedicos>(visto, [ok](TConsultaMedicos* m) {
                 const bool achou = m->Query1->active() && !m->Query1->isEmpty();
                 EXPECT_TRUE(achou);
                 // When the list is empty the dialog is cancelled instead, so a failed expectation
                 // does not go on to confirm nothing.
                 QTest::mouseClick(ok && achou ? m->BitBtn1 : m->BitBtn2, Qt::LeftButton);
             });
         },
         "4455"},
        {"SOLICITANTE",
         [](bool& visto, bool ok) {
             quandoModal<TConsulta>(visto, [ok](TConsulta* c) {
                 // The requester is found by name, and the line receives the name and the state
                 // joined by a slash.
                 const bool achou = c->Query1->locate(QStringLiteral("NOME"), {QStringLiteral("ANA SOLICITANTE")});
                 EXPECT_TRUE(achou);
                 if (ok && achou) QTest::mouseClick(c->BitBtn1, Qt::LeftButton); else c->reject();
             });
         },
         "ANA SOLICITANTE/BA"},
        {"SERVICO",
         [](bool& visto, bool ok) {
             // This list is confirmed as it opens. The rows made above give the procedure one
             // service and one classification.
             quandoModal<TPesquisa>(visto, [ok](TPesquisa* p) { QTest::mouseClick(ok ? p->BitBtn1 : p->BitBtn2, Qt::LeftButton); });
         },
         "121"},
        {"CLASSIFICACAO",
         [](bool& visto, bool ok) {
             // The classification is registered as "7" and has to arrive on the line as "007",
             // filled up to three digits.
             quandoModal<TPesquisa>(visto, [ok](TPesquisa* p) { QTest::mouseClick(ok ? p->BitBtn1 : p->BitBtn2, Qt::LeftButton); });
         },
         "007"},
    };
    for (const auto& caso : casos) {
        grade->setColumnHidden(grade->dataModel()->columnOfField(QLatin1String(caso.campo)), false);
        vaiPara(caso.campo);
        // The cancelled pass comes first, while the field is still empty. After a confirmed one
        // the emptiness check would mean nothing.
        for (const bool ok : {false, true}) {
            bool visto = false;
            caso.responde(visto, ok);
            // The lookup is asked for directly, with no key and no text, which is how the button
            // in the cell calls it.
            grade->lookupKey(0, QString());   // the ellipsis
            QApplication::processEvents();
            ASSERT_TRUE(visto) << caso.campo;
            if (!ok) {
                EXPECT_TRUE(DadosConta()->CPS2->fieldByName(caso.campo)->asString().trimmed().isEmpty()) << caso.campo;
                // A cancelled dialog may leave the line in editing for some columns. It is cleared
                // so that the confirmed pass starts from the stored line.
                if (DadosConta()->CPS2->state() != db::State::Browse) DadosConta()->CPS2->cancel();
            }
        }
        EXPECT_EQ(s(DadosConta()->CPS2->fieldByName(caso.campo)->asString().trimmed()), caso.gravado);
        // The value is stored before the next column begins, because the cancelled pass of that
        // column may cancel the line's edit and would take this value with it.
        DadosConta()->CPS2->post();
    }
    setConsulta(nullptr);
}

TEST_F(ContaAmbFerramentas, BusinessUnitHintNamesTheLinesUnitUnderTheMouse)
{
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME, ATIVO) VALUES (78, 'PRONTO ATENDIMENTO', 'S')");
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // The hint is emptied first, so any text found later must have come from the mouse moves
    // below.
    grade->setToolTip(QString());
    // Another column under the cursor: no hint.
    vaiPara("CODIGOAMB");
    // The three moves go to slightly different points, so that each one is a real movement for the
    // grid.
    QTest::mouseMove(grade->viewport(), QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(grade->toolTip().isEmpty());
    // A line without a unit: no hint either.
    vaiPara("UNIDADENEGOCIO");
    DadosConta()->CPS2->edit();
    // The line may have been given a unit when it was typed, so the field is emptied explicitly
    // for this step.
    DadosConta()->CPS2->fieldByName("UNIDADENEGOCIO")->clear();
    DadosConta()->CPS2->post();
    vaiPara("UNIDADENEGOCIO");
    QTest::mouseMove(grade->viewport(), QPoint(6, 6));
    QApplication::processEvents();
    EXPECT_TRUE(grade->toolTip().isEmpty());
    // The line's unit: its name.
    DadosConta()->CPS2->edit();
    DadosConta()->CPS2->fieldByName("UNIDADENEGOCIO")->setValue(78);
    DadosConta()->CPS2->post();
    vaiPara("UNIDADENEGOCIO");
    QTest::mouseMove(grade->viewport(), QPoint(7, 7));
    QApplication::processEvents();
    EXPECT_EQ(s(grade->toolTip()), "Unidade: PRONTO ATENDIMENTO");
}

TEST_F(ContaAmbFerramentas, ColumnItemsOfTheAccountMenusShowAndHideTheirColumns)
{
    // Looks the column up by its field, so the case does not depend on where the grid places it.
    const auto oculta = [](ui::DBGrid* g, const char* campo) { return g->isColumnHidden(g->dataModel()->columnOfField(QLatin1String(campo))); };
    // Each entry gives the menu item's name, its exact text and the fields it controls. Two of the
    // items show and hide a date and its hour together.
    const struct {
        const char* item;
        const char* titulo;
        std::vector<const char*> campos;
    } casos[] = {
        {"DatadoInicio1", "&Data/Hora do Inicio", {"DATA", "HORA"}},
        {"ermino1", "D&ata/Hora do Termino", {"DATASAIDA", "HORASAIDA"}},
        {"Senha1", "&Senha", {"SENHA"}},
        {"PreSenha1", "&Pre-Senha", {"PRESENHA"}},
        {"erminal1", "&Guia", {"TERMINAL"}},
        {"VldoFilme1", "Vl. do Filme / Incidência", {"A_FILME"}},
        {"ExibirCO1", "Exibir Custo Operacional", {"CO"}},
    };
    for (const auto& caso : casos) {
        QAction* a = acaoConta(caso.item);
        ASSERT_NE(a, nullptr) << caso.item;
        EXPECT_EQ(s(a->text()), caso.titulo);
        // The columns have to start hidden, otherwise the first click would hide them and the two
        // checks that follow would be reversed.
        for (const char* campo : caso.campos) EXPECT_TRUE(oculta(grade, campo)) << campo;
        a->trigger();
        for (const char* campo : caso.campos) EXPECT_FALSE(oculta(grade, campo)) << campo;
        a->trigger();
        for (const char* campo : caso.campos) EXPECT_TRUE(oculta(grade, campo)) << campo;
    }
    // The printed code's item flips its column each time.
    ASSERT_TRUE(oculta(grade, "CODIGOAMB1"));
    acaoConta("CodigoImpressoemConta1")->trigger();
    EXPECT_FALSE(oculta(grade, "CODIGOAMB1"));
    acaoConta("CodigoImpressoemConta1")->trigger();
    EXPECT_TRUE(oculta(grade, "CODIGOAMB1"));
}

TEST_F(ContaAmbFerramentas, TenSessionsRepeatTheLinesCodeAndProfessional)
{
    // The line enters with a flat value of 10 and no professional. The professional is added next,
    // since the copies have to repeat it.
    linhaCPS2(1, "032026", "032026", 0);
    executa("UPDATE CPS2 SET A_MEDICOS = 1 WHERE INDICE = 1");
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    QAction* sessoes = acaoConta("MLanar10Sesses1");
    ASSERT_NE(sessoes, nullptr);
    EXPECT_EQ(s(sessoes->text()), "Lançar 10 Sessões");
    sessoes->trigger();
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // Ten is the number of sessions in all: the line already there counts as the first and nine
    // are added.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010' AND A_MEDICOS = 1").toInt(), 10) << s(geral->transcript());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 10);
    // Each copy is priced like a typed line.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND VALOR > 0").toInt(), 10);

    // A line still being typed is left alone.
    DadosConta()->CPS2->append();
    // With a line in Insert the command has to step aside. Neither the unfinished line nor ten
    // more may be stored, and the count stays at 10 after the cancel.
    sessoes->trigger();
    DadosConta()->CPS2->cancel();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 10);
}

// A session refused part way (here the database refuses the fifth line)
// takes back the sessions before it: the account keeps its one line.
TEST_F(ContaAmbFerramentas, TenSessionsAreStoredTogetherOrNotAtAll)
{
    geral.reset();
    linhaCPS2(1, "032026", "032026", 0);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    executa("CREATE EXCEPTION E_SESSOES_TESTE 'sessao recusada'");
    // The trigger counts the lines before each insert. The first line and three sessions bring it
    // to four, and the next insert is refused, with three sessions already in.
    executa("CREATE TRIGGER CPS2_SESSOES_TESTE FOR CPS2 BEFORE INSERT AS BEGIN "
            "IF ((SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = NEW.CODIGOCPS2) >= 4) THEN EXCEPTION E_SESSOES_TESTE; END");
    ScriptedMessages msgs;
    msgs.allowAny(ui::Answer::Yes);
    acaoConta("MLanar10Sesses1")->trigger();
    EXPECT_NE(s(msgs.transcript()).find("sessao recusada"), std::string::npos) << s(msgs.transcript());
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // Both the table and the dataset are checked, as the grid must not go on showing the sessions
    // that were taken back.
    EXPECT_EQ(DadosConta()->CPS2->recordCount(), 1);
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("INDICE")->asInteger(), 1);
}

TEST_F(ContaAmbFerramentas, SpecialitiesFilledFromTheCurrentLineOnInOneGo)
{
    geral.reset();
    executa("UPDATE MEDICOS SET ESPECIAL = '0101' WHERE A_MEDICOS = 1");
    for (int i = 1; i <= 4; ++i) linhaCPS2(i, "032026", "032026", 0);
    // The four lines make up the four situations: before the current one, to be filled, already
    // filled, and without a professional, which is written as 0.
    executa("UPDATE CPS2 SET A_MEDICOS = 1 WHERE INDICE IN (1, 2, 3)");
    executa("UPDATE CPS2 SET ESPECIALIDADE = '0202' WHERE INDICE = 3");
    executa("UPDATE CPS2 SET A_MEDICOS = 0 WHERE INDICE = 4");
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    ASSERT_TRUE(DadosConta()->CPS2->locate(QStringLiteral("INDICE"), {2}));
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Processo concluido"));
        QTest::mouseClick(c<QPushButton>("w_corrigiresp"), Qt::LeftButton);
        msgs.verifyDone();
    }
    // Line 1 stands before the current one; 3 had its own; 4 has no professional.
    EXPECT_EQ(valor("SELECT LIST(INDICE || ':' || COALESCE(ESPECIALIDADE, '-')) FROM (SELECT INDICE, ESPECIALIDADE FROM CPS2 "
                    "WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("1:-,2:0101,3:0202,4:-"));
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("INDICE")->asInteger(), 2);   // back on the line it started from
}

// The account's line tools and the header's date buttons, clicked where
// they have nothing to work on, say why instead of doing nothing.
TEST_F(ContaAmbFerramentas, ToolsWithNothingToWorkOnSayWhy)
{
    geral.reset();
    // Both kinds of line are removed and the datasets reopened, so the tools meet an account that
    // is really empty.
    executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
    executa("DELETE FROM CPS3 WHERE CODIGOCPS = 1");
    CadCpsJanelaFixture::vaiPara(1);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    const QString semItens = QStringLiteral("Não há procedimentos lançados na conta deste atendimento.");
    const QString semMatMed = QStringLiteral("Não há materiais ou medicamentos lançados na conta deste atendimento.");
    const QString alterar = QStringLiteral("Para mudar esta data, clique antes em Alterar.");
    // The table pairs each button with the page in view. SpeedButton20 is listed twice because its
    // answer follows the page, procedures on one and materials on the other.
    const struct {
        const char* botao;
        const char* aba;
        QString mensagem;
    } casos[] = {
        {"SpeedButton20", "TabSheet1", semItens},   // the second "Aud.", on procedures
        {"SpeedButton20", "TabSheet2", semMatMed},   // and on materials
        {"SpeedButton21", "TabSheet1", QStringLiteral("Selecione na conta o procedimento cuja orientação deseja ver.")},
        {"w_corrigiresp", "TabSheet1", semItens},
        {"SpeedButton58", "TabSheet1", semItens},   // "Converter Tabela"
        {"SpeedButton35", "TabSheet1", alterar},    // "Hoje" of the billing date
        {"SpeedButton55", "TabSheet1", alterar},
    };
    auto* abas = c<QTabWidget>("PageControl2");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.botao);
        // The page is chosen before the click, since a button that serves both pages reads it at
        // that moment.
        abas->setCurrentWidget(c<QWidget>(caso.aba));
        QApplication::processEvents();
        // One script for each button, closed by verifyDone, so a button that says nothing fails as
        // surely as one that says the wrong thing.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, caso.mensagem);
        c<QPushButton>(caso.botao)->click();
        msgs.verifyDone();
    }
    // Nothing was written on the stored attendance.
    EXPECT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse);
    // "Calc." on totals that stay as they were still shows it added them up.
    c<QPushButton>("SpeedButton51")->click();
    EXPECT_TRUE(c<QLabel>("Estado")->text().startsWith(QStringLiteral("Totais recalculados às "))) << s(c<QLabel>("Estado")->text());
}

// An account holding only a mat/med line: the procedure tools say that there
// is no procedure, not that the account is empty.
TEST_F(ContaAmbFerramentas, ProcedureToolsOnAnAccountOfMatMedOnlyNameTheProcedures)
{
    geral.reset();
    executa("DELETE FROM CPS2 WHERE CODIGOCPS2 = 1");
    executa("DELETE FROM CPS3 WHERE CODIGOCPS = 1");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, COBRARSIM) VALUES (502, 'SORO', 'S')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) "
            "VALUES (1, 1, 502, 1, 3, 3, 'S', '2026-03-10', '2026-03-10 10:00')");
    CadCpsJanelaFixture::vaiPara(1);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
    // The account must hold a line for the case to mean anything. With no mat/med line it would
    // repeat the empty account above.
    ASSERT_FALSE(DadosConta()->CPS3->isEmpty());
    c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabSheet1"));
    QApplication::processEvents();
    // These three tools work on procedures while the procedures page is in view, so a serum on the
    // account must not change what they answer.
    for (const char* botao : {"w_corrigiresp", "SpeedButton58", "SpeedButton20"}) {
        SCOPED_TRACE(botao);
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Information, QStringLiteral("Não há procedimentos lançados na conta deste atendimento."));
        c<QPushButton>(botao)->click();
        msgs.verifyDone();
    }
}

TEST_F(ContaAmbFerramentas, DeliveryDateOfTheExamIsStoredOnTheCurrentLineOnly)
{
    geral.reset();
    // Two equal lines are needed to see that the date goes to the current one and leaves the other
    // without a date.
    linhaCPS2(1, "032026", "032026", 0);
    linhaCPS2(2, "032026", "032026", 0);
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    ASSERT_TRUE(DadosConta()->CPS2->locate(QStringLiteral("INDICE"), {2}));
    QAction* entrega = acaoConta("N1");
    ASSERT_NE(entrega, nullptr);
    {
        // The typed text is checked as a date before it is used. It is refused with an error, and
        // both lines are still there at the end of the case.
        ScriptedMessages msgs;
        msgs.expectInput(QStringLiteral("Entrega"), QStringLiteral("not a date'; DELETE FROM CPS2; --"));
        msgs.expect(ui::MsgKind::Error, QStringLiteral("não é uma data válida"));
        entrega->trigger();
        msgs.verifyDone();
    }
    {
        ScriptedMessages msgs;
        // The date is typed day first and stored as 2026-03-20.
        msgs.expectInput(QStringLiteral("Entrega"), QStringLiteral("20/03/2026"));
        entrega->trigger();
        msgs.verifyDone();
    }
    EXPECT_EQ(valor("SELECT LIST(INDICE || ':' || COALESCE(CAST(DATAENTREGA AS VARCHAR(10)), '-')) FROM "
                    "(SELECT INDICE, DATAENTREGA FROM CPS2 WHERE CODIGOCPS2 = 1 ORDER BY INDICE)")
                  .toString(),
              QStringLiteral("1:-,2:2026-03-20"));
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("INDICE")->asInteger(), 2);
}

TEST_F(ContaAmbGrade, ACodeAlreadyPostedIsToldWhenItsCellIsLeftOnlyWhereTheCompanyAsks)
{
    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1) << s(geral->transcript());
    // Counts the notices that match in text, kind and caption. Other messages answered by the
    // standing Yes do not count.
    const auto avisos = [this] {
        int n = 0;
        for (const auto& m : geral->seen())
            if (m.text == QStringLiteral("O Código 31000010 já foi lançado anteriormente") && m.kind == ui::MsgKind::Information &&
                m.caption == QStringLiteral("Código já lançado"))
                ++n;
        return n;
    };
    // Without the company's parameter the same code goes in silently.
    geral->clear();
    lancaPorTeclado(QStringLiteral("31000010"));
    EXPECT_EQ(avisos(), 0);
    // The parameter is changed with the window already open, so it has to be read when the cell is
    // left and not just once at the opening.
    parametro(QStringLiteral("AvisoDuplicaProced"), QStringLiteral("S"));
    // A code not posted before is not told; the repeated one is told and still posted.
    geral->clear();
    lancaPorTeclado(QStringLiteral("32010010"));
    EXPECT_EQ(avisos(), 0) << s(geral->transcript());
    lancaPorTeclado(QStringLiteral("31000010"));
    // The code is already on two lines, yet one notice is expected for the entry and not one for
    // each earlier line.
    EXPECT_EQ(avisos(), 1) << s(geral->transcript());
    // All three entries were stored, so the notice informs the clerk and does not refuse the line.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(), 3);
}

TEST_F(ContaAmbGrade, MatMedTotalChargesTheLinesToTheResponsibleProfessionalOfTheInstallation)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (501, 'SERINGA')");
    // Three things must agree before the lines change: the installation's switch, the list of
    // professionals, and the responsible one being on that list.
    const struct {
        bool chave;
        const char* lista;
        const char* esperado;   // professionals of lines 1 (none), 2 (another) and 3 (already the responsible)
    } casos[] = {
        {false, "1", "-,2,1"},   // switch off
        {true, "3, 4", "-,2,1"},  // the responsible professional (1) is not one of the installation's
        {true, "3, 1", "1,1,1"},
    };
    for (const auto& c : casos) {
        // The lines are made anew for each case, because the last case of the table rewrites their
        // professionals.
        executa("DELETE FROM CPS3");
        for (const char* medico : {"NULL", "2", "1"})
            executa(QStringLiteral("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA, A_MEDICOS) "
                                   "VALUES (1, 501, 1, 2, 2, 'S', '2026-03-10', '2026-03-10 10:00', %1)")
                        .arg(QLatin1String(medico)));
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
        setChaveInstalacao(QStringLiteral("MatMedMedicoResponsavel"), c.chave);
        // The parameters are kept in two matching lists. Both are emptied together, so that the
        // new value is read and the pairs stay in step.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro(QStringLiteral("MedicosMatMedResponsavel"), QString::fromLatin1(c.lista));
        // The double click that adds up the mat/med total is also what hands the lines to the
        // responsible professional, so the reassignment is checked after it.
        janela->DBEdit5DblClick();
        EXPECT_EQ(valorGravado("SELECT LIST(COALESCE(CAST(A_MEDICOS AS VARCHAR(5)), '-')) FROM "
                               "(SELECT A_MEDICOS FROM CPS3 ORDER BY INDICE)").toString(),
                  QString::fromLatin1(c.esperado))
            << c.chave << c.lista << s(geral->transcript());
        // Three lines of 2 make 6 in all the cases: changing the professional must not touch the
        // amounts.
        EXPECT_DOUBLE_EQ(soma("SELECT TOTALMATMED FROM CPS1 WHERE CODIGOCPS = 1"), 6.0);
    }
    // The switch is put back by hand so that it does not stay on for the cases that follow.
    setChaveInstalacao(QStringLiteral("MatMedMedicoResponsavel"), false);
}

TEST_F(ContaAmbGrade, AuthorisationAndCostColumnsComeFromTheirPopups)
{
    // The mark is set on the service before the line is typed, and the column is later expected to
    // show it without anyone filling it in.
    executa("UPDATE SERVICOS SET AUTORIZACAO = 'S' WHERE A_CODAMB = '31000010'");
    lancaPorTeclado(QStringLiteral("31000010"));
    auto* menu = janela->findChild<QMenu*>(QStringLiteral("MenuConta"));
    QAction* autorizacao = menu->findChild<QAction*>(QStringLiteral("ExibirAutorizao1"));
    ASSERT_NE(autorizacao, nullptr);
    // The item is open only where the company shows the column.
    Q_EMIT menu->aboutToShow();
    // Without the company's parameter the entry is disabled. The parameter is set next, and the
    // menu has to be asked again before the entry opens.
    EXPECT_FALSE(autorizacao->isEnabled());
    parametro(QStringLiteral("habilitaColunaAutoriz"), QStringLiteral("S"));
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(autorizacao->isEnabled());
    const int col = grade->dataModel()->columnOfField(QStringLiteral("AUTORIZACAO"));
    ASSERT_GE(col, 0);
    EXPECT_TRUE(grade->isColumnHidden(col));
    autorizacao->trigger();
    EXPECT_FALSE(grade->isColumnHidden(col));
    // The "S" comes from the service behind the line, which shows that the column was already
    // filled while hidden.
    EXPECT_EQ(s(grade->dataModel()->data(grade->dataModel()->index(0, col)).toString()), "S");
    // Shown it stays: a second choice does not hide it.
    autorizacao->trigger();
    EXPECT_FALSE(grade->isColumnHidden(col));

    // The line cost follows its check on the mat/med popup, where it comes first.
    auto* pop = janela->findChild<QMenu*>(QStringLiteral("PopMatMedAmb"));
    QAction* custo = pop->findChild<QAction*>(QStringLiteral("ExibirCampoCusto1"));
    ASSERT_NE(custo, nullptr);
    EXPECT_EQ(pop->actions().value(0), custo);
    EXPECT_EQ(s(custo->text()), "Exibir Campo Custo");
    auto* mm = janela->findChild<ui::DBGrid*>(QStringLiteral("GridMatMed"));
    const int colCusto = mm->dataModel()->columnOfField(QStringLiteral("CUSTO"));
    ASSERT_GE(colCusto, 0);
    EXPECT_TRUE(mm->isColumnHidden(colCusto));
    // Unlike the authorisation entry, this one works both ways: the first click shows the column
    // and the second hides it again.
    custo->trigger();
    EXPECT_FALSE(mm->isColumnHidden(colCusto));
    custo->trigger();
    EXPECT_TRUE(mm->isColumnHidden(colCusto));
}

TEST_F(ContaAmbGrade, ThePhysiciansStartIsClearedOnlyWhileTheAttendanceIsEdited)
{
    executa("UPDATE CPS1 SET DATA_ATEND_MEDICO = '2026-03-10 09:30' WHERE CODIGOCPS = 1");
    // The date was written by SQL, so the window is moved to the attendance again to read it.
    CadCpsJanelaFixture::vaiPara(1);
    auto* limpa = janela->findChild<QPushButton*>(QStringLiteral("SpeedButton17"));
    ASSERT_NE(limpa, nullptr);
    EXPECT_EQ(s(limpa->toolTip()), "Limpar a Alta");
    // The attendance is only being browsed, so the click must leave the stored date as it is.
    limpa->click();
    EXPECT_FALSE(valorGravado("SELECT DATA_ATEND_MEDICO FROM CPS1 WHERE CODIGOCPS = 1").isNull());
    DadosAtendimento()->CPS1->edit();
    limpa->click();
    EXPECT_TRUE(DadosAtendimento()->CPS1->fieldByName("DATA_ATEND_MEDICO")->isNull());
    // The stored date is already empty although the attendance has not been posted, so the button
    // writes to the table itself and not just to the edit buffer.
    EXPECT_TRUE(valorGravado("SELECT DATA_ATEND_MEDICO FROM CPS1 WHERE CODIGOCPS = 1").isNull());
    // The cancel ends the editing begun for this case. It comes after the stored value was
    // checked, so it has no part in that result.
    DadosAtendimento()->CPS1->cancel();
}

TEST_F(ContaAmbGrade, NavigationPastEitherEndKeepsTheAttendanceWithTheWindowsWarning)
{
    // With one attendance left, both directions run out at once, and the two warnings can be
    // tested without moving through others.
    executa("DELETE FROM CPS1 WHERE CODIGOCPS > 1");
    CadCpsJanelaFixture::vaiPara(1);
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
        janela->Navega(3);
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"));
        janela->Navega(2);
    }
    // The warnings replace the move: the window still stands on attendance 1 after trying both
    // ends.
    EXPECT_EQ(atual(), 1);
}

TEST_F(ContaAmbGrade, TheExamsRequestedInTheAttendanceAreListed)
{
    // A second attendance with an exam of its own is needed to see that the list is limited to the
    // attendance on screen.
    insereCPS(2, 1, 10, 1, QDate(2026, 3, 10));
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, A_SITUACAO) VALUES (1, 1, '40301010', 'HEMOGRAMA', 1, 'S')");
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, A_SITUACAO) VALUES (2, 2, '40302040', 'GLICEMIA', 1, 'S')");
    // This exam has another status than the first and a quantity of 2. It has to be listed as
    // well, so the list does not select by status.
    executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOAMB, PROCEDIMENTO, QTDE, A_SITUACAO) VALUES (3, 1, '40316492', 'TSH', 2, 'A')");
    CadCpsJanelaFixture::vaiPara(1);
    bool visto = false;
    tav::test::quandoModal<TListaExamesCPS>(visto, [](TListaExamesCPS* d) {
        EXPECT_EQ(s(d->windowTitle()), "Lista de Exames Solicitados");
        ASSERT_EQ(d->GridExames->rowCount(), 2);   // the other attendance's exam is not listed
        EXPECT_EQ(s(d->GridExames->item(0, 1)->text()), "HEMOGRAMA");
        EXPECT_EQ(s(d->GridExames->item(1, 0)->text()), "40316492");
        EXPECT_EQ(s(d->GridExames->item(1, 2)->text()), "2");
        // The dialog is modal, and accepting it lets the click that opened it return.
        d->accept();
    });
    janela->findChild<QPushButton*>(QStringLiteral("w_Exames"))->click();
    EXPECT_TRUE(visto);
}

// The stored totals of a saved outpatient account follow each line the
// clerk saves or deletes, with nothing else pressed: the total, the net
// value (total + mat/med - discounts) and the totals bar. Worked by hand on
// insurer 10: 31000010 is (10 + 2) x 0,50 = 6,00, 99000001 the insurer's
// 55,00, one serum 3,40. "Recalcular" mends a total some other program
// left stale.
TEST_F(ContaAmbFerramentas, TheStoredTotalsFollowEveryLineSavedOrDeleted)
{
    // Reads the total as stored, so a figure that was only refreshed on the screen would not pass.
    const auto gravado = [this](const char* coluna) {
        return valorGravado(QStringLiteral("SELECT %1 FROM CPS1 WHERE CODIGOCPS = 1").arg(QLatin1String(coluna))).toDouble();
    };
    const auto barra = [this] { return c<QLabel>("w_Total")->text(); };
    CadCpsJanelaFixture::vaiPara(1);
    grade->setFocus();

    lancaPorTeclado(QStringLiteral("31000010"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 6.00);
    lancaPorTeclado(QStringLiteral("99000001"));
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Browse) << s(geral->transcript());
    // No button is pressed between the entry and the check. The second line brings the total to 6
    // + 55 = 61, and with neither mat/med nor discounts the net value is the same.
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 61.00);
    EXPECT_DOUBLE_EQ(gravado("LIQUIDO"), 61.00);
    EXPECT_TRUE(barra().contains(QStringLiteral("Honorários: 61,00"))) << s(barra());
    EXPECT_TRUE(barra().contains(QStringLiteral("Valor Líquido*: 61,00"))) << s(barra());

    // A serum picked and saved by the next "Incluir Item".
    ASSERT_NO_FATAL_FAILURE(novaLinhaSoro());
    // This click posts the serum and starts an empty line, which is cancelled next so that only
    // the serum counts.
    c<QPushButton>("SpeedButton29")->click();
    DadosConta()->CPS3->cancel();
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 3.40);
    // The net value joins both kinds of line: 61,00 + 3,40 = 64,40.
    EXPECT_DOUBLE_EQ(gravado("LIQUIDO"), 64.40);
    EXPECT_TRUE(barra().contains(QStringLiteral("Mat/Med: 3,40"))) << s(barra());

    // The 55,00 line deleted from the shortcut bar.
    c<QTabWidget>("PageControl2")->setCurrentWidget(c<QWidget>("TabSheet1"));
    QApplication::processEvents();
    // The delete button works on the current line, so the 55,00 one is made current first. The
    // standing Yes answers its questions.
    ASSERT_TRUE(DadosConta()->CPS2->locate(QStringLiteral("CODIGOAMB"), {QStringLiteral("99000001")}));
    QTest::mouseClick(c<QPushButton>("SpeedButton27"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 1) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 6.00);
    // Without the 55,00 line the net value is 6,00 + 3,40 = 9,40, so a deletion updates both
    // stored totals as an entry does.
    EXPECT_DOUBLE_EQ(gravado("LIQUIDO"), 9.40);
    EXPECT_TRUE(barra().contains(QStringLiteral("Honorários: 6,00"))) << s(barra());

    // A total left stale outside the window: "Recalcular" stores the lines' sums.
    executa("UPDATE CPS1 SET VALORTOTAL = 100, TOTALMATMED = 0 WHERE CODIGOCPS = 1");
    // The stale totals were written behind the window, so the attendance is read again before
    // "Recalcular" is pressed.
    CadCpsJanelaFixture::vaiPara(1);
    QTest::mouseClick(c<QPushButton>("SpeedButton30"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(gravado("VALORTOTAL"), 6.00) << s(geral->transcript());
    // The wrong figures were too high for the procedures and too low for mat/med, so the sums must
    // be taken from the lines and not adjusted from the old totals.
    EXPECT_DOUBLE_EQ(gravado("TOTALMATMED"), 3.40);
    EXPECT_TRUE(barra().contains(QStringLiteral("Honorários: 6,00"))) << s(barra());
    EXPECT_TRUE(barra().contains(QStringLiteral("Valor Líquido*: 9,40"))) << s(barra());
}

// A procedure line being typed shows its professional's name in the
// "Profissional" column, not the procedure's; a new attendance begun by
// "Incluir" shows none of the previous attendance's lines, and cancelling it
// shows them again.
TEST_F(ContaAmbGrade, TheGridsShowTheLinesOfTheAttendanceBeingTyped)
{
    tecla(Qt::Key_Insert);
    vaiPara("CODIGOAMB");
    digita(QStringLiteral("31000010"));
    tecla(Qt::Key_Return);
    db::DataSet* linhas = DadosConta()->CPS2;
    // One Enter leaves the code cell but does not finish the line, so the names below are read
    // while it is still unsaved.
    ASSERT_EQ(linhas->state(), db::State::Insert) << s(geral->transcript());
    ASSERT_FALSE(linhas->fieldByName("A_MEDICOS")->isNull());
    // The name is looked up by the key on the line itself, so the case holds for whichever
    // professional the window filled in.
    const QString profissional =
        valor("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :P0", {linhas->fieldByName("A_MEDICOS")->value()}).toString().trimmed();
    ASSERT_FALSE(profissional.isEmpty());
    const auto celula = [this](const char* campo) {
        return grade->dataModel()->index(DadosConta()->CPS2->recNo(), grade->dataModel()->columnOfField(QLatin1String(campo))).data().toString().trimmed();
    };
    // The two columns take their names from different tables. Since the service is called SERVICO,
    // a mix-up between them would show at once.
    EXPECT_EQ(celula("A_NOME"), profissional);
    EXPECT_EQ(celula("NOMEPROCEDIMENTO"), QStringLiteral("SERVICO"));
    for (int i = 0; i < 20 && linhas->state() != db::State::Browse; ++i) tecla(Qt::Key_Return);
    ASSERT_EQ(linhas->state(), db::State::Browse);
    // The same name must appear after the post, when the line is read as a stored one.
    EXPECT_EQ(celula("A_NOME"), profissional);
    ASSERT_EQ(grade->dataModel()->rowCount(), 1);

    clica("Incluir");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Insert) << s(geral->transcript());
    // The new attendance has no lines of its own yet, so both grids must be empty although the
    // previous account still has a stored line.
    EXPECT_EQ(grade->dataModel()->rowCount(), 0);
    EXPECT_EQ(c<ui::DBGrid>("GridMatMed")->dataModel()->rowCount(), 0);
    clica("NaoConfirmar");
    ASSERT_EQ(DadosAtendimento()->CPS1->state(), db::State::Browse) << s(geral->transcript());
    // Cancelling goes back to the earlier attendance, and its one line has to return without the
    // window being reopened.
    EXPECT_EQ(grade->dataModel()->rowCount(), 1);
}
