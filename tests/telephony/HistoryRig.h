#pragma once
// The program as the contact-record tests need it: a fresh program folder with its database, a
// logged-in user, the schedule window's reminder engine (its alarm stopped), the main window's
// counters, recorded message boxes and a clock standing at 2024-03-01 10:00. Rows are written
// straight into the database.
#include "CountingShell.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "customers/CustomerFixture.h"
#include "phonelink/DeviceTimings.h"
#include "platform/Clock.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"

#include <QSqlQuery>
#include <memory>

namespace historytest {

using customertest::exec;
using customertest::scalar;

inline QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// A control of a form by its object name; a missing one is said.
template <typename T>
T* child(QWidget* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no control %s", name);
    return w;
}

inline qint64 lastId(const char* table, const char* key)
{
    return scalar(QStringLiteral("select max(%1) from %2").arg(QLatin1String(key), QLatin1String(table))).toLongLong();
}

struct HistoryRig {
    std::unique_ptr<testsupport::MessageRecorder> messages;
    std::unique_ptr<testsupport::ProgramFolder> folder;
    std::unique_ptr<TFMySch> schedule;
    std::unique_ptr<CountingShell> shell;

    bool start()
    {
        Clock::setFixed(at("2024-03-01 10:00:00"));
        DeviceTimings::setCurrent(DeviceTimings::scaled(0.02));
        messages = std::make_unique<testsupport::MessageRecorder>();
        folder = std::make_unique<testsupport::ProgramFolder>();
        if (!folder->openDataModule())
            return false;
        folder->logIn();
        schedule = std::make_unique<TFMySch>();
        schedule->engine()->alarmTimer()->stop();
        shell = std::make_unique<CountingShell>();
        return customertest::addDirectory(1, QStringLiteral("华东客户"));
    }
    ~HistoryRig()
    {
        shell.reset();
        schedule.reset();
        folder.reset();
        messages.reset();
        DeviceTimings::setCurrent(DeviceTimings());
        Clock::reset();
    }

    static qint64 addCustomer(const QString& name, const QString& company = {}, const QString& mobile = {},
                              const QString& tel = {})
    {
        exec(QStringLiteral("insert into S_CustomInfo (nodeId, CustomName, CustomCompany, mobileNo, ContactTel) "
                            "values (1, ?, ?, ?, ?)"),
             {name, company, mobile, tel});
        return lastId("S_CustomInfo", "CustomId");
    }
    static qint64 addHistory(qint64 customId, const QString& recNo, const QString& recTime, const QString& subject = {},
                             const QVariant& nextTime = QVariant(QMetaType(QMetaType::QString)),
                             const QString& nextContent = {}, bool done = true)
    {
        exec(QStringLiteral("insert into S_CustomHistory (customId, recNo, recTime, recSubject, whoDo, isDone, nextTime, "
                            "NextContent) values (?, ?, ?, ?, '管理员', ?, ?, ?)"),
             {customId, recNo, recTime, subject, done ? 1 : 0, nextTime, nextContent});
        return lastId("S_CustomHistory", "CHistoryID");
    }
    // The follow-up reminders (kind 1) of a record, and their start.
    static int followUps(qint64 historyId)
    {
        return scalar(QStringLiteral("select count(*) from Events where UserField0 = '1' and UserField1 = ?"),
                      {QString::number(historyId)})
            .toInt();
    }
    static QString followUpStart(qint64 historyId)
    {
        return scalar(QStringLiteral("select StartTime from Events where UserField0 = '1' and UserField1 = ?"),
                      {QString::number(historyId)})
            .toString();
    }
};

} // namespace historytest
