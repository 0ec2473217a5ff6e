#pragma once
// One TCP session with the dialer app on a phone in the same network: the PC connects to the
// phone's port, sends one enciphered command line (DES under the session key, as hex), then
// exchanges text lines: the PC's data lines are URL-encoded UTF-8 ended by CR LF, the phone's
// lines end in LF (a CR before it is dropped) and are ASCII, the records of a download
// URL-encoded. Every SMS batch, download and upload with a phone runs over one of these.
//
// A session belongs to the thread that connected it; its waits block that thread, in short
// steps, so that an abort (the program ending) ends them within a moment.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

class PhoneTcpSession {
public:
    // The command numbers.
    enum Command { DownloadSms = 1, UploadEvent = 3, DownloadPhoneBook = 6, UploadPhoneBook = 7, SmsBatch = 8,
                   DownloadCalls = 9 };
    // The shared words of the download and upload sessions.
    static const QString kGoOn;    // "goon": the next record, please
    static const QString kBye;     // "bye": the phone's last record was the one before
    static const QString kQuit;    // "<quit>quit</quit>": either side ends early
    // The error codes the transfers report to the user.
    static const QString kConnectError;      // "ErrorCode:202"
    static const QString kHandshakeError;    // "ErrorCode:203"
    static const QString kAnswerError;       // "ErrorCode:203(0)"
    static const QString kTransferError;     // "ErrorCode:204"
    static QString answerErrorText();        // "握手失败。请重新启动一下手机再试。"

    // The phone app's port, 30888; tests use a free one.
    static quint16 port();
    static void setPort(quint16 port);

    // "<TSCMD=" + command + "/>" and the arguments ("<WHERE=…/>" and the like).
    static QString commandLine(int command, const QString& arguments = {});
    // The command line as it goes out: UTF-8, enciphered under the session key, hex.
    static QByteArray encodeCommandLine(const QString& line, const QByteArray& sessionKey);
    // A record line of a download, URL-decoded (LinkCipherError when it is not).
    static QString decodeRecord(const QString& line);

    using Abort = std::function<bool()>;
    explicit PhoneTcpSession(QByteArray sessionKey, Abort aborted = {});
    ~PhoneTcpSession();
    PhoneTcpSession(const PhoneTcpSession&) = delete;
    PhoneTcpSession& operator=(const PhoneTcpSession&) = delete;

    // False with the reason: refused, unreachable, or no answer within timeoutMs.
    bool connectTo(const QString& address, int timeoutMs, QString* error);
    bool isConnected() const;
    bool bytesWaiting() const;
    void disconnectFromPhone();

    bool writeCommand(int command, const QString& arguments, QString* error);
    bool writeData(const QString& text, QString* error);     // URL-encoded
    bool writePlain(const QString& text, QString* error);    // as it is, UTF-8
    // One line, its bytes read as UTF-8. On failure (time-out, the phone closed the session, a
    // line of more than 1 MiB) *line holds what had arrived of it and error says why.
    bool readLine(QString* line, int timeoutMs, QString* error);

private:
    bool writeLine(const QByteArray& bytes, QString* error);
    bool aborted() const { return m_aborted && m_aborted(); }

    QByteArray m_sessionKey;
    Abort m_aborted;
    std::unique_ptr<QTcpSocket> m_socket;
};
