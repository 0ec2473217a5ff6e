/*
 * Runs the customer window: a click on a directory becomes a CustomerCondition, which openList
 * hands to m_actions to fill the grid. The grid actions mostly go through the same
 * CustomerListActions object, whose busy state makes most slots return at once and keeps the
 * window from closing. The last clicked directory is kept as m_classId and m_className for adding
 * and importing, and as m_batch for the batch tools. These follow clicks in the tree, not whatever
 * the grid happens to list. Changes to the directories go to the database first, and loadTree then
 * reads the tree back.
 */
#include "customers/TFManPerson.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "customers/CustomerGrid.h"
#include "customers/DirectoryEdits.h"
#include "customers/DirectoryTreeView.h"
#include "customers/DuplicateCustomers.h"
#include "customers/LabelClicks.h"
#include "customers/LocationFill.h"
#include "customers/TFBatchBirth.h"
#include "customers/TFBatchEdit.h"
#include "customers/TFManContact.h"
#include "customers/TFNewImport.h"
#include "customers/TFViewRepeat.h"
#include "data/ColumnWidth.h"
#include "data/TDM_ADOConn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
QSqlDatabase db() { return DM_ADOConn->ADOConn(); }

void plain(QWidget* parent, const QString& text)
{
    MessageBox::show(parent, text, QStringLiteral("提示"), QMessageBox::NoIcon);
}

} // namespace

// m_actions needs the grid, the content widget and the count label, so buildControls must come
// first. Since busy(), threshold() and openList all go through m_actions, nothing that calls them
// may run before it is set.
TFManPerson::TFManPerson(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FManPerson"));
    setWindowTitle(QStringLiteral("客户管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1180, 740);
    buildControls();
    m_actions = new CustomerListActions(this, DBGE_list, m_content, ST_num);
    buildMenus();

    // Lives to the end of the constructor, so the wait cursor covers all the queries below.
    const WaitCursor wait;
    // 1. The tree and the directories' names, the first node highlighted.
    loadTree();
    // 2. The not-contacted threshold with its count.
    m_actions->setUpThreshold(cxTE_MaxDays, lblNotContact);
    // 3. The customers drawn red.
    buildRepeatList();
    // 4. Every customer.
    openList({}, false);
    // 5. Rights, the saved layout, the captions of the user-defined fields, the default sort.
    if (Rights::withheld(QStringLiteral("L1"))) {
        // Hidden rather than disabled, because PM_listPopup enables N_delete again whenever the
        // list has rows. A hidden action stays out of the menu whatever its enabled state.
        N_delete->setVisible(false);
        BB_delete->setEnabled(false);
    }
    // This sets the state at opening; PM_listPopup works it out again each time the menu opens, so
    // a change to the L2 rule has to be made in both places.
    if (Rights::withheld(QStringLiteral("L2")))
        for (QAction* a : {N_MoveNode, N_batchEdit, N_BatchBirth, N_updateNowhere})
            a->setEnabled(false);
    if (Rights::withheld(QStringLiteral("L3")))
        BB_report->setEnabled(false);
    DBGE_list->applyLayoutFile(folder());
    DBGE_list->applyCustomFieldCaptions(db());
    // An empty condition stands for all customers, which is what the batch tools get until a
    // directory is clicked.
    m_batch = {};
    DBGE_list->applyRights();
    if (Rights::withheld(QStringLiteral("L14")))
        N_hideCol->setEnabled(false);
    // Step 4 opened the list without sort keys; the sort is applied here, once the layout and the
    // column rights are in place.
    m_actions->applyDefaultSort();
    // 6.
    DBGE_list->clearLayoutModified();
    DBGE_list->setSelectionHint(true);
    // Collapsing everything and then opening the top nodes leaves exactly two levels in view: the
    // top directories and their direct children.
    DBTreeView1->collapseAll();
    for (int i = 0; i < DBTreeView1->topLevelItemCount(); ++i)
        DBTreeView1->topLevelItem(i)->setExpanded(true);
}

QString TFManPerson::folder() const { return DM_ADOConn->getApplicationPath(); }

void TFManPerson::buildControls()
{
    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    DBTreeView1->setRenameInPlace(true);
    DBTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBTreeView1->setMinimumWidth(160);
    ColumnWidth::limitColumn(DBTreeView1, 0, QStringLiteral("S_ClassType"), QStringLiteral("nodeName"));
    connect(DBTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { DBTreeView1Click(item); });
    connect(DBTreeView1, &DirectoryTreeView::directoryRenamed, this, &TFManPerson::directoryRenamed);

    DBGE_list = new CustomerGrid(CustomerGrid::Owner::Manager, this);
    DBGE_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGE_list, &QAbstractItemView::doubleClicked, this, [this] { DBGE_listDblClick(); });

    ST_num = new QLabel(this);
    ST_num->setObjectName(QStringLiteral("ST_num"));
    ST_num->setMinimumWidth(110);
    lblRepeat = clickableLabel("lblRepeat", QStringLiteral("红色标识为手机号码重复的客户"), QColor(0xFF, 0x00, 0x00), this);
    Label4 = clickableLabel("Label4", QStringLiteral("绿色标识为超过"), notContactedColour(), this);
    cxTE_MaxDays = new QLineEdit(this);
    cxTE_MaxDays->setObjectName(QStringLiteral("cxTE_MaxDays"));
    lblNotContact = clickableLabel("lblNotContact", QStringLiteral("天没联系的客户"), notContactedColour(), this);
    // One handler serves three labels: lblRepeat opens the duplicate list, while Label4 and
    // lblNotContact, the two halves of one sentence around the day count, both list the customers
    // not contacted.
    auto* clicks = new LabelClicks(this, [this](QObject* label) {
        if (label == lblRepeat)
            N_viewRepeatClick();
        else
            lblNotContactClick();
    });
    for (QLabel* l : {lblRepeat, Label4, lblNotContact})
        l->installEventFilter(clicks);

    // Auto-default is off because in a QDialog the Enter key would otherwise press one of these
    // buttons, for instance while a number is typed into cxTE_MaxDays.
    auto button = [this](const char* name, const QString& text, void (TFManPerson::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    B_add = button("B_add", QStringLiteral("新增(&A)"), &TFManPerson::B_addClick);
    BB_edit = button("BB_edit", QStringLiteral("修改(&E)"), &TFManPerson::BB_editClick);
    BB_delete = button("BB_delete", QStringLiteral("删除(&D)"), &TFManPerson::BB_deleteClick);
    btnImport = button("btnImport", QStringLiteral("导入(&I)"), &TFManPerson::btnImportClick);
    BB_report = button("BB_report", QStringLiteral("导出(&E)"), &TFManPerson::BB_reportClick);
    BManDir = button("BManDir", QStringLiteral("管理目录"), &TFManPerson::BManDirClick);
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    // reject() ends in the overridden done(), so this button is subject to the same busy check and
    // layout question as the window's own close box.
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* labels = new QHBoxLayout;
    labels->addWidget(ST_num);
    labels->addSpacing(12);
    labels->addWidget(lblRepeat);
    labels->addSpacing(12);
    labels->addWidget(Label4);
    labels->addWidget(cxTE_MaxDays);
    labels->addWidget(lblNotContact);
    labels->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BManDir);
    buttons->addStretch();
    for (QPushButton* b : {B_add, BB_edit, BB_delete, btnImport, BB_report, BB_close})
        buttons->addWidget(b);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(DBGE_list, 1);
    rightLayout->addLayout(labels);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(DBTreeView1);
    splitter->addWidget(right);
    // With stretch 0 the tree keeps its width when the window is resized and the grid takes the
    // difference. The start sizes 210 and 970 add up to the 1180 of the constructor's resize.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 970});
    // Holds the splitter and the button row in one widget, so that m_actions can be given the
    // whole content of the window at once.
    m_content = new QWidget(this);
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(splitter, 1);
    content->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_content);
}

void TFManPerson::buildMenus()
{
    // Both menus are built through this helper. Several entries share a slot with a button, such
    // as N_edit with BB_edit, so a check placed in the slot covers both ways in.
    auto action = [this](QMenu* menu, const char* name, const QString& text, void (TFManPerson::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    pmTreeview = new QMenu(this);
    pmTreeview->setObjectName(QStringLiteral("pmTreeview"));
    N_addCur = action(pmTreeview, "N_addCur", QStringLiteral("增加同级目录"), &TFManPerson::N_addCurClick);
    N_addChild = action(pmTreeview, "N_addChild", QStringLiteral("增加子级目录"), &TFManPerson::N_addChildClick);
    N_editNode = action(pmTreeview, "N_editNode", QStringLiteral("修改所选目录"), &TFManPerson::N_editNodeClick);
    N_deleteNode = action(pmTreeview, "N_deleteNode", QStringLiteral("删除所选目录"), &TFManPerson::N_deleteNodeClick);
    connect(pmTreeview, &QMenu::aboutToShow, this, &TFManPerson::pmTreeviewPopup);
    connect(DBTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu acts on the directory under the pointer, so that one becomes current first.
        // setCurrentItem does not emit itemClicked: the list and m_classId stay with the directory
        // last clicked. On empty space the previous selection is kept.
        if (QTreeWidgetItem* item = DBTreeView1->itemAt(at))
            DBTreeView1->setCurrentItem(item);
        pmTreeview->popup(DBTreeView1->viewport()->mapToGlobal(at));
    });

    PM_list = new QMenu(this);
    PM_list->setObjectName(QStringLiteral("PM_list"));
    N_Append = action(PM_list, "N_Append", QStringLiteral("新增(&A)"), &TFManPerson::B_addClick);
    N_edit = action(PM_list, "N_edit", QStringLiteral("修改(&E)"), &TFManPerson::BB_editClick);
    N_delete = action(PM_list, "N_delete", QStringLiteral("删除(&D)"), &TFManPerson::BB_deleteClick);
    PM_list->addSeparator();
    N_sms = action(PM_list, "N_sms", QStringLiteral("发短信(&S)"), &TFManPerson::N_smsClick);
    N_viewRepeat = action(PM_list, "N_viewRepeat", QStringLiteral("查看重复行(&R)"), &TFManPerson::N_viewRepeatClick);
    N_MoveNode = action(PM_list, "N_MoveNode", QStringLiteral("移入其它目录(&M)"), &TFManPerson::N_MoveNodeClick);
    PM_list->addSeparator();
    N_hideCol = action(PM_list, "N_hideCol", QStringLiteral("显示/隐藏列(&H)"), &TFManPerson::N_hideColClick);
    PM_list->addSeparator();
    N_batchEdit = action(PM_list, "N_batchEdit", QStringLiteral("批量修改(&B)"), &TFManPerson::N_batchEditClick);
    N_BatchBirth = action(PM_list, "N_BatchBirth", QStringLiteral("批量添加生日提醒(&N)"), &TFManPerson::N_BatchBirthClick);
    N_updateNowhere = action(PM_list, "N_updateNowhere", QStringLiteral("填充手机号码归属地"),
                             &TFManPerson::N_updateNowhereClick);
    connect(PM_list, &QMenu::aboutToShow, this, &TFManPerson::PM_listPopup);
    connect(DBGE_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PM_list->popup(DBGE_list->viewport()->mapToGlobal(at)); });
}

// ---------------------------------------------------------------------------------------------
// The directory tree

void TFManPerson::loadTree(std::optional<qint64> select)
{
    // Reads the tree afresh and passes the new id-to-name map to the list model, so that directory
    // names in the grid match the tree. If select is not given or is no longer in the tree, the
    // view scrolls to the first top node instead.
    QString error;
    DBTreeView1->loadFromDatabase(db(), folder(), &error);
    if (!error.isEmpty())
        plain(this, error);
    m_directoryNames.clear();
    for (const DirectoryRow& r : DBTreeView1->tree().rows())
        m_directoryNames.insert(r.id, r.name);
    DBGE_list->list()->setDirectoryNames(m_directoryNames);
    if (select && DBTreeView1->selectId(*select))
        DBTreeView1->scrollToItem(DBTreeView1->itemOf(*select));
    else if (QTreeWidgetItem* first = DBTreeView1->topLevelItem(0))
        DBTreeView1->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

// Files the clicked directory as the current one and shows its customers. The condition is built
// from the tree as loaded, so it depends on loadTree having run after the last change to the
// directories.
void TFManPerson::DBTreeView1Click(QTreeWidgetItem* item)
{
    if (!item || busy())
        return;
    DBGE_list->setQuerying(true);
    const qint64 id = DirectoryTreeView::idOf(item);
    m_classId = id;
    m_className = DBTreeView1->tree().name(id);
    const CustomerCondition condition = CustomerCondition::inDirectory(DBTreeView1->tree(), id);
    // A second click on the same directory gives an equal condition, so the query is not run again
    // and only the default sort is restored. After lblNotContactClick the conditions differ, and
    // the click brings the directory's customers back.
    if (!DBGE_list->list()->isOpen() || condition != DBGE_list->list()->condition())
        openList(condition, true);
    else
        m_actions->applyDefaultSort();
    m_batch = condition;
    DBGE_list->setQuerying(false);
}

void TFManPerson::pmTreeviewPopup()
{
    const bool selected = DBTreeView1->selectedId().has_value();
    for (QAction* a : {N_addCur, N_addChild, N_editNode, N_deleteNode})
        a->setEnabled(selected);
}

// addSibling yields the new id only when a directory was added; otherwise the tree is left as it
// is. Passing the id to loadTree selects the new node after the reload.
void TFManPerson::N_addCurClick()
{
    if (const auto id = DirectoryEdits::addSibling(this, DBTreeView1))
        loadTree(id);
}

void TFManPerson::N_addChildClick()
{
    if (const auto id = DirectoryEdits::addChild(this, DBTreeView1))
        loadTree(id);
}

void TFManPerson::N_editNodeClick() { DirectoryEdits::startRename(DBTreeView1); }

void TFManPerson::directoryRenamed(qint64 id, const QString& newName)
{
    DirectoryEdits::rename(this, id, newName);
    // Either way the tree shows what the table holds: the new name, or the old one back.
    loadTree(id);
    // Read from the reloaded tree rather than taken from newName, so a rename that failed leaves
    // the stored name here. Renaming some other directory does not touch the clicked one.
    if (id == m_classId)
        m_className = DBTreeView1->tree().name(id);
}

void TFManPerson::N_deleteNodeClick()
{
    const auto selected = DBTreeView1->selectedId();
    if (!selected || !DirectoryEdits::remove(this, DBTreeView1))
        return;
    // The selected id was noted before the removal. Its parent is looked up while tree() can still
    // be asked, before loadTree replaces the rows, so the selection moves up one level.
    loadTree(DBTreeView1->tree().shownParent(*selected));
}

void TFManPerson::BManDirClick()
{
    QPointer<TFManContact> manager = new TFManContact(this);
    manager->setWindowTitle(QStringLiteral("目录管理"));
    if (manager->exec() == QDialog::Accepted) {
        loadTree();
        // The clicked directory may have been moved, renamed or deleted in the manager, so it is
        // forgotten. With -1, btnImportClick presets no target and B_addClick passes on that no
        // directory is chosen.
        m_classId = -1;
        m_className.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// The list and its actions

bool TFManPerson::openList(const CustomerCondition& condition, bool defaultSort)
{
    // Without defaultSort the key list is empty, so no sort order is asked for.
    return m_actions->openList(condition, defaultSort ? CustomerListActions::defaultSortKeys()
                                                      : QVector<CustomerListModel::SortKey>{});
}

CustomerCondition TFManPerson::birthdayCondition() const
{
    // Bracketed whole: the directory's alternatives must not swallow the reminder test.
    return m_batch && CustomerCondition::withoutBirthdayReminder();
}

void TFManPerson::buildRepeatList()
{
    QString error;
    // No value means the query failed, which is not the same as an empty list. On failure the
    // error is shown and the earlier ids and red rows stay.
    const std::optional<QVector<qint64>> ids = DuplicateCustomers(db()).sharedMobileIds(&error);
    if (!ids) {
        plain(this, error);
        return;
    }
    m_repeat = *ids;
    DBGE_list->setSharedMobiles(QSet<qint64>(m_repeat.cbegin(), m_repeat.cend()));
    // The number counts customers, not phone numbers: two customers sharing one number show as
    // (2).
    if (!m_repeat.isEmpty())
        lblRepeat->setText(QStringLiteral("红色标识为手机号码重复的客户(%1)").arg(m_repeat.size()));
}

// Runs each time the menu opens, since both the number of rows and the busy work of other actions
// can change in between. N_updateNowhere depends on the L2 right alone; on an empty list its loop
// finds nothing to do.
void TFManPerson::PM_listPopup()
{
    const bool rows = DBGE_list->list()->rowCount() > 0;
    for (QAction* a : {N_delete, N_sms, N_viewRepeat, N_edit})
        a->setEnabled(rows);
    const bool mayChange = !Rights::withheld(QStringLiteral("L2"));
    for (QAction* a : {N_MoveNode, N_batchEdit, N_BatchBirth})
        a->setEnabled(rows && mayChange);
    N_updateNowhere->setEnabled(mayChange);
}

void TFManPerson::DBGE_listDblClick() { BB_editClick(); }

void TFManPerson::B_addClick()
{
    // m_classId is -1 until a directory is clicked, and the text passed along asks the user to
    // pick one.
    if (!busy())
        m_actions->addCustomer(m_classId, QStringLiteral("请从左边树中选择目录。"));
}

void TFManPerson::BB_editClick()
{
    if (!busy())
        m_actions->editCurrent();
}

void TFManPerson::BB_deleteClick()
{
    const QString question = QStringLiteral(
        "确定要删除所选记录吗？？？\n\r\n\r删除后将不可恢复！！！\n\r\n\r请认真弄懂这些文字的含义！！！\n\r\n\r"
        "如果你点了“是”，删除的记录就没有了！！！");
    // Removing one of two customers with the same number leaves the other unique, so the red marks
    // are worked out again after a deletion.
    if (m_actions->deleteSelection(question, QStringLiteral("严重警告"), QMessageBox::Question))
        buildRepeatList();
}

void TFManPerson::N_smsClick()
{
    if (busy() || m_actions->currentRow() < 0)
        return;
    const QVector<int> rows = m_actions->actionRows(false);
    if (rows.isEmpty())
        return;
    QStringList numbers;
    for (int row : rows)
        numbers << m_actions->cell(row, "mobileNo");
    // The SMS window is started by its registered name, with the numbers as one text parted by
    // semicolons, so this file needs no header for it. The names of the arguments must match what
    // that command reads.
    CommandRegistry::run(QStringLiteral("TFSendOneSms"), this,
                         {{QStringLiteral("caption"), QStringLiteral("发送短信")},
                          {QStringLiteral("mobileNo"), numbers.join(QLatin1Char(';'))}});
}

void TFManPerson::N_viewRepeatClick()
{
    if (busy())
        return;
    QPointer<TFViewRepeat> view = new TFViewRepeat(this);
    const int result = view->exec();
    // The result was copied first, as the dialog is gone after this. If it had already been
    // destroyed, the QPointer is null and the delete does nothing.
    delete view.data();
    if (result != 1)
        return;
    // The -1 means no customer is to be found again after the reload; N_updateNowhereClick passes
    // an id here to keep its place.
    m_actions->reopenList(-1);
    buildRepeatList();
}

void TFManPerson::lblNotContactClick()
{
    // A threshold of zero or less sets no limit to search by, so the click does nothing. Otherwise
    // the list shows customers from all directories, while m_batch keeps the directory last
    // clicked.
    if (busy() || threshold() <= 0)
        return;
    buildRepeatList();
    openList(CustomerCondition::notContactedFor(threshold(), Clock::today()), false);
}

void TFManPerson::N_MoveNodeClick()
{
    if (busy())
        return;
    if (m_actions->currentRow() < 0) {
        MessageBox::warning(this, QStringLiteral("请选择要移动的客户。"));
        return;
    }
    m_actions->moveSelection();
}

void TFManPerson::N_hideColClick()
{
    // The right is checked here as well as on the menu entry, so the slot holds by itself when
    // called from elsewhere.
    if (!busy() && !Rights::withheld(QStringLiteral("L14")))
        DBGE_list->runHideColumns(this);
}

// Works in three stages: look up a place for each row, write all the results together, then reload
// the list. Nothing is written while the rows are being read.
void TFManPerson::N_updateNowhereClick()
{
    if (busy() || !Rights::require(QStringLiteral("L2"), this))
        return;
    if (!MessageBox::question(this, QStringLiteral("确定要将列表中没有填写城市和区号的记录根据手机号码归属地填充吗？")))
        return;
    CustomerListModel* list = DBGE_list->list();
    // Kept as a customer id, not a row number, because the reload may put the customer in another
    // row; -1 if no row is current.
    const qint64 current = m_actions->currentRow() >= 0 ? list->customId(m_actions->currentRow()) : -1;
    QVector<LocationFill::Update> updates;
    QString error;
    {
        // Marks the list as busy for this block only. It must end before reopenList and the
        // message boxes below, so that the window answers again by then.
        CustomerListActions::BusyScope busy(m_actions);
        // Rows may still be waiting to be fetched, and rowCount() tells only of those loaded;
        // without this the loop would miss the rest of the list.
        list->fetchAll();
        const LocationFill::Locator locate = LocationFill::dataModuleLocator();
        for (int row = 0; row < list->rowCount(); ++row) {
            const LocationFill::Candidate candidate{list->customId(row), m_actions->cell(row, "userDefField3"),
                                                    m_actions->cell(row, "mobileNo")};
            if (const auto update = LocationFill::lookUp(candidate, locate))
                updates << *update;
            // Keeps the window painted during a long run. Clicks are delivered here too, which is
            // why the slots test busy() and done() refuses to close: a reload in the middle would
            // shift the rows under the loop.
            QCoreApplication::processEvents();
        }
        error = LocationFill::write(db(), updates);
    }
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    // The rows show what was written.
    if (!updates.isEmpty())
        m_actions->reopenList(current);
    MessageBox::information(this, QStringLiteral("操作完成。\r\n共填充%1条记录。").arg(updates.size()));
}

void TFManPerson::btnImportClick()
{
    if (busy())
        return;
    QPointer<TFNewImport> dialog = new TFNewImport(this);
    // The clicked directory is offered as the target; without one the import dialog starts with no
    // directory set.
    if (m_classId >= 0)
        dialog->setTargetDirectory(m_classId, m_className);
    const bool imported = dialog->exec() == QDialog::Accepted;
    delete dialog.data();
    if (imported)
        m_actions->reopenList(-1);
}

void TFManPerson::BB_reportClick()
{
    if (!busy() && Rights::require(QStringLiteral("L3"), this))
        m_actions->exportList(CustomerListActions::Export::OtherDirectoriesAsStored);
}

// Shared course of both batch tools: open is the tool's own method that takes the customers, and a
// false from it means the tool is not shown. The list is reloaded only if the tool was accepted.
// The definition can stay in this source file because both uses are below it.
template <class Tool>
void TFManPerson::runBatchTool(bool (Tool::*open)(const CustomerCondition&), const CustomerCondition& customers)
{
    if (busy() || !Rights::require(QStringLiteral("L2"), this))
        return;
    // Noted before the tool runs. If the user had already changed the columns, the mark stays and
    // done() still offers to save them.
    const bool layoutChanged = DBGE_list->layoutModified();
    QPointer<Tool> tool = new Tool(this);
    bool saved = false;
    if ((tool->*open)(customers))
        saved = tool->exec() == QDialog::Accepted;
    delete tool.data();
    if (saved)
        m_actions->reopenList(-1);
    // The tools leave the grid's layout as the user had it.
    if (!layoutChanged)
        DBGE_list->clearLayoutModified();
}

void TFManPerson::N_batchEditClick() { runBatchTool(&TFBatchEdit::SetAdoSql, m_batch); }

// The combined condition is a temporary, but it lives until runBatchTool returns, which is after
// the modal tool has closed.
void TFManPerson::N_BatchBirthClick() { runBatchTool(&TFBatchBirth::setBirthSql, birthdayCondition()); }

// ---------------------------------------------------------------------------------------------

void TFManPerson::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the window can resize columns too, so the mark is cleared once more after the base
    // class has handled the event.
    DBGE_list->clearLayoutModified();
    DM_ADOConn->checkNotice();
}

// The way out for the close button, the Esc key and the close box. The result passed in is ignored
// and Rejected is reported, so a caller learns nothing from exec().
void TFManPerson::done(int)
{
    // Not while an action works through the rows.
    if (busy())
        return;
    // Asked while the window is still open and the grid still has the columns as the user left
    // them.
    DBGE_list->offerLayoutSave(this, folder());
    QDialog::done(QDialog::Rejected);
}
