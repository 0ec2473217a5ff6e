// Message boxes in recording mode: what the forms showed, and the answers the test gave.
#include "platform/MessageBox.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Drives the static MessageBox calls in a mode where no box appears: each call is recorded and
// gets its answer from a queue or, once that is used up, from a default choice. Tests queue
// answers first, then call, then take the record, which also empties it. The last test takes its
// answers from the environment instead and checks the text file the messages are written to. Queue
// and record belong to the process, not to an object, so they are cleared around each test.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        MessageBox::setRecording(true);
        MessageBox::clear();
    }

    void cleanup() { MessageBox::clear(); }

    void recordsInOrderWithoutShowing()
    {
        MessageBox::error(nullptr, QStringLiteral("数据库打开失败"));
        // Only this call passes a caption. The error before it and the information after it leave
        // it out and must be recorded with the default one, 提示.
        MessageBox::warning(nullptr, QStringLiteral("号码为空"), QStringLiteral("警告"));
        MessageBox::information(nullptr, QStringLiteral("保存成功"));

        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].text, QStringLiteral("数据库打开失败"));
        QCOMPARE(shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[1].caption, QStringLiteral("警告"));
        QCOMPARE(shown[1].icon, QMessageBox::Warning);
        QCOMPARE(shown[2].caption, QStringLiteral("提示"));
        QCOMPARE(shown[2].icon, QMessageBox::Information);
        QVERIFY(MessageBox::takeShown().isEmpty());   // taking empties the record
    }

    void queuedAnswersComeBackInOrder()
    {
        MessageBox::setNextAnswer(QMessageBox::No);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // question() reduces the answer to a bool, so a queued No reads as false and a queued Yes
        // as true.
        QCOMPARE(MessageBox::question(nullptr, "first?"), false);
        QCOMPARE(MessageBox::question(nullptr, "second?"), true);
        // show() hands back the button itself, which is what lets a caller tell Cancel from No.
        QCOMPARE(MessageBox::show(nullptr, "third?", "c", QMessageBox::Question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
                 QMessageBox::Cancel);
        // The queue is used up: back to the default answer.
        QCOMPARE(MessageBox::question(nullptr, "fourth?"), true);
        // question() and show() share one record, so the four texts come out in call order.
        QCOMPARE(MessageBox::takeShownTexts(), QStringList({"first?", "second?", "third?", "fourth?"}));
    }

    void defaultAnswer_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("Ok alone") << int(QMessageBox::Ok) << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
        // The flags are joined with a bitwise or, which forgets the order they were written in. Ok
        // therefore has to win by a fixed preference and not because of its place in the list.
        QTest::newRow("Ok before Cancel") << int(QMessageBox::Cancel | QMessageBox::Ok) << int(QMessageBox::NoButton)
                                          << int(QMessageBox::Ok);
        QTest::newRow("Yes before No") << int(QMessageBox::No | QMessageBox::Yes) << int(QMessageBox::NoButton)
                                       << int(QMessageBox::Yes);
        QTest::newRow("Yes of Yes/No/Cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                              << int(QMessageBox::NoButton) << int(QMessageBox::Yes);
        // A default button named by the caller beats that preference: No is answered here, though
        // Yes would win without it.
        QTest::newRow("the box's own default") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No)
                                               << int(QMessageBox::No);
    }

    void defaultAnswer()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        // No answer is queued in this test, so the result can come only from the default rule.
        const auto result = MessageBox::show(nullptr, "text", "caption", QMessageBox::Question,
                                             QMessageBox::StandardButtons(buttons),
                                             QMessageBox::StandardButton(defaultButton));
        QCOMPARE(int(result), answer);
        const QVector<ShownMessage> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        // The record keeps the whole set of buttons offered, not the one that was answered.
        QCOMPARE(int(shown[0].buttons), buttons);
    }

    // The real program, run by a test, writes its messages to a file and takes its answers from
    // the environment.
    void logFileForProgramRuns()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("messages.log");
        // The variable is set just before setLogFile() and removed just after it, so the answers
        // have to be taken in during that call. A later read would find nothing.
        qputenv("MOCHEL_MESSAGE_ANSWERS", "no, yes");
        MessageBox::setLogFile(log);
        qunsetenv("MOCHEL_MESSAGE_ANSWERS");
        // The false result shows that the environment's first answer was used, because a plain
        // question() with nothing queued gives true.
        QCOMPARE(MessageBox::question(nullptr, QStringLiteral("删除客户？")), false);
        MessageBox::error(nullptr, QStringLiteral("第一行\r\n第二行"), QStringLiteral("警告"));
        QCOMPARE(MessageBox::question(nullptr, "again?"), true);
        // The log name outlives this function, so it is reset before dir goes out of scope and
        // deletes the folder with the file.
        MessageBox::setLogFile(QString());

        QFile in(log);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Each message takes one line: caption, tab, text, line feed. A CR LF inside the text is
        // written as a backslash and an n, so a message of two lines still fills a single line of
        // the log.
        QCOMPARE(QString::fromUtf8(in.readAll()),
                 QStringLiteral("提示\t删除客户？\n警告\t第一行\\n第二行\n提示\tagain?\n"));
    }
};

MOCHEL_TEST(TestMessageBox);
#include "TestMessageBox.moc"
