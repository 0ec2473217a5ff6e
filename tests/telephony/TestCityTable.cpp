// city.xml: the table the build installs into the program folder, and the look-ups of the dial
// windows, the customer form and the incoming-call handling over it.
#include "telephony/CityTable.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ProgramFolder;

namespace {
// Exercises the look-ups by area code and by city over two sources: the city.xml of a program
// folder, reached through shipped(), and small tables that fixture() writes into a temporary
// folder. Qt Test runs each slot ending in _data first and then its partner once per row. A table
// is made from a path and reads the file at look-up time, so a test writes its text before it
// asks. writeText truncates, which leaves nothing of an earlier fixture behind.
bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The values are joined in without XML escaping, so an argument holding "&" or "<" would break the
// table. The defaults serve records whose province and post code a test does not look at.
QString area(const QString& code, const QString& city, const QString& province = "某省", const QString& post = "100000")
{
    return "<Area><区号>" + code + "</区号><城市>" + city + "</城市><省份>" + province + "</省份><邮编>" + post
           + "</邮编></Area>";
}
} // namespace

class TestCityTable : public QObject {
    Q_OBJECT

    ProgramFolder m_folder{ProgramFolder::Template};
    // Shared by all tests of the class. Every fixture() call overwrites the same city.xml, so a
    // second call inside one test would also change what the first table finds.
    QTemporaryDir m_dir;

    CityTable shipped() const { return CityTable::inFolder(m_folder.path()); }
    CityTable fixture(const QString& text) const
    {
        const QString path = m_dir.filePath("city.xml");
        writeText(path, text);
        return CityTable(path);
    }

private slots:
    void installedIntoTheProgramFolder()
    {
        QVERIFY(QFile::exists(m_folder.file("city.xml")));
        QVERIFY(shipped().isAreaCode("010"));
    }

    void byAreaCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("province");
        QTest::addColumn<QString>("postCode");
        QTest::newRow("Beijing") << "010" << "北京" << "北京市" << "100000";
        QTest::newRow("Shijiazhuang") << "0311" << "石家庄" << "河北省" << "050000";
        QTest::newRow("Hangzhou") << "0571" << "杭州" << "浙江省" << "310000";
        QTest::newRow("a prefecture") << "0997" << "阿克苏地区" << "新疆维吾尔自治区" << "843000";
        QTest::newRow("024, shared: the first city") << "024" << "沈阳" << "辽宁省" << "110000";
        QTest::newRow("0898, four cities") << "0898" << "海口" << "海南省" << "570000";
    }

    void byAreaCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, city);
        QFETCH(QString, province);
        QFETCH(QString, postCode);
        QString error;
        // findByAreaCode fills error before the check below turns it into the failure message, so
        // an unreadable table can be told from a missing code.
        const std::optional<CityArea> found = shipped().findByAreaCode(code, &error);
        QVERIFY2(found, qPrintable(error));
        QCOMPARE(QStringList({found->areaCode, found->city, found->province, found->postCode}),
                 QStringList({code, city, province, postCode}));
        QString c, p;
        QVERIFY(shipped().areaToCity(code, c, p));
        QCOMPARE(QStringList({c, p}), QStringList({city, province}));
        QVERIFY(shipped().isAreaCode(code));
    }

    void byCity_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("code");
        QTest::newRow("Shenyang") << "沈阳" << "024";
        // Only the way from city to code is unique here: 抚顺 gives 024, but 024 gives 沈阳, the first
        // city listed with it.
        QTest::newRow("Fushun shares 024") << "抚顺" << "024";
        QTest::newRow("Tieling shares 024") << "铁岭" << "024";
        QTest::newRow("Sanya shares 0898") << "三亚" << "0898";
        QTest::newRow("Chongqing") << "重庆" << "023";
        QTest::newRow("an autonomous prefecture") << "延边朝鲜族自治州" << "0433";
    }

    void byCity()
    {
        QFETCH(QString, city);
        QFETCH(QString, code);
        const std::optional<CityArea> found = shipped().findByCity(city);
        QVERIFY(found);
        QCOMPARE(found->areaCode, code);
    }

    void unknownKeys_data()
    {
        // Each key goes through the code look-ups and the city look-up, so it must match neither
        // an area code nor a city.
        QTest::addColumn<QString>("key");
        QTest::newRow("no such code") << "0000";
        // This row and the next two sit close to the real code 0311. They fail if the comparison
        // ignores a leading 0, accepts a prefix or trims the key.
        QTest::newRow("without its 0") << "311";
        QTest::newRow("one digit more") << "03111";
        QTest::newRow("with a space") << "0311 ";
        QTest::newRow("empty") << "";
    }

    void unknownKeys()
    {
        QFETCH(QString, key);
        // Starts non-empty so that the check below proves the look-up clears it, not merely that
        // it leaves it alone.
        QString error = "x";
        QVERIFY(!shipped().findByAreaCode(key, &error));
        QVERIFY(error.isEmpty());   // not found is no error
        QVERIFY(!shipped().isAreaCode(key));
        // On a miss areaToCity must leave both arguments as they were; the marks "c" and "p" would
        // show an overwrite with empty strings.
        QString city = "c", province = "p";
        QVERIFY(!shipped().areaToCity(key, city, province));
        QCOMPARE(QStringList({city, province}), QStringList({"c", "p"}));
        QVERIFY(!shipped().findByCity(key));
    }

    void cityWithItsSuffixIsNotListed()
    {
        // The customer form drops every "市" before it looks a typed city up; the table lists
        // cities without it, and so finds "石家庄" whether the user typed it with "市" or not.
        QVERIFY(shipped().findByCity("石家庄"));
        QVERIFY(!shipped().findByCity("石家庄市"));
    }

    void firstMatchInFileOrder()
    {
        // 0999 stands for 甲城 and then 乙城, and 甲城 has 0999 and then 0888. Both directions must take
        // the earlier record, while 乙城 is still found although its code is already taken.
        const CityTable t = fixture("<全国地级市>" + area("0999", "甲城", "甲省", "111111") + area("0999", "乙城")
                                    + area("0888", "甲城") + "</全国地级市>");
        QCOMPARE(t.findByAreaCode("0999")->city, QString("甲城"));
        QCOMPARE(t.findByAreaCode("0999")->postCode, QString("111111"));
        QCOMPARE(t.findByCity("甲城")->areaCode, QString("0999"));
        QCOMPARE(t.findByCity("乙城")->areaCode, QString("0999"));
    }

    void otherChildrenAreSkipped()
    {
        // The 0111 record lies inside 说明 and not directly under the root, so it must not count.
        // The 0222 record has an unknown child, its fields in another order and no 省份: fields go
        // by name, and a missing one stays empty.
        const CityTable t = fixture("<?xml version=\"1.0\"?><全国地级市><说明><Area><区号>0111</区号></Area></说明>"
                                    "<Area><备注>旧</备注><邮编>222222</邮编><城市>丙城</城市><区号>0222</区号></Area>"
                                    "</全国地级市>");
        QVERIFY(!t.isAreaCode("0111"));
        const std::optional<CityArea> found = t.findByAreaCode("0222");
        QVERIFY(found);
        QCOMPARE(found->city, QString("丙城"));
        QCOMPARE(found->postCode, QString("222222"));
        QCOMPARE(found->province, QString());
    }

    void readAnewOnEachLookUp()
    {
        const CityTable t = fixture("<全国地级市>" + area("0999", "甲城") + "</全国地级市>");
        QVERIFY(t.isAreaCode("0999"));
        writeText(t.filePath(), "<全国地级市>" + area("0888", "乙城") + "</全国地级市>");
        // The same object must lose the old code as well as find the new one; a table kept in
        // memory would fail both checks.
        QVERIFY(!t.isAreaCode("0999"));
        QVERIFY(t.isAreaCode("0888"));
    }

    void brokenTablesFindNothingAndSayWhy_data()
    {
        QTest::addColumn<QString>("text");   // null: no file at all
        QTest::newRow("missing") << QString();
        // Empty but not null, so a file of zero bytes is written, unlike the row above.
        QTest::newRow("empty") << QString("");
        QTest::newRow("another root") << "<城市表>" + area("0999", "甲城") + "</城市表>";
        // The wrong end tag comes before the 0999 record, so reading stops with an error before it
        // reaches the match.
        QTest::newRow("broken before the match") << "<全国地级市><Area><区号>0111</区号></Are>" + area("0999", "甲城");
    }

    void brokenTablesFindNothingAndSayWhy()
    {
        QFETCH(QString, text);
        const QString path = m_dir.filePath("broken.xml");
        // Removes what the row before left, or the "missing" row could find a file. The result is
        // ignored because there may be nothing to remove.
        QFile::remove(path);
        if (!text.isNull())
            QVERIFY(writeText(path, text));
        const CityTable t(path);
        QString error;
        QVERIFY(!t.findByAreaCode("0999", &error));
        QVERIFY(!error.isEmpty());
        // isAreaCode is given no error string here: a broken table and an unknown code both come
        // back as false.
        QVERIFY(!t.isAreaCode("0999"));
    }
};

MOCHEL_TEST(TestCityTable);
#include "TestCityTable.moc"
