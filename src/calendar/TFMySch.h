#pragma once
// The schedule window "日历": the planner's day, days, week and month views over Events, the
// small calendar and the lunar calendar beside them, and the reminder engine with its pop-up.
// It lives for the whole run (closing it hides it); other parts of the program make, clear and
// snooze reminders only through it, and read the lunar conversions from it.
#include <QDate>
#include <QDateTime>
#include <QWidget>

class PlannerDayView;
class PlannerMonthView;
class PlannerWeekView;
class QCalendarWidget;
class QCheckBox;
class QLabel;
class TLssCalendar;
class QSlider;
class QStackedWidget;
class QToolButton;
class ReminderEngine;
class TDlgEventEdit;
class TFNoticeWin;
struct PlannerEvent;

class TFMySch : public QWidget {
    Q_OBJECT
public:
    explicit TFMySch(QWidget* parent = nullptr);
    ~TFMySch() override;

    // Replaces the reminder of kind sFlag ("1" to "5") and key sKeyId: removes it, and when
    // checkboxState is set adds the new one from beginTime to endTime, iPreMin days ahead (0:
    // 15 minutes ahead). One unit of work; false when it failed (the user has been told and the
    // earlier reminder is still in place).
    bool DoMyEvent(const QString& sFlag, const QString& sKeyId, const QString& sDescription, const QString& sNote,
                   const QString& hzDate, const QDateTime& beginTime, const QDateTime& endTime, bool checkboxState,
                   int iPreMin);
    bool ToDeleteEvent(const QString& sEventId);
    bool calcSnooze(const QString& sEventId, const QDateTime& DTSnooze);
    // Several reminders as one write, for the pop-up's buttons: false when it failed (the user
    // has been told, with the database's text, and nothing changed).
    bool ToDeleteEvent(const QStringList& eventIds);
    bool calcSnooze(const QStringList& eventIds, const QDateTime& DTSnooze);
    void openEvent(const QString& sEventId);
    void setDealing(bool aDealing);
    bool dealing() const;
    // Makes the pop-up anew, minimized, with the pending reminders (the data module's checkNotice).
    void reOpen();
    static QString gLToNL(const QDate& glDate, int& HzYear, int& HzMonth, int& HzDay);
    // Null when the lunar date text cannot be read.
    static QDate nlToGl(const QDate& thisBirth, const QString& sHzDate, int iNextYear);

    // Used by the engine's alarm and by the pop-up.
    void showNotice(const QString& sEventId = {});
    void refreshNoticeList(const QString& sEventId = {});
    void deleteNoticeList();
    static QString ToCnWeek(const QDate& date);
    static QString dealMin(const QDateTime& start);

    ReminderEngine* engine() const { return m_engine; }
    int activePage() const { return m_page; }
    void setActivePage(int page);   // 1 day, 2 days, 3 week, 4 month
    void SB_todayClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void VpFlexDataStore1Alert(bool newlyDue);
    TFNoticeWin* makeNoticeWin() const;
    bool remindersHeldBack() const;
    void VpCal_mainChange();
    void CnBirthChange(const QDate& date);
    void showLunarDate(const QDate& date);
    void setViewDate(const QDate& date);
    void editEvent(int recordId);
    void newEvent(const QDateTime& start, bool allDay);
    bool executeEventDialog(PlannerEvent& event);
    QWidget* messageParent() const;

    ReminderEngine* m_engine;
    bool m_syncGuard = false;
    int m_page = 1;

    QCalendarWidget* VpCal_main;
    TLssCalendar* CnBirth;   // the lunar month calendar, following VpCal_main
    QLabel* lblLunarText;    // the chosen day spelt out: lunar date, stems and branches, term, festival
    QToolButton* SB_today;
    QToolButton* SB_day;
    QToolButton* SB_allWeek;
    QToolButton* SB_month;
    QWidget* P_dayCtrl;
    QSlider* TrackBar1;
    QCheckBox* CB_includeWeekEnd;
    QStackedWidget* m_pages;
    PlannerDayView* VpDV_main;
    PlannerWeekView* VpWV_main;
    PlannerMonthView* VpMV_main;
};

extern TFMySch* FMySch;
