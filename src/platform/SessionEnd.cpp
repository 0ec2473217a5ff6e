#include "platform/SessionEnd.h"

#include <QGuiApplication>
#include <QList>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;   // one for the process: two notifiers on one socket race

QList<SessionEnd*>& listeners()
{
    static QList<SessionEnd*> list;
    return list;
}

void setTermHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

bool openPipe()
{
    if (g_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    // Neither end may block: the handler must return, and the reader drains what is there.
    for (int fd : g_pipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

void announce()
{
    // A copy: a listener may go away (or another come) while the ending is told.
    const QList<SessionEnd*> now = listeners();
    for (SessionEnd* s : now)
        if (listeners().contains(s))
            Q_EMIT s->ending();
}
} // namespace

void SessionEnd::onSignal(int)
{
    // Only async-signal-safe work here; the rest runs on the main thread.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (!g_notifier && openPipe()) {
        g_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] {
            char bytes[16];
            bool any = false;
            while (::read(g_pipe[1], bytes, sizeof bytes) > 0)
                any = true;
            if (any)
                announce();
        });
        QObject::connect(g_notifier, &QObject::destroyed, [] { g_notifier = nullptr; });
    }
    if (g_notifier && listeners().isEmpty())
        setTermHandler(&SessionEnd::onSignal);
    listeners().append(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { Q_EMIT ending(); });
}

SessionEnd::~SessionEnd()
{
    listeners().removeAll(this);
    if (listeners().isEmpty())
        setTermHandler(SIG_DFL);
}
