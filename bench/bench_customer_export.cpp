// The workbook export of the customer query window on 100 000 customers with all 44 columns of
// the grid filled: the grid as shown written to .xlsx by the program ("xlsx_ms"), and, in the
// same run on the same cells, python3-openpyxl in write-only mode ("openpyxl_ms"); "speedup" is
// how many times faster the program is. Also the .csv export of the same grid.
#include "customers/CustomerGrid.h"
#include "customers/CustomerGridTable.h"
#include "customers/CustomerListModel.h"
#include "platform/TableFileWriter.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Row count of both exports. The fixture refuses to start unless the grid's list holds exactly
// this many rows, and the benchmarks' names repeat the number, so they change together.
constexpr int kCustomers = 100000;

// Shared by both benchmarks through lazyFixture(), so the database is filled once and both formats
// export the same grid.
struct Fixture : BenchFolder {
    CustomerGrid* grid = nullptr;

    bool make()
    {
        if (!open())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        // One transaction holds all the inserts; otherwise each of the 100 000 rows would be
        // committed by itself and the set-up would take far longer.
        db.transaction();
        // 10 top-level directories with 9 children each give 100 ids, which the customers take in
        // turn.
        const QVector<qint64> dirs = addDirectories(10, 9);
        QStringList fields;
        // NodeName is left out of the insert because the list gets the directory names separately,
        // through setDirectoryNames() below.
        for (int c = 1; c < CustomerColumns::count; ++c)
            if (CustomerColumns::at(c).field != QLatin1String("NodeName"))
                fields << CustomerColumns::at(c).field;
        QSqlQuery q(db);
        // The placeholders are built from the same list as the column names: two fields A and B
        // give "(nodeId, A, B) values (?, ?, ?)". Values are bound by position, so the loop below
        // must bind nodeId first and then exactly one value per field, in the order of the list.
        q.prepare(QStringLiteral("insert into S_CustomInfo (nodeId, %1) values (?%2)")
                      .arg(fields.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(fields.size())));
        const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
        const char* cities[] = {"杭州", "宁波", "南京", "苏州", "上海", "北京", "广州", "深圳", "成都", "武汉"};
        // A fixed seed gives the same cells in every run, so times and file sizes can be compared
        // between runs.
        QRandomGenerator random(20240615);
        for (int i = 0; i < kCustomers; ++i) {
            q.addBindValue(dirs[i % dirs.size()]);
            // The offset runs from 0 to 1599 days, so the base day lies between 2020-01-01 and
            // 2024-05-18; a date column adds up to 89 days more.
            const QDate day = QDate(2020, 1, 1).addDays(int(random.bounded(1600)));
            for (const QString& f : std::as_const(fields)) {
                const int kind = int(CustomerColumns::at(CustomerColumns::ofField(f)).kind);
                // The column's kind is asked before its name, so the branches by name see just the
                // columns that are neither dates nor numbers. About half the dates carry a time of
                // day and the rest midnight. The last branch gives any other column a short text,
                // so that the export has no unfilled text columns except where the memo is left
                // out for one customer in three.
                if (kind == int(CustomerColumn::Kind::Date))
                    q.addBindValue(day.addDays(int(random.bounded(90))).toString("yyyy-MM-dd")
                                   + (random.bounded(2) ? QStringLiteral(" 10:30:00") : QStringLiteral(" 00:00:00")));
                else if (kind == int(CustomerColumn::Kind::Number))
                    q.addBindValue(int(random.bounded(600)));
                else if (f == QLatin1String("MyDbField3"))
                    q.addBindValue(QStringLiteral("\"%1\",").arg(dirs[(i / 7) % dirs.size()]));
                else if (f == QLatin1String("CustomName"))
                    q.addBindValue(QString::fromUtf8(surnames[i % 10]) + QStringLiteral("客户%1").arg(i));
                else if (f == QLatin1String("mobileNo"))
                    q.addBindValue(QStringLiteral("13%1").arg(100000000 + i));
                else if (f == QLatin1String("PersonId"))
                    q.addBindValue(QStringLiteral("4403011990%1").arg(10000000 + i));
                else if (f == QLatin1String("ContactTel"))
                    q.addBindValue(QStringLiteral("0571-8%1").arg(1000000 + i));
                else if (f == QLatin1String("CustomCity"))
                    q.addBindValue(QString::fromUtf8(cities[i % 10]));
                else if (f == QLatin1String("CustomMemo"))
                    q.addBindValue(i % 3 ? QStringLiteral("老客户介绍，需要定期回访，上次报价%1元").arg(i % 1000) : QString());
                else if (f == QLatin1String("CustomAge") || f == QLatin1String("CustomSex"))
                    q.addBindValue(f == QLatin1String("CustomSex") ? (i % 2 ? "男" : "女") : QString::number(20 + i % 50));
                else
                    q.addBindValue(QString::fromUtf8(cities[(i + f.size()) % 10]) + QStringLiteral("%1%2").arg(f.left(4)).arg(i % 997));
            }
            if (!q.exec()) {
                std::fprintf(stderr, "insert failed\n");
                return false;
            }
        }
        if (!db.commit())
            return false;
        grid = new CustomerGrid(CustomerGrid::Owner::QueryWindow);
        // The customers' rows hold directory ids; this map gives the list the name for each id and
        // is handed over before the list opens.
        QHash<qint64, QString> names;
        QSqlQuery d(db);
        d.exec("select ClassId, nodeName from S_ClassType");
        while (d.next())
            names.insert(d.value(0).toLongLong(), d.value(1).toString());
        grid->list()->setDirectoryNames(names);
        // open() alone need not bring in the whole result, so fetchAll() follows. The row count is
        // compared so that a partly loaded grid fails the fixture instead of giving a flattering
        // time.
        return grid->list()->open(db, {}) && grid->list()->fetchAll() && grid->list()->rowCount() == kCustomers;
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

QString escaped(QString s)
{
    // Backslashes are doubled first; done later, that step would also double the ones put in for
    // tabs and line ends. CR LF goes before LF, so a Windows line end becomes one \n mark and
    // leaves no CR behind. After this a text holds no raw tab or line feed, which the cell file
    // uses as separators.
    return s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// The cells the program writes, for the yardstick to write the same.
bool dumpCells(const TableSource& table, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // One line per row, cells parted by tabs, each starting with a letter for its kind: k for text
    // kept as text, n number, d date, t date with time, s other text. The values 5, nothing and
    // "x" give "n5", an empty place and "sx".
    QByteArray chunk;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c > 0)
                chunk += '\t';
            // These columns are taken through text() and never through value(), so digits in them
            // are not turned into a number.
            if (table.keepsText(c)) {
                const QString t = table.text(r, c);
                if (!t.isEmpty())
                    chunk += 'k' + escaped(t).toUtf8();
                continue;
            }
            const QVariant v = table.value(r, c);
            // A variant without a type is an empty cell and writes nothing, but the tab before it
            // still holds its place. An empty string in the last branch does leave its letter s.
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Double:
                chunk += 'n' + v.toString().toUtf8();
                break;
            case QMetaType::QDate:
                chunk += 'd' + v.toDate().toString("yyyy-MM-dd").toUtf8();
                break;
            case QMetaType::QDateTime:
                chunk += 't' + v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
                break;
            default:
                chunk += 's' + escaped(v.toString()).toUtf8();
            }
        }
        chunk += '\n';
        // Checked after whole rows, so the buffer passes 1 MiB by at most about one row before it
        // is written; what is left goes out after the loop.
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    out.write(chunk);
    return out.error() == QFile::NoError;
}

QString debianPython()
{
    // The system's own interpreter comes first because the distribution's openpyxl package is
    // installed for it; another python3 found earlier on the PATH may not have the module.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

void BM_ExportXlsx100000CustomersBy44Columns(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    // The same table object feeds the writer and dumpCells(), which is what makes the two sides
    // comparable.
    const CustomerGridTable table(f->grid, CustomerGridTable::Columns::AsShown);
    const QString ours = f->dir.filePath(QStringLiteral("ours.xlsx"));
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // The clock covers the write alone. SetIterationTime() expects seconds, hence the division
        // of the nanoseconds by 1e9.
        QElapsedTimer clock;
        clock.start();
        QString error;
        if (TableFileWriter::write(ours, TableFileWriter::Format::Xlsx, table, {}, &error)
            != TableFileWriter::Result::Written) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        total += seconds;
        ++n;
    }
    // The yardstick on the same cells, once.
    const QString cells = f->dir.filePath(QStringLiteral("cells.tsv"));
    if (!dumpCells(table, cells)) {
        state.SkipWithError("cells not written");
        return;
    }
    QProcess python;
    // The script gets the cell file and the path of the workbook it is to write.
    python.start(debianPython(), {QStringLiteral(MOCHEL_SOURCE_DIR "/bench/openpyxl_write.py"), cells,
                                  f->dir.filePath(QStringLiteral("openpyxl.xlsx"))});
    // -1 switches off QProcess's default limit of 30 seconds, which a slow run could pass. A
    // Python that cannot be started also ends here.
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        state.SkipWithError(("openpyxl: " + python.readAllStandardError()).constData());
        return;
    }
    // The script's output is read as one number in seconds, so its own figure is used and not the
    // life of the process.
    const double theirs = python.readAllStandardOutput().trimmed().toDouble();
    // The mean of our runs stands against a single run of the yardstick: 0.5 s here and 10 s there
    // would give a speedup of 20.
    const double mine = total / n;
    state.counters["rows"] = table.rowCount();
    state.counters["columns"] = table.columnCount();
    state.counters["xlsx_ms"] = mine * 1000;
    state.counters["openpyxl_ms"] = theirs * 1000;
    state.counters["speedup"] = theirs / mine;
    state.counters["xlsx_MB"] = double(QFileInfo(ours).size()) / 1e6;
}
// The fixed iteration count also keeps the library from calling the function again to find a
// suitable count, which would repeat the Python run each time.
BENCHMARK(BM_ExportXlsx100000CustomersBy44Columns)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ExportCsv100000CustomersBy44Columns(benchmark::State& state)
{
    Fixture* f = fixture();
    if (!f) {
        state.SkipWithError("no fixture");
        return;
    }
    const CustomerGridTable table(f->grid, CustomerGridTable::Columns::AsShown);
    const QString path = f->dir.filePath(QStringLiteral("ours.csv"));
    // The library's own timer is enough here, as the loop does nothing but write; each pass writes
    // to the same path.
    for (auto _ : state)
        if (TableFileWriter::write(path, TableFileWriter::Format::Csv, table, {}) != TableFileWriter::Result::Written) {
            state.SkipWithError("not written");
            return;
        }
    state.counters["csv_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ExportCsv100000CustomersBy44Columns)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
