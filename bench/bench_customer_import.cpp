// Customer import from a large workbook: 100 000 rows of 20 columns in .xlsx, about 600 000
// distinct strings in its shared-string table. The reader against python3-openpyxl in read-only
// mode on the same file, side by side (the goal: at least ten times faster), with the reader's
// peak memory; then the whole import of those rows into an empty database with both duplicate
// rules on (mode 3).
#include "customers/CustomerImport.h"
#include "data/TDM_ADOConn.h"
#include "platform/LocaleFormats.h"
#include "platform/SpreadsheetReader.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include "support/BenchProgramFolder.h"
#include "support/LazyFixture.h"
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {
constexpr int kRows = 100000;

const char* const kTitles[20] = {"公司名称", "姓名", "性别", "所在部门", "职务", "手机号码", "联系电话",
                                 "公司传真", "公司地址", "邮政编码", "省份", "城市", "E-mail", "网址",
                                 "客户类型", "登记日期", "费用", "客户编号", "备注", "电话区号"};

// Six columns of a text of their own in every row; the others repeat or hold numbers and dates.
bool writeWorkbook(const std::string& path)
{
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "客户");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < 20; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kTitles[c], nullptr);
    char buf[128];
    for (int i = 1; i <= kRows; ++i) {
        const lxw_row_t r = lxw_row_t(i);
        auto text = [&](int c, const char* format, long value) {
            std::snprintf(buf, sizeof buf, format, value);
            worksheet_write_string(ws, r, lxw_col_t(c), buf, nullptr);
        };
        text(0, "杭州第%ld贸易有限公司", i);
        text(1, "客户%ld", i);
        worksheet_write_string(ws, r, 2, i % 2 ? "男" : "女", nullptr);
        text(3, "部门%ld", i % 50);
        worksheet_write_string(ws, r, 4, "经理", nullptr);
        worksheet_write_number(ws, r, 5, 13800000000.0 + i, nullptr);
        text(6, "0571-8%07ld", i);
        text(7, "0571-6%07ld", i);
        text(8, "文三路%ld号", i);
        worksheet_write_string(ws, r, 9, "310000", nullptr);
        worksheet_write_string(ws, r, 10, "浙江", nullptr);
        worksheet_write_string(ws, r, 11, "杭州", nullptr);
        text(12, "user%ld@example.com", i);
        text(13, "www.example%ld.com", i % 100);
        worksheet_write_string(ws, r, 14, "VIP", nullptr);
        worksheet_write_number(ws, r, 15, 45292 + i % 365, date);
        worksheet_write_number(ws, r, 16, i % 1000 + 0.5, nullptr);
        worksheet_write_number(ws, r, 17, i, nullptr);
        text(18, "备注%ld", i % 10);
        worksheet_write_string(ws, r, 19, "0571", nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Fixture {
    QTemporaryDir dir;
    QString xlsx;
    long baselineKb = 0;

    bool make()
    {
        xlsx = dir.filePath(QStringLiteral("customers.xlsx"));
        // libxlsxwriter keeps the whole sheet in memory until it closes: written in a child
        // process, so that it does not count in the reader's peak memory.
        const pid_t child = fork();
        if (child == 0)
            _exit(writeWorkbook(xlsx.toStdString()) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(xlsx));
            return false;
        }
        baselineKb = peakKilobytes();
        return true;
    }
};

Fixture* fixture()
{
    // The workbook is large: its folder goes when the run ends.
    static const bool cleanup = [] { return std::atexit([] { delete lazyFixture<Fixture>(); }) == 0; }();
    Q_UNUSED(cleanup);
    return lazyFixture<Fixture>();
}
double g_readerSeconds = 0;

void BM_ReadXlsx100kRows20Columns(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no workbook");
        return;
    }
    qint64 cells = 0;
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    for (auto _ : state) {
        Spreadsheet book;
        QString error;
        if (!SpreadsheetReader::read(f->xlsx, &book, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        cells = 0;
        for (const SpreadsheetRow& r : book.sheets.at(0).rows)
            cells += r.cells.size();
        ++runs;
    }
    g_readerSeconds = timer.elapsed() / 1000.0 / std::max(runs, 1);
    state.counters["cells"] = double(cells);
    state.counters["peak_MB"] = peakKilobytes() / 1024.0;
    state.counters["peak_growth_MB"] = (peakKilobytes() - f->baselineKb) / 1024.0;
}
BENCHMARK(BM_ReadXlsx100kRows20Columns)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same file through openpyxl in read-only mode, every value taken, in a Python process of
// its own; the time includes Python's start (a few tens of milliseconds).
const char kOpenpyxl[] = "import sys, openpyxl\n"
                         "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                         "n = 0\n"
                         "for ws in wb.worksheets:\n"
                         "    for row in ws.iter_rows(values_only=True):\n"
                         "        for v in row:\n"
                         "            if v is not None:\n"
                         "                n += 1\n"
                         "print(n)\n";

void BM_OpenpyxlReadOnlySameFile(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no workbook");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kOpenpyxl), f->xlsx});
        if (!python.waitForFinished(-1) || python.exitCode() != 0) {
            state.SkipWithError(python.readAllStandardError().constData());
            return;
        }
        seconds = timer.elapsed() / 1000.0;
        state.SetIterationTime(seconds);
        state.counters["cells"] = python.readAllStandardOutput().trimmed().toDouble();
    }
    if (g_readerSeconds > 0)
        state.counters["times_our_reader"] = seconds / g_readerSeconds;
}

// Registered only where openpyxl is installed; elsewhere the run says so and goes on.
const bool g_openpyxlRegistered = [] {
    if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "python3-openpyxl is not installed: the openpyxl side of the comparison is skipped\n");
        return false;
    }
    benchmark::RegisterBenchmark("BM_OpenpyxlReadOnlySameFile", BM_OpenpyxlReadOnlySameFile)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
    return true;
}();

// The whole import with both duplicate rules on (mode 3): the file read, the sheet loaded and
// mapped by its titles, every value checked, the repeats in the file looked for, and the 100 000
// customers written in one transaction, each after its two look-ups, into a database that starts
// empty.
void BM_ImportMode3_100kCustomers(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no workbook");
        return;
    }
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        if (!makeBenchProgramFolder(folder, {})) {
            state.SkipWithError("no program folder");
            return;
        }
        auto dm = std::make_unique<TDM_ADOConn>(folder.path() + QLatin1Char('/'));
        if (!dm->DataModuleCreate()) {
            state.SkipWithError("no database");
            return;
        }
        QSqlQuery(dm->ADOConn()).exec(QStringLiteral("insert into S_ClassType (ClassId, nodeName) values (1, '导入')"));
        state.ResumeTiming();

        Spreadsheet book;
        QString error;
        ImportSheet sheet;
        if (!SpreadsheetReader::read(f->xlsx, &book, &error) || sheet.load(book.sheets.at(0), &error) != ImportSheet::Load::Loaded) {
            state.SkipWithError("not loaded");
            return;
        }
        QVector<ImportField> fields = ImportMapping::fields(dm->ADOConn());
        ImportMapping::mapByTitles(&fields, sheet.titles());
        const QVector<ImportField> used = ImportMapping::used(fields);
        const CustomerImport import(dm->ADOConn(), ImportRules(LocaleFormats::shortDateFormat(), LocaleFormats::timeFormat()));
        int empty = 0;
        if (!import.validate(&sheet, used, &empty).isEmpty()) {
            state.SkipWithError("values refused");
            return;
        }
        sheet.remove(CustomerImport::repeatedMobiles(sheet, sheet.column(QStringLiteral("手机号码"))));
        const CustomerImport::Result result = import.run(sheet, used, 1, CustomerImport::Both, [](int, int) { return true; });
        if (!result.error.isEmpty()) {
            state.SkipWithError(qPrintable(result.error));
            return;
        }
        imported = result.imported;
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
    state.counters["customers"] = imported;
}
BENCHMARK(BM_ImportMode3_100kCustomers)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
