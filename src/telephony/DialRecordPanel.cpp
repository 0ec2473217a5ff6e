#include "telephony/DialRecordPanel.h"

#include "data/ColumnWidth.h"
#include "data/PickList.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "telephony/CallRecordRow.h"
#include "telephony/CallSummaryList.h"
#include "telephony/TFPlayOgg.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
} // namespace

DialRecordPanel::DialRecordPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PRecord"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    SB_Subject = new QToolButton(this);
    SB_Subject->setObjectName(QStringLiteral("SB_Subject"));
    SB_Subject->setText(QStringLiteral("通话摘要："));
    SB_Subject->setToolTip(QStringLiteral("点击这里进行维护"));
    SB_Subject->setAutoRaise(true);
    cbbSubject = new QComboBox(this);
    cbbSubject->setObjectName(QStringLiteral("cbbSubject"));
    cbbSubject->setEditable(true);
    cbbSubject->setInsertPolicy(QComboBox::NoInsert);
    cbbSubject->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnRecord = new QPushButton(QStringLiteral("开始录音"), this);
    btnRecord->setObjectName(QStringLiteral("btnRecord"));
    lblElsTime = new QLabel(QStringLiteral("0:00:00"), this);
    lblElsTime->setObjectName(QStringLiteral("lblElsTime"));
    lblElsTime->setAlignment(Qt::AlignCenter);
    lblElsTime->setAutoFillBackground(true);
    QPalette clock = lblElsTime->palette();
    clock.setColor(QPalette::Window, Qt::black);
    clock.setColor(QPalette::WindowText, QColor(0x00, 0xFF, 0x00));
    lblElsTime->setPalette(clock);
    lblElsTime->setMinimumWidth(lblElsTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16);
    btnStop = new QPushButton(QStringLiteral("停止"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnPlay = new QPushButton(QStringLiteral("播放"), this);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, int(LevelMeter::kTop));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedWidth(90);
    ProgressBar2->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    for (QPushButton* b : {btnRecord, btnStop, btnPlay, btnDelete}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
    }
    SB_Subject->setEnabled(false);
    cbbSubject->setEnabled(false);

    auto* summary = new QHBoxLayout;
    summary->addWidget(SB_Subject);
    summary->addWidget(cbbSubject, 1);
    auto* controls = new QHBoxLayout;
    controls->addWidget(btnRecord);
    controls->addWidget(lblElsTime);
    controls->addWidget(btnStop);
    controls->addWidget(btnPlay);
    controls->addWidget(btnDelete);
    controls->addWidget(ProgressBar2);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(summary);
    layout->addLayout(controls);

    connect(SB_Subject, &QToolButton::clicked, this, &DialRecordPanel::SB_SubjectClick);
    connect(btnRecord, &QPushButton::clicked, this, &DialRecordPanel::btnRecordClick);
    connect(btnStop, &QPushButton::clicked, this, &DialRecordPanel::btnStopClick);
    connect(btnPlay, &QPushButton::clicked, this, &DialRecordPanel::btnPlayClick);
    connect(btnDelete, &QPushButton::clicked, this, &DialRecordPanel::btnDeleteClick);
    connect(Timer1, &QTimer::timeout, this, &DialRecordPanel::Timer1Timer);
    connect(cbbSubject, &QComboBox::editTextChanged, this, &DialRecordPanel::cbbSubjectChange);
    connect(cbbSubject, &QComboBox::activated, this, &DialRecordPanel::cbbSubjectChange);
    connect(&m_recorder, &CallRecorder::done, this, [this] { btnRecord->setEnabled(true); });

    ColumnWidth::limit(cbbSubject, QStringLiteral("S_TelRecord"), QStringLiteral("userDefField6"));
    {
        const QSignalBlocker quiet(cbbSubject);
        CallSummaryList::load(cbbSubject);
        cbbSubject->setCurrentIndex(-1);
        cbbSubject->setEditText(QString());
    }
    setRecordingColour(false);
}

DialRecordPanel::~DialRecordPanel()
{
    m_closing = true;
    if (m_recorder.isRecording())
        btnStopClick();
}

CallRecordRow* DialRecordPanel::row() const
{
    CallRecordRow* r = m_row ? m_row() : nullptr;
    return r && r->isAppended() ? r : nullptr;
}

void DialRecordPanel::setRecordingColour(bool recording)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, recording ? kSkyBlue : QPalette().color(QPalette::Button));
    setPalette(pal);
}

void DialRecordPanel::enableSummary(bool on)
{
    SB_Subject->setEnabled(on);
    cbbSubject->setEnabled(on);
}

void DialRecordPanel::newCall()
{
    const QSignalBlocker quiet(cbbSubject);
    cbbSubject->setCurrentIndex(-1);
    cbbSubject->setEditText(QString());
    btnDelete->setEnabled(false);
}

QString DialRecordPanel::rememberSummary() { return CallSummaryList::rememberTyped(cbbSubject); }

void DialRecordPanel::btnRecordClick()
{
    if (m_recorder.isRecording())
        btnStopClick();
    if (m_recorder.audioError())
        emit memo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音。"));
    const QDateTime now = Clock::now();
    QString error;
    if (!m_recorder.start(m_ownerKey, now, &error)) {
        MessageBox::error(this, error);
        return;
    }
    btnRecord->setEnabled(false);
    btnPlay->setEnabled(false);
    btnDelete->setEnabled(false);
    btnStop->setEnabled(true);
    m_startTime = now;
    lblElsTime->setText(CallRecorder::clockText(0));
    Timer1->start();
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    if (CallRecordRow* r = row())
        r->setStart(now);
    if (isVisible())
        btnStop->setFocus();
    emit memo(QStringLiteral("正在录音......"));
    setRecordingColour(true);
    enableSummary(true);
}

void DialRecordPanel::Timer1Timer()
{
    ProgressBar2->setValue(int(std::lround(m_recorder.levels()[0])));
    lblElsTime->setText(CallRecorder::clockText(m_startTime.msecsTo(Clock::now())));
}

void DialRecordPanel::btnStopClick()
{
    if (!m_recorder.isRecording())
        return;
    ProgressBar2->hide();
    lblElsTime->setText(CallRecorder::clockText(m_startTime.msecsTo(Clock::now())));
    if (m_recorder.audioError())
        emit memo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音。"));
    m_last = m_recorder.stop(!m_closing);
    if (!m_last.problem.isEmpty() && !m_recorder.audioError())
        emit memo(m_last.problem);
    btnRecord->setEnabled(true);
    btnPlay->setEnabled(!m_recorder.currentFile().isEmpty());
    btnStop->setEnabled(false);
    btnDelete->setEnabled(true);
    Timer1->stop();
    if (CallRecordRow* r = row()) {
        r->setFileName(m_last.fileName);
        // A call whose talk time is known keeps it as its duration; the recording is only a part.
        if (!(m_keepsDuration && m_keepsDuration()))
            r->setRecordTime(lblElsTime->text());
        const QString error = r->write();
        if (!error.isEmpty())
            emit rowError(error);
    }
    m_summaryChanged = false;
    emit memo(QStringLiteral("录音完成。"));
    setRecordingColour(false);
}

void DialRecordPanel::btnPlayClick()
{
    if (!m_recorder.currentFile().isEmpty())
        TFPlayOgg::play(this, m_recorder.currentFile());
}

void DialRecordPanel::btnDeleteClick()
{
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
    btnPlay->setEnabled(false);
    // The files stay, as they always did; whoever removes a recording from the call log must not
    // believe it gone from the disk.
    QStringList kept;
    for (const QString& file : {m_last.recordedFile, m_last.fileName}) {
        const QString shown = QDir::toNativeSeparators(file);
        if (!shown.isEmpty() && !kept.contains(shown))
            kept << shown;
    }
    if (!kept.isEmpty())
        MessageBox::information(this, QStringLiteral("录音已从通话记录中删除，录音文件仍保存在：\n") + kept.join(QLatin1Char('\n')));
}

void DialRecordPanel::SB_SubjectClick() { PickList::editAndReload(this, PickList::Kind::TelSubject, cbbSubject); }

void DialRecordPanel::cbbSubjectChange()
{
    if (CallRecordRow* r = row())
        r->setSummary(cbbSubject->currentText());
    if (window()->isVisible())
        m_summaryChanged = true;
}
