#include "customers/CustomerCommands.h"

#include "common/CommandRegistry.h"
#include "customers/TFManContact.h"
#include "customers/TFSearchPerson.h"

#include <QDate>
#include <QPointer>

namespace {
// The query window in the role its opener asks for:
//   role "incoming": the customers matching an incoming call ("lookup": the number looked up,
//                    "number": the number as it rang, "kind": the call kind, "autoLoad": "是"
//                    when the recording panel is to be docked); no owner;
//   role "book":     the address book of the send-one-SMS form (the opener);
//   kind "customers" with "first" and "last": the customers registered on those days;
//   otherwise the window's own role, owned by the opener.
void runSearchPerson(QWidget* parent, const QVariantMap& args)
{
    const QString role = args.value(QStringLiteral("role")).toString();
    const bool incoming = role == QLatin1String("incoming");
    QPointer<TFSearchPerson> window = new TFSearchPerson(incoming ? nullptr : parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setBookFlag(role == QLatin1String("book"));
    window->setPrintCover(false);
    window->setGroupEmailFlag(false);
    if (incoming) {
        window->prepareIncomingCall(args.value(QStringLiteral("lookup")).toString(),
                                    args.value(QStringLiteral("number")).toString(),
                                    args.value(QStringLiteral("kind")).toString(),
                                    args.value(QStringLiteral("autoLoad")).toString());
    } else if (args.value(QStringLiteral("kind")).toString() == QLatin1String("customers")) {
        const QDate first = args.value(QStringLiteral("first")).toDate();
        const QDate last = args.value(QStringLiteral("last")).toDate();
        if (first.isValid() && last.isValid())
            window->openPrepared(CustomerCondition::registeredIn(first, last));
    }
    window->exec();
}
} // namespace

void CustomerCommands::registerAll()
{
    // The directory manager keeps its own caption "管理目录"; the caption the main window passes
    // is the name of its tile.
    CommandRegistry::add(QStringLiteral("TFManContact"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFManContact> dialog = new TFManContact(parent);
        dialog->exec();
    });
    CommandRegistry::add(QStringLiteral("TFSearchPerson"), runSearchPerson);
}
