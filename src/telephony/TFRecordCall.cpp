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
QPointer<TFRecordCall> g_current;

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QStringList kAutoRecLines = {QStringLiteral("自动"), QStringLiteral("录音")};

} // namespace

TFRecordCall* TFRecordCall::FRecordCall() { return g_current.data(); }

TFRecordCall::TFRecordCall(QWidget* owner) : QWidget(owner)
{
    // One panel at a time: the previous one ends first, storing its recording and summary.
    delete g_current.data();
    g_current = this;

    setObjectName(QStringLiteral("FRecordCall"));
    setWindowTitle(QStringLiteral("录音"));
    if (!owner)
        setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QFont panelFont(QStringList({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")}));
    panelFont.setPointSize(font().pointSize());
    setFont(panelFont);

    SB_Subject = new QToolButton(this);
    SB_Subject->setObjectName(QStringLiteral("SB_Subject"));
    SB_Subject->setText(QStringLiteral("通话摘要"));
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
    btnStop->setEnabled(false);
    btnPlay = new QPushButton(QStringLiteral("播放"), this);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    btnPlay->setEnabled(false);
    chkAutoRec = new QCheckBox(QStringLiteral("无线座机自动录音"), this);
    chkAutoRec->setObjectName(QStringLiteral("chkAutoRec"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, int(LevelMeter::kTop));
    ProgressBar2->setTextVisible(false);
    ProgressBar2->setFixedWidth(90);
    ProgressBar2->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    // The panel sits in the customer form, where Enter belongs to the form's own buttons.
    for (QPushButton* b : {btnRecord, btnStop, btnPlay})
        b->setAutoDefault(false);

    auto* summary = new QHBoxLayout;
    summary->addWidget(SB_Subject);
    summary->addWidget(cbbSubject, 1);
    auto* controls = new QHBoxLayout;
    controls->addWidget(btnRecord);
    controls->addWidget(lblElsTime);
    controls->addWidget(btnStop);
    controls->addWidget(btnPlay);
    controls->addWidget(ProgressBar2);
    controls->addStretch();
    controls->addWidget(chkAutoRec);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(summary);
    layout->addLayout(controls);

    connect(SB_Subject, &QToolButton::clicked, this, &TFRecordCall::SB_SubjectClick);
    connect(btnRecord, &QPushButton::clicked, this, &TFRecordCall::btnRecordClick);
    connect(btnStop, &QPushButton::clicked, this, &TFRecordCall::btnStopClick);
    connect(btnPlay, &QPushButton::clicked, this, &TFRecordCall::btnPlayClick);
    connect(chkAutoRec, &QCheckBox::clicked, this, &TFRecordCall::chkAutoRecClick);
    connect(Timer1, &QTimer::timeout, this, &TFRecordCall::Timer1Timer);
    connect(cbbSubject, &QComboBox::editTextChanged, this, &TFRecordCall::cbbSubjectChange);
    connect(cbbSubject, &QComboBox::activated, this, &TFRecordCall::cbbSubjectChange);
    connect(&m_recorder, &CallRecorder::done, this, [this] { btnRecord->setEnabled(true); });

    TDM_ADOConn::MyResizeForm(this);
    ColumnWidth::limit(cbbSubject, QStringLiteral("S_TelRecord"), QStringLiteral("userDefField6"));
    {
        const QSignalBlocker quiet(cbbSubject);
        CallSummaryList::load(cbbSubject);
        cbbSubject->setCurrentIndex(-1);
        cbbSubject->setEditText(QString());
    }
    m_summaryChanged = false;
    chkAutoRec->setChecked(QFileInfo(autoRecFile()).isFile());
    setRecordingColour(false);
}

TFRecordCall::~TFRecordCall()
{
    m_destroying = true;
    if (m_summaryChanged) {
        const QString error = CallSummaryList::rememberTyped(cbbSubject);
        if (!error.isEmpty())
            MessageBox::error(nullptr, error);
        m_summaryChanged = false;
        writeRow();
    }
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
    m_ownerKey = sIncall;
    if (ShellWindow* shell = ShellWindow::current())
        shell->statTodayTel();
    return true;
}

void TFRecordCall::dockInto(QWidget* dock)
{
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
    if (!event->spontaneous())
        m_summaryChanged = false;
}

void TFRecordCall::setRecordingColour(bool recording)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, recording ? kSkyBlue : QPalette().color(QPalette::Button));
    setPalette(pal);
}

QString TFRecordCall::autoRecFile() const
{
    const QString folder = DM_ADOConn ? DM_ADOConn->getApplicationPath() : QCoreApplication::applicationDirPath();
    return FileFinder::resolve(folder, QStringLiteral("fwtautorec.ini"));
}

void TFRecordCall::btnRecordClick()
{
    const QDateTime now = Clock::now();
    QString error;
    if (!m_recorder.start(m_ownerKey, now, &error)) {
        MessageBox::error(this, error);
        return;
    }
    btnRecord->setEnabled(false);
    btnPlay->setEnabled(false);
    btnStop->setEnabled(true);
    m_startTime = now;
    lblElsTime->setText(CallRecorder::clockText(0));
    Timer1->start();
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    m_row.setStart(now);
    if (isVisible())
        btnStop->setFocus();
    setRecordingColour(true);
}

void TFRecordCall::Timer1Timer()
{
    ProgressBar2->setValue(int(std::lround(m_recorder.levels()[0])));
    lblElsTime->setText(CallRecorder::clockText(m_startTime.msecsTo(Clock::now())));
}

void TFRecordCall::btnStopClick()
{
    if (!m_recorder.isRecording())
        return;
    ProgressBar2->hide();
    lblElsTime->setText(CallRecorder::clockText(m_startTime.msecsTo(Clock::now())));
    const CallRecorder::Result result = m_recorder.stop(!m_destroying);
    btnRecord->setEnabled(true);
    btnPlay->setEnabled(!m_recorder.currentFile().isEmpty());
    btnStop->setEnabled(false);
    Timer1->stop();
    m_row.setFileName(result.fileName);
    m_row.setRecordTime(lblElsTime->text());
    writeRow();
    m_summaryChanged = false;
    setRecordingColour(false);
}

void TFRecordCall::btnPlayClick()
{
    if (!m_recorder.currentFile().isEmpty())
        TFPlayOgg::play(this, m_recorder.currentFile());
}

void TFRecordCall::writeRow()
{
    const QString error = m_row.write();
    if (!error.isEmpty())
        MessageBox::error(m_destroying ? nullptr : this, QStringLiteral("通话记录没有保存：\n") + error);
}

void TFRecordCall::SB_SubjectClick() { PickList::editAndReload(this, PickList::Kind::TelSubject, cbbSubject); }

void TFRecordCall::cbbSubjectChange()
{
    m_row.setSummary(cbbSubject->currentText());
    if (isVisible())
        m_summaryChanged = true;
}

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
        if (links)
            links->setHwRecrd(false);
        if (QFileInfo(file).isFile() && !QFile::remove(file))
            MessageBox::error(this, QStringLiteral("无法删除无线座机自动录音的设置：") + file);
    }
}
