/*
 * Takes a caller text from the form it was reported in to a lookup number and a web address,
 * keeping no state but compiled patterns. The text is decoded first and then tested with
 * isLookupNumber; classify does not repeat that test. The IncomingClass it fills feeds
 * webSearchText, whose plain text webSearchUrl then encodes.
 */
#include "phonelink/IncomingCallRules.h"

#include <QRegularExpression>

bool IncomingCallRules::isUcs2Number(const QString& text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        // The length test above guarantees four characters here, so group[3] exists. Upper-casing
        // lets "002b" pass; "00310030" passes as two digits, while "00310041" fails at its second
        // group.
        const QString group = text.mid(i, 4).toUpper();
        const bool digit = group.startsWith(QLatin1String("003")) && group[3] >= QLatin1Char('0')
                           && group[3] <= QLatin1Char('9');
        if (!digit && group != QLatin1String("002B"))
            return false;
    }
    return true;
}

QString IncomingCallRules::decoded(const QString& text)
{
    if (!isUcs2Number(text))
        return text;
    QString out;
    // Read in base 16, a group becomes one character: "002B00380036" gives "+86".
    for (qsizetype i = 0; i < text.size(); i += 4)
        out += QChar(ushort(text.mid(i, 4).toUShort(nullptr, 16)));
    return out;
}

bool IncomingCallRules::isLookupNumber(const QString& number)
{
    // A whole-text match: "$" would let a closing line feed through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("\\+?\\d{3,20}")));
    return re.match(number).hasMatch();
}

IncomingClass IncomingCallRules::classify(const QString& number, const std::function<bool(const QString&)>& isAreaCode)
{
    static const QRegularExpression mobile(QRegularExpression::anchoredPattern(QStringLiteral("0?1[3-9]\\d{9}")));
    static const QRegularExpression landline(QRegularExpression::anchoredPattern(QStringLiteral("0\\d{10,11}")));
    IncomingClass c;
    // Mobile is tested first because "013812345678" fits the landline pattern too, being a 0 and
    // eleven digits.
    if (mobile.match(number).hasMatch()) {
        c.kind = IncomingClass::Mobile;
        c.lookup = number.size() == 12 ? number.mid(1) : number;
        c.mobile = c.lookup;
        return c;
    }
    if (landline.match(number).hasMatch()) {
        c.kind = IncomingClass::AreaCodedLandline;
        // The three-character code is tried before the four-character one: "01012345678" splits
        // into "010" and "12345678" when "010" is known. An empty isAreaCode leaves the number
        // whole.
        if (isAreaCode && isAreaCode(number.left(3))) {
            c.areaCode = number.left(3);
            c.lookup = number.mid(3, 8);
        } else if (isAreaCode && isAreaCode(number.left(4))) {
            c.areaCode = number.left(4);
            c.lookup = number.mid(4, 8);
        } else {
            c.lookup = number;
        }
        c.landline = c.lookup;
        return c;
    }
    // A number with a leading "+", or a short one such as "12345", ends here as Other and stays
    // whole.
    c.lookup = number;
    c.landline = number;
    return c;
}

QString IncomingCallRules::webSearchText(const IncomingClass& c)
{
    if (c.kind == IncomingClass::AreaCodedLandline && !c.areaCode.isEmpty())
        return c.areaCode + QLatin1Char('-') + c.lookup;
    return c.lookup;
}

QUrl IncomingCallRules::webSearchUrl(const QString& text, bool googleFlag)
{
    // Every character but the unreserved ones is percent-encoded ("+" too, which a query would
    // read as a blank), so the text can only ever be the value of its key.
    const QString value = QString::fromLatin1(QUrl::toPercentEncoding(text));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    if (googleFlag) {
        url.setHost(QStringLiteral("www.google.com"));
        url.setPath(QStringLiteral("/search"));
        // The value is percent-encoded already; DecodedMode would encode its "%" again and turn
        // "%2B" into "%252B".
        url.setQuery(QStringLiteral("q=") + value, QUrl::StrictMode);
    } else {
        url.setHost(QStringLiteral("www.baidu.com"));
        url.setPath(QStringLiteral("/s"));
        url.setQuery(QStringLiteral("wd=") + value + QStringLiteral("&cl=3"), QUrl::StrictMode);
    }
    return url;
}
