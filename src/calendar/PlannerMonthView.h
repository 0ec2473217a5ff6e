#pragma once
// The month view: six weeks from the Monday on or before the first of the month, each day with
// its number, its lunar day or festival, and the events that start on it.
#include "calendar/PlannerView.h"

class PlannerMonthView : public PlannerView {
    Q_OBJECT
public:
    explicit PlannerMonthView(ReminderEngine* engine, QWidget* parent = nullptr);

    QDate firstShown() const override;
    QDate lastShown() const override;
    QRect dayRect(const QDate& day) const;

protected:
    QDateTime slotAt(const QPoint& pos, bool* allDay) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect gridRect() const;
    int titleHeight() const;
    int weekHeaderHeight() const;
};
