// Names and places of call recordings: the unpadded name, keys from devices that must not lead
// out of Record, names that collide, a Record that cannot be made, and the copy into the
// recording folder with the outbox log's lines.
#include "support/TestRegistry.h"
#include "telephony/RecordingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {
// True only when the file opens and all bytes are written. WriteOnly truncates, so an existing
// file at this path is replaced, and the QFile destructor closes it on return.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty file. The checks compare
// with non-empty contents, so they also prove that the file exists.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Each test builds its own QTemporaryDir, so no recording of one row can collide with another's.
// RecordingFiles is called in the order a recording needs: ensureFolder for the Record folder,
// fileName for the name, uniquePath for a free path, copyToFolder once the file is written.
class TestRecordingFiles : public QObject {
    Q_OBJECT

private slots:
    void fileName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("name");
        // The date and time parts follow each other without padding: 2024, 3, 5, 9, 7, 3 give
        // 202435973.
        QTest::newRow("a number") << "13800138000" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                  << "13800138000_202435973.ogg";
        // Zero parts still count as one digit each: 2025, 1, 1, 0, 0, 5 give 202511005.
        QTest::newRow("new year, five seconds past") << "13800138000" << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 5))
                                                     << "13800138000_202511005.ogg";
        QTest::newRow("two-digit fields") << "88" << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))
                                          << "88_20241231235958.ogg";
        // As the whole key, -1 keeps its minus. In "1-2" below, the minus turns into an
        // underscore.
        QTest::newRow("single-number window") << "-1" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                              << "-1_202435973.ogg";
        QTest::newRow("star, hash and plus stay") << "+86*12#" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                                  << "+86*12#_202435973.ogg";
        // All seven characters of the key, the letter x included, become underscores. The eighth
        // underscore is the separator before the time.
        QTest::newRow("climbing out") << "../../x" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                      << "________202435973.ogg";
        QTest::newRow("a slash") << "/" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << "__202435973.ogg";
        // An empty key leaves just the separator in front of the time.
        QTest::newRow("empty") << "" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)) << "_202435973.ogg";
        QTest::newRow("a minus inside") << "1-2" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                        << "1_2_202435973.ogg";
        QTest::newRow("Chinese and blanks") << "号码 1" << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                            << "___1_202435973.ogg";
        // The key is cut to 64 characters, which keeps the whole name well within the usual limit
        // of 255 bytes for a file name.
        QTest::newRow("a very long key") << QString(300, '9') << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))
                                         << QString(64, '9') + "_202435973.ogg";
    }
    void fileName()
    {
        QFETCH(QString, key);
        QFETCH(QDateTime, start);
        QFETCH(QString, name);
        QCOMPARE(RecordingFiles::fileName(key, start), name);

        // Whatever the key, the file lands directly inside Record.
        QTemporaryDir dir;
        QString error;
        const QString folder = RecordingFiles::ensureFolder(dir.path(), &error);
        QCOMPARE(folder, QDir(dir.path()).filePath("Record"));
        // The folder is new and empty, so uniquePath has to give the plain name back without a
        // suffix; the directory listing below relies on that.
        const QString path = RecordingFiles::uniquePath(folder, RecordingFiles::fileName(key, start));
        QVERIFY(RecordingFiles::isInside(path, folder));
        QVERIFY(writeBytes(path, "x"));
        // entryList gives the names directly in the folder. A file that landed in a subfolder or
        // above Record would be absent here, even if isInside had accepted its path.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{name});
    }

    void collisionsGetSuffixes()
    {
        // 10:01:15 and 10:11:05 run together to the same numbers.
        const QString a = RecordingFiles::fileName("139", QDateTime(QDate(2024, 3, 5), QTime(10, 1, 15)));
        const QString b = RecordingFiles::fileName("139", QDateTime(QDate(2024, 3, 5), QTime(10, 11, 5)));
        QCOMPARE(a, b);
        QTemporaryDir dir;
        const QString folder = RecordingFiles::ensureFolder(dir.path(), nullptr);
        QStringList made;
        for (int i = 0; i < 3; ++i) {
            // The file has to be written before the next round asks for a path, because the suffix
            // depends on what is already in the folder. The first file has no suffix, and counting
            // starts at _2.
            const QString path = RecordingFiles::uniquePath(folder, a);
            QVERIFY(writeBytes(path, QByteArray::number(i)));
            made << QFileInfo(path).fileName();
        }
        QCOMPARE(made, (QStringList{"139_20243510115.ogg", "139_20243510115_2.ogg", "139_20243510115_3.ogg"}));
        QCOMPARE(readBytes(QDir(folder).filePath(a)), QByteArray("0"));   // the first one untouched
    }

    void recordCannotBeMade()
    {
        QTemporaryDir dir;
        // A plain file that holds the name makes creating the folder fail for root as well, so the
        // test needs no permissions.
        QVERIFY(writeBytes(dir.filePath("Record"), "a file where the folder should be"));
        QString error;
        // Failure shows as an empty path, with the reason in the error argument.
        QCOMPARE(RecordingFiles::ensureFolder(dir.path(), &error), QString());
        QCOMPARE(error, "Cannot create " + dir.filePath("Record"));
    }

    void copy_data()
    {
        QTest::addColumn<QString>("folder");   // "@" stands for the test's copy folder
        QTest::addColumn<bool>("sameNameThere");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("logLine");
        // A folder of blanks counts as none set: no copy is made and nothing is logged.
        QTest::newRow("no folder set") << "  " << false << false << "";
        QTest::newRow("a folder") << "@" << false << true << "";
        QTest::newRow("a folder, blanks around") << " @ " << false << true << "";
        // A file already there is not overwritten, and the log gets the same line as for an
        // unwritable folder.
        QTest::newRow("a same-named file there") << "@" << true << false
                                                 << "复制录音文件出错，目标文件夹：@可能没有写权限，录音文件将保存至默认文件夹。";
        // A missing target is reported and not created.
        QTest::newRow("the folder is missing") << "@/gone" << false << false
                                               << "录音文件夹不存在：@/gone，录音文件将保存至默认文件夹。";
        QTest::newRow("an unwritable folder") << "unwritable" << false << false
                                              << "复制录音文件出错，目标文件夹：unwritable可能没有写权限，录音文件将保存至默认文件夹。";
    }
    void copy()
    {
        QFETCH(QString, folder);
        QFETCH(bool, sameNameThere);
        QFETCH(bool, copied);
        QFETCH(QString, logLine);
        QTemporaryDir dir;
        const QString record = RecordingFiles::ensureFolder(dir.path(), nullptr);
        const QString file = QDir(record).filePath("13800138000_202435973.ogg");
        QVERIFY(writeBytes(file, "OggS recording"));
        const QString target = dir.filePath("copies");
        QVERIFY(QDir().mkpath(target));
        QString unwritable;
        if (folder == "unwritable") {
            // Root writes anywhere it may; /proc takes no new files from anyone.
            if (geteuid() == 0) {
                unwritable = "/proc";
            } else {
                unwritable = dir.filePath("locked");
                QVERIFY(QDir().mkpath(unwritable));
                // Read and execute let the owner enter the folder, but without write permission no
                // new entry can be made in it.
                QVERIFY(QFile::setPermissions(unwritable, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
            folder = unwritable;
            logLine.replace("unwritable", unwritable);
        }
        // Only the @ is replaced, so the row " @ " passes its blanks on to copyToFolder. The
        // expected path is built from the trimmed folder.
        folder.replace('@', target);
        logLine.replace('@', target);
        const QString copyPath = QDir(folder.trimmed()).filePath(QFileInfo(file).fileName());
        if (sameNameThere)
            QVERIFY(writeBytes(copyPath, "someone else's"));

        const RecordingFiles::Copy result = RecordingFiles::copyToFolder(file, folder);
        QCOMPARE(result.logLine, logLine);
        // The result names the file to use from now on: the copy if one was made, otherwise the
        // recording in Record.
        QCOMPARE(result.fileName, copied ? copyPath : file);
        QCOMPARE(readBytes(file), QByteArray("OggS recording"));   // the file in Record always stays
        if (copied)
            QCOMPARE(readBytes(copyPath), QByteArray("OggS recording"));
        if (sameNameThere)
            QCOMPARE(readBytes(copyPath), QByteArray("someone else's"));
        // The owner gets write permission back before dir goes out of scope and removes its tree.
        if (!unwritable.isEmpty() && unwritable != "/proc")
            QFile::setPermissions(unwritable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

MOCHEL_TEST(TestRecordingFiles);
#include "TestRecordingFiles.moc"
