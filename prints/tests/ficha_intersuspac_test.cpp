// The AIH bulletin and the two admission sheets of a public-system
// admission, over attendance 1 of the fixture.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <string>

#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasInterSUSPac.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// The day prints without a leading zero and the month with a capital, so 2024-03-05 gives "5 de
// Março de 2024". The last two cases are neighbouring days across a year end, which would show a
// month or a year taken from the wrong side.
TEST(FichaInterSUSPacData, ThePlaceAndDateLineOfTheSecondSheet)
{
    const struct {
        QDate dia;
        const char* linha;
    } casos[] = {
        {QDate(2024, 3, 5), "SALVADOR, 5 de Março de 2024"},
        {QDate(2025, 12, 31), "SALVADOR, 31 de Dezembro de 2025"},
        {QDate(2026, 1, 1), "SALVADOR, 1 de Janeiro de 2026"},
    };
    // s() turns the QString into a std::string, so EXPECT_EQ compares the text with the literal
    // and prints it readably on failure.
    for (const auto& c : casos) EXPECT_EQ(s(fichaintersus::LinhaData(QStringLiteral("SALVADOR"), c.dia)), c.linha);
}

// Attendance 1 admitted in bed 7 of ward "ALA NORTE", with its patient's
// documents and family; the insurer's card flags as the cases set them.
class FichaInterSUSPac : public AtendimentoFixture {
protected:
    // The base fixture must run first: the UPDATEs below change rows it creates, and an UPDATE
    // that matches no row passes without an error. Company, patient and attendance get values of
    // their own, so that each text found on a sheet points to one column.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'FEIRA DE SANTANA' WHERE CODIGO = 1");
        executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (3, 'ALA NORTE')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (7, 3, 'LEITO 07')");
        executa("UPDATE PACIENTE SET NASC = '2023-06-20', MAE = 'JOANA', PAI = 'PEDRO', SEGURADO = 'JOSE TITULAR', CELULAR = '71999990000', "
                "SANGUE = 'O+', CIVIL = 'S', MATRICULA = 'PAC-MAT', CARTAO = '700000000000001' WHERE CODIGOPAC = 1");
        executa("UPDATE CPS1 SET A_LEITO = 7, A_DATAFAT = '2024-03-05', RESPONSAVEL = 'CARLOS RESPONSAVEL', A_GUIA = '300777', "
                "AUTORIZA = 'AUT9', A_VALIDADE = '2026-12-31', A_ULTPAGTO = '2026-02-10' WHERE CODIGOCPS = 1");
        // The company row was changed by plain SQL, so its dataset is closed and opened again to
        // query the new name and city.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // Opened last, after every change to the attendance, the patient and the bed, so that the
        // prints start from the rows as set above.
        abreAtendimento(1);
    }
    // Adds one parameter row for system sis. INDICE is the highest one plus 1, or 1 in an empty
    // table, where MAX gives NULL and COALESCE turns it into 0.
    void sistema(const QString& sis, const QString& nome, const QString& v)
    {
        // The bound values go in column order, name before system, while the arguments come system
        // first.
        executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES ((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM "
                "EMPRESACONFIG), :P0, :P1, :P2)",
                {nome, sis, v});
        // Called after the INSERT, so that a parameter already read in this session does not hide
        // the new row.
        EsqueceParametrosSessao();
    }
    // Sets one column of insurer 10 and reopens its dataset, so that the next capture works with
    // the new value. Earlier settings stay, so calls within one test add up.
    void convenio(const char* coluna, const char* valor)
    {
        // A column name cannot be a bound parameter, so it is placed into the SQL text and must be
        // a literal from the test; the value is bound.
        executa(QStringLiteral("UPDATE CONVENIO SET %1 = :P0 WHERE CONVENIO = 10").arg(QLatin1String(coluna)), {QLatin1String(valor)});
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
    }
};

TEST_F(FichaInterSUSPac, TheFirstSheetCarriesWardBedAndTheHandwritingAreas)
{
    // The same sheet object prints twice in this test. That is what proves that ward and bed are
    // cleared between prints and not only empty in a new object.
    TFicha_InterSUSPac f;
    const report::TextCapture t = report::captureText(f.Documento());
    EXPECT_EQ(t.pageCount, 1);
    for (const char* x : {"Folha de Internamento", "HOSPITAL CENTRAL", "MARIA - 1", "PAC-MAT", "JOSE TITULAR", "(71) 99999-0000", "O+",
                          "Tipo Sanguineo", "JOANA", "PEDRO", "05/03/2024", "ALA NORTE", "LEITO 07", "HDA", "Exame Físico Geral:",
                          "Abdômen:", "D I A G N Ó S T I C O", "C I R U R G I A    P R O P O S T A", "Médico", "Ass. Paciente",
                          "Ficha_interSUSPac"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // The consent heading and the responsible person belong to the second sheet; finding them here
    // would mean that the two layouts were mixed.
    EXPECT_FALSE(t.contains(QStringLiteral("AUTORIZAÇÃO DE OPERAÇÃO E TRATAMENTO")));
    EXPECT_FALSE(t.contains(QStringLiteral("CARLOS RESPONSAVEL")));

    // A bed that is not in the register prints blank ward and bed, never the last print's.
    executa("UPDATE CPS1 SET A_LEITO = 99 WHERE CODIGOCPS = 1");
    // The bed was changed behind the open attendance, so it is opened again before the second
    // capture.
    abreAtendimento(1);
    const report::TextCapture sem = report::captureText(f.Documento());
    EXPECT_EQ(s(f.w_Ala), "");
    EXPECT_EQ(s(f.w_Leito), "");
    EXPECT_FALSE(sem.contains(QStringLiteral("ALA NORTE")));
}

TEST_F(FichaInterSUSPac, TheSecondSheetHasTheConsentAndTheDeclarationEachDated)
{
    TFicha_InterSUSPac1 f;
    // Without the parameter the line takes the company's city.
    report::TextCapture t = report::captureText(f.Documento());
    // The date is the A_DATAFAT given in SetUp, 2024-03-05, and not the day on which the test
    // runs.
    EXPECT_EQ(s(f.w_LinhaData), "FEIRA DE SANTANA, 5 de Março de 2024");
    // Two hits, one under the consent and one under the declaration; a single one would mean that
    // one of them went out undated.
    EXPECT_EQ(t.find(QStringLiteral("FEIRA DE SANTANA, 5 de Março de 2024")).size(), 2u) << s(t.toString());
    for (const char* x : {"TERMO DE RESPONSABILIDADE DO PACIENTE ACIMA IDENTIFICADO", "AUTORIZAÇÃO DE OPERAÇÃO E TRATAMENTO",
                          "RESPONSÁVEL PELO PACIENTE", "Eu, CARLOS RESPONSAVEL",
                          "Declaro ser responsável pelo paciente corretamente acima identificado e",
                          "que estou ciente da Autorização de Operação e Tratamento.", "ALA NORTE", "LEITO 07", "Ficha_interSUSPac1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Searched in the text of the whole sheet, with the two spaces before the final "e" kept as
    // they are printed.
    EXPECT_TRUE(s(t.toString()).find("Declaro consentir em ser submetido(a) a quaisquer tratamento clínicos  e") != std::string::npos);
    EXPECT_EQ(t.find(QStringLiteral("Ass. ____________________________________")).size(), 2u);
    EXPECT_FALSE(t.contains(QStringLiteral("C I R U R G I A    P R O P O S T A")));
    // The parameter wins over the company's city. The sheet object is the one already printed, so
    // the city has to be looked up at each print and not kept from the first.
    parametro(QStringLiteral("CidadeFichaInterSUSPac1"), QStringLiteral("SALVADOR"));
    t = report::captureText(f.Documento());
    EXPECT_EQ(t.find(QStringLiteral("SALVADOR, 5 de Março de 2024")).size(), 2u);
}

// The steps share one bulletin object and build on each other: the flags set for the insurer stay
// on until the end, so the order of the blocks matters.
TEST_F(FichaInterSUSPac, TheBulletinFollowsTheInsurersCardFlagsAndTheExit)
{
    TFicha_BoletimAIH f;
    report::TextCapture t = report::captureText(f.Documento());
    // No exit yet: the blanks for handwriting.
    for (const char* x : {"Ficha de Atendimento", "___/___/___", "Segurado:", "JOSE TITULAR", "Guia:", "300777", "Autorização:", "AUT9",
                          "Validade da Carteira:", "31/12/2026", "Ultimo Pagto:", "10/02/2026", "Tipo Atendimento:", "PAC-MAT",
                          "Tipo de Doença [  ] A - Aguda C = Crônica", "Acidente: [   ] 0-Trabalho  1-Trânsito  2-Outros", "Condutas",
                          "CID-10", "DR. TESTE", "Ficha_CPS"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << s(t.toString());
    // Eight months old at the attendance: whole years give 0.
    EXPECT_EQ(s(f.w_Idade), "0");
    EXPECT_FALSE(t.contains(QStringLiteral("Atenção paciente possui atend. de emerg nos últ 30 dias")));

    // Each flag "1" hides its own field alone.
    convenio("MOSTRAVALIDADE", "1");
    t = report::captureText(f.Documento());
    EXPECT_FALSE(t.contains(QStringLiteral("Validade da Carteira:")));
    EXPECT_FALSE(t.contains(QStringLiteral("31/12/2026")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ultimo Pagto:")));
    EXPECT_TRUE(t.contains(QStringLiteral("Guia:")));
    convenio("MOSTRAULTPAGTO", "1");
    // Both flags are set before the next capture, so the loop below checks their joint effect:
    // last payment, guide and authorisation lose label and value alike. MOSTRAVALIDADE is still
    // "1" from the step before.
    convenio("MOSTRAGUIA", "1");
    t = report::captureText(f.Documento());
    for (const char* x : {"Ultimo Pagto:", "10/02/2026", "Guia:", "300777", "Autorização:", "AUT9"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(x))) << x;
    EXPECT_TRUE(t.contains(QStringLiteral("Tipo Atendimento:")));

    // An emergency attendance: the professional's signature stays out; the exit prints.
    executa("UPDATE CPS1 SET CODIGOPLA = 2, DATASAIDA = '2024-03-08', HORASAIDA = '1899-12-30 14:30:00' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    // With this parameter the age is written out instead of given in whole years: the same birth
    // date that printed "0" above now has to give a text with "Meses".
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    t = report::captureText(f.Documento());
    EXPECT_FALSE(t.contains(QStringLiteral("DR. TESTE")));
    EXPECT_TRUE(t.contains(QStringLiteral("08/03/2024")));
    EXPECT_TRUE(t.contains(QStringLiteral("14:30")));
    EXPECT_FALSE(t.contains(QStringLiteral("___/___/___")));
    EXPECT_TRUE(s(f.w_Idade).find("Meses") != std::string::npos) << s(f.w_Idade);
}

TEST_F(FichaInterSUSPac, TheBulletinsBiometricsStampByGuide)
{
    // The switch is stored under the insurer's own system name, "CONVENIO" followed by its number
    // 10, which is the insurer of the attendance.
    sistema(QStringLiteral("CONVENIO10"), QStringLiteral("ExibirInfoBiometria"), QStringLiteral("S"));
    const struct {
        const char* guia;
        bool carimbo;
    } casos[] = {{"100123", false}, {"200123", false}, {"", true}, {"300777", true}, {"1001", false}, {"10", true}};
    TFicha_BoletimAIH f;
    for (const auto& c : casos) {
        executa("UPDATE CPS1 SET A_GUIA = :P0 WHERE CODIGOCPS = 1", {QLatin1String(c.guia)});
        abreAtendimento(1);
        const report::TextCapture t = report::captureText(f.Documento());
        // The field and the printed text are checked separately, since the rule could be right and
        // the stamp still be missing from the layout. One object prints all six cases, so the
        // field must also go back to false after a stamped guide.
        EXPECT_EQ(f.Biometria, c.carimbo) << c.guia;
        EXPECT_EQ(t.contains(QStringLiteral("Sem Biometria")), c.carimbo) << c.guia;
    }
}

}  // namespace
