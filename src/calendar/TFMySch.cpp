/*
 * Runs the planner window: two calendars and three event views that follow one date, and the
 * pop-up that lists due reminders. VpCal_main holds the selected date; its change moves the views
 * and the engine's range through setViewDate, and the lunar side through showLunarDate. Reminders
 * come the other way: the engine's alert leads to showNotice, which rebuilds the pop-up's rows
 * from the engine's pending events. The methods that save, delete or snooze leave the work to the
 * engine and show its error text. The constructor publishes the window as FMySch and sets hooks
 * that reach it by that pointer; the destructor takes them back.
 */
#include "calendar/TFMySch.h"

#include "common/ReminderHold.h"
#include "common/ShellWindow.h"
#include "common/UiLock.h"
#include "calendar/AlarmSound.h"
#include "calendar/LunarCalendar.h"
#include "calendar/PlannerDayView.h"
#include "calendar/PlannerMonthView.h"
#include "calendar/PlannerWeekView.h"
#include "calendar/ReminderEngine.h"
#include "calendar/ReminderRules.h"
#include "calendar/ReminderTexts.h"
#include "calendar/TLssCalColors.h"
#include "calendar/TLssCalendar.h"
#include "calendar/TDlgEventEdit.h"
#include "calendar/TFNoticeWin.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Null before the window is built and again once it is destroyed, so users of the pointer have to
// test it first.
TFMySch* FMySch = nullptr;

namespace {
QToolButton* speedButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(QLatin1String(name));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumWidth(72);
    return b;
}
} // namespace

// The data module has to exist before this window, because the initializer list already takes the
// database connection from it for the engine. The engine is a child of the window and is freed
// with it.
TFMySch::TFMySch(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_engine(new ReminderEngine(DM_ADOConn->ADOConn(), this))
{
    setObjectName(QStringLiteral("FMySch"));
    setWindowTitle(QStringLiteral("日历"));
    resize(1040, 700);

    // Left: the small calendar and the lunar date under "万年历".
    VpCal_main = new QCalendarWidget(this);
    VpCal_main->setObjectName(QStringLiteral("VpCal_main"));
    VpCal_main->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    VpCal_main->setFirstDayOfWeek(Qt::Monday);   // after the locale, which brings its own
    VpCal_main->setNavigationBarVisible(true);
    VpCal_main->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* lunarCaption = new QLabel(QStringLiteral("万年历"), this);
    QFont bold = lunarCaption->font();
    bold.setBold(true);
    lunarCaption->setFont(bold);
    CnBirth = new TLssCalendar(this);
    CnBirth->setObjectName(QStringLiteral("CnBirth"));
    // The small lunar calendar under "万年历": lunar text below the day, ISO weeks, no arrows and no
    // faded days of the months around, fixed fonts, button-face backgrounds, sky-blue selection.
    CnBirth->setLunarCalStyle(TLssCalStyle::csBottom);
    CnBirth->setUseISO8601(true);
    CnBirth->setShowBackMonth(false);
    CnBirth->setShowArrow(false);
    CnBirth->setVerticalScale(2.0);
    CnBirth->setHorizonScale(1.0);
    CnBirth->setAutoFontSize(false);
    const QColor buttonFace = palette().color(QPalette::Button);
    CnBirth->CalColors()->setTitleBackColor(buttonFace);
    CnBirth->CalColors()->setWeekBackColor(buttonFace);
    CnBirth->CalColors()->setDayBackColor(buttonFace);
    CnBirth->CalColors()->setHightlightBackColor(QColor(0xA6, 0xCA, 0xF0));
    // The control's white title would vanish on the button face.
    TLssCalFont title = CnBirth->CalColors()->TitleTextFont();
    title.color = palette().color(QPalette::WindowText);
    CnBirth->CalColors()->setTitleTextFont(title);
    CnBirth->setShowHint(true);
    CnBirth->setMinimumSize(240, 200);
    // The signal is used without a date, so the lambda reads the new day from the control itself.
    connect(CnBirth, &TLssCalendar::OnChange, this, [this] { CnBirthChange(CnBirth->Date()); });
    lblLunarText = new QLabel(this);
    lblLunarText->setObjectName(QStringLiteral("lblLunarText"));
    lblLunarText->setWordWrap(true);
    lblLunarText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lblLunarText->setFrameShape(QFrame::StyledPanel);
    lblLunarText->setMargin(6);
    auto* left = new QVBoxLayout;
    left->addWidget(VpCal_main);
    left->addSpacing(6);
    left->addWidget(lunarCaption);
    left->addWidget(CnBirth, 1);
    left->addWidget(lblLunarText);

    // Top: the page buttons and the days panel.
    SB_today = speedButton(QStringLiteral("今天(&T)"), "SB_today", this);
    SB_day = speedButton(QStringLiteral("一天(&D)"), "SB_day", this);
    SB_allWeek = speedButton(QStringLiteral("全周(&W)"), "SB_allWeek", this);
    SB_month = speedButton(QStringLiteral("全月(&M)"), "SB_month", this);
    P_dayCtrl = new QWidget(this);
    P_dayCtrl->setObjectName(QStringLiteral("P_dayCtrl"));
    TrackBar1 = new QSlider(Qt::Horizontal, P_dayCtrl);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // A new slider stands at 0 and is pulled up to 1 by this range, so the several-days page first
    // shows a single day.
    TrackBar1->setRange(1, 7);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setFixedWidth(140);
    CB_includeWeekEnd = new QCheckBox(QStringLiteral("是否包括周末："), P_dayCtrl);
    CB_includeWeekEnd->setObjectName(QStringLiteral("CB_includeWeekEnd"));
    CB_includeWeekEnd->setLayoutDirection(Qt::RightToLeft);
    CB_includeWeekEnd->setChecked(true);
    auto* dayCtrl = new QHBoxLayout(P_dayCtrl);
    dayCtrl->setContentsMargins(12, 0, 0, 0);
    dayCtrl->addWidget(new QLabel(QStringLiteral("显示的天数："), P_dayCtrl));
    dayCtrl->addWidget(TrackBar1);
    dayCtrl->addSpacing(12);
    dayCtrl->addWidget(CB_includeWeekEnd);
    auto* top = new QHBoxLayout;
    for (QToolButton* b : {SB_today, SB_day, SB_allWeek, SB_month})
        top->addWidget(b);
    top->addWidget(P_dayCtrl);
    top->addStretch();

    // The views.
    VpDV_main = new PlannerDayView(m_engine, this);
    VpDV_main->setObjectName(QStringLiteral("VpDV_main"));
    VpWV_main = new PlannerWeekView(m_engine, this);
    VpWV_main->setObjectName(QStringLiteral("VpWV_main"));
    VpMV_main = new PlannerMonthView(m_engine, this);
    VpMV_main->setObjectName(QStringLiteral("VpMV_main"));
    // setActivePage chooses by widget and not by index, so its page numbers 1 to 4 are not
    // positions in this stack: the first two share the day view.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(VpDV_main);
    m_pages->addWidget(VpWV_main);
    m_pages->addWidget(VpMV_main);
    auto* right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(m_pages, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(SB_today, &QToolButton::clicked, this, &TFMySch::SB_todayClick);
    connect(SB_day, &QToolButton::clicked, this, [this] { setActivePage(2); });
    connect(SB_allWeek, &QToolButton::clicked, this, [this] { setActivePage(3); });
    connect(SB_month, &QToolButton::clicked, this, [this] { setActivePage(4); });
    // The slider and the check box act on the day view directly; setActivePage reads them again
    // when page 2 is opened.
    connect(TrackBar1, &QSlider::valueChanged, VpDV_main, &PlannerDayView::setNumDays);
    connect(CB_includeWeekEnd, &QCheckBox::toggled, VpDV_main, &PlannerDayView::setIncludeWeekends);
    connect(VpCal_main, &QCalendarWidget::selectionChanged, this, &TFMySch::VpCal_mainChange);
    for (PlannerView* view : {static_cast<PlannerView*>(VpDV_main), static_cast<PlannerView*>(VpWV_main),
                              static_cast<PlannerView*>(VpMV_main)}) {
        // A click in a view only selects the date in the small calendar. The views, the engine's
        // range and the lunar text then follow through VpCal_mainChange.
        connect(view, &PlannerView::dateClicked, VpCal_main, &QCalendarWidget::setSelectedDate);
        connect(view, &PlannerView::eventActivated, this, &TFMySch::editEvent);
        connect(view, &PlannerView::newEventAt, this, &TFMySch::newEvent);
    }
    connect(m_engine, &ReminderEngine::alert, this, &TFMySch::VpFlexDataStore1Alert);
    connect(m_engine, &ReminderEngine::failed, this, [this](const QString& text) { MessageBox::error(messageParent(), text); });
    // The engine receives the test and not its result, so the answer fits the window that is in
    // front at the moment of asking.
    m_engine->setHoldBack([this] { return remindersHeldBack(); });

    // The hooks below capture nothing and look the window up through FMySch, so a call that comes
    // after its destruction finds null and does nothing.
    FMySch = this;
    ReminderHold::setHandler([](bool dealing) {
        if (FMySch)
            FMySch->setDealing(dealing);
    });
    if (DM_ADOConn)
        DM_ADOConn->setNoticeHook([] {
            if (FMySch)
                FMySch->reOpen();
        });
    // Has to stay last: it selects a date and a page, for which the views, the engine and the
    // signal connections must be in place.
    FormCreate();
}

TFMySch::~TFMySch()
{
    // Only the window that FMySch points to removes the hooks, so destroying another instance
    // would not cut off the current one.
    if (FMySch == this) {
        FMySch = nullptr;
        ReminderHold::setHandler({});
        if (DM_ADOConn)
            DM_ADOConn->setNoticeHook({});
    }
    // The pop-up's parent is the main window or nothing, never this window, so it is not freed as
    // a child and has to be deleted here.
    delete FNoticeWin;
    FNoticeWin = nullptr;
}

void TFMySch::FormCreate()
{
    m_syncGuard = false;
    m_engine->setDealing(false);
    showLunarDate(Clock::today());
    m_engine->clearPending();
    // A store that cannot be opened is reported, but start-up goes on and the window still opens
    // on today.
    if (!m_engine->connectStore())
        MessageBox::error(messageParent(), QStringLiteral("打开日程出错：\n") + m_engine->lastError());
    SB_todayClick();
}

QWidget* TFMySch::messageParent() const
{
    // The window in front when the message appears, which may be the pop-up or a dialog; null when
    // none of the program's windows is active, and the box then has no parent.
    return QApplication::activeWindow();
}

void TFMySch::closeEvent(QCloseEvent* event)
{
    // Lives for the whole run: the title bar's close only hides it.
    event->ignore();
    hide();
}

// ---- views ----------------------------------------------------------------------------------

void TFMySch::SB_todayClick()
{
    VpCal_main->setSelectedDate(Clock::today());
    // The small calendar sends no signal when today is already selected, so the views are moved
    // explicitly and not left to VpCal_mainChange.
    setViewDate(Clock::today());
    setActivePage(1);
}

void TFMySch::setActivePage(int page)
{
    // A number outside 1 to 4 goes to the nearest page: 0 opens page 1 and 9 opens page 4.
    m_page = std::clamp(page, 1, 4);
    switch (m_page) {
    case 1:
        m_pages->setCurrentWidget(VpDV_main);
        // Page 1 is the day view fixed at one day with weekends included. The slider and the check
        // box are not touched, so their settings survive for page 2.
        VpDV_main->setNumDays(1);
        VpDV_main->setIncludeWeekends(true);
        VpDV_main->setDateLabelFormat(QStringLiteral("yyyy年M月d日 dddd"));
        P_dayCtrl->hide();
        break;
    case 2:
        m_pages->setCurrentWidget(VpDV_main);
        P_dayCtrl->show();
        // Takes the settings back from the controls, since page 1 has overwritten them in the
        // shared view: with the slider at 5, going to today and back shows five days again.
        VpDV_main->setNumDays(TrackBar1->value());
        VpDV_main->setIncludeWeekends(CB_includeWeekEnd->isChecked());
        VpDV_main->setDateLabelFormat(QStringLiteral("d日(dddd)"));
        break;
    case 3:
        m_pages->setCurrentWidget(VpWV_main);
        P_dayCtrl->hide();
        break;
    default:
        m_pages->setCurrentWidget(VpMV_main);
        P_dayCtrl->hide();
        break;
    }
    // The days a view shows can change with the page, so the views and the engine's range are
    // worked out anew for the same date.
    setViewDate(VpCal_main->selectedDate());
}

void TFMySch::setViewDate(const QDate& date)
{
    // All three views move, the hidden ones too, so that their first and last days are up to date
    // when the range is taken from them below.
    for (PlannerView* view : {static_cast<PlannerView*>(VpDV_main), static_cast<PlannerView*>(VpWV_main),
                              static_cast<PlannerView*>(VpMV_main)})
        view->setDate(date);
    QDate from = VpMV_main->firstShown(), to = VpMV_main->lastShown();
    from = std::min({from, VpWV_main->firstShown(), VpDV_main->firstShown()});
    // The engine's range covers what any of the views shows, plus seven days beyond the day view's
    // last day: with the month view ending on 31 March and the day view on 30 March it runs to 6
    // April.
    to = std::max({to, VpWV_main->lastShown(), VpDV_main->lastShown().addDays(7)});
    m_engine->setActiveDate(date, from, to);
}

void TFMySch::VpCal_mainChange()
{
    const QDate date = VpCal_main->selectedDate();
    // Done even with the guard up: when the lunar calendar starts the change, this is how the
    // views come to follow. Only the lunar part below is left to CnBirthChange in that case.
    setViewDate(date);
    if (m_syncGuard)
        return;
    m_syncGuard = true;
    showLunarDate(date);
    m_syncGuard = false;
}

void TFMySch::CnBirthChange(const QDate& date)
{
    if (m_syncGuard)
        return;
    m_syncGuard = true;
    // Raises VpCal_mainChange, which moves the views and stops at the guard. Without the guard the
    // lunar text would be built twice and the two calendars would answer each other.
    VpCal_main->setSelectedDate(date);
    showLunarDate(date);
    m_syncGuard = false;
}

void TFMySch::showLunarDate(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    const QString lunar = gLToNL(date, y, m, d);
    // GetFtv needs an instance; one is built on the first call and kept for the later ones.
    static LunarCalendar calendar;
    // Month and day have no leading zero, so 5 February 2024 begins as 2024年2月5日.
    QString text = QStringLiteral("%1年%2月%3日 %4\n农历%5").arg(date.year()).arg(date.month()).arg(date.day())
                       .arg(ToCnWeek(date), lunar);
    const TGzDate gz = LunarCalendar::GetGZ(date);
    text += QStringLiteral("\n%1年 %2月 %3日")
                .arg(LunarCalendar::cyclical(gz.Year), LunarCalendar::cyclical(gz.Month), LunarCalendar::cyclical(gz.Day));
    const QString term = LunarCalendar::GetJQ(date);
    const QString festival = calendar.GetFtv(date);
    // The solar term and the festival each get a line only when there is one, so an ordinary day
    // leaves no blank lines at the end.
    if (!term.isEmpty())
        text += QChar('\n') + term;
    if (!festival.isEmpty())
        text += QChar('\n') + festival;
    lblLunarText->setText(text);
    // Not needed when the lunar calendar started the change and already shows the day. Otherwise
    // its change signal comes back to CnBirthChange, where the guard raised by VpCal_mainChange
    // stops it.
    if (CnBirth->Date() != date)
        CnBirth->setDate(date);
}

void TFMySch::editEvent(int recordId)
{
    std::optional<PlannerEvent> e;
    // Two outcomes are kept apart: a failed read returns false and is reported, while an event
    // that no longer exists leaves e empty and is passed over in silence.
    if (!m_engine->store().readEvent(recordId, e)) {
        MessageBox::error(messageParent(), QStringLiteral("读取事件出错：\n") + m_engine->store().lastError());
        return;
    }
    if (!e)
        return;
    // The event is saved only after the dialog is confirmed; a cancelled one ends here without a
    // message.
    if (executeEventDialog(*e) && !m_engine->saveEvent(*e))
        MessageBox::error(messageParent(), QStringLiteral("保存事件出错：\n") + m_engine->lastError());
}

void TFMySch::newEvent(const QDateTime& start, bool allDay)
{
    PlannerEvent e;
    // An all-day event runs from 00:00 to 23:59 of the clicked day. Any other lasts 1800 seconds,
    // so 10:00 ends at 10:30 and 23:45 ends at 00:15 on the next day.
    e.StartTime = allDay ? QDateTime(start.date(), QTime(0, 0)) : start;
    e.EndTime = allDay ? QDateTime(start.date(), QTime(23, 59)) : start.addSecs(1800);
    e.AllDayEvent = allDay;
    // A new event starts with its alarm on, 15 minutes ahead; the dialog shows these values and
    // the user can change them before anything is saved.
    e.AlarmSet = true;
    e.AlarmAdvance = 15;
    e.AlarmAdvanceType = PlannerEvent::Minutes;
    e.SnoozeTime = PlannerEvent::noDate();
    e.RepeatRangeEnd = PlannerEvent::noDate();
    if (executeEventDialog(e) && !m_engine->saveEvent(e))
        MessageBox::error(messageParent(), QStringLiteral("保存事件出错：\n") + m_engine->lastError());
}

bool TFMySch::executeEventDialog(PlannerEvent& event)
{
    // While the planner is hidden the dialog gets no parent, so that it does not depend on a
    // window the user cannot see.
    return TDlgEventEdit::Execute(event, isVisible() ? this : nullptr);
}

// ---- reminders ------------------------------------------------------------------------------

bool TFMySch::DoMyEvent(const QString& sFlag, const QString& sKeyId, const QString& sDescription,
                        const QString& sNote, const QString& hzDate, const QDateTime& beginTime,
                        const QDateTime& endTime, bool checkboxState, int iPreMin)
{
    // The engine does the work; this method only adds the message, and the caller still gets false
    // to act on.
    if (m_engine->DoMyEvent(sFlag, sKeyId, sDescription, sNote, hzDate, beginTime, endTime, checkboxState, iPreMin))
        return true;
    MessageBox::warning(messageParent(), QStringLiteral("提醒保存出错：\n") + m_engine->lastError());
    return false;
}

bool TFMySch::ToDeleteEvent(const QString& sEventId)
{
    if (m_engine->ToDeleteEvent(sEventId))
        return true;
    // The engine can return false without an error text. The caller then learns of it by the
    // result alone and no empty message box appears.
    if (!m_engine->lastError().isEmpty())
        MessageBox::error(messageParent(), QStringLiteral("清除提醒出错：\n") + m_engine->lastError());
    return false;
}

bool TFMySch::calcSnooze(const QString& sEventId, const QDateTime& DTSnooze)
{
    if (m_engine->calcSnooze(sEventId, DTSnooze))
        return true;
    // As with deleting a single event, a refusal without an error text is returned but not shown.
    if (!m_engine->lastError().isEmpty())
        MessageBox::error(messageParent(), QStringLiteral("暂停提醒出错：\n") + m_engine->lastError());
    return false;
}

bool TFMySch::ToDeleteEvent(const QStringList& eventIds)
{
    // Unlike the form for a single id, any failure of the list is shown, even when the engine
    // leaves no error text.
    if (m_engine->ToDeleteEvents(eventIds))
        return true;
    MessageBox::error(messageParent(), QStringLiteral("清除提醒出错：\n") + m_engine->lastError());
    return false;
}

bool TFMySch::calcSnooze(const QStringList& eventIds, const QDateTime& DTSnooze)
{
    // Any failure for the list is reported here too, without first looking whether there is an
    // error text.
    if (m_engine->calcSnoozes(eventIds, DTSnooze))
        return true;
    MessageBox::error(messageParent(), QStringLiteral("暂停提醒出错：\n") + m_engine->lastError());
    return false;
}

void TFMySch::openEvent(const QString& sEventId)
{
    // Only an event still pending can be opened, so a pop-up row whose reminder has been dealt
    // with meanwhile does nothing.
    if (!m_engine->pending().contains(sEventId))
        return;
    std::optional<PlannerEvent> e;
    if (!m_engine->store().readEvent(sEventId.toInt(), e)) {
        MessageBox::error(messageParent(), QStringLiteral("读取事件出错：\n") + m_engine->store().lastError());
        return;
    }
    if (!e)
        return;
    // The pop-up, where there is one, is the parent, which keeps the dialog in front of it.
    if (!TDlgEventEdit::Execute(*e, FNoticeWin ? static_cast<QWidget*>(FNoticeWin) : this))
        return;
    if (!m_engine->saveEvent(*e)) {
        MessageBox::error(messageParent(), QStringLiteral("保存事件出错：\n") + m_engine->lastError());
        return;
    }
    // Reached only after a successful save: the edit may have moved the event so that it is no
    // longer due, and the pop-up has to drop it then.
    refreshNoticeList(sEventId);
}

void TFMySch::setDealing(bool aDealing) { m_engine->setDealing(aDealing); }
bool TFMySch::dealing() const { return m_engine->dealing(); }

bool TFMySch::remindersHeldBack() const
{
    if (const QWidget* front = QApplication::activeWindow()) {
        // Compares the exact class name, so a subclass with its own Q_OBJECT would not match, and
        // renaming either class means changing the text here as well.
        const QLatin1String cls(front->metaObject()->className());
        if (cls.compare(QLatin1String("TDlgEventEdit"), Qt::CaseInsensitive) == 0
            || cls.compare(QLatin1String("TFMySch"), Qt::CaseInsensitive) == 0)
            return true;
    }
    // With another window in front, or none at all, only the two locks hold reminders back.
    return isUserInterfaceLocked() || (ShellWindow::current() && ShellWindow::current()->locked());
}

void TFMySch::VpFlexDataStore1Alert(bool newlyDue)
{
    // Read before showNotice, which may show and raise the pop-up and would make this true in any
    // case. If the pop-up was closed and an old reminder opens it again, this is false and the
    // chime plays even though nothing is newly due.
    const bool wasInFront = FNoticeWin && FNoticeWin->isVisible() && !FNoticeWin->isMinimized();
    showNotice();
    // The chime goes with a reminder that pops up: one just due, or the pop-up brought back to
    // the front. A minimized pop-up with nothing new stays quiet.
    if (FNoticeWin && FNoticeWin->dataRowCount() > 0 && (newlyDue || (!wasInFront && !FNoticeWin->isMinimized())))
        AlarmSound::current().play();
}

// The pop-up belongs to the main window, where there is one.
TFNoticeWin* TFMySch::makeNoticeWin() const
{
    // Builds a new pop-up on each call and does not store it; the callers put it into FNoticeWin,
    // which the destructor deletes.
    ShellWindow* shell = ShellWindow::current();
    return new TFNoticeWin(shell ? shell->shellWidget() : nullptr);
}

void TFMySch::showNotice(const QString&)
{
    // No value means that reading failed, an empty list that nothing is pending; only the empty
    // list closes the pop-up.
    const std::optional<QVector<PlannerEvent>> events = m_engine->pendingEvents();
    if (!events)
        return;   // said by the engine; the rows stay as they are until the next minute
    if (events->isEmpty()) {
        if (FNoticeWin)
            FNoticeWin->close();
        return;
    }
    if (!FNoticeWin)
        FNoticeWin = makeNoticeWin();
    // One moment is taken for all rows, so their due texts are measured from the same time and
    // agree with each other.
    const QDateTime now = Clock::now();
    QVector<TFNoticeWin::Row> rows;
    for (const PlannerEvent& e : *events)
        rows.push_back({e.id(), e.Description, ReminderTexts::dueText(e, now), e.kind(), e.key(),
                        ReminderTexts::startText(e)});
    FNoticeWin->setRows(rows);
    // A minimized pop-up gets its new rows but stays minimized; the alert below draws attention to
    // it in the taskbar for a second.
    if (!FNoticeWin->isMinimized()) {
        FNoticeWin->show();
        FNoticeWin->raise();
    }
    FNoticeWin->selectAdvGridRow(1);
    QApplication::alert(FNoticeWin, 1000);
}

void TFMySch::reOpen()
{
    // Leaves the pop-up alone while reminders are being dealt with, and does not create one where
    // none was open before.
    if (m_engine->dealing() || !FNoticeWin)
        return;
    TFNoticeWin* old = FNoticeWin;
    // The new window is stored before the old one is released, so FNoticeWin does not point at a
    // released window in between.
    FNoticeWin = makeNoticeWin();
    old->release();
    const std::optional<QVector<PlannerEvent>> events = m_engine->pendingEvents();
    // After a failed read or with nothing pending, the new window stays hidden and without rows
    // until showNotice fills it.
    if (!events || events->isEmpty())
        return;
    const QDateTime now = Clock::now();
    QVector<TFNoticeWin::Row> rows;
    for (const PlannerEvent& e : *events)
        rows.push_back({e.id(), e.Description, ReminderTexts::reOpenDueText(e, now), e.kind(), e.key(),
                        ReminderTexts::startText(e)});
    FNoticeWin->setRows(rows);
    // The replacement comes up minimized and without the chime, which only VpFlexDataStore1Alert
    // plays.
    FNoticeWin->showMinimized();
    FNoticeWin->selectAdvGridRow(1);
    QApplication::alert(FNoticeWin, 1000);
}

void TFMySch::refreshNoticeList(const QString&)
{
    // The id passed in is not used: the whole pending list is pruned, and the pop-up is rebuilt
    // only when prunePending reports true.
    if (m_engine->pending().isEmpty())
        return;
    if (m_engine->prunePending())
        showNotice();
}

// Empties the engine's list only; the pop-up's rows are not touched here.
void TFMySch::deleteNoticeList() { m_engine->clearPending(); }

QString TFMySch::gLToNL(const QDate& glDate, int& HzYear, int& HzMonth, int& HzDay)
{
    // The lunar date comes back twice, as the returned text and as numbers through the three
    // references.
    return ReminderRules::gLToNL(glDate, HzYear, HzMonth, HzDay);
}

QDate TFMySch::nlToGl(const QDate& thisBirth, const QString& sHzDate, int iNextYear)
{
    return ReminderRules::nlToGl(thisBirth, sHzDate, iNextYear);
}

QString TFMySch::ToCnWeek(const QDate& date) { return ReminderTexts::ToCnWeek(date); }
// Measured from the present moment, so the same start can give a different text on a later call.
QString TFMySch::dealMin(const QDateTime& start) { return ReminderTexts::dealMin(start, Clock::now()); }
