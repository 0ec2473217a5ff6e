/*
 * Fills in places in two stages: lookUp turns a candidate into an update through the locator it is
 * given, and write stores the collected updates together. The locator is a parameter, so the rules
 * run without the data module; dataModuleLocator supplies the one that uses it.
 */
#include "customers/LocationFill.h"

#include "data/TDM_ADOConn.h"
#include "data/SqlTransaction.h"

bool LocationFill::qualifies(const Candidate& candidate)
{
    return candidate.areaCode.size() < 3 && candidate.mobileNo.size() == 11;
}

std::optional<LocationFill::Update> LocationFill::lookUp(const Candidate& candidate, const Locator& locate)
{
    if (!qualifies(candidate))
        return std::nullopt;
    Update update;
    update.customId = candidate.customId;
    if (!locate(candidate.mobileNo.left(7), &update.place))
        return std::nullopt;
    return update;
}

QString LocationFill::write(QSqlDatabase db, const QVector<Update>& updates)
{
    QVector<QVariantList> rows;
    rows.reserve(updates.size());
    // The values follow the order of the question marks in the statement below, customId last; a
    // change to one needs the same change in the other.
    for (const Update& u : updates)
        rows.push_back({u.place.areaCode, u.place.city, u.place.province, u.place.postCode, u.customId});
    if (rows.isEmpty())
        return {};
    return SqlTransaction::runEach(
        db,
        QStringLiteral("update S_CustomInfo set userDefField3 = ?, CustomCity = ?, CustomProvince = ?, postCode = ? "
                       "where CustomId = ?"),
        rows);
}

LocationFill::Locator LocationFill::dataModuleLocator()
{
    // The connection is looked at on each call, not when the locator is made; while there is none,
    // a prefix counts as unknown. The post code comes before the area code in this call.
    return [](const QString& prefix, MobilePlace* place) {
        return DM_ADOConn
               && DM_ADOConn->GetMobileWhere(prefix, place->province, place->city, place->postCode, place->areaCode);
    };
}
