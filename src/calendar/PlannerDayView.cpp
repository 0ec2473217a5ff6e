/*
 * Paints a day or several days as columns of half-hour rows under a date header and an all-day
 * band, and maps points back to times. Painting and slotAt share shownDays, columnRect, the height
 * helpers and the scroll value, so a change to the geometry must go through those to keep clicks
 * on what is drawn. Each paint refreshes the scroll range and rebuilds the hit areas that go with
 * the drawn events.
 */
#include "calendar/PlannerDayView.h"

#include "calendar/PlannerEvent.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
const int kRows = 48;        // half-hour rows
const int kTopHour = 7;
const QColor kGrid(0xD0, 0xD0, 0xD0);
const QColor kHeader(0xE8, 0xEC, 0xF4);
const QColor kWorkHours(0xFF, 0xFF, 0xF4);
const QColor kToday(0xFF, 0xF6, 0xD5);
const QColor kEventFill(0xDD, 0xEB, 0xFF);
const QColor kReminderFill(0xFF, 0xE4, 0xCC);
const QColor kEventBorder(0x5B, 0x7F, 0xB5);
} // namespace

PlannerDayView::PlannerDayView(ReminderEngine* engine, QWidget* parent)
    : PlannerView(engine, parent), m_scroll(new QScrollBar(Qt::Vertical, this))
{
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void PlannerDayView::setNumDays(int days)
{
    m_numDays = std::clamp(days, 1, 7);
    update();
}

void PlannerDayView::setIncludeWeekends(bool include)
{
    m_includeWeekends = include;
    update();
}

void PlannerDayView::setDateLabelFormat(const QString& format)
{
    m_labelFormat = format;
    update();
}

QString PlannerDayView::dateLabel(const QDate& day) const
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(day, m_labelFormat);
}

// Skipped weekend days do not use up a column: with five days, no weekends and a Saturday as
// m_date, the columns run from Monday to Friday. An invalid m_date gives an empty list, for which
// firstShown and lastShown fall back to m_date.
QVector<QDate> PlannerDayView::shownDays() const
{
    QVector<QDate> days;
    for (QDate d = m_date; days.size() < m_numDays && d.isValid(); d = d.addDays(1))
        if (m_includeWeekends || d.dayOfWeek() < 6)
            days << d;
    return days;
}

QDate PlannerDayView::firstShown() const
{
    const QVector<QDate> days = shownDays();
    return days.isEmpty() ? m_date : days.first();
}

QDate PlannerDayView::lastShown() const
{
    const QVector<QDate> days = shownDays();
    return days.isEmpty() ? m_date : days.last();
}

int PlannerDayView::rowHeight() const { return fontMetrics().height() + 8; }
int PlannerDayView::headerHeight() const { return fontMetrics().height() + 10; }
int PlannerDayView::gutterWidth() const { return fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 14; }

// The day with the most all-day events sets the height for all columns, with room for at least one
// line. The line step of font height plus 4 must match the one in paintEvent, or lines would run
// out of the band.
int PlannerDayView::allDayHeight() const
{
    qsizetype most = 1;
    for (const QDate& d : shownDays()) {
        qsizetype n = 0;
        for (const PlannerEvent* e : eventsOn(d))
            if (e->AllDayEvent)
                ++n;
        most = std::max(most, n);
    }
    return int(most) * (fontMetrics().height() + 4) + 6;
}

QRect PlannerDayView::columnRect(int column) const
{
    const int left = gutterWidth();
    const int right = width() - m_scroll->width();
    const int count = std::max(1, int(shownDays().size()));
    // Multiplying before dividing spreads the rounding, so no gap is left at the right edge: 700
    // pixels over three columns give edges at 0, 233, 466 and 700. Neighbours share their edge
    // pixel, which slotAt gives to the left one.
    const int x0 = left + (right - left) * column / count;
    const int x1 = left + (right - left) * (column + 1) / count;
    return QRect(QPoint(x0, headerHeight()), QPoint(x1, height() - 1));
}

void PlannerDayView::updateScrollRange()
{
    const int gridTop = headerHeight() + allDayHeight();
    const int visible = std::max(0, height() - gridTop);
    m_scroll->setRange(0, std::max(0, kRows * rowHeight() - visible));
    m_scroll->setPageStep(visible);
    m_scroll->setSingleStep(rowHeight());
    // The first time the grid has any height, the view scrolls to 07:00, row 14. The flag keeps
    // later calls from undoing the user's scrolling, and the range must be set first because
    // setValue is clamped to it.
    if (!m_scrolledToTop && visible > 0) {
        m_scroll->setValue(kTopHour * 2 * rowHeight());
        m_scrolledToTop = true;
    }
}

void PlannerDayView::resizeEvent(QResizeEvent* event)
{
    const int w = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - w, headerHeight(), w, height() - headerHeight());
    updateScrollRange();
    PlannerView::resizeEvent(event);
}

void PlannerDayView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units and moves three rows, an hour and a half; turning the wheel up
    // lowers the scroll value.
    m_scroll->setValue(m_scroll->value() - event->angleDelta().y() / 120 * 3 * rowHeight());
    event->accept();
}

// The result is invalid over the gutter, the header or below the last row, and allDay is then left
// untouched. allDay may be null.
QDateTime PlannerDayView::slotAt(const QPoint& pos, bool* allDay) const
{
    const QVector<QDate> days = shownDays();
    for (int c = 0; c < days.size(); ++c) {
        const QRect col = columnRect(c);
        if (pos.x() < col.left() || pos.x() > col.right())
            continue;
        const int gridTop = headerHeight() + allDayHeight();
        if (pos.y() < headerHeight())
            return {};
        if (pos.y() < gridTop) {
            if (allDay)
                *allDay = true;
            return QDateTime(days[c], QTime(0, 0));
        }
        // Inverse of the row position in paintEvent. Row 17 gives 17 * 1800 seconds, 08:30. Rows
        // past 47 are refused because QTime would wrap round to the start of the same day.
        const int row = (pos.y() - gridTop + m_scroll->value()) / rowHeight();
        if (row < 0 || row >= kRows)
            return {};
        if (allDay)
            *allDay = false;
        return QDateTime(days[c], QTime(0, 0).addSecs(row * 1800));
    }
    return {};
}

void PlannerDayView::paintEvent(QPaintEvent*)
{
    // Done before the scroll value is read: the band grows and shrinks with the events, which
    // changes the range without any resize.
    updateScrollRange();
    // Hit areas belong to one painting; old ones would otherwise remain where events no longer
    // are.
    clearHits();
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics fm = fontMetrics();
    const QVector<QDate> days = shownDays();
    const int header = headerHeight();
    const int allDay = allDayHeight();
    const int gridTop = header + allDay;
    const int rowH = rowHeight();
    const int offset = m_scroll->value();
    const int right = width() - m_scroll->width();

    // Time rows first, clipped below the band, then the header and band over them.
    p.save();
    p.setClipRect(QRect(0, gridTop, right, height() - gridTop));
    for (int row = 0; row < kRows; ++row) {
        const int y = gridTop + row * rowH - offset;
        // Rows scrolled wholly out of view are not drawn.
        if (y + rowH < gridTop || y > height())
            continue;
        // Rows 16 to 35 are 08:00 to 18:00.
        const bool work = row >= 16 && row < 36;
        p.fillRect(QRect(gutterWidth(), y, right - gutterWidth(), rowH), work ? kWorkHours : palette().color(QPalette::Base));
        p.setPen(row % 2 == 0 ? kGrid : kGrid.lighter(110));
        p.drawLine(0, y, right, y);
        if (row % 2 == 0) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(2, y, gutterWidth() - 8, rowH), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1:00").arg(row / 2, 2, 10, QChar('0')));
        }
    }
    for (int c = 0; c < days.size(); ++c) {
        const QRect col = columnRect(c);
        p.setPen(kGrid);
        p.drawLine(col.left(), gridTop, col.left(), height());
        // Timed events side by side where they overlap.
        struct Block {
            const PlannerEvent* event;
            int from;   // seconds into the day
            int to;
            int lane;
        };
        QVector<Block> blocks;
        const QDateTime dayStart(days[c], QTime(0, 0));
        for (const PlannerEvent* e : eventsOn(days[c])) {
            if (e->AllDayEvent)
                continue;
            QDateTime s = e->StartTime, en = e->EndTime;
            // The stored dates belong to one occurrence, so only its time of day and its length
            // are carried over to this day.
            if (e->RepeatCode != PlannerEvent::NoRepeat) {   // a repetition: the same times on this day
                s = QDateTime(days[c], e->StartTime.time());
                en = s.addSecs(e->StartTime.secsTo(e->EndTime));
            }
            // Cuts the event to this day and gives it at least one row. An event from 22:00 the
            // day before until 02:00 becomes 0 to 7200; one from 23:50 to 23:55 becomes 84600 to
            // 86400. Capping the start at 23:30 also keeps the lower bound of the next clamp from
            // exceeding its upper bound.
            const int from = int(std::clamp<qint64>(dayStart.secsTo(s), 0, 86400 - 1800));
            const int to = int(std::clamp<qint64>(dayStart.secsTo(en), from + 1800, 86400));
            blocks.push_back({e, from, to, 0});
        }
        QVector<int> laneEnds;
        // Each block takes the first lane that is free by its start. With 09:00-10:00, 09:30-11:00
        // and 10:00-10:30, the second opens lane 1 and the third returns to lane 0, since touching
        // ends do not overlap. The drawn ends are compared, so a five-minute event blocks its lane
        // for half an hour.
        for (Block& b : blocks) {
            int l = 0;
            while (l < laneEnds.size() && laneEnds[l] > b.from)
                ++l;
            if (l == laneEnds.size())
                laneEnds << 0;
            laneEnds[l] = b.to;
            b.lane = l;
        }
        // The lane count holds for the whole day, so one overlap narrows every block in the
        // column.
        const int lanes = std::max(1, int(laneEnds.size()));
        for (const Block& b : blocks) {
            const PlannerEvent& e = *b.event;
            // Seconds scale to pixels at 1800 per row: with rows of 24 pixels, 09:15 is 33300 * 24
            // / 1800 = 444, or 18.5 rows down.
            const int y0 = gridTop + b.from * rowH / 1800 - offset;
            const int y1 = gridTop + b.to * rowH / 1800 - offset;
            const int laneWidth = (col.width() - 10) / lanes;
            const QRect box(col.left() + 6 + b.lane * laneWidth, y0 + 1, laneWidth - 2, y1 - y0 - 2);
            p.fillRect(box, e.kind().isEmpty() ? kEventFill : kReminderFill);
            p.setPen(kEventBorder);
            p.drawRect(box);
            p.fillRect(QRect(box.left(), box.top(), 4, box.height()), kEventBorder);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(box.adjusted(8, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, eventText(e, true));
            // Cut to the visible grid, so a part scrolled beneath the header or band is not
            // registered as a hit.
            addHit(box.intersected(QRect(0, gridTop, right, height())), e.RecordID, days[c]);
        }
    }
    // Lifts the clip, without which the header and band could not be painted.
    p.restore();

    // Header with the dates, and the all-day band.
    p.fillRect(QRect(0, 0, width(), header), kHeader);
    p.fillRect(QRect(0, header, right, allDay), palette().color(QPalette::Window));
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < days.size(); ++c) {
        const QRect col = columnRect(c);
        const QRect label(col.left(), 0, col.width(), header);
        if (days[c] == Clock::today())
            p.fillRect(label, kToday);
        p.setPen(kGrid);
        p.drawLine(col.left(), 0, col.left(), gridTop);
        p.setFont(bold);
        p.setPen(days[c].dayOfWeek() >= 6 ? QColor(Qt::darkRed) : palette().color(QPalette::WindowText));
        p.drawText(label, Qt::AlignCenter, fm.elidedText(dateLabel(days[c]), Qt::ElideRight, col.width() - 4));
        p.setFont(font());
        // Starts 3 pixels into the band, half of the 6 spare pixels in allDayHeight.
        int y = header + 3;
        for (const PlannerEvent* e : eventsOn(days[c])) {
            if (!e->AllDayEvent)
                continue;
            const QRect line(col.left() + 4, y, col.width() - 8, fm.height() + 2);
            p.fillRect(line, e->kind().isEmpty() ? kEventFill : kReminderFill);
            p.setPen(kEventBorder);
            p.drawRect(line);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(line.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(e->Description, Qt::ElideRight, line.width() - 6));
            // The day goes along with the record, since one event can appear in several columns.
            addHit(line, e->RecordID, days[c]);
            y += fm.height() + 4;
        }
    }
    // Drawn last, because the fills of the header and band would cover these lines.
    p.setPen(kGrid);
    p.drawLine(0, header, right, header);
    p.drawLine(0, gridTop, right, gridTop);
}
