// The program's own short-date and time formats, kept in the registry key "International".
#include "platform/LocaleFormats.h"
#include "platform/Registry.h"
#include "support/TestRegistry.h"

#include <QSettings>
#include <QTest>

// Exercises the static LocaleFormats calls twice: once with nothing stored, so the built-in
// formats apply, and once after both formats have been set. The formats live in a persistent
// per-user INI store, so init() empties it before each test and neither test depends on what the
// other wrote. The last checks go through Registry to pin down which key holds the date format.
class TestLocaleFormats : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The scope and both names must select the file LocaleFormats reads. Otherwise clear()
        // would empty another store, and formats set in one test could survive into the next.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MochengTech"),
                    QStringLiteral("MOCHELDX"));
        s.clear();
        s.sync();
    }

    void defaultsWhenNeverSet()
    {
        QCOMPARE(LocaleFormats::shortDateFormat(), QStringLiteral("yyyy-M-d"));
        QCOMPARE(LocaleFormats::timeFormat(), QStringLiteral("H:mm:ss"));
        // A single M, d or H is not padded, while mm and ss are: 7:08:09, not 07:08:09.
        QCOMPARE(LocaleFormats::formatDate(QDate(2026, 3, 5)), QStringLiteral("2026-3-5"));
        QCOMPARE(LocaleFormats::formatTime(QTime(7, 8, 9)), QStringLiteral("7:08:09"));
        QCOMPARE(LocaleFormats::formatDateTime(QDateTime(QDate(2026, 12, 25), QTime(23, 5, 0))),
                 QStringLiteral("2026-12-25 23:05:00"));
    }

    void setAndReadBack()
    {
        QVERIFY(LocaleFormats::setShortDateFormat("yyyy-MM-dd"));
        QVERIFY(LocaleFormats::setTimeFormat("HH:mm:ss"));
        QCOMPARE(LocaleFormats::shortDateFormat(), QStringLiteral("yyyy-MM-dd"));
        QCOMPARE(LocaleFormats::timeFormat(), QStringLiteral("HH:mm:ss"));
        QCOMPARE(LocaleFormats::formatDateTime(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))),
                 QStringLiteral("2026-03-05 07:08:09"));
        // Stored where the start-up check looks for them, not in the program key.
        QCOMPARE(Registry::key("International").readString("sShortDate"), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(!Registry::programKey().hasValue("sShortDate"));
    }
};

MOCHEL_TEST(TestLocaleFormats);
#include "TestLocaleFormats.moc"
