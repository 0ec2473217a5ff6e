/*
 * Holds the main database connection and a read-only one for looking up mobile prefixes, and leads
 * the program through its start-up. The constructor opens only the lookup file; DataModuleCreate
 * then makes or opens the main database, runs the schema steps and fills the caches that the
 * getters answer from. Methods fetch their connection by name for each use, so closing and
 * reopening the main database leaves no old handle in this object. The communication settings are
 * shared through a read/write lock: SelectComSetup replaces them as a whole and readers get
 * copies.
 */
#include "data/TDM_ADOConn.h"

#include "data/DbMessage.h"
#include "data/SchemaUpgrade.h"
#include "data/SharedFunctions.h"
#include "data/SqlError.h"
#include "platform/FileFinder.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

// Points to the object constructed last; the destructor clears it only if it still points to the
// object being destroyed.
TDM_ADOConn* DM_ADOConn = nullptr;

namespace {
// The closing slash lets file names be appended directly, as setMyCustomsort does with
// "defaultsort.ini".
QString withSlash(QString path)
{
    if (!path.endsWith(QChar('/')))
        path += QChar('/');
    return path;
}

// A column the table does not have gives an invalid QVariant, which the callers turn into an empty
// text or 0, so a missing column is no error here.
QVariant field(const QSqlQuery& q, const char* name)
{
    const int at = q.record().indexOf(QLatin1String(name));
    return at < 0 ? QVariant() : q.value(at);
}

// SQLite opens any file: only one that answers for the version table is this program's database.
bool answersAsDatabase(QSqlQuery& probe, QString* error)
{
    // count(*) gives a row even for an empty table, so a database without version data passes as
    // long as the table exists.
    if (probe.exec(QStringLiteral("SELECT count(*) FROM s_DBInfo")) && probe.next())
        return true;
    *error = dbMessage(probe.lastError());
    return false;
}

// A file looked at without writing to it and without keeping it open.
bool isDatabaseFile(const QString& file, QString* error)
{
    // A fresh name for each probe, because addDatabase with a name in use would replace that
    // connection.
    const QString name = QStringLiteral("probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner block ends the handle and the query before removeDatabase, which requires that
        // nothing uses the connection any more.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            *error = dbMessage(db.lastError());
        } else {
            QSqlQuery probe(db);
            ok = answersAsDatabase(probe, error);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// userDefField1 counts as set only when it is a whole number of days written as digits alone: no
// sign, no blanks, no fraction.
bool isDayCount(const QVariant& value)
{
    // Both tests are needed: "-3" converts to a number but is not digits alone, while
    // "99999999999" is digits alone but does not fit an int. Null and empty values fail both.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString text = value.isNull() ? QString() : value.toString();
    bool fits = false;
    text.toInt(&fits);
    return fits && digits.match(text).hasMatch();
}
} // namespace

TDM_ADOConn::TDM_ADOConn(const QString& appPath, QObject* parent) : QObject(parent)
{
    // An empty appPath means the folder of the executable. The path is kept with its closing slash
    // from here on.
    m_applicationPath = withSlash(QDir::cleanPath(appPath.isEmpty() ? QCoreApplication::applicationDirPath() : appPath));
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The tag keeps the connections of two objects in one process apart, since Qt registers
    // connections by name for the whole process.
    m_mainConnection = connectionName() + QChar('-') + tag;
    m_nowhereConnection = QStringLiteral("ADOConn_nowhere-") + tag;
    DM_ADOConn = this;
    ADOConn_nowhereBeforeConnect();
}

TDM_ADOConn::~TDM_ADOConn()
{
    for (const QString& name : {m_mainConnection, m_nowhereConnection}) {
        if (QSqlDatabase::contains(name)) {
            {
                // The false argument stops database() from opening a closed connection just to
                // close it again. The block drops the handle before removeDatabase.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (DM_ADOConn == this)
        DM_ADOConn = nullptr;
}

// With false the handle comes back in whatever state the connection is in: after
// closeMainConnection it is closed and stays closed until openMainDatabase runs.
QSqlDatabase TDM_ADOConn::ADOConn() const { return QSqlDatabase::database(m_mainConnection, false); }
QSqlDatabase TDM_ADOConn::ADOConn_nowhere() const { return QSqlDatabase::database(m_nowhereConnection, false); }
bool TDM_ADOConn::nowhereConnected() const { return m_nowhereOpen; }

void TDM_ADOConn::ADOConn_nowhereBeforeConnect()
{
    const QString file = FileFinder::resolve(m_applicationPath, QStringLiteral("nowhere.bd"));
    // Only the missing file is reported. A file that cannot be opened or lacks the table just
    // leaves m_nowhereOpen false, and GetMobileWhere then finds nothing.
    if (!QFileInfo(file).isFile()) {
        MessageBox::error(nullptr, QStringLiteral("Error:003"));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nowhereConnection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return;
    // SQLite opens any file; only a file that answers for its table counts as open.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM MOBILEWHERE"))) {
        probe.finish();
        db.close();
        return;
    }
    m_nowhereOpen = true;
}

bool TDM_ADOConn::openMainDatabase(QString* error)
{
    // The error pointer must not be null here; reopenMainConnection passes a local text for
    // callers that want none.
    const QString file = FileFinder::resolve(m_applicationPath, QStringLiteral("DezerAVE.mdb"));
    if (!QFileInfo(file).isFile()) {
        *error = QStringLiteral("找不到数据库文件 ") + QDir::toNativeSeparators(file);
        return false;
    }
    // An existing connection is used again under its name, because adding it a second time would
    // replace it and invalidate the queries that still refer to it.
    QSqlDatabase db = QSqlDatabase::contains(m_mainConnection)
        ? QSqlDatabase::database(m_mainConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_mainConnection);
    db.setDatabaseName(file);
    // A statement that meets another program's lock waits up to 5000 ms before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        *error = dbMessage(db.lastError());
        return false;
    }
    // Probe before anything is written: a file that is not this program's database stays untouched.
    QSqlQuery probe(db);
    if (!answersAsDatabase(probe, error)) {
        probe.finish();
        db.close();
        return false;
    }
    probe.finish();
    QSqlQuery pragma(db);
    // DELETE mode also takes a file out of write-ahead logging, which SQLite remembers in the
    // file. The synchronous setting belongs to the connection, so it has to be given again at each
    // opening.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return true;
}

void TDM_ADOConn::closeMainConnection()
{
    // Sent while the connection is still open, so that directly connected listeners can finish
    // their queries before the close. The connection stays registered for the next opening.
    Q_EMIT mainConnectionClosing();
    if (QSqlDatabase::contains(m_mainConnection))
        ADOConn().close();
}

bool TDM_ADOConn::reopenMainConnection(QString* error)
{
    // On success the caller's text is set to empty. Listeners hear of the reopening only when it
    // worked, so after a failure they have had the closing signal alone.
    QString text;
    const bool ok = openMainDatabase(&text);
    if (error)
        *error = text;
    if (ok)
        Q_EMIT mainConnectionReopened();
    return ok;
}

// False means that start-up cannot go on: the reason has been shown and m_terminated is set. The
// order of the numbered parts matters, as each works on the database the earlier ones left.
bool TDM_ADOConn::DataModuleCreate()
{
    // 1. The program folder is the current directory from here on.
    if (QSqlDatabase::contains(m_mainConnection))
        ADOConn().close();
    QDir::setCurrent(m_applicationPath);

    // 2. A missing database is made from the template, which is moved, not copied. A template
    // that is no database is reported and kept: the folder starts once a good one is put there.
    const QString mdb = FileFinder::resolve(m_applicationPath, QStringLiteral("DezerAVE.mdb"));
    const QString emp = FileFinder::resolve(m_applicationPath, QStringLiteral("DezerAVE.emp"));
    // With neither file present the rename below fails too, so start-up also ends there, after
    // both messages.
    if (!QFileInfo::exists(mdb)) {
        QString broken;
        if (!QFileInfo::exists(emp)) {
            MessageBox::error(nullptr, QStringLiteral("不存在原表文件"));
        } else if (!isDatabaseFile(emp, &broken)) {
            MessageBox::error(nullptr, QStringLiteral("原表文件 %1 不是可用的数据库，无法建立数据库文件。\r\n")
                                               .arg(QFileInfo(emp).fileName())
                                           + broken);
            m_terminated = true;
            return false;
        }
        // Moving the template means it serves once: if the database goes missing later, a new
        // template has to be put in the folder.
        if (!QFile::rename(emp, mdb)) {
            MessageBox::error(nullptr, QStringLiteral("建立数据库文件出错，您需要以管理员身份登录Windows系统。"));
            m_terminated = true;
            return false;
        }
    }

    // 3. Connect.
    QString error;
    if (!openMainDatabase(&error)) {
        MessageBox::error(nullptr, QStringLiteral("连接数据库出错。") + error);
        m_terminated = true;
        return false;
    }

    // 4. The company name.
    {
        // The block ends this query before the schema steps, since an unfinished SELECT can keep
        // SQLite from changing tables. A failure here only leaves the title as it was.
        QSqlQuery q(ADOConn());
        if (q.exec(QStringLiteral("select * from s_companyName")) && q.next())
            m_titleName = field(q, "CompanyName").toString();
    }

    SchemaUpgrade upgrade(*this);
    // 5., 6. The first two version steps.
    upgrade.step3_0to3_1();
    // Read between the first two steps and tested after the second, so the choice rests on the
    // value from before step3_1to3_2, whatever that step writes. No row, no such column and a
    // failed query all read as empty and let rightsFlagStep run.
    const QString rightsFlag = readDbInfo(QStringLiteral("UserDefField3"));
    upgrade.step3_1to3_2();
    // 7., 8.
    writeRegistryValues();
    dealLastDate();
    // 9., 10. The flag steps and the discount step.
    if (rightsFlag.isEmpty())
        upgrade.rightsFlagStep();
    upgrade.quantityFlagStep();
    upgrade.discountStep();
    upgrade.callRecordFlagStep();
    // 12. The caches.
    SelectComSetup();
    setMyCustomsort();
    // 11., 13. The version chain up to 4.1.
    upgrade.runVersionChain();
    // The schema steps return nothing, so one that fails does not make start-up fail; only the
    // file and connection parts above do.
    return true;
}

QString TDM_ADOConn::readDbInfo(const QString& column) const
{
    // All columns are selected and the wanted one is looked up in the result, so a column this
    // schema does not have gives an empty text instead of a failed statement.
    QSqlQuery q(ADOConn());
    if (!q.exec(QStringLiteral("SELECT * from s_DBInfo")) || !q.next())
        return {};
    const int at = q.record().indexOf(column);
    return at < 0 ? QString() : q.value(at).toString();
}

void TDM_ADOConn::writeRegistryValues()
{
    Registry key = Registry::programKey();
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("ver"), getVer()},
        {QStringLiteral("dbver"), getDbVer()},
        {QStringLiteral("path"), m_applicationPath},
    };
    for (const auto& [name, value] : values) {
        QString stored;
        // A value that is already right is not written again, so a start without changes needs no
        // write access to the store.
        if (key.readString(name, &stored) && stored == value)
            continue;
        if (!key.writeString(name, value)) {
            // The other values go to the same store and would fail alike: one message says it.
            MessageBox::error(nullptr, key.lastError());
            return;
        }
    }
}

void TDM_ADOConn::dealLastDate()
{
    QSqlQuery q(ADOConn());
    if (!q.exec(QStringLiteral("select * from s_comSetup"))) {
        MessageBox::error(nullptr, QStringLiteral("读取通讯设置出错。\r\n") + dbMessage(q.lastError()));
        return;
    }
    // Without a settings row there is nothing to give a default; SelectComSetup says so.
    if (!q.next() || isDayCount(field(q, "userDefField1")))
        return;
    // Ends the read before the same connection writes to the table it was reading.
    q.finish();
    QSqlQuery update(ADOConn());
    // There is no condition, so each settings row gets the default. A value such as "60" never
    // comes this far, while an empty one, "-3" or "6.5" is replaced.
    if (!update.exec(QStringLiteral("update s_comSetup set userDefField1 = '60'")))
        MessageBox::error(nullptr, QStringLiteral("保存未联系天数的默认值出错。\r\n") + dbMessage(update.lastError()));
}

void TDM_ADOConn::SelectComSetup()
{
    QSqlQuery q(ADOConn());
    if (!q.exec(QStringLiteral("select * from S_ComSetup"))) {
        MessageBox::error(nullptr, QStringLiteral("读取通讯设置出错。\r\n") + dbMessage(q.lastError()));
        return;
    }
    if (!q.next()) {
        MessageBox::error(nullptr, QStringLiteral("请进行通讯设置。"));
        return;
    }
    // The values are gathered in a local object first, without the lock. The early returns above
    // leave the cache as it was.
    ComSetup s;
    s.comport = field(q, "Comport").toString();
    s.baudRate = field(q, "ComRate").toInt();
    s.isAutoRecieve = field(q, "IsAutoRecieve").toInt() != 0;
    s.isBeepError = field(q, "IsBeepError").toInt() != 0;
    // Names cross here: comport2 is filled from TelPort, while the column Comport2 goes to cardCom
    // below. Matching them by name would swap two ports.
    s.comport2 = field(q, "TelPort").toString();
    s.rate2 = field(q, "TelRate").toString();
    s.isShowTel = field(q, "IsShowTel").toInt() != 0;
    s.mobileType = field(q, "userDefField2").toString();
    s.equip = field(q, "PortType3").toString();
    s.cardCom = field(q, "Comport2").toString();
    s.randCode = field(q, "PortType4").toString();
    s.faceNum = field(q, "faceNum").toInt();
    s.disPreHeader = field(q, "userDefField3").toString();
    s.autoLoadRecord = field(q, "userDefField4").toString();
    s.recordPath = field(q, "userDefField5").toString();
    s.blueAddress = field(q, "COMMEMO").toString();
    // Held for the assignment alone, so readers never wait for the database and never see a
    // half-filled set.
    QWriteLocker lock(&m_settingsLock);
    m_settings = std::move(s);
}

ComSetup TDM_ADOConn::comSetup() const
{
    // One copy under one lock, so its values belong together. Separate getter calls can fall on
    // both sides of a reload.
    QReadLocker lock(&m_settingsLock);
    return m_settings;
}

// Writes one getter for a member of the cached settings. Each takes the read lock for itself and
// returns a copy, so the result stays valid when the cache is replaced.
#define MOCHEL_CACHED(getter, type, member)   \
    type TDM_ADOConn::getter() const          \
    {                                         \
        QReadLocker lock(&m_settingsLock);    \
        return m_settings.member;             \
    }
MOCHEL_CACHED(getComport, QString, comport)
MOCHEL_CACHED(getBaudRate, int, baudRate)
MOCHEL_CACHED(getBIsAutoRecieve, bool, isAutoRecieve)
MOCHEL_CACHED(getBIsBeepError, bool, isBeepError)
MOCHEL_CACHED(getComport2, QString, comport2)
MOCHEL_CACHED(getRate2, QString, rate2)
MOCHEL_CACHED(getIsShowTel, bool, isShowTel)
MOCHEL_CACHED(getMobileType, QString, mobileType)
MOCHEL_CACHED(getEquip, QString, equip)
MOCHEL_CACHED(getCardCom, QString, cardCom)
MOCHEL_CACHED(getRandcode, QString, randCode)
MOCHEL_CACHED(getFacenum, int, faceNum)
MOCHEL_CACHED(getDisPreHeader, QString, disPreHeader)
MOCHEL_CACHED(getAutoLoadRecord, QString, autoLoadRecord)
MOCHEL_CACHED(getRecordPath, QString, recordPath)
MOCHEL_CACHED(GetBlueAddress, QString, blueAddress)
#undef MOCHEL_CACHED

void TDM_ADOConn::setFacenum(int page)
{
    // Changes the cache only; nothing is stored, and the next successful SelectComSetup overwrites
    // the page with the value from the table.
    QWriteLocker lock(&m_settingsLock);
    m_settings.faceNum = page;
}

void TDM_ADOConn::setMyCustomsort()
{
    // Read once here, so later changes to the file show only after another call. A missing sort
    // type counts as 0.
    const IniFile ini(m_applicationPath + QStringLiteral("defaultsort.ini"));
    m_sortName1 = ini.readString(QStringLiteral("SORT1"), QStringLiteral("FIELDNAME"));
    m_sortType1 = ini.readInteger(QStringLiteral("SORT1"), QStringLiteral("SORTTYPE"), 0);
    m_sortName2 = ini.readString(QStringLiteral("SORT2"), QStringLiteral("FIELDNAME"));
    m_sortType2 = ini.readInteger(QStringLiteral("SORT2"), QStringLiteral("SORTTYPE"), 0);
}

QString TDM_ADOConn::getHttpPath()
{
    // The update host is a setting; the path on it is fixed.
    QString host = Registry::key(QStringLiteral("Settings"))
                       .readString(QStringLiteral("UpdateHost"), QStringLiteral("http://update.mochengtech.com"));
    // Takes off every closing slash, so "host" and "host//" both give "host/deskupdate/".
    while (host.endsWith(QChar('/')))
        host.chop(1);
    return host + QStringLiteral("/deskupdate/");
}

QString TDM_ADOConn::getBACKDIR()
{
    // Only names the folder, without creating it or adding a closing slash.
    return QDir::homePath() + QStringLiteral("/墨橙客户系统备份");
}

bool TDM_ADOConn::setRightByUserID(const QString& userId)
{
    QSqlQuery q(ADOConn());
    q.prepare(QStringLiteral("select * from S_User where user_id = ?"));
    q.addBindValue(userId.toLongLong());
    // The id is kept even when the user is not found. In m_rights true means withheld, so the fill
    // before the query already covers the early return.
    m_logUserId = userId;
    // A user whose row cannot be read holds no right at all.
    m_rights.fill(true);
    if (!q.exec() || !q.next())
        return false;
    // Only a readable 0 grants a right: a missing column or a value that is no number withholds it.
    for (int n = 1; n <= 22; ++n) {
        const int at = q.record().indexOf(QStringLiteral("L%1").arg(n));
        // Stays false when the column is missing or null, because toInt is then not called; that
        // alone withholds the right. A stored 0 clears the entry, a stored 1 leaves it set. L1 is
        // at index 0, L22 at index 21.
        bool readable = false;
        const int value = at < 0 || q.isNull(at) ? 1 : q.value(at).toInt(&readable);
        m_rights[n - 1] = !readable || value != 0;
    }
    return true;
}

bool TDM_ADOConn::getRightByL(const QString& name) const
{
    if (name.size() < 2 || name.size() > 3 || name[0] != QChar('L'))
        return false;
    bool ok = false;
    const int n = name.mid(1).toInt(&ok);
    // Writing the number back and comparing admits one spelling for each right: "L5" passes, "L05"
    // and "L+5" do not. The range check keeps the index inside the 22 entries.
    if (!ok || n < 1 || n > 22 || QString::number(n) != name.mid(1))
        return false;
    return m_rights[n - 1];
}

void TDM_ADOConn::SetDirAutoOrNot()
{
    QSqlQuery q(ADOConn());
    // The join counts only setup rows whose class still exists. If the query fails, m_dirAuto
    // keeps its earlier value.
    if (!q.exec(QStringLiteral("SELECT count(*) as RECNUM from S_AUTOCLASSSETUP, S_ClassType where "
                               "S_AUTOCLASSSETUP.CLASSID = S_ClassType.CLASSID "))) {
        MessageBox::error(nullptr,
                          QStringLiteral("如果使用局域网共享功能，主机电脑请使用最新的版本。\r\n\r\n")
                              + dbMessage(q.lastError()),
                          QStringLiteral("出错提示"));
        return;
    }
    m_dirAuto = q.next() && field(q, "RECNUM").toInt() >= 1;
}

void TDM_ADOConn::checkNotice()
{
    // The hook is optional; without one the call does nothing.
    if (m_noticeHook)
        m_noticeHook();
}

void TDM_ADOConn::changeCol(const QString& sql)
{
    // Unlike the other methods here, this one reports failure by throwing SqlError, so a series of
    // changes stops at the first one that fails unless the caller catches it.
    QSqlQuery q(ADOConn());
    if (!q.exec(sql))
        throw SqlError(dbMessage(q.lastError()));
}

bool TDM_ADOConn::GetMobileWhere(const QString& preMobileNo, QString& province, QString& city, QString& postCode,
                                 QString& telCode) const
{
    // On false the four output texts are left as the caller passed them, so the result must be
    // checked before they are used.
    if (!m_nowhereOpen)
        return false;
    QSqlQuery q(ADOConn_nowhere());
    q.prepare(QStringLiteral("select * from MOBILEWHERE where MOBILETYPE = ?"));
    q.addBindValue(preMobileNo);
    if (!q.exec() || !q.next())
        return false;
    province = field(q, "PROVINCE").toString();
    city = field(q, "CITY").toString();
    postCode = field(q, "POSTCODE").toString();
    telCode = field(q, "TELCODE").toString();
    return true;
}

// The leading colons choose the free functions; without them each member would call itself without
// end.
QString TDM_ADOConn::GetNoType(const QString& preStr) { return ::GetNoType(preStr); }
QString TDM_ADOConn::transGB2PY(const QString& text) { return ::transGB2PY(text); }
double TDM_ADOConn::SSWR(double value) { return ::SSWR(value); }
