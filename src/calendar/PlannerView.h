#pragma once
// What the schedule window's day, week and month views share: the events of the engine for the
// days they show, and the mouse: a click picks a day, a double click on an event edits it, on
// an empty place makes a new one there.
#include <QDate>
#include <QDateTime>
#include <QVector>
#include <QWidget>

class ReminderEngine;
struct PlannerEvent;

class PlannerView : public QWidget {
    Q_OBJECT
public:
    explicit PlannerView(ReminderEngine* engine, QWidget* parent = nullptr);

    void setDate(const QDate& date);
    QDate date() const { return m_date; }
    // The first and last day the view shows for its date; the engine loads at least these.
    virtual QDate firstShown() const = 0;
    virtual QDate lastShown() const = 0;

    // The event drawn at that point, 0 when none (for tests and the mouse).
    int eventAt(const QPoint& pos) const;
    // The rectangle an event was last drawn in on that day; empty when it is not shown.
    QRect eventRect(int recordId, const QDate& day = {}) const;

signals:
    void dateClicked(const QDate& date);
    void eventActivated(int recordId);
    void newEventAt(const QDateTime& start, bool allDay);

protected:
    // The day (and time, when the view has one) under the point; invalid when none.
    virtual QDateTime slotAt(const QPoint& pos, bool* allDay) const = 0;
    virtual void dateChanged() {}

    QVector<const PlannerEvent*> eventsOn(const QDate& day) const;
    void clearHits() { m_hits.clear(); }
    void addHit(const QRect& rect, int recordId, const QDate& day) { m_hits.push_back({rect, recordId, day}); }
    static QString eventText(const PlannerEvent& event, bool withEnd = false);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    ReminderEngine* m_engine;
    QDate m_date;

private:
    struct Hit {
        QRect rect;
        int recordId;
        QDate day;
    };
    QVector<Hit> m_hits;
};
