#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>

#include "platform/db/Event.h"

namespace db {

class Query;

enum class FieldType { Unknown, String, Integer, LargeInt, Float, Numeric, Date, Time, DateTime, Boolean, Memo, Blob };

// The caption of a column, by the table it comes from (empty when not
// known) and its name there; empty when the program has none. Installed
// once by the program (its catalogue of captions); none by default.
using CaptionSource = std::function<QString(const QString& relation, const QString& column)>;
void setCaptionSource(CaptionSource source);
const CaptionSource& captionSource();

// How a text column shows, by its name (a phone number through its mask,
// wherever it is shown: grids, labels, prints), where the dataset gives the
// field no text rule of its own (onGetText): the routine for that column,
// or none to show the text as stored. What is edited and stored stays as
// it is. Installed once by the program; none by default.
using DisplayRule = std::function<QString(const QString& text)>;
using DisplayRuleSource = std::function<DisplayRule(const QString& column)>;
void setDisplayRuleSource(DisplayRuleSource source);
// The rule of a column by its name alone, where no field is at hand yet (a
// grid's column before its dataset opens): none without a source.
DisplayRule displayRuleFor(const QString& column);

// A column of a dataset's current row. Values are QVariants; null is an
// invalid/null QVariant.
class Field {
public:
    Field(Query* owner, int index, QString name, FieldType type, int size = 0, int scale = 0);

    Query* dataSet() const { return m_owner; }
    int index() const { return m_index; }
    const QString& fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    int size() const { return m_size; }
    int scale() const { return m_scale; }
    bool isCalculated() const { return m_calculated; }

    bool required = false;
    bool readOnly = false;
    bool visible = true;
    QString displayLabel;   // empty: the field name
    QString displayFormat;  // numbers: "0.00", "#,##0.00"; dates: Qt date format
    QString editMask;
    int displayWidth = 0;

    QVariant value() const;
    QVariant oldValue() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;

    // Setting a value runs onValidate (a refusal keeps the old value) then
    // onChange. The dataset must be in edit or insert state.
    void setValue(const QVariant& v);
    void setAsString(const QString& text);  // goes through onSetText when set
    void setAsInteger(qint64 v) { setValue(QVariant(v)); }
    void setAsFloat(double v) { setValue(QVariant(v)); }
    void setAsDateTime(const QDateTime& v) { setValue(QVariant(v)); }
    void clear() { setValue(QVariant()); }

    // Text for display (onGetText, else the column's display rule or the
    // display format) and for editing.
    QString displayText() const;
    QString text() const;
    // What the column's display rule makes of a text (the text itself
    // without one): a box or column is sized by it.
    QString displayRuleText(const QString& text) const;
    // For a control that shows text() on every move: keeps in `raw` the
    // bytes of the current value when it is a column of a fetched row, and
    // is false (`raw` emptied) otherwise; sameRawValue tells whether the
    // current value still has the bytes kept, when asString is the same.
    bool keepRawValue(QByteArray& raw) const;
    bool sameRawValue(const QByteArray& raw) const;
    QString label() const { return displayLabel.isEmpty() ? m_name : displayLabel; }
    // What the messages that name the field call it: its display label, else
    // the caption the program gives the column it comes from (its table and
    // name there, else its name; setCaptionSource), else its name.
    QString caption() const;
    // Whether the field has a display label or a caption of its column.
    bool hasCaption() const;
    // The table a plain column of the result comes from and its name there
    // (empty for an expression or a field not bound to a column).
    QString originRelation() const;
    QString originColumn() const;

    Event<void(Field&)> onValidate;
    Event<void(Field&)> onChange;
    Event<QString(const Field&, bool display)> onGetText;
    Event<void(Field&, const QString&)> onSetText;

    // Converts a variant to this field's type; throws db::Error on a bad text.
    QVariant convert(const QVariant& v) const;
    // Plain conversion of a value to text, as asString does.
    static QString toText(const QVariant& v);
    // A number in a display format of a number field ("0.00", "#,##0.00").
    static QString numberText(double d, const QString& format);

private:
    friend class Query;
    // The packed record of the row read (see Query::viewedRow) when this
    // field is one of its columns and the row is as fetched, else null.
    const unsigned char* packedRecord() const;
    // The text shown without the column's display rule.
    QString storedDisplayText() const;
    // The display rule of this field's name, found once per source installed.
    const DisplayRule& displayRule() const;
    mutable DisplayRule m_displayRule;
    mutable quint64 m_displayRuleVersion = 0;
    Query* m_owner;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    int m_scale;
    bool m_calculated = false;
};

}  // namespace db
