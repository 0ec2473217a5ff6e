/*
 * Feeds the grids of the batch dial window from one vector of entries. Rows of the customer search
 * become entries in fromVariant() and enter by append() or prepend(); takeFirst() removes the
 * front one and hands it back. Each change is announced to the views through the model's begin/end
 * calls or dataChanged, so m_rows must not be altered by another route. One column table gives the
 * titles, the layout keys and the column count, and fieldOf() has to follow its order.
 */
#include "telephony/AutoDialQueue.h"

#include <QVariantMap>

namespace {
struct ColumnDef {
    const char* field;
    const char* title;
};
constexpr ColumnDef kColumns[] = {
    {"THENO", "序号"},          {"CUSTOMNAME", "客户名称"}, {"CUSTOMSEX", "性别"},
    {"CUSTOMPOSITION", "职位"}, {"MOBILENO", "手机号码"},   {"DIALSTATE", "拨号状态"},
    {"CUSTOMCOMPANY", "单位名称"}, {"COMPANYADDRESS", "单位地址"},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));
// Zero-based place of DIALSTATE in kColumns. changeState() repaints this column, so the number has
// to move with the table.
constexpr int kStateColumn = 5;

QString fieldOf(const AutoDialEntry& e, int column)
{
    switch (column) {
    case 0: return QString::number(e.theNo);
    case 1: return e.customName;
    case 2: return e.customSex;
    case 3: return e.customPosition;
    case 4: return e.mobileNo;
    case kStateColumn: return e.dialState;
    case 6: return e.customCompany;
    case 7: return e.companyAddress;
    default: return {};
    }
}
} // namespace

QVector<AutoDialEntry> AutoDialQueue::fromVariant(const QVariantList& rows)
{
    QVector<AutoDialEntry> out;
    out.reserve(rows.size());
    for (const QVariant& r : rows) {
        // The customer search spells one key CustomCompany; keys are compared without case.
        QVariantMap byUpper;
        const QVariantMap map = r.toMap();
        // Keys that differ only in case fall together here, and the later one in map order wins.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            byUpper.insert(it.key().toUpper(), it.value());
        auto text = [&byUpper](const char* key) { return byUpper.value(QLatin1String(key)).toString(); };
        AutoDialEntry e;
        e.theNo = byUpper.value(QStringLiteral("THENO")).toInt();
        e.customName = text("CUSTOMNAME");
        e.customSex = text("CUSTOMSEX");
        e.customPosition = text("CUSTOMPOSITION");
        e.customCompany = text("CUSTOMCOMPANY");
        e.companyAddress = text("COMPANYADDRESS");
        e.mobileNo = text("MOBILENO");
        // A row without DIALSTATE counts as not yet dialled; one that carries an empty state keeps
        // it empty.
        e.dialState = byUpper.contains(QStringLiteral("DIALSTATE")) ? text("DIALSTATE") : notDialled();
        bool ok = false;
        e.customId = byUpper.value(QStringLiteral("CUSTOMID")).toLongLong(&ok);
        // A failed conversion leaves 0, which could pass for an id, so a missing or unreadable
        // CUSTOMID becomes -1.
        if (!ok)
            e.customId = -1;
        out.push_back(e);
    }
    return out;
}

QStringList AutoDialQueue::fieldKeys()
{
    QStringList keys;
    for (const ColumnDef& c : kColumns)
        keys << QLatin1String(c.field);
    return keys;
}

void AutoDialQueue::append(const QVector<AutoDialEntry>& entries)
{
    // With nothing to add the last row would lie before the first, a range beginInsertRows() must
    // not get. Two entries added to three rows announce 3 to 4.
    if (entries.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + entries.size() - 1));
    m_rows += entries;
    endInsertRows();
}

void AutoDialQueue::prepend(const AutoDialEntry& entry)
{
    beginInsertRows({}, 0, 0);
    m_rows.prepend(entry);
    endInsertRows();
}

AutoDialEntry AutoDialQueue::takeFirst()
{
    if (m_rows.isEmpty())
        return {};
    beginRemoveRows({}, 0, 0);
    const AutoDialEntry e = m_rows.takeFirst();
    endRemoveRows();
    return e;
}

void AutoDialQueue::changeState(qint64 customId, const QString& from, const QString& to)
{
    // Searches from the top and changes the first match only, so "newest" holds for a list filled
    // by prepend(). No match changes nothing and emits nothing.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].customId == customId && m_rows[i].dialState == from) {
            m_rows[i].dialState = to;
            const QModelIndex cell = index(i, kStateColumn);
            emit dataChanged(cell, cell);
            return;
        }
    }
}

int AutoDialQueue::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AutoDialQueue::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return fieldOf(m_rows.at(index.row()), index.column());
}

QVariant AutoDialQueue::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(kColumns[section].title);
}
