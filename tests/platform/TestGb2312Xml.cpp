// Reading the XML settings files: each is decoded as it declares itself, so a file that a user or
// another tool saved as UTF-8 reads as well as one in GB2312 bytes.
#include "platform/Gb2312Xml.h"
#include "platform/TextCodec.h"
#include "support/TestRegistry.h"

#include <QStringEncoder>
#include <QTest>
#include <QXmlStreamReader>

namespace {
const QString kBody = QStringLiteral("<默认地区设置><MyNode><城市>镕城</城市></MyNode></默认地区设置>");

// The text of the first element named 城市, as a parser reads the decoded document.
QString city(const QString& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QStringLiteral("城市"))
            return r.readElementText();
    }
    return QStringLiteral("error: ") + r.errorString();
}
} // namespace

class TestGb2312Xml : public QObject {
    Q_OBJECT

private slots:
    void decodeAsDeclared_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("declared");
        const QByteArray gb = R"(<?xml version="1.0" encoding="GB2312"?>)";
        const QByteArray utf8 = R"(<?xml version="1.0" encoding="UTF-8"?>)";
        QTest::newRow("GB2312 declared, GBK bytes") << gb + TextCodec::toGbk(kBody) << "GB2312";
        QTest::newRow("gbk declared") << R"(<?xml version="1.0" encoding="gbk"?>)" + TextCodec::toGbk(kBody) << "gbk";
        QTest::newRow("UTF-8 declared") << utf8 + kBody.toUtf8() << "UTF-8";
        QTest::newRow("utf-8 in single quotes, standalone")
            << "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n" + kBody.toUtf8() << "utf-8";
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xEF\xBB\xBF" + utf8 + kBody.toUtf8() << QString();
        QTest::newRow("no declaration, UTF-8") << kBody.toUtf8() << QString();
        QTest::newRow("no encoding named, UTF-8") << R"(<?xml version="1.0"?>)" + kBody.toUtf8() << QString();
        QTest::newRow("no declaration, GBK bytes") << TextCodec::toGbk(kBody) << QString();
        // An older tool kept the UTF-8 line but wrote GBK bytes: nothing of the text is lost.
        QTest::newRow("UTF-8 declared, GBK bytes") << utf8 + TextCodec::toGbk(kBody) << "UTF-8";
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        QTest::newRow("UTF-16 with a byte-order mark")
            << "\xFF\xFE" + QByteArray(utf16(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?>)") + kBody))
            << QString();
    }

    void decodeAsDeclared()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, declared);
        QCOMPARE(QString::fromLatin1(Gb2312Xml::declaredEncoding(bytes)), declared);
        QCOMPARE(city(Gb2312Xml::decode(bytes)), QStringLiteral("镕城"));
    }

    void ownFilesRoundTrip()
    {
        const QString xml = Gb2312Xml::declaration() + kBody;
        const QByteArray bytes = Gb2312Xml::encode(xml);
        QVERIFY(bytes.contains("&#x9555;"));   // 镕 lies outside GB2312
        QCOMPARE(city(Gb2312Xml::decode(bytes)), QStringLiteral("镕城"));
    }
};

MOCHEL_TEST(TestGb2312Xml);
#include "TestGb2312Xml.moc"
