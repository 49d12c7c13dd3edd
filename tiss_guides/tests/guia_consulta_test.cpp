// The consultation guide of an attendance in its three layouts, printed to
// the text capture.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "tests/support/StdString.h"
#include "tiss_guides/GuiaConsulta.h"
#include "tiss_guides/tests/GuiasFixture.h"

using tav::test::s;

namespace {

// Prints the consultation guide of attendance 1, and once of attendance 2, and compares the text
// found under box labels with values worked out from the rows. Each test starts from the fixture's
// rows, changes patient, insurer or attendance by SQL, then prints; changes stay in the database
// for the rest of the test, so the order of the steps matters. The imprime helpers set the
// attendance number, build the document and capture its text. One takes the caller's form, so what
// a form keeps between prints can be tested; the other makes a new form each time.
class GuiaConsulta : public GuiasFixture {
protected:
    void SetUp() override
    {
        GuiasFixture::SetUp();
        item(sConsulta, 100);
        // PRINCIPAL is the procedure code the guide prints masked, 10101012 as 10.10.101-2, and
        // VALORTOTAL the amount for box 22, kept equal to the item's 100.
        executa("UPDATE CPS1 SET PRINCIPAL = '10101012', VALORTOTAL = 100 WHERE CODIGOCPS = 1");
    }
    report::TextCapture imprime(TFichaTissConsulta& g, int cps = 1)
    {
        // The number has to be set before Documento(), which builds the guide for the attendance
        // the form then holds.
        g.atendimento = cps;
        return report::captureText(g.Documento());
    }
    report::TextCapture imprime(TFichaTissConsulta::Layout l = TFichaTissConsulta::Layout::v4_01_00, int cps = 1)
    {
        // A new form for each call, so nothing of an earlier print can reach this one; imprime()
        // without arguments prints attendance 1 in 4.01.00.
        TFichaTissConsulta g(l);
        return imprime(g, cps);
    }
};

TEST_F(GuiaConsulta, NewbornBoxAt28_29And30DaysInEveryLayout)
{
    // Both sides of the limit: 28 and 29 days still count as newborn, 30 days no longer. 4.01.00
    // prints a single letter, 3.x the whole word.
    struct Caso {
        int dias;
        const char* v4;
        const char* v3;
    } casos[] = {{28, "S", "Sim"}, {29, "S", "Sim"}, {30, "N", "Não"}};
    for (const Caso& c : casos) {
        // The age is counted back from the fixture's day and not from today, so the result does
        // not depend on when the test runs. Each round overwrites the birth date of the one
        // before.
        executa("UPDATE PACIENTE SET NASC = :P0 WHERE CODIGOPAC = 1", {dia.addDays(-c.dias)});
        EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("6-Atendimento a RN (Sim ou Não)"))), c.v4) << c.dias;
        // The 3.x label has no blank before its bracket, unlike the 4.01.00 one, so the two texts
        // cannot be shared.
        EXPECT_EQ(s(abaixo(imprime(TFichaTissConsulta::Layout::v3_00_01), QStringLiteral("6-Atendimento a RN(Sim ou Não)"))), c.v3) << c.dias;
    }
}

TEST_F(GuiaConsulta, EmergencyCodeAndTitleByAttendanceKind)
{
    // The insurer has an emergency code from the start, yet the first print must still show the
    // attendance's own code, because the attendance is not yet an emergency.
    executa("UPDATE CONVENIO SET CODEMERG = '10101039' WHERE CONVENIO = 10");
    const report::TextCapture amb = imprime();
    EXPECT_TRUE(amb.contains(QStringLiteral("GUIA CONSULTA")));
    EXPECT_EQ(s(abaixo(amb, QStringLiteral("21 - Código Procedimento"))), "10.10.101-2");
    // CODIGOPLA 2 makes the attendance an emergency, which changes both the title and box 21:
    // 10101039 prints as 10.10.103-9.
    executa("UPDATE CPS1 SET CODIGOPLA = 2 WHERE CODIGOCPS = 1");
    const report::TextCapture emg = imprime();
    EXPECT_TRUE(emg.contains(QStringLiteral("GUIA ATENDIMENTO NA EMERGENCIA")));
    EXPECT_EQ(s(abaixo(emg, QStringLiteral("21 - Código Procedimento"))), "10.10.103-9");
    // Eight blanks are no emergency code.
    executa("UPDATE CONVENIO SET CODEMERG = '        ' WHERE CONVENIO = 10");
    // The attendance is still an emergency here; only the insurer's code is blank, so box 21 falls
    // back to PRINCIPAL.
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("21 - Código Procedimento"))), "10.10.101-2");
}

TEST_F(GuiaConsulta, GuideNumberValueBoxAndContractor)
{
    // Under insurer type 17 box 2 shows 1 instead of the guide number 4711, and box 22 carries the
    // value with its caption. CODCRED goes to box 9.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 17, CODCRED = 'CRED-9' WHERE CONVENIO = 10");
    const report::TextCapture c = imprime();
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2- Nº guia Prestador"))), "1");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("22 - Valor Procedimento"))), "Valor da Consulta: 100,00");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("9-Código na Operadora / CNPJ / CPF"))), "CRED-9");
    // Back to type 0, so that the authorization sentence below comes from the parameter alone and
    // not from the insurer's type.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 0 WHERE CONVENIO = 10");
    parametro(QStringLiteral("MensagemAutorizaçao"), QStringLiteral("S"));
    const report::TextCapture m = imprime();
    // Either the whole sentence is found, or at least its beginning somewhere in the captured
    // text.
    EXPECT_TRUE(m.contains(QStringLiteral("Tenho ciência que esta conta está sujeita a alterações após Auditoria, autorizo a sua cobrança "
                                           "junto ao convênio.")) ||
                s(m.toString()).find("Tenho ciência") != std::string::npos);
    // The S written above would stay in force, so it is switched off before the box is expected
    // empty.
    parametro(QStringLiteral("MensagemAutorizaçao"), QStringLiteral("N"));
    // Neither setting: box 22 stays empty in 4.01.00; the 3.x layout always shows the value.
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("22 - Valor Procedimento"))), "");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissConsulta::Layout::v3_00_01), QStringLiteral("22-Valor de Procedimento"))), "100,00");
    // With type 0 the guide number is 4711 again; only type 17 had replaced it.
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("2- Nº guia Prestador"))), "4711");
}

TEST_F(GuiaConsulta, SecondPrintOnTheKeptFormShowsOnlyTheSecondAttendance)
{
    // Born ten days before the fixture's day, so the newborn box must change from N to S between
    // the two attendances.
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC) VALUES (2, 'JOAO SEGUNDO', 'M', :P0)", {dia.addDays(-10)});
    // Type 17, its own ANS number and its own CODCRED: each box checked in the second print
    // differs from what insurer 10 would give.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, EMPRESA, TABHON, TABTAXA, ANS, CODCRED) VALUES (11, 'OUTRO', 17, 1, 1, 2, "
            "'999888', 'C11')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, "
            "VALORTOTAL, PRINCIPAL) VALUES (2, 2, 11, 2, 1, :P0, :P0, :P0, 1, 1, 0, 1, 80, '10101039')",
            {QDateTime(dia, QTime(10, 0))});
    // The last argument ties the item to attendance 2.
    item(sConsultaPS, 80, {}, {}, 2);
    // One form serves all three prints; a new one for each would hide values left over from the
    // print before.
    TFichaTissConsulta g(TFichaTissConsulta::Layout::v4_01_00);
    const report::TextCapture a = imprime(g, 1);
    EXPECT_EQ(s(abaixo(a, QStringLiteral("6-Atendimento a RN (Sim ou Não)"))), "N");
    EXPECT_EQ(s(abaixo(a, QStringLiteral("22 - Valor Procedimento"))), "");
    const report::TextCapture b = imprime(g, 2);
    EXPECT_TRUE(b.contains(QStringLiteral("JOAO SEGUNDO")));
    EXPECT_FALSE(b.contains(QStringLiteral("MARIA")));
    EXPECT_TRUE(b.contains(QStringLiteral("GUIA ATENDIMENTO NA EMERGENCIA")));
    EXPECT_EQ(s(abaixo(b, QStringLiteral("1-Registro ANS"))), "999888");
    EXPECT_EQ(s(abaixo(b, QStringLiteral("6-Atendimento a RN (Sim ou Não)"))), "S");
    EXPECT_EQ(s(abaixo(b, QStringLiteral("22 - Valor Procedimento"))), "Valor da Consulta: 80,00");
    EXPECT_EQ(s(abaixo(b, QStringLiteral("9-Código na Operadora / CNPJ / CPF"))), "C11");
    // Back to the first attendance: the box that the second print filled with 80,00 must be empty
    // again, so a value has to be cleared and not merely overwritten.
    const report::TextCapture c = imprime(g, 1);
    EXPECT_FALSE(c.contains(QStringLiteral("JOAO SEGUNDO")));
    EXPECT_EQ(s(abaixo(c, QStringLiteral("22 - Valor Procedimento"))), "");
}

TEST_F(GuiaConsulta, OldestLayoutBoxes)
{
    // With insurer type 2 the guide number 4711 comes out padded with zeros to nine digits,
    // 000004711.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 2 WHERE CONVENIO = 10");
    const report::TextCapture c = imprime(TFichaTissConsulta::Layout::Antigo);
    EXPECT_EQ(s(abaixo(c, QStringLiteral("5-Plano"))), "INDIVIDUAL");
    // The label itself lists the exit kinds; the 5 expected is its Alta.
    EXPECT_EQ(s(abaixo(c, QStringLiteral("36 - Tipo de Saída 1-Retorno 2-Retorno SADT 3-Referência 4-Internação 5-Alta"))), "5");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("2- Nº"))), "000004711");
    EXPECT_EQ(s(abaixo(c, QStringLiteral("34 - Código Procedimento"))), "10.10.101-2");

    // Box 24 of the oldest layout reads the specialty's CBONOVO; 4.01.00's box 16 its CBO.
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP, CBO, CBONOVO) VALUES ('CARDIOLOGIA TESTE', '77', '225120', '225124')");
    // The two codes of this specialty differ only in their last digit, 225120 and 225124, so a
    // layout reading the wrong column fails.
    executa("UPDATE CPS1 SET ESPECIALIDADE = '77' WHERE CODIGOCPS = 1");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissConsulta::Layout::Antigo), QStringLiteral("24-Código CBOS"))), "225124");
    EXPECT_EQ(s(abaixo(imprime(), QStringLiteral("16-Código CBOS"))), "225120");
}

TEST_F(GuiaConsulta, BeneficiaryNamedAsTheInsurerRegisteredHimInEveryLayout)
{
    // A patient with a social name: box 7 is the name the insurer's card
    // carries, as on the SP/SADT guide; 4.01.00 has box 26 for the social one.
    executa("UPDATE PACIENTE SET A_NOME = 'MARIA APARECIDA DOS SANTOS', APELIDO = 'JOAO' WHERE CODIGOPAC = 1");
    const report::TextCapture v4 = imprime();
    EXPECT_EQ(s(abaixo(v4, QStringLiteral("7-Nome"))), "MARIA APARECIDA DOS SANTOS");
    EXPECT_EQ(s(abaixo(v4, QStringLiteral("26-Nome Social"))), "JOAO");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissConsulta::Layout::v3_00_01), QStringLiteral("7-Nome"))), "MARIA APARECIDA DOS SANTOS");
    EXPECT_EQ(s(abaixo(imprime(TFichaTissConsulta::Layout::Antigo), QStringLiteral("7-Nome"))), "MARIA APARECIDA DOS SANTOS");
}

TEST_F(GuiaConsulta, LayoutsByTheInsurersVersion)
{
    // Versions 3.03.01 and 3.04.01 share the 3.00.01 layout, and an insurer without a version gets
    // the oldest one. No print is needed, as the choice depends on the version text alone.
    EXPECT_EQ(TFichaTissConsulta::layoutDaVersao(QStringLiteral("4.01.00")), TFichaTissConsulta::Layout::v4_01_00);
    EXPECT_EQ(TFichaTissConsulta::layoutDaVersao(QStringLiteral("3.03.01")), TFichaTissConsulta::Layout::v3_00_01);
    EXPECT_EQ(TFichaTissConsulta::layoutDaVersao(QStringLiteral("3.04.01")), TFichaTissConsulta::Layout::v3_00_01);
    EXPECT_EQ(TFichaTissConsulta::layoutDaVersao(QString()), TFichaTissConsulta::Layout::Antigo);
    EXPECT_EQ(s(TFichaTissConsulta::nomeLayout(TFichaTissConsulta::Layout::v4_01_00)), "TFichaTissConsulta2");
}

}  // namespace
