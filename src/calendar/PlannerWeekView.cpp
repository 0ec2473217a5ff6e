/*
 * Draws one week as seven day boxes and maps a position in the widget back to a day. The geometry
 * lives in dayRect(): painting fills its boxes and slotAt() searches the same ones, so what is
 * drawn and what is hit agree. Each repaint throws away the recorded hit areas and records one for
 * each event line it draws. The selected date, m_date, decides which week appears.
 */
#include "calendar/PlannerWeekView.h"

#include "calendar/PlannerEvent.h"
#include "calendar/ReminderTexts.h"
#include "platform/Clock.h"

#include <QPainter>

namespace {
const QColor kGrid(0xC0, 0xC0, 0xC0);
const QColor kHeader(0xE8, 0xEC, 0xF4);
const QColor kToday(0xFF, 0xF6, 0xD5);
const QColor kEventFill(0xDD, 0xEB, 0xFF);
const QColor kReminderFill(0xFF, 0xE4, 0xCC);
} // namespace

PlannerWeekView::PlannerWeekView(ReminderEngine* engine, QWidget* parent) : PlannerView(engine, parent) {}

// Qt numbers Monday 1 and Sunday 7, so a Wednesday goes back two days and a Monday stays where it
// is.
QDate PlannerWeekView::firstShown() const { return m_date.addDays(1 - m_date.dayOfWeek()); }

QRect PlannerWeekView::dayRect(const QDate& day) const
{
    const qint64 index = firstShown().daysTo(day);
    if (index < 0 || index > 6)
        return {};
    // QRect built from two points includes both corners, hence the minus one; neighbouring boxes
    // share their border pixels.
    const int w = width() - 1, h = height() - 1;
    const int half = w / 2;
    if (index < 3)
        return QRect(QPoint(0, h * int(index) / 3), QPoint(half, h * int(index + 1) / 3));
    if (index < 5)
        return QRect(QPoint(half, h * int(index - 3) / 3), QPoint(w, h * int(index - 2) / 3));
    // With h = 600 the last third starts at 400; Saturday runs to 500 and Sunday from there to
    // 600.
    const int top = h * 2 / 3;
    const int mid = top + (h - top) / 2;
    return index == 5 ? QRect(QPoint(half, top), QPoint(w, mid)) : QRect(QPoint(half, mid), QPoint(w, h));
}

QDateTime PlannerWeekView::slotAt(const QPoint& pos, bool* allDay) const
{
    if (allDay)
        *allDay = false;   // a new event there starts at 09:00
    for (int i = 0; i < 7; ++i) {
        const QDate day = firstShown().addDays(i);
        // A point on a shared border goes to the earlier day, as the first match wins.
        if (dayRect(day).contains(pos))
            return QDateTime(day, QTime(9, 0));
    }
    return {};
}

void PlannerWeekView::paintEvent(QPaintEvent*)
{
    clearHits();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics fm = fontMetrics();
    const int headerHeight = fm.height() + 6;
    const int lineHeight = fm.height() + 3;
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 7; ++i) {
        const QDate day = firstShown().addDays(i);
        const QRect r = dayRect(day);
        p.fillRect(r, day == Clock::today() ? kToday : palette().color(QPalette::Base));
        const QRect header(r.left(), r.top(), r.width(), headerHeight);
        p.fillRect(header, day == m_date ? kHeader.darker(110) : kHeader);
        p.setPen(kGrid);
        p.drawRect(r);
        p.setFont(bold);
        p.setPen(day.dayOfWeek() >= 6 ? QColor(Qt::darkRed) : palette().color(QPalette::WindowText));
        p.drawText(header.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1月%2日 %3").arg(day.month()).arg(day.day()).arg(ReminderTexts::ToCnWeek(day)));
        p.setFont(font());
        int y = header.bottom() + 3;
        const QVector<const PlannerEvent*> events = eventsOn(day);
        for (int k = 0; k < events.size(); ++k) {
            // A line that would cross the bottom edge is left out with all after it, and none of
            // them gets a hit area.
            if (y + lineHeight > r.bottom())
                break;
            const PlannerEvent& e = *events[k];
            const QRect line(r.left() + 4, y, r.width() - 8, lineHeight - 1);
            p.fillRect(line, e.kind().isEmpty() ? kEventFill : kReminderFill);
            p.setPen(palette().color(QPalette::WindowText));
            // The text box is 6 pixels narrower than the line, the same width the elision uses.
            p.drawText(line.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(eventText(e, true), Qt::ElideRight, line.width() - 6));
            addHit(line, e.RecordID, day);
            y += lineHeight;
        }
    }
}
