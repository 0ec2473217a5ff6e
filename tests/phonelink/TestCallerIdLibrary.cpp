// The caller-id box library: loaded from the program folder when it is there, its reports coming
// from its own thread reach the right windows, and the program starts without it.
#include "DeviceRig.h"
#include "platform/WindowMessage.h"
#include "support/FakeCallerIdBox.h"
#include "support/MessageCatcher.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

using namespace testsupport;

namespace {
class TFDialUp : public MessageCatcher<QWidget> {
    Q_OBJECT
};

using FakeBox = testsupport::FakeCallerIdBox;
} // namespace

class TestCallerIdLibrary : public QObject {
    Q_OBJECT

private slots:
    void reportsFromTheLibrarysThreadReachTheirWindows()
    {
        DeviceRig rig;
        // The copy has to be in the rig's folder under this name before create() runs, because
        // that is where the library is looked for.
        const QString file = rig.folder.file("MCLINEDLL.so");
        QVERIFY(QFile::copy(MOCHEL_FAKE_MCLINE, file));
        PortSettings s;
        // This setting makes the number lose its leading digit further down: 01012345678 arrives
        // as 1012345678.
        s.disPreHeader = "是";
        rig.set(s);
        FakeBox box(file);
        box.setType(2);
        DeviceLinks& links = rig.make();
        // The spy is attached before create(), so a report made early can't be missed.
        QSignalSpy reported(&links, &DeviceLinks::initReported);
        links.create();
        QVERIFY(reported.wait(5000));
        QCOMPARE(links.statusText(), QString("手机端口:已关闭; 带录音拨号的来电盒OK; "));

        // A call on the line: the dial window closes, the number loses its first digit.
        QPointer<TFDialUp> dial = new TFDialUp;
        dial->setAttribute(Qt::WA_DeleteOnClose);
        dial->show();
        // The pieces "NUM=010123" and "45678" join to NUM=01012345678. Only the closing line break
        // completes the report, so the text has to be buffered between the two calls.
        box.raise("\r\nNUM=010123", 0);   // half a report first: no number yet
        QTest::qWait(50);
        QVERIFY(rig.calls.isEmpty());
        box.raise("45678\r\n", 0);
        QTRY_COMPARE(rig.calls, QStringList{"1012345678|座机来电"});
        QVERIFY(box.elsewhere());
        QTRY_VERIFY(dial.isNull());

        // The handset, with a dial window open again.
        auto* next = new TFDialUp;
        // The OK after the report is a line of its own and must not cause a second message; the
        // list holds one entry per handset change.
        box.raise("\r\nOFFHOOK\r\n\r\nOK\r\n", 0);
        QTRY_COMPARE(next->messages, QList<int>{WM_LINE_OFFHOOK});
        box.raise("\r\nONHOOK\r\n\r\nOK\r\n", 0);
        QTRY_COMPARE(next->messages, (QList<int>{WM_LINE_OFFHOOK, WM_LINE_ONHOOK}));
        delete next;

        box.raise("线路1摘机", 1);
        QTRY_VERIFY(links.logLines().contains("线路1摘机"));

        QCOMPARE(links.MyMCLINEGetType(), 2);
        QCOMPARE(links.MyMCLINESendCmd("ATDT01012345678\r"), 0);
        QCOMPARE(box.command(), QString("ATDT01012345678\r"));
        // The command chained after the semicolon makes the whole text refused with -1. The next
        // line proves that the box never got it: its last command is still the earlier dial.
        QCOMPARE(links.MyMCLINESendCmd("ATDT0101;+VTS=1\r"), -1);
        QCOMPARE(box.command(), QString("ATDT01012345678\r"));

        // Destroys the object behind the links reference, which must not be used from here on. The
        // library has to be released exactly once on the way.
        rig.links.reset();
        QCOMPARE(box.freeCalls(), 1);
    }

    // The links still start and report. The missing box shows as type 0, as a status text without
    // a box part, and as a nonzero result for a command that the other test sends successfully.
    void withoutTheLibraryTheBoxIsNone()
    {
        DeviceRig rig;
        rig.set(PortSettings());
        DeviceLinks& links = rig.make();
        QSignalSpy reported(&links, &DeviceLinks::initReported);
        links.create();
        QVERIFY(reported.wait(5000));
        QCOMPARE(links.MyMCLINEGetType(), 0);
        QCOMPARE(links.statusText(), QString("手机端口:已关闭; "));
        QVERIFY(links.MyMCLINESendCmd("ATDT01012345678\r") != 0);
    }

    // The file is written empty, so its presence alone switches auto-record on; it has to exist
    // before the links are created.
    void autoRecordFollowsItsFile()
    {
        DeviceRig rig;
        rig.set(PortSettings());
        rig.folder.writeFile("fwtautorec.ini", "");
        DeviceLinks& links = rig.make();
        links.create();
        QVERIFY(links.callEvents().hwIsAutoRec());
        QVERIFY(links.callEvents().ringIdle());
        QVERIFY(!links.callEvents().testMode());
    }
};

MOCHEL_TEST(TestCallerIdLibrary);
#include "TestCallerIdLibrary.moc"
