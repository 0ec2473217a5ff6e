// Build tool: makes the number-location database nowhere.bd.
//   makenowhere NOWHERE.sql AREA_CODES.csv NOWHERE.bd
// libphonenumber's offline geocoder names the place of every seven-digit mobile prefix 1300000 to
// 1999999 in Chinese ("江苏省常州市", "北京市", "内蒙古包头市"). The place is split into province and
// city the way city.xml writes them, from the same area_codes.csv (province in full, city without
// its trailing "市"), so that the customer form's look-ups by city find what the mobile number
// filled in; the area code and post code come from that row. A prefix the geocoder only places in
// "中国", or not at all, gets no row.
#include "ToolDatabase.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <unicode/locid.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
const char* const kTool = "makenowhere";

struct Area {
    std::string province;   // as area_codes.csv writes it: "江苏省", "内蒙古自治区", "北京市"
    std::string city;       // as city.xml writes it: "常州", "北京", "兴安盟"
    std::string areaCode;
    std::string postCode;
};

bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// The city as city.xml writes it (resources/make_city_xml.py does the same).
std::string cityName(const std::string& name)
{
    return endsWith(name, "市") && name != "市" ? name.substr(0, name.size() - std::string("市").size()) : name;
}

// The geocoder names the autonomous regions and the municipalities short: "内蒙古", "广西", "天津".
std::string shortProvince(const std::string& province)
{
    for (const char* tail : {"维吾尔自治区", "壮族自治区", "回族自治区", "自治区", "省", "市"})
        if (endsWith(province, tail) && province.size() > std::string(tail).size())
            return province.substr(0, province.size() - std::string(tail).size());
    return province;
}

std::vector<std::string> splitCsvLine(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::vector<std::string> fields;
    std::string::size_type from = 0;
    for (;;) {
        const auto comma = line.find(',', from);
        std::string f = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
            f.erase(f.begin());
        while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
            f.pop_back();
        fields.push_back(f);
        if (comma == std::string::npos)
            return fields;
        from = comma + 1;
    }
}

bool allDigits(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// area_codes.csv: a header "province,city,area_code,postcode" and one row per city. The full city
// name is kept for matching; Area::city gets the city.xml form.
bool readAreas(const std::string& path, std::vector<std::pair<std::string, Area>>* areas)
{
    std::string text;
    if (!tooldb::readFile(path, &text)) {
        std::fprintf(stderr, "%s: cannot read %s\n", kTool, path.c_str());
        return false;
    }
    if (startsWith(text, "\xEF\xBB\xBF"))
        text.erase(0, 3);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> f = splitCsvLine(line);
        if (number == 1) {
            if (f != std::vector<std::string>{"province", "city", "area_code", "postcode"}) {
                std::fprintf(stderr, "%s: %s: columns must be province,city,area_code,postcode\n", kTool, path.c_str());
                return false;
            }
            continue;
        }
        if (f.size() == 1 && f[0].empty())
            continue;
        const bool codesFit = f.size() == 4 && allDigits(f[2]) && f[2][0] == '0' && (f[2].size() == 3 || f[2].size() == 4)
                              && allDigits(f[3]) && f[3].size() == 6;
        if (!codesFit || f[0].empty() || f[1].empty()) {
            std::fprintf(stderr, "%s: %s:%d: not a row of province, city, area code and post code\n", kTool,
                         path.c_str(), number);
            return false;
        }
        areas->push_back({f[1], Area{f[0], cityName(f[1]), f[2], f[3]}});
    }
    if (areas->empty()) {
        std::fprintf(stderr, "%s: %s: no rows\n", kTool, path.c_str());
        return false;
    }
    return true;
}

// Splits the geocoder's descriptions along area_codes.csv.
class PlaceSplitter {
public:
    explicit PlaceSplitter(std::vector<std::pair<std::string, Area>> areas) : m_areas(std::move(areas))
    {
        for (const auto& [fullCity, area] : m_areas) {
            m_provinceNames.emplace(area.province, area.province);
            m_provinceNames.emplace(shortProvince(area.province), area.province);
        }
    }

    // The place of a description, or nothing when it names no province of the table, or a
    // province alone. A city that the table lacks (a county-level city under its province, a
    // prefecture since abolished) keeps the geocoder's name and has no area code or post code.
    std::optional<Area> split(const std::string& description) const
    {
        std::string province;
        std::size_t used = 0;
        for (const auto& [name, full] : m_provinceNames) {   // the longest name that fits wins
            if (name.size() > used && startsWith(description, name)) {
                province = full;
                used = name.size();
            }
        }
        if (province.empty())
            return std::nullopt;
        const std::string rest = description.substr(used);
        // A municipality is its own city: "北京市" is the row 北京市, 北京市.
        const std::string city = rest.empty() ? province : rest;
        for (const std::string& candidate : cityCandidates(city))
            for (const auto& [fullCity, area] : m_areas)
                if (area.province == province && fullCity == candidate)
                    return area;
        if (rest.empty())
            return std::nullopt;
        return Area{province, cityName(rest), std::string(), std::string()};
    }

private:
    // The geocoder's data predates some renamings: prefectures ("地区") that became cities, and
    // 襄樊, named 襄阳 since 2010. The table has the present names.
    static std::vector<std::string> cityCandidates(const std::string& city)
    {
        std::vector<std::string> names{city};
        if (endsWith(city, "地区"))
            names.push_back(city.substr(0, city.size() - std::string("地区").size()) + "市");
        if (city == "襄樊市")
            names.push_back("襄阳市");
        return names;
    }

    std::vector<std::pair<std::string, Area>> m_areas;
    std::map<std::string, std::string> m_provinceNames;   // full or short name -> full name
};

bool bindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    return sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

// One row per prefix the geocoder places in a province; the places outside the table are listed.
bool fillLocations(sqlite3* db, const PlaceSplitter& splitter)
{
    using i18n::phonenumbers::PhoneNumber;
    const i18n::phonenumbers::PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale chinese("zh", "CN");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO MOBILEWHERE (MOBILETYPE, PROVINCE, CITY, POSTCODE, TELCODE) "
                               "VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", kTool, sqlite3_errmsg(db));
        return false;
    }
    std::map<std::string, std::optional<Area>> places;   // the geocoder repeats a few hundred texts
    std::set<std::string> outside;
    long rows = 0;
    PhoneNumber number;
    number.set_country_code(86);
    for (long prefix = 1300000; prefix <= 1999999; ++prefix) {
        number.set_national_number(static_cast<std::uint64_t>(prefix) * 10000);
        const std::string description = geocoder.GetDescriptionForNumber(number, chinese);
        if (description.empty() || description == "中国")
            continue;
        auto place = places.find(description);
        if (place == places.end())
            place = places.emplace(description, splitter.split(description)).first;
        if (!place->second) {
            std::fprintf(stderr, "%s: the place \"%s\" of %ld is no province or city of the area-code table\n", kTool,
                         description.c_str(), prefix);
            sqlite3_finalize(insert);
            return false;
        }
        const Area& area = *place->second;
        if (area.areaCode.empty())
            outside.insert(area.province + area.city);
        const std::string type = std::to_string(prefix);
        sqlite3_reset(insert);
        if (!bindText(insert, 1, type) || !bindText(insert, 2, area.province) || !bindText(insert, 3, area.city)
            || !bindText(insert, 4, area.postCode) || !bindText(insert, 5, area.areaCode)
            || sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "%s: %s: %s\n", kTool, type.c_str(), sqlite3_errmsg(db));
            sqlite3_finalize(insert);
            return false;
        }
        ++rows;
    }
    sqlite3_finalize(insert);
    if (rows == 0) {
        // A geocoder without its Chinese data would otherwise ship an empty table unnoticed.
        std::fprintf(stderr, "%s: the geocoder places no mobile prefix in a province\n", kTool);
        return false;
    }
    std::printf("%s: %ld prefixes in %zu places\n", kTool, rows, places.size());
    if (!outside.empty()) {
        std::printf("%s: not in the area-code table, stored without area code and post code:", kTool);
        for (const std::string& place : outside)
            std::printf(" %s", place.c_str());
        std::printf("\n");
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: makenowhere NOWHERE.sql AREA_CODES.csv NOWHERE.bd\n");
        return 2;
    }
    std::string script;
    if (!tooldb::readFile(argv[1], &script)) {
        std::fprintf(stderr, "%s: cannot read %s\n", kTool, argv[1]);
        return 1;
    }
    std::vector<std::pair<std::string, Area>> areas;
    if (!readAreas(argv[2], &areas))
        return 1;
    const PlaceSplitter splitter(std::move(areas));
    return tooldb::makeDatabase(kTool, script, argv[3], [&](sqlite3* db) { return fillLocations(db, splitter); }) ? 0 : 1;
}
