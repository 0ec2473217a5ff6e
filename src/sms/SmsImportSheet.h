#pragma once
// A sheet as the template import sees it: the first row names the columns (a column without a
// title is called F1, F2 … by its position, as the Excel driver of the older versions named
// them), and every later row up to the last one that holds a value is a record, empty rows
// included, each keeping its row number in the sheet so that errors can name it. No widgets.
#include "platform/Spreadsheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class SmsImportSheet {
public:
    static constexpr int maxLength = 200;   // the longest text the import takes

    void load(const SpreadsheetSheet& sheet);
    void clear();

    const QStringList& titles() const { return m_titles; }
    int columnCount() const { return int(m_titles.size()); }
    int recordCount() const { return int(m_records.size()); }
    // The column named "短信内容", or −1.
    int contentColumn() const;
    QString value(int record, int column) const;
    int rowNumber(int record) const { return m_records.at(record).number; }

    struct Check {
        QStringList errors;      // two lines per text that is too long
        QVector<int> empty;      // records whose text is empty after trimming
    };
    // The texts of the column, trimmed: each one longer than maxLength gives the lines
    // "第<row>行：" and "<title>超过长度：<text>", row being its row in the sheet.
    Check check(int column) const;
    // Takes the records at these indexes out (not the file's rows).
    void remove(const QVector<int>& records);
    // The trimmed texts of the column, in sheet order.
    QStringList texts(int column) const;

private:
    QStringList m_titles;
    QVector<SpreadsheetRow> m_records;
};
