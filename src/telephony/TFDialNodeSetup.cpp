/*
 * Edits the list of directories offered after a call and the number of seconds before that choice
 * closes by itself. The constructor reads the stored setting into m_targets and the spin box;
 * adding and deleting change m_targets first and then redraw the table from it through
 * showTargets(). Nothing is stored until btnSaveClick(). The flag m_changed records edits, and
 * reject() uses it to decide whether to ask before closing.
 */
#include "telephony/TFDialNodeSetup.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "telephony/AutoDialSetup.h"
#include "telephony/TFDialChangeNode.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

TFDialNodeSetup::TFDialNodeSetup(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FDialNodeSetup"));
    setWindowTitle(QStringLiteral("拨号完成自动转入目录设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    DBGridEh1 = new QTableWidget(0, 2, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("目录名称")});
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setColumnWidth(0, 80);
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);
    DBGridEh1->setContextMenuPolicy(Qt::ActionsContextMenu);
    N_delete = new QAction(QStringLiteral("删除所选目录"), DBGridEh1);
    N_delete->setObjectName(QStringLiteral("N_delete"));
    DBGridEh1->addAction(N_delete);

    se_autoclosesec = new QSpinBox(this);
    se_autoclosesec->setObjectName(QStringLiteral("se_autoclosesec"));
    se_autoclosesec->setRange(1, 999);
    se_autoclosesec->setValue(6);
    btnAdd = new QPushButton(QStringLiteral("添加自动转入的目录"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setAutoDefault(false);
    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);

    auto* delay = new QHBoxLayout;
    delay->addWidget(new QLabel(QStringLiteral("拨号结束后选择目录的窗口"), this));
    delay->addWidget(se_autoclosesec);
    delay->addWidget(new QLabel(QStringLiteral("秒后自动关闭，并默认转入第一个目录"), this));
    delay->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("每拨打完一个号码，可选择将客户转入以下目录（最多6个，第一个为默认目录，右键可删除）："), this));
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(delay);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(btnAdd, &QPushButton::clicked, this, &TFDialNodeSetup::btnAddClick);
    connect(btnSave, &QPushButton::clicked, this, &TFDialNodeSetup::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TFDialNodeSetup::reject);
    connect(N_delete, &QAction::triggered, this, &TFDialNodeSetup::N_deleteClick);
    // The lambda also fires for setValue() in code, such as the one that loads the stored delay
    // below; showEvent() clears the flag again.
    connect(se_autoclosesec, &QSpinBox::valueChanged, this, [this] { m_changed = true; });

    // FormCreate: the setting as the batch window reads it.
    const AutoDialSettings s = AutoDialSetup::read(folder());
    QString error;
    if (DM_ADOConn && !AutoDialTargets::resolve(DM_ADOConn->ADOConn(), AutoDialSetup::nodeIds(s.node), &m_targets, &error))
        MessageBox::error(this, error);
    // The stored delay is forced into the range of the spin box: 0 becomes 1 and 5000 becomes 999.
    se_autoclosesec->setValue(qBound(1, s.delay, 999));
    showTargets();
}

QString TFDialNodeSetup::folder() const { return DM_ADOConn ? DM_ADOConn->getApplicationPath() : QString(); }

void TFDialNodeSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading the setting in the constructor may have raised m_changed, so the first real show
    // starts clean. Spontaneous events come from the window system, for example when a minimized
    // window is restored, and must not wipe out the mark of a real edit.
    if (!event->spontaneous())
        m_changed = false;
}

void TFDialNodeSetup::showTargets()
{
    // The table is only a picture of m_targets, with row i showing entry i. N_deleteClick() relies
    // on this when it uses the table's row as an index.
    DBGridEh1->setRowCount(int(m_targets.size()));
    for (int i = 0; i < m_targets.size(); ++i) {
        DBGridEh1->setItem(i, 0, new QTableWidgetItem(m_targets.at(i).theNo));
        DBGridEh1->setItem(i, 1, new QTableWidgetItem(m_targets.at(i).nodeName));
    }
    N_delete->setEnabled(!m_targets.isEmpty());
}

void TFDialNodeSetup::btnAddClick()
{
    // The limit is tested before the picker opens, so the user does not choose a directory in
    // vain.
    if (m_targets.size() >= AutoDialTargets::maxTargets) {
        MessageBox::warning(this, QStringLiteral("可选目录最多只能添加6个。"));
        return;
    }
    TFDialChangeNode picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const auto id = picker.nodeId();
    if (!id)
        return;
    // The number is made from the size before the append: with two entries present, theNo() gets
    // 2, the index the new entry will have.
    m_targets.push_back({AutoDialTargets::theNo(int(m_targets.size())), picker.nodeText(), *id});
    m_changed = true;
    showTargets();
    DBGridEh1->selectRow(int(m_targets.size()) - 1);
}

void TFDialNodeSetup::N_deleteClick()
{
    // currentRow() is -1 when the table has no current cell.
    const int row = DBGridEh1->currentRow();
    if (row < 0 || row >= m_targets.size())
        return;
    m_targets.removeAt(row);
    // The numbers follow the position, so they are made again after a removal. Deleting the first
    // of three entries moves the second one up, and it becomes the default directory.
    AutoDialTargets::renumber(m_targets);
    m_changed = true;
    showTargets();
}

void TFDialNodeSetup::btnSaveClick()
{
    // A list of one is refused as well as an empty one, each with its own message; in both cases
    // the dialog stays open with the edits kept.
    if (m_targets.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择自动转入目录。"));
        return;
    }
    if (m_targets.size() == 1) {
        MessageBox::warning(this, QStringLiteral("至少需要添加两个自动转入目录，请点添加按钮操作。"));
        return;
    }
    // When the file cannot be written, m_changed stays set, so closing afterwards still asks.
    if (!AutoDialSetup::writeTargets(folder(), AutoDialTargets::ids(m_targets), se_autoclosesec->value())) {
        MessageBox::error(this, QStringLiteral("设置没有保存，无法写入文件：") + AutoDialSetup::fileName());
        return;
    }
    m_changed = false;
    MessageBox::information(this, QStringLiteral("保存完成。"));
    accept();
}

void TFDialNodeSetup::reject()
{
    // QDialog sends Escape and the title bar's close button through reject() too, so the question
    // covers every such way out. Returning without calling the base leaves the window open.
    if (m_changed && !MessageBox::question(this, QStringLiteral("设置已修改，您没有保存，确定要退出吗？")))
        return;
    QDialog::reject();
}
