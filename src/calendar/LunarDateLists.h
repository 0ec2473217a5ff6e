#pragma once
// A lunar date picked in three lists: year (1901 to 2099), month (1 to 12) and day (1 to 30),
// as the perpetual calendar and the special-reminder dialog offer it. A choice counts once its
// drop-down closes: then edited() says so, if the user changed one of the lists while the form
// was visible. The lists offer no leap months.
#include "calendar/THzDate.h"

#include <QDate>
#include <QObject>

class QComboBox;
class QWidget;

class LunarDateLists : public QObject {
    Q_OBJECT
public:
    explicit LunarDateLists(QWidget* form);

    QComboBox* year() const { return m_year; }
    QComboBox* month() const { return m_month; }
    QComboBox* day() const { return m_day; }

    // Shows the lunar date; a number outside a list leaves that list without a value.
    void show(int year, int month, int day);
    // What the lists hold, 0 for a list without a value.
    THzDate lunar() const;
    bool complete() const;
    // The Gregorian date of what the lists hold; when that is no lunar date, the warning
    // "该日期不是个合法的农历日期：" is shown and the date is invalid.
    QDate checkedDate() const;

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closedUp();

    QWidget* m_form;
    QComboBox* m_year;
    QComboBox* m_month;
    QComboBox* m_day;
    bool m_edited = false;
};
