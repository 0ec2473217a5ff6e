/*
 * Keeps the chosen date and turns mouse events into signals, leaving layout and drawing to the
 * subclasses. Their paintEvent() fills m_hits through clearHits() and addHit(), so eventAt() and
 * eventRect() answer for the last paint, not for the engine's current data.
 */
#include "calendar/PlannerView.h"

#include "calendar/PlannerEvent.h"
#include "calendar/ReminderEngine.h"

#include <QMouseEvent>

PlannerView::PlannerView(ReminderEngine* engine, QWidget* parent) : QWidget(parent), m_engine(engine)
{
    // Qt no longer erases the background, so a subclass has to paint its whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, 240);
    connect(m_engine, &ReminderEngine::eventsReloaded, this, qOverload<>(&QWidget::update));
}

void PlannerView::setDate(const QDate& date)
{
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    // Called before the repaint is requested, so a subclass can adjust its own state first.
    dateChanged();
    update();
}

QVector<const PlannerEvent*> PlannerView::eventsOn(const QDate& day) const { return m_engine->eventsOn(day); }

int PlannerView::eventAt(const QPoint& pos) const
{
    // Searched from the back, so where rectangles overlap the one added last wins.
    for (auto it = m_hits.crbegin(); it != m_hits.crend(); ++it)
        if (it->rect.contains(pos))
            return it->recordId;
    return 0;
}

QRect PlannerView::eventRect(int recordId, const QDate& day) const
{
    for (const Hit& h : m_hits)
        if (h.recordId == recordId && (!day.isValid() || h.day == day))
            return h.rect;
    return {};
}

QString PlannerView::eventText(const PlannerEvent& e, bool withEnd)
{
    if (e.AllDayEvent)
        return e.Description;
    QString when = e.StartTime.time().toString(QStringLiteral("HH:mm"));
    if (withEnd)
        when += QStringLiteral("-") + e.EndTime.time().toString(QStringLiteral("HH:mm"));
    return when + QChar(' ') + e.Description;
}

void PlannerView::mousePressEvent(QMouseEvent* event)
{
    // A null allDay is passed here, so implementations of slotAt() must check it before writing.
    const QDateTime at = slotAt(event->position().toPoint(), nullptr);
    if (at.isValid())
        emit dateClicked(at.date());
    QWidget::mousePressEvent(event);
}

void PlannerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (const int id = eventAt(pos)) {
        emit eventActivated(id);
        return;
    }
    bool allDay = false;
    const QDateTime at = slotAt(pos, &allDay);
    if (at.isValid())
        emit newEventAt(at, allDay);
}
