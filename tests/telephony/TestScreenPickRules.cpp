// The numbers the screen-pick dial finds in a selected text, with the area codes of the city.xml
// that the build installs.
#include "telephony/CityTable.h"
#include "telephony/ScreenPickRules.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// "code|number|type" for each number found, in order.
QStringList shown(const QVector<PickedNumber>& numbers)
{
    QStringList out;
    for (const PickedNumber& n : numbers)
        out << n.telCode + "|" + n.telNum + "|" + n.telType;
    return out;
}
} // namespace

class TestScreenPickRules : public QObject {
    Q_OBJECT

    testsupport::ProgramFolder m_folder{testsupport::ProgramFolder::Template};

    // Reads the city table anew for each call. The lambda holds it by reference, which is enough
    // because pick returns before the table goes away. Being no slot, this overload is not run as
    // a test.
    QVector<PickedNumber> pick(const QString& text) const
    {
        const CityTable cities = CityTable::inFolder(m_folder.path());
        return ScreenPickRules::pick(text, [&cities](const QString& code) { return cities.isAreaCode(code); });
    }

private slots:
    void pick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("area code, hyphen, eight digits") << "电话：010-62345678" << QStringList{"010|62345678|座机"};
        QTest::newRow("a messenger account is no number") << "QQ：12345678" << QStringList{};
        // The two characters and the blank after QQ still tie the first digits to the account, so
        // just the second number is found.
        QTest::newRow("three characters between QQ and the digits")
            << "QQ号码 12345678，电话87654321" << QStringList{"|87654321|座机"};
        QTest::newRow("a mobile") << "手机13912345678。" << QStringList{"|13912345678|手机"};
        // pick keeps repeats; withoutRepeats is a separate step.
        QTest::newRow("a repeat stays in the pick")
            << "13912345678 或 13912345678" << QStringList{"|13912345678|手机", "|13912345678|手机"};
        QTest::newRow("3 + 8 in one run") << "01012345678" << QStringList{"010|12345678|座机"};
        // Also eleven digits, like the row above: the area code decides where the run is split,
        // 010 with eight digits or 0571 with seven.
        QTest::newRow("4 + 7 in one run") << "05711234567" << QStringList{"0571|1234567|座机"};
        QTest::newRow("4 + 8 in one run") << "075512345678" << QStringList{"0755|12345678|座机"};
        QTest::newRow("seven digits after a code") << "(0571) 8888666" << QStringList{"0571|8888666|座机"};
        QTest::newRow("the code holds for the numbers after it, past a mobile")
            << "0571-88886666/13800138000/66668888"
            << QStringList{"0571|88886666|座机", "|13800138000|手机", "0571|66668888|座机"};
        QTest::newRow("a run of one number gives its code to the next")
            << "01012345678 转 62345678" << QStringList{"010|12345678|座机", "010|62345678|座机"};
        // 099 is dropped, and the number after it is found without a code.
        QTest::newRow("a short 0-run that is no area code") << "099-62345678" << QStringList{"|62345678|座机"};
        QTest::newRow("a local number starts with 2 to 8") << "010-12345678 或 010-92345678" << QStringList{};
        // Among them, 90001234 starts with 9, and 010123456789 would leave nine digits after 010.
        QTest::newRow("runs that are no phone number")
            << "订单 012345，编号 1234567，分机 90001234，00012345678，010123456789，12345678901"
            << QStringList{};
        QTest::newRow("no digits") << "您好，请联系我们。" << QStringList{};
        // Full-width digits count as digits in Unicode, and QChar::isDigit accepts them, so the
        // rules have to look for 0 to 9 themselves.
        QTest::newRow("digits of another script are no digits") << "１３９１２３４５６７８" << QStringList{};
    }
    void pick()
    {
        QFETCH(QString, text);
        // QTEST compares with the row's "numbers" column, which is why that column is not fetched.
        QTEST(shown(pick(text)), "numbers");
    }

    void repeatsGoOnceAndFirst()
    {
        const QVector<PickedNumber> numbers = pick("62345678 010-62345678 13912345678 62345678");
        // The number alone decides what is a repeat: 010|62345678 goes because |62345678 came
        // first, and the one kept has no code.
        QCOMPARE(shown(ScreenPickRules::withoutRepeats(numbers)), (QStringList{"|62345678|座机", "|13912345678|手机"}));
    }
};

MOCHEL_TEST(TestScreenPickRules);
#include "TestScreenPickRules.moc"
