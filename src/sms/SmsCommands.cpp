#include "sms/SmsCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/GroupSendStore.h"
#include "sms/TFDownFlexPB.h"
#include "sms/TFDownFlexSms.h"
#include "sms/TFGroupSend.h"
#include "sms/TFLogQry.h"
#include "sms/TFManSmsLib.h"
#include "sms/TFRecieveSms.h"
#include "sms/TFSendOneSms.h"
#include "sms/TFTxtSms.h"
#include "sms/TFuploadNokiaPB.h"

#include <QPointer>

namespace {
// Runs a form modally and frees it, whatever freed it meanwhile.
template <class Form>
int runModal(Form* form)
{
    QPointer<Form> guard(form);
    const int result = form->exec();
    delete guard.data();
    return result;
}

// The two logs: "caption"; "mobileNo", the number box filled and queried (the customer editor);
// "first" and "last", both pickers set and queried (the main window's counters); "hideNumbers".
template <class Log>
void runLog(QWidget* parent, const QVariantMap& args)
{
    auto* log = new Log(parent);
    const QString caption = args.value(QStringLiteral("caption")).toString();
    if (!caption.isEmpty())
        log->setWindowTitle(caption);
    log->setHideNumbers(args.value(QStringLiteral("hideNumbers")).toBool());
    bool query = false;
    if (args.contains(QStringLiteral("mobileNo"))) {
        log->setMobileNo(args.value(QStringLiteral("mobileNo")).toString());
        query = true;
    }
    const QDate first = args.value(QStringLiteral("first")).toDate();
    const QDate last = args.value(QStringLiteral("last")).toDate();
    if (first.isValid() && last.isValid()) {
        log->setPeriod(first, last);
        query = true;
    }
    if (query)
        log->BB_queryClick();
    runModal(log);
}
} // namespace

void SmsCommands::registerAll()
{
    // 禁止管理短信 withholds every form that composes or queues messages, from whichever window it
    // is opened (the main window disables its SMS page for such a user).

    // Group send, modal, owned by its opener (the query window's re-query depends on it). The
    // main window's SMS page, the query window and the reminder pop-up all reach it here;
    // recipients an opener staged for a refused send do not linger.
    CommandRegistry::add(QStringLiteral("TFGroupSend"), [](QWidget* parent, const QVariantMap&) {
        if (!Rights::require(QStringLiteral("L5"), parent)) {
            const QString error = GroupSendStore(DM_ADOConn->ADOConn()).emptyStaging();
            if (!error.isEmpty())
                MessageBox::error(parent, error);
            return;
        }
        QPointer<TFGroupSend> form = new TFGroupSend(parent);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->exec();
    });
    // The single send, modal, owned by its opener. "mobileNo": numbers (";" between them) put
    // into the number box and looked up; "text": the starting text; "caption": the caption of an
    // opener that hands over a number (the main window's tile opens it empty under its own);
    // "hideNumbers": the number box shows dots.
    CommandRegistry::add(QStringLiteral("TFSendOneSms"), [](QWidget* parent, const QVariantMap& args) {
        if (!Rights::require(QStringLiteral("L5"), parent))
            return;
        auto* form = new TFSendOneSms(parent);
        form->setHideNumbers(args.value(QStringLiteral("hideNumbers")).toBool() || Rights::withheld(QStringLiteral("L14")));
        if (args.contains(QStringLiteral("mobileNo"))) {
            const QString caption = args.value(QStringLiteral("caption")).toString();
            if (!caption.isEmpty())
                form->setWindowTitle(caption);
            form->setNumbers(args.value(QStringLiteral("mobileNo")).toString());
            form->dealInput();
        }
        if (args.contains(QStringLiteral("text")))
            form->setText(args.value(QStringLiteral("text")).toString());
        runModal(form);
    });
    CommandRegistry::add(QStringLiteral("TFTxtSms"), [](QWidget* parent, const QVariantMap&) {
        if (Rights::require(QStringLiteral("L5"), parent))
            runModal(new TFTxtSms(parent));
    });
    // The template library. "role" "picker": owned by the opener, whose invokable
    // setSmsContent(QString) receives the chosen text; otherwise the manager, without owner.
    CommandRegistry::add(QStringLiteral("TFManSmsLib"), [](QWidget* parent, const QVariantMap& args) {
        if (!Rights::require(QStringLiteral("L5"), parent))
            return;
        if (args.value(QStringLiteral("role")).toString() != QLatin1String("picker")) {
            runModal(new TFManSmsLib(TFManSmsLib::Role::Manager, nullptr));
            return;
        }
        QPointer<QWidget> owner(parent);
        QPointer<TFManSmsLib> picker = new TFManSmsLib(TFManSmsLib::Role::Picker, parent);
        const bool chosen = picker->exec() == QDialog::Accepted && picker;
        const QString text = chosen ? picker->GetSmsContent() : QString();
        delete picker.data();
        if (chosen && owner && owner->metaObject()->indexOfMethod("setSmsContent(QString)") >= 0)
            QMetaObject::invokeMethod(owner, "setSmsContent", Qt::DirectConnection, Q_ARG(QString, text));
    });
    CommandRegistry::add(QStringLiteral("TFLogQry"), runLog<TFLogQry>);
    CommandRegistry::add(QStringLiteral("TFRecieveSms"), runLog<TFRecieveSms>);
    // The phone-book upload of the query window ("SetWinPB": the phone type, 3 for an Android
    // phone over Wi-Fi), the phone-book download and the message download of the main window.
    CommandRegistry::add(QStringLiteral("TFuploadNokiaPB"), [](QWidget* parent, const QVariantMap& args) {
        auto* form = new TFuploadNokiaPB(parent);
        if (const QString caption = args.value(QStringLiteral("caption")).toString(); !caption.isEmpty())
            form->setWindowTitle(caption);
        form->SetWinPB(args.value(QStringLiteral("SetWinPB"), 3).toInt());
        runModal(form);
    });
    CommandRegistry::add(QStringLiteral("TFDownFlexPB"),
                         [](QWidget* parent, const QVariantMap&) { runModal(new TFDownFlexPB(parent)); });
    CommandRegistry::add(QStringLiteral("TFDownFlexSms"),
                         [](QWidget* parent, const QVariantMap&) { runModal(new TFDownFlexSms(parent)); });
}
