/*
 * Serves a list of picked numbers to Qt views as a read-only table, replaced as a whole by
 * setNumbers().
 */
#include "telephony/NumberListModel.h"

void NumberListModel::setNumbers(const QVector<PickedNumber>& numbers)
{
    beginResetModel();
    // The swap sits inside the reset, so views drop indexes and selections that belong to the old
    // rows.
    m_rows = numbers;
    endResetModel();
}

QVariant NumberListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const PickedNumber& n = m_rows.at(index.row());
    switch (index.column()) {
    case TelCode: return n.telCode;
    case TelNum: return n.telNum;
    case TelType: return n.telType;
    case City: return n.city;
    case Province: return n.province;
    default: return {};
    }
}

QVariant NumberListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Same order as Column, whose values index this array; ColumnCount bounds the access.
    static const char* const titles[] = {"区号", "号码", "类型", "城市", "省份"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
}
