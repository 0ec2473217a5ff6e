/*
 * Opens web addresses, files and new mails through xdg-open, and starts other programs. Each open
 * function checks its target first and only then records the call or passes it to launch(), so a
 * refused target is reported even while recording and is not among the recorded calls. launch()
 * returns once the opener has started; a later failure comes through the process's finished signal
 * and so needs a running event loop. The recording switch and the recorded calls are one state for
 * the whole process, kept without a lock.
 */
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

enum class Kind { Url, File, Mail };

QString message(Kind kind, const QString& target, const QString& reason)
{
    const QString what = kind == Kind::Mail ? QStringLiteral("无法新建写给 %1 的邮件：").arg(target)
                                            : QStringLiteral("无法打开 %1：").arg(target);
    return what + reason;
}

QString noProgram(Kind kind)
{
    switch (kind) {
    case Kind::Url:
        return QStringLiteral("没有找到可以打开网页的浏览器。");
    case Kind::Mail:
        return QStringLiteral("没有找到可以写邮件的邮件程序。");
    case Kind::File:
        break;
    }
    return QStringLiteral("没有找到可以打开这个文件的程序。");
}

// The result is false in every case, so a caller can report and return in one statement. An empty
// callback is skipped.
bool refuse(const Shell::Failed& failed, Kind kind, const QString& target, const QString& reason)
{
    if (failed)
        failed(message(kind, target, reason));
    return false;
}

// xdg-open ends with 0 once the program for the target is started, 2 for a missing file, 3 when
// it finds no program, 4 when that program failed. It may also stay until the program it
// started ends (a browser opened in the foreground); that counts as opened, so the process is
// never waited for and never killed: it is left to end on its own, even after the program.
bool launch(Kind kind, const QString& target, const QString& argument, const QUrl& url, const Shell::Failed& failed,
            QObject* context)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // openUrl() stands first in the ||, so the failure is told only when Qt's desktop services
    // return false. No process is watched on this path, so no later report follows.
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url) || refuse(failed, kind, target, noProgram(kind));
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The target is one element of the argument list with no shell in between, so blanks and
    // quotes in it need no escaping.
    process->start(opener, {argument});
    // Blocks the caller for at most 5000 ms, and only for the start, not for the opener's end.
    if (!process->waitForStarted(5000)) {
        delete process;
        return refuse(failed, kind, target, noProgram(kind));
    }
    const bool watched = context != nullptr;
    // A null pointer alone could not tell a context that was never given from one destroyed
    // meanwhile: watched keeps the first fact, alive becomes null for the second.
    QPointer<QObject> alive(context);
    QObject::connect(process, &QProcess::finished, process,
                     [process, kind, target, failed, watched, alive](int code, QProcess::ExitStatus status) {
                         // The process has no parent, so it is freed here, ahead of the early
                         // return. A plain delete would destroy the object while it is still
                         // emitting this signal.
                         process->deleteLater();
                         if ((status == QProcess::NormalExit && code == 0) || !failed || (watched && !alive)
                             || QCoreApplication::closingDown())
                             return;
                         // The status is tested first because the exit code means nothing after a
                         // crash. Code 3 for Kind::Url gives the text about the missing browser;
                         // code 4 gives the general one.
                         const QString reason = status != QProcess::NormalExit ? QStringLiteral("打开失败。")
                             : code == 2                                  ? QStringLiteral("文件不存在。")
                             : code == 3                                  ? noProgram(kind)
                                                                          : QStringLiteral("打开失败。");
                         failed(message(kind, target, reason));
                     });
    return true;
}
} // namespace

bool Shell::openUrl(const QString& url, Failed failed, QObject* context)
{
    // A host typed without a scheme gets http from fromUserInput() and passes the check below; an
    // ftp or file address keeps its scheme and is refused.
    const QUrl u = QUrl::fromUserInput(url.trimmed());
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refuse(failed, Kind::Url, url.trimmed(), QStringLiteral("只能打开 http 或 https 网址。"));
    if (state().recording) {
        state().calls.push_back({QStringLiteral("url"), u.toString(), {}});
        return true;
    }
    // The readable form is for the messages, the fully encoded one for the opener.
    return launch(Kind::Url, u.toString(), u.toString(QUrl::FullyEncoded), u, failed, context);
}

bool Shell::openFile(const QString& path, Failed failed, QObject* context)
{
    const QFileInfo info(path);
    // isFile() also turns folders away, with the same message as a missing file.
    if (!info.exists() || !info.isFile())
        return refuse(failed, Kind::File, QDir::toNativeSeparators(path), QStringLiteral("文件不存在。"));
    if (state().recording) {
        state().calls.push_back({QStringLiteral("file"), info.absoluteFilePath(), {}});
        return true;
    }
    // An absolute path begins with a slash, so the opener cannot take a file named "-x" for an
    // option.
    return launch(Kind::File, QDir::toNativeSeparators(info.absoluteFilePath()), info.absoluteFilePath(),
                  QUrl::fromLocalFile(info.absoluteFilePath()), failed, context);
}

bool Shell::openMail(const QString& address, Failed failed, QObject* context)
{
    // Compiled once. The pattern is anchored at both ends, so the whole trimmed text has to be one
    // address: a blank, comma, ? or & anywhere fails it.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    const QString a = address.trimmed();
    if (!plain.match(a).hasMatch())
        return refuse(failed, Kind::Mail, a, QStringLiteral("邮件地址无效。"));
    const QUrl url(QStringLiteral("mailto:") + a);
    if (state().recording) {
        state().calls.push_back({QStringLiteral("mail"), url.toString(), {}});
        return true;
    }
    return launch(Kind::Mail, a, url.toString(QUrl::FullyEncoded), url, failed, context);
}

bool Shell::startDetached(const QString& program, const QStringList& args, const QString& workingDir)
{
    // While recording nothing is started and the answer is true; workingDir is not kept in the
    // call.
    if (state().recording) {
        state().calls.push_back({QStringLiteral("start"), program, args});
        return true;
    }
    return QProcess::startDetached(program, args, workingDir);
}

void Shell::setRecording(bool on)
{
    // Switching on and switching off both drop the recorded calls, so they have to be taken before
    // recording ends.
    state().recording = on;
    state().calls.clear();
}

QVector<Shell::Call> Shell::takeCalls()
{
    QVector<Shell::Call> out;
    // The swap leaves the list empty and recording as it was, so the next take returns only newer
    // calls.
    out.swap(state().calls);
    return out;
}
