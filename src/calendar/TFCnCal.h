#pragma once
// The perpetual calendar "万年历": a large lunar month calendar with the star sign, lunar date,
// stem-branch date and festivals of the selected day, and conversion between a Gregorian date
// typed or picked and a lunar date chosen in three lists. Opened as a date picker, its
// "返回日期" hands the date to the opener.
#include <QDialog>

class DateReceiver;
class LunarDateLists;
class OptionalDateEdit;
class QComboBox;
class QLabel;
class QPushButton;
class TLssCalendar;

class TFCnCal : public QDialog {
    Q_OBJECT
public:
    explicit TFCnCal(QWidget* owner = nullptr);

    // Openers call this before showing the dialog; an invalid date leaves the edit empty.
    void setNowDate(const QDate& nowDate);
    // The opener that takes the chosen date back; shows "返回日期". The receiver outlives the
    // dialog, which openers run modally.
    void setDateReceiver(DateReceiver* receiver);

    // The private message the dialog posts itself once it is shown.
    static constexpr int ShowCalendarMessage = 0x400 + 3;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void cxDE_BirthChange();
    void CnBirthChange();
    void lunarListCloseUp();
    void btnReturnClick();
    void CnBirthDblClick();
    void showCalendar();

    TLssCalendar* CnBirth;
    QLabel* lblStar;
    QLabel* lblNZ;
    QLabel* lblGZ;
    QLabel* lblFest;
    OptionalDateEdit* cxDE_Birth;
    LunarDateLists* m_lunarLists;
    QComboBox* cbbHzYear;
    QComboBox* cbbHzMonth;
    QComboBox* cbbHZDay;
    QPushButton* btnReturn;
    QPushButton* btnClose;

    DateReceiver* m_receiver = nullptr;
    bool m_guard = false;          // the date edit and the calendar do not echo each other
    bool m_centred = false;
};
