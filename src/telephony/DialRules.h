#pragma once
// How a stored number becomes what a device dials. Numbers are stored bare (a mobile, or a landline
// with its area code apart); the prefixes of DialSetup.xml and where the number belongs decide the
// two dial strings. Each dial window keeps its own rule; no widgets, no database: the location of
// a mobile number comes through a locator, by default the data module's location database.
#include "telephony/DialSettings.h"

#include <QString>
#include <functional>
#include <optional>

class CityTable;

enum class NumberKind {
    Mobile,              // 1[3-9] and nine digits
    LocalLandline,       // 7 or 8 digits, [2-8] first
    AreaCodedLandline,   // 0 and 10 or 11 digits that start with an area code of city.xml
    Other,
};

struct NumberClass {
    NumberKind kind = NumberKind::Other;
    QString areaCode;   // of an area-coded landline
    QString number;     // the number without its area code
};

struct MobileLocation {
    QString province;
    QString city;
    QString postCode;
    QString areaCode;
};

// The location of a mobile number by its first seven digits; nothing when it is not known.
using MobileLocator = std::function<std::optional<MobileLocation>(const QString& prefix)>;

struct DialStrings {
    QString landline;   // for edtDialTel; empty in the batch window
    QString mobile;     // for edtDialMobile
    bool local = true;
    QString memo;       // "number:city" when the location database puts a mobile elsewhere
    std::optional<MobileLocation> location;   // what the location database said of a mobile
};

enum class DialCheck { Ok, Empty, BadCharacter };

class DialRules {
public:
    explicit DialRules(DialSettings settings, MobileLocator locator = dataModuleLocator());

    // GetMobileWhere of the data module open at the time of the look-up.
    static MobileLocator dataModuleLocator();

    static bool isMobile(const QString& number);
    // The kind of a number as the telephony windows tell them apart. An area-coded landline is
    // split at its area code: three digits and eight, or four digits and seven or eight.
    static NumberClass classify(const QString& number, const CityTable& cities);

    // The one-customer window: areaCode is the customer's. A number counts as local when its area
    // code is the local one; a landline without area code is local; a mobile without area code is
    // placed by the location database when a local area code is set (unknown: long-distance).
    DialStrings forCustomer(const QString& number, const QString& areaCode) const;
    // The single-number window: mobile says whether the screen pick found a "手机" or a "座机".
    DialStrings forSingleNumber(bool mobile, const QString& areaCode, const QString& number) const;
    // The batch window, mobile numbers only: long-distance only when the location database puts
    // the number in another area.
    DialStrings forBatch(const QString& mobile) const;

    // A dial string the devices accept: trimmed, not empty, only digits, "," (a one-second
    // pause), "*" and "#".
    static DialCheck checkDialString(const QString& dialString);
    static bool isDialable(const QString& dialString) { return checkDialString(dialString) == DialCheck::Ok; }

    const DialSettings& settings() const { return m_settings; }

private:
    std::optional<MobileLocation> locate(const QString& mobile) const;
    DialStrings localStrings(const QString& number) const;

    DialSettings m_settings;
    MobileLocator m_locator;
};
