/*
 * Installs a start-up probe that prints each point reached, can wait at one of them and can press
 * the log-in button, as the environment asks.
 */
#include "app/StartupProbe.h"

#include "app/AppStartup.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
constexpr int kLongestPauseMs = 60000;

void say(const QString& line)
{
    std::fputs(qPrintable(line + QChar('\n')), stdout);
    // Flushed at once, since output to a pipe is buffered and a waiting reader would not see the
    // line.
    std::fflush(stdout);
}

// Looks for a quit request every 10 ms while events keep running, and gives up after 60 s so a
// forgotten pause ends by itself.
void pauseUntilQuit()
{
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(kLongestPauseMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (AppStartup::quitRequested() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
}
} // namespace

void StartupProbe::installFromEnvironment()
{
    const QString pauseAt = qEnvironmentVariable("MOCHEL_STARTUP_PAUSE");
    const bool pressOk = qEnvironmentVariable("MOCHEL_STARTUP_LOGIN") == QLatin1String("ok");
    if (pauseAt.isEmpty() && !pressOk)
        return;
    AppStartup::setProbe([pauseAt, pressOk](const QString& point, QWidget* window) {
        say(QStringLiteral("point ") + point);
        if (point == pauseAt) {
            say(QStringLiteral("paused ") + point);
            pauseUntilQuit();
        }
        // A quit request that arrived during a pause at this point leaves the button unpressed.
        if (point == QLatin1String("login") && pressOk && window && !AppStartup::quitRequested())
            QMetaObject::invokeMethod(window, "BB_OKClick");
    });
}
