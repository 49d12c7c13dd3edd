/*
 * Translates a semicolon-separated edit mask into a QLineEdit input mask, and turns the text shown
 * under it back into the value to store. Parsing also records, for each shown position, whether it
 * takes input. The conversion back relies on that record to tell typed characters from literals,
 * so it expects text laid out by the same mask.
 */
#include "platform/ui/EditMask.h"

#include <QtCore/QStringList>
#include <algorithm>

namespace ui {

namespace {

// Characters that mean something in a QLineEdit input mask and so must be
// escaped when they are literals of the system's mask.
bool qtMeta(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c);
}

}  // namespace

EditMask EditMask::parse(const QString& systemMask)
{
    EditMask m;
    if (systemMask.isEmpty())
        return m;

    // The mask itself may contain an escaped ';', so split by hand.
    QStringList parts;
    QString cur;
    for (int i = 0; i < systemMask.size(); ++i) {
        const QChar c = systemMask[i];
        // The backslash stays with its character, because the second pass below still needs it to
        // see a literal.
        if (c == QLatin1Char('\\') && i + 1 < systemMask.size()) {
            cur += c;
            cur += systemMask[++i];
        } else if (c == QLatin1Char(';')) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    const QString mask = parts.value(0);
    // Only "0" turns literal saving off; a missing second part leaves the default.
    if (parts.size() > 1)
        m.saveLiterals = parts[1].trimmed() != QLatin1String("0");
    if (parts.size() > 2 && !parts[2].isEmpty())
        m.blank = parts[2][0];

    QString out;
    // One entry goes in per shown character, so the escape added to the mask must not be counted.
    auto literal = [&](QChar c) {
        if (qtMeta(c))
            out += QLatin1Char('\\');
        out += c;
        m.editable.push_back(false);
    };
    auto slot = [&](char qt) {
        out += QLatin1Char(qt);
        m.editable.push_back(true);
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
        // The digit codes cross over: Qt's '9' requires a digit and its '0' leaves it optional.
        case '0': slot('9'); break;
        case '9': slot('0'); break;
        case '#': slot('#'); break;
        case 'L': slot('A'); break;
        case 'l': slot('a'); break;
        case 'A': slot('N'); break;
        case 'a': slot('n'); break;
        case 'C': slot('X'); break;
        case 'c': slot('x'); break;
        case '!': break;
        case '>': out += QLatin1Char('>'); break;
        case '<':
            // The pair "<>" ends case conversion, which Qt writes as '!'.
            if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += QLatin1Char('<');
            }
            break;
        case '\\':
            if (i + 1 < mask.size())
                literal(mask[++i]);
            break;
        default: literal(c); break;
        }
    }
    if (m.editable.empty() || std::find(m.editable.begin(), m.editable.end(), true) == m.editable.end()) {
        m.editable.clear();
        return m;   // no input position: no mask at all
    }
    m.inputMask = out + QLatin1Char(';') + m.blank;
    return m;
}

QString EditMask::value(const QString& displayText) const
{
    if (isEmpty())
        return displayText;
    QString typed, all;
    for (int i = 0; i < displayText.size(); ++i) {
        const QChar c = displayText[i];
        const bool slot = i < int(editable.size()) ? editable[i] : true;
        if (slot) {
            if (c != blank) {
                typed += c;
                all += c;
            } else {
                // An unfilled position becomes a space, so later characters keep their places.
                all += QLatin1Char(' ');
            }
        } else {
            all += c;
        }
    }
    if (typed.trimmed().isEmpty())
        return QString();
    // With "00/00" and blank '_', "12/__" gives "12/" with literals saved and "12" without.
    return saveLiterals ? all.trimmed() : typed.trimmed();
}

}  // namespace ui
