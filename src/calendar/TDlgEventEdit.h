#pragma once
// The planner's event dialog: description, start and end dates with 24-hour times, all day, the alarm
// with its advance, the repetition with its last day or its interval, and the note. The class
// name is the one the alarm looks for: while this dialog is in front, reminders wait.
#include "calendar/PlannerEvent.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TDlgEventEdit : public QDialog {
    Q_OBJECT
public:
    explicit TDlgEventEdit(QWidget* parent = nullptr);

    void setEvent(const PlannerEvent& event);
    PlannerEvent event() const;

    // Shows the dialog modally for the event; true, with the event changed, when confirmed.
    static bool Execute(PlannerEvent& event, QWidget* parent = nullptr);

private:
    void OKBtnClick();
    void AllDayEventClick();
    void AlarmSetClick();
    void RecurringTypeChange();

    QLineEdit* DescriptionEdit;
    QDateEdit* StartDate;
    QTimeEdit* StartTime;
    QDateEdit* EndDate;
    QTimeEdit* EndTime;
    QCheckBox* AllDayEvent;
    QCheckBox* AlarmSet;
    QSpinBox* AlarmAdvance;
    QComboBox* AlarmAdvType;
    QComboBox* RecurringType;
    QDateEdit* RepeatUntil;
    QSpinBox* CustomInterval;
    QPlainTextEdit* NotesMemo;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    PlannerEvent m_event;
};
