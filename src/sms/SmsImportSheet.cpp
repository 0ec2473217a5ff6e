/*
 * Turns a spreadsheet into titles and gap-free records, which check, remove and texts then address
 * by zero-based index. Indexes shift after remove, so the result of an earlier check no longer
 * fits; the sheet's row numbers stay with their records.
 */
#include "sms/SmsImportSheet.h"

#include <algorithm>

void SmsImportSheet::clear()
{
    m_titles.clear();
    m_records.clear();
}

void SmsImportSheet::load(const SpreadsheetSheet& sheet)
{
    clear();
    if (sheet.rows.isEmpty())
        return;
    const SpreadsheetRow& head = sheet.rows.first();
    const int columns = sheet.columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString title = SpreadsheetSheet::text(head, c).trimmed();
        // c counts from 0, so an untitled third column becomes F3.
        m_titles << (title.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : title);
    }
    // Rows without a value lie between the stored ones: each becomes an empty record.
    int next = 1;
    for (int number = head.number + 1; number <= sheet.lastRow(); ++number) {
        // next moves forward and never back, which relies on rows sorted by number: titles in row
        // 1 and values in rows 2 and 5 give records 2, 3, 4 and 5, with 3 and 4 empty.
        while (next < sheet.rows.size() && sheet.rows[next].number < number)
            ++next;
        if (next < sheet.rows.size() && sheet.rows[next].number == number)
            m_records << sheet.rows[next];
        else
            m_records << SpreadsheetRow{number, {}};
    }
}

int SmsImportSheet::contentColumn() const { return int(m_titles.indexOf(QStringLiteral("短信内容"))); }

QString SmsImportSheet::value(int record, int column) const
{
    return SpreadsheetSheet::text(m_records.at(record), column);
}

SmsImportSheet::Check SmsImportSheet::check(int column) const
{
    Check out;
    for (int r = 0; r < recordCount(); ++r) {
        // Trimming comes before measuring, so outer blanks do not count: 200 characters pass, 201
        // are an error.
        const QString text = value(r, column).trimmed();
        if (text.isEmpty()) {
            out.empty << r;
        } else if (text.size() > maxLength) {
            out.errors << QStringLiteral("第%1行：").arg(rowNumber(r));
            out.errors << m_titles.value(column) + QStringLiteral("超过长度：") + text;
        }
    }
    return out;
}

void SmsImportSheet::remove(const QVector<int>& records)
{
    QVector<int> sorted = records;
    // Going from the highest index down keeps the lower ones valid; a repeated index would take
    // out a neighbour as well.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int r : sorted)
        if (r >= 0 && r < m_records.size())
            m_records.removeAt(r);
}

QStringList SmsImportSheet::texts(int column) const
{
    QStringList out;
    out.reserve(recordCount());
    for (int r = 0; r < recordCount(); ++r)
        out << value(r, column).trimmed();
    return out;
}
