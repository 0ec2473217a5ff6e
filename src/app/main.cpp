// mocheldesk: the customer-management program.
#include "app/AppStartup.h"
#include "app/StartupProbe.h"
#include "platform/MessageBox.h"
#include "platform/QtTranslations.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QtTranslations::installChinese();
    // Start-up tests run the real program and read its messages from this file instead of boxes.
    const QString messageLog = qEnvironmentVariable("MOCHEL_MESSAGE_LOG");
    if (!messageLog.isEmpty())
        MessageBox::setLogFile(messageLog);
    StartupProbe::installFromEnvironment();
    return AppStartup::run(app.arguments());
}
