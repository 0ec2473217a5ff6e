#include "app/MakerInfo.h"

#include "platform/Registry.h"

namespace {
QString setting(const char* name, const char* def)
{
    return Registry::key(QStringLiteral("Settings")).readString(QLatin1String(name), QString::fromUtf8(def));
}
} // namespace

QString MakerInfo::homepage()
{
    QString url = setting("MakerHomepage", "http://www.mochengtech.com/");
    if (!url.endsWith(QChar('/')))
        url += QChar('/');
    return url;
}

QString MakerInfo::company() { return setting("MakerCompany", "墨橙科技"); }
QString MakerInfo::supportPhone() { return setting("MakerPhone", "请见公司主页"); }
QString MakerInfo::wechat() { return setting("MakerWechat", "mochengtech"); }
QString MakerInfo::email() { return setting("MakerEmail", "support@mochengtech.com"); }
