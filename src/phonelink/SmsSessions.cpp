/*
 * Keeps up to five phone connections and passes SMS messages through them, one line out and one
 * line back. OpenSmsSession() connects and shakes hands, SendSmsOverSession() then exchanges one
 * message at a time, and CloseSmsSessions() sends the quit line to the phones listed in
 * KM_SMSMOBILE before it drops the connections. Connection objects are made on first use and
 * reused when the same number is opened again.
 */
#include "phonelink/SmsSessions.h"

#include "phonelink/CallerNumbers.h"
#include "phonelink/SmsSendRules.h"

SmsSessions::SmsSessions(QByteArray sessionKey, Log log, int connectTimeout, int readTimeout,
                         PhoneTcpSession::Abort aborted)
    : m_sessionKey(std::move(sessionKey)), m_log(std::move(log)), m_connectTimeout(connectTimeout),
      m_readTimeout(readTimeout), m_aborted(std::move(aborted))
{
}

SmsSessions::~SmsSessions() = default;

PhoneTcpSession* SmsSessions::session(int n)
{
    if (n < 1 || n > kSessions)
        return nullptr;
    // Session 1 sits in slot 0. The object made here is not connected yet, so a result other than
    // null says only that n is in range.
    auto& s = TcpMobile[n - 1];
    if (!s)
        s = std::make_unique<PhoneTcpSession>(m_sessionKey, m_aborted);
    return s.get();
}

bool SmsSessions::OpenSmsSession(int n, const QString& address, const QString& name)
{
    PhoneTcpSession* s = session(n);
    if (!s) {
        m_log(name + QStringLiteral(" Socket number Error."));
        return false;
    }
    // A line left over from the earlier use is read with a zero time-out and thrown away, then the
    // old connection is closed, so the handshake below starts on a new one.
    if (s->isConnected()) {
        if (s->bytesWaiting())
            s->readLine(nullptr, 0, nullptr);
        s->disconnectFromPhone();
    }
    QString error;
    if (!s->connectTo(address, m_connectTimeout, &error)) {
        m_log(name + QLatin1Char(' ') + error);
        return false;
    }
    QString greeting;
    if (!s->writeCommand(PhoneTcpSession::SmsBatch, {}, &error) || !s->readLine(&greeting, m_readTimeout, &error)) {
        m_log(name + QStringLiteral("握手失败：") + error);
        s->disconnectFromPhone();
        return false;
    }
    m_log(greeting);
    // Added only after the greeting has arrived, so a phone whose handshake failed gets no
    // messages through this list and no quit line.
    KM_SMSMOBILE.append({n, name});
    return true;
}

bool SmsSessions::SendSmsOverSession(int n, const QString& name, QString& errorText, QString& errorCode,
                                     const QString& number, const QString& text)
{
    Q_UNUSED(name);
    PhoneTcpSession* s = session(n);
    if (!s) {
        errorCode = QStringLiteral("001");
        errorText = QStringLiteral("手机断开了连接.");
        return false;
    }
    // The number and the text go into the line as they are: neither may carry the app's tags.
    if (!CallerNumbers::isSmsNumber(number) || SmsSendRules::holdsAppMarkup(text)) {
        errorCode = QStringLiteral("002");
        errorText = CallerNumbers::isSmsNumber(number) ? SmsSendRules::appMarkupRefusal()
                                                       : QStringLiteral("手机号码有误，没有发送。");
        return false;
    }
    const QString line = QStringLiteral("<phone>") + number + QStringLiteral("</phone><msgbody>") + text
                         + QStringLiteral("</msgbody>");
    QString error;
    QString answer;
    // A written line is not yet a sent message: the phone has to answer within the read time-out,
    // and only the exact answer "OK" counts as success.
    if (!s->writeData(line, &error) || !s->readLine(&answer, m_readTimeout, &error)) {
        errorCode = QStringLiteral("404");
        errorText = QStringLiteral("传输失败:") + answer + error;
        return false;
    }
    if (answer == QLatin1String("OK")) {
        errorCode.clear();
        errorText.clear();
        return true;
    }
    errorCode = QStringLiteral("000");
    errorText = answer;
    return false;
}

void SmsSessions::CloseSmsSessions()
{
    for (const SmsMobile& m : std::as_const(KM_SMSMOBILE)) {
        PhoneTcpSession* s = session(m.IDTCPNO);
        if (!s)
            continue;
        QString error;
        // The read is skipped when the quit line could not be written; the connection is closed
        // either way.
        if (!s->writePlain(PhoneTcpSession::kQuit, &error) || !s->readLine(nullptr, m_readTimeout, &error))
            m_log(QStringLiteral("707:") + error);
        s->disconnectFromPhone();
    }
    // Sessions of phones dropped from the batch are closed as well.
    for (auto& s : TcpMobile)
        if (s)
            s->disconnectFromPhone();
    KM_SMSMOBILE.clear();
}
