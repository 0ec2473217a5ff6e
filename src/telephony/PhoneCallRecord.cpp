/*
 * Turns one decoded line of a phone's call log into a PhoneCall and derives the texts the call log
 * needs from it. parse checks form and sizes before it reads the date; kindOf and recordTimeOf
 * then work on the strings it filled in. classify stands apart and judges a bare number through
 * the incoming-call rules.
 */
#include "telephony/PhoneCallRecord.h"

#include "phonelink/IncomingCallRules.h"
#include "platform/LocaleFormats.h"
#include "telephony/CallDuration.h"
#include "telephony/CallRecordRow.h"

#include <QRegularExpression>

namespace {
// The date as the program writes dates and times, with or without its seconds.
QDateTime readDateTime(const QString& text)
{
    const QString date = LocaleFormats::shortDateFormat();
    // The first format that reads the whole text wins; the last one covers times without seconds.
    for (const QString& time : {LocaleFormats::timeFormat(), QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        QDateTime at = QDateTime::fromString(text, date + QLatin1Char(' ') + time);
        if (at.isValid())
            return at;
    }
    return {};
}

// The kind of a text of 11 or 12 characters, the way an incoming number is told.
CallNumber classifyText(const QString& t, const std::function<bool(const QString&)>& isAreaCode)
{
    const IncomingClass c = IncomingCallRules::classify(t, isAreaCode);
    // A landline class without an area code leaves this default of Other, so Landline implies a
    // filled areaCode.
    CallNumber n;
    if (c.kind == IncomingClass::Mobile) {
        n.kind = CallNumber::Mobile;
        n.mobile = c.mobile;
    } else if (c.kind == IncomingClass::AreaCodedLandline && !c.areaCode.isEmpty()) {
        n.kind = CallNumber::Landline;
        n.areaCode = c.areaCode;
        n.local = c.landline;
    }
    return n;
}
} // namespace

std::optional<PhoneCall> PhoneCallRecord::parse(const QString& line, QString* error)
{
    static const QRegularExpression re(
        QStringLiteral("<date=(.+)/><number=(.+)/><type=(\\d+)/><duration=(\\d*)/>"));
    // Cleared first, so that after a failure an empty error means bad form or size and a text
    // means an unreadable date.
    if (error)
        error->clear();
    if (line.size() > kMaxLine)
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    PhoneCall call;
    const QString date = m.captured(1).trimmed();
    call.number = m.captured(2).trimmed();
    call.type = m.captured(3).trimmed();
    call.duration = m.captured(4).trimmed();
    // Nine digits at most also keep the duration within what toLongLong in recordTimeOf can hold.
    if (call.number.isEmpty() || call.number.size() > kMaxNumber || call.type.size() > kMaxDigits
        || call.duration.size() > kMaxDigits)
        return std::nullopt;
    call.at = readDateTime(date);
    if (!call.at.isValid()) {
        if (error)
            *error = QStringLiteral("Error Code:401:“%1”不是有效的日期时间。").arg(date.left(64));
        return std::nullopt;
    }
    return call;
}

QString PhoneCallRecord::kindOf(const PhoneCall& call)
{
    if (call.type == QLatin1String("2"))
        return CallKind::mobileOutgoing();
    // An incoming call of "0" seconds counts as missed, while an empty duration still counts as
    // incoming.
    if (call.type == QLatin1String("1") && call.duration != QLatin1String("0"))
        return CallKind::mobileIncoming();
    return CallKind::mobileMissed();
}

QString PhoneCallRecord::recordTimeOf(const PhoneCall& call)
{
    return CallDuration::phoneText(call.duration.isEmpty() ? 0 : call.duration.toLongLong());
}

CallNumber PhoneCallRecord::classify(const QString& number, const std::function<bool(const QString&)>& isAreaCode)
{
    if (number.size() == 11 || number.size() == 12)
        return classifyText(number, isAreaCode);
    if (number.size() < 11)
        return {};
    // For +8613800138000 the last 11 characters, 13800138000, are tried first; the last 12 are
    // tried only when those give Other.
    const CallNumber last11 = classifyText(number.right(11), isAreaCode);
    return last11.kind != CallNumber::Other ? last11 : classifyText(number.right(12), isAreaCode);
}
