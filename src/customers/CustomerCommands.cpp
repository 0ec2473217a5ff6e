#include "customers/CustomerCommands.h"

#include "common/CommandRegistry.h"
#include "customers/TFEditPerson.h"
#include "customers/TFManContact.h"
#include "customers/TFNewImport.h"

#include <QPointer>

void CustomerCommands::registerAll()
{
    // The directory manager keeps its own caption "管理目录"; the caption the main window passes
    // is the name of its tile.
    CommandRegistry::add(QStringLiteral("TFManContact"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFManContact> dialog = new TFManContact(parent);
        dialog->exec();
    });
    // The customer editor, modal. Arguments: "caption"; "role" "new" with the optional "nodeId"
    // and "nodeName" of the directory, or "customId" of the customer to open; "pgcOther", the
    // lower page to show.
    CommandRegistry::add(QStringLiteral("TFEditPerson"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFEditPerson> editor = new TFEditPerson(parent);
        const QString caption = args.value(QStringLiteral("caption")).toString();
        if (!caption.isEmpty())
            editor->setWindowTitle(caption);
        bool opened = true;
        if (args.value(QStringLiteral("role")).toString() == QLatin1String("new")) {
            std::optional<qint64> node;
            if (args.contains(QStringLiteral("nodeId")))
                node = args.value(QStringLiteral("nodeId")).toLongLong();
            editor->newCustomer(node, args.value(QStringLiteral("nodeName")).toString());
        } else {
            opened = editor->EditState(args.value(QStringLiteral("customId")).toString());
        }
        if (opened) {
            if (args.contains(QStringLiteral("pgcOther")))
                editor->setLowerPage(args.value(QStringLiteral("pgcOther")).toInt());
            editor->exec();
        }
        delete editor.data();
    });
    // The customer import, modal and without owner, as the main window's 导入客户资料 opens it.
    // Arguments: "nodeId" and "nodeName", a directory chosen beforehand (the customer manager
    // passes its current one). The manager, in this subsystem, may also create TFNewImport
    // itself and read exec()'s result (Accepted after an import) to reopen its list.
    CommandRegistry::add(QStringLiteral("TFNewImport"), [](QWidget*, const QVariantMap& args) {
        QPointer<TFNewImport> dialog = new TFNewImport(nullptr);
        if (args.contains(QStringLiteral("nodeId")))
            dialog->setTargetDirectory(args.value(QStringLiteral("nodeId")).toLongLong(),
                                       args.value(QStringLiteral("nodeName")).toString());
        dialog->exec();
        delete dialog.data();
    });
}
