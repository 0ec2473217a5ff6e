// Two moments a user waits for in the telephony windows. The screen pick: the phone numbers of a
// selected text of 1 MB (a long web page or chat history: Chinese text with landlines, mobiles,
// messenger accounts and other digit runs), with the area codes of the shipped city.xml. The
// batch dial window: made, filled with the 10 000 customers the customer search hands over, and
// shown with its first screen painted.
#include "data/TDM_ADOConn.h"
#include "support/BenchProgramFolder.h"
#include "support/LazyFixture.h"
#include "telephony/AutoDialQueue.h"
#include "telephony/CityTable.h"
#include "telephony/ScreenPickRules.h"
#include "telephony/TFAutoDial.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVariantMap>

#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int kTextBytes = 1 << 20;
constexpr int kQueued = 10000;
const char* const kCodes[] = {"010", "021", "0571", "0755", "028", "0519"};

// About 1 MB of UTF-8: paragraphs of Chinese, each with a few numbers of every kind.
QString pickedText()
{
    QString text;
    int i = 0;
    while (text.toUtf8().size() < kTextBytes) {
        for (int k = 0; k < 200; ++k, ++i) {
            text += QStringLiteral("第%1条：本公司主营办公用品，欢迎来电咨询。").arg(i);
            switch (i % 6) {
            case 0: text += QStringLiteral("电话：%1-%2。").arg(QLatin1String(kCodes[i % 6])).arg(62000000 + i % 9000000); break;
            case 1: text += QStringLiteral("手机：13%1，").arg(qint64(i) * 7919 % 1000000000, 9, 10, QChar('0')); break;
            case 2: text += QStringLiteral("QQ：%1，微信同号。").arg(10000 + i); break;
            case 3: text += QStringLiteral("订单号%1，价格%2元。").arg(20240000 + i).arg(i % 1000); break;
            case 4: text += QStringLiteral("%1%2（总机）").arg(QLatin1String(kCodes[i % 6])).arg(88000000 + i % 900000); break;
            default: text += QStringLiteral("地址：文三路%1号，邮编310000。").arg(i % 500); break;
            }
        }
    }
    return text;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TDM_ADOConn> dm;
    QString text;
    QVariantList queue;

    bool make()
    {
        if (!makeBenchProgramFolder(dir, {QStringLiteral("nowhere.bd"), QStringLiteral("city.xml")}))
            return false;
        dm = std::make_unique<TDM_ADOConn>(dir.path());
        if (!dm->DataModuleCreate())
            return false;
        text = pickedText();
        for (int i = 1; i <= kQueued; ++i)
            queue << QVariantMap{{QStringLiteral("THENO"), i},
                                 {QStringLiteral("MOBILENO"), QStringLiteral("139%1").arg(i, 8, 10, QChar('0'))},
                                 {QStringLiteral("CUSTOMNAME"), QStringLiteral("客户%1").arg(i)},
                                 {QStringLiteral("CUSTOMSEX"), QStringLiteral("男")},
                                 {QStringLiteral("CUSTOMPOSITION"), QStringLiteral("经理")},
                                 {QStringLiteral("CustomCompany"), QStringLiteral("杭州墨橙网络科技有限公司%1").arg(i % 100)},
                                 {QStringLiteral("DIALSTATE"), QStringLiteral("未拨打")},
                                 {QStringLiteral("CUSTOMID"), i},
                                 {QStringLiteral("COMPANYADDRESS"), QStringLiteral("杭州市西湖区文三路%1号").arg(i % 500)}};
        return true;
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

void BM_ScreenPick1MBText(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    const CityTable cities = CityTable::inFolder(f->dir.path());
    qsizetype found = 0;
    qsizetype offered = 0;
    for (auto _ : state) {
        // A new look-up table each time, as each press of the hot key makes one.
        const QVector<PickedNumber> numbers = ScreenPickRules::pick(f->text, ScreenPickRules::areaCodesOf(cities));
        found = numbers.size();
        offered = ScreenPickRules::withoutRepeats(numbers).size();
        benchmark::DoNotOptimize(offered);
    }
    if (found == 0)
        state.SkipWithError("no numbers found");
    state.counters["numbers"] = double(found);
    state.counters["offered"] = double(offered);
    state.SetBytesProcessed(state.iterations() * f->text.toUtf8().size());
}
BENCHMARK(BM_ScreenPick1MBText)->Unit(benchmark::kMillisecond);

void BM_AutoDialWindow10000CustomersShown(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state) {
        TFAutoDial window;
        window.setQueue(f->queue);
        window.show();
        // The first screen of the queue painted, as the user sees it.
        window.grab();
        QApplication::processEvents();
        if (window.waitCustom().rowCount() != kQueued) {
            state.SkipWithError("queue not filled");
            break;
        }
    }
    state.counters["customers"] = kQueued;
}
BENCHMARK(BM_AutoDialWindow10000CustomersShown)->Unit(benchmark::kMillisecond);
} // namespace
