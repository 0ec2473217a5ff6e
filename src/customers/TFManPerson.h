#pragma once
// "客户管理": the customer manager. The directory tree, whose directories are added, renamed and
// deleted in place, beside the customer grid with its actions: new, edit, delete and move
// customers, SMS to the selection, the duplicate list, the place of mobile numbers, import,
// export, and the two batch tools over the customers of the clicked directory. Customers whose
// mobile number another customer has too are drawn red. Modal, returns no result, freed on close.
#include "customers/CustomerCondition.h"
#include "customers/CustomerListActions.h"

#include <QDialog>
#include <QHash>
#include <optional>

class CustomerGrid;
class DirectoryTreeView;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

class TFManPerson : public QDialog {
    Q_OBJECT
public:
    explicit TFManPerson(QWidget* parent = nullptr);

    // Called by name: the customer editor hands over the customer it added, the directory
    // picker the directory chosen.
    Q_INVOKABLE void setAddCustomId(qint64 iId) { m_actions->setAddCustomId(iId); }
    Q_INVOKABLE void setGMoveNodeID(int aNodeId) { m_actions->setMoveNodeId(aNodeId); }

    CustomerGrid* grid() const { return DBGE_list; }
    DirectoryTreeView* tree() const { return DBTreeView1; }
    qint64 currentDirectoryId() const { return m_classId; }
    QString currentDirectoryName() const { return m_className; }
    int threshold() const { return m_actions->threshold(); }
    bool busy() const { return m_actions->busy(); }
    // The customers the batch tools work on: all of them until a directory is clicked, then
    // those of the directory (its sub-directories and its further-directory members included).
    const CustomerCondition& batchCondition() const { return m_batch; }
    // Those of them without a birthday reminder, for the birthday tool.
    CustomerCondition birthdayCondition() const;
    // The ids of the customers drawn red.
    const QVector<qint64>& repeatList() const { return m_repeat; }

public slots:
    void DBTreeView1Click(QTreeWidgetItem* item);
    void pmTreeviewPopup();
    void N_addCurClick();
    void N_addChildClick();
    void N_editNodeClick();
    void N_deleteNodeClick();
    void BManDirClick();

    void B_addClick();
    void BB_editClick();
    void BB_deleteClick();
    void N_smsClick();
    void N_viewRepeatClick();
    void N_MoveNodeClick();
    void N_hideColClick();
    void N_batchEditClick();
    void N_BatchBirthClick();
    void N_updateNowhereClick();
    void btnImportClick();
    void BB_reportClick();
    void lblNotContactClick();
    void PM_listPopup();
    void DBGE_listDblClick();

    // The customers whose mobile number another customer has too, drawn red and counted.
    void buildRepeatList();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void buildMenus();
    void loadTree(std::optional<qint64> select = std::nullopt);
    void directoryRenamed(qint64 id, const QString& newName);
    bool openList(const CustomerCondition& condition, bool defaultSort);
    template <class Tool>
    void runBatchTool(bool (Tool::*open)(const CustomerCondition&), const CustomerCondition& customers);
    QString folder() const;

    CustomerListActions* m_actions = nullptr;
    qint64 m_classId = -1;
    QString m_className;
    CustomerCondition m_batch;
    QVector<qint64> m_repeat;
    QHash<qint64, QString> m_directoryNames;

    QWidget* m_content = nullptr;
    DirectoryTreeView* DBTreeView1;
    QMenu* pmTreeview;
    QAction* N_addCur;
    QAction* N_addChild;
    QAction* N_editNode;
    QAction* N_deleteNode;
    CustomerGrid* DBGE_list;
    QMenu* PM_list;
    QAction* N_Append;
    QAction* N_edit;
    QAction* N_delete;
    QAction* N_sms;
    QAction* N_viewRepeat;
    QAction* N_MoveNode;
    QAction* N_hideCol;
    QAction* N_batchEdit;
    QAction* N_BatchBirth;
    QAction* N_updateNowhere;
    QLabel* ST_num;
    QLabel* lblRepeat;
    QLabel* Label4;
    QLineEdit* cxTE_MaxDays;
    QLabel* lblNotContact;
    QPushButton* B_add;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* btnImport;
    QPushButton* BB_report;
    QPushButton* BManDir;
    QPushButton* BB_close;
};
