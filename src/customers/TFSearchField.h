#pragma once
// "自定义字段查询": the custom-field search. It adds to the query window's filter fragment a
// condition for each filled user-defined field, the age bounds (by the year of birth) and the
// end of membership, and hands the whole condition back through the window's setWhereField.
#include "customers/CustomerCondition.h"

#include <QDialog>

class OptionalDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TFSearchPerson;

class TFSearchField : public QDialog {
    Q_OBJECT
public:
    explicit TFSearchField(TFSearchPerson* owner);

    void setGWhereOld(const CustomerCondition& condition) { m_whereOld = condition; }

public slots:
    void BB_queryClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFSearchPerson* m_owner;
    CustomerCondition m_whereOld;
    QLabel* lblMyField[9];
    QLineEdit* DB_MyField[9];
    QLineEdit* edtBegin;
    QLineEdit* edtEnd;
    OptionalDateEdit* DE_End;
    QPushButton* BB_query;
    QPushButton* BB_exit;
};
