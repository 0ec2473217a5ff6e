/*
 * Runs the contact-history search and presents its rows to a grid. open builds and executes the
 * SQL through ContactHistoryQuery and hands the live query to the base class; data then answers
 * role by role. Raw values come from the base class's data, so the display formatting does not
 * leak into ids, check marks or colours.
 */
#include "telephony/ContactHistoryModel.h"

#include "platform/Clock.h"
#include "platform/GridTable.h"
#include "platform/LocaleFormats.h"

#include <QBrush>
#include <QSqlError>

namespace {
QDateTime stored(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() ? QDateTime() : fromSqlDateTime(v.toString());
}

// A date without its time shows as a date.
QString dateText(const QVariant& v)
{
    // A value that gives no valid date is shown as its stored text. A time of exactly midnight
    // counts as no time, so 00:00:00 shows the date alone and 09:30:00 shows both.
    const QDateTime at = stored(v);
    if (!at.isValid())
        return v.toString();
    return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
}
} // namespace

bool ContactHistoryModel::open(QSqlDatabase db, const ContactHistoryFilter& filter, QString* error)
{
    QSqlQuery q;
    if (!ContactHistoryQuery(filter).open(db, &q, error)) {
        // Clearing drops the rows of the previous search, which would otherwise stay under the new
        // filter.
        clear();
        return false;
    }
    setQuery(std::move(q));
    // setQuery returns nothing, so its failure shows only in lastError.
    if (lastError().isValid()) {
        if (error)
            *error = lastError().text();
        return false;
    }
    return true;
}

void ContactHistoryModel::fetchAll()
{
    // One fetchMore may bring only a batch of rows, hence the loop.
    while (canFetchMore())
        fetchMore();
}

QVariant ContactHistoryModel::valueAt(int row, int column) const { return QSqlQueryModel::data(index(row, column)); }

// A row out of range gives an invalid index, an empty value and so id 0.
qint64 ContactHistoryModel::idAt(int row) const { return valueAt(row, ContactHistoryQuery::CHistoryID).toLongLong(); }

int ContactHistoryModel::rowOf(qint64 historyId) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (idAt(r) == historyId)
            return r;
    return -1;
}

Qt::ItemFlags ContactHistoryModel::flags(const QModelIndex& index) const
{
    // Without the user-checkable flag the check box only displays the mark.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant ContactHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (column == ContactHistoryQuery::isDone)
            return role == Qt::ToolTipRole ? QVariant(valueAt(index.row(), column).toInt() ? QStringLiteral("已处理")
                                                                                           : QStringLiteral("未处理"))
                                           : QVariant();
        if (column == ContactHistoryQuery::recTime || column == ContactHistoryQuery::nextTime)
            return dateText(QSqlQueryModel::data(index));
        return QSqlQueryModel::data(index);
    case Qt::CheckStateRole:
        if (column == ContactHistoryQuery::isDone)
            return valueAt(index.row(), column).toInt() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        // A null isDone converts to 0 and so counts as not handled.
        if (valueAt(index.row(), ContactHistoryQuery::isDone).toInt() == 0)
            return QBrush(Qt::red);
        return QBrush(Qt::black);
    case GridTable::ValueRole:
        // Hands out a typed date or date-time instead of text, with the same midnight rule as
        // dateText; the other columns answer nothing here.
        if (column == ContactHistoryQuery::recTime || column == ContactHistoryQuery::nextTime) {
            const QDateTime at = stored(QSqlQueryModel::data(index));
            if (!at.isValid())
                return {};
            return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
        }
        return {};
    default:
        return QSqlQueryModel::data(index, role);
    }
}
