#include "platform/db/Field.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringView>
#include <QtCore/QTime>
#include <cmath>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/RowStore.h"

namespace db {

Field::Field(Query* owner, int index, QString name, FieldType type, int size, int scale)
    : m_owner(owner), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_scale(scale)
{
}

namespace {
CaptionSource& fieldCaptionSource()
{
    static CaptionSource source;
    return source;
}
}  // namespace

void setCaptionSource(CaptionSource source) { fieldCaptionSource() = std::move(source); }
const CaptionSource& captionSource() { return fieldCaptionSource(); }

namespace {
DisplayRuleSource& fieldDisplayRuleSource()
{
    static DisplayRuleSource source;
    return source;
}
// Bumped by every installation: each field looks its rule up again.
quint64& fieldDisplayRuleVersion()
{
    static quint64 version = 1;
    return version;
}
}  // namespace

void setDisplayRuleSource(DisplayRuleSource source)
{
    fieldDisplayRuleSource() = std::move(source);
    ++fieldDisplayRuleVersion();
}

DisplayRule displayRuleFor(const QString& column)
{
    const DisplayRuleSource& source = fieldDisplayRuleSource();
    return source ? source(column) : DisplayRule();
}

const DisplayRule& Field::displayRule() const
{
    if (m_displayRuleVersion != fieldDisplayRuleVersion()) {
        const DisplayRuleSource& source = fieldDisplayRuleSource();
        m_displayRule = source && m_type == FieldType::String ? source(m_name) : DisplayRule();
        m_displayRuleVersion = fieldDisplayRuleVersion();
    }
    return m_displayRule;
}

QString Field::originRelation() const
{
    const auto& o = m_owner->m_origins;
    return m_index >= 0 && !m_calculated && static_cast<size_t>(m_index) < o.size() ? o[static_cast<size_t>(m_index)].relation : QString();
}

QString Field::originColumn() const
{
    const auto& o = m_owner->m_origins;
    return m_index >= 0 && !m_calculated && static_cast<size_t>(m_index) < o.size() ? o[static_cast<size_t>(m_index)].column : QString();
}

namespace {
// The column's caption: by its table and name there, else by the field's name alone.
QString fieldColumnCaption(const Field& f)
{
    const CaptionSource& source = fieldCaptionSource();
    if (!source) return {};
    const QString relation = f.originRelation(), column = f.originColumn();
    if (!column.isEmpty())
        if (QString c = source(relation, column); !c.isEmpty()) return c;
    return source(QString(), f.fieldName());
}
}  // namespace

QString Field::caption() const
{
    if (!displayLabel.isEmpty()) return displayLabel;
    const QString c = fieldColumnCaption(*this);
    return c.isEmpty() ? m_name : c;
}

bool Field::hasCaption() const { return !displayLabel.isEmpty() || !fieldColumnCaption(*this).isEmpty(); }

namespace {
const QVariant& fieldNullValue()
{
    static const QVariant null;
    return null;
}
}  // namespace

// The value is decoded from the row store as it is read.
QVariant Field::value() const { return (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index)); }
QVariant Field::oldValue() const { return m_index < 0 ? QVariant() : m_owner->currentOldValue(m_index); }
bool Field::isNull() const
{
    if (m_index < 0) return true;
    // A fetched row answers from its null flag: decoding a text only to
    // throw it away cost as much as reading it.
    if (const unsigned char* record = packedRecord()) return m_owner->m_store->isNull(record, m_index);
    return m_owner->currentValue(m_index).isNull();
}

static QLocale numberLocale()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc;
}

namespace {

// The texts a grid asks for on every cell of every screen, written digit by
// digit: the same text as the locale's number and the calendar's formats
// give, at a fraction of their cost. Anything else goes the general way.
void fieldDigits(QString& out, int value, int width)
{
    QChar buf[12];
    int n = 0;
    do {
        buf[n++] = QChar(u'0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0) out.append(buf[--n]);
}

bool fieldDateText(QString& out, const QDate& d)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) return false;
    fieldDigits(out, d.day(), 2);
    out.append(u'/');
    fieldDigits(out, d.month(), 2);
    out.append(u'/');
    fieldDigits(out, d.year(), 4);
    return true;
}

QString fieldDateTimeText(const QDate& d, const QTime* t)
{
    QString out;
    out.reserve(19);
    if (!fieldDateText(out, d)) return QString();
    if (t) {
        out.append(u' ');
        fieldDigits(out, t->hour(), 2);
        out.append(u':');
        fieldDigits(out, t->minute(), 2);
        out.append(u':');
        fieldDigits(out, t->second(), 2);
    }
    return out;
}

// A display format made only of day, month, year (two or four digits),
// hour, minute and second, one or two letters each, between signs that are
// not letters (what the windows give dates and times), written from the
// parts as stored; false for anything else (names, fractions, AM/PM,
// quoted text, a date asked of a time), which goes to the calendar's own.
bool fieldMomentText(QString& out, const QString& format, const QDate& d, const QTime& t)
{
    const qsizetype n = format.size();
    out.reserve(n + 4);
    for (qsizetype i = 0; i < n;) {
        const char16_t c = format[i].unicode();
        qsizetype run = 1;
        while (i + run < n && format[i + run].unicode() == c) ++run;
        int value = -1, width = int(run);
        switch (c) {
        case u'd': value = run <= 2 && d.isValid() ? d.day() : -1; break;
        case u'M': value = run <= 2 && d.isValid() ? d.month() : -1; break;
        case u'y':
            if (d.isValid() && d.year() >= 1 && d.year() <= 9999 && (run == 2 || run == 4))
                value = run == 2 ? d.year() % 100 : d.year();
            break;
        case u'h':
        case u'H': value = run <= 2 ? t.hour() : -1; break;
        case u'm': value = run <= 2 ? t.minute() : -1; break;
        case u's': value = run <= 2 ? t.second() : -1; break;
        default:
            if (c == u'\'' || QChar::isLetter(c)) return false;
            out.append(QStringView(format).mid(i, run));
            i += run;
            continue;
        }
        if (value < 0) return false;
        fieldDigits(out, value, width);
        i += run;
    }
    return true;
}

}  // namespace

QString Field::toText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number (a code, a count) prints its digits, as 'g' does
        // below 15 of them, where the locale writes digits as ASCII.
        const double d = v.toDouble();
        const QLocale loc = numberLocale();
        if (d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d)) && loc.zeroDigit() == QLatin1String("0") &&
            (d >= 0 || loc.negativeSign() == QLatin1String("-")))
            return QString::number(static_cast<qlonglong>(d));
        return loc.toString(d, 'g', 15);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        const QString t = fieldDateTimeText(d, nullptr);
        return !t.isEmpty() ? t : d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QTime t = dt.time();
        const bool meiaNoite = t == QTime(0, 0);
        const QString texto = dt.isValid() ? fieldDateTimeText(dt.date(), meiaNoite ? nullptr : &t) : QString();
        if (!texto.isEmpty()) return texto;
        if (meiaNoite) return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::QString: return *static_cast<const QString*>(v.constData());
    default: return v.toString();
    }
}

QString Field::asString() const
{
    // A text column of a fetched row: its text, without a variant between.
    if (const unsigned char* record = packedRecord()) {
        QString t;
        if (m_owner->m_store->text(record, m_index, t)) return t;
    }
    return toText(m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
}

int Field::asInteger() const { return static_cast<int>(asLargeInt()); }

qint64 Field::asLargeInt() const
{
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    if (v.isNull()) return 0;
    // The types the row store gives are taken as they are: toLongLong goes
    // through the meta-type conversion for anything but a qlonglong.
    switch (v.typeId()) {
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    case QMetaType::LongLong: return *static_cast<const qlonglong*>(v.constData());
    case QMetaType::Double: return static_cast<qint64>(std::llround(*static_cast<const double*>(v.constData())));
    case QMetaType::QString: return convert(v).toLongLong();
    default: return v.toLongLong();
    }
}

double Field::asFloat() const
{
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        QString t = v.toString().trimmed();
        const double d = numberLocale().toDouble(t, &ok);
        if (ok) return d;
        t.replace(',', '.');
        return t.toDouble();
    }
    if (v.typeId() == QMetaType::Double) return *static_cast<const double*>(v.constData());
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    return v.toDouble();
}

static QDateTime parseDateTime(const QString& text, bool* ok)
{
    static const char* const formats[] = {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm",
                                          "dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                                          "yyyy-MM-dd"};
    const QString t = text.trimmed();
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && dt.date().year() < 1950)
                dt = dt.addYears(100);
            *ok = true;
            return dt;
        }
    }
    *ok = false;
    return {};
}

QDate Field::asDate() const
{
    // A date is its own: through the start of its day in local time it would
    // ask the system's time zone (a look at /etc/localtime) for every value.
    if (const unsigned char* record = packedRecord()) {
        QDate d;
        if (m_owner->m_store->date(record, m_index, d)) return d;
    }
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return asDateTime().date();
}

QDateTime Field::asDateTime() const
{
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        bool ok = false;
        return parseDateTime(v.toString(), &ok);
    }
    default: return {};
    }
}

bool Field::asBoolean() const
{
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == "S" || t == "T" || t == "TRUE" || t == "1" || t == "Y";
    }
    return v.toBool();
}

QByteArray Field::asBytes() const
{
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

QVariant Field::convert(const QVariant& v) const
{
    if (v.isNull() || !v.isValid()) return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    // A text into a text field is kept as it is (a calculated code is set
    // for every row read): only the other kinds read it trimmed.
    if (m_type == FieldType::String || m_type == FieldType::Memo) return isText ? v : QVariant(toText(v));
    const QString text = isText ? v.toString().trimmed() : QString();
    // The whole sentence per kind: the texts are UTF-8 and never pass
    // through a Latin-1 view, which would garble their accents.
    auto bad = [&](const QString& sentence) { return Error(sentence.arg(v.toString())); };
    switch (m_type) {
    case FieldType::String:
    case FieldType::Memo: break;   // answered before the text was read
    case FieldType::Integer:
    case FieldType::LargeInt: {
        if (!isText) {
            if (v.typeId() == QMetaType::Double) return QVariant(static_cast<qlonglong>(std::llround(v.toDouble())));
            return QVariant(v.toLongLong());
        }
        if (text.isEmpty()) return QVariant();
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (!ok) throw bad(QStringLiteral("'%1' não é um valor inteiro válido"));
        return QVariant(n);
    }
    case FieldType::Float:
    case FieldType::Numeric: {
        if (!isText) return QVariant(v.toDouble());
        if (text.isEmpty()) return QVariant();
        bool ok = false;
        double d = numberLocale().toDouble(text, &ok);
        if (!ok) {
            QString t = text;
            if (t.contains(',')) t.remove('.').replace(',', '.');
            d = t.toDouble(&ok);
        }
        if (!ok) throw bad(QStringLiteral("'%1' não é um valor numérico válido"));
        return QVariant(d);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (!isText) {
            if (v.typeId() == QMetaType::QDate && m_type == FieldType::DateTime) return QVariant(v.toDate().startOfDay());
            if (v.typeId() == QMetaType::QDateTime && m_type == FieldType::Date) return QVariant(v.toDateTime().date());
            return v;
        }
        if (text.isEmpty()) return QVariant();
        bool ok = false;
        const QDateTime dt = parseDateTime(text, &ok);
        if (!ok) throw bad(QStringLiteral("'%1' não é uma data válida"));
        return m_type == FieldType::Date ? QVariant(dt.date()) : QVariant(dt);
    }
    case FieldType::Time: {
        if (!isText) return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().time()) : v;
        if (text.isEmpty()) return QVariant();
        for (const char* f : {"hh:mm:ss", "hh:mm", "h:mm"}) {
            const QTime t = QTime::fromString(text, QLatin1String(f));
            if (t.isValid()) return QVariant(t);
        }
        throw bad(QStringLiteral("'%1' não é uma hora válida"));
    }
    case FieldType::Boolean: {
        if (!isText) return QVariant(v.toBool());
        const QString t = text.toUpper();
        return QVariant(t == "S" || t == "T" || t == "TRUE" || t == "1");
    }
    case FieldType::Blob: return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    case FieldType::Unknown: return v;
    }
    return v;
}

void Field::setValue(const QVariant& v) { m_owner->writeFieldValue(*this, convert(v)); }

void Field::setAsString(const QString& text)
{
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    if (text.isEmpty() && m_type != FieldType::String && m_type != FieldType::Memo) setValue(QVariant());
    else setValue(QVariant(text));
}

namespace {

// What a number written with a fixed count of decimals looks like in the
// locale of the moment, found once per locale: asked for its symbols on
// every cell, a system locale cost most of a grid's price column. Only a
// locale that writes ASCII digits, a '-' before them and groups of three
// (a probe of four and of seven digits shows which) is written here; any
// other goes to QLocale.
struct FieldFixedLocale {
    QLocale locale;
    bool plain = false;     // the locale is one written here
    bool grouped = false;   // its own options group the thousands
    QChar point, group;
};

// "1234.5" or "1234567.5" (negative when asked) with the point and the
// group separator given.
QString fieldFixedProbe(QChar point, const QString& g, bool negative, bool seven)
{
    QString t = negative ? QStringLiteral("-1") : QStringLiteral("1");
    t += g;
    t += QLatin1String("234");
    if (seven) {
        t += g;
        t += QLatin1String("567");
    }
    t += point;
    t += u'5';
    return t;
}

const FieldFixedLocale& fieldFixedLocale()
{
    thread_local FieldFixedLocale cache;
    thread_local bool made = false;
    const QLocale now;
    if (made && cache.locale == now) return cache;
    made = true;
    cache = FieldFixedLocale();
    cache.locale = now;
    const QString point = now.decimalPoint(), group = now.groupSeparator();
    if (point.size() != 1 || group.size() != 1 || now.zeroDigit() != QLatin1String("0") || now.negativeSign() != QLatin1String("-"))
        return cache;
    cache.point = point[0];
    cache.group = group[0];
    QLocale semGrupos = now;
    semGrupos.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString sem;
    bool ok = true;
    for (const bool negative : {false, true})
        ok = ok && semGrupos.toString(negative ? -1234.5 : 1234.5, 'f', 1) == fieldFixedProbe(cache.point, sem, negative, false) &&
             semGrupos.toString(negative ? -1234567.5 : 1234567.5, 'f', 1) == fieldFixedProbe(cache.point, sem, negative, true);
    if (!ok) return cache;
    const auto comoLocale = [&](const QString& g) {
        bool igual = true;
        for (const bool negative : {false, true})
            igual = igual && now.toString(negative ? -1234.5 : 1234.5, 'f', 1) == fieldFixedProbe(cache.point, g, negative, false) &&
                    now.toString(negative ? -1234567.5 : 1234567.5, 'f', 1) == fieldFixedProbe(cache.point, g, negative, true);
        return igual;
    };
    if (comoLocale(QString(cache.group))) cache.grouped = true;
    else if (!comoLocale(sem)) return cache;
    cache.plain = true;
    return cache;
}

// The text QString::number(d, 'f', decimals) gives, written from the value
// rounded to the decimals (every price cell of a grid goes through here and
// the general conversion cost most of the cell). The double's arithmetic
// decides the rounding as the exact decimal would only away from a half, and
// a negative value that rounds to zero keeps its sign in the general way:
// those, and large values, are false. `out` has room for 24.
bool fieldFixedDigits(double d, int decimals, char16_t* out, qsizetype& size)
{
    static constexpr double potencias[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (decimals < 0 || decimals > 6) return false;
    const double escalado = d * potencias[decimals];
    if (!(std::fabs(escalado) < 1e12)) return false;
    const double baixo = std::floor(escalado);
    const double resto = escalado - baixo;
    if (std::fabs(resto - 0.5) < 1e-3) return false;
    const qint64 arredondado = static_cast<qint64>(baixo) + (resto > 0.5 ? 1 : 0);
    if (arredondado == 0 && std::signbit(d)) return false;
    quint64 u = arredondado < 0 ? 0 - static_cast<quint64>(arredondado) : static_cast<quint64>(arredondado);
    char16_t inverso[24];
    int n = 0;
    for (int i = 0; i < decimals; ++i, u /= 10) inverso[n++] = char16_t(u'0' + u % 10);
    if (decimals > 0) inverso[n++] = u'.';
    do {
        inverso[n++] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u > 0);
    size = 0;
    if (arredondado < 0) out[size++] = u'-';
    while (n > 0) out[size++] = inverso[--n];
    return true;
}

// d with `decimals` digits after the point, as QLocale().toString(d, 'f',
// decimals) writes it (thousands grouped as the locale's options say unless
// `noGroups`): the digits as the C locale's conversion gives them, which is
// the same conversion, with the locale's point and separators put in.
QString fieldFixed(double d, int decimals, bool noGroups)
{
    const FieldFixedLocale& l = fieldFixedLocale();
    if (!l.plain || !std::isfinite(d) || std::fabs(d) >= 1e15 || decimals > 15) {
        QLocale loc;
        if (noGroups) loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(d, 'f', decimals);
    }
    char16_t escrito[24];
    qsizetype tamanho = 0;
    QString numero;
    QStringView c;
    if (fieldFixedDigits(d, decimals, escrito, tamanho)) {
        c = QStringView(escrito, tamanho);
    } else {
        numero = QString::number(d, 'f', decimals);
        c = numero;
    }
    const qsizetype dot = c.indexOf(u'.');
    const qsizetype inteiros = dot < 0 ? c.size() : dot;
    const qsizetype sinal = !c.isEmpty() && c[0] == u'-' ? 1 : 0;
    const qsizetype digitos = inteiros - sinal;
    const qsizetype separadores = l.grouped && !noGroups && digitos > 3 ? (digitos - 1) / 3 : 0;
    QString t(c.size() + separadores, Qt::Uninitialized);
    QChar* p = t.data();
    const QChar* de = c.constData();
    if (sinal) *p++ = de[0];
    for (qsizetype i = sinal; i < inteiros; ++i) {
        if (separadores && i > sinal && (inteiros - i) % 3 == 0) *p++ = l.group;
        *p++ = de[i];
    }
    if (dot >= 0) {
        *p++ = l.point;
        for (qsizetype i = dot + 1; i < c.size(); ++i) *p++ = de[i];
    }
    return t;
}

}  // namespace

static QString formatNumber(double d, const QString& fmt)
{
    // Formats of the form "0.00", "#,##0.00", "0", "0.##": decimals after
    // '.', grouping with ','. A '#' after the last '0' of the decimals is an
    // optional digit ("0.#" shows 2.5 as "2,5" and 2 as "2").
    const int dot = fmt.indexOf('.');
    int decimals = 0;
    int forced = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < fmt.size() && (fmt[i] == '0' || fmt[i] == '#'); ++i) {
            ++decimals;
            if (fmt[i] == '0') forced = decimals;
        }
    QString t = fieldFixed(d, decimals, !fmt.contains(','));
    if (forced < decimals) {
        const QString sep = QLocale().decimalPoint();
        const qsizetype at = t.lastIndexOf(sep);
        if (at >= 0) {
            qsizetype end = t.size();
            while (end > at + sep.size() + forced && t.at(end - 1) == u'0') --end;
            if (end == at + sep.size()) end = at;
            t.truncate(end);
        }
    }
    return t;
}

QString Field::displayText() const
{
    if (onGetText) return onGetText(*this, true);
    if (const DisplayRule& rule = displayRule()) return rule(storedDisplayText());
    return storedDisplayText();
}

QString Field::displayRuleText(const QString& text) const
{
    const DisplayRule& rule = displayRule();
    return rule ? rule(text) : text;
}

QString Field::storedDisplayText() const
{
    // A text column shows its text whatever the display format (that is for
    // numbers and dates).
    if (const unsigned char* record = packedRecord()) {
        QString t;
        if (m_owner->m_store->text(record, m_index, t)) return t;
        // A date or time of a fetched row, from its parts, with no date-time
        // made on the way (that asks the time zone for every cell).
        if (!displayFormat.isEmpty() && (m_type == FieldType::Date || m_type == FieldType::DateTime || m_type == FieldType::Time)) {
            if (m_owner->m_store->isNull(record, m_index)) return QString();
            QDate d;
            QTime h;
            if (m_owner->m_store->moment(record, m_index, d, h) && fieldMomentText(t, displayFormat, d, h)) return t;
            t.clear();
        }
    }
    const QVariant& v = (m_index < 0 ? fieldNullValue() : m_owner->currentValue(m_index));
    if (v.isNull()) return QString();
    if (!displayFormat.isEmpty()) {
        switch (m_type) {
        case FieldType::Float:
        case FieldType::Numeric:
        case FieldType::Integer:
        case FieldType::LargeInt: return formatNumber(v.toDouble(), displayFormat);
        case FieldType::Date:
        case FieldType::DateTime: return asDateTime().toString(displayFormat);
        case FieldType::Time: return v.toTime().toString(displayFormat);
        default: break;
        }
    }
    if (m_type == FieldType::Numeric && m_scale < 0) return fieldFixed(v.toDouble(), -m_scale, true);
    return toText(v);
}

QString Field::numberText(double d, const QString& format) { return formatNumber(d, format); }

QString Field::text() const
{
    if (onGetText) return onGetText(*this, false);
    return asString();
}

const unsigned char* Field::packedRecord() const
{
    // Rows being edited are always unpacked: a packed row is one as fetched,
    // whether current, being calculated or being painted.
    const Query& q = *m_owner;
    if (m_index < 0 || m_index >= q.m_columnCount) return nullptr;
    const Query::Row* r = q.viewedRow();
    return r ? r->packed : nullptr;
}

bool Field::keepRawValue(QByteArray& raw) const
{
    const unsigned char* record = packedRecord();
    if (!record) {
        raw.clear();
        return false;
    }
    m_owner->m_store->keepRaw(record, m_index, raw);
    return true;
}

bool Field::sameRawValue(const QByteArray& raw) const
{
    const unsigned char* record = packedRecord();
    return record && !raw.isEmpty() && m_owner->m_store->sameRaw(record, m_index, raw);
}

}  // namespace db
