/*
 * Prints the two-page transfusion form from a pair of report objects, front and back, and checks
 * what comes out. The fixture builds both objects on top of the base fixture's setup, and
 * imprime() turns them into one document. The tests then look at that document from three sides:
 * its captured text, its barcode elements and the rendered page images as an external reader
 * decodes them. Pages are counted from 0 in the document and when rendering, but from 1 in the
 * captured text.
 */
#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <memory>

#include "clinical_documents/tests/ImpressosFixture.h"
#include "clinical_documents/xFicha_Transfusao.h"
#include "data/DadosEmpresa.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "tests/support/StdString.h"
#include "platform/db/DataSet.h"

namespace {

using tav::test::s;

class Transfusao : public ImpressosFixture {
protected:
    void SetUp() override
    {
        ImpressosFixture::SetUp();
        frente = std::make_unique<TFicha_Transfusao>();
        verso = std::make_unique<TFicha_TransfusaoVerso>();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so both reports are gone before the base
        // fixture takes down what it had prepared for them.
        verso.reset();
        frente.reset();
        ImpressosFixture::TearDown();
    }
    report::Document imprime() { return transfusao::documento(*frente, *verso); }
    static int codigos(const report::Document& doc, int p)
    {
        int n = 0;
        // The comparison adds 1 for a barcode element and 0 for another kind.
        for (const report::Element& e : doc.pages[p].elements) n += e.kind == report::ElementKind::Barcode;
        return n;
    }
    std::unique_ptr<TFicha_Transfusao> frente;
    std::unique_ptr<TFicha_TransfusaoVerso> verso;
};

TEST_F(Transfusao, FrenteEVersoComCodigoDeBarrasDoAtendimentoLidoPorLeitor)
{
    const report::Document doc = imprime();
    // An ASSERT, not an EXPECT: the code below reads both pages, so the test must stop here if one
    // is absent.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_TRUE(doc.duplex);
    const report::TextCapture cap = report::captureText(doc);
    const QString p1 = cap.texts(1).join(QLatin1Char('\n')), p2 = cap.texts(2).join(QLatin1Char('\n'));
    for (const char* t : {"Ficha de Transfusão de sangue", "4 - Histórico Transfusional", "Liberação", "Ficha_Transfusao",
                          "Atendente: TESTE"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(t))) << t << "\n" << s(p1);
    for (const char* t : {"Informações Adicionais", "Termo de Responsabilidade", "sangue definido pelo hemoterapeuta do KELTRA.",
                          "Ficha_TransfusaoVerso"})
        EXPECT_TRUE(p2.contains(QString::fromUtf8(t))) << t;

    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The skip leaves the test at this point, so the text checks above have already run on a
    // machine without the reader.
    if (zbar.isEmpty()) GTEST_SKIP() << "zbarimg não instalado";
    for (int p = 0; p < 2; ++p) {
        const QString png = QDir(pasta.path()).filePath(QStringLiteral("transfusao%1.png").arg(p));
        ASSERT_TRUE(report::renderPageImage(doc, p, 300).save(png));
        QProcess z;
        z.start(zbar, {QStringLiteral("--quiet"), png});
        ASSERT_TRUE(z.waitForFinished(20000));
        // The reader prints the symbology and the content of what it decodes. The whole trimmed
        // output is compared, so a page with no readable code fails, and so does one with a
        // second, different code.
        EXPECT_EQ(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), QStringLiteral("CODE-128:1")) << "página " << p + 1;
    }
}

TEST_F(Transfusao, ImpressaDuasVezesTemUmCodigoPorPagina)
{
    // The first document is dropped on purpose: printing again from the same two objects must not
    // add a second barcode to either page.
    imprime();
    const report::Document doc = imprime();
    EXPECT_EQ(codigos(doc, 0), 1);
    EXPECT_EQ(codigos(doc, 1), 1);
}

TEST_F(Transfusao, IdadeExtensaDoRecemNascidoEEmpresaSemEmail)
{
    parametro(QStringLiteral("idadecompleta"), QStringLiteral("S"));
    executa("UPDATE PACIENTE SET NASC = '2026-01-05' WHERE CODIGOPAC = 1");
    executa("UPDATE EMPRESAS SET EMAIL = NULL");
    // The row was changed by direct SQL, so the shared company data set has to read it again
    // before the form is printed.
    DadosEmpresa()->Empresas->refresh();
    abreAtendimento(1);
    const report::Document doc = imprime();
    // For a patient less than a year old the age text must speak of months and have no year part.
    EXPECT_TRUE(frente->w_Idade.contains(QStringLiteral("Mes"))) << s(frente->w_Idade);
    EXPECT_FALSE(frente->w_Idade.contains(QStringLiteral("Ano"))) << s(frente->w_Idade);
    const QString p1 = report::captureText(doc).texts(1).join(QLatin1Char('\n'));
    EXPECT_FALSE(p1.contains(QStringLiteral("E-mail..:"))) << s(p1);
}

}  // namespace
