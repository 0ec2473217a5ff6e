/*
 * Runs a query into memory as strings and serves them to a view, formatting them only when they
 * are shown. selectList and load share one layout: field 0 is the customer's id and field c + 1
 * belongs to column c. Removal and sorting find rows by that id and change m_rows in place,
 * announcing each change through the model's signals so that attached views stay in step.
 */
#include "customers/CustomerRowsModel.h"

#include "data/DbMessage.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QSqlQuery>
#include <algorithm>

CustomerRowsModel::CustomerRowsModel(QVector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

QString CustomerRowsModel::selectList() const
{
    QStringList fields{QStringLiteral("CustomId")};
    for (const Column& c : m_columns)
        fields << QString::fromLatin1(c.field);
    return fields.join(QStringLiteral(", "));
}

bool CustomerRowsModel::load(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error)
{
    beginResetModel();
    m_rows.clear();
    QSqlQuery q(db);
    // The rows are read once from front to back, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (ok) {
        const int n = int(m_columns.size());
        while (q.next()) {
            Row row;
            row.id = q.value(0).toLongLong();
            row.values.reserve(n);
            // A database null becomes an empty string here, so later code sees no difference
            // between the two.
            for (int c = 0; c < n; ++c)
                row.values << q.value(c + 1).toString();
            m_rows.push_back(std::move(row));
        }
        // next() answers false at the end of the rows and on an error alike; only lastError tells
        // them apart.
        ok = !q.lastError().isValid();
    }
    if (!ok) {
        // Rows read before the failure are dropped too, so a partial list is never shown.
        m_rows.clear();
        if (error)
            *error = dbMessage(q.lastError());
    }
    // Reached on success and failure alike, because every beginResetModel needs its end.
    endResetModel();
    return ok;
}

void CustomerRowsModel::removeCustomers(const QVector<qint64>& customIds)
{
    // Each id is looked up afresh, since a removal shifts the rows below it. An id that is not
    // listed is skipped.
    for (qint64 id : customIds) {
        const int row = rowOfCustomer(id);
        if (row < 0)
            continue;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

qint64 CustomerRowsModel::customId(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : -1;
}

int CustomerRowsModel::rowOfCustomer(qint64 customId) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == customId)
            return r;
    return -1;
}

QVector<qint64> CustomerRowsModel::customIds() const
{
    QVector<qint64> ids;
    ids.reserve(m_rows.size());
    for (const Row& r : m_rows)
        ids << r.id;
    return ids;
}

QString CustomerRowsModel::stored(int row, int column) const
{
    // value() gives an empty string for a column out of range, so only the row needs a check.
    return row >= 0 && row < m_rows.size() ? m_rows[row].values.value(column) : QString();
}

int CustomerRowsModel::columnOfField(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (field.compare(QLatin1String(m_columns[c].field), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Cells have no children, so a valid parent answers 0.
int CustomerRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CustomerRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// Takes column unchecked; data tests the index before it calls.
QString CustomerRowsModel::shown(const Row& row, int column) const
{
    const QString& value = row.values[column];
    if (value.isEmpty())
        return {};
    switch (m_columns[column].kind) {
    case Kind::Date: {
        const QDateTime at = fromSqlDateTime(value);
        if (!at.isValid())
            return value;
        // A time of exactly midnight is taken as a plain date and left out; a value that cannot be
        // read as a date is shown as stored.
        return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
    }
    case Kind::Money:
        return QString::number(value.toDouble(), 'f', 2);
    case Kind::Text:
        break;
    }
    // Line breaks and runs of blanks become single spaces, so a text of several lines fits one
    // row. stored still gives the original.
    return value.simplified();
}

QVariant CustomerRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return shown(m_rows[index.row()], index.column());
    return {};
}

QVariant CustomerRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return QString::fromUtf8(m_columns[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CustomerRowsModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Views keep selection and current cell as persistent indexes. Row numbers mean nothing after
    // the sort, so the customer ids are noted now and looked up again afterwards.
    const QModelIndexList before = persistentIndexList();
    QVector<qint64> idsBefore;
    for (const QModelIndex& i : before)
        idsBefore << m_rows[i.row()].id;
    const bool money = m_columns[column].kind == Kind::Money;
    // Texts compare without letter case, as the database compares them; dates compare as stored.
    auto less = [column, money](const Row& a, const Row& b) {
        const QString& x = a.values[column];
        const QString& y = b.values[column];
        // As text, 100 would come before 20. When either side is empty the text comparison below
        // applies, which puts empty amounts before all others.
        if (money && !x.isEmpty() && !y.isEmpty())
            return x.toDouble() < y.toDouble();
        return x.compare(y, Qt::CaseInsensitive) < 0;
    };
    // Descending order swaps the arguments instead of negating less: a negated less would call
    // equal rows smaller than each other, which std::stable_sort does not allow.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
    else
        std::stable_sort(m_rows.begin(), m_rows.end(), [&less](const Row& a, const Row& b) { return less(b, a); });
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k)
        after << index(rowOfCustomer(idsBefore[k]), before[k].column());
    // Both lists must run in parallel, the index at place k of after replacing the one at place k
    // of before.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
