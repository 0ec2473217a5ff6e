/*
 * Answers look-ups by area code or city by streaming the XML table from disk. The look-ups hand a
 * match function to findFirst, which is the one reader of the file and stops at the first match.
 * Nothing is kept between calls except the path, so a changed file counts from the next call on.
 * findFirst writes error only on a fault, so its callers clear it beforehand.
 */
#include "telephony/CityTable.h"

#include "platform/FileFinder.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

CityTable::CityTable(QString filePath) : m_file(std::move(filePath)) {}

CityTable CityTable::inFolder(const QString& programFolder) { return CityTable(FileFinder::resolve(programFolder, fileName())); }

bool CityTable::isAreaCode(const QString& code) const { return findByAreaCode(code).has_value(); }

bool CityTable::areaToCity(const QString& code, QString& city, QString& province) const
{
    const std::optional<CityArea> area = findByAreaCode(code);
    if (!area)
        return false;
    city = area->city;
    province = area->province;
    return true;
}

std::optional<CityArea> CityTable::findByAreaCode(const QString& code, QString* error) const
{
    if (error)
        error->clear();
    // An "Area" without "区号" keeps an empty areaCode, so an empty key would match it; it is turned
    // away before the file is opened.
    if (code.isEmpty())
        return std::nullopt;
    return findFirst([&code](const CityArea& a) { return a.areaCode == code; }, error);
}

QSet<QString> CityTable::areaCodes(QString* error) const
{
    if (error)
        error->clear();
    QSet<QString> codes;
    // The match function collects and always answers false, which drives findFirst to the end of
    // the file; codes gathered before a fault stay in the set.
    findFirst(
        [&codes](const CityArea& a) {
            if (!a.areaCode.isEmpty())
                codes.insert(a.areaCode);
            return false;
        },
        error);
    return codes;
}

std::optional<CityArea> CityTable::findByCity(const QString& city, QString* error) const
{
    if (error)
        error->clear();
    if (city.isEmpty())
        return std::nullopt;
    return findFirst([&city](const CityArea& a) { return a.city == city; }, error);
}

std::optional<CityArea> CityTable::findFirst(const std::function<bool(const CityArea&)>& match, QString* error) const
{
    auto fail = [&](const QString& why) -> std::optional<CityArea> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取地区文件 %1：%2").arg(m_file, f.errorString()));
    QXmlStreamReader r(&f);
    auto readerError = [&] {
        return fail(QStringLiteral("地区文件 %1 第%2行有误：%3").arg(m_file).arg(r.lineNumber()).arg(r.errorString()));
    };
    if (!r.readNextStartElement())
        return r.hasError() ? readerError() : fail(QStringLiteral("地区文件 %1 是空的。").arg(m_file));
    if (r.name() != QStringLiteral("全国地级市"))
        return fail(QStringLiteral("地区文件 %1 的根元素不是“全国地级市”。").arg(m_file));
    while (r.readNextStartElement()) {
        if (r.name() != QStringLiteral("Area")) {
            // Skipping to the end tag keeps the loop among the root's children; otherwise the next
            // read would step into this element.
            r.skipCurrentElement();
            continue;
        }
        CityArea area;
        // fields and names pair up by index, and at == 4 means an element of another name.
        QString* fields[] = {&area.areaCode, &area.city, &area.province, &area.postCode};
        const QString names[] = {QStringLiteral("区号"), QStringLiteral("城市"), QStringLiteral("省份"), QStringLiteral("邮编")};
        bool taken[4] = {};
        while (r.readNextStartElement()) {
            int at = 0;
            while (at < 4 && r.name() != names[at])
                ++at;
            if (at < 4 && !taken[at]) {   // the first of a repeated element counts
                taken[at] = true;
                *fields[at] = r.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                r.skipCurrentElement();
            }
        }
        // The inner loop also ends on a fault, so a half-read area, say a code without its city,
        // must not reach match.
        if (r.hasError())
            break;
        if (match(area))
            return area;
    }
    if (r.hasError())
        return readerError();
    return std::nullopt;
}
