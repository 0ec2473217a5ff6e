/*
 * A spreadsheet becomes a list of titles and a list of sparse records, in which a cell without
 * text need not exist. load checks the titles before it replaces anything; column then turns a
 * title into the index that value and setValue take. merge is built on these, and remove renumbers
 * the records behind a deleted one, so indexes kept from before it are stale.
 */
#include "customers/ImportSheet.h"

#include <QSet>
#include <algorithm>

// Control characters such as tabs and line breaks go as well as spaces. The ideographic space lies
// above ' ' and stays.
QString ImportSheet::trimmed(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= ' ')
        ++from;
    while (to > from && text.at(to - 1).unicode() <= ' ')
        --to;
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

ImportSheet::Load ImportSheet::load(const SpreadsheetSheet& sheet, QString* detail)
{
    detail->clear();
    const int columns = sheet.columnCount();
    if (columns == 0)
        return Load::NoColumns;
    QStringList titles;
    QString empty;
    // A sheet whose first row is absent gets only empty titles and is refused by the test below.
    const SpreadsheetRow* first = sheet.row(1);
    for (int c = 0; c < columns; ++c) {
        titles << (first ? trimmed(SpreadsheetSheet::text(*first, c)) : QString());
        if (titles.constLast().isEmpty())
            empty += QString::number(c + 1) + QLatin1Char(' ');
    }
    if (!empty.isEmpty()) {
        *detail = empty;
        return Load::EmptyTitles;
    }
    // Field names of the sheet's table compare without case.
    QSet<QString> seen;
    // Titles differing only in case, "Name" and "NAME", are refused because column ignores case
    // and could never reach the second.
    for (const QString& t : std::as_const(titles)) {
        if (seen.contains(t.toCaseFolded())) {
            *detail = QStringLiteral("列标题“%1”重复。").arg(t);
            return Load::DuplicateTitle;
        }
        seen.insert(t.toCaseFolded());
    }
    QVector<SpreadsheetRow> records;
    for (const SpreadsheetRow& r : sheet.rows) {
        if (r.number <= 1)
            continue;
        SpreadsheetRow record;
        record.number = r.number;
        bool content = false;
        // Stopping at the first cell beyond the titles relies on the cells being in column order,
        // as does the binary search in setValue.
        for (const SpreadsheetCell& c : r.cells) {
            if (c.column >= columns)
                break;
            record.cells.append(c);
            // Blank cells are kept in the record, but a row made only of them is no record.
            content = content || !trimmed(c.text).isEmpty();
        }
        if (content)
            records.append(std::move(record));
    }
    // All refusals lie above, so a failed load leaves the former sheet in place. A sheet with
    // titles alone counts as loaded even though the answer is NoRecords.
    m_titles = titles;
    m_records = std::move(records);
    m_loaded = true;
    return m_records.isEmpty() ? Load::NoRecords : Load::Loaded;
}

void ImportSheet::clear()
{
    m_titles.clear();
    m_records.clear();
    m_loaded = false;
}

int ImportSheet::column(const QString& title) const
{
    for (int c = 0; c < m_titles.size(); ++c)
        if (m_titles.at(c).compare(title, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The record must exist and the column must not be -1. An empty text removes the cell; a new cell
// goes in at the position found, which keeps the cells sorted for the next search.
void ImportSheet::setValue(int record, int column, const QString& text)
{
    QVector<SpreadsheetCell>& cells = m_records[record].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const SpreadsheetCell& c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == column) {
        if (text.isEmpty())
            cells.erase(it);
        else
            it->text = text;
    } else if (!text.isEmpty()) {
        cells.insert(it, SpreadsheetCell{column, text});
    }
}

void ImportSheet::remove(QVector<int> indexes)
{
    if (indexes.isEmpty())
        return;
    // Sorted indexes let one pass do the work: {4, 1, 1} becomes {1, 1, 4}, the inner loop skips
    // the repeated 1, and of six records 0, 2, 3 and 5 remain. Each index must be that of an
    // existing record.
    std::sort(indexes.begin(), indexes.end());
    QVector<SpreadsheetRow> kept;
    kept.reserve(m_records.size() - indexes.size());
    int next = 0;
    for (int i = 0; i < m_records.size(); ++i) {
        if (next < indexes.size() && indexes.at(next) == i) {
            while (next < indexes.size() && indexes.at(next) == i)
                ++next;
            continue;
        }
        kept.append(std::move(m_records[i]));
    }
    m_records = std::move(kept);
}

// Every title is resolved before the first write, so a false answer means no record was changed.
bool ImportSheet::merge(const QStringList& listed, const QString& target)
{
    const int to = column(target);
    QVector<int> from;
    for (const QString& t : listed) {
        from << column(t);
        if (from.constLast() < 0)
            return false;
    }
    if (to < 0)
        return false;
    for (int r = 0; r < m_records.size(); ++r) {
        // The parts are read before the target is written, so the target may be among the listed
        // titles. An empty value still adds its title and colon.
        QStringList parts;
        for (int i = 0; i < from.size(); ++i)
            parts << m_titles.at(from.at(i)) + QLatin1Char(':') + value(r, from.at(i));
        setValue(r, to, parts.join(QStringLiteral("\r\n")));
    }
    return true;
}
