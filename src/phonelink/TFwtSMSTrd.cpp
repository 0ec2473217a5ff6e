/*
 * Sends an outbox row through the fixed-wireless terminal: the text is split, and the base class's
 * sendInParts() calls back for the parts, which go out through the shared DeviceLinks. An empty
 * row is refused before anything is split.
 */
#include "phonelink/TFwtSMSTrd.h"

#include "phonelink/DeviceLinks.h"
#include "phonelink/SmsPdu.h"
#include "phonelink/SmsSendRules.h"

TFwtSMSTrd::TFwtSMSTrd(DeviceLinks& links, SenderHost& host, SenderControl& control, Settings settings,
                       QObject* parent)
    : SmsSenderThread(Kind::Serial, host, control, settings, parent), m_links(links)
{
}

SmsSenderThread::Outcome TFwtSMSTrd::send(const OutboxRow& row, QString& label)
{
    label = SmsSendRules::senderLabel(QString());
    if (refuseEmpty(row))
        return Outcome::Refused;
    const QStringList parts = SplitFwtText(row.SmsInfo);
    // The lambda borrows row and parts by reference, so it is valid just for the duration of this
    // call.
    return sendInParts(parts, QStringLiteral("短信内容超过70汉字，需要分%1部分发送。").arg(parts.size()),
                       [&](int i) { return m_links.sendFwtMessage(row.MobileNo, parts[i]); });
}
