#include "telephony/TelephonyCommands.h"

#include "common/CommandRegistry.h"
#include "telephony/ScreenDial.h"
#include "telephony/TFAutoDial.h"
#include "telephony/TFDialUp.h"

#include <QPointer>

void TelephonyCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("TFDialUp"), [](QWidget* parent, const QVariantMap& args) {
        auto text = [&args](const char* key) { return args.value(QLatin1String(key)).toString(); };
        QPointer<TFDialUp> dialog = new TFDialUp(parent);
        dialog->setTelNo(text("name"), text("position"), text("company"), text("sex"), text("customId"),
                         text("contactTel"), text("mobileNo"), text("areaCode"), args.value(QStringLiteral("nodeId")));
        dialog->setChangeNodeEnabled(args.value(QStringLiteral("changeNode")).toBool());
        const bool ok = dialog->exec() == QDialog::Accepted;
        delete dialog.data();
        if (parent && parent->metaObject()->indexOfMethod("dialUpClosed(bool)") >= 0)
            QMetaObject::invokeMethod(parent, "dialUpClosed", Q_ARG(bool, ok));
    });
    CommandRegistry::add(QStringLiteral("TFAutoDial"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFAutoDial> dialog = new TFAutoDial(parent);
        dialog->setQueue(args.value(QStringLiteral("kmt_waitcustom")).toList());
        if (args.contains(QStringLiteral("lblStat")))
            dialog->setStatText(args.value(QStringLiteral("lblStat")).toString());
        const bool ok = dialog->exec() == QDialog::Accepted;
        delete dialog.data();
        if (parent && parent->metaObject()->indexOfMethod("autoDialClosed(bool)") >= 0)
            QMetaObject::invokeMethod(parent, "autoDialClosed", Q_ARG(bool, ok));
    });
    CommandRegistry::add(QStringLiteral("DoScreenDial"), [](QWidget* parent, const QVariantMap&) {
        ScreenDial::DoScreenDial(parent);
    });
}
