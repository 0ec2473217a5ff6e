#pragma once
// "短信库管理": the SMS template library, categories in a tree beside the list of their texts.
// As a manager (no owner, from the main window) it adds, edits, deletes, imports and exports
// texts and manages the categories; as a picker (owned by a composing form) a double-click on a
// text closes it with OK and the opener reads GetSmsContent. Every node of the tree carries its
// category's ClassId, since two categories may share a name.
#include "sms/SmsLibStore.h"

#include <QDialog>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class RecipientRows;

class TFManSmsLib : public QDialog {
    Q_OBJECT
public:
    enum class Role { Manager, Picker };
    explicit TFManSmsLib(Role role, QWidget* parent = nullptr);

    // The current row's text; empty when there is no current row.
    QString GetSmsContent() const;
    // −1: every category.
    qint64 selectedClassId() const { return m_classId; }

private:
    void buildForm();
    // The tree anew; the node of keep (when it still has the same name) is selected, else the root.
    void buildTree(std::optional<SmsCategory> keep = std::nullopt);
    void loadList();
    std::optional<SmsCategory> selectedCategory() const;
    void showError(const QString& error);

    void TV_ClassLevelClick();
    void DBGE_listDblClick();
    void BB_appendClick();
    void BB_editClick();
    void BB_deleteClick();
    void N_addClassClick();
    void N_editClassClick();
    void N_delClassClick();
    void SB_ManTypeClick();
    void BB_importClick();
    void BB_exportClick();
    void PM_listPopup();
    void PM_treePopup();

    Role m_role;
    SmsLibStore m_store;
    qint64 m_classId = -1;
    bool m_building = false;   // the tree is being rebuilt: its changes of node load nothing

    QTreeWidget* TV_ClassLevel;
    QTreeWidgetItem* m_root = nullptr;
    RecipientRows* ADOQry_sms;
    QTableView* DBGE_list;
    QLabel* lblCount;
    QPushButton* BB_append;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* BB_import;
    QPushButton* BB_export;
    QPushButton* SB_ManType;
    QPushButton* BB_close;
    QMenu* PM_list;
    QAction* N_add;
    QAction* N_edit;
    QAction* N_delete;
    QMenu* PM_tree;
    QAction* N_addClass;
    QAction* N_editClass;
    QAction* N_delClass;
};
