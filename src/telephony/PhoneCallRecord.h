#pragma once
// One call of the phone's own call log as the dialer app sends it, and what becomes of it in the
// call log: "<date=…/><number=…/><type=…/><duration=…/>" (the line URL-decoded), its kind, its
// talk time, and the kind of its number (mobile, landline with an area code of city.xml, other).
// No database; the area codes come through a look-up.
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct PhoneCall {
    QDateTime at;       // local time
    QString number;     // as the phone sent it, trimmed
    QString type;       // "2" outgoing, "1" incoming, anything else missed
    QString duration;   // seconds, possibly empty
};

struct CallNumber {
    enum Kind { Mobile, Landline, Other };
    Kind kind = Other;
    QString areaCode;   // landline: with its leading 0
    QString local;      // landline: the number after the area code
    QString mobile;     // mobile: eleven digits
};

class PhoneCallRecord {
public:
    // The longest line and the longest fields a record may have; a longer one is a bad record.
    static constexpr int kMaxLine = 64 * 1024;
    static constexpr int kMaxNumber = 255;      // the width of the call log's number column
    static constexpr int kMaxDigits = 9;        // type and duration

    // parseCallRecord: nothing when the line is no call record (error says why: empty when the
    // line is not of the record's form at all, "Error Code:401:…" for a date that does not read).
    static std::optional<PhoneCall> parse(const QString& line, QString* error);

    // The kind of the call for the call log: "手机去电", "手机来电" or "未接手机来电".
    static QString kindOf(const PhoneCall& call);
    // RecordTime: "0" when the duration is empty or zero, else the talk time as a time.
    static QString recordTimeOf(const PhoneCall& call);

    // classifyCallNumber: numbers of 11 or 12 characters as they are; longer ones by their last 11
    // characters and, when those give no kind, by their last 12; shorter ones are other.
    static CallNumber classify(const QString& number, const std::function<bool(const QString&)>& isAreaCode);
};
