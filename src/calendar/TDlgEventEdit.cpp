/*
 * Edits one planner event in a modal dialog. Execute loads the caller's event into the widgets
 * through setEvent, runs the dialog and reads the result back through event(), writing it to the
 * caller only on OK. The dialog keeps the loaded event as a base, so fields without a widget
 * survive the edit. The two combo boxes store their index as the event's code, which ties the
 * order of their entries to PlannerEvent.
 */
#include "calendar/TDlgEventEdit.h"

#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QString kTimeFormat = QStringLiteral("HH:mm");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

TDlgEventEdit::TDlgEventEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VpEED_month"));
    setWindowTitle(QStringLiteral("事件"));
    setModal(true);

    // The widgets have the dialog as parent and are deleted with it.
    DescriptionEdit = named(new QLineEdit(this), "DescriptionEdit");
    // Also cuts a longer description when setEvent loads it, and event() then returns the
    // shortened text.
    DescriptionEdit->setMaxLength(255);
    StartDate = named(new QDateEdit(this), "StartDate");
    StartTime = named(new QTimeEdit(this), "StartTime");
    EndDate = named(new QDateEdit(this), "EndDate");
    EndTime = named(new QTimeEdit(this), "EndTime");
    for (QDateEdit* e : {StartDate, EndDate}) {
        e->setDisplayFormat(kDateFormat);
        e->setCalendarPopup(true);
    }
    for (QTimeEdit* e : {StartTime, EndTime})
        e->setDisplayFormat(kTimeFormat);
    AllDayEvent = named(new QCheckBox(QStringLiteral("全天事件"), this), "AllDayEvent");
    AlarmSet = named(new QCheckBox(QStringLiteral("提醒"), this), "AlarmSet");
    AlarmAdvance = named(new QSpinBox(this), "AlarmAdvance");
    // The spin box pulls a loaded value outside this range to the nearer limit, so it comes back
    // changed even if the user does not touch it.
    AlarmAdvance->setRange(0, 9999);
    AlarmAdvType = named(new QComboBox(this), "AlarmAdvType");
    // The index is stored as AlarmAdvanceType, so the order has to stay minutes, hours, days.
    AlarmAdvType->addItems({QStringLiteral("分钟"), QStringLiteral("小时"), QStringLiteral("天")});
    RecurringType = named(new QComboBox(this), "RecurringType");
    // The index is the RepeatCode from 0 to 7. A new entry placed in between would change the
    // meaning of stored events and of the index comparisons below.
    RecurringType->addItems({QStringLiteral("不重复"), QStringLiteral("每天"), QStringLiteral("每周"),
                             QStringLiteral("每月(按星期)"), QStringLiteral("每月(按日期)"),
                             QStringLiteral("每年(按天数)"), QStringLiteral("每年(按日期)"),
                             QStringLiteral("自定义间隔")});
    RepeatUntil = named(new QDateEdit(this), "RepeatUntil");
    RepeatUntil->setDisplayFormat(kDateFormat);
    RepeatUntil->setCalendarPopup(true);
    CustomInterval = named(new QSpinBox(this), "CustomInterval");
    CustomInterval->setRange(1, 999);
    CustomInterval->setSuffix(QStringLiteral(" 天"));
    NotesMemo = named(new QPlainTextEdit(this), "NotesMemo");
    OKBtn = named(new QPushButton(QStringLiteral("确定"), this), "OKBtn");
    CancelBtn = named(new QPushButton(QStringLiteral("取消"), this), "CancelBtn");
    OKBtn->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("主题："), DescriptionEdit);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(StartDate, 1);
    startRow->addWidget(StartTime);
    form->addRow(QStringLiteral("开始时间："), startRow);
    auto* endRow = new QHBoxLayout;
    endRow->addWidget(EndDate, 1);
    endRow->addWidget(EndTime);
    form->addRow(QStringLiteral("结束时间："), endRow);
    form->addRow(QString(), AllDayEvent);
    auto* alarmRow = new QHBoxLayout;
    alarmRow->addWidget(AlarmSet);
    alarmRow->addWidget(new QLabel(QStringLiteral("提前"), this));
    alarmRow->addWidget(AlarmAdvance);
    alarmRow->addWidget(AlarmAdvType);
    alarmRow->addStretch();
    form->addRow(QStringLiteral("提醒："), alarmRow);
    auto* repeatRow = new QHBoxLayout;
    repeatRow->addWidget(RecurringType);
    repeatRow->addWidget(new QLabel(QStringLiteral("间隔"), this));
    repeatRow->addWidget(CustomInterval);
    repeatRow->addStretch();
    form->addRow(QStringLiteral("重复："), repeatRow);
    form->addRow(QStringLiteral("重复截止："), RepeatUntil);
    form->addRow(QStringLiteral("备注："), NotesMemo);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 420);

    // OK goes through the checks and does not accept directly; Cancel needs none and closes at
    // once.
    connect(OKBtn, &QPushButton::clicked, this, &TDlgEventEdit::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(AllDayEvent, &QCheckBox::toggled, this, &TDlgEventEdit::AllDayEventClick);
    connect(AlarmSet, &QCheckBox::toggled, this, &TDlgEventEdit::AlarmSetClick);
    connect(RecurringType, &QComboBox::currentIndexChanged, this, &TDlgEventEdit::RecurringTypeChange);
}

void TDlgEventEdit::setEvent(const PlannerEvent& event)
{
    // Kept whole because event() starts from this copy; the kind and kept day, for instance, have
    // no widget here.
    m_event = event;
    DescriptionEdit->setText(event.Description);
    StartDate->setDate(event.StartTime.date());
    StartTime->setTime(event.StartTime.time());
    EndDate->setDate(event.EndTime.date());
    EndTime->setTime(event.EndTime.time());
    AllDayEvent->setChecked(event.AllDayEvent);
    AlarmSet->setChecked(event.AlarmSet);
    AlarmAdvance->setValue(event.AlarmAdvance);
    // A code outside the list would leave the combo box without a selection or on no valid entry,
    // so it is brought to the nearest end.
    AlarmAdvType->setCurrentIndex(std::clamp(event.AlarmAdvanceType, 0, 2));
    RecurringType->setCurrentIndex(std::clamp(event.RepeatCode, 0, 7));
    // An event without a range end is offered one year from its start, 10 March 2024 giving 10
    // March 2025. The suggestion reaches the event only if a repetition is chosen.
    const bool noRange = !event.RepeatRangeEnd.isValid() || event.RepeatRangeEnd <= PlannerEvent::noDate();
    RepeatUntil->setDate(noRange ? event.StartTime.date().addYears(1) : event.RepeatRangeEnd.date());
    // The spin box starts at 1, while events without a custom interval hold 0.
    CustomInterval->setValue(std::max(1, event.CustomInterval));
    NotesMemo->setPlainText(event.Notes);
    // The handlers are called directly because the signals fire only on a change: unchecking a box
    // that is already unchecked would leave its fields in the wrong state.
    AllDayEventClick();
    AlarmSetClick();
    RecurringTypeChange();
}

PlannerEvent TDlgEventEdit::event() const
{
    // Starting from the loaded event and not an empty one keeps the fields that the dialog does
    // not show.
    PlannerEvent e = m_event;
    e.Description = DescriptionEdit->text();
    // An all-day event keeps the times of day it had (a birthday rings from 00:01); only its
    // dates are edited.
    e.StartTime = QDateTime(StartDate->date(), StartTime->time());
    e.EndTime = QDateTime(EndDate->date(), EndTime->time());
    e.AllDayEvent = AllDayEvent->isChecked();
    e.AlarmSet = AlarmSet->isChecked();
    e.AlarmAdvance = AlarmAdvance->value();
    e.AlarmAdvanceType = AlarmAdvType->currentIndex();
    e.RepeatCode = RecurringType->currentIndex();
    // Without a repetition the disabled date field is ignored. Otherwise the end is stored at
    // midnight, which is enough because the range checks compare dates only.
    e.RepeatRangeEnd = e.RepeatCode == PlannerEvent::NoRepeat ? PlannerEvent::noDate()
                                                              : QDateTime(RepeatUntil->date(), QTime(0, 0));
    // A number left in the disabled box is not stored; other repetitions get 0.
    e.CustomInterval = e.RepeatCode == PlannerEvent::CustomDays ? CustomInterval->value() : 0;
    e.Notes = NotesMemo->toPlainText();
    return e;
}

void TDlgEventEdit::OKBtnClick()
{
    // The checks read the same event that Execute will hand back, so what is tested is what is
    // stored.
    const PlannerEvent e = event();
    // An all-day event may begin and end on the same day, and its hidden times are not compared. A
    // timed event must last longer than zero, so equal times are refused.
    const bool ordered = e.AllDayEvent ? e.EndTime.date() >= e.StartTime.date() : e.EndTime > e.StartTime;
    if (!ordered) {
        MessageBox::warning(this, QStringLiteral("结束时间必须晚于开始时间。"));
        EndDate->setFocus();
        return;
    }
    // A range end on the start date itself is accepted. Each failed check puts the focus on the
    // field to correct and leaves the dialog open.
    if (e.RepeatCode != PlannerEvent::NoRepeat && e.RepeatRangeEnd.date() < e.StartTime.date()) {
        MessageBox::warning(this, QStringLiteral("重复截止日期不能早于开始日期。"));
        RepeatUntil->setFocus();
        return;
    }
    accept();
}

void TDlgEventEdit::AllDayEventClick()
{
    // Disabling leaves the values in place, so unticking the box brings the earlier times back.
    StartTime->setEnabled(!AllDayEvent->isChecked());
    EndTime->setEnabled(!AllDayEvent->isChecked());
}

void TDlgEventEdit::AlarmSetClick()
{
    AlarmAdvance->setEnabled(AlarmSet->isChecked());
    AlarmAdvType->setEnabled(AlarmSet->isChecked());
}

void TDlgEventEdit::RecurringTypeChange()
{
    // Works on the index itself, so it also holds when setEvent calls it before the user has
    // chosen anything.
    RepeatUntil->setEnabled(RecurringType->currentIndex() != PlannerEvent::NoRepeat);
    CustomInterval->setEnabled(RecurringType->currentIndex() == PlannerEvent::CustomDays);
}

bool TDlgEventEdit::Execute(PlannerEvent& event, QWidget* parent)
{
    // exec() runs its own event loop, during which the parent may be destroyed and take the dialog
    // with it. The QPointer then becomes null, ok is false and the final delete does nothing.
    QPointer<TDlgEventEdit> dialog = new TDlgEventEdit(parent);
    // The dialog must outlive exec(), as its widgets are still read afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setEvent(event);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    // On Cancel the caller's event keeps its old values.
    if (ok)
        event = dialog->event();
    delete dialog;
    return ok;
}
