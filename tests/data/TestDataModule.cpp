// The data module's start-up against real program folders, its caches and its look-ups.
#include "data/TDM_ADOConn.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <atomic>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
// Taken before and after a start, equal digests show that the file's bytes were left alone.
QByteArray digest(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A failed statement and an empty result both give an invalid QVariant, which toInt() reads as 0
// and toString() as an empty string.
QVariant scalar(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// True means the statement ran, even if it changed no row.
bool exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}
} // namespace

// The tests create the recorder before the folder, so messages from start-up are caught and the
// folder is destroyed first. The flags given to ProgramFolder choose which files it starts with.
// texts() hands over the messages that came since its last call, so a test that needs them twice
// keeps them in a variable.
class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void firstStartMovesTemplate();
    void noTemplateNoDatabase();
    void brokenTemplateKept_data();
    void brokenTemplateKept();
    void filesFoundWhateverTheCase();
    void notADatabase_data();
    void notADatabase();
    void templateHoldsFullSchema();
    void textWidthsEnforced();
    void locationDatabase_data();
    void locationDatabase();
    void locationLookup();
    void lastDateDefault_data();
    void lastDateDefault();
    void lastDateWriteFails();
    void noComSetupRow();
    void comSetupQueryError();
    void registryWriteFails();
    void registryValues();
    void onlyFirstComSetupRow();
    void settingsCache();
    void settingsCacheUnderConcurrentReader();
    void rights_data();
    void rights();
    void rightsMissingOrUnreadable_data();
    void rightsMissingOrUnreadable();
    void customSort();
    void dirAuto();
    void changeColPropagatesErrors();
};

// The template is moved, not copied: after the first start the .mdb exists and the .emp is gone.
// The second start therefore has to work from the database alone.
void TestDataModule::firstStartMovesTemplate()
{
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Standard);
    QVERIFY(folder.openDataModule());
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(QFileInfo::exists(folder.file("DezerAVE.mdb")));
    QVERIFY(!QFileInfo::exists(folder.file("DezerAVE.emp")));
    QCOMPARE(scalar(folder.dataModule()->ADOConn(), "select DBVersion from s_DBInfo").toString(), QString("4.1"));
    // currentPath() has no slash at its end while the folder's path has one. Start-up makes the
    // program folder the current directory.
    QCOMPARE(QDir::currentPath() + "/", folder.path());
    QCOMPARE(folder.dataModule()->getTitleName(), QString("我的公司"));

    // The second start opens what the first made; the template is gone for good.
    folder.closeDataModule();
    QVERIFY(folder.openDataModule());
    QVERIFY(messages.texts().isEmpty());
}

void TestDataModule::noTemplateNoDatabase()
{
    MessageRecorder messages;
    // Only the location database is present, so the messages below come from the absent template
    // and not from an absent location file.
    ProgramFolder folder(ProgramFolder::Nowhere);
    QVERIFY(!folder.openDataModule());
    // The module object still exists after a failed start and says through terminated() that the
    // program must not go on.
    QVERIFY(folder.dataModule()->terminated());
    QCOMPARE(messages.texts(), QStringList({"不存在原表文件", "建立数据库文件出错，您需要以管理员身份登录Windows系统。"}));
    QVERIFY(!QFileInfo::exists(folder.file("DezerAVE.mdb")));
}

// These rows serve both notADatabase() and brokenTemplateKept(). The empty file matters because
// SQLite itself accepts one as a new database, so start-up has to refuse it on its own account.
void TestDataModule::notADatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("garbage") << QByteArray("This is not a database at all, just some text.\n").repeated(40);
    QTest::newRow("empty file") << QByteArray();
    // The length is given so that the closing zero byte is included. These 16 bytes are the
    // signature of an SQLite file, but the full header takes 100, so a test of the signature alone
    // would accept this file.
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16);
}

// A damaged database must stop the start with one message and be left as it was: it may still hold
// data worth rescuing, so it is neither rewritten nor replaced from the template beside it.
void TestDataModule::notADatabase()
{
    QFETCH(QByteArray, content);
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Standard);
    QVERIFY(folder.writeFile("DezerAVE.mdb", content));
    const QByteArray before = digest(folder.file("DezerAVE.mdb"));
    QVERIFY(!folder.openDataModule());
    const QStringList shown = messages.texts();
    QCOMPARE(shown.size(), 1);
    // The fixed sentence has 8 characters, so a longer text proves that a reason follows it.
    QVERIFY2(shown.first().startsWith("连接数据库出错。") && shown.first().size() > 8, qPrintable(shown.first()));
    // Closed before the second digest, so that whatever the connection might still write would be
    // counted.
    folder.closeDataModule();
    QCOMPARE(digest(folder.file("DezerAVE.mdb")), before);
    QCOMPARE(QFileInfo(folder.file("DezerAVE.mdb")).size(), qint64(content.size()));
    QVERIFY(QFileInfo::exists(folder.file("DezerAVE.emp")));   // the template is kept for a real first start
}

// The same files that are no database, standing in for the template.
void TestDataModule::brokenTemplateKept_data() { notADatabase_data(); }

// A template that is no database must not be turned into one: start-up stops with a single
// message, makes no .mdb and leaves the template's bytes as they were.
void TestDataModule::brokenTemplateKept()
{
    QFETCH(QByteArray, content);
    MessageRecorder messages;
    // This folder brings no template of its own, so the file written next is the only one start-up
    // can find.
    ProgramFolder folder(ProgramFolder::Nowhere);
    QVERIFY(folder.writeFile("DezerAVE.emp", content));
    QVERIFY(!folder.openDataModule());
    QVERIFY(folder.dataModule()->terminated());
    const QStringList shown = messages.texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith("原表文件 DezerAVE.emp 不是可用的数据库，无法建立数据库文件。\r\n"),
             qPrintable(shown.first()));
    QVERIFY(!QFileInfo::exists(folder.file("DezerAVE.mdb")));
    QFile kept(folder.file("DezerAVE.emp"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), content);
    kept.close();
    // The module is closed before its files are exchanged, and the same folder is then started
    // again.
    folder.closeDataModule();

    // A good template put there: the next start makes the database from it.
    QVERIFY(QFile::remove(folder.file("DezerAVE.emp")));
    // QFile::copy() does not overwrite, hence the removal just before.
    QVERIFY(QFile::copy(ProgramFolder::templateFile(), folder.file("DezerAVE.emp")));
    QVERIFY(folder.openDataModule());
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(QFileInfo::exists(folder.file("DezerAVE.mdb")));
}

// Files an older installation or the user named in other letter case are found and used.
void TestDataModule::filesFoundWhateverTheCase()
{
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Database);
    // The renaming is a real test only where the file system tells letter case apart; the check
    // further down that DezerAVE.mdb is absent counts on that too.
    QVERIFY(QFile::rename(folder.file("DezerAVE.mdb"), folder.file("DEZERAVE.MDB")));
    QVERIFY(QFile::copy(ProgramFolder::nowhereFile(), folder.file("NoWhere.BD")));
    QVERIFY(folder.writeFile("DEFAULTSORT.INI", "[SORT1]\r\nFIELDNAME=CustomName\r\nSORTTYPE=1\r\n"));
    QVERIFY(folder.openDataModule());
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(folder.dataModule()->nowhereConnected());
    QCOMPARE(folder.dataModule()->getSortFieldName1(), QString("CustomName"));
    // The sort type is stored as text and read as a number.
    QCOMPARE(folder.dataModule()->getSortType1(), 1);
    QVERIFY(!QFileInfo::exists(folder.file("DezerAVE.mdb")));   // the database as found, no new one
    // The connection carries the spelling found on disk, not the one the program uses by default.
    QCOMPARE(folder.dataModule()->ADOConn().databaseName(), folder.file("DEZERAVE.MDB"));
}

// Pins down what the template must contain: column counts, the rows it is delivered with and its
// tables. A change to the schema has to be followed here.
void TestDataModule::templateHoldsFullSchema()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    const QSqlDatabase db = folder.dataModule()->ADOConn();
    QCOMPARE(db.record("S_CustomInfo").count(), 81);
    // Joining with || gives null as soon as one part is null, so this one comparison also notices
    // a missing value.
    QCOMPARE(scalar(db, "select UserDefField2 || UserDefField3 || UserDefField5 from s_DBInfo").toString(),
             QString("yesyesyes"));
    QCOMPARE(scalar(db, "select Description from Resources where ResourceID = 1").toString(), QString("Admin"));
    QCOMPARE(scalar(db, "select count(*) from S_MyField").toInt(), 9);
    QCOMPARE(scalar(db, "select MyFieldShow from S_MyField where MyFieldName = 'MyField9'").toString(),
             QString("自定义字段9"));
    // The user delivered with the template has a null password, not an empty one.
    QCOMPARE(scalar(db, "select count(*) from S_User where user_Pass is null").toInt(), 1);
    // The loop below accounts for 30 of these, L1 to L30, which leaves four other columns.
    QCOMPARE(db.record("S_User").count(), 34);
    for (int n = 1; n <= 30; ++n)
        QVERIFY2(db.record("S_User").contains(QString("L%1").arg(n)), qPrintable(QString::number(n)));
    // tables() returns names as they were created, so the comparison ignores case.
    for (const char* table : {"s_DBInfo", "S_User", "S_CompanyName", "S_ComSetup", "S_CustomInfo", "S_CustomType",
                              "S_MyField", "S_ClassType", "S_AUTOCLASSSETUP", "S_CustomHistory", "S_TelRecord",
                              "Events", "Resources", "RecordIDS", "Temp_Ready_sms", "Ready_sms", "S_SmsLog",
                              "Receive_sms", "S_Sms", "S_SmsClass", "S_MobilePB", "S_CustomSale", "S_GoodsLib",
                              "S_GoodsType", "S_GoodsProvider", "S_BuyMaster", "S_BuySlave", "S_SaleMaster",
                              "S_SaleSlave", "S_NotesType", "S_NotesDes", "S_PayoutType", "S_PayoutList",
                              "S_IncomeList", "S_TempMonth", "S_MoneyLog", "S_RECIEVELIST", "S_MONEYLOG2",
                              "S_BUYPAYLIST", "S_GOODSSPLITSETUP"})
        QVERIFY2(db.tables().contains(table, Qt::CaseInsensitive), table);
    // Names compare without case, as Jet's do.
    QVERIFY(exec(db, "select customname from s_custominfo where 1 = 0"));
}

void TestDataModule::textWidthsEnforced()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    QSqlQuery q(folder.dataModule()->ADOConn());
    q.prepare("insert into S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) values (?, '', '', 1)");
    // One character above the limit of 20. At three UTF-8 bytes each, the 20 accepted below take
    // 60 bytes, so the width counts characters.
    q.addBindValue(QString(21, QChar(u'字')));
    QVERIFY(!q.exec());
    // The insert could fail for other reasons, so the error must name the CHECK.
    QVERIFY2(q.lastError().text().contains("CHECK", Qt::CaseInsensitive), qPrintable(q.lastError().text()));
    // Binding starts again at the first placeholder after exec(), so the prepared statement is
    // used a second time.
    q.addBindValue(QString(20, QChar(u'字')));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    // Text compares without case.
    QCOMPARE(scalar(folder.dataModule()->ADOConn(), "select count(*) from Resources where Description = 'ADMIN'")
                 .toInt(),
             1);
}

// Only a missing file is reported. An empty or unreadable one is passed over without a message,
// and in all three cases the location database stays unconnected.
void TestDataModule::locationDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("missing") << QByteArray() << false << QStringList({"Error:003"});
    QTest::newRow("empty file") << QByteArray() << true << QStringList();
    QTest::newRow("garbage") << QByteArray("garbage, not a database\n").repeated(100) << true << QStringList();
}

void TestDataModule::locationDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(QStringList, messages);
    MessageRecorder recorder;
    // This folder comes without a location file, so the data row alone decides what start-up
    // finds.
    ProgramFolder folder(ProgramFolder::Template);
    if (present)
        QVERIFY(folder.writeFile("nowhere.bd", content));
    QVERIFY(folder.openDataModule());   // start-up goes on either way
    QCOMPARE(recorder.texts(), messages);
    QVERIFY(!folder.dataModule()->nowhereConnected());
    // The marker words show that a failed look-up leaves its four output arguments alone.
    QString province = "untouched", city = "untouched", post = "untouched", code = "untouched";
    QVERIFY(!folder.dataModule()->GetMobileWhere("1380000", province, city, post, code));
    QCOMPARE(province + city + post + code, QString("untoucheduntoucheduntoucheduntouched"));
    if (present) {
        // With the module closed, the file must hold exactly the bytes written above; an empty one
        // must not have been made into a database.
        folder.closeDataModule();
        QFile f(folder.file("nowhere.bd"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

// The prefix is the key, and the four values after it come back in the order province, city, post
// code, area code.
void TestDataModule::locationLookup()
{
    MessageRecorder messages;
    ProgramFolder folder(ProgramFolder::Template);
    // A row the shipped file does not hold: the answer comes from the file in the folder.
    QVERIFY(folder.writeNowhere({{"1380013", "广东", "广州", "510000", "020"}}));
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    QVERIFY(dm->nowhereConnected());
    QString province, city, post, code;
    QVERIFY(dm->GetMobileWhere("1380013", province, city, post, code));
    QCOMPARE(QStringList({province, city, post, code}), QStringList({"广东", "广州", "510000", "020"}));
    // A value of its own, so that the look-up without a match can be seen to change nothing.
    QString p2 = "x";
    QVERIFY(!dm->GetMobileWhere("1390000", p2, city, post, code));
    QCOMPARE(p2, QString("x"));
    // A prefix is data, never SQL.
    QVERIFY(!dm->GetMobileWhere("' or '1'='1", p2, city, post, code));
    // The location database is opened read-only.
    QSqlQuery write(dm->ADOConn_nowhere());
    QVERIFY(!write.exec("delete from MOBILEWHERE"));
}

// Only plain digits that fit an int are kept, zero included; anything else becomes 60.
// QString::toInt() alone would not do, since it takes "+45" and " 45" as 45. The last row lies
// above 2147483647.
void TestDataModule::lastDateDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("after");
    QTest::newRow("letters") << QVariant("abc") << "60";
    QTest::newRow("empty") << QVariant("") << "60";
    QTest::newRow("null") << QVariant() << "60";
    QTest::newRow("fraction") << QVariant("4.5") << "60";
    QTest::newRow("whole number") << QVariant("45") << "45";
    QTest::newRow("zero") << QVariant("0") << "0";
    QTest::newRow("negative") << QVariant("-5") << "60";
    QTest::newRow("plus sign") << QVariant("+45") << "60";
    QTest::newRow("leading blank") << QVariant(" 45") << "60";
    QTest::newRow("trailing blank") << QVariant("45 ") << "60";
    QTest::newRow("beyond an integer") << QVariant("99999999999") << "60";
}

// The value is stored after start-up and dealLastDate() is then called directly, so the result
// comes from this one call.
void TestDataModule::lastDateDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, after);
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    QSqlQuery q(folder.dataModule()->ADOConn());
    q.prepare("update S_ComSetup set userDefField1 = ?");
    // The "null" row holds an invalid QVariant; it is bound as a typed null so that the column
    // becomes NULL.
    q.addBindValue(stored.isValid() ? stored : QVariant(QMetaType::fromType<QString>()));
    QVERIFY(q.exec());
    folder.dataModule()->dealLastDate();
    QCOMPARE(scalar(folder.dataModule()->ADOConn(), "select userDefField1 from S_ComSetup").toString(), after);
}

void TestDataModule::lastDateWriteFails()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    const QSqlDatabase db = folder.dataModule()->ADOConn();
    QVERIFY(exec(db, "update S_ComSetup set userDefField1 = 'abc'"));
    // The trigger is created after 'abc' is stored, since it refuses updates from then on. Reading
    // still works, so dealLastDate() gets as far as writing its default and fails there. The text
    // given to raise() returns as the last line of the message.
    QVERIFY(exec(db, "create trigger refuse before update on S_ComSetup begin select raise(abort, 'disk I/O error'); end"));
    folder.dataModule()->dealLastDate();
    QCOMPARE(messages.texts(), QStringList({"保存未联系天数的默认值出错。\r\n读写数据库文件出错。\r\ndisk I/O error"}));
    // The refused update must leave the old value in place.
    QCOMPARE(scalar(db, "select userDefField1 from S_ComSetup").toString(), QString("abc"));
}

// Without a settings row the user is asked to set up communication, start-up goes on and the cache
// holds an empty port and rate 0.
void TestDataModule::noComSetupRow()
{
    MessageRecorder messages;
    // The location database is included so that its absence adds no message of its own to the list
    // compared below.
    ProgramFolder folder(ProgramFolder::Database | ProgramFolder::Nowhere);
    {
        // The row is deleted over a separate connection before the module starts. The inner block
        // matters: Qt wants the QSqlDatabase handle gone before removeDatabase(), or it warns that
        // the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(folder.file("DezerAVE.mdb"));
        QVERIFY(db.open());
        QVERIFY(exec(db, "delete from S_ComSetup"));
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    QVERIFY(folder.openDataModule());
    QCOMPARE(messages.texts(), QStringList({"请进行通讯设置。"}));
    // Start-up must not put a row of its own in place of the missing one.
    QCOMPARE(scalar(folder.dataModule()->ADOConn(), "select count(*) from S_ComSetup").toInt(), 0);
    QCOMPARE(folder.dataModule()->getComport(), QString());
    QCOMPARE(folder.dataModule()->getBaudRate(), 0);
}

// A settings table that cannot be read is not a missing settings row: the database says why.
void TestDataModule::comSetupQueryError()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    // Renaming keeps the data but makes the next query fail with "no such table".
    QVERIFY(exec(dm->ADOConn(), "alter table S_ComSetup rename to S_ComSetupOld"));
    dm->SelectComSetup();
    QCOMPARE(messages.texts(),
             QStringList({"读取通讯设置出错。\r\n数据库中缺少数据表 S_ComSetup。\r\nno such table: S_ComSetup"}));
    QCOMPARE(dm->getComport(), QString("COM1"));   // the cache keeps what it held
    dm->dealLastDate();
    // The name is spelt as in the query of the method that failed, which is why it differs from
    // the message above. The earlier message is not repeated, because texts() has already handed
    // it over.
    QCOMPARE(messages.texts(),
             QStringList({"读取通讯设置出错。\r\n数据库中缺少数据表 s_comSetup。\r\nno such table: s_comSetup"}));
}

void TestDataModule::registryWriteFails()
{
    MessageRecorder messages;
    // The store's file cannot be written where a folder stands in its way.
    const QString store = Registry::storageFile();
    // A file of that name would keep mkpath() from creating the folder. The result is not checked
    // because there may be no file yet.
    QFile::remove(store);
    QVERIFY(QDir().mkpath(store));
    ProgramFolder folder;
    // The result is kept and checked only after the folder is removed. A failing QVERIFY returns
    // at once and would leave the folder in the way of later tests.
    const bool started = folder.openDataModule();
    QVERIFY(QDir(store).removeRecursively());
    QVERIFY(started);   // start-up goes on
    const QStringList shown = messages.texts();
    // Start-up writes several values, as registryValues() shows, yet the user gets one message.
    QCOMPARE(shown, QStringList({QStringLiteral("无法写入注册表：") + store}));
}

// A second settings row is ignored without a message: the reload still gives COM1, not 'second'.
void TestDataModule::onlyFirstComSetupRow()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    QVERIFY(exec(folder.dataModule()->ADOConn(), "insert into S_ComSetup (Comport, ComRate) values ('second', 1200)"));
    folder.dataModule()->SelectComSetup();
    QCOMPARE(folder.dataModule()->getComport(), QString("COM1"));
    QVERIFY(messages.texts().isEmpty());
}

// Old values are stored first, so the test shows that start-up overwrites them and does not merely
// fill gaps. Value names are found in any letter case.
void TestDataModule::registryValues()
{
    MessageRecorder messages;
    Registry key = Registry::programKey();
    key.writeString("VER", "4.4");
    key.writeString("path", "/elsewhere/");
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    QCOMPARE(key.readString("ver"), QString("4.5"));
    // This is not the DBVersion in the database, which firstStartMovesTemplate() reads as 4.1.
    QCOMPARE(key.readString("dbver"), QString("3.1"));
    QCOMPARE(key.readString("path"), folder.path());
    // The value kept its stored spelling: no second "ver" beside "VER".
    const QStringList names = key.valueNames();
    // Compares without case, so a second entry that differs only in spelling would make the count
    // 2.
    QCOMPARE(std::count_if(names.begin(), names.end(),
                           [](const QString& n) { return n.compare("ver", Qt::CaseInsensitive) == 0; }),
             1);
}

// Follows the settings from the table to the getters. Text and number columns get values that
// differ from one another, so a getter reading the wrong column would be noticed.
void TestDataModule::settingsCache()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    QVERIFY(exec(dm->ADOConn(),
                 "update S_ComSetup set Comport = 'ttyUSB0', ComRate = 115200, IsAutoRecieve = 1, IsBeepError = 0, "
                 "TelPort = 'ttyS1', TelRate = '9600', IsShowTel = 1, userDefField2 = '安卓(Wifi)', "
                 "userDefField3 = '是', userDefField4 = '否', userDefField5 = '/rec', PortType3 = '普通FSK猫', "
                 "PortType4 = '1234', Comport2 = 'c2', faceNum = 3, COMMEMO = '00:11:22:33:44:55'"));
    QCOMPARE(dm->getComport(), QString("COM1"));   // the cache changes only when reloaded
    dm->SelectComSetup();
    QCOMPARE(dm->getComport(), QString("ttyUSB0"));
    QCOMPARE(dm->getBaudRate(), 115200);
    QVERIFY(dm->getBIsAutoRecieve());
    QVERIFY(!dm->getBIsBeepError());
    // Getter and column names do not match here: getComport2() returns the TelPort column, while
    // the column Comport2 comes back from getCardCom().
    QCOMPARE(dm->getComport2(), QString("ttyS1"));
    QCOMPARE(dm->getRate2(), QString("9600"));
    QVERIFY(dm->getIsShowTel());
    QCOMPARE(dm->getMobileType(), QString("安卓(Wifi)"));
    QCOMPARE(dm->getDisPreHeader(), QString("是"));
    QCOMPARE(dm->getAutoLoadRecord(), QString("否"));
    QCOMPARE(dm->getRecordPath(), QString("/rec"));
    QCOMPARE(dm->getEquip(), QString("普通FSK猫"));
    QCOMPARE(dm->getRandcode(), QString("1234"));
    QCOMPARE(dm->getCardCom(), QString("c2"));
    QCOMPARE(dm->getFacenum(), 3);
    QCOMPARE(dm->GetBlueAddress(), QString("00:11:22:33:44:55"));
    // The setter changes the cache at once, without SelectComSetup().
    dm->setFacenum(5);
    QCOMPARE(dm->getFacenum(), 5);
}

// One thread reloads the settings while another reads them. The database is touched only by the
// thread that opened it, as Qt requires of a connection; the reader uses nothing but the cache.
void TestDataModule::settingsCacheUnderConcurrentReader()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    // Two consistent sets; a reader must never see half of one and half of the other.
    QThread* reader = QThread::create([&] {
        while (!stop) {
            // One call takes all the settings together. Separate getters could straddle a reload
            // and mix two sets even if each value were right.
            const ComSetup s = dm->comSetup();
            const bool a = s.comport == "A-port" && s.randCode == "A-code" && s.baudRate == 1200;
            const bool b = s.comport == "B-port" && s.randCode == "B-code" && s.baudRate == 57600;
            // Until the first reload the reader sees what start-up loaded, which counts as whole
            // too.
            const bool initial = s.comport == "COM1";
            if (!a && !b && !initial)
                ++torn;
            ++reads;
        }
    });
    reader->start();
    // Even rounds write set A and odd ones set B, so each reload changes all three fields the
    // reader compares.
    for (int i = 0; i < 300; ++i) {
        const bool a = i % 2 == 0;
        QSqlQuery q(dm->ADOConn());
        q.prepare("update S_ComSetup set Comport = ?, PortType4 = ?, ComRate = ?");
        q.addBindValue(a ? "A-port" : "B-port");
        q.addBindValue(a ? "A-code" : "B-code");
        q.addBindValue(a ? 1200 : 57600);
        QVERIFY(q.exec());
        dm->SelectComSetup();
    }
    // The reader's lambda refers to local variables, so the thread must have ended before the
    // function returns. It is deleted only after wait().
    stop = true;
    reader->wait();
    delete reader;
    // Without a single read, a count of zero torn sets would prove nothing.
    QVERIFY(reads > 0);
    QCOMPARE(torn.load(), 0);
}

// A true result means the right is withheld. Names must match exactly: "l3", "L03" and "L0" are no
// rights and report false. So does L23, although its column is set to 1 below, because the cache
// ends at L22.
void TestDataModule::rights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withheld");
    QTest::newRow("L3 withheld") << "L3" << true;
    QTest::newRow("L22 withheld") << "L22" << true;
    QTest::newRow("L1 granted") << "L1" << false;
    QTest::newRow("L23 not cached") << "L23" << false;
    QTest::newRow("lower case") << "l3" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading zero") << "L03" << false;
    QTest::newRow("L0") << "L0" << false;
}

void TestDataModule::rights()
{
    QFETCH(QString, name);
    QFETCH(bool, withheld);
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    // L22 and L23 are both set to show where the cache ends: the first reports true, the second
    // false. L1 keeps its delivered value and stands for a granted right.
    QVERIFY(exec(folder.dataModule()->ADOConn(), "update S_User set L3 = 1, L22 = 1, L23 = 1, L30 = 1"));
    QVERIFY(folder.dataModule()->setRightByUserID("1"));
    QCOMPARE(folder.dataModule()->getRightByL(name), withheld);
    QCOMPARE(folder.dataModule()->getLogUserID(), QString("1"));
}

// Only a readable 0 grants. A null, a text or a missing column withholds the right, so a damaged
// or older user table never gives a user more than it states. This differs from a name outside the
// cached range, which reports false in rights().
void TestDataModule::rightsMissingOrUnreadable_data()
{
    QTest::addColumn<QVariant>("stored");   // L1 of the user's row
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withheld");
    QTest::newRow("0 grants") << QVariant(0) << "L1" << false;
    QTest::newRow("1 withholds") << QVariant(1) << "L1" << true;
    QTest::newRow("null") << QVariant() << "L1" << true;
    QTest::newRow("text") << QVariant("abc") << "L1" << true;
    QTest::newRow("column missing") << QVariant(0) << "L2" << true;
    QTest::newRow("last cached column missing") << QVariant(0) << "L22" << true;
}

// A user table of an older database, with one rights column of no declared type.
void TestDataModule::rightsMissingOrUnreadable()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, name);
    QFETCH(bool, withheld);
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    const QSqlDatabase db = folder.dataModule()->ADOConn();
    QVERIFY(exec(db, "drop table S_User"));
    // With no declared type for L1, SQLite stores the bound value without converting it. L2 to L22
    // are absent, yet loading the rights must still succeed.
    QVERIFY(exec(db, "create table S_User (user_id integer primary key, user_name text, user_Pass text, L1)"));
    QSqlQuery q(db);
    q.prepare("insert into S_User (user_id, user_name, L1) values (1, '管理员', ?)");
    // The "null" row is an invalid QVariant and is bound as a typed null.
    q.addBindValue(stored.isValid() ? stored : QVariant(QMetaType::fromType<int>()));
    QVERIFY(q.exec());
    QVERIFY(folder.dataModule()->setRightByUserID("1"));
    QCOMPARE(folder.dataModule()->getRightByL(name), withheld);
}

// Without an ini file the sort names are empty and the types 0. The file is written after
// start-up, so its values arrive only through setMyCustomsort().
void TestDataModule::customSort()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    QCOMPARE(dm->getSortFieldName1(), QString());
    QCOMPARE(dm->getSortType2(), 0);
    IniFile ini(folder.file("defaultsort.ini"));
    ini.writeString("SORT1", "FIELDNAME", "CustomName");
    // The section is spelt differently from the line above, yet both values must end up in the
    // same sort setting.
    ini.writeString("sort1", "SORTTYPE", "1");
    ini.writeString("SORT2", "FIELDNAME", "InputDate");
    // No number, so the type falls back to 0 while the field name beside it is still used.
    ini.writeString("SORT2", "SORTTYPE", "x");
    dm->setMyCustomsort();
    QCOMPARE(dm->getSortFieldName1(), QString("CustomName"));
    QCOMPARE(dm->getSortType1(), 1);
    QCOMPARE(dm->getSortFieldName2(), QString("InputDate"));
    QCOMPARE(dm->getSortType2(), 0);
}

// The flag follows the setup table: false while the table has no rows, true once a class has a
// sales bound.
void TestDataModule::dirAuto()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    TDM_ADOConn* dm = folder.dataModule();
    dm->SetDirAutoOrNot();
    QVERIFY(!dm->dirAuto());
    // The setup row below refers to this class by its id, 900.
    QVERIFY(exec(dm->ADOConn(), "insert into S_ClassType (ClassId, prentId, nodeName) values (900, 0, '大客户')"));
    QVERIFY(exec(dm->ADOConn(), "insert into S_AUTOCLASSSETUP (CLASSID, SALEMONEY_LOW) values (900, 1000)"));
    dm->SetDirAutoOrNot();
    QVERIFY(dm->dirAuto());
    // With the table gone the query fails. That must show one message and must not be taken for an
    // empty table, which would turn the flag off.
    QVERIFY(exec(dm->ADOConn(), "drop table S_AUTOCLASSSETUP"));
    dm->SetDirAutoOrNot();
    QVERIFY(dm->dirAuto());   // the flag stays as it was
    const QStringList shown = messages.texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith("如果使用局域网共享功能，主机电脑请使用最新的版本。\r\n\r\n"));
}

// changeCol() passes database errors on as exceptions, so its caller must be ready to catch them.
// The same statement runs twice: the first creates the table, the second fails because it already
// exists.
void TestDataModule::changeColPropagatesErrors()
{
    MessageRecorder messages;
    ProgramFolder folder;
    QVERIFY(folder.openDataModule());
    folder.dataModule()->changeCol("create table T_Probe (A integer)");
    bool thrown = false;
    try {
        folder.dataModule()->changeCol("create table T_Probe (A integer)");
    } catch (const std::exception&) {
        // The type caught is the general std::exception, so the test does not tie changeCol() to a
        // particular error class.
        thrown = true;
    }
    QVERIFY(thrown);
}

MOCHEL_TEST(TestDataModule);
#include "TestDataModule.moc"
