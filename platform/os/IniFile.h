#pragma once
// Settings file in the Windows INI format, read and written the way the
// Windows profile functions do: section and key names ignore case, a missing
// file, section or key reads as the default, names and values lose the blanks
// and tabs around them (nothing else), and every write goes to disk at once
// so other objects (and other programs) on the same file see it.
//
// The files are written by Windows tools in a single-byte code page,
// Windows-1252 unless the program names another; a file that begins with a
// UTF-8 byte-order mark is read and written as UTF-8. Writes keep the line
// ends the file has (CR LF or LF); a new file gets LF.
//
// One object may be read and written from several threads at once (the
// program's config.ini is read by every window and worker): what it keeps
// of the file is read, read again and changed under its own lock.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace os {

class IniFile
{
public:
    // `codePage` empty: the program's default code page. Throws
    // std::invalid_argument for a code page that is not known.
    explicit IniFile(const QString& path, const QByteArray& codePage = {});

    // "windows-1252" (or "cp1252") and the encodings Qt knows by name.
    static bool isCodePage(const QByteArray& name);
    static QByteArray defaultCodePage();
    // Files opened afterwards use it; throws std::invalid_argument when unknown.
    static void setDefaultCodePage(const QByteArray& name);

    QString fileName() const;
    bool exists() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // A value that is not a whole decimal number reads as def.
    int readInteger(const QString& section, const QString& key, int def) const;
    // "0" is false, any other number is true; anything else reads as def.
    bool readBool(const QString& section, const QString& key, bool def) const;

    // Throws std::runtime_error when the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    // A section exists when it holds at least one key; a bare header does not count.
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    // The keys of the section, in file order and spelled as in the file.
    QStringList readSection(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

private:
    struct Line
    {
        QString text;   // as read, written back unchanged unless the value changes
        QString key;    // empty for comments, blank lines and other text
        QString value;
    };
    struct Section
    {
        QString name;   // empty for the lines before the first header
        QString header; // the header line as read; empty for the leading lines
        QList<Line> lines;
    };
    struct Stamp
    {
        qint64 mtimeNs = -1;
        qint64 size = -1;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    QString decode(const QByteArray& bytes) const;
    QByteArray encode(const QString& text) const;
    Stamp stampOnDisk() const;
    void refresh() const;
    void load() const;
    void save();
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static int findKey(const Section& section, const QString& key);

    QString m_path;
    QByteArray m_codePage;
    mutable bool m_utf8Bom = false;
    // The file's line ends (CR LF as Windows tools write them, or LF); the
    // first line break read decides, and writes keep it.
    mutable bool m_crlf = false;
    mutable QList<Section> m_sections;
    mutable Stamp m_stamp;
    // Held by every public read and write around the kept lines: a read
    // that finds the file changed loads it again in place.
    mutable QMutex m_lock;
};

} // namespace os
