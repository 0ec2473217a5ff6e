#pragma once
// Numbers written as text, read the way Jet read them when a text column became a number column.
#include <QString>
#include <QVariant>
#include <optional>

class JetNumber {
public:
    // The value of a text that Jet's isNumeric accepts: blanks around, a sign, digits with one
    // decimal point, an exponent ("1e3", "2.5E-1"). Thousands separators, currency signs and
    // hexadecimal forms are not read, so a column holding them stays text.
    static std::optional<double> parse(const QString& text);

    // What a value of a text column becomes in an integer (Jet Long) column: NULL and the empty
    // text give NULL; a number is rounded half away from zero. nullopt: not a number, or outside
    // the range of a Long, so the column cannot change.
    static std::optional<QVariant> toLong(const QVariant& value);
};
