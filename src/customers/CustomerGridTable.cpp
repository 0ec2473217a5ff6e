/*
 * Presents the grid's customers as a plain table of texts and typed values. The constructor
 * settles the columns, their order and widths once, so later moves or hiding in the grid do not
 * alter them, while cells are read from the list at each call. Column arguments are positions in
 * this table, which gridColumn turns into the list's columns. The list has to outlive the table.
 */
#include "customers/CustomerGridTable.h"

#include "customers/CustomerGrid.h"
#include "customers/CustomerListModel.h"

#include <QHeaderView>

CustomerGridTable::CustomerGridTable(const CustomerGrid* grid, Columns columns, bool withoutNumbers)
    : m_grid(grid), m_list(grid->list())
{
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (columns == Columns::AsShown && grid->isColumnHidden(c))
            continue;
        const QString& field = CustomerColumns::at(c).field;
        if (withoutNumbers && (field == QLatin1String("ContactTel") || field == QLatin1String("mobileNo")))
            continue;
        // Taken before the column is appended, so the size is the position it is about to get.
        if (field == QLatin1String("CustomMemo"))
            m_memoColumn = int(m_columns.size());
        m_columns << c;
        // A hidden column keeps the width it had when shown.
        const int w = header->sectionSize(c);
        m_widths << (w > 0 ? w : header->defaultSectionSize());
    }
}

QString CustomerGridTable::title(int column) const { return m_list->title(gridColumn(column)); }

int CustomerGridTable::rowCount() const { return m_list->rowCount(); }

QString CustomerGridTable::text(int row, int column) const
{
    const int c = gridColumn(column);
    if (c == CustomerColumns::rowNumber)
        return QString::number(row + 1);
    QString t = m_otherDirectoriesAsStored && CustomerColumns::at(c).kind == CustomerColumn::Kind::OtherDirectories
                    ? m_list->text(row, c)
                    : m_list->shownText(row, c);
    if (column == m_memoColumn && m_memoPrefix) {
        const QString prefix = m_memoPrefix(m_list->customId(row));
        if (!prefix.isEmpty())
            t = prefix + QStringLiteral("\r\n") + t;
    }
    // Tested after the prefix is added, so an empty memo with a prefix is still given.
    if (m_skipBlank && t.trimmed().isEmpty())
        return {};
    return t;
}

QVariant CustomerGridTable::value(int row, int column) const
{
    const int c = gridColumn(column);
    const CustomerColumn& def = CustomerColumns::at(c);
    // Dates and numbers that cannot be read fall through to the text: "12" gives the number 12,
    // "12a" stays text, and an empty cell gives no value.
    switch (def.kind) {
    case CustomerColumn::Kind::RowNumber:
        return row + 1;
    case CustomerColumn::Kind::Date: {
        // Held in a variable because the call below is given a pointer into these bytes.
        const QByteArray stored = m_list->text(row, c).toUtf8();
        QDate date;
        QTime time;
        if (!CustomerListModel::storedDateAndTime({stored.constData(), size_t(stored.size())}, &date, &time))
            break;
        // Midnight counts as no time: 2024-05-01 00:00:00 gives the date alone, 09:30:00 on that
        // day a date with its time.
        if (time == QTime(0, 0))
            return date;
        // A time of day as written, in no zone: the sheet shows what the list shows.
        return QDateTime(date, time, Qt::UTC);
    }
    case CustomerColumn::Kind::Number: {
        bool ok = false;
        const qint64 n = m_list->text(row, c).toLongLong(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    const QString t = text(row, column);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// A telephone number taken as a number would lose its leading zeros.
bool CustomerGridTable::keepsTextField(const QString& field)
{
    return field == QLatin1String("PersonId") || field == QLatin1String("mobileNo")
           || field == QLatin1String("ContactTel") || field == QLatin1String("userDefField1");
}

bool CustomerGridTable::keepsText(int column) const { return keepsTextField(CustomerColumns::at(gridColumn(column)).field); }

// A column outside the table gets 90.
int CustomerGridTable::width(int column) const { return m_widths.value(column, 90); }

Qt::Alignment CustomerGridTable::alignment(int column) const
{
    return CustomerColumns::at(gridColumn(column)).centred ? Qt::AlignHCenter : Qt::AlignLeft;
}
