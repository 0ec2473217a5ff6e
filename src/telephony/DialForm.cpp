/*
 * Builds the controls that the dial windows share and wires them together. The session supplies
 * the call row, the recorder panel works on that row, and both report through signals that end in
 * Memo1 or an error box. A derived window places the dial rows with addDialRows(), may hook up a
 * handset with takeHandset(), and passes each landline result to landlineOutcome(). Closing during
 * a running dial command is put off by closeWaitsForDial() and made good by closeIfAsked().
 */
#include "telephony/DialForm.h"

#include "common/CommandRegistry.h"
#include "common/ShellWindow.h"
#include "platform/MessageBox.h"
#include "telephony/DialKeyFilter.h"
#include "telephony/DialRecordPanel.h"
#include "telephony/DialSettingsGroup.h"
#include "telephony/LandlineHandset.h"
#include "telephony/RecorderControls.h"
#include "telephony/WifiPhoneList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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
    // The phone list is handed the combo box, the label and the settings group, so all three have
    // to exist by now.
    m_phones = std::make_unique<WifiPhoneList>(cbbWifiList, lblDefaultDial, m_settings,
                                               [this](const QString& line) { addMemo(line); });

    connect(m_session, &DialSession::memo, this, &DialForm::addMemo);
    connect(m_session, &DialSession::rowError, this, &DialForm::showRowError);
    // The panel gets a function, not a pointer to one row, so it asks the session for its row each
    // time it needs it.
    PRecord->setRowSource([this] { return &m_session->row(); });
    connect(PRecord, &DialRecordPanel::memo, this, &DialForm::addMemo);
    connect(PRecord, &DialRecordPanel::rowError, this, &DialForm::showRowError);
}

DialForm::~DialForm()
{
    // A recording still running ends now, while the window it reports to is whole.
    PRecord->setClosing(true);
    // The recording cannot be left to the panel's own destructor: that runs while child objects
    // are being deleted, when the session that holds the call row may already be gone.
    if (PRecord->isRecording())
        PRecord->btnStopClick();
    // Both senders are children and outlive this destructor's body. Cutting their signals keeps a
    // late one from reaching a window that is already partly destroyed.
    disconnect(PRecord, nullptr, this, nullptr);
    disconnect(m_session, nullptr, this, nullptr);
    m_session->unregister();
}

// Takes three grid rows, from row to row + 2. The phone label and combo box come from the
// constructor and exist once per window, so a second call would move them out of the first group.
DialForm::DialRows DialForm::addDialRows(QWidget* group, QGridLayout* grid, int row)
{
    DialRows r;
    r.edtDialTel = new QLineEdit(group);
    r.edtDialTel->setObjectName(QStringLiteral("edtDialTel"));
    r.edtDialMobile = new QLineEdit(group);
    r.edtDialMobile->setObjectName(QStringLiteral("edtDialMobile"));
    DialKeyFilter::install(r.edtDialTel, DialKeyFilter::dialKeys());
    DialKeyFilter::install(r.edtDialMobile, DialKeyFilter::dialKeys());
    r.btnDialTel = button("btnDialTel", QStringLiteral("座机拨打"), group);
    r.btnDialMobile = button("btnDialMobile", QStringLiteral("手机拨打(&D)"), group);
    r.btnOffHook = button("btnOffHook", QStringLiteral("挂机(&Z)"), group);
    r.btnOffHook->setEnabled(false);
    grid->addWidget(new QLabel(QStringLiteral("座机拨号："), group), row, 0);
    grid->addWidget(r.edtDialTel, row, 1);
    grid->addWidget(r.btnDialTel, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("手机拨号："), group), row + 1, 0);
    grid->addWidget(r.edtDialMobile, row + 1, 1);
    grid->addWidget(r.btnDialMobile, row + 1, 2);
    grid->addWidget(lblDefaultDial, row + 2, 0);
    grid->addWidget(cbbWifiList, row + 2, 1);
    grid->addWidget(r.btnOffHook, row + 2, 2);
    grid->setColumnStretch(1, 1);
    return r;
}

QPushButton* DialForm::button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit would
    // then press one.
    b->setAutoDefault(false);
    return b;
}

QLabel* DialForm::valueLabel(const char* name, QWidget* parent, int minimumWidth)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(minimumWidth);
    return l;
}

// Until this is called m_handset is null and event() passes everything on to QDialog. The putDown
// callback checks for a running recording, so hanging up without one does nothing.
void DialForm::takeHandset(QPushButton* btnDialTel, std::function<void()> pressDial)
{
    m_handset = std::make_unique<LandlineHandset>(*m_session, btnDialTel);
    m_handset->pressDial = std::move(pressDial);
    m_handset->putDown = [this] {
        if (PRecord->isRecording())
            PRecord->btnStopClick();
    };
}

// The handset gets the first look; only events it does not take reach QDialog.
bool DialForm::event(QEvent* e)
{
    // The handset messages, in a window that dials landlines.
    return (m_handset && m_handset->handle(e)) || QDialog::event(e);
}

QStringList DialForm::memoLines() const { return Memo1->toPlainText().split(QLatin1Char('\n')); }

void DialForm::addMemo(const QString& line) { Memo1->appendPlainText(line); }

void DialForm::showRowError(const QString& text) { MessageBox::error(this, QStringLiteral("通话记录没有保存：\n") + text); }

void DialForm::noteAudioError()
{
    if (PRecord->audioError())
        addMemo(QStringLiteral("声卡驱动没有正确安装，座机将无法录音：\n") + PRecord->audioErrorText());
}

// The record button starts out disabled, and a failed landline dial disables it again, so it is
// enabled before the click handler is called directly.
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
        // Clears the previous call's summary from the panel before anything is noted for this one.
        PRecord->newCall();
        // The shell window may be absent; its call statistics are then simply not refreshed.
        if (ShellWindow* shell = ShellWindow::current())
            shell->statTodayTel();
        return true;
    case DialSession::Outcome::Failed:
        // A failed dial leaves no call to record.
        PRecord->controls.btnRecord->setEnabled(false);
        addMemo(QStringLiteral("拨号指令错误。"));
        return false;
    // Other outcomes add no line here and count as not dialled.
    default:
        return false;
    }
}

// False means that no command is running and the caller can close at once. Otherwise the wish is
// remembered, and the caller has to keep the window open until closeIfAsked().
bool DialForm::closeWaitsForDial()
{
    if (!m_session->commandRunning())
        return false;
    m_closeAfterDial = true;
    return true;
}

void DialForm::closeIfAsked()
{
    // The flag is cleared before close() runs, so a close that is refused, or that leads back
    // here, is not repeated after the next dial.
    if (std::exchange(m_closeAfterDial, false))
        close();
}

// A failure is shown but not returned, so it does not hold up the caller.
void DialForm::saveSettings()
{
    QString error;
    if (!m_settings->saveIfChanged(&error))
        MessageBox::error(this, QStringLiteral("拨号设置没有保存：") + DialSettingsGroup::path() + QLatin1Char('\n') + error);
}

void DialForm::showHelp(const QString& page)
{
    CommandRegistry::run(QStringLiteral("MakerPage"), this,
                         {{QStringLiteral("caption"), QStringLiteral("拨号帮助")}, {QStringLiteral("page"), page}});
}
