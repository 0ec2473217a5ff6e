/*
 * Locks the interface by hiding the program's windows and unlocks it again through a log-in. A
 * timer compares the idle time with a threshold read from the settings; both it and the menu
 * command go through lock(), which sets the main window's locked flag, stops the timer and hides
 * the windows. unlock() repeats the log-in dialog until it is accepted or the program ends, then
 * clears the flag, restarts the timer if it was to resume, and shows the windows remembered in
 * m_hidden.
 */
#include "app/IdleLock.h"

#include "app/AppStartup.h"
#include "app/BackupSettings.h"
#include "app/DatabaseBackup.h"
#include "app/TFLockMain.h"
#include "app/TFLogin.h"
#include "app/TFMainFrm.h"
#include "calendar/TFNoticeWin.h"
#include "common/UiLock.h"
#include "data/TDM_ADOConn.h"
#include "platform/IdleTime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
constexpr int kCheckIntervalMs = 70000;
// 360000 s is 100 hours; it is the threshold while automatic locking is switched off.
constexpr quint32 kNoLockSeconds = 360000;
} // namespace

IdleLock::IdleLock(TFMainFrm* main) : QObject(main), m_main(main), m_idle(IdleTime::create())
{
    setObjectName(QStringLiteral("IdleLock"));
    tmrIdle = new QTimer(this);
    tmrIdle->setObjectName(QStringLiteral("tmrIdle"));
    tmrIdle->setInterval(kCheckIntervalMs);
    connect(tmrIdle, &QTimer::timeout, this, &IdleLock::tmrIdleTimer);
}

IdleLock::~IdleLock() = default;

quint32 IdleLock::GetIdleSeconds() const { return m_idle->idleSeconds(); }
bool IdleLock::idleAvailable() const { return m_idle->available(); }

// Called again after the setup dialog is accepted, so a change applies without a restart. A
// missing file stops the timer but leaves the threshold as it was.
void IdleLock::readLockIni()
{
    const BackupSettings::AutoLock s = BackupSettings(DM_ADOConn->getApplicationPath()).readAutoLock();
    if (!s.fileExists) {
        tmrIdle->stop();
        return;
    }
    if (s.isNeedLock) {
        // Minutes become seconds, so 5 gives 300; a negative number counts as 0, and then one idle
        // second at a tick is enough to lock.
        m_threshold = quint32(qMax(0, s.autoMin)) * 60u;
        tmrIdle->start();
    } else {
        m_threshold = kNoLockSeconds;
        tmrIdle->stop();
    }
}

void IdleLock::tmrIdleTimer()
{
    // A backup or restore in progress is not interrupted; the next check comes in 70 s.
    if (m_main->locked() || DatabaseBackup::busy() || !m_idle->available())
        return;
    if (GetIdleSeconds() > m_threshold)
        lock(true);
}

// The timer's state is read before lock() stops it, so a manual lock restarts the timer later only
// if it was running now.
void IdleLock::N_LockMainClick() { lock(tmrIdle->isActive()); }

void IdleLock::N_LockSetupClick()
{
    TFLockMain dialog(m_idle->available(), m_main);
    if (dialog.exec() == QDialog::Accepted)
        readLockIni();
}

void IdleLock::lock(bool resume)
{
    // A second pass would overwrite m_resume and rebuild m_hidden from windows that are already
    // hidden, and unlock() could not bring them back.
    if (m_main->locked())
        return;
    if (FNoticeWin)
        TFNoticeWin::freeNoticeWin();
    m_resume = resume;
    m_main->setLocked(true);
    tmrIdle->stop();
    QSystemTrayIcon* tray = m_main->trayIcon();
    if (tray->isVisible() && QSystemTrayIcon::supportsMessages())
        tray->showMessage(QStringLiteral("提示"), QStringLiteral("界面已锁定"), QSystemTrayIcon::Information, 10000);
    hideWindows();
    // Without a tray there is no icon to click: the log-in comes at once.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, &IdleLock::unlock);
}

void IdleLock::hideWindows()
{
    m_hidden.clear();
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (!w->isVisible())
            continue;
        // Menus and tips are closed and not remembered, as they have no place on the screen after
        // a log-in.
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) {
            w->close();
            continue;
        }
        m_hidden.append(w);
    }
    for (const QPointer<QWidget>& w : std::as_const(m_hidden)) {
        // A dialog hidden through QDialog would end its exec() and lose what the user typed; it
        // stays open, only out of sight, and comes back as it was.
        if (w)
            w->QWidget::setVisible(false);
    }
}

void IdleLock::showWindows()
{
    // The loop runs over a copy, so a change to m_hidden while windows are being shown cannot
    // disturb it. Windows deleted meanwhile have become null and are skipped.
    const QList<QPointer<QWidget>> windows = m_hidden;
    m_hidden.clear();
    m_main->showMainForm();
    for (const QPointer<QWidget>& w : windows)
        if (w && w != m_main)
            w->QWidget::setVisible(true);
}

bool IdleLock::ending() const
{
    return m_main->exitFlag() || AppStartup::quitRequested() || QCoreApplication::closingDown();
}

void IdleLock::unlock()
{
    // exec() below keeps handling events, so a further request can arrive while the dialog is
    // open; m_unlocking stops a second one from opening.
    if (!m_main->locked() || m_unlocking || isLogInShowing())
        return;
    m_unlocking = true;
    bool loggedIn = false;
    while (!loggedIn && !ending()) {
        QPointer<TFLogin> login = new TFLogin(TFLogin::Role::Unlock);
        loggedIn = login->exec() == QDialog::Accepted;
        delete login;   // freed when it closed; here when the program ends under it
    }
    m_unlocking = false;
    if (!loggedIn)
        return;
    // The flag is cleared first, because lock() and the idle check both return at once while it is
    // set.
    m_main->setLocked(false);
    if (m_resume)
        tmrIdle->start();
    m_main->applyLoggedInUser();
    showWindows();
}
