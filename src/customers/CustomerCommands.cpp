#include "customers/CustomerCommands.h"

#include "common/CommandRegistry.h"
#include "customers/TFManContact.h"

#include <QPointer>

void CustomerCommands::registerAll()
{
    // The directory manager keeps its own caption "管理目录"; the caption the main window passes
    // is the name of its tile.
    CommandRegistry::add(QStringLiteral("TFManContact"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFManContact> dialog = new TFManContact(parent);
        dialog->exec();
    });
}
