// The rules for the entries of an update package, and what unpacking into the staging folder
// writes: names, folders, modes, and the packages refused as a whole.
#include "UpdateFixture.h"
#include "support/TestRegistry.h"
#include "updater/PackageArchive.h"
#include "updater/UpdateLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// open() judges the package as a whole and unpack() writes it, so a bad name, a link or too large
// a size shows up in the first, damaged data in the second. The archive gets a raw pointer, so in
// each test the bytes are declared before it and outlive it.
class TestPackageArchive : public QObject {
    Q_OBJECT

private slots:
    // The limits are shared by the whole process; without this, the lowered cap of the bomb test
    // would apply to the tests after it.
    void cleanup() { UpdateLimits::reset(); }

    // An empty path has two meanings, and "refused" tells them apart: a blank name gives "" and
    // false, an entry with nothing to write, while "../x" gives "" and true, which rejects the
    // package.
    void entryPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain file") << "mocheldesk" << "mocheldesk" << false;
        QTest::newRow("sub-folder") << "help/index.html" << "help/index.html" << false;
        QTest::newRow("backslashes read as slashes") << "help\\new\\a.txt" << "help/new/a.txt" << false;
        QTest::newRow("dot and empty parts dropped") << "./help//a.txt" << "help/a.txt" << false;
        QTest::newRow("folder entry") << "help/" << "help" << false;
        QTest::newRow("Chinese name") << "快递单/顺丰.docx" << "快递单/顺丰.docx" << false;
        // Names are judged part by part: a part that is exactly ".." is refused, one that merely
        // contains dots is kept.
        QTest::newRow("dots inside a name are fine") << "a..b/..c" << "a..b/..c" << false;
        QTest::newRow("blank name") << "  " << "" << false;
        QTest::newRow("only a dot") << "./" << "" << false;
        QTest::newRow("parent") << "../x" << "" << true;
        QTest::newRow("parent in the middle") << "a/../../x" << "" << true;
        QTest::newRow("parent with backslashes") << "a\\..\\..\\x" << "" << true;
        // This would resolve to plain "x" inside the folder, but the rule is on the part itself,
        // not on where the path ends up.
        QTest::newRow("even a harmless parent") << "a/../x" << "" << true;
        QTest::newRow("absolute") << "/usr/x" << "" << true;
        QTest::newRow("absolute with backslash") << "\\usr\\x" << "" << true;
        QTest::newRow("drive letter") << "C:\\x" << "" << true;
        // On Windows "c:x" names a file on another drive even without a slash, so the colon form
        // is refused too.
        QTest::newRow("drive letter without slash") << "c:x" << "" << true;
        QTest::newRow("the database") << "DezerAVE.mdb" << "" << true;
        QTest::newRow("the database in any case") << "dezerave.MDB" << "" << true;
        QTest::newRow("the database in a folder") << "Data/DezerAVE.mdb" << "" << true;
        QTest::newRow("the updater's staging") << "update/staging/x" << "" << true;
        QTest::newRow("the updater's backup") << "update\\backup\\mocheldesk" << "" << true;
        QTest::newRow("the install marker") << "update/install.marker" << "" << true;
        // Just some names below update/ are reserved. The updater itself may be replaced by a
        // package.
        QTest::newRow("the updater itself") << "update/patchwell" << "update/patchwell" << false;
    }
    void entryPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(bool, refused);
        bool wasRefused = false;
        // This call also fills wasRefused, so the flag has to be compared after the path.
        QCOMPARE(PackageArchive::entryPath(name, &wasRefused), path);
        QCOMPARE(wasRefused, refused);
    }

    // What lands in the staging folder, with the names and modes the user's system shows.
    void unpacksIntoStaging()
    {
        QTemporaryDir dir;
        const QString destination = dir.filePath("program/");
        QVERIFY(writeAll(destination + "tool.sh", "old"));
        // Owner read, write and execute make 0700, a mode unlike the 0644 default, so the check
        // further down can tell where the mode of tool.sh came from.
        QFile::setPermissions(destination + "tool.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString staging = destination + "update/staging/";
        QVERIFY(writeAll(staging + "left/over.txt", "from an earlier run"));

        // Each entry covers one rule: 04755 carries the set-user-id bit, one name has a backslash,
        // two names differ in encoding, and the dosFile entries have no Unix mode.
        const QByteArray package = PackageMaker()
                                       .file("mocheldesk", "new program", 04755)
                                       .dir("empty/")
                                       .file("help\\index.html", "new help", 0600)
                                       .gbkFile("快递单/说明.txt", "GBK name")
                                       .file("新版/说明.txt", "UTF-8 name")
                                       .dosFile("tool.sh", "made on Windows")
                                       .dosFile("readme.txt", "made on Windows")
                                       .bytes();
        QVERIFY(!package.isEmpty());
        PackageArchive archive(reinterpret_cast<const uchar*>(package.constData()), package.size());
        QVERIFY2(archive.open(), qPrintable(archive.problem()));
        // Files are written to the first folder. The second, the installed program, is consulted
        // for the modes of files about to be replaced.
        QVERIFY2(archive.unpack(staging, destination), qPrintable(archive.problem()));

        QVERIFY(!QFileInfo::exists(staging + "left"));   // staging is new each run
        QCOMPARE(readAll(staging + "mocheldesk"), QByteArray("new program"));
        QCOMPARE(readAll(staging + "help/index.html"), QByteArray("new help"));
        QCOMPARE(readAll(staging + "快递单/说明.txt"), QByteArray("GBK name"));
        QCOMPARE(readAll(staging + "新版/说明.txt"), QByteArray("UTF-8 name"));
        QVERIFY(QFileInfo(staging + "empty").isDir());
        // The mask 07777 keeps the set-user-id, set-group-id and sticky bits as well as the
        // permissions, so a set-user-id bit that survived would show as 04755 and not pass for
        // 0755.
        auto mode = [&](const QString& name) {
            struct stat st {};
            ::stat(QFile::encodeName(staging + name).constData(), &st);
            return st.st_mode & 07777;
        };
        QCOMPARE(mode("mocheldesk"), 0755u);       // the set-user-id bit is dropped
        QCOMPARE(mode("help/index.html"), 0600u);
        QCOMPARE(mode("tool.sh"), 0700u);          // no Unix mode: the replaced file's
        QCOMPARE(mode("readme.txt"), 0644u);       // no Unix mode, nothing replaced

        // entries() keeps the order of the package, with names already decoded and backslashes
        // turned, while a folder keeps its closing slash.
        QStringList names;
        for (const PackageEntry& e : archive.entries())
            names << e.name;
        QCOMPARE(names, QStringList({"mocheldesk", "empty/", "help/index.html", "快递单/说明.txt", "新版/说明.txt",
                                     "tool.sh", "readme.txt"}));
    }

    void refusedPackages_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 garbage") << "升级包不是有效的压缩文件。";
        // No bytes at all give the same message as a well-formed archive without entries, whose
        // end record is 4 signature bytes and 18 more, 22 in total.
        QTest::newRow("empty file") << QByteArray() << "升级包中没有任何文件。";
        // An archive of no entries is its end record alone.
        QTest::newRow("empty archive") << (QByteArray("PK\x05\x06") + QByteArray(18, '\0')) << "升级包中没有任何文件。";
        // A link is refused whatever its target, since later files could be written through it to
        // a place outside the folder.
        QTest::newRow("symlink") << PackageMaker().file("a.txt", "a").link("etc", "/etc").bytes()
                                 << "升级包中的“etc”是一个链接，不能安装。";
        // One bad entry condemns the package even when good ones come before it.
        QTest::newRow("parent after good entries") << PackageMaker().file("a.txt", "a").file("../x", "x").bytes()
                                                   << "升级包中的“../x”不能安装到程序文件夹中。";
        QTest::newRow("database") << PackageMaker().file("DezerAVE.mdb", "empty db").bytes()
                                  << "升级包中的“DezerAVE.mdb”不能安装到程序文件夹中。";
    }
    void refusedPackages()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, problem);
        PackageArchive archive(reinterpret_cast<const uchar*>(package.constData()), package.size());
        // The refusal has to come from open(), before unpack() could write a file.
        QVERIFY(!archive.open());
        QCOMPARE(archive.problem(), problem);
    }

    // A bomb: a few kilobytes that expand past the cap are refused before anything is written.
    void bombRefusedBeforeWriting()
    {
        // Two entries of 5 MB make 10 MB, over the cap of 8, though each alone would fit: it is
        // the sum that counts.
        UpdateLimits::current().unpackedBytes = 8 * 1024 * 1024;
        const QByteArray package = PackageMaker()
                                       .file("a.bin", QByteArray(5 * 1024 * 1024, '\0'))
                                       .file("b.bin", QByteArray(5 * 1024 * 1024, '\0'))
                                       .bytes();
        // Makes sure the zeros really were compressed, so that the refusal cannot be due to the
        // size of the package itself.
        QVERIFY(package.size() < 100 * 1024);
        PackageArchive archive(reinterpret_cast<const uchar*>(package.constData()), package.size());
        QVERIFY(!archive.open());
        QCOMPARE(archive.problem(), QStringLiteral("升级包解压后超过了大小上限。"));
    }

    // A damaged entry (its bytes changed after packing) fails its CRC while it is unpacked.
    void damagedEntryFailsUnpack()
    {
        // The name "a.txt" has 5 letters, so the data start at 30 + 5 = 35 and index 38 is their
        // fourth byte. XOR with a nonzero value is certain to change it.
        QByteArray package = PackageMaker().file("a.txt", QByteArray(4000, 'a')).bytes();
        // The stored data of the first entry start after its 30-byte local header and its name.
        package[30 + 5 + 3] = char(package[30 + 5 + 3] ^ 0x55);
        QTemporaryDir dir;
        PackageArchive archive(reinterpret_cast<const uchar*>(package.constData()), package.size());
        // The damage lies in the data, not in the headers or the directory, so opening still
        // succeeds.
        QVERIFY(archive.open());
        QVERIFY(!archive.unpack(dir.filePath("staging/"), dir.filePath("program/")));
        QCOMPARE(archive.problem(), QStringLiteral("升级包中的“a.txt”解压失败。"));
    }
};

MOCHEL_TEST(TestPackageArchive);
#include "TestPackageArchive.moc"
