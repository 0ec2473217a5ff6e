// DoMyEvent for many birthdays, as the batch birthday tool saves them: inside its one
// transaction, a yearly reminder per customer. Every call reloads the events the views show,
// and with yearly reminders that is all of them, so calling it N times costs N reloads of up to
// N events; a caller that holds a ReminderEngine::Batch has the reload done once at its end.
// Argument 1: 0 reloads after each call, 1 defers the reload to the end of the batch.
#include "calendar/ReminderEngine.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// The template database sits in the program folder beside the benchmarks' folder.
QString templateFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/DezerAVE.emp"));
}

QSqlDatabase openCopy(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("DezerAVE.mdb"));
    QFile::remove(file);
    QFile::copy(templateFile(), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(file);
    db.open();
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    return db;
}

void BM_DoMyEventBirthdays(benchmark::State& state)
{
    const int customers = int(state.range(0));
    const bool deferred = state.range(1) != 0;
    Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ReminderEngine> engine;
        {
            QSqlDatabase db = openCopy(dir);
            engine = std::make_unique<ReminderEngine>(db);
            engine->connectStore();
            engine->alarmTimer()->stop();
        }
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("bench"));
        state.ResumeTiming();

        db.transaction();
        {
            std::unique_ptr<ReminderEngine::Batch> batch;
            if (deferred)
                batch = std::make_unique<ReminderEngine::Batch>(engine.get());
            for (int i = 0; i < customers; ++i) {
                const QDate birthday = QDate(2024, 1, 1).addDays(i % 366);
                const QDateTime begin(birthday < QDate(2024, 5, 10) ? birthday.addYears(1) : birthday, QTime(0, 1));
                if (!engine->DoMyEvent(QStringLiteral("2"), QString::number(i + 1),
                                       QStringLiteral("客户%1：生日快乐").arg(i + 1), QStringLiteral("生日快乐！"), QString(),
                                       begin, begin.addSecs(29 * 60), true, 3)) {
                    state.SkipWithError(engine->lastError().toUtf8().constData());
                    break;
                }
            }
        }
        db.commit();

        state.PauseTiming();
        engine.reset();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * customers);
    Clock::reset();
}
BENCHMARK(BM_DoMyEventBirthdays)
    ->ArgNames({"birthdays", "deferred"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);
// Reloading after each of 10 000 calls takes minutes; one run is enough to show it.
BENCHMARK(BM_DoMyEventBirthdays)
    ->ArgNames({"birthdays", "deferred"})
    ->Args({10000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace
