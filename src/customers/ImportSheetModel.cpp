/*
 * A read-only view of an ImportSheet for a table widget. The model keeps no copy: counts, texts
 * and headings are fetched from the sheet on each request. The sheet is not owned and must outlive
 * the model, and whoever changes it must call sheetChanged afterwards, or views go on with old
 * counts.
 */
#include "customers/ImportSheetModel.h"

#include "customers/ImportSheet.h"

ImportSheetModel::ImportSheetModel(const ImportSheet* sheet, QObject* parent) : QAbstractTableModel(parent), m_sheet(sheet) {}

void ImportSheetModel::sheetChanged()
{
    beginResetModel();
    endResetModel();
}

int ImportSheetModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; without the 0 the table would look
    // like a tree.
    return parent.isValid() ? 0 : m_sheet->recordCount();
}

int ImportSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_sheet->columnCount();
}

QVariant ImportSheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole) {
        // One line in the grid; the whole text in the tip.
        QString text = m_sheet->value(index.row(), index.column());
        // CR LF is replaced as a pair first, so that it leaves one space and no stray CR.
        return text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    if (role == Qt::ToolTipRole)
        return m_sheet->value(index.row(), index.column());
    return {};
}

QVariant ImportSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_sheet->titles().size() ? m_sheet->titles().at(section) : QVariant();
    // section counts from 0 over the records, while the heading is the sheet's own row number,
    // which has gaps where empty rows were passed over.
    return section < m_sheet->recordCount() ? m_sheet->record(section).number : QVariant();
}
