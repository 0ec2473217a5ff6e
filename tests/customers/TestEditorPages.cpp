// The customer editor as the hub of one customer: its lower pages and count buttons, the forms
// they open and what they hand over, the deletes with the reminders that go with them, the
// direct dial through a phone linked over Wi-Fi, the links and the photo, staying on top as a
// pop-up, and the handset messages that drive a docked recording panel.
#include "CustomerFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "common/ShellWindow.h"
#include "customers/CustomerCommands.h"
#include "customers/CustomerRecord.h"
#include "customers/DirectDialRules.h"
#include "customers/DirectoryDropDown.h"
#include "customers/TFBangShow.h"
#include "customers/TFEditPerson.h"
#include "phonelink/CallEvents.h"
#include "phonelink/DeviceTimings.h"
#include "telephony/PhoneAppDial.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/WindowMessage.h"
#include "support/ProgramFolder.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"
#include "telephony/AudioRig.h"
#include "telephony/DialSetupFile.h"
#include "telephony/TFRecordCall.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

using namespace customertest;
using testsupport::MessageRecorder;
using testsupport::ProgramFolder;

namespace {
QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

qint64 lastId(const char* table, const char* key)
{
    return scalar(QStringLiteral("select max(%1) from %2").arg(QLatin1String(key), QLatin1String(table))).toLongLong();
}

qint64 addCustomerRow(const QString& name, const QString& company, const QString& mobile = {}, const QString& tel = {})
{
    exec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, ContactTel) values (1, ?, ?, ?, ?)"),
         {name, company, mobile, tel});
    return lastId("S_CustomInfo", "CustomId");
}

qint64 addHistory(qint64 customId, const QString& recNo, const QString& recTime, const QString& subject,
                  const QString& whoDo = {})
{
    exec(QStringLiteral("insert into S_CustomHistory (customId, recNo, recTime, recSubject, whoDo, isDone) values (?, ?, ?, ?, ?, 1)"),
         {customId, recNo, recTime, subject, whoDo});
    return lastId("S_CustomHistory", "CHistoryID");
}

int events(const QString& kind, const QString& key)
{
    return scalar(QStringLiteral("select count(*) from Events where UserField0 = ? and UserField1 = ?"), {kind, key}).toInt();
}

QString cell(QTableView* grid, int row, int column) { return grid->model()->index(row, column).data().toString(); }

template <typename T> T* child(QWidget* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

void click(QWidget* root, const char* name)
{
    auto* b = child<QAbstractButton>(root, name);
    QVERIFY(b);
    b->click();
}

// The phone link as the direct dial sees it.
class FakeWifi : public PhoneAppDial {
public:
    bool handOk = true;
    int hellos = 0;
    QStringList online;
    QStringList dialled;
    bool answer = true;
    bool GetMobileHandOk() const override { return handOk; }
    bool HandToMobile() override
    {
        ++hellos;
        return true;
    }
    QStringList onlinePhones(QString* = nullptr) const override { return online; }
    bool DirectDialWifi(const QString& phone, const QString& dial) override
    {
        dialled << phone + QLatin1Char('>') + dial;
        return answer;
    }
};

class CountingShell : public ShellWindow {
public:
    QStringList calls;
    QWidget* shellWidget() override { return nullptr; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override { calls << QStringLiteral("setIsNeedSave"); }
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override { calls << QStringLiteral("StatTotal"); }
    void statTodayTel() override { calls << QStringLiteral("statTodayTel"); }
    void statCustom() override { calls << QStringLiteral("statCustom"); }
    void statHis() override { calls << QStringLiteral("statHis"); }
    void StatAlreadySms() override {}
    void DoIncOutCall() override {}
};
} // namespace

class TestEditorPages : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Clock::setFixed(at("2025-03-05 09:07:03"));
        DeviceTimings::setCurrent(DeviceTimings::scaled(0.05));
        m_messages = std::make_unique<MessageRecorder>();
        m_folder = std::make_unique<ProgramFolder>();
        QVERIFY(m_folder->openDataModule());
        m_folder->logIn();
        m_schedule = std::make_unique<TFMySch>();
        m_schedule->engine()->alarmTimer()->stop();
        m_shell = std::make_unique<CountingShell>();
        CustomerCommands::registerAll();
        QVERIFY(addDirectory(1, "客户"));
        m_id = addCustomerRow("张三", "甲公司", "13800138000", "0519-88886666");
        m_messages->texts();
    }
    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFEditPerson*>(w) || qobject_cast<TFBangShow*>(w))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        delete FNoticeWin;
        for (const char* name : {"TFEditHis", "TFEditSNotice", "TFPrintExpress", "TFLogQry", "TFSearchTel", "TFSendOneSms"})
            CommandRegistry::remove(QLatin1String(name));
        PhoneAppDial::install(nullptr);
        CallEvents::setCurrentCustomerForm({});
        Shell::setRecording(false);
        PcmSource::install({});
        m_shell.reset();
        m_schedule.reset();
        m_folder.reset();
        m_messages.reset();
        DeviceTimings::setCurrent(DeviceTimings());
        Clock::reset();
    }

    void pagesAndCounts();
    void numbersHiddenAmongTheCompany();
    void deletes_data();
    void deletes();
    void deleteSameCompany();
    void deleteSameCompanyNeedsTheRight();
    void formsOpenedByName_data();
    void formsOpenedByName();
    void whatTheFormsAreHanded();
    void stayingOnTop_data();
    void stayingOnTop();
    void sameCompanyContacts();
    void directDialRules_data();
    void directDialRules();
    void directDial_data();
    void directDial();
    void links_data();
    void links();
    void photo_data();
    void photo();
    void handsetDrivesTheRecording();
    void noticeReminderOpensItsPage();

private:
    TFEditPerson* open(qint64 id)
    {
        auto* e = new TFEditPerson;
        if (!e->EditState(QString::number(id)))
            qWarning("no customer %lld", id);
        e->show();
        return e;
    }

    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<TFMySch> m_schedule;
    std::unique_ptr<CountingShell> m_shell;
    qint64 m_id = -1;
};

void TestEditorPages::pagesAndCounts()
{
    addHistory(m_id, "0000001", "2025-01-01 00:00:00", "初次拜访");
    addHistory(m_id, "0000002", "2025-02-01 00:00:00", "回访");
    addHistory(m_id, "notice", "2025-01-05 00:00:00", "合同到期", "只提醒一次");
    addHistory(m_id, "remark", "2025-01-03 00:00:00", "旧备忘");
    addHistory(m_id, "remark", "2025-02-03 00:00:00", "新备忘");
    addHistory(addCustomerRow("别人", "乙公司"), "0000003", "2025-02-02 00:00:00", "别人的记录");
    addCustomerRow("李四", "甲公司", "13900139000");
    addCustomerRow("张三", "甲公司");   // the same name counts as the same person
    addCustomerRow("王五", "乙公司");
    for (const char* n : {"13800138000", "13800138000", "13800138000", "13900139000"})
        exec("insert into S_SmsLog (MobileNo, SmsInfo) values (?, '你好')", {QString::fromLatin1(n)});
    for (int i = 0; i < 2; ++i)
        exec("insert into Receive_sms (MobileNo, sms_content) values ('13800138000', '收到')");
    for (int i = 0; i < 4; ++i)
        exec("insert into S_TelRecord (CustomId, userDefField2) values (?, '手机来电')", {m_id});

    TFEditPerson* e = open(m_id);
    auto* pages = child<QTabWidget>(e, "pgcOther");
    QCOMPARE(pages->tabText(0), QString("客户跟踪(2)"));
    QCOMPARE(pages->tabText(1), QString("特别提醒(1)"));
    QCOMPARE(pages->tabText(2), QString("备忘记事(2)"));
    QCOMPARE(pages->tabText(3), QString("同单位联系人(1)"));
    auto* trace = child<QTableView>(e, "DBGE_Trace");
    QCOMPARE(cell(trace, 0, 2), QString("回访"));   // newest first
    QCOMPARE(cell(trace, 0, 0), QString("2025-2-1"));
    QCOMPARE(cell(trace, 0, 4), QString("是"));
    QCOMPARE(cell(trace, 1, 7), QString("0000001"));
    QCOMPARE(cell(child<QTableView>(e, "DBGE_Notice"), 0, 0), QString("只提醒一次"));
    QCOMPARE(cell(child<QTableView>(e, "DBGE_Remark"), 0, 1), QString("新备忘"));
    auto* same = child<QTableView>(e, "DBGE_Same");
    QCOMPARE(cell(same, 0, 0), QString("李四"));
    QCOMPARE(cell(same, 0, 6), QString("13900139000"));
    QVERIFY(!same->isColumnHidden(6));
    QCOMPARE(child<QPushButton>(e, "SB_Sms")->text(), QString("已发短信(3条)"));
    QCOMPARE(child<QPushButton>(e, "SB_Recieve")->text(), QString("已收短信(2条)"));
    QCOMPARE(child<QPushButton>(e, "SB_TelHis")->text(), QString("来去电次数(4次)"));
    for (const char* b : {"SB_Sms", "SB_Recieve", "SB_TelHis", "BB_appendComm", "btnDeleteNotice", "btnEditRemark"})
        QVERIFY2(child<QPushButton>(e, b)->isEnabled(), b);

    // A new customer: nothing to list or count yet; its first save opens the pages, not the counts.
    e->newCustomer(1, "客户");
    QCOMPARE(pages->tabText(0), QString("客户跟踪(0)"));
    QCOMPARE(trace->model()->rowCount(), 0);
    for (const char* b : {"SB_Sms", "SB_Recieve", "SB_TelHis", "BB_appendComm", "btnAppNotice", "btnAppRemark"})
        QVERIFY2(!child<QPushButton>(e, b)->isEnabled(), b);
    QVERIFY(!trace->isEnabled());
    e->ADOQry()->setValue("CustomName", "新客户");
    QVERIFY(e->saveCustomer(true));
    QVERIFY(child<QPushButton>(e, "BB_appendComm")->isEnabled());
    QVERIFY(trace->isEnabled());
    QVERIFY(!child<QPushButton>(e, "SB_TelHis")->isEnabled());
}

void TestEditorPages::numbersHiddenAmongTheCompany()
{
    addCustomerRow("李四", "甲公司", "13900139000", "010-12345678");
    QVERIFY(exec("update S_User set L14 = 1"));
    m_folder->logIn();
    TFEditPerson* e = open(m_id);
    auto* same = child<QTableView>(e, "DBGE_Same");
    QCOMPARE(same->model()->rowCount(), 1);
    QVERIFY(same->isColumnHidden(6));
    QVERIFY(same->isColumnHidden(7));
    QVERIFY(!same->isColumnHidden(8));
}

// Each delete asks, removes its row and the reminder of that row, and leaves every other reminder.
void TestEditorPages::deletes_data()
{
    QTest::addColumn<QString>("recNo");
    QTest::addColumn<QString>("whoDo");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    // A key's special reminder is one of kinds 4 and 5: the planner replaces either by the other.
    QTest::newRow("contact record") << "0000001" << "" << "1" << "BB_deleteComm" << 0;
    QTest::newRow("one-time special reminder") << "notice" << "只提醒一次" << "5" << "btnDeleteNotice" << 1;
    QTest::newRow("yearly special reminder") << "notice" << "每年农历提醒" << "5" << "btnDeleteNotice" << 1;
    QTest::newRow("memo") << "remark" << "" << "" << "btnDeleteRemark" << 2;
}

void TestEditorPages::deletes()
{
    QFETCH(QString, recNo);
    QFETCH(QString, whoDo);
    QFETCH(QString, kind);
    QFETCH(int, page);
    const qint64 row = addHistory(m_id, recNo, "2025-03-01 00:00:00", "要删的", whoDo);
    const qint64 kept = addHistory(m_id, recNo, "2025-02-01 00:00:00", "留下的", whoDo);
    ReminderEngine* engine = m_schedule->engine();
    for (const char* k : {"1", "5"})
        for (qint64 key : {row, kept})
            QVERIFY(engine->DoMyEvent(QLatin1String(k), QString::number(key), "提醒", "", "", at("2025-04-01 09:00:00"),
                                      at("2025-04-01 09:30:00"), true, 0));
    TFEditPerson* e = open(m_id);
    auto* pages = child<QTabWidget>(e, "pgcOther");
    QVERIFY(pages->tabText(page).endsWith("(2)"));
    QFETCH(QString, button);

    // No keeps everything.
    m_messages->answer(QMessageBox::No);
    click(e, qPrintable(button));
    QCOMPARE(m_messages->texts(), QStringList{"确定要删除所选记录吗？"});
    QCOMPARE(scalar("select count(*) from S_CustomHistory").toInt(), 2);

    m_messages->answer(QMessageBox::Yes);
    click(e, qPrintable(button));   // the newest row is current
    QCOMPARE(m_messages->texts(), QStringList{"确定要删除所选记录吗？"});
    QCOMPARE(scalar("select group_concat(recSubject) from S_CustomHistory").toString(), QString("留下的"));
    QVERIFY(pages->tabText(page).endsWith("(1)"));
    for (const char* k : {"1", "5"}) {
        QCOMPARE(events(QLatin1String(k), QString::number(row)), QLatin1String(k) == kind ? 0 : 1);
        QCOMPARE(events(QLatin1String(k), QString::number(kept)), 1);
    }
    // The contact counters follow a contact record's delete, asked or not.
    const QStringList counted{"statHis", "StatTotal", "statHis", "StatTotal"};
    QCOMPARE(m_shell->calls, kind == "1" ? counted : QStringList());
}

// Contacts of the company: one with a sales slip stays, the other goes with its reminders.
void TestEditorPages::deleteSameCompany()
{
    const qint64 seller = addCustomerRow("李四", "甲公司");
    const qint64 other = addCustomerRow("王五", "甲公司");
    exec("insert into S_SaleMaster (SaleNo, CustomID) values ('S001', ?)", {seller});
    const qint64 history = addHistory(other, "0000009", "2025-03-01 00:00:00", "跟进");
    ReminderEngine* engine = m_schedule->engine();
    const QDateTime from = at("2025-04-01 09:00:00"), to = at("2025-04-01 09:30:00");
    QVERIFY(engine->DoMyEvent("2", QString::number(other), "王五：生日提醒", "", "", from, to, true, 0));
    QVERIFY(engine->DoMyEvent("1", QString::number(history), "跟进", "", "", from, to, true, 0));
    QVERIFY(engine->DoMyEvent("2", QString::number(seller), "李四：生日提醒", "", "", from, to, true, 0));

    TFEditPerson* e = open(m_id);
    auto* same = child<QTableView>(e, "DBGE_Same");
    QCOMPARE(same->model()->rowCount(), 2);
    same->selectAll();
    m_messages->answer(QMessageBox::Yes);
    click(e, "btnDeleteSame");
    QCOMPARE(m_messages->texts(), (QStringList{"确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！", "客户：李四 有销售记录，不能删除！"}));
    QCOMPARE(scalar("select group_concat(CustomName) from S_CustomInfo where CustomCompany = '甲公司'").toString(),
             QString("张三,李四"));
    QCOMPARE(events("2", QString::number(other)), 0);
    QCOMPARE(events("1", QString::number(history)), 0);
    QCOMPARE(events("2", QString::number(seller)), 1);
    // Only the customer row goes: its history stays for the call log and the searches.
    QCOMPARE(scalar("select count(*) from S_CustomHistory where customId = ?", {other}).toInt(), 1);
    QCOMPARE(child<QTabWidget>(e, "pgcOther")->tabText(3), QString("同单位联系人(1)"));
    QCOMPARE(m_shell->calls, (QStringList{"statCustom", "StatTotal", "setIsNeedSave"}));
    // The number index forgot the deleted customer.
    QCOMPARE(scalar("select count(*) from S_CustomInfo_Numbers where rowid = ?", {other}).toInt(), 0);
}

void TestEditorPages::deleteSameCompanyNeedsTheRight()
{
    addCustomerRow("李四", "甲公司");
    QVERIFY(exec("update S_User set L1 = 1"));
    m_folder->logIn();
    TFEditPerson* e = open(m_id);
    click(e, "btnDeleteSame");
    QCOMPARE(m_messages->texts(), QStringList{Rights::refusedText("L1")});
    QCOMPARE(scalar("select count(*) from S_CustomInfo").toInt(), 2);
}

// The forms of later parts open by name and say that they are still to come.
void TestEditorPages::formsOpenedByName_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("message");
    QTest::newRow("添加跟踪记录") << "BB_appendComm" << "13800138000" << "“添加客户跟踪记录”在本版本中尚未提供。";
    QTest::newRow("修改跟踪记录") << "BB_editComm" << "13800138000" << "“修改客户跟踪记录”在本版本中尚未提供。";
    QTest::newRow("添加特别提醒") << "btnAppNotice" << "13800138000" << "“添加特别提醒”在本版本中尚未提供。";
    QTest::newRow("修改特别提醒") << "btnEditNotice" << "13800138000" << "“修改特别提醒”在本版本中尚未提供。";
    QTest::newRow("添加备忘记事") << "btnAppRemark" << "13800138000" << "“添加备忘记事”在本版本中尚未提供。";
    QTest::newRow("修改备忘记事") << "btnEditRemark" << "13800138000" << "“修改备忘记事”在本版本中尚未提供。";
    QTest::newRow("已发短信") << "SB_Sms" << "13800138000" << "“张三已发短信列表”在本版本中尚未提供。";
    QTest::newRow("已收短信") << "SB_Recieve" << "13800138000" << "“张三已收短信列表”在本版本中尚未提供。";
    QTest::newRow("已发短信 without mobile") << "SB_Sms" << " " << "没有手机号码。";
    QTest::newRow("已收短信 without mobile") << "SB_Recieve" << "" << "没有手机号码。";
    QTest::newRow("来去电次数") << "SB_TelHis" << "13800138000" << "“来去电查询”在本版本中尚未提供。";
    QTest::newRow("短信") << "BB_sms" << "13800138000" << "“发送短信”在本版本中尚未提供。";
}

void TestEditorPages::formsOpenedByName()
{
    QFETCH(QString, mobile);
    exec("update S_CustomInfo set mobileNo = ?", {mobile});
    for (const char* recNo : {"0000001", "notice", "remark"})
        addHistory(m_id, QLatin1String(recNo), "2025-03-01 00:00:00", "有一行");
    TFEditPerson* e = open(m_id);
    QFETCH(QString, button);
    click(e, qPrintable(button));
    QFETCH(QString, message);
    QCOMPARE(m_messages->texts(), QStringList{message});
}

// What the forms get, and the lists that follow when they come back.
void TestEditorPages::whatTheFormsAreHanded()
{
    exec("update S_CustomInfo set CustomCity = '常州', CustomProvince = '江苏', CompanyAddress = '延陵路1号' where CustomId = ?",
         {m_id});
    QVariantMap express, history;
    CommandRegistry::add("TFPrintExpress", [&](QWidget*, const QVariantMap& a) { express = a; });
    CommandRegistry::add("TFEditHis", [&](QWidget*, const QVariantMap& a) {
        history = a;
        addHistory(a.value("customId").toLongLong(), "0000005", "2025-03-05 00:00:00", "新记录");
    });
    TFEditPerson* e = open(m_id);
    click(e, "SpeedButton1");
    QCOMPARE(express.value("name").toString(), QString("张三"));
    QCOMPARE(express.value("province").toString(), QString("江苏"));
    QCOMPARE(express.value("city").toString(), QString("常州"));
    QCOMPARE(express.value("address").toString(), QString("延陵路1号"));
    QCOMPARE(express.value("company").toString(), QString("甲公司"));
    QCOMPARE(express.value("contactTel").toString(), QString("0519-88886666"));
    QCOMPARE(express.value("mobileNo").toString(), QString("13800138000"));

    // An unsaved change is saved first, without its message; the new record then shows.
    e->ADOQry()->setValue("CompanyAddress", "延陵路2号");
    click(e, "BB_appendComm");
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(scalar("select CompanyAddress from S_CustomInfo where CustomId = ?", {m_id}).toString(), QString("延陵路2号"));
    QCOMPARE(history.value("role").toString(), QString("new"));
    QCOMPARE(history.value("customId").toLongLong(), m_id);
    QCOMPARE(child<QTabWidget>(e, "pgcOther")->tabText(0), QString("客户跟踪(1)"));
    QCOMPARE(cell(child<QTableView>(e, "DBGE_Trace"), 0, 2), QString("新记录"));

    // A double click on a record opens it for a change.
    auto* trace = child<QTableView>(e, "DBGE_Trace");
    emit trace->doubleClicked(trace->model()->index(0, 0));
    QCOMPARE(history.value("role").toString(), QString("edit"));
    QCOMPARE(history.value("historyId").toLongLong(), lastId("S_CustomHistory", "CHistoryID") - 1);
}

// A pop-up on top: some commands leave the top for good, some for the time their form is open.
void TestEditorPages::stayingOnTop_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("onTopMeanwhile");
    QTest::addColumn<bool>("onTopAfter");
    QTest::newRow("来去电次数: for good") << "SB_TelHis" << "TFSearchTel" << false << false;
    QTest::newRow("短信: for good") << "BB_sms" << "TFSendOneSms" << false << false;
    QTest::newRow("已发短信: meanwhile") << "SB_Sms" << "TFLogQry" << false << true;
    QTest::newRow("添加特别提醒: meanwhile") << "btnAppNotice" << "TFEditSNotice" << false << true;
    QTest::newRow("打印快递单: no change") << "SpeedButton1" << "TFPrintExpress" << true << true;
}

void TestEditorPages::stayingOnTop()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    TFEditPerson* e = open(m_id);
    e->showAsPopup();
    bool meanwhile = false;
    CommandRegistry::add(form, [&](QWidget*, const QVariantMap&) {
        meanwhile = e->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
    click(e, qPrintable(button));
    QTEST(meanwhile, "onTopMeanwhile");
    QTEST(e->windowFlags().testFlag(Qt::WindowStaysOnTopHint), "onTopAfter");
    QVERIFY(e->isVisible());
}

void TestEditorPages::sameCompanyContacts()
{
    exec("update S_CustomInfo set userDefField3 = '0519', CustomCity = '常州', CustomProvince = '江苏', "
         "CompanyAddress = '延陵路1号', customweb = 'www.jia.com' where CustomId = ?",
         {m_id});
    TFEditPerson* e = open(m_id);
    e->move(100, 100);

    // The new contact gets the company's data and keeps it.
    QString title, company, directory, web;
    bool companyLocked = false;
    QPoint placed;
    whenModal<TFEditPerson>([&](TFEditPerson* contact) {
        title = contact->windowTitle();
        company = contact->ADOQry()->text("CustomCompany");
        web = contact->ADOQry()->text("customweb");
        directory = contact->findChild<DirectoryDropDown*>("E_className")->text();
        companyLocked = !contact->findChild<QLineEdit*>("DBE_company")->isEnabled()
                        && !contact->findChild<QPushButton*>("btnCompanyList")->isEnabled();
        placed = contact->pos();
        contact->ADOQry()->setValue("CustomName", "同事甲");
        contact->saveCustomer(true);
        contact->close();
    });
    click(e, "btnAddSame");
    QCOMPARE(title, QString("新增同单位其他联系人资料"));
    QCOMPARE(company, QString("甲公司"));
    QCOMPARE(web, QString("www.jia.com"));
    QCOMPARE(directory, QString("客户"));
    QVERIFY(companyLocked);
    QCOMPARE(placed, QPoint(160, 140));
    auto* same = child<QTableView>(e, "DBGE_Same");
    QCOMPARE(same->model()->rowCount(), 1);
    QCOMPARE(cell(same, 0, 0), QString("同事甲"));
    QCOMPARE(scalar("select userDefField3 || CustomCity from S_CustomInfo where CustomName = '同事甲'").toString(),
             QString("0519常州"));

    // Changing a contact: its own same-company page is hidden, the company fixed.
    bool pageHidden = false;
    whenModal<TFEditPerson>([&](TFEditPerson* contact) {
        title = contact->windowTitle();
        auto* pages = contact->findChild<QTabWidget*>("pgcOther");
        pageHidden = !pages->isTabVisible(3);
        companyLocked = !contact->findChild<QLineEdit*>("DBE_company")->isEnabled();
        contact->close();
    });
    emit same->doubleClicked(same->model()->index(0, 0));
    QCOMPARE(title, QString("编辑客户资料"));
    QVERIFY(pageHidden);
    QVERIFY(companyLocked);
    // The editor it came from is current again.
    QCOMPARE(FEditPerson, e);

    // Without a company, or a directory, nothing opens.
    e->ADOQry()->setValue("CustomCompany", "");
    click(e, "btnAddSame");
    QCOMPARE(m_messages->texts(), QStringList{"请先填写单位名称！"});
    e->ADOQry()->setValue("CustomCompany", "甲公司");
    e->findChild<DirectoryDropDown*>("E_className")->setText(TFEditPerson::noDirectoryText());
    click(e, "btnAddSame");
    QCOMPARE(m_messages->texts(), QStringList{"请选择目录！"});
}

void TestEditorPages::directDialRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("number");
    QTest::newRow("area code stored: the 8-digit number")
        << "0519-88886666/13912345678" << "0519" << "88886666";
    QTest::newRow("no area code: the 4-digit run is too short") << "0519-88886666/13912345678" << "" << "88886666";
    QTest::newRow("run that starts with the area code") << "051988886666" << "0519" << "88886666";
    QTest::newRow("only short runs") << "12-34" << "" << "";
    QTest::newRow("3-digit area code, 4-digit run skipped") << "010 1234 转 62345678" << "010" << "1234";
}

void TestEditorPages::directDialRules()
{
    QFETCH(QString, text);
    QFETCH(QString, area);
    QTEST(DirectDialRules::landlineNumber(text, area), "number");
}

void TestEditorPages::directDial_data()
{
    QTest::addColumn<QString>("mobileType");
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("online");
    QTest::addColumn<bool>("hideNumbers");
    QTest::addColumn<QString>("dialled");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("toast");
    const QStringList one{"小米%1"}, two{"华为", "荣耀"};
    QTest::newRow("not a Wi-Fi phone") << "常规" << true << "lblTel" << "0519-88886666" << "" << "0519" << one << false
                                       << "" << "安卓Wifi连接才可以直接拨号。" << "";
    QTest::newRow("no Wi-Fi link yet") << "安卓(Wifi)" << false << "lblTel" << "0519-88886666" << "" << "0519" << one
                                   << false << "" << "没有手机Wifi连接，不能拨号。" << "";
    QTest::newRow("no landline") << "安卓(Wifi)" << true << "lblTel" << " " << "" << "0519" << one << false << ""
                                 << "没有填写电话号码，不能拨号。" << "";
    QTest::newRow("no mobile") << "安卓(Wifi)" << true << "lblMobileNo" << "" << "" << "0519" << one << false << ""
                               << "没有填写手机号码，不能拨号。" << "";
    QTest::newRow("nothing to dial in the landline") << "安卓(Wifi)" << true << "lblTel" << "12-34" << "" << "" << one
                                                     << false << "" << "解析的电话号码为空，不能拨号。" << "";
    QTest::newRow("no phone online") << "安卓(Wifi)" << true << "lblTel" << "0519-88886666" << "" << "0519"
                                     << QStringList() << false << "" << "没有手机Wifi连接，不能拨号。" << "";
    QTest::newRow("local landline") << "安卓(Wifi)" << true << "lblTel" << "0519-88886666" << "" << "0519" << one
                                    << false << "小米%1>88886666" << "" << " 正在通过手机小米%1拨打电话:88886666 ";
    QTest::newRow("landline elsewhere") << "安卓(Wifi)" << true << "lblTel" << "010-62345678" << "" << "010" << one
                                        << false << "小米%1>1795101062345678" << ""
                                        << " 正在通过手机小米%1拨打电话:1795101062345678 ";
    QTest::newRow("mobile elsewhere, two phones, default not online")
        << "安卓(Wifi)" << true << "lblMobileNo" << "" << "13912345678" << "010" << two << false
        << "华为>17951013912345678" << "" << " 正在通过手机华为拨打电话:17951013912345678 ";
    QTest::newRow("numbers hidden from the user") << "安卓(Wifi)" << true << "lblMobileNo" << "" << "13912345678"
                                                  << "" << one << true << "小米%1>13912345678" << ""
                                                  << " 正在通过手机小米%1拨打电话:*********** ";
    QTest::newRow("a mobile field that is no number") << "安卓(Wifi)" << true << "lblMobileNo" << "" << "139;ATH"
                                                      << "" << one << false << ""
                                                      << "号码中有不能拨打的字符，不能拨号：139;ATH" << "";
}

void TestEditorPages::directDial()
{
    QFETCH(QString, mobileType);
    QFETCH(bool, link);
    QFETCH(QString, tel);
    QFETCH(QString, mobile);
    QFETCH(QString, area);
    QFETCH(bool, hideNumbers);
    exec("update S_ComSetup set userDefField2 = ?", {mobileType});
    DM_ADOConn->SelectComSetup();
    exec("update S_CustomInfo set ContactTel = ?, mobileNo = ?, userDefField3 = ? where CustomId = ?", {tel, mobile, area, m_id});
    DialSettings settings;
    settings.localAreaCode = "0519";
    settings.mobileLong = "17951";
    settings.defaultMobile = "小米";
    QVERIFY(DialSetupFile::write(DialSetupFile::pathIn(m_folder->path()), settings, DialWindow::OneCustomer));
    if (hideNumbers) {
        QVERIFY(exec("update S_User set L14 = 1"));
        m_folder->logIn();
    }
    auto fake = std::make_unique<FakeWifi>();
    FakeWifi& wifi = *fake;
    QFETCH(QStringList, online);
    wifi.online = online;
    wifi.handOk = false;
    if (link)
        PhoneAppDial::install(std::move(fake));
    TFEditPerson* e = open(m_id);
    QFETCH(QString, label);
    auto* clicked = child<QLabel>(e, qPrintable(label));
    emit clicked->linkActivated("#");
    QFETCH(QString, message);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QFETCH(QString, dialled);
    QCOMPARE(wifi.dialled, dialled.isEmpty() ? QStringList() : QStringList{dialled});
    QFETCH(QString, toast);
    const QList<TFBangShow*> toasts = e->findChildren<TFBangShow*>();
    QCOMPARE(toasts.size(), toast.isEmpty() ? 0 : 1);
    if (toast.isEmpty())
        return;
    QCOMPARE(wifi.hellos, 1);   // nobody had answered the last hello
    QCOMPARE(toasts.first()->title(), toast);
    QCOMPARE(toasts.first()->pos(), clicked->mapToGlobal(QPoint(clicked->width() + 9, 0)));
    QCOMPARE(scalar("select CustomId || '|' || userDefField1 || '|' || userDefField2 || '|' || userDefField10 from S_TelRecord")
                 .toString(),
             QString("%1|%2|手机去电|2025-03-05 09:07:03").arg(m_id).arg(dialled.section('>', 1)));
    QCOMPARE(m_shell->calls, QStringList{"statTodayTel"});
}

// Only web addresses open, a stored account only as a part of one.
void TestEditorPages::links_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    const QString site = "客户关系管理系统";
    QTest::newRow("QQ") << "userDefField1" << "12345" << "imgQQ"
                        << "https://wpa.qq.com/msgrd?v=3&uin=12345&site=" + site + "&menu=yes" << "";
    QTest::newRow("QQ account with its own query") << "userDefField1" << "1&menu=no#x" << "lblQQ"
                                                   << "https://wpa.qq.com/msgrd?v=3&uin=1%26menu%3Dno%23x&site=" + site
                                                          + "&menu=yes"
                                                   << "";
    QTest::newRow("Wangwang") << "StrDef3" << "小王 店" << "imgtaobao"
                              << "https://www.taobao.com/webww/ww.php?ver=3&touid=小王 店&siteid=cntaobao&status=1&charset=utf-8"
                              << "";
    QTest::newRow("home page without scheme") << "customweb" << "www.example.com" << "imgWeb"
                                              << "http://www.example.com" << "";
    QTest::newRow("home page over https") << "customweb" << "https://example.com/a" << "ST_web"
                                          << "https://example.com/a" << "";
    QTest::newRow("home page file:") << "customweb" << "file:///etc/passwd" << "imgWeb" << ""
                                     << "主页不是网址，只能打开 http 或 https 网址：file:///etc/passwd";
    QTest::newRow("home page javascript:") << "customweb" << "javascript:alert(1)" << "imgWeb" << ""
                                           << "主页不是网址，只能打开 http 或 https 网址：javascript:alert(1)";
    QTest::newRow("field with a web address") << "MyField1" << "HTTP://example.com/x" << "DB_MyField1"
                                              << "http://example.com/x" << "";
    QTest::newRow("field file:") << "MyField1" << "file:///etc/passwd" << "DB_MyField1" << "" << "";
    QTest::newRow("field javascript:") << "MyField1" << "javascript:alert(1)" << "DB_MyField1" << "" << "";
    QTest::newRow("empty QQ") << "userDefField1" << " " << "imgQQ" << "" << "";
}

void TestEditorPages::links()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, control);
    exec(QStringLiteral("update S_CustomInfo set %1 = ? where CustomId = ?").arg(column), {value, m_id});
    Shell::setRecording(true);
    TFEditPerson* e = open(m_id);
    QWidget* w = child<QWidget>(e, qPrintable(control));
    if (auto* label = qobject_cast<QLabel*>(w))
        emit label->linkActivated("#");
    else if (auto* button = qobject_cast<QToolButton*>(w))
        button->click();
    else
        QTest::mouseDClick(w, Qt::LeftButton);
    QStringList calls;
    for (const Shell::Call& c : Shell::takeCalls())
        calls << c.kind + ":" + c.target;
    QFETCH(QString, opened);
    QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{"url:" + opened});
    QFETCH(QString, message);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestEditorPages::photo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("tall picture, scaled") << "tall.png" << 102 << "" << true;
    QTest::newRow("small picture, as it is") << "small.png" << 50 << "" << true;
    QTest::newRow("missing file") << "gone.png" << 0 << "图片文件不存在" << false;
    QTest::newRow("not a picture") << "script.jpg" << 0 << "不支持的图片格式" << false;
}

void TestEditorPages::photo()
{
    QImage(300, 200, QImage::Format_RGB32).save(m_folder->file("tall.png"));
    QImage(80, 50, QImage::Format_RGB32).save(m_folder->file("small.png"));
    QVERIFY(m_folder->writeFile("script.jpg", "#!/bin/sh\necho hello\n"));
    QFETCH(QString, file);
    exec("update S_CustomInfo set StrDef2 = ? where CustomId = ?", {m_folder->file(file), m_id});
    Shell::setRecording(true);
    TFEditPerson* e = open(m_id);
    child<QTabWidget>(e, "PC_editPerson")->setCurrentIndex(2);
    auto* picture = child<QLabel>(e, "imgPhoto");
    QFETCH(int, height);
    QCOMPARE(picture->pixmap().height(), height);
    QTEST(picture->text(), "text");
    QFETCH(bool, opens);
    QCOMPARE(child<QLabel>(e, "lblPhotoNote")->isVisible(), opens);
    QTest::mouseClick(picture, Qt::LeftButton);
    const QVector<Shell::Call> calls = Shell::takeCalls();
    QCOMPARE(calls.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(calls.first().target, QFileInfo(m_folder->file(file)).absoluteFilePath());
}

// The handset lifted starts the docked panel's recording, put down stops it; a message that
// finds its button disabled does nothing. A contact opened from the pop-up and closed hands the
// messages back to the pop-up.
void TestEditorPages::handsetDrivesTheRecording()
{
    audiorig::Tone tone;
    tone.seconds = 0.5;
    audiorig::installTone(tone);
    TFEditPerson* e = open(m_id);
    e->showAsPopup();
    CallRecordRow::Values call;
    call.customId = m_id;
    call.number = "13800138000";
    call.kind = "手机来电";
    call.mobile = "13800138000";
    QVERIFY(e->recordIncomingCall(call, true));
    TFRecordCall* panel = TFRecordCall::FRecordCall();
    QVERIFY(panel);
    QCOMPARE(panel->parentWidget(), e->findChild<QWidget*>("tbwinRec"));
    QVERIFY(e->recordPanel()->isVisible());

    auto post = [](QWidget* to, int message) {
        WindowMessage::post(to, message);
        QCoreApplication::sendPostedEvents();
    };
    post(e, WM_LINE_ONHOOK);
    QVERIFY(!panel->isRecording());
    post(e, WM_LINE_OFFHOOK);
    QVERIFY(panel->isRecording());

    // The handset messages reach the current editor; a contact opened and closed meanwhile
    // leaves the pop-up current again.
    auto* contact = new TFEditPerson;
    QCOMPARE(FEditPerson, contact);
    contact->show();
    contact->close();
    QCOMPARE(FEditPerson, e);
    delete contact;
    QCOMPARE(FEditPerson, e);

    post(FEditPerson, WM_INCOMING_CALL_ENDED);
    QTRY_VERIFY(!panel->isRecording());
    post(FEditPerson, WM_DEVICE_CALL_CONNECTED);
    QTRY_VERIFY(panel->isRecording());
    delete e;   // closing the pop-up stops its recording and stores it
    QVERIFY(!TFRecordCall::FRecordCall());
    QVERIFY(!scalar("select RecordTime from S_TelRecord").toString().isEmpty());
}

// 处理事件 on a special reminder of the reminder pop-up opens the customer on its reminders.
void TestEditorPages::noticeReminderOpensItsPage()
{
    const qint64 notice = addHistory(m_id, "notice", "2025-03-05 00:00:00", "合同到期", "只提醒一次");
    QVERIFY(m_schedule->engine()->DoMyEvent("4", QString::number(notice), "张三：合同到期", "", "", at("2025-03-05 09:00:00"),
                                            at("2025-03-05 09:30:00"), true, 0));
    m_schedule->engine()->tick();
    m_schedule->engine()->alarmTimer()->stop();
    QVERIFY(FNoticeWin);
    auto* grid = FNoticeWin->findChild<QTableWidget*>("AdvSG_notice");
    QCOMPARE(grid->rowCount(), 1);
    QString title, subject;
    int page = -1;
    whenModal<TFEditPerson>([&](TFEditPerson* editor) {
        title = editor->windowTitle();
        page = editor->findChild<QTabWidget*>("pgcOther")->currentIndex();
        subject = cell(editor->findChild<QTableView*>("DBGE_Notice"), 0, 3);
        editor->close();
    });
    QTest::mouseClick(FNoticeWin->findChild<QPushButton*>("BB_deal"), Qt::LeftButton);
    QCOMPARE(title, QString("客户信息编辑"));
    QCOMPARE(page, 1);
    QCOMPARE(subject, QString("合同到期"));
}

MOCHEL_TEST(TestEditorPages);
#include "TestEditorPages.moc"
