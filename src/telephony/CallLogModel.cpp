/*
 * Turns the loaded calls into the cells, colours and headings of a Qt table view. setRows() swaps
 * in a whole list under a model reset, and data() then answers the view from that list, taking the
 * wording of a cell from text() and the colour and weight from the row's recording, origin and
 * kind. The column table and the switch in text() are tied by position alone, so they have to
 * change together.
 */
#include "telephony/CallLogModel.h"

#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "telephony/CallRecordRow.h"

#include <QColor>
#include <QFont>

namespace {
struct Column {
    const char* key;
    const char* title;
};
// The position here is the column number that text() switches on: "userDefField6" stands at index
// 10 and case 10 returns the summary. The last entry, 12, is served by the default case.
constexpr Column kColumns[] = {
    {"userDefField2", "通话方向"}, {"userDefField1", "电话号码"},  {"userDefField10", "通话开始时间"},
    {"nodeName", "所属目录"},      {"CustomName", "客户姓名"},     {"CustomPosition", "职务"},
    {"CustomCompany", "公司名称"}, {"CompanyAddress", "单位地址"}, {"CustomProvince", "省份"},
    {"CustomCity", "城市"},        {"userDefField6", "通话摘要"},  {"RecordTime", "录音时长"},
    {"FileName", "录音文件"},
};
constexpr int kColumnCount = int(std::size(kColumns));

const QColor kMaroon(0x80, 0x00, 0x00);
} // namespace

CallLogModel::CallLogModel(QObject* parent) : QAbstractTableModel(parent) {}

void CallLogModel::setRows(QVector<CallLogRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Changes only the row in memory and repaints its one cell; the database is written by
// CallLogStore::setSummary(). The index is a row position, not a TelRecordID.
void CallLogModel::setSummary(int index, const QString& summary)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].summary = summary;
    const int column = columnOf(QStringLiteral("userDefField6"));
    emit dataChanged(this->index(index, column), this->index(index, column));
}

QStringList CallLogModel::keys()
{
    QStringList k;
    for (const Column& c : kColumns)
        k << QLatin1String(c.key);
    return k;
}

int CallLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int CallLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString CallLogModel::text(const CallLogRow& r, int column) const
{
    switch (column) {
    case 0: return r.kind;
    case 1: return r.number;
    // A stored start that does not parse is shown as it stands instead of as an empty cell.
    case 2: {
        const QDateTime at = fromSqlDateTime(r.start);
        return at.isValid() ? LocaleFormats::formatDateTime(at) : r.start;
    }
    case 3: return r.nodeName;
    case 4: return r.customName;
    case 5: return r.position;
    case 6: return r.company;
    case 7: return r.address;
    case 8: return r.province;
    case 9: return r.city;
    case 10: return r.summary;
    case 11: return r.recordTime;
    default: return r.fileName;
    }
}

QVariant CallLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const CallLogRow& r = m_rows[index.row()];
    const bool recorded = !r.fileName.isEmpty();
    // A recording outranks the phone log, so a row with both is maroon and never bold.
    const bool fromPhone = !recorded && r.fromPhoneLog == QLatin1String("1");
    switch (role) {
    case Qt::DisplayRole:
        return text(r, index.column());
    case Qt::ForegroundRole:
        if (recorded)
            return kMaroon;
        // Red needs the missed kind and the phone-log mark together; a missed call without the
        // mark stays black.
        return fromPhone && r.kind == CallKind::mobileMissed() ? QColor(Qt::red) : QColor(Qt::black);
    case Qt::FontRole:
        if (fromPhone) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant CallLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
        return QString::fromUtf8(kColumns[section].title);
    return QAbstractTableModel::headerData(section, orientation, role);
}
