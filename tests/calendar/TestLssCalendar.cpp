// The lunar month calendar driven with keys and the mouse: selection rules, the first shown
// day, what the cells show, the layout, the hint and what the paint puts on the screen.
#include "calendar/TCalendarHint.h"
#include "calendar/TLssCalendar.h"
#include "platform/Clock.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

// Drives the lunar calendar widget and its hint window through Qt Test, checking state, geometry,
// texts and painted pixels. The clock is fixed before each test, so "today" is 14 February 2024, a
// date many expected values depend on. Most interactive tests build a visible calendar with one
// helper, turn a date into a pixel position with another, send input there and compare the date
// and the signal counts. The data-driven tests read their rows from tables, and the style enum is
// registered as a metatype so that such a table can hold it.
Q_DECLARE_METATYPE(TLssCalStyle)

namespace {
// A shown calendar at the size of the perpetual calendar's.
std::unique_ptr<TLssCalendar> shownCalendar(const QDate& date, QSize size = QSize(560, 440))
{
    // Size and date are set before showing, so the first exposed frame already has the final grid.
    // A failed exposure only logs a warning and the test goes on. The date must lie from 1900 to
    // 2100, because setDate ignores any other and the calendar would stay on today.
    auto cal = std::make_unique<TLssCalendar>();
    cal->resize(size);
    cal->setDate(date);
    cal->show();
    if (!QTest::qWaitForWindowExposed(cal.get()))
        qWarning("calendar not exposed");
    return cal;
}

// The position depends on the month shown and on the widget size, so ask for it again after either
// changes. The date must be among the 42 days of the grid, as cellRect gives an invalid rectangle
// for the others.
QPoint centreOf(TLssCalendar& cal, const QDate& date) { return cal.cellRect(date).center(); }
} // namespace

// Qt Test finds the private slots through the meta-object. A slot whose name ends in _data fills
// the table for the slot of the same name, which then runs once per row.
class TestLssCalendar : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. Without it the start date, the "today"
    // frame and the expectations of 14 February 2024 would follow the real day.
    void init() { Clock::setFixed(QDateTime(QDate(2024, 2, 14), QTime(9, 30))); }
    // Runs after a failed test too, so the fixed time does not leak into other tests in the same
    // process.
    void cleanup() { Clock::reset(); }

    void startsOnToday();
    void settingDate();
    void partsClampTheDate();
    void firstShownDay_data();
    void firstShownDay();
    void keys_data();
    void keys();
    void keysWithModifiersDoNothing();
    void enterClicks();
    void mousePicksAndArrows();
    void withoutArrowsTheTitleDoesNothing();
    void dragSelectsTheCellUnderTheMouse();
    void doubleClick();
    void cellTexts();
    void fontSizes_data();
    void fontSizes();
    void inCellAreas_data();
    void inCellAreas();
    void hintSpellsOutTheDay();
    void hintOverArrowsAndLeaving();
    void hintWindowLines();
    void paintShowsSelectionAndToday();
};

void TestLssCalendar::startsOnToday()
{
    TLssCalendar cal;
    // No date was set, so this comes from the fixed clock.
    QCOMPARE(cal.Date(), QDate(2024, 2, 14));
    QCOMPARE(cal.size(), QSize(300, 210));
    QCOMPARE(cal.LunarCalStyle(), TLssCalStyle::csRight);
    QCOMPARE(cal.FtvCalStyle(), TLssCalStyle::csBottom);
    QVERIFY(cal.ShowArrow() && cal.ShowHint() && cal.ShowBackMonth() && cal.AutoFontSize() && !cal.UseISO8601());
    QCOMPARE(cal.focusPolicy(), Qt::StrongFocus);
}

void TestLssCalendar::settingDate()
{
    TLssCalendar cal;
    QSignalSpy changes(&cal, &TLssCalendar::OnChange);
    // The valid range is 1 January 1900 to 31 December 2100, both included. These two dates lie
    // one day outside it and, like the null date below, are ignored rather than clamped, without a
    // change signal.
    cal.setDate(QDate(1899, 12, 31));
    cal.setDate(QDate(2101, 1, 1));
    cal.setDate(QDate());
    cal.setDate(QDateTime(QDate(2024, 2, 14), QTime(18, 0)));   // the same day at another time
    QCOMPARE(changes.count(), 0);
    QCOMPARE(cal.Date(), QDate(2024, 2, 14));
    // The time of day plays no part in the range check or the result: 8:00 on the first valid day
    // is accepted and Date gives back the plain day.
    cal.setDate(QDateTime(QDate(1900, 1, 1), QTime(8, 0)));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(cal.Date(), QDate(1900, 1, 1));
    QCOMPARE(cal.Year(), 1900);
    cal.setDate(QDate(2100, 12, 31));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(cal.Month(), 12);
    QCOMPARE(cal.Day(), 31);
}

void TestLssCalendar::partsClampTheDate()
{
    TLssCalendar cal;
    // Each step starts from the result of the one before, so their order matters. Unlike setDate,
    // the part setters clamp: 31 March with month 2 becomes 29 February 2024, then year 2023 cuts
    // the day to 28.
    cal.setDate(QDate(2024, 3, 31));
    cal.setMonth(2);
    QCOMPARE(cal.Date(), QDate(2024, 2, 29));
    cal.setYear(2023);
    QCOMPARE(cal.Date(), QDate(2023, 2, 28));
    cal.setYear(1800);
    // The year is clamped to 1900 first. That is no leap year, so February ends on the 28th there
    // as well.
    QCOMPARE(cal.Date(), QDate(1900, 2, 28));
    cal.setMonth(0);
    QCOMPARE(cal.Date(), QDate(1900, 1, 28));
    cal.setMonth(13);
    QCOMPARE(cal.Date(), QDate(1900, 12, 28));
    cal.setDay(40);
    QCOMPARE(cal.Date(), QDate(1900, 12, 31));
    cal.setDay(0);
    QCOMPARE(cal.Date(), QDate(1900, 12, 1));
    cal.setYear(3000);
    QCOMPARE(cal.Date(), QDate(2100, 12, 1));
}

void TestLssCalendar::firstShownDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("iso");
    QTest::addColumn<QDate>("first");
    // A month that begins on the first weekday still gets a row of the month before: 1 October
    // 2023 is a Sunday, yet the grid starts a full week earlier. With Monday weeks the nearest
    // earlier Monday, 25 September, is enough.
    QTest::newRow("month starting on Sunday") << QDate(2023, 10, 15) << false << QDate(2023, 9, 24);
    QTest::newRow("same month, ISO") << QDate(2023, 10, 15) << true << QDate(2023, 9, 25);
    QTest::newRow("month starting on Monday, ISO") << QDate(2024, 1, 20) << true << QDate(2023, 12, 25);
    QTest::newRow("same month") << QDate(2024, 1, 20) << false << QDate(2023, 12, 31);
    QTest::newRow("month starting on Saturday") << QDate(2024, 6, 1) << false << QDate(2024, 5, 26);
    // The grid may show days that cannot be selected: 1 January 1900 is a Monday, so the first
    // cell is 31 December 1899, which setDate would refuse.
    QTest::newRow("first month of the range") << QDate(1900, 1, 1) << false << QDate(1899, 12, 31);
}

void TestLssCalendar::firstShownDay()
{
    QFETCH(QDate, date);
    QFETCH(bool, iso);
    QFETCH(QDate, first);
    TLssCalendar cal;
    cal.setUseISO8601(iso);
    cal.setDate(date);
    QCOMPARE(cal.FirstDate(), first);
    // The grid has six rows of seven, so offsets 0 to 41 have a cell and offset 42 is the first
    // without one.
    QVERIFY(cal.cellRect(first.addDays(41)).isValid());
    QVERIFY(!cal.cellRect(first.addDays(42)).isValid());
    QCOMPARE(first.dayOfWeek(), iso ? 1 : 7);
    // Switching the week start moves the grid at once.
    cal.setUseISO8601(!iso);
    QCOMPARE(cal.FirstDate().dayOfWeek(), iso ? 7 : 1);
    // Strictly earlier than the first of the month, so at least one day of the previous month is
    // shown whichever weekday starts the week.
    QVERIFY(cal.FirstDate() < QDate(date.year(), date.month(), 1));
}

void TestLssCalendar::keys_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("to");
    // Paging by month clamps the day to the length of the target month, as setMonth does: 31
    // January goes to 29 February in 2024, not on into March.
    QTest::newRow("Page Down from 31 January") << QDate(2024, 1, 31) << int(Qt::Key_PageDown) << QDate(2024, 2, 29);
    QTest::newRow("Page Down keeps the day") << QDate(2024, 1, 15) << int(Qt::Key_PageDown) << QDate(2024, 2, 15);
    QTest::newRow("Page Up from 31 March") << QDate(2023, 3, 31) << int(Qt::Key_PageUp) << QDate(2023, 2, 28);
    QTest::newRow("Home") << QDate(2024, 2, 14) << int(Qt::Key_Home) << QDate(2024, 2, 1);
    QTest::newRow("End") << QDate(2024, 2, 14) << int(Qt::Key_End) << QDate(2024, 2, 29);
    QTest::newRow("Left over the month") << QDate(2024, 3, 1) << int(Qt::Key_Left) << QDate(2024, 2, 29);
    QTest::newRow("Right over the year") << QDate(2023, 12, 31) << int(Qt::Key_Right) << QDate(2024, 1, 1);
    QTest::newRow("Up") << QDate(2024, 2, 14) << int(Qt::Key_Up) << QDate(2024, 2, 7);
    QTest::newRow("Down") << QDate(2024, 2, 14) << int(Qt::Key_Down) << QDate(2024, 2, 21);
    // A key that would leave the range leaves the date as it is.
    QTest::newRow("not before 1900") << QDate(1900, 1, 1) << int(Qt::Key_Left) << QDate(1900, 1, 1);
    QTest::newRow("not after 2100") << QDate(2100, 12, 31) << int(Qt::Key_PageDown) << QDate(2100, 12, 31);
}

void TestLssCalendar::keys()
{
    QFETCH(QDate, from);
    QFETCH(int, key);
    QFETCH(QDate, to);
    auto cal = shownCalendar(from);
    cal->setFocus();
    QSignalSpy changes(cal.get(), &TLssCalendar::OnChange);
    QTest::keyClick(cal.get(), Qt::Key(key));
    QCOMPARE(cal->Date(), to);
    // A key press that leads to the same date must stay silent, and one that moves it must signal
    // once, even when it crosses a month or a year.
    QCOMPARE(changes.count(), from == to ? 0 : 1);
}

void TestLssCalendar::keysWithModifiersDoNothing()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    QTest::keyClick(cal.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(cal.get(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(cal.get(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(cal->Date(), QDate(2024, 2, 14));
}

void TestLssCalendar::enterClicks()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    QSignalSpy clicks(cal.get(), &TLssCalendar::OnClick);
    QTest::keyClick(cal.get(), Qt::Key_Return);
    // The keypad modifier comes with the key itself on a numeric keypad, so it must not block the
    // click the way Shift, Ctrl and Alt block the keys in the test above.
    QTest::keyClick(cal.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.count(), 2);
}

void TestLssCalendar::mousePicksAndArrows()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    QSignalSpy changes(cal.get(), &TLssCalendar::OnChange);
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, centreOf(*cal, QDate(2024, 2, 22)));
    QCOMPARE(cal->Date(), QDate(2024, 2, 22));
    QVERIFY(cal->hasFocus());
    // A day of the next month shown in the trailing row moves the view there.
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, centreOf(*cal, QDate(2024, 3, 2)));
    QCOMPARE(cal->Date(), QDate(2024, 3, 2));
    // 1 March 2024 is a Friday, so the grid for March begins on Sunday 25 February. Later
    // positions have to be computed from this new grid.
    QCOMPARE(cal->FirstDate(), QDate(2024, 2, 25));
    // The right button picks nothing.
    QTest::mouseClick(cal.get(), Qt::RightButton, {}, centreOf(*cal, QDate(2024, 3, 10)));
    QCOMPARE(cal->Date(), QDate(2024, 3, 2));
    // Pixels below the last row belong to it.
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, QPoint(5, cal->height() - 1));
    // The last of the six rows starts at offset 5 * 7 = 35, and x = 5 lies in its first column: 25
    // February plus 35 days is 31 March 2024.
    QCOMPARE(cal->Date(), cal->FirstDate().addDays(35));
    cal->setDate(QDate(2024, 1, 31));

    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, cal->NextMonthRect().center());
    // The arrows clamp the day and do not remember the old one. 31 January becomes 29 February
    // 2024, a year on 28 February 2025, and a year back stays on the 28th although 2024 has a
    // 29th.
    QCOMPARE(cal->Date(), QDate(2024, 2, 29));
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, cal->NextYearRect().center());
    QCOMPARE(cal->Date(), QDate(2025, 2, 28));
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, cal->PrevYearRect().center());
    QCOMPARE(cal->Date(), QDate(2024, 2, 28));
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, cal->PrevMonthRect().center());
    QCOMPARE(cal->Date(), QDate(2024, 1, 28));
    // Three picks with the left button, the setDate to 31 January and four arrow clicks make
    // eight. The right click adds none.
    QCOMPARE(changes.count(), 8);

    // The arrows sit in the title row, in order, 5 pixels from its ends.
    QVERIFY(cal->TitleRect().contains(cal->PrevYearRect()));
    QCOMPARE(cal->PrevYearRect().left(), 5);
    // QRect::right() is the last pixel inside the rectangle, so a distance of 2 leaves one free
    // pixel between the arrows.
    QCOMPARE(cal->PrevMonthRect().left(), cal->PrevYearRect().right() + 2);
    // The last column is width() - 1, and five pixels further in gives width() - 6, which is 554
    // at a width of 560.
    QCOMPARE(cal->NextYearRect().right(), cal->width() - 6);
    QCOMPARE(cal->NextMonthRect().right(), cal->NextYearRect().left() - 2);
}

void TestLssCalendar::withoutArrowsTheTitleDoesNothing()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    // Taken while the arrows are still shown, since hiding them empties the rectangle and its
    // centre would no longer point at the old place.
    const QPoint where = cal->NextMonthRect().center();
    cal->setShowArrow(false);
    QVERIFY(cal->NextMonthRect().isEmpty());
    QSignalSpy changes(cal.get(), &TLssCalendar::OnChange);
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, where);
    // With arrows shown, x = 5 is the left edge of the previous-year arrow, so this covers the
    // left end of the title as well.
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, QPoint(5, cal->TitleRect().center().y()));
    QCOMPARE(changes.count(), 0);
}

void TestLssCalendar::dragSelectsTheCellUnderTheMouse()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    QTest::mousePress(cal.get(), Qt::LeftButton, {}, centreOf(*cal, QDate(2024, 2, 5)));
    // The press alone selects the day, without waiting for the release.
    QCOMPARE(cal->Date(), QDate(2024, 2, 5));
    // Built by hand so that the left button counts as held: a move event has no button of its own
    // and reports the held ones in its buttons argument, which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, centreOf(*cal, QDate(2024, 2, 7)), cal->mapToGlobal(centreOf(*cal, QDate(2024, 2, 7))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(cal.get(), &move);
    QCOMPARE(cal->Date(), QDate(2024, 2, 7));
    QTest::mouseRelease(cal.get(), Qt::LeftButton, {}, centreOf(*cal, QDate(2024, 2, 7)));
    // Moving without the button picks nothing.
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2024, 2, 9)));
    QCOMPARE(cal->Date(), QDate(2024, 2, 7));
}

void TestLssCalendar::doubleClick()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    QSignalSpy doubles(cal.get(), &TLssCalendar::OnDblClick);
    // A double click as the window system delivers it: click, double-click press, release.
    const QPoint at = centreOf(*cal, QDate(2024, 2, 20));
    QTest::mouseClick(cal.get(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(cal.get(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(cal.get(), Qt::LeftButton, {}, at);
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(cal->Date(), QDate(2024, 2, 20));
}

void TestLssCalendar::cellTexts()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    cal->setLunarCalStyle(TLssCalStyle::csBottom);
    // With both styles at the bottom, the lunar and festival texts share one strip of the cell.
    QCOMPARE(cal->LunarRect(), cal->FtvRect());

    // A festival day shows its festival; a long text is cut with "…" to the strip's width.
    const TLssCalendar::CellTexts spring = cal->cellTexts(QDate(2024, 2, 10));
    // The day has more than one festival, joined by a space, and the cut falls inside the second
    // name.
    QCOMPARE(spring.festival, QStringLiteral("春节 国际…"));
    QCOMPARE(spring.festivalColor, QColor(0x80, 0x00, 0x80));
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 9)).festival, QStringLiteral("除夕"));
    // Without a festival the lunar day, the month name on its first day, a solar term over both.
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 13)).festival, QString());
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 13)).lunar, QStringLiteral("初四"));
    // The lunar text is filled in even on a day that also has a festival. Lunar new year is the
    // first day of its month, so the month name stands in place of the day number.
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 10)).lunar, QStringLiteral("正月"));
    const TLssCalendar::CellTexts term = cal->cellTexts(QDate(2024, 2, 4));
    QCOMPARE(term.lunar, QStringLiteral("立春"));
    QCOMPARE(term.lunarColor, cal->CalColors()->LunarTermColor());
    // The first day of a leap month carries the leap mark before the month name.
    QCOMPARE(cal->cellTexts(QDate(2023, 3, 22)).lunar, QStringLiteral("闰二月"));
    // Days of other months are drawn in the trailing colour.
    const TLssCalendar::CellTexts trailing = cal->cellTexts(QDate(2024, 3, 8));
    // The grid for February 2024 runs from 28 January to 9 March, so 8 March is a trailing day.
    // Its texts stay the same and only the colours change.
    QCOMPARE(trailing.festival, QStringLiteral("国际妇女节"));
    QCOMPARE(trailing.festivalColor, cal->CalColors()->TrailingTextColor());
    QCOMPARE(trailing.lunarColor, cal->CalColors()->TrailingTextColor());

    // A narrow festival strip shows less before the cut, but always a word to read.
    cal->resize(300, 210);
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 10)).festival, QStringLiteral("春节…"));
    QCOMPARE(cal->cellTexts(QDate(2024, 3, 8)).festival, QStringLiteral("国际…"));
    // A hidden area shows nothing.
    cal->setFtvCalStyle(TLssCalStyle::csNone);
    // The style empties the text itself, not only its drawing, so callers of cellTexts get an
    // empty string.
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 10)).festival, QString());
    cal->setLunarCalStyle(TLssCalStyle::csNone);
    QCOMPARE(cal->cellTexts(QDate(2024, 2, 13)).lunar, QString());
}

void TestLssCalendar::fontSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("autoFontSize");   // "off", "off after layout", "on"
    QTest::addColumn<QList<int>>("pointSizes");  // title, week, day, lunar, festival; 0: fitted, at least 9
    QTest::addColumn<QStringList>("cut");        // festivals of 10 February, 2 February, 1 April 2024
    // The point sizes of the colour set, expected whenever fitting is off. The fitted rows use 0
    // because the exact size depends on the fonts of the machine.
    const QList<int> own{14, 12, 10, 8, 8};
    const QList<int> fitted{0, 0, 0, 0, 0};
    // The schedule window's calendar: a cell of 34 x 25, lunar and festival texts in its lower half.
    QTest::newRow("schedule window") << QSize(240, 200) << "off" << own << QStringList{"春节…", "灶君…", "愚人…"};
    // Fitting has already run when it is switched off here, so this row fails if a fitted size is
    // left behind.
    QTest::newRow("switched off after a layout") << QSize(240, 200) << "off after layout" << own
                                                 << QStringList{"春节…", "灶君…", "愚人…"};
    QTest::newRow("large, fonts kept") << QSize(560, 440) << "off after layout" << own
                                       << QStringList{"春节 国际气…", "灶君(祭灶)…", "愚人节 全国…"};
    // Fitted text is at least 9 points against the festival's own 8, so less of it fits: one
    // character before the cut here, two in the rows with the kept fonts.
    QTest::newRow("fitted to small cells") << QSize(240, 200) << "on" << fitted << QStringList{"春…", "灶…", "愚…"};
    QTest::newRow("fitted to large cells") << QSize(560, 440) << "on" << fitted
                                           << QStringList{"春节 国际…", "灶君(祭灶…", "愚人节 全…"};
}

void TestLssCalendar::fontSizes()
{
    QFETCH(QSize, size);
    QFETCH(QString, autoFontSize);
    QFETCH(QList<int>, pointSizes);
    QFETCH(QStringList, cut);
    TLssCalendar cal;
    cal.setLunarCalStyle(TLssCalStyle::csBottom);
    // The strip height is the cell height divided by this scale, so 2.0 gives the lower half where
    // the default 4.0 gives a quarter.
    cal.setVerticalScale(2.0);
    cal.setHorizonScale(1.0);
    if (autoFontSize == "off")
        cal.setAutoFontSize(false);
    cal.resize(size);
    cal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cal));
    if (autoFontSize == "off after layout")
        cal.setAutoFontSize(false);
    const TLssCalText kinds[] = {TLssCalText::Title, TLssCalText::Week, TLssCalText::Day, TLssCalText::Lunar,
                                 TLssCalText::Festival};
    for (int i = 0; i < 5; ++i) {
        const int shown = cal.shownFont(kinds[i]).pointSize();
        if (pointSizes[i] > 0)
            QCOMPARE(shown, pointSizes[i]);
        else
            QVERIFY2(shown >= 9, qPrintable(QString("text %1 at %2 pt").arg(i).arg(shown)));
    }
    // The colour set keeps the sizes the form gave it, whatever the layout fitted.
    QCOMPARE(cal.CalColors()->DayTextFont().font.pointSize(), 10);
    QCOMPARE(cal.CalColors()->FtvTextFont().font.pointSize(), 8);
    QCOMPARE(cal.cellTexts(QDate(2024, 2, 10)).festival, cut[0]);
    QCOMPARE(cal.cellTexts(QDate(2024, 2, 2)).festival, cut[1]);
    // 1 April is outside the grid for February 2024, so cellTexts must also work for days that
    // have no cell.
    QCOMPARE(cal.cellTexts(QDate(2024, 4, 1)).festival, cut[2]);
    // Switched on again, the fitting comes back.
    if (autoFontSize != "on") {
        cal.setAutoFontSize(true);
        QVERIFY(cal.shownFont(TLssCalText::Festival).pointSize() >= 9);
    }
}

void TestLssCalendar::inCellAreas_data()
{
    QTest::addColumn<TLssCalStyle>("lunar");
    QTest::addColumn<TLssCalStyle>("ftv");
    // Areas with a cell of 80 x 55 (560 x 440): a bottom strip 14 high, a right strip 32 wide.
    QTest::addColumn<QRect>("solar");
    QTest::addColumn<QRect>("lunarArea");
    QTest::addColumn<QRect>("ftvArea");
    using S = TLssCalStyle;
    // The rectangles are relative to the cell. The strip takes a quarter of the height, 55 / 4 =
    // 13.75 rounded to 14, which leaves 41 for the solar day.
    QTest::newRow("bottom, bottom") << S::csBottom << S::csBottom << QRect(0, 0, 80, 41) << QRect(0, 41, 80, 14) << QRect(0, 41, 80, 14);
    // Where a bottom and a right strip meet, the bottom one keeps the full width and the right one
    // ends above it, at a height of 41 instead of 55.
    QTest::newRow("bottom, right") << S::csBottom << S::csRight << QRect(0, 0, 48, 41) << QRect(0, 41, 80, 14) << QRect(48, 0, 32, 41);
    QTest::newRow("bottom, none") << S::csBottom << S::csNone << QRect(0, 0, 80, 41) << QRect(0, 41, 80, 14) << QRect();
    QTest::newRow("right, bottom") << S::csRight << S::csBottom << QRect(0, 0, 48, 41) << QRect(48, 0, 32, 41) << QRect(0, 41, 80, 14);
    QTest::newRow("right, right") << S::csRight << S::csRight << QRect(0, 0, 48, 55) << QRect(48, 0, 32, 55) << QRect(48, 0, 32, 55);
    QTest::newRow("right, none") << S::csRight << S::csNone << QRect(0, 0, 48, 55) << QRect(48, 0, 32, 55) << QRect();
    QTest::newRow("none, bottom") << S::csNone << S::csBottom << QRect(0, 0, 80, 41) << QRect() << QRect(0, 41, 80, 14);
    QTest::newRow("none, right") << S::csNone << S::csRight << QRect(0, 0, 48, 55) << QRect() << QRect(48, 0, 32, 55);
    QTest::newRow("none, none") << S::csNone << S::csNone << QRect(0, 0, 80, 55) << QRect() << QRect();
}

void TestLssCalendar::inCellAreas()
{
    QFETCH(TLssCalStyle, lunar);
    QFETCH(TLssCalStyle, ftv);
    QFETCH(QRect, solar);
    QFETCH(QRect, lunarArea);
    QFETCH(QRect, ftvArea);
    TLssCalendar cal;
    // The calendar is never shown here, and Qt holds back the resize event of a hidden widget. The
    // areas must therefore be right without one having arrived.
    cal.resize(560, 440);
    cal.setLunarCalStyle(lunar);
    cal.setFtvCalStyle(ftv);
    // The height is split into eight equal rows, 440 / 8 = 55: one for the title, one for the week
    // names and six for the days.
    QCOMPARE(cal.TitleRect(), QRect(0, 0, 560, 55));
    QCOMPARE(cal.WeekRect(), QRect(0, 55, 560, 55));
    QCOMPARE(cal.DaysRect(), QRect(0, 110, 560, 330));
    QCOMPARE(cal.SolarRect(), solar);
    QCOMPARE(cal.LunarRect(), lunarArea);
    QCOMPARE(cal.FtvRect(), ftvArea);
    // Scales below 0.001 are ignored.
    cal.setVerticalScale(0.0001);
    QCOMPARE(cal.VerticalScale(), 4.0);
}

void TestLssCalendar::hintSpellsOutTheDay()
{
    auto cal = shownCalendar(QDate(2023, 4, 10));
    TCalendarHint* hint = cal->CHint();
    QVERIFY(hint->isHidden());
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2023, 4, 5)));
    QTRY_VERIFY(hint->isVisible());
    QCOMPARE(hint->hintText(), QStringLiteral("公元= 2023年4月5日 星期三  第14周\n"
                                              "农历= 二零二三年闰二月十五\n"
                                              "干支= 癸卯(兔)年丙辰月癸巳日"));
    // Each line is split at its equals sign. The part before it becomes a name with a colon, and
    // the part after it keeps its leading space.
    QCOMPARE(hint->FNames(), QStringList({"公元:", "农历:", "干支:"}));
    QCOMPARE(hint->FStrings().first(), QStringLiteral(" 2023年4月5日 星期三  第14周"));
    // The window sits 16 pixels right of and below the mouse.
    const QPoint mouse = cal->mapToGlobal(centreOf(*cal, QDate(2023, 4, 5)));
    QCOMPARE(hint->pos(), mouse + QPoint(16, 16));

    // A festival adds a fourth line.
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2023, 4, 1)));
    QTRY_VERIFY(hint->hintText().contains(u'\n'));
    // The hint lists the festivals in full, including those that last the whole month, while the
    // cell cuts them to its strip.
    QVERIFY(hint->hintText().endsWith(QStringLiteral("\n节日= 愚人节 全国爱国卫生运动月(四月) 税收宣传月(四月)")));
    QCOMPARE(hint->FStrings().size(), 4);

    // Days before lunar 1900 have no lunar date to show.
    cal->setDate(QDate(1900, 1, 10));
    // The position is computed after the date change, as 15 January 1900 has a cell only once the
    // grid shows that month.
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(1900, 1, 15)));
    QTRY_VERIFY(hint->hintText().contains(QStringLiteral("1900年1月15日")));
    // The lunar line stays in place with an empty value instead of being dropped, so the order of
    // the lines does not change.
    QVERIFY(hint->hintText().contains(QStringLiteral("\n农历= \n")));
}

void TestLssCalendar::hintOverArrowsAndLeaving()
{
    auto cal = shownCalendar(QDate(2024, 2, 14));
    TCalendarHint* hint = cal->CHint();
    const struct { QRect rect; const char* text; } arrows[] = {
        {cal->PrevYearRect(), "上一年"},
        {cal->PrevMonthRect(), "上一月"},
        {cal->NextMonthRect(), "下一月"},
        {cal->NextYearRect(), "下一年"},
    };
    for (const auto& a : arrows) {
        QTest::mouseMove(cal.get(), a.rect.center());
        QTRY_COMPARE(hint->hintText(), QString::fromUtf8(a.text));
        QVERIFY(hint->isVisible());
        // An arrow text has no equals sign, so it gives a single line with an empty name.
        QCOMPARE(hint->FNames(), QStringList({QString()}));
    }
    // Back over the day it showed before, the day's text comes back.
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2024, 2, 20)));
    QTRY_VERIFY(hint->hintText().startsWith(QStringLiteral("公元= 2024年2月20日")));
    // The middle of the title row lies between the arrows, where there is nothing to explain, so
    // the hint goes away.
    QTest::mouseMove(cal.get(), QPoint(cal->width() / 2, cal->TitleRect().center().y()));
    QTRY_VERIFY(hint->isHidden());
    // The same day as before the hint was hidden: an unchanged text must not keep the window from
    // showing again.
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2024, 2, 20)));
    QTRY_VERIFY(hint->isVisible());
    QEvent leave(QEvent::Leave);
    // Sent directly and handled before the call returns, so the hint must be hidden at once and no
    // waiting check is needed.
    QCoreApplication::sendEvent(cal.get(), &leave);
    QVERIFY(hint->isHidden());
    cal->setShowHint(false);
    QTest::mouseMove(cal.get(), centreOf(*cal, QDate(2024, 2, 21)));
    // A waiting check would pass immediately because the hint is already hidden. The pause gives a
    // wrongly shown hint time to appear.
    QTest::qWait(20);
    QVERIFY(hint->isHidden());
}

void TestLssCalendar::hintWindowLines()
{
    QWidget owner;
    TCalendarHint hint(&owner);
    // Covers the parsing rules in one text: CR LF and a lone CR both end a line, an empty line is
    // dropped, names are trimmed but values are not, and only the first equals sign splits, so
    // "2=3" stays whole.
    hint.setHintText(QStringLiteral("甲 = 1\r\n\r\n乙乙=2=3\rno name"));
    QCOMPARE(hint.FNames(), QStringList({"甲:", "乙乙:", ""}));
    QCOMPARE(hint.FStrings(), QStringList({" 1", "2=3", "no name"}));
    QVERIFY(hint.isVisible());
    const QFontMetrics fm(hint.font());
    // Three lines remain after the empty one is dropped, plus 10 pixels of margin in total. The
    // width adds the same 10 to the widest source line, measured with its equals sign.
    QCOMPARE(hint.height(), fm.height() * 3 + 10);
    QCOMPARE(hint.width(), fm.horizontalAdvance(QStringLiteral("乙乙=2=3")) + 10
                               > fm.horizontalAdvance(QStringLiteral("no name")) + 10
                               ? fm.horizontalAdvance(QStringLiteral("乙乙=2=3")) + 10
                               : fm.horizontalAdvance(QStringLiteral("no name")) + 10);
    // The name column is measured with the colon that is added to each name, not with the source
    // text.
    QCOMPARE(hint.FMaxNameLen(), fm.horizontalAdvance(QStringLiteral("乙乙:")));
    // Line breaks alone leave no lines, and a hint without lines hides itself even if it was
    // visible.
    hint.setHintText(QStringLiteral("\r\n"));
    QVERIFY(hint.isHidden());
    QVERIFY(hint.testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestLssCalendar::paintShowsSelectionAndToday()
{
    auto cal = shownCalendar(QDate(2024, 2, 10));
    const QImage image = cal->grab().toImage();
    const QRect selected = cal->cellRect(QDate(2024, 2, 10));
    const QRect today = cal->cellRect(QDate(2024, 2, 14));
    // One pixel in from the corner, where the background shows rather than the day's text.
    QCOMPARE(image.pixelColor(selected.topLeft() + QPoint(1, 1)), cal->CalColors()->HightlightBackColor());
    // Today is not the selected day here, so its red frame is checked apart from the highlight, on
    // the first and last pixel column of the cell at half its height.
    QCOMPARE(image.pixelColor(today.left(), today.center().y()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(today.right(), today.center().y()), QColor(Qt::red));
    QCOMPARE(image.pixelColor(cal->TitleRect().topLeft() + QPoint(1, 1)), cal->CalColors()->TitleBackColor());
    // The week row's line runs two pixels above its bottom.
    const int lineY = cal->WeekRect().bottom() - 1;
    // At this size the week row covers y = 55 to 109, so the line is at y = 108. It is drawn in
    // the colour of the week text.
    QCOMPARE(image.pixelColor(10, lineY), cal->CalColors()->WeekTextFont().color);
    // A new selection in the same month repaints both cells without help from the form.
    cal->setDate(QDate(2024, 2, 12));
    QTest::qWait(20);
    const QImage after = cal->grab().toImage();
    // The month has not changed, so the old rectangle still belongs to 10 February, which must
    // have lost its highlight.
    QVERIFY(after.pixelColor(selected.topLeft() + QPoint(1, 1)) != cal->CalColors()->HightlightBackColor());
    QCOMPARE(after.pixelColor(cal->cellRect(QDate(2024, 2, 12)).topLeft() + QPoint(1, 1)),
             cal->CalColors()->HightlightBackColor());
}

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc must be included below, after
// the class definition, for its meta-object to be built.
MOCHEL_TEST(TestLssCalendar);
#include "TestLssCalendar.moc"
