/*
 * Building a Fixture fixes the clock, opens a data module in its own program folder, and then
 * creates the schedule window and device links that work on it. Customers and settings go in as
 * plain SQL rows, so code under test finds them by its own queries. Tests then read the outcome
 * back through callRows(), log(), windows() and the shell's calls list. The destructor takes the
 * forms down first, then the links, the schedule and the fixed clock.
 */
#pragma once
// The incoming-call tests' setting: a program folder with its data module, the schedule window,
// the device links (their log), a stand-in main window, the commands of the customer forms and of
// the incoming call, and a few customers whose numbers the callers ring from.
#include "customers/CustomerFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "common/ShellWindow.h"
#include "customers/CustomerCommands.h"
#include "customers/TFEditPerson.h"
#include "customers/TFIncomingChoice.h"
#include "data/TDM_ADOConn.h"
#include "phonelink/CallEvents.h"
#include "phonelink/DeviceLinks.h"
#include "phonelink/IncomingCall.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"
#include "telephony/TFRecordCall.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <memory>

namespace incomingtest {

// The main window as far as the incoming call uses it.
class MainWindow : public ShellWindow {
public:
    QWidget main;
    // While false, getDefaultClass() returns false and leaves the caller's id and name untouched.
    // Set to true it gives 1 and 客户, the same class row the Fixture inserts.
    bool defaultClass = false;
    bool isLocked = false;
    // Only statTodayTel() writes here; the other statistics calls are no-ops and leave no trace.
    QStringList calls;
    QWidget* shellWidget() override { return &main; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int& id, QString& name) const override
    {
        if (!defaultClass)
            return false;
        id = 1;
        name = QStringLiteral("客户");
        return true;
    }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return isLocked; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override {}
    void statTodayTel() override { calls << QStringLiteral("statTodayTel"); }
    void statCustom() override {}
    void statHis() override {}
    void StatAlreadySms() override {}
    void DoIncOutCall() override {}
};

using customertest::exec;
using customertest::scalar;

// The call log as "CustomId|number|kind|area code|landline|mobile", oldest first.
inline QStringList callRows()
{
    // A NULL column turns into an empty cell, so NULL and an empty string look alike in the
    // result. A failed query gives an empty list.
    QSqlQuery q(DM_ADOConn->ADOConn());
    q.exec(QStringLiteral("select CustomId, userDefField1, userDefField2, userDefField3, userDefField4, userDefField5 "
                          "from S_TelRecord order by TelRecordID"));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Finds top-level widgets only, not children. Pass false to include forms that exist but are
// hidden.
template <typename T> QList<T*> windows(bool visibleOnly = true)
{
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && (!visibleOnly || t->isVisible()))
            out << t;
    return out;
}

struct Fixture {
    Fixture()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 7, 3)));
        QVERIFY(folder.writeNowhere({{"1831234", "江苏省", "常州", "213000", "0519"}}));
        QVERIFY(folder.openDataModule());
        folder.logIn();
        schedule = std::make_unique<TFMySch>();
        // Stopped so that no reminder fires while a test spins the event loop.
        schedule->engine()->alarmTimer()->stop();
        links = std::make_unique<DeviceLinks>();
        CustomerCommands::registerAll();
        IncomingCall::registerCommands();
        QVERIFY(exec(QStringLiteral("insert into S_ClassType (ClassId, nodeName) values (1, '客户')")));
        // Name, mobile, landline, company. 赵六's 88886666 has no area code and also sits inside
        // 钱七's 021-88886666转8, so those digits alone fit two customers, both of 丁公司.
        const char* const customers[][4] = {
            {"张三", "13800138000", "", "甲公司"},
            {"李四", "", "010-12345678", "乙公司"},
            {"王五", "", "0519-7654321", "丙公司"},
            {"赵六", "", "88886666", "丁公司"},
            {"钱七", "13900000000", "021-88886666转8", "丁公司"},
        };
        for (const auto& c : customers)
            QVERIFY(exec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel, CustomCompany) "
                                        "values (1, ?, ?, ?, ?)"),
                         {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]), QString::fromUtf8(c[3])}));
        settings(true, false, QStringLiteral("否"));
        messages.texts();
    }
    ~Fixture()
    {
        // The forms are collected before any is deleted. Should deleting one take another with it,
        // its QPointer turns null and the delete does nothing.
        QList<QPointer<QWidget>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFEditPerson*>(w) || qobject_cast<TFIncomingChoice*>(w))
                forms << w;
        for (const QPointer<QWidget>& w : forms)
            delete w.data();
        CallEvents::setCurrentCustomerForm({});
        links.reset();
        schedule.reset();
        ::Shell::setRecording(false);
        Clock::reset();
    }

    void settings(bool autoReceive, bool showTel, const QString& autoLoad)
    {
        // There is no where clause, so each row of S_ComSetup changes. The data module selects the
        // setup again only after this write.
        QVERIFY(exec(QStringLiteral("update S_ComSetup set IsAutoRecieve = ?, IsShowTel = ?, userDefField4 = ?"),
                     {int(autoReceive), int(showTel), autoLoad}));
        DM_ADOConn->SelectComSetup();
    }
    // The latest lines of the device log.
    QStringList log(int n = 1) const
    {
        const QStringList all = links->logLines();
        // Asking for more lines than exist gives them all: with 3 lines and n = 5 the start is
        // max(0, -2) = 0.
        return all.mid(std::max<qsizetype>(0, all.size() - n));
    }

    testsupport::MessageRecorder messages;
    testsupport::ProgramFolder folder;
    MainWindow shell;
    std::unique_ptr<TFMySch> schedule;
    std::unique_ptr<DeviceLinks> links;
};

} // namespace incomingtest
