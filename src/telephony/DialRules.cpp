/*
 * Sorts numbers by three patterns and builds dial strings by joining configured prefixes to a
 * number. The constructor trims the settings once and no later method changes the object, so the
 * const methods can be called in any order. The three builders follow one path: trim the input,
 * settle whether the number is local, with the locator's help for some or all mobiles, then join
 * the parts. They do not check the result; checkDialString is a separate step for the caller.
 */
#include "telephony/DialRules.h"

#include "data/TDM_ADOConn.h"
#include "telephony/CityTable.h"

#include <QRegularExpression>

namespace {
// [0-9], not \d: QRegularExpression's \d takes every script's digits, which no device dials.
const QRegularExpression kMobile(QStringLiteral("^1[3-9][0-9]{9}$"));
// The first digit keeps short service numbers such as 110 out, as does the length; classify
// returns those as Other.
const QRegularExpression kLocalLandline(QStringLiteral("^[2-8][0-9]{6,7}$"));
// Checks only the leading 0 and a total of 11 or 12 digits; classify still has to find the area
// code in the city table.
const QRegularExpression kAreaCoded(QStringLiteral("^0[0-9]{10,11}$"));

QString memoLine(const QString& number, const MobileLocation& where) { return number + QChar(':') + where.city; }
} // namespace

DialRules::DialRules(DialSettings settings, MobileLocator locator)
    : m_settings(std::move(settings)), m_locator(std::move(locator))
{
    // A blank left at the end of a prefix would land in the middle of a dial string, where
    // checkDialString rejects it, and localAreaCode is compared exactly.
    for (QString* text : {&m_settings.localAreaCode, &m_settings.preDial,
                          &m_settings.preLong, &m_settings.mobileLong, &m_settings.mobileLocal})
        *text = text->trimmed();
}

MobileLocator DialRules::dataModuleLocator()
{
    // No open data module and a failed look-up both give nullopt, so callers cannot tell them
    // apart. The area code is trimmed for the exact comparison with the local one.
    return [](const QString& prefix) -> std::optional<MobileLocation> {
        MobileLocation where;
        if (!DM_ADOConn || !DM_ADOConn->GetMobileWhere(prefix, where.province, where.city, where.postCode, where.areaCode))
            return std::nullopt;
        where.areaCode = where.areaCode.trimmed();
        return where;
    };
}

bool DialRules::isMobile(const QString& number) { return kMobile.match(number.trimmed()).hasMatch(); }

NumberClass DialRules::classify(const QString& number, const CityTable& cities)
{
    const QString n = number.trimmed();
    // The three patterns start with different digits (1, 2 to 8, 0), so the order of the tests
    // does not affect the result.
    if (kMobile.match(n).hasMatch())
        return {NumberKind::Mobile, QString(), n};
    if (kLocalLandline.match(n).hasMatch())
        return {NumberKind::LocalLandline, QString(), n};
    if (kAreaCoded.match(n).hasMatch()) {
        // Three-digit codes are 010 and 02x, four-digit ones 03xx to 09xx: at most one split fits.
        // After a three-digit code come eight digits, after a four-digit one seven or eight.
        for (int codeLength : {3, 4}) {
            const QString code = n.left(codeLength);
            const QString rest = n.mid(codeLength);
            // 075512345678 has nine digits after "075", so the three-digit split is out and "0755"
            // with 12345678 is tried. If no split matches the table, the number ends as Other.
            const bool fits = codeLength == 4 || rest.size() == 8;
            if (fits && cities.isAreaCode(code))
                return {NumberKind::AreaCodedLandline, code, rest};
        }
    }
    return {NumberKind::Other, QString(), n};
}

std::optional<MobileLocation> DialRules::locate(const QString& mobile) const
{
    // An empty locator counts as "location not known", which each builder treats by its own rule.
    if (!m_locator)
        return std::nullopt;
    return m_locator(mobile.left(7));
}

DialStrings DialRules::localStrings(const QString& number) const
{
    DialStrings out;
    out.local = true;
    out.landline = m_settings.preDial + number;
    out.mobile = m_settings.mobileLocal + number;
    return out;
}

DialStrings DialRules::forCustomer(const QString& number, const QString& areaCode) const
{
    const QString n = number.trimmed();
    const QString a = areaCode.trimmed();
    const QString& l = m_settings.localAreaCode;
    const bool mobile = isMobile(n);

    // Two empty codes are equal too: with no local area code set, a number without one is local
    // and no look-up is made.
    bool local = a == l;
    std::optional<MobileLocation> where;
    if (mobile && !l.isEmpty() && a.isEmpty()) {
        where = locate(n);
        local = where && where->areaCode == l;
    } else if (!mobile && a.isEmpty()) {
        // Stored without an area code, a landline is a local number; the long-distance prefix
        // in front of it would reach nobody.
        local = true;
    }

    DialStrings out;
    if (local) {
        out = localStrings(n);
    } else if (mobile) {
        out.local = false;
        // With preDial "9" and an empty preLong, 13800000000 becomes 9013800000000 here, while the
        // mobile string gets only mobileLong in front.
        out.landline = m_settings.preDial + m_settings.preLong + QChar('0') + n;
        out.mobile = m_settings.mobileLong + n;
    } else {
        out.local = false;
        out.landline = m_settings.preDial + m_settings.preLong + a + n;
        out.mobile = m_settings.mobileLong + a + n;
    }
    out.location = where;
    if (where && !out.local)
        out.memo = memoLine(n, *where);
    return out;
}

DialStrings DialRules::forSingleNumber(bool mobile, const QString& areaCode, const QString& number) const
{
    const QString n = number.trimmed();
    const QString a = areaCode.trimmed();
    const QString& l = m_settings.localAreaCode;

    bool local = false;
    std::optional<MobileLocation> where;
    if (mobile) {
        where = locate(n);
        local = where && where->areaCode == l;
    } else {
        local = a.isEmpty() || a == l;
    }

    DialStrings out;
    if (local) {
        out = localStrings(n);
    } else if (mobile) {
        out.local = false;
        out.landline = m_settings.preDial + m_settings.preLong + QChar('0') + n;
        // The "0" goes in only together with a prefix: mobileLong "9" gives 9013800000000, an
        // empty one leaves the bare number.
        out.mobile = m_settings.mobileLong.isEmpty() ? n : m_settings.mobileLong + QChar('0') + n;
    } else {
        out.local = false;
        out.landline = m_settings.preDial + m_settings.preLong + a + n;
        out.mobile = m_settings.mobileLong + a + n;
    }
    out.location = where;
    if (where && !out.local)
        out.memo = memoLine(n, *where);
    return out;
}

DialStrings DialRules::forBatch(const QString& mobile) const
{
    const QString n = mobile.trimmed();
    DialStrings out;
    out.location = locate(n);
    // An unknown location means local here, the opposite of forSingleNumber. It also guarantees
    // that location has a value when the memo below dereferences it.
    out.local = !out.location || out.location->areaCode == m_settings.localAreaCode;
    out.mobile = (out.local ? m_settings.mobileLocal : m_settings.mobileLong) + n;
    if (!out.local)
        out.memo = memoLine(n, *out.location);
    return out;
}

DialCheck DialRules::checkDialString(const QString& dialString)
{
    const QString s = dialString.trimmed();
    if (s.isEmpty())
        return DialCheck::Empty;
    for (const QChar c : s) {
        const bool allowed = (c >= QChar('0') && c <= QChar('9')) || c == QChar(',') || c == QChar('*') || c == QChar('#');
        if (!allowed)
            return DialCheck::BadCharacter;
    }
    return DialCheck::Ok;
}
