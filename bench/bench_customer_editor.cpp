// The customer editor on a large program folder: 100 000 customers, 10 000 of them with a yearly
// birthday reminder in Events. Two things a user waits for while typing and saving: the duplicate
// check that runs when a mobile number is typed for a new customer (a number nobody has, so every
// row is looked at, and one that is there), and a save that changes the birthday, which writes
// the row and replaces the customer's reminder in the planner.
#include "calendar/OptionalDateEdit.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "customers/CustomerStore.h"
#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "support/BenchProgramFolder.h"
#include "support/LazyFixture.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kCustomers = 100000;
constexpr int kBirthdays = 10000;

QString mobileOf(int i) { return QStringLiteral("138%1").arg(i, 8, 10, QChar('0')); }

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;
    std::unique_ptr<TFMySch> schedule;

    bool make()
    {
        Clock::setFixed(QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd"), QStringLiteral("city.xml")}))
            return false;
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec("insert into S_ClassType (nodeName) values ('客户')");
        q.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel, CustomCompany, CustomBirth, "
                  "userDefField5, curDate) values (1, ?, ?, ?, ?, ?, ?, '2024-01-01 00:00:00')");
        for (int i = 1; i <= kCustomers; ++i) {
            const bool birthday = i <= kBirthdays;
            q.addBindValue(QStringLiteral("客户%1").arg(i));
            q.addBindValue(mobileOf(i));
            q.addBindValue(QStringLiteral("010-6%1").arg(i, 7, 10, QChar('0')));
            q.addBindValue(QStringLiteral("公司%1").arg(i % 5000));
            q.addBindValue(birthday ? QVariant(sqlDate(QDate(1980, 1, 1).addDays(i % 366))) : QVariant());
            q.addBindValue(birthday ? QVariant(QStringLiteral("公历提醒")) : QVariant());
            q.exec();
        }
        q.prepare("insert into Events (RecordID, StartTime, EndTime, ResourceID, Description, Notes, Category, "
                  "AllDayEvent, AlarmSet, AlarmAdvance, AlarmAdvanceType, SnoozeTime, RepeatCode, RepeatRangeEnd, "
                  "CustomInterval, UserField0, UserField1) values (?, ?, ?, 1, ?, '生日快乐！', 0, 1, 1, 15, 0, "
                  "'1899-12-30 00:00:00', 6, '2055-12-30 00:00:00', 0, '2', ?)");
        for (int i = 1; i <= kBirthdays; ++i) {
            const QDate day = QDate(2025, 1, 1).addDays(i % 365);
            q.addBindValue(i);
            q.addBindValue(sqlDateTime(QDateTime(day, QTime(0, 1))));
            q.addBindValue(sqlDateTime(QDateTime(day, QTime(0, 30))));
            q.addBindValue(QStringLiteral("客户%1:生日快乐").arg(i));
            q.addBindValue(QString::number(i));
            q.exec();
        }
        if (!db.commit())
            return false;
        // The schedule window as the program runs it: every yearly reminder loaded for its views.
        schedule = std::make_unique<TFMySch>();
        schedule->engine()->alarmTimer()->stop();
        return int(schedule->engine()->loadedEvents().size()) >= kBirthdays;
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

// The look-up the editor runs when a mobile number is typed for a new customer.
void BM_DuplicateCheckTypedMobile(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    CustomerStore store(f->dm->ADOConn());
    const QString typed = state.range(0) == 0 ? QStringLiteral("13999999999") : mobileOf(kCustomers / 2);
    for (auto _ : state) {
        const std::optional<bool> found = store.hasRows(CustomerStore::duplicates(CustomerStore::Duplicate::Mobile, typed));
        if (!found || *found != (state.range(0) != 0)) {
            state.SkipWithError("wrong answer");
            break;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "nobody has it" : "one customer has it");
}
BENCHMARK(BM_DuplicateCheckTypedMobile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 保存 after the birthday was changed: the row written, the reminder replaced in the planner.
void BM_SaveWithBirthday(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    auto editor = std::make_unique<TFEditPerson>();
    if (!editor->EditState(QString::number(kBirthdays / 2))) {
        state.SkipWithError("no customer");
        return;
    }
    editor->show();
    auto* birth = editor->findChild<OptionalDateEdit*>("cxDBDE_birth");
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        birth->setDateOrEmpty(QDate(1985, 3, 1).addDays(i++ % 300));
        state.ResumeTiming();
        if (!editor->saveCustomer(true)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    QSqlQuery q(f->dm->ADOConn());
    q.exec(QStringLiteral("select count(*) from Events where UserField0 = '2'"));
    q.next();
    state.counters["reminders"] = q.value(0).toDouble();
    state.counters["loaded"] = double(f->schedule->engine()->loadedEvents().size());
    editor.reset();
}
BENCHMARK(BM_SaveWithBirthday)->Unit(benchmark::kMillisecond);
} // namespace
