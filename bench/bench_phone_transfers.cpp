// The phone transfers at size: 10 000 contacts downloaded from a phone app on loopback and
// imported into a database of 100 000 customers (a tenth of them already customers), and 10 000
// messages downloaded twice (all new, then all duplicates), from a phone app on loopback that
// answers at once.
#include "support/BenchFolder.h"
#include "support/LazyFixture.h"
#include "support/LoopbackPhone.h"
#include "phonelink/PhoneTcpSession.h"
#include "sms/DownloadedRecordFile.h"
#include "sms/PhoneBookImport.h"
#include "sms/PhoneRecords.h"
#include "sms/PhoneTransfer.h"
#include "sms/ReceivedSmsImport.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {
constexpr int kCustomers = 100000;
constexpr int kContacts = 10000;
constexpr int kMessages = 10000;

// Database, phone and ready-encoded records for both benchmarks. Encoding happens in make(),
// outside the timed loops.
struct Transfers {
    BenchFolder folder;
    LoopbackPhone phone;
    // Group that receives the imported contacts. It differs from the customers' group, so deleting
    // by this id undoes an import and leaves the 100 000 customers alone.
    qint64 node = 0;
    QList<QByteArray> contacts;
    QList<QByteArray> messages;

    bool make()
    {
        if (!folder.open())
            return false;
        QSqlDatabase db = folder.dm->ADOConn();
        db.transaction();
        QSqlQuery q(db);
        q.exec("insert into S_ClassType (nodeName) values ('客户')");
        // Read before q runs the next insert, which would replace the id.
        const qint64 customers = q.lastInsertId().toLongLong();
        q.exec("insert into S_ClassType (nodeName) values ('手机联系人')");
        node = q.lastInsertId().toLongLong();
        q.prepare("insert into S_CustomInfo (nodeId, CustomName, mobileNo, ContactTel, MobileType) values (?, ?, ?, ?, '移动')");
        for (int i = 0; i < kCustomers; ++i) {
            q.bindValue(0, customers);
            q.bindValue(1, QStringLiteral("客户%1").arg(i));
            // Numbers ten apart, 13500000000 to 13500999990. The contacts and messages below
            // repeat this formula to hit customer i.
            q.bindValue(2, QString::number(13500000000LL + i * 10));
            // Landlines begin 0571-8 and the contacts' work numbers 0571-6, so no contact shares a
            // telephone with a customer.
            q.bindValue(3, QStringLiteral("0571-8%1").arg(i, 7, 10, QLatin1Char('0')));
            q.exec();
        }
        db.commit();
        // Every tenth contact's mobile is a customer's; every twentieth has no mobile.
        for (int i = 0; i < kContacts; ++i) {
            // The cases do not overlap: 500 contacts without a mobile, 1 000 with the mobile of
            // customer i, and 8 500 with a number no customer has, written with a dash, such as
            // 139-00000001.
            const QString mobile = i % 20 == 19 ? QString()
                                   : i % 10 == 0 ? QString::number(13500000000LL + i * 10)
                                                 : QStringLiteral("139-%1").arg(i, 8, 10, QLatin1Char('0'));
            // Each chained arg fills the lowest marker left, so the values must follow the order
            // %1 to %6. Days stop at 28 to be valid in every month: i = 13 gives 1980-2-14.
            contacts << QUrl::toPercentEncoding(
                QStringLiteral("<customname>联系人%1</customname><companyname>第%2贸易有限公司</companyname>"
                               "<mobileno>%3</mobileno><worktel>0571-6%4</worktel><city>杭州</city>"
                               "<birthday>1980-%5-%6</birthday><notes>手机通讯录导入</notes>")
                    .arg(i).arg(i % 300).arg(mobile).arg(i, 7, 10, QLatin1Char('0')).arg(i % 12 + 1).arg(i % 28 + 1));
        }
        for (int i = 0; i < kMessages; ++i) {
            const QString text = QStringLiteral("您好，您的订单%1已发货，请注意查收。").arg(i);
            // Every third sender is customer i with the country prefix, so i = 3 gives
            // +8613500000030; the other numbers belong to no customer.
            const QString number = i % 3 == 0 ? QStringLiteral("+86") + QString::number(13500000000LL + i * 10)
                                              : QString::number(13900000000LL + i);
            // The text travels as Base64 of its UTF-8 bytes, and percent-encoding then covers the
            // Base64 signs +, / and = too. Times are a second apart, from 8:00:00 to 10:46:39, so
            // no two messages are alike.
            messages << QUrl::toPercentEncoding(QStringLiteral("<mobileno>%1</mobileno><smsinfo>%2</smsinfo><smstime>%3</smstime>")
                                                    .arg(number, QString::fromLatin1(text.toUtf8().toBase64()),
                                                         QDateTime(QDate(2024, 5, 6), QTime(8, 0)).addSecs(i).toString("yyyy-M-d H:mm:ss")));
        }
        // Download below carries an address but no port, so the loopback phone's port has to be
        // set before the first transfer.
        PhoneTcpSession::setPort(phone.port());
        return true;
    }

    // Saves the phone's records to the file named after their kind, which records() then reads;
    // call this first, with the same kind. A failure is printed and returned as false.
    bool download(DownloadedRecordFile::Kind kind, PhoneTransfer::Downloaded* got)
    {
        PhoneTransfer::Download d;
        d.address = QStringLiteral("127.0.0.1");
        d.path = folder.dir.filePath(DownloadedRecordFile::fileName(kind));
        d.progressTitle = QStringLiteral("正在检查，请稍候......");
        PhoneTransfer::Failure failure;
        if (!PhoneTransfer::downloadRecords(nullptr, kind, d, got, &failure)) {
            std::fprintf(stderr, "%s %s\n", qPrintable(failure.code), qPrintable(failure.detail));
            return false;
        }
        return true;
    }
    QVector<QHash<QString, QString>> records(DownloadedRecordFile::Kind kind)
    {
        QVector<QHash<QString, QString>> out;
        DownloadedRecordFile::load(folder.dir.filePath(DownloadedRecordFile::fileName(kind)), kind, &out);
        return out;
    }
};

void BM_Contacts10kDownloadedAndImportedInto100kCustomers(benchmark::State& state)
{
    Transfers* t = lazyFixture<Transfers>();
    if (!t) {
        state.SkipWithError("no program folder");
        return;
    }
    // The phone fetches each record by index through this lambda, which reads t's list, so t must
    // outlive the transfers. Both benchmarks use one phone type and each sets its own records
    // before downloading.
    t->phone.setRecords(int(t->contacts.size()), [t](int i) { return t->contacts.at(i); });
    double downloadMs = 0, importMs = 0;
    PhoneBookImport::Result result;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        PhoneTransfer::Downloaded got;
        if (!t->download(DownloadedRecordFile::Contacts, &got)) {
            state.SkipWithError("download failed");
            return;
        }
        // restart() returns the time so far and starts again at zero, so the import's time begins
        // where the download's ends.
        downloadMs += clock.restart();
        // Reading the downloaded file and turning its records into contacts counts as import time.
        QVector<PhoneContact> contacts;
        for (const auto& r : t->records(DownloadedRecordFile::Contacts))
            contacts << PhoneRecords::contactOf(r);
        result = PhoneBookImport(t->folder.dm->ADOConn()).run(contacts, t->node);
        importMs += clock.elapsed();
        // Untimed clean-up: without it the next round would find this round's contacts already in
        // the table and no longer measure the same import.
        state.PauseTiming();
        QSqlQuery(t->folder.dm->ADOConn()).exec(QStringLiteral("delete from S_CustomInfo where nodeId = %1").arg(t->node));
        state.ResumeTiming();
    }
    state.counters["download_ms"] = downloadMs / double(state.iterations());
    state.counters["import_ms"] = importMs / double(state.iterations());
    // These two counts are from the last round, while the times above are averages over all
    // rounds.
    state.counters["imported"] = result.imported;
    state.counters["duplicates"] = result.duplicates;
}
BENCHMARK(BM_Contacts10kDownloadedAndImportedInto100kCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Messages10kDownloadedTwice(benchmark::State& state)
{
    Transfers* t = lazyFixture<Transfers>();
    if (!t) {
        state.SkipWithError("no program folder");
        return;
    }
    t->phone.setRecords(int(t->messages.size()), [t](int i) { return t->messages.at(i); });
    double firstMs = 0, secondMs = 0, downloadMs = 0;
    ReceivedSmsImport::Result first, second;
    // One full pass: download, read back, import. False means that the download failed or the
    // import reported an error.
    auto once = [&](ReceivedSmsImport::Result* r) {
        QElapsedTimer clock;
        clock.start();
        PhoneTransfer::Downloaded got;
        if (!t->download(DownloadedRecordFile::Messages, &got))
            return false;
        // Summed over both passes of a round, which is why the average below divides by twice the
        // iterations.
        downloadMs += clock.elapsed();
        QVector<ReceivedSmsImport::Message> messages;
        for (const auto& rec : t->records(DownloadedRecordFile::Messages))
            if (const auto m = ReceivedSmsImport::messageOf(rec))
                messages << *m;
        *r = ReceivedSmsImport(t->folder.dm->ADOConn()).run(messages);
        return r->error.isEmpty();
    };
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!once(&first)) {
            state.SkipWithError("first download failed");
            return;
        }
        // Covers the whole first pass, download included, so download_ms is a part of first_ms and
        // second_ms, not an addition to them.
        firstMs += clock.restart();
        // Runs while the first pass's messages are still stored, so the same 10 000 records now
        // meet their own copies.
        if (!once(&second)) {
            state.SkipWithError("second download failed");
            return;
        }
        secondMs += clock.elapsed();
        // Empties the table outside the timing, so that the next round's first pass again finds
        // every message new.
        state.PauseTiming();
        QSqlQuery(t->folder.dm->ADOConn()).exec(QStringLiteral("delete from Receive_sms"));
        state.ResumeTiming();
    }
    state.counters["download_ms"] = downloadMs / double(2 * state.iterations());
    state.counters["first_ms"] = firstMs / double(state.iterations());
    state.counters["second_ms"] = secondMs / double(state.iterations());
    state.counters["new"] = first.added;
    state.counters["duplicates_2nd"] = second.duplicates;
}
BENCHMARK(BM_Messages10kDownloadedTwice)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
