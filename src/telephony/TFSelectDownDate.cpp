/*
 * Asks for a begin and an end date and turns such a pair into a query condition on a milliseconds
 * column. Dates are either typed and confirmed with btnOk, or set by a range button, which fills
 * both boxes and accepts in one click. phoneCondition uses nothing of the window and works on the
 * dates it is given.
 */
#include "telephony/TFSelectDownDate.h"

#include "calendar/OptionalDateEdit.h"
#include "platform/Clock.h"
#include "telephony/DateRanges.h"
#include "telephony/RangeButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectDownDate::TFSelectDownDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelectDownDate"));
    setWindowTitle(QStringLiteral("请选择日期"));

    DE_Begin = RangeButtons::dateEdit("DE_Begin", this);
    DE_End = RangeButtons::dateEdit("DE_End", this);
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    SB_Today = button(QStringLiteral("今天"), "SB_Today");
    SB_Week = button(QStringLiteral("本周"), "SB_Week");
    SB_Month = button(QStringLiteral("本月"), "SB_Month");
    SB_Year = button(QStringLiteral("今年"), "SB_Year");
    btnOk = button(QStringLiteral("确定(&O)"), "btnOk");
    btnOk->setDefault(true);
    btnCancel = button(QStringLiteral("取消(&C)"), "btnCancel");
    const std::pair<QPushButton*, DateRange (*)(const QDate&)> ranges[] = {
        {SB_Today, &DateRanges::today}, {SB_Week, &DateRanges::thisWeek},
        {SB_Month, &DateRanges::thisMonth}, {SB_Year, &DateRanges::thisYear}};
    // range is captured by an initializer because a lambda in C++17 cannot capture a structured
    // binding directly.
    for (const auto& [b, range] : ranges)
        connect(b, &QPushButton::clicked, this, [this, range = range] {
            // Today is read at the click, so a window left open past midnight still gives the
            // right range.
            const DateRange r = range(Clock::today());
            setBoth(r.first, r.last);
        });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("销售日期"), this), 0, 0);
    dates->addWidget(DE_Begin, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    dates->addWidget(DE_End, 0, 3);
    auto* rangeRow = new QHBoxLayout;
    for (QPushButton* b : {SB_Today, SB_Week, SB_Month, SB_Year})
        rangeRow->addWidget(b);
    rangeRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addLayout(rangeRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

// An empty box gives a null date, which phoneCondition treats as an open end.
QDate TFSelectDownDate::beginDate() const { return DE_Begin->dateOrNull(); }
QDate TFSelectDownDate::endDate() const { return DE_End->dateOrNull(); }

void TFSelectDownDate::setBoth(const QDate& first, const QDate& last)
{
    DE_Begin->setDateOrEmpty(first);
    DE_End->setDateOrEmpty(last);
    // Choosing a range is the whole answer, so no further click on btnOk is needed.
    accept();
}

// Each valid date adds one comparison, and "and" appears only between two. For column c and the
// day after the Unix epoch as both dates, the result is "c >=86400000 and c <=172799000". With
// neither date valid it is empty, so the caller must cope with having no condition.
QString TFSelectDownDate::phoneCondition(const QString& column, const QDate& begin, const QDate& end)
{
    auto msecs = [](const QDate& day, const QTime& time) {
        // Day borders are computed in UTC, so the numbers do not depend on the PC's time zone.
        return QString::number(QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch());
    };
    QString condition;
    if (begin.isValid())
        condition = column + QStringLiteral(" >=") + msecs(begin, QTime(0, 0, 0));
    if (end.isValid()) {
        if (!condition.isEmpty())
            condition += QStringLiteral(" and ");
        condition += column + QStringLiteral(" <=") + msecs(end, QTime(23, 59, 59));
    }
    return condition;
}
