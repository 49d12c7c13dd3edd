// The admission forms filled in by hand: what each prints of the attendance
// and its patient, the obstetric sheet blank or filled, the professional of
// the daily-rate requests.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "data/DadosEmpresa.h"
#include "inpatient/FormulariosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/CamposImpressao.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Letter codes print a bare word and digit codes keep their digit and a dash, so the two families
// are listed row by row. A code outside both, such as 7, and an empty one print nothing instead of
// echoing the code.
TEST(FormulariosTabelas, ObstetricColour)
{
    const struct {
        const char* cor;
        const char* texto;
    } cores[] = {{"P", "PARDO"},  {"B", "BRANCO"},   {"N", "NEGRO"},   {"A", "AMARELA"},   {"I", "INDIGINA"}, {"S", "SEM INFORMACAO"},
                 {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"}, {"4", "4-AMARELA"}, {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"},
                 {"7", ""},         {"", ""}};
    // The code is streamed after the comparison so that a failing row names itself; only the last
    // row, whose code is empty, shows no name.
    for (const auto& c : cores) EXPECT_EQ(s(formularios::CorObstetrica(QString::fromLatin1(c.cor))), c.texto) << c.cor;
}

// MARIA (46 at the admission) in LEITO 21 of attendance 1, with record texts,
// her marital status, pregnancy card and colour; a second company bills the insurer.
class FormulariosInternacao : public ImpressosFixture {
protected:
    // The base set-up runs first because the UPDATEs below need company 1, patient 1 and
    // attendance 1 in place: an UPDATE that matches no row changes nothing and the forms would
    // print without these texts.
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'SALVADOR', CNES = '1234567' WHERE CODIGO = 1");
        // Company 2 stays out of the printouts until a test points the insurer at it.
        executa("INSERT INTO EMPRESAS (CODIGO, RAZAOSOCIAL, CIDADE) VALUES (2, 'CLINICA DO PLANO', 'FEIRA')");
        executa("INSERT INTO ALAS (A_ALA, A_NOME, ATIVO) VALUES (920, 'ALA SUL', 'S')");
        executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME, A_ATIVO) VALUES (921, 920, 'LEITO 21', 'S')");
        executa("UPDATE PACIENTE SET CIVIL = 'C', CONJUGE = 'JOSE', SISPRENATAL = 'SP-889', COR = 'I', MAE = 'JOANA', "
                "MATRICULA = 'CNS-700', TELEFONE = '7133330000' WHERE CODIGOPAC = 1");
        // The complaint is stored as rich text while HPP and the definitive diagnosis are plain,
        // so the admission form has to cope with both. The mobile number is stored as bare digits.
        executa("UPDATE CPS1 SET CODIGOPLA = 3, A_ALA = 920, A_LEITO = 921, RESPONSAVEL = 'CARLOS', CELULAR = '71999990000', "
                "ATENDIMENTO = :P0, HPP = 'Hipertensa', HIPOTESEDEFINITIVA = 'Pre-eclampsia' WHERE CODIGOCPS = 1",
                {rtfDe(QStringLiteral("Cefaleia intensa"))});
        // Reopening makes the shared company dataset read the rows written above; it could
        // otherwise still hold the names loaded before.
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // Opened last, so that the attendance is loaded with the values just written. A test that
        // changes CPS1 afterwards has to call it again before printing.
        abreAtendimento(1);
    }
    QString pdf(const report::Document& d)
    {
        // TAV_GUARDA_PDF names a folder that keeps every form printed, to be looked at.
        if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF"))
            report::exportPdf(d, QStringLiteral("%1/formulario%2.pdf").arg(qEnvironmentVariable("TAV_GUARDA_PDF")).arg(++guardados));
        // The extracted pieces are joined into one text, so the tests look for a phrase anywhere
        // in the form without knowing where it landed.
        return textoPdf(d).join(QLatin1Char('\n'));
    }
    // Numbers the kept files; it is incremented before use, so the first is formulario1.pdf and
    // the second formulario2.pdf.
    int guardados = 0;
    // Reads the row where the shared company dataset stands now, which shows whether a printout
    // left it on another company.
    QString empresaAtual() const { return impressao::texto(DadosEmpresa()->Empresas, "CODIGO"); }
};

TEST_F(FormulariosInternacao, AdmissionFormUnderTheInsurersCompany)
{
    // One form object prints twice. The insurer gets its company between the two calls, with
    // nothing reopened, so Documento has to look the company up at each printing.
    TFormInternacao f;
    const QString semEmpresa = pdf(f.Documento());
    EXPECT_TRUE(semEmpresa.contains(QStringLiteral("HOSPITAL CENTRAL"))) << s(semEmpresa);
    executa("UPDATE CONVENIO SET EMPRESA = 2 WHERE CONVENIO = 10");
    const QString t = pdf(f.Documento());
    // Printing under company 2 must leave the shared dataset on company 1, since the other forms
    // take their header from it.
    EXPECT_EQ(s(empresaAtual()), "1");
    // The patient was born on 10/03/1980 and admitted on 10/03/2026, her birthday, so the age is
    // exactly 46; counted to the day before it would be 45.
    for (const char* n : {"CLINICA DO PLANO", "Ficha de Internamento", "Nº Atend.", "DADOS PESSOAIS", "MARIA", "JOANA", "10/03/1980", "Estado Civil: C",
                          "JOSE", "PLANO SAUDE", "CNS-700", "46", "DADOS DA INTERNAÇÃO", "10/03/2026", "08:00", "LEITO 21", "DR. TESTE",
                          "1 - ANAMNESE/QUEIXA PRINCIPAL:", "Cefaleia intensa", "3 - EXAME FISICO:", "6 - HPP:", "Hipertensa",
                          "9 - DIAGNÓSTICO DEFINITIVO:", "Pre-eclampsia", "ALTA EM:", "OBSERVAÇÕES:", "FormularioInternacao"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
    // The second company replaces the first in the header, not joins it. The "2 - " is searched as
    // a plain substring, so a "12 - " anywhere in the form would also fail here.
    for (const char* n : {"2 - ", "HOSPITAL CENTRAL", "Horário:"}) EXPECT_FALSE(t.contains(QString::fromUtf8(n))) << n;
}

TEST_F(FormulariosInternacao, InfectionSheet)
{
    TFichaInfeccao f;
    const QString t = pdf(f.Documento());
    // The identification comes from the record, while the options are expected with empty
    // brackets, to be ticked by hand.
    for (const char* n : {"HOSPITAL CENTRAL", "Ficha de Infecção Hospitalar - Modelo 02", "Atendimento:", "MARIA", "Idade:", "46",
                          "I - DIAGNÓSTICO À INTERNAÇÃO:", "II - INFECÇÃO PRESENTE À INTERNAÇÃO", "( ) Sistema Nervoso Central",
                          "IV - FOI PRESCRITO ANTIBIÓTICOS À INTERNAÇÃO?", "( ) Potencialmente Contaminada", "Germe Isolado",
                          "VII - FATORES PREDISPONENTES", "( ) Alimentação Parenteral", "VIII - CONDIÇÕES DE ALTA", "( ) Óbito",
                          "Assinatura Enfermeiro(a) CCIH", "Atendente: TESTE", "FichaInfeccao", "Página:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
}

TEST_F(FormulariosInternacao, ObstetricSheetFilledOrBlank)
{
    TFIAO f;
    const QString cheia = pdf(f.Documento());
    for (const char* n : {"FOLHA DE INTERNAÇÃO E ALTA HOSPITALAR EM OBSTERÍCIA", "SP-889", "MARIA", "INDIGINA", "ESTADO CIVIL C", "46", "CARLOS",
                          "(71) 99999-0000", "HORA DO ATENDIMENTO MÉDICO:", "AUSCULTURA:", "ASSINATURA", "HOSPITAL CENTRAL"})
        EXPECT_TRUE(cheia.contains(QString::fromUtf8(n))) << n << "\n" << s(cheia);
    // The same object is switched to blank after a filled printing, so values left over from the
    // first call would show up here.
    f.EmBranco = true;
    const QString branca = pdf(f.Documento());
    // The digits 46 may not occur anywhere in the blank sheet, not only in the age box.
    for (const char* n : {"SP-889", "MARIA", "INDIGINA", "ESTADO CIVIL C", "46", "CARLOS", "10/03/2026"})
        EXPECT_FALSE(branca.contains(QString::fromUtf8(n))) << n << "\n" << s(branca);
    // Blank removes the patient's data only: the captions and the hospital's header stay.
    for (const char* n : {"NOME:", "IDADE:", "COR", "HOSPITAL CENTRAL", "GESTA:"}) EXPECT_TRUE(branca.contains(QString::fromUtf8(n))) << n;
}

TEST_F(FormulariosInternacao, DailyRateRequestsAndTheirProfessional)
{
    // MEDICOS.SUS is the column expected as the professional's CNES in both requests.
    executa("UPDATE MEDICOS SET SUS = '7654321' WHERE A_MEDICOS = 1");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB) VALUES (2, 'DR. SEM CNES', 'S', '8080')");
    // The requesting council number is not a professional here: the responsible one's CNES.
    executa("UPDATE CPS1 SET SOLCREMEB = '9999' WHERE CODIGOCPS = 1");
    // Reopened because the attendance loaded in SetUp does not have the council number just
    // written.
    abreAtendimento(1);
    TFicha_SolicDiaria uti;
    const QString t = pdf(uti.Documento());
    // No physician set up here has council number 9999, so the form falls back to physician 1,
    // responsible for the attendance, and shows that one's number.
    EXPECT_EQ(s(uti.CnesSolicitante), "7654321");
    for (const char* n : {"LAUDO SOLICITAÇÃO/AUTORIZAÇÃO", "DE DIÁRIA DE U.T.I.", "Folha 1", "IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE",
                          "HOSPITAL CENTRAL", "1234567", "7654321", "MARIA", "CNS-700", "JOANA", "DIÁRIA DE U.T.I.",
                          "22 - JUSTIICATIVA DA SOLICITAÇÃO", "23 - DATA DA ENTRADA", "26 - NOME DO PROISSIONAL SOLICITANTE / ASSISTENTE",
                          "36 - ASSINATURA E CARIMBO (N DO REG. DO CONSELHO)"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(n))) << n << "\n" << s(t);
    EXPECT_TRUE(t.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    // Found by council number, without a CNES: item 4 stays empty.
    executa("UPDATE CPS1 SET SOLCREMEB = '8080' WHERE CODIGOCPS = 1");
    // Now 8080 finds physician 2, who has no SUS value. A professional who is found is kept even
    // with an empty number, so there is no return to physician 1.
    abreAtendimento(1);
    TFicha_SolicDiariaAcompanhante acomp;
    const QString a = pdf(acomp.Documento());
    EXPECT_EQ(s(acomp.CnesSolicitante), "");
    for (const char* n : {"LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO", "DE DIÁRIA DE ACOMPANHANTE", "Identificação do Estabelecimento de Saúde",
                          "10/03/2026", "Depto. de Internação", "Paciente / Responsável"})
        EXPECT_TRUE(a.contains(QString::fromUtf8(n))) << n << "\n" << s(a);
    // The responsible physician's number must be absent from the whole sheet, which proves that
    // the fallback was not taken.
    EXPECT_FALSE(a.contains(QStringLiteral("7654321")));
}

}  // namespace
