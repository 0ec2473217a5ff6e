// The look-up of an incoming number among 1 000 000 customers, which must stay under 20 ms: the
// customers whose mobile number or telephone text holds the number anywhere. Through the number
// index (S_CustomInfo_Numbers, kept in step by triggers while the customers were written), as
// the incoming call runs it, and, for comparison, the same question as a plain LIKE scan of
// every customer. Three callers: a mobile that one customer has, a landline number inside one
// customer's telephone text, and a number nobody has.
#include "data/TDM_ADOConn.h"
#include "phonelink/CallerLookup.h"
#include "support/BenchProgramFolder.h"
#include "support/LazyFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kCustomers = 1000000;
const char* const kAreas[] = {"010", "021", "0519", "0755", "028"};

// Spread-out numbers, each customer its own.
QString mobileOf(int i) { return QStringLiteral("13%1").arg((qint64(i) * 7919) % 1000000000, 9, 10, QChar('0')); }
QString landlineOf(int i)
{
    return QString::fromLatin1(kAreas[i % 5]) + QStringLiteral("-%1").arg(20000000 + (qint64(i) * 104729) % 80000000);
}

QString callerOf(int which);

// The plain scan: every customer's two texts read.
QVector<qint64> likeScan(QSqlQuery& q, const QString& number)
{
    const QString pattern = QLatin1Char('%') + number + QLatin1Char('%');
    q.addBindValue(pattern);
    q.addBindValue(pattern);
    QVector<qint64> ids;
    if (q.exec())
        while (q.next())
            ids << q.value(0).toLongLong();
    return ids;
}

const char* const kLikeSql = "SELECT CustomId, CustomName, CustomCompany, mobileNo, ContactTel FROM S_CustomInfo "
                             "WHERE mobileNo LIKE ? OR ContactTel LIKE ? ORDER BY CustomId";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;
    QVector<qint64> expected[3];   // what the scan finds: the index must find the same

    bool make()
    {
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd"), QStringLiteral("city.xml")}))
            return false;
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec("insert into S_ClassType (nodeName) values ('客户')");
        q.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel, CustomCompany) values (1, ?, ?, ?, ?)");
        for (int i = 1; i <= kCustomers; ++i) {
            q.addBindValue(QStringLiteral("客户%1").arg(i));
            // Every third customer has no mobile, every fourth a telephone with an extension.
            q.addBindValue(i % 3 == 0 ? QString() : mobileOf(i));
            q.addBindValue(i % 4 == 0 ? landlineOf(i) + QStringLiteral("转8") : landlineOf(i));
            q.addBindValue(QStringLiteral("公司%1").arg(i % 50000));
            if (!q.exec()) {
                std::fprintf(stderr, "customer %d not written: %s\n", i, qPrintable(q.lastError().text()));
                return false;
            }
        }
        if (!db.commit())
            return false;
        QSqlQuery scan(db);
        scan.prepare(QLatin1String(kLikeSql));
        for (int which = 0; which < 3; ++which)
            expected[which] = likeScan(scan, callerOf(which));
        return !expected[0].isEmpty() && !expected[1].isEmpty() && expected[2].isEmpty();
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

QString callerOf(int which)
{
    switch (which) {
    case 0:
        return mobileOf(kCustomers / 2 + 2);                      // one customer's mobile
    case 1:
        return landlineOf(kCustomers / 3 + 1).section('-', 1);    // inside one customer's telephone
    default:
        return QStringLiteral("13999999999");                     // nobody
    }
}

const char* labelOf(int which)
{
    return which == 0 ? "mobile, one customer" : which == 1 ? "landline, one customer" : "nobody";
}

void BM_IncomingLookup1MCustomersUnder20ms(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    const QString number = callerOf(int(state.range(0)));
    const QVector<qint64>& expected = f->expected[state.range(0)];
    for (auto _ : state) {
        const auto matches = CallerLookup::find(f->dm->ADOConn(), number);
        QVector<qint64> ids;
        if (matches)
            for (const CallerMatch& m : *matches)
                ids << m.customId;
        if (ids != expected) {
            state.SkipWithError("wrong answer");
            break;
        }
    }
    state.counters["customers"] = double(expected.size());
    state.SetLabel(labelOf(int(state.range(0))));
}
BENCHMARK(BM_IncomingLookup1MCustomersUnder20ms)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same question without the index: every customer's two texts scanned.
void BM_IncomingLookup1MCustomersLikeScan(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    const QString number = callerOf(int(state.range(0)));
    QSqlQuery q(f->dm->ADOConn());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(kLikeSql));
    for (auto _ : state) {
        if (likeScan(q, number) != f->expected[state.range(0)]) {
            state.SkipWithError("wrong answer");
            break;
        }
    }
    state.SetLabel(labelOf(int(state.range(0))));
}
BENCHMARK(BM_IncomingLookup1MCustomersLikeScan)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
