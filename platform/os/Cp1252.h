#pragma once
// Windows-1252, the ANSI code page of a Brazilian workstation: the code page
// of the files and devices that other programs of such a workstation write
// and read (INI files, label printers, government tables, call panels).

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace os {

// The bytes as text. Bytes 0x80-0x9F are the code page's typographic signs
// (euro, dashes, curly quotes...); the five it leaves undefined keep their C1
// code points, so every byte reads and writes back unchanged.
QString decodeCp1252(QByteArrayView bytes);

// The text as bytes; a character the code page has no byte for is '?', as
// Windows writes it.
QByteArray encodeCp1252(QStringView text);

}  // namespace os
