/*
 * Checks the consultation review sheet in two layers. The first tests call the small functions of
 * the revisao namespace directly: completeness of the patient data, row colour, code mask and
 * reference lines. The later ones change rows in the fixture's database, open the attendance,
 * select the patient, set the two reference lines and capture what Prepara prints. The last test
 * reuses one sheet object for several prints, so the patient data has to be closed and selected
 * again after each change.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <string>
#include <utility>

#include "data/Arquivos.h"
#include "data/DadosPacientes.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Render.h"
#include "prints/FichaRevisao.h"
#include "tests/support/StdString.h"
#include "platform/db/DataSet.h"

namespace {

using tav::test::s;

// A field of spaces counts as missing, as the state "  " shows; a plain test for an empty string
// would let it through.
TEST(RevisaoRegras, AllFiveAddressAndWorkFieldsAreNeeded)
{
    EXPECT_TRUE(revisao::DadosCompletos("RUA A", "CENTRO", "SALVADOR", "BA", "Banco"));
    EXPECT_FALSE(revisao::DadosCompletos("RUA A", "CENTRO", "SALVADOR", "BA", ""));
    EXPECT_FALSE(revisao::DadosCompletos("RUA A", "", "SALVADOR", "BA", "Banco"));
    EXPECT_FALSE(revisao::DadosCompletos("RUA A", "CENTRO", "SALVADOR", "  ", "Banco"));
}

// The function takes a row index from 0 while the record numbers start at 1, so indexes 0 and 2
// are records 1 and 3 and get the colour.
TEST(RevisaoRegras, OddRecordNumbersAreLightYellow)
{
    EXPECT_EQ(revisao::CorLinha(0), QColor(255, 255, 217));
    EXPECT_FALSE(revisao::CorLinha(1).isValid());  // second row: the grid's own colours
    EXPECT_EQ(revisao::CorLinha(2), QColor(255, 255, 217));
}

// Only eight-digit codes are masked, after trimming: " 40301630 " becomes "40.30.163-0". The
// seven-digit and ten-digit codes come back unchanged, and an empty one stays empty.
TEST(RevisaoRegras, TheMainProcedureShowsWithTheInsurersMask)
{
    const std::pair<const char*, const char*> casos[] = {
        {"10101012", "10.10.101-2"}, {" 40301630 ", "40.30.163-0"}, {"1010101", "1010101"}, {"0301010072", "0301010072"}, {"", ""}};
    for (const auto& [codigo, texto] : casos) EXPECT_EQ(s(revisao::CodigoPrincipal(QString::fromLatin1(codigo))), texto) << codigo;
}

// The hour is always written with seconds, so 9:05 prints as "09:05:00".
TEST(RevisaoRegras, TheReferenceLinesNameTheEarlierAttendance)
{
    EXPECT_EQ(s(revisao::Texto1("42", QDate(2026, 1, 31), QTime(9, 5))), "Revisão referente a atendimento No 42 realizado em: 31/01/2026 às 09:05:00");
    EXPECT_EQ(s(revisao::Texto2("J11", "DR. TESTE")), "Constando na Ficha de Atendimento o CID: J11    Profissional: DR. TESTE");
}

class FichaRevisao : public AtendimentoFixture {};

// The last line of each block ends above the title of the next one, and the
// sheet stays on one page.
TEST_F(FichaRevisao, EachBlockEndsAboveTheNextTitle)
{
    executa("UPDATE PACIENTE SET BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', TRABALHO = 'Banco', NASC = '1980-05-01' WHERE CODIGOPAC = 1");
    abreAtendimento();
    dados->FixaPaciente(QStringLiteral("1"));
    TFicha_Revisao ficha;
    ficha.w_Texto1 = revisao::Texto1("1", QDate(2026, 3, 10), QTime(8, 0));
    ficha.w_Texto2 = revisao::Texto2("J11", "DR. TESTE");
    const report::TextCapture cap = report::captureText(ficha.Prepara());
    EXPECT_EQ(cap.pageCount, 1);
    // Finds the first captured entry that begins with the text, or null when there is none. The
    // pointer refers to an element of cap.items, so it is valid only while cap lives.
    const auto comeca = [&cap](const char* inicio) -> const report::CapturedItem* {
        for (const report::CapturedItem& i : cap.items)
            if (i.text.startsWith(QString::fromUtf8(inicio))) return &i;
        return nullptr;
    };
    // The spaces around " Documento " and " Convênio " are part of the titles and keep the search
    // by beginning from stopping at a field label such as "Convênio: ".
    const struct {
        const char* ultima;   // the last line of a block
        const char* titulo;   // the title after it
    } casos[] = {{"Doc. Identidade:", " Documento "}, {"Autorização:", " Convênio "}, {"Tipo de Atendimento:", "Evolução"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ultima);
        const report::CapturedItem* ultima = comeca(c.ultima);
        const report::CapturedItem* titulo = comeca(c.titulo);
        // Both conditions are assertions because the lines after them use the pointers, and two
        // heights can be compared only on the same page.
        ASSERT_TRUE(ultima && titulo);
        ASSERT_EQ(ultima->page, titulo->page);
        // The bottom edge of the last line is its top plus its height; it may touch the title's
        // top but not pass it.
        EXPECT_LE(ultima->y + ultima->height, titulo->y) << ultima->y << "+" << ultima->height << " > " << titulo->y;
    }
}

TEST_F(FichaRevisao, TheSheetShowsPatientDocumentsInsurerAndTheReference)
{
    executa("UPDATE PACIENTE SET BAIRRO = 'CENTRO', CIDADE = 'SALVADOR', UF = 'BA', TRABALHO = 'Banco', NASC = '1980-05-01' WHERE CODIGOPAC = 1");
    executa("UPDATE CPS1 SET MATRICULA = 'M-77', CODIGO = 5 WHERE CODIGOCPS = 1");
    abreAtendimento();
    dados->FixaPaciente(QStringLiteral("1"));
    TFicha_Revisao ficha;
    ficha.w_Texto1 = revisao::Texto1("1", QDate(2026, 3, 10), QTime(8, 0));
    ficha.w_Texto2 = revisao::Texto2("J11", "DR. TESTE");
    const report::Document doc = ficha.Prepara();
    const std::string texto = s(report::captureText(doc).toString());
    for (const char* t : {"Ficha de Revisão de Consulta", "1 MARIA", "RUA A, CENTRO - SALVADOR/BA", "Trabalho: Banco", "Matricula: M-77",
                          "Convênio: PLANO SAUDE", "Evolução", "Solicitação de Procedimentos", "realizado em: 10/03/2026 às 08:00:00",
                          "Profissional: DR. TESTE", "Assinatura do Paciente/Responsável", "Diretor Médico", "Atendente: ANA"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(doc, pasta.filePath("revisao.pdf")));
    // A size limit only shows that a document with content was written; the texts themselves were
    // checked on the capture above.
    EXPECT_GT(QFileInfo(pasta.filePath("revisao.pdf")).size(), 1000);

    // The sheet is reused: each print shows its own patient's work place,
    // whatever it begins with, never the previous one nor the field's name.
    for (const char* trabalho : {"A", "1 LOJA", "Zelador"}) {
        // The work place is bound as a parameter, so the text needs no quoting of its own.
        executa("UPDATE PACIENTE SET TRABALHO = :P0 WHERE CODIGOPAC = 1", {QString::fromUtf8(trabalho)});
        DadosPacientes()->Paciente->close();
        dados->FixaPaciente(QStringLiteral("1"));
        const std::string outra = s(report::captureText(ficha.Prepara()).toString());
        // The line break closes the search on the right, so that "A" matches only a line that ends
        // there and not a longer work place starting with A.
        EXPECT_NE(outra.find(std::string("Trabalho: ") + trabalho + "\n"), std::string::npos) << trabalho << "\n" << outra;
        EXPECT_EQ(outra.find("Banco"), std::string::npos) << trabalho;
        // A printed "w_Trabalho" would mean that the field's name was shown in place of its value.
        EXPECT_EQ(outra.find("w_Trabalho"), std::string::npos) << trabalho;
    }
}

}  // namespace
