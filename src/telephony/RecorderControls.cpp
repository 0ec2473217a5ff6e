/*
 * Builds the widgets of a recorder and switches their look as a recording starts, runs and ends.
 * The struct holds plain pointers to children of owner, so its copies address the same widgets and
 * are usable only while those live. One recording goes through showStarted, showRunning on the
 * ticks, freezeClock and showStopped. No signal is connected here: the user of the struct wires
 * the buttons and Timer1 and keeps the start time that it passes in.
 */
#include "telephony/RecorderControls.h"

#include "data/ColumnWidth.h"
#include "platform/Clock.h"
#include "telephony/CallRecorder.h"
#include "telephony/CallSummaryList.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <cmath>

RecorderControls RecorderControls::make(QWidget* owner, const QString& subjectCaption)
{
    RecorderControls c;
    c.SB_Subject = new QToolButton(owner);
    c.SB_Subject->setObjectName(QStringLiteral("SB_Subject"));
    c.SB_Subject->setText(subjectCaption);
    c.SB_Subject->setToolTip(QStringLiteral("点击这里进行维护"));
    c.SB_Subject->setAutoRaise(true);
    c.cbbSubject = new QComboBox(owner);
    c.cbbSubject->setObjectName(QStringLiteral("cbbSubject"));
    c.cbbSubject->setEditable(true);
    c.cbbSubject->setInsertPolicy(QComboBox::NoInsert);
    c.cbbSubject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c.btnRecord = new QPushButton(QStringLiteral("开始录音"), owner);
    c.btnRecord->setObjectName(QStringLiteral("btnRecord"));
    c.lblElsTime = new QLabel(QStringLiteral("0:00:00"), owner);
    c.lblElsTime->setObjectName(QStringLiteral("lblElsTime"));
    c.lblElsTime->setAlignment(Qt::AlignCenter);
    c.lblElsTime->setAutoFillBackground(true);
    QPalette clock = c.lblElsTime->palette();
    clock.setColor(QPalette::Window, Qt::black);
    clock.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    c.lblElsTime->setPalette(clock);
    // Measured with two hour digits although the clock starts at 0:00:00, so the label needs no
    // more room once a recording reaches ten hours.
    c.lblElsTime->setMinimumWidth(c.lblElsTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);
    c.btnStop = new QPushButton(QStringLiteral("停止"), owner);
    c.btnStop->setObjectName(QStringLiteral("btnStop"));
    c.btnStop->setEnabled(false);
    c.btnPlay = new QPushButton(QStringLiteral("播放"), owner);
    c.btnPlay->setObjectName(QStringLiteral("btnPlay"));
    c.btnPlay->setEnabled(false);
    c.ProgressBar2 = new QProgressBar(owner);
    c.ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    c.ProgressBar2->setRange(0, int(LevelMeter::kTop));
    c.ProgressBar2->setTextVisible(false);
    c.ProgressBar2->setFixedWidth(90);
    c.ProgressBar2->hide();
    c.Timer1 = new QTimer(owner);
    c.Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the interval is set here; the timer runs from showStarted until showStopped.
    c.Timer1->setInterval(100);
    // Recorders sit in forms whose Enter belongs to the forms' own buttons.
    for (QPushButton* b : {c.btnRecord, c.btnStop, c.btnPlay})
        b->setAutoDefault(false);

    ColumnWidth::limit(c.cbbSubject, QStringLiteral("S_TelRecord"), QStringLiteral("userDefField6"));
    // Blocks the box's signals until make returns, so that filling and clearing it does not look
    // like a choice by the user.
    const QSignalBlocker quiet(c.cbbSubject);
    CallSummaryList::load(c.cbbSubject);
    // A combo box selects its first entry when an empty list is filled; index -1 and the empty
    // edit text undo that.
    c.cbbSubject->setCurrentIndex(-1);
    c.cbbSubject->setEditText(QString());
    return c;
}

void RecorderControls::showStarted()
{
    btnRecord->setEnabled(false);
    btnPlay->setEnabled(false);
    btnStop->setEnabled(true);
    lblElsTime->setText(CallRecorder::clockText(0));
    Timer1->start();
    ProgressBar2->setValue(0);
    ProgressBar2->show();
}

void RecorderControls::showRunning(const CallRecorder& recorder, const QDateTime& start)
{
    ProgressBar2->setValue(int(std::lround(recorder.levels()[0])));
    // The time is the difference from start, not a count of ticks, so late or skipped ticks cause
    // no drift.
    lblElsTime->setText(CallRecorder::clockText(start.msecsTo(Clock::now())));
}

void RecorderControls::freezeClock(const QDateTime& start)
{
    // The buttons and Timer1 stay as they are here; showStopped changes them.
    ProgressBar2->hide();
    lblElsTime->setText(CallRecorder::clockText(start.msecsTo(Clock::now())));
}

void RecorderControls::showStopped(bool canPlay)
{
    btnRecord->setEnabled(true);
    btnPlay->setEnabled(canPlay);
    btnStop->setEnabled(false);
    Timer1->stop();
}

void RecorderControls::setRecordingColour(QWidget* panel, bool recording)
{
    static const QColor skyBlue(0xA6, 0xCA, 0xF0);
    QPalette pal = panel->palette();
    // The idle colour is the Button colour of the default palette, not whatever colour the panel
    // had before it recorded.
    pal.setColor(QPalette::Window, recording ? skyBlue : QPalette().color(QPalette::Button));
    panel->setPalette(pal);
}
