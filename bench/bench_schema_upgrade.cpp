// The schema upgrade of a large old database: a 3.0 database with 100 000 customers and 50 000
// sales brought to 4.1 at start-up. The safety copy alone, and the whole start with the copy and
// every step of the chain (the chain's own time is the difference).
#include "data/SafetyCopy.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "support/LazyFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <memory>

namespace {
// The benchmark names below spell out the row counts as plain text, so a change to this number or
// to kSales has to be carried into them by hand.
constexpr int kCustomers = 100000;
constexpr int kSales = 50000;

struct Fixture {
    QTemporaryDir dir;
    // Built from dir, which has to stay declared above it: members are initialised in the order of
    // declaration, and filePath needs a folder that already exists.
    QString pristine = dir.filePath("pristine.mdb");

    // Carries ok from step to step. After the first failure the row loops stop, but both
    // statements are still finalized and the connection is still closed. A statement that could
    // not be prepared is null, and stepping it returns something other than SQLITE_DONE, so that
    // case ends in ok being false too.
    bool make()
    {
        QFile script(QStringLiteral(MOCHEL_SOURCE_DIR "/tests/files/schema-3.0.sql"));
        if (!script.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no schema-3.0.sql\n");
            return false;
        }
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(pristine).constData(), &db);
        // The schema script runs first, then one transaction takes in all 150 000 rows. Without
        // BEGIN each insert would commit by itself, and making the data would take far longer.
        bool ok = sqlite3_exec(db, script.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                  && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* customer = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO S_CustomInfo (nodeId, CustomName, CustomSex, mobileNo, CustomCompany, "
                           "CompanyAddress, ContactTel, CustomMemo, curDate, BirthAlarm) "
                           "VALUES (?, ?, '女', ?, ?, ?, ?, ?, '2009-01-02 10:00:00', 0)",
                           -1, &customer, nullptr);
        for (int i = 0; ok && i < kCustomers; ++i) {
            const QByteArray name = QStringLiteral("客户%1").arg(i).toUtf8();
            // The LL suffix matters: the sum does not fit in 32 bits. The numbers run from
            // 13800000000 to 13800099999, so no two customers share one.
            const QByteArray mobile = QByteArray::number(13800000000LL + i);
            const QByteArray company = QStringLiteral("北京第%1贸易公司").arg(i % 997).toUtf8();
            const QByteArray address = QStringLiteral("海淀区中关村大街%1号").arg(i % 300).toUtf8();
            const QByteArray memo = QStringLiteral("第%1位客户，每月联系一次").arg(i).toUtf8();
            // Alternates between 1 and 2: customer 0 gets 1, customer 1 gets 2.
            sqlite3_bind_int(customer, 1, 1 + i % 2);
            // The bindings survive sqlite3_reset, while the byte arrays end with the round, so
            // SQLite is told to take its own copy. The literal bound as parameter 6 lives as long
            // as the program and needs none.
            sqlite3_bind_text(customer, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(customer, 3, mobile.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(customer, 4, company.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(customer, 5, address.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(customer, 6, "010-87654321", -1, SQLITE_STATIC);
            sqlite3_bind_text(customer, 7, memo.constData(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(customer) == SQLITE_DONE;
            // A stepped statement refuses new bindings until it is reset, so this has to come
            // before the next round.
            sqlite3_reset(customer);
        }
        sqlite3_finalize(customer);
        // Discounts written as text, some with decimals, so the discount column changes too.
        sqlite3_stmt* sale = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO S_CustomSale (CustomId, SaleDate, SaleMoney, DisCountMoney, Remark) "
                           "VALUES (?, '2009-01-05 00:00:00', ?, ?, '电话订购')",
                           -1, &sale, nullptr);
        for (int i = 0; ok && i < kSales; ++i) {
            // Every third sale gets a decimal: i = 0 gives "0.5", i = 1 gives "1", i = 3 gives
            // "3.5".
            const QByteArray discount = i % 3 ? QByteArray::number(i % 50) : QByteArray::number(i % 50) + ".5";
            // Steps through the odd numbers: i = 0 gives 1, i = 1 gives 3, i = 49 999 gives 99
            // 999. With the present counts the remainder does not wrap, so no customer gets two
            // sales.
            sqlite3_bind_int(sale, 1, 1 + (i * 2) % kCustomers);
            sqlite3_bind_double(sale, 2, 100.0 + i % 900);
            sqlite3_bind_text(sale, 3, discount.constData(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(sale) == SQLITE_DONE;
            sqlite3_reset(sale);
        }
        sqlite3_finalize(sale);
        // Skipped when an insert failed; closing the connection then rolls the open transaction
        // back.
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!ok)
            std::fprintf(stderr, "cannot make the 3.0 database\n");
        return ok;
    }

    // A program folder holding a fresh copy of the 3.0 database.
    std::unique_ptr<QTemporaryDir> folder() const
    {
        auto made = std::make_unique<QTemporaryDir>();
        // The pristine file is only copied from, so a benchmark can change its own copy without
        // spoiling the next round.
        QFile::copy(pristine, made->filePath("DezerAVE.mdb"));
        QFile::setPermissions(made->filePath("DezerAVE.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        return made;
    }
};

// The first benchmark to call this pays for making the database, before its timed loop starts.
Fixture* fixture() { return lazyFixture<Fixture>(); }

void BM_SafetyCopyOf3_0Database_100000Customers_50000Sales(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    // Declared before db, so the folder is deleted after the connection handle is gone.
    auto folder = f->folder();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(folder->filePath("DezerAVE.mdb"));
    db.open();
    for (auto _ : state) {
        QString error;
        if (SafetyCopy::make(db, folder->path(), QStringLiteral("3.0"), Clock::now(), &error).isEmpty())
            state.SkipWithError(qPrintable(error));
        // The BackLast folder is deleted with the clock stopped, so the rounds start alike and the
        // deletion is not measured.
        state.PauseTiming();
        QDir(folder->filePath("BackLast")).removeRecursively();
        state.ResumeTiming();
    }
    db.close();
    // Qt wants no QSqlDatabase object left on a connection when its name is removed. The local
    // handle is one, so it is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
BENCHMARK(BM_SafetyCopyOf3_0Database_100000Customers_50000Sales)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartUpgrading3_0To4_1_100000Customers_50000Sales(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // An upgrade changes the database for good, so each round needs a new 3.0 copy; copying it
        // is left out of the time.
        auto folder = f->folder();
        state.ResumeTiming();
        auto dm = std::make_unique<TDM_ADOConn>(folder->path());
        if (!dm->DataModuleCreate())
            state.SkipWithError("the start failed");
        QSqlQuery q(dm->ADOConn());
        if (!q.exec(QStringLiteral("select DBVersion from s_DBInfo")) || !q.next() || q.value(0).toString() != "4.1")
            state.SkipWithError("not at 4.1");
        // q lives until the end of the round, longer than dm, so its select is ended before the
        // data module goes.
        q.finish();
        state.PauseTiming();
        // The data module goes before the folder, so the database is no longer in use when its
        // files are deleted.
        dm.reset();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpgrading3_0To4_1_100000Customers_50000Sales)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
