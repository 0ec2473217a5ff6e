// The number-list send and the sent log on a program folder of their own. The number list of
// 10 000 numbers is queued as the user does it (the list typed, 确定) in one transaction, beside
// one autocommitted insert per number, the way the older versions queued them
// ("queue_ms", "autocommit_ms", "autocommit_over_queue"). "清除全部" of a log of 100 000 rows is
// one statement over the result's conditions (with the list read again), beside the same rows
// deleted one by one in one transaction ("clear_ms", "row_by_row_ms", "row_by_row_over_clear").
#include "data/SqlTransaction.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/TFLogQry.h"
#include "sms/TFTxtSms.h"
#include "support/BenchFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {
// The check after each send compares the rows in Ready_sms with this constant, so a change here
// changes the list and the check together.
constexpr int kNumbers = 10000;
constexpr int kLogRows = 100000;

// Pads i to eight digits behind 139, so 0 gives 13900000000 and 9999 gives 13900009999. The
// numbers are distinct, which lets the caller expect exactly kNumbers rows in the queue.
QStringList numbers()
{
    QStringList out;
    out.reserve(kNumbers);
    for (int i = 0; i < kNumbers; ++i)
        out << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

// Gives -1 when the query fails, so that a failed count cannot pass for the empty table that the
// clear benchmark looks for. The table name is put into the text because SQL cannot bind an
// identifier.
int count(QSqlDatabase db, const char* table)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) && q.next() ? q.value(0).toInt() : -1;
}

// Adds to whatever the table holds, so callers need it empty first. The one transaction spares a
// commit per row; the clear benchmark fills the log twice in each pass.
void fillLog(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery q(db);
    // Prepared once and bound by position: the five values below must keep the order isOk,
    // SmsInfo, MobileNo, CustomName, curTime. The other columns are literals, the same in every
    // row.
    q.prepare(QStringLiteral("INSERT INTO S_SmsLog (isOk, OperateTime, SmsInfo, MobileNo, nodeName, CustomName, MobileType, "
                             "mobileSend, curTime) VALUES (?, 5, ?, ?, '客户', ?, '移动', '默认', ?)"));
    for (int i = 0; i < kLogRows; ++i) {
        q.addBindValue(i % 7 == 0 ? QStringLiteral("否") : QStringLiteral("是"));
        q.addBindValue(QStringLiteral("尊敬的客户您好，本店周末全场八折，欢迎光临！%1").arg(i));
        q.addBindValue(QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("客户%1").arg(i));
        // The day stays within 01 to 28 and the minute within 00 to 59, so each text is a real
        // time. Row 100 gives 100 % 28 = 16 and 100 % 60 = 40, hence 2024-05-17 10:40:00.
        q.addBindValue(QStringLiteral("2024-05-%1 10:%2:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
        q.exec();
    }
    db.commit();
}

void BM_NumberList_10000_Queue(benchmark::State& state)
{
    BenchFolder folder;
    if (!folder.open()) {
        state.SkipWithError("no program folder");
        return;
    }
    QSqlDatabase db = folder.dm->ADOConn();
    const QStringList list = numbers();
    const QString text = list.join(QLatin1Char('\n'));
    double queued = 0, autocommit = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Drops the autocommitted rows of the pass before; with them left in, the check below
        // would count 20 000 rows and stop the benchmark.
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM Ready_sms"));
        auto* form = new TFTxtSms;
        form->findChild<QPlainTextEdit*>("M_mobileNoList")->setPlainText(text);
        form->findChild<QPlainTextEdit*>("M_sms")->setPlainText(QStringLiteral("您好，本店周末全场八折。"));
        // Handles the events that filling the form has posted, so that they do not fall into the
        // timed click.
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        form->findChild<QPushButton*>("BB_Save")->click();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        delete form;
        // A pass counts only if every number reached the table and exactly this one message was
        // shown; a quick refusal would otherwise look like a fast send.
        if (count(db, "Ready_sms") != kNumbers || MessageBox::takeShownTexts() != QStringList{"短信添加到待发送列表完成。"}) {
            state.SkipWithError("the list was not queued");
            return;
        }
        // The same rows, one autocommitted insert each.
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM Ready_sms"));
        // Restarted after the form is gone and the table is empty, so neither is charged to the
        // inserts; preparing the statement is.
        clock.restart();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Ready_sms (SmsInfo, MobileNo) VALUES (?, ?)"));
        for (const QString& number : list) {
            q.addBindValue(QStringLiteral("您好，本店周末全场八折。"));
            q.addBindValue(number);
            q.exec();
        }
        autocommit += double(clock.nsecsElapsed()) / 1e6;
        queued += ms;
        // Counted once both halves are done, so the two means below cover the same passes.
        ++n;
        state.ResumeTiming();
    }
    state.counters["queue_ms"] = queued / n;
    state.counters["autocommit_ms"] = autocommit / n;
    // A ratio of the totals equals the ratio of the means, since n cancels out: 9000 ms over 300
    // ms is 30, whatever the number of passes.
    state.counters["autocommit_over_queue"] = autocommit / queued;
}

void BM_ClearAll_100000LogRows(benchmark::State& state)
{
    BenchFolder folder;
    if (!folder.open()) {
        state.SkipWithError("no program folder");
        return;
    }
    QSqlDatabase db = folder.dm->ADOConn();
    double clear = 0, rowByRow = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM S_SmsLog"));
        fillLog(db);
        // Made after the log is filled, so that whatever the window reads as it opens comes from
        // the full table.
        auto* log = new TFLogQry;
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // The answer has to be set before the click: click() runs the button's handler before it
        // returns, and the question comes up inside it.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        log->findChild<QPushButton*>("BB_clear")->click();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        delete log;
        MessageBox::takeShownTexts();
        if (count(db, "S_SmsLog") != 0) {
            state.SkipWithError("the log was not cleared");
            return;
        }
        // The same rows deleted one by one, as a batch of selected rows is written.
        fillLog(db);
        // The keys are read after the second fill, because the rows of the first are gone, and
        // before the clock restarts, so that reading them is not timed. Each key sits in a list of
        // its own: the values for one run of the statement.
        QVector<QVariantList> ids;
        QSqlQuery all(db);
        all.exec(QStringLiteral("SELECT SmsLogID FROM S_SmsLog"));
        while (all.next())
            ids << QVariantList{all.value(0)};
        clock.restart();
        SqlTransaction::runEach(db, QStringLiteral("DELETE FROM S_SmsLog WHERE SmsLogID = ?"), ids);
        rowByRow += double(clock.nsecsElapsed()) / 1e6;
        clear += ms;
        ++n;
        state.ResumeTiming();
    }
    state.counters["clear_ms"] = clear / n;
    state.counters["row_by_row_ms"] = rowByRow / n;
    state.counters["row_by_row_over_clear"] = rowByRow / clear;
}
} // namespace

// With the count fixed the benchmark library does not work out its own from the timed part, which
// would repeat the far longer untimed work of each pass as well.
BENCHMARK(BM_NumberList_10000_Queue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClearAll_100000LogRows)->Unit(benchmark::kMillisecond)->Iterations(3);
