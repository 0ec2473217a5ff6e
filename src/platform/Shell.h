#pragma once
// Opening documents and web addresses with the desktop, and starting other programs. Web
// addresses open only with http or https; files only when they exist and are regular files.
// The desktop's opener is xdg-open (or Qt's desktop services where it is missing).
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QObject;

class Shell {
public:
    // A failure, said as the user reads it: what could not be opened and why.
    using Failed = std::function<void(const QString& message)>;

    // Each failure is told through failed, once: at once when the target is refused or no opener
    // can be started (the result is then false), later when the opener ends saying it found no
    // program for it (no browser, no mail program) or could not open it. A call whose context
    // has gone is not told.
    static bool openUrl(const QString& url, Failed failed = {}, QObject* context = nullptr);
    static bool openFile(const QString& path, Failed failed = {}, QObject* context = nullptr);
    // A new mail to one plain address (no other fields, no second address).
    static bool openMail(const QString& address, Failed failed = {}, QObject* context = nullptr);
    static bool startDetached(const QString& program, const QStringList& args = {},
                              const QString& workingDir = {});

    struct Call {
        QString kind;   // "url", "file", "mail" or "start"
        QString target;
        QStringList args;
    };
    static void setRecording(bool on);
    static QVector<Call> takeCalls();
};
