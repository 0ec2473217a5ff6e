#include "telephony/TelephonyCommands.h"

#include "common/CommandRegistry.h"
#include "telephony/TFDialUp.h"
#include "telephony/TFSearchTel.h"

#include <QAbstractButton>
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
    CommandRegistry::add(QStringLiteral("TFSearchTel"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFSearchTel> form = new TFSearchTel(parent);
        const QString kind = args.value(QStringLiteral("kind")).toString();
        if (args.contains(QStringLiteral("customId"))) {
            form->showSomeone(args.value(QStringLiteral("customId")).toString());
        } else if (kind == QLatin1String("calls-in") || kind == QLatin1String("calls-out")) {
            form->setDirection(kind == QLatin1String("calls-in") ? QStringLiteral("来电") : QStringLiteral("去电"));
            form->setDates(args.value(QStringLiteral("first")).toDate(), args.value(QStringLiteral("last")).toDate());
            form->btnStatClick();
        } else if (args.value(QStringLiteral("preset")).toString() == QLatin1String("SB_Today")) {
            if (auto* today = form->findChild<QAbstractButton*>(QStringLiteral("SB_Today")))
                today->click();
        }
        form->exec();
        delete form.data();
    });
}
