// The admission bulletin: what it prints of the attendance, its patient,
// insurer and responsible person, the physician of its signature block, and
// the admission-sheet form without the authorisation.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosEmpresa.h"
#include "inpatient/FichaBoletimInterna.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Two small code tables are checked on their own; the other tests print one admission through
// TFicha_BoletimInterna and look at the printed text and at the w_ fields the print leaves in the
// form. SetUp writes the rows, reopens the company data, loads attendance 1 and only then fills
// the form. Tests that change CPS1 afterwards load the attendance again before they print. What a
// test sets in the form stays there from one print to the next until Limpa resets it.
TEST(BoletimInternaTabelas, AdmissionTypeAndRecordDrawers)
{
    // Only 6, 7 and 8 have a text here; their neighbours 5 and 9 and an empty code give an empty
    // string, not an error.
    const struct {
        const char* codigo;
        const char* texto;
    } tipos[] = {{"6", "Clinico"}, {"7", "Cirurgico"}, {"8", "Obsetetrico"}, {"9", ""}, {"5", ""}, {"", ""}};
    for (const auto& t : tipos) EXPECT_EQ(s(boletiminterna::TipoInternamento(QString::fromLatin1(t.codigo))), t.texto) << t.codigo;
    // Drawer 1 prints as nothing, even with blanks around it, while 0 is printed as it is. A12
    // shows that a drawer is handled as text and need not be a number.
    const struct {
        const char* gaveta;
        const char* texto;
    } gavetas[] = {{"1", ""}, {"", ""}, {" 1 ", ""}, {"77", "77"}, {"0", "0"}, {"A12", "A12"}};
    for (const auto& g : gavetas) EXPECT_EQ(s(boletiminterna::Gaveta(QString::fromLatin1(g.gaveta))), g.texto) << g.gaveta;
}

// Attendance 1 as a surgical admission: the patient with drawers, parents,
// complement and old record number; a CID, a main procedure of the
// insurer's table, a responsible person and daily rates.
class BoletimInterna : public ImpressosFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the updates below need its rows: an UPDATE that matches no
        // row changes nothing, and the trouble would only show later as missing text.
        ImpressosFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'SALVADOR' WHERE CODIGO = 1");
        // GAVETA is 77 and GAVETA1 is 1, so one print shows both a drawer that appears and one
        // that is left out.
        executa("UPDATE PACIENTE SET MAE = 'JOANA', PAI = 'PEDRO', NUMERO = '12', BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', "
                "COMPLEMENTO = 'APTO 3', CEP = '40000000', NATURALIDADE = 'FEIRA', SEGURADO = 'JOSE', PRONTUARIO = 'P-900', "
                "GAVETA = 77, GAVETA1 = 1, TELEFONE = '7133330000' WHERE CODIGOPAC = 1");
        executa("INSERT INTO CID (CID10, DESCR) VALUES ('K35', 'APENDICITE AGUDA')");
        // A_CODAMB is the same 31003079 that goes into w_CodPrincipal below; the name
        // APENDICECTOMIA is stored nowhere else.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9002, '31003079', "
                "'APENDICECTOMIA', 1, 'A', '1')");
        // Type 7 prints as Cirurgico and K35 leads to the CID row above. The responsible person's
        // address, RUA B in PITUBA, differs from the patient's, so a mix-up between the two would
        // show.
        executa("UPDATE CPS1 SET CODIGOPLA = 3, A_CID = 'K35', TIPOATEND1 = '7', MATRICULA = 'M-4455', A_GUIA = 'G-77', AUTORIZA = 'AU-1', "
                "DIARIA = '3', GRUPOSUS = '04', RESPONSAVEL = 'CARLOS', ENDERECO = 'RUA B', BAIRRO = 'PITUBA', "
                "CIDADE = 'SALVADOR', UF = 'BA', IDENTIDADE = '998877', A_CPF = '11122233344', TELEFONE = '7199990000' WHERE CODIGOCPS = 1");
        // An open dataset keeps the rows it has fetched, so it is reopened to pick up the new
        // company name and city.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // Loaded after the updates, so that the attendance carries the new column values.
        abreAtendimento(1);
        // Limpa has to come before the ward, bed and procedure are set, because it clears them.
        f.Limpa();
        f.w_Ala = QStringLiteral("ALA SUL");
        f.w_Leito = QStringLiteral("LEITO 21");
        f.w_CodPrincipal = QStringLiteral("31003079");
    }
    QString imprime()
    {
        // The document is kept in the fixture so that a test can also render the same print as a
        // PDF.
        doc = f.Documento();
        return report::captureText(doc).toString();
    }

    TFicha_BoletimInterna f;
    report::Document doc;
};

TEST_F(BoletimInterna, PrintsTheAdmissionItsPeopleAndTheAuthorisation)
{
    // Called only to fill doc; the text checked here is read back from the PDF instead of the
    // returned capture.
    imprime();
    const QString pdf = textoPdf(doc).join(QLatin1Char('\n'));
    ASSERT_FALSE(pdf.isEmpty());
    // Several values change on the way to the paper: 7133330000 prints as (71) 3333-0000, a birth
    // on 10/03/1980 gives 46 full years at the admission on 10/03/2026, and street, number,
    // district, city and state are joined into one address.
    for (const char* t : {"HOSPITAL CENTRAL", "Boletim de Internação", "Data:", "10/03/2026", "Hora:", "08:00", "Atendimento:",
                          "Pront. Amb:", "77", "Pront. Inter:", "MARIA", "Registro:", "Responsável:", "JOSE", "Prontuário Antigo:P-900",
                          "Natural:", "FEIRA", "Nasc:", "10/03/1980", "Idade:", "46", "(71) 3333-0000", "CEP:", "40000000",
                          "RUA A, 12, CENTRO - SALVADOR/BA Complemento:APTO 3", "Matricula:", "M-4455", "Doc. Identidade:", "123",
                          "G-77", "AU-1", "PLANO SAUDE", "Filiação:", "JOANA", "PEDRO", "Dados do Internamento", "ALA SUL", "LEITO 21",
                          "Prof. Resp.:", "Diarias Autoriz.:", "K35", "APENDICITE AGUDA", "Cod.do Proced. Principal", "04", "31003079",
                          "APENDICECTOMIA", "Tipo de Internamento:", "Cirurgico", "Responsável pelo Paciente", "CARLOS",
                          "RUA B, PITUBA - SALVADOR/BA", "998877", "11122233344", "(71) 9999-0000",
                          "Autorização para Internação e Tratamento",
                          "Pelo presente autorizo a internação do paciente acima qualificado, que em", "prestadas neste documento.",
                          "DR. TESTE", "CRM: 5555 / MG", "( )Paciente ou ( )Acompanhante Assinar", "Atendente - Assinatura",
                          "Ficha_BoletimInterna", "Data:", "Horário:"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t << "\n" << s(pdf);
    // The inpatient drawer 1 prints nothing; no day hospital; the patient's own insurer is not the public system.
    EXPECT_FALSE(pdf.contains(QStringLiteral("Pront. Inter: 1")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Day Hospital")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("CNS:")));
    EXPECT_EQ(s(f.w_Idade), "46");
    // Writes the bulletin to the path held in TAV_GUARDA_PDF, for looking at it by eye; a run
    // without that variable leaves no file behind.
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF")) report::exportPdf(doc, qEnvironmentVariable("TAV_GUARDA_PDF"));
}

TEST_F(BoletimInterna, TheAdmissionSheetFormLeavesTheAuthorisationAndSignaturesOut)
{
    // The same form class serves as the admission sheet: the rows are those of SetUp and only the
    // title and the switches differ.
    f.w_Titulo = QStringLiteral("Ficha de Internação");
    f.Autorizacao = false;
    f.Resumo = false;
    f.Rodape = false;
    f.DayHospital = true;
    const QString t = imprime();
    for (const char* n : {"Autorização para Internação", "Pelo presente", "Atendente - Assinatura", "CRM: 5555", "Horário:", "Boletim de"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
    // The identifier Ficha_BoletimInterna and the page number stay although Rodape is off.
    for (const char* n : {"Ficha de Internação", "Day Hospital", "Dados do Internamento", "Ficha_BoletimInterna", "Página:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n;
    // Limpa: the next opener's print is the whole bulletin, its ward unset.
    f.Limpa();
    const QString depois = imprime();
    for (const char* n : {"Boletim de Internação", "Autorização para Internação e Tratamento", "Atendente - Assinatura"})
        EXPECT_TRUE(depois.contains(QString::fromUtf8(n))) << n;
    // The ward and the procedure code are form fields filled in SetUp, so Limpa removes them even
    // though the attendance stays loaded.
    for (const char* n : {"ALA SUL", "Day Hospital", "APENDICECTOMIA"}) EXPECT_FALSE(depois.contains(QString::fromUtf8(n))) << n;
}

TEST_F(BoletimInterna, SigningPhysicianByOpenerRequesterOrResponsible)
{
    // The responsible one, then the opener's, then the requesting professional's council number as typed.
    imprime();
    EXPECT_EQ(s(f.w_Medico), "DR. TESTE");
    EXPECT_EQ(s(f.w_Cremeb), "CRM: 5555 / MG");
    // These opener fields win over the responsible physician, who is still set in the attendance.
    f.nomemedico = QStringLiteral("DR. PLANTAO");
    f.crmmedico = QStringLiteral("999");
    f.ufcrmmedico = QStringLiteral("SE");
    imprime();
    EXPECT_EQ(s(f.w_Medico), "DR. PLANTAO");
    EXPECT_EQ(s(f.w_Cremeb), "CRM: 999 / SE");
    // Clears the opener's physician, which would otherwise still be in the form while the
    // requester is tested.
    f.Limpa();
    // Number and state both agree with the attendance, 7777 and PE. The requester then wins over
    // the responsible physician, and the line reads 7777/PE without the blanks around the slash
    // that the other two cases have.
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CRM, UF) VALUES (901, 'DRA. EXTERNA', '7777', 'PE')");
    executa("UPDATE CPS1 SET SOLCREMEB = '7777', UFCREMEBSOL = 'PE' WHERE CODIGOCPS = 1");
    // The requester's number belongs to the loaded attendance, so the change in CPS1 needs a new
    // load.
    abreAtendimento(1);
    imprime();
    EXPECT_EQ(s(f.w_Medico), "DRA. EXTERNA");
    EXPECT_EQ(s(f.w_Cremeb), "CRM: 7777/PE");
    // A council number typed with a quote is a value, not a statement.
    executa("UPDATE CPS1 SET SOLCREMEB = '9'' OR ''1' WHERE CODIGOCPS = 1");
    // The doubled quotes store the value 9' OR '1, which is no professional's number. The name
    // stays empty and does not fall back to the responsible physician, although MEDRESP is still
    // filled.
    abreAtendimento(1);
    imprime();
    EXPECT_EQ(s(f.w_Medico), "");
    // No responsible professional: the lines stay empty; the installation may ask for blank ones.
    executa("UPDATE CPS1 SET SOLCREMEB = NULL, MEDRESP = NULL WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    imprime();
    EXPECT_EQ(s(f.w_Medico), "");
    EXPECT_EQ(s(f.w_Cremeb), "");
    // No reload is needed here: the parameter is not part of the attendance and the next print
    // already follows it.
    parametro(QStringLiteral("removemedicoBoletimInt"), QStringLiteral("S"));
    imprime();
    EXPECT_EQ(s(f.w_Medico), "Assinatura do Médico");
    EXPECT_EQ(s(f.w_Cremeb), "CRM:");
}

TEST_F(BoletimInterna, PublicSystemOpenerMomentAndHiddenText)
{
    // With this update the print takes the patient's insurer for the public system, and the
    // caption CNS: replaces Matricula:.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    parametro(QStringLiteral("NaoMostraTextoBI"), QStringLiteral("S"));
    // The reverse of SetUp: now the first drawer is the 1 that prints nothing and the inpatient
    // drawer 55 is shown.
    executa("UPDATE PACIENTE SET GAVETA = 1, GAVETA1 = 55 WHERE CODIGOPAC = 1");
    // With dataatual on, the print shows the form's own date and time, so the attendance's 08:00
    // must be gone.
    f.dataatual = true;
    f.data = QStringLiteral("12/03/2026");
    f.hora = QStringLiteral("14:30");
    const QString t = imprime();
    for (const char* n : {"CNS:", "12/03/2026", "14:30", "Pront. Inter:", "55"}) EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n;
    // The authorisation is hidden by the parameter alone; the form's Autorizacao switch is not
    // touched in this test.
    for (const char* n : {"Matricula:", "08:00", "Autorização para Internação e Tratamento", "Pelo presente"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
    EXPECT_EQ(s(f.w_RotuloMatricula), "CNS:");
}

}  // namespace
