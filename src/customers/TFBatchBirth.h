#pragma once
// "批量修改生日": the birthday reminders of many customers at once. Birthdays come from identity
// card numbers, the lunar birthday fields follow the Gregorian birthday and back, three buttons
// set the reminder kind or its notice for every customer with a birthday, and the save writes
// the customers and creates or updates each one's yearly birthday reminder, all in one
// transaction. The customer manager hands over the customers (setBirthSql) and runs it modally;
// the result is OK once a save succeeded.
#include "customers/CustomerCondition.h"

#include <QDialog>

class CustomerEditGrid;
class CustomerEditRows;
class QLabel;
class QPushButton;

class TFBatchBirth : public QDialog {
    Q_OBJECT
public:
    explicit TFBatchBirth(QWidget* parent = nullptr);

    // The customers the condition selects, prepared at once: birthdays from card numbers where
    // none is stored, lunar fields from the birthdays, written before the user does anything.
    // False, the user told, when they cannot be read.
    bool setBirthSql(const CustomerCondition& sSql);

    CustomerEditRows* rows() const { return m_rows; }
    CustomerEditGrid* grid() const { return DBGE_List; }

public slots:
    void btnAllGlClick();
    void btnAllCnNlClick();
    void btnPredayClick();
    void btnSaveClick();

protected:
    void done(int result) override;

private:
    // The birthday of a card number on a row: the user told (typed) or silent; true when the
    // row's birthday was set from it.
    bool cardBirthday(int row, bool typed);
    void setLunarFields(int row);
    void lunarTyped(int row);
    void cellEdited(int row, const QString& field);
    // Every row with a birthday gets the value; the grid ends on the first row.
    void setForAllWithBirthday(const QString& field, const QVariant& value);
    void showCount();

    CustomerEditRows* m_rows;
    CustomerEditGrid* DBGE_List;
    QLabel* lblCount;
    QPushButton* btnAllGl;
    QPushButton* btnAllCnNl;
    QPushButton* btnPreday;
    QPushButton* btnSave;
    QPushButton* btnClose;
    bool m_saved = false;
};
