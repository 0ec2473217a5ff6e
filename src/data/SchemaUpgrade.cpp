/*
 * Carries an older SQLite database to version 4.1 in steps; a version step writes its new version
 * in the same transaction as its changes, so an interrupted run resumes at the step that did not
 * commit. runStep takes the safety copy, runs the step's body through inTransaction and reports a
 * failure. Inside a body, fill guards work that may fail without failing the step, and its message
 * waits until after the commit. A failed copy or step sets m_stopped, at which later steps return
 * at once; only the discount step fails without setting it. The steps for 3.0 and 3.1 must be
 * called before runVersionChain, whose table starts at 3.2.
 */
#include "data/SchemaUpgrade.h"

#include "data/DbMessage.h"
#include "data/JetDdl.h"
#include "data/JetNumber.h"
#include "data/ParadoxTable.h"
#include "data/SafetyCopy.h"
#include "data/SchemaScript.h"
#include "data/SharedFunctions.h"
#include "data/SqlError.h"
#include "data/SqlRun.h"
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "data/TableRebuild.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {
// A local static gives one hook for the whole process, shared by every SchemaUpgrade object. While
// none is set it tests false, and inTransaction commits without calling anything.
SchemaUpgrade::CommitHook& commitHook()
{
    static SchemaUpgrade::CommitHook hook;
    return hook;
}

// Names of layout files in the program folder. The steps that list them delete them, because a
// layout saved before the step knows nothing of the new columns.
const QString kLayoutCustomers = QStringLiteral("GLCustomInfo.ini");
const QString kLayoutGoods = QStringLiteral("GLGoodsLib.ini");
const QString kLayoutBill = QStringLiteral("BillStyle.ini");

// Appends the parts in the order given, so a table's declaration can mix single columns with
// numbered runs and still fix the column order by the order of writing.
QStringList join(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& p : parts)
        all += p;
    return all;
}

const QStringList& knownVersions()
{
    // Compared as exact text, so "3.20" would be unknown. 3.0 and 3.1 are listed though the chain
    // has no entry for them, as their steps are called on their own; 4.1 is listed so that an
    // up-to-date database passes the check and reaches makeMissingObjects.
    static const QStringList versions = {
        QStringLiteral("3.0"), QStringLiteral("3.1"), QStringLiteral("3.2"), QStringLiteral("3.3"),
        QStringLiteral("3.4"), QStringLiteral("3.5"), QStringLiteral("3.6"), QStringLiteral("3.7"),
        QStringLiteral("3.8"), QStringLiteral("3.9"), QStringLiteral("4.0"), QStringLiteral("4.1")};
    return versions;
}

// NULL and empty text both mean that there is no date. A text of spaces is not empty and goes on
// to be read as a date.
bool isEmptyText(const QVariant& v) { return v.isNull() || v.toString().isEmpty(); }

// A purchase's payment date, kept as text in the short-date format of the time, with or without a
// time of day.
QString dateTimeOfText(const QString& text)
{
    // The year comes first with four digits; month, day and hour may have one. "2009/3/7" gives
    // 2009-03-07 at midnight, because a missing time captures nothing and reads as 0; "2009-3-7
    // 9:05" gives 09:05:00.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    const QTime time = m.hasMatch() ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) : QTime();
    // A text that does not fit the pattern leaves both values invalid. One that fits but names no
    // real day or time, such as 2009-2-30 or 25:00, ends here too.
    if (!date.isValid() || !time.isValid())
        throw SqlError(QStringLiteral("“%1”不是有效的日期和时间。").arg(text));
    return sqlDateTime(QDateTime(date, time));
}
} // namespace

// Takes effect for every later commit; an empty hook turns the calls off.
void SchemaUpgrade::setCommitHook(CommitHook hook) { commitHook() = std::move(hook); }

SchemaUpgrade::SchemaUpgrade(TDM_ADOConn& dm) : m_dm(dm), m_db(dm.ADOConn()) {}

QString SchemaUpgrade::dbInfo(const QString& column) const
{
    // The row is read whole and the column looked up by name, so a column the table lacks gives
    // empty text instead of a query error. A failed query, no row, a missing column and NULL all
    // look the same to the caller.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT * from s_DBInfo")) || !q.next())
        return {};
    const int at = q.record().indexOf(column);
    return at < 0 ? QString() : q.value(at).toString();
}

// Read afresh on each call because the steps change it; the chain relies on seeing the new value
// after a commit.
QString SchemaUpgrade::dbVersion() const { return dbInfo(QStringLiteral("DBVersion")); }

// Failure arrives as SqlError, so step bodies need no checks of their own: the exception leaves
// the body and is caught by the enclosing fill, or else by inTransaction.
QSqlQuery SchemaUpgrade::exec(const QString& sql, const QVariantList& values) { return runOrThrow(m_db, sql, values); }

void SchemaUpgrade::deleteLayoutFiles(const QStringList& files) const
{
    // The name is joined on without a separator, so the path must end in one. A file that is not
    // there is no error, as the result of the removal is ignored.
    for (const QString& name : files)
        QFile::remove(m_dm.getApplicationPath() + name);
}

void SchemaUpgrade::addColumn(const QString& table, const QString& jetDeclaration)
{
    // The declaration comes in Jet's dialect, such as "PARENTID integer" or "LastSaleDate
    // dateTime"; JetDdl makes the statement from it.
    exec(JetDdl::addColumn(table, jetDeclaration));
}

bool SchemaUpgrade::mayChange()
{
    // Asked just before a change and not at the start of the run, so a step that finds nothing to
    // do costs no copy. One copy serves all later steps of this object; once a copy has failed,
    // later calls answer false without trying again.
    if (m_stopped)
        return false;
    if (m_copyMade)
        return true;
    QString error;
    // The version goes into the copy's file name, so it has to be read here, before a step moves
    // it on.
    if (SafetyCopy::make(m_db, m_dm.getApplicationPath(), dbVersion(), Clock::now(), &error).isEmpty()) {
        m_stopped = true;
        MessageBox::error(nullptr, QStringLiteral("升级数据库前备份出错，数据库没有升级。") + QStringLiteral("\r\n") + error);
        return false;
    }
    m_copyMade = true;
    return true;
}

bool SchemaUpgrade::inTransaction(const QString& step, const QStringList& layoutFiles,
                                  const std::function<void()>& body, QString* error)
{
    // Messages belong to one transaction; none left from an earlier one may appear with this
    // one's.
    m_pending.clear();
    SqlTransaction tx(m_db);
    if (!tx.isOpen()) {
        *error = dbMessage(m_db);
        return false;
    }
    try {
        // An SqlError leaves tx uncommitted, so what the body did up to that point is not kept.
        // Exceptions of other types are not caught here.
        body();
    } catch (const SqlError& e) {
        *error = e.text();
        // The fills' messages describe parts of a step that is now undone as a whole, so they are
        // dropped unshown and only *error goes back to the caller.
        m_pending.clear();
        return false;
    }
    // Before the commit: a stop right after it must not leave a layout of the old columns.
    deleteLayoutFiles(layoutFiles);
    // Called on either side of the commit with the step's name: here the changes can still be
    // lost, at the second call they are in the database.
    if (commitHook())
        commitHook()(CommitPoint::BeforeCommit, step);
    if (!tx.commit()) {
        *error = dbMessage(m_db);
        // SQLite can refuse a commit, for instance when the database is busy, and leave the
        // transaction open; without the rollback the next step could not begin its own. The
        // message is taken first, since the rollback may replace the connection's last error.
        m_db.rollback();
        m_pending.clear();
        return false;
    }
    if (commitHook())
        commitHook()(CommitPoint::AfterCommit, step);
    // Shown once the database is no longer held by the step.
    for (const auto& [icon, text] : std::as_const(m_pending))
        MessageBox::show(nullptr, text, QStringLiteral("提示"), icon);
    m_pending.clear();
    return true;
}

bool SchemaUpgrade::runStep(const Step& step, const std::function<void()>& body)
{
    // The copy has to come before the transaction opens, because SQLite does not run VACUUM INTO
    // inside one.
    if (!mayChange())
        return false;
    QString error;
    // If the body succeeds, both lists of layout files are deleted just before the commit. The
    // version is written last and in the same transaction, so step 3.4-3.5 leaves either all its
    // columns and 3.5, or none of them and 3.4, and the next start repeats it whole. A step with
    // empty reaches leaves DBVersion alone and sets a mark of its own.
    const bool done = inTransaction(step.name, step.layoutAlways + step.layoutOnCommit, [&] {
        body();
        if (!step.reaches.isEmpty())
            exec(QStringLiteral("update s_DBInfo set DBVersion = '%1'").arg(step.reaches));
    }, &error);
    if (!done) {
        m_stopped = true;
        // After an error in the body, inTransaction has not reached its deletion, so the
        // layoutAlways files go here; those of layoutOnCommit then stay.
        deleteLayoutFiles(step.layoutAlways);
        MessageBox::error(nullptr, step.withErrorText ? step.failure + QStringLiteral("\r\n") + error : step.failure);
    }
    return done;
}

bool SchemaUpgrade::fill(const QString& failure, const std::function<void()>& body, QMessageBox::Icon icon)
{
    // A savepoint inside the step's transaction: a failure takes back this block alone, and the
    // step can still commit. A false result is therefore no failure of the step, and since the
    // version moves on, the block is not tried again at the next start. The counter keeps the
    // savepoint names apart.
    const QString name = QStringLiteral("upgrade_fill%1").arg(++m_savepoints);
    // Stands outside the try: if even the savepoint cannot be set, the exception ends the whole
    // step.
    exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        body();
        // Releasing an inner savepoint commits nothing; the changes stay part of the outer
        // transaction and can still be undone with it.
        exec(QStringLiteral("RELEASE ") + name);
        return true;
    } catch (const SqlError& e) {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE must follow
        // to remove it. Both use a plain query instead of exec(), so that an error here does not
        // throw out of the handler and hide the first one.
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK TO ") + name);
        QSqlQuery(m_db).exec(QStringLiteral("RELEASE ") + name);
        m_pending.append({icon, failure + QStringLiteral("\r\n") + e.text()});
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The steps before the version chain
// ---------------------------------------------------------------------------------------------

void SchemaUpgrade::step3_0to3_1()
{
    // With any other version the step returns before runStep, so it takes no copy.
    if (m_stopped || dbVersion() != QLatin1String("3.0"))
        return;
    // The false keeps the database's error text out of the message, which says only that the
    // remark field is still 100 bytes long.
    runStep({QStringLiteral("3.0-3.1"), QStringLiteral("3.1"), QStringLiteral("客户资料备注字段仍旧为100字节。"), false,
             {}, {}},
            [&] {
                // SQLite has no statement that changes a column's type, so the table is rebuilt
                // with the new declaration. The two spellings of the column differ only in case,
                // which SQLite ignores.
                TableRebuild::alterColumns(m_db, QStringLiteral("s_CustomInfo"),
                                           {{QStringLiteral("customMemo"), JetDdl::column(QStringLiteral("CustomMemo longtext")),
                                             QStringLiteral("TEXT")}});
                TableRebuild::alterColumns(m_db, QStringLiteral("s_CustomSale"),
                                           {{QStringLiteral("Remark"), JetDdl::column(QStringLiteral("Remark longtext")),
                                             QStringLiteral("TEXT")}});
            });
}

void SchemaUpgrade::step3_1to3_2()
{
    // Has to be called after step3_0to3_1; as the version is read again here, a 3.0 database
    // passes both steps in one run.
    if (m_stopped || dbVersion() != QLatin1String("3.1"))
        return;
    const QString v100 = QStringLiteral("varchar(100)");
    const QString v255 = QStringLiteral("varchar(255)");
    runStep({QStringLiteral("3.1-3.2"), QStringLiteral("3.2"), QStringLiteral("升级数据库出错。"), true, {}, {}}, [&] {
        // SQLite undoes CREATE TABLE with its transaction. If a later table fails, the earlier
        // ones vanish too, and the repeat at the next start does not meet tables that already
        // exist. The quantities are declared integer here; quantityFlagStep turns them into real.
        exec(JetDdl::createTable(QStringLiteral("S_GoodsLib"), join({
            {QStringLiteral("GoodsLibId counter(1,1) primary key"), QStringLiteral("GoodsTypeId INTEGER not Null"),
             QStringLiteral("GoodsNo varchar(40)"), QStringLiteral("GoodsName varchar(255)"),
             QStringLiteral("GoodsBar varchar(100)"), QStringLiteral("GoodsUnit varchar(10)"),
             QStringLiteral("GoodsPrice real"), QStringLiteral("GoodsStock integer"), QStringLiteral("BuyNowPrice real"),
             QStringLiteral("LastPrice real"), QStringLiteral("SaleAmount integer"), QStringLiteral("BeginUpDate dateTime"),
             QStringLiteral("GoodsPoint real"), QStringLiteral("DaySale real"), QStringLiteral("WeekSale real"),
             QStringLiteral("MonthSale real"), QStringLiteral("riskyStock integer"), QStringLiteral("GoodsRemark varchar(255)"),
             QStringLiteral("GoodsPic varchar(255)")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 4, v100),
            JetDdl::numbered(QStringLiteral("IntDef"), 1, 3, QStringLiteral("integer")),
            {QStringLiteral("RealDef1 real")}})));
        exec(JetDdl::createTable(QStringLiteral("S_GoodsType"),
                                 {QStringLiteral("GoodsTypeId counter(1,1) primary key"), QStringLiteral("TypeNo varchar(20)"),
                                  QStringLiteral("TypeName varchar(20)"), QStringLiteral("TypeRemark varchar(255)")}));
        exec(JetDdl::createTable(QStringLiteral("S_GoodsProvider"), join({
            {QStringLiteral("GProviderID counter(1,1) primary key"), QStringLiteral("GProviderNo varchar(20)"),
             QStringLiteral("GProviderName varchar(200)"), QStringLiteral("GProviderAdd varchar(255)"),
             QStringLiteral("GWhatSale varchar(255)"), QStringLiteral("GProviderLink varchar(100)"),
             QStringLiteral("GTel varchar(200)"), QStringLiteral("GMobileNo varchar(100)"), QStringLiteral("GFax varchar(200)"),
             QStringLiteral("GEmail varchar(255)"), QStringLiteral("GWeb varchar(255)"), QStringLiteral("GOpenBank varchar(255)"),
             QStringLiteral("GBankID varchar(255)"), QStringLiteral("GRateID varchar(255)"),
             QStringLiteral("GbankName varchar(255)"), QStringLiteral("GbankCard varchar(255)"), QStringLiteral("GRemark TEXT")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 8, v100)})));
        // BuyNo, not BuyMasterID, ties a purchase to its lines in S_BuySlave. StrDef2 looks spare,
        // but the 4.0 step reads it as the payment date.
        exec(JetDdl::createTable(QStringLiteral("S_BuyMaster"), join({
            {QStringLiteral("BuyMasterID counter(1,1) primary key"), QStringLiteral("BuyNo varchar(20) not null"),
             QStringLiteral("BuyDate dateTime"), QStringLiteral("BuyMoney real"), QStringLiteral("GProviderID integer"),
             QStringLiteral("BuySubject varchar(255)"), QStringLiteral("BuyRemark varchar(255)")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 5, v100)})));
        exec(JetDdl::createTable(QStringLiteral("S_BuySlave"), join({
            {QStringLiteral("BuySlaveID counter(1,1) primary key"), QStringLiteral("BuyNo varchar(20) not null"),
             QStringLiteral("GoodsLibId integer not null"), QStringLiteral("BuySlavePrice real"),
             QStringLiteral("BuySlaveAmount integer"), QStringLiteral("BuySlaveDisCount real"),
             QStringLiteral("BuySlaveMoney real"), QStringLiteral("BuySlaveRemark varchar(255)")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 5, v100)})));
        // SaleNo ties a sale to its S_SaleSlave lines, and the 3.6 step groups by it. SendDate
        // decides in the 3.9 step whether the sale counts as paid.
        exec(JetDdl::createTable(QStringLiteral("S_SaleMaster"), join({
            {QStringLiteral("SaleMasterID counter(1,1) primary key"), QStringLiteral("SaleNo varchar(20) not null"),
             QStringLiteral("SaleDate dateTime"), QStringLiteral("SaleMoney real"), QStringLiteral("CustomID integer"),
             QStringLiteral("HowPay varchar(100)"), QStringLiteral("HowSend varchar(100)"), QStringLiteral("SendDate DateTime"),
             QStringLiteral("SaleRemark varchar(255)")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 5, v100)})));
        exec(JetDdl::createTable(QStringLiteral("S_SaleSlave"), join({
            {QStringLiteral("SaleSlaveID counter(1,1) primary key"), QStringLiteral("SaleNo varchar(20) not null"),
             QStringLiteral("GoodsLibId integer not null"), QStringLiteral("SaleSlavePrice real"),
             QStringLiteral("SaleSlaveAmount integer"), QStringLiteral("SaleSlaveDisCount real"),
             QStringLiteral("SaleSlaveMoney real"), QStringLiteral("SaleSlavePoint real"),
             QStringLiteral("SaleSlaveRemark varchar(255)")},
            JetDdl::numbered(QStringLiteral("StrDef"), 1, 5, v100)})));
        exec(JetDdl::createTable(QStringLiteral("S_NotesType"), {QStringLiteral("NotesTypeId counter(1,1) primary key"),
                                                                 QStringLiteral("NotesTypeName varchar(100)")}));
        // The link to S_NotesType is by value only. No foreign key is declared here or in the
        // other tables of this step, so the database does not stop a row from naming a missing
        // parent.
        exec(JetDdl::createTable(QStringLiteral("S_NotesDes"),
                                 {QStringLiteral("NotesDesId counter(1,1) primary key"), QStringLiteral("NotesTypeId integer"),
                                  QStringLiteral("NotesDate dateTime"), QStringLiteral("NotesSubject varchar(255)"),
                                  QStringLiteral("NotesDes memo")}));
        // These columns go onto tables that exist already, one statement each, because SQLite's
        // ALTER TABLE adds a single column at a time.
        for (const QString& c : join({{QStringLiteral("totalPoint real"), QStringLiteral("NowPoint real"),
                                       QStringLiteral("realDef1 real"), QStringLiteral("realDef2 real"),
                                       QStringLiteral("intDef integer")},
                                      JetDdl::numbered(QStringLiteral("StrDef"), 1, 3, v255)}))
            addColumn(QStringLiteral("S_CustomInfo"), c);
        for (const QString& c : join({{QStringLiteral("CompanyAddress varchar(255)"), QStringLiteral("CompanyTel varchar(255)"),
                                       QStringLiteral("CompanyFax varchar(255)")},
                                      JetDdl::numbered(QStringLiteral("StrDef"), 1, 3, v255)}))
            addColumn(QStringLiteral("S_CompanyName"), c);
    });
}

void SchemaUpgrade::rightsFlagStep()
{
    if (m_stopped)
        return;
    // An empty reaches: the step is marked in UserDefField3 and the version stays as it was.
    // Columns and mark are committed together, so this step cannot leave the mark without the
    // columns.
    runStep({QStringLiteral("rights"), {}, QStringLiteral("升级数据库出错。"), true, {}, {}}, [&] {
        for (const QString& c : JetDdl::numbered(QStringLiteral("L"), 1, 30, QStringLiteral("YESNO")))
            addColumn(QStringLiteral("S_User"), c);
        exec(QStringLiteral("update s_DBInfo set UserDefField3 = 'yes'"));
    });
}

void SchemaUpgrade::quantityFlagStep()
{
    // mayChange() stands last because it may write a copy: after a stop, or with the mark already
    // 'yes', it is not asked.
    if (m_stopped || dbInfo(QStringLiteral("UserDefField2")) == QLatin1String("yes") || !mayChange())
        return;
    // The column keeps its name, is declared real and has its values converted to REAL, so an
    // amount of 5 is stored as 5.0.
    const auto real = [](const char* column) {
        return TableRebuild::Change{QString::fromLatin1(column),
                                    JetDdl::column(QString::fromLatin1(column) + QStringLiteral(" real")),
                                    QStringLiteral("REAL")};
    };
    QString error;
    // Goes to inTransaction directly, because a failure is told in an information box without
    // error text, which runStep does not do. That path skips runStep's call of mayChange(), so the
    // condition above has to make it.
    if (!inTransaction(QStringLiteral("quantity"), {}, [&] {
            // The mark may be set first: if a rebuild fails, it is rolled back with the rest.
            exec(QStringLiteral("update s_DBInfo set UserDefField2 = 'yes'"));
            TableRebuild::alterColumns(m_db, QStringLiteral("s_SaleSlave"), {real("SaleSlaveAmount")});
            TableRebuild::alterColumns(m_db, QStringLiteral("s_BuySlave"), {real("BuySlaveAmount")});
            TableRebuild::alterColumns(m_db, QStringLiteral("s_goodsLib"),
                                       {real("SaleAmount"), real("GoodsStock"), real("riskyStock")});
        }, &error)) {
        // This stops the version chain as well, though the box speaks only of the quantity
        // columns.
        m_stopped = true;
        MessageBox::information(nullptr, QStringLiteral("进销存的数量字段仍旧为整型。"));
    }
}

void SchemaUpgrade::discountStep()
{
    if (m_stopped)
        return;
    // Only a text column whose every value is NULL, empty or a number becomes an integer column.
    QString type;
    {
        QSqlQuery q(m_db);
        // The column's declared type serves as the mark of this step: once it is an integer
        // column, the test below ends the step, so no flag is kept in s_DBInfo. A missing table or
        // column ends it as well.
        if (!q.exec(QStringLiteral("SELECT type FROM pragma_table_info('S_CustomSale') WHERE name = 'DisCountMoney' "
                                   "COLLATE NOCASE"))
            || !q.next())
            return;
        type = q.value(0).toString().toUpper();
    }
    // TEXT, CHAR and CLOB are the parts of a type name by which SQLite gives a column text
    // affinity, so VARCHAR(20) goes on and INTEGER does not.
    if (!type.contains(QLatin1String("TEXT")) && !type.contains(QLatin1String("CHAR")) && !type.contains(QLatin1String("CLOB")))
        return;
    // Collected before any change, so that one value which is no number leaves the table
    // untouched.
    QVector<std::pair<QVariant, QVariant>> fixes;   // row id, the whole number it becomes
    {
        // The block closes this query before the rebuild, since SQLite refuses to drop a table
        // that a statement is still reading.
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT rowid, DisCountMoney FROM S_CustomSale")))
            return;
        // Takes "0", "15" and "-15", but not "015", "+15", "15.0" or empty text; if JetNumber
        // accepts such a value, it goes into fixes with the number given.
        static const QRegularExpression plainInteger(QStringLiteral("^-?[1-9][0-9]*$|^0$"));
        while (q.next()) {
            const QVariant value = q.value(1);
            // No number at all means that the column has to stay text, so the step ends before it
            // asks for a copy.
            const std::optional<QVariant> number = JetNumber::toLong(value);
            if (!number)
                return;
            // CAST reads a plain integer exactly; every other form is written afterwards.
            if (!value.isNull() && !plainInteger.match(value.toString()).hasMatch())
                fixes.append({q.value(0), *number});
        }
    }
    // Asked only now, when the table is certain to need the rebuild, so the scan alone costs no
    // copy.
    if (!mayChange())
        return;
    // inTransaction needs a place for its error, but the text is not read. m_stopped stays as it
    // is, so later steps still run with the column left as text.
    QString error;
    // A failure is rolled back without a word; the test runs again at the next start.
    inTransaction(QStringLiteral("discount"), {}, [&] {
        TableRebuild::alterColumns(m_db, QStringLiteral("S_CustomSale"),
                                   {{QStringLiteral("DisCountMoney"), JetDdl::column(QStringLiteral("DisCountMoney integer")),
                                     QStringLiteral("INTEGER")}});
        // The fixes were keyed by rowid before the rebuild, so they depend on its keeping the
        // rowids. CAST alone would turn the text 1.5e3 into 1, the digits before the point;
        // writing the fixes in the same transaction keeps such a value from being committed.
        QSqlQuery update(m_db);
        update.prepare(QStringLiteral("UPDATE S_CustomSale SET DisCountMoney = ? WHERE rowid = ?"));
        for (const auto& [rowId, number] : std::as_const(fixes)) {
            update.addBindValue(number);
            update.addBindValue(rowId);
            // Thrown so that inTransaction undoes the rebuild along with the fixes written so far.
            if (!update.exec())
                throw SqlError(dbMessage(update.lastError()));
        }
    }, &error);
}

void SchemaUpgrade::callRecordFlagStep()
{
    // With the mark at 'yes' the step returns before any copy is taken and does not try to add its
    // columns a second time.
    if (m_stopped || dbInfo(QStringLiteral("UserDefField5")) == QLatin1String("yes"))
        return;
    runStep({QStringLiteral("call-record"), {}, QStringLiteral("升级数据库出错。"), true, {}, {}}, [&] {
        // userDefField10 is a date where the four before it are text, so it stands outside the
        // numbered run.
        for (const QString& c : join({JetDdl::numbered(QStringLiteral("userDefField"), 6, 9, QStringLiteral("varchar(255)")),
                                      {QStringLiteral("userDefField10 dateTime")}}))
            addColumn(QStringLiteral("S_TelRecord"), c);
        exec(QStringLiteral("update s_DBInfo set UserDefField5 = 'yes'"));
    });
}

// ---------------------------------------------------------------------------------------------
// The version chain
// ---------------------------------------------------------------------------------------------

void SchemaUpgrade::runVersionChain()
{
    if (m_stopped)
        return;
    const QString version = dbVersion();
    // An unlisted version brings a warning and a return; m_stopped stays unset and nothing is
    // changed.
    if (!knownVersions().contains(version)) {
        // No step knows it: a database of a newer program, or no version record at all.
        MessageBox::warning(nullptr, version.isEmpty()
                                         ? QStringLiteral("数据库中没有版本记录，数据库没有升级。")
                                         : QStringLiteral("数据库版本“%1”不是本程序能升级的版本，数据库没有升级。").arg(version));
        return;
    }
    using StepFunction = void (SchemaUpgrade::*)();
    // Has to stay in ascending order: the loop goes through once, so the version a step writes
    // must match an entry still to come.
    static const std::pair<const char*, StepFunction> chain[] = {
        {"3.2", &SchemaUpgrade::step3_2to3_3}, {"3.3", &SchemaUpgrade::step3_3to3_4},
        {"3.4", &SchemaUpgrade::step3_4to3_5}, {"3.5", &SchemaUpgrade::step3_5to3_6},
        {"3.6", &SchemaUpgrade::step3_6to3_7}, {"3.7", &SchemaUpgrade::step3_7to3_8},
        {"3.8", &SchemaUpgrade::step3_8to3_9}, {"3.9", &SchemaUpgrade::step3_9to4_0},
        {"4.0", &SchemaUpgrade::step4_0to4_1},
    };
    // The version is read again at each entry. A 3.8 database passes over six entries, then runs
    // 3.8, 3.9 and 4.0 in turn and ends at 4.1. A failed step sets m_stopped, which ends the loop
    // at the next entry.
    for (const auto& [from, step] : chain) {
        if (m_stopped)
            return;
        if (dbVersion() == QLatin1String(from))
            (this->*step)();
    }
    // Reached by a database that was at 4.1 from the start as well as by one just upgraded, so an
    // index that was dropped is made again at the next run.
    if (!m_stopped && dbVersion() == QLatin1String("4.1"))
        makeMissingObjects();
}

void SchemaUpgrade::step3_2to3_3()
{
    const QString v255 = QStringLiteral("varchar(255)");
    const QString v100 = QStringLiteral("varchar(100)");
    // The customer layout is listed because the step adds MyField1 to MyField12 to S_CustomInfo.
    runStep({QStringLiteral("3.2-3.3"), QStringLiteral("3.3"), QStringLiteral("升级数据库出错33。"), true,
             {kLayoutCustomers}, {}},
            [&] {
        exec(JetDdl::createTable(QStringLiteral("S_PayoutType"), join({
            {QStringLiteral("PayoutTypeId counter(1,1) primary key"), QStringLiteral("PayoutNo varchar(10)"),
             QStringLiteral("PayoutName varchar(100)"), QStringLiteral("PayoutMoney currency"),
             QStringLiteral("PayoutTypeMemo varchar(255)")},
            JetDdl::numbered(QStringLiteral("userDefField"), 1, 5, v255)})));
        // SaleNo may stay empty; the 3.6 step adds up the payouts that carry one as the fees of
        // that sale.
        exec(JetDdl::createTable(QStringLiteral("S_PayoutList"), join({
            {QStringLiteral("PayoutListID counter(1,1) primary key"), QStringLiteral("PayoutDate datetime"),
             QStringLiteral("PayoutName varchar(100)"), QStringLiteral("PayoutMoney currency"),
             QStringLiteral("PayoutListMemo varchar(255)"), QStringLiteral("SaleNo varchar(20)")},
            JetDdl::numbered(QStringLiteral("userDefField"), 1, 5, v255)})));
        exec(JetDdl::createTable(QStringLiteral("S_IncomeList"), join({
            {QStringLiteral("IncomeListId counter(1,1) primary key"), QStringLiteral("IncomeDate datetime"),
             QStringLiteral("IncomeName varchar(100)"), QStringLiteral("IncomeMoney currency"),
             QStringLiteral("IncomeListMemo varchar(255)")},
            JetDdl::numbered(QStringLiteral("userDefField"), 1, 5, v255)})));
        exec(JetDdl::createTable(QStringLiteral("S_TempMonth"), {QStringLiteral("TempMonthId varchar(10) primary key")}));
        // ResourceID is no counter: the value has to be supplied, as the Admin row below does with
        // 1.
        exec(JetDdl::createTable(QStringLiteral("Resources"), join({
            {QStringLiteral("ResourceID integer not null primary key"), QStringLiteral("Description varchar(255)"),
             QStringLiteral("Notes longtext"), QStringLiteral("ImageIndex smallint"), QStringLiteral("ResourceActive YesNo")},
            JetDdl::numbered(QStringLiteral("UserField"), 0, 9, v100)})));
        exec(JetDdl::createTable(QStringLiteral("RecordIDS"),
                                 {QStringLiteral("ResourceID integer"), QStringLiteral("EventID integer"),
                                  QStringLiteral("TaskID integer"), QStringLiteral("ContactID integer")}));
        // RecordID is a key without a counter, so importPlannerFile can keep the numbers of the
        // old events. Its INSERT names each of these columns, so the two lists must be changed
        // together.
        exec(JetDdl::createTable(QStringLiteral("Events"), join({
            {QStringLiteral("RecordID integer not null primary key"), QStringLiteral("StartTime DateTime"),
             QStringLiteral("EndTime DateTime"), QStringLiteral("ResourceID integer"), QStringLiteral("Description varchar(255)"),
             QStringLiteral("Notes longtext"), QStringLiteral("Category integer"), QStringLiteral("AllDayEvent YesNo"),
             QStringLiteral("DingPath varchar(255)"), QStringLiteral("AlarmSet YesNo"), QStringLiteral("AlarmAdvance integer"),
             QStringLiteral("AlarmAdvanceType integer"), QStringLiteral("SnoozeTime DateTime"),
             QStringLiteral("RepeatCode integer"), QStringLiteral("RepeatRangeEnd DateTime"),
             QStringLiteral("CustomInterval integer")},
            JetDdl::numbered(QStringLiteral("UserField"), 0, 9, v100)})));
        exec(JetDdl::createTable(QStringLiteral("S_MyField"), join({
            {QStringLiteral("MyFieldID counter(1,1) primary key"), QStringLiteral("MyFieldName varchar(20)"),
             QStringLiteral("MyFieldDefault varchar(100)"), QStringLiteral("MyFieldShow varchar(100)"),
             QStringLiteral("IsShow YesNO")},
            JetDdl::numbered(QStringLiteral("userDefField"), 1, 3, v255)})));
        for (const QString& c : JetDdl::numbered(QStringLiteral("MyField"), 1, 12, v255))
            addColumn(QStringLiteral("S_CustomInfo"), c);
        // A failure here costs only the Admin row; the tables stay and the step can still commit.
        fill(QStringLiteral("添加资源出错:v3.3。"),
             [&] { exec(QStringLiteral("insert into Resources(ResourceID,Description) values(1,'Admin')")); });
        // Nine caption rows: MyField10 to MyField12 have fixed uses and no caption.
        fill(QStringLiteral("Self Errocode:v3.3。"), [&] {
            // For n = 1 the row is MyField1, with 自定义字段1 as both default and shown caption and
            // IsShow 1. One failed insert takes back the rows before it, so the fill leaves nine
            // rows or none.
            for (int n = 1; n <= 9; ++n)
                exec(QStringLiteral("insert into S_MyField (MyFieldName, MyFieldDefault, MyFieldShow, IsShow) "
                                    "values (?, ?, ?, 1)"),
                     {QStringLiteral("MyField%1").arg(n), QStringLiteral("自定义字段%1").arg(n),
                      QStringLiteral("自定义字段%1").arg(n)});
        });
        // Has to follow the creation of Events, into which it writes. It runs in the same
        // transaction, so if the step is undone the import goes with it and is repeated next time.
        importPlannerFile();
    });
}

// The planner of versions before 3.3 kept its events in the Paradox table Data/Events.db. Its rows
// come along once, in the step that creates Events; the old file stays where it is.
void SchemaUpgrade::importPlannerFile()
{
    // A folder brought from Windows may spell either name in any case.
    QString found;
    const QDir program(m_dm.getApplicationPath());
    // The search does not end at the first hit; if several spellings exist side by side, the last
    // one listed is taken.
    for (const QString& folder : program.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.compare(QLatin1String("Data"), Qt::CaseInsensitive) != 0)
            continue;
        const QDir data(program.filePath(folder));
        for (const QString& name : data.entryList(QDir::Files))
            if (name.compare(QLatin1String("Events.db"), Qt::CaseInsensitive) == 0)
                found = data.filePath(name);
    }
    // Having no old planner is an ordinary case, so it ends without a message.
    if (found.isEmpty())
        return;
    ParadoxTable table;
    if (!table.read(found) || table.rows().isEmpty())
        return;   // a file that cannot be read is skipped, as a missing one
    // The names serve twice: as columns of Events in the INSERT and as fields to look for in the
    // Paradox table. names, marks and at run in parallel, one entry per column.
    static const char* const columns[] = {
        "RecordID",       "StartTime",  "EndTime",    "ResourceID", "Description", "Notes",      "Category",
        "AllDayEvent",    "DingPath",   "AlarmSet",   "AlarmAdvance", "AlarmAdvanceType", "SnoozeTime",
        "RepeatCode",     "RepeatRangeEnd", "CustomInterval", "UserField0", "UserField1", "UserField2",
        "UserField3",     "UserField4", "UserField5", "UserField6", "UserField7", "UserField8", "UserField9"};
    QStringList names, marks;
    QVector<int> at;
    for (const char* c : columns) {
        names << QString::fromLatin1(c);
        marks << QStringLiteral("?");
        // Negative when the old table has no such field; its value is then NULL in each row.
        at << table.indexOf(QString::fromLatin1(c));
    }
    // One fill for all rows: a single row that fails, for instance by a RecordID used twice, takes
    // back the whole import, while the 3.3 step goes on.
    fill(QStringLiteral("添加事件出错。"), [&] {
        QSqlQuery insert(m_db);
        // Column names cannot be bound, so they are put into the text; they come from the fixed
        // list above, not from the file.
        if (!insert.prepare(QStringLiteral("INSERT INTO Events (%1) VALUES (%2)")
                                .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            throw SqlError(dbMessage(insert.lastError()));
        for (const QVector<QVariant>& row : table.rows()) {
            // addBindValue() fills the marks in order, so each column has to bind exactly one
            // value, NULL included; skipping one would shift the rest of the row.
            for (int c = 0; c < names.size(); ++c) {
                QVariant value = at[c] >= 0 ? row[at[c]] : QVariant();
                // Yes/no columns are never NULL; a blank logical field reads as false.
                if (value.isNull() && (names[c] == QLatin1String("AllDayEvent") || names[c] == QLatin1String("AlarmSet")))
                    value = 0;
                insert.addBindValue(value);
            }
            if (!insert.exec())
                throw SqlError(dbMessage(insert.lastError()));
        }
    }, QMessageBox::Warning);
}

void SchemaUpgrade::step3_3to3_4()
{
    // Adds columns only and computes nothing for the customers already there. Their layout file is
    // listed because the table gains columns.
    runStep({QStringLiteral("3.3-3.4"), QStringLiteral("3.4"), QStringLiteral("升级数据库出错3.4。"), true,
             {kLayoutCustomers}, {}},
            [&] {
                for (const char* c : {"RemainCount integer", "SupplyMoney real", "RemainMoney real", "CnBirthYear SmallInt",
                                      "CnBirthMonth SmallInt", "CnBirthDay SmallInt", "MyInt1 integer", "MyInt2 integer",
                                      "MyInt3 integer"})
                    addColumn(QStringLiteral("S_CustomInfo"), QString::fromLatin1(c));
            });
}

void SchemaUpgrade::step3_4to3_5()
{
    runStep({QStringLiteral("3.4-3.5"), QStringLiteral("3.5"), QStringLiteral("升级数据库出错3.5。"), true, {}, {}}, [&] {
        // Three separate statements, made one change by the transaction: a failure at StrDef3 also
        // takes back StrDef1 and StrDef2.
        for (const QString& c : JetDdl::numbered(QStringLiteral("StrDef"), 1, 3, QStringLiteral("varchar(255)")))
            addColumn(QStringLiteral("Temp_Ready_sms"), c);
    });
}

void SchemaUpgrade::step3_5to3_6()
{
    // The columns come first, as the fills write into them. Each fill has its own savepoint, but
    // their order matters: the cost of a good feeds the cost of a sale line, and that feeds the
    // profit.
    runStep({QStringLiteral("3.5-3.6"), QStringLiteral("3.6"), QStringLiteral("升级数据库出错3.6。"), true,
             {kLayoutCustomers, kLayoutGoods, kLayoutBill}, {}},
            [&] {
        exec(JetDdl::createTable(QStringLiteral("S_MoneyLog"), join({
            {QStringLiteral("MoneyLogId counter(1,1) primary key"), QStringLiteral("LogFlag integer"),
             QStringLiteral("LogTime datetime"), QStringLiteral("OldMoney real"), QStringLiteral("OldPoint real"),
             QStringLiteral("OldCounter integer"), QStringLiteral("NewMoney real"), QStringLiteral("NewPoint real"),
             QStringLiteral("NewCounter integer")},
            JetDdl::numbered(QStringLiteral("IntDef"), 1, 3, QStringLiteral("integer")),
            JetDdl::numbered(QStringLiteral("RealDef"), 1, 3, QStringLiteral("real")),
            {QStringLiteral("CustomID integer"), QStringLiteral("OldEndDate datetime"), QStringLiteral("newEndDate datetime"),
             QStringLiteral("OldCardType integer"), QStringLiteral("newCardType integer")}})));
        // mrefDef1 takes the profit, mintDef1 its mark and mrefDef2 the fees. The updates below
        // spell these names in lower case, which is the same column to SQLite.
        for (const QString& c : join({{QStringLiteral("invoiceDate dateTime"), QStringLiteral("DecMoney real"),
                                       QStringLiteral("DecCounter integer"), QStringLiteral("IsDecOK integer"),
                                       QStringLiteral("IncPoint real")},
                                      JetDdl::numbered(QStringLiteral("mrefDef"), 1, 3, QStringLiteral("real")),
                                      JetDdl::numbered(QStringLiteral("mintDef"), 1, 3, QStringLiteral("integer"))}))
            addColumn(QStringLiteral("S_SaleMaster"), c);
        // srefDef1 receives the unit cost of each sale line below.
        for (const QString& c : join({JetDdl::numbered(QStringLiteral("srefDef"), 1, 3, QStringLiteral("real")),
                                      JetDdl::numbered(QStringLiteral("sintDef"), 1, 3, QStringLiteral("integer"))}))
            addColumn(QStringLiteral("S_SaleSlave"), c);
        for (const QString& c : join({{QStringLiteral("LastEmailDate dateTime"), QStringLiteral("LastSmsDate dateTime"),
                                       QStringLiteral("LastTraceDate dateTime"), QStringLiteral("LastSaleDate dateTime")},
                                      JetDdl::numbered(QStringLiteral("LastDefDate"), 1, 3, QStringLiteral("dateTime"))}))
            addColumn(QStringLiteral("S_CustomInfo"), c);

        // Cost prices, then the profit and the fees of each sale; without the costs the rest waits.
        if (!fill(QStringLiteral("更新商品库成本单价出错。"), [&] {
                // A good with cost 0 or NULL and a last price of 12.5 gets 12.5. One with a cost
                // of its own keeps it, and one with neither stays as it is.
                exec(QStringLiteral("update s_goodsLib set BuyNowPrice = LastPrice where ((BuyNowPrice is null) or "
                                    "(BuyNowPrice = 0)) and LastPrice <> 0 and LastPrice is not null"));
            }))
            return;
        // An early return ends the body without an error, so the step can still commit as 3.6 with
        // the later columns unfilled.
        if (!fill(QStringLiteral("更新销售明细成本单价出错。"), [&] {
                // The subquery finds no row if the good is gone or its cost is 0 or NULL; srefdef1
                // then becomes NULL, and the profit query passes over the line.
                exec(QStringLiteral("update s_saleSlave set srefdef1 = (select buynowprice from s_goodslib where "
                                    "s_goodslib.goodslibid = s_saleslave.goodslibid and buynowprice <> 0 limit 1)"));
            }))
            return;
        fill(QStringLiteral("更新销售单利润出错。"), [&] {
            QVector<std::pair<QVariant, double>> profits;
            QSqlQuery q = exec(QStringLiteral(
                "select saleNo, sum(saleSlaveMoney - saleSlaveAmount * srefdef1) as ProfitMoney from s_saleSlave "
                "where srefdef1 <> 0 group by saleNo having sum(saleSlaveMoney - saleSlaveAmount * srefdef1) is not null"));
            // All results are collected and the query finished before the first update, so no
            // statement is still reading while the loop writes.
            while (q.next())
                profits.append({q.value(0), q.value(1).toDouble()});
            q.finish();
            // mintdef1 becomes -1 only for sales that get a profit here; the others are not
            // touched.
            for (const auto& [saleNo, profit] : std::as_const(profits))
                exec(QStringLiteral("update s_saleMaster set mintdef1 = -1, mrefdef1 = ? where saleNo = ?"),
                     {SSWR(profit), saleNo});
        });
        fill(QStringLiteral("更新销售费用出错。"), [&] {
            QVector<std::pair<QVariant, double>> fees;
            // A payout without a sale number drops out: length() of NULL is NULL, which does not
            // pass the test, and empty text has length 0. A NULL amount counts as 0, so 10 and
            // NULL make 10.
            QSqlQuery q = exec(QStringLiteral("SELECT saleno, sum(coalesce(payoutmoney, 0)) as sumFee from s_payoutlist "
                                              "where length(saleno) > 0 group by saleno"));
            while (q.next())
                fees.append({q.value(0), q.value(1).toDouble()});
            q.finish();
            // Fees do not depend on the profit fill: if that one failed, they are written all the
            // same.
            for (const auto& [saleNo, fee] : std::as_const(fees))
                exec(QStringLiteral("update s_saleMaster set mrefdef2 = ? where saleNo = ?"), {SSWR(fee), saleNo});
        });
    });
}

void SchemaUpgrade::step3_6to3_7()
{
    // Like the 3.4 step, this one only adds columns to S_CustomInfo and drops its layout.
    runStep({QStringLiteral("3.6-3.7"), QStringLiteral("3.7"), QStringLiteral("升级数据库出错。"), true,
             {kLayoutCustomers}, {}},
            [&] {
                for (const char* c : {"cardPass varchar(100)", "County varchar(50)", "MyDbField1 varchar(50)",
                                      "MyDbField2 varchar(50)", "MyDbField3 varchar(255)", "MyDbField4 varchar(255)",
                                      "MyDbField5 varchar(255)"})
                    addColumn(QStringLiteral("S_CustomInfo"), QString::fromLatin1(c));
            });
}

void SchemaUpgrade::step3_7to3_8()
{
    // Even a single column goes through runStep, since the version has to move in the same
    // transaction as the change.
    runStep({QStringLiteral("3.7-3.8"), QStringLiteral("3.8"), QStringLiteral("升级数据库出错3.8。"), true,
             {kLayoutGoods}, {}},
            [&] { addColumn(QStringLiteral("S_GoodsLib"), QStringLiteral("LastSaleDate dateTime")); });
}

void SchemaUpgrade::step3_8to3_9()
{
    runStep({QStringLiteral("3.8-3.9"), QStringLiteral("3.9"), QStringLiteral("升级数据库出错3.9。"), true, {},
             {kLayoutGoods, kLayoutCustomers}},
            [&] {
        addColumn(QStringLiteral("S_CustomInfo"), QStringLiteral("CUSTOMNATION varchar(200)"));
        addColumn(QStringLiteral("S_CustomInfo"), QStringLiteral("CUSTOMREGION varchar(200)"));
        addColumn(QStringLiteral("S_GoodsLib"), QStringLiteral("GOODSPY varchar(100)"));
        // The spelling RECIEVE is part of the database, so each statement that names these columns
        // has to keep it. The first two are filled for old sales below.
        for (const char* c : {"RECIEVEMONEY Float", "NOTRECIEVEMONEY Float", "RECIEVEFLAG SmallInt",
                              "CONTRACTNO varchar(255)", "SELFDEF1 varchar(255)"})
            addColumn(QStringLiteral("S_SaleMaster"), QString::fromLatin1(c));
        exec(JetDdl::createTable(QStringLiteral("S_RECIEVELIST"),
                                 {QStringLiteral("RECIEVELISTID counter(1,1) primary key"), QStringLiteral("SaleNo Varchar(20)"),
                                  QStringLiteral("RECIEVEDATE datetime"), QStringLiteral("RECIEVEMONEY float"),
                                  QStringLiteral("RECIEVEMEMO Varchar(255)"), QStringLiteral("RECIEVEDEF1 Varchar(255)")}));

        fill(QStringLiteral("PY出错:v3.9。"), [&] {
            QVector<std::pair<QVariant, QString>> initials;
            // GOODSPY is worked out from GoodsName by transGB2PY, a C++ function, so the rows are
            // read into memory and written back by key.
            QSqlQuery q = exec(QStringLiteral("select GoodsLibId, GoodsName, GOODSPY From S_GoodsLib"));
            while (q.next())
                initials.append({q.value(0), transGB2PY(q.value(1).toString())});
            q.finish();
            for (const auto& [id, py] : std::as_const(initials))
                exec(QStringLiteral("update S_GoodsLib set GOODSPY = ? where GoodsLibId = ?"), {py, id});
        });
        // A sale sent counts as paid on its sending date; one not sent is still owed.
        fill(QStringLiteral("更新RecieveList出错3.9。"), [&] {
            struct Sale {
                QVariant id, saleNo, sendDate;
                double money;
            };
            QVector<Sale> sales;
            QSqlQuery q = exec(QStringLiteral("SELECT SaleMasterID, saleNo, saleMoney, sendDate, RECIEVEMONEY, NOTRECIEVEMONEY "
                                              "from S_SaleMaster"));
            // The select's order differs from the struct's: column 3 is the sending date and
            // column 2 the money. A NULL amount becomes 0.
            while (q.next())
                sales.append({q.value(0), q.value(1), q.value(3), SSWR(q.value(2).toDouble())});
            q.finish();
            for (const Sale& s : std::as_const(sales)) {
                // A sale of 200 without a sending date gets 200 owed and 0 received. With one it
                // gets 200 received, 0 owed and a row of 200 in S_RECIEVELIST, so the list agrees
                // with the received amount.
                if (isEmptyText(s.sendDate)) {
                    exec(QStringLiteral("update S_SaleMaster set NOTRECIEVEMONEY = ?, RECIEVEMONEY = 0 where SaleMasterID = ?"),
                         {s.money, s.id});
                } else {
                    exec(QStringLiteral("update S_SaleMaster set RECIEVEMONEY = ?, NOTRECIEVEMONEY = 0 where SaleMasterID = ?"),
                         {s.money, s.id});
                    // The sending date is passed on as read, since SendDate was declared as a
                    // date; the purchases in the 4.0 step keep theirs as text and need a
                    // conversion.
                    exec(QStringLiteral("insert into S_RECIEVELIST (SaleNo, RECIEVEMONEY, RECIEVEDATE) values (?, ?, ?)"),
                         {s.saleNo, s.money, s.sendDate});
                }
            }
        });
    });
}

void SchemaUpgrade::step3_9to4_0()
{
    runStep({QStringLiteral("3.9-4.0"), QStringLiteral("4.0"), QStringLiteral("升级数据库出错4.0。"), true, {}, {}}, [&] {
        addColumn(QStringLiteral("S_GoodsType"), QStringLiteral("PARENTID integer"));
        addColumn(QStringLiteral("S_USER"), QStringLiteral("GETMAXREC integer"));
        exec(JetDdl::createTable(QStringLiteral("S_MONEYLOG2"),
                                 {QStringLiteral("MONEYLOGID counter(1,1) primary key"), QStringLiteral("LOGTIME datetime"),
                                  QStringLiteral("LOGFLAG INTEGER"), QStringLiteral("CUSTOMID INTEGER"),
                                  QStringLiteral("SALENO VARCHAR(20)"), QStringLiteral("USERNAME VARCHAR(40)"),
                                  QStringLiteral("REMARK VARCHAR(255)"), QStringLiteral("CHARGETYPE VARCHAR(255)"),
                                  QStringLiteral("CHARGEMONEY float"), QStringLiteral("SALEMONEY float"),
                                  QStringLiteral("CHARGEBONUS float")}));
        // The counterpart of S_RECIEVELIST for purchases; the last fill of this step writes its
        // first rows.
        exec(JetDdl::createTable(QStringLiteral("S_BUYPAYLIST"),
                                 {QStringLiteral("BUYPAYLISTID counter(1,1) primary key"), QStringLiteral("BUYNO varchar(20)"),
                                  QStringLiteral("BUYPAYDATE datetime"), QStringLiteral("BUYPAYMONEY float"),
                                  QStringLiteral("BUYPAYMEMO varchar(255)"), QStringLiteral("BUYPAYDEF1 varchar(255)")}));
        // NOTPAY and PAYMONEY have to exist before the purchase fill, whose SELECT names both.
        addColumn(QStringLiteral("S_BuyMaster"), QStringLiteral("NOTPAY Float"));
        addColumn(QStringLiteral("S_BuyMaster"), QStringLiteral("PAYMONEY Float"));

        fill(QStringLiteral("1009:"), [&] {
            // The whole text has to match, so a value with as much as an extra space keeps its old
            // wording.
            exec(QStringLiteral("update S_CustomInfo set AlarmContent = '充值扣款' where AlarmContent = "
                                "'销售时手动扣金额和次数(无卡)'"));
        });
        // A purchase with a payment date counts as paid on that date; one without is still owed.
        fill(QStringLiteral("升级数据库出错4.0。"), [&] {
            struct Purchase {
                QVariant id, buyNo, paidOn;
                double money;
            };
            QVector<Purchase> purchases;
            // StrDef2, column 3 here, is where the payment date was kept as text.
            QSqlQuery q = exec(QStringLiteral("SELECT BuyMasterID, BuyNo, BuyMoney, StrDef2, PAYMONEY, NOTPAY from S_BuyMaster"));
            while (q.next())
                purchases.append({q.value(0), q.value(1), q.value(3), SSWR(q.value(2).toDouble())});
            q.finish();
            for (const Purchase& p : std::as_const(purchases)) {
                // A purchase of 300 without a date gets NOTPAY 300 and PAYMONEY 0, and no row in
                // S_BUYPAYLIST.
                if (isEmptyText(p.paidOn)) {
                    exec(QStringLiteral("update S_BuyMaster set NOTPAY = ?, PAYMONEY = 0 where BuyMasterID = ?"), {p.money, p.id});
                } else {
                    exec(QStringLiteral("update S_BuyMaster set PAYMONEY = ?, NOTPAY = 0 where BuyMasterID = ?"), {p.money, p.id});
                    // For 300 paid on "2010-5-1" the row holds 300 and that day at midnight. If
                    // dateTimeOfText cannot read the text it throws; fill then takes back all
                    // purchases handled so far and queues the message, and the step can still
                    // reach 4.0.
                    exec(QStringLiteral("insert into S_BUYPAYLIST (BUYNO, BUYPAYMONEY, BUYPAYDATE) values (?, ?, ?)"),
                         {p.buyNo, p.money, dateTimeOfText(p.paidOn.toString())});
                }
            }
        });
    });
}

void SchemaUpgrade::step4_0to4_1()
{
    // Two tables that start empty. Once this step commits, the chain has no further entry and goes
    // on to makeMissingObjects.
    runStep({QStringLiteral("4.0-4.1"), QStringLiteral("4.1"), QStringLiteral("升级数据库出错41。"), true, {}, {}}, [&] {
        exec(JetDdl::createTable(QStringLiteral("S_AUTOCLASSSETUP"),
                                 {QStringLiteral("AUTOCLASSID counter(1,1) primary key"), QStringLiteral("CLASSID integer"),
                                  QStringLiteral("SALEMONEY_LOW float")}));
        exec(JetDdl::createTable(QStringLiteral("S_GOODSSPLITSETUP"),
                                 {QStringLiteral("GOODSSPLITSETUPID counter(1,1) primary key"),
                                  QStringLiteral("BIGGOODSID integer"), QStringLiteral("SMALLGOODSID integer"),
                                  QStringLiteral("SPLITNUM float")}));
    });
}

// What a new database has beyond the steps' tables: made when missing, on every database that
// reached 4.1, so that an upgraded one looks up as fast as a new one.
void SchemaUpgrade::makeMissingObjects()
{
    // Looked up before a transaction is opened, so a database that lacks nothing is only read. An
    // object counts as present by its name; its definition is not compared.
    const QStringList missing = SchemaScript::missingObjects(m_db);
    if (missing.isEmpty())
        return;
    QString error;
    // Either all the missing objects are made or none. A failure leaves the version at 4.1, and
    // because the lookup does not depend on a flag, they are tried again at the next run.
    if (!inTransaction(QStringLiteral("4.1-objects"), {}, [&] { SchemaScript::makeMissingObjects(m_db, missing); }, &error)) {
        m_stopped = true;
        MessageBox::error(nullptr, QStringLiteral("升级数据库出错。") + QStringLiteral("\r\n") + error);
    }
}
