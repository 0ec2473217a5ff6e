#pragma once
// "单独拨号": dials one number that the screen pick found and no customer has, modally. It shows
// what is known of the number, builds its two dial strings, dials over the landline devices or a
// mobile device (DialSession), writes call rows that belong to no customer (CustomId -1), records
// with "-1" as the owner key, remembers the numbers it dialled, and turns the last of them into a
// new customer, who takes those call rows over when saved. A second pick while the window is open
// only fills it anew (setNoInfo).
//
// The handset messages reach it by its class name (TFOnlyDial); the call states reach its session.
#include "telephony/DialForm.h"
#include "telephony/ScreenPickRules.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFOnlyDial : public DialForm {
    Q_OBJECT
public:
    explicit TFOnlyDial(QWidget* owner = nullptr);
    ~TFOnlyDial() override;

    // AType "手机" or "座机", ATelCode the area code (may be empty), ANo the number without it.
    void setNoInfo(const QString& AType, const QString& ATelCode, const QString& ANo);

    // kbm_numlist: the numbers dialled from this window, oldest first.
    const QVector<PickedNumber>& dialledNumbers() const { return m_dialled; }

public slots:
    void btnDialTelClick();
    void btnDialMobileClick();
    void btnOffHookClick();
    void btnSaveClick();
    void SB_DialHelpClick();
    // Esc and the window's close: a call still up ends first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    // What a dial now remembers of the number, and what its call row says of it.
    PickedNumber entryToRemember(const QString& dialString) const;
    void prepareRow(const PickedNumber& entry);
    void remember(const PickedNumber& entry, const QString& dialString);
    bool closeQuery();

    QLabel* lblType;
    QLabel* lblNum;
    QLabel* lblTelCode;
    QLabel* lblCity;
    QLabel* lblProvince;
    QLabel* lblLastCall;
    QLineEdit* edtDialTel;
    QLineEdit* edtDialMobile;
    QPushButton* btnDialTel;
    QPushButton* btnDialMobile;
    QPushButton* btnOffHook;
    QPushButton* btnSave;
    QToolButton* SB_DialHelp;

    PickedNumber m_shown;              // the number the labels show
    bool m_shownDialled = false;       // a dial since the labels were filled remembered it
    QVector<PickedNumber> m_dialled;
};
