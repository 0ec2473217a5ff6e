// The number-location database that the build makes from libphonenumber's geocoder and the
// area-code table, read as the program reads it: through the data module, and against city.xml.
#include "data/TDM_ADOConn.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "telephony/CityTable.h"

#include <QSqlQuery>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Opens one data module for the whole class and checks the stored places from two sides. Sample
// prefixes go through GetMobileWhere(), then all distinct places in MOBILEWHERE are compared with
// the CityTable loaded from the same folder. Both checks rely on initTestCase(): if it fails, Qt
// Test skips them.
class TestMobileLocations : public QObject {
    Q_OBJECT

    MessageRecorder m_messages;
    ProgramFolder m_folder;   // the template and the nowhere.bd of the build

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.openDataModule());
        QVERIFY(m_folder.dataModule()->nowhereConnected());
    }

    void prefixes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("place");   // PROVINCE, CITY, POSTCODE, TELCODE
        // An empty place list stands for "not found", so a row cannot contradict itself. A place
        // with blank codes, such as 仙桃, still has four elements and counts as found.
        auto row = [](const char* name, const char* prefix, const QStringList& place) {
            QTest::newRow(name) << QString(prefix) << !place.isEmpty() << place;
        };
        row("北京市: a municipality is its own city", "1380013", {"北京市", "北京", "100000", "010"});
        row("江苏省常州市", "1391234", {"江苏省", "常州", "213000", "0519"});
        row("云南省昭通市", "1501234", {"云南省", "昭通", "657000", "0870"});
        row("四川省成都市", "1471234", {"四川省", "成都", "610000", "028"});
        row("天津, named without 市", "1772600", {"天津市", "天津", "300000", "022"});
        row("内蒙古包头市: the region in full", "1300095", {"内蒙古自治区", "包头", "014000", "0472"});
        row("广西南宁市", "1300069", {"广西壮族自治区", "南宁", "530000", "0771"});
        row("宁夏银川市", "1300796", {"宁夏回族自治区", "银川", "750000", "0951"});
        row("新疆乌鲁木齐市", "1300096", {"新疆维吾尔自治区", "乌鲁木齐", "830000", "0991"});
        row("西藏拉萨市", "1322890", {"西藏自治区", "拉萨", "850000", "0891"});
        // The province name also occurs inside the city's name here, so matching on 海南 anywhere in
        // the text would give the wrong province.
        row("青海省海南藏族自治州 is not 海南省", "1300774", {"青海省", "海南藏族自治州", "813000", "0974"});
        row("贵州省毕节地区, a city now", "1301706", {"贵州省", "毕节", "551700", "0857"});
        // The answer must carry the present name, not the one the row is labelled with.
        row("湖北省襄樊市, 襄阳 now", "1303520", {"湖北省", "襄阳", "441000", "0710"});
        row("西藏阿里地区, still a prefecture", "1322897", {"西藏自治区", "阿里地区", "859000", "0897"});
        row("湖北省仙桃市, not in city.xml", "1330722", {"湖北省", "仙桃", "", ""});
        // A prefix known only to be somewhere in China must count as a miss, not as a hit with
        // empty fields.
        row("only 中国: no row", "1300003", {});
        row("no place at all: no row", "1400000", {});
        row("199: no row", "1991234", {});
    }

    void prefixes()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, found);
        QFETCH(QStringList, place);
        // The dashes show which outputs were written. A hit must replace all four, even with an
        // empty code, and a miss must leave all four alone.
        QString province = "-", city = "-", postCode = "-", telCode = "-";
        QCOMPARE(m_folder.dataModule()->GetMobileWhere(prefix, province, city, postCode, telCode), found);
        if (found)
            QCOMPARE(QStringList({province, city, postCode, telCode}), place);
        else
            QCOMPARE(QStringList({province, city, postCode, telCode}), QStringList({"-", "-", "-", "-"}));
    }

    void placesAgreeWithCityXml()
    {
        // The customer form fills a mobile's city and looks cities up in city.xml: every stored
        // place is a city.xml row with the same province and codes, or one that city.xml lacks.
        const CityTable cities = CityTable::inFolder(m_folder.path());
        QSqlQuery q(m_folder.dataModule()->ADOConn_nowhere());
        QVERIFY(q.exec("select distinct PROVINCE, CITY, POSTCODE, TELCODE from MOBILEWHERE"));
        QStringList outside;
        while (q.next()) {
            const QString province = q.value(0).toString(), city = q.value(1).toString();
            // The lookup goes by city name alone, so the province is compared separately below.
            const std::optional<CityArea> area = cities.findByCity(city);
            // An empty TELCODE marks a place that city.xml lacks. Such a place must then really be
            // absent there and have no postcode either; a NULL postcode passes as well as an empty
            // one.
            if (q.value(3).toString().isEmpty()) {
                QVERIFY2(!area, qPrintable(city));
                QCOMPARE(q.value(2).toString(), QString());
                outside << province + city;
                continue;
            }
            QVERIFY2(area, qPrintable(province + city));
            QCOMPARE(QStringList({province, q.value(2).toString(), q.value(3).toString()}),
                     QStringList({area->province, area->postCode, area->areaCode}));
        }
        // The query has no ORDER BY, so sorting makes the comparison stable. The list is exact:
        // one more unmatched place fails the test, and so does one that gains a city.xml row.
        outside.sort();
        QCOMPARE(outside, QStringList({"安徽省巢湖", "山东省莱芜", "新疆维吾尔自治区石河子", "湖北省仙桃", "湖北省潜江",
                                       "湖北省神农架林区"}));
    }
};

MOCHEL_TEST(TestMobileLocations);
#include "TestMobileLocations.moc"
