/*
 * Shows the outbox query with fixed captions and paints rows in red when their id is in the repeat
 * set. The set outlives reopen until setRepeats replaces it.
 */
#include "phonelink/OutboxModel.h"

#include <QBrush>
#include <QSqlQuery>

void OutboxModel::reopen(QSqlQuery&& query)
{
    setQuery(std::move(query));
    // Must follow setQuery, since setHeaderData refuses a column the model does not have yet.
    setCaptions();
}

void OutboxModel::setCaptions()
{
    const char* const captions[] = {"编号", "所属目录", "姓名", "类型", "手机号码", "短信内容", "短信时间", "发送方"};
    for (int c = 0; c < int(std::size(captions)); ++c)
        setHeaderData(c, Qt::Horizontal, QString::fromUtf8(captions[c]));
}

void OutboxModel::setRepeats(QSet<qint64> ids)
{
    m_repeats = std::move(ids);
    // An empty model has no valid corner indexes to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

qint64 OutboxModel::idAt(int row) const { return QSqlQueryModel::data(index(row, Id)).toLongLong(); }

QVariant OutboxModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid() && m_repeats.contains(idAt(index.row())))
        return QBrush(Qt::red);
    return QSqlQueryModel::data(index, role);
}
