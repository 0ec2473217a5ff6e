#pragma once
// The loaded sheet of the import form as a table: one column per sheet column under its title,
// one row per record, headed by the record's row number in the sheet.
#include <QAbstractTableModel>

class ImportSheet;

class ImportSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ImportSheetModel(const ImportSheet* sheet, QObject* parent = nullptr);
    // The sheet changed as a whole (loaded, merged, records deleted).
    void sheetChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ImportSheet* m_sheet;
};
