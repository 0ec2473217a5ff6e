/*
 * Sends outbox messages through a phone on the Bluetooth link. Each message is wrapped in the
 * tagged text of smsMessage(), turned into GBK bytes, enciphered to hex and passed to the link as
 * one frame. The phone's report comes back through a reply number that the link keeps, which
 * SendBlueSms() clears before sending and then polls until it shows a result or time runs out.
 */
#include "phonelink/TBlueSMSTrd.h"

#include "phonelink/LinkCipher.h"
#include "phonelink/SmsSendRules.h"
#include "platform/TextCodec.h"

#include <QDeadlineTimer>

namespace {
// Base64 as the phone app reads it: the standard alphabet, padded, a CR LF after every 76.
QString base64Lines(const QByteArray& bytes)
{
    // The break stands between lines only, none at the end: 60 bytes give 80 characters, so a line
    // of 76, a CR LF and a line of 4.
    const QString all = QString::fromLatin1(bytes.toBase64());
    QStringList lines;
    for (qsizetype at = 0; at < all.size(); at += 76)
        lines << all.mid(at, 76);
    return lines.join(QStringLiteral("\r\n"));
}
} // namespace

TBlueSMSTrd::TBlueSMSTrd(Link link, QString pairingCode, QByteArray messageKey, SmsAdvSettings advanced,
                         SenderHost& host, SenderControl& control, Settings settings, QObject* parent)
    : SmsSenderThread(Kind::PhoneApp, host, control, settings, parent), m_link(std::move(link)),
      m_pairingCode(std::move(pairingCode)), m_messageKey(std::move(messageKey)), m_advanced(std::move(advanced))
{
}

QString TBlueSMSTrd::smsMessage(const QString& pairingCode, const QString& number, const QString& text)
{
    // Base64 contains no quotes or angle brackets, so whatever the number and the text hold, they
    // cannot end a field early.
    const QString msg = QStringLiteral("ID:\"%1\",SMS:\"%2\"").arg(base64Lines(number.toUtf8()), base64Lines(text.toUtf8()));
    // The last two values are filled in by one call, so a "%3" inside the pairing code stays as it
    // is.
    return QStringLiteral("<SCMD=%1/><RAND=%2/><MSG=%3/>").arg(910).arg(pairingCode, msg);
}

bool TBlueSMSTrd::SendBlueSms(const QString& number, const QString& text, QString& errorText, QString& errorCode)
{
    errorCode.clear();
    if (!m_link.connected || !m_link.connected()) {
        errorText = QStringLiteral("没有连接手机蓝牙。");
        log(errorText);
        return false;
    }
    QString hex;
    try {
        hex = EncryptStrToHex(TextCodec::toGbk(smsMessage(m_pairingCode, number, text)), m_messageKey);
    } catch (const LinkCipherError& e) {
        errorText = e.text();
        return false;
    }
    // Cleared before the frame goes out: a report left from the previous message would count for
    // this one, and clearing later could wipe out a quick answer.
    m_link.setLastReply(0);
    if (!m_link.sendFrame || !m_link.sendFrame(hex)) {
        errorText = QStringLiteral("发送传输出错。");
        errorCode = QStringLiteral("404");
        return false;
    }
    if (!sendPause(timings().blueReplyDelay)) {
        errorText = QStringLiteral("超时");
        return false;
    }
    const QDeadlineTimer deadline(timings().blueReplyTimeout);
    for (;;) {
        // The reply is looked at before the deadline, so a report that came in during the last
        // pause still counts. Values other than 912 and 914 keep the loop waiting.
        const int reply = m_link.lastReply();
        if (reply == 912) {
            errorText = QStringLiteral("OK");
            return true;
        }
        if (reply == 914) {
            errorText.clear();
            return false;
        }
        if (deadline.hasExpired() || !sendPause(timings().blueReplyPoll)) {
            errorText = QStringLiteral("超时");
            return false;
        }
    }
}

bool TBlueSMSTrd::afterWait()
{
    // The link may have dropped during the pacing wait; ending the run here leaves the row in the
    // outbox instead of recording a failure.
    if (m_link.connected && m_link.connected())
        return true;
    log(QStringLiteral("手机蓝牙已经断开。"));
    return false;
}

SmsSenderThread::Outcome TBlueSMSTrd::send(const OutboxRow& row, QString& label)
{
    label = SmsSendRules::senderLabel(QString());
    QString errorText;
    QString errorCode;
    const auto sendOne = [this](const QString& number, const QString& text, QString& error, QString& code) {
        return SendBlueSms(number, text, error, code);
    };
    // The extra message comes first, so it goes out even when the row itself turns out to be
    // empty. If its wait is cut short, the row stays queued.
    if (!extraMessage(m_advanced, m_rotation, QString(), sendOne))
        return Outcome::EndRun;
    if (refuseEmpty(row))
        return Outcome::Refused;
    if (sendOne(row.MobileNo, row.SmsInfo, errorText, errorCode)) {
        log(QStringLiteral("完成()."));
        return Outcome::Sent;
    }
    log(QStringLiteral("错误.") + errorText + QLatin1Char(':') + errorCode);
    return Outcome::Failed;
}
