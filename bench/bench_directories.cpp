// The directory manager on a large program folder: 100 000 customers filed in 300 directories.
// Opening shows the whole tree with its rules; moving a directory that holds 10 000 customers
// is one drag and drop, written and shown again.
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFManContact.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {
constexpr int kTopLevel = 30;
constexpr int kChildrenEach = 9;   // 30 + 270 = 300 directories
constexpr int kCustomers = 100000;
// Must stay below kCustomers. The other 90 000 customers are spread over the remaining 299
// directories, about 301 in each.
constexpr int kInMovedDirectory = 10000;

// The move benchmark changes the stored tree, and the fixture is shared, so the directory stays
// where the last drop left it. The ids kept here hold wherever it lies.
struct Fixture : BenchFolder {
    qint64 moved = 0;                // holds kInMovedDirectory customers
    qint64 targets[2] = {0, 0};      // two top-level directories it moves between

    // Gives false when the folder does not open or the commit fails. All the rows go into one
    // transaction, which keeps 100 000 inserts from being committed one at a time.
    bool make()
    {
        if (!open())
            return false;
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        const QVector<qint64> all = addDirectories(kTopLevel, kChildrenEach);
        // The indexes count on each region being followed by its own children, a stride of
        // kChildrenEach + 1 = 10: all[0] is the first region, all[1] its first child, all[10] and
        // all[20] the next two regions.
        moved = all[1];   // the first child of the first region
        targets[0] = all[kChildrenEach + 1];        // the second region
        targets[1] = all[2 * (kChildrenEach + 1)];  // the third region
        QSqlQuery customers(db);
        customers.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, CustomCompany, curDate) "
                          "values (?, ?, ?, ?, '2024-01-01 00:00:00')");
        // Without the moved directory in this list the later customers cannot land in it, and it
        // keeps exactly 10 000. Customer 10 000 goes to others[10000 % 299], which is others[133].
        QVector<qint64> others = all;
        others.removeAll(moved);
        for (int i = 0; i < kCustomers; ++i) {
            customers.addBindValue(i < kInMovedDirectory ? moved : others[i % others.size()]);
            customers.addBindValue(QStringLiteral("客户%1").arg(i));
            customers.addBindValue(QStringLiteral("13%1").arg(100000000 + i));
            customers.addBindValue(QStringLiteral("公司%1").arg(i % 997));
            customers.exec();
        }
        return db.commit();
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

void BM_OpenDirectoryTree(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        auto* manager = new TFManContact;
        benchmark::DoNotOptimize(manager->treeView()->topLevelItemCount());
        // Leaves the explicit delete below as the one owner's delete; with the attribute set,
        // closing the window would have Qt delete it too.
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        delete manager;
    }
    state.counters["directories"] = double(kTopLevel * (kChildrenEach + 1));
}
BENCHMARK(BM_OpenDirectoryTree)->Unit(benchmark::kMillisecond);

void BM_MoveDirectoryWith10000Customers(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    DirectoryStore store(f->dm->ADOConn());
    state.counters["customers"] = double(store.customerCount(f->moved));
    auto* manager = new TFManContact;
    manager->setAttribute(Qt::WA_DeleteOnClose, false);
    int turn = 0;
    for (auto _ : state) {
        // Alternates the targets, so that successive drops in a run each go to a different parent
        // than the one before.
        manager->DBTreeView1DragDrop(f->moved, f->targets[turn++ % 2]);
        // turn has already moved on, so turn - 1 names the target just used: the first drop goes
        // to targets[0], turn becomes 1, and (1 - 1) % 2 is 0 again. Both items are looked up
        // after the drop, as the tree is shown again and older item pointers need not hold.
        if (manager->treeView()->itemOf(f->moved)->parent() != manager->treeView()->itemOf(f->targets[(turn - 1) % 2]))
            state.SkipWithError("the directory did not move");
    }
    delete manager;
}
BENCHMARK(BM_MoveDirectoryWith10000Customers)->Unit(benchmark::kMillisecond);
} // namespace
