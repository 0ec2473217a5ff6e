// patchwell: the updater of mocheldesk. It takes no command line.
#include "platform/MessageBox.h"
#include "platform/QtTranslations.h"
#include "updater/PackageMoves.h"
#include "updater/TFUpdateForm.h"

#include <QApplication>
#include <QFile>
#include <chrono>
#include <thread>

namespace {
// The crash test stops the updater in the middle of its moves and kills it there:
// MOCHEL_UPDATE_HOLD_AT_MOVE="<move number>:<file to create when it is reached>".
void installHoldHook()
{
    const QString hold = qEnvironmentVariable("MOCHEL_UPDATE_HOLD_AT_MOVE");
    const int colon = hold.indexOf(QChar(':'));
    if (colon <= 0)
        return;
    const int at = hold.left(colon).toInt();
    const QString signal = hold.mid(colon + 1);
    PackageMoves::setMoveHook([at, signal](int move) {
        if (move == at) {
            QFile f(signal);
            if (f.open(QIODevice::WriteOnly))
                f.write(QByteArray::number(move));
            f.close();
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return true;
    });
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("升级程序"));
    QtTranslations::installChinese();
    // Tests run the real updater and read its messages from this file instead of boxes.
    const QString messageLog = qEnvironmentVariable("MOCHEL_MESSAGE_LOG");
    if (!messageLog.isEmpty())
        MessageBox::setLogFile(messageLog);
    installHoldHook();

    TFUpdateForm form;
    form.show();
    return QApplication::exec();
}
