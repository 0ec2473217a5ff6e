#include "customers/PhoneBookFile.h"

#include "customers/NumberSplit.h"
#include "data/SharedFunctions.h"
#include "platform/Gb2312Xml.h"

#include <QStringList>

namespace {
const char* const kFields[] = {"birthday", "companyname", "position", "nickname", "customname", "nomaltel",
                               "hometel",  "worktel",     "mobileno", "customfax", "street",     "city",
                               "state",    "email",       "web",      "notes"};

QString attribute(const QString& value) { return XmlEscapeText(Gb2312Xml::withoutForbiddenCharacters(value)); }
} // namespace

QString PhoneBookFile::document(const QVector<PhoneBookEntry>& entries, bool withNumbers, int* skipped)
{
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>")
          << QStringLiteral("<DATAPACKET Version=\"2.0\">") << QStringLiteral("<METADATA>") << QStringLiteral("\t<FIELDS>");
    for (const char* f : kFields)
        lines << QStringLiteral("\t\t<FIELD attrname=\"%1\" fieldtype=\"string\" WIDTH=\"255\"/>").arg(QLatin1String(f));
    lines << QStringLiteral("\t</FIELDS>") << QStringLiteral("\t<PARAMS/>") << QStringLiteral("</METADATA>")
          << QStringLiteral("<ROWDATA>");
    int left = 0;
    for (const PhoneBookEntry& e : entries) {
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
        const QString values[] = {e.birthday, e.company, e.position, e.nickname, e.name,
                                  QString(),  tels.value(1), tels.value(0), withNumbers ? e.mobile : QString(),
                                  fax,        e.street,      e.city,        e.state,
                                  e.email,    e.web,         notes};
        QString row = QStringLiteral("\t<ROW RowState=\"4\"");
        for (int i = 0; i < 16; ++i)
            row += QLatin1Char(' ') + QLatin1String(kFields[i]) + QStringLiteral("=\"") + attribute(values[i])
                   + QLatin1Char('"');
        lines << row + QStringLiteral("/>");
    }
    lines << QStringLiteral("</ROWDATA>") << QStringLiteral("</DATAPACKET>");
    if (skipped)
        *skipped = left;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool PhoneBookFile::save(const QString& path, const QString& document, QString* error)
{
    return Gb2312Xml::saveFile(path, document, error);
}
