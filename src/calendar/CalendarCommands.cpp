#include "calendar/CalendarCommands.h"

#include "common/CommandRegistry.h"
#include "calendar/TFMySch.h"
#include "platform/MessageBox.h"

void CalendarCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("FMySch"), [](QWidget* parent, const QVariantMap& args) {
        if (!FMySch) {
            MessageBox::information(parent, CommandRegistry::notInstalledText(
                                                args.value(QStringLiteral("caption"), QStringLiteral("日历")).toString()));
            return;
        }
        FMySch->showNormal();
        FMySch->raise();
        FMySch->activateWindow();
    });
}
