// The contact records on a large program folder: 100 000 customers and 300 000 contact records
// (with special reminders, memos and rows of the older twelve-character numbering among them).
// States the time of the next record number, of the count of reminders due on a day (the
// editor's NUM warning), of the unfiltered contact-history search up to its first rows and its
// count, and of a "手机或电话" search.
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"
#include "telephony/ContactHistoryModel.h"
#include "telephony/ContactHistoryQuery.h"
#include "telephony/ContactHistoryStore.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
constexpr int kCustomers = 100000;
constexpr int kRecords = 300000;

struct Fixture : BenchFolder {
    bool make()
    {
        if (!open())
            return false;
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        const QVector<qint64> dirs = addDirectories(10, 9);
        QSqlQuery customers(db);
        customers.prepare("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, ContactTel, CustomCity) "
                          "values (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < kCustomers; ++i) {
            customers.addBindValue(dirs[i % dirs.size()]);
            customers.addBindValue(QStringLiteral("客户%1").arg(i));
            customers.addBindValue(QStringLiteral("第%1贸易有限公司").arg(i % 997));
            customers.addBindValue(QStringLiteral("13%1").arg(100000000 + i));
            customers.addBindValue(QStringLiteral("0571-8%1").arg(1000000 + i));
            customers.addBindValue(QStringLiteral("杭州"));
            if (!customers.exec())
                return false;
        }
        QSqlQuery records(db);
        records.prepare("insert into S_CustomHistory (customId, recNo, recTime, recSubject, recContent, howDo, whoDo, "
                        "isDone, nextTime, NextContent) values (?, ?, ?, ?, ?, '跟进', '管理员', ?, ?, ?)");
        QRandomGenerator random(20240301);
        for (int i = 0; i < kRecords; ++i) {
            // One row in fifty a special reminder or a memo, one in a hundred of the older numbering.
            const QString number = i % 50 == 0   ? QStringLiteral("notice")
                                   : i % 50 == 1 ? QStringLiteral("remark")
                                   : i % 100 == 2 ? QStringLiteral("2008%1").arg(10000000 + i)
                                                  : QStringLiteral("%1").arg(i + 1, 7, 10, QChar('0'));
            const QDateTime recorded(QDate(2019, 1, 1).addDays(int(random.bounded(1900))), QTime(0, 0));
            records.addBindValue(1 + i % kCustomers);
            records.addBindValue(number);
            records.addBindValue(recorded.toString("yyyy-MM-dd HH:mm:ss"));
            records.addBindValue(QStringLiteral("电话沟通%1").arg(i % 37));
            records.addBindValue(QStringLiteral("客户询问了价格和交货期，已发送报价单。"));
            records.addBindValue(int(random.bounded(2)));
            records.addBindValue(recorded.addDays(int(random.bounded(60))).addSecs(9 * 3600).toString("yyyy-MM-dd HH:mm:ss"));
            records.addBindValue(QStringLiteral("回访"));
            if (!records.exec())
                return false;
        }
        return db.commit();
    }
};

Fixture* fixture(benchmark::State& state)
{
    Fixture* f = lazyFixture<Fixture>();
    if (!f)
        state.SkipWithError("no program folder");
    return f;
}

void BM_NextRecordNumber(benchmark::State& state)
{
    Fixture* f = fixture(state);
    if (!f)
        return;
    ContactHistoryStore store(f->dm->ADOConn());
    QString next;
    for (auto _ : state)
        next = store.nextRecNo().value_or(QString());
    if (next != QStringLiteral("0300001"))
        state.SkipWithError(qPrintable(QStringLiteral("next number %1").arg(next)));
}
BENCHMARK(BM_NextRecordNumber)->Unit(benchmark::kMillisecond);

void BM_NumCountOfADay(benchmark::State& state)
{
    Fixture* f = fixture(state);
    if (!f)
        return;
    ContactHistoryStore store(f->dm->ADOConn());
    int due = 0;
    for (auto _ : state)
        due = store.dueOn(QDate(2021, 6, 15)).value_or(-1);
    state.counters["due"] = due;
}
BENCHMARK(BM_NumCountOfADay)->Unit(benchmark::kMillisecond);

// What the window does for a search: the list up to the rows of its first screen, and the count.
void search(benchmark::State& state, const ContactHistoryFilter& filter)
{
    Fixture* f = fixture(state);
    if (!f)
        return;
    double first = 0, count = 0;
    int rows = 0, total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ContactHistoryModel list;
        QString error;
        if (!list.open(f->dm->ADOConn(), filter, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        rows = list.rowCount();
        first += clock.nsecsElapsed() / 1e6;
        clock.restart();
        total = ContactHistoryQuery(filter).count(f->dm->ADOConn(), &error).value_or(-1);
        count += clock.nsecsElapsed() / 1e6;
    }
    state.counters["first_rows_ms"] = first / double(state.iterations());
    state.counters["count_ms"] = count / double(state.iterations());
    state.counters["first_rows"] = rows;
    state.counters["listed"] = total;
}

void BM_UnfilteredSearch(benchmark::State& state) { search(state, ContactHistoryFilter{}); }
BENCHMARK(BM_UnfilteredSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MobileOrTelephoneSearch(benchmark::State& state)
{
    ContactHistoryFilter filter;
    filter.number = QStringLiteral("131000123");
    search(state, filter);
}
BENCHMARK(BM_MobileOrTelephoneSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
