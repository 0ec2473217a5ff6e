#include "customers/CustomerCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/CustomerRecord.h"
#include "customers/TFCompanyUser.h"
#include "customers/TFEditPerson.h"
#include "customers/TFExpExcelType.h"
#include "customers/TFIncomingChoice.h"
#include "customers/TFManContact.h"
#include "customers/TFManPerson.h"
#include "customers/TFNewImport.h"
#include "customers/TFPrintExpress.h"
#include "customers/TFSearchPerson.h"
#include "customers/TFStateCustomType.h"
#include "customers/TFViewRepeat.h"
#include "phonelink/CallEvents.h"

#include <QDate>
#include <QPalette>
#include <QPointer>

namespace {
// The query window in the role its opener asks for:
//   role "incoming": the customers matching an incoming call ("lookup": the number looked up,
//                    "number": the number as it rang, "kind": the call kind, "autoLoad": "是"
//                    when the recording panel is to be docked); no owner;
//   role "book":     the address book of the send-one-SMS form (the opener);
//   kind "customers" with "first" and "last": the customers registered on those days;
//   kind "customIds" with "customIds": exactly those customers (the received messages' sender);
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
    } else if (args.value(QStringLiteral("kind")).toString() == QLatin1String("customIds")) {
        QStringList marks;
        QVariantList ids;
        for (const QVariant& id : args.value(QStringLiteral("customIds")).toList()) {
            marks << QStringLiteral("?");
            ids << id.toLongLong();
        }
        if (!ids.isEmpty())
            window->openPrepared(CustomerCondition(QStringLiteral("S_CustomInfo.CustomId IN (") + marks.join(QLatin1Char(','))
                                                       + QLatin1Char(')'),
                                                   ids));
    } else if (args.value(QStringLiteral("kind")).toString() == QLatin1String("customers")) {
        const QDate first = args.value(QStringLiteral("first")).toDate();
        const QDate last = args.value(QStringLiteral("last")).toDate();
        if (first.isValid() && last.isValid())
            window->openPrepared(CustomerCondition::registeredIn(first, last));
    }
    window->exec();
}

// Printing a waybill prints customer data: a user without that right gets no waybill form.
void runPrintExpress(QWidget* owner, const QStringList& recipient, bool hideNumbers)
{
    if (!Rights::require(QStringLiteral("L3"), owner))
        return;
    QPointer<TFPrintExpress> form = new TFPrintExpress(owner);
    form->setHideNumbers(hideNumbers || Rights::withheld(QStringLiteral("L14")));
    form->setSjr(recipient.value(0), recipient.value(1), recipient.value(2), recipient.value(3), recipient.value(4),
                 recipient.value(5), recipient.value(6), recipient.value(7));
    form->exec();
    delete form.data();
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
    // The customer editor, modal. Arguments: "caption"; "role" "new" with the optional "nodeId"
    // and "nodeName" of the directory, the fields "customName", "mobileNo", "mobileType" filled
    // in and "lockMobile" (the number cannot be changed), or "customId" of the customer to open;
    // "pgcOther", the lower page to show; "disabled", buttons to disable.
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
            for (const char* field : {"customName", "mobileNo", "mobileType"})
                if (args.contains(QLatin1String(field)))
                    editor->ADOQry()->setValue(QLatin1String(field), args.value(QLatin1String(field)));
            // A customer made from a received message keeps the number the message came from.
            if (args.value(QStringLiteral("lockMobile")).toBool())
                if (auto* mobile = editor->findChild<QWidget*>(QStringLiteral("DBE_mobilenum"))) {
                    mobile->setEnabled(false);
                    QPalette greyed = mobile->palette();
                    greyed.setColor(QPalette::Base, greyed.color(QPalette::Button));
                    mobile->setPalette(greyed);
                }
        } else {
            opened = editor->EditState(args.value(QStringLiteral("customId")).toString());
        }
        if (opened) {
            if (args.contains(QStringLiteral("pgcOther")))
                editor->setLowerPage(args.value(QStringLiteral("pgcOther")).toInt());
            // "disabled": object names of buttons the opener keeps from the user (the contact
            // record editor's customer link allows no new customer and no contact records).
            for (const QString& name : args.value(QStringLiteral("disabled")).toStringList())
                if (auto* button = editor->findChild<QWidget*>(name))
                    button->setEnabled(false);
            editor->exec();
        }
        delete editor.data();
    });
    CommandRegistry::add(QStringLiteral("TFSearchPerson"), runSearchPerson);
    // The customer manager, modal, under the caption of the command that opens it.
    CommandRegistry::add(QStringLiteral("TFManPerson"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFManPerson> window = new TFManPerson(parent);
        const QString caption = args.value(QStringLiteral("caption")).toString();
        if (!caption.isEmpty())
            window->setWindowTitle(caption);
        window->exec();
        delete window.data();
    });
    // The customers by company, modal, under its own caption.
    CommandRegistry::add(QStringLiteral("TFCompanyUser"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFCompanyUser> window = new TFCompanyUser(parent);
        window->exec();
        delete window.data();
    });
    // The Excel-type question of the list exports, modal. Arguments: "memoEnabled"; "answer", a
    // QObject that receives the properties "accepted", "quick" and "memo".
    CommandRegistry::add(QStringLiteral("TFExpExcelType"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFExpExcelType> dialog = new TFExpExcelType(parent);
        dialog->setMemoEnabled(args.value(QStringLiteral("memoEnabled")).toBool());
        const bool accepted = dialog->exec() == QDialog::Accepted && dialog;
        if (QObject* answer = args.value(QStringLiteral("answer")).value<QObject*>(); answer && dialog) {
            answer->setProperty("accepted", accepted);
            answer->setProperty("quick", dialog->quick());
            answer->setProperty("memo", dialog->memo());
        }
        delete dialog.data();
    });
    // The waybill form for one recipient, modal, owned by the opener. Arguments, in either of the
    // spellings its openers use: "name"/"customName", "city"/"destination" (the destination),
    // "province"/"customProvince", "town"/"customCity" (the city), "address"/"CompanyAddress",
    // "company"/"CustomCompany", "contactTel"/"ContactTel", "mobileNo"; "hideNumbers" masks the
    // two numbers (as they are for a user without 查看联系电话 anyway).
    CommandRegistry::add(QStringLiteral("TFPrintExpress"), [](QWidget* parent, const QVariantMap& args) {
        const std::pair<const char*, const char*> keys[] = {
            {"name", "customName"},       {"city", "destination"},       {"province", "customProvince"},
            {"town", "customCity"},       {"address", "CompanyAddress"}, {"company", "CustomCompany"},
            {"contactTel", "ContactTel"}, {"mobileNo", "mobileNo"}};
        QStringList recipient;
        for (const auto& [key, other] : keys)
            recipient << args.value(QLatin1String(key), args.value(QLatin1String(other))).toString();
        runPrintExpress(parent, recipient, args.value(QStringLiteral("hideNumbers")).toBool());
    });
    // The duplicate list, modal.
    CommandRegistry::add(QStringLiteral("TFViewRepeat"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFViewRepeat> view = new TFViewRepeat(parent);
        view->exec();
        delete view.data();
    });
    // The statistics open counted by customer type, as the main window asks.
    CommandRegistry::add(QStringLiteral("TFStateCustomType"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFStateCustomType> window = new TFStateCustomType(parent);
        window->btnStatClick();
        window->exec();
        delete window.data();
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
    // The customers that matched an incoming number, when there are several. Arguments: "lookup"
    // (what was looked up), "number" (as received), "kind", "autoLoad" ("是": dock the recording
    // panel), "stayOnTop". The list stays open beside the customers opened from it.
    CommandRegistry::add(QStringLiteral("IncomingCallChoice"), [](QWidget* parent, const QVariantMap& args) {
        auto* choice = new TFIncomingChoice(parent);
        if (!choice->listMatches(args.value(QStringLiteral("lookup")).toString())) {
            delete choice;
            return;
        }
        choice->setRecValue(args.value(QStringLiteral("number")).toString(), args.value(QStringLiteral("kind")).toString(),
                            args.value(QStringLiteral("autoLoad")).toString());
        if (args.value(QStringLiteral("stayOnTop")).toBool())
            choice->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        choice->show();
        choice->raise();
        choice->activateWindow();
    });
    // The handset messages of the caller-id devices go to the current customer editor.
    CallEvents::setCurrentCustomerForm([]() -> QWidget* { return FEditPerson; });
}
