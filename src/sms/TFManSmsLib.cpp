/*
 * Manages a library of message texts, with the categories in a tree on the left and the texts of
 * the selected one in a grid on the right. m_classId links the two: selecting a node sets it and
 * loadList() queries by it, with -1 standing for the root node. Rebuilding the tree mutes the
 * selection handler through m_building, so code that calls buildTree() must call loadList()
 * afterwards. Editors and the other dialogs run through runDialog, and the views are refreshed
 * when these return OK. In the Picker role a double click accepts the dialog instead of opening
 * the editor.
 */
#include "sms/TFManSmsLib.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/RecipientRows.h"
#include "sms/SmsGrid.h"
#include "sms/SmsGridExport.h"
#include "sms/TFEditSMSType.h"
#include "sms/TFEditSmsLib.h"
#include "sms/TFManSMSType.h"
#include "sms/TFSmsImport.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Column positions in the result of SmsLibStore::textsSql; a change to that query's column order
// has to be repeated here.
enum TextField { F_SmsId, F_ClassId, F_SmsContent };
// Each tree node carries its category id under this role, and the root carries -1.
constexpr int kClassIdRole = Qt::UserRole + 1;

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Keeps Enter from pressing a button of the dialog by auto-default.
    b->setAutoDefault(false);
    return b;
}

QAction* menuAction(QMenu* menu, const char* name, const QString& text)
{
    auto* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// Runs a dialog of the library modally and frees it; true when it answered OK.
template <class Dialog>
bool runDialog(Dialog* dialog)
{
    // The dialog may be destroyed during exec(), for instance with its parent; the guard is then
    // null and the delete has no effect. The caller must not touch the dialog after this function.
    QPointer<Dialog> guard(dialog);
    const bool ok = dialog->exec() == QDialog::Accepted;
    delete guard.data();
    return ok;
}
} // namespace

// The order matters: buildForm() creates the tree and the grid, buildTree() fills the tree and
// sets m_classId without loading texts, and loadList() then reads the texts for that id.
TFManSmsLib::TFManSmsLib(Role role, QWidget* parent)
    : QDialog(parent), m_role(role), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFManSmsLib"));
    setWindowTitle(QStringLiteral("短信库管理"));
    buildForm();
    buildTree();
    loadList();
}

void TFManSmsLib::buildForm()
{
    TV_ClassLevel = new QTreeWidget(this);
    TV_ClassLevel->setObjectName(QStringLiteral("TV_ClassLevel"));
    TV_ClassLevel->setHeaderHidden(true);
    TV_ClassLevel->setToolTip(QStringLiteral("右键可添加、修改、删除分类"));
    TV_ClassLevel->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TV_ClassLevel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TV_ClassLevel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // While the tree is being rebuilt or a node removed, the selection moves as a side effect;
        // loading is skipped then, and the code that set the flag loads the list once itself. The
        // icons are still updated.
        if (!m_building)
            TV_ClassLevelClick();
        // A category shows the open folder while it is selected.
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        // The root keeps its closed folder whether selected or not.
        if (before && before != m_root)
            before->setIcon(0, closed);
        if (now && now != m_root)
            now->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });

    ADOQry_sms = new RecipientRows({{QStringLiteral("短信内容"), F_SmsContent}}, this);
    ADOQry_sms->setObjectName(QStringLiteral("ADOQry_sms"));
    DBGE_list = SmsGrid::make(this, QStringLiteral("DBGE_list"), ADOQry_sms);
    DBGE_list->horizontalHeader()->setStretchLastSection(true);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFManSmsLib::DBGE_listDblClick);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    BB_append = button(this, "BB_append", QStringLiteral("新增(&A)"));
    BB_edit = button(this, "BB_edit", QStringLiteral("修改(&E)"));
    BB_delete = button(this, "BB_delete", QStringLiteral("删除(&D)"));
    BB_import = button(this, "BB_import", QStringLiteral("导入(&I)"));
    BB_export = button(this, "BB_export", QStringLiteral("导出(&E)"));
    SB_ManType = button(this, "SB_ManType", QStringLiteral("管理短信类别"));
    BB_close = button(this, "BB_close", QStringLiteral("关闭(&X)"));
    connect(BB_append, &QPushButton::clicked, this, &TFManSmsLib::BB_appendClick);
    connect(BB_edit, &QPushButton::clicked, this, &TFManSmsLib::BB_editClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFManSmsLib::BB_deleteClick);
    connect(BB_import, &QPushButton::clicked, this, &TFManSmsLib::BB_importClick);
    connect(BB_export, &QPushButton::clicked, this, &TFManSmsLib::BB_exportClick);
    connect(SB_ManType, &QPushButton::clicked, this, &TFManSmsLib::SB_ManTypeClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    PM_list = new QMenu(this);
    PM_list->setObjectName(QStringLiteral("PM_list"));
    N_add = menuAction(PM_list, "N_add", QStringLiteral("新增"));
    N_edit = menuAction(PM_list, "N_edit", QStringLiteral("修改"));
    N_delete = menuAction(PM_list, "N_delete", QStringLiteral("删除"));
    connect(N_add, &QAction::triggered, this, &TFManSmsLib::BB_appendClick);
    connect(N_edit, &QAction::triggered, this, &TFManSmsLib::BB_editClick);
    connect(N_delete, &QAction::triggered, this, &TFManSmsLib::BB_deleteClick);
    connect(PM_list, &QMenu::aboutToShow, this, &TFManSmsLib::PM_listPopup);
    // The grid reports the position relative to its viewport, not to the whole widget with its
    // header, so the viewport does the mapping to the screen.
    connect(DBGE_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_list->popup(DBGE_list->viewport()->mapToGlobal(at)); });
    PM_tree = new QMenu(this);
    PM_tree->setObjectName(QStringLiteral("PM_tree"));
    N_addClass = menuAction(PM_tree, "N_addClass", QStringLiteral("添加短信类别"));
    N_editClass = menuAction(PM_tree, "N_editClass", QStringLiteral("修改短信类别"));
    N_delClass = menuAction(PM_tree, "N_delClass", QStringLiteral("删除短信类别"));
    connect(N_addClass, &QAction::triggered, this, &TFManSmsLib::N_addClassClick);
    connect(N_editClass, &QAction::triggered, this, &TFManSmsLib::N_editClassClick);
    connect(N_delClass, &QAction::triggered, this, &TFManSmsLib::N_delClassClick);
    connect(PM_tree, &QMenu::aboutToShow, this, &TFManSmsLib::PM_treePopup);
    connect(TV_ClassLevel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_tree->popup(TV_ClassLevel->viewport()->mapToGlobal(at)); });

    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(TV_ClassLevel, 1);
    leftBox->addWidget(SB_ManType);
    auto* right = new QWidget(this);
    auto* rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 0, 0, 0);
    rightBox->addWidget(DBGE_list, 1);
    rightBox->addWidget(lblCount);
    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    // With a factor on the right pane alone, extra width goes to the texts while the tree keeps
    // about its 200 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 560});

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BB_append, BB_edit, BB_delete, BB_import, BB_export})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BB_close);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(split, 1);
    outer->addLayout(buttons);
    resize(800, 520);
}

void TFManSmsLib::showError(const QString& error) { MessageBox::error(this, error); }

// Rebuilds the tree from the store and selects the category given by keep, or else the root. If
// reading fails, the error is shown and the tree still gets its root, so m_root is valid
// afterwards in any case. It leaves the grid alone.
void TFManSmsLib::buildTree(std::optional<SmsCategory> keep)
{
    QVector<SmsCategory> categories;
    QString error;
    if (!m_store.categories(&categories, &error))
        showError(error);
    m_building = true;
    // This frees the old nodes, the one m_root points to included; m_root is replaced right after
    // it.
    TV_ClassLevel->clear();
    m_root = new QTreeWidgetItem(TV_ClassLevel, {QStringLiteral("所有短信类别")});
    m_root->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    m_root->setData(0, kClassIdRole, qint64(-1));
    QTreeWidgetItem* selected = m_root;
    for (const SmsCategory& c : categories) {
        auto* item = new QTreeWidgetItem(m_root, {c.name});
        item->setData(0, kClassIdRole, c.id);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
        // Id and name must both match. With keep {5, "A"}, a node 5 still called "A" is selected;
        // after a rename to "B" nothing matches and the root is selected, so the list shows what
        // belongs to -1.
        if (keep && keep->id == c.id && keep->name == c.name)
            selected = item;
    }
    TV_ClassLevel->expandAll();
    TV_ClassLevel->setCurrentItem(selected);
    m_building = false;
    // The handler that normally sets this was muted above, so it is taken from the selected node
    // by hand.
    m_classId = selected->data(0, kClassIdRole).toLongLong();
}

// Gives no value for the root as well as for an empty selection, so callers need a single test
// before they edit or delete a category. The name is the one shown in the node, not read from the
// database again.
std::optional<SmsCategory> TFManSmsLib::selectedCategory() const
{
    const QTreeWidgetItem* item = TV_ClassLevel->currentItem();
    if (!item || item == m_root)
        return std::nullopt;
    return SmsCategory{item->data(0, kClassIdRole).toLongLong(), item->text(0)};
}

// Loads the texts for m_classId, updates the count and makes the first row current. Whichever row
// was current before is not restored, so after an edit the selection is back at the top.
void TFManSmsLib::loadList()
{
    QVariantList values;
    const QString sql = SmsLibStore::textsSql(m_classId, &values);
    QString error;
    const bool ok = ADOQry_sms->load(DM_ADOConn->ADOConn(), sql, values, &error);
    lblCount->setText(QStringLiteral("记录数：%1").arg(ADOQry_sms->rowCount()));
    if (ADOQry_sms->rowCount() > 0)
        DBGE_list->setCurrentIndex(ADOQry_sms->index(0, 0));
    // Reported last, so the count already agrees with the grid while the message is open.
    if (!ok)
        showError(error);
}

// The text of the current row, or an empty string when no row is current. It reads the grid, so it
// has to be called while the dialog still exists.
QString TFManSmsLib::GetSmsContent() const
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid())
        return {};
    return ADOQry_sms->text(current.row(), F_SmsContent);
}

void TFManSmsLib::TV_ClassLevelClick()
{
    const std::optional<SmsCategory> category = selectedCategory();
    // The root has no category, which is turned into -1 here.
    m_classId = category ? category->id : -1;
    loadList();
}

void TFManSmsLib::DBGE_listDblClick()
{
    if (!DBGE_list->currentIndex().isValid())
        return;
    // Accepting leaves the current row as it is, so GetSmsContent() still returns the text that
    // was double-clicked.
    if (m_role == Role::Picker)
        accept();
    else
        BB_editClick();
}

void TFManSmsLib::BB_appendClick()
{
    // A new text needs a category to belong to, and the root is none; the focus goes to the tree,
    // where the choice is made.
    if (m_classId == -1) {
        MessageBox::warning(this, QStringLiteral("请先选择短信类别！"));
        TV_ClassLevel->setFocus();
        return;
    }
    auto* editor = new TFEditSmsLib(this);
    // Must come before the dialog runs, so that the editor knows the category of the new text.
    editor->setTypeid(m_classId);
    if (runDialog(editor))
        loadList();
}

void TFManSmsLib::BB_editClick()
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid())
        return;
    auto* editor = new TFEditSmsLib(this);
    // When the text cannot be opened for editing, runDialog is not reached and the editor has to
    // be freed here.
    if (!editor->EditState(ADOQry_sms->number(current.row(), F_SmsId))) {
        delete editor;
        return;
    }
    if (runDialog(editor))
        loadList();
}

void TFManSmsLib::BB_deleteClick()
{
    if (!DBGE_list->currentIndex().isValid() || !MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    // Ids are collected from the rows before anything is removed, and go to the store in one call.
    // On failure the grid is not reloaded, so the selection survives for another try.
    QVector<qint64> ids;
    for (int row : SmsGrid::selectCurrentIfNone(DBGE_list))
        ids << ADOQry_sms->number(row, F_SmsId);
    const QString error = m_store.removeTexts(ids);
    if (!error.isEmpty()) {
        showError(QStringLiteral("删除失败。\n\r\n\r") + error);
        return;
    }
    loadList();
}

// Adding needs no row and stays available in an empty list; changing and deleting do not.
void TFManSmsLib::PM_listPopup()
{
    const bool rows = ADOQry_sms->rowCount() > 0;
    N_edit->setEnabled(rows);
    N_delete->setEnabled(rows);
}

void TFManSmsLib::PM_treePopup()
{
    // False on the root too, which can be neither renamed nor deleted. Adding a category is
    // possible from any node.
    const bool category = m_root && m_root->childCount() > 0 && selectedCategory().has_value();
    N_editClass->setEnabled(category);
    N_delClass->setEnabled(category);
}

// The tree is rebuilt without a category to keep, so the root becomes selected and the list is
// loaded for -1, not for the new category.
void TFManSmsLib::N_addClassClick()
{
    auto* editor = new TFEditSMSType(this);
    editor->BB_appendClick();
    if (!runDialog(editor))
        return;
    buildTree();
    loadList();
}

void TFManSmsLib::N_editClassClick()
{
    const std::optional<SmsCategory> category = selectedCategory();
    if (!category)
        return;
    auto* editor = new TFEditSMSType(this);
    // A refused category leaves the editor unrun, hence the delete here.
    if (!editor->EditState(category->id)) {
        delete editor;
        return;
    }
    if (!runDialog(editor))
        return;
    // The node keeps its place only while it still has the name it had.
    buildTree(category);
    loadList();
}

// Deletes the selected category in the store first and touches the tree only after success. The
// tree is not rebuilt: the one node is taken out and the root selected.
void TFManSmsLib::N_delClassClick()
{
    const std::optional<SmsCategory> category = selectedCategory();
    if (!category
        || !MessageBox::question(this, QStringLiteral("确定要删除类别：") + category->name + QStringLiteral("　吗？")))
        return;
    QString error;
    switch (m_store.removeCategory(category->id, &error)) {
    case SmsLibStore::Removal::HasTexts:
        MessageBox::warning(this, QStringLiteral("该短信类别下已经录入短信，不能删除！"));
        return;
    case SmsLibStore::Removal::Failed:
        showError(QStringLiteral("删除失败。\n\r\n\r") + error);
        return;
    case SmsLibStore::Removal::Removed:
        break;
    }
    // Deleting the current node makes the tree pick another one, and setCurrentItem moves on to
    // the root. Unmuted, each step could load the list; muted, m_classId is set by hand and the
    // list is loaded once.
    m_building = true;
    delete TV_ClassLevel->currentItem();
    TV_ClassLevel->setCurrentItem(m_root);
    m_building = false;
    m_classId = -1;
    loadList();
    MessageBox::information(this, QStringLiteral("删除完成。"));
}

void TFManSmsLib::SB_ManTypeClick()
{
    // Taken before the dialog runs, since buildTree() destroys the nodes. A category renamed or
    // deleted meanwhile no longer matches, and the selection falls back to the root.
    const std::optional<SmsCategory> before = selectedCategory();
    // TFManSMSType answers OK when it changed a category, however it was closed; otherwise tree
    // and list are still current and stay as they are.
    if (!runDialog(new TFManSMSType(this)))
        return;
    buildTree(before);
    loadList();
}

void TFManSmsLib::BB_importClick()
{
    // The tree is not rebuilt after an import; the texts are read again for the category selected
    // now.
    if (runDialog(new TFSmsImport(this)))
        loadList();
}

void TFManSmsLib::BB_exportClick()
{
    // The grid itself is handed over, so the export works on the category being shown, not on the
    // whole library unless the root is selected.
    SmsGridExport::exportGrid(this, DBGE_list, SmsGridExport::First::Excel, QStringLiteral("短信库"));
}
