// The duplicate list and the customer statistics over 100 000 customers. One customer in twenty
// shares its mobile number with the one before, one in twenty-five its name, one in thirty its
// telephone, one in forty its e-mail address, and one in fifty its name and telephone together.
// Each duplicate criterion is timed as the list reloads it (query, rows into memory, columns
// fitted); each statistic as 统计 counts it, without and with registration-date bounds. The goal
// for every one of them: under one second.
#include "customers/CustomerRowsModel.h"
#include "customers/TFStateCustomType.h"
#include "customers/TFViewRepeat.h"
#include "calendar/OptionalDateEdit.h"
#include "data/TDM_ADOConn.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QRadioButton>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kCustomers = 100000;

struct Fixture : BenchFolder {
    // Stops at the first insert that fails and returns false without a commit, so benchmarks do
    // not run on a partly filled table.
    bool make()
    {
        if (!open())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        const QVector<qint64> directories = addDirectories(10, 9);
        // The modulo divisors further down repeat the lengths of these three arrays, 8, 10 and 10;
        // an array that changes length needs its divisor changed with it.
        const char* types[] = {"VIP", "普通", "代理商", "潜在客户", "老客户", "批发", "零售", "合作伙伴"};
        const char* trades[] = {"IT", "制造", "贸易", "教育", "医疗", "金融", "物流", "餐饮", "建筑", "农业"};
        const char* provinces[] = {"浙江", "江苏", "广东", "北京", "上海", "四川", "湖北", "山东", "福建", "河南"};
        QSqlQuery q(db);
        q.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel, ContactEmail, customType, "
                  "CUSTOMNATION, CustomProvince, CustomCity, CustomCompany, CompanyAddress, curDate, fee) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Declared outside the loop on purpose: a value that is not renewed keeps the text of the
        // customer before. Inside the loop it would be empty instead of a duplicate.
        QString name, mobile, tel, email;
        for (int i = 0; i < kCustomers; ++i) {
            // A value not made anew is the one before: that customer's duplicate.
            if (i == 0 || i % 25 != 0)
                name = QStringLiteral("客户%1").arg(i);
            // Customer 0 has no one before it, and 0 divides by everything, hence the separate
            // test. Customer 20 keeps the number of customer 19, 13100000019.
            if (i == 0 || i % 20 != 0)
                mobile = QStringLiteral("13%1").arg(100000000 + i);
            // The second divisor makes the shared pairs: 50 is a multiple of 25, so customer 50
            // takes over both the name and the telephone of customer 49. Customer 30 shares the
            // telephone alone, as its name is new.
            if (i == 0 || (i % 30 != 0 && i % 50 != 0))
                tel = QStringLiteral("0571-%1").arg(80000000 + i);
            if (i == 0 || i % 40 != 0)
                email = QStringLiteral("c%1@example.com").arg(i);
            q.addBindValue(directories[i % directories.size()]);
            q.addBindValue(name);
            q.addBindValue(mobile);
            q.addBindValue(tel);
            q.addBindValue(email);
            // Every 97th customer has a NULL type, so the statistic by type also meets rows
            // without one.
            q.addBindValue(i % 97 == 0 ? QVariant() : QVariant(QString::fromUtf8(types[i % 8])));
            // Trade and province both follow i % 10 and so go in step: each trade occurs with a
            // single province. The two statistics therefore divide the customers into groups of
            // equal size, 10 000 each.
            q.addBindValue(QString::fromUtf8(trades[i % 10]));
            q.addBindValue(QString::fromUtf8(provinces[i % 10]));
            q.addBindValue(QStringLiteral("城市%1").arg(i % 300));
            q.addBindValue(QStringLiteral("公司%1").arg(i % 997));
            q.addBindValue(QStringLiteral("文三路%1号").arg(i % 500));
            // The dates run from 2021-01-01 over 1400 days to 2024-10-31 and then start again, so
            // they reach past both ends of the bounds that countBy sets.
            q.addBindValue(QDate(2021, 1, 1).addDays(i % 1400).toString("yyyy-MM-dd") + QStringLiteral(" 09:30:00"));
            q.addBindValue(double(i % 1000));
            if (!q.exec())
                return false;
        }
        return db.commit();
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

// One window serves all passes, so opening it is not timed. The radio button's object name alone
// decides which criterion is measured.
void reloadCriterion(benchmark::State& state, const char* radio)
{
    if (!fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    auto view = std::make_unique<TFViewRepeat>();
    auto* chosen = view->findChild<QRadioButton*>(QLatin1String(radio));
    // The button to switch away to must not be the one measured, so the e-mail criterion uses
    // rbMobile and the rest use rbOnlyEmail.
    auto* other = view->findChild<QRadioButton*>(QLatin1String(radio) == QLatin1String("rbOnlyEmail") ? "rbMobile"
                                                                                                      : "rbOnlyEmail");
    for (auto _ : state) {
        state.PauseTiming();
        // Checking a radio button that is already checked changes nothing and emits no toggled
        // signal. Without this step only a first pass could reload the list; the switch itself
        // happens while timing is paused.
        other->setChecked(true);
        state.ResumeTiming();
        chosen->setChecked(true);   // the list reloads with this criterion
        benchmark::DoNotOptimize(view->list()->rowCount());
    }
    state.counters["rows"] = double(view->list()->rowCount());
}

void BM_DuplicatesByMobileOf100000Customers(benchmark::State& state) { reloadCriterion(state, "rbMobile"); }
// rbCustomName stands for name and telephone together; the name alone is rbOnlyName in the next
// function.
void BM_DuplicatesByNameAndTelephoneOf100000Customers(benchmark::State& state) { reloadCriterion(state, "rbCustomName"); }
void BM_DuplicatesByNameOf100000Customers(benchmark::State& state) { reloadCriterion(state, "rbOnlyName"); }
void BM_DuplicatesByTelephoneOf100000Customers(benchmark::State& state) { reloadCriterion(state, "rbOnlyTel"); }
void BM_DuplicatesByEmailOf100000Customers(benchmark::State& state) { reloadCriterion(state, "rbOnlyEmail"); }
BENCHMARK(BM_DuplicatesByMobileOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesByNameAndTelephoneOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesByNameOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesByTelephoneOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesByEmailOf100000Customers)->Unit(benchmark::kMillisecond);

// The criterion and the bounds are set once before the loop, because each call of btnStatClick
// counts anew without a change of button. The row counter shows the result of the last pass.
void countBy(benchmark::State& state, const char* radio, bool bounded)
{
    if (!fixture()) {
        state.SkipWithError("no fixture");
        return;
    }
    auto window = std::make_unique<TFStateCustomType>();
    window->findChild<QRadioButton*>(QLatin1String(radio))->setChecked(true);
    if (bounded) {
        // The bounds cover days 365 to 910 of the 1400 in the fixture, 546 days, so about 39
        // percent of the customers fall within them.
        window->findChild<OptionalDateEdit*>("DE_Begin")->setDateOrEmpty(QDate(2022, 1, 1));
        window->findChild<OptionalDateEdit*>("DE_End")->setDateOrEmpty(QDate(2023, 6, 30));
    }
    for (auto _ : state) {
        window->btnStatClick();
        benchmark::DoNotOptimize(window->result().size());
    }
    state.counters["rows"] = double(window->result().size());
}

void BM_StatisticsByTypeOf100000Customers(benchmark::State& state) { countBy(state, "rbCustomType", false); }
void BM_StatisticsByTradeOf100000Customers(benchmark::State& state) { countBy(state, "rbTradeType", false); }
void BM_StatisticsByCityOf100000Customers(benchmark::State& state) { countBy(state, "rbCity", false); }
void BM_StatisticsByProvinceOf100000Customers(benchmark::State& state) { countBy(state, "rbProvince", false); }
void BM_StatisticsByCityWithinDatesOf100000Customers(benchmark::State& state) { countBy(state, "rbCity", true); }
BENCHMARK(BM_StatisticsByTypeOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsByTradeOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsByCityOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsByProvinceOf100000Customers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatisticsByCityWithinDatesOf100000Customers)->Unit(benchmark::kMillisecond);
} // namespace
