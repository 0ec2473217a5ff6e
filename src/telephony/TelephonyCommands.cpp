/*
 * Maps command names to handlers that open the telephony windows. A handler creates its window
 * under the given parent, sets it up from the argument map, runs it modally with exec() and
 * deletes it afterwards. The window is held in a QPointer, which becomes null if the window is
 * destroyed while exec() runs, so the delete that follows does nothing in that case. Setup and any
 * first search come before exec(), because exec() returns only when the window has closed.
 */
#include "telephony/TelephonyCommands.h"

#include "common/CommandRegistry.h"
#include "telephony/TFCommList.h"
#include "telephony/TFDialUp.h"
#include "telephony/TFEditHis.h"
#include "telephony/TFSearchHistory.h"
#include "telephony/TFSearchTel.h"

#include <QAbstractButton>
#include <QDate>
#include <QPointer>

void TelephonyCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("TFDialUp"), [](QWidget* parent, const QVariantMap& args) {
        auto text = [&args](const char* key) { return args.value(QLatin1String(key)).toString(); };
        QPointer<TFDialUp> dialog = new TFDialUp(parent);
        dialog->setTelNo(text("name"), text("position"), text("company"), text("sex"), text("customId"),
                         text("contactTel"), text("mobileNo"), text("areaCode"), args.value(QStringLiteral("nodeId")));
        dialog->setChangeNodeEnabled(args.value(QStringLiteral("changeNode")).toBool());
        // The result is copied before the dialog is deleted, since the opener is told of it
        // afterwards.
        const bool ok = dialog->exec() == QDialog::Accepted;
        delete dialog.data();
        // The method is looked up by its full signature first, so openers that do not declare it
        // are passed over without a failed call.
        if (parent && parent->metaObject()->indexOfMethod("dialUpClosed(bool)") >= 0)
            QMetaObject::invokeMethod(parent, "dialUpClosed", Q_ARG(bool, ok));
    });
    CommandRegistry::add(QStringLiteral("TFSearchTel"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFSearchTel> form = new TFSearchTel(parent);
        const QString kind = args.value(QStringLiteral("kind")).toString();
        // The arguments are tried in the order customer, direction, preset, and the first match
        // wins: with a customId present, kind and preset are ignored. When none matches, the
        // window opens without a search being started here.
        if (args.contains(QStringLiteral("customId"))) {
            form->showSomeone(args.value(QStringLiteral("customId")).toString());
        } else if (kind == QLatin1String("calls-in") || kind == QLatin1String("calls-out")) {
            form->setDirection(kind == QLatin1String("calls-in") ? QStringLiteral("来电") : QStringLiteral("去电"));
            form->setDates(args.value(QStringLiteral("first")).toDate(), args.value(QStringLiteral("last")).toDate());
            // Direction and dates are set before this call, which runs the search with them.
            form->btnStatClick();
        } else if (args.value(QStringLiteral("preset")).toString() == QLatin1String("SB_Today")) {
            // The button is found by its object name and clicked as a user would do it. Renaming
            // the object would make the preset silently do nothing.
            if (auto* today = form->findChild<QAbstractButton*>(QStringLiteral("SB_Today")))
                today->click();
        }
        form->exec();
        delete form.data();
    });
    // The contact-record editor, modal. Arguments: "caption"; "role" "new" with the "customId" of
    // the customer, or "edit" with the "historyId" of the record.
    CommandRegistry::add(QStringLiteral("TFEditHis"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFEditHis> editor = new TFEditHis(parent);
        const QString caption = args.value(QStringLiteral("caption")).toString();
        if (!caption.isEmpty())
            editor->setWindowTitle(caption);
        bool opened = true;
        // Any role other than "new", a missing one included, is taken as an edit.
        if (args.value(QStringLiteral("role")).toString() == QLatin1String("new")) {
            editor->setCustomId(args.value(QStringLiteral("customId")).toLongLong());
            editor->BB_appendClick();
        } else {
            // When the record cannot be opened EditState() returns false, and the editor is
            // deleted without being shown.
            opened = editor->EditState(args.value(QStringLiteral("historyId")).toLongLong());
        }
        if (opened)
            editor->exec();
        delete editor.data();
    });
    // One customer's contact records, modal. Arguments: "customId", "customName".
    CommandRegistry::add(QStringLiteral("TFCommList"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFCommList> list = new TFCommList(parent);
        list->setCusomInf(args.value(QStringLiteral("customId")).toLongLong(),
                          args.value(QStringLiteral("customName")).toString());
        list->exec();
        delete list.data();
    });
    // The contact-history search, modal. Arguments: "preset" "BB_find" (the tile and the menu: the
    // caption given, every record listed), or "first" and "last", the dates of a counter, whose
    // records are listed.
    CommandRegistry::add(QStringLiteral("TFSearchHistory"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFSearchHistory> window = new TFSearchHistory(parent);
        const QDate first = args.value(QStringLiteral("first")).toDate();
        const QDate last = args.value(QStringLiteral("last")).toDate();
        // A missing or unreadable argument converts to an invalid date. Both dates must be valid,
        // or the range is dropped and the preset is looked at instead; with a range, the caption
        // argument is not used.
        if (first.isValid() && last.isValid()) {
            window->setRange(first, last);
            window->BB_findClick();
        } else if (args.value(QStringLiteral("preset")).toString() == QLatin1String("BB_find")) {
            const QString caption = args.value(QStringLiteral("caption")).toString();
            if (!caption.isEmpty())
                window->setWindowTitle(caption);
            window->BB_findClick();
        }
        window->exec();
        delete window.data();
    });
}
