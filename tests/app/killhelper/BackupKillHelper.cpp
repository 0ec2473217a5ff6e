// Runs one backup or one restore on a program folder for the kill test, and says each step on
// its standard output as it is reached. Given a step (and how many times it must be reached
// first, "data-file#3"), it stops there and waits to be killed.
//   backupkillhelper backup  <program folder> <archive> [step]
//   backupkillhelper restore <program folder> <archive> [step]
#include "app/DatabaseBackup.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString mode = args[1];
    const QString stopStep = args.size() > 4 ? args[4].section('#', 0, 0) : QString();
    int stopCount = args.size() > 4 && args[4].contains('#') ? args[4].section('#', 1).toInt() : 1;

    MessageBox::setRecording(true);
    TDM_ADOConn dm(args[2]);
    if (!dm.DataModuleCreate())
        return 3;
    dm.setRightByUserID(QStringLiteral("1"));
    dm.SetLogUserName(QStringLiteral("管理员"));
    DatabaseBackup::setStepProbe([&](const QString& step) {
        std::printf("step %s\n", qPrintable(step));
        std::fflush(stdout);
        if (step == stopStep && --stopCount == 0) {
            std::printf("stopped\n");
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
    });
    bool ok = false;
    if (mode == QLatin1String("backup")) {
        DatabaseBackup backup;
        ok = backup.ZipBackup(args[3], backup.dataEntries(), backup.tempFolder());
    } else {
        MessageBox::setNextAnswer(QMessageBox::Yes);
        FileDialog::setRecording(true);
        FileDialog::setNextPath(args[3]);
        ok = DatabaseBackup().N_restoreDBClick() == DatabaseBackup::RestoreResult::Restored;
    }
    for (const QString& text : MessageBox::takeShownTexts())
        std::printf("message %s\n", qPrintable(QString(text).replace('\n', ' ')));
    std::printf("done %d\n", ok ? 1 : 0);
    return ok ? 0 : 1;
}
