/*
 * Lists the customer types in a table and lets the user add, edit and delete them. Each row
 * carries its type id in the first column, and the slots work with that id because reload()
 * rebuilds all rows. Adding and editing are done by TFEditType, deleting by m_store. Any success
 * sets m_changed, which done() turns into the dialog's result, so the opener knows whether to read
 * the types again.
 */
#include "customers/TFManType.h"

#include "customers/TFEditType.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// The window deletes itself on closing, so it must be created with new, and its opener can rely
// only on what exec() returns.
TFManType::TFManType(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FManType"));
    setWindowTitle(QStringLiteral("维护客户类型"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 360);

    m_model = new QStandardItemModel(this);
    DBGE_list = new QTableView(this);
    DBGE_list->setObjectName(QStringLiteral("DBGE_list"));
    DBGE_list->setModel(m_model);
    DBGE_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGE_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_list->verticalHeader()->hide();
    DBGE_list->horizontalHeader()->setStretchLastSection(true);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFManType::BB_editClick);

    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_edit = new QPushButton(QStringLiteral("修改(&E)"), this);
    BB_edit->setObjectName(QStringLiteral("BB_edit"));
    BB_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    BB_delete->setObjectName(QStringLiteral("BB_delete"));
    BB_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_append, &QPushButton::clicked, this, &TFManType::BB_appendClick);
    connect(BB_edit, &QPushButton::clicked, this, &TFManType::BB_editClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFManType::BB_deleteClick);
    // close() leads through reject() to done(), so this button reports changes just as the close
    // box does.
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
    reload();
}

void TFManType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the notice is checked only when the program itself shows the dialog.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

void TFManType::reload()
{
    m_model->clear();
    // clear() drops the headers along with the rows, so they are set again on each load.
    m_model->setHorizontalHeaderLabels({QStringLiteral("客户类型"), QStringLiteral("费用"), QStringLiteral("备注")});
    QString error;
    for (const CustomTypeRecord& r : m_store.list(&error)) {
        auto* type = new QStandardItem(r.customType);
        type->setData(r.typeId, Qt::UserRole);
        // A fee that is null in the table gives an empty cell, not 0.00; a fee of 12.5 shows as
        // 12.50.
        auto* fee = new QStandardItem(r.fee.isNull() ? QString() : QString::number(r.fee.toDouble(), 'f', 2));
        fee->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({type, fee, new QStandardItem(r.remark)});
    }
    if (!error.isEmpty())
        MessageBox::error(this, error);
    DBGE_list->resizeColumnToContents(0);
    // Makes the first row current, so that edit and delete have something to act on. An empty
    // table has no current row, and both then return at once.
    if (m_model->rowCount() > 0)
        DBGE_list->setCurrentIndex(m_model->index(0, 0));
}

// The row must exist, as item() gives null for one outside the model. The id is in column 0 only.
qint64 TFManType::idAt(int row) const { return m_model->item(row, 0)->data(Qt::UserRole).toLongLong(); }

void TFManType::BB_appendClick()
{
    QPointer<TFEditType> editor = new TFEditType(this);
    editor->setWindowTitle(QStringLiteral("添加会员类型"));
    editor->BB_appendClick();
    if (editor->exec() == QDialog::Accepted) {
        reload();
        m_changed = true;
    }
}

void TFManType::BB_editClick()
{
    const QModelIndex at = DBGE_list->currentIndex();
    if (!at.isValid())
        return;
    // Taken before the editor opens, since the row number may no longer fit after the reload.
    const qint64 id = idAt(at.row());
    QPointer<TFEditType> editor = new TFEditType(this);
    editor->setWindowTitle(QStringLiteral("修改客户类型"));
    if (!editor->EditState(QString::number(id))) {
        // The type went meanwhile (the editor said so): show the list as the table has it.
        delete editor;
        reload();
        return;
    }
    if (editor->exec() == QDialog::Accepted) {
        reload();
        m_changed = true;
        // The edited type may have moved in the list, so its row is searched by id; otherwise the
        // selection would stay on the first row.
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (idAt(r) == id)
                DBGE_list->setCurrentIndex(m_model->index(r, 0));
    }
}

void TFManType::BB_deleteClick()
{
    if (!DBGE_list->currentIndex().isValid())
        return;
    if (!MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    QVector<qint64> ids;
    for (const QModelIndex& row : DBGE_list->selectionModel()->selectedRows())
        ids << idAt(row.row());
    // The current row and the selection are separate: Ctrl+click can deselect the last row and
    // leave it current, which passes the first check but gives no ids.
    if (ids.isEmpty())
        return;
    // selectedRows() follows the selection, not the ids; sorting passes them to the store in
    // ascending order.
    std::sort(ids.begin(), ids.end());
    const QString error = m_store.remove(ids);
    if (!error.isEmpty()) {
        // On failure the list and its selection stay as they were, and m_changed is not set by
        // this attempt.
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + error);
        return;
    }
    m_changed = true;
    reload();
}

// The incoming result is ignored: Accepted means that something was changed since opening, however
// the window was closed.
void TFManType::done(int) { QDialog::done(m_changed ? Accepted : Rejected); }
