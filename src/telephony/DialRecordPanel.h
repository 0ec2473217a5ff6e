#pragma once
// PRecord, the recorder of a dial window: the call summary, the record, stop, play and delete
// buttons, the clock and the level bar over a call recorder. A recording goes on the window's
// current call row (file, start, duration, summary); its status lines come out as memo().
#include "telephony/CallRecorder.h"
#include "telephony/RecorderControls.h"

#include <QDateTime>
#include <QFrame>
#include <functional>

class CallRecordRow;
class QPushButton;

class DialRecordPanel : public QFrame {
    Q_OBJECT
public:
    explicit DialRecordPanel(QWidget* parent = nullptr);
    ~DialRecordPanel() override;

    // The row recordings go on (null or an unwritten row: none), and the key their files are
    // named after.
    void setRowSource(std::function<CallRecordRow*()> row) { m_row = std::move(row); }
    void setOwnerKey(const QString& key) { m_ownerKey = key; }
    // True while the call's talk time is the row's duration: a recording that stops then leaves it.
    void setKeepsDuration(std::function<bool()> keeps) { m_keepsDuration = std::move(keeps); }
    // False: a recording that stops leaves its file and length held on the row, for the window
    // to write with the rest of the call; true (the default) writes them at once.
    void setWritesRow(bool writes) { m_writesRow = writes; }

    bool isRecording() const { return m_recorder.isRecording(); }
    bool audioError() const { return m_recorder.audioError(); }
    QString audioErrorText() const { return m_recorder.audioErrorText(); }

    void enableSummary(bool on);
    // A new call has its own row: no summary yet, and the last recording is not its to delete.
    void newCall();
    // The summary was changed while the window was visible.
    bool summaryChanged() const { return m_summaryChanged; }
    void clearSummaryChanged() { m_summaryChanged = false; }
    // Adds a summary typed by hand to the pick list; empty, or the text of the error.
    QString rememberSummary();

    // The window is being destroyed: a stop waits for the encoder without letting windows run.
    void setClosing(bool closing) { m_closing = closing; }

public slots:
    void btnRecordClick();
    void btnStopClick();
    void btnPlayClick();
    void btnDeleteClick();

signals:
    void memo(const QString& line);
    void rowError(const QString& text);

private:
    void SB_SubjectClick();
    void cbbSubjectChange();
    CallRecordRow* row() const;

public:
    RecorderControls controls;
    QPushButton* btnDelete;

private:
    CallRecorder m_recorder;
    CallRecorder::Result m_last;
    std::function<CallRecordRow*()> m_row;
    std::function<bool()> m_keepsDuration;
    QString m_ownerKey;
    QDateTime m_startTime;
    bool m_summaryChanged = false;
    bool m_closing = false;
    bool m_writesRow = true;
};
