/*
 * Checks the medical certificate and the declaration of attendance, first as plain texts and then
 * through their dialogs. The text tests call the `atestado` functions directly and need no
 * database. The dialog tests open an attendance through the fixture, fill in the boxes, call the
 * OK handler and read the document handed to the `mostra` callback. Replacing that callback before
 * OK is what lets a test hold the document.
 */
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>
#include <stdexcept>
#include <string>

#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "prints/Atestado.h"
#include "tests/support/StdString.h"

namespace {

using tav::test::s;

TEST(AtestadoTexto, DaysAreWrittenInFiguresAndInCapitalWords)
{
    // The comma after the series is followed by no blank; the comparison covers the whole text, so
    // the spacing counts too.
    EXPECT_EQ(s(atestado::TextoAtestado("JOSE", "123", "4", "3")),
              "Atesto que o segurado JOSE portador da Carteira Profissional No 123 Série 4,necessita de 3 (TRES) dias de "
              "afastamento do trabalho, a partir desta data, por motivo de doença.");
    EXPECT_NE(s(atestado::TextoAtestado("", "", "", "21")).find("(VINTE E UM)"), std::string::npos);
    // An empty text, a number in words and a decimal are refused with an exception, so no
    // certificate is written without a whole number of days.
    for (const char* ruim : {"", "tres", "2,5"})
        EXPECT_THROW(atestado::TextoAtestado("JOSE", "1", "2", ruim), std::invalid_argument) << ruim;
}

// A work card left empty leaves no gap in the text: its clause goes, or the
// part of it that was not typed.
TEST(AtestadoTexto, TheDeclarationLeavesEmptyBoxesEmpty)
{
    // The hour is an untouched input mask and is printed as it stands, leaving room to write it by
    // hand.
    EXPECT_EQ(s(atestado::TextoComparecer("JOSE", "", "", "5", "Março", "__:__", "consulta")),
              "Declaro que o segurado JOSE permaneceu nesta unidade no dia 5 de Março às __:__ horas para o fim de: consulta");
    EXPECT_EQ(s(atestado::TextoComparecer("JOSE", "123", "", "5", "Março", "10:00", "consulta")),
              "Declaro que o segurado JOSE portador da Carteira Profissional No 123 permaneceu nesta unidade no dia 5 de Março "
              "às 10:00 horas para o fim de: consulta");
}

TEST(AtestadoTexto, TheCertificateLeavesOutTheWorkCardNotTyped)
{
    // The second case has a card of two blanks and expects the text of an empty one. In the other
    // two, the clause keeps just the half that was typed.
    const struct {
        const char* carteira;
        const char* serie;
        const char* esperado;
    } casos[] = {
        {"", "", "Atesto que o segurado JOSE,necessita de 2 (DOIS) dias"},
        {"  ", "", "Atesto que o segurado JOSE,necessita de 2 (DOIS) dias"},
        {"123", "", "Atesto que o segurado JOSE portador da Carteira Profissional No 123,necessita de 2 (DOIS) dias"},
        {"", "7", "Atesto que o segurado JOSE portador da Carteira Profissional Série 7,necessita de 2 (DOIS) dias"},
    };
    // The result is cut to the length of the expected text, so just the beginning, up to the
    // number of days, is compared.
    for (const auto& c : casos)
        EXPECT_EQ(s(atestado::TextoAtestado("JOSE", c.carteira, c.serie, "2")).substr(0, std::string(c.esperado).size()), c.esperado)
            << c.carteira << "/" << c.serie;
}

class Atestados : public AtendimentoFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the attendance is opened on what it sets up.
        AtendimentoFixture::SetUp();
        abreAtendimento();
    }
};

TEST_F(Atestados, TheCertificatePrintsThePatientAndKeepsWhatWasTyped)
{
    QWidget dono;
    TAtestado* d = atestado::AbreAtestado(&dono);
    report::Document mostrado;
    // Takes the document in place of the normal display, so the test can read it after the dialog
    // has closed.
    d->mostra = [&](const report::Document& doc) { mostrado = doc; };
    d->Carteira->setText("778899");
    d->Serie->setText("002");
    d->Dias->setText("3");
    d->OKBtnClick();
    EXPECT_FALSE(d->isVisible());
    const report::TextCapture cap = report::captureText(mostrado);
    for (const char* t : {"Atestado Médico", "Hospital ou ambulatório", "Localidade e data", "Ass. do Médico - CRM No"})
        EXPECT_TRUE(cap.contains(QString::fromUtf8(t))) << t << "\n" << s(cap.toString());
    const std::string texto = s(cap.toString());
    EXPECT_NE(texto.find("MARIA"), std::string::npos) << texto;
    EXPECT_NE(texto.find("(TRES)"), std::string::npos) << texto;
    QTemporaryDir pasta;
    // An ASSERT, because the size of the file means nothing when the export failed.
    ASSERT_TRUE(report::exportPdf(mostrado, pasta.filePath("atestado.pdf")));
    EXPECT_GT(QFileInfo(pasta.filePath("atestado.pdf")).size(), 1000);

    // Reopening brings back the same dialog with what was typed.
    EXPECT_EQ(atestado::AbreAtestado(&dono), d);
    EXPECT_EQ(s(d->Carteira->text()), "778899");
    EXPECT_EQ(s(d->Dias->text()), "3");
}

TEST_F(Atestados, TheDeclarationPrintsTheUntouchedHourAsItsMask)
{
    QWidget dono;
    TComparecer* d = atestado::AbreComparecer(&dono);
    EXPECT_EQ(s(d->Mes->currentText()), "Janeiro");
    EXPECT_EQ(d->Mes->count(), 12);
    report::Document mostrado;
    d->mostra = [&](const report::Document& doc) { mostrado = doc; };
    d->Dia->setText("31");
    // Indexes start at 0, so 11 is Dezembro, the last of the twelve months.
    d->Mes->setCurrentIndex(11);
    d->Texto->setPlainText("acompanhar exame");
    d->OKBtnClick();
    const std::string texto = s(report::captureText(mostrado).toString());
    for (const char* t : {"Declaração de Comparecimento", "Hospital, ambulatório ou PU", "Assinatura e No do servidor", "MARIA",
                          // The memo wraps between the hour and the rest.
                          "no dia 31 de Dezembro", "às __:__", "horas para o fim de: acompanhar exame"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
}

}  // namespace
