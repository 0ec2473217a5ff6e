// The updater's window against a loopback server: the downloads, the signature check, the
// refused packages (each leaves the program folder as it was), the lock of the main program and
// a failure in the middle of the moves.
#include "UpdateFixture.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "support/TestRegistry.h"
#include "updater/PackageMoves.h"
#include "updater/TFUpdateForm.h"
#include "updater/UpdateLimits.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
enum class Signed { Good, None, Tampered, OtherKey, NoKeySet };
} // namespace

class TestUpdateForm : public QObject {
    Q_OBJECT

    std::unique_ptr<UpdateFixture> f;
    std::unique_ptr<TFUpdateForm> form;
    QVector<ShownMessage> shown;

    // Opens the window and waits until it has shown a message.
    ShownMessage open(int timeoutMs = 10000)
    {
        form = std::make_unique<TFUpdateForm>(f->updateDir());
        return next(timeoutMs);
    }
    ShownMessage next(int timeoutMs = 10000)
    {
        const bool any = QTest::qWaitFor([&] {
            shown += MessageBox::takeShown();
            return !shown.isEmpty();
        }, timeoutMs);
        if (!any)
            return {};
        return shown.isEmpty() ? ShownMessage{} : shown.takeFirst();
    }
    QString memo() const { return form->findChild<QPlainTextEdit*>("Memo1")->toPlainText(); }
    QPushButton* button(const char* name) const { return form->findChild<QPushButton*>(name); }

private slots:
    void init()
    {
        MessageBox::setRecording(true);
        MessageBox::clear();
        shown.clear();
        f = std::make_unique<UpdateFixture>();
        f->installOldProgram();
        f->writeConfig();
    }
    void cleanup()
    {
        form.reset();
        f.reset();
        PackageMoves::setMoveHook({});
        UpdateLimits::reset();
        MessageBox::clear();
        MessageBox::setRecording(false);
    }

    void installsAndListsTheFiles()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package), "4.6 版本：\r\n新增客户导入");
        const ShownMessage done = open();
        QCOMPARE(done.text, QStringLiteral("升级完成。"));
        QCOMPARE(done.caption, QStringLiteral("提示"));
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(form->windowTitle(), QStringLiteral("墨橙客管理软件电销版升级程序"));
        QCOMPARE(memo(), QStringLiteral("4.6 版本：\n新增客户导入\n更新的文件如下：\n\nmocheldesk\nhelp/index.html\n"
                                        "help/new/guide.txt\nupdate/patchwell"));
        QCOMPARE(readAll(f->folder.file("mocheldesk")), QByteArray("new program"));
        QCOMPARE(readAll(f->folder.file("help/index.html")), QByteArray("new help"));
        QCOMPARE(readAll(f->folder.file("help/new/guide.txt")), QByteArray("a new folder"));
        QCOMPARE(readAll(f->updateDir() + "patchwell"), QByteArray("new updater"));
        QVERIFY(QFileInfo(f->folder.file("mocheldesk")).isExecutable());
        // What the package does not hold stays, the data above all.
        QCOMPARE(readAll(f->folder.file("DezerAVE.mdb")), QByteArray("the user's customers"));
        QCOMPARE(readAll(f->folder.file("kept.ini")), QByteArray("[Kept]\r\nValue=1\r\n"));
        QCOMPARE(readAll(f->updateDir() + "update.data"), package);   // the package stays
        for (const char* work : {"staging", "backup", "install.marker", "update.data.part"})
            QVERIFY2(!QFileInfo::exists(f->updateDir() + work), work);
        QVERIFY(form->isHidden());
        QVERIFY(!SingleInstance::isHeldElsewhere());   // the lock goes with the install
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<int>("signature");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");   // the memo's last line
        const QByteArray good = newVersionPackage();
        const QString badSignature = QStringLiteral("升级包签名无效，没有安装。");
        const QString failed = QStringLiteral("升级失败！");
        QByteArray tampered = good;
        tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
        const QString history = QStringLiteral("4.6 新版");
        QTest::newRow("tampered after signing") << tampered << int(Signed::Tampered) << badSignature << history;
        QTest::newRow("no signature") << good << int(Signed::None) << badSignature << history;
        QTest::newRow("another key") << good << int(Signed::OtherKey) << badSignature << history;
        QTest::newRow("no key set") << good << int(Signed::NoKeySet) << badSignature << history;
        QTest::newRow("empty archive") << (QByteArray("PK\x05\x06") + QByteArray(18, '\0')) << int(Signed::Good)
                                       << failed << "升级包中没有任何文件。";
        auto evil = [&](const char* row, const QString& name, const QString& shown) {
            QTest::newRow(row) << PackageMaker().file("mocheldesk", "new program", 0755).file(name, "x").bytes()
                               << int(Signed::Good) << failed
                               << QStringLiteral("升级包中的“%1”不能安装到程序文件夹中。").arg(shown);
        };
        evil("parent", "../x", "../x");
        evil("absolute", "/usr/x", "/usr/x");
        evil("drive letter", "C:\\x", "C:/x");
        evil("parents with backslashes", "a\\..\\..\\x", "a/../../x");
        evil("the database", "DezerAVE.mdb", "DezerAVE.mdb");
        QTest::newRow("symlink") << PackageMaker().file("mocheldesk", "new", 0755).link("help/etc", "/etc").bytes()
                                 << int(Signed::Good) << failed << "升级包中的“help/etc”是一个链接，不能安装。";
        QTest::newRow("bomb") << PackageMaker()
                                     .file("mocheldesk", "new", 0755)
                                     .file("a.bin", QByteArray(6 << 20, '\0'))
                                     .file("b.bin", QByteArray(6 << 20, '\0'))
                                     .bytes()
                              << int(Signed::Good) << failed << "升级包解压后超过了大小上限。";
    }
    void refused()
    {
        QFETCH(QByteArray, package);
        QFETCH(int, signature);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QVERIFY(!package.isEmpty());
        UpdateLimits::current().unpackedBytes = 8 << 20;
        QByteArray sig = f->sign(signature == int(Signed::Tampered) ? newVersionPackage() : package);
        if (signature == int(Signed::None))
            sig.clear();
        if (signature == int(Signed::OtherKey)) {
            UpdateFixture other;
            sig = other.sign(package);
            Registry::key("Settings").writeString("UpdatePublicKey", QString::fromLatin1(f->publicKey.toBase64()));
        }
        if (signature == int(Signed::NoKeySet))
            Registry::key("Settings").deleteValue("UpdatePublicKey");
        f->publish(package, sig);
        const auto before = treeState(f->folder.path());
        const QByteArray updater = readAll(f->updateDir() + "patchwell");

        const ShownMessage refusal = open();
        QCOMPARE(refusal.text, message);
        QCOMPARE(refusal.caption, QStringLiteral("警告"));
        QCOMPARE(memo().split(QChar('\n')).last(), reason);
        QCOMPARE(treeState(f->folder.path()), before);
        QCOMPARE(readAll(f->updateDir() + "patchwell"), updater);
        for (const char* work : {"staging", "backup", "install.marker"})
            QVERIFY2(!QFileInfo::exists(f->updateDir() + work), work);
        QVERIFY(!button("btnBegin")->isEnabled());
        QVERIFY(!memo().contains(QStringLiteral("更新的文件如下：")));
        QVERIFY(!SingleInstance::isHeldElsewhere());
    }

    void waitsForTheMainProgram()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        const auto before = treeState(f->folder.path());
        auto mainProgram = std::make_unique<SingleInstance>();
        QVERIFY(mainProgram->tryAcquire());

        const ShownMessage wait = open();
        QCOMPARE(wait.text, QStringLiteral("请先关闭墨橙客管理软件电销版再进行升级。"));
        QCOMPARE(wait.caption, QStringLiteral("警告"));
        QCOMPARE(wait.icon, QMessageBox::Warning);
        QVERIFY(button("btnBegin")->isEnabled());
        QCOMPARE(treeState(f->folder.path()), before);

        mainProgram.reset();   // the main program has ended
        button("btnBegin")->click();
        QCOMPARE(next().text, QStringLiteral("升级完成。"));
        QCOMPARE(readAll(f->folder.file("mocheldesk")), QByteArray("new program"));
    }

    // The install holds the lock through the moves, so the program cannot start half-way.
    void holdsTheLockDuringTheMoves()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        QList<bool> heldDuringMoves;
        PackageMoves::setMoveHook([&](int) {
            SingleInstance secondStart;
            heldDuringMoves << !secondStart.tryAcquire();
            return true;
        });
        QCOMPARE(open().text, QStringLiteral("升级完成。"));
        QCOMPARE(heldDuringMoves, QList<bool>(heldDuringMoves.size(), true));
        QVERIFY(heldDuringMoves.size() >= 4);
    }

    void failedMoveRestoresTheOldFolder_data()
    {
        QTest::addColumn<int>("failingMove");
        QTest::newRow("first backup") << 0;
        QTest::newRow("a new file into a new folder") << 4;
        QTest::newRow("the updater itself") << 6;
    }
    void failedMoveRestoresTheOldFolder()
    {
        QFETCH(int, failingMove);
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        const auto before = treeState(f->folder.path(), true);
        PackageMoves::setMoveHook([failingMove](int move) { return move != failingMove; });

        QCOMPARE(open().text, QStringLiteral("升级失败！"));
        auto after = treeState(f->folder.path(), true);
        for (const char* download : {"update/history.txt", "update/update.data", "update/update.data.sig"})
            QVERIFY(after.remove(download));
        QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists(f->folder.file("help/new")));
    }

    void cutDownloadLeavesNoPackage()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        f->server.set("/deskupdate/update.data", {200, package, -1, package.size() / 2});
        QCOMPARE(open().text, QStringLiteral("文件不存在或者没有正常连接到网络！"));
        QVERIFY(!QFileInfo::exists(f->updateDir() + "update.data"));
        QVERIFY(!QFileInfo::exists(f->updateDir() + "update.data.part"));
        QCOMPARE(f->server.requests("/deskupdate/update.data.sig"), 0);
        QVERIFY(!button("btnBegin")->isEnabled());
    }

    void stalledDownloadTimesOut()
    {
        UpdateLimits::current().stallMs = 300;
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        f->server.set("/deskupdate/update.data", {200, package, 100, -1});
        QCOMPARE(open().text, QStringLiteral("文件不存在或者没有正常连接到网络！"));
        QVERIFY(memo().contains(QStringLiteral("下载 update.data 失败：1 秒内没有收到服务器的数据，连接超时")));
        QVERIFY(!QFileInfo::exists(f->updateDir() + "update.data"));
    }

    void missingConfigurationDownloadsNothing_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("no HttpPath") << QByteArray("[UPDATE]\r\ntitle=墨橙客管理软件电销版\r\n");
    }
    void missingConfigurationDownloadsNothing()
    {
        QFETCH(QByteArray, config);
        QFile::remove(f->updateDir() + "updateconfig.ini");
        if (!config.isNull())
            QVERIFY(writeAll(f->updateDir() + "updateconfig.ini", config));
        const ShownMessage missing = open();
        QCOMPARE(missing.text, QStringLiteral("不存在配置文件！"));
        QCOMPARE(missing.caption, QStringLiteral("升级程序"));
        QTest::qWait(100);
        QCOMPARE(f->server.allRequests(), 0);
        QVERIFY(!button("btnBegin")->isEnabled());
    }

    void stopDuringTheHistory()
    {
        const QByteArray package = newVersionPackage();
        f->publish(package, f->sign(package));
        f->server.set("/deskupdate/history.txt", {200, QByteArray(1000, 'h'), 10, -1});
        form = std::make_unique<TFUpdateForm>(f->updateDir());
        QVERIFY(QTest::qWaitFor([&] { return f->server.requests("/deskupdate/history.txt") == 1; }, 5000));
        button("btnStop")->click();
        QTest::qWait(200);
        QCOMPARE(MessageBox::takeShownTexts(), QStringList());
        QVERIFY(memo().endsWith(QStringLiteral("下载中止")));
        QCOMPARE(f->server.requests("/deskupdate/update.data"), 0);
        QVERIFY(!QFileInfo::exists(f->updateDir() + "history.txt"));
        QVERIFY(!button("btnBegin")->isEnabled());
    }

    void upDirectoryKeepsTheCurrentFolder()
    {
        const QString current = QDir::currentPath();
        QCOMPARE(TFUpdateForm::UpDirectory("/opt/mochel/update/", 1), QStringLiteral("/opt/mochel"));
        QCOMPARE(TFUpdateForm::UpDirectory("/opt/mochel/update", 2), QStringLiteral("/opt"));
        QCOMPARE(QDir::currentPath(), current);
    }
};

MOCHEL_TEST(TestUpdateForm);
#include "TestUpdateForm.moc"
