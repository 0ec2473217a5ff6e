// The outbox window's refresh on a large outbox: 50 000 queued messages of which 5 000 repeat an
// earlier message's number and text exactly (deleted by the refresh), and 4 000 numbers that
// occur twice with different texts (drawn red). Each round queues the 5 000 duplicates again
// outside the timing, then times refreshGrid: the duplicate delete, the repeated numbers, the
// grid reopened and the estimate.
#include "data/TDM_ADOConn.h"
#include "phonelink/TFSmsState.h"
#include "support/BenchProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kRows = 50000;
constexpr int kDuplicates = 5000;
constexpr int kRepeatedNumbers = 4000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;
    std::unique_ptr<TFSmsState> window;

    static QString number(int i) { return QStringLiteral("139%1").arg(i, 8, 10, QChar('0')); }
    static QString text(int i)
    {
        return QStringLiteral("尊敬的客户您好，本店新品到货，凭此短信到店可享九折优惠，编号%1。").arg(i);
    }

    bool make()
    {
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd")}))
            return false;
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        window = std::make_unique<TFSmsState>();
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend) "
                  "VALUES (?, ?, '客户组', ?, '移动', '默认')");
        const int unique = kRows - kDuplicates;
        for (int i = 0; i < unique; ++i) {
            // The last kRepeatedNumbers rows reuse the numbers of the first ones with their own text.
            q.addBindValue(text(i));
            q.addBindValue(number(i < unique - kRepeatedNumbers ? i : i - (unique - kRepeatedNumbers)));
            q.addBindValue(QStringLiteral("客户%1").arg(i));
            q.exec();
        }
        db.commit();
        return true;
    }

    void queueDuplicates()
    {
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend) "
                              "SELECT SmsInfo, MobileNo, NodeName, CustomName, MobileType, whoSend FROM Ready_sms "
                              "ORDER BY readySmsId LIMIT %1 OFFSET 7000")
                   .arg(kDuplicates));
        db.commit();
    }

    int queued() const
    {
        QSqlQuery q(dm->ADOConn());
        return q.exec("SELECT count(*) FROM Ready_sms") && q.next() ? q.value(0).toInt() : -1;
    }
};

void BM_refreshGrid_50000rows_5000duplicates_under200ms(benchmark::State& state)
{
    Fixture f;
    if (!f.make()) {
        state.SkipWithError("no program folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.queueDuplicates();
        if (f.queued() != kRows) {
            state.SkipWithError("the outbox does not hold 50 000 rows");
            return;
        }
        state.ResumeTiming();
        f.window->refreshGrid();
        state.PauseTiming();
        if (f.queued() != kRows - kDuplicates)
            state.SkipWithError("the duplicates were not deleted");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_refreshGrid_50000rows_5000duplicates_under200ms)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
