// GBK and GB18030 conversions, checked against the bytes the Chinese code pages define.
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {
// U+20000, in CJK Extension B: GB18030 has it (four bytes), GBK does not.
const QString kExtensionB = QString::fromUcs4(U"\U00020000");
} // namespace

class TestTextCodec : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("name") << QStringLiteral("张三");
        QTest::newRow("program title") << QStringLiteral("墨橙客户管理系统");
        QTest::newRow("ASCII") << QStringLiteral("Tel: 0571-8888 #12");
        QTest::newRow("mixed with full-width signs") << QStringLiteral("客户A-01，电话：１２３（手机）");
        QTest::newRow("empty") << QString();
    }

    void roundTrips()
    {
        QFETCH(QString, text);
        QCOMPARE(TextCodec::fromGbk(TextCodec::toGbk(text)), text);
        QCOMPARE(TextCodec::fromGb18030(TextCodec::toGb18030(text)), text);
    }

    void knownBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("张") << QStringLiteral("张") << QByteArray("\xD5\xC5");
        QTest::newRow("张三") << QStringLiteral("张三") << QByteArray("\xD5\xC5\xC8\xFD");
        QTest::newRow("墨橙") << QStringLiteral("墨橙") << QByteArray("\xC4\xAB\xB3\xC8");
        QTest::newRow("ASCII stays one byte") << QStringLiteral("A1") << QByteArray("A1");
    }

    void knownBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextCodec::toGbk(text), bytes);
        QCOMPARE(TextCodec::toGb18030(text), bytes);   // GB18030 agrees with GBK wherever GBK has a character
        QCOMPARE(TextCodec::fromGbk(bytes), text);
    }

    void beyondGbk_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("gb18030");
        QTest::newRow("U+20000") << kExtensionB << QByteArray("\x95\x32\x82\x36");
        QTest::newRow("U+9FA6") << QStringLiteral("\u9FA6") << QByteArray("\x82\x35\x8F\x33");
    }

    void beyondGbk()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, gb18030);
        const QString text = QStringLiteral("张") + character + QStringLiteral("三");
        QCOMPARE(TextCodec::toGb18030(text), "\xD5\xC5" + gb18030 + "\xC8\xFD");
        QCOMPARE(TextCodec::fromGb18030(TextCodec::toGb18030(text)), text);
        // GBK has no such character: it becomes a question mark, and its neighbours survive.
        QCOMPARE(TextCodec::toGbk(text), QByteArray("\xD5\xC5?\xC8\xFD"));
    }
};

MOCHEL_TEST(TestTextCodec);
#include "TestTextCodec.moc"
