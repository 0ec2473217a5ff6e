/*
 * Registers openers by name with CommandRegistry, so that callers need not know the form classes;
 * registerAll must run before such a name is used.
 */
#include "phonelink/PhoneLinkCommands.h"

#include "common/CommandRegistry.h"
#include "phonelink/IncomingCall.h"
#include "phonelink/TFComSetup.h"
#include "phonelink/TFSmsState.h"
#include "platform/MessageBox.h"

#include <QPointer>

void PhoneLinkCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("FSmsState"), [](QWidget* parent, const QVariantMap& args) {
        if (!FSmsState) {
            MessageBox::information(parent, CommandRegistry::notInstalledText(
                                                args.value(QStringLiteral("caption"), QStringLiteral("待发箱")).toString()));
            return;
        }
        FSmsState->showOutbox();
    });
    CommandRegistry::add(QStringLiteral("TFComSetup"), [](QWidget* parent, const QVariantMap&) {
        // exec() runs its own event loop, in which the parent may be destroyed together with the
        // form. The QPointer is then null and the delete does nothing, instead of freeing the form
        // twice.
        QPointer<TFComSetup> form = new TFComSetup(parent);
        form->exec();
        delete form.data();
    });
    IncomingCall::registerCommands();
}
