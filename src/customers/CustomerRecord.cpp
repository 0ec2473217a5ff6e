/*
 * Keeps one customer's fields in memory and notes which have been set, so that saving an existing
 * record writes only those. load() or append() comes first, because names outside the given
 * columns are ignored. setValue() and setDefault() share store(), which emits fieldChanged() only
 * when the value differs. valuesToWrite() gathers what to save, and written() clears the marks
 * afterwards.
 */
#include "customers/CustomerRecord.h"

#include "platform/Clock.h"

CustomerRecord::CustomerRecord(QObject* parent) : QObject(parent) {}

void CustomerRecord::setColumns(const QStringList& columns)
{
    m_columns = columns;
    m_byFolded.clear();
    // Names are found whatever their case, but values are kept under the spelling given here:
    // 'customid' leads to 'CustomId'.
    for (const QString& c : columns)
        m_byFolded.insert(c.toCaseFolded(), c);
    m_values.clear();
    m_changed.clear();
    m_defaulted.clear();
    m_editMode = false;
}

void CustomerRecord::load(const QStringList& columns, const QVariantMap& row)
{
    setColumns(columns);
    // Values go in directly, not through store(), so nothing is marked as changed and one reset()
    // stands for all fields.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString name = columnName(it.key());
        if (!name.isEmpty())
            m_values.insert(name, it.value());
    }
    m_new = false;
    emit reset();
}

void CustomerRecord::append(const QStringList& columns)
{
    setColumns(columns);
    m_new = true;
    emit reset();
}

QString CustomerRecord::columnName(const QString& column) const { return m_byFolded.value(column.toCaseFolded()); }

QVariant CustomerRecord::value(const QString& column) const { return m_values.value(columnName(column)); }

QDateTime CustomerRecord::dateTime(const QString& column) const
{
    const QString t = text(column);
    return t.trimmed().isEmpty() ? QDateTime() : fromSqlDateTime(t);
}

QDate CustomerRecord::date(const QString& column) const { return dateTime(column).date(); }

bool CustomerRecord::sameValue(const QVariant& a, const QVariant& b)
{
    // Null equals only null, so clearing a field to null counts as a change even from an empty
    // text. Otherwise the texts decide: the number 5 and '5' are the same.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

bool CustomerRecord::store(const QString& column, const QVariant& value, bool change)
{
    const QString name = columnName(column);
    if (name.isEmpty() || sameValue(m_values.value(name), value))
        return false;
    m_values.insert(name, value);
    if (change)
        m_changed.insert(name);
    else
        m_defaulted.insert(name);
    emit fieldChanged(name);
    return true;
}

void CustomerRecord::setValue(const QString& column, const QVariant& value) { store(column, value, true); }

void CustomerRecord::setDate(const QString& column, const QDate& date)
{
    setValue(column, date.isValid() ? QVariant(sqlDate(date)) : QVariant());
}

void CustomerRecord::setDefault(const QString& column, const QVariant& value)
{
    // Set even when store() then finds the value unchanged.
    m_editMode = true;
    store(column, value, false);
}

QVariantMap CustomerRecord::valuesToWrite() const
{
    QVariantMap out;
    // A new record leaves its null fields out. An existing one must include them, or a field that
    // was cleared would keep its old value in the database.
    if (m_new) {
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            if (!it.value().isNull())
                out.insert(it.key(), it.value());
        return out;
    }
    for (const QString& c : m_changed)
        out.insert(c, m_values.value(c));
    for (const QString& c : m_defaulted)
        out.insert(c, m_values.value(c));
    return out;
}

void CustomerRecord::written(qint64 customId)
{
    const QString id = columnName(QStringLiteral("CustomId"));
    // Inserted directly, since store() would mark the id as changed and have it written again.
    if (!id.isEmpty())
        m_values.insert(id, customId);
    m_new = false;
    m_changed.clear();
    m_defaulted.clear();
    m_editMode = false;
}
