/*
 * Shows one customer's contact records in a table and opens the chosen one in an editor. The
 * caller names the customer through setCusomInf(), which keeps the id and loads the list; until
 * then nothing is loaded and the id is -1. Loading, sorting and selecting all happen in reload(),
 * which runs again after the editor has saved. The button and a double click share
 * BB_editCommClick().
 */
#include "telephony/TFCommList.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "telephony/ContactRecordList.h"
#include "telephony/TFEditHis.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The list model's columns in the order this list shows them.
constexpr int kOrder[] = {7, 0, 1, 3, 4, 2, 5, 6};
constexpr int kRecNoColumn = 7;
} // namespace

TFCommList::TFCommList(QWidget* parent) : QDialog(parent), m_list(new ContactRecordList(this))
{
    setObjectName(QStringLiteral("FCommList"));
    setWindowTitle(QStringLiteral("联系记录"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    DBGE_slave = new QTableView(this);
    DBGE_slave->setObjectName(QStringLiteral("DBGE_slave"));
    DBGE_slave->setModel(m_list);
    DBGE_slave->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGE_slave->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_slave->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGE_slave->verticalHeader()->setDefaultSectionSize(DBGE_slave->fontMetrics().height() + 8);
    QHeaderView* header = DBGE_slave->horizontalHeader();
    // visualIndex() is asked anew on each pass because earlier moves shift the other columns. Once
    // 7 stands at place 0 the order is 7, 0, 1, 2, 3, 4, 5, 6, so column 3 is found at 4 and moved
    // to 3. Only the header changes: the model keeps its own numbering, which is why the sort in
    // reload() still uses column 7.
    for (int place = 0; place < int(std::size(kOrder)); ++place)
        header->moveSection(header->visualIndex(kOrder[place]), place);
    header->setStretchLastSection(true);
    connect(DBGE_slave, &QTableView::doubleClicked, this, &TFCommList::BB_editCommClick);

    auto* hint = new QLabel(QStringLiteral("注：双击联系记录，可查看该联系记录的详细内容"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    BB_editComm = new QPushButton(QStringLiteral("查看联系记录"), this);
    BB_editComm->setObjectName(QStringLiteral("BB_editComm"));
    BB_editComm->setDefault(true);
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    connect(BB_editComm, &QPushButton::clicked, this, &TFCommList::BB_editCommClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint);
    buttons->addStretch();
    buttons->addWidget(BB_editComm);
    buttons->addWidget(BB_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(DBGE_slave, 1);
    layout->addLayout(buttons);
    resize(820, 420);
}

void TFCommList::setCusomInf(qint64 iCustomId, const QString& sCustomName)
{
    m_customId = iCustomId;
    lblCaption->setText(sCustomName + QStringLiteral("历史联系记录："));
    reload(0);
}

void TFCommList::reload(int keepRow)
{
    QString error;
    if (!m_list->load(m_customId, &error)) {
        MessageBox::error(this, QStringLiteral("无法读取联系记录。\n\r\n\r") + error);
        return;
    }
    // Sorting has to come before the selection below, since keepRow counts rows of the sorted
    // list.
    m_list->sort(kRecNoColumn, Qt::DescendingOrder);
    DBGE_slave->resizeColumnsToContents();
    // keepRow is a position, not a record: with 5 rows loaded, a keepRow of 7 selects row 4. An
    // empty list gets no selection.
    if (m_list->rowCount() > 0)
        DBGE_slave->selectRow(qBound(0, keepRow, m_list->rowCount() - 1));
}

void TFCommList::BB_editCommClick()
{
    // A current index can remain when its row is no longer selected, so both are tested; without a
    // selected row the command does nothing.
    const QModelIndex current = DBGE_slave->currentIndex();
    if (!current.isValid() || !DBGE_slave->selectionModel()->isRowSelected(current.row(), {}))
        return;
    const int row = current.row();
    // exec() runs its own event loop, in which the editor could be destroyed along with its
    // parent. The QPointer then becomes null and the delete below has no effect.
    QPointer<TFEditHis> editor = new TFEditHis(this);
    editor->setWindowTitle(QStringLiteral("客户交流记录编辑"));
    editor->showCustomerHint(true);
    const bool saved = editor->EditState(m_list->idAt(row)) && editor->exec() == QDialog::Accepted;
    delete editor.data();
    if (saved)
        reload(row);
}

void TFCommList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (DM_ADOConn)
        DM_ADOConn->checkNotice();
}
