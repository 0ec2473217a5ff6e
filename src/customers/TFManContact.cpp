/*
 * Manages the customer directories, the default directory for new customers and the rules that
 * sort customers by amount. Each command writes through a store, a settings object or
 * DirectoryEdits, and the views are then refreshed from what is stored instead of being patched by
 * hand. loadTree and loadRules do that for the tree and the rules. m_treeChanged and
 * m_rulesChanged remember what happened until done, where the first decides the dialog's result
 * and the second whether a warning may appear.
 */
#include "customers/TFManContact.h"

#include "customers/AutoClassStore.h"
#include "customers/DirectoryEdits.h"
#include "customers/DirectorySettings.h"
#include "customers/DirectoryStore.h"
#include "customers/DirectoryTreeView.h"
#include "data/ColumnWidth.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kRuleTitle = QStringLiteral("根据销售额自动分类客户设置");
const QString kNotANumber = QStringLiteral("输入的最低销售金额必须是数值：");

// Shows a message without an icon, for hints and simple refusals; store errors go through
// MessageBox::error instead.
void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}
} // namespace

QString TFManContact::moveRefusedText() { return QStringLiteral("不能将目录移入它自己的子目录。"); }

TFManContact::TFManContact(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FManContact"));
    setWindowTitle(QStringLiteral("管理目录"));
    // The dialog deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 520);

    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    // An edit in the tree writes nothing by itself: it arrives as directoryRenamed, and
    // DBTreeView1Edited does the writing.
    DBTreeView1->setRenameInPlace(true);
    DBTreeView1->setDirectoryDragDrop(true);
    DBTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ColumnWidth::limitColumn(DBTreeView1, 0, QStringLiteral("S_ClassType"), QStringLiteral("nodeName"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Menu entries and buttons are wired to the same slots, so a change to a command takes effect
    // in both places.
    auto action = [this](QMenu* menu, const char* name, const QString& text, void (TFManContact::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N_addCur = action(PopupMenu1, "N_addCur", QStringLiteral("增加同级目录"), &TFManContact::BB_addCurClick);
    N_addChild = action(PopupMenu1, "N_addChild", QStringLiteral("增加子级目录"), &TFManContact::BB_addChildClick);
    N_edit = action(PopupMenu1, "N_edit", QStringLiteral("修改所选目录"), &TFManContact::BB_editClick);
    N_delete = action(PopupMenu1, "N_delete", QStringLiteral("删除所选目录"), &TFManContact::BB_deleteClick);
    PopupMenu1->addSeparator();
    N_defaultClass = action(PopupMenu1, "N_defaultClass", QStringLiteral("设为默认目录"),
                            &TFManContact::N_defaultClassClick);
    N_ClearDefault = action(PopupMenu1, "N_ClearDefault", QStringLiteral("取消默认目录"),
                            &TFManContact::N_ClearDefaultClick);
    PopupMenu1->addSeparator();
    N_AddAutoSetup = action(PopupMenu1, "N_AddAutoSetup", QStringLiteral("设置自动分类目录"),
                            &TFManContact::N_AddAutoSetupClick);
    // The item under the mouse becomes current first, because the commands work on the selection
    // and not on the click position. A click on empty space leaves the selection alone and still
    // opens the menu.
    connect(DBTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = DBTreeView1->itemAt(at))
            DBTreeView1->setCurrentItem(item);
        PopupMenu1->popup(DBTreeView1->viewport()->mapToGlobal(at));
    });

    auto button = [this](const char* name, const QString& text, void (TFManContact::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    BB_addCur = button("BB_addCur", QStringLiteral("增加同级目录"), &TFManContact::BB_addCurClick);
    BB_addChild = button("BB_addChild", QStringLiteral("增加子级目录"), &TFManContact::BB_addChildClick);
    BB_edit = button("BB_edit", QStringLiteral("修改所选目录"), &TFManContact::BB_editClick);
    BB_delete = button("BB_delete", QStringLiteral("删除所选目录"), &TFManContact::BB_deleteClick);
    BB_defaultClass = button("BB_defaultClass", QStringLiteral("设为默认目录"), &TFManContact::N_defaultClassClick);
    BB_ClearDefault = button("BB_ClearDefault", QStringLiteral("取消默认目录"), &TFManContact::N_ClearDefaultClick);
    BB_AddAutoSetup = button("BB_AddAutoSetup", QStringLiteral("设置自动分类目录"),
                             &TFManContact::N_AddAutoSetupClick);
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    BB_exit->setAutoDefault(false);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::close);

    lblCurrentDir = new QLabel(this);
    lblCurrentDir->setObjectName(QStringLiteral("lblCurrentDir"));
    lblDefaultDir = new QLabel(this);
    lblDefaultDir->setObjectName(QStringLiteral("lblDefaultDir"));
    for (QLabel* l : {lblCurrentDir, lblDefaultDir}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    chkSort = new QCheckBox(QStringLiteral("按照目录名称拼音排序"), this);
    chkSort->setObjectName(QStringLiteral("chkSort"));
    chkSort->setChecked(DirectorySettings(folder()).sortByName());
    // clicked reports the user's action only, so a setChecked call from code never writes the
    // setting back.
    connect(chkSort, &QCheckBox::clicked, this, &TFManContact::chkSortClick);

    lblAutoClass = new QLabel(QStringLiteral("根据收款总额自动分类客户设置："), this);
    lblAutoClass->setObjectName(QStringLiteral("lblAutoClass"));
    m_ruleModel = new QStandardItemModel(this);
    DBGE_AutoClass = new QTableView(this);
    DBGE_AutoClass->setObjectName(QStringLiteral("DBGE_AutoClass"));
    DBGE_AutoClass->setModel(m_ruleModel);
    DBGE_AutoClass->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_AutoClass->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_AutoClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_AutoClass->verticalHeader()->hide();
    DBGE_AutoClass->horizontalHeader()->setStretchLastSection(true);
    DBGE_AutoClass->setContextMenuPolicy(Qt::CustomContextMenu);
    lblAutoNote = new QLabel(QStringLiteral("注：只有销售时才自动分类客户。"), this);
    lblAutoNote->setObjectName(QStringLiteral("lblAutoNote"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N_Modi = action(PopupMenu2, "N_Modi", QStringLiteral("修改"), &TFManContact::N_ModiClick);
    N2 = action(PopupMenu2, "N2", QStringLiteral("删除"), &TFManContact::N2Click);
    connect(DBGE_AutoClass, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = DBGE_AutoClass->indexAt(at);
        // Unlike the tree's menu, this one needs a row, as both of its entries act on the current
        // rule.
        if (!index.isValid())
            return;
        DBGE_AutoClass->setCurrentIndex(index);
        PopupMenu2->popup(DBGE_AutoClass->viewport()->mapToGlobal(at));
    });

    // A click makes the item current before it selects it: the name follows the selection.
    connect(DBTreeView1, &QTreeWidget::currentItemChanged, this, &TFManContact::showCurrent);
    connect(DBTreeView1, &QTreeWidget::itemSelectionChanged, this, &TFManContact::showCurrent);
    connect(DBTreeView1, &DirectoryTreeView::directoryDropped, this, &TFManContact::DBTreeView1DragDrop);
    connect(DBTreeView1, &DirectoryTreeView::directoryRenamed, this, &TFManContact::DBTreeView1Edited);

    // Layout: the tree on the left; the state, the commands and the rules on the right.
    auto* state = new QGroupBox(this);
    auto* stateGrid = new QGridLayout(state);
    stateGrid->addWidget(new QLabel(QStringLiteral("当前目录："), state), 0, 0);
    stateGrid->addWidget(lblCurrentDir, 0, 1);
    stateGrid->addWidget(new QLabel(QStringLiteral("新增客户默认目录："), state), 1, 0);
    stateGrid->addWidget(lblDefaultDir, 1, 1);
    stateGrid->setColumnStretch(1, 1);

    auto* commands = new QGridLayout;
    commands->addWidget(BB_addCur, 0, 0);
    commands->addWidget(BB_addChild, 0, 1);
    commands->addWidget(BB_edit, 1, 0);
    commands->addWidget(BB_delete, 1, 1);
    commands->addWidget(BB_defaultClass, 2, 0);
    commands->addWidget(BB_ClearDefault, 2, 1);
    commands->addWidget(BB_AddAutoSetup, 3, 0);
    commands->addWidget(chkSort, 3, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(state);
    right->addLayout(commands);
    right->addSpacing(8);
    right->addWidget(lblAutoClass);
    right->addWidget(DBGE_AutoClass, 1);
    right->addWidget(lblAutoNote);
    right->addStretch();
    auto* close = new QHBoxLayout;
    close->addStretch();
    close->addWidget(BB_exit);
    right->addLayout(close);

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(DBTreeView1, 1);
    outer->addLayout(right, 1);

    loadTree();
    loadRules();
    showDefault();
}

// The settings are kept per application folder. A DirectorySettings object is built from it at
// each use, so none is held between commands.
QString TFManContact::folder() const { return DM_ADOConn->getApplicationPath(); }

// Reloads the tree and then selects the given id again. Ids are passed instead of tree items so
// that the selection does not depend on an item outliving the reload. A failed load is reported,
// and the labels are still brought up to date.
void TFManContact::loadTree(std::optional<qint64> select)
{
    QString error;
    if (!DBTreeView1->loadFromDatabase(DM_ADOConn->ADOConn(), folder(), &error))
        MessageBox::error(this, error);
    if (select)
        DBTreeView1->selectId(*select);
    // The labels are refreshed explicitly because a reload can change a name, for example that of
    // the default directory, while the same id stays selected.
    showCurrent();
    showDefault();
}

void TFManContact::showCurrent() { lblCurrentDir->setText(DBTreeView1->selectedName()); }

void TFManContact::showDefault()
{
    const auto id = DirectorySettings(folder()).defaultClassId();
    // A stored default that is not in the loaded tree, such as a deleted directory, shows as
    // blank. The setting itself is left as it is.
    lblDefaultDir->setText(id && DBTreeView1->tree().contains(*id) ? DBTreeView1->tree().name(*id) : QString());
}

// Replaces m_rules and rebuilds the table from it in the same order. Row n of the table is
// therefore rules().at(n), which N_ModiClick and N2Click rely on; sorting the view or the model
// alone would make them act on the wrong rule.
void TFManContact::loadRules()
{
    QString error;
    m_rules = AutoClassStore(DM_ADOConn->ADOConn()).load(&error);
    if (!error.isEmpty())
        MessageBox::error(this, error);
    // clear removes the headers along with the rows, so they have to be set again each time.
    m_ruleModel->clear();
    m_ruleModel->setHorizontalHeaderLabels({QStringLiteral("目录名称"), QStringLiteral("最低收款总额")});
    for (const AutoClassRule& r : m_rules.rules()) {
        auto* name = new QStandardItem(r.nodeName);
        name->setData(r.autoClassId, Qt::UserRole);
        // Amounts are shown with two decimals, so 8000 appears as 8000.00.
        auto* amount = new QStandardItem(QString::number(r.lowest, 'f', 2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_ruleModel->appendRow({name, amount});
    }
    DBGE_AutoClass->resizeColumnToContents(0);
    // The rules appear only while there is one.
    const bool shown = !m_rules.isEmpty();
    lblAutoClass->setVisible(shown);
    DBGE_AutoClass->setVisible(shown);
    lblAutoNote->setVisible(shown);
}


void TFManContact::BB_addCurClick()
{
    // An empty result means that no directory was added, and then neither the flag nor the tree
    // changes. Otherwise the new id becomes the selection.
    if (const auto id = DirectoryEdits::addSibling(this, DBTreeView1)) {
        m_treeChanged = true;
        loadTree(id);
    }
}

void TFManContact::BB_addChildClick()
{
    if (const auto id = DirectoryEdits::addChild(this, DBTreeView1)) {
        m_treeChanged = true;
        loadTree(id);
    }
}

// Only opens the editor in the tree. The new name is stored later, when directoryRenamed reaches
// DBTreeView1Edited.
void TFManContact::BB_editClick() { DirectoryEdits::startRename(DBTreeView1); }

// Loads the tree even after a refused rename, because the edited item would otherwise go on
// showing a name that was not stored.
void TFManContact::DBTreeView1Edited(qint64 id, const QString& newName)
{
    if (DirectoryEdits::rename(this, id, newName))
        m_treeChanged = true;
    // Either way the tree shows what the table holds: the new name, or the old one back; so do
    // the rules, which name their directories.
    loadTree(id);
    loadRules();
}

void TFManContact::BB_deleteClick()
{
    // The id is taken before the removal, since it is needed afterwards to find the directory to
    // select next.
    const auto selected = DBTreeView1->selectedId();
    if (!selected || !DirectoryEdits::remove(this, DBTreeView1))
        return;
    m_treeChanged = true;
    // The argument is worked out before loadTree starts, so the parent is looked up in the view's
    // tree as it stands before the reload.
    loadTree(DBTreeView1->tree().shownParent(*selected));
    // A rule of the deleted directory is no longer listed.
    loadRules();
}

// Moves a dropped directory under the target. The outcome comes back in two parts: the returned
// text reports a failure, and check tells whether the move was allowed. An empty text alone
// therefore does not mean that anything moved, and m_treeChanged is set only in the Allowed case.
void TFManContact::DBTreeView1DragDrop(qint64 id, std::optional<qint64> target)
{
    if (!target)
        return;   // a drop on no directory moves nothing
    DirectoryTree::MoveCheck check = DirectoryTree::MoveCheck::Allowed;
    const QString error = DirectoryStore(DM_ADOConn->ADOConn()).move(id, *target, &check);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        // After a failure the view is loaded again, so that it matches the table whatever the drop
        // had left on screen.
        loadTree(id);
        return;
    }
    switch (check) {
    case DirectoryTree::MoveCheck::Allowed:
        m_treeChanged = true;
        loadTree(id);
        return;
    case DirectoryTree::MoveCheck::IntoOwnSubtree:
        // For example, a directory dropped on its own child would become its own ancestor and cut
        // the branch off from the tree.
        MessageBox::warning(this, moveRefusedText());
        return;
    case DirectoryTree::MoveCheck::UnknownNode:
    case DirectoryTree::MoveCheck::NoTarget:
        loadTree(id);   // changed by someone else meanwhile: show the table as it is
        return;
    case DirectoryTree::MoveCheck::SameNode:
    case DirectoryTree::MoveCheck::AlreadyThere:
        // Dropping a directory on itself or on its present parent changes nothing, so it passes
        // without a message.
        return;
    }
}

// Stores the selected directory as the default for new customers. It does not set m_treeChanged,
// so this alone does not make the dialog return Accepted.
void TFManContact::N_defaultClassClick()
{
    const auto selected = DBTreeView1->selectedId();
    if (!selected)
        return;
    if (!DirectorySettings(folder()).setDefaultClassId(*selected)) {
        plain(this, QStringLiteral("error code:006"));
        return;
    }
    showDefault();
}

void TFManContact::N_ClearDefaultClick()
{
    DirectorySettings settings(folder());
    // With no default stored there is nothing to cancel, and the command ends without a message.
    if (!settings.hasDefaultFile())
        return;
    if (!settings.clearDefault()) {
        plain(this, QStringLiteral("取消默认目录出错。"));
        return;
    }
    showDefault();
}

void TFManContact::chkSortClick()
{
    if (!DirectorySettings(folder()).setSortByName(chkSort->isChecked()))
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。"));
    // The selected id is read before the reload begins, so the same directory stays selected in
    // the new order.
    loadTree(DBTreeView1->selectedId());
}

// No value means the user cancelled, while an empty text means OK was pressed on an empty field.
// The callers treat the two differently: N_ModiClick gives up on both, whereas N_AddAutoSetupClick
// passes an empty text on to parseAmount.
std::optional<QString> TFManContact::askAmount(const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, kRuleTitle, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void TFManContact::N_AddAutoSetupClick()
{
    const auto selected = DBTreeView1->selectedId();
    if (!selected) {
        plain(this, QStringLiteral("请选择目录。"));
        return;
    }
    const QString name = DBTreeView1->tree().name(*selected);
    // Loading first lets the check below see rules that were added elsewhere since the last load.
    // A directory may have one rule, so a second attempt is sent to the list to change or delete
    // the first.
    loadRules();
    if (m_rules.forClass(*selected)) {
        plain(this, name + QStringLiteral(" 目录已经设置。\r\n\r\n请在右下区域列表中右键修改或者删除。"));
        return;
    }
    const auto typed =
        askAmount(QStringLiteral("请输入目录 ") + name + QStringLiteral(" 最低销售金额：             "), QString());
    if (!typed)
        return;
    const auto amount = AutoClassRules::parseAmount(*typed);
    if (!amount) {
        plain(this, kNotANumber + *typed);
        return;
    }
    // An empty text means success, as with the other store calls here.
    const QString error = AutoClassStore(DM_ADOConn->ADOConn()).add(*selected, *amount);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    loadRules();
    // Runs after a rule is added or deleted, but not after N_ModiClick, which changes an amount
    // and leaves the set of rules alone.
    DM_ADOConn->SetDirAutoOrNot();
    m_rulesChanged = true;
}

void TFManContact::N_ModiClick()
{
    const QModelIndex at = DBGE_AutoClass->currentIndex();
    // The row is checked against m_rules as well as for validity, because the slot indexes that
    // list and not the table's model.
    if (!at.isValid() || at.row() >= m_rules.rules().size())
        return;
    // This is a copy, so the name and id stay usable while the dialogs are open and when loadRules
    // replaces m_rules.
    const AutoClassRule rule = m_rules.rules().at(at.row());
    const auto typed = askAmount(rule.nodeName + QStringLiteral(" 最低销售金额：           "),
                                 AutoClassRules::amountText(rule.lowest));
    if (!typed || typed->isEmpty())
        return;
    const auto amount = AutoClassRules::parseAmount(*typed);
    if (!amount) {
        plain(this, kNotANumber + *typed);
        return;
    }
    const QString error = AutoClassStore(DM_ADOConn->ADOConn()).setLowest(rule.autoClassId, *amount);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    m_rulesChanged = true;
    loadRules();
    // The rebuild has dropped the selection. Only the row number of the old index is used, and it
    // selects the same position, not necessarily the same rule if the order has changed.
    DBGE_AutoClass->selectRow(at.row());
}

void TFManContact::N2Click()
{
    const QModelIndex at = DBGE_AutoClass->currentIndex();
    if (!at.isValid() || at.row() >= m_rules.rules().size())
        return;
    const AutoClassRule rule = m_rules.rules().at(at.row());
    // Only the rule is removed; the directory and its place in the tree are not touched.
    if (!MessageBox::question(this, QStringLiteral("确定要删除该目录：") + rule.nodeName + QStringLiteral(" 的设置？")))
        return;
    const QString error = AutoClassStore(DM_ADOConn->ADOConn()).remove(rule.autoClassId);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    loadRules();
    DM_ADOConn->SetDirAutoOrNot();
    m_rulesChanged = true;
}

// Ignores the result passed in and works out its own, after a last check of the rules.
void TFManContact::done(int)
{
    // Escape and the window's close button end here too.
    if (m_rulesChanged && !DBGE_AutoClass->isHidden() && !m_rules.hasZeroRule()) {
        // The question comes up only if rules were changed in this dialog, at least one is left
        // (the table is hidden otherwise) and none has the amount zero. With rules at 8000 and
        // 10000, a total of 7000 reaches neither, while a rule at 0 would give it a directory.
        const auto answer = MessageBox::show(
            this,
            QStringLiteral("您设置的根据收款总额自动分类客户没有包含金额为0的设置，\r\n返回检查吗？\r\n\r\n"
                           "如果没有该设置，顾客退货后有可能无法正确分类该客户，比\r\n"
                           "如10000是金牌客户，8000是银牌客户，某顾客是金牌客户，退\r\n"
                           "货后收款变成了7000金额，系统无法将该顾客从金牌客户转移\r\n"
                           "到适合的分类，该顾客的目录将维持不变。"),
            QStringLiteral("提示"), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
        // Returning without calling QDialog::done keeps the dialog open, so the user can add the
        // missing rule. The other answer goes on to close it.
        if (answer == QMessageBox::Yes)
            return;
    }
    // Accepted tells the opener that directories were added, renamed, moved or deleted. Changed
    // rules, default or sort order do not count.
    QDialog::done(m_treeChanged ? Accepted : Rejected);
}
