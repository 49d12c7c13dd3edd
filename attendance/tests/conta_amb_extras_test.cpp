// The outpatient account's barcode entry, the double click on a procedure
// line (public-system data, private discount), the mat/med tab's buttons and
// the supplier and invoice lookups of a special material's line.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QLabel>
#include <QtGui/QColor>
#include <QtWidgets/QRadioButton>
#include <algorithm>
#include <memory>
#include <optional>

#include "attendance/CPSMotivoAIH.h"
#include "attendance/Cad_CPS.h"
#include "attendance/FormBarraCodigoAmb.h"
#include "attendance/OpmSUS.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ConsultaFor.h"
#include "lookups/Generico.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "platform/db/Database.h"

using tav::test::quandoModal;
using tav::test::ScriptedMessages;
using tav::test::s;

namespace {

// Attendance 1 (outpatient, insurer 10, fee units at 0.50) shown on the
// account page, with one surgical service of group 04 in the fee table.
class ContaAmbExtras : public CadCpsJanelaFixture {
protected:
    // The stock tables live in a database of their own, and the tests write to them through
    // sgbd->Almoxa. This adds an almoxa= line that points at a newly made file, so that suppliers
    // and products inserted by one test are not found by the next.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n");
    }
    void SetUp() override
    {
        // The qualified call runs the attendance setup by name and opens no window here. Each test
        // calls abreJanela itself, after storing the insurer or user settings that the window has
        // to find.
        AtendimentoFixture::SetUp();
        // The price is meant to be easy to follow: CH 10 and CO 2 at 0.50 a unit give 5 + 1 = 6,
        // with no film to add. The name has 58 characters, so the cut to forty shows.
        executa("INSERT INTO SERVICOS (A_CODAMB, GRUPOSUS, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) VALUES "
                "('31000010', '04', 1, 'H', 10, 2, 0, 'S', 'CIRURGIA DE NOME MUITO LONGO PARA CABER EM QUARENTA LETRAS')");
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
    }
    // The window opened on the attendance, its account page shown.
    void abreJanela()
    {
        // Rows changed by plain SQL do not reach a dataset that is already open. Closing both
        // before the window opens makes it work with the insurer and attendance as the test left
        // them.
        DadosAtendimento()->CPS1->close();
        DadosConvenios()->Convenio->close();
        abre();
        c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("Tela1"));
        QApplication::processEvents();
        grade = c<ui::DBGrid>("GridProcedimento");
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
    }
    // One stored procedure line of the attendance, the lines read again.
    void linha(double valorLinha, const char* grupo)
    {
        // The values go to the markers by number, not by their order in the text: valorLinha is
        // :P0 and grupo is :P1. The SELECT has no WHERE, so this gives a single line only while
        // SERVICOS holds a single service. INDICE is fixed at 1, so a test that wants another line
        // deletes the first one beforehand.
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOAMB, CODIGOSERV, GRUPOSUS, QUANTIDADE, VALOR, GLOSA, COBRAR, DATA, HORA, A_MEDICOS, A_CODMOE) "
                "SELECT 1, 1, A_CODAMB, CODIGOSERV, :P1, 1, :P0, 0, 'S', '2026-03-10', '2026-03-10 10:00', 1, 5 FROM SERVICOS",
                {valorLinha, QString::fromLatin1(grupo)});
        DadosConta()->CPS2->close();
        DadosConta()->CPS2->open();
    }
    void noEstoque(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        // The stock has its own transaction. Without this commit the lookups could miss the new
        // rows if they read through another one; the retaining form keeps the transaction open for
        // later calls.
        sgbd->TransAlmoxa->commitRetaining();
    }
    // A NULL column also reads as 0 here, so an expected 0 means "no amount" and does not tell
    // NULL from a stored zero.
    double numero(const char* sql) { return valor(QString::fromLatin1(sql)).toDouble(); }
    // Puts the grid's cursor on a field of the current record. The column is shown first, since it
    // may be hidden by the grid's settings, and a negative record number is raised to row 0. The
    // window must already be open, because grade is null until then.
    void celula(const char* campo)
    {
        const int col = grade->dataModel()->columnOfField(QLatin1String(campo));
        grade->setColumnHidden(col, false);
        grade->setCurrentIndex(grade->dataModel()->index(std::max(0, DadosConta()->CPS2->recNo()), col));
    }

    ui::DBGrid* grade = nullptr;
};

}  // namespace

TEST_F(ContaAmbExtras, BarcodesBecomePricedLinesInListOrder)
{
    abreJanela();
    grade->setFocus();
    bool visto = false;
    // The reaction has to be armed before the key that opens the dialog: the modal loop holds the
    // test until the dialog closes. The flag visto proves afterwards that the dialog really came
    // up.
    quandoModal<TFormBarraCodigoAmb>(visto, [](TFormBarraCodigoAmb* d) {
        // No Enter is sent, as the box has to recognise a code from the typed characters alone:
        // group 04 followed by 31000010. An accepted code must also empty the box, or the next one
        // would be appended to it.
        QTest::keyClicks(d->EditCodBarra, QStringLiteral("0431000010"));
        QTest::keyClicks(d->EditCodBarra, QStringLiteral("0431000010"));   // the same code twice: two lines
        QTest::keyClicks(d->EditCodBarra, QStringLiteral("0531000010"));   // another group: not found, kept for correction
        EXPECT_EQ(s(d->EditCodBarra->text()), "0531000010");
        const QStringList linhas = d->linhas();
        ASSERT_EQ(linhas.size(), 2);
        // Key in zeros, group and code, the name cut to forty characters.
        EXPECT_EQ(s(linhas[0].mid(10, 16)), " - 0431000010 - ");
        EXPECT_EQ(s(linhas[0].mid(26)), "CIRURGIA DE NOME MUITO LONGO PARA CABER ");
        // Only the line's text is passed in, so the service key must be recoverable from it. The
        // layout is ten characters of key, then sixteen for the separators and the code, then the
        // name from position 26.
        EXPECT_EQ(TFormBarraCodigoAmb::item(linhas[0]).codigoServ, d->CodigoServ());
        d->BitBtn1->click();
    });
    QTest::keyClick(grade, Qt::Key_ScrollLock);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    // Both lines must carry 6, the price worked out from the fee table, and group 04. A count of 2
    // shows that the repeated code was not merged into one line.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010' AND GRUPOSUS = '04' AND VALOR = 6").toInt(), 2)
        << s(geral->transcript());

    // Closed without confirming, or confirmed empty, the dialog adds nothing.
    for (const char* botao : {"BitBtn2", "BitBtn1"}) {
        visto = false;
        quandoModal<TFormBarraCodigoAmb>(visto, [botao](TFormBarraCodigoAmb* d) {
            EXPECT_TRUE(d->linhas().isEmpty());   // a new reading starts with an empty list
            // The seventh character of the button's name picks the case. With BitBtn2 a valid code
            // is read and then discarded; with BitBtn1 nothing is typed and the empty list is
            // confirmed.
            QTest::keyClicks(d->EditCodBarra, botao[6] == '2' ? QStringLiteral("0431000010") : QString());
            d->findChild<QPushButton*>(QLatin1String(botao))->click();
        });
        ui::runGuarded([this] { janela->GridProcedimentoBarras(); });
        EXPECT_TRUE(visto);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 2);

    // One reading is stored whole or not at all: the second of its lines is
    // refused by the database, the first goes too.
    executa("CREATE EXCEPTION E_BARRAS_TESTE 'linha recusada'");
    // Two lines are already stored, so the first new insert counts 2 and passes, while the second
    // counts 3 and raises the exception. The failure therefore falls in the middle of a reading,
    // with one line already written.
    executa("CREATE TRIGGER CPS2_BARRAS_TESTE FOR CPS2 BEFORE INSERT AS BEGIN "
            "IF ((SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = NEW.CODIGOCPS2) >= 3) THEN EXCEPTION E_BARRAS_TESTE; END");
    visto = false;
    quandoModal<TFormBarraCodigoAmb>(visto, [](TFormBarraCodigoAmb* d) {
        QTest::keyClicks(d->EditCodBarra, QStringLiteral("0431000010"));
        QTest::keyClicks(d->EditCodBarra, QStringLiteral("0431000010"));
        d->BitBtn1->click();
    });
    {
        ScriptedMessages msgs;
        msgs.allowAny(ui::Answer::Yes);
        ui::runGuarded([this] { janela->GridProcedimentoBarras(); });
        EXPECT_NE(s(msgs.transcript()).find("linha recusada"), std::string::npos) << s(msgs.transcript());
    }
    EXPECT_TRUE(visto);
    // A count of 3 here would mean that the first line survived the refusal of the second. The
    // dataset is checked as well, since it could still show a line that the database no longer
    // has.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1").toInt(), 2);
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
    EXPECT_EQ(DadosConta()->CPS2->recordCount(), 2);
}

TEST_F(ContaAmbExtras, PrivateDiscountOfALineGoesToTheAttendance)
{
    // With 13 here the double click asks for a discount; the public-system test below stores 10
    // and gets a dialog instead.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 13 WHERE CONVENIO = 10");
    executa("INSERT INTO USUARIOCONFIG (USUARIO, SISTEMA, PARAMETRO, VALOR) VALUES (1, 'VANTELO', 'DescontoParticular', 'S')");
    // The parameter is inserted after SetUp has started the session, so values already remembered
    // for that session have to be dropped before the window asks for them.
    EsqueceParametrosSessao();
    abreJanela();
    linha(50, "00");
    // Each case below installs its own message script, with one expected input and Ok as the
    // answer, so the general one that answers Yes is removed first.
    geral.reset();
    const struct {
        std::optional<QString> resposta;
        bool naGlosa;
        // A negative value stands for "unchanged": the amount left by the case before is expected.
        // After the cancelled question that is 0, so 1234.5, which exceeds the line's 50, and the
        // text without a number must both leave 0.
        double esperado;
    } casos[] = {
        {QStringLiteral("2,32"), false, 2.32},
        {std::nullopt, false, 0.0},            // cancelled: the default, no discount
        {QStringLiteral("1.234,5"), false, -1},   // above the line's value: refused
        {QStringLiteral("abc"), false, -1},       // no number: nothing changes
        {QStringLiteral("3,5"), true, 3.5},
    };
    double anterior = 0;
    for (const auto& c : casos) {
        setChaveInstalacao(QStringLiteral("DescontoParticularNaGlosa"), c.naGlosa);
        ScriptedMessages msgs;
        msgs.allowAny(ui::Answer::Ok);
        msgs.expectInput(QStringLiteral("Ex:2,32"), c.resposta);
        ui::runGuarded([this] { janela->GridProcedimentoDblClick(); });
        // A case may leave the line in edit. Cancelling returns it to Browse for the next one and
        // hides nothing, because the checks read the database and not the dataset.
        if (DadosConta()->CPS2->state() != db::State::Browse) DadosConta()->CPS2->cancel();
        const double esperado = c.esperado < 0 ? anterior : c.esperado;
        EXPECT_DOUBLE_EQ(numero("SELECT GLOSA FROM CPS2 WHERE INDICE = 1"), esperado) << s(msgs.transcript());
        // The line's own GLOSA receives the amount in either setting. The switch only decides
        // which total of the attendance follows it, GLOSA or DESCONTO.
        EXPECT_DOUBLE_EQ(numero(c.naGlosa ? "SELECT GLOSA FROM CPS1 WHERE CODIGOCPS = 1" : "SELECT DESCONTO FROM CPS1 WHERE CODIGOCPS = 1"),
                         esperado);
        if (c.esperado < 0) {
            EXPECT_FALSE(msgs.seen().empty());   // the refusal was told
        }
        anterior = esperado;
        ASSERT_EQ(msgs.inputs().size(), 1u);
        EXPECT_EQ(s(msgs.inputs()[0].caption), "Informe o valor do desconto");
    }
    // The switch is put back so that the last case does not leave it on for whatever runs
    // afterwards.
    setChaveInstalacao(QStringLiteral("DescontoParticularNaGlosa"), false);
    EXPECT_FALSE(grade->isColumnHidden(grade->dataModel()->columnOfField(QStringLiteral("GLOSA"))));
}

TEST_F(ContaAmbExtras, PublicSystemDataOfALineStoredOnlyWhenSaved)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET CODIGOPLA = 9 WHERE CODIGOCPS = 1");
    abreJanela();
    const struct {
        const char* grupo;
        bool grava;
        // Group 07 must open on the special material's page and group 04 on the competence page.
        // The lines are deleted before each case, so a value saved by one cannot satisfy the next.
        bool opme;
    } casos[] = {{"07", false, true}, {"07", true, true}, {"04", true, false}};
    for (const auto& c : casos) {
        executa("DELETE FROM CPS2");
        linha(10, c.grupo);
        bool visto = false;
        quandoModal<TCPSMotivoAIH>(visto, [&c](TCPSMotivoAIH* d) {
            EXPECT_EQ(d->PageControlAIH->currentWidget(), c.opme ? d->TabSheetDadosOPME : d->TabSheetCompetencia);
            auto* e = d->findChild<QLineEdit*>(c.opme ? QStringLiteral("w_SUSNOTA") : QStringLiteral("w_AIH_APRES"));
            e->setFocus();
            // Typing goes in at the cursor, so it is moved to the start; in a field with a mask or
            // leftover text the characters could otherwise land in the wrong place.
            e->setCursorPosition(0);
            QTest::keyClicks(e, c.opme ? QStringLiteral("NF123") : QStringLiteral("032026"));
            d->findChild<QPushButton*>(c.grava ? QStringLiteral("BitBtn1") : QStringLiteral("BitBtn2"))->click();
            // A dialog that refuses to close would keep its modal loop running and hang the test.
            // It is reported and closed by force instead.
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                d->done(2);
            }
        });
        ui::runGuarded([this] { janela->GridProcedimentoDblClick(); });
        ASSERT_TRUE(visto);
        EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
        // Trimming removes the padding of a fixed-width column and turns NULL into an empty text,
        // which is what the case closed without saving expects.
        const QString gravado = valor(c.opme ? "SELECT SUSNOTA FROM CPS2" : "SELECT AIH_APRES FROM CPS2").toString().trimmed();
        EXPECT_EQ(s(gravado), c.grava ? (c.opme ? "NF123" : "032026") : "") << c.grupo << s(geral->transcript());
    }
}

TEST_F(ContaAmbExtras, SupplierAndInvoiceOfASpecialMaterial)
{
    noEstoque(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC) VALUES (7, 'ORTO SUL', '12 345 678 0001')"));
    noEstoque(QStringLiteral("INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC) VALUES (8, 'ORTO NORTE', '99999999000100')"));
    abreJanela();
    linha(10, "07");
    grade->setFocus();
    celula("SUSCNPJ");
    bool visto = false;
    quandoModal<TConsultaFor>(visto, [](TConsultaFor* f) {
        EXPECT_TRUE(f->w_filtroAmbos->isChecked());
        EXPECT_EQ(s(f->w_Busca->text()), "O");   // the letter typed begins the search
        // End drops any selection and puts the cursor after the O. The next keys then complete
        // "ORTO S", which fits ORTO SUL but not ORTO NORTE, hence the single record.
        QTest::keyClick(f->w_Busca, Qt::Key_End);
        // The spy is created before the typing so that a search finishing early is still recorded.
        QSignalSpy feita(f, &TConsultaFor::buscaFeita);
        QTest::keyClicks(f->w_Busca, QStringLiteral("RTO S"));
        EXPECT_TRUE(feita.wait(3000));   // searched once the typing paused
        EXPECT_EQ(f->Query1->recordCount(), 1) << s(f->w_Busca->text());
        f->BitBtn1->click();
    });
    QTest::keyClick(grade, Qt::Key_O);
    QApplication::processEvents();
    ASSERT_TRUE(visto);
    ASSERT_EQ(DadosConta()->CPS2->state(), db::State::Edit);
    // The supplier was registered as "12 345 678 0001"; the line receives it without the spaces.
    // The lookup leaves the record in edit, so the test posts it before the next dialog works on
    // the stored line.
    EXPECT_EQ(s(DadosConta()->CPS2->fieldByName("SUSCNPJ")->asString()), "123456780001");
    DadosConta()->CPS2->post();

    // The invoice cell's button: the material's dialog on the stored line.
    celula("SUSNOTA");
    visto = false;
    quandoModal<TOpmSUS>(visto, [](TOpmSUS* d) {
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("w_ANVISA")), QStringLiteral("80012345678"));
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("w_SUSNOTA")), QStringLiteral("4455"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    grade->onLookup(DadosConta()->CPS2->fieldByName("SUSNOTA"), 0, QString());
    ASSERT_TRUE(visto);
    // In SQL, joining with || gives NULL as soon as one part is NULL, so this single comparison
    // proves that all three fields are stored. It also shows that the material's dialog kept the
    // supplier chosen before.
    EXPECT_EQ(s(valor("SELECT ANVISA || '/' || SUSNOTA || '/' || SUSCNPJ FROM CPS2 WHERE INDICE = 1").toString()), "80012345678/4455/123456780001");
    // F1 on the invoice opens nothing.
    grade->onLookup(DadosConta()->CPS2->fieldByName("SUSNOTA"), Qt::Key_F1, QString());
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
}

TEST_F(ContaAmbExtras, MatMedTabButtonsAndHighlight)
{
    abreJanela();
    auto* abas = c<QTabWidget>("PageControl2");
    auto* tiss = c<QPushButton>("sbCodTiss");
    auto* genericos = c<QPushButton>("SpeedButton23");
    ASSERT_TRUE(tiss && genericos);
    abas->setCurrentWidget(c<QWidget>("TabSheet1"));
    QApplication::processEvents();
    // The master user never marks lines paid at the act.
    EXPECT_EQ(s(janela->Coluna24), "N");
    EXPECT_TRUE(grade->isColumnHidden(grade->dataModel()->columnOfField(QStringLiteral("A_SITUACAO"))));
    // isHidden tells whether the button itself was hidden, whatever the state of its parents.
    // isVisible would also be false for a button on a page that is not shown.
    EXPECT_TRUE(tiss->isHidden());
    // The procedures tab's buttons swap with the mat/med tab's.
    auto* orientacao = c<QPushButton>("SpeedButton21");
    auto* drena = c<QPushButton>("SpeedButton57");
    ASSERT_TRUE(orientacao && drena);
    EXPECT_FALSE(orientacao->isHidden());
    EXPECT_FALSE(drena->isHidden());
    // The copy into the requests only where config.ini asks for it.
    EXPECT_TRUE(c<QPushButton>("sp_TransferProcedimento")->isHidden());
    abas->setCurrentWidget(c<QWidget>("TabSheet2"));
    QApplication::processEvents();
    ASSERT_EQ(abas->currentIndex(), 1) << s(geral->transcript());
    EXPECT_FALSE(tiss->isHidden());
    EXPECT_FALSE(genericos->isHidden());
    EXPECT_TRUE(orientacao->isHidden());
    EXPECT_TRUE(drena->isHidden());
    EXPECT_EQ(abas->tabBar()->tabTextColor(1), QColor(Qt::blue));
    EXPECT_EQ(abas->tabBar()->tabTextColor(0), QColor(Qt::black));

    auto* mm = c<ui::DBGrid>("GridMatMed");
    const int colTiss = mm->dataModel()->columnOfField(QStringLiteral("TISSBRAS"));
    const int colSimpro = mm->dataModel()->columnOfField(QStringLiteral("SIMPRO"));
    // The same button works as a switch for both code columns: the first click shows them, the
    // second hides them again.
    tiss->click();
    EXPECT_FALSE(mm->isColumnHidden(colTiss));
    EXPECT_FALSE(mm->isColumnHidden(colSimpro));
    tiss->click();
    EXPECT_TRUE(mm->isColumnHidden(colTiss));
    EXPECT_TRUE(mm->isColumnHidden(colSimpro));

    // The generics of the line's product: the active products of its substance.
    noEstoque(QStringLiteral("INSERT INTO SUBSTANCIAS (SUB_CODIX, SUB_DESC) VALUES (1, 'DIPIRONA')"));
    noEstoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, SUB_CODI, ATIVO) VALUES (501, 'DIPIRONA A', 1, 'N')"));
    noEstoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, SUB_CODI, ATIVO, OBSERVACAO) VALUES (502, 'DIPIRONA B', 1, 'S', 'BULA B')"));
    noEstoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, SUB_CODI, ATIVO) VALUES (503, 'DIPIRONA C', 1, 'S')"));
    // The number 501 ties the account's line to the stock product. That product is inactive but
    // still gives the substance, whose active products 502 and 503 make up the two expected
    // records.
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (501, 'DIPIRONA A')");
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR, DATA, HORA) VALUES (1, 1, 501, 1, 2, 2, 'S', "
            "'2026-03-10', '2026-03-10 10:00')");
    // The line was inserted by plain SQL, so the dataset is opened again to have it as the current
    // record when the generics button is pressed.
    DadosConta()->CPS3->close();
    DadosConta()->CPS3->open();
    bool visto = false;
    quandoModal<TGenerico>(visto, [](TGenerico* g) {
        EXPECT_EQ(g->ListaGenerico->recordCount(), 2);   // the inactive product itself is left out
        EXPECT_EQ(s(g->w_Grupo->text()), "DIPIRONA");
        EXPECT_EQ(s(g->w_Bula->toPlainText()), "BULA B");
        EXPECT_TRUE(g->DBGrid1->isColumnHidden(2));        // no purchase price outside the stock
        g->BitBtn1->click();
    });
    genericos->click();
    EXPECT_TRUE(visto);
}
