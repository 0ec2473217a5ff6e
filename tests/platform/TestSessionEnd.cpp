// The end of the desktop session as SIGTERM: every live listener hears it once, in the order they
// were made, and the signal's default comes back when the last one goes.
#include "platform/SessionEnd.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <csignal>
#include <memory>

namespace {
bool termIsDefault()
{
    struct sigaction now {};
    sigaction(SIGTERM, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}
} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private slots:
    void everyListenerHearsItOnce()
    {
        QStringList heard;
        auto startup = std::make_unique<SessionEnd>();
        auto window = std::make_unique<SessionEnd>();
        connect(startup.get(), &SessionEnd::ending, this, [&] { heard << "start-up"; });
        connect(window.get(), &SessionEnd::ending, this, [&] { heard << "window"; });
        QVERIFY(!termIsDefault());
        ::raise(SIGTERM);
        QTRY_COMPARE(heard, QStringList({"start-up", "window"}));

        // Signals that arrive before the loop runs again are heard; a listener that went is not told.
        window.reset();
        heard.clear();
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        QTRY_VERIFY(!heard.isEmpty());
        QTest::qWait(50);
        QVERIFY(!heard.contains("window"));
        QVERIFY(!termIsDefault());

        startup.reset();
        QVERIFY(termIsDefault());

        // A listener made afterwards hears the next one.
        SessionEnd later;
        int count = 0;
        connect(&later, &SessionEnd::ending, this, [&] { ++count; });
        ::raise(SIGTERM);
        QTRY_COMPARE(count, 1);
    }
};

MOCHEL_TEST(TestSessionEnd);
#include "TestSessionEnd.moc"
