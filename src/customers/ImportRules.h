#pragma once
// What the import makes of one cell: the checks that every value of a mapped column must pass,
// the text that is stored, the number or date a numeric or date field receives, the carrier of an
// imported mobile number, and the form of a mobile number that duplicates are looked for by.
#include "customers/ImportMapping.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class ImportRules {
public:
    // dateFormat, timeFormat: the program's formats (LocaleFormats).
    ImportRules(QString dateFormat, QString timeFormat);

    // The error lines of a trimmed value of the field, the last check's first, each starting with
    // the field's sheet title; clearDate: a date that starts with "0000", which counts as none.
    QStringList check(const ImportField& field, const QString& value, bool* clearDate) const;

    // A date in the program's date format, with an optional time ("2024-1-5 8:30" or with
    // seconds); the separators - / . all count.
    std::optional<QDateTime> dateTime(const QString& value) const;
    static std::optional<double> number(const QString& value);

    // The text a text field stores: trimmed; one pair of enclosing double quotes removed; a
    // leading "?" and a last ideographic space removed; line breaks and runs of spaces made one
    // space (the memo keeps its lines); every space then a "/".
    static QString storedText(const QString& cell, bool memo);
    // The carrier of a mobile number cell ("移动", "联通", "电信"), empty when the number is not
    // an 11-digit number starting with 1 or its prefix is unknown.
    static QString carrierOf(const QString& cell);

private:
    QString m_dateFormat;
    QString m_timeFormat;
};
