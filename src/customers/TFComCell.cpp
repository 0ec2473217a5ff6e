/*
 * Lets the user tick the titles to merge and choose one of them as the target. Each tick rebuilds
 * the target box, so it offers nothing but ticked titles. OK first writes the ticked titles to the
 * file named by tempCellFile, then hands the target to the callback and closes; the file has to
 * come first because the receiver reads it.
 */
#include "customers/TFComCell.h"

#include "data/TDM_ADOConn.h"
#include "platform/FileFinder.h"
#include "platform/MessageBox.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFComCell::TFComCell(const QStringList& titles, std::function<void(const QString&)> setNewCell, QWidget* parent)
    : QDialog(parent), m_setNewCell(std::move(setNewCell))
{
    setObjectName(QStringLiteral("FComCell"));
    setWindowTitle(QStringLiteral("合并单元格"));
    resize(420, 420);
    auto* first = new QLabel(QStringLiteral("第一步：请选择要合并的单元格"), this);
    CLB_Title = new QListWidget(this);
    CLB_Title->setObjectName(QStringLiteral("CLB_Title"));
    for (const QString& t : titles) {
        auto* item = new QListWidgetItem(t, CLB_Title);
        // Neither selectable nor editable: the tick is the only thing a user can change, so
        // itemChanged stands for a tick.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected only after the list is filled. Setting a check state emits itemChanged, and the
    // slot uses cbbNewCell, which does not exist before the next lines.
    connect(CLB_Title, &QListWidget::itemChanged, this, &TFComCell::CLB_TitleClickCheck);
    auto* second = new QLabel(QStringLiteral("第二步：请选择合并后新的单元格"), this);
    cbbNewCell = new QComboBox(this);
    cbbNewCell->setObjectName(QStringLiteral("cbbNewCell"));
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TFComCell::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(first);
    box->addWidget(CLB_Title, 1);
    box->addWidget(second);
    box->addWidget(cbbNewCell);
    box->addLayout(buttons);
}

QString TFComCell::tempCellFile()
{
    return FileFinder::resolve(DM_ADOConn->getApplicationPath(), QStringLiteral("tempcell.ini"));
}

void TFComCell::CLB_TitleClickCheck()
{
    // The targets are the ticked titles, in list order; a choice made stays while it is ticked.
    const QString chosen = cbbNewCell->currentText();
    cbbNewCell->clear();
    for (int i = 0; i < CLB_Title->count(); ++i)
        if (CLB_Title->item(i)->checkState() == Qt::Checked)
            cbbNewCell->addItem(CLB_Title->item(i)->text());
    // findText gives -1 when the earlier choice is gone, which becomes the first entry. With A and
    // C ticked and C chosen, ticking B keeps C, now at index 2; unticking C moves the choice to A.
    cbbNewCell->setCurrentIndex(std::max(0, cbbNewCell->findText(chosen)));
    // An empty box has no current entry, and its empty text is what btnOKClick tests for.
    if (cbbNewCell->count() == 0)
        cbbNewCell->setCurrentIndex(-1);
}

void TFComCell::btnOKClick()
{
    // An empty target means that nothing is ticked; a single ticked title is enough to go on.
    if (cbbNewCell->currentText().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择要合并的单元格。"));
        return;
    }
    QStringList ticked;
    for (int i = 0; i < CLB_Title->count(); ++i)
        if (CLB_Title->item(i)->checkState() == Qt::Checked)
            ticked << CLB_Title->item(i)->text();
    QString error;
    // If the file cannot be written, the callback is not called and the dialog stays open with its
    // ticks.
    if (!TextFile::writeLines(tempCellFile(), ticked, TextFile::Encoding::Local, &error)) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\r\n\r\n") + error);
        return;
    }
    if (m_setNewCell)
        m_setNewCell(cbbNewCell->currentText());
    accept();
}
