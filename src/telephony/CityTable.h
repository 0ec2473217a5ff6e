#pragma once
// city.xml in the program folder: the area codes of the cities, with province and post code.
// Root "全国地级市", one "Area" per city with "区号", "城市", "省份" and "邮编". Every look-up reads
// the file anew and takes the first "Area" that matches, in file order; where several cities share
// one code, the first of them answers for it.
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

struct CityArea {
    QString areaCode;   // "区号", with its leading 0
    QString city;       // "城市"
    QString province;   // "省份"
    QString postCode;   // "邮编"
};

class CityTable {
public:
    explicit CityTable(QString filePath);
    static QString fileName() { return QStringLiteral("city.xml"); }
    static CityTable inFolder(const QString& programFolder);

    QString filePath() const { return m_file; }

    // True when some "Area" has exactly this "区号". False for an empty code, and when the file
    // is missing, does not parse before a match, or has another root.
    bool isAreaCode(const QString& code) const;
    // The city and province of the first "Area" with this code; false (arguments untouched) when
    // there is none.
    bool areaToCity(const QString& code, QString& city, QString& province) const;

    // Every "区号" of the file read before its end or its first fault, for many look-ups in a row.
    QSet<QString> areaCodes(QString* error = nullptr) const;

    // The first "Area" with this code, or with this city. Nothing found because the file is
    // missing or broken is told in error; a well-formed table without the key leaves it empty.
    std::optional<CityArea> findByAreaCode(const QString& code, QString* error = nullptr) const;
    std::optional<CityArea> findByCity(const QString& city, QString* error = nullptr) const;

private:
    std::optional<CityArea> findFirst(const std::function<bool(const CityArea&)>& match, QString* error) const;

    QString m_file;
};
