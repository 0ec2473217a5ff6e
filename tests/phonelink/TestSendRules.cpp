// The small rules of the outbox as tables: the random interval with an injected random source,
// the seconds of a send, the timed start around midnight, the extra messages' turns, and the
// pacing file without its node.
#include "phonelink/SmsAdvSetup.h"
#include "phonelink/SmsCountFile.h"
#include "phonelink/SmsSendRules.h"
#include "platform/Gb2312Xml.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The rules are static functions and small value types, so no window, phone or database is needed.
// The random source is the one piece of global state.
class TestSendRules : public QObject {
    Q_OBJECT

private slots:
    // Back to the built-in source after each row, so that a fixed draw does not leak into the next
    // test.
    void cleanup() { SmsSendRules::setRandomSource({}); }

    void randomInterval_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("35 to 35 waits 35") << 35 << 35 << 35 << 35;
        // Ten waits are possible: the lowest draw, 0, gives 31 and the highest, 9, gives 40.
        QTest::newRow("30 to 40 waits 31 to 40, never 30") << 30 << 40 << 31 << 40;
        QTest::newRow("a maximum below the minimum waits the minimum") << 40 << 30 << 40 << 40;
        QTest::newRow("0 to 1 waits 1") << 0 << 1 << 1 << 1;
    }
    void randomInterval()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        // The smallest and the largest draw of the source.
        SmsSendRules::setRandomSource([](quint32) { return 0u; });
        QTEST(SmsSendRules::RandomInterval(min, max), "lowest");
        // A draw lies below its bound, so bound - 1 is the largest there can be.
        SmsSendRules::setRandomSource([](quint32 bound) { return bound - 1; });
        QTEST(SmsSendRules::RandomInterval(min, max), "highest");
    }

    void operateSeconds_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("seconds");
        QTest::newRow("499 ms") << qint64(499) << 0;
        // An exact half goes to the even second: 500 gives 0, while 1500 and 2500 both give 2. One
        // millisecond more, 2501, gives 3.
        QTest::newRow("half a second to the even 0") << qint64(500) << 0;
        QTest::newRow("1500 ms to the even 2") << qint64(1500) << 2;
        QTest::newRow("2500 ms to the even 2") << qint64(2500) << 2;
        QTest::newRow("2501 ms") << qint64(2501) << 3;
        QTest::newRow("25 s") << qint64(25000) << 25;
    }
    void operateSeconds()
    {
        QFETCH(qint64, ms);
        QTEST(SmsSendRules::operateSeconds(ms), "seconds");
    }

    void timedStartAroundMidnight()
    {
        // The start lies 60 seconds back, across midnight, and still counts. At 00:01:31 it is 121
        // seconds back and too late, and one second ahead of it is too early.
        QVERIFY(SmsSendRules::timedStartDue(QTime(0, 0, 30), QTime(23, 59, 30)));
        QVERIFY(!SmsSendRules::timedStartDue(QTime(0, 1, 31), QTime(23, 59, 30)));
        QVERIFY(!SmsSendRules::timedStartDue(QTime(23, 59, 29), QTime(23, 59, 30)));
    }

    void extraMessages()
    {
        SmsAdvSettings s;
        s.useSms = true;
        s.num = 10;
        // The arrays count from 0, so index 1 is the second pair.
        s.numbers[1] = "10086";
        s.texts[1] = "CXYE";
        s.numbers[8] = "10010";
        s.texts[8] = "YE";
        s.numbers[4] = "10000";   // no text: passed over
        QList<int> before;
        for (int k = 1; k <= 35; ++k)
            if (s.dueBefore(k))
                before << k;
        // k is the message about to go, counted from 1. An extra one comes after every ten, so
        // before 11, 21 and 31 and never before the first.
        QCOMPARE(before, (QList<int>{11, 21, 31}));
        // The caller keeps the position between calls, and takeNext moves it past the pair it
        // returned.
        int position = 0;
        QList<int> turns;
        for (int i = 0; i < 4; ++i)
            turns << *s.takeNext(position);
        QCOMPARE(turns, (QList<int>{1, 8, 1, 8}));   // the second and ninth pairs, wrapping from 9 to 1

        s.num = 0;   // a hand-edited file: extra messages off rather than every message
        QVERIFY(!s.active());
        s.num = 10;
        s.useSms = false;
        QVERIFY(!s.dueBefore(11));
    }

    void pacingFileWithoutItsNode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("SmsCount.xml");
        SmsCountSettings s;
        // A missing file still fills the settings with the defaults compared below.
        QCOMPARE(SmsCountFile::read(path, s), SmsCountFile::ReadResult::Missing);
        QCOMPARE(s, (SmsCountSettings{"99", "51", "35", "35"}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Gb2312Xml::encode(Gb2312Xml::declaration() + "<短信群发设置><Other><群发数>5</群发数></Other></短信群发设置>"));
        // Closed before reading, so that the buffered text is in the file.
        f.close();
        QCOMPARE(SmsCountFile::read(path, s), SmsCountFile::ReadResult::Read);
        // The file is there but lacks the expected node. The result is Read, and the defaults that
        // s still held from the first call are replaced by a freshly built object's values.
        QCOMPARE(s, SmsCountSettings());
    }
};

MOCHEL_TEST(TestSendRules);
#include "TestSendRules.moc"
