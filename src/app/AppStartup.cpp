/*
 * Runs the program from its first check to its exit code. AppStartup::run goes through fixed
 * steps, and at several of them it calls the probe and then tests g_quitRequested, because a quit
 * request can come in while a dialog or a probe is running. That flag, the probe and the window
 * hook are static and so are shared by all calls. Setters for the hook and the probe must be
 * called before run to take effect at its first steps. The data module is created before the
 * windows and destroyed after them.
 */
#include "app/AppStartup.h"

#include "app/AppCommands.h"
#include "app/TFLogin.h"
#include "app/TFMainFrm.h"
#include "calendar/TFMySch.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/PhoneLinkDial.h"
#include "phonelink/TFSmsState.h"
#include "platform/LocaleFormats.h"
#include "platform/MessageBox.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>

namespace {
// A static inside a function is built at the first call, so the hook can be set during static
// initialisation of other code as well.
std::function<void(QWidget*)>& longLivedHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

AppStartup::Probe& probe()
{
    static AppStartup::Probe p;
    return p;
}

bool g_quitRequested = false;

// Does nothing without a probe. The probe may itself cause a quit request, which is why callers
// test the flag after this call.
void reach(const QString& point, QWidget* window = nullptr)
{
    if (probe())
        probe()(point, window);
}

// True means the user agreed to close the program now.
bool askAfterChange(const QString& what, const QString& old, const QString& fixed)
{
    return MessageBox::question(nullptr, QStringLiteral("您的操作系统默认的%1格式为：").arg(what) + old
                                              + QStringLiteral("，无法正常运行\n\n")
                                              + QStringLiteral("该软件。现已修改为规范的格式：") + fixed
                                              + QStringLiteral("，请重新运行软件！\n\n现在关闭系统吗？"));
}
} // namespace

void AppStartup::setLongLivedWindowsHook(std::function<void(QWidget*)> hook) { longLivedHook() = std::move(hook); }

QStringList AppStartup::points()
{
    return {QStringLiteral("formats"), QStringLiteral("guard"), QStringLiteral("database"), QStringLiteral("login"),
            QStringLiteral("main"),    QStringLiteral("windows"), QStringLiteral("loop")};
}

void AppStartup::setProbe(Probe p) { probe() = std::move(p); }

bool AppStartup::quitRequested() { return g_quitRequested; }

bool AppStartup::checkFormats()
{
    bool quit = false;
    // Only the first 20 characters are compared and shown in the question.
    const QString date = LocaleFormats::shortDateFormat().left(20);
    if (date != QLatin1String("yyyy-M-d") && date != QLatin1String("yyyy-MM-dd")) {
        LocaleFormats::setShortDateFormat(QStringLiteral("yyyy-M-d"));
        // The question stands left of ||, so it is asked even when quit is already true. With
        // "dd/MM/yyyy" and "h:mm" both formats are changed and both questions asked, and one yes
        // is enough to make the result false.
        quit = askAfterChange(QStringLiteral("日期"), date, QStringLiteral("yyyy-M-d")) || quit;
    }
    const QString time = LocaleFormats::timeFormat().left(20);
    if (time != QLatin1String("HH:mm:ss") && time != QLatin1String("H:mm:ss")) {
        LocaleFormats::setTimeFormat(QStringLiteral("H:mm:ss"));
        quit = askAfterChange(QStringLiteral("时间"), time, QStringLiteral("H:mm:ss")) || quit;
    }
    return !quit;
}

bool AppStartup::hasInstallSwitch(const QStringList& args)
{
    // Starts at 1 because the first argument is the program itself.
    for (int i = 1; i < args.size(); ++i)
        if (args[i].compare(QLatin1String("/install"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int AppStartup::run(const QStringList& args, const QString& appPath)
{
    // The flag is static and would otherwise keep the value of an earlier run.
    g_quitRequested = false;
    // Until the main window takes over, a quit request closes whatever dialog start-up shows and
    // the road stops at its next step. The event loop is not running yet, so QCoreApplication's
    // quit() would be lost here.
    QPointer<TFMainFrm> mainWindow;
    SessionEnd quitRequests;
    QObject::connect(&quitRequests, &SessionEnd::ending, [&mainWindow] {
        if (mainWindow)
            return;   // the main window ends the session itself and says so
        g_quitRequested = true;
        // reject() makes the exec() of a dialog return, so control comes back to the road and its
        // next test of the flag.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
    });

    reach(QStringLiteral("formats"));
    // Tested on both sides of checkFormats: a request may come from the probe before it, or while
    // one of its questions is open.
    if (g_quitRequested || !checkFormats() || g_quitRequested)
        return 0;

    // A local of run, so the guard is held through the event loop and released on every return
    // below.
    SingleInstance mutex(QStringLiteral("m_APP_NAME"));
    if (!mutex.tryAcquire()) {
        MessageBox::error(nullptr, QStringLiteral("系统 已经启动！\n\n系统 已经运行！"));
        return 0;
    }
    QApplication::setApplicationDisplayName(QString());
    QGuiApplication::setApplicationName(QStringLiteral("墨橙客户管理系统"));
    reach(QStringLiteral("guard"));
    if (g_quitRequested)
        return 0;

    AppCommands::registerAll();
    auto dataModule = std::make_unique<TDM_ADOConn>(appPath);
    if (!dataModule->DataModuleCreate())
        return 0;
    reach(QStringLiteral("database"));
    if (g_quitRequested)
        return 0;

    // The main window hides to the tray; only its exit ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // Declared outside the try block so that the windows outlive it and are there for the event
    // loop. On an early return they are destroyed in reverse order, outbox first, and still before
    // the data module.
    std::unique_ptr<TFMainFrm> mainOwner;
    std::unique_ptr<TFMySch> scheduleWindow;
    std::unique_ptr<TFSmsState> outbox;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QPointer<TFLogin> login = new TFLogin(TFLogin::Role::Startup, hasInstallSwitch(args));
        QApplication::restoreOverrideCursor();
        // The timer fires inside the event loop of exec(), so the probe sees the dialog when it is
        // already running.
        QTimer::singleShot(0, login, [login] { reach(QStringLiteral("login"), login); });
        const int result = login->exec();
        if (result != QDialog::Accepted || g_quitRequested)
            return 0;
        mainOwner = std::make_unique<TFMainFrm>();
        // From here the handler of SessionEnd does nothing, and quit requests arrive through
        // applicationEnding instead.
        mainWindow = mainOwner.get();
        // Both steps are needed: before exec() the quit() has no loop to end and only the flag
        // stops the road, while later quit() is what ends the loop.
        QObject::connect(mainOwner.get(), &TFMainFrm::applicationEnding, qApp, [] {
            g_quitRequested = true;
            QCoreApplication::quit();
        });
        mainOwner->show();
        reach(QStringLiteral("main"), mainOwner.get());
        // Lets waiting events, a quit request among them, be handled before the next windows are
        // built.
        QApplication::processEvents();
        if (g_quitRequested)
            return 0;
        // The schedule window starts hidden; it runs the reminder engine for the whole run.
        scheduleWindow = std::make_unique<TFMySch>();
        // The outbox window starts hidden too: it owns the device links and the phone links, and
        // sends the outbox. The dial windows reach the phones through it.
        outbox = std::make_unique<TFSmsState>();
        PhoneAppDial::install(std::make_unique<PhoneLinkDial>());
        // The hooks test FSmsState at each call, so the main window can use them even when the
        // outbox window does not exist.
        TFMainFrm::setSendHooks([] { return FSmsState && FSmsState->sendRunning(); },
                                [] {
                                    if (FSmsState)
                                        FSmsState->BB_stopClick();
                                });
        if (longLivedHook())
            longLivedHook()(mainOwner.get());
        reach(QStringLiteral("windows"), mainOwner.get());
        QApplication::processEvents();
        if (g_quitRequested)
            return 0;
    } catch (const std::exception& e) {
        MessageBox::error(nullptr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // Runs once the loop has started. Capturing mainOwner by reference holds because run stays in
    // exec() until the loop ends.
    QTimer::singleShot(0, mainOwner.get(), [&mainOwner] { reach(QStringLiteral("loop"), mainOwner.get()); });
    const int code = QApplication::exec();
    // Taken down in the reverse order of creation, with the data module last, so it is still there
    // while the windows are destroyed.
    outbox.reset();
    scheduleWindow.reset();
    mainOwner.reset();
    dataModule.reset();
    return code;
}
