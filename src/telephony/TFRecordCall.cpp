/*
 * Records a call from a panel that stands alone or sits in a dock, and keeps one call row up to
 * date. appendRecord creates the row and sets the owner key, btnRecordClick starts the recorder
 * under that key, and btnStopClick puts file name and length into the row and writes it. A typed
 * summary goes into the row at once but is written only when a recording stops or the panel is
 * destroyed. g_current points to the one live panel.
 */
#include "telephony/TFRecordCall.h"

#include "common/ShellWindow.h"
#include "data/ColumnWidth.h"
#include "data/PickList.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "platform/Clock.h"
#include "platform/FileFinder.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"
#include "telephony/CallSummaryList.h"
#include "telephony/TFPlayOgg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the panel is destroyed, for instance along with its dock, so
// FRecordCall never returns a dangling pointer.
QPointer<TFRecordCall> g_current;

// Content of the settings file. This class looks only at whether the file exists, not at these
// lines.
const QStringList kAutoRecLines = {QStringLiteral("自动"), QStringLiteral("录音")};

} // namespace

TFRecordCall* TFRecordCall::FRecordCall() { return g_current.data(); }

TFRecordCall::TFRecordCall(QWidget* owner) : QWidget(owner)
{
    // One panel at a time: the previous one ends first, storing its recording and summary.
    delete g_current.data();
    // Set only after the old panel is gone, because its destructor clears g_current if it still
    // points to that panel.
    g_current = this;

    setObjectName(QStringLiteral("FRecordCall"));
    setWindowTitle(QStringLiteral("录音"));
    if (!owner)
        setWindowFlag(Qt::FramelessWindowHint);
    // Closing the panel destroys it, so the destructor's saving also covers a plain close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QFont panelFont(QStringList({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")}));
    panelFont.setPointSize(font().pointSize());
    setFont(panelFont);

    m_controls = RecorderControls::make(this, QStringLiteral("通话摘要"));
    chkAutoRec = new QCheckBox(QStringLiteral("无线座机自动录音"), this);
    chkAutoRec->setObjectName(QStringLiteral("chkAutoRec"));

    auto* summary = new QHBoxLayout;
    summary->addWidget(m_controls.SB_Subject);
    summary->addWidget(m_controls.cbbSubject, 1);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_controls.btnRecord);
    controls->addWidget(m_controls.lblElsTime);
    controls->addWidget(m_controls.btnStop);
    controls->addWidget(m_controls.btnPlay);
    controls->addWidget(m_controls.ProgressBar2);
    controls->addStretch();
    controls->addWidget(chkAutoRec);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(summary);
    layout->addLayout(controls);

    connect(m_controls.SB_Subject, &QToolButton::clicked, this, &TFRecordCall::SB_SubjectClick);
    connect(m_controls.btnRecord, &QPushButton::clicked, this, &TFRecordCall::btnRecordClick);
    connect(m_controls.btnStop, &QPushButton::clicked, this, &TFRecordCall::btnStopClick);
    connect(m_controls.btnPlay, &QPushButton::clicked, this, &TFRecordCall::btnPlayClick);
    // clicked, unlike toggled, is not raised by setChecked, so showing the stored state below does
    // not run the handler.
    connect(chkAutoRec, &QCheckBox::clicked, this, &TFRecordCall::chkAutoRecClick);
    connect(m_controls.Timer1, &QTimer::timeout, this, &TFRecordCall::Timer1Timer);
    connect(m_controls.cbbSubject, &QComboBox::editTextChanged, this, &TFRecordCall::cbbSubjectChange);
    // Picking the entry whose text is already shown changes no text; activated reports that choice
    // too.
    connect(m_controls.cbbSubject, &QComboBox::activated, this, &TFRecordCall::cbbSubjectChange);
    connect(&m_recorder, &CallRecorder::done, this, [this] { m_controls.btnRecord->setEnabled(true); });

    TDM_ADOConn::MyResizeForm(this);
    m_summaryChanged = false;
    chkAutoRec->setChecked(QFileInfo(autoRecFile()).isFile());
    RecorderControls::setRecordingColour(this, false);
}

TFRecordCall::~TFRecordCall()
{
    // From here on message boxes get no parent and the recorder is stopped with false, since this
    // widget is about to vanish.
    m_destroying = true;
    if (m_summaryChanged) {
        const QString error = CallSummaryList::rememberTyped(m_controls.cbbSubject);
        if (!error.isEmpty())
            MessageBox::error(nullptr, error);
        m_summaryChanged = false;
        writeRow();
    }
    // Stopping writes the row again, this time with file name and length, even if the summary was
    // written just above.
    if (m_recorder.isRecording())
        btnStopClick();
    if (g_current == this)
        g_current = nullptr;
}

bool TFRecordCall::appendRecord(const QString& sCustomId, const QString& sPostCode, const QString& sTelNo,
                                const QString& sMobileNo, const QString& sIncall, const QString& sFromTo)
{
    CallRecordRow::Values v;
    bool ok = false;
    const qint64 id = sCustomId.trimmed().toLongLong(&ok);
    // Text that is not a number gives -1, the id for no customer: " 42 " becomes 42, while an
    // empty string becomes -1.
    v.customId = ok ? id : -1;
    v.number = sIncall;
    v.kind = sFromTo;
    v.areaCode = sPostCode;
    v.landline = sTelNo;
    v.mobile = sMobileNo;
    v.start = Clock::now();
    const QString error = m_row.append(v);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("通话记录没有保存：\n") + error);
        return false;
    }
    // Set only once the row exists; after a failed append the earlier key stays.
    m_ownerKey = sIncall;
    if (ShellWindow* shell = ShellWindow::current())
        shell->statTodayTel();
    return true;
}

void TFRecordCall::dockInto(QWidget* dock)
{
    // Qt hides a widget when its parent changes, so show() is needed at the end.
    setParent(dock);
    QLayout* layout = dock->layout();
    if (!layout) {
        layout = new QVBoxLayout(dock);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(this);
    show();
}

void TFRecordCall::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Summary text that was set before the panel appeared does not count as typed by the user.
    if (!event->spontaneous())
        m_summaryChanged = false;
}

QString TFRecordCall::autoRecFile() const
{
    // Falls back to the program's own folder while there is no data module.
    const QString folder = DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
    return FileFinder::resolve(folder, QStringLiteral("fwtautorec.ini"));
}

void TFRecordCall::btnRecordClick()
{
    // Recorder, running clock and row all get this one time, so they agree. setStart replaces the
    // start that appendRecord gave the row.
    const QDateTime now = Clock::now();
    QString error;
    if (!m_recorder.start(m_ownerKey, now, &error)) {
        MessageBox::error(this, error);
        return;
    }
    m_startTime = now;
    m_controls.showStarted();
    m_row.setStart(now);
    if (isVisible())
        m_controls.btnStop->setFocus();
    RecorderControls::setRecordingColour(this, true);
}

void TFRecordCall::Timer1Timer() { m_controls.showRunning(m_recorder, m_startTime); }

void TFRecordCall::btnStopClick()
{
    if (!m_recorder.isRecording())
        return;
    // The clock is frozen before the recorder stops, so the time taken by stopping is not counted.
    // The label's text is then stored as the recording time.
    m_controls.freezeClock(m_startTime);
    const CallRecorder::Result result = m_recorder.stop(!m_destroying);
    m_controls.showStopped(!m_recorder.currentFile().isEmpty());
    m_row.setFileName(result.fileName);
    m_row.setRecordTime(m_controls.lblElsTime->text());
    writeRow();
    // The row just written already holds the summary, so the destructor need not write it again.
    m_summaryChanged = false;
    RecorderControls::setRecordingColour(this, false);
}

void TFRecordCall::btnPlayClick()
{
    if (!m_recorder.currentFile().isEmpty())
        TFPlayOgg::play(this, m_recorder.currentFile());
}

void TFRecordCall::writeRow()
{
    const QString error = m_row.write();
    // While the panel is being destroyed it cannot serve as parent of a message box.
    if (!error.isEmpty())
        MessageBox::error(m_destroying ? nullptr : this, QStringLiteral("通话记录没有保存：\n") + error);
}

void TFRecordCall::SB_SubjectClick() { PickList::editAndReload(this, PickList::Kind::TelSubject, m_controls.cbbSubject); }

// The row takes each new text at once, but only a change made while the panel is visible makes the
// destructor write it.
void TFRecordCall::cbbSubjectChange()
{
    m_row.setSummary(m_controls.cbbSubject->currentText());
    if (isVisible())
        m_summaryChanged = true;
}

// The file carries the setting to the next panel, whose constructor ticks the box if the file
// exists, while the device link, if there is one, is switched at once. A file already there is
// left as it is.
void TFRecordCall::chkAutoRecClick(bool checked)
{
    if (!isVisible())
        return;
    const QString file = autoRecFile();
    DeviceLinks* links = DeviceLinks::instance();
    if (checked) {
        QString error;
        if (!QFileInfo(file).isFile() && !TextFile::writeLines(file, kAutoRecLines, TextFile::Encoding::Local, &error))
            MessageBox::error(this, QStringLiteral("无法保存无线座机自动录音的设置：") + file + QStringLiteral("\n") + error);
        if (links)
            links->setHwRecrd(true);
    } else {
        // The link is switched off before the file is removed, so recording stops being automatic
        // even if the removal fails.
        if (links)
            links->setHwRecrd(false);
        if (QFileInfo(file).isFile() && !QFile::remove(file))
            MessageBox::error(this, QStringLiteral("无法删除无线座机自动录音的设置：") + file);
    }
}
