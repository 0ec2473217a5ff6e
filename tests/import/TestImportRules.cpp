// The rules the import applies to one cell: the text stored, dates and numbers, the checks and
// the carrier of a mobile number.
#include "customers/ImportRules.h"
#include "support/TestRegistry.h"

#include <QTest>

// Checks the rules for a single cell without a window or a database. The text clean-up and the
// carrier look-up are static, while date parsing and the field checks need an ImportRules object
// built with a date and a time format. The _data slots fill the tables and the slots of the same
// name without the suffix run once per row. Values pass as text throughout, because that is how a
// cell arrives.
class TestImportRules : public QObject {
    Q_OBJECT
private slots:
    void storedText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<QString>("stored");
        // Outer spaces are trimmed first and only the inner one becomes a slash, otherwise the
        // result would begin and end with one.
        QTest::newRow("space to /") << " 墨橙 科技 " << false << "墨橙/科技";
        QTest::newRow("enclosing quotes") << "\"杭州\"" << false << "杭州";
        QTest::newRow("leading ?") << "?13800138000" << false << "13800138000";
        QTest::newRow("last ideographic space") << QStringLiteral("13800138000\u3000") << false << "13800138000";
        // The leading mark is removed only from longer texts: these two characters come back
        // unchanged.
        QTest::newRow("too short for the marks") << "?1" << false << "?1";
        // A line break and a run of three spaces each shrink to one slash, not one per character.
        QTest::newRow("line breaks and runs of spaces") << "文三路\r\n1号   3楼" << false << "文三路/1号/3楼";
        // The memo flag spares only the line breaks. The space between a and b still turns into a
        // slash.
        QTest::newRow("the memo keeps its lines") << "QQ:1\r\n微信:a b" << true << "QQ:1\r\n微信:a/b";
        QTest::newRow("ideographic space inside stays") << QStringLiteral("甲\u3000乙") << false << QStringLiteral("甲\u3000乙");
    }
    void storedText()
    {
        QFETCH(QString, cell);
        QFETCH(bool, memo);
        QFETCH(QString, stored);
        QCOMPARE(ImportRules::storedText(cell, memo), stored);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");   // empty: not a date
        QTest::newRow("program format") << "yyyy-M-d" << "2024-1-5" << "2024-01-05 00:00:00";
        QTest::newRow("with a time") << "yyyy-M-d" << "2024-1-5 8:30" << "2024-01-05 08:30:00";
        QTest::newRow("with seconds") << "yyyy-MM-dd" << "2024-01-05 18:00:07" << "2024-01-05 18:00:07";
        // The separator in the cell need not be the one in the format: slashes are read under a
        // format with dashes.
        QTest::newRow("slashes") << "yyyy-M-d" << "2024/1/5" << "2024-01-05 00:00:00";
        // The format decides the order of the parts: here 05 is the day and 01 the month.
        QTest::newRow("day first") << "dd.MM.yyyy" << "05.01.2024" << "2024-01-05 00:00:00";
        QTest::newRow("no such day") << "yyyy-M-d" << "2024-2-30" << "";
        QTest::newRow("words") << "yyyy-M-d" << "明天" << "";
        // An impossible time spoils the whole cell. The valid date in front of it is not kept on
        // its own.
        QTest::newRow("bad time") << "yyyy-M-d" << "2024-1-5 25:00" << "";
    }
    void dates()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const auto at = ImportRules(format, QStringLiteral("H:mm:ss")).dateTime(text);
        // No date becomes a null QString, which equals the empty text in the table.
        QCOMPARE(at ? at->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), stored);
    }

    void checks_data()
    {
        // The number is cast to ImportField::Kind below. In these rows 0 is checked as text, 1 as
        // a date and 2 as a number.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("text at its length") << 0 << "12345" << QStringList() << false;
        QTest::newRow("text past it") << 0 << "123456" << QStringList{"列甲超过长度：123456"} << false;
        QTest::newRow("number") << 2 << "12.5" << QStringList() << false;
        QTest::newRow("not a number") << 2 << "abc" << QStringList{"列甲不是数字:abc"} << false;
        // One failed check does not end the others: the same value yields two lines, and their
        // order counts because the lists are compared whole.
        QTest::newRow("too long and no number") << 2 << "123456789x"
                                                << QStringList{"列甲不是数字:123456789x", "列甲数字太大了:123456789x"} << false;
        // A date of zeros is no error. It gives no line but sets the flag, which tells the caller
        // to empty the cell.
        QTest::newRow("date of zeros") << 1 << "0000-00-00" << QStringList() << true;
        QTest::newRow("bad date") << 1 << "2024-13-01" << QStringList{"列甲日期格式错误:2024-13-01"} << false;
        QTest::newRow("empty") << 2 << "" << QStringList() << false;
    }
    void checks()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        QFETCH(bool, cleared);
        ImportField field;
        field.kind = ImportField::Kind(kind);
        // The limit for the text rows: 12345 just fits, 123456 is one too many.
        field.length = 5;
        field.title = QStringLiteral("列甲");
        bool clear = false;
        QCOMPARE(ImportRules(QStringLiteral("yyyy-M-d"), QStringLiteral("H:mm:ss")).check(field, value, &clear), lines);
        QCOMPARE(clear, cleared);
    }

    void carriers_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("carrier");
        QTest::newRow("China Mobile") << "13800138000" << "移动";
        QTest::newRow("133 is China Telecom") << "13300133000" << "电信";
        // The marks around the number are removed before the look-up, so a raw cell may be passed
        // in.
        QTest::newRow("with the marks") << QStringLiteral("?13800138000\u3000") << "移动";
        // What is not a mobile number gives an empty carrier here, not the 未知 that
        // GetCarrierOfNumber returns.
        QTest::newRow("landline") << "057188881234" << "";
        QTest::newRow("short") << "1380013" << "";
    }
    void carriers()
    {
        QFETCH(QString, cell);
        QFETCH(QString, carrier);
        QCOMPARE(ImportRules::carrierOf(cell), carrier);
    }
};

MOCHEL_TEST(TestImportRules);
#include "TestImportRules.moc"
