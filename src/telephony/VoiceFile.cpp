/*
 * Manages the choice and the playing of one voice file for a dial window. lblFileName holds the
 * current path: load() and the file dialog fill it, and btnPlayStopClick() plays what it says. The
 * tag of btnPlayStop is the playing state that the other methods test through playing(). The end
 * of the file, a failure and a second click all pass through stopPlaying(), which resets the
 * controls together, while tmrPlay moves the gauge once a second in between.
 */
#include "telephony/VoiceFile.h"

#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/FileFinder.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "telephony/VoicePlayer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {
const QString kPlay = QStringLiteral("播放(&P)");
const QString kStop = QStringLiteral("停止(&P)");
} // namespace

VoiceFile::VoiceFile(const QString& settingsFile, QWidget* form)
    : QObject(form), m_form(form), m_settingsFile(settingsFile)
{
    lblFileName = new QLabel(form);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sbSelectFile = new QToolButton(form);
    sbSelectFile->setObjectName(QStringLiteral("sbSelectFile"));
    sbSelectFile->setText(QStringLiteral("选择语音文件"));
    btnPlayStop = new QPushButton(kPlay, form);
    btnPlayStop->setObjectName(QStringLiteral("btnPlayStop"));
    btnPlayStop->setAutoDefault(false);
    btnPlayStop->setProperty("tag", 0);
    chkAutoplay = new QCheckBox(QStringLiteral("自动播放"), form);
    chkAutoplay->setObjectName(QStringLiteral("chkAutoplay"));
    Gauge1 = new QProgressBar(form);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setTextVisible(false);
    Gauge1->setRange(0, 1);
    Gauge1->hide();
    tmrPlay = new QTimer(this);
    tmrPlay->setObjectName(QStringLiteral("tmrPlay"));
    tmrPlay->setInterval(1000);

    connect(sbSelectFile, &QToolButton::clicked, this, &VoiceFile::sbSelectFileClick);
    connect(btnPlayStop, &QPushButton::clicked, this, &VoiceFile::btnPlayStopClick);
    connect(tmrPlay, &QTimer::timeout, this, &VoiceFile::tmrPlayTimer);
}

VoiceFile::~VoiceFile()
{
    // Touches the player alone and not the controls, which belong to the form. There is no player
    // until a file has first been played.
    if (m_player)
        m_player->stop();
}

QString VoiceFile::path() const
{
    // Without the data module the folder of the executable is used instead.
    const QString folder = DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
    return FileFinder::resolve(folder, m_settingsFile);
}

void VoiceFile::load()
{
    QString text;
    // When the settings file cannot be read the label stays as it was. Trimming drops a line end
    // stored after the path.
    if (TextFile::read(path(), &text))
        lblFileName->setText(text.trimmed());
}

bool VoiceFile::playing() const { return btnPlayStop->property("tag").toInt() == 1; }

void VoiceFile::sbSelectFileClick()
{
    const QString file = FileDialog::openFile(m_form, QStringLiteral("选择语音文件"), QFileInfo(lblFileName->text()).absolutePath(),
                                              QStringLiteral("音频文件 (*.wav *.wma *.mp3)"));
    if (file.isEmpty())
        return;
    // The label changes before the path is saved, so the chosen file can be played in this window
    // even when saving fails.
    lblFileName->setText(file);
    QString error;
    if (!TextFile::write(path(), file, TextFile::Encoding::Local, &error))
        MessageBox::error(m_form, QStringLiteral("语音文件的设置没有保存：") + path() + QLatin1Char('\n') + error);
}

void VoiceFile::btnPlayStopClick()
{
    if (playing()) {
        stopPlaying();
        return;
    }
    const QString file = lblFileName->text().trimmed();
    if (file.isEmpty()) {
        MessageBox::information(m_form, QStringLiteral("请选择语音文件。"));
        return;
    }
    if (!QFileInfo(file).isFile()) {
        MessageBox::information(m_form, QStringLiteral("语音文件不存在。"));
        return;
    }
    // The sound output is opened when a file first plays, not with every dial window.
    if (!m_player) {
        // The signals are connected together with the creation, once per player; connecting on
        // each play would call the slots several times.
        m_player = VoicePlayer::create();
        connect(m_player.get(), &VoicePlayer::finished, this, &VoiceFile::stopPlaying);
        connect(m_player.get(), &VoicePlayer::failed, this, &VoiceFile::playFailed);
    }
    QString error;
    // The tag is still 0 here, so stopPlaying() inside playFailed() returns at once and only the
    // message appears.
    if (!m_player->play(file, &error)) {
        playFailed(error);
        return;
    }
    // The maximum is at least 1 because a progress bar with the range 0 to 0 shows a busy
    // animation.
    Gauge1->setRange(0, int(qMax<qint64>(1, m_player->length())));
    Gauge1->setValue(0);
    Gauge1->show();
    tmrPlay->start();
    btnPlayStop->setText(kStop);
    btnPlayStop->setProperty("tag", 1);
}

void VoiceFile::stopPlaying()
{
    if (!playing())
        return;
    Gauge1->hide();
    tmrPlay->stop();
    btnPlayStop->setText(kPlay);
    // Cleared before the player is stopped: if stop() were to emit finished(), the nested
    // stopPlaying() would see tag 0 and return.
    btnPlayStop->setProperty("tag", 0);
    m_player->stop();
}

void VoiceFile::tmrPlayTimer()
{
    // The length is known once the file has been opened, which may take a moment.
    const qint64 length = m_player->length();
    if (length > 0 && Gauge1->maximum() != length)
        Gauge1->setRange(0, int(length));
    // At 3000 of 12000 milliseconds the gauge stands at a quarter. While the length is still 0 the
    // value is held at 0.
    Gauge1->setValue(int(qMin(m_player->position(), qMax<qint64>(0, length))));
    if (length > 0 && m_player->position() >= length)
        stopPlaying();
}

void VoiceFile::playFailed(const QString& reason)
{
    // The controls are reset before the message box opens, so the timer does not tick on behind
    // it.
    stopPlaying();
    MessageBox::error(m_form, QStringLiteral("播放出错提示：") + reason);
}

void VoiceFile::callConnected()
{
    // isVisibleTo() asks whether the box would show if the form did, so a window that hides the
    // box turns automatic playing off. The playing() test is needed because btnPlayStopClick() is
    // a toggle and would stop a running file.
    if (chkAutoplay->isVisibleTo(m_form) && chkAutoplay->isChecked() && !playing())
        btnPlayStopClick();
}

QHBoxLayout* VoiceFile::makeRow()
{
    // The row has no parent yet; the layout it is added to takes ownership.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("语音文件："), m_form));
    row->addWidget(lblFileName, 1);
    row->addWidget(Gauge1);
    row->addWidget(sbSelectFile);
    row->addWidget(btnPlayStop);
    row->addWidget(chkAutoplay);
    return row;
}
