#pragma once
// Reading caller numbers out of device reports, and the checks that keep stored or received
// numbers from reaching a device as commands.
#include <QString>

class CallerNumbers {
public:
    // True when the length is a multiple of 4 and every group of four begins with "00"; true for
    // the empty text. A phone set to the UCS2 character set reports numbers this way.
    static bool IsUcs2Hex(const QString& text);

    // The number of a "+CLCC:" line: the line cut at commas, each field trimmed; with seven or
    // more fields the sixth, quotes removed, when it is a number (see numberField).
    static QString ParseClccNumber(const QString& line);
    // The number of a "+CLIP:" line (the quoted number before the type), or empty.
    static QString clipNumber(const QString& line);
    // A number field as the phone sends it: digits after an optional "+", or the same in UCS2
    // hex ("002B0038..."), kept as received; anything else gives the empty text.
    static QString numberField(const QString& field);

    // The first match of pattern in text, then the first run of digits inside it; empty when
    // either is missing. A pattern that does not compile shows "处理号码错误".
    static QString ExtractNumber(const QString& text, const QString& pattern);

    // An SMS number a device is given: an optional "+" and 3 to 20 digits.
    static bool isSmsNumber(const QString& number);
    // A command that may go to a device as it stands: printable ASCII ended by at most one
    // carriage return; a dial command ("ATD", "ATDT", "ATDP") only with a dial string of
    // digits, ",", "*" and "#", and at most a closing ";".
    static bool isSafeCommand(const QString& command);
};
