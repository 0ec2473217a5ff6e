#pragma once
// "特别提醒": one special reminder of a customer, a date to be reminded of once or every year by
// the Gregorian or the lunar calendar, kept in step with its lunar date and saved together with
// its reminder event in the planner. Returns Accepted when a save succeeded during its life.
#include "calendar/DateReceiver.h"
#include "calendar/HistoryNoteStore.h"

#include <QDialog>

class LunarDateLists;
class OptionalDateEdit;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class TFEditSNotice : public QDialog, public DateReceiver {
    Q_OBJECT
public:
    explicit TFEditSNotice(QWidget* parent = nullptr);

    // The customer of a new reminder, before BB_append is clicked.
    void setCustomId(qint64 aCustomId);
    // Loads that reminder (its customer with it) for a change; false when it could not be read
    // (the user has been told).
    bool EditState(qint64 aCHistoryID);
    // The perpetual calendar hands its date back through here.
    void setBirthDate(const QDate& birthDate);
    void receiveDate(const QDate& date) override { setBirthDate(date); }

    // "新增(&A)": a new row of the customer set before.
    void BB_appendClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BB_saveClick();
    void btnCnCalClick();
    void cxDBDE_birthChange();
    void lunarListsEdited();
    void showNote();
    void collect();
    void setEditable(bool on);

    HistoryNoteStore m_store;
    HistoryNote m_note;
    bool m_open = false;
    bool m_saved = false;
    qint64 m_customId = -1;

    QLineEdit* DBE_customName;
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
    QPushButton* BB_append;
    QPushButton* BB_save;
    QPushButton* BB_close;
};
