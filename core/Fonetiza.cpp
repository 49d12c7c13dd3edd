/*
 * Reduces a name to a key in which spellings that sound alike in Portuguese come out equal, and
 * separately strips accents from a text while keeping its length. The key is built by ordered
 * rewriting: letters are normalised, groups and word endings replaced, the start of the text
 * adjusted, repeats collapsed and spaces dropped last. Each stage relies on what the earlier ones
 * left, so moving a rule changes the keys, and keys made before such a change no longer match new
 * ones.
 */
#include "core/Fonetiza.h"

#include <QtCore/QChar>
#include <QtCore/QLatin1StringView>

namespace {

// Every occurrence, searching again from the start after each replacement,
// so that an occurrence made by a replacement is replaced as well.
void fonTroca(QString& t, QLatin1StringView de, QLatin1StringView para)
{
    // Ends only if para does not contain de; a pair that breaks this would loop forever.
    for (qsizetype i = t.indexOf(de); i >= 0; i = t.indexOf(de)) t.replace(i, de.size(), para);
}

bool fonLetraOuDigito(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

bool fonEm(QChar c, const char* conjunto)
{
    for (const char* p = conjunto; *p; ++p)
        if (c.unicode() == static_cast<char16_t>(*p)) return true;
    return false;
}

// One left-to-right pass over the text as it was: `de` followed by a letter
// of `seguintes` becomes `para`; the last character never changes.
void fonAntesDe(QString& t, QChar de, QChar para, const char* seguintes)
{
    const QString antes = t;
    for (qsizetype i = 0; i + 1 < antes.size(); ++i)
        if (antes.at(i) == de && fonEm(antes.at(i + 1), seguintes)) t[i] = para;
}

}  // namespace

// Philippe becomes filippe, then filippa by the word ending and filipa once repeats collapse, the
// same key as Filipe. Texts of up to two characters come back untouched, capitals and accents
// included.
QString Fonetiza(const QString& texto)
{
    if (texto.size() <= 2) return texto;

    QString t;
    t.reserve(texto.size() + 1);
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') c = QChar(u + (u'a' - u'A'));
        if (c.unicode() == u'\u00e7') c = QLatin1Char('s');
        // Accented letters and the upper-case cedilla go, they are not folded.
        if (c == QLatin1Char(' ') || fonLetraOuDigito(c)) t += c;
    }

    using L = QLatin1StringView;
    // Longer groups come before the letters they contain: with "h" removed first, "ph" would end
    // as "p" and never as "f".
    static const struct {
        const char* de;
        const char* para;
    } kGrupos[] = {{"ph", "f"}, {"sch", "c"}, {"h", ""},    {"z", "s"},     {"x", "c"},     {"y", "i"},   {" we", " ue"},
                   {"w", "v"},  {"k", "c"},   {"qu", "c"},  {"irt", "iut"}, {"ert", "eut"}, {"gt", "t"}};
    for (const auto& g : kGrupos) fonTroca(t, L(g.de), L(g.para));

    // The added space lets the rules for word endings reach the last word too.
    t += QLatin1Char(' ');
    // The particles go first, since "e " would turn " de " into " da " after the rule for " da "
    // had run. Likewise "giu" and "geo" must precede "gi" and "ge".
    static const struct {
        const char* de;
        const char* para;
    } kFinais[] = {{" de ", " "}, {" da ", " "}, {" do ", " "}, {" d ", " "},   {" dos ", " "}, {" das ", " "},
                   {"n ", "m "},  {"ce", "se"},  {"ci", "si"},  {"giu", "ju"},  {"geo", "jo"},  {"ge", "je"},
                   {"gi", "ji"},  {"e ", "a "},  {"i ", "a "},  {"o ", "u "},   {"os ", "us "}};
    for (const auto& g : kFinais) fonTroca(t, L(g.de), L(g.para));

    // Makes Uelton start like Welton, whose w is already v.
    if (t.size() >= 2 && (t.startsWith(L("ui")) || t.startsWith(L("ue")))) t[0] = QLatin1Char('v');
    fonTroca(t, L("np"), L("mp"));
    fonTroca(t, L("nb"), L("mb"));
    // The set leaves out b and p, before which m stays.
    fonAntesDe(t, QLatin1Char('m'), QLatin1Char('n'), "cdfghjklmnqrstvwxyz");
    // The set leaves out l itself, so a double l survives until the collapse below.
    fonAntesDe(t, QLatin1Char('l'), QLatin1Char('u'), "bcdfghjkmnpqrstvwxyz");
    if (t.size() >= 2 && fonEm(t.at(0), "aeiouy") && fonEm(t.at(1), "bcdfghjklmnpqrstvwxyz")) t.remove(0, 1);

    // Runs while the spaces are still there, so equal letters that end one word and begin the next
    // are both kept.
    if (t.size() >= 2) {
        QString unico;
        unico.reserve(t.size());
        for (QChar c : t)
            if (unico.isEmpty() || unico.back() != c) unico += c;
        t = unico;
    }

    QString chave;
    chave.reserve(t.size());
    for (QChar c : t)
        if (fonLetraOuDigito(c)) chave += c;
    return chave;
}

// Replaces one character by one and keeps the case: D'Ávila becomes D Avila. Characters outside
// the table pass unchanged.
QString SemAcentoPac(const QString& texto)
{
    static const struct {
        const char16_t* de;
        char16_t para;
    } kLetras[] = {{u"\u00c0\u00c1\u00c2\u00c3\u00c4", u'A'}, {u"\u00c7", u'C'}, {u"\u00c8\u00c9\u00ca\u00cb", u'E'},
                   {u"\u00cc\u00cd\u00ce\u00cf", u'I'},       {u"\u00d1", u'N'}, {u"\u00d2\u00d3\u00d4\u00d5\u00d6", u'O'},
                   {u"\u00d9\u00da\u00db\u00dc", u'U'},       {u"\u00e0\u00e1\u00e2\u00e3\u00e4", u'a'}, {u"\u00e7", u'c'},
                   {u"\u00e8\u00e9\u00ea\u00eb", u'e'},       {u"\u00ec\u00ed\u00ee\u00ef", u'i'}, {u"\u00f1", u'n'},
                   {u"\u00f2\u00f3\u00f4\u00f5\u00f6", u'o'}, {u"\u00f9\u00fa\u00fb\u00fc", u'u'}};
    QString r = texto;
    for (QChar& c : r) {
        if (c == QLatin1Char('\'')) {
            c = QLatin1Char(' ');
            continue;
        }
        for (const auto& l : kLetras)
            for (const char16_t* p = l.de; *p; ++p)
                if (c.unicode() == *p) c = QChar(l.para);
    }
    return r;
}
