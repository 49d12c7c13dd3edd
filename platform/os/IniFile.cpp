#include "platform/os/IniFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringDecoder>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace os {

namespace {

// Windows drops one pair of matching quotes around a value.
QString unquoted(const QString& value)
{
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

QString decode(const QByteArray& bytes)
{
    // Files written here are UTF-8; files from Windows machines are usually
    // in the ANSI code page, which rarely happens to be valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_path(path)
{
    load();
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
    Stamp stamp;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) {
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
    m_sections.append(Section{});

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QStringList lines = decode(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    for (QString& text : lines) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u'[')) {
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), text, {}});
            continue;
        }
        Line line{text, {}, {}};
        const qsizetype eq = trimmed.indexOf(u'=');
        if (!trimmed.startsWith(u';') && eq > 0) {
            line.key = trimmed.left(eq).trimmed();
            line.value = unquoted(trimmed.mid(eq + 1).trimmed());
        }
        m_sections.back().lines.append(line);
    }
}

void IniFile::save()
{
    QString text;
    for (const Section& section : std::as_const(m_sections)) {
        if (!section.header.isEmpty())
            text += section.header + u'\n';
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error("cannot write " + QFile::encodeName(m_path).toStdString() + ": "
                                 + file.errorString().toStdString());
    m_stamp = stampOnDisk();
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const QString wanted = name.trimmed();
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

int IniFile::findKey(const Section& section, const QString& key)
{
    const QString wanted = key.trimmed();
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        if (!section.lines[i].key.isEmpty() && sameName(section.lines[i].key, wanted))
            return int(i);
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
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
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || keyName.isEmpty())
        throw std::invalid_argument("an ini entry needs a section and a key");
    // A line break would split the entry into lines of its own.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');

    refresh();
    Section* s = findSection(sectionName);
    if (!s) {
        m_sections.append(Section{sectionName, u'[' + sectionName + u']', {}});
        s = &m_sections.back();
    }
    const int i = findKey(*s, keyName);
    if (i >= 0) {
        Line& line = s->lines[i];
        line.value = unquoted(flat.trimmed());
        line.text = line.key + u'=' + flat;
    } else {
        // After the last entry, so comments and blank lines that lead into
        // the next section stay in front of it.
        qsizetype at = 0;
        for (qsizetype j = 0; j < s->lines.size(); ++j)
            if (!s->lines[j].key.isEmpty())
                at = j + 1;
        s->lines.insert(at, Line{keyName + u'=' + flat, keyName, unquoted(flat.trimmed())});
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
    refresh();
    const Section* s = findSection(section);
    return s && findKey(*s, key) >= 0;
}

QStringList IniFile::readSection(const QString& section) const
{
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
    refresh();
    const QString wanted = section.trimmed();
    const qsizetype removed = m_sections.removeIf([&](const Section& s) {
        return !s.header.isEmpty() && sameName(s.name, wanted);
    });
    if (removed > 0)
        save();
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    refresh();
    Section* s = findSection(section);
    if (!s)
        return;
    const QString wanted = key.trimmed();
    const qsizetype removed = s->lines.removeIf([&](const Line& line) {
        return !line.key.isEmpty() && sameName(line.key, wanted);
    });
    if (removed > 0)
        save();
}

} // namespace os
