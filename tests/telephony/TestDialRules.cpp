// The number kinds and the dial strings of the three dial windows, with the location database
// answering from a small fixture in the test's program folder; and a few mobiles placed by the
// location database that the build makes.
#include "data/TDM_ADOConn.h"
#include "telephony/CityTable.h"
#include "telephony/DialRules.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

// Follows a phone number through classify, which needs only the city table, and through
// forCustomer, forSingleNumber and forBatch, which turn it into dial strings from the settings and
// the place of a mobile. checkDialString then judges finished strings. TestDialRules writes two
// known prefixes before it opens the data module, while TestDialRulesShippedLocations opens it
// over the build's own data. In both, the module must be open before a DialRules made without a
// locator is asked. The metatype declarations let the project's own types travel through QFETCH
// columns.
Q_DECLARE_METATYPE(DialSettings)
Q_DECLARE_METATYPE(NumberKind)
Q_DECLARE_METATYPE(DialCheck)

namespace {
const QString kLandline = "87654321";
// The fixture's places, not the shipped ones.
const QString kGuangzhou = "13800131234";   // prefix 1380013: 广州, 020
// The look-up key is the first seven of the eleven digits: 1391234 from 13912345678. The last four
// play no part.
const QString kHangzhou = "13912345678";    // prefix 1391234: 杭州, 0571
const QString kUnknown = "18612345678";     // prefix not in the fixture

// All five arguments are strings, so a swapped pair still compiles; keep to the order local code,
// outside line, long-distance landline, long-distance mobile, local mobile.
DialSettings settings(const QString& local, const QString& pre, const QString& preLong, const QString& mobileLong,
                      const QString& mobileLocal)
{
    DialSettings s;
    s.localAreaCode = local;
    s.preDial = pre;
    s.preLong = preLong;
    s.mobileLong = mobileLong;
    s.mobileLocal = mobileLocal;
    return s;
}

// Local area code 0571; 9 for an outside line, 17909 before a long-distance landline call, 17951
// and 12593 before long-distance and local mobile calls.
DialSettings hangzhou() { return settings("0571", "9", "17909", "17951", "12593"); }
} // namespace

class TestDialRules : public QObject {
    Q_OBJECT

    MessageRecorder m_messages;
    ProgramFolder m_folder{ProgramFolder::Template};

private slots:
    void initTestCase()
    {
        // Each entry is prefix, province, city, post code and area code. They are written before
        // the data module opens, so that it finds them in the location database.
        QVERIFY(m_folder.writeNowhere({{"1380013", "广东", "广州", "510000", "020"},
                                       {"1391234", "浙江", "杭州", "310000", "0571"}}));
        QVERIFY(m_folder.openDataModule());
        // Without this check a database that failed to open would look like unknown prefixes, and
        // some rows below would pass for the wrong reason.
        QVERIFY(m_folder.dataModule()->nowhereConnected());
    }

    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NumberKind>("kind");
        QTest::addColumn<QString>("areaCode");
        QTest::addColumn<QString>("number");
        QTest::newRow("mobile 138") << "13800138000" << NumberKind::Mobile << "" << "13800138000";
        QTest::newRow("mobile 199") << "19912345678" << NumberKind::Mobile << "" << "19912345678";
        // The outer spaces are dropped from the returned number too, not just ignored for the
        // test.
        QTest::newRow("mobile, spaces around") << " 13800138000 " << NumberKind::Mobile << "" << "13800138000";
        // A number of kind Other comes back whole, with no area code split off.
        QTest::newRow("12x is no mobile") << "12012345678" << NumberKind::Other << "" << "12012345678";
        QTest::newRow("mobile, one digit short") << "1380013800" << NumberKind::Other << "" << "1380013800";
        QTest::newRow("8-digit landline") << "87654321" << NumberKind::LocalLandline << "" << "87654321";
        QTest::newRow("7-digit landline") << "2345678" << NumberKind::LocalLandline << "" << "2345678";
        // A local landline has seven or eight digits, but the length alone is not enough: a first
        // digit of 1 or 9 makes it Other.
        QTest::newRow("landline starting 1") << "12345678" << NumberKind::Other << "" << "12345678";
        QTest::newRow("landline starting 9") << "92345678" << NumberKind::Other << "" << "92345678";
        QTest::newRow("6 digits") << "234567" << NumberKind::Other << "" << "234567";
        QTest::newRow("9 digits") << "234567890" << NumberKind::Other << "" << "234567890";
        // After an area code the rest may start with 1: 12345678 alone is Other, but behind 010 it
        // is a landline.
        QTest::newRow("010 and 8 digits") << "01012345678" << NumberKind::AreaCodedLandline << "010" << "12345678";
        QTest::newRow("0311 and 8 digits") << "031112345678" << NumberKind::AreaCodedLandline << "0311" << "12345678";
        // Eleven digits like a mobile or 010 with eight, but the city table lists 0311, so the
        // split is 0311 and 1234567.
        QTest::newRow("0311 and 7 digits") << "03111234567" << NumberKind::AreaCodedLandline << "0311" << "1234567";
        QTest::newRow("0999 and 7 digits") << "09991234567" << NumberKind::AreaCodedLandline << "0999" << "1234567";
        // The length would fit a three-digit code and eight digits; it is the city table that
        // turns 000 down.
        QTest::newRow("no such area code") << "00012345678" << NumberKind::Other << "" << "00012345678";
        QTest::newRow("010 and 9 digits") << "010123456789" << NumberKind::Other << "" << "010123456789";
        // Only outer spaces are removed. A hyphen inside keeps the text from being split, even
        // though 0571 is a known code.
        QTest::newRow("with hyphens") << "0571-87654321" << NumberKind::Other << "" << "0571-87654321";
        // Unicode counts these as digits, and so does QChar::isDigit; the rule must accept 0 to 9
        // only.
        QTest::newRow("full-width digits") << "１３８００１３８０００" << NumberKind::Other << "" << "１３８００１３８０００";
        QTest::newRow("service number") << "95588" << NumberKind::Other << "" << "95588";
        QTest::newRow("empty") << "" << NumberKind::Other << "" << "";
    }

    void classify()
    {
        QFETCH(QString, text);
        QFETCH(NumberKind, kind);
        QFETCH(QString, areaCode);
        QFETCH(QString, number);
        // The table is passed in, so the area codes come from this folder's city.xml and not from
        // the location fixture.
        const NumberClass c = DialRules::classify(text, CityTable::inFolder(m_folder.path()));
        QCOMPARE(c.kind, kind);
        QCOMPARE(c.areaCode, areaCode);
        QCOMPARE(c.number, number);
    }

    void forCustomer_data()
    {
        QTest::addColumn<DialSettings>("setup");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("areaCode");
        QTest::addColumn<QString>("landline");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("memo");
        const QString n = kLandline;
        // With the customer's code equal to the local one, the code is left out of both strings: 9
        // or 12593 goes straight before the number.
        QTest::newRow("the local area code") << hangzhou() << n << "0571" << "9" + n << "12593" + n << true << "";
        // The landline string is 9, 17909, 010 and the number. The mobile string is 17951, 010 and
        // the number: the outside-line prefix goes into the landline string only.
        QTest::newRow("another area code") << hangzhou() << n << "010" << "917909010" + n << "17951010" + n << false << "";
        QTest::newRow("landline without area code is local")
            << hangzhou() << n << "" << "9" + n << "12593" + n << true << "";
        // The prefix gives 020, which is not 0571, so the call is long distance. The landline
        // string gets a 0 before the mobile number, 9 17909 0 13800131234, and the memo names the
        // city found.
        QTest::newRow("mobile without area code, placed elsewhere")
            << hangzhou() << kGuangzhou << "" << "9179090" + kGuangzhou << "17951" + kGuangzhou << false
            << kGuangzhou + ":广州";
        QTest::newRow("mobile without area code, placed here")
            << hangzhou() << kHangzhou << "" << "9" + kHangzhou << "12593" + kHangzhou << true << "";
        // An unknown place counts as elsewhere: the strings are those of a long-distance call, but
        // there is no city for the memo.
        QTest::newRow("mobile without area code, prefix unknown")
            << hangzhou() << kUnknown << "" << "9179090" + kUnknown << "17951" + kUnknown << false << "";
        // A given area code decides over the mobile's own place: this number belongs to 0571, yet
        // the customer's 010 makes it long distance, with no memo.
        QTest::newRow("mobile of a customer elsewhere")
            << hangzhou() << kHangzhou << "010" << "9179090" + kHangzhou << "17951" + kHangzhou << false << "";
        // The same rule the other way round: a 广州 mobile dials local because the customer's code
        // is the local one.
        QTest::newRow("mobile of a local customer")
            << hangzhou() << kGuangzhou << "0571" << "9" + kGuangzhou << "12593" + kGuangzhou << true << "";
        // With both codes empty the call counts as local although the mobile's place is known, and
        // the memo stays empty.
        QTest::newRow("no local area code, none given")
            << settings("", "9", "17909", "17951", "12593") << kGuangzhou << "" << "9" + kGuangzhou
            << "12593" + kGuangzhou << true << "";
        // A given code differs from an empty local one, so the call is long distance.
        QTest::newRow("no local area code, the customer's given")
            << settings("", "9", "17909", "17951", "12593") << n << "010" << "917909010" + n << "17951010" + n
            << false << "";
        // The area code is still added for a call elsewhere; only the prefixes vanish.
        QTest::newRow("empty prefixes add nothing")
            << settings("0571", "", "", "", "") << n << "010" << "010" + n << "010" + n << false << "";
        // The settings, the number and the area code are all trimmed; a space left inside the
        // joined string would fail checkDialString.
        QTest::newRow("everything trimmed")
            << settings(" 0571 ", " 9 ", "17909 ", " 17951", "12593") << " " + n << " 010 " << "917909010" + n
            << "17951010" + n << false << "";
        // The commas are part of the prefix and stay in front of the number. With no local mobile
        // prefix the mobile string is the bare number.
        QTest::newRow("pauses before the outside line")
            << settings("0571", "9,,", "", "", "") << n << "0571" << "9,," + n << n << true << "";
    }

    void forCustomer()
    {
        QFETCH(DialSettings, setup);
        QFETCH(QString, number);
        QFETCH(QString, areaCode);
        QFETCH(QString, landline);
        QFETCH(QString, mobile);
        QFETCH(bool, local);
        QFETCH(QString, memo);
        const DialStrings d = DialRules(setup).forCustomer(number, areaCode);
        QCOMPARE(d.landline, landline);
        QCOMPARE(d.mobile, mobile);
        QCOMPARE(d.local, local);
        QCOMPARE(d.memo, memo);
    }

    void forSingleNumber_data()
    {
        QTest::addColumn<DialSettings>("setup");
        // The caller says whether the number is a mobile; it is passed in beside the number, not
        // taken from classify.
        QTest::addColumn<bool>("isMobile");
        QTest::addColumn<QString>("areaCode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("landline");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("locatedIn");
        const QString n = kLandline;
        QTest::newRow("landline without area code")
            << hangzhou() << false << "" << n << "9" + n << "12593" + n << true << "" << "";
        QTest::newRow("landline with the local code")
            << hangzhou() << false << "0571" << n << "9" + n << "12593" + n << true << "" << "";
        QTest::newRow("landline elsewhere")
            << hangzhou() << false << "010" << n << "917909010" + n << "17951010" + n << false << "" << "";
        // The location is reported for a local mobile too, while the memo is filled only for one
        // placed elsewhere.
        QTest::newRow("mobile placed here")
            << hangzhou() << true << "" << kHangzhou << "9" + kHangzhou << "12593" + kHangzhou << true << ""
            << "杭州";
        // Differs from forCustomer, which gives 17951 and the number for the same mobile; here a 0
        // goes between them.
        QTest::newRow("mobile placed elsewhere: 0 after the mobile prefix")
            << hangzhou() << true << "" << kGuangzhou << "9179090" + kGuangzhou << "179510" + kGuangzhou << false
            << kGuangzhou + ":广州" << "广州";
        // That 0 belongs to the prefix: with no mobile prefix it is left out as well. The landline
        // string keeps its own 0.
        QTest::newRow("mobile elsewhere, no mobile prefix: the bare number")
            << settings("0571", "9", "17909", "", "12593") << true << "" << kGuangzhou << "9179090" + kGuangzhou
            << kGuangzhou << false << kGuangzhou + ":广州" << "广州";
        // An unknown place is long distance here too, so both strings get the 0, but memo and
        // location stay empty.
        QTest::newRow("mobile, prefix unknown")
            << hangzhou() << true << "" << kUnknown << "9179090" + kUnknown << "179510" + kUnknown << false << ""
            << "";
    }

    void forSingleNumber()
    {
        QFETCH(DialSettings, setup);
        QFETCH(bool, isMobile);
        QFETCH(QString, areaCode);
        QFETCH(QString, number);
        QFETCH(QString, landline);
        QFETCH(QString, mobile);
        QFETCH(bool, local);
        QFETCH(QString, memo);
        QFETCH(QString, locatedIn);
        const DialStrings d = DialRules(setup).forSingleNumber(isMobile, areaCode, number);
        QCOMPARE(d.landline, landline);
        QCOMPARE(d.mobile, mobile);
        QCOMPARE(d.local, local);
        QCOMPARE(d.memo, memo);
        // The location is optional; none at all compares as an empty city name.
        QCOMPARE(d.location ? d.location->city : QString(), locatedIn);
    }

    void forBatch_data()
    {
        QTest::addColumn<DialSettings>("setup");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("memo");
        QTest::newRow("placed elsewhere") << hangzhou() << kGuangzhou << "17951" + kGuangzhou << false
                                          << kGuangzhou + ":广州";
        QTest::newRow("placed here") << hangzhou() << kHangzhou << "12593" + kHangzhou << true << "";
        // The opposite of the other two windows: in a batch an unplaced mobile is dialled as
        // local.
        QTest::newRow("prefix unknown: local") << hangzhou() << kUnknown << "12593" + kUnknown << true << "";
        // With no local code to match, a placed mobile counts as elsewhere and gets a memo.
        // forCustomer treats a mobile as local under the same settings.
        QTest::newRow("no local area code") << settings("", "9", "17909", "17951", "12593") << kHangzhou
                                            << "17951" + kHangzhou << false << kHangzhou + ":杭州";
    }

    void forBatch()
    {
        QFETCH(DialSettings, setup);
        QFETCH(QString, number);
        QFETCH(QString, mobile);
        QFETCH(bool, local);
        QFETCH(QString, memo);
        const DialStrings d = DialRules(setup).forBatch(number);
        QCOMPARE(d.mobile, mobile);
        // A batch fills in only the mobile string.
        QCOMPARE(d.landline, QString());
        QCOMPARE(d.local, local);
        QCOMPARE(d.memo, memo);
    }

    void withoutLocationDataEveryMobileIsUnknown()
    {
        // A locator that knows nothing stands for an empty nowhere.bd or none at all.
        const DialRules rules(hangzhou(), [](const QString&) { return std::optional<MobileLocation>(); });
        // The fixture places this number in the local area, so the change to not local comes from
        // the locator passed in, which answers instead of the database. The batch call below stays
        // local because there unknown means local.
        QVERIFY(!rules.forCustomer(kHangzhou, "").local);
        QVERIFY(!rules.forSingleNumber(true, "", kHangzhou).local);
        QVERIFY(rules.forBatch(kHangzhou).local);
    }

    void checkDialString_data()
    {
        QTest::addColumn<QString>("dialString");
        QTest::addColumn<DialCheck>("check");
        QTest::newRow("9, two pauses, eight digits") << "9,,87654321" << DialCheck::Ok;
        QTest::newRow("star and hash") << "*#06#" << DialCheck::Ok;
        QTest::newRow("spaces around") << " 123 " << DialCheck::Ok;
        QTest::newRow("empty") << "" << DialCheck::Empty;
        // Trimming comes before the test for empty, so blanks alone are Empty and not
        // BadCharacter.
        QTest::newRow("blank") << "   " << DialCheck::Empty;
        QTest::newRow("hyphen") << "0571-87654321" << DialCheck::BadCharacter;
        // An international number with its plus sign is refused; digits, star, hash and comma are
        // what the rows here let through.
        QTest::newRow("plus") << "+8613800138000" << DialCheck::BadCharacter;
        // Only outer spaces are forgiven; one between digits is a bad character.
        QTest::newRow("space inside") << "0571 8765" << DialCheck::BadCharacter;
        QTest::newRow("letter") << "12a" << DialCheck::BadCharacter;
        QTest::newRow("full-width digits") << "１２３" << DialCheck::BadCharacter;
        // A Chinese input method easily produces this comma, and it is not the pause character of
        // the first row.
        QTest::newRow("full-width comma") << "9，123" << DialCheck::BadCharacter;
    }

    void checkDialString()
    {
        QFETCH(QString, dialString);
        QFETCH(DialCheck, check);
        QCOMPARE(DialRules::checkDialString(dialString), check);
        // Ties the two functions together: isDialable must be true for Ok and false for both other
        // results.
        QCOMPARE(DialRules::isDialable(dialString), check == DialCheck::Ok);
    }
};

// The nowhere.bd of the build: a mobile placed in the local area dials local.
class TestDialRulesShippedLocations : public QObject {
    Q_OBJECT

    MessageRecorder m_messages;
    // Made without the Template argument and given no fixture rows, so the places expected below
    // differ from those of the class above.
    ProgramFolder m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.openDataModule()); }

    void mobilePlaced_data()
    {
        QTest::addColumn<QString>("localAreaCode");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("local");        // the one-customer and the single-number window
        // A column of its own because the batch window treats a mobile that is not placed
        // differently; see the last row.
        QTest::addColumn<bool>("batchLocal");
        QTest::addColumn<QString>("memo");
        // The same prefix, 1380013, stands for 广州 in the fixture of the other class; here it must
        // give 北京.
        QTest::newRow("北京 mobile, local 010") << "010" << "13800131234" << true << true << "";
        QTest::newRow("北京 mobile, local 0571")
            << "0571" << "13800131234" << false << false << "13800131234:北京";
        QTest::newRow("常州 mobile, local 0519") << "0519" << "13912341234" << true << true << "";
        QTest::newRow("内蒙古包头 mobile, local 0472") << "0472" << "13000951234" << true << true << "";
        // The city is known and goes into the memo, but without an area code nothing can match
        // 0728. So it is not local in a batch either, unlike a mobile that is not placed at all.
        QTest::newRow("仙桃 mobile: placed, no area code")
            << "0728" << "13307221234" << false << false << "13307221234:仙桃";
        // No place means no memo; the one-customer and single-number windows dial long distance,
        // the batch local.
        QTest::newRow("199 mobile: not placed") << "010" << "19912345678" << false << true << "";
    }

    void mobilePlaced()
    {
        QFETCH(QString, localAreaCode);
        QFETCH(QString, number);
        QFETCH(bool, local);
        QFETCH(bool, batchLocal);
        QFETCH(QString, memo);
        // One object answers for all three windows, so differences in the results come from the
        // methods and not from the settings.
        const DialRules rules(settings(localAreaCode, "9", "17909", "17951", "12593"));
        const DialStrings customer = rules.forCustomer(number, "");
        QCOMPARE(customer.local, local);
        QCOMPARE(customer.mobile, (local ? "12593" : "17951") + number);
        QCOMPARE(customer.memo, memo);
        // The mobile string is not compared here, because this method puts a 0 after 17951 for a
        // mobile elsewhere and the formula used for the other two would not fit.
        const DialStrings single = rules.forSingleNumber(true, "", number);
        QCOMPARE(single.local, local);
        QCOMPARE(single.memo, memo);
        const DialStrings batch = rules.forBatch(number);
        QCOMPARE(batch.local, batchLocal);
        QCOMPARE(batch.mobile, (batchLocal ? "12593" : "17951") + number);
    }
};

MOCHEL_TEST(TestDialRules);
MOCHEL_TEST(TestDialRulesShippedLocations);
#include "TestDialRules.moc"
