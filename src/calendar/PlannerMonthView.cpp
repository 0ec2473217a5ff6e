/*
 * Paints a month as a grid of 42 day cells and turns points in the grid back into dates.
 * firstShown() fixes the date of the top left cell, and the other methods count days from it.
 * dayRect() and slotAt() divide gridRect() by the same 7 columns and 6 rows in opposite
 * directions, so a change to one must be matched in the other. paintEvent() fetches each day's
 * events through the base class and records a hit for each event line it draws, which is how the
 * mouse handling in the base class later finds the event. Sizes come afresh from the font and the
 * widget, so a resize needs no extra step.
 */
#include "calendar/PlannerMonthView.h"

#include "calendar/LunarCalendar.h"
#include "calendar/PlannerEvent.h"
#include "platform/Clock.h"

#include <QPainter>

namespace {
const QColor kGrid(0xC0, 0xC0, 0xC0);
const QColor kHeader(0xE8, 0xEC, 0xF4);
const QColor kToday(0xFF, 0xF6, 0xD5);
const QColor kOtherMonth(0xF4, 0xF4, 0xF4);
const QColor kSelected(0x87, 0xCE, 0xEB);
const QColor kEventFill(0xDD, 0xEB, 0xFF);
const QColor kReminderFill(0xFF, 0xE4, 0xCC);

// Picks one short text for a cell: a festival wins over the GetJQ text, and the lunar date is used
// when neither gives anything. On the first lunar day the month is written in place of the day.
QString lunarCellText(const QDate& day)
{
    static LunarCalendar calendar;
    QString text = LunarCalendar::GetJQ(day);
    const QString festival = calendar.GetFtv(day);
    // The part up to the first space is kept, as a cell has room for little more. A text that
    // begins with a space leaves nothing, and the lunar date then fills in.
    if (!festival.isEmpty())
        text = festival.section(QChar(' '), 0, 0);
    if (text.isEmpty()) {
        const THzDate l = LunarCalendar::ToLunar(day);
        text = l.Day == 1 ? LunarCalendar::FormatLunarMonth(l.Month, l.isLeap) : LunarCalendar::FormatLunarDay(l.Day);
    }
    return text;
}
} // namespace

PlannerMonthView::PlannerMonthView(ReminderEngine* engine, QWidget* parent) : PlannerView(engine, parent) {}

QDate PlannerMonthView::firstShown() const
{
    const QDate first(m_date.year(), m_date.month(), 1);
    // dayOfWeek() counts Monday as 1, so a month that begins on a Wednesday (3) goes back two days
    // and one that begins on a Monday stays put.
    return first.addDays(1 - first.dayOfWeek());
}

// Six weeks fit any month: with the first on a Sunday, 6 leading days and 31 of the month make 37
// of the 42 cells.
QDate PlannerMonthView::lastShown() const { return firstShown().addDays(41); }

int PlannerMonthView::titleHeight() const { return fontMetrics().height() + 10; }
int PlannerMonthView::weekHeaderHeight() const { return fontMetrics().height() + 6; }

QRect PlannerMonthView::gridRect() const
{
    const int top = titleHeight() + weekHeaderHeight();
    return QRect(0, top, width() - 1, height() - top - 1);
}

QRect PlannerMonthView::dayRect(const QDate& day) const
{
    const qint64 index = firstShown().daysTo(day);
    if (index < 0 || index > 41)
        return {};
    const QRect g = gridRect();
    const int col = int(index % 7), row = int(index / 7);
    // Multiplying before dividing spreads the leftover pixels over the columns. A cell's right
    // edge is the next one's left edge: at a grid width of 700, column 0 spans x 0 to 100 and
    // column 1 spans 100 to 200.
    const int x0 = g.left() + g.width() * col / 7, x1 = g.left() + g.width() * (col + 1) / 7;
    const int y0 = g.top() + g.height() * row / 6, y1 = g.top() + g.height() * (row + 1) / 6;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

QDateTime PlannerMonthView::slotAt(const QPoint& pos, bool* allDay) const
{
    if (allDay)
        *allDay = false;   // a new event there starts at 09:00
    const QRect g = gridRect();
    if (!g.contains(pos) || g.width() <= 0 || g.height() <= 0)
        return {};
    // With a grid width of 700, x = 250 gives 250 * 7 / 700 = 2, the Wednesday column. The upper
    // limit keeps the result on a real column.
    const int col = std::min(6, (pos.x() - g.left()) * 7 / g.width());
    const int row = std::min(5, (pos.y() - g.top()) * 6 / g.height());
    return QDateTime(firstShown().addDays(row * 7 + col), QTime(9, 0));
}

void PlannerMonthView::paintEvent(QPaintEvent*)
{
    // Hits from the last paint must go first, or clicks would find events at places where they are
    // no longer drawn.
    clearHits();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics fm = fontMetrics();

    // Title and weekday names.
    QRect title(0, 0, width(), titleHeight());
    p.fillRect(title, kHeader);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(font().pointSizeF() * 1.15);
    p.setFont(bold);
    p.drawText(title, Qt::AlignCenter, QStringLiteral("%1年%2月").arg(m_date.year()).arg(m_date.month()));
    p.setFont(font());
    const QRect g = gridRect();
    static const QString names = QStringLiteral("一二三四五六日");
    for (int c = 0; c < 7; ++c) {
        // The same column arithmetic as in dayRect(), so the weekday names stay in line with the
        // cells below.
        const int x0 = g.left() + g.width() * c / 7, x1 = g.left() + g.width() * (c + 1) / 7;
        QRect cell(x0, titleHeight(), x1 - x0, weekHeaderHeight());
        p.fillRect(cell, kHeader.lighter(104));
        p.setPen(c >= 5 ? QColor(Qt::darkRed) : palette().color(QPalette::WindowText));
        p.drawText(cell, Qt::AlignCenter, QStringLiteral("星期") + names.at(c));
    }

    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    const QFontMetrics smallFm(small);
    const QDate today = Clock::today();
    for (int i = 0; i < 42; ++i) {
        const QDate day = firstShown().addDays(i);
        const QRect r = dayRect(day);
        // Comparing the month number alone is enough, since 42 days cannot reach the same month of
        // another year.
        const bool inMonth = day.month() == m_date.month();
        QColor fill = inMonth ? palette().color(QPalette::Base) : kOtherMonth;
        if (day == today)
            fill = kToday;
        p.fillRect(r, fill);
        p.setPen(kGrid);
        p.drawRect(r);
        if (day == m_date) {
            p.setPen(QPen(kSelected.darker(130), 2));
            p.drawRect(r.adjusted(1, 1, -1, -1));
        }
        // Day number and lunar text.
        const QRect head = r.adjusted(4, 2, -4, 0);
        QColor numberColour = inMonth ? palette().color(QPalette::WindowText) : QColor(Qt::gray);
        if (inMonth && day.dayOfWeek() >= 6)
            numberColour = QColor(Qt::darkRed);
        p.setPen(numberColour);
        p.setFont(bold);
        p.drawText(head, Qt::AlignLeft | Qt::AlignTop, QString::number(day.day()));
        p.setFont(small);
        p.setPen(inMonth ? QColor(0x55, 0x55, 0x55) : QColor(Qt::gray));
        p.drawText(head, Qt::AlignRight | Qt::AlignTop, smallFm.elidedText(lunarCellText(day), Qt::ElideRight, r.width() / 2));
        p.setFont(font());

        // Events, one line each, as many as fit.
        const int lineHeight = fm.height() + 2;
        int y = r.top() + QFontMetrics(bold).height() + 4;
        const QVector<const PlannerEvent*> events = eventsOn(day);
        for (int k = 0; k < events.size(); ++k) {
            // True when no further line fits below this one. With bottom 100, line height 18 and y
            // = 76, a second line would end at 112, so this is the last.
            const bool lastLine = y + 2 * lineHeight > r.bottom();
            if (y + lineHeight > r.bottom())
                break;
            // The count includes event k, whose line this note takes: with 5 events and k = 2 it
            // reports 3. A last remaining event is drawn itself. The note adds no hit, so a double
            // click on it counts as one on an empty place.
            if (lastLine && k < events.size() - 1) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(QRect(r.left() + 4, y, r.width() - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("…另有 %1 项").arg(events.size() - k));
                break;
            }
            const PlannerEvent& e = *events[k];
            const QRect line(r.left() + 3, y, r.width() - 6, lineHeight - 1);
            p.fillRect(line, e.kind().isEmpty() ? kEventFill : kReminderFill);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(line.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(eventText(e), Qt::ElideRight, line.width() - 5));
            addHit(line, e.RecordID, day);
            y += lineHeight;
        }
    }
}
