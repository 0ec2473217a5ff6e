// Both lunar conversions over their whole range; the month calendar runs ToLunar for each of
// its 42 cells on every paint, and the planner converts every lunar reminder.
#include "calendar/LunarCalendar.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
void BM_ToLunar(benchmark::State& state)
{
    const QDate first(1900, 1, 31);
    const QDate last(2100, 12, 31);
    const qint64 days = first.daysTo(last) + 1;
    for (auto _ : state)
        for (QDate d = first; d <= last; d = d.addDays(1))
            benchmark::DoNotOptimize(LunarCalendar::ToLunar(d));
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_ToLunar)->Unit(benchmark::kMillisecond);

void BM_ToGreg(benchmark::State& state)
{
    // Every lunar date of the years 1901 to 2099, leap months included.
    std::vector<THzDate> dates;
    for (QDate d(1901, 2, 19); d <= QDate(2100, 2, 8); d = d.addDays(1))
        dates.push_back(LunarCalendar::ToLunar(d));
    for (auto _ : state)
        for (const THzDate& l : dates)
            benchmark::DoNotOptimize(LunarCalendar::ToGreg(l));
    state.SetItemsProcessed(state.iterations() * qint64(dates.size()));
}
BENCHMARK(BM_ToGreg)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
