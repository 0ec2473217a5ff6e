/*
 * Builds each address from one stored value and answers an empty string when the value gives none.
 * The chat pages put the encoded value into a fixed address, while homePage and fieldAddress parse
 * the value itself and pass the result through isWebAddress.
 */
#include "customers/CustomerLinks.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }
} // namespace

bool CustomerLinks::isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString CustomerLinks::qqChat(const QString& qq)
{
    const QString number = qq.trimmed();
    if (number.isEmpty())
        return {};
    // Both places are filled by one call, so percent escapes in the encoded number are not taken
    // for place markers.
    return QStringLiteral("https://wpa.qq.com/msgrd?v=3&uin=%1&site=%2&menu=yes")
        .arg(encoded(number), encoded(QStringLiteral("客户关系管理系统")));
}

QString CustomerLinks::wangwangChat(const QString& account)
{
    const QString name = account.trimmed();
    if (name.isEmpty())
        return {};
    return QStringLiteral("https://www.taobao.com/webww/ww.php?ver=3&touid=%1&siteid=cntaobao&status=1&charset=utf-8")
        .arg(encoded(name));
}

QString CustomerLinks::homePage(const QString& stored)
{
    QString address = stored.trimmed();
    if (address.isEmpty())
        return {};
    // A scheme is letters before a colon; "host:8080" is a host with its port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:(?!\\d+(?:/|$))"));
    if (!scheme.match(address).hasMatch())
        address = QStringLiteral("http://") + address;
    const QUrl url = QUrl::fromUserInput(address);
    // The encoded form is checked because it is also the form handed out.
    return isWebAddress(url.toString(QUrl::FullyEncoded)) ? url.toString(QUrl::FullyEncoded) : QString();
}

QString CustomerLinks::fieldAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return {};
    const QUrl url = QUrl::fromUserInput(address);
    return isWebAddress(url.toString(QUrl::FullyEncoded)) ? url.toString(QUrl::FullyEncoded) : QString();
}
