#pragma once
// The road from start to the message loop: the date and time format checks, the single-instance
// guard, the data module, the log-in, and the windows that live for the whole run.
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
};
