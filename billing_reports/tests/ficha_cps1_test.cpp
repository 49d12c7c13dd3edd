/*
 * Prints the form TFicha_CPS1 for attendance 1 into a text capture and looks for the expected
 * texts in it; the council and address rules are checked directly through static methods. The
 * printing tests first change the fixture's rows with SQL and then call imprime, which opens the
 * attendance before preparing the form, so a row changed after that call has no part in the
 * capture.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include "billing_reports/Ficha_CPS1.h"
#include "data/DadosConta.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

class LaudoDiagnose : public AtendimentoFixture {
protected:
    report::TextCapture imprime()
    {
        abreAtendimento(1);
        TFicha_CPS1 f;
        return report::captureText(f.Prepara());
    }
};

TEST(LaudoDiagnoseRegras, CouncilsAndAddress)
{
    EXPECT_EQ(s(TFicha_CPS1::TipoConselho("03")), "03-CREFITO/BA");
    EXPECT_EQ(s(TFicha_CPS1::TipoConselho("36")), "36-CRN/BA");
    // An unlisted council code gives the same empty text as a missing one.
    EXPECT_EQ(s(TFicha_CPS1::TipoConselho("09")), "");
    EXPECT_EQ(s(TFicha_CPS1::TipoConselho("")), "");
    // No complement: both separators stay.
    EXPECT_EQ(s(TFicha_CPS1::Endereco("RUA A", "10", "CENTRO", "", "SALVADOR", "BA")), "RUA A, 10, CENTRO  - SALVADOR/BA");
}

TEST_F(LaudoDiagnose, ProceduresCouncilAndAge)
{
    // Counted back from today, so the age is 10 on whatever day the test runs.
    const QDate nasc = QDate::currentDate().addYears(-10);
    executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {nasc});
    executa("UPDATE CPS1 SET SOLTIPO = '03', SOLCREMEB = '4567' WHERE CODIGOCPS = 1");
    // Group '02' before code '0202010' gives the 020202010 looked for below; the second row leaves
    // GRUPOSUS out.
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, GRUPOSUS, VALOR, QUANTIDADE, A_MEDICOS) "
            "VALUES (1, '0202010', '02', 10, 1, 1)");
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, VALOR, QUANTIDADE, A_MEDICOS) "
            "VALUES (1, '40304361', 5, 1, 1)");
    const report::TextCapture c = imprime();
    EXPECT_TRUE(c.contains(QStringLiteral("LAUDO DE AUTORIZAÇÃO PARA DIAGNOSE")));
    EXPECT_TRUE(c.contains(QStringLiteral("Tipo de Conselho: 03-CREFITO/BA"))) << s(c.toString());
    EXPECT_TRUE(c.contains(QStringLiteral("Idade: 10")));
    // The SUS group right before the code, no mask; a bare code without group.
    EXPECT_TRUE(c.contains(QStringLiteral("020202010")));
    EXPECT_TRUE(c.contains(QStringLiteral("40304361")));
    // Two rows, two captions; the test without rows expects none.
    EXPECT_EQ(c.find(QStringLiteral("JUSTIFICATIVA")).size(), 2u);
    EXPECT_TRUE(c.contains(QStringLiteral("Ficha_CPS1")));
}

TEST_F(LaudoDiagnose, WithoutLinesTheSheetStillPrints)
{
    // Code 09 has no council text, so the caption must stand with nothing after it.
    executa("UPDATE CPS1 SET SOLTIPO = '09' WHERE CODIGOCPS = 1");
    const report::TextCapture c = imprime();
    EXPECT_EQ(c.pageCount, 1);
    EXPECT_TRUE(c.contains(QStringLiteral("Descrição do Procedimento")));
    EXPECT_TRUE(c.contains(QStringLiteral("Tipo de Conselho: ")));
    EXPECT_FALSE(c.contains(QStringLiteral("JUSTIFICATIVA")));
    EXPECT_TRUE(c.contains(QStringLiteral("CID:______________________")));
}

}  // namespace
