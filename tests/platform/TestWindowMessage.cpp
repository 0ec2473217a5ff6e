// Posted window messages and the look-up of windows by class name and caption.
#include "platform/WindowMessage.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

// A window class of its own, as the program's forms are.
class TFProbeWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

namespace {
struct Received {
    int message;
    qintptr wParam;
    qintptr lParam;
};

// Keeps the values of each window message, not the event itself, because Qt deletes a posted event
// once it is delivered.
class MessageSink : public QObject {
public:
    QList<Received> received;
    int otherEvents = 0;

protected:
    bool event(QEvent* e) override
    {
        // The cast below relies on this test: messageOf gives 0 for any event that is not a window
        // message.
        if (const int message = WindowMessage::messageOf(e)) {
            const auto* m = static_cast<WindowMessageEvent*>(e);
            received.append({message, m->wParam(), m->lParam()});
            return true;
        }
        ++otherEvents;
        return QObject::event(e);
    }
};
} // namespace

class TestWindowMessage : public QObject {
    Q_OBJECT

private slots:
    void postDeliversMessageAndParameters()
    {
        MessageSink sink;
        QVERIFY(WindowMessage::post(&sink, WM_INCOMING_CALL, 7, -42));
        // 1 << 40 doesn't fit in 32 bits, so this shows that the parameter isn't narrowed on its
        // way; it needs a 64-bit qintptr.
        QVERIFY(WindowMessage::post(&sink, WM_CALL_ENDED, qintptr(1) << 40, 0));
        QVERIFY(sink.received.isEmpty());   // posted, not sent
        // Delivers what is queued for this sink without running an event loop, in the order of
        // posting.
        QCoreApplication::sendPostedEvents(&sink);
        QCOMPARE(sink.received.size(), 2);
        QCOMPARE(sink.received[0].message, int(WM_INCOMING_CALL));
        QCOMPARE(sink.received[0].wParam, qintptr(7));
        QCOMPARE(sink.received[0].lParam, qintptr(-42));
        QCOMPARE(sink.received[1].message, int(WM_CALL_ENDED));
        QCOMPARE(sink.received[1].wParam, qintptr(1) << 40);
    }

    void postWithoutTargetFails() { QVERIFY(!WindowMessage::post(nullptr, WM_AUTO_LOGIN)); }

    void messageOfOtherEvents()
    {
        QEvent user(QEvent::User);
        QEvent close(QEvent::Close);
        QCOMPARE(WindowMessage::messageOf(&user), 0);
        QCOMPARE(WindowMessage::messageOf(&close), 0);
        QCOMPARE(WindowMessage::messageOf(nullptr), 0);
        const WindowMessageEvent message(WM_PHONE_RING, 0, 0);
        QCOMPARE(WindowMessage::messageOf(&message), int(WM_PHONE_RING));
    }

    void findWindow()
    {
        TFProbeWindow first;
        first.setWindowTitle(QStringLiteral("来电"));
        TFProbeWindow second;
        second.setWindowTitle(QStringLiteral("去电"));
        // Has the same caption as first, so that the class name must decide between the two.
        QWidget plain;
        plain.setWindowTitle(QStringLiteral("来电"));
        // Neither window is shown: hidden windows count.

        QCOMPARE(WindowMessage::findWindow("TFProbeWindow", QStringLiteral("去电")), &second);
        QCOMPARE(WindowMessage::findWindow("TFProbeWindow", QStringLiteral("来电")), &first);
        // Without a caption both probe windows qualify, so the test doesn't settle which one is
        // returned.
        QVERIFY(WindowMessage::findWindow("TFProbeWindow") != nullptr);
        QCOMPARE(WindowMessage::findWindow("TFProbeWindow", QStringLiteral("通话")), nullptr);
        QCOMPARE(WindowMessage::findWindow("TFNoSuchWindow"), nullptr);
        // TFProbeWindow derives from QWidget and first has this caption too, yet plain is
        // expected: the class name must match exactly, not through a base class.
        QCOMPARE(WindowMessage::findWindow("QWidget", QStringLiteral("来电")), &plain);
    }

    void findWindowIgnoresChildren()
    {
        QWidget top;
        // Having a parent, this widget is no top-level window although its class name matches; top
        // deletes it.
        auto* child = new TFProbeWindow(&top);
        child->setWindowTitle(QStringLiteral("子窗口"));
        QCOMPARE(WindowMessage::findWindow("TFProbeWindow"), nullptr);
    }
};

MOCHEL_TEST(TestWindowMessage);
#include "TestWindowMessage.moc"
