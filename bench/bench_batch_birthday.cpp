// The birthday tool of the customer manager over 1 000 and 10 000 customers who have an identity
// card number and no birthday yet: opening it (the birthdays and lunar fields taken from the
// cards and written at once), "全部设为公历提醒", and the save that writes every customer and
// creates every yearly reminder in one transaction. The cost must grow linearly with the
// customers: items_per_second (customers a second) stays about the same for both sizes.
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "customers/CustomerCondition.h"
#include "customers/CustomerEditRows.h"
#include "customers/TFBatchBirth.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kSmall = 1000;
constexpr int kLarge = 10000;

// Directory 1 holds the first thousand customers, directory 2 the other nine thousand.
struct Fixture : BenchFolder {
    std::unique_ptr<TFMySch> schedule;

    bool make()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 2), QTime(10, 0)));
        if (!open())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec("insert into S_ClassType (ClassId, nodeName) values (1, '一千'), (2, '其余')");
        q.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, PersonId) values (?, ?, ?, ?)");
        for (int i = 0; i < kLarge; ++i) {
            const QDate birth = QDate(1960, 1, 1).addDays(i * 7 % 15000);
            q.addBindValue(i < kSmall ? 1 : 2);
            q.addBindValue(QStringLiteral("客户%1").arg(i));
            q.addBindValue(QStringLiteral("139%1").arg(i, 8, 10, QChar('0')));
            q.addBindValue(QStringLiteral("330106%1%2").arg(birth.toString("yyyyMMdd")).arg(i % 10000, 4, 10, QChar('0')));
            if (!q.exec())
                return false;
        }
        if (!db.commit())
            return false;
        schedule = std::make_unique<TFMySch>();
        schedule->engine()->alarmTimer()->stop();
        return true;
    }

    // Back to no birthdays and no reminders for the customers of a run.
    bool reset(const CustomerCondition& customers)
    {
        QSqlDatabase db = dm->ADOConn();
        QSqlQuery q(db);
        q.prepare("update S_CustomInfo set CustomBirth = null, CnBirthYear = null, CnBirthMonth = null, "
                  "CnBirthDay = null, userDefField5 = null where " + (customers.isEmpty() ? QString("1") : customers.sql()));
        for (const QVariant& v : customers.values())
            q.addBindValue(v);
        return q.exec() && q.exec("delete from Events") && (schedule->engine()->reload(), true);
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

void BM_BirthdayToolAllGregorian(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    const int customers = int(state.range(0));
    const CustomerCondition directory =
        customers == kSmall ? CustomerCondition(QStringLiteral("nodeId = ?"), {1}) : CustomerCondition();
    // What the manager hands over: the customers of the directory without a birthday reminder.
    const CustomerCondition chosen = directory && CustomerCondition::withoutBirthdayReminder();
    for (auto _ : state) {
        state.PauseTiming();
        if (!f->reset(directory)) {
            state.SkipWithError("reset failed");
            break;
        }
        state.ResumeTiming();
        auto tool = std::make_unique<TFBatchBirth>();
        if (!tool->setBirthSql(chosen) || tool->rows()->rowCount() != customers) {
            state.SkipWithError("not opened");
            break;
        }
        tool->btnAllGlClick();
        tool->btnSaveClick();
        state.PauseTiming();
        QSqlQuery count(f->dm->ADOConn());
        if (!count.exec("select count(*) from Events") || !count.next() || count.value(0).toInt() != customers) {
            state.SkipWithError("reminders missing");
            break;
        }
        tool.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * customers);
    state.SetLabel(QStringLiteral("%1 customers: open, 全部设为公历提醒, save").arg(customers).toStdString());
}
BENCHMARK(BM_BirthdayToolAllGregorian)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
