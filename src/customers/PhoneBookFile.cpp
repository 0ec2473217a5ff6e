/*
 * Turns customer entries into contacts of sixteen positional values and leaves the XML text to
 * ContactListFile and the writing to Gb2312Xml, so building and saving are separate steps.
 */
#include "customers/PhoneBookFile.h"

#include "customers/NumberSplit.h"
#include "platform/Gb2312Xml.h"
#include "sms/ContactListFile.h"

#include <QStringList>

QString PhoneBookFile::document(const QVector<PhoneBookEntry>& entries, bool withNumbers, int* skipped)
{
    QVector<PhoneContact> contacts;
    int left = 0;
    for (const PhoneBookEntry& e : entries) {
        // The test looks at the stored fields whether or not numbers may be shown, so skipped does
        // not depend on withNumbers.
        if (e.name.trimmed().isEmpty() || (e.contactTel.isEmpty() && e.mobile.isEmpty())) {
            ++left;
            continue;
        }
        QStringList tels = withNumbers ? SplitTelNumbers(e.contactTel, e.areaCode.trimmed()) : QStringList();
        QString fax = e.fax;
        for (QChar c : {QLatin1Char('('), QLatin1Char(')'), QLatin1Char('-')})
            fax.remove(c);
        QString notes = e.notes;
        if (!e.registered.isEmpty())
            notes += QStringLiteral("[登记日期：") + e.registered + QLatin1Char(']');
        PhoneContact c;
        // The order is fixed by position: the second telephone comes before the first, and value()
        // gives an empty text where fewer were found.
        c.values = {e.birthday, e.company,  e.position, e.nickname, e.name,    QString(), tels.value(1),
                    tels.value(0), withNumbers ? e.mobile : QString(), fax, e.street, e.city, e.state,
                    e.email,    e.web,      notes};
        contacts.append(c);
    }
    if (skipped)
        *skipped = left;
    return ContactListFile::document(contacts);
}

bool PhoneBookFile::save(const QString& path, const QString& document, QString* error)
{
    return Gb2312Xml::saveFile(path, document, error);
}
