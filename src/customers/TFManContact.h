#pragma once
// "管理目录": the directory manager. Adds, renames, moves (drag and drop) and deletes customer
// directories, sets the default directory of new customers, the sort of every directory tree,
// and the rules that file customers by the total amount paid. Answers OK when the tree changed,
// so that its opener loads its own tree again.
#include "customers/AutoClassRules.h"

#include <QDialog>
#include <optional>

class DirectoryTreeView;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFManContact : public QDialog {
    Q_OBJECT
public:
    explicit TFManContact(QWidget* parent = nullptr);

    DirectoryTreeView* treeView() const { return DBTreeView1; }
    bool treeChanged() const { return m_treeChanged; }

    static QString moveRefusedText();

public slots:
    void BB_addCurClick();
    void BB_addChildClick();
    void BB_editClick();
    void BB_deleteClick();
    void N_defaultClassClick();
    void N_ClearDefaultClick();
    void chkSortClick();
    void N_AddAutoSetupClick();
    void N_ModiClick();
    void N2Click();
    // A node dropped on target (none: on no node) becomes the target's child.
    void DBTreeView1DragDrop(qint64 id, std::optional<qint64> target);
    void DBTreeView1Edited(qint64 id, const QString& newName);

protected:
    void done(int result) override;

private:
    void loadTree(std::optional<qint64> select = std::nullopt);
    void loadRules();
    void showDefault();
    void showCurrent();
    std::optional<QString> askAmount(const QString& prompt, const QString& initial);
    QString folder() const;

    DirectoryTreeView* DBTreeView1;
    QMenu* PopupMenu1;
    QAction* N_addCur;
    QAction* N_addChild;
    QAction* N_edit;
    QAction* N_delete;
    QAction* N_defaultClass;
    QAction* N_ClearDefault;
    QAction* N_AddAutoSetup;
    QPushButton* BB_addCur;
    QPushButton* BB_addChild;
    QPushButton* BB_edit;
    QPushButton* BB_delete;
    QPushButton* BB_defaultClass;
    QPushButton* BB_ClearDefault;
    QPushButton* BB_AddAutoSetup;
    QPushButton* BB_exit;
    QLabel* lblCurrentDir;
    QLabel* lblDefaultDir;
    QCheckBox* chkSort;
    QLabel* lblAutoClass;
    QTableView* DBGE_AutoClass;
    QStandardItemModel* m_ruleModel;
    QLabel* lblAutoNote;
    QMenu* PopupMenu2;
    QAction* N_Modi;
    QAction* N2;

    AutoClassRules m_rules;
    bool m_treeChanged = false;
    bool m_rulesChanged = false;
};
