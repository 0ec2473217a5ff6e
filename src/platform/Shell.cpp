#include "platform/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {
struct State {
    bool recording = false;
    QVector<Shell::Call> calls;
};
State& state()
{
    static State s;
    return s;
}
} // namespace

bool Shell::openUrl(const QString& url)
{
    const QUrl u = QUrl::fromUserInput(url.trimmed());
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (state().recording) {
        state().calls.push_back({QStringLiteral("url"), u.toString(), {}});
        return true;
    }
    return QDesktopServices::openUrl(u);
}

bool Shell::openFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    if (state().recording) {
        state().calls.push_back({QStringLiteral("file"), info.absoluteFilePath(), {}});
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool Shell::openMail(const QString& address)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    const QString a = address.trimmed();
    if (!plain.match(a).hasMatch())
        return false;
    const QUrl url(QStringLiteral("mailto:") + a);
    if (state().recording) {
        state().calls.push_back({QStringLiteral("mail"), url.toString(), {}});
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool Shell::startDetached(const QString& program, const QStringList& args, const QString& workingDir)
{
    if (state().recording) {
        state().calls.push_back({QStringLiteral("start"), program, args});
        return true;
    }
    return QProcess::startDetached(program, args, workingDir);
}

void Shell::setRecording(bool on)
{
    state().recording = on;
    state().calls.clear();
}

QVector<Shell::Call> Shell::takeCalls()
{
    QVector<Shell::Call> out;
    out.swap(state().calls);
    return out;
}
