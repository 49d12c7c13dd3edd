/*
 * Renders two families of attendance sheet and checks the text they print, the fields they leave
 * filled and the signature rows they record. Colour words and eye examination text are checked
 * first as plain functions, with no database. The other tests share a fixture that writes clinical
 * data into attendance 1 and then opens it. From there a test changes rows, switches or
 * parameters, opens the attendance again where rows changed, calls Documento() and searches the
 * captured text. One sheet object is often rendered twice, so the second result must follow the
 * new settings.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>
#include <memory>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "data/DadosPacientes.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/StdString.h"

using tav::test::s;

TEST(FichaCPSMedRegras, ColourWordsAndEyeExaminationText)
{
    // Each risk letter gives one colour word. A letter outside the set, here X, and an empty
    // letter both give empty text instead of a default colour.
    const struct {
        const char* g;
        const char* cor;
    } cores[] = {{"O", "VERMELHO"}, {"L", "LARANJA"}, {"A", "AMARELO"}, {"B", "BRANCO"}, {"E", "VERDE"}, {"Z", "AZUL"}, {"X", ""}, {"", ""}};
    for (const auto& c : cores) EXPECT_EQ(FichaCPSMedCorClasse(QLatin1String(c.g)), QLatin1String(c.cor)) << c.g;
    // No eye examination: one blank line.
    EXPECT_EQ(FichaCPSMedTextoOftalmo({}), QStringLiteral(" "));
    // Just five fields are supplied, so the remaining columns must come out as captions with
    // blanks. An acuity holds only the second half of the fraction: 40 for the left eye prints as
    // 20/40.
    const QString t = FichaCPSMedTextoOftalmo({{QStringLiteral("ACUIDADEOD"), QStringLiteral("20")},
                                               {QStringLiteral("ACUIDADEOE"), QStringLiteral("40")},
                                               {QStringLiteral("REFRACAOOD"), QStringLiteral("-1.25")},
                                               {QStringLiteral("CERA1"), QStringLiteral("42")},
                                               {QStringLiteral("MICROSCOPIA"), QStringLiteral("normal")}});
    // The block uses a bare carriage return between its lines, not a line feed, so the split must
    // use the same character.
    const QStringList linhas = t.split(u'\r');
    // Fatal on purpose: the checks below index up to linhas[7], which must exist.
    ASSERT_EQ(linhas.size(), 8);
    // Columns padded to their width, so the right eye's columns line up.
    EXPECT_EQ(linhas[0], QStringLiteral("Acuidade visual s/c - (OD) : 20/20") + QString(18, u' ') + QStringLiteral("  (OE): 20/40") +
                             QString(18, u' '));
    EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("Refração-OD: Esfera.:-1.25      Cilindro:")));
    // CERA1 belongs to the right eye. The left eye has no value, yet its caption still prints.
    EXPECT_EQ(linhas[4], QStringLiteral("Ceratoscopia:OD-42    OE-  "));
    EXPECT_TRUE(linhas[6].startsWith(QStringLiteral("Microscopia: normal   Fundoscopia: ")));
    EXPECT_EQ(linhas[7], QStringLiteral(" "));
}

namespace {

// Attendance 1 of patient MARIA with professional 1 (CRM 5555/MG).
class FichaCPSMed : public ImpressosFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the UPDATE below only has an effect if attendance 1
        // already exists.
        ImpressosFixture::SetUp();
        // GRAVIDADE 'A' is what later prints as AMARELO, and the four decimals of PESO are there
        // for the check that cuts the weight.
        executa("UPDATE CPS1 SET ATENDIMENTO = 'Dor de cabeça', EXAME = 'PA normal', DIAGNOSTICO = 'Cefaleia', TRATAMENTO = 'Repouso', "
                "A_CID = 'R51', GRAVIDADE = 'A', PA = '12x8', HGT = 99, PESO = 72.3456 WHERE CODIGOCPS = 1");
        // Opened after the UPDATE so that the sheets see the new values. A test that changes CPS1
        // later repeats this call for the same reason.
        abreAtendimento(1);
    }
    void TearDown() override
    {
        // Done here and not at the end of each test, because TearDown also runs when a fatal
        // assertion ends the test body early.
        for (const char* chave : {"FichaUPASinaisVitais", "FichaCondutaHipotese", "FichaUPAMedico"}) setChaveInstalacao(QLatin1String(chave), false);
        ImpressosFixture::TearDown();
    }
};

}  // namespace

TEST_F(FichaCPSMed, SheetPrintsTheRecordAndTheSigningProfessional)
{
    // Called before the sheet is built, since the later check that Assinatura is not null depends
    // on it.
    assinatura(1);
    TFicha_CPSMed2 ficha;
    const report::Document doc = ficha.Documento();
    const report::TextCapture t = report::captureText(doc);
    const QString todo = t.toString();
    for (const char* texto : {"Ficha de Atendimento", "MARIA", "Queixas do Paciente", "Dor de cabeça", "Exame Físico", "PA normal",
                              "Conclusão Diagnóstica", "Cefaleia", "CID-10: R51", "Tratamento", "Repouso", "DR. TESTE", "CRM: 5555 / MG",
                              "Ficha_CPSMed2"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(texto))) << texto << "\n" << s(todo);
    // No history, no exams text, no second signature line caption.
    EXPECT_FALSE(t.contains(QStringLiteral("Antecedentes Médicos/Anamnese")));
    EXPECT_FALSE(t.contains(QStringLiteral("Diretor Médico")));
    EXPECT_FALSE(ficha.Assinatura.isNull());
    QTemporaryDir dir;
    // The PDF goes into a temporary folder that QTemporaryDir removes, with its contents, at the
    // end of the test.
    const QString pdf = dir.filePath(QStringLiteral("ficha.pdf"));
    ASSERT_TRUE(report::exportPdf(doc, pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so this tells a real export from an empty or
    // foreign file.
    EXPECT_TRUE(f.read(5) == "%PDF-");

    // The second caption from the company parameter; the emergency units' vital signs line.
    parametro(QStringLiteral("TextoRodapeFCPSM2"), QStringLiteral("Diretor Clínico"));
    // The same sheet object is rendered again below, so Documento() must take up the parameter and
    // the switch at each call and not only at construction.
    setChaveInstalacao(QStringLiteral("FichaUPASinaisVitais"), true);
    const report::TextCapture t2 = report::captureText(ficha.Documento());
    EXPECT_TRUE(t2.contains(QStringLiteral("Diretor Clínico")));
    // With the vital signs switch on, the labels are reused for risk classification and nursing
    // notes. The weight 72.3456 then shows as 72.345: six characters counting the point, with no
    // rounding to 72.346.
    EXPECT_EQ(ficha.QRLabel41, QStringLiteral("Classificação de Risco"));
    EXPECT_EQ(ficha.QRLabel38, QStringLiteral("Evolução/Anotação de Enfermagem"));
    // The weight cut to its first 6 characters.
    EXPECT_TRUE(ficha.QRLabel45.startsWith(QStringLiteral("Classificação.:AMARELO PA: 12x8 HGT: 99 PESO: 72.345\rQueixa.:"))) << s(ficha.QRLabel45);
}

TEST_F(FichaCPSMed, QzSheetRecordsTheSigningPagesOnceWhileTheDigitalRecordIsOn)
{
    TFicha_CPSMed_TUPAaQZ ficha;
    report::captureText(ficha.Documento());
    // This first rendering ran with the digital record off, so it must fill the fields checked
    // next without leaving a signature row.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS").toInt(), 0);
    EXPECT_EQ(ficha.w_Cremeb, QStringLiteral("CRM:5555 / MG"));
    EXPECT_EQ(ficha.w_Classe, QStringLiteral("AMARELO"));
    dados->ProntuarioDigitalQZ = true;
    // Two pages come before this sheet in the composite, so its first page is recorded as 2 + 1 =
    // 3.
    ficha.PaginaInicial = 2;
    const report::TextCapture t = report::captureText(ficha.Documento());
    // Rendered a second time with the same data: the count of 1 below shows that repeating the
    // sheet adds no second row.
    report::captureText(ficha.Documento());
    // Switched off before the checks, so the queries below run with the flag back at its earlier
    // value.
    dados->ProntuarioDigitalQZ = false;
    EXPECT_TRUE(t.contains(QStringLiteral("EXAMES SOLICITADOS"))) << s(t.toString());
    EXPECT_TRUE(t.contains(QStringLiteral("Ficha_CPSMed_TUPAQZ")));
    // One page: the signer's page is page 3 of the composite, recorded once.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS WHERE PRONTUARIO = 1 AND CPF = '12345678901' AND PAGINA = 3 "
                    "AND RELATORIO = 'Ficha_CPSMed_TUPAaQZ'")
                  .toInt(),
              1);
    // The query above counts only rows with the expected values. The total shows that no row with
    // another page or signer was added beside it.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ASSINATURAS").toInt(), 1);
}

TEST_F(FichaCPSMed, DocumentBlockShowsTheWorkplaceCardValidityAndLastPayment)
{
    executa("UPDATE PACIENTE SET TRABALHO = 'PADARIA CENTRAL' WHERE CODIGOPAC = 1");
    // The dates are stored year first and must print day first: 2026-12-31 becomes 31/12/2026.
    executa("UPDATE CPS1 SET A_VALIDADE = '2026-12-31', A_ULTPAGTO = '2026-02-05' WHERE CODIGOCPS = 1");
    // The patient's data set is closed so that opening the attendance reads the changed row and
    // not the one already loaded.
    DadosPacientes()->Paciente->close();
    abreAtendimento(1);
    TFicha_CPSMed2 ficha;
    const report::TextCapture t = report::captureText(ficha.Documento());
    for (const char* texto : {"Trabalho:", "PADARIA CENTRAL", "Validade da Carteira:", "31/12/2026", "Ultimo Pagto:", "05/02/2026", "Convênio:",
                              "Tipo de Atend.:"})
        EXPECT_TRUE(t.toString().contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
}

TEST_F(FichaCPSMed, EmergencySheetPrintsTheClassVitalSignsAndTheConclusionBoxes)
{
    assinatura(1);
    // The name reaches the sheet through the code: CPS1 holds '31', which matches CODESP here and
    // prints as CLINICA MEDICA.
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CLINICA MEDICA', '31')");
    executa("UPDATE CPS1 SET TA2 = '36.8', FC = '88', FR = '18', SPO2 = '97', ESPECIALIDADE = '31', RESULTADO = NULL WHERE CODIGOCPS = 1");
    // COR '3' must print as PARDA. NUMERO is null to show that the address joins street and
    // district with a single comma.
    executa("UPDATE PACIENTE SET ENDERECO = 'RUA A', NUMERO = NULL, BAIRRO = 'CENTRO', CIDADE = 'BH', UF = 'MG', COR = '3' "
            "WHERE CODIGOPAC = 1");
    DadosPacientes()->Paciente->close();
    abreAtendimento(1);
    TFicha_CPSMed_TUPAa ficha;
    const report::TextCapture t = report::captureText(ficha.Documento());
    for (const char* texto : {"MARIA", "Especialidade:", "CLINICA MEDICA", "Etnia e Cor:", "PARDA", "Recepção:", "CLASSIFICAÇÃO DE RISCO",
                              "AMARELO", "Temp: 36.8", "PA: 12x8", "FC: 88", "SPO2: 97", "QUEIXAS DO PACIENTE", "Dor de cabeça",
                              "EXAME FÍSICO/EXAME COMPLEMENTAR", "PA normal", "TRATAMENTO / OBSERVAÇÃO", "Repouso", "CONCLUSÃO DIAGNOSTICA",
                              "Cefaleia", "EXAMES SOLICITADOS", "Conclusão:", "Transferência", "Alta", "Óbito", "Evasão",
                              "Data:____/____/________", "Assinatura Médica", "Diretor Médico", "Ficha_CPSMed_TUPAa"})
        EXPECT_TRUE(t.toString().contains(QString::fromUtf8(texto))) << texto << "\n" << s(t.toString());
    // No house number: one separator. No professional named without the switch.
    EXPECT_EQ(ficha.w_Endereco, QStringLiteral("RUA A, CENTRO - BH/MG"));
    EXPECT_FALSE(t.toString().contains(QStringLiteral("CRM: 5555")));
    // assinatura(1) was called at the start, so the signature stays out because the switch is off,
    // not because none is available.
    EXPECT_TRUE(ficha.Assinatura.isNull());

    // The installation names its physician, with the signature; blank sections left out on request.
    setChaveInstalacao(QStringLiteral("FichaUPAMedico"), true);
    // This parameter leaves out sections with no text. The diagnosis is emptied next so that its
    // heading, printed in the first rendering, has to disappear.
    parametro(QStringLiteral("Ocultarnaodigitados"), QStringLiteral("S"));
    executa("UPDATE CPS1 SET DIAGNOSTICO = NULL WHERE CODIGOCPS = 1");
    // Opened again so that the emptied diagnosis, and not the loaded one, reaches the second
    // rendering.
    abreAtendimento(1);
    const report::TextCapture t2 = report::captureText(ficha.Documento());
    EXPECT_TRUE(t2.contains(QStringLiteral("DR. TESTE"))) << s(t2.toString());
    EXPECT_TRUE(t2.contains(QStringLiteral("CRM: 5555 / MG")));
    EXPECT_FALSE(ficha.Assinatura.isNull());
    EXPECT_FALSE(t2.contains(QStringLiteral("CONCLUSÃO DIAGNOSTICA")));
    EXPECT_FALSE(t2.toString().contains(QStringLiteral("EXAMES SOLICITADOS")));
    // The treatment prints by its own text, whatever the exams text.
    EXPECT_TRUE(t2.contains(QStringLiteral("Repouso")));
}
