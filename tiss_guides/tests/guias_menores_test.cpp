// The minor prints of an attendance: the referral guide's two copies and
// its requester, the outpatient treatment guide's computed boxes, the
// dental guide's lines and the SP/SADT back page.
#include <gtest/gtest.h>

#include "data/DadosEmpresa.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tiss_guides/GuiasMenores.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

// Each test changes rows through executa, then renders the form again and reads the text back with
// captureText. A print therefore reflects only the rows and form fields set before its own
// Documento() call, and the order of these steps is part of each test.
class GuiasMenores : public GuiasFixture {};

// Every expected text is counted as 2 while pageCount stays 1, so both copies must sit on a single
// page. One form object serves all four prints, which also checks that a requester from an earlier
// print does not leak into the next.
TEST_F(GuiasMenores, ReferralGuideRequesterInBothCopies)
{
    executa("UPDATE MEDICOS SET UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
    TGuiaSolPlanserv g;
    g.atendimento = 1;
    // No requester on the attendance: the responsible professional.
    report::TextCapture c = report::captureText(g.Documento());
    EXPECT_EQ(c.find(QStringLiteral("DR. TESTE")).size(), 2u);
    EXPECT_EQ(c.find(QStringLiteral("1001-BA")).size(), 2u);
    EXPECT_EQ(c.find(QStringLiteral("MARIA")).size(), 2u);
    EXPECT_EQ(c.pageCount, 1);
    // A registered outside requester; cancelled or unknown, nothing (the kept form forgets the last one).
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CRM, UF, TIPO) VALUES (901, 'DRA. DE FORA', '5555', 'SE', 'Ativo')");
    // The attendance is tied to the requester by council number and state, 5555 and SE; the row's
    // INDICE, 901, is never stored in CPS1.
    executa("UPDATE CPS1 SET SOLCREMEB = '5555', UFCREMEBSOL = 'SE' WHERE CODIGOCPS = 1");
    c = report::captureText(g.Documento());
    EXPECT_EQ(c.find(QStringLiteral("DRA. DE FORA")).size(), 2u);
    EXPECT_EQ(c.find(QStringLiteral("5555-SE")).size(), 2u);
    executa("UPDATE MEDICOSOLICITANTE SET TIPO = 'Cancelado' WHERE INDICE = 901");
    c = report::captureText(g.Documento());
    EXPECT_FALSE(c.contains(QStringLiteral("DRA. DE FORA")));
    // The responsible professional stands in only when the attendance names no requester. A
    // cancelled one leaves the box blank instead of bringing DR. TESTE back.
    EXPECT_FALSE(c.contains(QStringLiteral("DR. TESTE")));
    // A number with a quote is only a number that matches no one.
    executa("UPDATE CPS1 SET SOLCREMEB = '1'' OR ''1' WHERE CODIGOCPS = 1");
    // The doubled quotes are SQL escapes, so SOLCREMEB now holds the text 1' OR '1, and the print
    // must still complete with that value.
    EXPECT_FALSE(report::captureText(g.Documento()).contains(QStringLiteral("DRA. DE FORA")));
}

TEST_F(GuiasMenores, OutpatientGuideBoxes)
{
    executa("UPDATE PACIENTE SET TELEFONE = '1234', CELULAR = '71999990000', NUMERO = '10', BAIRRO = 'CENTRO', COMPLEMENTO = 'AP 2' "
            "WHERE CODIGOPAC = 1");
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CREMEB, CRM, UF) VALUES (901, 'DRA. DE FORA', 5555, '5555', 'SE')");
    // The requester is in place before the first print, so its absence there can come only from
    // xNomeMedico being "N".
    executa("UPDATE CPS1 SET SOLCREMEB = '5555', UFCREMEBSOL = 'SE' WHERE CODIGOCPS = 1");
    TFicha_GTA g;
    g.atendimento = 1;
    g.xNomeMedico = QStringLiteral("N");
    report::TextCapture c = report::captureText(g.Documento());
    // The box is filled from CELULAR, not from the four-digit TELEFONE: 71999990000 splits into
    // 71, 99999 and 0000.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("Telefone de Contato"))), "(71) 99999-0000");
    // The number follows a comma, the district a hyphen, and the complement is joined with no
    // separator, hence CENTROAP 2.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("Endereço (Rua, Nº, Bairro)"))), "RUA A, 10-CENTROAP 2");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("Idade"))), "45 Anos");
    EXPECT_FALSE(c.contains(QStringLiteral("Medico Solicitante: ")));
    EXPECT_FALSE(c.contains(QStringLiteral("DRA. DE FORA")));
    g.xNomeMedico = QStringLiteral("S");
    c = report::captureText(g.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("Medico Solicitante: ")));
    EXPECT_TRUE(c.contains(QStringLiteral("DRA. DE FORA")));
}

TEST_F(GuiasMenores, DentalGuideOneLinePerRowOfThePrincipalCode)
{
    TFicha_TISSODONTO g;
    g.atendimento = 1;
    item(sHon, 10);
    executa("UPDATE CPS1 SET PRINCIPAL = '40304361' WHERE CODIGOCPS = 1");
    report::TextCapture c = report::captureText(g.Documento());
    EXPECT_TRUE(c.contains(QStringLiteral("Guia de Tratamento Odontológico")));
    EXPECT_TRUE(c.contains(QStringLiteral("PLANO SAUDE")));
    // The count is measured, not written as a constant, so the marks already on the page cancel
    // out. One more line adds 12 marks; a separate line for the second exam item would add 24.
    const size_t formas = c.find(QStringLiteral("[forma]")).size();
    item(sExame, 10);
    item(sExame, 12);   // the same distinct row: still one line
    c = report::captureText(g.Documento());
    EXPECT_EQ(c.find(QStringLiteral("[forma]")).size(), formas + 12);
    EXPECT_TRUE(c.contains(QStringLiteral("51 - Data, Local e Carimbo da Empresautante")));
}

TEST_F(GuiasMenores, SadtBackPageAndSpecialProcedures)
{
    // Neither form in this test is given an attendance, so the texts checked must print without
    // one.
    const report::TextCapture v = report::captureText(TFicha_TISS_SADT_Verso().Documento());
    EXPECT_EQ(v.pageCount, 1);
    for (const char* t : {"OPM Solicitados", "77-Valor Unitário R$", "OPM Utilizados", "84-Valor Total R$", "85-Total OPM"})
        EXPECT_TRUE(v.contains(QString::fromUtf8(t))) << t;
    const report::TextCapture p = report::captureText(TFicha_ProcedimentosEspeciais().Documento());
    EXPECT_TRUE(p.contains(QStringLiteral("PROCEDIMENTOS ESPECIAIS")));
    EXPECT_TRUE(p.contains(QStringLiteral("Xylocaína Solução")));
    // The label belongs to two entries, so the exact count notices if either is dropped.
    EXPECT_EQ(p.find(QStringLiteral("Agulha desc. nº")).size(), 2u);
}

}  // namespace
