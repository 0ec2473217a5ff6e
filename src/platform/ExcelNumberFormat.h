#pragma once
// What a number cell of a spreadsheet shows once its number format is known. Formats only decide
// whether the number is a date, a time of day or neither: dates and times come out in the
// program's own date and time formats, whatever the sheet's format says, and every other number
// as Excel's General format shows it (whole numbers of up to 15 digits in full, so 13800138000
// stays a telephone number).
#include <QDateTime>
#include <QString>
#include <optional>

class ExcelNumberFormat {
public:
    enum class Kind { General, Date, Time };

    // The formats that Excel numbers itself: 14-22 and 45-47, and the Chinese-locale ids 27-36
    // and 50-58, which a Chinese Excel writes without their codes.
    static Kind kindOfBuiltIn(int id);
    // A format code of the file: the first section, without its quoted texts, escapes, colours
    // and locale tags, is a date when it has a year, a day or a month, a time when it has only
    // hours, minutes, seconds or AM/PM.
    static Kind kindOfCode(const QString& code);

    // dateFormat and timeFormat: the program's formats, read once per file.
    ExcelNumberFormat(bool date1904, QString dateFormat, QString timeFormat);

    QString text(double value, Kind kind) const;
    // A date stored as ISO 8601 text (the cell type "d" of .xlsx).
    QString isoDateText(const QString& iso) const;
    QString dateTimeText(const QDateTime& at) const;

    static QString general(double value);
    // The moment a serial day number stands for, to the second; none outside Excel's dates
    // (before day 1, the 1900 system's invented 29 February, after 9999-12-31).
    static std::optional<QDateTime> dateTimeOf(double serial, bool date1904);

private:
    bool m_date1904;
    QString m_dateFormat;
    QString m_timeFormat;
};
