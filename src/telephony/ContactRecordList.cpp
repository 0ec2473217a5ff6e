/*
 * Fills a read-only table model with one customer's contact history. load() empties the table,
 * asks CustomerPages for the Trace history and builds one row of text cells per record, keeping
 * the record's id under IdRole in column 0. idAt() and rowOf() read that id back, so a caller can
 * remember a record by id and find its row again after a reload. load() is the one place that
 * fills rows.
 */
#include "telephony/ContactRecordList.h"

#include "customers/CustomerPages.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"


namespace {
// These captions are positional: their order has to match the order of the cell() calls in load().
const char* const kColumns[] = {"记录时间", "经办人", "记录摘要", "处理意见", "已处理", "下次联系时间", "下次联系内容", "记录编号"};

// A date written with its time shows the time too; a date alone shows as a date.
QString dateText(const QVariant& stored)
{
    if (stored.isNull() || stored.toString().trimmed().isEmpty())
        return {};
    const QDateTime at = fromSqlDateTime(stored.toString());
    // Text that does not parse as a date is shown as stored rather than hidden.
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
    // The old rows go before anything can fail, so a failed load leaves an empty list, not another
    // customer's records. Removing rows, unlike clear(), keeps the headers.
    removeRows(0, rowCount());
    if (!DM_ADOConn) {
        *error = QStringLiteral("没有打开数据库。");
        return false;
    }
    const auto rows = CustomerPages(DM_ADOConn->ADOConn()).history(CustomerPages::History::Trace, customId, error);
    if (!rows)
        return false;
    for (const QVariantMap& r : *rows) {
        QList<QStandardItem*> row;
        // Appends to the row being built and hands the item back, so the caller can add an id or a
        // check state.
        auto cell = [&row](const QString& text) {
            auto* item = new QStandardItem(text);
            item->setEditable(false);
            item->setToolTip(text);
            row.append(item);
            return item;
        };
        auto value = [&r](const char* column) { return r.value(QLatin1String(column)); };
        cell(dateText(value("recTime")))->setData(value("CHistoryID").toLongLong(), IdRole);
        cell(value("whoDo").toString());
        cell(value("recSubject").toString());
        cell(value("howDo").toString());
        const bool done = value("isDone").toInt() != 0;
        QStandardItem* doneCell = cell(QString());
        // The item is never made user-checkable, so the box shows the state but cannot be clicked.
        doneCell->setData(done ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        doneCell->setToolTip(done ? QStringLiteral("已处理") : QStringLiteral("未处理"));
        cell(dateText(value("nextTime")));
        cell(value("NextContent").toString());
        cell(value("recNo").toString());
        appendRow(row);
    }
    return true;
}

qint64 ContactRecordList::idAt(int row) const
{
    // item() gives null for a row outside the table, which becomes id 0.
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
