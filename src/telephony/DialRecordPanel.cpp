/*
 * Records a call and carries the result into the call's row. Starting stamps the row's start time,
 * stopping gives it the file name and usually the duration, and deleting empties both again. The
 * row comes from a function set by the owner, and row() gives null unless that row is appended, so
 * the handlers also work with no call at hand. Status lines leave as memo signals and failed
 * writes as rowError. newCall() is to be called for a new call, before its summary is entered.
 */
#include "telephony/DialRecordPanel.h"

#include "data/PickList.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "telephony/CallRecordRow.h"
#include "telephony/CallSummaryList.h"
#include "telephony/TFPlayOgg.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

DialRecordPanel::DialRecordPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PRecord"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    controls = RecorderControls::make(this, QStringLiteral("通话摘要："));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setAutoDefault(false);
    // Nothing to record, play or sum up before the first call.
    for (QPushButton* b : {controls.btnRecord, btnDelete})
        b->setEnabled(false);
    // btnRecordClick() turns the summary on once a recording has really started.
    enableSummary(false);

    auto* summary = new QHBoxLayout;
    summary->addWidget(controls.SB_Subject);
    summary->addWidget(controls.cbbSubject, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(controls.btnRecord);
    buttons->addWidget(controls.lblElsTime);
    buttons->addWidget(controls.btnStop);
    buttons->addWidget(controls.btnPlay);
    buttons->addWidget(btnDelete);
    buttons->addWidget(controls.ProgressBar2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(summary);
    layout->addLayout(buttons);

    connect(controls.SB_Subject, &QToolButton::clicked, this, &DialRecordPanel::SB_SubjectClick);
    connect(controls.btnRecord, &QPushButton::clicked, this, &DialRecordPanel::btnRecordClick);
    connect(controls.btnStop, &QPushButton::clicked, this, &DialRecordPanel::btnStopClick);
    connect(controls.btnPlay, &QPushButton::clicked, this, &DialRecordPanel::btnPlayClick);
    connect(btnDelete, &QPushButton::clicked, this, &DialRecordPanel::btnDeleteClick);
    // The start time is read at each tick, so the same connection serves every later recording.
    connect(controls.Timer1, &QTimer::timeout, this, [this] { controls.showRunning(m_recorder, m_startTime); });
    // Typing and picking arrive through different signals. When a pick raises both, the handler
    // just stores the same text twice.
    connect(controls.cbbSubject, &QComboBox::editTextChanged, this, &DialRecordPanel::cbbSubjectChange);
    connect(controls.cbbSubject, &QComboBox::activated, this, &DialRecordPanel::cbbSubjectChange);
    connect(&m_recorder, &CallRecorder::done, this, [this] { controls.btnRecord->setEnabled(true); });
    RecorderControls::setRecordingColour(this, false);
}

DialRecordPanel::~DialRecordPanel()
{
    // Set first, because btnStopClick() passes it on to the recorder. If the owner has already
    // stopped the recording, nothing is left to do here.
    m_closing = true;
    if (m_recorder.isRecording())
        btnStopClick();
}

// Null when no source is set, when the source has no row, or when its row is not appended yet;
// callers must test for it.
CallRecordRow* DialRecordPanel::row() const
{
    CallRecordRow* r = m_row ? m_row() : nullptr;
    return r && r->isAppended() ? r : nullptr;
}

void DialRecordPanel::enableSummary(bool on)
{
    controls.SB_Subject->setEnabled(on);
    controls.cbbSubject->setEnabled(on);
}

void DialRecordPanel::newCall()
{
    // Without the blocker, emptying the box would run cbbSubjectChange() and wipe the summary of
    // the row that row() returns.
    const QSignalBlocker quiet(controls.cbbSubject);
    controls.cbbSubject->setCurrentIndex(-1);
    controls.cbbSubject->setEditText(QString());
    btnDelete->setEnabled(false);
}

QString DialRecordPanel::rememberSummary() { return CallSummaryList::rememberTyped(controls.cbbSubject); }

void DialRecordPanel::btnRecordClick()
{
    // A recording still running is finished first, so its file and duration reach the row before
    // the new start time does.
    if (m_recorder.isRecording())
        btnStopClick();
    // Only a warning: the start is still tried, and its own result decides.
    if (m_recorder.audioError())
        emit memo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音。"));
    // One reading of the clock serves the recorder, the running display and the row, so the three
    // agree.
    const QDateTime now = Clock::now();
    QString error;
    // On failure the panel returns before its start time, controls and row are touched.
    if (!m_recorder.start(m_ownerKey, now, &error)) {
        MessageBox::error(this, error);
        return;
    }
    m_startTime = now;
    controls.showStarted();
    // Off while recording; btnStopClick() enables it again.
    btnDelete->setEnabled(false);
    if (CallRecordRow* r = row())
        r->setStart(now);
    if (isVisible())
        controls.btnStop->setFocus();
    emit memo(QStringLiteral("正在录音......"));
    RecorderControls::setRecordingColour(this, true);
    enableSummary(true);
}

void DialRecordPanel::btnStopClick()
{
    // Makes the call harmless when nothing is being recorded.
    if (!m_recorder.isRecording())
        return;
    // The clock label is settled before the recorder stops, because its text is stored below as
    // the record time.
    controls.freezeClock(m_startTime);
    if (m_recorder.audioError())
        emit memo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音。"));
    m_last = m_recorder.stop(!m_closing);
    // With an audio error the sound card line has already been sent, so the problem text is left
    // out to avoid two messages for one stop.
    if (!m_last.problem.isEmpty() && !m_recorder.audioError())
        emit memo(m_last.problem);
    // Playing is offered only when the recorder has a file to play.
    controls.showStopped(!m_recorder.currentFile().isEmpty());
    btnDelete->setEnabled(true);
    if (CallRecordRow* r = row()) {
        r->setFileName(m_last.fileName);
        // A call whose talk time is known keeps it as its duration; the recording is only a part.
        if (!(m_keepsDuration && m_keepsDuration()))
            r->setRecordTime(controls.lblElsTime->text());
        // When the panel is not to write, the row is changed in memory only and saving it is up to
        // the owner. A failed write is reported, yet the panel still finishes its switch to the
        // stopped state.
        if (m_writesRow) {
            const QString error = r->write();
            if (!error.isEmpty())
                emit rowError(error);
        }
    }
    // From here on the mark stands for summary edits made after this recording ended.
    m_summaryChanged = false;
    emit memo(QStringLiteral("录音完成。"));
    RecorderControls::setRecordingColour(this, false);
}

void DialRecordPanel::btnPlayClick()
{
    if (!m_recorder.currentFile().isEmpty())
        TFPlayOgg::play(this, m_recorder.currentFile());
}

void DialRecordPanel::btnDeleteClick()
{
    // The row is written before the buttons change. If the write fails, btnDelete stays enabled
    // and the user can try again.
    if (CallRecordRow* r = row()) {
        r->setFileName(QString());
        r->setRecordTime(QString());
        const QString error = r->write();
        if (!error.isEmpty()) {
            emit rowError(error);
            return;
        }
    }
    btnDelete->setEnabled(false);
    controls.btnPlay->setEnabled(false);
    // The files stay, as they always did; whoever removes a recording from the call log must not
    // believe it gone from the disk.
    QStringList kept;
    // The two paths may be equal or empty; each real path is listed once, so the same file under
    // both names gives one line.
    for (const QString& file : {m_last.recordedFile, m_last.fileName}) {
        const QString shown = QDir::toNativeSeparators(file);
        if (!shown.isEmpty() && !kept.contains(shown))
            kept << shown;
    }
    if (!kept.isEmpty())
        MessageBox::information(this, QStringLiteral("录音已从通话记录中删除，录音文件仍保存在：\n") + kept.join(QLatin1Char('\n')));
}

void DialRecordPanel::SB_SubjectClick() { PickList::editAndReload(this, PickList::Kind::TelSubject, controls.cbbSubject); }

void DialRecordPanel::cbbSubjectChange()
{
    // Changes the row in memory only; nothing is written here.
    if (CallRecordRow* r = row())
        r->setSummary(controls.cbbSubject->currentText());
    // Text set while the window is not shown, such as when it is being filled, does not count as a
    // change by the user.
    if (window()->isVisible())
        m_summaryChanged = true;
}
