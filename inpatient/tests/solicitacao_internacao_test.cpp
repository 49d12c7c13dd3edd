// The admission request: the dialog's values on the insurer's guide, and the
// patient terms printed from a document template.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <vector>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "inpatient/Cad_SolInterna.h"
#include "inpatient/FichaTermo.h"
#include "inpatient/GuiaAutoriza2.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/CamposImpressao.h"
#include "tests/support/StdString.h"
#include "ui_Cad_SolInterna.h"

namespace {

using tav::test::s;

// Digits are grouped two, two, three and one. A short code keeps the separators and has blanks for
// its missing digits, so 4030 ends in three blanks, a hyphen and one blank; an empty code gives an
// empty string, not a bare mask.
TEST(GuiaAutoriza2Codigos, MaskedCodes)
{
    EXPECT_EQ(s(guiaautoriza2::CodigoMascarado(QStringLiteral("31003079"))), "31.00.307-9");
    EXPECT_EQ(s(guiaautoriza2::CodigoMascarado(QStringLiteral("4030"))), "40.30.   - ");
    EXPECT_EQ(s(guiaautoriza2::CodigoMascarado(QString())), "");
}

// Attendance 1 of MARIA (born 10/03/1980) on the insurer PLANO SAUDE, whose
// fee table 1 holds one procedure; a second company bills that insurer.
class SolicitacaoInternacao : public ImpressosFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the updates below change rows it must already have
        // created; an UPDATE that matches no row would leave the old values without an error.
        ImpressosFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'SALVADOR' WHERE CODIGO = 1");
        executa("INSERT INTO CID (CID10, DESCR) VALUES ('K35', 'APENDICITE AGUDA')");
        // Both procedures go into fee table 1 because a name is found only for a code in the
        // insurer's table. 99999999, typed in the dialog test, is not among the rows added here.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9002, '31003079', 'APENDICECTOMIA', 1, 'A', '1')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9003, '40301010', 'HEMOGRAMA', 1, 'A', '1')");
        executa("UPDATE MEDICOS SET AMB = 'S', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
        executa("UPDATE CPS1 SET MATRICULA = 'M-4455' WHERE CODIGOCPS = 1");
        // An open dataset keeps the rows it has already read, so it is reopened to pick up the new
        // company name and city.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // Opened last, so that the attendance is read with the registration M-4455 and the other
        // values set above.
        abreAtendimento(1);
    }
    // Joins the extracted text into one string, so a check can look for a label anywhere in the
    // document.
    QString pdf(const report::Document& d) { return textoPdf(d).join(QLatin1Char('\n')); }
};

TEST_F(SolicitacaoInternacao, TheDialogFillsTheGuideForAnExtension)
{
    TCad_SolInterna d;
    std::vector<std::pair<report::Document, bool>> vistos;
    // Stands in for the preview: each print is stored as a copy of the document with its
    // direct-print flag, so the first one can still be examined after a second print.
    d.mostraImpressao = [&vistos](const report::Document& doc, bool direto) { vistos.emplace_back(doc, direto); };
    ASSERT_GE(d.m_ui->w_Medico1->findData(1), 0);
    d.m_ui->Edit1->setText(QStringLiteral("1"));
    // Setting the text from code does not move the focus, so the exit handler is called by hand;
    // it is what selects the doctor whose code was typed.
    d.Edit1Exit();
    EXPECT_EQ(d.m_ui->w_Medico1->currentData().toInt(), 1);
    d.m_ui->w_Diaria->setText(QStringLiteral("5"));
    d.m_ui->w_Cid->setText(QStringLiteral("K35"));
    // The second code is not in the insurer's table; the third is.
    d.m_ui->w_Codigo1->setText(QStringLiteral("31003079"));
    d.m_ui->w_Codigo2->setText(QStringLiteral("99999999"));
    d.m_ui->w_Codigo3->setText(QStringLiteral("40301010"));
    d.m_ui->Memo1->setPlainText(QStringLiteral("Dor abdominal ha dois dias"));
    // Index 1 makes the guide an extension and index 0, used further down, an admission;
    // Prorrogacao on the guide follows it.
    d.m_ui->w_Tipo->setCurrentIndex(1);
    d.m_ui->CheckBox1->setChecked(true);
    d.BitBtn1Click();
    // Stops the test here if nothing was printed, since the next lines index the first entry.
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0].second);
    const TGuiaAutoriza2& g = *d.Guia();
    EXPECT_EQ(s(g.w_MedicoSol), "DR. TESTE");
    EXPECT_EQ(s(g.w_Cremeb), "5555 / BA");
    // The unknown code is still masked and printed, with five blanks between codes, but it adds
    // neither a name nor a comma to the procedure names checked next.
    EXPECT_EQ(s(g.w_Codigos), "31.00.307-9     99.99.999-9     40.30.101-0");
    EXPECT_EQ(s(g.w_NomeProcedimento), "APENDICECTOMIA, HEMOGRAMA");
    EXPECT_TRUE(g.Prorrogacao);
    const QString t = pdf(vistos[0].first);
    for (const char* n : {"HOSPITAL CENTRAL", "GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO", "PLANO SAUDE", "Nome do Segurado", "MARIA",
                          "Código de Identificação do Segurado", "M-4455", "Data Nascimento", "10/03/1980", "Medico Responsável",
                          "DR. TESTE", "CRM do Médico Solic. e/ou CNPJ", "5555 / BA", "K35", "APENDICITE AGUDA", "31.00.307-9",
                          "APENDICECTOMIA, HEMOGRAMA", "Prorrogação", "Data Internação", "10/03/2026",
                          "Quantidade de diaria(s) prevista(s)", "Tipo de Internação", "Obstetrica", "Dor abdominal ha dois dias",
                          "Principais Resultados de Provas Diagnósticas", "Local", "SALVADOR", "Assinatura e Carimbo",
                          "Uso Exclusivo do Convênio", "Ass/Carimbo Consultória Técnica", "GuiaAutoriza2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
    // Writes the guide to the path held in the variable, for looking at by eye; without the
    // variable no file is made.
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF")) report::exportPdf(vistos[0].first, qEnvironmentVariable("TAV_GUARDA_PDF"));

    // The workstation's title; an unknown CID and a missing first code; an admission.
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("autorizacao"), QStringLiteral("titulo"), QStringLiteral("SOLICITACAO DE INTERNACAO"));
    // The quotes belong to the value. If they ended the SQL literal, the OR would match every row
    // and K35 could come back; taken as plain text it matches none, so both CID fields stay empty.
    d.m_ui->w_Cid->setText(QStringLiteral("Z99' OR '1'='1"));
    d.m_ui->w_Codigo1->clear();
    d.m_ui->w_Tipo->setCurrentIndex(0);
    d.BitBtn1Click();
    // Put back before the assertions, so that a failing ASSERT cannot leave the changed title in
    // the settings.
    Arquivos::IniConfig->writeString(QStringLiteral("autorizacao"), QStringLiteral("titulo"), QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO"));
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(s(d.Guia()->w_Titulo), "SOLICITACAO DE INTERNACAO");
    EXPECT_EQ(s(d.Guia()->w_CID), "");
    EXPECT_EQ(s(d.Guia()->w_Cid10), "");
    // The first name keeps its place even when blank, hence the leading comma: empty first name,
    // nothing for 99999999, then ", HEMOGRAMA".
    EXPECT_EQ(s(d.Guia()->w_NomeProcedimento), ", HEMOGRAMA");
    EXPECT_FALSE(d.Guia()->Prorrogacao);
}

// A template of the patient's own term and one for the person responsible,
// with its signature line and a picture, in landscape.
TEST_F(SolicitacaoInternacao, TermsFromTemplatesFallBackOnThePatientsOwnData)
{
    executa("UPDATE PACIENTE SET NUMERO = '12', BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', TELEFONE = '7133330000', A_CPF = '55566677788' "
            "WHERE CODIGOPAC = 1");
    executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
    // Links the insurer to company 2, which makes the term carry CLINICA DO PLANO in place of
    // company 1's name.
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    // The buffer writes straight into png, so after save the array holds the encoded picture that
    // is bound to LOGO below.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // LAYOUT 'V' gives a portrait page and ASSINATURA 'N' leaves out the signature line; the
    // second template has 'H' and 'S' for the opposite. This text is stored as RTF, the other as
    // plain text.
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA, LAYOUT) VALUES (910, 'Termo de Consentimento', "
            "'Termo Paciente', :P0, 'N', 'V')",
            {rtfDe(QStringLiteral("Autorizo os procedimentos necessarios."))});
    executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA, LAYOUT, LOGO) VALUES (911, 'Termo de Guarda', "
            "'Termo Geral', 'Responsabilizo-me pelos pertences.', 'S', 'H', :P0)",
            {png});
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    TFicha_Termo t;
    t.w_Titulo = QStringLiteral("Termo de Consentimento");
    t.TipoMemo = 910;
    // Documento() reads the template chosen by TipoMemo and sets TermoPaciente and Paisagem from
    // it, so the flags are checked only after the call.
    const report::Document paciente = t.Documento();
    EXPECT_TRUE(t.TermoPaciente);
    EXPECT_FALSE(t.Paisagem);
    ASSERT_EQ(paciente.pageCount(), 1);
    EXPECT_EQ(paciente.pages[0].orientation, report::Orientation::Portrait);
    const QString p = pdf(paciente);
    // The insurer's company heads it; nobody responsible: the patient's own data, the address with its number.
    for (const char* n : {"CLINICA DO PLANO", "Termo de Consentimento", "CPS:", "RESPONSÁVEL", "MARIA", "123", "55566677788", "(71) 3333-0000",
                          "RUA A,12", "CENTRO", "SALVADOR", "PACIENTE", "Convênio:", "PLANO SAUDE", "Mat./CNS", "M-4455",
                          "Dt Nascimento:", "10/03/1980", "Idade:", "46", "Autorizo os procedimentos necessarios.", "Atendente: TESTE",
                          "Ficha_Termo"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(n))) << n << "\n" << s(p);
    // Without a signature line or a responsible person these labels must be absent, and company
    // 1's name must not show beside that of company 2.
    for (const char* n : {"RESPONSÁVEL PELO(A) SENHOR(A):", "Assinatura do Paciente/Responsável", "HOSPITAL CENTRAL"})
        EXPECT_FALSE(p.contains(QString::fromUtf8(n))) << n;
    // Company 1 is current again.
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");

    executa("UPDATE CPS1 SET RESPONSAVEL = 'CARLOS', IDENTIDADE = '998877' WHERE CODIGOCPS = 1");
    // The attendance is opened again so that the term sees the responsible person just stored;
    // CARLOS and 998877 then replace the patient's own name and document.
    abreAtendimento(1);
    t.w_Titulo = QStringLiteral("Termo de Guarda");
    t.TipoMemo = 911;
    // The same object prints a second template, which shows that Paisagem is worked out anew: it
    // was false after the portrait term.
    const report::Document geral = t.Documento();
    EXPECT_TRUE(t.Paisagem);
    ASSERT_GE(geral.pageCount(), 1);
    EXPECT_EQ(geral.pages[0].orientation, report::Orientation::Landscape);
    const QString g = pdf(geral);
    for (const char* n : {"CARLOS", "998877", "RESPONSÁVEL PELO(A) SENHOR(A):", "Responsabilizo-me pelos pertences.",
                          "Assinatura do Paciente/Responsável"})
        EXPECT_TRUE(g.contains(QString::fromUtf8(n))) << n << "\n" << s(g);
    EXPECT_FALSE(g.contains(QStringLiteral("Mat./CNS")));
    // A picture leaves no words in the PDF text, so it is checked through the capture, which
    // writes a marker in its place.
    EXPECT_TRUE(report::captureText(geral).contains(QStringLiteral("[imagem]")));
    EXPECT_EQ(s(impressao::texto(DadosEmpresa()->Empresas, "CODIGO")), "1");
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF2")) report::exportPdf(geral, qEnvironmentVariable("TAV_GUARDA_PDF2"));

    // A template that is gone prints nothing.
    t.TipoMemo = 999;
    EXPECT_EQ(t.Documento().pageCount(), 0);
}

}  // namespace
