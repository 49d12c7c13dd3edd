/*
 * Exercises the RTF conversion in both directions on small literal samples. RTF strings go through
 * plainTextOf or rtfToDocument, and the loaded QTextDocument is flattened to a short string by
 * describe (alignment and character formats) or listsOf (list membership), so a whole document is
 * compared in one expectation. The round-trip tests build a document with a cursor, write it with
 * documentToRtf, load the result into a second document and compare the two flattened forms.
 * Margins, indents and font families do not appear in those forms and are checked separately where
 * they matter.
 */
#include "platform/text/Rtf.h"
#include "tests/support/StdString.h"

#include <gtest/gtest.h>

#include <QtCore/QStringDecoder>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

namespace {

using tav::test::s;
// Test literals are UTF-8 while the text functions take UTF-16, so each accented or RTF literal
// passes through here.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// One line per block: alignment, then each fragment as [flags|text]. Sizes
// equal to `omitSize` are not shown.
std::string describe(const QTextDocument& doc, qreal omitSize = 0)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Anything but justified, centred or right prints L, so a block with no alignment of its
        // own does too.
        out += (a & Qt::AlignJustify) ? u'J' : (a & Qt::AlignHCenter) ? u'C' : (a & Qt::AlignRight) ? u'R' : u'L';
        // Neighbouring characters with the same format share a fragment, so the brackets show
        // where formatting changes. An empty block has no fragments and prints its alignment
        // letter alone.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            QString flags;
            if (f.fontWeight() >= QFont::DemiBold)
                flags += u'b';
            if (f.fontItalic())
                flags += u'i';
            if (f.fontUnderline())
                flags += u'u';
            if (f.fontStrikeOut())
                flags += u's';
            // fontPointSize() is 0 when the format sets no size. Round-trip comparisons pass the
            // default font size as omitSize, so text with no size and text carrying that same size
            // explicitly describe alike.
            if (f.fontPointSize() > 0 && f.fontPointSize() != omitSize)
                flags += QString::number(f.fontPointSize());
            // Presence is tested rather than the colour value, because an unset foreground still
            // returns a brush with a colour. This keeps "no colour" distinct from explicit black.
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                flags += f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                flags += u'/' + f.background().color().name();
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                flags += u'^';
            out += u'[' + flags + u'|' + it.fragment().text() + u']';
        }
        out += u'\n';
    }
    return s(out);
}

// Leading CR, LF and blanks are accepted, but other text before the brace is not. A truncated
// "{\rt" and a null string both count as not RTF.
TEST(Rtf, IsRtf)
{
    EXPECT_TRUE(text::isRtf(q("{\\rtf1\\ansi x}")));
    EXPECT_TRUE(text::isRtf(q("\r\n {\\rtf1 x}")));
    EXPECT_TRUE(text::isRtf(QByteArray("{\\rtf1 x}")));
    EXPECT_FALSE(text::isRtf(q("texto {\\rtf1 x}")));
    EXPECT_FALSE(text::isRtf(q("{\\rt")));
    EXPECT_FALSE(text::isRtf(QString()));
}

TEST(Rtf, PlainTextOf)
{
    const struct
    {
        const char* nome;
        const char* rtf;
        // Expected text in UTF-8. A \par just before the end opens no paragraph, so "a\par" gives
        // "a" and "b\par\par" gives "b" plus one "\n". In the \bin3 case the three raw bytes "}{x"
        // must not be counted as braces; the next "}" closes the picture and "b" is text again.
        const char* plano;
    } casos[] = {
        {"PlainStaysPlain", "a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"ParagraphsLinesTabs", "{\\rtf1 um\\par dois\\line tr\\u234?s\\tab quatro}", "um\ndois\ntrês\tquatro"},
        {"FinalParDoesNotOpenAParagraph", "{\\rtf1 a\\par}", "a"},
        {"EmptyParagraphsKept", "{\\rtf1 a\\par\\par b\\par\\par}", "a\n\nb\n"},
        {"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", "a\nb"},
        {"SourceLineBreaksIgnored", "{\\rtf1 a\r\nb\r\n}", "ab"},
        {"OneSpaceEndsAControlWord", "{\\rtf1\\b  x\\b0   y}", " x  y"},
        {"ParameterEndsAtNonDigit", "{\\rtf1\\fs24x}", "x"},
        {"EscapedSymbols", "{\\rtf1 \\{a\\}\\\\b\\~c\\_d}", "{a}\\b\u00a0c\u2011d"},
        {"HexInCp1252", "{\\rtf1\\ansi\\ansicpg1252 a\\'e7\\'e3o \\'80 \\'93x\\'94}", "ação € “x”"},
        {"UnicodeSkipsOneByDefault", "{\\rtf1 \\u937?\\u8364\\'80!}", "Ω€!"},
        {"UcTwoSkipsTwo", "{\\rtf1\\uc2\\u937??x}", "Ωx"},
        {"UcZeroSkipsNothing", "{\\rtf1\\uc0\\u937 x}", "Ωx"},
        {"UcIsScopedToItsGroup", "{\\rtf1{\\uc2\\u937??}\\u937?x}", "ΩΩx"},
        {"SkipStopsAtGroupEnd", "{\\rtf1\\uc3{\\u937?}x}", "Ωx"},
        {"NegativeUnicodeAndSurrogates", "{\\rtf1\\u-3?\\u-10179?\\u-8704?}", "\ufffd\U0001F600"},
        {"TablesSkipped",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Courier{\\*\\falt Cour};}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
         "{\\info{\\title T\\'edtulo}{\\author Eu}}{\\*\\generator Msftedit 5.41;}texto}",
         "texto"},
        {"StarDestinationSkipped", "{\\rtf1 a{\\*\\bkmkstart x}b{\\*\\unknown {nested} c}d}", "abd"},
        {"FieldShowsItsResult",
         "{\\rtf1 ver {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt site}} fim}", "ver site fim"},
        {"PictWithBinarySkipped", "{\\rtf1 a{\\pict\\wmetafile8 0a0b\\bin3 }{x}b}", "ab"},
        {"TableCellsAndRows", "{\\rtf1\\trowd\\intbl A\\cell B\\cell\\row fim}", "A\tB\t\nfim"},
        {"NamedPunctuation", "{\\rtf1\\ldblquote x\\rdblquote\\emdash\\bullet}", "“x”—•"},
        {"TextAfterDocumentIgnored", "{\\rtf1 a}resto", "a"},
    };
    // The case name is printed on failure, since one loop runs the whole table and the line number
    // alone would not identify the entry.
    for (const auto& c : casos)
        EXPECT_EQ(s(text::plainTextOf(q(c.rtf))), c.plano) << c.nome;
}

TEST(Rtf, RichEditOutputReadsAsPlainText)
{
    // As a Windows rich-text control saves a two-paragraph evolution.
    const char* rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Paciente refere dor\\par\r\n"
        "\\cf1\\b Conduta:\\cf0\\b0  analg\\'e9sico\\par\r\n}\r\n";
    EXPECT_EQ(s(text::plainTextOf(q(rtf))), "Paciente refere dor\nConduta: analgésico");

    QTextDocument doc;
    text::rtfToDocument(q(rtf), &doc);
    // \fs counts half points, so \fs20 shows as 10. \cf1 is the blue entry because the empty entry
    // before the first semicolon is number 0, and \cf0 returns to no colour at all. Of the two
    // spaces after \b0, one ends the control word and the other belongs to the text.
    EXPECT_EQ(describe(doc), "L[10|Paciente refere dor]\nL[b10#0000ff|Conduta:][10| analgésico]\n");
    // \f0 appears only in the first paragraph; font and size carry over \par, so the second one
    // must still resolve to Arial through the font table.
    EXPECT_EQ(doc.begin().next().begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{QStringLiteral("Arial")});
}

TEST(Rtf, CharacterAndParagraphFormats)
{
    const char* rtf =
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
        "\\pard\\qc Normal {\\b negrito}{\\i it\\'e1lico}\\ul sub\\ulnone  {\\fs40 grande}"
        "\\cf1 verm\\cf0{\\highlight2 fundo}{\\strike x}{\\super 2}\\par"
        "\\pard\\qr direita\\par\\qj just\\par\\pard\\li720\\fi-360 recuo\\par"
        "{\\b\\i\\ul tudo\\plain  nada}}";
    QTextDocument doc;
    text::rtfToDocument(q(rtf), &doc);
    EXPECT_EQ(describe(doc),
              "C[|Normal ][b|negrito][i|itálico][u|sub][| ][20|grande][#ff0000|verm][/#008000|fundo][s|x][^|2]\n"
              "R[|direita]\n"
              "J[|just]\n"
              "L[|recuo]\n"
              "L[biu|tudo][| nada]\n");
    // Block numbers start at 0, so this is the "recuo" paragraph. RTF measures in twentieths of a
    // point: 720 / 20 = 36 and -360 / 20 = -18, a hanging first line.
    const QTextBlockFormat recuo = doc.findBlockByNumber(3).blockFormat();
    EXPECT_DOUBLE_EQ(recuo.leftMargin(), 36.0);
    EXPECT_DOUBLE_EQ(recuo.textIndent(), -18.0);
}

TEST(Rtf, PlainTextLoadsAsPlainText)
{
    QTextDocument doc;
    // An opening brace alone does not make RTF, so the braces must stay in the text. CR LF counts
    // as one break, giving two blocks rather than three.
    text::rtfToDocument(q("{não é rtf}\r\nlinha 2"), &doc);
    EXPECT_EQ(s(doc.toPlainText()), "{não é rtf}\nlinha 2");
    EXPECT_EQ(doc.blockCount(), 2);
}

TEST(Rtf, ByteInput)
{
    QTextDocument doc;
    // Raw bytes above 127 in an RTF text are in its code page.
    text::rtfToDocument(QByteArray("{\\rtf1\\ansi a\xe7\xe3o \\'80}"), &doc);
    // No \ansicpg is given here, so cp1252 applies to the raw bytes as well as to \'80, which is
    // the euro sign there.
    EXPECT_EQ(s(doc.toPlainText()), "ação €");
    text::rtfToDocument(QByteArray("a\xc3\xa7\xc3\xa3o"), &doc);
    EXPECT_EQ(s(doc.toPlainText()), "ação");
    // 0xE7 opens a multi-byte UTF-8 sequence but 0xE3 cannot continue one, so the bytes are not
    // valid UTF-8 and are read as cp1252, where 0x80 is the euro sign.
    text::rtfToDocument(QByteArray("a\xe7\xe3o\r\n\x80"), &doc);
    EXPECT_EQ(s(doc.toPlainText()), "ação\n€");
}

TEST(Rtf, OtherAnsiCodePage)
{
    // Qt itself converts only a few encodings; others such as windows-1251 depend on how it was
    // built, so the test is skipped where the decoder is absent.
    if (!QStringDecoder("windows-1251").isValid())
        GTEST_SKIP() << "no windows-1251 decoder in this Qt";
    EXPECT_EQ(s(text::plainTextOf(q("{\\rtf1\\ansi\\ansicpg1251 \\'e4\\'e0}"))), "да");
}

TEST(Rtf, LoadingReplacesContentsAndLeavesNoUndo)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("antigo"));
    text::rtfToDocument(q("{\\rtf1 novo}"), &doc);
    EXPECT_EQ(s(doc.toPlainText()), "novo");
    // A load must not be something the user can undo back to the old contents, nor mark the
    // document as edited.
    EXPECT_FALSE(doc.isUndoAvailable());
    EXPECT_FALSE(doc.isModified());
}

// The list of each block: "-" none, else the style ("disc", "decimal"), its
// level and the list's number in the document (1 for the first list).
std::string listsOf(const QTextDocument& doc)
{
    // Lists in order of first appearance; a list's position here plus one is the number printed
    // after "#".
    std::vector<const QTextList*> seen;
    std::string out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* l = b.textList();
        if (!l) {
            out += "- ";
            continue;
        }
        // Lists are matched by pointer, not by format, so two separate lists with the same style
        // and level get different numbers. This is what reveals a list split in two on loading.
        auto it = std::find(seen.begin(), seen.end(), l);
        if (it == seen.end())
            it = seen.insert(seen.end(), l);
        out += l->format().style() == QTextListFormat::ListDisc ? "disc" : l->format().style() == QTextListFormat::ListDecimal ? "decimal" : "other";
        // Each entry ends in a space, so the expected strings need their trailing space too.
        out += std::to_string(l->format().indent()) + "#" + std::to_string(it - seen.begin() + 1) + " ";
    }
    return out;
}

TEST(Rtf, ParagraphNumberingReadsAsLists)
{
    const struct
    {
        const char* nome;
        const char* rtf;
        // Expected listsOf output. In the first case the second paragraph has only \pntext and no
        // \pn, yet must join list 1. In the second, \li720 is level 1 and \li1440 level 2, while a
        // paragraph without \li is still level 1.
        const char* listas;
    } casos[] = {
        // A Windows rich-text control's bullets: the numbering stays in force until \pard.
        {"RichEditBullets",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
         "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 um\\par"
         "{\\pntext\\f1\\'B7\\tab}dois\\par\\pard depois\\par}",
         "disc1#1 disc1#1 - "},
        {"NumberedThenBulleted",
         "{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\li720 a\\par"
         "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\li1440 b\\par}",
         "decimal1#1 disc2#2 "},
        {"NewerListsAsBullets", "{\\rtf1\\pard{\\listtext\\'b7\\tab}\\ls1\\ilvl0\\li720 x\\par\\pard y}", "disc1#1 - "},
        {"PnWithoutStar", "{\\rtf1{\\pn\\pnlvlblt}a\\par}", "disc1#1 "},
    };
    for (const auto& c : casos) {
        QTextDocument doc;
        text::rtfToDocument(q(c.rtf), &doc);
        EXPECT_EQ(listsOf(doc), c.listas) << c.nome;
        // The numbering's own text is not the document's.
        EXPECT_FALSE(doc.toPlainText().contains(QChar(0xB7))) << c.nome;
        // plainTextOf is checked as well as the loaded document, because both must drop the bullet
        // held in \pntext, \listtext or \pntxtb.
        EXPECT_FALSE(text::plainTextOf(q(c.rtf)).contains(QChar(0xB7))) << c.nome;
    }
    EXPECT_EQ(s(text::plainTextOf(q(casos[0].rtf))), "um\ndois\ndepois");
}

TEST(Rtf, ListsRoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    c.insertText(q("Queixa: "), negrito);
    // The empty format is passed explicitly because insertText without one takes the format at the
    // cursor, here the bold of "Queixa: ".
    c.insertText(q("dor"), QTextCharFormat());
    c.insertBlock();
    QTextListFormat marcas;
    marcas.setStyle(QTextListFormat::ListDisc);
    c.createList(marcas);
    c.insertText(q("febre"));
    // insertBlock without a format copies the current block's, list membership included, so
    // "tosse" becomes the second item of the same list.
    c.insertBlock();
    c.insertText(q("tosse"), negrito);
    // An empty block format takes the new paragraph out of the bulleted list before the numbered
    // one is created.
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numeros;
    numeros.setStyle(QTextListFormat::ListDecimal);
    numeros.setIndent(2);
    c.createList(numeros);
    c.insertText(q("um"));
    c.insertBlock();
    c.insertText(q("dois"));
    c.insertBlock(QTextBlockFormat());
    c.insertText(q("fim"));
    // Confirms the list structure built above first; if it were wrong, comparing the copy with it
    // would prove nothing.
    ASSERT_EQ(listsOf(doc), "- disc1#1 disc1#1 decimal2#2 decimal2#2 - ");

    const QString rtf = text::documentToRtf(&doc);
    EXPECT_TRUE(rtf.contains(q("{\\f1\\fnil\\fcharset2 Symbol;}"))) << s(rtf);
    // The numbering is also written as literal text for readers that ignore \pn; "dois" is the
    // second item, hence "2.".
    EXPECT_TRUE(rtf.contains(q("{\\pntext\\f0 2.\\tab}"))) << s(rtf);
    QTextDocument lido;
    text::rtfToDocument(rtf, &lido);
    EXPECT_EQ(listsOf(lido), listsOf(doc));
    const qreal padrao = doc.defaultFont().pointSizeF();
    EXPECT_EQ(describe(lido, padrao), describe(doc, padrao));
    // Writing the loaded copy must reproduce the same RTF, so repeated loading and saving does not
    // make a stored text drift.
    EXPECT_EQ(s(text::documentToRtf(&lido)), s(rtf));
    EXPECT_EQ(s(text::plainTextOf(rtf)), "Queixa: dor\nfebre\ntosse\num\ndois\nfim");
}

// Holds a document covering the writer's main features: alignments, styles, colours, a second
// font, a margin, and characters that need escaping. It is rebuilt for every test, since the
// framework creates a new fixture object each time.
class RtfRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QTextCursor c(&m_doc);
        QTextBlockFormat centro;
        centro.setAlignment(Qt::AlignHCenter);
        // A new document already has one empty block, so the first paragraph is formatted in
        // place; insertBlock would leave an empty one before it.
        c.setBlockFormat(centro);
        QTextCharFormat negrito;
        negrito.setFontWeight(QFont::Bold);
        c.insertText(q("Evolução "), negrito);
        QTextCharFormat italico;
        italico.setFontItalic(true);
        italico.setFontUnderline(true);
        c.insertText(q("médica {chaves} \\ barra"), italico);

        QTextBlockFormat direita;
        direita.setAlignment(Qt::AlignRight);
        c.insertBlock(direita);
        QTextCharFormat cor;
        cor.setForeground(QColor(200, 10, 30));
        cor.setFontPointSize(16);
        cor.setFontFamilies({QStringLiteral("Courier New")});
        // Three encodings in one run: Ω is outside cp1252, the emoji needs two UTF-16 units, and €
        // is a cp1252 byte above 127.
        c.insertText(q("Ω e 😀 e €"), cor);
        QTextCharFormat riscado;
        riscado.setFontStrikeOut(true);
        riscado.setBackground(QColor(255, 255, 0));
        // The line separator breaks the line inside the paragraph, so "linha" stays in the same
        // block as "fim".
        c.insertText(q("\tfim") + QChar(QChar::LineSeparator) + q("linha"), riscado);

        QTextBlockFormat justo;
        justo.setAlignment(Qt::AlignJustify);
        justo.setLeftMargin(18);
        c.insertBlock(justo);
        c.insertText(q("justificado"), QTextCharFormat());
        c.insertBlock(QTextBlockFormat());  // a final empty paragraph
    }

    QTextDocument m_doc;
};

TEST_F(RtfRoundTrip, WritesAnsiRtfWithTables)
{
    const QString rtf = text::documentToRtf(&m_doc);
    EXPECT_TRUE(rtf.startsWith(q("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0"))) << s(rtf);
    EXPECT_TRUE(rtf.contains(q("Courier New;}"))) << s(rtf);
    // The empty first entry is colour 0, the automatic one, so the document's own colours are
    // numbered from 1.
    EXPECT_TRUE(rtf.contains(q("{\\colortbl ;\\red200\\green10\\blue30;"))) << s(rtf);
    EXPECT_TRUE(rtf.contains(q("Evolu\\'e7\\'e3o"))) << s(rtf);
    EXPECT_TRUE(rtf.contains(q("\\u937?"))) << s(rtf);
    EXPECT_TRUE(rtf.contains(q("\\u-10179?\\u-8704?"))) << s(rtf);  // 😀 as two UTF-16 units
    EXPECT_TRUE(rtf.contains(q("\\'80"))) << s(rtf);
    EXPECT_TRUE(rtf.contains(q("\\{chaves\\} \\\\ barra"))) << s(rtf);
    // The output must be pure ASCII, with everything else escaped, so that it survives any later
    // conversion to bytes.
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << s(rtf);
    EXPECT_TRUE(rtf.endsWith(q("}\r\n")));
}

TEST_F(RtfRoundTrip, ReadsBackTheSameDocument)
{
    QTextDocument lido;
    text::rtfToDocument(text::documentToRtf(&m_doc), &lido);
    const qreal padrao = m_doc.defaultFont().pointSizeF();
    EXPECT_EQ(describe(lido, padrao), describe(m_doc, padrao));
    // toRawText keeps paragraph and line separators as different characters, where toPlainText
    // turns both into "\n". It therefore also catches a line break read back as a paragraph, or a
    // lost final empty paragraph.
    EXPECT_EQ(s(lido.toRawText()), s(m_doc.toRawText()));
    EXPECT_DOUBLE_EQ(lido.findBlockByNumber(2).blockFormat().leftMargin(), 18.0);
    EXPECT_EQ(lido.findBlockByNumber(1).begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{QStringLiteral("Courier New")});
    // Written twice, the same text.
    EXPECT_EQ(s(text::documentToRtf(&lido)), s(text::documentToRtf(&m_doc)));
}

TEST_F(RtfRoundTrip, BytesOfTheTextReadBack)
{
    QTextDocument lido;
    // toLatin1 loses nothing here because the written RTF is ASCII only. The call goes through the
    // byte overload, which must give the same text as the string one.
    text::rtfToDocument(text::documentToRtf(&m_doc).toLatin1(), &lido);
    EXPECT_EQ(s(lido.toRawText()), s(m_doc.toRawText()));
}

}  // namespace
