// The compatible-procedure picker: the rows of the main code and
// competence among the insurer's services, the order of the selection and
// the professional's lookup.
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <memory>

#include "data/tests/AtendimentoFixture.h"
#include "lookups/Consulta.h"
#include "sus/Compatibilidade.h"
#include "sus/Sigtap.h"
#include "tests/support/QuandoModal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::quandoModal;
using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Main procedure 0301010072 with three compatible procedures in 03/2026
// (one not in the insurer's fee table 1) and one in another month.
class Compatibilidade : public AtendimentoFixture {
protected:
    // The base fixture has to come first, since executa needs its database. The rows are then
    // inserted before attendance 1 is opened.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Each row gives GRUPOSUS, A_CODAMB, TABELA and A_NOME. Group and code joined make the ten
        // digits that the compatibility rows hold: '02' and '02020101' give '0202020101'.
        const char* servicos[] = {
            "'02', '02020101', 1, 'HEMOGRAMA'",
            "'02', '02020102', 1, 'GLICEMIA'",
            "'02', '02020103', 1, 'UREIA'",
            "'02', '02020104', 2, 'CREATININA'",   // a rate table's service
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (GRUPOSUS, A_CODAMB, TABELA, A_NOME, ATIVO) VALUES (%1, 'S')").arg(QLatin1String(v)));
        // Each row gives CODIGO_COMPATIVEL, QTDE_PERMITIDA and COMPETENCIA, with the month before
        // the year. 0202020103 appears in two months, so a list that ignored the competence would
        // show it for the wrong one.
        const char* linhas[] = {
            "'0202020101', 2, '032026'", "'0202020104', 1, '032026'", "'0202020102', 3, '032026'",
            "'0202020103', 1, '032026'", "'0202020103', 1, '022026'",
        };
        for (const char* v : linhas)
            executa(QStringLiteral("INSERT INTO RL_PROC_COMPATIVEL (CODIGO_PRINCIPAL, REGISTRO_PRINCIPAL, CODIGO_COMPATIVEL, "
                                   "QTDE_PERMITIDA, COMPETENCIA) VALUES ('0301010072', '01', %1)")
                        .arg(QLatin1String(v)));
        abreAtendimento(1);
    }
    // Sends a real mouse click to a row of the grid, so the selection and its order come about as
    // they do for a user. The dialog must already be shown and laid out, or the row has no place
    // to click.
    void clicaLinha(TCompatibilidade& d, int linha, Qt::KeyboardModifiers m)
    {
        // visualRect answers in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the grid itself.
        const QRect r = d.DBGrid1->visualRect(d.DBGrid1->model()->index(linha, 0));
        QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, m, r.center());
    }
};

}  // namespace

TEST_F(Compatibilidade, ListsTheInsurersCompatibleServicesOfTheCompetence)
{
    TCompatibilidade d;
    // Set by property name here and by field further down. Were the name not a declared property,
    // Qt would just store a dynamic one and the query would miss the code.
    d.setProperty("codigo_principal", QStringLiteral("0301010072"));
    d.setProperty("competencia", QStringLiteral("032026"));
    d.FormActivate();
    // An ASSERT, because item() gives a null pointer for a row that is not there and the checks
    // below would dereference it.
    ASSERT_EQ(d.DBGrid1->rowCount(), 3);   // CREATININA is not of the fee table, UREIA of February not of March
    EXPECT_EQ(s(d.DBGrid1->item(0, 0)->text()), "02.02.02.010-1");
    EXPECT_EQ(s(d.DBGrid1->item(0, 1)->text()), "HEMOGRAMA");
    EXPECT_EQ(s(d.DBGrid1->item(1, 2)->text()), "3");
    EXPECT_EQ(s(d.DBGrid1->item(2, 3)->text()), "03/2026");

    // Another competence, another list; an unknown code, none.
    d.competencia = QStringLiteral("022026");
    // Activating again must replace the rows, not add to them: three rows of March become the
    // single row of February, UREIA.
    d.FormActivate();
    EXPECT_EQ(d.DBGrid1->rowCount(), 1);
    // The whole text is one value to compare with the main code. It equals none, so the row left
    // from February has to go as well.
    d.codigo_principal = QStringLiteral("9999999999; DROP TABLE CPS1");
    d.FormActivate();
    EXPECT_EQ(d.DBGrid1->rowCount(), 0);
}

TEST_F(Compatibilidade, CodesComeInTheOrderOfTheSelection)
{
    TCompatibilidade d;
    d.codigo_principal = QStringLiteral("0301010072");
    d.competencia = QStringLiteral("032026");
    // FormActivate is not called by hand here: showing the dialog and running the events has to
    // fill the grid, and also gives the rows the positions that clicaLinha needs.
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.DBGrid1->rowCount(), 3);
    // The plain click starts the selection and the Ctrl clicks add to it. A plain click on the
    // later rows would drop the earlier ones.
    clicaLinha(d, 2, Qt::NoModifier);
    clicaLinha(d, 0, Qt::ControlModifier);
    clicaLinha(d, 1, Qt::ControlModifier);
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Rows 2, 0 and 1 were clicked, so the codes ending in 103, 101 and 102 come in that order.
    // Reading the selection from top to bottom would give 101, 102, 103.
    EXPECT_EQ(s(d.property("Lista_PK").toStringList().join(QLatin1Char(','))), "0202020103,0202020101,0202020102");

    // Nothing selected: said, and an empty list.
    d.show();
    QApplication::processEvents();
    ScriptedMessages msgs;
    // Queued before the click, because the message comes up while click() is still running.
    msgs.expect(ui::MsgKind::Information, QStringLiteral("Selecione ao menos 1 código"));
    d.BitBtn1->click();
    msgs.verifyDone();
    // The result is Accepted with or without a selection, so a caller has to look at Lista_PK to
    // know whether anything was chosen.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Lista_PK.isEmpty());
}

TEST_F(Compatibilidade, ProfessionalLookupOpensOnF1OrALetter)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, AMB) VALUES (900, 'MMM PROFISSIONAL', 'S', 'S')");
    auto consulta = std::make_unique<TConsulta>();
    // setConsulta takes a plain pointer and the unique_ptr here keeps the ownership, so the
    // registration is taken back at the end of the test, before the lookup is destroyed.
    setConsulta(consulta.get());
    TCompatibilidade d;
    d.show();
    QApplication::processEvents();
    // F1 opens the lookup with an empty search, while a letter opens it with that letter already
    // in the search.
    const struct {
        Qt::Key tecla;
        const char* busca;
    } casos[] = {{Qt::Key_F1, ""}, {Qt::Key_M, "M"}};
    for (const auto& c : casos) {
        bool visto = false;
        QString busca;
        // Armed before the key press: the lookup is modal, so keyClick does not return until this
        // handler has closed it. visto tells that it really opened.
        quandoModal<TConsulta>(visto, [&busca](TConsulta* lista) {
            busca = lista->textoBusca();
            lista->reject();
        });
        // Shift gives the key event the capital M that the search text is compared with.
        QTest::keyClick(d.edMedico, c.tecla, c.tecla == Qt::Key_M ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_TRUE(visto) << c.busca;
        EXPECT_EQ(s(busca), c.busca);
        EXPECT_TRUE(d.edMedico->text().isEmpty());   // nothing chosen, nothing written
    }
    // A choice writes the professional's code.
    bool visto = false;
    // Busca runs the search for the typed M, which finds MMM PROFISSIONAL, and the button then
    // takes that row, whose code is 900.
    quandoModal<TConsulta>(visto, [](TConsulta* lista) {
        lista->Busca();
        lista->BitBtn1->click();
    });
    QTest::keyClick(d.edMedico, Qt::Key_M, Qt::ShiftModifier);
    EXPECT_TRUE(visto);
    EXPECT_EQ(s(d.edMedico->text()), "900");
    // Digits type normally.
    d.edMedico->clear();
    // No handler is armed for these keys, since digits must reach the box without opening the
    // lookup.
    QTest::keyClicks(d.edMedico, QStringLiteral("12"));
    EXPECT_EQ(s(d.edMedico->text()), "12");
    d.hide();
    setConsulta(nullptr);
}

// The compatibility file loaded twice (step 2 pressed again): one row per
// compatibility, and the picker lists each compatible procedure once.
TEST_F(Compatibilidade, AFileLoadedTwiceListsEachCompatibleProcedureOnce)
{
    // The file writes the year first, 202604, and the table the month first, 042026. The fixture
    // has no row in this month, so the counts below come from the loads alone.
    const QList<QStringList> linhas{{"0301010072", "01", "0202020101", "02", "0", "0001", "202604"},
                                    {"0301010072", "01", "0202020102", "02", "0", "0003", "202604"}};
    // The return value counts the rows added: 2 on the first load, and 0 on the second because
    // both are already there.
    EXPECT_EQ(sigtap::importaCompatibilidade(*sgbd->TransFatura, linhas), 2);
    EXPECT_EQ(sigtap::importaCompatibilidade(*sgbd->TransFatura, linhas), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RL_PROC_COMPATIVEL WHERE COMPETENCIA = '042026'").toInt(), 2);
    TCompatibilidade d;
    d.setProperty("codigo_principal", QStringLiteral("0301010072"));
    d.setProperty("competencia", QStringLiteral("042026"));
    d.FormActivate();
    ASSERT_EQ(d.DBGrid1->rowCount(), 2);
    EXPECT_EQ(s(d.DBGrid1->item(1, 2)->text()), "3");
}

// The file holds one record per register combination of the same pair: each
// is kept, and the picker offers the procedure once, with the largest
// quantity any combination allows.
TEST_F(Compatibilidade, EachRegisterCombinationIsKeptAndTheProcedureOfferedOnce)
{
    // The first three records share the pair of codes and differ in the registers, 01/01, 01/02
    // and 03/02, with quantities 1, 2 and 4. The last one is another procedure.
    const QList<QStringList> linhas{{"0301010072", "01", "0202020101", "01", "0", "0001", "202605"},
                                    {"0301010072", "01", "0202020101", "02", "0", "0002", "202605"},
                                    {"0301010072", "03", "0202020101", "02", "0", "0004", "202605"},
                                    {"0301010072", "01", "0202020102", "02", "0", "0003", "202605"}};
    EXPECT_EQ(sigtap::importaCompatibilidade(*sgbd->TransFatura, linhas), 4);
    EXPECT_EQ(sigtap::importaCompatibilidade(*sgbd->TransFatura, linhas), 0);
    // LIST alone promises no order, so the inner SELECT sorts first. Each item is main register,
    // compatible register and quantity: 0302:4 is 03 with 02, allowing 4.
    EXPECT_EQ(s(valor("SELECT LIST(REGISTRO_PRINCIPAL || REGISTRO_COMPATIVEL || ':' || QTDE_PERMITIDA, ',') FROM (SELECT * FROM "
                      "RL_PROC_COMPATIVEL WHERE COMPETENCIA = '052026' AND CODIGO_COMPATIVEL = '0202020101' "
                      "ORDER BY REGISTRO_PRINCIPAL, REGISTRO_COMPATIVEL)")
                    .toString()),
              "0101:1,0102:2,0302:4");
    TCompatibilidade d;
    d.codigo_principal = QStringLiteral("0301010072");
    d.competencia = QStringLiteral("052026");
    d.FormActivate();
    ASSERT_EQ(d.DBGrid1->rowCount(), 2);
    EXPECT_EQ(s(d.DBGrid1->item(0, 0)->text()), "02.02.02.010-1");
    EXPECT_EQ(s(d.DBGrid1->item(0, 1)->text()), "HEMOGRAMA");
    // The largest of 1, 2 and 4, neither their sum of 7 nor the 1 of the first combination.
    EXPECT_EQ(s(d.DBGrid1->item(0, 2)->text()), "4");
    EXPECT_EQ(s(d.DBGrid1->item(1, 0)->text()), "02.02.02.010-2");
    EXPECT_EQ(s(d.DBGrid1->item(1, 2)->text()), "3");
}
