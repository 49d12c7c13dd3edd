// The internment cover: what it prints of the attendance, its patient and
// insurer, and how the company parameters and the opener's values change it.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "platform/db/Query.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/os/IniFile.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/FichaInter.h"
#include "tests/support/StdString.h"
#include "platform/db/DataSet.h"

namespace {

using tav::test::s;

// Checks the code tables without a database. The two tables of admission types differ: code 6 has
// an accent in one and none in the other, and code 9 has a name in only one of them.
TEST(FichaInterTabelas, AdmissionAndGuideTypesByCode)
{
    // resumo is what TipoInternamento must return and linha what TipoInter must return. Code 0 and
    // the empty code give empty text in both.
    const struct {
        const char* codigo;
        const char* resumo;
        const char* linha;
    } tipos[] = {{"6", "Clínico", "Clinico"},       {"7", "Cirúrgico", "Cirúrgico"}, {"8", "Obstétrico", "Obstétrico"},
                 {"9", "", "Pediátrico"},           {"0", "", ""},                   {"", "", ""}};
    for (const auto& t : tipos) {
        EXPECT_EQ(s(fichainter::TipoInternamento(QString::fromLatin1(t.codigo))), t.resumo) << t.codigo;
        EXPECT_EQ(s(fichainter::TipoInter(QString::fromLatin1(t.codigo))), t.linha) << t.codigo;
    }
    EXPECT_EQ(s(fichainter::TipoGuia(QStringLiteral("2"), true)), "Apartamento");
    EXPECT_EQ(s(fichainter::TipoGuia(QStringLiteral("3"), true)), "U.T.I.");
    EXPECT_EQ(s(fichainter::TipoGuia(QStringLiteral("1"), false)), "Enfermaria");
    // The flag turns guide type 1 from Enfermaria into Hospital Dia.
    EXPECT_EQ(s(fichainter::TipoGuia(QStringLiteral("1"), true)), "Hospital Dia");
    // A null code counts as type 1 when the flag is off.
    EXPECT_EQ(s(fichainter::TipoGuia(QString(), false)), "Enfermaria");
}

// Attendance 1 as an admission: patient with parents and address, a CID, the
// responsible physician with a speciality, record texts and a main procedure.
class FichaInter : public AtendimentoFixture {
protected:
    // Fills in what the cover prints around attendance 1, then reopens the company and the
    // attendance so that both are read after the changes.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("UPDATE EMPRESAS SET RAZAOSOCIAL = 'HOSPITAL CENTRAL', CIDADE = 'SALVADOR', CNPJ = '12.345.678/0001-90', "
                "TIPOEMPRESA = '1' WHERE CODIGO = 1");
        executa("INSERT INTO ESPECIALIDADE (CODESP, NOME) VALUES ('10', 'CLINICA MEDICA')");
        executa("UPDATE MEDICOS SET ESPECIAL = '10', A_CREMEB = '4321', UFCREMEB = 'BA' WHERE A_MEDICOS = 1");
        // The phone is stored as bare digits and expected as (71) 3333-0000: two for the area,
        // then four and four. ENDERECO is not set here, so the street RUA A comes from the base
        // fixture.
        executa("UPDATE PACIENTE SET NASC = '1980-03-11', MAE = 'JOANA', PAI = 'PEDRO', NUMERO = '12', BAIRRO = 'CENTRO', "
                "CIDADE = 'SALVADOR', UF = 'BA', TELEFONE = '7133330000', SEGURADO = 'JOSE' WHERE CODIGOPAC = 1");
        executa("INSERT INTO CID (CID10, DESCR) VALUES ('J18', 'PNEUMONIA')");
        // 31009166 is the code the opener passes to the cover; 9001 is the table's own key.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9001, '31009166', "
                "'TRATAMENTO DE PNEUMONIA', 1, 'A', '1')");
        // TIPOATEND1 9 is the admission type with a name for the line but no summary, and A_TIPO 1
        // is the guide type printed as Enfermaria. The record text is stored as RTF and goes in as
        // a bound parameter.
        executa("UPDATE CPS1 SET A_CID = 'J18', TIPOATEND1 = '9', A_TIPO = '1', A_GUIA = 'G-77', "
                "ATENDIMENTO = :P0, DIAGNOSTICO = 'Pneumonia comunitaria' WHERE CODIGOCPS = 1",
                {QStringLiteral("{\\rtf1\\ansi Febre ha tres dias\\par}")});
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        abreAtendimento(1);
    }

    // Builds the cover, keeps it in doc and returns its texts, so that a test can export the very
    // document it checked.
    report::TextCapture imprime(TFicha_Inter& f)
    {
        doc = f.Documento();
        return report::captureText(doc);
    }

    // The last cover printed; the next call to imprime replaces it.
    report::Document doc;
};

// Prints with the opener's values, exports that document, then clears the form and prints again to
// see that those values are gone.
TEST_F(FichaInter, PrintsTheAdmissionItsPeopleAndTheOpenersValues)
{
    TFicha_Inter f;
    f.w_Ala = QStringLiteral("ALA NORTE");
    f.w_Leito = QStringLiteral("LEITO 12");
    f.w_CodPrincipal = QStringLiteral("31009166");
    f.QRLabel50 = QStringLiteral("PLANO NÃO REGULAMENTADO");
    // The picture's content does not matter: the capture shows any image as "[imagem]".
    f.Assinatura = QImage(40, 20, QImage::Format_RGB32);
    const report::TextCapture cap = imprime(f);
    EXPECT_EQ(cap.pageCount, 1);
    for (const char* t : {"FICHA DE INTERNAMENTO", "HOSPITAL CENTRAL", "Data da Internação:", "10/03/2026", "08:00", "___/___/___",
                          "MARIA", "11/03/1980", "45", "RUA A, 12, CENTRO - SALVADOR/BA", "JOSE", "(71) 3333-0000", "JOANA", "PEDRO",
                          "PLANO SAUDE", "G-77", "ALA NORTE", "LEITO 12", "Enfermaria", "DR. TESTE - CLINICA MEDICA", "J18",
                          "PNEUMONIA", "Tipo Inter.:", "Pediátrico", "31009166", "TRATAMENTO DE PNEUMONIA", "DR. TESTE",
                          "CRM: 4321 / BA", "Paciente - Assinatura", "Atendente - Assinatura", "PLANO NÃO REGULAMENTADO",
                          "Histórico / Exames Físico", "Diagnósticos", "Observação", "xFicha_Inter", "ADMINISTRADOR", "[imagem]"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    // The barcode carries the key; "Pediátrico" has no summary type, so its label stays out.
    EXPECT_GE(cap.find(QStringLiteral("1")).size(), 2u);
    EXPECT_FALSE(cap.contains(QStringLiteral("Tipo de Internamento:")));
    // This and the texts checked around it are missing with no parameter set; the layout test
    // below expects all three.
    EXPECT_FALSE(cap.contains(QStringLiteral("Day Hospital")));
    EXPECT_FALSE(cap.contains(QStringLiteral("Exames Complementares / Evolução")));
    // Searched in the whole captured text, so it does not matter which item holds the words taken
    // from the RTF.
    EXPECT_TRUE(s(cap.toString()).find("Febre ha tres dias") != std::string::npos) << s(cap.toString());
    EXPECT_TRUE(s(cap.toString()).find("Pneumonia comunitaria") != std::string::npos);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("capa.pdf"));
    // Exported before the second print, which overwrites doc.
    ASSERT_TRUE(report::exportPdf(doc, pdf));
    // A rough lower limit that tells a drawn page from an empty file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Keeps a copy at the path in TAV_GUARDA_PDF for looking at by eye; its result does not affect
    // the test.
    if (qEnvironmentVariableIsSet("TAV_GUARDA_PDF")) report::exportPdf(doc, qEnvironmentVariable("TAV_GUARDA_PDF"));

    // A print after Limpa carries nothing of the opener before.
    f.Limpa();
    // The same attendance on the same object, so any difference comes from Limpa.
    const report::TextCapture depois = imprime(f);
    for (const char* t : {"ALA NORTE", "PLANO NÃO REGULAMENTADO", "31009166", "[imagem]"})
        EXPECT_FALSE(depois.contains(QString::fromUtf8(t))) << t;
}

TEST_F(FichaInter, ParametersChangeTheLayout)
{
    parametro(QStringLiteral("enfermariaparahospitaldia"), QStringLiteral("S"));
    parametro(QStringLiteral("removemedicocapaint"), QStringLiteral("S"));
    parametro(QStringLiteral("ExibirCodPacFicha_Inter"), QStringLiteral("S"));
    parametro(QStringLiteral("CapaInternaocaoEvolucao"), QStringLiteral("S"));
    parametro(QStringLiteral("AssinaEquipeMedica"), QStringLiteral("S"));
    // Code 7 has a summary type, Cirúrgico, so the label that type 9 leaves out must now be
    // printed.
    executa("UPDATE CPS1 SET TIPOATEND1 = '7' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TFicha_Inter f;
    f.QRLabel46 = true;
    // The fixture's guide is type 1, which the first parameter would print as Hospital Dia; with
    // this line off, that text must not appear.
    f.QRLabel43 = false;
    const report::TextCapture cap = imprime(f);
    for (const char* t : {"Assinatura do Médico", "Prontuário:1", "Exames Complementares / Evolução", "Tipo de Internamento:", "Cirúrgico",
                          "Day Hospital"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    // The team signs: no CRM line; the guide-type line switched off by the opener.
    for (const char* t : {"CRM:", "CRM: 4321 / BA", "Hospital Dia", "DR. TESTE"}) EXPECT_FALSE(cap.contains(QString::fromUtf8(t))) << t;
}

// Shows the order of choice: the opener's CodMedico wins over the requester found by SOLCREMEB.
// With neither, the cover is signed by the responsible physician, as the first cover test shows.
TEST_F(FichaInter, SigningPhysicianByOpenerRequesterOrResponsible)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CREMEB, UFCREMEB) VALUES (2, 'DR. PLANTAO', 'S', '999', 'SE')");
    executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CRM, UF) VALUES (901, 'DRA. EXTERNA', '5555', 'PE')");
    // The requester is matched by CRM 5555, not by the key 901.
    executa("UPDATE CPS1 SET SOLCREMEB = '5555' WHERE CODIGOCPS = 1");
    abreAtendimento(1);
    TFicha_Inter f;
    // The captured texts are not needed: printing fills w_Medico and w_Cremeb, which are checked
    // directly.
    imprime(f);
    EXPECT_EQ(s(f.w_Medico), "DRA. EXTERNA");
    EXPECT_EQ(s(f.w_Cremeb), "CRM: 5555 / PE");
    // SOLCREMEB is still 5555, so DR. PLANTAO can only come from this code.
    f.CodMedico = 2;
    imprime(f);
    EXPECT_EQ(s(f.w_Medico), "DR. PLANTAO");
    // The opener's professional has no speciality: the responsible line stays empty.
    EXPECT_EQ(s(f.w_Medico1), "");
}

TEST_F(FichaInter, HiddenPersonalDataByWorkstationSetting)
{
    // The fixture in this file does not create these settings, so the test stops here if the
    // pointer is empty.
    ASSERT_TRUE(Arquivos::IniConfig);
    Arquivos::IniConfig->writeString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("1"));
    TFicha_Inter f;
    const report::TextCapture cap = imprime(f);
    // Switched back right after the print and before the checks, so the shared setting does not
    // stay on for whatever prints next.
    Arquivos::IniConfig->writeString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("0"));
    for (const char* t : {"Filiação:", "JOANA", "PEDRO", "(71) 3333-0000", "RUA A, 12, CENTRO - SALVADOR/BA"})
        EXPECT_FALSE(cap.contains(QString::fromUtf8(t))) << t;
    // The company's address and phone stay in the header.
    EXPECT_EQ(cap.find(QStringLiteral("Endereço:")).size(), 1u);
    // Exactly one: the patient's own caption is gone and the company's remains.
    EXPECT_EQ(cap.find(QStringLiteral("Telefone:")).size(), 1u);
    // Hiding covers parents, address and phone, but the patient's name must still identify the
    // cover.
    EXPECT_TRUE(cap.contains(QStringLiteral("MARIA")));
}

}  // namespace
