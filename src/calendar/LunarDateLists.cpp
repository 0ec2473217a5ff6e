/*
 * Fills three number lists and turns their state into a lunar or Gregorian date. A user's choice
 * first sets m_edited; the hiding of a drop-down then queues closedUp, which emits edited() once
 * if that flag is set. Values set through show() do not raise the flag, because activated comes
 * only from user action.
 */
#include "calendar/LunarDateLists.h"

#include "calendar/LunarCalendar.h"
#include "platform/MessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QTimer>

namespace {
QComboBox* numberList(QWidget* parent, const char* name, int from, int to)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    for (int i = from; i <= to; ++i)
        list->addItem(QString::number(i));
    return list;
}

// A list without a value reads as 0, which ChkHzDate refuses, so an incomplete date ends in the
// warning of checkedDate.
int listNumber(const QComboBox* list) { return list->currentIndex() < 0 ? 0 : list->currentText().toInt(); }

// findText answers -1 for a number not in the list, and that index clears the selection.
void showNumber(QComboBox* list, int number) { list->setCurrentIndex(list->findText(QString::number(number))); }
} // namespace

LunarDateLists::LunarDateLists(QWidget* form)
    : QObject(form), m_form(form), m_year(numberList(form, "cbbHzYear", 1901, 2099)),
      m_month(numberList(form, "cbbHzMonth", 1, 12)), m_day(numberList(form, "cbbHZDay", 1, 30))
{
    for (QComboBox* list : {m_year, m_month, m_day}) {
        connect(list, &QComboBox::activated, this, [this] {
            if (m_form->isVisible())
                m_edited = true;
        });
        // The drop-down's window hides when it closes up.
        list->view()->window()->installEventFilter(this);
    }
}

void LunarDateLists::show(int year, int month, int day)
{
    showNumber(m_year, year);
    showNumber(m_month, month);
    showNumber(m_day, day);
}

THzDate LunarDateLists::lunar() const { return {listNumber(m_year), listNumber(m_month), listNumber(m_day), false}; }

bool LunarDateLists::complete() const
{
    return m_year->currentIndex() >= 0 && m_month->currentIndex() >= 0 && m_day->currentIndex() >= 0;
}

QDate LunarDateLists::checkedDate() const
{
    const THzDate l = lunar();
    // Tested before ToGreg so that its 0001-01-01 answer never reaches the caller. Day 30 of month
    // 1 in 2023 is refused, for example, as that month has 29 days.
    if (!LunarCalendar::ChkHzDate(l)) {
        MessageBox::warning(m_form, QStringLiteral("该日期不是个合法的农历日期："));
        return {};
    }
    return LunarCalendar::ToGreg(l);
}

bool LunarDateLists::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide)
        for (QComboBox* list : {m_year, m_month, m_day})
            if (watched == list->view()->window()) {
                // The choice made in the drop-down lands after it hides.
                QTimer::singleShot(0, this, &LunarDateLists::closedUp);
                // The event is only observed: it still goes on to the base class and the
                // drop-down.
                break;
            }
    return QObject::eventFilter(watched, event);
}

void LunarDateLists::closedUp()
{
    if (!m_edited)
        return;
    // Cleared before the signal, so a handler that opens a dialog or another drop-down cannot
    // cause the same edit to be reported twice.
    m_edited = false;
    emit edited();
}
