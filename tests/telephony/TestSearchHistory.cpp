// The contact-history search on a real program folder: its filters and range buttons in both
// views, the delete of selected records with their reminders and the menu's 清空, the export
// names and a workbook read back by an independent reader, the right that withholds export and
// print, the layouts kept on close, and the forms it opens by name.
#include "HistoryRig.h"
#include "common/CommandRegistry.h"
#include "customers/CustomerCommands.h"
#include "customers/TFExpExcelType.h"
#include "platform/FileDialog.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "support/TestRegistry.h"
#include "support/XlsxReadBack.h"
#include "telephony/ContactHistoryModel.h"
#include "telephony/TFSearchHistory.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using historytest::HistoryRig;
using historytest::at;
using historytest::child;
using historytest::exec;
using historytest::scalar;

namespace {
// A file that can't be opened reads as an empty array, the same as an empty file. exportNames
// looks for a non-empty start of the text, so a file written under another name fails there.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Qt Test uses one object for the whole run, so the members outlive a single test. init and
// cleanup therefore build and drop the program folder, the window and the record ids around each
// test and each data row.
class TestSearchHistory : public QObject {
    Q_OBJECT

private slots:
    // The order matters: the rig gives the database that the customers go into, the records need
    // the customers' ids, and the window comes last so that it opens on a filled history.
    void init()
    {
        QVERIFY(m_rig.emplace().start());
        MessageBox::setRecording(true);
        FileDialog::setRecording(true);
        Shell::setRecording(true);
        // Today is Friday 2024-03-01.
        const qint64 zhang = HistoryRig::addCustomer("张三", "甲公司", "13800138000", "0519-88886666");
        const qint64 li = HistoryRig::addCustomer("李四", "乙公司", "13900001111", "021-55556666");
        // Only 张三 gets a province and a city, so the province filter can tell his two records from
        // those of 李四.
        QVERIFY(exec("update S_CustomInfo set CustomProvince = '江苏', CustomCity = '常州' where CustomId = ?", {zhang}));
        // The first date is the record's own, the second its reminder's. This record lies in
        // February with its reminder in March, so the month buttons give different answers in the
        // two views.
        m_ids << HistoryRig::addHistory(zhang, "0000001", "2024-02-28 00:00:00", "报价", "2024-03-02 10:00:00", "回访报价");
        // The % in the subject is there for the wildcard test. The false at the end marks the
        // record as not handled, which the reminder view shows in red and the workbook as 否.
        m_ids << HistoryRig::addHistory(li, "0000002", "2024-03-01 00:00:00", "100%满意", "2024-03-05 09:00:00", "寄样品",
                                        false);
        // This record has no reminder and so sorts last in the reminder view. Its underscore
        // serves the other wildcard test.
        m_ids << HistoryRig::addHistory(zhang, "0000003", "2024-01-10 00:00:00", "a_b");
        m_ids << HistoryRig::addHistory(li, "0000004", "2024-02-10 00:00:00", "旧事", "2024-02-20 09:00:00", "早已过去");
        // The notice and remark rows bring the table to six records, while the search lists four.
        // They show that neither the list, the export nor a delete reaches them.
        HistoryRig::addHistory(zhang, "notice", "2024-03-01 00:00:00", "特别提醒", "2024-03-03 09:00:00", "生日");
        HistoryRig::addHistory(li, "remark", "2024-03-01 00:00:00", "备忘");
        // The window has no parent, so cleanup deletes it. It is shown here because isVisible on
        // its two lists is false as long as the window itself is hidden.
        m_window = new TFSearchHistory;
        m_window->show();
    }
    void cleanup()
    {
        // The window goes before the rig it was built on. If it is already gone, the QPointer is
        // null and the delete does nothing.
        delete m_window.data();
        // workbookReadBack registers this command. Removing it here also covers a run of that test
        // that ended early at a failed check.
        CommandRegistry::remove("TFExpExcelType");
        Shell::setRecording(false);
        FileDialog::setRecording(false);
        // Without this, the next test would append its ids after the old ones, and m_ids[0] would
        // name a record of a folder that is gone.
        m_ids.clear();
        m_rig.reset();
    }

    void filters_data();
    void filters();
    void viewsAndTheirButtons();
    void clearResetsTheFilters();
    void deleteSelectedWithReminders();
    void clearMenuDeletesEveryShownRow();
    void exportNames_data();
    void exportNames();
    void workbookReadBack();
    void exportAndPrintWithheld();
    void layoutsKeptOnClose();
    void formsOpenedByName();

private:
    // Reads the subjects from the model, not from a table view, so it serves both views and
    // returns the rows in the order of the view now chosen. fetchAll comes first so that rowCount
    // covers the whole result.
    QStringList listedSubjects() const
    {
        ContactHistoryModel* list = m_window->list();
        list->fetchAll();
        QStringList subjects;
        for (int r = 0; r < list->rowCount(); ++r)
            subjects << list->valueAt(r, ContactHistoryQuery::recSubject).toString();
        return subjects;
    }

    // An optional lets init build a fresh rig in place and cleanup destroy it at a chosen moment,
    // after the window.
    std::optional<HistoryRig> m_rig;
    QPointer<TFSearchHistory> m_window;
    // The ids in the order of adding: 0 is 报价, 1 is 100%满意, 2 is a_b and 3 is 旧事. The notice and
    // remark rows are not kept here.
    QVector<qint64> m_ids;
};

// An empty box means that no text is typed. The button is the object name of the one pressed last,
// either the search button or a date range that searches by itself.
void TestSearchHistory::filters_data()
{
    QTest::addColumn<bool>("reminderView");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("subjects");
    // By record date the order is 1 March, 28 February, 10 February, 10 January.
    QTest::newRow("nothing set: every record, newest first") << false << "" << "" << "BB_find"
                                                             << QStringList{"100%满意", "报价", "旧事", "a_b"};
    // By reminder date the order is 5 March, 2 March, 20 February and then the record without one.
    // With these records both views give the same sequence.
    QTest::newRow("by reminder date, the undated last") << true << "" << "" << "BB_find"
                                                        << QStringList{"100%满意", "报价", "旧事", "a_b"};
    QTest::newRow("手机或电话 finds the mobile") << false << "E_mobileNo" << "138001" << "BB_find"
                                            << QStringList{"报价", "a_b"};
    // The blanks around 5555 must be trimmed: the stored number is 021-55556666 and holds none.
    QTest::newRow("手机或电话 finds the telephone") << false << "E_mobileNo" << " 5555 " << "BB_find"
                                               << QStringList{"100%满意", "旧事"};
    // Unescaped in a LIKE pattern, % would match all four records and _ each subject of at least
    // one character. One record each shows that both are taken literally.
    QTest::newRow("% is a percent sign") << false << "E_subject" << "%" << "BB_find" << QStringList{"100%满意"};
    QTest::newRow("_ is an underscore") << false << "E_subject" << "_" << "BB_find" << QStringList{"a_b"};
    // The typed quote must not end the SQL string. No customer has this name, so the list is
    // empty, and filters also checks that no message came up.
    QTest::newRow("quote is text") << false << "E_customName" << "张' or '1'='1" << "BB_find" << QStringList{};
    QTest::newRow("company") << false << "E_CustomCompany" << "乙" << "BB_find" << QStringList{"100%满意", "旧事"};
    QTest::newRow("province") << false << "E_customProvince" << "江苏" << "BB_find" << QStringList{"报价", "a_b"};
    QTest::newRow("reminder content") << false << "edtNotice" << "样品" << "BB_find" << QStringList{"100%满意"};
    QTest::newRow("今天 by record date") << false << "" << "" << "SB_Today" << QStringList{"100%满意"};
    QTest::newRow("上月 by record date") << false << "" << "" << "SB_PreMonth" << QStringList{"报价", "旧事"};
    // The week of Friday 1 March reaches back to Monday 26 February, so 28 February is in it and
    // 10 February is not.
    QTest::newRow("本周 by record date") << false << "" << "" << "SB_Week" << QStringList{"100%满意", "报价"};
    QTest::newRow("明天及以后 by reminder date") << true << "" << "" << "SpeedButton4" << QStringList{"100%满意", "报价"};
    QTest::newRow("明天 by reminder date") << true << "" << "" << "SpeedButton1" << QStringList{"报价"};
    // Saturday 2 March still belongs to this week, so next week holds just the reminder of 5
    // March.
    QTest::newRow("下周 by reminder date") << true << "" << "" << "SpeedButton2" << QStringList{"100%满意"};
    QTest::newRow("本月 by reminder date") << true << "" << "" << "SB_Month" << QStringList{"100%满意", "报价"};
    // 报价 was recorded in February, but its reminder is in March, so here it is left out. In the
    // record view the same button finds it.
    QTest::newRow("上月 by reminder date") << true << "" << "" << "SB_PreMonth" << QStringList{"旧事"};
}

void TestSearchHistory::filters()
{
    QFETCH(bool, reminderView);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QStringList, subjects);
    // The view is chosen before the button is pressed: SpeedButton1 and SpeedButton4 are disabled
    // in the record view, and click() on a disabled button does nothing.
    if (reminderView)
        child<QRadioButton>(m_window, "rbNoticeList")->click();
    if (!box.isEmpty())
        child<QLineEdit>(m_window, qPrintable(box))->setText(text);
    child<QPushButton>(m_window, qPrintable(button))->click();
    QCOMPARE(listedSubjects(), subjects);
    // The count box must agree with the list, also for an empty result, where it reads 0 and not
    // blank.
    QCOMPARE(child<QLineEdit>(m_window, "E_recCount")->text(), QString::number(subjects.size()));
    QCOMPARE(m_rig->messages->texts(), QStringList{});
}

void TestSearchHistory::viewsAndTheirButtons()
{
    auto* his = child<QTableView>(m_window, "DBGEh_his");
    auto* notice = child<QTableView>(m_window, "DBGE_NoticeList");
    QVERIFY(his->isVisible() && !notice->isVisible());
    // A range that starts tomorrow makes sense for reminders but not for past records, so the
    // button is off until the reminder view is chosen.
    QVERIFY(!child<QPushButton>(m_window, "SpeedButton4")->isEnabled());
    child<QRadioButton>(m_window, "rbNoticeList")->click();
    QVERIFY(!his->isVisible() && notice->isVisible());
    QCOMPARE(child<QLabel>(m_window, "lblDateType")->text(), QString("提醒日期自"));
    for (const char* b : {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"})
        QVERIFY(child<QPushButton>(m_window, b)->isEnabled());
    // The reminder view: its date and time as text, the rows not yet handled in red.
    QCOMPARE(notice->model()->headerData(0, Qt::Horizontal).toString(), QString("提醒日期"));
    // Row 0 is 100%满意 with its reminder on 5 March, shown without leading zeros. Row 1 is 报价,
    // whose time of 10:00:00 stands in a column of its own.
    QCOMPARE(notice->model()->index(0, 0).data().toString(), QString("2024-3-5"));
    QCOMPARE(notice->model()->index(1, 1).data().toString(), QString("10:00:00"));
    QCOMPARE(notice->model()->index(0, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(notice->model()->index(1, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    QVERIFY(notice->isColumnHidden(2));
    child<QRadioButton>(m_window, "rbLoginList")->click();
    QCOMPARE(child<QLabel>(m_window, "lblDateType")->text(), QString("记录日期自"));
    QVERIFY(!child<QPushButton>(m_window, "SpeedButton1")->isEnabled());
    QCOMPARE(his->model()->index(0, 0).data().toString(), QString("2024-3-1"));
}

// Fills the boxes and sets a month range, so that each later check sees a value that really went
// away or really stayed.
void TestSearchHistory::clearResetsTheFilters()
{
    for (const char* box : {"E_customName", "E_mobileNo", "E_subject", "edtNotice", "E_customCity"})
        child<QLineEdit>(m_window, box)->setText("x");
    child<QPushButton>(m_window, "SB_Month")->click();
    child<QPushButton>(m_window, "BB_clearQuery")->click();
    for (const char* box : {"E_customName", "E_mobileNo", "E_subject", "E_customCity"})
        QCOMPARE(child<QLineEdit>(m_window, box)->text(), QString());
    // The reminder content is the one text that clearing keeps.
    QCOMPARE(child<QLineEdit>(m_window, "edtNotice")->text(), QString("x"));
    QVERIFY(!child<QCheckBox>(m_window, "chkBegin")->isChecked() && !child<QCheckBox>(m_window, "chkEnd")->isChecked());
    // The filter is checked as well as the check boxes: an unticked box over a date left in the
    // filter would still narrow the next search.
    QVERIFY(!m_window->filter().from && !m_window->filter().to);
}

// The reminder view deletes the rows selected in its own list, with their follow-ups.
void TestSearchHistory::deleteSelectedWithReminders()
{
    // Each of the four records gets one event under its own id, so that followUps can tell
    // afterwards which events went with their records.
    ReminderEngine* engine = m_rig->schedule->engine();
    for (qint64 id : m_ids)
        QVERIFY(engine->DoMyEvent("1", QString::number(id), "回访", "", "", at("2024-03-10 09:00:00"),
                                  at("2024-03-10 09:30:00"), true, 0));
    child<QRadioButton>(m_window, "rbNoticeList")->click();
    auto* notice = child<QTableView>(m_window, "DBGE_NoticeList");
    QCOMPARE(listedSubjects(), (QStringList{"100%满意", "报价", "旧事", "a_b"}));
    // Rows 0, 2 and 3 are 100%满意, 旧事 and a_b. The gap at row 1 shows that the selection is deleted
    // and not a range from first to last; 报价 must survive.
    for (int row : {0, 2, 3})
        notice->selectionModel()->select(notice->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A No must leave all six rows. The selection has to outlast it, since the second press works
    // on the same rows.
    m_rig->messages->answer(QMessageBox::No);
    child<QPushButton>(m_window, "BB_delete")->click();
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 6);
    m_rig->messages->answer(QMessageBox::Yes);
    child<QPushButton>(m_window, "BB_delete")->click();
    QCOMPARE(m_rig->messages->texts(), (QStringList{"确定要删除所选记录吗？", "确定要删除所选记录吗？"}));
    QCOMPARE(listedSubjects(), QStringList{"报价"});
    QCOMPARE(scalar("select group_concat(recSubject) from S_CustomHistory where recNo like '000%'").toString(),
             QString("报价"));
    // Just the record that was not selected, m_ids[0], still has its event.
    for (qint64 id : m_ids)
        QCOMPARE(HistoryRig::followUps(id), id == m_ids[0] ? 1 : 0);
    QCOMPARE(m_rig->shell->todayTel, 0);
}

// The menu entry works on the rows the filter shows and needs no selection. With 张三 typed these
// are 报价 and a_b.
void TestSearchHistory::clearMenuDeletesEveryShownRow()
{
    child<QLineEdit>(m_window, "E_customName")->setText("张三");
    child<QPushButton>(m_window, "BB_find")->click();
    m_rig->messages->answer(QMessageBox::No);
    child<QAction>(m_window, "N_clear")->trigger();
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 6);
    m_rig->messages->answer(QMessageBox::Yes);
    child<QAction>(m_window, "N_clear")->trigger();
    QCOMPARE(m_rig->messages->texts(), (QStringList{"确定要删除所选记录吗？", "确定要删除所选记录吗？"}));
    // Only the shown records of 张三 went; his special reminder stays.
    QCOMPARE(scalar("select group_concat(recSubject, ',') from S_CustomHistory").toString(),
             QString("100%满意,旧事,特别提醒,备忘"));
    // The clear leaves the list empty, so the entries that need a record must be off.
    QVERIFY(!child<QAction>(m_window, "N_delete")->isEnabled());
    QVERIFY(!child<QAction>(m_window, "N_edit")->isEnabled());
}

// The filter number is the choice in the save dialog: 1 writes HTML and 2 writes text, whatever
// the name looks like.
void TestSearchHistory::exportNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("list with the HTML filter") << "list" << 1 << "list.htm" << QByteArray("<");
    // The text export starts with the UTF-8 byte order mark and separates its columns by tabs.
    QTest::newRow("text") << "list" << 2 << "list.txt" << QByteArray("\xEF\xBB\xBF记录日期\t客户姓名");
    // The name already has a suffix, so no .htm is added, yet the content is still HTML because
    // the filter decides it.
    QTest::newRow("a dot in the name keeps it") << "list.v2" << 1 << "list.v2" << QByteArray("<");
    // Only the part after the last slash counts when a suffix is looked for, so the dot in li.wei
    // does not stop .htm from being added.
    QTest::newRow("a dot in a folder is no suffix") << "li.wei/list" << 1 << "li.wei/list.htm" << QByteArray("<");
}

void TestSearchHistory::exportNames()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, head);
    QTemporaryDir out;
    // The last data row writes into this folder, so it has to exist before the export.
    QVERIFY(QDir(out.path()).mkpath("li.wei"));
    child<QPushButton>(m_window, "BB_find")->click();
    FileDialog::setNextPath(out.filePath(typed), filter);
    child<QPushButton>(m_window, "BB_report")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"导出完成"});
    const QByteArray bytes = readBytes(out.filePath(written));
    // On a failure the first 60 bytes are printed, which tells a missing file from one in the
    // wrong format.
    QVERIFY2(bytes.startsWith(head), bytes.left(60).constData());
    QVERIFY(bytes.contains("100%满意") && bytes.contains("a_b"));
    QVERIFY(!bytes.contains("特别提醒"));
}

// From the reminder view too, the workbook holds the record-date columns.
void TestSearchHistory::workbookReadBack()
{
    // The window opens the workbook dialog by its name, so the command must be registered before
    // BB_report is pressed.
    CustomerCommands::registerAll();
    QTemporaryDir out;
    child<QRadioButton>(m_window, "rbNoticeList")->click();
    // The callback is set before the press because the modal dialog holds up the click until it is
    // closed. The memo box is checked while the quick kind is still chosen, and then rbSlow is
    // set.
    customertest::whenModal<TFExpExcelType>([](TFExpExcelType* d) {
        QVERIFY(!child<QCheckBox>(d, "chkMemo")->isEnabled());
        child<QRadioButton>(d, "rbSlow")->setChecked(true);
        d->accept();
    });
    FileDialog::setNextPath(out.filePath("records"), 0);
    child<QPushButton>(m_window, "BB_report")->click();
    const QString path = out.filePath("records.xlsx");
    const testsupport::XlsxBook book = testsupport::readXlsx(path);
    QVERIFY2(book.read, qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"客户资料"});
    QStringList titles;
    for (const auto& c : book.rows.value(0))
        titles << c.value.toString();
    QCOMPARE(titles, (QStringList{"记录日期", "客户姓名", "公司名称", "手机号码", "联系电话", "记录摘要", "经手人", "处理意见",
                                  "已处理", "记录内容", "下次联系时间", "下次联系内容", "客户编号", "单位地址", "省份", "城市"}));
    // Five rows are the titles and the four listed records.
    QCOMPARE(book.rows.size(), 5);
    // Rows in the shown list's order (by reminder date); the record date a date, blanks empty.
    QCOMPARE(book.cell(1, 5).value.toString(), QString("100%满意"));
    QCOMPARE(book.cell(1, 0).type, QString("d"));
    QCOMPARE(book.cell(1, 8).value.toString(), QString("否"));
    // The customer number of 李四 is blank and must come back as an invalid QVariant, meaning no
    // value at all, not an empty text.
    QCOMPARE(book.cell(1, 12).value, QVariant());
    // The finished workbook is handed to the shell once, under the full name with the suffix
    // added.
    const QVector<Shell::Call> calls = Shell::takeCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].target, path);

    // The quick workbook: the one sheet of the quick export.
    customertest::whenModal<TFExpExcelType>([](TFExpExcelType* d) { d->accept(); });
    FileDialog::setNextPath(out.filePath("quick"), 0);
    child<QPushButton>(m_window, "BB_report")->click();
    QCOMPARE(testsupport::readXlsx(out.filePath("quick.xlsx")).sheets, QStringList{"Sheet1"});
}

void TestSearchHistory::exportAndPrintWithheld()
{
    // The right is read at login, so the user logs in again. A second window is needed because
    // m_window was built under the old rights.
    QVERIFY(exec("update S_User set L4 = 1"));
    m_rig->folder->logIn();
    TFSearchHistory withheld;
    QVERIFY(!child<QPushButton>(&withheld, "BB_report")->isEnabled());
    QVERIFY(!child<QPushButton>(&withheld, "BB_print")->isEnabled());
    // Calls the handler directly, past the disabled button: it must refuse by itself, with one
    // message and before asking for a file name.
    withheld.BB_reportClick();
    QCOMPARE(FileDialog::askedCount(), 0);
    QCOMPARE(m_rig->messages->texts().size(), 1);
}

void TestSearchHistory::layoutsKeptOnClose()
{
    QHeaderView* header = child<QTableView>(m_window, "DBGEh_his")->horizontalHeader();
    // moveSection counts by position on screen. No column has been moved yet, so position 5 is
    // also logical column 5, the subject.
    header->moveSection(5, 0);   // 记录摘要 first
    // The answer is set first because the question comes up inside reject().
    m_rig->messages->answer(QMessageBox::Yes);
    m_window->reject();
    QCOMPARE(m_rig->messages->texts(), QStringList{"列表布局已经改变，保存当前布局吗？"});
    // The file keeps field names in their order on screen, so the moved recSubject now stands
    // before recTime. The reminder list has its own file and keeps its old order.
    QVERIFY(IniFile(m_rig->folder->file("GLCustomHis.ini")).readString("Sec_his", "Columns").startsWith("recSubject,recTime"));
    QVERIFY(IniFile(m_rig->folder->file("GLCustomHis1.ini")).readString("Sec_his", "Columns").startsWith("THEDT,THETM"));
    TFSearchHistory again;
    QCOMPARE(again.findChild<QTableView*>("DBGEh_his")->horizontalHeader()->logicalIndex(0), 5);
}

void TestSearchHistory::formsOpenedByName()
{
    // The handler below writes into this local by reference, so the command is removed as soon as
    // it has run.
    QVariantMap sms;
    CommandRegistry::add("TFSendOneSms", [&sms](QWidget*, const QVariantMap& args) { sms = args; });
    child<QPushButton>(m_window, "BB_find")->click();
    // Row 0 is the newest record, 100%满意 of 李四, so the message form must be given his mobile
    // number.
    child<QTableView>(m_window, "DBGEh_his")->selectRow(0);
    child<QAction>(m_window, "N_sms")->trigger();
    CommandRegistry::remove("TFSendOneSms");
    QCOMPARE(sms.value("mobileNo").toString(), QString("13900001111"));
    // No form is registered under the name this button asks for, so the user gets a message.
    child<QPushButton>(m_window, "SB_QuerySRemark")->click();
    QCOMPARE(m_rig->messages->texts(), QStringList{"“查询备忘记事”在本版本中尚未提供。"});
}

MOCHEL_TEST(TestSearchHistory);
#include "TestSearchHistory.moc"
