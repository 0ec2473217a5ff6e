#pragma once
// The row of range buttons of the call-log windows: "今天", "昨天", "本周", "上周", "本月" and
// "上月" (SB_Today, SB_Yesterday, SB_Week, SB_LastWeek, SB_Month, SB_LastMonth). A click writes
// the span around the clock's today into the two date edits and reports it.
#include "telephony/DateRanges.h"

#include <QWidget>

class OptionalDateEdit;

class RangeButtons : public QWidget {
    Q_OBJECT
public:
    RangeButtons(OptionalDateEdit* begin, OptionalDateEdit* end, QWidget* parent);

    // An empty date edit of the windows' date pairs (DE_Begin, DE_End).
    static OptionalDateEdit* dateEdit(const char* name, QWidget* parent);

signals:
    void chosen();

private:
    OptionalDateEdit* m_begin;
    OptionalDateEdit* m_end;
};
