#pragma once
// The date ranges of the period buttons of the search windows ("今天", "本周", "上周", "本月",
// "上月", "今年"), counted from today. Weeks run from Monday to Sunday. No widgets.
#include <QDate>
#include <utility>

class DatePeriod {
public:
    enum class Span { Today, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear };

    // The first and the last day of the span.
    static std::pair<QDate, QDate> of(Span span, const QDate& today);
};
