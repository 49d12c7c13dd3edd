/*
 * Checks what the account statement, the authorisation sheet, the record's answers and the
 * professional's day list print. The pure text rules are called directly with tables of cases,
 * while the other prints run over database rows that the fixtures insert. Those prints are
 * prepared into a document first, and the document is then captured as text, exported to PDF or
 * rendered to an image. Amounts are compared with the total stored in the database, so the printed
 * sums and the stored one cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtGui/QImage>
#include <cmath>
#include <optional>

#include "data/Arquivos.h"
#include "data/DadosConta.h"
#include "data/DadosUsuarios.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/ContaAtendimento.h"
#include "prints/FichaProntuario.h"
#include "prints/ListaAtendimento2.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

TEST(ContaMascara, CodesPrintInTheSystemsMasks)
{
    // In the mask a 9 takes one character of the code and a backslash makes the next character
    // literal. Filling stops when the code runs out: "1234" gives "12.34", without the dot that
    // would come next. The second mask has one more leading digit, for nine-digit codes.
    const struct {
        const char* codigo;
        const char* mascara;
        const char* esperado;
    } casos[] = {{"12345678", "99\\.99\\.999\\-9;0", "12.34.567-8"},
                 {"112345678", "9.99\\.99\\.999\\-9;0", "1.12.34.567-8"},
                 {"1234", "99\\.99\\.999\\-9;0", "12.34"},
                 {"", "99\\.99\\.999\\-9;0", ""}};
    for (const auto& c : casos) EXPECT_EQ(s(conta::AplicaMascara(c.codigo, c.mascara)), c.esperado) << c.codigo;
    EXPECT_EQ(s(conta::TipoConselho("01")), "01-CRM/BA");
    EXPECT_EQ(s(conta::TipoConselho("36")), "36-CRN/BA");
    // A council code outside the table prints nothing, not the bare number.
    EXPECT_EQ(s(conta::TipoConselho("06")), "");
}

TEST(FichaProntuarioResposta, AnswersPrintAsTheirText)
{
    const QStringList opcoes{QStringLiteral("Leve"), QStringLiteral("Moderada"), QStringLiteral("Forte")};
    // Radio answers are stored as odd numbers, option n as 2n - 1: 1 is the first option and 5 the
    // third. 9 would be the fifth of three options and gives an empty text.
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("R", 1, opcoes)), "Leve");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("R", 5, opcoes)), "Forte");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("R", 9, opcoes)), "");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("C", "S", {})), "Sim");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("C", "N", {})), "Não");
    // Free text is trimmed and a null answer gives an empty text; numbers print with a decimal
    // comma, so 37.8 becomes "37,8".
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("S", " texto ", {})), "texto");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("S", QVariant(), {})), "");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("N", 37.8, {})), "37,8");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("D", QDate(2020, 5, 22), {})), "22/05/2020");
    EXPECT_EQ(s(TFichaProntuario::TextoResposta("H", QTime(7, 30), {})), "07:30");
}

TEST(FichaProntuarioResposta, LinhaDeCadaPerguntaOuOculta)
{
    const QStringList opcoes{QStringLiteral("Leve"), QStringLiteral("Moderada"), QStringLiteral("Forte")};
    // An empty expected text means that the whole line is hidden, description included. This
    // differs from TextoResposta, which gives "Não" for an unticked box where the line here
    // disappears.
    const struct {
        const char* tipo;
        QVariant valor;
        const char* esperado;
    } casos[] = {
        // A ticked check box prints its description alone; "N" hides the line.
        {"C", QStringLiteral("S"), "Dor"},
        {"C", QStringLiteral("N"), ""},
        {"C", QVariant(), ""},
        // Option 5 is the third option.
        {"R", 5, "Dor: Forte"},
        {"R", 1, "Dor: Leve"},
        // Outside 1, 3, ..., 39, or past the options: hidden.
        {"R", 2, ""},
        {"R", 41, ""},
        {"R", 7, ""},
        {"R", QStringLiteral("x"), ""},
        {"R", QVariant(), ""},
        {"T", QStringLiteral(" aguda "), "Dor: aguda"},
        {"T", QStringLiteral("  "), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(TFichaProntuario::LinhaPergunta(QLatin1String(c.tipo), QStringLiteral("Dor"), c.valor, opcoes)), c.esperado)
            << c.tipo << " " << s(c.valor.toString());
}

// Attendance 1 with four procedure lines (a rate, a fee, one whose service
// row is gone and one not charged) and two material lines.
class Contas : public AtendimentoFixture {
protected:
    // The rows are chosen so that each amount on the statement has its own value: fees 50 + 20,
    // rates 30, materials 11 and medicines 13, less a discount of 4.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Both services belong to table 1; the A_TIPO "T" of this one makes its 30 a rate, while
        // the "A" of the next makes its 50 a fee.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9001, '10101012', 'TAXA SALA', 1, 'T', '1')");
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA, A_TIPO, GRUPO) VALUES (9002, '20202024', 'CONSULTA', 1, 'A', '2')");
        // Service 9999 is not inserted above, which gives the line without a service row. The NULL
        // in the second line counts as charged; only the "N" of the last one keeps its 7 out of
        // the sums.
        const char* linhas[] = {"9001, '10101012', 30, 'S'", "9002, '20202024', 50, NULL", "9999, '30303036', 20, 'S'",
                                "9002, '40404048', 7, 'N'"};
        for (const char* l : linhas)
            executa(QStringLiteral("INSERT INTO CPS2 (CODIGOCPS2, CODIGOSERV, CODIGOAMB, VALOR, COBRAR, QUANTIDADE, A_MEDICOS, HORA) "
                                   "VALUES (1, %1, 1, 1, '2026-03-10 10:00')")
                        .arg(QLatin1String(l)));
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (501, 'LUVA', '72140046')");
        executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (502, 'DIPIRONA', '72140011')");
        executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (1, 501, 2, 5.5, 11, 'S')");
        executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (1, 502, 1, 13, 13, NULL)");
        executa("UPDATE CPS1 SET DESCONTO = 4, SOLTIPO = '01' WHERE CODIGOCPS = 1");
        // Attendance and materials are loaded before the total is calculated, so that the
        // calculation sees the rows just inserted.
        abreAtendimento(1);
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
        dados->CalculaTotalCPS();
        // The calculation writes to the attendance, so everything is opened once more and the
        // prints read the stored total.
        abreAtendimento(1);
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
    }
};

TEST_F(Contas, TheStatementsAmountsMakeTheAccountsTotal)
{
    TFicha_CPSRX ficha;
    // Prepara fills the amounts and the line count while it builds the document, so the fields are
    // read only after this call.
    const report::Document doc = ficha.Prepara();
    // The line without a service row is a fee; the line not charged is in no amount.
    EXPECT_DOUBLE_EQ(ficha.Honorarios, 70);
    EXPECT_DOUBLE_EQ(ficha.Taxas, 30);
    EXPECT_DOUBLE_EQ(ficha.Materiais, 11);
    EXPECT_DOUBLE_EQ(ficha.Medicamentos, 13);
    // Four procedure lines and two material lines: the line not charged is listed and counted,
    // although it adds nothing to the amounts.
    EXPECT_EQ(ficha.Linhas, 6);
    const double liquido = valorGravado("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 1").toDouble();
    EXPECT_DOUBLE_EQ(liquido, 120);
    // 70 + 30 + 11 + 13 = 124, less the discount of 4, gives the 120 stored in LIQUIDO.
    EXPECT_DOUBLE_EQ(ficha.Honorarios + ficha.Taxas + ficha.Materiais + ficha.Medicamentos - 4, liquido);

    const report::TextCapture cap = report::captureText(doc);
    for (const char* t : {"Conta de Atendimento", "70,00", "30,00", "11,00", "13,00", "120,00", "4,00", "Ficha_CPSRX",
                          "10.10.101-2", "30.30.303-6", "40.40.404-8", "72140046", "LUVA", "Tipo de Conselho: 01-CRM/BA"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    // Numbering runs on from the procedures into the materials.
    const report::CapturedItem* luva = cap.first(QStringLiteral("LUVA"));
    ASSERT_NE(luva, nullptr);
    bool cinco = false;
    for (const report::CapturedItem& i : cap.find(QStringLiteral("5")))
        cinco = cinco || std::abs(i.y - luva->y) < 0.1;
    EXPECT_TRUE(cinco);
    // The users dataset stays on the logged-in user.
    EXPECT_EQ(DadosUsuarios()->Vendedor->fieldByName("CODIGO")->asInteger(), 1);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("conta.pdf");
    ASSERT_TRUE(report::exportPdf(doc, pdf));
    // A rough lower bound that tells a written page from an empty or broken file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(Contas, TheAuthorisationSheetListsTheLinesWithSignaturePlaces)
{
    TFicha_CPS5 ficha;
    const report::TextCapture cap = report::captureText(ficha.Prepara());
    // One pair of signature places for each of the four procedure lines; the two material lines
    // get none.
    EXPECT_EQ(cap.find(QStringLiteral("_____________  _____________")).size(), 4u);
    EXPECT_TRUE(cap.contains(QStringLiteral("Ficha_CPS5")));
    EXPECT_TRUE(cap.contains(QStringLiteral("CONSULTA")));
    EXPECT_FALSE(cap.contains(QStringLiteral("120,00")));
}

// Adds nothing to the base; it only gives the test a suite name of its own.
class ListaProfissional : public AtendimentoFixture {};

TEST_F(ListaProfissional, TheDayListPrintsEachClassificationInItsColour)
{
    executa("UPDATE EMPRESAS SET CORRELATORIO = '12632256'");   // $00C0C0C0
    // Each text fills the first two columns of the INSERT, attendance number and GRAVIDADE, which
    // is the classification that chooses the colour.
    const char* outras[] = {"2, 'O'", "3, 'L'", "4, 'E'"};
    for (const char* o : outras)
        executa(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, GRAVIDADE, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, "
                               "A_DATA, CODIGO, A_CODIGO1, FATURA, EMPRESA, ESTADO) VALUES (%1, 1, 10, 2, 1, '2026-03-10', "
                               "'2026-03-10 09:00', '2026-03-10', 1, 1, 0, 1, 3)")
                    .arg(QLatin1String(o)));
    // Moved to the next day, so attendance 4 must stay out of the list: the patient's name is
    // expected three times, for attendances 1, 2 and 3.
    executa("UPDATE CPS1 SET A_DATAFAT = '2026-03-11' WHERE CODIGOCPS = 4");
    TListaAtendimento2 lista;
    // Prepara tells whether there is anything to print; without a document the checks below would
    // mean nothing, so the test stops here.
    ASSERT_TRUE(lista.Prepara(1, dia));
    const report::TextCapture cap = report::captureText(lista.Documento);
    EXPECT_TRUE(cap.contains(QStringLiteral("Lista de Atendimentos (profissional)")));
    EXPECT_EQ(cap.find(QStringLiteral("MARIA")).size(), 3u);
    const QImage pagina = report::renderPageImage(lista.Documento, 0, 96);
    // Saves the page for a look by eye, only when the variable names a folder.
    if (!qEnvironmentVariableIsEmpty("TAV_IMAGENS_TESTE"))
        pagina.save(qEnvironmentVariable("TAV_IMAGENS_TESTE") + QStringLiteral("/lista_profissional.png"));
    // Turns millimetres into pixels at the 96 dpi used for the rendering above; the two figures
    // must change together. 18 mm give 18 * 96 / 25.4 = 68 pixels.
    const auto px = [](double mm) { return static_cast<int>(std::lround(mm * 96 / 25.4)); };
    const struct {
        const char* cps;
        QColor cor;
    } esperados[] = {{"1", QColor(Qt::white)}, {"2", QColor(Qt::red)}, {"3", QColor(255, 128, 64)}};
    for (const auto& e : esperados) {
        std::optional<report::CapturedItem> item;
        for (const report::CapturedItem& i : cap.find(QString::fromLatin1(e.cps)))
            if (i.x < 15) item = i;
        ASSERT_TRUE(item) << e.cps;
        // Samples one pixel 20.5 mm to the right of the number and 2 mm below its top, a spot that
        // has to lie on the coloured area. A change in the column widths of the list means a
        // change here too.
        const QColor achado = pagina.pixelColor(px(item->x + 18 + 2.5), px(item->y + 2));
        EXPECT_EQ(achado.rgb(), e.cor.rgb()) << e.cps << " " << s(achado.name()) << " " << item->x << "," << item->y;
    }
    // An empty day prints nothing.
    EXPECT_FALSE(lista.Prepara(1, dia.addDays(5)));
}

}  // namespace
