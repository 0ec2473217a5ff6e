// The start of the program: the format checks, the single-instance guard and the start-up
// messages of the real executable.
#include "app/AppStartup.h"
#include "platform/LocaleFormats.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
const QString kProgram = QStringLiteral(MOCHEL_PROGRAM_DIR "/mocheldesk");

// The real program in the given folder (a copy of the executable there, since the program folder
// is the executable's folder), writing its messages to messages.log instead of showing them.
void prepareProgram(QProcess& p, const QString& folder, const QStringList& extra = {})
{
    if (!QFileInfo::exists(folder + "mocheldesk"))
        QFile::copy(kProgram, folder + "mocheldesk");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MOCHEL_MESSAGE_LOG", folder + "messages.log");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& pair : extra)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    p.setProcessEnvironment(env);
    p.setProgram(folder + "mocheldesk");
}

// Runs the program to its end and returns the messages it would have shown.
QStringList runProgram(const QString& folder, const QStringList& args = {}, int* exitCode = nullptr,
                       const QString& answers = {})
{
    const QString log = folder + "messages.log";
    QFile::remove(log);
    QProcess p;
    prepareProgram(p, folder, {"MOCHEL_MESSAGE_ANSWERS=" + answers});
    p.setArguments(args);
    p.start();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        if (exitCode)
            *exitCode = -1;
    } else if (exitCode) {
        *exitCode = p.exitCode();
    }
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section('\t', 1).replace("\\n", "\n");
    return lines;
}

// Starts the program paused at one point of its start; false when it never got there.
bool startPaused(QProcess& p, const QString& folder, const QString& point)
{
    // The template's 管理员 has an empty password: 确定 logs in.
    prepareProgram(p, folder, {"MOCHEL_STARTUP_PAUSE=" + point, "MOCHEL_STARTUP_LOGIN=ok"});
    p.start();
    const QByteArray mark = "paused " + point.toUtf8() + '\n';
    QByteArray said;
    QDeadlineTimer deadline(20000);
    while (!said.contains(mark) && !deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        said += p.readAllStandardOutput();
    }
    return said.contains(mark);
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
    void installSwitch_data();
    void installSwitch();
    void secondInstanceRefused();
    void noDatabaseEndsBeforeLogIn();
    void readOnlyFolderWithoutDatabase();
    void quitAtEveryPoint_data();
    void quitAtEveryPoint();
};

void TestStartup::formats_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("both accepted") << "yyyy-MM-dd" << "HH:mm:ss" << "" << 0 << true;
    QTest::newRow("short forms accepted") << "yyyy-M-d" << "H:mm:ss" << "" << 0 << true;
    QTest::newRow("slashes, no") << "yyyy/M/d" << "H:mm:ss" << "no" << 1 << true;
    QTest::newRow("slashes, yes") << "yyyy/M/d" << "H:mm:ss" << "yes" << 1 << false;
    QTest::newRow("both wrong, yes then no") << "d.M.yyyy" << "h:mm AP" << "yes,no" << 2 << false;
    QTest::newRow("both wrong, no twice") << "d.M.yyyy" << "h:mm AP" << "no,no" << 2 << true;
}

void TestStartup::formats()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, answers);
    QFETCH(int, questions);
    QFETCH(bool, goesOn);
    MessageRecorder messages;
    for (const QString& a : answers.split(',', Qt::SkipEmptyParts))
        messages.answer(a == "yes" ? QMessageBox::Yes : QMessageBox::No);
    LocaleFormats::setShortDateFormat(date);
    LocaleFormats::setTimeFormat(time);
    QCOMPARE(AppStartup::checkFormats(), goesOn);
    const QStringList shown = messages.texts();
    QCOMPARE(shown.size(), questions);
    if (questions > 0) {
        QCOMPARE(shown.first(), "您的操作系统默认的" + QString(date.contains('y') && date != "yyyy-M-d" && date != "yyyy-MM-dd" ? "日期" : "时间")
                                    + "格式为：" + (date != "yyyy-M-d" && date != "yyyy-MM-dd" ? date : time)
                                    + "，无法正常运行\n\n该软件。现已修改为规范的格式："
                                    + (date != "yyyy-M-d" && date != "yyyy-MM-dd" ? "yyyy-M-d" : "H:mm:ss")
                                    + "，请重新运行软件！\n\n现在关闭系统吗？");
    }
    // The changed formats stay, whatever the answer.
    QVERIFY(LocaleFormats::shortDateFormat() == "yyyy-M-d" || LocaleFormats::shortDateFormat() == "yyyy-MM-dd");
    QVERIFY(LocaleFormats::timeFormat() == "H:mm:ss" || LocaleFormats::timeFormat() == "HH:mm:ss");
}

void TestStartup::installSwitch_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("install");
    QTest::newRow("none") << QStringList({"mocheldesk"}) << false;
    QTest::newRow("lower") << QStringList({"mocheldesk", "/install"}) << true;
    QTest::newRow("capitals") << QStringList({"mocheldesk", "/INSTALL"}) << true;
    QTest::newRow("dash is no switch") << QStringList({"mocheldesk", "-install"}) << false;
    QTest::newRow("program name itself") << QStringList({"/install"}) << false;
}

void TestStartup::installSwitch()
{
    QFETCH(QStringList, args);
    QFETCH(bool, install);
    QCOMPARE(AppStartup::hasInstallSwitch(args), install);
}

void TestStartup::secondInstanceRefused()
{
    // The test holds the guard as a running first instance would.
    SingleInstance first;
    QVERIFY(first.tryAcquire());
    ProgramFolder folder;
    int code = 0;
    const QStringList shown = runProgram(folder.path(), {}, &code);
    QCOMPARE(shown, QStringList({"系统 已经启动！\n\n系统 已经运行！"}));
    QCOMPARE(code, 0);
    // It never reached the data module: the template is still a template.
    QVERIFY(QFileInfo::exists(folder.file("DezerAVE.emp")));
    QVERIFY(!QFileInfo::exists(folder.file("DezerAVE.mdb")));
    first.release();
}

void TestStartup::noDatabaseEndsBeforeLogIn()
{
    ProgramFolder folder(ProgramFolder::Nowhere);
    int code = -2;
    const QStringList shown = runProgram(folder.path(), {}, &code);
    QCOMPARE(shown, QStringList({"不存在原表文件", "建立数据库文件出错，您需要以管理员身份登录Windows系统。"}));
    QCOMPARE(code, 0);
    QVERIFY(!SingleInstance::isHeldElsewhere());   // the guard was let go
}

void TestStartup::readOnlyFolderWithoutDatabase()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    ProgramFolder folder;
    QFile::copy(kProgram, folder.file("mocheldesk"));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList shown = runProgram(folder.path());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(shown, QStringList({"建立数据库文件出错，您需要以管理员身份登录Windows系统。"}));
    QVERIFY(QFileInfo::exists(folder.file("DezerAVE.emp")));
}

void TestStartup::quitAtEveryPoint_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<bool>("databaseMade");
    // Before the guard, at the guard, with the data module, in the log-in, while the main window
    // and then the schedule window run their first events, and in the message loop.
    QTest::newRow("format check") << "formats" << false;
    QTest::newRow("guard taken") << "guard" << false;
    QTest::newRow("data module open") << "database" << true;
    QTest::newRow("log-in shown") << "login" << true;
    QTest::newRow("main window shown") << "main" << true;
    QTest::newRow("long-lived windows made") << "windows" << true;
    QTest::newRow("message loop") << "loop" << true;
}

void TestStartup::quitAtEveryPoint()
{
    QFETCH(QString, point);
    QFETCH(bool, databaseMade);
    ProgramFolder folder;
    QProcess first;
    QVERIFY2(startPaused(first, folder.path(), point), qPrintable(point));
    first.terminate();   // SIGTERM, as the desktop sends it when the session ends
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);   // it ended itself, not by the signal
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(SingleInstance::lockFileName("m_APP_NAME")));
    QCOMPARE(QFileInfo::exists(folder.file("DezerAVE.mdb")), databaseMade);

    // The next start passes the guard.
    QProcess second;
    QVERIFY(startPaused(second, folder.path(), "guard"));
    second.terminate();
    QVERIFY(second.waitForFinished(10000));
    QFile log(folder.file("messages.log"));
    QVERIFY(!log.open(QIODevice::ReadOnly) || !log.readAll().contains("系统 已经运行！"));
}

MOCHEL_TEST(TestStartup);
#include "TestStartup.moc"
