/*
 * Plays one sound file in a small dialog and keeps the buttons, position bar and level picture in
 * step with m_player. The static play sets the file, presses play and then waits in exec. While
 * sound runs, the player's progress moves the bar and Timer1 redraws the levels, until stop, the
 * end of the file or closing halts both. Seeking runs the other way, from the bar to the player.
 * The file name must be set before btnPlayClick, which opens the file anew each time.
 */
#include "telephony/TFPlayOgg.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Used for both the dialog and the picture background, so the picture shows no edge when it is
// empty.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kAqua(0x00, 0xFF, 0xFF);
// Each value takes two pixels, a line and a gap. With 10 values the picture would be 22 wide and
// the lines would stand at x = 1, 3 and so on up to 19.
constexpr int kPictureWidth = 2 * LevelMeter::kValues + 2;
constexpr int kPictureHeight = int(LevelMeter::kTop) + 4;
} // namespace

TFPlayOgg::TFPlayOgg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FPlayOgg"));
    setWindowTitle(QStringLiteral("播放录音"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSkyBlue);
    setPalette(pal);

    lblTotalTime = new QLabel(QStringLiteral("录音总时长：0分0秒"), this);
    lblTotalTime->setObjectName(QStringLiteral("lblTotalTime"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureWidth, kPictureHeight);
    btnPlay = new QPushButton(QStringLiteral("播放"), this);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    btnPause = new QPushButton(QStringLiteral("暂停"), this);
    btnPause->setObjectName(QStringLiteral("btnPause"));
    btnStop = new QPushButton(QStringLiteral("停止"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // The bar counts in percent, the unit in which the player reports its progress.
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Playing changes nothing, and Enter must not stop or restart what the user listens to.
    for (QPushButton* b : {btnPlay, btnPause, btnStop, btnClose})
        b->setAutoDefault(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Redraws the levels 20 times a second.
    Timer1->setInterval(50);

    auto* top = new QHBoxLayout;
    top->addWidget(lblTotalTime, 1, Qt::AlignVCenter);
    top->addWidget(Image1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlay);
    buttons->addWidget(btnPause);
    buttons->addWidget(btnStop);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ScrollBar1);
    layout->addLayout(buttons);
    resize(380, sizeHint().height());

    connect(btnPlay, &QPushButton::clicked, this, &TFPlayOgg::btnPlayClick);
    connect(btnPause, &QPushButton::clicked, this, &TFPlayOgg::btnPauseClick);
    connect(btnStop, &QPushButton::clicked, this, &TFPlayOgg::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // This signal comes from user actions only. The setValue calls made for playing progress do
    // not raise it, so they cause no jump.
    connect(ScrollBar1, &QScrollBar::actionTriggered, this, [this](int action) {
        // A drag jumps once, where the thumb is let go.
        if (action != QAbstractSlider::SliderMove || !ScrollBar1->isSliderDown())
            ScrollBar1Scroll();
    });
    connect(ScrollBar1, &QScrollBar::sliderReleased, this, &TFPlayOgg::ScrollBar1Scroll);
    connect(Timer1, &QTimer::timeout, this, &TFPlayOgg::Timer1Timer);
    connect(&m_player, &OggPlayer::progressChanged, this, &TFPlayOgg::AudioOut1Progress);
    connect(&m_player, &OggPlayer::finished, this, &TFPlayOgg::AudioOut1Done);

    TDM_ADOConn::MyResizeForm(this);
    // The picture takes the size of Image1, so it is made after the form has been resized.
    clearPicture();
}

TFPlayOgg::~TFPlayOgg() { m_player.stop(); }

// The player lives on the stack and goes when exec returns. If the file cannot be opened, the
// warning comes first and the dialog then opens idle.
void TFPlayOgg::play(QWidget* owner, const QString& fileName)
{
    TFPlayOgg player(owner);
    player.setFileName(fileName);
    player.btnPlayClick();
    player.exec();
}

QString TFPlayOgg::totalTimeText(int seconds)
{
    // Negative input counts as zero: 65 gives 1分05秒 and -3 gives 0分00秒.
    seconds = std::max(0, seconds);
    const int s = seconds % 60;
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(s < 10 ? QStringLiteral("0") + QString::number(s)
                                                                     : QString::number(s));
}

void TFPlayOgg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || !parentWidget())
        return;
    // Centred on its owner.
    const QRect owner = parentWidget()->window()->frameGeometry();
    // rect().center() is half the dialog's own size. With the owner's centre at (500, 400), a
    // dialog of 380 by 100 moves to (311, 351).
    move(owner.center() - rect().center());
}

void TFPlayOgg::btnPlayClick()
{
    // Both failures return before any control changes, so the user can press play again.
    if (!m_player.open(m_fileName)) {
        MessageBox::warning(this, QStringLiteral("录音文件无效！"));
        return;
    }
    QString error;
    if (!m_player.play(&error)) {
        MessageBox::warning(this, error);
        return;
    }
    // Stays disabled until btnStopClick or AudioOut1Done, so playing cannot be started twice.
    btnPlay->setEnabled(false);
    btnPause->setText(QStringLiteral("暂停"));
    lblTotalTime->setText(QStringLiteral("录音总时长：") + totalTimeText(int(m_player.totalSeconds())));
    ScrollBar1->setValue(0);
    ScrollBar1->setEnabled(true);
    Timer1->start();
}

// One button does both jobs, and its caption names what the next press will do.
void TFPlayOgg::btnPauseClick()
{
    if (m_player.isPlaying()) {
        m_player.pause();
        btnPause->setText(QStringLiteral("继续"));
    } else {
        m_player.resume();
        btnPause->setText(QStringLiteral("暂停"));
    }
}

void TFPlayOgg::btnStopClick()
{
    m_player.stop();
    btnPlay->setEnabled(true);
    btnPause->setText(QStringLiteral("暂停"));
    Timer1->stop();
    clearPicture();
}

// While the user drags, progress must not pull the thumb away from the mouse.
void TFPlayOgg::AudioOut1Progress(int percent)
{
    if (!ScrollBar1->isSliderDown())
        ScrollBar1->setValue(percent);
}

// jump takes a difference in percent: thumb at 70 and progress at 40 gives 30, thumb at 10 gives
// -30. sliderPosition is read because actionTriggered arrives before value() has been updated.
void TFPlayOgg::ScrollBar1Scroll() { m_player.jump(ScrollBar1->sliderPosition() - m_player.progress()); }

// Reached when the player reports its end; btnPlayClick enables the bar again.
void TFPlayOgg::AudioOut1Done()
{
    btnPlay->setEnabled(true);
    btnPause->setText(QStringLiteral("暂停"));
    ScrollBar1->setEnabled(false);
    Timer1->stop();
    clearPicture();
}

void TFPlayOgg::clearPicture()
{
    QPixmap picture(Image1->size());
    picture.fill(kSkyBlue);
    Image1->setPixmap(picture);
}

void TFPlayOgg::Timer1Timer()
{
    QPixmap picture(Image1->size());
    picture.fill(kSkyBlue);
    QPainter painter(&picture);
    painter.setPen(kAqua);
    const LevelMeter::Values values = m_player.levels();
    const int bottom = picture.height() - 1;
    for (int i = 0; i < LevelMeter::kValues; ++i) {
        // Values are rounded to whole pixels. With bottom at 50, a rise of 3 covers rows 50 to 48,
        // and a rise of 0 draws nothing.
        const int rise = int(std::lround(values[size_t(i)]));
        if (rise > 0)
            painter.drawLine(1 + 2 * i, bottom, 1 + 2 * i, bottom - rise + 1);
    }
    // The painter has to finish before the label takes the pixmap.
    painter.end();
    Image1->setPixmap(picture);
}

// accept and reject both end in done, so the close button, Esc and the window frame share this
// clean-up.
void TFPlayOgg::done(int r)
{
    // Closing stops the output first; the sink lets go of the file before the form goes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_player.stop();
    Timer1->stop();
    QApplication::restoreOverrideCursor();
    QDialog::done(r);
}
