#pragma once
// The controls of every call recorder (the recording panel of an incoming call and the dial
// windows' PRecord): the summary button and box over TelSubject.ini, record, stop and play, the
// clock (lime on black) and the level bar, and the 100 ms timer that drives both while a
// recording runs. Made here once, so that every recorder looks and counts alike.
#include <QDateTime>

class CallRecorder;
class QColor;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

struct RecorderControls {
    QToolButton* SB_Subject = nullptr;
    QComboBox* cbbSubject = nullptr;
    QPushButton* btnRecord = nullptr;
    QLabel* lblElsTime = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnPlay = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QTimer* Timer1 = nullptr;

    // The controls as children of owner; stop and play disabled, the level bar hidden, the
    // summary list loaded with nothing chosen.
    static RecorderControls make(QWidget* owner, const QString& subjectCaption);

    // A recording started at that moment: the buttons, the clock at zero, the bar and the timer.
    void showStarted();
    // Each tick of Timer1: the level and the time since start.
    void showRunning(const CallRecorder& recorder, const QDateTime& start);
    // The recording is stopping: the bar goes, the clock shows its whole length.
    void freezeClock(const QDateTime& start);
    // The recording stopped.
    void showStopped(bool canPlay);

    // The panel sky blue while it records.
    static void setRecordingColour(QWidget* panel, bool recording);
};
