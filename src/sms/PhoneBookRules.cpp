/*
 * Compares customers with the phone's contacts through hash sets, and turns one contact into a
 * single line of tagged values. The two steps share no state: the first shortens the caller's list
 * in place, the second reads one contact and changes nothing.
 */
#include "sms/PhoneBookRules.h"

#include "data/SharedFunctions.h"

#include <QSet>
#include <algorithm>

int PhoneBookRules::removeExisting(QVector<PhoneContact>* list, const QVector<PhoneContact>& onPhone)
{
    // One pass over each side: the comparison of every contact with every customer, by sets.
    QSet<QString> mobiles;
    QSet<QPair<QString, QString>> nameAndTel;
    for (const PhoneContact& c : onPhone) {
        // A phone contact with a mobile is entered by that number alone, so its name and work
        // telephone never make a customer count as held.
        if (!c[PhoneContact::mobileno].isEmpty())
            mobiles.insert(c[PhoneContact::mobileno]);
        else if (!c[PhoneContact::customname].isEmpty() && !c[PhoneContact::worktel].isEmpty())
            nameAndTel.insert({c[PhoneContact::customname], c[PhoneContact::worktel]});
    }
    // A customer whose mobile is not found still gets the second test. With mobile 139, name A and
    // work telephone 555, it is removed when the phone has A with 555 and no mobile.
    const auto held = [&](const PhoneContact& c) {
        if (!c[PhoneContact::mobileno].isEmpty() && mobiles.contains(c[PhoneContact::mobileno]))
            return true;
        return !c[PhoneContact::customname].isEmpty() && !c[PhoneContact::worktel].isEmpty()
               && nameAndTel.contains({c[PhoneContact::customname], c[PhoneContact::worktel]});
    };
    const auto before = list->size();
    list->erase(std::remove_if(list->begin(), list->end(), held), list->end());
    return int(before - list->size());
}

QString PhoneBookRules::contactLine(const PhoneContact& c)
{
    const QString name = c[PhoneContact::customname];
    // The first character as the reader sees it, a surrogate pair being one.
    const int familyLength = name.size() > 1 && name.at(0).isHighSurrogate() ? 2 : 1;
    const QString lastName = name.left(familyLength);
    const QString firstName = name.mid(familyLength);
    const std::pair<const char*, QString> parts[] = {
        {"companyname", c[PhoneContact::companyname]}, {"position", c[PhoneContact::position]},
        {"nickname", c[PhoneContact::nickname]},       {"firstname", firstName},
        {"lastname", lastName},                        {"nomaltel", c[PhoneContact::nomaltel]},
        {"hometel", c[PhoneContact::hometel]},         {"worktel", c[PhoneContact::worktel]},
        {"mobileno", c[PhoneContact::mobileno]},       {"customfax", c[PhoneContact::customfax]},
        {"street", c[PhoneContact::street]},           {"city", c[PhoneContact::city]},
        {"state", c[PhoneContact::state]},             {"email", c[PhoneContact::email]},
        {"note", c[PhoneContact::notes]},              {"web", c[PhoneContact::web]}};
    QString line;
    // The birthday is not among the parts, and the full name goes out only as its two pieces. Only
    // the values are escaped; the element names are fixed here.
    for (const auto& [element, value] : parts) {
        if (value.isEmpty())
            continue;
        const QLatin1String tag(element);
        line += QLatin1Char('<') + tag + QLatin1Char('>') + XmlEscapeText(value) + QStringLiteral("</") + tag
                + QLatin1Char('>');
    }
    return line;
}
