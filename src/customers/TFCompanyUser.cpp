/*
 * Shows companies on the left and the customers of the chosen one on the right. openCompanies
 * fills m_lines and the company table row for row and makes the first line current; the selection
 * signal then leads through chooseLine to openCustomers, which loads the right-hand list. Adding
 * and editing run TFEditPerson and reload that list, while deleting only takes the removed rows
 * out of it. m_layoutModified records column changes made by the user, and done offers to save
 * them.
 */
#include "customers/TFCompanyUser.h"

#include "common/Rights.h"
#include "customers/CustomerListActions.h"
#include "customers/CustomerRowsModel.h"
#include "customers/TFEditPerson.h"
#include "data/TDM_ADOConn.h"
#include "platform/GridLayout.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using Kind = CustomerRowsModel::Kind;
// The position here is the model column and the initial order on screen. The field names are the
// keys for column lookups and for the saved layout, so a renamed field no longer matches a layout
// saved before.
const QVector<CustomerRowsModel::Column> kColumns = {
    {"省份", "CustomProvince", Kind::Text},      {"城市", "CustomCity", Kind::Text},
    {"姓名", "CustomName", Kind::Text},          {"性别", "CustomSex", Kind::Text},
    {"年龄", "CustomAge", Kind::Text},           {"客户编号", "CustomNo", Kind::Text},
    {"公司名称", "CustomCompany", Kind::Text},   {"所在部门", "CustomPart", Kind::Text},
    {"职务", "CustomPosition", Kind::Text},      {"客户类型", "customType", Kind::Text},
    {"手机号码", "mobileNo", Kind::Text},        {"联系电话", "ContactTel", Kind::Text},
    {"登记日期", "curDate", Kind::Date},         {"E-mail", "ContactEmail", Kind::Text},
    {"公司地址", "CompanyAddress", Kind::Text},  {"备注", "CustomMemo", Kind::Text},
    {"最后交流日期", "AlarmDate", Kind::Date},   {"号码类型", "MobileType", Kind::Text},
    {"入会开始日期", "beginDate", Kind::Date},   {"入会结束日期", "endDate", Kind::Date},
    {"费用", "fee", Kind::Money},                {"职业", "CustomWork", Kind::Text},
    {"客户生日", "CustomBirth", Kind::Date},     {"身份证号码", "PersonId", Kind::Text},
    {"OICQ", "userDefField1", Kind::Text},       {"MSN", "userDefField2", Kind::Text},
    {"电话区号", "userDefField3", Kind::Text},   {"邮政编码", "postCode", Kind::Text},
};

// Used for both loading and saving the layout, so that the two always agree on names and order.
QStringList layoutKeys()
{
    QStringList keys;
    for (const CustomerRowsModel::Column& c : kColumns)
        keys << QLatin1String(c.field);
    return keys;
}

// Common set-up of both tables. Cells cannot be edited in place; changes go through the edit
// dialog. Whole rows are selected, which BB_deleteClick relies on when it asks for the selected
// rows.
QTableView* grid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    // The row height follows the font: a text height of 16 pixels gives rows of 24.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->verticalHeader()->hide();
    return view;
}
} // namespace

TFCompanyUser::TFCompanyUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCompanyUser"));
    setWindowTitle(QStringLiteral("按企业管理客户"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(1180, 680);

    auto* filterLabel = new QLabel(QStringLiteral("公司名称"), this);
    E_company = new QLineEdit(this);
    E_company->setObjectName(QStringLiteral("E_company"));
    filterLabel->setBuddy(E_company);
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnClear = new QPushButton(QStringLiteral("清除"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    // Enter in the company box searches; nothing that changes data is the default.
    btnQuery->setDefault(true);
    btnClear->setAutoDefault(false);
    connect(btnQuery, &QPushButton::clicked, this, &TFCompanyUser::btnQueryClick);
    connect(btnClear, &QPushButton::clicked, this, &TFCompanyUser::btnClearClick);

    m_companies = new QStandardItemModel(this);
    DBGE_company = grid(this, "DBGE_company", m_companies);
    DBGE_company->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_company->horizontalHeader()->setStretchLastSection(true);
    L_CompanyNum = new QLabel(this);
    L_CompanyNum->setObjectName(QStringLiteral("L_CompanyNum"));

    m_persons = new CustomerRowsModel(kColumns, this);
    DBGE_list = grid(this, "DBGE_list", m_persons);
    DBGE_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* header = DBGE_list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setDefaultSectionSize(90);
    for (const char* field : {"CustomCompany", "CompanyAddress", "CustomMemo"})
        DBGE_list->setColumnWidth(m_persons->columnOfField(QLatin1String(field)), 160);
    for (const char* field : {"mobileNo", "ContactTel"})
        DBGE_list->setColumnWidth(m_persons->columnOfField(QLatin1String(field)), 110);
    // Numbers stay out of sight for a user who may not see them, as in every customer list.
    if (Rights::withheld(QStringLiteral("L14")))
        for (const char* field : {"mobileNo", "ContactTel"})
            DBGE_list->setColumnHidden(m_persons->columnOfField(QLatin1String(field)), true);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFCompanyUser::BB_editClick);
    // Only changes on a visible window count as the user's; applying the saved layout in the
    // constructor moves sections too, but before the window is shown.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (isVisible())
            m_layoutModified = true;
    });
    // Loading another company's customers can resize sections as well, so resizes while m_choosing
    // is set are left out.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (isVisible() && !m_choosing)
            m_layoutModified = true;
    });

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter with the search button even when one of these buttons was used last.
        b->setAutoDefault(false);
        return b;
    };
    B_add = button("B_add", QStringLiteral("新增(&A)"));
    BB_edit = button("BB_edit", QStringLiteral("修改(&E)"));
    BB_delete = button("BB_delete", QStringLiteral("删除(&D)"));
    BB_close = button("BB_close", QStringLiteral("关闭(&X)"));
    connect(B_add, &QPushButton::clicked, this, &TFCompanyUser::B_addClick);
    connect(BB_edit, &QPushButton::clicked, this, &TFCompanyUser::BB_editClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFCompanyUser::BB_deleteClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);
    // The button is only greyed out here; BB_deleteClick is a public slot and asks for the right
    // again.
    if (Rights::withheld(QStringLiteral("L1")))
        BB_delete->setEnabled(false);

    auto* filter = new QHBoxLayout;
    filter->addWidget(filterLabel);
    filter->addWidget(E_company, 1);
    filter->addWidget(btnQuery);
    filter->addWidget(btnClear);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(filter);
    leftLayout->addWidget(DBGE_company, 1);
    leftLayout->addWidget(L_CompanyNum);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(DBGE_list);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({380, 800});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {B_add, BB_edit, BB_delete, BB_close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // Must be connected after the table has its model, which creates the selection model, and
    // before openCompanies, whose choice of the first line loads the customers through this
    // signal.
    connect(DBGE_company->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { chooseLine(current.row()); });

    openCompanies();
    // Set once, from the list opened with an empty company box; later searches do not change it.
    L_CompanyNum->setText(QStringLiteral("公司总数：%1").arg(m_lines.size()));
    // Applied after the default widths, so a stored layout takes precedence. The flag is cleared
    // afterwards, as none of this set-up is a change by the user.
    if (const auto saved = GridLayout::load(folder() + layoutFileName(), layoutSection()))
        saved->apply(DBGE_list, layoutKeys());
    m_layoutModified = false;
}

QString TFCompanyUser::folder() const { return DM_ADOConn->getApplicationPath(); }

// Reads the companies that match the company box and chooses the first one. When the read fails,
// both lists end up empty and the user is told.
bool TFCompanyUser::openCompanies()
{
    QString error;
    std::optional<QVector<CompanyLine>> lines;
    {
        const WaitCursor wait;
        lines = CompanyCustomers(DM_ADOConn->ADOConn()).lines(E_company->text(), &error);
    }
    m_lines = lines.value_or(QVector<CompanyLine>{});
    {
        // Holds back currentRowChanged while the table is refilled, so chooseLine does not run
        // against a half-built table. The block ends before the first line is chosen below, where
        // the signal is wanted.
        const QSignalBlocker block(DBGE_company->selectionModel());
        m_companies->clear();
        // clear() removes the headings and columns along with the rows, so the headings are set
        // here and the widths again below.
        m_companies->setHorizontalHeaderLabels({QStringLiteral("所属目录"), QStringLiteral("公司名称"), QStringLiteral("客户数")});
        for (const CompanyLine& line : std::as_const(m_lines)) {
            auto* count = new QStandardItem(QString::number(line.count));
            count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_companies->appendRow({new QStandardItem(line.nodeName), new QStandardItem(line.shown), count});
        }
    }
    DBGE_company->setColumnWidth(0, 110);
    DBGE_company->setColumnWidth(1, 170);
    if (!lines)
        MessageBox::error(this, error);
    // With no line there is no index to make current and no signal would come, so the customer
    // list is emptied by a direct call. Otherwise setCurrentIndex triggers chooseLine.
    if (m_lines.isEmpty())
        chooseLine(-1);
    else
        DBGE_company->setCurrentIndex(m_companies->index(0, 0));
    return lines.has_value();
}

void TFCompanyUser::btnQueryClick() { openCompanies(); }

void TFCompanyUser::btnClearClick()
{
    E_company->clear();
    btnQueryClick();
}

// The row serves as an index into m_lines because both are filled in the same order and the table
// is not sortable. Returns -1 when no line is current.
int TFCompanyUser::currentLine() const
{
    const int row = DBGE_company->currentIndex().row();
    return row >= 0 && row < m_lines.size() ? row : -1;
}

// The current row, not the selection: add and edit work with this one customer, while delete takes
// all selected rows. Returns -1 for an empty list.
int TFCompanyUser::currentCustomer() const
{
    const int row = DBGE_list->currentIndex().row();
    return row >= 0 && row < m_persons->rowCount() ? row : -1;
}

// The row sets only the directory name; openCustomers takes the line from the table itself. Both
// agree because the selection model has already moved on when it emits currentRowChanged.
void TFCompanyUser::chooseLine(int row)
{
    m_choosing = true;
    m_nodeName = row >= 0 && row < m_lines.size() ? m_lines[row].nodeName : QString();
    openCustomers();
    m_choosing = false;
}

// Loads the customers of the current line and makes moveTo the current row, or the first row when
// no customer is asked for.
void TFCompanyUser::openCustomers(qint64 moveTo)
{
    const int line = currentLine();
    QString error;
    bool ok = true;
    {
        const WaitCursor wait;
        // Without a line, a query that matches nothing empties the list by the same route as a
        // normal load.
        if (line < 0)
            ok = m_persons->load(DM_ADOConn->ADOConn(),
                                 QStringLiteral("select %1 from S_CustomInfo where 0").arg(m_persons->selectList()), {}, &error);
        else
            ok = m_persons->load(DM_ADOConn->ADOConn(), CompanyCustomers::customersSql(m_persons->selectList()),
                                 CompanyCustomers::customersValues(m_lines[line]), &error);
    }
    if (!ok) {
        MessageBox::error(this, error);
        return;
    }
    if (m_persons->rowCount() > 0) {
        // A customer who is not in the list gives a negative row, which becomes 0. That covers the
        // default of -1 as well as a customer whose edited company now puts them under another
        // line.
        const int row = std::max(0, m_persons->rowOfCustomer(moveTo));
        DBGE_list->setCurrentIndex(m_persons->index(row, 0));
        DBGE_list->scrollTo(m_persons->index(row, 0));
    }
}

// Opens the editor with values already filled in. The chosen line supplies directory and company;
// if a customer is current, that record replaces both and adds area code, province, city,
// postcode, address and website.
void TFCompanyUser::B_addClick()
{
    const int line = currentLine();
    const int row = currentCustomer();
    std::optional<qint64> nodeId;
    QString company, areaCode, province, city, postCode, address, web;
    if (line >= 0) {
        // Every customer of a line is filed in its directory.
        nodeId = m_lines[line].classId;
        company = m_lines[line].company;
    }
    if (row >= 0) {
        QSqlQuery q(DM_ADOConn->ADOConn());
        q.prepare(QStringLiteral("select nodeId, UserDefField3, customProvince, customCity, PostCode, CustomCompany, "
                                 "CompanyAddress, CustomWeb from S_CustomInfo where CustomId = ?"));
        q.addBindValue(m_persons->customId(row));
        // The value numbers follow the order of the select list above, nodeId being 0 and
        // CustomWeb 7. If the query fails or finds no record, the line's directory and company
        // remain in use.
        if (q.exec() && q.next()) {
            nodeId = q.value(0).toLongLong();
            areaCode = q.value(1).toString();
            province = q.value(2).toString();
            city = q.value(3).toString();
            postCode = q.value(4).toString();
            company = q.value(5).toString();
            address = q.value(6).toString();
            web = q.value(7).toString();
        }
    }
    // exec runs its own event loop, in which the editor could be destroyed along with its parent.
    // The QPointer then turns null, and deleting a null pointer does nothing.
    QPointer<TFEditPerson> editor = new TFEditPerson(this);
    editor->setWindowTitle(QStringLiteral("新增客户资料"));
    editor->newCustomer(nodeId, m_nodeName);
    editor->setCompany(areaCode, province, city, postCode, company, address, web);
    const bool saved = editor->exec() == 1;
    delete editor.data();
    // Without a chosen line there is no customer list or count to bring up to date.
    if (!saved || line < 0)
        return;
    openCustomers();
    // The count comes from the reloaded list, not from adding one. A line of 4 becomes 5 if the
    // new customer belongs to it and stays at 4 if they were saved under another company.
    m_lines[line].count = m_persons->rowCount();
    m_companies->item(line, 2)->setText(QString::number(m_persons->rowCount()));
}

// Also runs on a double click in the customer list; without a current customer it does nothing.
void TFCompanyUser::BB_editClick()
{
    const int row = currentCustomer();
    if (row < 0)
        return;
    // The id is kept because the reload after saving may move the customer to another row.
    const qint64 id = m_persons->customId(row);
    // This editor has no parent, so nothing else frees it and the delete below is required.
    QPointer<TFEditPerson> editor = new TFEditPerson(nullptr);
    editor->setWindowTitle(QStringLiteral("编辑客户资料"));
    bool saved = false;
    // The editor is shown only if it could take up the customer; otherwise saved stays false and
    // the list is not reloaded.
    if (editor->EditState(QString::number(id)))
        saved = editor->exec() == 1;
    delete editor.data();
    if (saved)
        openCustomers(id);
}

void TFCompanyUser::BB_deleteClick()
{
    if (!Rights::require(QStringLiteral("L1"), this))
        return;
    // Ids rather than row numbers, since rows shift as soon as some are removed.
    QVector<qint64> ids;
    for (const QModelIndex& i : DBGE_list->selectionModel()->selectedRows())
        ids << m_persons->customId(i.row());
    if (ids.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请先选中要删除的记录。"));
        return;
    }
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (MessageBox::show(this, QStringLiteral("确定要删除所选记录吗？\n\r\n\r删除后将不可恢复！"), QStringLiteral("警告"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Selected rows come in no dependable order, so they are put in list order: rows 5 and 2 are
    // handled as 2, then 5.
    std::sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        return m_persons->rowOfCustomer(a) < m_persons->rowOfCustomer(b);
    });
    const int nameColumn = m_persons->columnOfField(QStringLiteral("CustomName"));
    // The callback looks up names in the list, so the rows have to stay until the call returns.
    // Only the ids it returns are then taken out, and a customer who was not deleted remains
    // visible.
    const QVector<qint64> deleted = CustomerListActions::deleteCustomers(
        this, ids, [this, nameColumn](qint64 id) { return m_persons->stored(m_persons->rowOfCustomer(id), nameColumn); });
    // The line keeps its count until the company list is opened again.
    m_persons->removeCustomers(deleted);
}

void TFCompanyUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Showing the window can itself resize sections once it counts as visible, so the flag starts
    // clean here.
    m_layoutModified = false;
    DM_ADOConn->checkNotice();
}

// Accepting, rejecting and closing all end here, so the layout question cannot be bypassed by the
// way the dialog is left.
void TFCompanyUser::done(int result)
{
    if (m_layoutModified) {
        // Cleared before the question opens, so that it is not asked a second time should done run
        // again.
        m_layoutModified = false;
        if (MessageBox::show(this, QStringLiteral("列表布局已经改变，保存当前布局吗？"), QStringLiteral("提示"),
                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::Yes
            && !GridLayout::capture(DBGE_list, layoutKeys()).save(folder() + layoutFileName(), layoutSection()))
            MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + folder() + layoutFileName());
    }
    QDialog::done(result);
}
