// A sender run as the program does it, for the crash test that kills it: the data module on the
// program folder given, the outbox window (offscreen) with its device start-up, no pacing, and
// the start button; it ends when the run has ended. Waits at a twentieth of their length.
#include "data/TDM_ADOConn.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/DeviceTimings.h"
#include "phonelink/TFSmsState.h"
#include "platform/InputBox.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    MessageBox::setRecording(true);
    InputBox::setRecording(true);
    DeviceTimings::setCurrent(DeviceTimings::scaled(0.05));
    TDM_ADOConn dataModule(QString::fromLocal8Bit(argv[1]));
    if (!dataModule.DataModuleCreate())
        return 3;
    TFSmsState window;
    auto spin = [](const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        return done();
    };
    if (!spin([&] { return !window.links().initRunning(); }, 10000))
        return 4;
    for (const char* name : {"edtInterval", "edtInterval2", "edtTotalCount"})
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("0"));
    window.BB_DealSmsClick();
    return spin([&] { return !window.sendRunning(); }, 600000) ? 0 : 5;
}
