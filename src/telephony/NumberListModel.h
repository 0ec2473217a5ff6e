#pragma once
// A number list (kbm_numlist) as a grid shows it: 区号, 号码, 类型, then 城市 and 省份, which the
// grids keep hidden.
#include "telephony/ScreenPickRules.h"

#include <QAbstractTableModel>
#include <QVector>

class NumberListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TelCode, TelNum, TelType, City, Province, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setNumbers(const QVector<PickedNumber>& numbers);
    const QVector<PickedNumber>& numbers() const { return m_rows; }
    PickedNumber at(int row) const { return m_rows.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<PickedNumber> m_rows;
};
