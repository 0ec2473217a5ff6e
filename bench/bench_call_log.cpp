// The call log among 100 000 calls of 100 000 customers: the search with its totals as the
// window runs it (the list read, shown and summed), without a condition and with a number typed
// into the number box; and a download of 1 000 calls of the phone's log over a loopback session
// with a phone that answers at once, in records per second (each call classified, matched to its
// customer, tested for a duplicate, and all written in one transaction).
#include "data/TDM_ADOConn.h"
#include "phonelink/PhoneTcpSession.h"
#include "support/BenchProgramFolder.h"
#include "support/LazyFixture.h"
#include "support/LoopbackPhone.h"
#include "telephony/CallLogDownload.h"
#include "telephony/CallLogModel.h"
#include "telephony/TFSearchTel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
// Stores customers and calls by arithmetic on the row index, without random numbers, so each row
// can be predicted and the results checked. The search benchmarks press the real window's button
// and read its list. The download benchmark points the phone session at a loopback phone, counts
// the rows that arrive, and deletes them so that the next round meets the same table. A wrong row
// count marks the benchmark as failed, so a fast but incomplete run is not reported as a result.
constexpr int kCustomers = 100000;
constexpr int kCalls = 100000;
constexpr int kDownloaded = 1000;
const char* const kKinds[] = {"手机去电", "座机去电", "手机来电", "座机来电", "未接手机来电"};

// Distinct for every customer: the largest product, 100 000 * 7919 = 791 900 000, stays below the
// modulus. Padding to nine digits keeps the length at eleven, so customer 1 gets 13000007919.
QString mobileOf(int i) { return QStringLiteral("13%1").arg((qint64(i) * 7919) % 1000000000, 9, 10, QChar('0')); }

// A call of a known customer, each at its own minute of a day after the stored log.
QByteArray callRecord(int run, int sent)
{
    // Calls lie two minutes apart and each run starts a day later. The stored log ends on
    // 2024-12-13, so no downloaded call falls within it. For run 0, sent 8 gives 0:16 on 1
    // January, customer 777, type 1 and 38 seconds.
    const QDateTime at = QDateTime(QDate(2025, 1, 1).addDays(run), QTime(0, 0)).addSecs(sent * 120);
    const QString record = QStringLiteral("<date=%1/><number=%2/><type=%3/><duration=%4/>")
                               .arg(at.toString("yyyy-M-d H:mm:ss"), mobileOf(1 + (sent * 97) % kCustomers))
                               .arg(1 + sent % 2)
                               .arg(sent % 7 == 0 ? 0 : 30 + sent % 300);
    // The encoding turns the angle brackets, equals signs, slashes, colons and spaces into %XX,
    // leaving plain ASCII.
    return QUrl::toPercentEncoding(record);
}

// dm is declared after dir and so destroyed before the folder is removed.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;

    bool make()
    {
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd"), QStringLiteral("city.xml")}))
            return false;
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        // Customers and calls are written in one transaction; a commit for each of the 200 000
        // rows would make the set-up very slow.
        db.transaction();
        QSqlQuery q(db);
        q.exec("insert into S_ClassType (ClassId, nodeName) values (1, '客户A组'), (2, '客户B组')");
        q.prepare("insert into S_CustomInfo (CustomId, nodeId, CustomName, CustomCompany, CustomCity, CustomProvince, "
                  "mobileNo, ContactTel, userDefField3) values (?, ?, ?, ?, '深圳', '广东省', ?, ?, '0755')");
        for (int i = 1; i <= kCustomers; ++i) {
            // Values are bound by position, so the list must keep the order of the question marks.
            // CustomId is given explicitly because the calls below refer to customers by that
            // number.
            for (const QVariant& v : QVariantList{i, 1 + i % 2, QStringLiteral("客户%1").arg(i),
                                                  QStringLiteral("公司%1").arg(i % 5000), mobileOf(i),
                                                  QString::number(20000000 + (qint64(i) * 104729) % 80000000)})
                q.addBindValue(v);
            if (!q.exec()) {
                std::fprintf(stderr, "customer %d: %s\n", i, qPrintable(q.lastError().text()));
                return false;
            }
        }
        // userDefField7 is left out here. The download benchmark relies on that to tell its own
        // rows, which carry '1', from the stored log.
        q.prepare("insert into S_TelRecord (CustomId, userDefField1, userDefField2, userDefField5, userDefField6, "
                  "userDefField10, RecordTime, FileName) values (?, ?, ?, ?, ?, ?, ?, ?)");
        const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 0; i < kCalls; ++i) {
            // 31 shares no factor with 100 000, so the 100 000 calls reach each customer exactly
            // once.
            const int customer = 1 + (i * 31) % kCustomers;
            // Index 4 of kKinds is the missed call, which gets no duration. For i = 7 the kind is
            // index 2 and 7 * 37 = 259 seconds, stored as 0:04:19; zero is stored as a plain 0.
            const int seconds = i % 5 == 4 ? 0 : (i * 37) % 3600;
            for (const QVariant& v :
                 QVariantList{customer, mobileOf(customer), QString::fromUtf8(kKinds[i % 5]), mobileOf(customer),
                              i % 3 == 0 ? QStringLiteral("询价") : QString(),
                              first.addSecs(qint64(i) * 300).toString("yyyy-MM-dd HH:mm:ss"),
                              seconds == 0 ? QStringLiteral("0") : QTime(0, 0).addSecs(seconds).toString("H:mm:ss"),
                              i % 5 == 0 ? QStringLiteral("/rec/%1.ogg").arg(i) : QString()})
                q.addBindValue(v);
            if (!q.exec()) {
                std::fprintf(stderr, "call %d: %s\n", i, qPrintable(q.lastError().text()));
                return false;
            }
        }
        return db.commit();
    }
};

// Null when the set-up failed, so callers test it and skip instead of aborting.
Fixture* fixture() { return lazyFixture<Fixture>(); }

// The search button of the window, with the number box as given: the rows listed and summed.
void searchWithTotals(benchmark::State& state, const QString& number, int expectedAtLeast)
{
    if (!fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    TFSearchTel form;
    form.findChild<QLineEdit*>(QStringLiteral("edtTelNo"))->setText(number);
    auto* search = form.findChild<QPushButton*>(QStringLiteral("btnStat"));
    for (auto _ : state) {
        // click() runs the connected slots before it returns, so the list can be read on the next
        // line.
        search->click();
        if (form.list()->rowCount() < expectedAtLeast) {
            state.SkipWithError("too few calls listed");
            break;
        }
    }
    state.counters["calls"] = double(form.list()->rowCount());
    state.SetLabel(form.findChild<QLabel*>(QStringLiteral("lblCount"))->text().toStdString());
}

// With an empty number box all stored calls must be listed, hence the full count as the minimum.
void BM_CallLogSearchWithTotals100kCalls(benchmark::State& state) { searchWithTotals(state, QString(), kCalls); }
BENCHMARK(BM_CallLogSearchWithTotals100kCalls)->Unit(benchmark::kMillisecond);

void BM_CallLogSearchWithTotals100kCallsNumberBox(benchmark::State& state)
{
    // Customer 4242 has the number 13033592398, so 130335923 is typed. That customer has one
    // stored call, so at least one row must appear.
    searchWithTotals(state, mobileOf(4242).left(9), 1);
}
BENCHMARK(BM_CallLogSearchWithTotals100kCallsNumberBox)->Unit(benchmark::kMillisecond);

void BM_CallLogDownload1000RecordsLoopback(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    LoopbackPhone phone;
    // The port is set on the class and not on one session, so it outlasts this function and is put
    // back at the end.
    PhoneTcpSession::setPort(phone.port());
    QSqlQuery q(f->dm->ADOConn());
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // run++ is evaluated once when the lambda is made, so all records of a round share one
        // start day and the next round gets another.
        phone.setRecords(kDownloaded, [r = run++](int sent) { return callRecord(r, sent); });
        state.ResumeTiming();
        if (!CallLogDownload(nullptr).download(QStringLiteral("127.0.0.1"), QString())) {
            state.SkipWithError("download failed");
            break;
        }
        state.PauseTiming();
        // Counting and deleting happen with the clock stopped. Without the delete, the second
        // round would count 2000 rows and fail the check below.
        q.exec("select count(*) from S_TelRecord where userDefField7 = '1'");
        const int stored = q.next() ? q.value(0).toInt() : 0;
        q.exec("delete from S_TelRecord where userDefField7 = '1'");
        state.ResumeTiming();
        if (stored != kDownloaded) {
            state.SkipWithError("not every call stored");
            break;
        }
    }
    // The library multiplies the value by the iterations and divides by the measured time: 10
    // rounds in 2 seconds give 5000 records a second.
    state.counters["records/s"] = benchmark::Counter(kDownloaded, benchmark::Counter::kIsIterationInvariantRate);
    // Reached after a failed round too, since the errors inside the loop break instead of
    // returning.
    PhoneTcpSession::setPort(30888);
}
BENCHMARK(BM_CallLogDownload1000RecordsLoopback)->Unit(benchmark::kMillisecond);
} // namespace
