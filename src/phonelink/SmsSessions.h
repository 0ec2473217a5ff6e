#pragma once
// The SMS sessions (command 8) of a Wi-Fi batch: up to five connections TcpMobile1 to
// TcpMobile5, each to one phone that sends the messages the PC passes it, and KM_SMSMOBILE, the
// phones whose session is open. Everything here runs on the Wi-Fi sender's thread, which opens
// the sessions, owns them for its run and closes them when it ends.
#include "phonelink/PhoneTcpSession.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

struct SmsMobile {
    int IDTCPNO = 0;      // the session number, 1 to 5
    QString MOBILENAME;
    bool operator==(const SmsMobile&) const = default;
};

class SmsSessions {
public:
    static constexpr int kSessions = 5;
    using Log = std::function<void(const QString&)>;
    // connectTimeout, readTimeout in ms; aborted: the program is ending.
    SmsSessions(QByteArray sessionKey, Log log, int connectTimeout, int readTimeout,
                PhoneTcpSession::Abort aborted = {});
    ~SmsSessions();

    // Connects session n to the phone and sends the command line of the SMS batch; the phone's
    // greeting goes to the log. False (logged) when n is not 1 to 5 or the phone cannot be
    // reached; a session that opens is added to KM_SMSMOBILE.
    bool OpenSmsSession(int n, const QString& address, const QString& name);
    // One message in session n. Error codes: "001" no such session, "000" the phone answered
    // other than "OK" (the session stays), "404" the session broke (time-out included), "002" a
    // number or text the app's parser would misread (nothing sent).
    bool SendSmsOverSession(int n, const QString& name, QString& errorText, QString& errorCode,
                            const QString& number, const QString& text);
    // Ends every open session: the quit line, its answer read, the connection closed; an error
    // is logged ("707:") and the other sessions are still closed. KM_SMSMOBILE is emptied.
    void CloseSmsSessions();

    QList<SmsMobile> KM_SMSMOBILE;

private:
    PhoneTcpSession* session(int n);

    QByteArray m_sessionKey;
    Log m_log;
    int m_connectTimeout;
    int m_readTimeout;
    PhoneTcpSession::Abort m_aborted;
    std::array<std::unique_ptr<PhoneTcpSession>, kSessions> TcpMobile;
};
