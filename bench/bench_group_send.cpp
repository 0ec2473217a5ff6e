// Group send on a large program folder: 100 000 customers, 50 000 of them in one directory, a
// sent log of 40 000 rows (a quarter of them within the last day) and 2 000 queued messages. The
// benchmarks state the candidate query alone (that directory, and every directory) and the whole
// user action the goal is set for: choosing the directory, staging all of it with ">>" and
// confirming a personalised text with points ("stage_and_confirm_ms", goal under 2 000 ms).
#include "customers/DirectoryDropDown.h"
#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "sms/GroupSendStore.h"
#include "sms/RecipientRows.h"
#include "sms/TFGroupSend.h"
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
constexpr int kCustomers = 100000;
constexpr int kInBigDirectory = 50000;
constexpr int kDirectories = 100;
constexpr int kLogged = 40000;
constexpr int kQueued = 2000;
// One fixed moment for the log's times and for the clock the form reads. With the real time, rows
// written as an hour old would drift out of the last day and the number of candidates would depend
// on the date of the run.
const QDateTime kNow(QDate(2024, 6, 15), QTime(10, 0));

struct Fixture : BenchFolder {
    qint64 big = 0;

    bool make()
    {
        if (!open())
            return false;
        dm->setRightByUserID(QStringLiteral("1"));
        QSqlDatabase db = dm->ADOConn();
        db.transaction();
        // No children, so the list holds just the 100 top-level directories: all[0] is the big
        // one, and the other 99 share the remaining customers, about 505 each.
        const QVector<qint64> all = addDirectories(kDirectories, 0);
        big = all[0];
        const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡"};
        const char* given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "涛", "明"};
        const char* positions[] = {"经理", "", "采购", "财务", "", "技术总监"};
        QSqlQuery customers(db);
        customers.prepare("insert into S_CustomInfo (nodeId, CustomName, CustomSex, mobileNo, MobileType, "
                          "CustomPosition, MyField10, NowPoint, CustomCompany, ContactTel, curDate) "
                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The fixed seed gives the same customers on every run, so results can be compared. A
        // further draw from it would shift all the values drawn after it.
        QRandomGenerator random(20240615);
        for (int i = 0; i < kCustomers; ++i) {
            // The 1 + keeps these customers out of all[0]. Customer 50 000 gives 50000 % 99 = 5
            // and goes to all[6].
            customers.addBindValue(i < kInBigDirectory ? big : all[1 + i % (kDirectories - 1)]);
            customers.addBindValue(QString::fromUtf8(surnames[random.bounded(15)]) + QString::fromUtf8(given[random.bounded(15)])
                                   + QString::fromUtf8(given[random.bounded(15)]));
            customers.addBindValue(random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"));
            // Outside the big directory one customer in fifty has two numbers.
            QString mobile = QStringLiteral("13%1").arg(100000000 + i);
            // Customer 50 000 gets "13100050000,15800050000". The big directory has none of these,
            // so there one customer stands for one number.
            if (i >= kInBigDirectory && i % 50 == 0)
                mobile += QStringLiteral(",15%1").arg(800000000 + i);
            customers.addBindValue(mobile);
            customers.addBindValue(random.bounded(3) ? QStringLiteral("移动") : QStringLiteral("联通"));
            // Two of the six positions are empty, so about a third of the customers have none, a
            // case the form of address with surname and position meets in the staging benchmark.
            customers.addBindValue(QString::fromUtf8(positions[random.bounded(6)]));
            customers.addBindValue(i % 20 == 0 ? QStringLiteral("老朋友") : QString());
            customers.addBindValue(double(random.bounded(100000)) / 100.0);
            customers.addBindValue(QStringLiteral("第%1贸易有限公司").arg(i % 997));
            customers.addBindValue(QStringLiteral("0571-8%1").arg(1000000 + i));
            customers.addBindValue(QDate(2020, 1, 1).addDays(int(random.bounded(1600))).toString("yyyy-MM-dd")
                                   + QStringLiteral(" 00:00:00"));
            if (!customers.exec()) {
                std::fprintf(stderr, "insert failed\n");
                return false;
            }
        }
        // The log: the big directory's customers were written to days ago (they are candidates);
        // a quarter of the rest within the last day (they are not).
        QSqlQuery log(db);
        log.prepare("insert into S_SmsLog (isOk, SmsInfo, MobileNo, curTime) values ('是', '您好', ?, ?)");
        for (int i = 0; i < kLogged; ++i) {
            // The first 20 000 rows go to the even customers 0 to 39 998, inside the big
            // directory; the rest to the even customers 50 000 to 89 998, outside it. Row 20 000
            // gives 50 000, row 39 999 gives 89 998.
            const int customer = i < kLogged / 2 ? i * 2 : kInBigDirectory + (i - kLogged / 2) * 2;
            // Every second row of the second half, 10 000 rows in all. None belongs to the big
            // directory, so a message of the last day excludes nobody there.
            const bool recent = i >= kLogged / 2 && i % 2 == 0;
            log.addBindValue(QStringLiteral("13%1").arg(100000000 + customer));
            // Recent rows lie 1 to 19 hours back, since i is even for them, and so stay inside 24
            // hours; the others lie 2 to 6 days back. Row 20 000 is written as 2024-06-15 09:00,
            // row 1 as three days before kNow.
            log.addBindValue(sqlDateTime(kNow.addSecs(recent ? -3600 * qint64(1 + i % 20) : -86400 * qint64(2 + i % 5))));
            log.exec();
        }
        QSqlQuery queue(db);
        queue.prepare("insert into Ready_sms (SmsInfo, MobileNo, whoSend) values ('早些的', ?, '默认')");
        for (int i = 0; i < kQueued; ++i) {
            // Takes customers 50 001, 50 004 and so on to 55 998, all outside the big directory,
            // so messages already waiting do not touch the numbers that are staged from it.
            queue.addBindValue(QStringLiteral("13%1").arg(100000000 + kInBigDirectory + 1 + i * 3));
            queue.exec();
        }
        return db.commit();
    }

    // Puts the queue back to the fixture's own messages. It counts on those having the keys 1 to
    // kQueued, as the first rows written to the table, so that every higher key was added by a
    // benchmark. The staging table is emptied completely.
    void restore()
    {
        QSqlQuery q(dm->ADOConn());
        q.exec(QStringLiteral("delete from Ready_sms where readySmsId > %1").arg(kQueued));
        q.exec("delete from Temp_Ready_sms");
    }
};

Fixture* fixture() { return lazyFixture<Fixture>(); }

// Declares f in the calling function and returns from it, so it has to stand at the top level of a
// void function that has a variable named state.
#define NEED_FIXTURE()                     \
    Fixture* f = fixture();                \
    if (!f) {                              \
        state.SkipWithError("no fixture"); \
        return;                            \
    }

// Emits the tree's signal itself in place of a mouse click, so the choice takes the same path
// through the form. The popup is opened first, as it would be by hand, and its cost belongs to the
// measured choice.
void chooseDirectory(TFGroupSend* form, qint64 id)
{
    auto* dropDown = form->findChild<DirectoryDropDown*>("DBLTV_cat");
    dropDown->showPopup();
    emit dropDown->treeView()->itemClicked(dropDown->treeView()->itemOf(id), 0);
}

int rowsOf(TFGroupSend* form, const char* grid) { return form->findChild<QTableView*>(grid)->model()->rowCount(); }

// The candidate query and the list it fills, as the form reads it.
void candidateQuery(benchmark::State& state, bool oneDirectory)
{
    NEED_FIXTURE();
    Clock::setFixed(kNow);
    CandidateQuery query;
    // Left empty, the list of directories sets no limit; that is how the second benchmark asks for
    // every directory.
    if (oneDirectory)
        query.directories = {f->big};
    query.now = kNow;
    QVariantList values;
    // Built once outside the loop, so only running the query and loading its rows is timed. The
    // call also fills values, which has to go to load together with this text.
    const QString sql = GroupSendStore::candidateSql(query, &values);
    RecipientRows rows({{QStringLiteral("姓名"), GroupSendStore::C_CustomName}});
    for (auto _ : state) {
        QString error;
        if (!rows.load(f->dm->ADOConn(), sql, values, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["rows"] = rows.rowCount();
    Clock::reset();
}

void BM_CandidateQuery_50000Directory(benchmark::State& state) { candidateQuery(state, true); }
void BM_CandidateQuery_EveryDirectory100000(benchmark::State& state) { candidateQuery(state, false); }

void BM_StageAndConfirm_50000Personalised(benchmark::State& state)
{
    NEED_FIXTURE();
    Clock::setFixed(kNow);
    double total = 0, query = 0, stage = 0, confirm = 0;
    int queued = 0, n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the same 2 000 queued messages; otherwise the queue would grow
        // with every confirmed send and later passes would measure a larger table.
        f->restore();
        auto* form = new TFGroupSend;
        // The form has to be visible, or the repaint calls below would draw nothing and the times
        // would leave out the painting.
        form->show();
        form->findChild<QComboBox*>("cxCB_head")->setCurrentIndex(4);   // 姓+职务
        form->findChild<QPlainTextEdit*>("M_sms")->setPlainText("?%?您好！您的积分为[积分]，本月兑换礼品八折。");
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        chooseDirectory(form, f->big);
        // One clock runs through the whole action and is only read between the steps, so the parts
        // add up to the total. Readings of 400, 700 and 1500 ms give 400 for the query, 300 for
        // staging, 800 for confirming and 1500 in all.
        const qint64 afterQuery = clock.nsecsElapsed();
        form->findChild<QPushButton*>("B_selectAll")->click();
        // repaint() draws at once, whereas update() would leave the drawing to the event loop,
        // after the clock has been read.
        form->findChild<QTableView*>("DBGE_wait")->viewport()->repaint();
        const qint64 afterStage = clock.nsecsElapsed();
        MessageBox::setNextAnswer(QMessageBox::Yes);   // 继续添加吗？
        form->findChild<QPushButton*>("BB_Save")->click();
        form->findChild<QTableView*>("DBGE_wait")->viewport()->repaint();
        const qint64 end = clock.nsecsElapsed();

        state.PauseTiming();
        query += double(afterQuery) / 1e6;
        stage += double(afterStage - afterQuery) / 1e6;
        confirm += double(end - afterStage) / 1e6;
        total += double(end) / 1e6;
        ++n;
        QSqlQuery q(f->dm->ADOConn());
        // Keys above kQueued are this pass's messages, by the same rule that restore() uses. A
        // failed query gives -1, and the counter keeps the figure of the last pass.
        q.exec(QStringLiteral("select count(*) from Ready_sms where readySmsId > %1").arg(kQueued));
        queued = q.next() ? q.value(0).toInt() : -1;
        const QStringList shown = MessageBox::takeShownTexts();
        // Exactly one message is expected from the whole action. With more or fewer the shown
        // texts themselves become the error, which tells what the form objected to.
        if (shown.size() != 1)
            state.SkipWithError(qPrintable(shown.join(" | ")));
        delete form;
        state.ResumeTiming();
    }
    state.counters["query_ms"] = query / n;
    state.counters["stage_ms"] = stage / n;
    state.counters["confirm_ms"] = confirm / n;
    state.counters["stage_and_confirm_ms"] = total / n;
    state.counters["queued"] = queued;
    // The fixture is shared, so the queue is left as it was found for a benchmark that runs later.
    f->restore();
    Clock::reset();
}
} // namespace

// The query changes nothing and needs no setting up between passes, so a minimum time of two
// seconds can decide the number of passes; the staging benchmark rebuilds its form each time and
// has a fixed count.
BENCHMARK(BM_CandidateQuery_50000Directory)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CandidateQuery_EveryDirectory100000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StageAndConfirm_50000Personalised)->Unit(benchmark::kMillisecond)->Iterations(5);
