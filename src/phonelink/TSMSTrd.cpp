/*
 * Sends an outbox row through a serial phone or modem. Coding, parts and reference number are
 * settled once for the whole text, then sendInParts() calls back with a part's index and
 * DeviceLinks sends that part.
 */
#include "phonelink/TSMSTrd.h"

#include "phonelink/DeviceLinks.h"
#include "phonelink/SmsPdu.h"
#include "phonelink/SmsSendRules.h"

TSMSTrd::TSMSTrd(DeviceLinks& links, SenderHost& host, SenderControl& control, Settings settings, QObject* parent)
    : SmsSenderThread(Kind::Serial, host, control, settings, parent), m_links(links)
{
}

SmsSenderThread::Outcome TSMSTrd::send(const OutboxRow& row, QString& label)
{
    // The main window's title string, always empty, gives way to "默认".
    label = SmsSendRules::senderLabel(QString());
    if (refuseEmpty(row))
        return Outcome::Refused;
    const SmsCoding coding = MessageCoding(row.SmsInfo);
    const QStringList parts = SplitSmsText(row.SmsInfo);
    const int count = int(parts.size());
    const QString over = coding == SmsCoding::Ucs2 ? QStringLiteral("短信内容超过70汉字，需要分%1部分发送。").arg(count)
                                                   : QStringLiteral("短信内容超过160英文，需要分%1部分发送。").arg(count);
    // Drawn once, outside the lambda, so that the parts share it; a message in one piece carries
    // 0. Part numbers start at 1: with three parts the indexes 0, 1 and 2 go out as 1, 2 and 3 of
    // 3.
    const int reference = count > 1 ? SmsSendRules::partReference() : 0;
    return sendInParts(parts, over, [&](int i) {
        return m_links.sendMessage(row.MobileNo, parts[i], reference, count, i + 1, coding);
    });
}
