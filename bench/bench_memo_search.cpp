// The memo search on a large program folder: 100 000 customers with 100 000 memos among 300 000
// other rows of their history (contact records and special reminders). The benchmark times a
// click on "查询" until the grid holds the whole result and the count shows it: unfiltered, and
// with one contains box: the remark (a memo's own field), the customer's name (few customers), the
// city (a tenth of them) and a number text that every customer's mobile holds.
#include "calendar/TFSearchRemark.h"
#include "data/TDM_ADOConn.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kCustomers = 100000;
constexpr int kMemos = 100000;
// The fill loop makes every fourth row a memo, so this has to stay three times kMemos: 400 000
// rows / 4 = 100 000 memos.
constexpr int kOtherRows = 300000;

struct Fixture : BenchFolder {
    TFSearchRemark* window = nullptr;

    bool make()
    {
        if (!open())
            return false;
        // Done before the search window is built further down, so the window is created with this
        // user already set.
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        // One transaction around all 500 000 inserts; otherwise each would be committed by itself
        // and the set-up would take far longer. A failed insert returns before the commit.
        db.transaction();
        // Ten entries in each list, matching bounded(10) below. A name is a surname and two given
        // characters, so "王伟" begins about one name in a hundred: some 1 000 customers.
        const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋"};
        const char* cities[] = {"杭州", "宁波", "南京", "苏州", "上海", "北京", "广州", "深圳", "成都", "武汉"};
        QSqlQuery customers(db);
        customers.prepare("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, ContactTel, "
                          "CompanyAddress, CustomProvince, CustomCity, CustomNo) values (1, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The fixed seed gives the same rows in every run of one build, so timings and row counts
        // can be compared between runs. Adding or moving a draw changes all the data after it.
        QRandomGenerator random(20240510);
        for (int i = 0; i < kCustomers; ++i) {
            // Drawn once and used for company, province and city, so the three agree within a
            // customer.
            const int city = int(random.bounded(10));
            customers.addBindValue(QString::fromUtf8(surnames[random.bounded(10)]) + QString::fromUtf8(given[random.bounded(10)])
                                   + QString::fromUtf8(given[random.bounded(10)]));
            customers.addBindValue(QString::fromUtf8(cities[city]) + QStringLiteral("市第%1贸易有限公司").arg(i % 997));
            // Runs from 13100000000 to 13100099999, so the search text "13" is in every mobile.
            customers.addBindValue(QStringLiteral("13%1").arg(100000000 + i));
            customers.addBindValue(QStringLiteral("0571-%1").arg(80000000 + i));
            customers.addBindValue(QStringLiteral("某路%1号").arg(i % 500));
            customers.addBindValue(QStringLiteral("省份%1").arg(city));
            customers.addBindValue(QString::fromUtf8(cities[city]));
            customers.addBindValue(QStringLiteral("K%1").arg(i, 6, 10, QChar('0')));
            if (!customers.exec()) {
                std::fprintf(stderr, "customers: %s\n", qPrintable(customers.lastError().text()));
                return false;
            }
        }
        QSqlQuery history(db);
        history.prepare("insert into S_CustomHistory (customId, recNo, recTime, recSubject, recContent, whoDo, isDone, "
                        "NextContent) values (?, ?, ?, ?, ?, ?, 1, ?)");
        const char* remarks[] = {"报价单已发出，等待回复", "样品寄出，请对方确认", "合同盖章后寄回", "年底回访老客户",
                                 "发票已开，注意查收"};
        for (int i = 0; i < kMemos + kOtherRows; ++i) {
            // Of every eight rows two are memos (0 and 4), one is a notice (1) and five are
            // contact records (2, 3, 5, 6, 7).
            const bool memo = i % 4 == 0;
            const bool notice = !memo && i % 4 == 1 && i % 8 == 1;
            // Takes the customers above to have the ids 1 to 100 000; bounded gives 0 to 99 999,
            // hence the + 1.
            history.addBindValue(1 + int(random.bounded(kCustomers)));
            // recNo tells the kinds apart: a fixed word for memos and notices, the row's number in
            // seven digits for a contact record, such as 0000002.
            history.addBindValue(memo ? QStringLiteral("remark") : notice ? QStringLiteral("notice")
                                                                          : QStringLiteral("%1").arg(i, 7, 10, QChar('0')));
            history.addBindValue(QDateTime(QDate(2019, 1, 1).addDays(int(random.bounded(2000))), QTime(0, 0))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            history.addBindValue(memo ? QStringLiteral("备忘%1").arg(i) : QStringLiteral("电话联系"));
            // All kinds draw from the same five texts, so "样品" is in about 80 000 rows but in
            // about 20 000 memos.
            history.addBindValue(QString::fromUtf8(remarks[random.bounded(5)]));
            history.addBindValue(QStringLiteral("管理员"));
            // A file path for every third memo, that is where i is a multiple of 12; the other
            // rows get a null string.
            history.addBindValue(memo && i % 3 == 0 ? QStringLiteral("/home/user/资料/合同%1.docx").arg(i) : QString());
            if (!history.exec()) {
                std::fprintf(stderr, "history: %s\n", qPrintable(history.lastError().text()));
                return false;
            }
        }
        if (!db.commit())
            return false;
        // SQLite's planner uses these statistics to choose indexes. Gathered after the commit,
        // they describe the full tables.
        QSqlQuery(db).exec("analyze");
        // Built once the data is in, then shown and painted here, so that the first layout and
        // drawing stay out of the timings.
        window = new TFSearchRemark;
        window->show();
        QApplication::processEvents();
        return true;
    }
};

// box is the object name of the line edit to fill, or "" for no filter; text is UTF-8.
void BM_MemoSearch(benchmark::State& state, const char* box, const char* text)
{
    Fixture* f = lazyFixture<Fixture>();
    if (!f) {
        state.SkipWithError("no program folder");
        return;
    }
    // All four boxes are emptied first, so that text left from another filter cannot narrow this
    // search.
    for (const char* name : {"edtNotice", "E_customName", "E_customCity", "E_mobileNo"})
        f->window->findChild<QLineEdit*>(QLatin1String(name))->clear();
    if (*box)
        f->window->findChild<QLineEdit*>(QLatin1String(box))->setText(QString::fromUtf8(text));
    auto* find = f->window->findChild<QPushButton*>(QStringLiteral("BB_find"));
    auto* grid = f->window->findChild<QTableView*>(QStringLiteral("DBGEh_his"));
    int rows = 0;
    for (auto _ : state) {
        // click() runs directly connected slots before it returns, but repainting waits in the
        // event queue, hence processEvents inside the timed loop.
        find->click();
        QApplication::processEvents();   // the grid draws the new rows
        rows = grid->model()->rowCount();
    }
    // The last round's row count, which shows whether the filter matched as many memos as the data
    // should give.
    state.counters["rows"] = rows;
}
BENCHMARK_CAPTURE(BM_MemoSearch, unfiltered_100000_memos, "", "")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_MemoSearch, contains_remark, "edtNotice", "样品")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_MemoSearch, contains_customer_name, "E_customName", "王伟")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_MemoSearch, contains_city_of_a_tenth, "E_customCity", "上海")->Unit(benchmark::kMillisecond)->Iterations(10);
// Every customer matches, so the result is as large as the unfiltered one and the difference in
// time is the price of the filter.
BENCHMARK_CAPTURE(BM_MemoSearch, mobile_or_telephone_of_all, "E_mobileNo", "13")->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
