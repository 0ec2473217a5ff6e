/*
 * Shows one row per log-in user with a tick for each prohibition that applies, and sends every
 * change through a single path. Each button handler finds its user by the id stored in the name
 * cell, lets the editor or m_users do the work, then calls reload to rebuild the whole model and
 * sets m_changed. Closing ends in done, which can refuse and otherwise turns m_changed into the
 * dialog's result. DM_ADOConn must exist before the dialog is built, because the constructor takes
 * the connection from it.
 */
#include "app/TFManUserRight.h"

#include "app/TFEditUserRight.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The rights shown as columns of the list, with the list's own captions.
const std::pair<int, const char*> kColumns[] = {
    {11, "禁止管理用户"},      {1, "禁止删除客户资料"},        {2, "禁止修改客户资料"},
    {3, "禁止导出和打印客户资料"}, {4, "禁止导出和打印交流记录"}, {5, "禁止管理短信"},
    {6, "禁止查看进货价格和修改库存"}, {7, "禁止入库登记"},       {8, "禁止查看入库单"},
    {9, "禁止删除入库单"},     {10, "禁止查看销售统计"},       {12, "禁止备份和恢复数据库"},
    {13, "禁止查看供应商信息"}, {14, "禁止查看联系电话"},       {15, "禁止销售管理"},
    {16, "禁止管理费用"},
};
} // namespace

TFManUserRight::TFManUserRight(QWidget* parent) : QDialog(parent), m_users(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FManUserRight"));
    setWindowTitle(QStringLiteral("用户权限设置"));
    // The dialog deletes itself when it closes, so it has to be created with new and not touched
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 420);
    m_model = new QStandardItemModel(this);
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_model);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->verticalHeader()->hide();
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFManUserRight::BB_editClick);

    BB_append = new QPushButton(QStringLiteral("添加登录用户(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BB_delete->setObjectName(QStringLiteral("BB_delete"));
    BB_edit = new QPushButton(QStringLiteral("修改(&E)"), this);
    BB_edit->setObjectName(QStringLiteral("BB_edit"));
    BB_edit->setDefault(true);   // Enter on a row opens it, as a double click does
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_append, &QPushButton::clicked, this, &TFManUserRight::BB_appendClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFManUserRight::BB_deleteClick);
    connect(BB_edit, &QPushButton::clicked, this, &TFManUserRight::BB_editClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_edit);
    buttons->addWidget(BB_delete);
    buttons->addStretch();
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBGE_list);
    outer->addLayout(buttons);
    // This comes last because reload works on both the model and the view. No row is current yet,
    // so the first user gets selected.
    reload();
}

void TFManUserRight::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DM_ADOConn->checkNotice();
}

void TFManUserRight::reload()
{
    // The id is taken before clear() because clearing the model drops the current index. Row
    // numbers can shift after a deletion, while the id still finds the same user.
    const qint64 current = currentUserId();
    m_model->clear();
    QStringList headers{QStringLiteral("用户名")};
    for (const auto& c : kColumns)
        headers << QString::fromUtf8(c.second);
    // clear() removes the header texts too, so they are set again on each reload.
    m_model->setHorizontalHeaderLabels(headers);
    QString error;
    for (const UserRecord& user : m_users.list(&error)) {
        QList<QStandardItem*> row;
        auto* name = new QStandardItem(user.name);
        name->setData(user.id, Qt::UserRole);
        row << name;
        for (const auto& c : kColumns) {
            auto* check = new QStandardItem;
            check->setCheckable(false);
            // Rights are numbered from 1 and the array from 0: the first column has number 11 and
            // reads rights[10]. A tick means the action is forbidden.
            check->setData(user.rights[c.first - 1] ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            row << check;
        }
        m_model->appendRow(row);
    }
    DBGE_list->resizeColumnsToContents();
    if (current >= 0)
        selectUser(current);
    // Reached when there was no current user or that user is gone. Selecting the first row keeps
    // the edit and delete buttons supplied with a target.
    if (!DBGE_list->currentIndex().isValid() && m_model->rowCount() > 0)
        DBGE_list->selectRow(0);
}

qint64 TFManUserRight::currentUserId() const
{
    const QModelIndex at = DBGE_list->currentIndex();
    // No current row gives -1, and the edit and delete handlers return on a negative id.
    if (!at.isValid())
        return -1;
    return m_model->item(at.row(), 0)->data(Qt::UserRole).toLongLong();
}

// An id that is not in the list leaves the selection as it is, which reload relies on for its
// fallback to the first row.
void TFManUserRight::selectUser(qint64 id)
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->item(r, 0)->data(Qt::UserRole).toLongLong() == id) {
            DBGE_list->selectRow(r);
            DBGE_list->setCurrentIndex(m_model->index(r, 0));
            return;
        }
}

void TFManUserRight::BB_appendClick()
{
    QPointer<TFEditUserRight> editor = new TFEditUserRight(this);
    editor->BB_appendClick();
    if (editor->exec() == QDialog::Accepted) {
        reload();
        m_changed = true;
    }
}

void TFManUserRight::BB_editClick()
{
    const qint64 id = currentUserId();
    if (id < 0)
        return;
    QPointer<TFEditUserRight> editor = new TFEditUserRight(this);
    editor->EditState(QString::number(id));
    if (editor->exec() == QDialog::Accepted) {
        reload();
        m_changed = true;
    }
}

void TFManUserRight::BB_deleteClick()
{
    const qint64 id = currentUserId();
    if (id < 0)
        return;
    // A last user is refused before the question is asked; the last manager is refused only after
    // the user has confirmed.
    if (m_users.canDelete(id) == UserAccounts::DeleteCheck::LastUser) {
        MessageBox::warning(this, QStringLiteral("请不要删光所有用户！"));
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    if (m_users.canDelete(id) == UserAccounts::DeleteCheck::LastManager) {
        MessageBox::warning(this, QStringLiteral("该用户目前唯一具有管理用户权限，\n\r请不要删出！"));
        return;
    }
    // An empty text means the deletion succeeded. On an error the list and m_changed stay
    // untouched.
    const QString error = m_users.remove(id);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("删除出错。\r\n") + error);
        return;
    }
    m_changed = true;
    reload();
}

bool TFManUserRight::mayClose()
{
    // Counted afresh at closing, since the checks in BB_deleteClick cover deletion only.
    if (m_users.managerCount() > 0)
        return true;
    MessageBox::warning(this, QStringLiteral("不存在具有管理用户权限的用户，请选定\n\r一用户，取消其“禁止管理用户”！"));
    return false;
}

void TFManUserRight::done(int)
{
    // Escape and the close button end here as well; the rule holds on every way out.
    if (!mayClose())
        return;
    // The incoming result is ignored: even Escape returns Accepted once something was changed, so
    // the caller learns of it.
    QDialog::done(m_changed ? Accepted : Rejected);
}
