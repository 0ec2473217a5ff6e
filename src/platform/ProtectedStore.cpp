#include "platform/ProtectedStore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
ProtectedStore::Backend g_backend = ProtectedStore::Backend::Keychain;

// Lives until the process ends; switching the backend does not empty it.
QHash<QString, QString>& memoryStore()
{
    static QHash<QString, QString> store;
    return store;
}

const QString kUnavailable = QStringLiteral("系统密钥库不可用");

// Answers of the in-memory and the missing store still arrive later, as the key store's do.
void later(QObject* context, std::function<void()> f)
{
    // The timer is dropped if its context is destroyed first, so the callback then never runs.
    // Without a context the application object takes that place.
    QTimer::singleShot(0, context ? context : QCoreApplication::instance(), std::move(f));
}

// done is a reference to a flag that a callback sets while events are processed here, so it is
// read anew on each round. Other events run too, and code of the caller may be re-entered during
// the wait.
bool waitFor(const bool& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from using a whole core.
        if (!done)
            QThread::msleep(2);
    }
    return done;
}
} // namespace

QString ProtectedStore::serviceName() { return QStringLiteral("MOCHELDX"); }
void ProtectedStore::setBackend(Backend backend) { g_backend = backend; }
ProtectedStore::Backend ProtectedStore::backend() { return g_backend; }

void ProtectedStore::read(const QString& key, ReadDone done, QObject* context)
{
    // The callback is never called, so a blocking form waits out its full timeout.
    if (g_backend == Backend::Silent)
        return;
    if (g_backend != Backend::Keychain) {
        later(context, [key, done] {
            // The backend is looked at again when the answer is due: a switch from Memory to
            // Unavailable after the call still makes it fail.
            if (g_backend == Backend::Memory && memoryStore().contains(key))
                done(true, memoryStore().value(key), {});
            else
                done(false, {}, g_backend == Backend::Memory ? QStringLiteral("没有保存的密码") : kUnavailable);
        });
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    // The job deletes itself after finishing, so nothing here keeps or frees it.
    job->setAutoDelete(true);
    job->setKey(key);
    QPointer<QObject> guard(context);
    // A null guard alone could mean either that no context was given or that it has been
    // destroyed. Only the second must suppress the callback, hence the separate flag.
    const bool hasContext = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done, guard, hasContext](QKeychain::Job*) {
        if (hasContext && !guard)
            return;
        if (job->error() == QKeychain::NoError)
            done(true, job->textData(), {});
        else
            done(false, {}, job->errorString());
    });
    job->start();
}

void ProtectedStore::write(const QString& key, const QString& value, WriteDone done, QObject* context)
{
    if (g_backend == Backend::Silent)
        return;
    if (g_backend != Backend::Keychain) {
        later(context, [key, value, done] {
            if (g_backend == Backend::Memory) {
                memoryStore().insert(key, value);
                done(true, {});
            } else {
                done(false, kUnavailable);
            }
        });
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setAutoDelete(true);
    // Without a key store the job must fail rather than save the secret as plain text.
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done, guard, hasContext](QKeychain::Job*) {
        if (hasContext && !guard)
            return;
        done(job->error() == QKeychain::NoError, job->error() == QKeychain::NoError ? QString() : job->errorString());
    });
    job->start();
}

void ProtectedStore::remove(const QString& key, WriteDone done, QObject* context)
{
    if (g_backend == Backend::Silent)
        return;
    if (g_backend != Backend::Keychain) {
        later(context, [key, done] {
            if (g_backend == Backend::Memory) {
                // Removing a missing key succeeds here too, in line with the key store branch
                // below.
                memoryStore().remove(key);
                done(true, {});
            } else {
                done(false, kUnavailable);
            }
        });
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setAutoDelete(true);
    job->setKey(key);
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    QObject::connect(job, &QKeychain::Job::finished, job, [job, done, guard, hasContext](QKeychain::Job*) {
        if (hasContext && !guard)
            return;
        // A secret that was never there is removed as well as it can be.
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        done(ok, ok ? QString() : job->errorString());
    });
    job->start();
}

bool ProtectedStore::readNow(const QString& key, QString* value, QString* error, int timeoutMs)
{
    // Flag and result are shared with the callback because an answer may come after the timeout,
    // when this function has returned. Locals captured by reference would then be gone.
    auto finished = std::make_shared<bool>(false);
    auto result = std::make_shared<std::tuple<bool, QString, QString>>(false, QString(), kUnavailable);
    read(key, [finished, result](bool ok, const QString& v, const QString& e) {
        *result = {ok, v, e};
        *finished = true;
    });
    if (!waitFor(*finished, timeoutMs)) {
        if (error)
            *error = kUnavailable;
        return false;
    }
    // Once an answer has come, *value is overwritten even on failure, with an empty string. After
    // a timeout it keeps what it held.
    if (value)
        *value = std::get<1>(*result);
    if (error)
        *error = std::get<2>(*result);
    return std::get<0>(*result);
}

bool ProtectedStore::writeNow(const QString& key, const QString& value, QString* error, int timeoutMs)
{
    auto finished = std::make_shared<bool>(false);
    auto result = std::make_shared<std::pair<bool, QString>>(false, kUnavailable);
    write(key, value, [finished, result](bool ok, const QString& e) {
        *result = {ok, e};
        *finished = true;
    });
    // A timeout does not withdraw the request: the value may still be stored after false was
    // returned.
    if (!waitFor(*finished, timeoutMs)) {
        if (error)
            *error = kUnavailable;
        return false;
    }
    if (error)
        *error = result->second;
    return result->first;
}

bool ProtectedStore::removeNow(const QString& key, QString* error, int timeoutMs)
{
    auto finished = std::make_shared<bool>(false);
    auto result = std::make_shared<std::pair<bool, QString>>(false, kUnavailable);
    remove(key, [finished, result](bool ok, const QString& e) {
        *result = {ok, e};
        *finished = true;
    });
    // As with writing, the removal may still take place after a timeout.
    if (!waitFor(*finished, timeoutMs)) {
        if (error)
            *error = kUnavailable;
        return false;
    }
    if (error)
        *error = result->second;
    return result->first;
}
