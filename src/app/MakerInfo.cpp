/*
 * Reads the contact details from the settings, falling back to built-in texts, and opens pages of
 * the site through Shell::openUrl with failures shown in a message box.
 */
#include "app/MakerInfo.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <memory>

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

void MakerInfo::openPage(QWidget* owner, const QString& page)
{
    // The hourglass lasts for the call only; a failure found during it is said after it.
    auto during = std::make_shared<bool>(true);
    // Both values are shared with the callback, which may run after this function has returned.
    // During the call it only stores the text; later it shows the message itself, with a guarded
    // pointer in case the owner is gone.
    auto atOnce = std::make_shared<QString>();
    QPointer<QWidget> guard(owner);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Shell::openUrl(
        homepage() + page,
        [guard, during, atOnce](const QString& text) {
            if (*during)
                *atOnce = text;
            else
                MessageBox::warning(guard, text);
        },
        owner);
    *during = false;
    QApplication::restoreOverrideCursor();
    if (!atOnce->isEmpty())
        MessageBox::warning(owner, *atOnce);
}
