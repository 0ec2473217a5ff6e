#pragma once
// What the customer windows over a CustomerGrid (the query window, the customer manager) do alike
// with their list: open and reopen it with its count, find the rows an action works on, and add,
// open, delete and move customers. The window keeps its own steps around these (its tree counts,
// its repeat list) and hands on what the editor and the directory picker tell it by name.
#include "customers/CustomerCondition.h"
#include "customers/CustomerListModel.h"

#include <QMessageBox>
#include <QObject>
#include <functional>

class CustomerGrid;
class QDialog;
class QLabel;
class QLineEdit;

class CustomerListActions : public QObject {
    Q_OBJECT
public:
    // window: the editors and pickers are owned by it, so that they tell it by its class what
    // they did; content: what is disabled while an action works through the rows; count: ST_num.
    CustomerListActions(QDialog* window, CustomerGrid* grid, QWidget* content, QLabel* count);

    // While an action works through many rows the window keeps painting, but takes no other
    // command and does not close.
    class BusyScope {
    public:
        explicit BusyScope(CustomerListActions* actions);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        CustomerListActions* m_actions;
    };
    bool busy() const { return m_busy; }
    void setBusy(bool on);

    // Opens the list with the base list narrowed by the condition, in that order; a database
    // error is shown and leaves the list closed.
    bool openList(const CustomerCondition& condition, const QVector<CustomerListModel::SortKey>& sort);
    // The default sort of the settings (defaultsort.ini through the data module): none when a
    // sort column is none of the grid's. Applied to the open list in memory.
    static QVector<CustomerListModel::SortKey> defaultSortKeys();
    void applyDefaultSort();
    // The list again with its condition and order, the cursor on the customer (when listed).
    bool reopenList(qint64 moveTo);
    void moveToCustomer(qint64 customId);
    void showCount();

    int currentRow() const;
    // False, the user told, when the list is empty.
    bool listHasRows();
    // The current row for an action on one customer; -1, the user told why, when there is none.
    int customerRowForAction();
    // The rows an action works on, in the order of the selection; with selectCurrent the current
    // row is selected first when nothing is.
    QVector<int> actionRows(bool selectCurrent);
    // The stored text of a field of a listed row.
    QString cell(int row, const char* field) const;

    // The not-contacted threshold N: S_ComSetup.userDefField1 (0 when it is no whole number), shown
    // in box (three digits at most), the grid's green colour, and label reading
    // "天没联系的客户(" + count + ")". A change typed while the window shows is stored, repaints the
    // grid and recounts; a text that is no number is "请填写数值。" and N 0 until a number comes.
    void setUpThreshold(QLineEdit* box, QLabel* label);
    int threshold() const { return m_threshold; }
    void countNotContacted();
    // Counted over every customer (0, the error shown, when the count fails).
    int countCustomers(const CustomerCondition& condition);

    // What the editor and the directory picker hand back through the window.
    void setAddCustomId(qint64 customId) { m_addCustomId = customId; }
    qint64 addCustomId() const { return m_addCustomId; }
    void setMoveNodeId(int classId) { m_moveNodeId = classId; }
    int moveNodeId() const { return m_moveNodeId; }

    // "新增客户资料" filed in the directory; without a directory (or with one that is gone) the
    // warning noDirectory. True when the editor saved: the list is reopened on the new customer.
    bool addCustomer(qint64 classId, const QString& noDirectory);
    // "编辑客户资料" on the current row, modal. True when the editor saved: the list is reopened
    // on the customer.
    bool editCurrent();
    // After the question (Yes/No, No the default), the selection is deleted with the customers'
    // reminders; a customer with sales is kept and named. 禁止删除客户资料 refuses it all. True
    // when customers went: the list is reopened, the main window recounts its customer figures
    // and the data module hears that customers changed.
    bool deleteSelection(const QString& question, const QString& caption, QMessageBox::Icon icon);
    // Deletes the customers with their reminders, each one with sales kept and named (nameOf),
    // the window painting between the customers; a failure is shown. The main window recounts
    // its customer figures and offers a backup, the data module hears that customers changed.
    // Answers the ids that went.
    static QVector<qint64> deleteCustomers(QWidget* parent, const QVector<qint64>& customIds,
                                           const std::function<QString(qint64)>& nameOf);
    // The selection filed in the directory the picker "请选择要移入的目录" returns; 禁止修改客户资料
    // refuses it. afterMove runs once the list is reopened, before the report of the count.
    bool moveSelection(const std::function<void()>& afterMove = {});

    // 导出: the list as shown to a workbook, page, text or CSV file; a workbook may also be written
    // formatted (every column, hidden ones too, but the numbers a user may not see).
    enum class Export {
        WithContactRecords,   // the formatted workbook may carry the contact records in the memo
        OtherDirectoriesAsStored,   // no contact records; 其它目录 as the field holds it
    };
    void exportList(Export kind);

private:
    void thresholdTyped(const QString& text);

    QDialog* m_window;
    CustomerGrid* m_grid;
    QWidget* m_content;
    QLabel* m_count;
    bool m_busy = false;
    int m_threshold = 0;
    QLineEdit* m_thresholdBox = nullptr;
    QLabel* m_thresholdLabel = nullptr;
    qint64 m_addCustomId = -1;
    int m_moveNodeId = -1;
};
