#include "sms/SmsCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/GroupSendStore.h"
#include "sms/TFDownFlexPB.h"
#include "sms/TFDownFlexSms.h"
#include "sms/TFGroupSend.h"
#include "sms/TFuploadNokiaPB.h"

#include <QPointer>

void SmsCommands::registerAll()
{
    // Group send, modal, owned by its opener (the query window's re-query depends on it). The
    // main window's SMS page, the query window and the reminder pop-up all reach it here, so 禁止管理短信
    // is asked here; recipients an opener staged for a refused send do not linger.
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
    // The phone-book upload of the query window ("SetWinPB": the phone type, 3 for an Android
    // phone over Wi-Fi), the phone-book download and the message download of the main window.
    CommandRegistry::add(QStringLiteral("TFuploadNokiaPB"), [](QWidget* parent, const QVariantMap& args) {
        QPointer<TFuploadNokiaPB> form = new TFuploadNokiaPB(parent);
        if (const QString caption = args.value(QStringLiteral("caption")).toString(); !caption.isEmpty())
            form->setWindowTitle(caption);
        form->SetWinPB(args.value(QStringLiteral("SetWinPB"), 3).toInt());
        form->exec();
        delete form.data();
    });
    CommandRegistry::add(QStringLiteral("TFDownFlexPB"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFDownFlexPB> form = new TFDownFlexPB(parent);
        form->exec();
        delete form.data();
    });
    CommandRegistry::add(QStringLiteral("TFDownFlexSms"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFDownFlexSms> form = new TFDownFlexSms(parent);
        form->exec();
        delete form.data();
    });
}
