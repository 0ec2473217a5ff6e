#pragma once
// What the sent log and the received messages share: the grid over the whole result (sortable
// by a click on a title, movable columns, several rows selectable), the count, the two ticked
// date pickers, export and print (withheld from a user without 管理短信), deletes of the selected
// rows, and the single-send form for reply, forward and view.
#include "customers/CustomerCondition.h"
#include "sms/RecipientRows.h"
#include "sms/SmsLogStore.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class SmsLogWindow : public QDialog {
    Q_OBJECT
public:
    // The period of a counter of the main window: both pickers set and ticked.
    void setPeriod(const QDate& first, const QDate& last);
    // A user who may not see telephone numbers: the number column and box show none.
    void setHideNumbers(bool hide);
    RecipientRows* rows() const { return m_rows; }

protected:
    SmsLogWindow(SmsLogStore::Log log, const QString& caption, QVector<RecipientRows::Column> columns,
                 QWidget* parent);

    // Reads the result under the condition; the count follows.
    void openLog(const CustomerCondition& condition);
    void reopen() { openLog(m_condition); }
    QDate fromDate() const;
    QDate toDate() const;
    QPushButton* makeButton(const char* name, const QString& text);
    QAction* menuAction(const char* name, const QString& text);
    // Deletes the selected rows (the current one when none is selected); false when nothing went.
    bool deleteChosen();
    // The rows of "清除全部" over the shown result.
    void clearShown();
    void exportClick();
    void printClick();
    // Reply, forward and view all go through a new single-send form: the numbers of the chosen
    // rows, the current row's text, or both of the current row with the send buttons off.
    void openSendOne(const QString& numbers, const QString& text, const QString& caption, bool viewOnly);
    void replyChosen(int numberField);
    void forwardCurrent(int textField);
    void viewCurrent(int numberField, int textField);
    // The two ticked pickers with "至" between them.
    QHBoxLayout* dateRow();
    // The export and print commands as the user's rights allow them.
    void applyRights();
    void updateCount();

    void showEvent(QShowEvent* event) override;

    SmsLogStore::Log m_log;
    SmsLogStore m_store;
    CustomerCondition m_condition;
    bool m_hideNumbers = false;
    int m_numberColumn = -1;   // the grid's column of mobile numbers
    int m_numberField = 0;

    RecipientRows* m_rows;
    QTableView* DBGEh_Log;
    QLabel* lblCount;
    QCheckBox* chkBegin;
    QDateEdit* DTPicker_Begin;
    QCheckBox* chkEnd;
    QDateEdit* DTPicker_end;
    QPushButton* BB_export;
    QPushButton* BB_print;
    QMenu* PM_log;
    QAction* N_export;
    QString m_heading;
};
