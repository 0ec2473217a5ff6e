/*
 * Plays one local file at a time and turns the media player's callbacks into the failed and
 * finished signals. play() picks the device, loads the file and reports an error already known
 * when it returns. Errors that come up later, while loading or playing, arrive through failed.
 */
#include "telephony/MediaVoicePlayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

MediaVoicePlayer::MediaVoicePlayer() : m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error == QMediaPlayer::NoError)
            return;
        m_player->stop();
        emit failed(reasonOf(error, text));
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit finished();
    });
}

// m_output is still alive here: both children are deleted later, by the QObject base.
MediaVoicePlayer::~MediaVoicePlayer() { m_player->stop(); }

// Picks a sentence by error code, with the codes not listed falling to the damaged-or-no-decoder
// text; blank library text adds no second line.
QString MediaVoicePlayer::reasonOf(int error, const QString& libraryText)
{
    QString reason;
    switch (error) {
    case QMediaPlayer::FormatError:
        reason = QStringLiteral("不支持这个文件的格式。");
        break;
    case QMediaPlayer::NetworkError:
        reason = QStringLiteral("读取文件出错。");
        break;
    case QMediaPlayer::AccessDeniedError:
        reason = QStringLiteral("没有读取这个文件的权限。");
        break;
    default:
        reason = QStringLiteral("文件无法播放：文件已损坏，或者系统缺少它的解码器。");
        break;
    }
    const QString own = libraryText.trimmed();
    return own.isEmpty() ? reason : reason + QLatin1Char('\n') + own;
}

bool MediaVoicePlayer::play(const QString& file, QString* error)
{
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        *error = QStringLiteral("没有找到放音设备。");
        return false;
    }
    // Set on each play, so a default device changed since the last file is followed.
    m_output->setDevice(QMediaDevices::defaultAudioOutput());
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
    if (m_player->error() != QMediaPlayer::NoError) {
        *error = reasonOf(m_player->error(), m_player->errorString());
        m_player->stop();
        return false;
    }
    return true;
}

void MediaVoicePlayer::stop() { m_player->stop(); }
qint64 MediaVoicePlayer::length() const { return m_player->duration(); }
qint64 MediaVoicePlayer::position() const { return m_player->position(); }
