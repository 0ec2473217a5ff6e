#include "app/AppCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "app/TFChangePass.h"
#include "app/TFCheckVer.h"
#include "app/TFManUserRight.h"
#include "calendar/CalendarCommands.h"
#include "customers/CustomerCommands.h"
#include "telephony/TelephonyCommands.h"

#include <QPointer>

void AppCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("TFManUserRight"), [](QWidget* parent, const QVariantMap&) {
        if (!Rights::require(QStringLiteral("L11"), parent))
            return;
        QPointer<TFManUserRight> dialog = new TFManUserRight(parent);
        dialog->exec();
    });
    CommandRegistry::add(QStringLiteral("TFChangePass"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFChangePass> dialog = new TFChangePass(parent);
        dialog->exec();
    });
    CommandRegistry::add(QStringLiteral("TFCheckVer"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFCheckVer> dialog = new TFCheckVer(parent);
        dialog->exec();
        delete dialog;
    });
    CustomerCommands::registerAll();
    CalendarCommands::registerAll();
    TelephonyCommands::registerAll();
}
