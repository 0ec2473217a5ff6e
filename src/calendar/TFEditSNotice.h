#pragma once
// "特别提醒": one special reminder of a customer, a date to be reminded of once or every year by
// the Gregorian or the lunar calendar, kept in step with its lunar date and saved together with
// its reminder event in the planner.
#include "calendar/DateReceiver.h"
#include "calendar/HistoryNoteDialog.h"

class LunarDateLists;
class OptionalDateEdit;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;

class TFEditSNotice : public HistoryNoteDialog, public DateReceiver {
    Q_OBJECT
public:
    explicit TFEditSNotice(QWidget* parent = nullptr);

    // The perpetual calendar hands its date back through here.
    void setBirthDate(const QDate& birthDate);
    void receiveDate(const QDate& date) override { setBirthDate(date); }

protected:
    void showEvent(QShowEvent* event) override;
    void showNote() override;
    void collect() override;
    void setEditable(bool on) override;
    std::optional<QString> saveNote() override;

private:
    void btnCnCalClick();
    void cxDBDE_birthChange();
    void lunarListsEdited();

    QComboBox* cbbBirhAlarm;
    OptionalDateEdit* cxDBDE_birth;
    LunarDateLists* m_lunarLists;
    QComboBox* cbbHzYear;
    QComboBox* cbbHzMonth;
    QComboBox* cbbHZDay;
    QSpinBox* cxDBSE_preDay;
    QPushButton* btnCnCal;
    QLineEdit* DBE_subject;
    QPlainTextEdit* DBMemo1;
};
