/*
 * Runs one HTTP request at a time and delivers its body to memory or to a .part file that is
 * renamed at the end. start() resets the state and sends the request; the reply's signals then
 * drive onMetaData(), onReadyRead() and onFinished(), while keep() counts and stores the bytes.
 * Success, failure, time-out and abort all meet in conclude(), which accepts only the first
 * result, releases the reply and emits finished(). A single-shot timer, restarted by arriving
 * headers and data, ends a silent connection.
 */
#include "updater/UpdateDownload.h"

#include "data/TDM_ADOConn.h"
#include "updater/UpdateLimits.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

namespace {
// Uses a unit only when it divides the size exactly, so a cap is never shown rounded: 65536 gives
// 64 KB, 1048576 gives 1 MB, and 1500 stays in bytes.
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

QString statusText(int status)
{
    switch (status) {
    case 403: return QStringLiteral("服务器拒绝访问这个文件（HTTP 403）");
    case 404: return QStringLiteral("服务器上没有这个文件（HTTP 404）");
    case 500: return QStringLiteral("服务器内部错误（HTTP 500）");
    case 503: return QStringLiteral("服务器暂时不能提供服务（HTTP 503）");
    default: return QStringLiteral("服务器答复错误（HTTP %1）").arg(status);
    }
}
} // namespace

UpdateDownload::UpdateDownload(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        // Rounds up to whole seconds, so a short limit does not read as 0: 1500 ms gives (1500 +
        // 999) / 1000 = 2.
        conclude(Outcome::Failed, QStringLiteral("%1 秒内没有收到服务器的数据，连接超时")
                                      .arg((UpdateLimits::current().stallMs + 999) / 1000));
    });
}

UpdateDownload::~UpdateDownload()
{
    // An unfinished download leaves no .part file behind, and finished() is not emitted from here.
    dropReply();
    if (m_part.isOpen()) {
        m_part.close();
        m_part.remove();
    }
}

void UpdateDownload::get(const QUrl& url, qint64 cap)
{
    m_fileName.clear();
    start(url, cap);
}

void UpdateDownload::getToFile(const QUrl& url, const QString& fileName, qint64 cap)
{
    m_fileName = fileName;
    start(url, cap);
}

// A bad address or an unwritable .part file ends the download inside this call, so finished() can
// arrive before get() or getToFile() returns.
void UpdateDownload::start(const QUrl& url, qint64 cap)
{
    dropReply();
    m_outcome = Outcome::Running;
    m_cap = cap;
    m_received = 0;
    m_expected = -1;
    m_httpStatus = 0;
    m_body.clear();
    m_error.clear();

    // Only the web: a settings value must not turn the request into a read of a local file.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        conclude(Outcome::Failed, QStringLiteral("升级服务器的地址无效：") + url.toString());
        return;
    }
    if (!m_fileName.isEmpty()) {
        m_part.setFileName(m_fileName + QStringLiteral(".part"));
        if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            conclude(Outcome::Failed, QStringLiteral("无法写入文件 ") + m_part.fileName());
            return;
        }
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("mocheldesk/%1").arg(TDM_ADOConn::getVer()));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateDownload::onMetaData);
    connect(m_reply, &QIODevice::readyRead, this, &UpdateDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::onFinished);
    m_stall.start(UpdateLimits::current().stallMs);
}

void UpdateDownload::onMetaData()
{
    m_stall.start(UpdateLimits::current().stallMs);
    m_httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_expected = length.isValid() ? length.toLongLong() : -1;
    // A redirect answer carries its own length; only the final answer's length counts.
    if (m_httpStatus >= 300 && m_httpStatus < 400)
        m_expected = -1;
    // Refuses an oversized file before its body is read. Error answers pass, so that onFinished()
    // can report their status; an unknown length (-1) passes too and leaves the cap to keep().
    if (m_httpStatus < 400 && m_expected > m_cap)
        conclude(Outcome::Failed, QStringLiteral("文件超过了 %1 的大小上限").arg(sizeText(m_cap)));
}

// Returns false once it has concluded the download; m_reply is null by then, so callers must
// return at once. With a cap of 4096, a total of 4096 bytes is stored and 4097 is refused.
bool UpdateDownload::keep(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    m_received += bytes.size();
    if (m_received > m_cap) {
        conclude(Outcome::Failed, QStringLiteral("文件超过了 %1 的大小上限").arg(sizeText(m_cap)));
        return false;
    }
    if (m_part.isOpen()) {
        if (m_part.write(bytes) != bytes.size()) {
            conclude(Outcome::Failed, QStringLiteral("无法写入文件 ") + m_part.fileName());
            return false;
        }
    } else {
        m_body.append(bytes);
    }
    return true;
}

void UpdateDownload::onReadyRead()
{
    m_stall.start(UpdateLimits::current().stallMs);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) {
        m_reply->readAll();   // an error page or a redirect body is not the file
        return;
    }
    if (!keep(m_reply->readAll()))
        return;
    Q_EMIT progress(m_received, m_expected);
}

QString UpdateDownload::replyError() const
{
    // The HTTP status comes first, because Qt reports such answers as network errors too and its
    // code would say less.
    if (m_httpStatus >= 400)
        return statusText(m_httpStatus);
    switch (m_reply->error()) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("服务器中断了连接");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("找不到服务器 ") + m_reply->url().host();
    case QNetworkReply::TimeoutError: return QStringLiteral("连接服务器超时");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("与服务器建立安全连接失败");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError: return QStringLiteral("服务器的转向地址无效");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError: return QStringLiteral("无法通过代理服务器连接");
    default: return QStringLiteral("网络错误（代码 %1）").arg(int(m_reply->error()));
    }
}

void UpdateDownload::onFinished()
{
    if (m_outcome != Outcome::Running)
        return;
    m_httpStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_reply->error() != QNetworkReply::NoError || m_httpStatus >= 400) {
        conclude(Outcome::Failed, replyError());
        return;
    }
    if (!keep(m_reply->readAll()))
        return;
    // A body that differs from the announced length counts as a broken transfer; without an
    // announced length there is nothing to compare.
    if (m_expected >= 0 && m_received != m_expected) {
        conclude(Outcome::Failed, QStringLiteral("服务器中断了连接"));
        return;
    }
    if (m_part.isOpen()) {
        // Buffered bytes may fail only when they are written out, so the flush result is checked
        // before the rename.
        const bool flushed = m_part.flush();
        m_part.close();
        // rename() replaces the old file in one step, so the name never holds a partial body.
        if (!flushed || std::rename(QFile::encodeName(m_part.fileName()).constData(),
                                    QFile::encodeName(m_fileName).constData()) != 0) {
            m_part.remove();
            conclude(Outcome::Failed, QStringLiteral("无法写入文件 ") + m_fileName);
            return;
        }
    }
    // Sends the received size as the total too, so a download of unknown length also ends with
    // equal numbers.
    Q_EMIT progress(m_received, m_received);
    conclude(Outcome::Done);
}

void UpdateDownload::abort()
{
    if (m_outcome == Outcome::Running)
        conclude(Outcome::Aborted);
}

void UpdateDownload::conclude(Outcome outcome, const QString& error)
{
    if (m_outcome != Outcome::Running)
        return;
    m_outcome = outcome;
    m_error = error;
    m_stall.stop();
    dropReply();
    // After a success the file is already closed and renamed, so this removes only an incomplete
    // one.
    if (m_part.isOpen()) {
        m_part.close();
        m_part.remove();
    }
    if (outcome != Outcome::Done)
        m_body.clear();
    // Emitted last, when the outcome, error text and body are final.
    Q_EMIT finished();
}

void UpdateDownload::dropReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnected first, because abort() emits finished(), which could re-enter onFinished() with
    // m_reply already null. The reply is deleted later, since this can run inside one of its own
    // signals.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

bool UpdateDownload::wait()
{
    // A download that ended inside start() has already emitted finished(), so a loop waiting for
    // that signal would never quit.
    if (running()) {
        QEventLoop loop;
        connect(this, &UpdateDownload::finished, &loop, &QEventLoop::quit);
        if (running())
            loop.exec();
    }
    return succeeded();
}
