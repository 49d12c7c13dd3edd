#pragma once
// Rich text of the records. Texts, notes and templates are stored as RTF;
// these routines map it to and from QTextDocument for the rich-text controls
// and the prints, and give the plain text of a stored text.
#include <QtCore/QString>

class QByteArray;
class QTextDocument;

namespace text {

// True when the text is RTF: it starts (after leading blanks) with "{\rtf".
bool isRtf(const QString& text);
bool isRtf(const QByteArray& text);

// Replaces the document's contents with the rich text. A text that is not RTF
// is loaded as plain text (CR LF, CR and LF all break paragraphs). In the byte
// form, bytes above 127 of an RTF text are in the text's ANSI code page; a
// plain text is read as UTF-8 when it is valid UTF-8, otherwise as cp1252.
void rtfToDocument(const QString& rtf, QTextDocument* document);
void rtfToDocument(const QByteArray& rtf, QTextDocument* document);

// The plain text of a rich or plain text: paragraphs and line breaks become
// "\n". A plain text comes back with its line breaks turned into "\n".
QString plainTextOf(const QString& richOrPlain);

// RTF of the document (cp1252 header, font and colour tables, bold, italic,
// underline, strike-out, size, colour, alignment and indents), readable by
// Windows rich-text controls and by rtfToDocument.
QString documentToRtf(const QTextDocument* document);

}  // namespace text
