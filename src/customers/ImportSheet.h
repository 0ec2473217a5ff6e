#pragma once
// The sheet an import works on: the column titles of its first row and one record per data row
// that holds anything, each keeping its row number in the sheet so that messages can name it.
// Merges, cleared dates and deleted records change it until another sheet is loaded.
#include "platform/Spreadsheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ImportSheet {
public:
    enum class Load { Loaded, NoColumns, EmptyTitles, DuplicateTitle, NoRecords };
    // The sheet's titles and records. Refused (the table unchanged) when the sheet has no used
    // column, when a title is empty (detail: the 1-based numbers of those columns, each followed
    // by a space) or when two titles are the same (detail: the reason). A sheet without records
    // is loaded empty and answers NoRecords.
    Load load(const SpreadsheetSheet& sheet, QString* detail);
    void clear();

    const QStringList& titles() const { return m_titles; }
    int columnCount() const { return int(m_titles.size()); }
    int recordCount() const { return int(m_records.size()); }
    bool isLoaded() const { return m_loaded; }
    // The column of a title; -1 when none.
    int column(const QString& title) const;

    const SpreadsheetRow& record(int i) const { return m_records.at(i); }
    QString value(int record, int column) const { return SpreadsheetSheet::text(m_records.at(record), column); }
    void setValue(int record, int column, const QString& text);
    // Deletes the records at these indexes (any order).
    void remove(QVector<int> indexes);

    // For every record the target column becomes, for each listed title in order, title + ":" +
    // its text, the parts joined by CR LF. False when a title is not a column of the sheet.
    bool merge(const QStringList& listed, const QString& target);

    // Excel's and the import's idea of trimming: characters up to the space from both ends.
    static QString trimmed(const QString& text);

private:
    QStringList m_titles;
    QVector<SpreadsheetRow> m_records;
    bool m_loaded = false;
};
