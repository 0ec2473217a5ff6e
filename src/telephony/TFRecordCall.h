#pragma once
// "录音": the borderless recording panel of an incoming call. The incoming-call handling or the
// customer search creates it with the customer form as owner, calls appendRecord (which writes
// the call row) and docks it into the form's tbwinRec; the form presses btnRecord and btnStop on
// the handset and call-state messages. One panel exists at a time (FRecordCall()): a new one
// frees the previous, whose end stops a running recording and writes the summary.
#include "telephony/CallRecordRow.h"
#include "telephony/CallRecorder.h"
#include "telephony/RecorderControls.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

class TFRecordCall : public QWidget {
    Q_OBJECT
public:
    explicit TFRecordCall(QWidget* owner = nullptr);
    ~TFRecordCall() override;

    // The current panel, null when none.
    static TFRecordCall* FRecordCall();

    // Writes the call's row at once (CustomId, userDefField3/4/5, userDefField1 = the number
    // received, userDefField2 = the kind, userDefField10 = now) and keeps the number as the owner
    // key of the recording; recounts today's calls. False when the row could not be written (the
    // error has been shown).
    bool appendRecord(const QString& sCustomId, const QString& sPostCode, const QString& sTelNo,
                      const QString& sMobileNo, const QString& sIncall, const QString& sFromTo);
    qint64 currentCallId() const { return m_row.id(); }

    // Puts the panel into a dock, filling it, and shows it.
    void dockInto(QWidget* dock);

    bool isRecording() const { return m_recorder.isRecording(); }

public slots:
    void btnRecordClick();
    void btnStopClick();
    void btnPlayClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void SB_SubjectClick();
    void chkAutoRecClick(bool checked);
    void cbbSubjectChange();
    void writeRow();
    QString autoRecFile() const;

    RecorderControls m_controls;
    QCheckBox* chkAutoRec;

    CallRecorder m_recorder;
    CallRecordRow m_row;
    QString m_ownerKey;
    QDateTime m_startTime;
    bool m_summaryChanged = false;
    bool m_destroying = false;
};
