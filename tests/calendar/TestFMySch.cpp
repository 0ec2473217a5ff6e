// The schedule window as the program runs it: created hidden, shown by the main window's
// "日程", its pages and views, the alarm's window gates, the pop-up it fills and makes anew,
// and the event dialog for a pending reminder.
#include "calendar/AlarmSound.h"
#include "common/CommandRegistry.h"
#include "common/ReminderHold.h"
#include "app/TFLogin.h"
#include "app/TFMainFrm.h"
#include "calendar/CalendarCommands.h"
#include "calendar/PlannerDayView.h"
#include "calendar/PlannerEvent.h"
#include "calendar/PlannerMonthView.h"
#include "calendar/ReminderEngine.h"
#include "calendar/TDlgEventEdit.h"
#include "calendar/TFMySch.h"
#include "calendar/TLssCalendar.h"
#include "calendar/TFNoticeWin.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/ProgramFolder.h"
#include "ScheduleFixture.h"
#include "support/SqlHelpers.h"
#include "support/TestRegistry.h"
#include "support/UiHelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using testsupport::MessageRecorder;
using testsupport::ProgramFolder;
using testsupport::trigger;

namespace {

QVariant scalar(const QString& sql) { return testsupport::sqlScalar(sql); }


QString gridCell(int row, int column)
{
    // The pop-up must exist when this is called. A cell without an item reads as empty text.
    auto* grid = FNoticeWin->findChild<QTableWidget*>("AdvSG_notice");
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Runs `drive` on the event dialog once it shows modally.
void whenEventDialogShows(std::function<void(TDlgEventEdit*)> drive)
{
    // Runs inside the dialog's modal loop, so it has to be set up before the action that opens the
    // dialog.
    QTimer::singleShot(0, [drive] {
        auto* dialog = qobject_cast<TDlgEventEdit*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        drive(dialog);
        // A failed check in drive returns from drive alone and leaves the dialog open. Rejecting
        // it ends the modal loop, so the test goes on instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
}

void doubleClick(QWidget* w, const QPoint& pos)
{
    QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
}
} // namespace

// Each test gets a new schedule window from ScheduleFixture, at noon on Friday 10 May 2024. The
// usual course is to store events with DoMyEvent, move the fixed clock, call tick() and look at
// the pop-up through the global FNoticeWin. Pop-ups that are replaced disappear through deferred
// deletion, so processDeletes() has to run before a test can expect the old one to be gone. A test
// that deletes the window must set m_window to null, because cleanup hands that pointer back to
// the fixture for deletion.
class TestFMySch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createdHiddenAndHides();
    void mainWindowShowsIt();
    void pages();
    void calendarsFollowEachOther();
    void lunarCalendarIsLegible();
    void wiredIntoTheDataModuleAndHold();
    void alertFillsThePopup();
    void alarmChimes();
    void chimeWithoutAudioDevice();
    void popupBelongsToTheMainWindow();
    void failedAlarmQueryShownOnce();
    void windowGates_data();
    void windowGates();
    void reOpenMakesItAnewMinimized();
    void reOpenWaitsForTheOldHandler();
    void openEventRefreshesTheList();
    void openEventOnlyForPending();
    void failedDoMyEventSaysSo();
    void monthViewEditsAnEvent();
    void monthViewNewEvent();
    void eventDialogKeepsAllDayTimes();

private:
    void tick();
    ScheduleFixture m_fx;
    // These two are borrowed from m_fx, which owns the objects and frees them in close().
    MessageRecorder* m_messages = nullptr;
    ProgramFolder* m_folder = nullptr;
    TFMySch* m_window = nullptr;
};

void TestFMySch::init()
{
    QVERIFY(m_fx.open());
    m_messages = m_fx.messages.get();
    m_folder = m_fx.folder.get();
    m_window = m_fx.window;
}

void TestFMySch::cleanup()
{
    m_fx.window = m_window;   // a test may have made the window anew
    m_fx.close();
    // mainWindowShowsIt registers this command; it is removed after every test, whether or not the
    // test registered it.
    CommandRegistry::remove("FMySch");
    m_window = nullptr;
}

void TestFMySch::tick()
{
    m_window->engine()->tick();
    // Stopped after each tick, so that no further one comes by itself while a test waits in an
    // event loop.
    m_window->engine()->alarmTimer()->stop();
}

void TestFMySch::createdHiddenAndHides()
{
    // The constructor makes the window known through the global pointer, which other parts of the
    // program use to reach it.
    QCOMPARE(FMySch, m_window);
    QCOMPARE(m_window->windowTitle(), QString("日历"));
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    m_window->show();
    // A window that hides itself may ignore the close event, which makes close() return false, or
    // accept it and be hidden. Both are allowed here.
    QVERIFY(m_window->close() == false || !m_window->isVisible());
    QVERIFY(!m_window->isVisible());
    QCOMPARE(FMySch, m_window);   // hidden, not freed
    // The alarm starts on its own after half a second.
    TFMySch other;
    QVERIFY(other.engine()->alarmTimer()->isActive());
    QVERIFY(other.engine()->alarmTimer()->remainingTime() <= 500);
    // This second window has a running alarm timer of its own, which must not tick during the
    // test.
    other.engine()->alarmTimer()->stop();
}

void TestFMySch::mainWindowShowsIt()
{
    // The label opens the window through the registered command, so the commands must be there
    // before the click.
    CalendarCommands::registerAll();
    auto main = std::make_unique<TFMainFrm>();
    auto* label = main->findChild<QLabel*>("lblShedule");
    QVERIFY(label);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(m_window->isVisible());
    // An empty recorder shows that the click went through without an error or refusal.
    QVERIFY(m_messages->texts().isEmpty());
}

void TestFMySch::pages()
{
    auto* stack = m_window->findChild<QStackedWidget*>();
    auto* day = m_window->findChild<PlannerDayView*>("VpDV_main");
    auto* panel = m_window->findChild<QWidget*>("P_dayCtrl");
    m_window->show();
    QCOMPARE(m_window->findChild<QCalendarWidget*>("VpCal_main")->firstDayOfWeek(), Qt::Monday);
    QCOMPARE(m_window->activePage(), 1);
    // One day view serves both page 1, today, and page 2, several days. Page 2 adds the panel with
    // the day controls.
    QCOMPARE(stack->currentWidget(), day);
    QCOMPARE(day->shownDays(), QVector<QDate>{QDate(2024, 5, 10)});
    // With one day shown the label is the full date. With several days it shrinks to day and
    // weekday, as checked further down.
    QCOMPARE(day->dateLabel(QDate(2024, 5, 10)), QString("2024年5月10日 星期五"));
    QVERIFY(!panel->isVisible());

    QVERIFY(trigger(m_window, "SB_day"));
    QCOMPARE(m_window->activePage(), 2);
    QVERIFY(panel->isVisible());
    // The slider gives the number of days shown. Weekend days that are left out do not use up that
    // number.
    m_window->findChild<QSlider*>("TrackBar1")->setValue(3);
    m_window->findChild<QCheckBox*>("CB_includeWeekEnd")->setChecked(false);
    // Friday, then Monday and Tuesday with the weekend left out.
    QCOMPARE(day->shownDays(), (QVector<QDate>{QDate(2024, 5, 10), QDate(2024, 5, 13), QDate(2024, 5, 14)}));
    QCOMPARE(day->dateLabel(QDate(2024, 5, 13)), QString("13日(星期一)"));

    QVERIFY(trigger(m_window, "SB_allWeek"));
    QCOMPARE(stack->currentWidget(), m_window->findChild<QWidget*>("VpWV_main"));
    QVERIFY(trigger(m_window, "SB_month"));
    QCOMPARE(stack->currentWidget(), m_window->findChild<QWidget*>("VpMV_main"));
    // Moves the selection away from today, so that SB_today has something to bring back.
    m_window->findChild<QCalendarWidget*>("VpCal_main")->setSelectedDate(QDate(2024, 7, 3));
    QVERIFY(trigger(m_window, "SB_today"));
    QCOMPARE(m_window->activePage(), 1);
    QCOMPARE(m_window->findChild<QCalendarWidget*>("VpCal_main")->selectedDate(), QDate(2024, 5, 10));
    // SB_today returns to a single day although the slider still stands at 3.
    QCOMPARE(day->shownDays(), QVector<QDate>{QDate(2024, 5, 10)});
}

void TestFMySch::calendarsFollowEachOther()
{
    auto* calendar = m_window->findChild<QCalendarWidget*>("VpCal_main");
    auto* lunar = m_window->findChild<QLabel*>("lblLunarText");
    auto* month = m_window->findChild<TLssCalendar*>("CnBirth");
    QVERIFY(lunar->text().contains("农历二零二四年四月初三"));
    QCOMPARE(month->Date(), QDate(2024, 5, 10));
    // This is the fifteenth day of the eighth lunar month, so the text must name the festival as
    // well as the lunar date.
    calendar->setSelectedDate(QDate(2024, 9, 17));
    QVERIFY(lunar->text().contains("农历二零二四年八月十五(属龙)"));
    QVERIFY(lunar->text().contains("中秋节"));
    QCOMPARE(month->Date(), QDate(2024, 9, 17));
    // A day picked on the lunar calendar moves the planner's calendar.
    QTest::keyClick(month, Qt::Key_Right);
    QCOMPARE(month->Date(), QDate(2024, 9, 18));
    QCOMPARE(calendar->selectedDate(), QDate(2024, 9, 18));
    QVERIFY(lunar->text().contains("八月十六"));
    // One selected date is shared: a day picked on either calendar also reaches the reminder
    // engine and the month view.
    QCOMPARE(m_window->engine()->activeDate(), QDate(2024, 9, 18));
    QCOMPARE(m_window->findChild<PlannerMonthView*>("VpMV_main")->date(), QDate(2024, 9, 18));
}

void TestFMySch::lunarCalendarIsLegible()
{
    m_window->show();
    // The fonts are checked once the window is really on screen, when its final size is known.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto* month = m_window->findChild<TLssCalendar*>("CnBirth");
    // Its own fonts, not sizes fitted to the cells before it was switched to them.
    QCOMPARE(month->shownFont(TLssCalText::Day).pointSize(), 10);
    QCOMPARE(month->shownFont(TLssCalText::Lunar).pointSize(), 8);
    QCOMPARE(month->shownFont(TLssCalText::Festival).pointSize(), 8);
    // Selecting a day in February moves the lunar calendar to that month. The lunar new year of
    // 2024 fell on 10 February, so its eve is the 9th.
    m_window->findChild<QCalendarWidget*>("VpCal_main")->setSelectedDate(QDate(2024, 2, 14));
    QCOMPARE(month->cellTexts(QDate(2024, 2, 9)).festival, QString("除夕"));
    QCOMPARE(month->cellTexts(QDate(2024, 2, 10)).festival, QString("春节…"));
    QCOMPARE(month->cellTexts(QDate(2024, 2, 2)).festival, QString("灶君…"));
}

void TestFMySch::wiredIntoTheDataModuleAndHold()
{
    // The hold is a global switch, and the window must follow it in both directions.
    ReminderHold::setDealing(true);
    QVERIFY(m_window->dealing());
    ReminderHold::setDealing(false);
    QVERIFY(!m_window->dealing());

    // The event began at 11:00 and the clock stands at 12:00, so the next tick finds it due.
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-10 11:00:00"), at("2024-05-10 11:30:00"), true, 0));
    tick();
    QPointer<TFNoticeWin> first = FNoticeWin;
    QVERIFY(first);
    DM_ADOConn->checkNotice();   // what dialogs do when they show
    // The old pop-up is only marked for deletion by the check, so it goes here, and its QPointer
    // turns null.
    processDeletes();
    QVERIFY(!first);
    QVERIFY(FNoticeWin);

    delete m_window;
    // Without this cleanup would hand the deleted window to the fixture, which would delete it a
    // second time.
    m_window = nullptr;
    QVERIFY(!FMySch);
    QVERIFY(!FNoticeWin);
    DM_ADOConn->checkNotice();   // no schedule window: nothing happens
    ReminderHold::setDealing(false);
}

void TestFMySch::alertFillsThePopup()
{
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-10 10:30:00"), at("2024-05-10 11:00:00"), true, 0));
    QVERIFY(m_window->DoMyEvent("2", "15", "李四：生日快乐[公历1990-5-10]", "生日快乐！", "", at("2024-05-10 00:01:00"),
                                at("2024-05-10 00:30:00"), true, 0));
    // Storing an event that is already due does not show it. The pop-up comes with the tick.
    QVERIFY(!FNoticeWin);
    tick();
    QVERIFY(FNoticeWin);
    QVERIFY(FNoticeWin->isVisible());
    QCOMPARE(FNoticeWin->windowTitle(), QString("2个提醒"));
    // In the order they fell due: the birthday's alarm rang first.
    QCOMPARE(gridCell(0, 0), QString("2"));
    QCOMPARE(gridCell(0, 1), QString("李四：生日快乐[公历1990-5-10]"));
    QCOMPARE(gridCell(0, 2), QString("[今日寿星]"));
    // Columns 3 and 4 carry the first two arguments given to DoMyEvent, "2" and "15".
    QCOMPARE(gridCell(0, 3), QString("2"));
    QCOMPARE(gridCell(0, 4), QString("15"));
    QCOMPARE(gridCell(0, 5), QString("2024-5-10 0:01:00 星期五"));
    QCOMPARE(gridCell(1, 0), QString("1"));
    QCOMPARE(gridCell(1, 2), QString("已过期 1 小时"));
    // The labels describe the first row without any selection by the test.
    QCOMPARE(FNoticeWin->findChild<QLabel*>("ST_subject")->text(), QString("李四：生日快乐[公历1990-5-10]"));
    QCOMPARE(FNoticeWin->findChild<QLabel*>("ST_beginTime")->text(), QString("开始时间: 2024-5-10 0:01:00 星期五"));
    // A minimized pop-up gets its rows but stays minimized.
    FNoticeWin->showMinimized();
    Clock::setFixed(at("2024-05-10 12:01:00"));
    tick();
    QVERIFY(FNoticeWin->isMinimized());
    // The second tick finds the same two events and must not list them twice.
    QCOMPARE(FNoticeWin->windowTitle(), QString("2个提醒"));
}

void TestFMySch::alarmChimes()
{
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-10 11:00:00"), at("2024-05-10 11:30:00"), true, 0));
    tick();
    QCOMPARE(m_fx.chimes, 1);
    // Still due a minute later, the pop-up already in front: no second chime.
    Clock::setFixed(at("2024-05-10 12:01:00"));
    tick();
    QCOMPARE(m_fx.chimes, 1);
    // One more falls due: it chimes, also into a minimized pop-up.
    FNoticeWin->showMinimized();
    // A start at 12:10 is already due at 12:01, since the alarm rings some time ahead of the
    // start.
    QVERIFY(m_window->DoMyEvent("1", "8", "回访李四", "", "", at("2024-05-10 12:10:00"), at("2024-05-10 12:40:00"), true, 0));
    tick();
    const int afterBoth = m_fx.chimes;
    QCOMPARE(afterBoth, 2);   // one chime for the pop-up, however many fell due
    Clock::setFixed(at("2024-05-10 12:02:00"));
    tick();
    QCOMPARE(m_fx.chimes, afterBoth);   // minimized, nothing new: quiet
    // Closed without clearing, the pop-up comes back next minute, with its chime.
    FNoticeWin->close();
    // The clock moves on one minute before the tick, as it would between two ticks in the running
    // program.
    Clock::setFixed(at("2024-05-10 12:03:00"));
    tick();
    QVERIFY(FNoticeWin);
    QCOMPARE(m_fx.chimes, afterBoth + 1);
    // Held back, nothing sounds.
    m_window->setDealing(true);
    // The event is due at the next tick, so the silence that follows comes from the hold and not
    // from a lack of reminders.
    QVERIFY(m_window->DoMyEvent("1", "9", "回访王五", "", "", at("2024-05-10 12:10:00"), at("2024-05-10 12:40:00"), true, 0));
    Clock::setFixed(at("2024-05-10 12:04:00"));
    tick();
    QCOMPARE(m_fx.chimes, afterBoth + 1);
    // Releases the hold, so that it does not outlast what it was set for.
    m_window->setDealing(false);
}

void TestFMySch::chimeWithoutAudioDevice()
{
    // The program's own chime on a machine without sound: asked to play, it neither fails nor
    // holds anything up.
    std::unique_ptr<AlarmSound> chime = AlarmSound::makeChime();
    QElapsedTimer timer;
    timer.start();
    chime->play();
    QTest::qWait(200);
    // Asked again a moment later, since a first attempt without a device must not leave the chime
    // in a state that blocks the next.
    chime->play();
    QVERIFY(timer.elapsed() < 5000);
    // Its sound is the program's own, carried inside it.
    QFile wav(":/sounds/notice.wav");
    QVERIFY(wav.open(QIODevice::ReadOnly));
    // A WAV file starts with these four letters, so the resource is there and holds sound data,
    // not an empty entry.
    QCOMPARE(wav.read(4), QByteArray("RIFF"));
    chime.reset();
    QTest::qWait(50);   // nothing left behind that still answers the effect's signals
}

void TestFMySch::popupBelongsToTheMainWindow()
{
    // The main window has to exist before the tick, because the pop-up gets its parent when it is
    // made.
    auto main = std::make_unique<TFMainFrm>();
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-10 11:00:00"), at("2024-05-10 11:30:00"), true, 0));
    tick();
    QVERIFY(FNoticeWin);
    QCOMPARE(FNoticeWin->parentWidget(), main.get());
    // It has a parent and is still a window of its own, not a widget drawn inside the main window.
    QVERIFY(FNoticeWin->isWindow());
    // Made anew, it stays the main window's.
    DM_ADOConn->checkNotice();
    processDeletes();
    QCOMPARE(FNoticeWin->parentWidget(), main.get());
    // The main window takes it along when it goes.
    QPointer<TFNoticeWin> popup = FNoticeWin;
    main.reset();
    QVERIFY(!popup);
    // The global pointer is cleared as well when the parent deletes the pop-up, so later code does
    // not follow it to a freed window.
    QVERIFY(!FNoticeWin);
}

void TestFMySch::failedAlarmQueryShownOnce()
{
    // Takes the table away under its name, so that the query of the next tick fails.
    QVERIFY(testsupport::sqlExec("ALTER TABLE Events RENAME TO Events_away"));
    tick();
    const QStringList shown = m_messages->texts();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith("读取提醒出错：\n"));
    QVERIFY(shown[0].contains("Events"));
    Clock::setFixed(at("2024-05-10 12:01:00"));
    tick();
    // The same failure a minute later stays silent. Otherwise a lasting fault would bring up a
    // message every minute.
    QVERIFY(m_messages->texts().isEmpty());
    QVERIFY(testsupport::sqlExec("ALTER TABLE Events_away RENAME TO Events"));
}

void TestFMySch::windowGates_data()
{
    QTest::addColumn<QString>("gate");
    // Each row is one state in which a due reminder must wait. The first two need the window to be
    // active, the last two need it just open or locked.
    QTest::newRow("schedule window in front") << "schedule";
    QTest::newRow("event dialog in front") << "dialog";
    QTest::newRow("log-in window open") << "login";
    QTest::newRow("main window locked") << "locked";
}

void TestFMySch::windowGates()
{
    QFETCH(QString, gate);
    QVERIFY(m_window->DoMyEvent("1", "7", "回访", "", "", at("2024-05-10 12:10:00"), at("2024-05-10 12:40:00"), true, 0));
    std::unique_ptr<QWidget> front;
    std::unique_ptr<TFMainFrm> main;
    if (gate == "schedule") {
        m_window->show();
        m_window->activateWindow();
        // Showing a window does not make it active at once, and this gate depends on the active
        // window, so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    } else if (gate == "dialog") {
        front = std::make_unique<TDlgEventEdit>();
        front->show();
        front->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(front.get()));
    } else if (gate == "login") {
        front = std::make_unique<TFLogin>(TFLogin::Role::Unlock);
        front->show();
    } else {
        main = std::make_unique<TFMainFrm>();
        main->setLocked(true);
    }
    Clock::setFixed(at("2024-05-10 12:05:00"));
    tick();
    QVERIFY(!FNoticeWin);
    // The reminder is not even taken over as pending while the gate is shut, so it is still there
    // to be found by the next tick.
    QVERIFY(m_window->engine()->pending().isEmpty());

    // The gate opens (logged in again, dialog closed, window left): shown at the next minute.
    m_window->hide();
    // All gates are opened whatever the row, since closing one that was not shut changes nothing.
    front.reset();
    if (main)
        main->setLocked(false);
    // Lets the change of active window take effect before the next tick looks at it.
    QCoreApplication::processEvents();
    Clock::setFixed(at("2024-05-10 12:06:00"));
    tick();
    QVERIFY(FNoticeWin);
    QCOMPARE(FNoticeWin->windowTitle(), QString("1个提醒"));
}

void TestFMySch::reOpenMakesItAnewMinimized()
{
    m_window->reOpen();   // no pop-up: nothing to make anew
    QVERIFY(!FNoticeWin);
    QVERIFY(m_window->DoMyEvent("2", "15", "李四：生日快乐", "", "", at("2024-05-10 00:01:00"), at("2024-05-10 00:30:00"),
                                true, 0));
    tick();
    QPointer<TFNoticeWin> first = FNoticeWin;
    m_window->setDealing(true);
    m_window->reOpen();
    // The hold keeps the very same pop-up in place, so a user at work on it does not lose it.
    QCOMPARE(FNoticeWin, first.data());   // held back while dealing
    m_window->setDealing(false);

    m_window->reOpen();
    processDeletes();
    QVERIFY(!first);
    QVERIFY(FNoticeWin);
    // The new pop-up starts minimized and so does not jump in front of the user's work.
    QVERIFY(FNoticeWin->isMinimized());
    QCOMPARE(FNoticeWin->windowTitle(), QString("1个提醒"));
    // The reminder is more than eleven hours old but less than twelve, and the minutes are
    // dropped.
    QCOMPARE(gridCell(0, 2), QString("已过期 11 小时(生日提醒：5月10日)"));
}

void TestFMySch::reOpenWaitsForTheOldHandler()
{
    // A form opened from the pop-up releases the hold itself and shows a dialog that runs the
    // reminder check: the pop-up whose button is still being handled must survive until then.
    QPointer<TFNoticeWin> duringHandler;
    bool aliveInHandler = false;
    // Stands in for the real form. It receives the pop-up as its parent, which must therefore live
    // until the command returns.
    CommandRegistry::add("TFEditPerson", [&](QWidget* parent, const QVariantMap&) {
        duringHandler = qobject_cast<TFNoticeWin*>(parent);
        ReminderHold::setDealing(false);
        DM_ADOConn->checkNotice();
        // Carries out waiting deletions in the middle of the handler, the hardest moment: a pop-up
        // already marked for deletion would be gone here.
        processDeletes();
        aliveInHandler = !duringHandler.isNull();
    });
    QVERIFY(m_window->DoMyEvent("3", "15", "服务到期", "", "", at("2024-05-10 07:00:00"), at("2024-05-10 07:30:00"), true, 0));
    tick();
    QPointer<TFNoticeWin> old = FNoticeWin;
    QVERIFY(trigger(old, "BB_deal"));
    CommandRegistry::remove("TFEditPerson");
    QCOMPARE(duringHandler.data(), old.data());
    QVERIFY(aliveInHandler);
    // The replacement is there as soon as the handler has finished, while the old pop-up waits for
    // its deferred deletion.
    QVERIFY(FNoticeWin != old);
    processDeletes();
    QVERIFY(!old);
    QVERIFY(FNoticeWin);
}

void TestFMySch::openEventRefreshesTheList()
{
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-10 11:00:00"), at("2024-05-10 11:30:00"), true, 0));
    QVERIFY(m_window->DoMyEvent("1", "8", "回访李四", "", "", at("2024-05-10 11:10:00"), at("2024-05-10 11:40:00"), true, 0));
    tick();
    QCOMPARE(FNoticeWin->windowTitle(), QString("2个提醒"));
    bool dealingInDialog = false;
    // Capturing by reference works because the dialog opens and closes within the trigger() call
    // below, while these locals are alive.
    whenEventDialogShows([&](TDlgEventEdit* dialog) {
        dealingInDialog = m_window->dealing();
        QCOMPARE(dialog->findChild<QLineEdit*>("DescriptionEdit")->text(), QString("回访张三"));
        dialog->findChild<QCheckBox*>("AlarmSet")->setChecked(false);
        QVERIFY(trigger(dialog, "OKBtn"));
    });
    // Rows are counted from 1 here but from 0 in gridCell: row 1 is 回访张三, the first one due.
    FNoticeWin->selectAdvGridRow(1);
    QVERIFY(trigger(FNoticeWin, "BB_OpenItem"));
    // The hold is on while the dialog is open, so no check can replace the pop-up under it, and it
    // is off again afterwards.
    QVERIFY(dealingInDialog);
    QVERIFY(!m_window->dealing());
    QCOMPARE(scalar("SELECT AlarmSet FROM Events WHERE UserField1 = '7'").toInt(), 0);
    // The disarmed event leaves the list at once, without waiting for a tick.
    QCOMPARE(FNoticeWin->windowTitle(), QString("1个提醒"));
    QCOMPARE(gridCell(0, 1), QString("回访李四"));

    // The last one disarmed as well: nothing is left to show.
    whenEventDialogShows([](TDlgEventEdit* dialog) {
        dialog->findChild<QCheckBox*>("AlarmSet")->setChecked(false);
        QVERIFY(trigger(dialog, "OKBtn"));
    });
    // No row is selected this time, so the remaining reminder has to be the current one after the
    // refresh.
    QVERIFY(trigger(FNoticeWin, "BB_OpenItem"));
    QVERIFY(!FNoticeWin);
}

void TestFMySch::openEventOnlyForPending()
{
    // The event is due tomorrow, so it exists in the table but is not pending.
    QVERIFY(m_window->DoMyEvent("1", "7", "回访", "", "", at("2024-05-11 11:00:00"), at("2024-05-11 11:30:00"), true, 0));
    bool shown = false;
    // If a dialog did open, this would note it and close it, so that the test fails instead of
    // hanging.
    QTimer::singleShot(0, [&] {
        if (auto* d = QApplication::activeModalWidget()) {
            shown = true;
            d->close();
        }
    });
    m_window->openEvent("1");
    // With no dialog there was no event loop to fire the timer. It has to run here, before the
    // local it refers to goes away.
    QCoreApplication::processEvents();
    QVERIFY(!shown);
}

void TestFMySch::failedDoMyEventSaysSo()
{
    QVERIFY(m_window->DoMyEvent("2", "15", "生日", "", "", at("2024-06-01 00:01:00"), at("2024-06-01 00:30:00"), true, 0));
    QVERIFY(m_messages->texts().isEmpty());
    // The same two keys as the event stored above, so this would replace it, but the text of 300
    // characters is refused.
    QVERIFY(!m_window->DoMyEvent("2", "15", QString(300, QChar('x')), "", "", at("2025-06-01 00:01:00"),
                                 at("2025-06-01 00:30:00"), true, 0));
    const QString shown = m_messages->last();
    QVERIFY(shown.startsWith("提醒保存出错：\n"));
    // The earlier event survives the failed replacement, so the old one is not lost when the new
    // one cannot be stored.
    QCOMPARE(scalar("SELECT StartTime FROM Events WHERE UserField1 = '15'").toString(), QString("2024-06-01 00:01:00"));
    QVERIFY(!m_window->DoMyEvent("1", "7", "回访", "", "", at("2024-06-01 10:00:00"), at("2024-06-01 09:00:00"), true, 0));
    QCOMPARE(m_messages->last(), QString("提醒保存出错：\n提醒的结束时间必须晚于开始时间。"));
}

void TestFMySch::monthViewEditsAnEvent()
{
    QVERIFY(m_window->DoMyEvent("1", "7", "回访张三", "", "", at("2024-05-20 14:30:00"), at("2024-05-20 15:00:00"), true, 0));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(trigger(m_window, "SB_month"));
    auto* month = m_window->findChild<PlannerMonthView*>("VpMV_main");
    // Painted before its rectangles are asked for, so that they describe the events as they now
    // stand.
    month->repaint();
    const QRect r = month->eventRect(1, QDate(2024, 5, 20));
    QVERIFY(!r.isEmpty());
    // The double click must land on the event itself, and the event must lie inside the cell of
    // its own day.
    QVERIFY(month->dayRect(QDate(2024, 5, 20)).contains(r));
    whenEventDialogShows([](TDlgEventEdit* dialog) {
        QCOMPARE(dialog->findChild<QDateEdit*>("StartDate")->date(), QDate(2024, 5, 20));
        QCOMPARE(dialog->findChild<QTimeEdit*>("StartTime")->time(), QTime(14, 30));
        dialog->findChild<QLineEdit*>("DescriptionEdit")->setText("回访张三（改）");
        QVERIFY(trigger(dialog, "OKBtn"));
    });
    doubleClick(month, r.center());
    QCOMPARE(scalar("SELECT Description FROM Events WHERE RecordID = 1").toString(), QString("回访张三（改）"));
    // Editing the text leaves the time and the first user field as they were, so the event keeps
    // what DoMyEvent stored with it.
    QCOMPARE(scalar("SELECT StartTime FROM Events WHERE RecordID = 1").toString(), QString("2024-05-20 14:30:00"));
    QCOMPARE(scalar("SELECT UserField0 FROM Events WHERE RecordID = 1").toString(), QString("1"));
}

void TestFMySch::monthViewNewEvent()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(trigger(m_window, "SB_month"));
    auto* month = m_window->findChild<PlannerMonthView*>("VpMV_main");
    const QRect cell = month->dayRect(QDate(2024, 5, 22));
    // A new event there starts at 09:00; an end before the start is refused, then corrected.
    whenEventDialogShows([](TDlgEventEdit* dialog) {
        QCOMPARE(dialog->findChild<QDateEdit*>("StartDate")->date(), QDate(2024, 5, 22));
        QCOMPARE(dialog->findChild<QTimeEdit*>("StartTime")->time(), QTime(9, 0));
        dialog->findChild<QLineEdit*>("DescriptionEdit")->setText("例会");
        dialog->findChild<QDateEdit*>("EndDate")->setDate(QDate(2024, 5, 21));
        QVERIFY(trigger(dialog, "OKBtn"));
        // The refused OK leaves the dialog open with its entries, so the end date can be corrected
        // in place.
        QVERIFY(dialog->isVisible());
        // The message is taken out of the record here, within the dialog, before the second
        // attempt.
        QCOMPARE(MessageBox::takeShownTexts(), QStringList{"结束时间必须晚于开始时间。"});
        dialog->findChild<QDateEdit*>("EndDate")->setDate(QDate(2024, 5, 22));
        dialog->findChild<QTimeEdit*>("EndTime")->setTime(QTime(10, 0));
        QVERIFY(trigger(dialog, "OKBtn"));
    });
    // The click goes a third of the height below the centre: in a cell 90 high it lands at 45 + 30
    // = 75, low in the cell.
    doubleClick(month, cell.center() + QPoint(0, cell.height() / 3));
    QCOMPARE(scalar("SELECT COUNT(*) FROM Events").toInt(), 1);
    QCOMPARE(scalar("SELECT Description FROM Events").toString(), QString("例会"));
    QCOMPARE(scalar("SELECT StartTime FROM Events").toString(), QString("2024-05-22 09:00:00"));
    // An event made in the calendar has an empty first user field, unlike those stored through
    // DoMyEvent.
    QCOMPARE(scalar("SELECT UserField0 FROM Events").toString(), QString());
    month->repaint();
    QVERIFY(!month->eventRect(scalar("SELECT RecordID FROM Events").toInt(), QDate(2024, 5, 22)).isEmpty());
}

void TestFMySch::eventDialogKeepsAllDayTimes()
{
    // A birthday rings from 00:01: moving it to another day in the dialog keeps that time.
    PlannerEvent e;
    e.RecordID = 4;
    e.StartTime = at("2024-06-01 00:01:00");
    e.EndTime = at("2024-06-01 00:30:00");
    // For an all-day event the time entries are disabled, so the dialog must carry the 00:01 along
    // without the user seeing a way to set it.
    e.AllDayEvent = true;
    e.AlarmSet = true;
    e.RepeatCode = PlannerEvent::YearlyByDate;
    e.RepeatRangeEnd = at("2054-12-30 00:00:00");
    e.UserField[0] = "2";
    e.UserField[4] = "1990-4-25";
    TDlgEventEdit dialog;
    dialog.setEvent(e);
    QVERIFY(!dialog.findChild<QTimeEdit*>("StartTime")->isEnabled());
    // Start and end are both moved by a day, which keeps the end after the start.
    dialog.findChild<QDateEdit*>("StartDate")->setDate(QDate(2024, 6, 2));
    dialog.findChild<QDateEdit*>("EndDate")->setDate(QDate(2024, 6, 2));
    const PlannerEvent edited = dialog.event();
    QCOMPARE(edited.StartTime, at("2024-06-02 00:01:00"));
    QCOMPARE(edited.EndTime, at("2024-06-02 00:30:00"));
    // The end of the repetition, the user fields and the record number are not edited here and
    // must come back as they went in. With another record number the save would miss its event.
    QCOMPARE(edited.RepeatRangeEnd, at("2054-12-30 00:00:00"));
    QCOMPARE(edited.UserField[4], QString("1990-4-25"));
    QCOMPARE(edited.RecordID, 4);
}

MOCHEL_TEST(TestFMySch);
#include "TestFMySch.moc"
