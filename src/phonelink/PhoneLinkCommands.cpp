#include "phonelink/PhoneLinkCommands.h"

#include "common/CommandRegistry.h"
#include "phonelink/IncomingCall.h"
#include "phonelink/TFSmsState.h"
#include "platform/MessageBox.h"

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
    IncomingCall::registerCommands();
}
