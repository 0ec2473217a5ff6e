// Memos on a real program folder, the clock at Friday 2024-05-10 12:00: the memo dialog (save,
// browse, opening the attached file) and the memo search (each filter, the date bounds and period
// buttons, editing from the list, the export read back, the right L4, the layout file).
#include "calendar/CalendarCommands.h"
#include "calendar/OptionalDateEdit.h"
#include "calendar/TFEditSRemark.h"
#include "calendar/TFSearchRemark.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/TFExpExcelType.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "support/ProgramFolder.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "support/XlsxReadBack.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::sqlExec;
using testsupport::sqlScalar;

namespace {
// Callers use the result without checking it, so the warning leaves the missing name in the log
// before a null pointer ends the run.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Values are bound in the order of the question marks, which keeps quotes and percent signs in the
// test data out of the SQL. A failed insert is logged and yields no usable id; it does not stop
// the test.
qint64 insert(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        qWarning() << q.lastError().text();
    return q.lastInsertId().toLongLong();
}

// The customers share nodeId 1. Returns the new CustomId, which the memos refer to.
qint64 addCustomer(const QString& name, const QString& company, const QString& mobile, const QString& tel,
                   const QString& province, const QString& city, const QString& address, const QString& no)
{
    return insert("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, ContactTel, CustomProvince, "
                  "CustomCity, CompanyAddress, CustomNo) values (1, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {name, company, mobile, tel, province, city, address, no});
}

// recNo decides what the record is: "remark" makes a memo, other values a contact record or a
// special reminder. The attached file's path goes into NextContent.
qint64 addHistory(qint64 customId, const QString& recNo, const QString& recTime, const QString& subject,
                  const QString& content, const QString& file = {})
{
    return insert("insert into S_CustomHistory (customId, recNo, recTime, recSubject, recContent, NextContent, isDone) "
                  "values (?, ?, ?, ?, ?, ?, 1)",
                  {customId, recNo, recTime, subject, content, file});
}

// The row as one string with its fields joined by bars, so a single comparison covers them and
// shows any stray change. A missing row gives an empty string.
QString memoRow(qint64 id)
{
    return testsupport::sqlRows("select customId, recNo, isDone, recTime, recSubject, recContent, NextContent "
                                "from S_CustomHistory where CHistoryID = ?",
                                {id})
        .value(0);
}

// The subjects the list shows, top to bottom.
QStringList subjects(QTableView* grid)
{
    // Column 4 of the model is the summary. The model's numbering does not change when the user
    // moves columns in the header.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 4).data().toString();
    return out;
}

// A file that cannot be opened reads as empty, so the checks on its content fail without a
// separate test for its existence.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// Each test starts from the memos that init() stores, nine of them, dated to sit on both sides of
// the day, week, month and year limits. The dialogs are driven through their named controls, and
// the outcome is read from the grid, the table, the recorded messages or the files written.
class TestRemarks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newMemoSaved();
    void editedMemoSaved();
    void failedSaveKeepsTheRow();
    void browse();
    void fileButton_data();
    void fileButton();

    void searchesAtCreation();
    void filters_data();
    void filters();
    void periodButtons_data();
    void periodButtons();
    void singleDateBounds();
    void clearDoesNotSearch();
    void editsAndReturnsToTheRow();
    void exportsText();
    void exportsWorkbook_data();
    void exportsWorkbook();
    void exportWithheldByL4();
    void layoutKeptOnAgreement();
    void openedByName();

private:
    // The form is created on the heap and left open; what a test does not close itself is deleted
    // in cleanup().
    TFSearchRemark* openSearch();
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
    // Holds exported and attached files, apart from the program folder, and removes them when
    // reset.
    std::unique_ptr<QTemporaryDir> m_files;
    // Customer ids, set anew in init(); each test has its own database rows.
    qint64 m_zhang = -1;
    qint64 m_li = -1;
    qint64 m_wang = -1;
};

void TestRemarks::init()
{
    // Comes first because dates taken from the clock, such as a new memo's date and the pickers'
    // start values, must be the fixed day.
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    // Installed before anything that could show a message, since a real message box would wait for
    // a user.
    m_messages = std::make_unique<MessageRecorder>();
    m_folder = std::make_unique<ProgramFolder>();
    QVERIFY(m_folder->openDataModule());
    m_folder->logIn();
    m_files = std::make_unique<QTemporaryDir>();
    // With recording on, file dialogs answer with the path a test has set, and Shell calls are
    // noted instead of opening programs.
    FileDialog::setRecording(true);
    Shell::setRecording(true);
    // The numbers are chosen for the phone filter: 8888 occurs in the telephone numbers of the
    // first two customers, and the third has no mobile number at all.
    m_zhang = addCustomer("张三", "甲公司", "13800138000", "0519-88886666", "江苏", "常州", "延陵路1号", "C001");
    m_li = addCustomer("李四", "乙公司", "13900001111", "010-66668888", "北京", "北京", "长安街100号", "C002");
    m_wang = addCustomer("王五", "丙公司", "", "021-12345678", "上海", "上海", "南京路", "C003");
    // Customers without memos: a box on the customer's fields then picks few customers, and the
    // search finds them before their memos.
    for (int i = 0; i < 20; ++i)
        addCustomer(QStringLiteral("客户%1").arg(i), "丁公司", "", "", "浙江", "杭州", "西湖路", QStringLiteral("D%1").arg(i));
    // Half past eleven at night, so a day filter that ended at midnight at the start of the 10th
    // would miss it.
    addHistory(m_zhang, "remark", "2024-05-10 23:30:00", "今天晚上", "报价单", "/srv/报价.doc");
    // Monday at midnight, the first moment of the current week. The percent sign in the text tests
    // the escaping of wildcards.
    addHistory(m_zhang, "remark", "2024-05-06 00:00:00", "本周一", "合同50%定金");
    // The Sunday before and the Monday of that week, then the Sunday before that: each limit of
    // the previous week has a memo on it or just outside it.
    addHistory(m_li, "remark", "2024-05-05 00:00:00", "上周日", "样品");
    addHistory(m_li, "remark", "2024-04-29 00:00:00", "上周一", "回访");
    addHistory(m_wang, "remark", "2024-04-28 00:00:00", "上上周日", "发票");
    // The first day of April against the last day of March, for the limits of the previous month.
    addHistory(m_wang, "remark", "2024-04-01 00:00:00", "上月初", "续约");
    // Differs from the next memo's text, axb, just where an unescaped underscore would match any
    // character.
    addHistory(m_zhang, "remark", "2024-03-31 00:00:00", "三月底", "a_b");
    // New Year's Day and the day before it, for the limits of the year.
    addHistory(m_li, "remark", "2024-01-01 00:00:00", "元旦", "axb贺卡");
    addHistory(m_wang, "remark", "2023-12-31 00:00:00", "去年底", "年终");
    // A contact record and a special reminder of the same customer never show.
    addHistory(m_zhang, "0000001", "2024-05-10 00:00:00", "电话联系", "报价单");
    addHistory(m_zhang, "notice", "2024-05-10 00:00:00", "生日提醒", "报价单");
}

void TestRemarks::cleanup()
{
    // Deleting one dialog can destroy another that it owns. The guarded pointers turn null in that
    // case, and deleting null does nothing.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w))
            left << w;
    for (const auto& w : left)
        delete w.data();
    // Objects waiting for deleteLater() are destroyed now, while the database and the recorder
    // they may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Takes back the names registered by exportsWorkbook and openedByName, so the tests that
    // follow start without them.
    for (const char* name : {"FMySch", "TFEditSNotice", "TFEditSRemark", "TFSearchRemark", "TFExpExcelType"})
        CommandRegistry::remove(QLatin1String(name));
    // Calls left unread must not turn up in the next test that looks at them.
    Shell::takeCalls();
    Shell::setRecording(false);
    FileDialog::setRecording(false);
    // Released in the reverse order of init(), so the recorder is still there while the program
    // folder is closed.
    m_files.reset();
    m_folder.reset();
    m_messages.reset();
    Clock::reset();
}

TFSearchRemark* TestRemarks::openSearch()
{
    // Creating the form already runs a search without filters. It is shown, not executed, so the
    // test keeps control and can click as it likes.
    auto* search = new TFSearchRemark;
    search->show();
    if (!QTest::qWaitForWindowExposed(search))
        qWarning("search not shown");
    return search;
}

// ---------------------------------------------------------------------------------------------
// The memo dialog

void TestRemarks::newMemoSaved()
{
    auto* dlg = new TFEditSRemark;
    // The customer has to be set before the append, which fills in the name for the new memo.
    dlg->setCustomId(m_li);
    dlg->BB_appendClick();
    QCOMPARE(child<QLineEdit>(dlg, "DBE_customName")->text(), QString("李四"));
    // The date comes from the fixed clock.
    QCOMPARE(child<OptionalDateEdit>(dlg, "DBE_recTime")->date(), QDate(2024, 5, 10));
    child<QLineEdit>(dlg, "DBE_subject")->setText("看样品");
    child<QPlainTextEdit>(dlg, "DBMemo1")->setPlainText("下周二上午");
    child<QLineEdit>(dlg, "DBE_nextContent")->setText("/srv/样品.pdf");
    child<QPushButton>(dlg, "BB_save")->click();
    QCOMPARE(m_messages->texts(), QStringList{"保存完成！"});
    // Ids grow, so the highest one belongs to the row just saved.
    const qint64 id = sqlScalar("select max(CHistoryID) from S_CustomHistory").toLongLong();
    // The date is stored with a time of midnight although the clock stands at noon.
    QCOMPARE(memoRow(id), QString("%1|remark|1|2024-05-10 00:00:00|看样品|下周二上午|/srv/样品.pdf").arg(m_li));
    // Saved again, the same row changes: the dialog stays on it.
    child<QLineEdit>(dlg, "DBE_subject")->setText("看样品二");
    // The first save must have turned the dialog from adding to editing; if it still added, the
    // highest id would go up.
    child<QPushButton>(dlg, "BB_save")->click();
    QCOMPARE(sqlScalar("select max(CHistoryID) from S_CustomHistory").toLongLong(), id);
    QVERIFY(memoRow(id).contains("|看样品二|"));
    dlg->reject();
    // Closing with reject() still reports Accepted once something was saved, which lets a caller
    // know that its list is out of date.
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
}

void TestRemarks::editedMemoSaved()
{
    const qint64 id = sqlScalar("select CHistoryID from S_CustomHistory where recSubject = '上月初'").toLongLong();
    auto* dlg = new TFEditSRemark;
    // Loads the stored memo by its id; the customer's name comes with it, so setCustomId() is not
    // needed on this path.
    QVERIFY(dlg->EditState(id));
    QCOMPARE(child<QLineEdit>(dlg, "DBE_customName")->text(), QString("王五"));
    QCOMPARE(child<QPlainTextEdit>(dlg, "DBMemo1")->toPlainText(), QString("续约"));
    child<OptionalDateEdit>(dlg, "DBE_recTime")->setDateOrEmpty(QDate(2024, 4, 2));
    child<QPushButton>(dlg, "BB_save")->click();
    // The string ends in a bar because no file is attached. The fields that were not touched must
    // come back as they were.
    QCOMPARE(memoRow(id), QString("%1|remark|1|2024-04-02 00:00:00|上月初|续约|").arg(m_wang));
    delete dlg;
}

void TestRemarks::failedSaveKeepsTheRow()
{
    const qint64 id = sqlScalar("select CHistoryID from S_CustomHistory where recSubject = '上月初'").toLongLong();
    const QString before = memoRow(id);
    // The trigger refuses any update of the table, which gives a real database error at the moment
    // of saving.
    QVERIFY(sqlExec("create trigger fail before update on S_CustomHistory begin select raise(abort, '不能写入'); end"));
    auto* dlg = new TFEditSRemark;
    QVERIFY(dlg->EditState(id));
    child<QLineEdit>(dlg, "DBE_subject")->setText("改了");
    child<QPushButton>(dlg, "BB_save")->click();
    const QString error = m_messages->last();
    // The message must carry the database's own words after the fixed text, or the user could not
    // tell what went wrong.
    QVERIFY2(error.startsWith("无法保存备忘记事。\n\r\n\r保存出错。") && error.contains("不能写入"), qPrintable(error));
    QCOMPARE(memoRow(id), before);
    dlg->reject();
    // The counterpart of newMemoSaved: nothing was saved, so closing reports Rejected.
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
}

void TestRemarks::browse()
{
    auto* dlg = new TFEditSRemark;
    dlg->setCustomId(m_zhang);
    dlg->BB_appendClick();
    auto* path = child<QLineEdit>(dlg, "DBE_nextContent");
    // The path the next file dialog will answer with; no dialog appears.
    FileDialog::setNextPath(m_files->filePath("合同.docx"));
    child<QPushButton>(dlg, "btnBrowse")->click();
    QCOMPARE(path->text(), m_files->filePath("合同.docx"));
    // An empty path means the user cancelled, and the path already in the box has to stay.
    FileDialog::setNextPath(QString());   // cancelled
    child<QPushButton>(dlg, "btnBrowse")->click();
    QCOMPARE(path->text(), m_files->filePath("合同.docx"));
    // Shows that the second click did ask, so the unchanged path is not due to a dead button.
    QCOMPARE(FileDialog::askedCount(), 2);
    delete dlg;
}

void TestRemarks::fileButton_data()
{
    QTest::addColumn<QString>("attached");   // relative to the test's folder
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("told");
    QTest::newRow("an existing file") << "合同.docx" << true << false;
    // Nothing attached is no mistake: the button neither opens anything nor complains. The two
    // rows below it have a path that is no file, and the user is told.
    QTest::newRow("no file") << "" << false << false;
    QTest::newRow("a missing file") << "没有.docx" << false << true;
    QTest::newRow("a folder") << "资料" << false << true;
}

void TestRemarks::fileButton()
{
    QFETCH(QString, attached);
    QFile file(m_files->filePath("合同.docx"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A folder exists on disk, so a mere test for existence would let it through.
    QVERIFY(QDir(m_files->path()).mkdir("资料"));
    auto* dlg = new TFEditSRemark;
    dlg->setCustomId(m_zhang);
    dlg->BB_appendClick();
    // An empty name is kept empty; filePath("") would give the test's folder itself and test
    // something else.
    const QString path = attached.isEmpty() ? QString() : m_files->filePath(attached);
    child<QLineEdit>(dlg, "DBE_nextContent")->setText(path);
    child<QPushButton>(dlg, "btnFile")->click();
    QStringList calls;
    for (const Shell::Call& c : Shell::takeCalls())
        calls << c.kind + ":" + c.target;
    QFETCH(bool, opened);
    // The path must reach the shell unchanged, once, and as a file.
    QCOMPARE(calls, opened ? QStringList{"file:" + path} : QStringList());
    QFETCH(bool, told);
    QCOMPARE(m_messages->texts().size(), told ? 1 : 0);
    delete dlg;
}

// ---------------------------------------------------------------------------------------------
// The memo search

void TestRemarks::searchesAtCreation()
{
    TFSearchRemark* search = openSearch();
    QCOMPARE(search->windowTitle(), QString("备忘记事查询"));
    auto* grid = child<QTableView>(search, "DBGEh_his");
    QStringList titles;
    // Titles and values are read from the model, so the order checked here is the built-in one,
    // before any layout is applied by the user.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList{"客户姓名", "公司名称", "手机号码", "联系电话", "记录摘要", "备注", "客户编号", "单位地址",
                                  "省份", "城市", "文件"}));
    // Nine of the eleven stored records, newest first; the contact record and the special reminder
    // are left out.
    QCOMPARE(subjects(grid), (QStringList{"今天晚上", "本周一", "上周日", "上周一", "上上周日", "上月初", "三月底", "元旦",
                                          "去年底"}));
    QStringList first;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        first << grid->model()->index(0, c).data().toString();
    QCOMPARE(first, (QStringList{"张三", "甲公司", "13800138000", "0519-88886666", "今天晚上", "报价单", "C001",
                                 "延陵路1号", "江苏", "常州", "/srv/报价.doc"}));
    QCOMPARE(child<QLabel>(search, "lblRecCount")->text(), QString("总共记录数：9"));
    // Both pickers start on today, but a date has no effect until its box is ticked, which is why
    // the memos of 2023 are listed.
    for (const char* picker : {"DTPicker_Begin", "DTPicker_End"})
        QCOMPARE(child<QDateEdit>(search, picker)->date(), QDate(2024, 5, 10));
    QVERIFY(!child<QCheckBox>(search, "chkBegin")->isChecked());
    QVERIFY(!child<QCheckBox>(search, "chkEnd")->isChecked());
    QVERIFY(child<QPushButton>(search, "BB_report")->isEnabled());
}

void TestRemarks::filters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    // Each customer has three memos, so a filter on a customer's field has a known set to return.
    const QStringList zhang{"今天晚上", "本周一", "三月底"};
    const QStringList li{"上周日", "上周一", "元旦"};
    const QStringList wang{"上上周日", "上月初", "去年底"};
    // The same word also stands in the contact record and the special reminder of this customer;
    // neither may appear.
    QTest::newRow("备注: memos only") << "edtNotice" << "报价单" << QStringList{"今天晚上"};
    // Taken as a wildcard, the percent sign would match all nine memos instead of this one.
    QTest::newRow("备注: % as itself") << "edtNotice" << "%" << QStringList{"本周一"};
    // As a wildcard, the underscore would find axb too.
    QTest::newRow("备注: _ as itself") << "edtNotice" << "a_b" << QStringList{"三月底"};
    QTest::newRow("公司名称") << "E_CustomCompany" << "乙" << li;
    QTest::newRow("客户姓名, trimmed") << "E_customName" << "  王五 " << wang;
    // The text may stand anywhere in the summary, so the Sunday two weeks back matches as well.
    QTest::newRow("记录摘要") << "E_subject" << "上周" << QStringList{"上周日", "上周一", "上上周日"};
    QTest::newRow("省份") << "E_customProvince" << "江苏" << zhang;
    QTest::newRow("单位地址") << "E_companyAddress" << "长安街" << li;
    QTest::newRow("城市") << "E_customCity" << "上海" << wang;
    QTest::newRow("手机或电话: the mobile") << "E_mobileNo" << "1380013" << zhang;
    QTest::newRow("手机或电话: the telephone") << "E_mobileNo" << "021-" << wang;
    // One box searches two fields: 8888 is found in 0519-88886666 and in 010-66668888.
    QTest::newRow("手机或电话: either") << "E_mobileNo" << "8888" << zhang + li;
    QTest::newRow("nothing matches") << "E_customName" << "赵六" << QStringList();
}

void TestRemarks::filters()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    TFSearchRemark* search = openSearch();
    child<QLineEdit>(search, qPrintable(box))->setText(text);
    child<QPushButton>(search, "BB_find")->click();
    auto* grid = child<QTableView>(search, "DBGEh_his");
    // Newest first, across customers.
    QStringList expected;
    // The data rows group the memos by customer. Picking them out of the full list puts them in
    // date order, so the comparison tests the sorting too.
    for (const QString& s : {"今天晚上", "本周一", "上周日", "上周一", "上上周日", "上月初", "三月底", "元旦", "去年底"})
        if (listed.contains(s))
            expected << s;
    QCOMPARE(subjects(grid), expected);
    QCOMPARE(child<QLabel>(search, "lblRecCount")->text(), QString("总共记录数：%1").arg(expected.size()));

}

void TestRemarks::periodButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("listed");
    // The single memo is from 23:30, so the upper bound has to reach the end of the day.
    QTest::newRow("今天 to 23:59:59") << "SB_Today" << QDate(2024, 5, 10) << QDate(2024, 5, 10) << QStringList{"今天晚上"};
    // The 10th is a Friday; its week runs from Monday the 6th to Sunday the 12th, past today.
    QTest::newRow("本周 from Monday") << "SB_Week" << QDate(2024, 5, 6) << QDate(2024, 5, 12)
                                      << QStringList{"今天晚上", "本周一"};
    // This week crosses from April into May. Both of its end days have a memo, and both count.
    QTest::newRow("上周 to Sunday") << "SB_PreWeek" << QDate(2024, 4, 29) << QDate(2024, 5, 5)
                                    << QStringList{"上周日", "上周一"};
    QTest::newRow("本月") << "SB_Month" << QDate(2024, 5, 1) << QDate(2024, 5, 31)
                          << QStringList{"今天晚上", "本周一", "上周日"};
    // April has 30 days. The memo of the 1st is in, that of 31 March is out.
    QTest::newRow("上月") << "SB_PreMonth" << QDate(2024, 4, 1) << QDate(2024, 4, 30)
                          << QStringList{"上周一", "上上周日", "上月初"};
    // Eight of the nine: New Year's Day is in, the last day of 2023 is out.
    QTest::newRow("今年") << "SB_ThisYear" << QDate(2024, 1, 1) << QDate(2024, 12, 31)
                          << QStringList{"今天晚上", "本周一", "上周日", "上周一", "上上周日", "上月初", "三月底", "元旦"};
}

void TestRemarks::periodButtons()
{
    QFETCH(QString, button);
    TFSearchRemark* search = openSearch();
    // One click sets both dates, ticks both boxes and searches; the find button is not needed.
    child<QPushButton>(search, qPrintable(button))->click();
    QTEST(child<QDateEdit>(search, "DTPicker_Begin")->date(), "from");
    QTEST(child<QDateEdit>(search, "DTPicker_End")->date(), "to");
    QVERIFY(child<QCheckBox>(search, "chkBegin")->isChecked());
    QVERIFY(child<QCheckBox>(search, "chkEnd")->isChecked());
    QTEST(subjects(child<QTableView>(search, "DBGEh_his")), "listed");
}

void TestRemarks::singleDateBounds()
{
    TFSearchRemark* search = openSearch();
    auto* grid = child<QTableView>(search, "DBGEh_his");
    // The date is set before the box is ticked, as a user may do in either order; nothing is
    // searched until the find button is clicked.
    child<QDateEdit>(search, "DTPicker_Begin")->setDate(QDate(2024, 4, 1));
    child<QCheckBox>(search, "chkBegin")->setChecked(true);
    child<QPushButton>(search, "BB_find")->click();
    // The memo dated exactly 1 April belongs to the result. The end picker holds a date too, but
    // its box is not ticked.
    QCOMPARE(subjects(grid), (QStringList{"今天晚上", "本周一", "上周日", "上周一", "上上周日", "上月初"}));
    // A box and a bound: both must hold.
    child<QLineEdit>(search, "E_customName")->setText("张三");
    child<QPushButton>(search, "BB_find")->click();
    // This customer has three memos; the one of 31 March falls before the bound.
    QCOMPARE(subjects(grid), (QStringList{"今天晚上", "本周一"}));
    child<QLineEdit>(search, "E_customName")->clear();
    child<QCheckBox>(search, "chkBegin")->setChecked(false);
    child<QDateEdit>(search, "DTPicker_End")->setDate(QDate(2024, 3, 31));
    child<QCheckBox>(search, "chkEnd")->setChecked(true);
    child<QPushButton>(search, "BB_find")->click();
    // The other bound alone: the memo of 31 March itself is in, and there is no limit backwards.
    QCOMPARE(subjects(grid), (QStringList{"三月底", "元旦", "去年底"}));
}

void TestRemarks::clearDoesNotSearch()
{
    TFSearchRemark* search = openSearch();
    auto* grid = child<QTableView>(search, "DBGEh_his");
    // Gives the list a content that differs from the full one, so a search set off by clearing
    // would show.
    child<QPushButton>(search, "SB_PreWeek")->click();
    const char* boxes[] = {"edtNotice", "E_CustomCompany", "E_customName", "E_subject", "E_customProvince",
                           "E_companyAddress", "E_customCity", "E_mobileNo"};
    for (const char* box : boxes)
        child<QLineEdit>(search, box)->setText("x");
    child<QPushButton>(search, "BB_clearQuery")->click();
    for (const char* box : boxes)
        QVERIFY2(child<QLineEdit>(search, box)->text().isEmpty(), box);
    for (const char* picker : {"DTPicker_Begin", "DTPicker_End"})
        QCOMPARE(child<QDateEdit>(search, picker)->date(), QDate(2024, 5, 10));
    QVERIFY(!child<QCheckBox>(search, "chkBegin")->isChecked());
    QVERIFY(!child<QCheckBox>(search, "chkEnd")->isChecked());
    // Filters and dates are reset, yet the list still holds the previous week's two memos: the
    // user decides when to search again.
    QCOMPARE(subjects(grid), (QStringList{"上周日", "上周一"}));
}

void TestRemarks::editsAndReturnsToTheRow()
{
    TFSearchRemark* search = openSearch();
    auto* grid = child<QTableView>(search, "DBGEh_his");
    QString title, subject;
    // Set up beforehand because the double click does not return until the memo dialog is closed.
    // The lambda saves a change and closes the dialog, and leaves what it read in the two locals.
    testsupport::whenShown<TFEditSRemark>([&](TFEditSRemark* dlg) {
        title = dlg->windowTitle();
        subject = child<QLineEdit>(dlg, "DBE_subject")->text();
        child<QLineEdit>(dlg, "DBE_subject")->setText("上周日改");
        child<QPushButton>(dlg, "BB_save")->click();
        child<QPushButton>(dlg, "BB_close")->click();
    });
    // Row 2 is neither the first nor the last, so a list that jumped to the top or bottom after
    // the reload would be noticed.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    emit grid->doubleClicked(grid->model()->index(2, 1));
    QCOMPARE(title, QString("备忘记事编辑"));
    QCOMPARE(subject, QString("上周日"));
    // The new summary shows that the list was read again after the save.
    QCOMPARE(subjects(grid).value(2), QString("上周日改"));
    // A reload resets the current row and the selection; both have to be put back, and on one row
    // alone.
    QCOMPARE(grid->currentIndex().row(), 2);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(grid->selectionModel()->selectedRows().first().row(), 2);
}

void TestRemarks::exportsText()
{
    TFSearchRemark* search = openSearch();
    child<QLineEdit>(search, "E_customName")->setText("李四");
    child<QPushButton>(search, "BB_find")->click();
    // A name without an extension gets the chosen type's.
    FileDialog::setNextPath(m_files->filePath("备忘"), 2);
    child<QPushButton>(search, "BB_report")->click();
    QCOMPARE(m_messages->texts(), QStringList{"导出完成"});
    // The byte order mark would otherwise stick to the first title. The line end after the last
    // row leaves an empty part, which is skipped.
    const QStringList lines = readText(m_files->filePath("备忘.txt")).remove(QChar(0xFEFF)).split("\r\n", Qt::SkipEmptyParts);
    // One line of titles and the three memos of this customer.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QString("客户姓名\t公司名称\t手机号码\t联系电话\t记录摘要\t备注\t客户编号\t单位地址\t省份\t城市\t文件"));
    // The line ends in a tab because the last column, the file, is empty; the number of fields
    // stays the same.
    QCOMPARE(lines[1], QString("李四\t乙公司\t13900001111\t010-66668888\t上周日\t样品\tC002\t长安街100号\t北京\t北京\t"));
    QCOMPARE(lines[3].section('\t', 4, 4), QString("元旦"));

    // The same name with type 1 gives an .htm file, so both exports can stand side by side.
    FileDialog::setNextPath(m_files->filePath("备忘"), 1);
    child<QPushButton>(search, "BB_report")->click();
    // One message again, not two: reading the texts empties the recorder.
    QCOMPARE(m_messages->texts(), QStringList{"导出完成"});
    QVERIFY(readText(m_files->filePath("备忘.htm")).contains("长安街100号"));
}

void TestRemarks::exportsWorkbook_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QString>("sheet");
    // The sheet's name tells which of the two ways of writing the workbook was taken.
    QTest::newRow("quick") << true << "Sheet1";
    QTest::newRow("formatted") << false << "客户资料";
}

void TestRemarks::exportsWorkbook()
{
    QFETCH(bool, quick);
    // Puts the dialog that asks for the kind of export under its name; the report button needs it
    // for a workbook.
    CustomerCommands::registerAll();
    TFSearchRemark* search = openSearch();
    // The columns as the grid shows them: moved and hidden ones follow.
    auto* grid = child<QTableView>(search, "DBGEh_his");
    // The summary goes to the front and the file column is hidden, so ten of the eleven columns
    // are left, in an order that differs from the model's.
    grid->horizontalHeader()->moveSection(4, 0);
    grid->setColumnHidden(10, true);
    child<QLineEdit>(search, "E_customName")->setText("王五");
    child<QPushButton>(search, "BB_find")->click();
    // Answers the choice dialog, which is modal; it has to be armed before the report button is
    // clicked.
    testsupport::whenShown<TFExpExcelType>([quick](TFExpExcelType* choice) {
        child<QRadioButton>(choice, quick ? "rbQuick" : "rbSlow")->setChecked(true);
        child<QPushButton>(choice, "BB_ok")->click();
    });
    FileDialog::setNextPath(m_files->filePath("备忘.xlsx"), 0);
    child<QPushButton>(search, "BB_report")->click();
    QStringList calls;
    for (const Shell::Call& c : Shell::takeCalls())
        calls << c.kind + ":" + c.target;
    // The finished workbook is opened for the user, and that is the single thing passed to the
    // shell.
    QCOMPARE(calls, QStringList{"file:" + m_files->filePath("备忘.xlsx")});
    const testsupport::XlsxBook book = testsupport::readXlsx(m_files->filePath("备忘.xlsx"));
    QVERIFY2(book.read, qPrintable(book.error));
    QTEST(book.sheets.value(0), "sheet");
    // The title row and three memos.
    QCOMPARE(book.rows.size(), 4);
    QStringList titles, first;
    for (int c = 0; c < 10; ++c) {
        titles << book.cell(0, c).value.toString();
        first << book.cell(1, c).value.toString();
    }
    QCOMPARE(titles, (QStringList{"记录摘要", "客户姓名", "公司名称", "手机号码", "联系电话", "备注", "客户编号", "单位地址",
                                  "省份", "城市"}));
    // Exactly ten cells, so the hidden column was left out and not written as a blank one.
    QCOMPARE(book.rows[0].size(), 10);
    QCOMPARE(first, (QStringList{"上上周日", "王五", "丙公司", "", "021-12345678", "发票", "C003", "南京路", "上海", "上海"}));
    // This customer has no mobile number. The text comparison above cannot tell an empty string
    // from no value, so that is checked here.
    QVERIFY(book.cell(1, 3).value.isNull());   // a blank cell stays empty
}

void TestRemarks::exportWithheldByL4()
{
    const qint64 user = insert("insert into S_User (user_name, L4) values ('李会计', 1)", {});
    // Logging in as this user comes before the form is created, so that the form is built for him.
    m_folder->logIn(QString::number(user), "李会计");
    TFSearchRemark* search = openSearch();
    QVERIFY(!child<QPushButton>(search, "BB_report")->isEnabled());
    // The export is withheld, not the data: the list still has its nine memos.
    QCOMPARE(subjects(child<QTableView>(search, "DBGEh_his")).size(), 9);
}

void TestRemarks::layoutKeptOnAgreement()
{
    const QString file = m_folder->file("GLREMARK.ini");
    // Unchanged, closing asks nothing and writes nothing.
    TFSearchRemark* search = openSearch();
    child<QPushButton>(search, "BB_close")->click();
    // The form must also compare equal to its own starting layout; otherwise users would be asked
    // each time they close it.
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(!QFile::exists(file));

    search = openSearch();
    QHeaderView* header = child<QTableView>(search, "DBGEh_his")->horizontalHeader();
    // Two kinds of change, a column's place and a width. After the move, section 5 still means the
    // same column, since resizing goes by the logical number.
    header->moveSection(10, 0);
    header->resizeSection(5, 240);
    m_messages->answer(QMessageBox::No);
    child<QPushButton>(search, "BB_close")->click();
    QCOMPARE(m_messages->texts(), QStringList{"列表布局已经改变，保存当前布局吗？"});
    // The answer No leaves no file behind, so the next form starts from the built-in layout and
    // the changes are made once more.
    QVERIFY(!QFile::exists(file));

    search = openSearch();
    header = child<QTableView>(search, "DBGEh_his")->horizontalHeader();
    header->moveSection(10, 0);
    header->resizeSection(5, 240);
    m_messages->answer(QMessageBox::Yes);
    search->reject();   // Escape asks as well
    QCOMPARE(m_messages->texts(), QStringList{"列表布局已经改变，保存当前布局吗？"});
    QVERIFY(readText(file).contains("[SEC_REMARK]"));

    // The next search comes up with that layout, and a search does not count as a change.
    search = openSearch();
    header = child<QTableView>(search, "DBGEh_his")->horizontalHeader();
    // The file column, number 10, is again in the first place.
    QCOMPARE(header->logicalIndex(0), 10);
    QCOMPARE(header->sectionSize(5), 240);
    // Filling the grid anew must neither reset the restored widths nor make the layout look
    // changed, or closing would ask.
    child<QPushButton>(search, "SB_ThisYear")->click();
    child<QPushButton>(search, "BB_close")->click();
    QVERIFY(m_messages->texts().isEmpty());
}

// The customer editor and the contact-history search run the forms by name.
void TestRemarks::openedByName()
{
    // Makes the forms known to the registry under their names.
    CalendarCommands::registerAll();
    QString name;
    // The command runs the dialog until it is closed, so the steps inside it are laid down first.
    // It saves a memo, which the count below and the search after it rely on.
    testsupport::whenShown<TFEditSRemark>([&](TFEditSRemark* dlg) {
        name = child<QLineEdit>(dlg, "DBE_customName")->text();
        child<QLineEdit>(dlg, "DBE_subject")->setText("新备忘");
        child<QPushButton>(dlg, "BB_save")->click();
        dlg->reject();
    });
    // The role "new" with a customer number takes the place of setCustomId() and the append.
    QVERIFY(CommandRegistry::run("TFEditSRemark", nullptr, {{"caption", "添加备忘记事"}, {"role", "new"}, {"customId", m_wang}}));
    QCOMPARE(name, QString("王五"));
    QCOMPARE(sqlScalar("select count(*) from S_CustomHistory where recSubject = '新备忘' and recNo = 'remark'").toInt(), 1);

    // Starts at -1, so a search form that did not appear cannot pass for an empty list.
    int listed = -1;
    testsupport::whenShown<TFSearchRemark>([&](TFSearchRemark* search) {
        listed = child<QTableView>(search, "DBGEh_his")->model()->rowCount();
        search->reject();
    });
    QVERIFY(CommandRegistry::run("TFSearchRemark", nullptr, {{"caption", "查询备忘记事"}}));
    // The nine memos from init() and the one just added.
    QCOMPARE(listed, 10);
}

MOCHEL_TEST(TestRemarks);
#include "TestRemarks.moc"
