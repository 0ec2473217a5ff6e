// The default sort read at every start from a defaultsort.ini that has grown to 10 MB (grid
// layouts and other tools' sections ahead of the two sort sections, in the GBK bytes of older
// versions): four values of one file.
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QString makeLargeFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("defaultsort.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray block;
    for (int key = 0; key < 40; ++key)
        block += TextCodec::toGbk(QStringLiteral("列宽%1=客户姓名,联系电话,手机号码,%2\r\n").arg(key).arg(key * 17));
    qint64 written = 0;
    for (int section = 0; written < 10 * 1024 * 1024; ++section) {
        const QByteArray text = "[GRID" + QByteArray::number(section) + "]\r\n" + block;
        f.write(text);
        written += text.size();
    }
    f.write("[SORT1]\r\nFIELDNAME=CustomName\r\nSORTTYPE=1\r\n[SORT2]\r\nFIELDNAME=AlarmDate\r\nSORTTYPE=0\r\n");
    return path;
}

void BM_DefaultSortOf10MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeLargeFile(dir);
    for (auto _ : state) {
        const IniFile ini(path);
        benchmark::DoNotOptimize(ini.readString(QStringLiteral("SORT1"), QStringLiteral("FIELDNAME")));
        benchmark::DoNotOptimize(ini.readInteger(QStringLiteral("SORT1"), QStringLiteral("SORTTYPE"), 0));
        benchmark::DoNotOptimize(ini.readString(QStringLiteral("SORT2"), QStringLiteral("FIELDNAME")));
        benchmark::DoNotOptimize(ini.readInteger(QStringLiteral("SORT2"), QStringLiteral("SORTTYPE"), 0));
    }
}
BENCHMARK(BM_DefaultSortOf10MB)->Unit(benchmark::kMillisecond);
} // namespace
