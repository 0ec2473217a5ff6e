#pragma once
// The sender through phones running the dialer app over Wi-Fi: it opens an SMS session with each
// chosen phone (at most five), hands each message whole to the next phone in turn, slips in the
// extra messages of smsadvsetup.ini, drops a phone whose session breaks, and closes the sessions
// when the run ends.
#include "phonelink/OnlinePhones.h"
#include "phonelink/SmsAdvSetup.h"
#include "phonelink/SmsSenderThread.h"

#include <QList>
#include <memory>

class SmsSessions;

class TWifiSMSTrd : public SmsSenderThread {
    Q_OBJECT
public:
    TWifiSMSTrd(QList<OnlinePhone> phones, SmsAdvSettings advanced, QByteArray sessionKey, SenderHost& host,
                SenderControl& control, Settings settings, QObject* parent = nullptr);
    ~TWifiSMSTrd() override;

protected:
    bool prepare() override;
    void finish() override;
    Outcome send(const OutboxRow& row, QString& label) override;

private:
    QList<OnlinePhone> m_phones;
    SmsAdvSettings m_advanced;
    QByteArray m_sessionKey;
    std::unique_ptr<SmsSessions> m_sessions;   // made and ended on the thread itself
    int m_turn = 0;
    int m_rotation = 0;
};
