#pragma once
// "播放录音": plays one call recording, with its total time, pause and continue, a position bar
// and a level picture. Every window that plays a recording (the recording panel, the dial
// windows, the call log) opens it through play().
#include "telephony/OggPlayer.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

class TFPlayOgg : public QDialog {
    Q_OBJECT
public:
    explicit TFPlayOgg(QWidget* owner = nullptr);
    ~TFPlayOgg() override;

    void setFileName(const QString& sFileName) { m_fileName = sFileName; }
    QString fileName() const { return m_fileName; }

    // What every caller does: the player on this owner and file, play pressed, shown modally.
    static void play(QWidget* owner, const QString& fileName);

    // "2分05秒": whole minutes, then the seconds with two digits.
    static QString totalTimeText(int seconds);

public slots:
    void btnPlayClick();
    void btnPauseClick();
    void btnStopClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void ScrollBar1Scroll();
    void Timer1Timer();
    void AudioOut1Progress(int percent);
    void AudioOut1Done();
    void clearPicture();

    QLabel* lblTotalTime;
    QLabel* Image1;
    QPushButton* btnPlay;
    QPushButton* btnPause;
    QPushButton* btnStop;
    QScrollBar* ScrollBar1;
    QPushButton* btnClose;
    QTimer* Timer1;

    OggPlayer m_player;
    QString m_fileName;
};
