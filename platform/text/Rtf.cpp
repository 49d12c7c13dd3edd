/*
 * Converts between RTF text and Qt rich text, and extracts plain text from RTF. On input a reader
 * walks the source once, keeps the formatting state on a stack that follows the braces, fills the
 * font and colour tables, and hands runs of text and paragraph ends to a sink, which builds either
 * a plain string or a document. On output a writer goes through the document's blocks and
 * fragments, and puts the header together last, because the fonts and colours it lists are
 * collected while the body is written. Input that does not start as RTF is taken as plain text
 * with its line ends normalized.
 */
#include "platform/text/Rtf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QStringDecoder>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QTextBlock>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextListFormat>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace text {
namespace {

// Bytes 0x80-0x9F of cp1252; the other bytes are the same as in Latin-1. The
// five unassigned bytes map to the control characters of the same value, as
// Windows does.
constexpr char16_t kCp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar fromCp1252(uchar b)
{
    // Byte 0x93 has index 0x13 (19) in the table and gives U+201C; byte 0xE9 is outside the
    // table's range and is already U+00E9.
    return (b >= 0x80 && b < 0xA0) ? QChar(kCp1252[b - 0x80]) : QChar(b);
}

// The cp1252 byte of the character, or -1 when cp1252 has none.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x100)
        for (int i = 0; i < 32; ++i)
            if (kCp1252[i] == c)
                return 0x80 + i;
    return -1;
}

QString decodeCp1252(QByteArrayView bytes)
{
    QString s;
    s.reserve(bytes.size());
    // The cast to uchar matters where char is signed: byte 0x80 would otherwise arrive as a
    // negative number and miss the table.
    for (const char b : bytes)
        s += fromCp1252(uchar(b));
    return s;
}

bool startsAsRtf(QStringView s)
{
    qsizetype i = 0;
    // Skips leading blanks and control characters up to and including the space. Empty or
    // all-blank text ends the loop at its size and is not RTF.
    while (i < s.size() && s[i].unicode() <= ' ')
        ++i;
    return s.mid(i).startsWith(u"{\\rtf");
}

QString normalizedPlain(QString s)
{
    // The pairs must go first: replacing lone \r before them would turn "a\r\nb" into "a\n\nb",
    // with an empty line in between.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// ---------------------------------------------------------------- reader

struct CharProps
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 0;  // 0: the document's default size
    int font = -1;       // font table number; -1: \deff
    int color = 0;       // colour table index; 0: automatic
    int background = 0;
    int vertical = 0;    // 1 superscript, -1 subscript
    // put() compares with this to decide whether a character continues the current run, so a new
    // field takes part in splitting runs by itself.
    bool operator==(const CharProps&) const = default;
};

enum class Align { Left, Center, Right, Justify };

// Paragraph numbering: a bulleted or numbered paragraph.
enum class ListKind { None, Bullet, Decimal };

// The values collected for the paragraph being read. \pard resets all of them, the list kind
// included, so numbering has to come after \pard to have an effect.
struct ParaProps
{
    Align align = Align::Left;
    int left = 0;  // indents in twips
    int right = 0;
    int first = 0;
    ListKind list = ListKind::None;
};

// Pn: the numbering of the paragraph ({\*\pn ...}), whose kind goes to the
// paragraph of the enclosing group when the group ends.
enum class Dest { Text, Skip, FontTable, ColorTable, Pn };

// What a brace group inherits and gives back: the whole struct is copied at '{' and restored at
// '}'. A setting that must end with its group belongs here; one that must outlive it belongs in
// Reader.
struct GroupState
{
    CharProps chr;
    ParaProps para;
    int uc = 1;  // characters that stand in for each \uN
    Dest dest = Dest::Text;
    // Meaningful only while dest is Pn; the reader copies it to the enclosing group's paragraph at
    // the closing brace.
    ListKind pn = ListKind::None;
};

// Twips of indent per list level, as the writer puts them.
constexpr int kRtfListIndentTwips = 720;

// Filled by Reader and looked up by DocumentSink each time a run arrives, so a table has an effect
// only on text that comes after it.
struct Tables
{
    QHash<int, QString> fonts;
    std::vector<QColor> colors;  // index 0 is normally the "automatic" entry
};

// Receives the text of the document as the reader finds it.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void text(const QString& s, const CharProps& p) = 0;
    // Ends the current paragraph, whose properties are given.
    virtual void paragraph(const ParaProps& p) = 0;
    // The properties of the last paragraph; nothing follows.
    virtual void finish(const ParaProps& p) = 0;
};

// Paragraph ends become newlines and finish() adds none, so "a\par b\par" gives "a\nb" without a
// trailing newline.
class PlainSink final : public Sink
{
public:
    QString result;
    void text(const QString& s, const CharProps&) override
    {
        QString t = s;
        t.replace(QChar::LineSeparator, u'\n');
        result += t;
    }
    void paragraph(const ParaProps&) override { result += u'\n'; }
    void finish(const ParaProps&) override {}
};

class DocumentSink final : public Sink
{
public:
    // Keeps a reference to the tables, not a copy: they are still empty at this point and fill up
    // while the reader runs. They must outlive the sink.
    DocumentSink(QTextDocument* doc, const Tables& tables) : m_cursor(doc), m_tables(tables) {}

    void text(const QString& s, const CharProps& p) override { m_cursor.insertText(s, charFormat(p)); }
    void paragraph(const ParaProps& p) override
    {
        // The format goes to the block that is ending, because RTF properties are final only at
        // the paragraph mark. The new block gets empty formats so that it does not inherit this
        // one's alignment, indents or list.
        setFormat(p);
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    void finish(const ParaProps& p) override { setFormat(p); }

private:
    QColor color(int index) const
    {
        // Index 0, negative numbers and numbers past the table give an invalid colour, for which
        // charFormat sets no brush.
        if (index <= 0 || index >= int(m_tables.colors.size()))
            return {};
        return m_tables.colors[size_t(index)];
    }

    QTextCharFormat charFormat(const CharProps& p) const
    {
        // Only what differs from the defaults is set, so that the rest keeps following the
        // document's own font and colours.
        QTextCharFormat f;
        if (p.bold)
            f.setFontWeight(QFont::Bold);
        if (p.italic)
            f.setFontItalic(true);
        if (p.underline)
            f.setFontUnderline(true);
        if (p.strike)
            f.setFontStrikeOut(true);
        // Sizes are in half points: \fs21 gives 10.5 pt.
        if (p.halfPoints > 0)
            f.setFontPointSize(p.halfPoints / 2.0);
        // Text without a font of its own keeps the document's default font.
        const auto font = p.font >= 0 ? m_tables.fonts.constFind(p.font) : m_tables.fonts.constEnd();
        // A font number that is missing from the table is treated like no number at all.
        if (font != m_tables.fonts.constEnd())
            f.setFontFamilies(QStringList{*font});
        if (const QColor c = color(p.color); c.isValid())
            f.setForeground(c);
        if (const QColor c = color(p.background); c.isValid())
            f.setBackground(c);
        if (p.vertical > 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.vertical < 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return f;
    }

    // The block's format, and its place in a list: consecutive paragraphs of
    // one kind and level make one list.
    void setFormat(const ParaProps& p)
    {
        // This must come before the list is handled: a block's list membership is part of its
        // block format, so setting the format afterwards would take the block out of the list.
        m_cursor.setBlockFormat(blockFormat(p));
        if (p.list == ListKind::None) {
            // Forgetting the list here makes a later list paragraph start a new list instead of
            // joining one from before the ordinary text.
            m_list = nullptr;
            return;
        }
        // The level is the indent rounded to whole steps of 720 twips: 1440 gives 2, 1000 gives 1
        // (1.39 rounded), and no indent at all gives 0, which is raised to 1.
        const int level = std::max(1, int(std::lround(p.left / double(kRtfListIndentTwips))));
        const QTextListFormat::Style style =
            p.list == ListKind::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        if (m_list && m_list->format().style() == style && m_list->format().indent() == level) {
            m_list->add(m_cursor.block());
            return;
        }
        QTextListFormat f;
        f.setStyle(style);
        f.setIndent(level);
        m_list = m_cursor.createList(f);
    }

    static QTextBlockFormat blockFormat(const ParaProps& p)
    {
        // Twips are divided by 20, the reverse of Writer::paragraphProps, so \li720 gives a margin
        // of 36. The two factors must change together.
        QTextBlockFormat f;
        switch (p.align) {
        case Align::Left: f.setAlignment(Qt::AlignLeft); break;
        case Align::Center: f.setAlignment(Qt::AlignHCenter); break;
        case Align::Right: f.setAlignment(Qt::AlignRight); break;
        case Align::Justify: f.setAlignment(Qt::AlignJustify); break;
        }
        // A list paragraph's indents are the list's level.
        if (p.left && p.list == ListKind::None)
            f.setLeftMargin(p.left / 20.0);
        if (p.right)
            f.setRightMargin(p.right / 20.0);
        if (p.first && p.list == ListKind::None)
            f.setTextIndent(p.first / 20.0);
        return f;
    }

    QTextCursor m_cursor;
    const Tables& m_tables;
    QTextList* m_list = nullptr;
};

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int hexValue(QChar c)
{
    // The -1 for anything that is not a hex digit, of either case, is what tells escape() that a
    // \'hh sequence is broken.
    if (isDigit(c))
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// Destinations whose text is not part of the document.
bool isSkippedDestination(QStringView w)
{
    // Names match exactly, case included. pntext and listtext hold the bullet or number as
    // ready-made text; since DocumentSink makes real lists, reading them too would show the number
    // twice.
    static constexpr QStringView names[] = {
        u"stylesheet", u"info", u"pict", u"object", u"objdata",
        u"nonshppict", u"header", u"headerl", u"headerr", u"headerf",
        u"footer", u"footerl", u"footerr", u"footerf", u"footnote",
        u"ftnsep", u"ftnsepc", u"aftnsep", u"aftnsepc", u"fldinst",
        u"listtable", u"listoverridetable", u"revtbl", u"rsidtbl",
        u"filetbl", u"pgdsctbl", u"themedata", u"colorschememapping",
        u"latentstyles", u"datastore", u"xmlnstbl", u"generator",
        u"template", u"xe", u"tc", u"bkmkstart", u"bkmkend",
        u"docvar", u"userprops", u"mmathPr", u"pntext", u"listtext",
        u"pntxta", u"pntxtb"};
    return std::find(std::begin(names), std::end(names), w) != std::end(names);
}

// A single pass over the source. m_st is the state of the innermost open group and m_stack holds
// those of the groups around it. Decoded characters end up in put(), which sends them to the font
// table, the colour table or the current run according to m_st.dest. Bytes and runs are buffered,
// so both buffers must be flushed before the state they depend on changes.
class Reader
{
public:
    Reader(Sink& sink, Tables& tables) : m_sink(sink), m_tables(tables) {}

    // With bytesInCodePage, characters 0x80-0xFF of the source are bytes of
    // the ANSI code page (a byte array read as Latin-1).
    void run(QStringView src, bool bytesInCodePage)
    {
        // Anything before the first brace is ignored. Without a brace the loop does not run, but
        // the sink still gets its finish().
        qsizetype i = src.indexOf(u'{');
        if (i < 0)
            i = src.size();
        const qsizetype n = src.size();
        while (i < n) {
            const QChar c = src[i];
            if (c == u'{') {
                // Bytes waiting for decoding belong to the state before the brace, so they go out
                // before the state is pushed or restored.
                flushBytes();
                m_stack.push_back(m_st);
                m_skipChars = 0;
                ++i;
            } else if (c == u'}') {
                flushBytes();
                // A font entry may end with its group instead of a semicolon. If the semicolon was
                // there, the name is already empty and this does nothing.
                if (m_st.dest == Dest::FontTable)
                    commitFont();
                m_skipChars = 0;
                ++i;
                if (m_stack.empty())
                    break;
                // Both values are taken before the pop, which overwrites m_st with the enclosing
                // group's state.
                const bool numbering = m_st.dest == Dest::Pn;
                const ListKind kind = m_st.pn;
                m_st = m_stack.back();
                m_stack.pop_back();
                // Only the outermost numbering group hands its kind on. A group nested in it
                // returns to a state that is itself Pn, which has no paragraph to number.
                if (numbering && m_st.dest != Dest::Pn)
                    m_st.para.list = kind;
                if (m_stack.empty())
                    break;  // end of the document's group
            } else if (c == u'\\') {
                i = escape(src, i);
            } else if (c == u'\r' || c == u'\n') {
                // Line ends in the source are only wrapping, not text. They also leave the
                // gathered bytes alone, so a two-byte character may be split over two lines.
                ++i;
            } else {
                if (bytesInCodePage && c.unicode() >= 0x80 && c.unicode() <= 0xFF) {
                    byte(uchar(c.unicode()));
                } else {
                    flushBytes();
                    // Other control characters are dropped; a raw tab counts as text.
                    if (c.unicode() >= 0x20 || c == u'\t')
                        character(c);
                }
                ++i;
            }
        }
        // The order matters: decoding the last bytes can still add to the run, and the run must
        // reach the sink before finish().
        flushBytes();
        flushRun();
        // If a mark is still held back, the last paragraph is the one it ended, so the properties
        // saved with the mark apply.
        m_sink.finish(m_pendingPar ? m_pendingParProps : m_st.para);
    }

private:
    // Reads the control word or symbol at src[i] (a backslash); returns the
    // position after it.
    qsizetype escape(QStringView src, qsizetype i)
    {
        // Each path returns a position beyond i, which is what keeps run() moving forward. A lone
        // backslash at the end of the source finishes the input.
        const qsizetype n = src.size();
        if (i + 1 >= n)
            return n;
        const QChar d = src[i + 1];
        if (d == u'\'') {
            const int hi = i + 2 < n ? hexValue(src[i + 2]) : -1;
            const int lo = i + 3 < n ? hexValue(src[i + 3]) : -1;
            // With a missing or bad hex digit only the \' is consumed and the rest is read as
            // text: \'4g gives "4g".
            if (hi < 0 || lo < 0)
                return std::min(n, i + 2);
            // \'e9 gives 14 * 16 + 9 = 233. The byte is only gathered here, without a flush, so
            // that the lead and trail bytes of a two-byte character are decoded together.
            byte(uchar(hi * 16 + lo));
            return i + 4;
        }
        // Whatever follows may change the destination, the character format or the code page, so
        // the earlier bytes are decoded under the old state.
        flushBytes();
        if (!isAsciiLetter(d)) {
            symbol(d);
            return i + 2;
        }
        qsizetype j = i + 1;
        while (j < n && isAsciiLetter(src[j]))
            ++j;
        const QStringView word = src.mid(i + 1, j - i - 1);
        bool hasParam = false;
        bool negative = false;
        qint64 value = 0;
        // A minus sign belongs to the parameter only when a digit follows; otherwise it is left as
        // text.
        if (j + 1 < n && src[j] == u'-' && isDigit(src[j + 1])) {
            negative = true;
            ++j;
        }
        while (j < n && isDigit(src[j])) {
            hasParam = true;
            // Further digits are consumed but no longer counted. The largest value is 99999999 *
            // 10 + 9 = 999999999, which fits an int with either sign.
            if (value < 100000000)
                value = value * 10 + (src[j].unicode() - '0');
            ++j;
        }
        // Exactly one space ends a control word and is part of it; a second space is text.
        if (j < n && src[j] == u' ')
            ++j;
        const int param = int(negative ? -value : value);
        if (word == u"bin") {
            // Binary data: its bytes are not RTF and may hold braces.
            return std::min(n, j + std::max(0, param));
        }
        controlWord(word, hasParam, param);
        return j;
    }

    bool skipsOne()
    {
        if (m_skipChars <= 0)
            return false;
        --m_skipChars;
        return true;
    }

    void symbol(QChar d)
    {
        if (d == u'*') {
            // Optional destination: none of them carries text of the document;
            // the paragraph numbering ({\*\pn}) is read for its kind.
            if (m_st.dest != Dest::Skip)
                m_starPending = true;
            m_st.dest = Dest::Skip;
            return;
        }
        if (m_st.dest == Dest::Skip || skipsOne())
            return;
        switch (d.unicode()) {
        case '\\':
        case '{':
        case '}': character(d); break;
        case '~': character(QChar(0x00A0)); break;
        case '_': character(QChar(0x2011)); break;
        // A backslash at the end of a source line means the same as \par.
        case '\r':
        case '\n': paragraphBreak(); break;
        default: break;  // \- optional hyphen, \| \: index marks
        }
    }

    void controlWord(QStringView w, bool hasParam, int param)
    {
        // The exchange clears the flag whatever the word is, so only the first control word after
        // \* can turn the skipped group into paragraph numbering.
        if (std::exchange(m_starPending, false) && w == u"pn") {
            m_st.dest = Dest::Pn;
            // A numbering group that names no kind counts as bulleted.
            m_st.pn = ListKind::Bullet;
            return;
        }
        if (m_st.dest == Dest::Skip)
            return;
        // Only the kind is of interest here. A later word overrides an earlier one, and nested
        // texts such as pntxtb are skipped as destinations of their own.
        if (m_st.dest == Dest::Pn) {
            if (w == u"pnlvlblt")
                m_st.pn = ListKind::Bullet;
            else if (w == u"pnlvlbody" || w == u"pndec" || w == u"pnlcltr" || w == u"pnucltr" || w == u"pnlcrm" ||
                     w == u"pnucrm")
                m_st.pn = ListKind::Decimal;
            else if (isSkippedDestination(w))
                m_st.dest = Dest::Skip;
            return;
        }
        if (w == u"u") {
            if (skipsOne())
                return;
            character(QChar(char16_t(param < 0 ? param + 65536 : param)));
            m_skipChars = m_st.uc;
            return;
        }
        if (skipsOne())
            return;
        // A toggle without a number switches on, and 0 switches off: \b is bold, \b0 is not.
        const bool on = !hasParam || param != 0;
        CharProps& chr = m_st.chr;
        ParaProps& para = m_st.para;

        if (m_st.dest == Dest::FontTable) {
            if (w == u"f") {
                // Saves the previous entry in case it had no semicolon, before the number changes
                // under it.
                commitFont();
                m_fontNumber = param;
            }
            return;
        }
        if (m_st.dest == Dest::ColorTable) {
            if (w == u"red")
                m_red = param;
            else if (w == u"green")
                m_green = param;
            else if (w == u"blue")
                m_blue = param;
            return;
        }

        if (w == u"par" || w == u"sect" || w == u"page" || w == u"row" || w == u"nestrow")
            paragraphBreak();
        else if (w == u"line")
            character(QChar::LineSeparator);
        else if (w == u"tab" || w == u"cell" || w == u"nestcell")
            character(u'\t');
        else if (w == u"uc")
            m_st.uc = std::max(0, param);
        else if (w == u"plain")
            chr = CharProps{};
        else if (w == u"pard")
            para = ParaProps{};
        else if (w == u"pn") {
            m_st.dest = Dest::Pn;
            m_st.pn = ListKind::Bullet;
        } else if (w == u"ls") {
            // A list of the newer kind, whose table is not read: a bullet.
            if (param > 0 && para.list == ListKind::None)
                para.list = ListKind::Bullet;
        }
        else if (w == u"b")
            chr.bold = on;
        else if (w == u"i")
            chr.italic = on;
        else if (w == u"strike")
            chr.strike = on;
        else if (w == u"ulnone")
            chr.underline = false;
        else if (w.startsWith(u"ul") && w != u"ulc")
            chr.underline = on;
        else if (w == u"fs")
            chr.halfPoints = hasParam ? param : 24;
        else if (w == u"f")
            chr.font = param;
        else if (w == u"cf")
            chr.color = param;
        else if (w == u"highlight" || w == u"cb" || w == u"chcbpat")
            chr.background = param;
        else if (w == u"super")
            chr.vertical = 1;
        else if (w == u"sub")
            chr.vertical = -1;
        else if (w == u"nosupersub")
            chr.vertical = 0;
        else if (w == u"ql")
            para.align = Align::Left;
        else if (w == u"qc")
            para.align = Align::Center;
        else if (w == u"qr")
            para.align = Align::Right;
        else if (w == u"qj")
            para.align = Align::Justify;
        else if (w == u"li")
            para.left = param;
        else if (w == u"ri")
            para.right = param;
        else if (w == u"fi")
            para.first = param;
        else if (w == u"ansicpg")
            setCodePage(param);
        else if (w == u"emdash")
            character(QChar(0x2014));
        else if (w == u"endash")
            character(QChar(0x2013));
        else if (w == u"bullet")
            character(QChar(0x2022));
        else if (w == u"lquote")
            character(QChar(0x2018));
        else if (w == u"rquote")
            character(QChar(0x2019));
        else if (w == u"ldblquote")
            character(QChar(0x201C));
        else if (w == u"rdblquote")
            character(QChar(0x201D));
        else if (w == u"emspace")
            character(QChar(0x2003));
        else if (w == u"enspace")
            character(QChar(0x2002));
        else if (w == u"qmspace")
            character(QChar(0x2005));
        else if (w == u"fonttbl")
            m_st.dest = Dest::FontTable;
        else if (w == u"colortbl") {
            m_st.dest = Dest::ColorTable;
            // -1 means "not given", which lets put() tell an empty entry from black.
            m_red = m_green = m_blue = -1;
        } else if (isSkippedDestination(w))
            m_st.dest = Dest::Skip;
    }

    void setCodePage(int cp)
    {
        // Without a decoder flushBytes() uses the built-in cp1252 table. That covers 1252 itself,
        // a missing number, and code pages for which neither name below finds a decoder. For 932
        // the names tried are windows-932 and then cp932.
        m_decoder.reset();
        if (cp == 1252 || cp <= 0)
            return;
        QStringDecoder d(QByteArray("windows-" + QByteArray::number(cp)).constData());
        if (!d.isValid())
            d = QStringDecoder(QByteArray("cp" + QByteArray::number(cp)).constData());
        if (d.isValid())
            m_decoder.emplace(std::move(d));
    }

    void byte(uchar b)
    {
        if (m_st.dest == Dest::Skip || skipsOne())
            return;
        m_bytes += char(b);
    }

    // Bytes are gathered so that a code page of two-byte characters decodes.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_bytes, {});
        const QString s = m_decoder ? QString(m_decoder->decode(bytes)) : decodeCp1252(bytes);
        for (const QChar c : s)
            put(c);
    }

    void character(QChar c)
    {
        if (skipsOne())
            return;
        put(c);
    }

    void put(QChar c)
    {
        switch (m_st.dest) {
        case Dest::Skip:
        case Dest::Pn: return;
        case Dest::FontTable:
            // The semicolon ends the entry and is not part of the name.
            if (c == u';')
                commitFont();
            else
                m_fontName += c;
            return;
        case Dest::ColorTable:
            if (c == u';') {
                // An entry without components is stored as an invalid colour, so that it keeps its
                // index: the table ";\red255;" gives "automatic" at 0 and pure red at 1, the two
                // missing components being clamped from -1 to 0.
                if (m_red < 0 && m_green < 0 && m_blue < 0)
                    m_tables.colors.emplace_back();
                else
                    m_tables.colors.emplace_back(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                                 std::clamp(m_blue, 0, 255));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Dest::Text: break;
        }
        // Text follows the held-back mark, so the old paragraph is closed now, before this
        // character enters a run. No run can be open here, because paragraphBreak() flushed it.
        if (m_pendingPar) {
            m_sink.paragraph(m_pendingParProps);
            m_pendingPar = false;
        }
        // A run has one format. The first character of a new run sets it, and a change of format
        // between two characters without text in between costs nothing.
        if (!m_run.isEmpty() && !(m_runProps == m_st.chr))
            flushRun();
        if (m_run.isEmpty())
            m_runProps = m_st.chr;
        m_run += c;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_sink.text(m_run, m_runProps);
        m_run.clear();
    }

    // A paragraph mark is held back until text follows it: the mark that ends
    // the last paragraph does not open an empty one.
    void paragraphBreak()
    {
        if (m_st.dest != Dest::Text)
            return;
        flushRun();
        // Two marks in a row mean an empty paragraph. In "a\par\par b" the second mark releases
        // the first and takes its place, and the "b" releases the second, which gives "a", an
        // empty paragraph and "b".
        if (m_pendingPar)
            m_sink.paragraph(m_pendingParProps);
        m_pendingPar = true;
        // Saved at the mark, since a \pard or \qc before the next text already belongs to the next
        // paragraph.
        m_pendingParProps = m_st.para;
    }

    void commitFont()
    {
        // The space after the last control word and any padding are not part of the name. Nothing
        // is stored until a \fN has given a number.
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty())
            m_tables.fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    // The members below, apart from m_st, are not scoped to groups: they carry on across braces
    // until something resets them.
    Sink& m_sink;
    Tables& m_tables;
    GroupState m_st;
    std::vector<GroupState> m_stack;
    int m_skipChars = 0;
    bool m_starPending = false;
    QByteArray m_bytes;
    std::optional<QStringDecoder> m_decoder;
    QString m_run;
    CharProps m_runProps;
    bool m_pendingPar = false;
    ParaProps m_pendingParProps;
    int m_fontNumber = -1;
    QString m_fontName;
    int m_red = -1, m_green = -1, m_blue = -1;
};

void load(QStringView src, bool bytesInCodePage, QTextDocument* document)
{
    // Loading is not an edit to be undone: recording is off while the text is inserted, which also
    // drops the old history, and the previous setting is put back at the end.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    // Declared before the sink, which refers to it until the end of the function.
    Tables tables;
    DocumentSink sink(document, tables);
    Reader(sink, tables).run(src, bytesInCodePage);
    document->setUndoRedoEnabled(undo);
    // Must come last, since the insertions above mark the document as modified.
    document->setModified(false);
}

void loadPlain(const QString& plain, QTextDocument* document)
{
    document->setPlainText(normalizedPlain(plain));
    document->setModified(false);
}

// ---------------------------------------------------------------- writer

constexpr QLatin1StringView kRtfSymbolFont("Symbol");

void appendEscaped(QString& out, QStringView s)
{
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        // These three are RTF syntax. The reader's symbol() turns the escaped forms back into the
        // plain characters.
        if (c == '\\' || c == '{' || c == '}') {
            out += u'\\';
            out += ch;
        } else if (c == '\t') {
            // The space ends the control word; without it a letter that follows would become part
            // of the word.
            out += u"\\tab ";
        } else if (c == QChar::LineSeparator) {
            out += u"\\line ";
        } else if (c == QChar::Nbsp) {
            out += u"\\~";
        } else if (c < 0x20 || c == QChar::ObjectReplacementCharacter) {
            // control characters and embedded objects are not written
        } else if (c < 0x80) {
            out += ch;
        } else if (const int b = toCp1252(c); b >= 0) {
            out += QStringLiteral("\\'") + QString::number(b, 16).rightJustified(2, u'0');
        } else {
            out += QStringLiteral("\\u") + QString::number(qint16(c)) + u'?';
        }
    }
}

// Serves for one run(): the font and colour lists grow as the body refers to them, and the numbers
// already written in the body are positions in these lists, so entries must not be moved or
// removed.
class Writer
{
public:
    explicit Writer(const QTextDocument* doc) : m_doc(doc)
    {
        // The document's default font takes number 0, which is what \deff0 in the header and \f0
        // in numbering() refer to.
        m_fonts << familyOf(doc->defaultFont().families().value(0, doc->defaultFont().family()));
    }

    QString run()
    {
        // The body is built first although it comes last in the output: paragraphProps() and
        // charProps() add fonts and colours that the header has to list.
        QString body;
        QString last;
        for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
            body += paragraphProps(block);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (!frag.isValid())
                    continue;
                const QString props = charProps(frag.charFormat());
                // charProps() gives a complete format that starts with \plain, so equal strings
                // need no repeat. This holds across paragraphs too, as \pard leaves the character
                // format alone.
                if (props != last) {
                    body += props;
                    last = props;
                }
                appendEscaped(body, frag.text());
            }
            // The last block gets a mark as well. The reader holds it back at the end, so reading
            // the result does not add an empty paragraph.
            body += u"\\par\r\n";
        }

        // The code page declared here must stay the one toCp1252() encodes for, or the \'hh bytes
        // would be read as other characters.
        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            // The bullet is a character of the Symbol font, whose charset is its own.
            out += QStringLiteral("{\\f") + QString::number(i) +
                   (m_fonts[i] == kRtfSymbolFont ? QStringLiteral("\\fnil\\fcharset2 ") : QStringLiteral("\\fnil\\fcharset0 "));
            appendEscaped(out, m_fonts[i]);
            out += u";}";
        }
        // The lone semicolon is the empty "automatic" entry with index 0, which is why
        // colorIndex() counts from 1.
        out += u"}\r\n{\\colortbl ;";
        for (const QColor& c : m_colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += u"}\r\n\\uc1 ";
        out += body;
        out += u"}\r\n";
        return out;
    }

private:
    static QString familyOf(QString family)
    {
        // A semicolon ends an entry of the font table, so one inside a name would cut it short.
        family.remove(u';');
        return family.isEmpty() ? QStringLiteral("Arial") : family;
    }

    int fontIndex(const QString& family)
    {
        const QString f = familyOf(family);
        qsizetype i = m_fonts.indexOf(f);
        if (i < 0) {
            m_fonts << f;
            i = m_fonts.size() - 1;
        }
        return int(i);
    }

    int colorIndex(const QColor& c)
    {
        const QColor rgb = c.toRgb();
        // rgb() leaves out the alpha, which the colour table cannot express, so colours that
        // differ only in alpha share an entry.
        for (size_t i = 0; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == rgb.rgb())
                return int(i) + 1;
        m_colors.push_back(rgb);
        // The size after the push is the new entry's number: the first colour gets 1.
        return int(m_colors.size());
    }

    // The numbering of a list paragraph as Windows rich-text controls write
    // it: the text shown by readers that do not number ({\pntext}), the
    // numbering itself ({\*\pn}) and the indents of the list's level.
    QString numbering(const QTextBlock& block)
    {
        // The block must be in a list, as the pointer is used unchecked; paragraphProps() calls
        // this only for such blocks.
        const QTextList* list = block.textList();
        const QTextListFormat lf = list->format();
        // The indent carries the level: level 2 gives \li1440, which DocumentSink::setFormat
        // divides by the same 720 to get 2 again.
        const QString indents = QStringLiteral("\\fi-360\\li") + QString::number(kRtfListIndentTwips * std::max(1, lf.indent()));
        const QTextListFormat::Style style = lf.style();
        // The three symbol styles are written as one kind of bullet, and any other style as
        // decimal numbers.
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
            style == QTextListFormat::ListSquare) {
            const QString f = QString::number(fontIndex(kRtfSymbolFont));
            return QStringLiteral("{\\pntext\\f") + f + QStringLiteral("\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf") + f +
                   QStringLiteral("\\pnindent0{\\pntxtb\\'b7}}") + indents;
        }
        // itemNumber() counts from 0, the visible numbers from 1.
        const QString n = QString::number(list->itemNumber(block) + 1);
        return QStringLiteral("{\\pntext\\f0 ") + n + QStringLiteral(".\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}") +
               indents;
    }

    QString paragraphProps(const QTextBlock& block)
    {
        const QTextBlockFormat f = block.blockFormat();
        const bool listed = block.textList() != nullptr;
        // \pard has to come first, as it would wipe out the numbering and indents written after
        // it. It also restores left alignment, so that case writes nothing below.
        QString s = QStringLiteral("\\pard");
        if (listed)
            s += numbering(block);
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            s += u"\\qj";
        else if (a & Qt::AlignHCenter)
            s += u"\\qc";
        else if (a & (Qt::AlignRight | Qt::AlignTrailing))
            s += u"\\qr";
        const auto twips = [](qreal pt) { return QString::number(qRound(pt * 20)); };
        // The test uses the rounded value, so a margin too small to make one twip is left out. For
        // a list paragraph \li and \fi already come from numbering() and must not be written
        // again.
        if (qRound(f.leftMargin() * 20) && !listed)
            s += QStringLiteral("\\li") + twips(f.leftMargin());
        if (qRound(f.rightMargin() * 20))
            s += QStringLiteral("\\ri") + twips(f.rightMargin());
        if (qRound(f.textIndent() * 20) && !listed)
            s += QStringLiteral("\\fi") + twips(f.textIndent());
        // The space ends the last control word; without it a paragraph beginning with a digit
        // would change the number of \li720.
        return s + u' ';
    }

    QString charProps(const QTextCharFormat& f)
    {
        QString s = QStringLiteral("\\plain");
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty())
            s += QStringLiteral("\\f") + QString::number(fontIndex(families.first()));
        // Text without a point size of its own gets the document's default written out. If that is
        // not given in points either, \fs is left out.
        qreal pt = f.fontPointSize();
        if (pt <= 0)
            pt = m_doc->defaultFont().pointSizeF();
        if (pt > 0)
            s += QStringLiteral("\\fs") + QString::number(qRound(pt * 2));
        // RTF knows only bold or not, so semi-bold and heavier weights come back as plain bold.
        if (f.fontWeight() >= QFont::DemiBold)
            s += u"\\b";
        if (f.fontItalic())
            s += u"\\i";
        if (f.fontUnderline())
            s += u"\\ul";
        if (f.fontStrikeOut())
            s += u"\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            s += u"\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            s += u"\\sub";
        // A brush property may be present and still paint nothing; such text gets no colour.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            s += QStringLiteral("\\cf") + QString::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            s += QStringLiteral("\\highlight") + QString::number(colorIndex(f.background().color()));
        return s + u' ';
    }

    const QTextDocument* m_doc;
    QStringList m_fonts;
    std::vector<QColor> m_colors;
};

}  // namespace

bool isRtf(const QString& text) { return startsAsRtf(text); }

bool isRtf(const QByteArray& text)
{
    qsizetype i = 0;
    // The cast keeps bytes from 0x80 up from counting as blanks where char is signed.
    while (i < text.size() && uchar(text[i]) <= ' ')
        ++i;
    return text.mid(i).startsWith("{\\rtf");
}

void rtfToDocument(const QString& rtf, QTextDocument* document)
{
    if (isRtf(rtf))
        load(rtf, false, document);
    else
        loadPlain(rtf, document);
}

void rtfToDocument(const QByteArray& rtf, QTextDocument* document)
{
    if (isRtf(rtf)) {
        // Latin-1 turns each byte into the character of the same value, which lets the reader
        // recover the bytes and decode them once \ansicpg has named the code page.
        load(QString::fromLatin1(rtf), true, document);
        return;
    }
    // Stateless, because this is the whole input: a sequence cut off at the end must not be kept
    // waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = utf8.decode(rtf);
    // A cp1252 text with accents is rarely valid UTF-8: a lone byte 0xE9 is an error there, and
    // the whole text is then decoded again as cp1252.
    if (utf8.hasError())
        plain = decodeCp1252(rtf);
    loadPlain(plain, document);
}

QString plainTextOf(const QString& richOrPlain)
{
    if (!isRtf(richOrPlain))
        return normalizedPlain(richOrPlain);
    // The reader needs tables to write to, even though PlainSink ignores fonts and colours.
    Tables tables;
    PlainSink sink;
    Reader(sink, tables).run(richOrPlain, false);
    return sink.result;
}

QString documentToRtf(const QTextDocument* document)
{
    return Writer(document).run();
}

}  // namespace text
