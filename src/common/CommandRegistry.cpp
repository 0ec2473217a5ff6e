/*
 * Maps command names to handlers in one table for the whole program, so callers can run a command
 * by name and the user gets a message when nothing is registered.
 */
#include "common/CommandRegistry.h"

#include "platform/MessageBox.h"

#include <QHash>

namespace {
QHash<QString, CommandRegistry::Handler>& handlers()
{
    // Created on first use, so registration works even from static initialisers.
    static QHash<QString, CommandRegistry::Handler> h;
    return h;
}
} // namespace

// A second handler under the same name replaces the first.
void CommandRegistry::add(const QString& name, Handler handler) { handlers().insert(name, std::move(handler)); }
void CommandRegistry::remove(const QString& name) { handlers().remove(name); }
bool CommandRegistry::has(const QString& name) { return handlers().contains(name); }

QString CommandRegistry::notInstalledText(const QString& caption)
{
    return QStringLiteral("“%1”在本版本中尚未提供。").arg(caption);
}

bool CommandRegistry::run(const QString& name, QWidget* parent, const QVariantMap& args)
{
    const auto it = handlers().constFind(name);
    if (it == handlers().constEnd()) {
        // Without a caption argument the message shows the command name.
        MessageBox::information(parent, notInstalledText(args.value(QStringLiteral("caption"), name).toString()));
        return false;
    }
    const Handler handler = *it;   // a handler may replace itself while it runs
    handler(parent, args);
    return true;
}
