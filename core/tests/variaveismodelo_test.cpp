#include "core/VariaveisModelo.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "platform/text/Rtf.h"
#include "tests/support/StdString.h"

namespace {

using namespace modelo;
using tav::test::s;

QStringList nomes(const QList<Variavel>& v)
{
    QStringList r;
    for (const Variavel& x : v) r << x.nome;
    return r;
}

QString preenche(const QString& corpo, const QStringList& valores)
{
    return preencheVariaveis(corpo, procuraVariaveis(corpo), valores);
}

TEST(VariaveisModelo, OcorrenciasNaOrdemDoTextoCadaUmaComSeuValor)
{
    struct Caso {
        const char* corpo;
        QStringList nomes;
        QStringList valores;
        const char* esperado;
    };
    const Caso casos[] = {
        // two variables: each value takes exactly the place of its variable
        {"Repouso de <%dias%> dias a partir de <%data%>.", {"dias", "data"}, {"3", "14/12/2026"},
         "Repouso de 3 dias a partir de 14/12/2026."},
        // the same name twice: two rows, each takes its own value
        {"<%x%> e <%x%>", {"x", "x"}, {"um", "dois"}, "um e dois"},
        // an empty row keeps its variable, marks and name
        {"Peso <%peso%> kg, altura <%alt%>", {"peso", "alt"}, {"", "1,70"}, "Peso <%peso%> kg, altura 1,70"},
        // at the very start and the very end; longer and shorter values
        {"<%a%> meio <%b%>", {"a", "b"}, {"valor bem mais longo", "c"}, "valor bem mais longo meio c"},
        // an opening mark with no closing one is text
        {"a <%b%> c <%d sem fim", {"b"}, {"B"}, "a B c <%d sem fim"},
        // the first "%>" closes: a nested opening belongs to the name
        {"<%a <%b%> c%>", {"a <%b"}, {"Z"}, "Z c%>"},
        {"sem variaveis", {}, {}, "sem variaveis"},
    };
    for (const Caso& c : casos) {
        const QString corpo = QString::fromUtf8(c.corpo);
        EXPECT_EQ(nomes(procuraVariaveis(corpo)), c.nomes) << c.corpo;
        EXPECT_EQ(s(preenche(corpo, c.valores)), c.esperado) << c.corpo;
    }
}

TEST(VariaveisModelo, ValoresEmRtfSaoTextoNuncaComandos)
{
    // Braces, backslashes, RTF control words and accents typed as values
    // print as typed, and the rest of the document keeps its formatting.
    const QString corpo = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Paciente: <%nome%>\\par "
                                         "{\\b Dias: <%dias%>}\\par Fim}");
    const QString valor1 = QStringLiteral("Jos\u00e9 {\\b0\\par} \\'e9 \"aspas\" <%x%>");
    const QString valor2 = QStringLiteral("5}\\i {");
    const QString rtf = preenche(corpo, {valor1, valor2});
    QTextDocument doc;
    text::rtfToDocument(rtf, &doc);
    EXPECT_EQ(s(doc.toPlainText()), s(QStringLiteral("Paciente: ") + valor1 + QStringLiteral("\nDias: ") + valor2 +
                                      QStringLiteral("\nFim")));
    // The text after the value keeps its own formatting: "Fim" is not bold or italic.
    const QTextCursor fim = doc.find(QStringLiteral("Fim"));
    ASSERT_FALSE(fim.isNull());
    EXPECT_FALSE(fim.charFormat().fontWeight() > QFont::Normal);
    EXPECT_FALSE(fim.charFormat().fontItalic());
    // A line break in a value is a paragraph of the document.
    QTextDocument doc2;
    text::rtfToDocument(preenche(corpo, {QStringLiteral("linha1\r\nlinha2"), QString()}), &doc2);
    EXPECT_EQ(s(doc2.toPlainText()), "Paciente: linha1\nlinha2\nDias: <%dias%>\nFim");
}

}  // namespace
