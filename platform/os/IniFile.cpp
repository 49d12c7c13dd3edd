/*
 * Keeps a settings file in memory as sections of lines, so that a save gives back comments, blank
 * lines and untouched entries as they were read. Reads and writes of entries take m_lock and call
 * refresh, which loads again when the file's stamp has changed; a writer then alters the kept
 * lines and saves the whole file. The private helpers take no lock themselves and count on the
 * caller's. What decode and load learn about the byte-order mark and line ends is kept for encode
 * and save.
 */
#include "platform/os/IniFile.h"

#include "platform/os/Cp1252.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtCore/QStringView>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace os {

namespace {

// Windows drops one pair of matching quotes around a value.
QString unquoted(const QString& value)
{
    // A lone quote character is both first and last, so it needs this size check to stay a value.
    // Only the outer pair goes: ""a"" reads as "a" with one pair left.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Windows trims blanks and tabs around names and values, nothing else: a
// value may begin with any other character, 0xA0 included.
QString iniTrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool iniIsCp1252(const QByteArray& name)
{
    const QByteArray n = name.trimmed().toLower();
    return n == "windows-1252" || n == "cp1252" || n == "1252" || n == "x-cp1252";
}

const QByteArray kIniUtf8Bom("\xEF\xBB\xBF");

QByteArray& iniDefaultCodePageName()
{
    static QByteArray name("windows-1252");
    return name;
}

} // namespace

IniFile::IniFile(const QString& path, const QByteArray& codePage)
    : m_path(path)
    , m_codePage(codePage.isEmpty() ? defaultCodePage() : codePage)
{
    // Checked before load, because decode and encode build their Qt converters from this name
    // without checking it again.
    if (!isCodePage(m_codePage))
        throw std::invalid_argument("Código de página desconhecido: " + m_codePage.toStdString());
    load();
}

bool IniFile::isCodePage(const QByteArray& name)
{
    return iniIsCp1252(name) || QStringDecoder(name.constData()).isValid();
}

QByteArray IniFile::defaultCodePage()
{
    return iniDefaultCodePageName();
}

void IniFile::setDefaultCodePage(const QByteArray& name)
{
    if (!isCodePage(name))
        throw std::invalid_argument("Código de página desconhecido: " + name.toStdString());
    iniDefaultCodePageName() = name;
}

QString IniFile::decode(const QByteArray& bytes) const
{
    // A byte-order mark says UTF-8 whatever the code page.
    m_utf8Bom = bytes.startsWith(kIniUtf8Bom);
    // The mark is cut off here, or it would stick to the first line and hide a section header
    // there. The flag makes encode put it back.
    if (m_utf8Bom)
        return QString::fromUtf8(bytes.mid(kIniUtf8Bom.size()));
    if (iniIsCp1252(m_codePage))
        return decodeCp1252(bytes);
    QStringDecoder decoder(m_codePage.constData());
    return decoder.decode(bytes);
}

QByteArray IniFile::encode(const QString& text) const
{
    if (m_utf8Bom)
        return kIniUtf8Bom + text.toUtf8();
    if (iniIsCp1252(m_codePage))
        return encodeCp1252(text);
    QStringEncoder encoder(m_codePage.constData());
    return encoder.encode(text);
}

QString IniFile::fileName() const
{
    return m_path;
}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

IniFile::Stamp IniFile::stampOnDisk() const
{
    // A missing file keeps the default stamp, so a file that appears or vanishes also counts as
    // changed.
    Stamp stamp;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) {
        // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The inode also
        // tells apart a file replaced by another of equal size and time.
        stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        stamp.size = st.st_size;
        stamp.inode = st.st_ino;
    }
#else
    const QFileInfo info(m_path);
    if (info.exists()) {
        stamp.mtimeNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
        stamp.size = info.size();
    }
#endif
    return stamp;
}

void IniFile::refresh() const
{
    if (stampOnDisk() != m_stamp)
        load();
}

void IniFile::load() const
{
    // Stamp first: a write that lands while reading makes the next call reload.
    m_stamp = stampOnDisk();
    m_sections.clear();
    // Index 0 holds the lines before the first header, so back() below is valid from the first
    // line on. When the file cannot be opened, this empty section is all there is and reads give
    // their defaults.
    m_sections.append(Section{});
    m_crlf = false;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = decode(file.readAll());
    const qsizetype firstBreak = text.indexOf(u'\n');
    // A break at position 0 has no character before it to look at, hence the test for more than 0.
    m_crlf = firstBreak > 0 && text.at(firstBreak - 1) == u'\r';
    QStringList lines = text.split(u'\n');
    // Text ending in a break splits into one empty piece too many: "a\nb\n" gives "a", "b" and "".
    // Kept, it would add a blank line at each save.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    for (QString& text : lines) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString trimmed = iniTrimBlanks(text);
        if (trimmed.startsWith(u'[')) {
            // Without a closing bracket the rest of the line is the name: for "[abc" close becomes
            // 4 and mid(1, 3) gives "abc".
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            m_sections.append(Section{iniTrimBlanks(trimmed.mid(1, close - 1)), text, {}});
            continue;
        }
        Line line{text, {}, {}};
        const qsizetype eq = trimmed.indexOf(u'=');
        // The first equals sign divides, so "a=b=c" has key "a" and value "b=c". A line that
        // starts with one has no name and is kept as plain text.
        if (!trimmed.startsWith(u';') && eq > 0) {
            line.key = iniTrimBlanks(trimmed.left(eq));
            line.value = unquoted(iniTrimBlanks(trimmed.mid(eq + 1)));
        }
        m_sections.back().lines.append(line);
    }
}

void IniFile::save()
{
    const QString end = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const Section& section : std::as_const(m_sections)) {
        if (!section.header.isEmpty())
            text += section.header + end;
        for (const Line& line : section.lines)
            text += line.text + end;
    }
    // QSaveFile replaces the file only at commit, so a failed write leaves the old contents on
    // disk.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(text)) < 0 || !file.commit())
        throw std::runtime_error("Não foi possível gravar o arquivo " + m_path.toStdString() + ": "
                                 + file.errorString().toStdString());
    // Taking the stamp of our own write spares the next call a reload.
    m_stamp = stampOnDisk();
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    // When several sections share a name, the first one answers.
    const QString wanted = iniTrimBlanks(name);
    // The leading lines (index 0) belong to no section and cannot be addressed.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (sameName(m_sections[i].name, wanted))
            return &m_sections[i];
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

// Returns an index into section.lines, comments and blank lines included, not a position among the
// keys. The first of several equal keys wins.
int IniFile::findKey(const Section& section, const QString& key)
{
    const QString wanted = iniTrimBlanks(key);
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].key.isEmpty() && sameName(section.lines[i].key, wanted))
            return int(i);
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const QMutexLocker trava(&m_lock);
    refresh();
    const Section* s = findSection(section);
    if (!s)
        return def;
    const int i = findKey(*s, key);
    return i < 0 ? def : s->lines[i].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    // A missing key reads as an empty string, which toInt refuses just as it does "abc", so both
    // give def. The lock is left to readString: m_lock is not recursive, and taking it here too
    // would deadlock.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QMutexLocker trava(&m_lock);
    const QString sectionName = iniTrimBlanks(section);
    const QString keyName = iniTrimBlanks(key);
    // An empty key would mark the entry as a comment in the kept lines, so it is refused before
    // anything changes.
    if (sectionName.isEmpty() || keyName.isEmpty())
        throw std::invalid_argument("Uma entrada de arquivo de configuração precisa de seção e chave");
    // A line break would split the entry into lines of its own.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');

    // Refreshing first builds the change on what other writers have saved. It must also come
    // before findSection, since load rebuilds the lists that the pointer leads into.
    refresh();
    Section* s = findSection(sectionName);
    if (!s) {
        m_sections.append(Section{sectionName, u'[' + sectionName + u']', {}});
        s = &m_sections.back();
    }
    const int i = findKey(*s, keyName);
    if (i >= 0) {
        Line& line = s->lines[i];
        // The kept value is what a reload would parse, trimmed and unquoted, while the text keeps
        // the blanks and quotes given. The key stays spelled as in the file.
        line.value = unquoted(iniTrimBlanks(flat));
        line.text = line.key + u'=' + flat;
    } else {
        // After the last entry, so comments and blank lines that lead into
        // the next section stay in front of it.
        qsizetype at = 0;
        // With two entries followed by a blank line and a comment, at ends as 2. With no entries
        // it stays 0, right under the header.
        for (qsizetype j = 0; j < s->lines.size(); ++j)
            if (!s->lines[j].key.isEmpty())
                at = j + 1;
        s->lines.insert(at, Line{keyName + u'=' + flat, keyName, unquoted(iniTrimBlanks(flat))});
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const QMutexLocker trava(&m_lock);
    refresh();
    const Section* s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
    const QMutexLocker trava(&m_lock);
    refresh();
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (!line.key.isEmpty())
                keys.append(line.key);
    return keys;
}

void IniFile::eraseSection(const QString& section)
{
    const QMutexLocker trava(&m_lock);
    refresh();
    const QString wanted = iniTrimBlanks(section);
    // Removes each section of that name, comments included. The header test spares the leading
    // lines, whose empty name would match a blank argument; index 0 must stay theirs.
    const qsizetype removed = m_sections.removeIf([&](const Section& s) {
        return !s.header.isEmpty() && sameName(s.name, wanted);
    });
    if (removed > 0)
        save();
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const QMutexLocker trava(&m_lock);
    refresh();
    Section* s = findSection(section);
    if (!s)
        return;
    const QString wanted = iniTrimBlanks(key);
    // Repeated keys all go, or the next one would show through as the value. Lines without a key
    // are skipped so that a blank argument does not delete comments.
    const qsizetype removed = s->lines.removeIf([&](const Line& line) {
        return !line.key.isEmpty() && sameName(line.key, wanted);
    });
    // When nothing matched, the file is not rewritten, nor created if missing.
    if (removed > 0)
        save();
}

} // namespace os
