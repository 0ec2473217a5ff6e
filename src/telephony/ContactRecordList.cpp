#include "telephony/ContactRecordList.h"

#include "data/DbMessage.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"

#include <QSqlQuery>

namespace {
const char* const kColumns[] = {"记录时间", "经办人", "记录摘要", "处理意见", "已处理", "下次联系时间", "下次联系内容", "记录编号"};

// A date written with its time shows the time too; a date alone shows as a date.
QString dateText(const QVariant& stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return {};
    const QDateTime at = fromSqlDateTime(stored.toString());
    if (!at.isValid())
        return stored.toString();
    return at.time() == QTime(0, 0) ? LocaleFormats::formatDate(at.date()) : LocaleFormats::formatDateTime(at);
}
} // namespace

ContactRecordList::ContactRecordList(QObject* parent) : QStandardItemModel(parent)
{
    QStringList headers;
    for (const char* c : kColumns)
        headers << QString::fromUtf8(c);
    setHorizontalHeaderLabels(headers);
}

bool ContactRecordList::load(qint64 customId, QString* error)
{
    removeRows(0, rowCount());
    if (!DM_ADOConn) {
        *error = QStringLiteral("没有打开数据库。");
        return false;
    }
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT CHistoryID, recTime, whoDo, recSubject, howDo, isDone, nextTime, NextContent, recNo "
                             "FROM S_CustomHistory WHERE customId = ? AND recNo <> 'notice' AND recNo <> 'remark' "
                             "ORDER BY recTime DESC, CHistoryID DESC"));
    q.addBindValue(customId);
    if (!q.exec()) {
        *error = dbMessage(q.lastError());
        return false;
    }
    while (q.next()) {
        QList<QStandardItem*> row;
        auto cell = [&row](const QString& text) {
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            item->setToolTip(text);
            row.append(item);
            return item;
        };
        cell(dateText(q.value(1)))->setData(q.value(0).toLongLong(), IdRole);
        cell(q.value(2).toString());
        cell(q.value(3).toString());
        cell(q.value(4).toString());
        QStandardItem* done = cell(QString());
        done->setCheckable(false);
        done->setData(q.value(5).toInt() != 0 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        done->setToolTip(q.value(5).toInt() != 0 ? QStringLiteral("已处理") : QStringLiteral("未处理"));
        cell(dateText(q.value(6)));
        cell(q.value(7).toString());
        cell(q.value(8).toString());
        appendRow(row);
    }
    return true;
}

qint64 ContactRecordList::idAt(int row) const
{
    const QStandardItem* first = item(row, 0);
    return first ? first->data(IdRole).toLongLong() : 0;
}

int ContactRecordList::rowOf(qint64 historyId) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (idAt(r) == historyId)
            return r;
    return -1;
}
