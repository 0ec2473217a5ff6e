#include "telephony/DialForm.h"

#include "common/ShellWindow.h"
#include "platform/MessageBox.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/RecorderControls.h"
#include "telephony/WifiPhoneList.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

DialForm::DialForm(DialWindow window, QWidget* owner) : QDialog(owner), m_session(new DialSession(this))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_settings = new DialSettingsGroup(window, this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMinimumHeight(Memo1->fontMetrics().height() * 6);
    PRecord = new DialRecordPanel(this);
    lblDefaultDial = new QLabel(QStringLiteral("默认拨号手机(Wifi)"), this);
    lblDefaultDial->setObjectName(QStringLiteral("lblDefaultDial"));
    lblDefaultDial->setEnabled(false);
    cbbWifiList = new QComboBox(this);
    cbbWifiList->setObjectName(QStringLiteral("cbbWifiList"));
    cbbWifiList->setEnabled(false);
    m_phones = std::make_unique<WifiPhoneList>(cbbWifiList, lblDefaultDial, m_settings,
                                               [this](const QString& line) { addMemo(line); });

    connect(m_session, &DialSession::memo, this, &DialForm::addMemo);
    connect(m_session, &DialSession::rowError, this, &DialForm::showRowError);
    PRecord->setRowSource([this] { return &m_session->row(); });
    connect(PRecord, &DialRecordPanel::memo, this, &DialForm::addMemo);
    connect(PRecord, &DialRecordPanel::rowError, this, &DialForm::showRowError);
}

DialForm::~DialForm()
{
    // A recording still running ends now, while the window it reports to is whole.
    PRecord->setClosing(true);
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    disconnect(PRecord, nullptr, this, nullptr);
    disconnect(m_session, nullptr, this, nullptr);
    m_session->unregister();
}

QStringList DialForm::memoLines() const { return Memo1->toPlainText().split(QLatin1Char('\n')); }

void DialForm::addMemo(const QString& line) { Memo1->appendPlainText(line); }

void DialForm::showRowError(const QString& text) { MessageBox::error(this, QStringLiteral("通话记录没有保存：\n") + text); }

void DialForm::noteAudioError()
{
    if (PRecord->audioError())
        addMemo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音：\n") + PRecord->audioErrorText());
}

void DialForm::pressRecord()
{
    PRecord->controls.btnRecord->setEnabled(true);
    PRecord->btnRecordClick();
}

bool DialForm::landlineOutcome(DialSession::Outcome outcome)
{
    switch (outcome) {
    case DialSession::Outcome::Dialled:
        addMemo(QStringLiteral("座机拨号指令完成。"));
        PRecord->newCall();
        if (ShellWindow* shell = ShellWindow::current())
            shell->statTodayTel();
        return true;
    case DialSession::Outcome::Failed:
        PRecord->controls.btnRecord->setEnabled(false);
        addMemo(QStringLiteral("拨号指令错误。"));
        return false;
    default:
        return false;
    }
}

bool DialForm::closeWaitsForDial()
{
    if (!m_session->commandRunning())
        return false;
    m_closeAfterDial = true;
    return true;
}

void DialForm::closeIfAsked()
{
    if (std::exchange(m_closeAfterDial, false))
        close();
}
