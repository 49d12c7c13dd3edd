/*
 * Tests a window that goes from patient to attendance to prescription and leaves the one chosen in
 * NotaMedEscolhida, or 0 when it is closed without a choice. The lists depend on one another: the
 * current patient decides the attendances, and the current attendance decides the prescriptions.
 * Two ways in are covered, a typed name and the list of inpatients opened with Internado set.
 * Typed searches run from a timer, so the tests wait for a signal.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include "data/Arquivos.h"
#include "data/tests/DataFixture.h"
#include "patients/ConsultaPPac.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

class ConsultaPPacTeste : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        // Taken from the current date, so that the stay is one day old on whatever day the test
        // runs.
        const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(0, 0));
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (900, 'PLANO PPAC')");
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (3, 'INTERNACAO') MATCHING (TIPO)");
        executa("UPDATE OR INSERT INTO TIPO (TIPO, DESCRICAO) VALUES (1, 'AMBULATORIO') MATCHING (TIPO)");
        executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME) VALUES (900, 'DR PPAC')");
        executa("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO) VALUES (900, 'LEITO PPAC', 'S')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (900, 'ZZPPAC ALFA')");
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (901, 'ZZPPAC BETA')");
        // BETA lies in a bed since yesterday; ALFA had an outpatient visit.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_LEITO) VALUES (910, 901, 900, 3, 900, :P0, 900)",
                {ontem});
        // This attendance is of type 1 and has no A_LEITO, so the inpatient list must leave it
        // out; 910 is of type 3 and has bed 900.
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT) VALUES (911, 900, 900, 1, 900, :P0)", {ontem});
        // The two notes lie one and two hours after ontem, 950 at 01:00 and 951 at 02:00, which
        // fixes their order in the list.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, EVOLUCAO) VALUES (950, 910, 900, :P0, 'Primeira')",
                {ontem.addSecs(3600)});
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, EVOLUCAO) VALUES (951, 910, 900, :P0, 'Segunda')",
                {ontem.addSecs(7200)});
    }

    void digita(TConsultaPPac& c, const QString& texto)
    {
        c.w_Busca->clear();
        c.w_Busca->setFocus();
        QSignalSpy busca(&c, &TConsultaPPac::buscaFeita);
        QTest::keyClicks(c.w_Busca, texto);
        QTest::keyClick(c.w_Busca, Qt::Key_Return);
        // wait() keeps the event loop running so that the search timer can fire, and fails after
        // three seconds without the signal.
        ASSERT_TRUE(busca.wait(3000)) << s(texto);
    }

    // Serves both the attendance and the prescription grid. The first click makes the row current
    // and the double click acts on it. The place is taken from column 1, so the grid needs at
    // least two columns.
    static void duploClique(ui::DBGrid* g, int linha)
    {
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(ConsultaPPacTeste, EscolheAPrescricaoDoAtendimento)
{
    TConsultaPPac c;
    c.Timer1->setInterval(1);
    c.show();
    QApplication::processEvents();

    // An attendance without prescriptions chooses nothing.
    digita(c, "zzppac a");
    // The text was typed in small letters and the name is stored in capitals, so the match does
    // not depend on case.
    EXPECT_EQ(c.Query1->fieldByName("CODIGOPAC")->asInteger(), 900);
    EXPECT_EQ(c.CodigoCPSno(), 911);
    EXPECT_TRUE(c.Prescricoes->isEmpty());
    duploClique(c.DBGrid2, 0);
    EXPECT_TRUE(c.isVisible());

    digita(c, "%PPAC B%");
    EXPECT_EQ(c.CodigoCPSno(), 910);
    ASSERT_EQ(c.Prescricoes->recordCount(), 2);
    c.Prescricoes->first();
    // 951 is the later note and so comes first; Observacoes shows the text of the current row.
    EXPECT_EQ(s(c.Observacoes->toPlainText()), "Segunda");
    // Row 1 is the older note, 950, so the result shows that the clicked row counts and not the
    // one that was current.
    duploClique(c.DBGrid3, 1);
    EXPECT_EQ(c.NotaMedEscolhida, 950);
    EXPECT_FALSE(c.isVisible());

    // An apostrophe is part of the name searched, not of the statement.
    c.show();
    QApplication::processEvents();
    // As part of the statement the OR would hold for all patients; an empty list shows that the
    // text was compared as a name.
    digita(c, "%' OR ''='");
    EXPECT_TRUE(c.Query1->isEmpty());
}

TEST_F(ConsultaPPacTeste, InternadosAbremNoAtendimentoCompartilhado)
{
    // Set before the window opens, because the window positions itself on the shared attendance
    // when it is shown.
    dados->FixaCPS("910");
    TConsultaPPac c;
    // Set before show(), after which the list is there without a search being typed.
    c.Internado = true;
    c.show();
    QApplication::processEvents();
    // Only today's bed occupants, positioned on the shared attendance.
    ASSERT_EQ(c.Query1->recordCount(), 1);
    EXPECT_EQ(c.Query1->fieldByName("CODIGOPAC")->asInteger(), 901);
    EXPECT_EQ(c.CodigoCPSno(), 910);
    EXPECT_EQ(c.Prescricoes->recordCount(), 2);
    c.reject();
    // Two prescriptions were listed, but closing by reject() must not hand back the current one.
    EXPECT_EQ(c.NotaMedEscolhida, 0);
}

}  // namespace
