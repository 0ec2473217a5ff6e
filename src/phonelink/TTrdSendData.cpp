/*
 * Sends one prepared frame from a thread of its own. SetValue() enciphers the text and builds the
 * frame on the caller's side, then run() waits out the delay and hands the frame to the client.
 * The fields have no lock, so SetValue() must be finished before start() is called.
 */
#include "phonelink/TTrdSendData.h"

#include "phonelink/BlueFrame.h"
#include "phonelink/LinkCipher.h"

#include <QElapsedTimer>

TTrdSendData::TTrdSendData(Link link, QByteArray messageKey, QObject* parent)
    : QThread(parent), m_link(std::move(link)), m_messageKey(std::move(messageKey))
{
    setObjectName(QStringLiteral("TTrdSendData"));
}

bool TTrdSendData::SetValue(const QString& ASendStr, bool AIsSetConnceted, int ADelaymsec, QString* error)
{
    m_setConnected = AIsSetConnceted;
    m_delay = ADelaymsec;
    try {
        m_frame = BlueFrame::build(m_link.pcAddress(), m_link.phone().address, BlueFrame::encipher(ASendStr, m_messageKey));
    } catch (const LinkCipherError& e) {
        // An empty frame makes run() send nothing, so a failed call cannot leave the previous
        // frame to go out.
        m_frame.clear();
        if (error)
            *error = e.text();
        return false;
    }
    return true;
}

void TTrdSendData::stopAndWait()
{
    // Call this before the object is destroyed while the thread may be running, as QThread does
    // not allow that.
    requestInterruption();
    wait();
}

void TTrdSendData::run()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < m_delay) {
        if (isInterruptionRequested())
            return;
        QThread::msleep(qMin<qint64>(10, m_delay - clock.elapsed()));
    }
    if (m_frame.isEmpty() || isInterruptionRequested() || !m_link.client)
        return;
    // Once its time has come the frame goes: a stop request now only waits for it.
    const bool sent = m_link.client->send(m_frame, BlueClient::Caller::TTrdSendData, m_link.phone(), false);
    // Called on this thread, so the receiver of linkUp must cope with that.
    if (sent && m_setConnected && m_link.linkUp)
        m_link.linkUp();
}
