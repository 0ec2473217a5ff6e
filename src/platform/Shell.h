#pragma once
// Opening documents and web addresses with the desktop, and starting other programs. Web
// addresses open only with http or https; files only when they exist and are regular files.
#include <QString>
#include <QStringList>
#include <QVector>

class Shell {
public:
    static bool openUrl(const QString& url);
    static bool openFile(const QString& path);
    // A new mail to one plain address (no other fields, no second address).
    static bool openMail(const QString& address);
    static bool startDetached(const QString& program, const QStringList& args = {},
                              const QString& workingDir = {});

    struct Call {
        QString kind;   // "url", "file" or "start"
        QString target;
        QStringList args;
    };
    static void setRecording(bool on);
    static QVector<Call> takeCalls();
};
