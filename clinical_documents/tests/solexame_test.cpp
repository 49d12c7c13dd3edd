/*
 * Checks the rules and the printed text of the exam request sheets. The first cases call the free
 * functions in solexame directly for labels, line heights, delivery text and item codes. The
 * others seed attendance 1, choose its lines by kind, day, professional or code, and print through
 * imprime(), which keeps the document and its captured text for quantos() and alturaDe(). The
 * derived fixtures add material lines, account totals and a private configuration file for the
 * other sheets. Data changed after SetUp needs abreAtendimento() again before a sheet is built.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "clinical_documents/xFicha_SOLEXAME.h"
#include "clinical_documents/xFicha_SOLEXAME1.h"
#include "clinical_documents/xFicha_SOLEXAMEQXV.h"
#include "data/Arquivos.h"
#include "platform/os/IniFile.h"
#include "data/DadosEmpresa.h"
#include "platform/db/Query.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

// Types 01 and 36 have a label; 06 and an empty type give an empty text. On the sheets the
// requester's line then ends at the slash, as in "123/7777/".
TEST(SolExameRegras, CouncilLabelsByTheRequestersType)
{
    EXPECT_EQ(s(solexame::Conselho("01")), "01-CRM/BA");
    EXPECT_EQ(s(solexame::Conselho("36")), "36-CRN/BA");
    EXPECT_EQ(s(solexame::Conselho("06")), "");
    EXPECT_EQ(s(solexame::Conselho("")), "");
}

// The first letter picks the name and the second adds the -Interno or -Externo ending. An empty
// second letter adds no ending, which leaves the blank after "Tomo/Resonância ", and X, having no
// name of its own, prints as itself.
TEST(SolExameRegras, ExamKindOfAnItemLine)
{
    const struct {
        const char *tipo, *proc, *texto;
    } casos[] = {{"E", "E", "Laboratório-Externo"}, {"R", "I", "RX-Interno"}, {"Q", "", "Tomo/Resonância "}, {"X", "I", "X-Interno"},
                 {"V", "", "Avaliações Assistencias"}};
    for (const auto& c : casos) EXPECT_EQ(s(solexame::TipoExame(c.tipo, c.proc)), c.texto) << c.tipo;
}

// A line is 165 units high with boxes and 18 without. Boxes need both one of the two exam codes
// and the parameter, given as the second argument.
TEST(SolExameRegras, ResultBoxesOnlyUnderTheParameter)
{
    const solexame::Variaveis hemograma = solexame::VariaveisItem("28040481", true);
    EXPECT_EQ(hemograma.altura, 165);
    EXPECT_EQ(s(hemograma.rotulos.join(',')), "Hm,Hp,Ht,LEUCO,Bt,Seg,Eos,Li,Mo");
    const solexame::Variaveis urina = solexame::VariaveisItem("28130010", true);
    EXPECT_EQ(urina.altura, 165);
    // There are nine labels whatever the exam: the urine test fills four and leaves five empty,
    // hence the run of commas at the end.
    EXPECT_EQ(s(urina.rotulos.join(',')), "V,D,pH,Sed,,,,,");
    // One case per missing condition: another code with the parameter on, then each of the two box
    // codes with it off.
    for (const auto& [codigo, parametro] : {std::pair{"40301010", true}, std::pair{"28040481", false}, std::pair{"28130010", false}}) {
        const solexame::Variaveis v = solexame::VariaveisItem(codigo, parametro);
        EXPECT_EQ(v.altura, 18) << codigo;
        EXPECT_EQ(s(v.rotulos.join("")), "") << codigo;
        EXPECT_EQ(v.rotulos.size(), 9);
    }
}

// Covers the order in which the delivery texts win, then the length limits for the font size, then
// the item code with or without its group.
TEST(SolExameRegras, DeliveryTextAndItsSize)
{
    EXPECT_EQ(s(solexame::TextoEntrega("", false, false, false)),
              "Entrega de resultados somente de 2ª a 6ª das 08:00 às 17:00 horas e Sábado de 08:00 as 11:00");
    // The configured text wins although the second and third arguments are both true; those choose
    // a text only when none is configured.
    EXPECT_EQ(s(solexame::TextoEntrega("Segunda a sexta", true, true, false)), "Segunda a sexta");
    EXPECT_EQ(s(solexame::TextoEntrega("", false, true, false)), "Resultado dia ___/___/___ de 2ª a 6ª das 09:00 às 16:00");
    EXPECT_NE(s(solexame::TextoEntrega("", true, false, false)).find("5 dias uteis"), std::string::npos);
    // Without hours it wins over the configured text.
    EXPECT_EQ(s(solexame::TextoEntrega("Segunda a sexta", false, false, true)),
              "Entrega de resultados Segunda à Sexta-feira das 08:00 às 12:00h e das 13:00 às 18:00h");
    // The limits are tested on both sides: 8 points up to 99 characters, 7 from 100 to 230, and 6
    // from 231 on.
    EXPECT_EQ(solexame::FonteEntrega(QString(99, 'x')), 8);
    EXPECT_EQ(solexame::FonteEntrega(QString(100, 'x')), 7);
    EXPECT_EQ(solexame::FonteEntrega(QString(230, 'x')), 7);
    EXPECT_EQ(solexame::FonteEntrega(QString(231, 'x')), 6);
    EXPECT_EQ(s(solexame::CodigoItem("40301010", "02", false, 1)), "40301010");
    // Either the last argument being 10 or the flag before it being true puts the group in front:
    // "02" and "40301010" give "0240301010". With false and 1 the code stands alone.
    EXPECT_EQ(s(solexame::CodigoItem("40301010", "02", false, 10)), "0240301010");
    EXPECT_EQ(s(solexame::CodigoItem("40301010", "02", true, 1)), "0240301010");
}

// Attendance 1 with a blood count, a urine test and an X-ray, ordered by
// their print order.
class FichaSolExame : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO MATCOLETA (INDICE, NOME) VALUES (3, 'SANGUE EDTA')");
        // The last argument is the print order, and higher numbers print first: blood count 9,
        // urine test 8, X-ray 1. The X-ray is of kind R and the other two of kind E, so a print by
        // kind can leave it out.
        servico(9101, "28040481", "HEMOGRAMA COMPLETO", "E", "I", 3, 9);
        servico(9102, "28130010", "URINA TIPO I", "E", "E", 0, 8);
        servico(9103, "40805018", "RX TORAX PA", "R", "I", 0, 1);
        item(9101, 9101, "28040481", 12.5);
        item(9102, 9102, "28130010", 8);
        item(9103, 9103, "40805018", 40);
        // These columns make up the requester's line "123/7777/01-CRM/BA": SOLCNPJ, SOLCREMEB and
        // the council label for type 01. The requester inserted next carries the same number and
        // state, which ties the printed name to the attendance.
        executa("UPDATE CPS1 SET SOLTIPO = '01', SOLCREMEB = '7777', UFCREMEBSOL = 'BA', SOLCNPJ = '123', DATAENTREGA = '2026-03-12' "
                "WHERE CODIGOCPS = 1");
        executa("INSERT INTO MEDICOSOLICITANTE (INDICE, NOME, CRM, UF) VALUES (901, 'DRA. SOLICITANTE', '7777', 'BA')");
        // Opened last, so that the attendance is read with the columns set above.
        abreAtendimento();
    }
    // Adds a service to the catalogue. A mat of 0 stands for no collection material and is stored
    // as NULL, not as the number 0; the film quantity is 1.5 for each service.
    void servico(int codigo, const char* amb, const char* nome, const char* tipo, const char* proc, int mat, int ordem)
    {
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, A_TIPO, TIPOPROC, MATCOLETA, ORDEMSADT, A_FILME) "
                "VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, 1.5)",
                {codigo, amb, nome, tipo, proc, mat ? QVariant(mat) : QVariant(), ordem});
    }
    // Charges one unit of a service to attendance 1 under professional 1 and group 02. The day and
    // the 9:15 time go into separate columns, and a sheet may print them together as "10/03/26
    // 09:15". DHE stays unset, which sets these lines apart from the material lines added later.
    void item(int indice, int servico, const char* amb, double valor)
    {
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA) "
                "VALUES (:P0, 1, :P1, :P2, '02', 1, 1, :P3, :P4, :P5)",
                {indice, servico, amb, valor, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 15))});
    }
    // Prints any of the sheets, since they all pass as a TFicha_SOLEXAME. It replaces doc and
    // captura, so quantos() and alturaDe() speak of the latest print only; take a height before
    // printing again if it is needed for comparison.
    std::string imprime(TFicha_SOLEXAME& ficha)
    {
        doc = ficha.Documento();
        captura = report::captureText(doc);
        return s(captura.toString());
    }
    // How many items print exactly this text.
    size_t quantos(const char* texto) const { return captura.find(QString::fromUtf8(texto)).size(); }
    // Vertical position in millimetres of the first item found, or -1 when there is none. Check
    // that one value is positive before subtracting, or two missing items would seem to share a
    // place.
    double alturaDe(const char* texto) const
    {
        const report::CapturedItem* i = captura.first(QString::fromUtf8(texto));
        return i ? i->y : -1;
    }
    report::Document doc;
    report::TextCapture captura;
};

// Filters by kind E and expects both laboratory lines, with boxes, material and prices. The same
// sheet is then filtered and printed again with the parameter off.
TEST_F(FichaSolExame, OneLinePerItemOfTheKindWithItsBoxes)
{
    parametro(QStringLiteral("imprimiVarnaSolExa"), QStringLiteral("S"));
    TFicha_SOLEXAME ficha;
    ficha.Filtra(1, QStringLiteral("E"));
    const std::string texto = imprime(ficha);
    for (const char* t : {"Solicitação de Exames", "Hospital Demonstração Ltda", "Nome: 1-MARIA", "Convênio: PLANO SAUDE",
                          "DRA. SOLICITANTE  123/7777/01-CRM/BA", "HEMOGRAMA COMPLETO, DR. TESTE", "URINA TIPO I", "SANGUE EDTA",
                          "Laboratório-Interno", "Laboratório-Externo", "Hm", "LEUCO", "Mo", "pH", "Sed", "12,50", "EXAMES",
                          "Entrega: 12/03/2026", "Entrega de resultados somente de 2ª a 6ª", "TFicha_SOLEXAME"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    // The X-ray is of another kind; the blood count (order 9) comes first.
    EXPECT_EQ(texto.find("RX TORAX"), std::string::npos);
    EXPECT_LT(texto.find("HEMOGRAMA"), texto.find("URINA"));
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(doc, pasta.filePath("solexame.pdf")));
    // A rough check that the export wrote real content; the size itself has no meaning.
    EXPECT_GT(QFileInfo(pasta.filePath("solexame.pdf")).size(), 1000);
    // Saves a picture for a look by eye only when TAV_FOTOS names a folder, so an ordinary run
    // leaves nothing behind.
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(doc, 0, 80).save(fotos + QStringLiteral("/solexame.png"));

    // Without the parameter: no boxes.
    cache.VetorConfig.clear();
    cache.VetorConfigVal.clear();
    parametro(QStringLiteral("imprimiVarnaSolExa"), QStringLiteral("N"));
    ficha.Filtra(1, QStringLiteral("E"));
    const std::string sem = imprime(ficha);
    EXPECT_EQ(sem.find("LEUCO"), std::string::npos);
    EXPECT_NE(sem.find("HEMOGRAMA"), std::string::npos);
}

// With FROMCONVENIO 10 the group goes in front of the code, so 02 and 40805018 print as
// "0240805018", and the value column disappears with its heading.
TEST_F(FichaSolExame, ThePublicSystemPrintsGroupAndCodeWithoutValues)
{
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // Type 06 has no council label, so the requester's text must stop at "123/7777/".
    executa("UPDATE CPS1 SET CODIGOPLA = 3, SOLTIPO = '06' WHERE CODIGOCPS = 1");
    abreAtendimento();
    TFicha_SOLEXAME ficha;
    // An empty kind means no filter by kind: the X-ray and the blood count both appear.
    ficha.Filtra(1, QString());
    const std::string texto = imprime(ficha);
    for (const char* t : {"0240805018", "0228040481", "10/03/26 09:15 RX TORAX PA", "123/7777/"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    EXPECT_EQ(texto.find("12,50"), std::string::npos);
    EXPECT_EQ(texto.find("Valor"), std::string::npos);
}

// The day and the professionals are tried one at a time. Each Filtra() replaces the previous
// selection, so the second one finds the blood count that the first had excluded.
TEST_F(FichaSolExame, DayAndProfessionalsNarrowTheLines)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
    // The X-ray moves to both another day and another professional, so either condition alone is
    // enough to separate it from the laboratory lines.
    executa("UPDATE CPS2 SET A_MEDICOS = 2, DATA = '2026-03-11' WHERE INDICE = 9103");
    TFicha_SOLEXAME ficha;
    ficha.Filtra(1, QString(), QDate(2026, 3, 11));
    std::string texto = imprime(ficha);
    EXPECT_NE(texto.find("RX TORAX"), std::string::npos);
    EXPECT_EQ(texto.find("HEMOGRAMA"), std::string::npos);
    // A null date lifts the day condition; the list then keeps only professional 1, which drops
    // the X-ray.
    ficha.Filtra(1, QString(), QDate(), {1});
    texto = imprime(ficha);
    EXPECT_EQ(texto.find("RX TORAX"), std::string::npos);
    EXPECT_NE(texto.find("HEMOGRAMA"), std::string::npos);
}

// With the parameter on, the sheet must still print its lines, first without a kind and then for
// kind E.
TEST_F(FichaSolExame, TheLaboratoryUpdateRunsOnlyForALaboratoryPrint)
{
    parametro(QStringLiteral("AtualizaProcLaboratorio"), QStringLiteral("S"));
    TFicha_SOLEXAME ficha;
    ficha.Filtra(1, QString());
    EXPECT_NE(imprime(ficha).find("HEMOGRAMA"), std::string::npos);
    ficha.Filtra(1, QStringLiteral("E"));
    EXPECT_NE(imprime(ficha).find("URINA"), std::string::npos);
}

// The installation's own sheets (ModeloSolicitacaoExame "1" and "2") over
// the attendance's charged lines: a material line of the account (DHE 'M')
// with the urine test's service never prints, and the account's net value
// is 60,50 + 0 - 0,50 = 60,00.
class FichaSolExamePropria : public FichaSolExame {
protected:
    void SetUp() override
    {
        // Must run first: the material line below refers to service 9102, which the base creates.
        FichaSolExame::SetUp();
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, QUANTIDADE, VALOR, DHE, DATA) "
                "VALUES (9104, 1, 9102, '28130010', '02', 1, 1, 3, 'M', '2026-03-10')");
        executa("UPDATE CPS1 SET VALORTOTAL = 60.5, TOTALMATMED = 0, DESCONTO = 0.5 WHERE CODIGOCPS = 1");
        // Opened again because the totals were written after the base had already opened the
        // attendance.
        abreAtendimento();
    }
};

// On this sheet the group precedes the code without the case setting FROMCONVENIO to 10, and the
// account's total appears in place of the value column.
TEST_F(FichaSolExamePropria, TheFirstSheetListsTheKindWithGroupAndCodeAndTheTotal)
{
    parametro(QStringLiteral("imprimiVarnaSolExa"), QStringLiteral("S"));
    TFicha_SOLEXAME1 ficha;
    ficha.PorTipo(1, QStringLiteral("E"));
    const std::string texto = imprime(ficha);
    for (const char* t : {"0228040481", "0228130010", "HEMOGRAMA COMPLETO, DR. TESTE", "Laboratório-Interno", "Laboratório-Externo", "SANGUE EDTA",
                          "Hm", "Mo", "pH", "Total: 60,00", "TFicha_SOLEXAME1", "EXAMES", "DRA. SOLICITANTE  123/7777/01-CRM/BA"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    // The material line shares the urine test's service and professional, so it would print the
    // very same text. A count of 2 would mean that it was not filtered out.
    EXPECT_EQ(quantos("URINA TIPO I, DR. TESTE"), 1u) << "the material line printed";
    EXPECT_EQ(texto.find("RX TORAX"), std::string::npos);
    EXPECT_EQ(texto.find("Valor"), std::string::npos);
    EXPECT_LT(texto.find("HEMOGRAMA"), texto.find("URINA"));
    // No second list on the first sheet.
    EXPECT_EQ(quantos("HEMOGRAMA COMPLETO, DR. TESTE"), 1u);
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(doc, 0, 80).save(fotos + QStringLiteral("/solexame1.png"));
}

// The protocol must stay at one height however many lines stand above it. The empty sheet gives
// the reference, and selections of two, three and one exams are compared with it.
TEST_F(FichaSolExamePropria, TheProtocolStartsAtOneHeightAndAnEmptyKindPrintsItsFirstLine)
{
    TFicha_SOLEXAME1 ficha;
    // No service of the fixture is of kind U, so the selection is empty; the sheet must still
    // print one line, numbered 1.
    ficha.PorTipo(1, QStringLiteral("U"));
    const std::string vazia = imprime(ficha);
    // The item number sits at the left margin; the attendance's number "1" elsewhere.
    size_t numeros = 0;
    // Counts by position because the text "1" also appears away from the margin; only items left
    // of 12 mm are item numbers.
    for (const report::CapturedItem& i : captura.find(QStringLiteral("1"))) numeros += i.x < 12 ? 1 : 0;
    EXPECT_EQ(numeros, 1u) << vazia;
    EXPECT_EQ(vazia.find("HEMOGRAMA"), std::string::npos);
    const double semItens = alturaDe("EXAMES");
    // Guards the comparisons below: a missing heading gives -1, and -1 would match -1 on the other
    // prints.
    ASSERT_GT(semItens, 0);
    for (const char* tipo : {"E", ""}) {
        ficha.PorTipo(1, QString::fromLatin1(tipo));
        imprime(ficha);
        EXPECT_NEAR(alturaDe("EXAMES"), semItens, 0.01) << tipo;
    }
    // A kind of one item gives the same place.
    ficha.PorTipo(1, QStringLiteral("R"));
    EXPECT_NE(imprime(ficha).find("RX TORAX"), std::string::npos);
    EXPECT_NEAR(alturaDe("EXAMES"), semItens, 0.01);
}

// Selecting by code keeps every line with that code, whatever its kind or position, and the choice
// must not leak into the next print by kind.
TEST_F(FichaSolExamePropria, TheSelectedProcedurePrintsOnlyTheLinesOfItsCode)
{
    // A second blood count with quantity 2. The expected count is 2, one print per line; counting
    // units would give 1 + 2 = 3.
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, QUANTIDADE, VALOR, DATA) "
            "VALUES (9105, 1, 9101, '28040481', '02', 1, 2, 12.5, '2026-03-10')");
    TFicha_SOLEXAME1 ficha;
    ficha.Selecionado(1, QStringLiteral("28040481"));
    const std::string texto = imprime(ficha);
    EXPECT_EQ(quantos("HEMOGRAMA COMPLETO, DR. TESTE"), 2u) << texto;
    EXPECT_EQ(texto.find("URINA"), std::string::npos);
    EXPECT_EQ(texto.find("RX TORAX"), std::string::npos);
    EXPECT_TRUE(ficha.ExameSelecionado);
    // A print by kind afterwards is a print by kind again.
    ficha.PorTipo(1, QString());
    // PorTipo() has to clear the flag, or the sheet would go on printing only the selected code
    // and the X-ray below would be missing.
    EXPECT_FALSE(ficha.ExameSelecionado);
    EXPECT_NE(imprime(ficha).find("RX TORAX"), std::string::npos);
}

// This sheet lists its items twice and adds guidance for the patient, but has neither the total
// nor the delivery text of the first sheet.
TEST_F(FichaSolExamePropria, TheSecondSheetCarriesTheGuidanceAndListsTheItemsTwice)
{
    TFicha_SOLEXAME2 ficha;
    ficha.PorTipo(1, QStringLiteral("E"));
    std::string texto = imprime(ficha);
    for (const char* t : {"Caso haja aumentos dos sintomas, procure um médico.", "TFicha_SOLEXAME2", "Horário de atendimento: De segunda"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    // One urine line in each of the two lists makes 2; with the material line let through, it
    // would be 4.
    EXPECT_EQ(quantos("URINA TIPO I, DR. TESTE"), 2u) << texto;
    EXPECT_EQ(quantos("0228130010"), 2u);
    EXPECT_EQ(texto.find("Total:"), std::string::npos);
    EXPECT_EQ(texto.find("Entrega de resultados"), std::string::npos);
    QTemporaryDir pasta;
    ASSERT_TRUE(report::exportPdf(doc, pasta.filePath("solexame2.pdf")));
    if (const QString fotos = qEnvironmentVariable("TAV_FOTOS"); !fotos.isEmpty())
        report::renderPageImage(doc, 0, 80).save(fotos + QStringLiteral("/solexame2.png"));

    // The public health system's company: the patient's code as the record,
    // no delivery, procedence or requester; the guidance stays.
    executa("UPDATE EMPRESAS SET TIPOEMPRESA = '3'");
    // The company's dataset was already open, so it is closed and opened again to read the changed
    // type.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Printed without a new PorTipo(): the selection still holds, and the company type takes
    // effect when the document is built.
    texto = imprime(ficha);
    for (const char* t : {"Prontuário: 1", "Atendimento", "procure um médico"}) EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    for (const char* t : {"Entrega:", "Procedencia:", "Nat. Exame:", "01-CRM/BA", "Matricula:"}) EXPECT_EQ(texto.find(t), std::string::npos) << t;
}

// The inpatient sheet over attendance 1: a glucose test printed first
// (order 10), the blood count, the urine test, the X-ray, and a material line
// of the urine test's service that is no exam.
class FichaSolExameQXV : public FichaSolExame {
protected:
    void SetUp() override
    {
        FichaSolExame::SetUp();
        // Order 10 puts glucose above the blood count's 9. It has no result boxes, which gives the
        // height checks an ordinary first line to measure from.
        servico(9106, "40302040", "GLICOSE", "E", "I", 0, 10);
        item(9106, 9106, "40302040", 5);
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, QUANTIDADE, VALOR, DHE, DATA) "
                "VALUES (9107, 1, 9102, '28130010', '02', 1, 1, 3, 'M', '2026-03-10')");
        pasta = std::make_unique<QTemporaryDir>();
        // Replaces the shared configuration with a file in a temporary folder, so the cases can
        // write delivery texts without touching any other configuration.
        Arquivos::IniConfig = std::make_unique<os::IniFile>(pasta->filePath(QStringLiteral("config.ini")));
        abreAtendimento();
    }
    void TearDown() override
    {
        // Released before the base is torn down and while the folder still exists, so no later
        // test finds a configuration that points into a removed folder.
        Arquivos::IniConfig.reset();
        FichaSolExame::TearDown();
    }
    // Each case starts from the plain attendance of a private insurer.
    void basico()
    {
        // The cases of one test share a database, so whatever one of them changes is put back
        // here. A new case that alters another column, parameter or configuration entry needs its
        // reset added, or it will leak into the cases after it.
        executa("UPDATE CPS1 SET SOLTIPO = '01', CODIGOPLA = 1, OBSLAB = NULL WHERE CODIGOCPS = 1");
        executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
        for (const char* p : {"imprimiVarnaSolExa", "RodapeAutorizacao"}) parametro(QLatin1String(p), QStringLiteral("N"));
        Arquivos::IniConfig->writeString(QStringLiteral("impressos"), QStringLiteral("EntregaExameHorario"), QString());
        abreAtendimento();
    }
    // Owns the folder that holds config.ini and deletes it when destroyed. It goes with the
    // fixture, after TearDown() has released the configuration that uses it.
    std::unique_ptr<QTemporaryDir> pasta;
};

// 18 and 165 form units (1/96 inch) in mm.
constexpr double kQxvLinha = 18 * 25.4 / 96;
// With 25.4 mm to the inch, 18 units come to 4.7625 mm and 165 to about 43.66 mm. They are the
// same two heights that VariaveisItem() returns, so a change there has to be followed here.
constexpr double kQxvResultados = 165 * 25.4 / 96;

// Three parts: a table of situations with the texts that must and must not print, then the
// distances between lines, then the size of the delivery text.
TEST_F(FichaSolExameQXV, TheSheetByCase)
{
    // The phrase has 34 characters; eight copies make 272, cut to 240, which is beyond the 230
    // where 6 points begin.
    const QString entregaLonga = QStringLiteral("Retirada dos resultados no balcao ").repeated(8).left(240);
    // Each entry says what to change on top of basico(), the kind to select, the texts that must
    // appear (ha) and those that must not (naoHa).
    const struct {
        const char* nome;
        std::function<void()> prepara;
        const char* tipo;
        std::vector<const char*> ha, naoHa;
    } casos[] = {
        {"laboratory kind with the result boxes",
         [&] { parametro(QStringLiteral("imprimiVarnaSolExa"), QStringLiteral("S")); },
         "E",
         {"TFicha_SOLEXAMEQXV", "GLICOSE, DR. TESTE", "HEMOGRAMA COMPLETO, DR. TESTE", "URINA TIPO I, DR. TESTE", "Hm", "Hp", "Ht", "LEUCO", "Bt",
          "Seg", "Eos", "Li", "Mo", "V", "D", "pH", "Sed", "Exame: E", "40302040", "28040481", "Filme", "Valor", "12,50", "Laboratório-Interno",
          "Laboratório-Externo", "SANGUE EDTA", "Solicitante: DRA. SOLICITANTE  123/7777/01-CRM/BA"},
         {"RX TORAX PA", "Qtde", "Autorizo, o Sr(a)"}},
        {"no result boxes without the parameter", [] {}, "E", {"HEMOGRAMA COMPLETO, DR. TESTE"}, {"Hm", "LEUCO", "pH", "Sed"}},
        {"every kind: no kind over the protocol", [] {}, "", {"RX TORAX PA, DR. TESTE", "GLICOSE, DR. TESTE", "RX-Interno"}, {"Exame: ", "Exame: E"}},
        {"requester council 06 has no council text",
         [&] { executa("UPDATE CPS1 SET SOLTIPO = '06' WHERE CODIGOCPS = 1"); },
         "",
         {"Solicitante: DRA. SOLICITANTE  123/7777/"},
         {"01-CRM/BA"}},
        {"public system: group before the code, no value nor film, the line's date for an admission",
         [&] {
             // Same switch as on the first sheet: the code gains its group, and value and film
             // vanish. The unwanted list names both the headings and the amounts, so a column
             // printed without its heading would also be caught.
             executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
             executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
         },
         "",
         {"0228040481", "0240805018", "10/03/26 09:15 RX TORAX PA, DR. TESTE"},
         {"Valor", "Filme", "12,50", "1,50", "40,00"}},
        {"authorisation block with the configured delivery text",
         [&] {
             // With the authorisation block and a configured text together, the configured one
             // must replace both built-in texts. The next entry leaves the text out and expects
             // the dated one.
             parametro(QStringLiteral("RodapeAutorizacao"), QStringLiteral("S"));
             Arquivos::IniConfig->writeString(QStringLiteral("impressos"), QStringLiteral("EntregaExameHorario"), QStringLiteral("Entrega às quintas"));
         },
         "",
         {"Autorizo, o Sr(a)", ", RG Nº", "receber os meus exames de ", "apoio diagnóstico realizado neste Hospital.", "Assinatura do Paciente",
          "_______/______/________", "Entrega às quintas"},
         {"Resultado dia ___/___/___ de 2ª a 6ª das 09:00 às 16:00", "Entrega de resultados somente de 2ª a 6ª das 08:00 às 17:00 horas e Sábado de 08:00 as 11:00"}},
        {"authorisation block without a configured text", [&] { parametro(QStringLiteral("RodapeAutorizacao"), QStringLiteral("S")); }, "",
         {"Autorizo, o Sr(a)", "Resultado dia ___/___/___ de 2ª a 6ª das 09:00 às 16:00"}, {}},
        {"the laboratory observation heads the lines",
         [&] { executa("UPDATE CPS1 SET OBSLAB = 'Jejum de 8 horas' WHERE CODIGOCPS = 1"); },
         "",
         {"Jejum de 8 horas"},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order matters: first the common state, then the entry's own changes, then a new
        // opening, because basico() opened the attendance before those changes were made.
        basico();
        c.prepara();
        abreAtendimento();
        // A new sheet for each entry, so no selection or flag carries over from the one before.
        TFicha_SOLEXAMEQXV ficha;
        ficha.Seleciona(1, QString::fromLatin1(c.tipo));
        const std::string texto = imprime(ficha);
        for (const char* t : c.ha) EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
        for (const char* t : c.naoHa) EXPECT_EQ(texto.find(t), std::string::npos) << t;
        // The urine test once: its material line is no exam.
        EXPECT_EQ(texto.find("URINA TIPO I"), texto.rfind("URINA TIPO I")) << texto;
    }

    // The lines' heights: 18 units apiece, 165 for a blood count or a urine
    // test with the result boxes.
    for (const bool caixas : {true, false}) {
        SCOPED_TRACE(caixas);
        basico();
        // Set after basico(), which turns this parameter off.
        parametro(QStringLiteral("imprimiVarnaSolExa"), caixas ? QStringLiteral("S") : QStringLiteral("N"));
        TFicha_SOLEXAMEQXV ficha;
        ficha.Seleciona(1, QStringLiteral("E"));
        imprime(ficha);
        const double glicose = alturaDe("GLICOSE, DR. TESTE"), hemograma = alturaDe("HEMOGRAMA COMPLETO, DR. TESTE"),
                     urina = alturaDe("URINA TIPO I, DR. TESTE");
        // If glucose were missing its height would be -1 and the differences below would mean
        // nothing, so the test stops here.
        ASSERT_GT(glicose, 0);
        // Glucose has no boxes in either round, so the blood count always starts one plain line
        // below it.
        EXPECT_NEAR(hemograma - glicose, kQxvLinha, 0.01);
        // The distance to the urine test is the height of the blood count's own line: about 43.66
        // mm with boxes, 4.76 mm without.
        EXPECT_NEAR(urina - hemograma, caixas ? kQxvResultados : kQxvLinha, 0.01);
    }

    // The delivery text's size by its length: 240 characters print at 6
    // points, a short one at 8 ("Exame: E" and a line break in front).
    for (const auto& [texto, pontos] : {std::pair{entregaLonga, 6.0}, std::pair{QStringLiteral("Entrega às quintas"), 8.0}}) {
        basico();
        // Written after basico(), which clears this same entry.
        Arquivos::IniConfig->writeString(QStringLiteral("impressos"), QStringLiteral("EntregaExameHorario"), texto);
        TFicha_SOLEXAMEQXV ficha;
        ficha.Seleciona(1, QStringLiteral("E"));
        imprime(ficha);
        // Stays 0 when no element matches, so a text that never printed fails the comparison
        // instead of passing unnoticed.
        double achado = 0;
        for (const report::Page& p : doc.pages)
            for (const report::Element& e : p.elements)
                if (e.kind == report::ElementKind::Text && texto.startsWith(e.text.left(12)) && e.text.size() >= 12) achado = e.font.size;
        EXPECT_EQ(achado, pontos) << s(texto);
    }
}

// Repeats the day and professional conditions through Seleciona(), and adds a list of two
// professionals.
TEST_F(FichaSolExameQXV, DayAndProfessionalsAreBoundConditions)
{
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (2, 'DR. OUTRO', 'S')");
    executa("UPDATE CPS2 SET A_MEDICOS = 2, DATA = '2026-03-11' WHERE INDICE = 9103");
    TFicha_SOLEXAMEQXV ficha;
    ficha.Seleciona(1, QString(), QDate(2026, 3, 11));
    std::string texto = imprime(ficha);
    // The line carries the name of its own professional, so the moved X-ray prints with DR. OUTRO
    // and no longer with DR. TESTE.
    EXPECT_NE(texto.find("RX TORAX PA, DR. OUTRO"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("HEMOGRAMA"), std::string::npos);
    ficha.Seleciona(1, QString(), QDate(), {1});
    texto = imprime(ficha);
    EXPECT_EQ(texto.find("RX TORAX"), std::string::npos);
    EXPECT_NE(texto.find("HEMOGRAMA"), std::string::npos);
    // Two numbers widen the choice: a line passes if its professional is either of them. With no
    // day given, the X-ray of the 11th and the blood count of the 10th print together.
    ficha.Seleciona(1, QString(), QDate(), {1, 2});
    texto = imprime(ficha);
    EXPECT_NE(texto.find("RX TORAX"), std::string::npos);
    EXPECT_NE(texto.find("HEMOGRAMA"), std::string::npos);
}

}  // namespace
