#pragma once
// The program folder of the customer manager's tests: a logged-in data module on the template, a
// small nowhere.bd, the schedule window's reminder engine, a main window that counts what it is
// asked, and message boxes, prompts and file dialogs recorded. Screenshots of the windows go to
// $MOCHEL_SCREENSHOTS when it is set.
#include "CustomerFixture.h"
#include "SearchFixture.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TFMySch.h"
#include "calendar/TFNoticeWin.h"
#include "common/ShellWindow.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/InputBox.h"
#include "platform/Shell.h"
#include "support/ProgramFolder.h"
#include "support/UiHelpers.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace managertest {

class CountingShell : public ShellWindow {
public:
    QStringList calls;
    QWidget* shellWidget() override { return nullptr; }
    QString getUserName() const override { return QStringLiteral("管理员"); }
    bool getDefaultClass(int&, QString&) const override { return false; }
    void setIsNeedSave(bool) override {}
    bool locked() const override { return false; }
    void setStatusText(const QString&) override {}
    void setWaitSmsCount(int) override {}
    void StatTotal() override { calls << QStringLiteral("StatTotal"); }
    void statTodayTel() override {}
    void statCustom() override { calls << QStringLiteral("statCustom"); }
    void statHis() override {}
    void StatAlreadySms() override {}
    void DoIncOutCall() override {}
};

struct Folder {
    std::unique_ptr<testsupport::MessageRecorder> messages;
    std::unique_ptr<testsupport::ProgramFolder> folder;
    std::unique_ptr<TFMySch> schedule;
    std::unique_ptr<CountingShell> shell;

    // nowhere: the rows of the small location database (MOBILETYPE, PROVINCE, CITY, POSTCODE, TELCODE).
    bool start(const QList<QStringList>& nowhere = {})
    {
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        messages = std::make_unique<testsupport::MessageRecorder>();
        folder = std::make_unique<testsupport::ProgramFolder>();
        if (!folder->writeNowhere(nowhere) || !folder->openDataModule())
            return false;
        folder->logIn();
        schedule = std::make_unique<TFMySch>();
        schedule->engine()->alarmTimer()->stop();
        shell = std::make_unique<CountingShell>();
        FileDialog::setRecording(true);
        InputBox::setRecording(true);
        Shell::setRecording(true);
        messages->texts();
        return true;
    }

    void stop()
    {
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                left << w;
        for (const auto& w : left)
            delete w.data();
        FileDialog::setRecording(false);
        InputBox::setRecording(false);
        Shell::setRecording(false);
        Shell::takeCalls();
        shell.reset();
        delete FNoticeWin;
        schedule.reset();
        folder.reset();
        messages.reset();
        Clock::reset();
    }

    void withhold(const char* right)
    {
        QVERIFY(customertest::exec(QStringLiteral("update S_User set %1 = 1").arg(QLatin1String(right))));
        folder->logIn();
    }
};

inline qint64 idOf(const QString& name)
{
    return customertest::scalar(QStringLiteral("select CustomId from S_CustomInfo where CustomName = ?"), {name}).toLongLong();
}

using searchtest::addCustomer;

inline QString field(const QString& name, const char* column)
{
    return customertest::scalar(QStringLiteral("select %1 from S_CustomInfo where CustomName = ?").arg(QLatin1String(column)),
                                {name})
        .toString();
}

// The window as its user sees it, when screenshots are asked for.
inline void screenshot(QWidget* window, const QString& name)
{
    const QString shots = qEnvironmentVariable("MOCHEL_SCREENSHOTS");
    if (shots.isEmpty())
        return;
    window->show();
    QTest::qWait(200);
    QDir().mkpath(shots);
    window->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

} // namespace managertest
