// Schema validation of the messages the component writes, against the
// regulator's published schemas (../shared/tiss-xsd).
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "tests/support/ScriptedMessages.h"
#include "tiss/tests/TissTeste.h"
#include "tiss/uFunction.h"

namespace {

using tav::tisstest::Componente;
using namespace tiss;

// Runs eligibility requests through validaXMLSchema and validaXMLTISS and checks what each
// returns, down to the text of the error report. Messages come from escreve or are written by hand
// into the fixture's temporary folder, and their path goes to a validator with a schema path, or
// with a folder and a schema name. A valid message gives "ok"; a schema error gives headings and
// values separated by LF CR; an absent file gives its path. The real schemas come from the folder
// found in SetUp, and without it the tests are skipped. The namespace below is the one
// validaXMLTISS is asked to take out of its reason.
const QString validNsAns = QStringLiteral("http://www.ans.gov.br/padroes/tiss/schemas");

class TissValidacao : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests use xsd without checking it.
    // It also skips the tests that bring their own schema.
    void SetUp() override
    {
        xsd = tav::tisstest::pastaXsd();
        if (xsd.isEmpty()) GTEST_SKIP() << "the regulator's schemas are not beside the checkout (../shared/tiss-xsd)";
    }
    QString escreve(TversionXSD versao, bool foraDeOrdem, const char* nome)
    {
        // A new component for each call, so nothing set for one version carries over when a test
        // writes two messages.
        Componente c;
        c.preencheCabecalho(versao);
        // The name has to be set before the message is written. It is read back from the
        // configuration afterwards, so the caller gets the path the component holds.
        c.XMLConfig().setFileName(pasta.filePath(QLatin1String(nome)));
        c.escreveElegibilidade(foraDeOrdem);
        return c.XMLConfig().fileName();
    }
    QString xsd;
    // Removed with its files when the fixture is destroyed. GoogleTest builds a fixture for each
    // test, so two tests can both write "a.xml".
    QTemporaryDir pasta;
};

TEST_F(TissValidacao, PedidoDeElegibilidadePassaNosEsquemasDosWebservices)
{
    const QString v305 = escreve(TversionXSD::v3_05_00, false, "v305.xml");
    EXPECT_EQ(validaXMLSchema(v305, QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd"))), QStringLiteral("ok"));
    const QString v341 = escreve(TversionXSD::v3_04_01, false, "v341.xml");
    EXPECT_EQ(validaXMLSchema(v341, QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_04_01.xsd"))), QStringLiteral("ok"));
    // The header names its version: 3.04.01's message is not a 3.05.00 one.
    EXPECT_NE(validaXMLSchema(v341, QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd"))), QStringLiteral("ok"));
}

TEST_F(TissValidacao, ElementoForaDeOrdemDaAsTresLinhasComONumeroDaLinha)
{
    const QString arquivo = escreve(TversionXSD::v3_05_00, true, "ordem.xml");
    // LF before CR, the reverse of the usual pair. The checks below and the split depend on this
    // exact order.
    const QString q = QStringLiteral("\n\r");
    // Line 32: nomeBeneficiario where the card number belongs (see
    // Componente::escreveElegibilidade).
    const QString fonte = QStringLiteral("<ans:nomeBeneficiario>MARIA DA SILVA</ans:nomeBeneficiario>");
    const QString maiusculas = validaXMLSchema(arquivo, QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd")));
    EXPECT_TRUE(maiusculas.startsWith(QStringLiteral("DESCRIÇÃO DO ERRO:") + q)) << maiusculas.toStdString();
    // With a separator on both sides, the tag must be a whole piece of the report: the source line
    // without its indentation.
    EXPECT_TRUE(maiusculas.contains(q + QStringLiteral("TAG INVALIDA:") + q + fonte + q)) << maiusculas.toStdString();
    // endsWith also proves that nothing follows the line number.
    EXPECT_TRUE(maiusculas.endsWith(q + QStringLiteral("NÚMERO DA LINHA: ") + q + QStringLiteral("32")))
        << maiusculas.toStdString();
    EXPECT_TRUE(maiusculas.contains(QStringLiteral("nomeBeneficiario"))) << maiusculas.toStdString();

    // validaXMLTISS finds "tiss" + the name given in the folder whatever the
    // case, and takes the namespace out of the reason.
    const QString minusculas = validaXMLTISS(arquivo, xsd + QLatin1Char('/'), QStringLiteral("webservicesv3_05_00"), validNsAns);
    // Three headings with one value each make six pieces: headings at 0, 2 and 4, values at 1, 3
    // and 5.
    const QStringList partes = minusculas.split(q);
    // ASSERT rather than EXPECT, since at() with an index out of range would abort the program.
    ASSERT_EQ(partes.size(), 6) << minusculas.toStdString();
    EXPECT_EQ(partes.at(0), QStringLiteral("descrição do erro:"));
    EXPECT_TRUE(partes.at(1).contains(QStringLiteral("'nomeBeneficiario'"))) << partes.at(1).toStdString();
    EXPECT_FALSE(partes.at(1).contains(validNsAns)) << partes.at(1).toStdString();
    EXPECT_EQ(partes.at(2), QStringLiteral("tag invalida:"));
    EXPECT_EQ(partes.at(3), fonte);
    EXPECT_EQ(partes.at(4), QStringLiteral("número da linha: "));
    EXPECT_EQ(partes.at(5), QStringLiteral("32"));
}

TEST_F(TissValidacao, EsquemaOuArquivoAusente)
{
    const QString arquivo = escreve(TversionXSD::v3_05_00, false, "a.xml");
    // A folder ending in the separator is not doubled.
    EXPECT_EQ(validaXMLTISS(arquivo, pasta.path() + QLatin1Char('/'), QStringLiteral("v3_03_03"), validNsAns),
              QStringLiteral("Arquivo não localizado: \r") + pasta.path() + QStringLiteral("/tissv3_03_03.xsd"));
    // The same folder without the final separator must give the same path, so the expected text is
    // identical.
    EXPECT_EQ(validaXMLTISS(arquivo, pasta.path(), QStringLiteral("v3_03_03"), validNsAns),
              QStringLiteral("Arquivo não localizado: \r") + pasta.path() + QStringLiteral("/tissv3_03_03.xsd"));
    // The message file is looked for first.
    const QString falta = pasta.filePath(QStringLiteral("falta.xml"));
    // Neither file exists here, and the result names the message, not the schema.
    EXPECT_EQ(validaXMLSchema(falta, pasta.filePath(QStringLiteral("falta.xsd"))),
              QStringLiteral("Arquivo não localizado: \r") + falta);
    EXPECT_EQ(validaXMLSchema(arquivo, pasta.filePath(QStringLiteral("falta.xsd"))),
              QStringLiteral("Arquivo não localizado: \r") + pasta.filePath(QStringLiteral("falta.xsd")));
}

TEST_F(TissValidacao, EsquemaIlegivelAvisaSoNaValidacaoTISS)
{
    const QString arquivo = escreve(TversionXSD::v3_05_00, false, "a.xml");
    // The name validaXMLTISS builds from "v3_05_00": "tiss" in front and ".xsd" behind.
    QFile ruim(pasta.filePath(QStringLiteral("tissv3_05_00.xsd")));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    // Ends in the middle of an attribute, so the file exists but isn't well-formed XML.
    ruim.write("<schema xmlns=\"http://www.w3.org/2001/XMLSchema\"><element name=");
    // Closed before validation so that the bytes are on disk when the validators read them.
    ruim.close();
    tav::test::ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, QStringLiteral("erro durante a validação dessa versão."));
    const QString r = validaXMLTISS(arquivo, pasta.path(), QStringLiteral("v3_05_00"), validNsAns);
    EXPECT_NE(r, QStringLiteral("ok"));
    EXPECT_FALSE(r.isEmpty());
    // Checked before the second routine runs, so the scripted message can only have come from
    // validaXMLTISS.
    msgs.verifyDone();
    // The other routine reports in its result only.
    EXPECT_EQ(validaXMLSchema(arquivo, ruim.fileName()), r);
}

TEST_F(TissValidacao, DocumentoComDTDOuEntidadeRecusado)
{
    // An internal entity would put text the writer never wrote into the
    // message; a DTD is refused whole.
    QFile f(pasta.filePath(QStringLiteral("dtd.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Well-formed XML: a parser that expanded the entity would read the content of x as "valor".
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY e \"valor\">]>\n<x>&e;</x>");
    f.close();
    const QString r = validaXMLSchema(f.fileName(), QDir(xsd).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd")));
    EXPECT_TRUE(r.startsWith(QStringLiteral("DESCRIÇÃO DO ERRO:"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("DTD"))) << r.toStdString();
}

}  // namespace
