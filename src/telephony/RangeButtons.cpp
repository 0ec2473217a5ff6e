/*
 * Builds a row of preset buttons that fill the two date edits passed in. One table ties each
 * caption and object name to a DateRanges function; a click runs that function, writes both ends
 * and only then emits chosen, so a listener finds both edits up to date.
 */
#include "telephony/RangeButtons.h"

#include "calendar/OptionalDateEdit.h"
#include "platform/Clock.h"

#include <QHBoxLayout>
#include <QPushButton>

RangeButtons::RangeButtons(OptionalDateEdit* begin, OptionalDateEdit* end, QWidget* parent)
    : QWidget(parent), m_begin(begin), m_end(end)
{
    struct Range {
        const char* text;
        const char* name;
        DateRange (*span)(const QDate&);
    };
    static const Range kRanges[] = {
        {"今天", "SB_Today", &DateRanges::today},        {"昨天", "SB_Yesterday", &DateRanges::yesterday},
        {"本周", "SB_Week", &DateRanges::thisWeek},      {"上周", "SB_LastWeek", &DateRanges::lastWeek},
        {"本月", "SB_Month", &DateRanges::thisMonth},    {"上月", "SB_LastMonth", &DateRanges::lastMonth},
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const Range& r : kRanges) {
        auto* b = new QPushButton(QString::fromUtf8(r.text), this);
        b->setObjectName(QLatin1String(r.name));
        // Otherwise a button inside a dialog would be an auto-default button and could react to
        // Enter.
        b->setAutoDefault(false);
        b->setMinimumWidth(52);
        const auto span = r.span;
        connect(b, &QPushButton::clicked, this, [this, span] {
            // Today is read at the click, so a window left open past midnight still gets the
            // current span.
            const DateRange d = span(Clock::today());
            m_begin->setDateOrEmpty(d.first);
            m_end->setDateOrEmpty(d.last);
            emit chosen();
        });
        row->addWidget(b);
    }
}

OptionalDateEdit* RangeButtons::dateEdit(const char* name, QWidget* parent)
{
    auto* d = new OptionalDateEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->clear();
    d->setMinimumWidth(130);
    return d;
}
