#include "sms/SmsCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/GroupSendStore.h"
#include "sms/TFGroupSend.h"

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
}
