// The look-ups that run once per customer row in lists and imports: pinyin initials and carriers.
#include "data/SharedFunctions.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {
QStringList names()
{
    // Names made from common surname and given-name characters, both GB2312 levels.
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐佟龚");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂亍兀龠");
    QStringList out;
    for (int i = 0; i < 1000; ++i)
        out << QString(surnames[i % surnames.size()]) + given[(i * 7) % given.size()] + given[(i * 13) % given.size()]
                   + QStringLiteral("有限公司");
    return out;
}

void BM_transGB2PY(benchmark::State& state)
{
    const QStringList input = names();
    for (auto _ : state)
        for (const QString& name : input)
            benchmark::DoNotOptimize(transGB2PY(name));
    state.SetItemsProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_transGB2PY);

void BM_carriers(benchmark::State& state)
{
    QStringList numbers;
    for (int i = 0; i < 1000; ++i)
        numbers << QStringLiteral("1%1%2").arg(30 + i % 70).arg(10000000 + i * 7919);
    for (auto _ : state)
        for (const QString& n : numbers) {
            benchmark::DoNotOptimize(GetNoType(n.left(3)));
            benchmark::DoNotOptimize(GetCarrierOfNumber(n));
        }
    state.SetItemsProcessed(state.iterations() * numbers.size());
}
BENCHMARK(BM_carriers);
} // namespace
