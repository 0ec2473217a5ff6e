/*
 * Sends outbox rows through several phones in rotation. prepare() opens the sessions, send() picks
 * the next phone for a row, and finish() closes what is open. The rotation state is m_turn, an
 * index into the session list, and it has to be kept in step when a phone is removed from that
 * list.
 */
#include "phonelink/TWifiSMSTrd.h"

#include "phonelink/SmsSendRules.h"
#include "phonelink/SmsSessions.h"

TWifiSMSTrd::TWifiSMSTrd(QList<OnlinePhone> phones, SmsAdvSettings advanced, QByteArray sessionKey, SenderHost& host,
                         SenderControl& control, Settings settings, QObject* parent)
    : SmsSenderThread(Kind::PhoneApp, host, control, settings, parent), m_phones(std::move(phones)),
      m_advanced(std::move(advanced)), m_sessionKey(std::move(sessionKey))
{
}

// Defined here because the unique_ptr needs the complete SmsSessions type, which the header just
// declares.
TWifiSMSTrd::~TWifiSMSTrd() = default;

bool TWifiSMSTrd::prepare()
{
    m_sessions = std::make_unique<SmsSessions>(
        m_sessionKey, [this](const QString& line) { log(line); }, timings().tcpConnectTimeout, timings().tcpReadTimeout,
        [this] { return exiting(); });
    for (const OnlinePhone& p : std::as_const(m_phones)) {
        // Opening sessions can take a while with several phones, so a stop is looked for before
        // each one.
        if (exiting())
            return false;
        m_sessions->OpenSmsSession(int(m_sessions->KM_SMSMOBILE.size()) + 1, p.MOBILEIP, p.MOBILEEQUIP);
    }
    // One open session is enough to start the run; phones that could not be reached are left out.
    if (!m_sessions->KM_SMSMOBILE.isEmpty())
        return true;
    // With a single phone its own lines said why.
    if (m_phones.size() > 1)
        log(QStringLiteral("连接手机失败。"));
    return false;
}

void TWifiSMSTrd::finish()
{
    // Nothing to close when prepare() has not created the sessions.
    if (!m_sessions)
        return;
    m_sessions->CloseSmsSessions();
    m_sessions.reset();
}

SmsSenderThread::Outcome TWifiSMSTrd::send(const OutboxRow& row, QString& label)
{
    QList<SmsMobile>& phones = m_sessions->KM_SMSMOBILE;
    if (phones.isEmpty()) {
        log(QStringLiteral("所有手机都断开了连接."));
        return Outcome::EndRun;
    }
    // Wraps around after the last phone, and also after removals have made the list shorter than
    // the index.
    if (m_turn >= phones.size())
        m_turn = 0;
    // A copy, since the entry may be removed from the list below while its name is still needed.
    const SmsMobile phone = phones[m_turn++];
    label = SmsSendRules::senderLabel(phone.MOBILENAME);
    QString errorText;
    QString errorCode;

    const auto sendOne = [&](const QString& number, const QString& text, QString& error, QString& code) {
        return m_sessions->SendSmsOverSession(phone.IDTCPNO, phone.MOBILENAME, error, code, number, text);
    };
    // The extra message goes through the same phone ahead of the row's own text. This comes before
    // the check for an empty row, so an empty row still uses up the phone's turn.
    if (!extraMessage(m_advanced, m_rotation, phone.MOBILENAME, sendOne))
        return Outcome::EndRun;

    if (refuseEmpty(row))
        return Outcome::Refused;
    if (sendOne(row.MobileNo, row.SmsInfo, errorText, errorCode)) {
        log(QStringLiteral("完成(") + phone.MOBILENAME + QStringLiteral(")."));
        return Outcome::Sent;
    }
    log(QStringLiteral("错误.") + errorText + QLatin1Char(':') + errorCode);
    // This code takes the phone out of the rotation, and the row counts as failed. The run goes on
    // with the others until send() finds the list empty.
    if (errorCode == QLatin1String("404")) {
        log(QStringLiteral("与手机") + phone.MOBILENAME + QStringLiteral("通讯出现了问题，已禁止该手机发送。") + errorText);
        const int at = int(phones.indexOf(phone));
        if (at >= 0) {
            phones.removeAt(at);
            // Keeps the rotation in step. With three phones and the one at index 1 failing, m_turn
            // is already 2; after the removal the third phone sits at 1, so m_turn goes back to 1
            // and that phone is next.
            if (at < m_turn)
                --m_turn;
        }
    } else if (errorCode == QLatin1String("000")) {
        log(QStringLiteral("手机") + phone.MOBILENAME + QStringLiteral("发送短信失败。"));
        log(QStringLiteral("原因1：手机卡无法发送短信（手工发一条短信可测试手机卡能否正常发送）。"));
        log(QStringLiteral("原因2：安卓手机发送短信一小时不能超过100条，通常手机上会有提示，重启手机即可。"));
    } else if (errorCode == QLatin1String("002")) {
        return Outcome::Refused;
    }
    return Outcome::Failed;
}
