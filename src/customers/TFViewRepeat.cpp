/*
 * Lists customers whose records repeat each other under one of five criteria and lets the user
 * open, delete or move them. Choosing a criterion calls reload, which gets the query text from
 * DuplicateCustomers and loads it into m_list, the model behind the grid. A saved edit runs the
 * query again, while a delete only takes the deleted customers out of the loaded list. Each
 * successful edit, delete or move sets m_result to 1, and done() hands that to the opener however
 * the dialog is closed.
 */
#include "customers/TFViewRepeat.h"

#include "common/Rights.h"
#include "customers/CustomerListActions.h"
#include "customers/CustomerRowsModel.h"
#include "customers/TFEditPerson.h"
#include "customers/TFSaveAsNode.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using Kind = CustomerRowsModel::Kind;
// The columns of the list, each with heading, field name and kind. Code below finds columns by
// field through columnOfField, so the order may change, but mobileNo, ContactTel and CustomName
// have to stay because they are looked up.
const QVector<CustomerRowsModel::Column> kColumns = {
    {"省份", "CustomProvince", Kind::Text},      {"城市", "CustomCity", Kind::Text},
    {"姓名", "CustomName", Kind::Text},          {"性别", "CustomSex", Kind::Text},
    {"年龄", "CustomAge", Kind::Text},           {"客户编号", "CustomNo", Kind::Text},
    {"公司名称", "CustomCompany", Kind::Text},   {"所在部门", "CustomPart", Kind::Text},
    {"职务", "CustomPosition", Kind::Text},      {"客户类型", "customType", Kind::Text},
    {"手机号码", "mobileNo", Kind::Text},        {"联系电话", "ContactTel", Kind::Text},
    {"登记日期", "curDate", Kind::Date},         {"E-mail", "ContactEmail", Kind::Text},
    {"公司地址", "CompanyAddress", Kind::Text},  {"备注", "CustomMemo", Kind::Text},
    {"最后交流日期", "AlarmDate", Kind::Date},   {"入会开始日期", "beginDate", Kind::Date},
    {"入会结束日期", "endDate", Kind::Date},     {"费用", "fee", Kind::Money},
    {"客户生日", "CustomBirth", Kind::Date},     {"身份证号码", "PersonId", Kind::Text},
    {"OICQ", "userDefField1", Kind::Text},       {"MSN", "userDefField2", Kind::Text},
    {"电话区号", "userDefField3", Kind::Text},   {"网址", "customweb", Kind::Text},
    {"公司传真", "contactFax", Kind::Text},      {"归属业务员", "CustomWork", Kind::Text},
    {"邮政编码", "postCode", Kind::Text},        {"号码类型", "MobileType", Kind::Text},
};

QRadioButton* radio(const QString& text, const char* name, QWidget* parent)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}
} // namespace

// m_store takes the connection in the initializer list, so DM_ADOConn must exist before this
// dialog is created.
TFViewRepeat::TFViewRepeat(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FViewRepeat"));
    setWindowTitle(QStringLiteral("重复记录列表"));
    resize(1000, 600);

    auto* criteria = new QGroupBox(QStringLiteral("重复条件"), this);
    rbMobile = radio(QStringLiteral("手机号码重复"), "rbMobile", criteria);
    rbCustomName = radio(QStringLiteral("姓名和联系电话同时重复"), "rbCustomName", criteria);
    rbOnlyName = radio(QStringLiteral("姓名重复"), "rbOnlyName", criteria);
    rbOnlyTel = radio(QStringLiteral("联系电话重复"), "rbOnlyTel", criteria);
    rbOnlyEmail = radio(QStringLiteral("电子邮件重复"), "rbOnlyEmail", criteria);
    auto* group = new QButtonGroup(this);
    auto* radios = new QHBoxLayout(criteria);
    for (QRadioButton* r : {rbMobile, rbCustomName, rbOnlyName, rbOnlyTel, rbOnlyEmail}) {
        group->addButton(r);
        radios->addWidget(r);
    }
    radios->addStretch();
    radios->addWidget(new QLabel(QStringLiteral("记录数："), criteria));
    ST_num = new QLabel(QStringLiteral("0"), criteria);
    ST_num->setObjectName(QStringLiteral("ST_num"));
    ST_num->setMinimumWidth(60);
    radios->addWidget(ST_num);
    // Checked before buttonToggled is connected, so this starts no query; the reload at the end of
    // the constructor does the first load.
    rbMobile->setChecked(true);

    m_list = new CustomerRowsModel(kColumns, this);
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_list);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->setWordWrap(false);
    DBGE_list->verticalHeader()->setDefaultSectionSize(DBGE_list->fontMetrics().height() + 8);
    DBGE_list->verticalHeader()->hide();
    DBGE_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A title click sorts by that column; a second click the other way round.
    QHeaderView* header = DBGE_list->horizontalHeader();
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        // The order turns round only if the arrow is already shown on the same column. Clicking
        // column 2 three times gives ascending, descending, ascending; a click on column 5 then
        // starts at ascending. Since reload hides the arrow, the first click after it sorts
        // ascending too.
        const bool again = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const Qt::SortOrder order = again && header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                               : Qt::AscendingOrder;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        m_list->sort(column, order);
    });
    // Numbers stay out of sight for a user who may not see them, as in every customer list.
    if (Rights::withheld(QStringLiteral("L14")))
        for (const char* field : {"mobileNo", "ContactTel"})
            DBGE_list->setColumnHidden(m_list->columnOfField(QLatin1String(field)), true);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFViewRepeat::DBGE_listDblClick);

    lblNote = new QLabel(QStringLiteral("特别说明：上图列表为所有的重复的记录，包括原记录，请检查后删除多余的，不要全部删除。"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblNote->setWordWrap(true);

    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));
    // The menu entry and the double click share one slot, which takes no index and works on the
    // grid's current row.
    N_view = pmList->addAction(QStringLiteral("查看客户资料(&V)"), this, &TFViewRepeat::DBGE_listDblClick);
    N_view->setObjectName(QStringLiteral("N_view"));
    N_delete = pmList->addAction(QStringLiteral("删除所选(&D)"), this, &TFViewRepeat::BB_deleteClick);
    N_delete->setObjectName(QStringLiteral("N_delete"));
    // The entries are enabled or disabled just before the menu opens, so they fit the rows loaded
    // at that moment. The position comes in viewport coordinates, so it is mapped from the
    // viewport and not from the table.
    connect(DBGE_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        pmListPopup();
        pmList->exec(DBGE_list->viewport()->mapToGlobal(at));
    });

    BB_move = new QPushButton(QStringLiteral("全部转到其它目录(&M)"), this);
    BB_move->setObjectName(QStringLiteral("BB_move"));
    BB_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BB_delete->setObjectName(QStringLiteral("BB_delete"));
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    // Enter on one of these focused buttons then goes to 关闭, the default, and does not start a
    // move or delete by accident.
    for (QPushButton* b : {BB_move, BB_delete})
        b->setAutoDefault(false);
    BB_close->setDefault(true);
    connect(BB_move, &QPushButton::clicked, this, &TFViewRepeat::BB_moveClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFViewRepeat::BB_deleteClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::close);
    // Deleting and moving are the rights' to withhold: 删除 with 禁止删除客户资料, the move with
    // 禁止修改客户资料, as everywhere else that customers move.
    if (Rights::withheld(QStringLiteral("L1"))) {
        BB_delete->setEnabled(false);
        N_delete->setVisible(false);
    }
    if (Rights::withheld(QStringLiteral("L2")))
        BB_move->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_move);
    buttons->addWidget(BB_delete);
    buttons->addWidget(BB_close);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(criteria);
    outer->addWidget(DBGE_list, 1);
    outer->addWidget(lblNote);
    outer->addLayout(buttons);

    // Switching criterion toggles two buttons, the one released and the one chosen; testing
    // checked limits that to one reload. The connection comes last because reload needs the grid
    // and the count label.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked)
            reload();
    });
    reload();
}

// Mobile is the answer when none of the other four radios is checked, which matches the one
// preselected in the constructor.
DuplicateCustomers::Criterion TFViewRepeat::criterion() const
{
    using C = DuplicateCustomers::Criterion;
    if (rbCustomName->isChecked())
        return C::NameAndTelephone;
    if (rbOnlyName->isChecked())
        return C::Name;
    if (rbOnlyTel->isChecked())
        return C::Telephone;
    if (rbOnlyEmail->isChecked())
        return C::Email;
    return C::Mobile;
}

// Runs the query for the chosen criterion again and tries to make the customer stayOn the current
// row.
void TFViewRepeat::reload(qint64 stayOn)
{
    QString error;
    bool loaded = false;
    {
        const WaitCursor wait;
        loaded = m_list->load(DM_ADOConn->ADOConn(), DuplicateCustomers::selectText(criterion(), m_list->selectList()),
                              {}, &error);
        // The new rows have not passed through m_list->sort, so an arrow left from an earlier
        // title click would be misleading.
        DBGE_list->horizontalHeader()->setSortIndicatorShown(false);
        DBGE_list->resizeColumnsToContents();
        // Fits the widths into 60 to 260 pixels: 30 becomes 60, 150 stays and 400 becomes 260. A
        // column hidden for lack of rights stays hidden, as setting a width does not show it.
        for (int c = 0; c < m_list->columnCount(); ++c)
            DBGE_list->setColumnWidth(c, std::clamp(DBGE_list->columnWidth(c), 60, 260));
    }
    // Set before the error check, so the number agrees with what the model holds even after a
    // failed load.
    ST_num->setText(QString::number(m_list->rowCount()));
    if (!loaded) {
        MessageBox::error(this, error);
        return;
    }
    if (m_list->rowCount() > 0) {
        // A negative row number is lifted to 0, so the first row becomes current when the customer
        // has no row.
        const int row = std::max(0, m_list->rowOfCustomer(stayOn));
        DBGE_list->setCurrentIndex(m_list->index(row, 0));
        DBGE_list->scrollTo(m_list->index(row, 0));
    }
}

// Returns row numbers in ascending order, because the selection model promises none: rows picked
// as 7, 2, 5 come back as 2, 5, 7. With nothing selected, the current row stands in.
QVector<int> TFViewRepeat::selectedRows() const
{
    QVector<int> rows;
    for (const QModelIndex& i : DBGE_list->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && DBGE_list->currentIndex().isValid())
        rows << DBGE_list->currentIndex().row();
    return rows;
}

void TFViewRepeat::pmListPopup()
{
    const bool rows = m_list->rowCount() > 0;
    N_view->setEnabled(rows);
    N_delete->setEnabled(rows);
}

void TFViewRepeat::DBGE_listDblClick()
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid())
        return;
    const qint64 id = m_list->customId(current.row());
    // exec runs its own event loop, in which the editor could be destroyed; the QPointer would
    // then be null and the delete below does nothing.
    QPointer<TFEditPerson> editor = new TFEditPerson(this);
    editor->setWindowTitle(QStringLiteral("编辑客户资料"));
    int saved = 0;
    // If EditState returns false the editor is never shown, saved stays 0 and the list is left
    // alone.
    if (editor->EditState(QString::number(id)))
        saved = editor->exec();
    delete editor.data();
    if (saved != 1)
        return;
    // The edit may have changed the very fields being compared, so the whole query runs again,
    // with the edited customer kept current if still listed.
    reload(id);
    m_result = 1;
}

void TFViewRepeat::BB_deleteClick()
{
    // The right is asked for here as well, beyond the disabled button and the hidden menu entry.
    if (!Rights::require(QStringLiteral("L1"), this))
        return;
    if (!DBGE_list->currentIndex().isValid() || m_list->rowCount() == 0)
        return;
    if (MessageBox::show(this, QStringLiteral("确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！"), QStringLiteral("警告"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Rows are turned into customer ids first, since row numbers shift once rows are removed and
    // ids do not.
    QVector<qint64> ids;
    for (int row : selectedRows())
        ids << m_list->customId(row);
    // The callback finds a customer's name by id in the loaded list, so the rows must stay in the
    // model until deleteCustomers has returned.
    const int nameColumn = m_list->columnOfField(QStringLiteral("CustomName"));
    const QVector<qint64> deleted = CustomerListActions::deleteCustomers(
        this, ids, [this, nameColumn](qint64 id) { return m_list->stored(m_list->rowOfCustomer(id), nameColumn); });
    if (deleted.isEmpty())
        return;
    // Only the ids reported as deleted leave the grid, and no query runs. If two customers share a
    // number and one is deleted, the other stays listed until the next reload.
    m_list->removeCustomers(deleted);
    ST_num->setText(QString::number(m_list->rowCount()));
    m_result = 1;
}

void TFViewRepeat::BB_moveClick()
{
    if (!Rights::require(QStringLiteral("L2"), this))
        return;
    // -1 stands for no directory chosen. This method does not set the member again, so it has to
    // receive its value while the picker runs; otherwise the check below stops the move.
    m_moveNodeId = -1;
    QPointer<TFSaveAsNode> picker = new TFSaveAsNode(this);
    const int answer = picker->exec();
    delete picker.data();
    if (answer != QDialog::Accepted)
        return;
    if (m_moveNodeId < 0) {
        MessageBox::warning(this, QStringLiteral("error 000"));
        return;
    }
    // The move takes the ids of the whole list and ignores the selection: with 40 rows loaded and
    // 3 selected, 40 are moved.
    const QVector<qint64> ids = m_list->customIds();
    QString error;
    {
        const WaitCursor wait;
        error = m_store.moveAll(ids, m_moveNodeId);
    }
    // moveAll reports failure through its text, so an empty string means success.
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + error);
        return;
    }
    MessageBox::information(this, QStringLiteral("操作完成。\n\r\n\r共移动了") + QString::number(ids.size())
                                      + QStringLiteral("条记录。"));
    m_result = 1;
}

// The argument is dropped on purpose: accept, reject and closing the window all end here, and the
// opener should learn only whether data changed.
void TFViewRepeat::done(int) { QDialog::done(m_result); }
