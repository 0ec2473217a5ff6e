/*
 * Maps field names to their positions and back, through one list built on first use and shared by
 * both directions.
 */
#include "sms/PhoneContact.h"

const QStringList& PhoneContact::fieldNames()
{
    // Must stay in the order of the Field enum, because fieldOf answers a position in this list as
    // the field.
    static const QStringList names = {
        QStringLiteral("birthday"), QStringLiteral("companyname"), QStringLiteral("position"),
        QStringLiteral("nickname"), QStringLiteral("customname"),  QStringLiteral("nomaltel"),
        QStringLiteral("hometel"),  QStringLiteral("worktel"),     QStringLiteral("mobileno"),
        QStringLiteral("customfax"), QStringLiteral("street"),     QStringLiteral("city"),
        QStringLiteral("state"),    QStringLiteral("email"),       QStringLiteral("web"),
        QStringLiteral("notes")};
    return names;
}

int PhoneContact::fieldOf(QStringView name)
{
    const QStringList& names = fieldNames();
    // The match is exact, including upper and lower case.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == name)
            return i;
    return -1;
}
