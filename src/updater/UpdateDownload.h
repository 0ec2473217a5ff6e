#pragma once
// One HTTP download of the update: into memory, or into a file through "<name>.part", which is
// renamed to the name only when the whole body has arrived. Every download has the stall time-out
// and a size cap of UpdateLimits; an abort ends it without an error. The error texts are for the
// user ("请求出错：" + errorText()).
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateDownload : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Idle, Running, Done, Aborted, Failed };

    explicit UpdateDownload(QObject* parent = nullptr);
    ~UpdateDownload() override;

    void get(const QUrl& url, qint64 cap);
    void getToFile(const QUrl& url, const QString& fileName, qint64 cap);
    void abort();
    // Runs a local event loop (windows stay alive) until the download ends; true when it succeeded.
    bool wait();

    Outcome outcome() const { return m_outcome; }
    bool running() const { return m_outcome == Outcome::Running; }
    bool succeeded() const { return m_outcome == Outcome::Done; }
    // The server answered with an HTTP error status (404 and the like), as opposed to no answer.
    int httpStatus() const { return m_httpStatus; }
    QByteArray body() const { return m_body; }
    QString fileName() const { return m_fileName; }
    QString errorText() const { return m_error; }

signals:
    void progress(qint64 received, qint64 total);
    void finished();

private:
    void start(const QUrl& url, qint64 cap);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void conclude(Outcome outcome, const QString& error = {});
    void dropReply();
    bool keep(const QByteArray& bytes);
    QString replyError() const;

    QNetworkAccessManager* m_manager;
    QNetworkReply* m_reply = nullptr;
    QTimer m_stall;
    Outcome m_outcome = Outcome::Idle;
    qint64 m_cap = 0;
    qint64 m_received = 0;
    qint64 m_expected = -1;
    int m_httpStatus = 0;
    QByteArray m_body;
    QString m_fileName;
    QFile m_part;
    QString m_error;
};
