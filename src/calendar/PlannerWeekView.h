#pragma once
// The week view, Monday first: Monday to Wednesday on the left, Thursday and Friday on the
// right with Saturday and Sunday sharing the last box, each day with its events in time order.
#include "calendar/PlannerView.h"

class PlannerWeekView : public PlannerView {
    Q_OBJECT
public:
    explicit PlannerWeekView(ReminderEngine* engine, QWidget* parent = nullptr);

    QDate firstShown() const override;
    QDate lastShown() const override { return firstShown().addDays(6); }
    QRect dayRect(const QDate& day) const;

protected:
    QDateTime slotAt(const QPoint& pos, bool* allDay) const override;
    void paintEvent(QPaintEvent* event) override;
};
