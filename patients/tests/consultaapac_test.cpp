/*
 * Tests a window that finds a patient by name, registration or identity, lists the patient's
 * attendances and hands back the one chosen. Name searches run from a timer after typing, so the
 * tests wait for a signal before they look at the lists. The choice comes back through Resultado,
 * "1" when one was made and "0" when not, together with CodigoCPSno(). One test fills the columns
 * to their limits and checks that nothing is cut.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/tests/DataFixture.h"
#include "patients/ConsultaAPac.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

namespace {

using tav::test::s;

class ConsultaAPacTeste : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (900, 'PLANO APAC')");
        // Type 3 may already be in the demo data, so the row is updated if TIPO matches and
        // inserted if not; a plain insert could hit a duplicate key.
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (3, 'INTERNACAO') MATCHING (TIPO)");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (900, 'DRA APAC')");
        executa("INSERT INTO TABHONREL (CBHPM04, PROCEDIMENTO) VALUES ('90000001', 'CONSULTA DE TESTE')");
        const char* nomes[] = {"ZZAPAC ALFA", "ZZAPAC BETA", "ZZAPAC O'NEIL"};
        // Code, identity and registration run in step: i = 1 gives patient 901 with MG901 and
        // MAT901. The shared prefix lets one pattern find the three of them.
        for (int i = 0; i < 3; ++i)
            executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, IDENTIDADE, MATRICULA, NASC) VALUES (:P0, :P1, :P2, :P3, '2000-05-01')",
                    {900 + i, QString::fromUtf8(nomes[i]), QStringLiteral("MG90%1").arg(i), QStringLiteral("MAT90%1").arg(i)});
        // Two attendances of BETA, the newer listed first.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, PRINCIPAL) VALUES (901, 901, 900, 3, 900, :P0, '90000001')",
                {QDateTime(QDate(2026, 1, 5), QTime(0, 0))});
        // This attendance has no PRINCIPAL, which gives the list a row without a procedure name.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT) VALUES (902, 901, 900, 3, 900, :P0)",
                {QDateTime(QDate(2026, 2, 5), QTime(0, 0))});
    }

    // Types into w_Busca as a user does and waits for the timer's search.
    void digita(TConsultaAPac& c, const QString& texto)
    {
        c.w_Busca->clear();
        c.w_Busca->setFocus();
        QSignalSpy busca(&c, &TConsultaAPac::buscaFeita);
        QTest::keyClicks(c.w_Busca, texto);
        QTest::keyClick(c.w_Busca, Qt::Key_Return);
        // wait() runs the event loop, without which the timer could not fire, and gives up after
        // 3000 ms. A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(busca.wait(3000)) << s(texto);
    }

    // A single click makes the row current and the double click then chooses it. The position
    // comes from the rectangle of column 0, so the row must be within the visible part of the
    // grid.
    void duploCliqueAtendimento(TConsultaAPac& c, int linha)
    {
        const QRect r = c.DBGrid2->visualRect(c.DBGrid2->model()->index(linha, 0));
        QTest::mouseClick(c.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(c.DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(ConsultaAPacTeste, BuscaPeloNomeEEscolheOAtendimento)
{
    TConsultaAPac c;
    // One millisecond keeps the pause after typing short; the length of the delay is not under
    // test.
    c.Timer1->setInterval(1);
    // Starting from "0" means that the "1" further down can only come from the choice.
    c.Resultado->setText("0");
    c.show();
    QApplication::processEvents();

    digita(c, "ZZAPAC B");
    EXPECT_EQ(c.Query1->fieldByName("CODIGOPAC")->asInteger(), 901);
    // The age is not stored by the fixture but follows from the birth date in 2000, so a lower
    // bound is checked and not an exact value that changes with the day of the run.
    EXPECT_EQ(c.Query1->fieldByName("IDADE")->asInteger() > 20, true);
    ASSERT_EQ(c.Consulta->recordCount(), 2);
    // 902 is the attendance of February and 901 that of January, so the newest one is current
    // before anything is clicked.
    EXPECT_EQ(c.CodigoCPSno(), 902);
    // The procedure's name comes from the fee catalogue; none without a code.
    c.Consulta->last();
    EXPECT_EQ(s(c.Consulta->fieldByName("NOMEPROCEDIMENTO")->asString()), "CONSULTA DE TESTE");
    c.Consulta->first();
    EXPECT_EQ(s(c.Consulta->fieldByName("NOMEPROCEDIMENTO")->asString()), "");

    // Row 1 is the older attendance. A choice that ignored the clicked row would give 902 again.
    duploCliqueAtendimento(c, 1);
    EXPECT_EQ(s(c.Resultado->text()), "1");
    EXPECT_EQ(c.CodigoCPSno(), 901);
    EXPECT_FALSE(c.isVisible());
}

// The list at 1366x768 on data at its widest: a name as long as its column,
// an attendance of 27/12/2026 at 21:44 and its codes; every date, hour and
// code whole in its column, no caption cut, the window inside the screen.
TEST_F(ConsultaAPacTeste, ListaInteiraEmTelaDe1366x768)
{
    // LEFT cuts the name to the 50 characters the column holds; the database would refuse a longer
    // one.
    executa("UPDATE PACIENTE SET A_NOME = LEFT('ZZAPAC BETA MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLEY MONTENEGRO', 50) "
            "WHERE CODIGOPAC = 901");
    // P0 stands twice in the statement, for A_DATAFAT and A_DATA, so two values fill three
    // columns.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, PRINCIPAL) "
            "VALUES (999999, 901, 900, 3, 900, :P0, :P1, :P0, '90000001')",
            {QDateTime(QDate(2026, 12, 27), QTime(0, 0)), QDateTime(QDate(2026, 12, 27), QTime(21, 44))});
    TConsultaAPac c;
    c.Timer1->setInterval(1);
    c.show();
    QApplication::processEvents();
    digita(c, "ZZAPAC B");
    ASSERT_EQ(c.Consulta->recordCount(), 3);
    // Lets the grid lay out the new rows before their widths are measured.
    QApplication::processEvents();
    // The helpers return what they found, so an empty result passes and a failure lists the texts
    // concerned.
    const QStringList cortes = tav::test::cortados(&c);
    EXPECT_TRUE(cortes.isEmpty()) << s(cortes.join(QLatin1Char('\n')));
    EXPECT_TRUE(tav::test::foraDaTela(&c).isEmpty()) << s(tav::test::foraDaTela(&c));
}

TEST_F(ConsultaAPacTeste, TextosDigitadosSaoParametros)
{
    TConsultaAPac c;
    c.Timer1->setInterval(1);
    c.show();
    QApplication::processEvents();

    // "%" searches anywhere in the name; an apostrophe is just a character.
    digita(c, "%APAC%");
    EXPECT_EQ(c.Query1->recordCount(), 3);
    digita(c, "%O'NEIL");
    ASSERT_EQ(c.Query1->recordCount(), 1);
    EXPECT_EQ(c.Query1->fieldByName("CODIGOPAC")->asInteger(), 902);
    // Joined into the statement, this text would close the literal and add a condition that holds
    // for all rows. As a parameter it is just a name that no patient here has.
    digita(c, "X' OR '1'='1");
    EXPECT_NE(c.Query1->fieldByName("CODIGOPAC")->asInteger(), 902);

    // Registration first, identity otherwise; the name follows the row found.
    const struct {
        const char* identidade;
        const char* matricula;
        int codigo;
    } casos[] = {{"", "MAT900", 900}, {"MG902", "", 902}, {"' OR ''='", "", 0}};
    // MAT900 alone finds 900 and MG902 alone finds 902. The last text matches nothing, so the
    // query is empty, and 0 stands in for a field that has no row to be read from.
    for (const auto& k : casos) {
        c.w_Busca1->setText(k.identidade);
        c.w_Busca2->setText(k.matricula);
        QTest::mouseClick(c.BitBtn3, Qt::LeftButton);
        EXPECT_EQ(c.Query1->isEmpty() ? 0 : c.Query1->fieldByName("CODIGOPAC")->asInteger(), k.codigo) << k.identidade;
    }
    // No attendance: a double click chooses nothing.
    EXPECT_EQ(c.CodigoCPSno(), 0);
    // The last search left no attendance to aim at, so a fixed point inside the viewport is
    // clicked and not a cell.
    QTest::mouseDClick(c.DBGrid2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s(c.Resultado->text()), "0");

    // Esc closes without a choice.
    c.w_Busca->setFocus();
    QTest::keyClick(c.w_Busca, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(s(c.Resultado->text()), "0");
}

}  // namespace
