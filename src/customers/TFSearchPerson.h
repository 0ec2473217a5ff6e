#pragma once
// "查询客户信息": the customer query window. A directory tree with customer counts, the filter
// fields, the quick lists and the customer grid; the actions on the listed customers sit in the
// grid's menu and on the buttons under it. Besides its own role it picks customers for other
// forms (by the class of its owner) and lists the customers that match an incoming call.
// Every window is modal, returns cancel and is freed when it closes.
#include "customers/CustomerCondition.h"
#include "customers/CustomerGrid.h"
#include "customers/CustomerListActions.h"
#include "customers/DirectoryTree.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

class DirectoryTreeView;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

class TFSearchPerson : public QDialog {
    Q_OBJECT
public:
    // owner: the calling form for the picker roles, else none.
    explicit TFSearchPerson(QWidget* owner = nullptr);
    ~TFSearchPerson() override;

    // The open query window, if any.
    static TFSearchPerson* current();

    // Setters of the openers.
    void setBookFlag(bool bookFlag);
    void setPrintCover(bool flag) { m_printCover = flag; }
    void setGroupEmailFlag(bool flag) { m_groupEmail = flag; }
    // The incoming number, the call kind and "是" when the recording panel is to be docked: the
    // call row is written when a listed customer is opened.
    void setRecValue(const QString& sRecIncall, const QString& sRecFromto, const QString& sAutoLoad);
    // Called by name: the customer editor hands over the customer it saved, and says when it
    // moved the customer to another directory; the directory picker hands over its choice.
    Q_INVOKABLE void setAddCustomId(qint64 customId) { m_actions->setAddCustomId(customId); }
    Q_INVOKABLE void setGMoveNodeID(int classId) { m_actions->setMoveNodeId(classId); }
    // The whole condition the custom-field dialog built.
    void setWhereField(const CustomerCondition& condition) { m_whereField = condition; }
    Q_INVOKABLE void SetNodeChanged() { m_nodeChanged = true; }
    // The one-customer dial window and the batch-dial window say by name how they closed.
    Q_INVOKABLE void dialUpClosed(bool ok);
    Q_INVOKABLE void autoDialClosed(bool ok);
    // True while an action works through the rows: the window takes no other command then.
    bool busy() const { return m_actions->busy(); }
    // The field of the first grid column with that title; empty when none.
    QString getColNamebyCap(const QString& caption) const;

    // A list prepared by the opener before the window runs: the base list narrowed by the
    // condition. The last query stays the base list.
    bool openPrepared(const CustomerCondition& condition);
    // The incoming-call role: the customers whose mobile or telephone holds the number, listed
    // as a filter search; opening one of them writes the call row.
    void prepareIncomingCall(const QString& lookupNumber, const QString& incomingNumber, const QString& kind,
                             const QString& autoLoad);

    // What the window holds, for its openers and actions.
    CustomerGrid* grid() const { return DBGE_list; }
    DirectoryTreeView* tree() const { return DBTreeView1; }
    qint64 currentDirectoryId() const { return m_classId; }
    QString currentDirectoryName() const { return m_className; }
    const CustomerCondition& lastQuery() const { return m_lastQuery; }
    int threshold() const { return m_actions->threshold(); }
    bool bookFlag() const { return m_bookFlag; }
    QString recIncall() const { return m_recIncall; }
    QString recFromto() const { return m_recFromto; }
    QString recAutoLoad() const { return m_recAutoLoad; }
    bool nodeChanged() const { return m_nodeChanged; }
    int moveNodeId() const { return m_actions->moveNodeId(); }
    qint64 addCustomId() const { return m_actions->addCustomId(); }
    // The filter fields as typed.
    CustomerFilters filters() const;

public slots:
    void DBTreeView1Click(QTreeWidgetItem* item);
    void BQueryClick();
    void BB_ClearClick();
    void SB_SearchFieldClick();
    void N_RefreshTreeClick();
    void N_ManTreeClick();
    // Quick lists.
    void lblNotContactClick();
    void N_notContactClick();
    void lblExpiredClick();
    void N_OnlyMobileClick();
    void N_mobileallcustomClick();
    void N_mobilelistcustomClick();
    // Grid options.
    void N_hideColClick();
    void N_DefaultSortClick();
    void SB_SelectAllClick();
    void DBGE_listDblClick();
    void PM_listPopup();
    // The actions on the listed customers.
    void N_AppendClick();
    void N_editClick();
    void N_deleteClick();
    void N_smsClick();
    void btnDezerAVEClick();
    void N_MoveNodeClick();
    void N_ExportMobieNoClick();
    void N_PrintExpressClick();
    void N_splitmobilecumstomClick();
    void N_FillTypeClick();
    void N_upWifiClick();
    void N_DialupClick();
    void N_AutoDialClick();
    void BB_reportClick();
    void BB_printClick();

    // Applies the default sort to the open list.
    void applyDefaultSort();
    // Loads the directory tree and labels every node with its customers.
    void loadTree();
    void countTree();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void buildMenu();
    // Opens the list with the base list narrowed by the condition; with the default sort when
    // asked. A database error is shown and leaves the list closed.
    bool openList(const CustomerCondition& condition, bool defaultSort);
    void countExpired();
    QString folder() const;

    // The actions' helpers, shared with the customer manager.
    int currentRow() const { return m_actions->currentRow(); }
    bool listHasRows() { return m_actions->listHasRows(); }
    int customerRowForAction() { return m_actions->customerRowForAction(); }
    QVector<int> actionRows(bool selectCurrent) { return m_actions->actionRows(selectCurrent); }
    bool reopenList(qint64 moveTo) { return m_actions->reopenList(moveTo); }
    static QWidget* popupOwner();
    void openAsPopup(qint64 customId);
    void releasePopups();
    QVariant nodeOf(qint64 customId) const;

    static TFSearchPerson* s_current;

    // State.
    qint64 m_classId = -1;
    QString m_className;
    CustomerCondition m_lastQuery;
    CustomerCondition m_whereField;
    bool m_bookFlag = false;
    bool m_printCover = false;
    bool m_groupEmail = false;
    QString m_recIncall;
    QString m_recFromto;
    QString m_recAutoLoad;
    bool m_nodeChanged = false;
    bool m_dialOk = false;
    bool m_autoDialOk = false;
    QVector<QPointer<QWidget>> m_popups;
    QHash<qint64, QString> m_directoryNames;
    QVector<DirectoryRow> m_directoryRows;

    CustomerListActions* m_actions = nullptr;

    // Controls.
    QWidget* m_content = nullptr;   // everything but the window's frame
    DirectoryTreeView* DBTreeView1;
    QMenu* pmTree;
    QAction* N_RefreshTree;
    QAction* N_ManTree;
    QLineEdit* E_name;
    QLineEdit* E_num;
    QLineEdit* E_customCompany;
    QLineEdit* E_customCity;
    QLineEdit* E_Sex;
    QLineEdit* E_nodeName;
    QLineEdit* E_customPosition;
    QLineEdit* E_ContactEmail;
    QLineEdit* E_companyAddress;
    QLineEdit* E_customProvince;
    QLineEdit* E_CustomNo;
    QLineEdit* E_whoSale;
    QLineEdit* E_QQ;
    QLineEdit* edtWangwang;
    QLineEdit* edtCustomNotice;
    QLineEdit* E_CustomType;
    QLineEdit* E_Remark;
    QCheckBox* chkBegin;
    QDateEdit* DTPicker_Begin;
    QCheckBox* chkEnd;
    QDateEdit* DTPicker_End;
    QPushButton* BQuery;
    QPushButton* BB_Clear;
    QPushButton* SB_SearchField;
    CustomerGrid* DBGE_list;
    QMenu* PM_list;
    QLabel* ST_num;
    QLabel* lblExpired;
    QLabel* Label4;
    QLineEdit* cxTE_MaxDays;
    QLabel* lblNotContact;
    QPushButton* SB_SelectAll;
    QPushButton* btnDezerAVE;
    QPushButton* BB_report;
    QPushButton* BB_print;
    QPushButton* BB_exit;
    QAction* N_Append;
    QAction* N_edit;
    QAction* N_delete;
    QAction* N_sms;
    QAction* N_MoveNode;
    QAction* N_hideCol;
    QAction* N_DefaultSort;
    QAction* N_notContact;
    QAction* N_OnlyMobile;
    QAction* N_mobileallcustom;
    QAction* N_mobilelistcustom;
    QAction* N_ExportMobieNo;
    QAction* N_PrintExpress;
    QAction* N_splitmobilecumstom;
    QAction* N_FillType;
    QAction* N_upWifi;
    QAction* N_Dialup;
    QAction* N_AutoDial;
    QAction* N_deleteSeparator;
};
