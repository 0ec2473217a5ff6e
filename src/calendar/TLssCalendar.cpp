/*
 * Draws a 42-day month grid and lets the user pick a date by mouse, keyboard or code. After
 * construction every change of the selection goes through setDate, which refreshes the year, month
 * and day copies and the first grid date, emits OnChange and schedules a repaint. UpdateLayout
 * turns the widget size, styles, scales and fonts into rectangles and font sizes, and painting,
 * hit testing and hints read these results. It therefore has to run again after a change to one of
 * those inputs and before the next repaint.
 */
#include "calendar/TLssCalendar.h"

#include "calendar/TCalendarHint.h"
#include "platform/Clock.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>

namespace {
// Fixed to Chinese so that weekday names do not follow the system locale; built on the first call
// and kept.
const QLocale& chinese()
{
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// The height tested is the font's line height, not the ink of this text; an exact match counts as
// fitting.
bool fits(const QFont& font, const QString& text, int maxWidth, int maxHeight)
{
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(text) <= maxWidth && fm.height() <= maxHeight;
}

// Works on a copy, so the caller's font keeps its size. Qt wants a size above zero, which callers
// ensure.
QFont atPointSize(QFont font, int size)
{
    font.setPointSize(size);
    return font;
}

// Fitted text never gets smaller than this: below it Chinese characters cannot be read.
constexpr int kSmallestFittedSize = 9;

bool isBottom(TLssCalStyle s) { return s == TLssCalStyle::csBottom; }
bool isRight(TLssCalStyle s) { return s == TLssCalStyle::csRight; }
bool isNone(TLssCalStyle s) { return s == TLssCalStyle::csNone; }
} // namespace

TLssCalendar::TLssCalendar(QWidget* parent)
    : QWidget(parent), FCalColors(std::make_unique<TLssCalColors>(this))
{
    m_hint = new TCalendarHint(this);
    QFont base(QStringLiteral("宋体"));
    setFont(base);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and hovering would show no
    // hint.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to cover each dirty pixel. Its title,
    // week and day fills together span the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(300, 210);
    const QDate today = Clock::today();
    // A clock outside 1900 to 2100 would break the range that setDate keeps, so the selection then
    // starts at 1 January 2000.
    FViewDate = today.year() >= 1900 && today.year() <= 2100 ? today : QDate(2000, 1, 1);
    FYear = FViewDate.year();
    FMonth = FViewDate.month();
    FDay = FViewDate.day();
    UpdateFirstDate();
    colorsChanged();
    // A widget not yet shown gets its resize event only when it is first shown, so the rectangles
    // are computed here for earlier callers. The title and day samples need FViewDate to be set by
    // now.
    UpdateLayout();
}

TLssCalendar::~TLssCalendar() = default;

// The old first date and old cell are taken before the fields change, because cellRect depends on
// FFirstDate. Listeners of OnChange already see the new date and grid.
void TLssCalendar::setDate(const QDate& value)
{
    if (!value.isValid() || value.year() < 1900 || value.year() > 2100 || value == FViewDate)
        return;
    const QDate oldFirst = FFirstDate;
    const QRect oldCell = cellRect(FViewDate);
    FViewDate = value;
    FYear = value.year();
    FMonth = value.month();
    FDay = value.day();
    UpdateFirstDate();
    emit OnChange();
    // Every change is shown: a date set in code needs no refresh by the form.
    if (FFirstDate != oldFirst) {
        // Another first date means another month, so the title and all cells change. Within one
        // month the first date stays the same and repainting two cells is enough.
        update(FTitleRect);
        update(FDaysRect);
    } else {
        update(oldCell);
        update(cellRect(FViewDate));
    }
}

// Clamps the year and shortens the day where needed: from 29 February 2024, setYear(2023) selects
// 28 February 2023 instead of building an invalid date that setDate would drop.
void TLssCalendar::setYear(int value)
{
    const int y = qBound(1900, value, 2100);
    const int d = qMin(FDay, QDate(y, FMonth, 1).daysInMonth());
    setDate(QDate(y, FMonth, d));
}

// Clamps without rolling into another year, so 13 gives December. From 31 March, setMonth(4)
// selects 30 April.
void TLssCalendar::setMonth(int value)
{
    const int m = qBound(1, value, 12);
    const int d = qMin(FDay, QDate(FYear, m, 1).daysInMonth());
    setDate(QDate(FYear, m, d));
}

// Clamped to the current month's length: 31 in February 2023 selects the 28th.
void TLssCalendar::setDay(int value)
{
    const int d = qBound(1, value, QDate(FYear, FMonth, 1).daysInMonth());
    setDate(QDate(FYear, FMonth, d));
}

// The style moves all three areas inside a cell, so the layout must be redone before the repaint.
void TLssCalendar::setLunarCalStyle(TLssCalStyle value)
{
    FLunarCalStyle = value;
    UpdateLayout();
    update();
}

void TLssCalendar::setFtvCalStyle(TLssCalStyle value)
{
    FFtvCalStyle = value;
    UpdateLayout();
    update();
}

// The flag lives in the engine. Changing the first weekday shifts the first grid date but no
// rectangle, so no new layout is needed.
void TLssCalendar::setUseISO8601(bool value)
{
    m_engine.setUseISO8601(value);
    UpdateFirstDate();
    update();
}

void TLssCalendar::setShowBackMonth(bool value)
{
    FShowBackMonth = value;
    update();
}

void TLssCalendar::setShowArrow(bool value)
{
    FShowArrow = value;
    UpdateLayout();
    update();
}

// UpdateLayout divides the cell height by this value, so values next to zero are ignored. A larger
// scale gives a lower bottom strip: 4 takes a quarter of the cell.
void TLssCalendar::setVerticalScale(double value)
{
    if (qAbs(value) < 0.001)
        return;
    FVerticalScale = value;
    UpdateLayout();
    update();
}

// Divides the cell width in the same way to get the right strip: 2.5 takes two fifths of the cell.
void TLssCalendar::setHorizonScale(double value)
{
    if (qAbs(value) < 0.001)
        return;
    FHorizonScale = value;
    UpdateLayout();
    update();
}

void TLssCalendar::setAutoFontSize(bool value)
{
    FAutoFontSize = value;
    UpdateLayout();
    update();
}

// Switching off removes a visible hint at once; switching on waits for the next mouse move.
void TLssCalendar::setShowHint(bool value)
{
    FShowHint = value;
    if (!value)
        hideHint();
}

// Unlike a colour, a font also affects the fitted sizes, the festival length and the arrow
// rectangles, so a repaint alone would use stale measures.
void TLssCalendar::fontsChanged()
{
    UpdateLayout();
    update();
}

const TLssCalFont& TLssCalendar::calFont(TLssCalText kind) const
{
    const TLssCalColors& c = *FCalColors;
    switch (kind) {
    case TLssCalText::Title: return c.TitleTextFont();
    case TLssCalText::Week: return c.WeekTextFont();
    case TLssCalText::Day: return c.DayTextFont();
    case TLssCalText::Lunar: return c.LunarTextFont();
    case TLssCalText::Festival: return c.FtvTextFont();
    default: return c.BackMonthTextFont();
    }
}

// A fitted size of 0 marks a kind that the last layout did not fit, such as lunar text with its
// area hidden; it keeps the size from the colour set.
QFont TLssCalendar::shownFont(TLssCalText kind) const
{
    QFont font = calFont(kind).font;
    const int fitted = m_fittedSize[int(kind)];
    if (FAutoFontSize && fitted > 0)
        font.setPointSize(fitted);
    return font;
}

void TLssCalendar::colorsChanged()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FCalColors->DayBackColor());
    setPalette(pal);
    update();
}

QRect TLssCalendar::cellRect(const QDate& date) const
{
    const qint64 offset = FFirstDate.daysTo(date);
    // daysTo returns 0 for an invalid date, which without the validity test would pass for the
    // first cell.
    if (!date.isValid() || offset < 0 || offset >= 42)
        return {};
    // With cells of 42 by 26 and the days starting at y 52, offset 16 is column 2, row 2, so the
    // cell starts at (84, 104).
    return QRect(int(offset % 7) * FCellWidth, FDaysRect.top() + int(offset / 7) * FCellHeight, FCellWidth,
                 FCellHeight);
}

void TLssCalendar::UpdateFirstDate()
{
    const QDate first(FViewDate.year(), FViewDate.month(), 1);
    // b is the column of the 1st, counted from 1. For Wednesday, 1 March 2023, it is 3 with Monday
    // first, so the grid starts on 27 February; with Sunday first it is 4 and the grid starts on
    // the 26th.
    int b = m_engine.UseISO8601() ? first.dayOfWeek() : first.dayOfWeek() % 7 + 1;
    if (b == 1)
        b = 8;   // a month starting in the first column is preceded by a whole week
    // b is now 2 to 8, so one to seven days precede the 1st. A 31-day month ends at index 37 at
    // the latest and always fits into the 42 cells.
    FFirstDate = first.addDays(-(b - 1));
}

int TLssCalendar::FitFontSize(const QFont& font, const QString& sample, int maxWidth, int maxHeight) const
{
    if (maxWidth <= 0 || maxHeight <= 0)
        return kSmallestFittedSize;
    // Extents grow about linearly with the size: start from an estimate, then step to the
    // largest size up to 1000 at which the sample still fits, but never below the smallest
    // readable size, even where that overflows a small cell.
    const QFontMetrics probe(atPointSize(font, 100));
    // At least 1, because both extents are divisors below.
    const int w = qMax(1, probe.horizontalAdvance(sample));
    const int h = qMax(1, probe.height());
    // The tighter direction decides: a sample 200 by 120 at size 100 in an area of 43 by 30 gives
    // ratios 0.215 and 0.25, so the search starts at 21.
    int size = qBound(kSmallestFittedSize, int(100.0 * qMin(double(maxWidth) / w, double(maxHeight) / h)), 1000);
    while (size < 1000 && fits(atPointSize(font, size + 1), sample, maxWidth, maxHeight))
        ++size;
    while (size > kSmallestFittedSize && !fits(atPointSize(font, size), sample, maxWidth, maxHeight))
        --size;
    return size;
}

// Eight equal rows hold the title, the week names and six weeks. At 300 by 210 a cell is 42 by 26,
// which leaves 6 pixels on the right and 2 at the bottom; FDaysRect includes both remainders so
// that they get painted.
void TLssCalendar::UpdateLayout()
{
    const int width = this->width();
    const int height = this->height();
    FCellWidth = width / 7;
    FCellHeight = height / 8;
    const int cw = FCellWidth;
    const int ch = FCellHeight;
    FTitleRect = QRect(0, 0, width, ch);
    FWeekRect = QRect(0, ch, width, ch);
    FDaysRect = QRect(0, 2 * ch, width, qMax(0, height - 2 * ch));

    // All areas below are relative to a cell's top left corner. With a 42 by 26 cell and scales
    // 2.5 and 4, w is 17 and h is 7. Lunar right and festival bottom then give a solar area of 25
    // by 19, a lunar one of 17 by 19 and a festival one of 42 by 7.
    const int w = qRound(cw / FHorizonScale);
    const int h = qRound(ch / FVerticalScale);
    const QRect whole(0, 0, cw, ch);
    const QRect top(0, 0, cw, ch - h);                 // above a bottom strip
    const QRect bottom(0, ch - h, cw, h);              // bottom strip, full width
    const QRect left(0, 0, cw - w, ch);                // beside a right strip
    const QRect right(cw - w, 0, w, ch);               // right strip, full height
    const QRect corner(0, 0, cw - w, ch - h);          // less both strips
    const QRect rightAbove(cw - w, 0, w, ch - h);      // right strip above the bottom strip
    const TLssCalStyle ls = FLunarCalStyle;
    const TLssCalStyle fs = FFtvCalStyle;
    // Cleared first, since the branches set only the visible areas and an empty rectangle is how
    // other methods recognise a hidden text.
    FLunarRect = FFtvRect = QRect();
    if (isBottom(ls) && isBottom(fs)) {
        // Both texts get the identical rectangle, which is what sharedStrip tests for.
        FSolarRect = top; FLunarRect = FFtvRect = bottom;
    } else if (isBottom(ls) && isRight(fs)) {
        FSolarRect = corner; FLunarRect = bottom; FFtvRect = rightAbove;
    } else if (isBottom(ls) && isNone(fs)) {
        FSolarRect = top; FLunarRect = bottom;
    } else if (isRight(ls) && isBottom(fs)) {
        FSolarRect = corner; FLunarRect = rightAbove; FFtvRect = bottom;
    } else if (isRight(ls) && isRight(fs)) {
        FSolarRect = left; FLunarRect = FFtvRect = right;
    } else if (isRight(ls) && isNone(fs)) {
        FSolarRect = left; FLunarRect = right;
    } else if (isNone(ls) && isBottom(fs)) {
        FSolarRect = top; FFtvRect = bottom;
    } else if (isNone(ls) && isRight(fs)) {
        FSolarRect = left; FFtvRect = right;
    } else {
        FSolarRect = whole;
    }

    // Zeroing comes first so that no old size survives when AutoFontSize is off or an area is
    // hidden.
    std::fill(std::begin(m_fittedSize), std::end(m_fittedSize), 0);
    if (FAutoFontSize) {
        auto fit = [&](TLssCalText kind, const QString& sample, int maxWidth, int maxHeight) {
            m_fittedSize[int(kind)] = FitFontSize(calFont(kind).font, sample, maxWidth, maxHeight);
        };
        fit(TLssCalText::BackMonth, QStringLiteral("9"), FDaysRect.width(), qRound(FDaysRect.height() * 0.9));
        // The two-digit month in the sample leaves room for October to December even when the
        // layout is made in May, as setDate does not refit the fonts.
        fit(TLssCalText::Title, chinese().toString(FViewDate, QStringLiteral("yyyy年MM月")), FTitleRect.width(),
            qRound(FTitleRect.height() * 0.8));
        fit(TLssCalText::Week, chinese().toString(FViewDate, QStringLiteral("ddd")), qRound(cw * 0.9), ch);
        // Two digits for the same reason: the 5th is measured as "05".
        fit(TLssCalText::Day, FViewDate.toString(QStringLiteral("dd")), FSolarRect.width(), FSolarRect.height());
        if (!FLunarRect.isEmpty())
            fit(TLssCalText::Lunar, QStringLiteral("九九九"), FLunarRect.width(), FLunarRect.height());
        if (!FFtvRect.isEmpty())
            fit(TLssCalText::Festival, isBottom(fs) ? QStringLiteral("九九九九九九") : QStringLiteral("九九九"),
                FFtvRect.width(), FFtvRect.height());
    }

    // How many characters of festival text the area shows side by side. Only the width counts:
    // a strip lower than the font still shows its text (it runs into the cell's margin), and
    // counting its height as well would cut every festival to "…".
    FMaxFtvLen = 6;
    // Must follow the fitting above, because shownFont reads the fitted size. In a strip 42 pixels
    // wide with characters of 12 pixels the loop stops at 3, since a fourth would need 48. The
    // count never falls below 1.
    if (!FFtvRect.isEmpty()) {
        const QFontMetrics fm(shownFont(TLssCalText::Festival));
        QString sample = QStringLiteral("九");
        while (sample.size() < 200 && fm.horizontalAdvance(sample + u'九') <= FFtvRect.width())
            sample += u'九';
        FMaxFtvLen = int(sample.size());
    }

    FPrevYearRect = FPrevMonthRect = FNextMonthRect = FNextYearRect = QRect();
    if (FShowArrow) {
        const QFont title = shownFont(TLssCalText::Title);
        // The arrows use three fifths of the title size, so 15 points give 9. A font set in pixels
        // reports a point size of -1, hence the lower limit of 1. paintEvent repeats this formula
        // and the two must stay equal, or the glyphs no longer match their click areas.
        const QFontMetrics fm(atPointSize(title, qMax(1, title.pointSize() * 3 / 5)));
        const int m = fm.horizontalAdvance(QStringLiteral("《"));
        const int t = fm.height();
        const int y = FTitleRect.top() + (FTitleRect.height() - t) / 2;
        FPrevYearRect = QRect(5, y, m, t);
        // QRect::right() is the last pixel inside, so adding 2 leaves one blank pixel between the
        // arrows. The right-hand pair mirrors this gap.
        FPrevMonthRect = QRect(FPrevYearRect.right() + 2, y, m, t);
        FNextYearRect = QRect(width - 5 - m, y, m, t);
        FNextMonthRect = QRect(FNextYearRect.left() - 1 - m, y, m, t);
    }
}

void TLssCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateLayout();
}

// The emptiness test matters when both styles are csNone: two empty rectangles are equal too, but
// share nothing.
bool TLssCalendar::sharedStrip() const { return !FLunarRect.isEmpty() && FLunarRect == FFtvRect; }

TLssCalendar::CellTexts TLssCalendar::cellTexts(const QDate& date) const
{
    CellTexts out;
    // True for days of the neighbouring months. Their trailing colour overrides the festival and
    // solar term colours.
    const bool trailing = date.year() != FViewDate.year() || date.month() != FViewDate.month();
    const TLssCalColors& c = *FCalColors;
    if (!FFtvRect.isEmpty()) {
        QColor colour;
        // The text is cut by character count: with FMaxFtvLen at 3, a name of five characters
        // keeps two and gets "…".
        QString text = m_engine.GetFtv(date, colour);
        // Cut so that the text with its "…" takes no more room than the area shows.
        if (text.size() > FMaxFtvLen)
            text = text.left(qMax(1, FMaxFtvLen - 1)).trimmed() + u'…';
        out.festival = text;
        out.festivalColor = trailing ? c.TrailingTextColor() : colour;
    }
    if (!FLunarRect.isEmpty()) {
        out.lunarColor = trailing ? c.TrailingTextColor() : c.LunarTextFont().color;
        // A solar term takes the place of the lunar day, and the lunar date is worked out only
        // when there is none.
        out.lunar = LunarCalendar::GetJQ(date);
        if (!out.lunar.isEmpty()) {
            if (!trailing)
                out.lunarColor = c.LunarTermColor();
        } else {
            const THzDate l = LunarCalendar::ToLunar(date);
            if (!l.isNull())
                out.lunar = l.Day == 1 ? LunarCalendar::FormatLunarMonth(l.Month, l.isLeap)
                                       : LunarCalendar::FormatLunarDay(l.Day);
        }
    }
    return out;
}

QString TLssCalendar::dayHintText(const QDate& date) const
{
    QString text = QStringLiteral("公元= ") + chinese().toString(date, QStringLiteral("yyyy年M月d日 dddd"))
                   + QStringLiteral("  第") + QString::number(m_engine.WeekOfYear(date)) + u'周';
    const THzDate l = LunarCalendar::ToLunar(date);
    text += QStringLiteral("\n农历= ");
    if (!l.isNull())   // days before lunar 1900 have no lunar date to spell out
        text += LunarCalendar::FormatLunarYear(l.Year) + LunarCalendar::FormatLunarMonth(l.Month, l.isLeap)
                + LunarCalendar::FormatLunarDay(l.Day);
    // This line is written even when the lunar date above is left blank.
    const TGzDate z = LunarCalendar::GetGZ(date);
    text += QStringLiteral("\n干支= ") + LunarCalendar::cyclical(z.Year) + u'(' + LunarCalendar::GetAnimal(z.Year)
            + QStringLiteral(")年") + LunarCalendar::cyclical(z.Month) + u'月' + LunarCalendar::cyclical(z.Day) + u'日';
    // The hint has room for the whole festival text, so it is not cut as in cellTexts; the line is
    // dropped when there is none.
    const QString ftv = m_engine.GetFtv(date);
    if (!ftv.isEmpty())
        text += QStringLiteral("\n节日= ") + ftv;
    return text;
}

// Bottom strips centre the text horizontally from the top edge; right strips start at the left
// edge and centre it vertically. Nothing is clipped: text of 50 pixels in a 42 pixel strip starts
// 4 pixels before it and sticks out equally on both sides.
void TLssCalendar::drawInArea(QPainter& p, const QRect& area, TLssCalStyle style, const QString& text) const
{
    if (text.isEmpty() || area.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    int x = area.left();
    int y = area.top();
    if (isBottom(style))
        x += (area.width() - fm.horizontalAdvance(text)) / 2;
    else
        y += (area.height() - fm.height()) / 2;
    // Drawing at a point places the baseline there, so the ascent is added to get from the top of
    // the line to it.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

// Needs no check of the style: a hidden area stays empty when moved to the cell, and drawInArea
// then returns.
void TLssCalendar::DrawLunarText(QPainter& p, const QRect& cell, const CellTexts& texts) const
{
    p.setFont(shownFont(TLssCalText::Lunar));
    p.setPen(texts.lunarColor);
    drawInArea(p, FLunarRect.translated(cell.topLeft()), FLunarCalStyle, texts.lunar);
}

void TLssCalendar::DrawFestivalText(QPainter& p, const QRect& cell, const CellTexts& texts) const
{
    p.setFont(shownFont(TLssCalText::Festival));
    p.setPen(texts.festivalColor);
    drawInArea(p, FFtvRect.translated(cell.topLeft()), FFtvCalStyle, texts.festival);
}

// Repaints only the bands that the dirty region touches. Inside the days the order matters:
// background, large month number, then the cells, so that the number lies behind the day texts.
void TLssCalendar::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRegion& region = event->region();
    const TLssCalColors& c = *FCalColors;

    if (region.intersects(FTitleRect)) {
        p.fillRect(FTitleRect, c.TitleBackColor());
        const QFont title = shownFont(TLssCalText::Title);
        p.setFont(title);
        p.setPen(c.TitleTextFont().color);
        p.drawText(FTitleRect, Qt::AlignCenter, chinese().toString(FViewDate, QStringLiteral("yyyy年M月")));
        if (FShowArrow) {
            p.setFont(atPointSize(title, qMax(1, title.pointSize() * 3 / 5)));
            p.setPen(c.ArrowColor());
            p.drawText(FPrevYearRect, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("《"));
            p.drawText(FPrevMonthRect, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("〈"));
            p.drawText(FNextMonthRect, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("〉"));
            p.drawText(FNextYearRect, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("》"));
        }
    }

    if (region.intersects(FWeekRect)) {
        p.fillRect(FWeekRect, c.WeekBackColor());
        p.setFont(shownFont(TLssCalText::Week));
        for (int col = 0; col < 7; ++col) {
            // Sunday is 0 when it comes first and 7 when Monday does; the remainder by 7 catches
            // both.
            const int weekday = UseISO8601() ? col + 1 : col;
            QColor colour = c.WeekTextFont().color;
            if (weekday % 7 == 0)
                colour = c.SundayColor();
            else if (weekday == 6)
                colour = c.SaturdayColor();
            p.setPen(colour);
            p.drawText(QRect(col * FCellWidth, FWeekRect.top(), FCellWidth, FCellHeight),
                       Qt::AlignCenter | Qt::TextDontClip, LunarCalendar::FormatWeekDay(weekday));
        }
        p.setPen(c.WeekTextFont().color);
        const int y = FWeekRect.top() + FWeekRect.height() - 2;
        p.drawLine(2, y, FWeekRect.width() - 2, y);
    }

    if (!region.intersects(FDaysRect))
        return;
    // Qt clips the painter to the dirty region, so this fill leaves the cells that the loop skips
    // as they were.
    p.fillRect(FDaysRect, c.DayBackColor());
    if (FShowBackMonth) {
        p.setFont(shownFont(TLssCalText::BackMonth));
        p.setPen(c.BackMonthTextFont().color);
        p.drawText(QRect(0, FDaysRect.top(), width(), FDaysRect.height()), Qt::AlignCenter | Qt::TextDontClip,
                   QString::number(FViewDate.month()));
    }
    // Read once, so that a single pass cannot mark two days around midnight.
    const QDate today = Clock::today();
    for (int i = 0; i < 42; ++i) {
        const QDate date = FFirstDate.addDays(i);
        const QRect cell(i % 7 * FCellWidth, FDaysRect.top() + i / 7 * FCellHeight, FCellWidth, FCellHeight);
        if (!region.intersects(cell))
            continue;
        const bool trailing = date.month() != FViewDate.month() || date.year() != FViewDate.year();
        QColor dayColour = c.DayTextFont().color;
        // A neighbouring month's colour wins over the weekend colours, and the highlight below
        // wins over both.
        if (trailing)
            dayColour = c.TrailingTextColor();
        else if (date.dayOfWeek() == 7)
            dayColour = c.SundayColor();
        else if (date.dayOfWeek() == 6)
            dayColour = c.SaturdayColor();
        if (date == FViewDate) {
            p.fillRect(cell, c.HightlightBackColor());
            dayColour = c.HightlightTextColor();
            QPen focus(c.HightlightTextColor(), 1, Qt::DotLine);
            p.setPen(focus);
            // A one-pixel pen draws one pixel beyond the rectangle's width and height. The uneven
            // margins therefore put the frame two pixels inside the cell on each side; the red
            // frame below makes up for the same pixel with -1.
            p.drawRect(cell.adjusted(2, 2, -3, -3));
            FOldRect = cell;
        }
        if (date == today) {
            p.setPen(Qt::red);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p.setFont(shownFont(TLssCalText::Day));
        p.setPen(dayColour);
        p.drawText(FSolarRect.translated(cell.topLeft()), Qt::AlignCenter | Qt::TextDontClip,
                   QString::number(date.day()));

        const CellTexts texts = cellTexts(date);
        // A shared strip has room for one text, so a festival hides the lunar text for that day.
        if (sharedStrip()) {
            if (!texts.festival.isEmpty())
                DrawFestivalText(p, cell, texts);
            else
                DrawLunarText(p, cell, texts);
        } else {
            DrawLunarText(p, cell, texts);
            DrawFestivalText(p, cell, texts);
        }
    }
}

void TLssCalendar::keyPressEvent(QKeyEvent* event)
{
    // Combinations with these modifiers go to the base class. The keypad modifier is not among
    // them, so keypad arrows still move the selection.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QDate d = FViewDate;
    switch (event->key()) {
    // addMonths shortens the day if needed: from 31 March 2023 this goes to 28 February.
    case Qt::Key_PageUp: setDate(d.addMonths(-1)); break;
    case Qt::Key_PageDown: setDate(d.addMonths(1)); break;
    case Qt::Key_Home: setDate(QDate(d.year(), d.month(), 1)); break;
    case Qt::Key_End: setDate(QDate(d.year(), d.month(), d.daysInMonth())); break;
    case Qt::Key_Left: setDate(d.addDays(-1)); break;
    case Qt::Key_Right: setDate(d.addDays(1)); break;
    case Qt::Key_Up: setDate(d.addDays(-7)); break;
    case Qt::Key_Down: setDate(d.addDays(7)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: emit OnClick(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Reached even when setDate refused the step, as with Right on 31 December 2100, so the key
    // does not travel on to the parent.
    event->accept();
}

// At 300 by 210, the point (296, 209) computes to column 7 and row 6 and is limited to 6 and 5,
// the last cell. Cells of zero size yield an invalid date instead of a division by zero.
QDate TLssCalendar::dateAt(const QPoint& pos) const
{
    if (!FDaysRect.contains(pos) || FCellWidth <= 0 || FCellHeight <= 0)
        return {};
    // The pixels left over right of and below the grid count to its last column and row.
    const int col = qMin(pos.x() / FCellWidth, 6);
    const int row = qMin((pos.y() - FDaysRect.top()) / FCellHeight, 5);
    return FFirstDate.addDays(col + 7 * row);
}

// Picking a day of a neighbouring month also turns the grid to that month.
void TLssCalendar::SelectDateAt(const QPoint& pos)
{
    const QDate date = dateAt(pos);
    if (date.isValid() && date != FViewDate)
        setDate(date);
}

void TLssCalendar::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (FDaysRect.contains(pos)) {
        // The days come first, and the arrows react only while they are shown. A step beyond 1900
        // or 2100 is ignored by setDate.
        SelectDateAt(pos);
    } else if (FShowArrow) {
        if (FPrevYearRect.contains(pos))
            setDate(FViewDate.addMonths(-12));
        else if (FPrevMonthRect.contains(pos))
            setDate(FViewDate.addMonths(-1));
        else if (FNextMonthRect.contains(pos))
            setDate(FViewDate.addMonths(1));
        else if (FNextYearRect.contains(pos))
            setDate(FViewDate.addMonths(12));
    }
}

// Qt sends the second press of a quick pair as a double click, so it is passed on as a press;
// otherwise fast clicks on an arrow would count only half.
void TLssCalendar::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    emit OnDblClick();
}

void TLssCalendar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Dragging selects as it goes, and does so before the hint test so that it also works with
    // hints off.
    if ((event->buttons() & Qt::LeftButton) && FDaysRect.contains(pos))
        SelectDateAt(pos);
    if (!FShowHint)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (FDaysRect.contains(pos)) {
        const QDate date = dateAt(pos);
        const QRect cell = cellRect(date);
        // Compares cells, not pixels: while the mouse stays in one cell the hint keeps its text
        // and place.
        if (cell != FOldViewRect || m_hint->isHidden()) {
            FOldViewRect = cell;
            m_hint->setHintText(dayHintText(date));
            m_hint->moveNear(global);
        }
        return;
    }
    if (FShowArrow) {
        QString text;
        if (FPrevYearRect.contains(pos))
            text = QStringLiteral("上一年");
        else if (FPrevMonthRect.contains(pos))
            text = QStringLiteral("上一月");
        else if (FNextMonthRect.contains(pos))
            text = QStringLiteral("下一月");
        else if (FNextYearRect.contains(pos))
            text = QStringLiteral("下一年");
        if (!text.isEmpty()) {
            FOldViewRect = QRect();   // back over a day, its text is built afresh
            m_hint->setHintText(text);
            m_hint->moveNear(global);
            return;
        }
    }
    hideHint();
}

void TLssCalendar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hideHint();
}

// The calendar can be hidden with the mouse still over it, so the hint is closed here too.
void TLssCalendar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    hideHint();
}

// Forgetting the cell makes the next move over the days build the hint text again, even in the
// same cell.
void TLssCalendar::hideHint()
{
    FOldViewRect = QRect();
    if (m_hint)
        m_hint->hide();
}
