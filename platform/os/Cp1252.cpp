/*
 * Converts between Windows-1252 bytes and UTF-16 through one table for 0x80-0x9F; other bytes
 * equal their code points.
 */
#include "platform/os/Cp1252.h"

namespace os {
namespace {

// Indexed by byte minus 0x80: byte 0x80 gives U+20AC, while the undefined 0x81 gives U+0081.
constexpr char16_t kCp1252Alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252Alto[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encodeCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            b = char(u);
        } else {
            // U+20AC is found at index 0 and becomes 0x80. U+0085 is not in the table and stays
            // '?', and a surrogate pair gives two.
            for (int i = 0; i < 32; ++i)
                if (kCp1252Alto[i] == u) {
                    b = char(0x80 + i);
                    break;
                }
        }
        bytes.append(b);
    }
    return bytes;
}

}  // namespace os
