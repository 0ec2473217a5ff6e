// The customer query window on a large program folder: 100 000 customers in 300 directories,
// one directory holding 10 000 of them. For opening the window, a click on that directory, each
// kind of filter, the quick lists and a re-sort by a title click, the benchmark states when the
// first screen of rows is drawn ("first_ms") and when the whole result is in ("whole_ms"); also
// the full count of every directory and the memory the grid's 100 000 rows take.
#include "customers/CustomerGrid.h"
#include "customers/CustomerListModel.h"
#include "customers/DirectoryTreeView.h"
#include "customers/TFSearchPerson.h"
#include "data/TDM_ADOConn.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {
// Top-level directories, each with kChildrenEach below it.
constexpr int kTopLevel = 30;
constexpr int kChildrenEach = 9;   // 30 + 270 = 300 directories
constexpr int kCustomers = 100000;
// The first customers up to this number go into one directory; the other 90 000 are spread over
// the remaining 299, about 301 in each.
constexpr int kInBigDirectory = 10000;

// Built once and shared by all the benchmarks below, so one that changes settings in the folder or
// the data module has to put them back.
struct Fixture : BenchFolder {
    qint64 big = 0;     // holds kInBigDirectory customers
    qint64 small = 0;   // an ordinary directory, to click in between

    bool make()
    {
        if (!open())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec("update S_ComSetup set userDefField1 = '30'");
        const QVector<qint64> all = addDirectories(kTopLevel, kChildrenEach);
        big = all[1];
        small = all[2];
        QVector<qint64> others = all;
        // Taken out of the round-robin, so that no customer after the first kInBigDirectory gets
        // the big directory as its own.
        others.removeAll(big);
        const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明"};
        const char* cities[] = {"杭州", "宁波", "南京", "苏州", "上海", "北京", "广州", "深圳", "成都", "武汉"};
        // Runs parallel to cities: entry n is the province of city n, and both are read with the
        // same index. A city added to one list needs its province here and a higher bound in the
        // draw below.
        const char* provinces[] = {"浙江", "浙江", "江苏", "江苏", "上海", "北京", "广东", "广东", "四川", "湖北"};
        const char* positions[] = {"经理", "总经理", "采购", "财务", "销售代表", "技术总监"};
        QSqlQuery customers(db);
        // 22 columns and 22 placeholders, bound by position: the addBindValue() calls in the loop
        // must keep this order, and a null value still needs its call.
        customers.prepare(
            "insert into S_CustomInfo (nodeId, CustomName, CustomSex, mobileNo, MobileType, CustomCompany, "
            "CompanyAddress, CustomProvince, CustomCity, CustomPosition, ContactTel, ContactEmail, curDate, "
            "AlarmDate, endDate, LastTraceDate, CustomMemo, userDefField1, userDefField3, MyDbField3, MyInt2, CustomBirth) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The fixed seed makes every run search the same customers. The draws share one sequence,
        // so a draw added or removed changes the values of everything after it.
        QRandomGenerator random(20240615);
        for (int i = 0; i < kCustomers; ++i) {
            const int city = int(random.bounded(10));
            const QDate registered = QDate(2020, 1, 1).addDays(int(random.bounded(1600)));
            customers.addBindValue(i < kInBigDirectory ? big : others[i % others.size()]);
            customers.addBindValue(QString::fromUtf8(surnames[random.bounded(15)]) + QString::fromUtf8(given[random.bounded(15)])
                                   + QString::fromUtf8(given[random.bounded(15)]));
            customers.addBindValue(random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"));
            // One customer in fifty has two mobile numbers.
            QString mobile = QStringLiteral("13%1").arg(100000000 + i);
            // For i = 50 the field reads "13100000050,15800000050". That makes 2 000 customers
            // with two numbers.
            if (i % 50 == 0)
                mobile += QStringLiteral(",15%1").arg(800000000 + i);
            customers.addBindValue(mobile);
            customers.addBindValue(QStringLiteral("移动"));
            // The number runs from 0 to 996, so one company number within the text is shared by
            // about 100 customers.
            customers.addBindValue(QString::fromUtf8(cities[city]) + QStringLiteral("市第%1贸易有限公司").arg(i % 997));
            customers.addBindValue(QString::fromUtf8(cities[city]) + QStringLiteral("市某区某路%1号").arg(i % 500));
            customers.addBindValue(QString::fromUtf8(provinces[city]));
            customers.addBindValue(QString::fromUtf8(cities[city]));
            customers.addBindValue(QString::fromUtf8(positions[random.bounded(6)]));
            customers.addBindValue(QStringLiteral("0571-8%1").arg(1000000 + i));
            customers.addBindValue(QStringLiteral("user%1@example.com").arg(i));
            customers.addBindValue(registered.toString("yyyy-MM-dd") + QStringLiteral(" 00:00:00"));
            customers.addBindValue(registered.addDays(int(random.bounded(300))).toString("yyyy-MM-dd") + QStringLiteral(" 10:30:00"));
            // Every seventh customer has an end date, one year after registration, the latest
            // being 2025-05-18. The others bind a null of string type, which is stored as NULL.
            customers.addBindValue(i % 7 == 0 ? QVariant(registered.addYears(1).toString("yyyy-MM-dd") + " 00:00:00")
                                              : QVariant(QMetaType(QMetaType::QString)));
            // LastTraceDate stays NULL for every customer.
            customers.addBindValue(QVariant(QMetaType(QMetaType::QString)));
            customers.addBindValue(i % 3 == 0 ? QStringLiteral("老客户介绍，需要定期回访") : QString());
            customers.addBindValue(QString::number(100000 + i));
            customers.addBindValue(QStringLiteral("0571"));
            // One customer in ten is also listed under two other directories.
            customers.addBindValue(i % 10 == 0 ? QStringLiteral("\"%1\",\"%2\",")
                                                     .arg(all[(i / 10) % all.size()])
                                                     .arg(all[(i / 10 + 150) % all.size()])
                                               : QString());
            customers.addBindValue(int(random.bounded(600)));
            // Birth dates run from 1950-01-01 to 1999-04-13.
            customers.addBindValue(QDate(1950, 1, 1).addDays(int(random.bounded(18000))).toString("yyyy-MM-dd")
                                   + QStringLiteral(" 00:00:00"));
            if (!customers.exec()) {
                std::fprintf(stderr, "insert failed\n");
                return false;
            }
        }
        // The commit decides the result: if it fails, there is no fixture and the benchmarks are
        // skipped.
        return db.commit();
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

// Both times count from the same start, so wholeMs includes firstMs.
struct Timing {
    double firstMs = 0;
    double wholeMs = 0;
    int rows = 0;
};

// Runs the action and draws the grid as soon as it has rows (the first screen), then lets the
// event loop bring in the rest as it would in the window.
Timing measure(TFSearchPerson* window, const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    // Rows held back for a sort show only once they are all in and sorted.
    CustomerListModel* list = window->grid()->list();
    // Ends with the first rows or when loading is over; without the second test a search that
    // finds nothing would wait for ever.
    while (list->rowCount() == 0 && list->loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // repaint() draws at once, whereas update() would just queue the drawing and leave it out of
    // the time.
    window->grid()->viewport()->repaint();
    Timing t;
    t.firstMs = double(clock.nsecsElapsed()) / 1e6;
    while (list->loading())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Drawn once more with the full result, so wholeMs covers the final picture as well as the
    // loading.
    window->grid()->viewport()->repaint();
    t.wholeMs = double(clock.nsecsElapsed()) / 1e6;
    t.rows = list->rowCount();
    return t;
}

// Times the action over the benchmark's iterations; `between` runs untimed before each one.
void runTimed(benchmark::State& state, TFSearchPerson* window, const std::function<void()>& action,
              const std::function<void()>& between = {})
{
    // The counters are means of measure()'s own clock, so `between` cannot enter them; pausing the
    // library's timer keeps it out of the library's figure too. The row count is that of the last
    // iteration.
    double first = 0, whole = 0;
    int rows = 0, n = 0;
    for (auto _ : state) {
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
        const Timing t = measure(window, action);
        first += t.firstMs;
        whole += t.wholeMs;
        rows = t.rows;
        ++n;
    }
    state.counters["first_ms"] = first / n;
    state.counters["whole_ms"] = whole / n;
    state.counters["rows"] = rows;
}

// The window's size decides how many rows a first screen has, so the benchmarks share it.
// fetchAll() finishes the opening load here; rows still coming in would otherwise be counted in
// the first timed action. The caller deletes the window.
TFSearchPerson* openWindow()
{
    auto* window = new TFSearchPerson;
    window->resize(1280, 900);
    window->show();
    window->grid()->list()->fetchAll();
    return window;
}

// The second number in statm is the resident size in pages. With pages of 4096 bytes each counts 4
// KiB, so 1000 pages give 4000. A file that cannot be read gives 0.
long residentKiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A macro because it has to return from the benchmark itself and leave `f` declared for the lines
// after it.
#define NEED_FIXTURE()                            \
    Fixture* f = fixture();                       \
    if (!f) {                                     \
        state.SkipWithError("no fixture");        \
        return;                                   \
    }

// Keeps its own clock, since measure() needs a window that already exists and here its
// construction is part of the time. The first drawing does not wait for rows: it shows whatever
// the window holds once show() has returned.
void BM_OpenWindowWith100000Customers(benchmark::State& state)
{
    NEED_FIXTURE();
    double first = 0, whole = 0;
    int rows = 0, n = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto* window = new TFSearchPerson;
        window->resize(1280, 900);
        window->show();
        window->grid()->viewport()->repaint();
        first += double(clock.nsecsElapsed()) / 1e6;
        while (window->grid()->list()->loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        whole += double(clock.nsecsElapsed()) / 1e6;
        rows = window->grid()->list()->rowCount();
        ++n;
        // After both readings, so closing the window is left out of first_ms and whole_ms, though
        // the library's own time includes it.
        delete window;
    }
    state.counters["first_ms"] = first / n;
    state.counters["whole_ms"] = whole / n;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenWindowWith100000Customers)->Unit(benchmark::kMillisecond)->Iterations(5);

// The untimed click on the small directory goes through measure() as well, with its result
// dropped: it returns when that list has finished loading, so none of that work runs into the
// timed click.
void BM_TreeClickOnDirectoryOf10000(benchmark::State& state)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    // Another directory first: the same click twice would not reopen the list.
    runTimed(
        state, window, [&] { window->DBTreeView1Click(window->tree()->itemOf(f->big)); },
        [&] { measure(window, [&] { window->DBTreeView1Click(window->tree()->itemOf(f->small)); }); });
    delete window;
}
BENCHMARK(BM_TreeClickOnDirectoryOf10000)->Unit(benchmark::kMillisecond)->Iterations(10);

// One filter field at a time, searched with 查找.
void BM_FilterSearch(benchmark::State& state, const char* field, const char* text)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    // `field` must be the object name of a line edit in the window, as findChild() returns null
    // for any other name and the result is used at once.
    window->findChild<QLineEdit*>(QLatin1String(field))->setText(QString::fromUtf8(text));
    runTimed(state, window, [&] { window->BQueryClick(); });
    delete window;
}
// One city of the ten contains this character, so about 10 000 customers match.
BENCHMARK_CAPTURE(BM_FilterSearch, contains_city, "E_customCity", "杭")->Unit(benchmark::kMillisecond)->Iterations(10);
// The house number is i % 500, so exactly 200 addresses contain this text.
BENCHMARK_CAPTURE(BM_FilterSearch, contains_rare_address, "E_companyAddress", "某路499号")
    ->Unit(benchmark::kMillisecond)->Iterations(10);
// Matches where i % 997 is 99: 99, 1096 and so on up to 99799, which makes 101 customers.
BENCHMARK_CAPTURE(BM_FilterSearch, literally_company, "E_customCompany", "第99贸易")->Unit(benchmark::kMillisecond)->Iterations(10);
// One surname in 15 and one first given character in 15 make about one name in 225, some 440
// customers.
BENCHMARK_CAPTURE(BM_FilterSearch, literally_name, "E_name", "王伟")->Unit(benchmark::kMillisecond)->Iterations(10);
// A filter that keeps about half of the rows, against the narrow ones above.
BENCHMARK_CAPTURE(BM_FilterSearch, equals_sex, "E_Sex", "女")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FilterSearch, mobile_or_telephone, "E_num", "1301")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FilterSearch, directory_name_of_30, "E_nodeName", "区域")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FilterSearch, directory_name_of_300, "E_nodeName", "%")->Unit(benchmark::kMillisecond)->Iterations(10);

// The range spans 181 of the 1600 possible registration days, so about 11 300 customers fall in
// it.
void BM_FilterSearchRegistrationDates(benchmark::State& state)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    window->findChild<QCheckBox*>("chkBegin")->setChecked(true);
    window->findChild<QDateEdit*>("DTPicker_Begin")->setDate(QDate(2022, 1, 1));
    window->findChild<QCheckBox*>("chkEnd")->setChecked(true);
    window->findChild<QDateEdit*>("DTPicker_End")->setDate(QDate(2022, 6, 30));
    runTimed(state, window, [&] { window->BQueryClick(); });
    delete window;
}
BENCHMARK(BM_FilterSearchRegistrationDates)->Unit(benchmark::kMillisecond)->Iterations(10);

// The custom-field search's condition: older than 30, younger than 40.
void BM_CustomFieldAgeBounds(benchmark::State& state)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    CustomFieldFilters ages;
    ages.olderThan = 30;
    ages.youngerThan = 40;
    // The bounds are worked out from today's date while the birth dates are fixed, so the number
    // of rows, and with it the time, shifts with the day of the run.
    runTimed(state, window, [&] { window->openPrepared(ages.condition(QDate::currentDate())); });
    delete window;
}
BENCHMARK(BM_CustomFieldAgeBounds)->Unit(benchmark::kMillisecond)->Iterations(10);

// The list to time comes as a pointer to one of the window's click handlers, so the case names
// below are all that tells the results apart.
void BM_QuickList(benchmark::State& state, void (TFSearchPerson::*list)())
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    runTimed(state, window, [&] { (window->*list)(); });
    delete window;
}
BENCHMARK_CAPTURE(BM_QuickList, not_contacted_30_days, &TFSearchPerson::lblNotContactClick)
    ->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_QuickList, expired, &TFSearchPerson::lblExpiredClick)->Unit(benchmark::kMillisecond)->Iterations(10);
// The data holds 2 000 customers with a second number after a comma.
BENCHMARK_CAPTURE(BM_QuickList, several_mobiles, &TFSearchPerson::N_mobileallcustomClick)
    ->Unit(benchmark::kMillisecond)->Iterations(10);

// A title click on 100 000 rows; the first click on a column ranks its values.
void BM_ResortByTitleClick(benchmark::State& state, const char* field, bool firstClick)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    const int column = CustomerColumns::ofField(QLatin1String(field));
    // For the repeated case this untimed click does the ranking beforehand, so the timed ones find
    // it done.
    if (!firstClick)
        window->grid()->titleClicked(column, false);
    // Stays empty for the repeated case, and runTimed() then has nothing to run in between. For
    // the first click it opens the unfiltered list anew before each iteration; without that, only
    // the first iteration would measure a ranking.
    std::function<void()> reopen;
    if (firstClick)
        reopen = [&] {
            window->grid()->list()->open(f->dm->ADOConn(), {});
            window->grid()->list()->fetchAll();
        };
    // The rows are already in when the title is clicked, so measure() does not wait for first
    // rows: first_ms covers the click's own work and one drawing.
    runTimed(state, window, [&] { window->grid()->titleClicked(column, false); }, reopen);
    delete window;
}
BENCHMARK_CAPTURE(BM_ResortByTitleClick, name_first_click, "CustomName", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ResortByTitleClick, name_again, "CustomName", false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_ResortByTitleClick, registered_date, "curDate", false)->Unit(benchmark::kMillisecond)->Iterations(10);

// The default sort ("省份, 城市") holds the rows back until they are all in and sorted.
void BM_TreeClickWithDefaultSort(benchmark::State& state)
{
    NEED_FIXTURE();
    IniFile ini(f->dir.filePath("defaultsort.ini"));
    ini.writeString("SORT1", "FIELDNAME", "CustomProvince");
    ini.writeString("SORT2", "FIELDNAME", "CustomCity");
    // Called once the file is written and before the window is made, so that the window opens with
    // this sort in force.
    f->dm->setMyCustomsort();
    TFSearchPerson* window = openWindow();
    // As in the click without a sort, the small directory is opened in between. Here first_ms
    // comes close to whole_ms, since no row shows before the sort is done.
    runTimed(
        state, window, [&] { window->DBTreeView1Click(window->tree()->itemOf(f->big)); },
        [&] { measure(window, [&] { window->DBTreeView1Click(window->tree()->itemOf(f->small)); }); });
    delete window;
    // The folder and the data module are shared, so the file is removed and the setting taken
    // again; otherwise the benchmarks that run later would also open their windows sorted.
    QFile::remove(ini.fileName());
    f->dm->setMyCustomsort();
}
BENCHMARK(BM_TreeClickWithDefaultSort)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CountEveryDirectory(benchmark::State& state)
{
    NEED_FIXTURE();
    TFSearchPerson* window = openWindow();
    // The library's timer is used alone: the refresh is measured as one call, with no first screen
    // to tell apart.
    for (auto _ : state)
        window->N_RefreshTreeClick();
    state.counters["directories"] = double(window->tree()->tree().rows().size());
    delete window;
}
BENCHMARK(BM_CountEveryDirectory)->Unit(benchmark::kMillisecond)->Iterations(5);

// What holding 100 000 rows costs: the rows' own bytes, and the growth of the process.
void BM_GridMemoryFor100000Rows(benchmark::State& state)
{
    NEED_FIXTURE();
    for (auto _ : state) {
        // Read before the window exists, so the growth covers the whole window with its grid and
        // not the rows alone.
        const long before = residentKiB();
        TFSearchPerson* window = openWindow();
        // Sorting by name first brings what the ranking keeps into the figures.
        window->grid()->titleClicked(CustomerColumns::ofField(QStringLiteral("CustomName")), false);
        const long after = residentKiB();
        state.counters["rows"] = window->grid()->list()->rowCount();
        // Counted in millions of bytes, while process_growth_MB below divides KiB by 1024, so the
        // two units differ by about 5 percent.
        state.counters["rows_MB"] = double(window->grid()->list()->memoryUsed()) / 1e6;
        state.counters["process_growth_MB"] = double(after - before) / 1024.0;
        delete window;
    }
}
// One iteration, because a second window could reuse heap that the first one had freed and the
// growth would come out too small. For the same reason the figure may be lower after other
// benchmarks than in a run by itself.
BENCHMARK(BM_GridMemoryFor100000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
