/*
 * Fills the command registry with four entries, each a function taking the parent window and a map
 * of arguments. The two note editors share one template that prepares the dialog, runs it and
 * frees it. The schedule window is not created here: its command only brings forward the one
 * FMySch points to.
 */
#include "calendar/CalendarCommands.h"

#include "common/CommandRegistry.h"
#include "calendar/TFEditSNotice.h"
#include "calendar/TFEditSRemark.h"
#include "calendar/TFMySch.h"
#include "calendar/TFSearchRemark.h"
#include "platform/MessageBox.h"

#include <QPointer>

namespace {
// The dialog for a new row of the customer, or for the row of that key. Each frees itself when it
// closes.
template <class Dialog>
void runNoteDialog(QWidget* parent, const QVariantMap& args)
{
    // The dialog may have deleted itself by the time exec returns. QPointer is then null and the
    // delete below does nothing; if the row could not be opened, exec never ran and that delete
    // frees the dialog.
    QPointer<Dialog> dialog = new Dialog(parent);
    const QString caption = args.value(QStringLiteral("caption")).toString();
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    bool opened = true;
    if (args.value(QStringLiteral("role")).toString() == QLatin1String("edit")) {
        opened = dialog->EditState(args.value(QStringLiteral("historyId")).toLongLong());
    } else {
        // The customer goes in first, because BB_appendClick copies it into the new row.
        dialog->setCustomId(args.value(QStringLiteral("customId")).toLongLong());
        dialog->BB_appendClick();
    }
    if (opened)
        dialog->exec();
    delete dialog.data();
}
} // namespace

void CalendarCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("FMySch"), [](QWidget* parent, const QVariantMap& args) {
        if (!FMySch) {
            MessageBox::information(parent, CommandRegistry::notInstalledText(
                                                args.value(QStringLiteral("caption"), QStringLiteral("日历")).toString()));
            return;
        }
        // showNormal also restores a minimised window, which raising alone would not.
        FMySch->showNormal();
        FMySch->raise();
        FMySch->activateWindow();
    });
    CommandRegistry::add(QStringLiteral("TFEditSNotice"), runNoteDialog<TFEditSNotice>);
    CommandRegistry::add(QStringLiteral("TFEditSRemark"), runNoteDialog<TFEditSRemark>);
    CommandRegistry::add(QStringLiteral("TFSearchRemark"), [](QWidget* parent, const QVariantMap&) {
        // The parent can be destroyed while the search is running and takes the dialog with it;
        // QPointer prevents a second delete.
        QPointer<TFSearchRemark> search = new TFSearchRemark(parent);
        search->exec();
        delete search.data();
    });
}
