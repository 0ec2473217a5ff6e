/*
 * Holds a set of customers in memory as a table model, each row with its current values and the
 * values as stored. Edits by the user come through setData and edits by code through setValue;
 * both convert the value to one form per column kind and meet in store, which keeps the set of
 * changed rows. writeChanges sends only the differing columns to the database and leaves the marks
 * alone. The caller calls changesWritten once the write stands; until then it can be repeated.
 */
#include "customers/CustomerEditRows.h"

#include "data/DbMessage.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// Null and the empty string count alike as no value. A zero or a text of spaces is a value.
bool isBlank(const QVariant& v) { return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()); }

// Compares as text, so the number 5 equals "5" whatever type the driver returned, while 0 and null
// differ.
bool same(const QVariant& a, const QVariant& b)
{
    if (isBlank(a) || isBlank(b))
        return isBlank(a) && isBlank(b);
    return a.toString() == b.toString();
}
} // namespace

CustomerEditRows::CustomerEditRows(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
    // Field names are folded here and in columnOfField, so look-ups ignore case.
    for (int c = 0; c < m_columns.size(); ++c)
        m_byField.insert(m_columns[c].field.toCaseFolded(), c);
}

// Replaces everything held, including unsaved changes and the list of removed rows. On failure the
// model is left empty, not with its former rows.
bool CustomerEditRows::load(const QSqlDatabase& db, const CustomerCondition& condition, QString* error)
{
    // The id comes first, so column c of the model is column c + 1 of the result.
    QStringList fields{QStringLiteral("CustomId")};
    for (const Column& c : m_columns)
        fields << c.field;
    QString sql = QStringLiteral("select %1 from S_CustomInfo").arg(fields.join(QStringLiteral(", ")));
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition.sql();
    sql += QStringLiteral(" order by CustomId");
    beginResetModel();
    m_rows.clear();
    m_changed.clear();
    m_deleted.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : condition.values())
        q.addBindValue(v);
    ok = ok && q.exec();
    if (ok) {
        const int n = int(m_columns.size());
        while (q.next()) {
            Row row;
            row.id = q.value(0).toLongLong();
            row.values.reserve(n);
            // A database null becomes a plain empty QVariant, the same form that normalised gives
            // to a cleared cell.
            for (int c = 0; c < n; ++c)
                row.values << (q.isNull(c + 1) ? QVariant() : q.value(c + 1));
            row.stored = row.values;
            m_rows.push_back(std::move(row));
        }
        // next() returns false at the end of the rows and on an error alike; only lastError tells
        // a complete list from a broken one.
        ok = !q.lastError().isValid();
    }
    if (!ok) {
        m_rows.clear();
        if (error)
            *error = dbMessage(q.lastError());
    }
    endResetModel();
    return ok;
}

int CustomerEditRows::columnOfField(const QString& field) const { return m_byField.value(field.toCaseFolded(), -1); }

qint64 CustomerEditRows::customId(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1; }

QVariant CustomerEditRows::value(int row, const QString& field) const
{
    const int c = columnOfField(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return {};
    return m_rows[row].values[c];
}

QDate CustomerEditRows::date(int row, const QString& field) const
{
    const QString t = text(row, field);
    return t.isEmpty() ? QDate() : fromSqlDateTime(t).date();
}

// For changes made by code: it also reaches read-only columns and does not emit cellEdited, so a
// handler of that signal can fill in other fields without setting itself off again. An unknown
// field or row is ignored.
void CustomerEditRows::setValue(int row, const QString& field, const QVariant& value)
{
    const int c = columnOfField(field);
    if (row < 0 || row >= m_rows.size() || c < 0)
        return;
    store(row, c, normalised(c, value));
}

void CustomerEditRows::setDate(int row, const QString& field, const QDate& date)
{
    setValue(row, field, date.isValid() ? QVariant(sqlDate(date)) : QVariant());
}

// Gives each kind one stored form: dates as SQL text, money as double, numbers as 64-bit integers,
// and no value as null. " 12.50 " in a money column becomes 12.5, and text that is no number
// becomes null; setData turns such text away before it gets here.
QVariant CustomerEditRows::normalised(int column, const QVariant& value) const
{
    if (isBlank(value))
        return {};
    switch (m_columns[column].kind) {
    case Kind::Date:
        // isBlank looks only into strings, so an invalid date has to be caught here.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(sqlDate(value.toDate())) : QVariant();
        return value.toString();
    case Kind::Money: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case Kind::Number: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case Kind::Choice:
        return value;
    case Kind::Text:
        break;
    }
    return value.toString();
}

void CustomerEditRows::store(int row, int column, const QVariant& value)
{
    Row& r = m_rows[row];
    // An empty string replaced by null does get past this test, but the comparison below treats
    // them as equal, so the row is not marked as changed for it.
    if (same(r.values[column], value) && r.values[column].isNull() == value.isNull())
        return;
    r.values[column] = value;
    // The whole row is compared again, because another column may still differ. Changing a cell
    // from "A" to "B" marks the row, and typing "A" again unmarks it if nothing else was changed.
    bool changed = false;
    for (int c = 0; c < r.values.size() && !changed; ++c)
        changed = !same(r.values[c], r.stored[c]);
    if (changed)
        m_changed.insert(r.id);
    else
        m_changed.remove(r.id);
    emit dataChanged(index(row, column), index(row, column));
}

// Takes the row out of the model only; the database is not touched. The id is noted before
// removeAt, after which the same index means the next row.
void CustomerEditRows::removeCustomerRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_deleted << m_rows[row].id;
    m_changed.remove(m_rows[row].id);
    m_rows.removeAt(row);
    endRemoveRows();
}

// Walks the rows rather than the set, so the ids come in the order of the table.
QVector<qint64> CustomerEditRows::changedIds() const
{
    QVector<qint64> ids;
    for (const Row& r : m_rows)
        if (m_changed.contains(r.id))
            ids << r.id;
    return ids;
}

// Returns an empty text on success, else the error of the first update that failed. It opens no
// transaction of its own, so updates run before the failure are the caller's to roll back.
QString CustomerEditRows::writeChanges(QSqlDatabase db) const
{
    for (const Row& r : m_rows) {
        if (!m_changed.contains(r.id))
            continue;
        QStringList sets;
        QVariantList values;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (same(r.values[c], r.stored[c]))
                continue;
            // With MyField1 and MyField2 changed the text reads "set MyField1 = ?, MyField2 = ?
            // where CustomId = ?". The values are bound in the order of the columns and the id
            // last, to match.
            sets << m_columns[c].field + QStringLiteral(" = ?");
            values << r.values[c];
        }
        if (sets.isEmpty())
            continue;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update S_CustomInfo set %1 where CustomId = ?").arg(sets.join(QStringLiteral(", "))));
        for (const QVariant& v : std::as_const(values))
            q.addBindValue(v);
        q.addBindValue(r.id);
        if (!q.exec())
            return dbMessage(q.lastError());
    }
    return {};
}

// Makes the current values the new point of comparison. Called before the write is certain, it
// would lose track of what still has to be saved.
void CustomerEditRows::changesWritten()
{
    for (Row& r : m_rows)
        r.stored = r.values;
    m_changed.clear();
    m_deleted.clear();
}

int CustomerEditRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CustomerEditRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString CustomerEditRows::shown(int row, int column) const
{
    const QVariant& v = m_rows[row].values[column];
    if (isBlank(v))
        return {};
    const Column& col = m_columns[column];
    switch (col.kind) {
    case Kind::Date: {
        const QDateTime at = fromSqlDateTime(v.toString());
        // A text that does not read as a date is shown as it stands, so the user can see and
        // correct it. A time of exactly midnight is taken as a date alone.
        if (!at.isValid())
            return v.toString();
        return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
    }
    case Kind::Money:
        return QString::number(v.toDouble(), 'f', 2);
    case Kind::Choice:
        // A stored value that matches no choice is shown raw.
        for (const Choice& choice : col.choices)
            if (same(choice.value, v))
                return choice.text;
        return v.toString();
    case Kind::Number:
    case Kind::Text:
        break;
    }
    return v.toString();
}

QVariant CustomerEditRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const Column& col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return shown(index.row(), index.column());
    // Editors get a form they can take: a date as QDate, invalid when blank, and money as the
    // two-decimal text of the display. Other kinds give the stored value.
    case Qt::EditRole: {
        const QVariant& v = m_rows[index.row()].values[index.column()];
        if (col.kind == Kind::Date)
            return isBlank(v) ? QDate() : fromSqlDateTime(v.toString()).date();
        if (col.kind == Kind::Money)
            return isBlank(v) ? QString() : shown(index.row(), index.column());
        return v;
    }
    case ReadOnlyRole:
        return col.readOnly;
    case Qt::TextAlignmentRole:
        if (col.kind == Kind::Money || col.kind == Kind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool CustomerEditRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()
        || m_columns[index.column()].readOnly)
        return false;
    // A number that does not read as one changes nothing.
    const Kind kind = m_columns[index.column()].kind;
    if ((kind == Kind::Money || kind == Kind::Number) && !isBlank(value)) {
        bool ok = false;
        if (kind == Kind::Money)
            value.toString().trimmed().toDouble(&ok);
        else
            value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    }
    // Told even when the value reads as before: the user typed it.
    store(index.row(), index.column(), normalised(index.column(), value));
    // Sent after the value is stored, so a listener that reads the row finds the new one.
    emit cellEdited(index.row(), m_columns[index.column()].field);
    return true;
}

// Without the editable flag the view opens no editor, which keeps the user out of read-only
// columns; setData checks again for other callers.
Qt::ItemFlags CustomerEditRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_columns[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CustomerEditRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}
