#pragma once
// The day view: one column per day from the view's date (a number of days, weekends in or
// out), all-day events in a band under the dates, timed events over half-hour rows in 24-hour
// times, scrolled to 07:00 at first.
#include "calendar/PlannerView.h"

class QScrollBar;

class PlannerDayView : public PlannerView {
    Q_OBJECT
public:
    explicit PlannerDayView(ReminderEngine* engine, QWidget* parent = nullptr);

    void setNumDays(int days);
    int numDays() const { return m_numDays; }
    void setIncludeWeekends(bool include);
    bool includeWeekends() const { return m_includeWeekends; }
    // The column caption as a date format ("yyyy年M月d日 dddd", "d日(dddd)").
    void setDateLabelFormat(const QString& format);
    QString dateLabel(const QDate& day) const;

    QVector<QDate> shownDays() const;
    QDate firstShown() const override;
    QDate lastShown() const override;

protected:
    QDateTime slotAt(const QPoint& pos, bool* allDay) const override;
    void dateChanged() override { update(); }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int rowHeight() const;
    int headerHeight() const;
    int allDayHeight() const;
    int gutterWidth() const;
    QRect columnRect(int column) const;   // the whole column below the header
    void updateScrollRange();

    int m_numDays = 1;
    bool m_includeWeekends = true;
    QString m_labelFormat = QStringLiteral("yyyy年M月d日 dddd");
    QScrollBar* m_scroll;
    bool m_scrolledToTop = false;
};
