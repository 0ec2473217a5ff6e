#pragma once
// The road from start to the message loop: the date and time format checks, the single-instance
// guard, the data module, the log-in, and the windows that live for the whole run. A quit request
// (SIGTERM, the end of the desktop session, the main window's exit) ends the program at whatever
// point of this road it arrives, and the guard is let go.
#include <QStringList>
#include <functional>

class QWidget;

class AppStartup {
public:
    // False: the user chose to quit after a format was changed.
    static bool checkFormats();
    static bool hasInstallSwitch(const QStringList& args);
    // The whole start; returns the process exit code. appPath empty: the executable's folder.
    static int run(const QStringList& args, const QString& appPath = {});

    // Called with the main window once it is shown; the schedule and outbox windows hang here.
    static void setLongLivedWindowsHook(std::function<void(QWidget* mainWindow)> hook);

    // The named points of the road, in order; a probe set here is called at each of them with the
    // window of that point (the log-in dialog at "login", the main window from "main" on).
    static QStringList points();
    using Probe = std::function<void(const QString& point, QWidget* window)>;
    static void setProbe(Probe probe);
    // A quit request arrived during this run.
    static bool quitRequested();
};
