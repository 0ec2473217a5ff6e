/*
 * Shows the online phones as a table with a tick box per row and gives back the ticked ones. The
 * caller passes the list in, runs the dialog and reads selected() after an accepted result. The
 * dialog works on its own list, and grid row i stands for m_phones[i] from construction to the
 * end.
 */
#include "phonelink/TFSelectMobile.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The list is taken by value and moved into m_phones, so changes among the online phones while the
// dialog is open do not reach it.
TFSelectMobile::TFSelectMobile(QList<OnlinePhone> phones, QWidget* parent) : QDialog(parent), m_phones(std::move(phones))
{
    setObjectName(QStringLiteral("FSelectMobile"));
    setWindowTitle(QStringLiteral("请选择发送短信的手机"));
    resize(380, 280);
    m_grid = new QTableWidget(int(m_phones.size()), 2, this);
    m_grid->setObjectName(QStringLiteral("KM_MobileSelectTmp"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("手机名称"), QStringLiteral("选中")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both items of every row are created here, which is why selected() can use item(i, 1) without
    // a null test. Sorting stays off; a sorted grid would break the match between row number and
    // list index.
    for (int i = 0; i < m_phones.size(); ++i) {
        auto* name = new QTableWidgetItem(m_phones[i].MOBILEEQUIP);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* tick = new QTableWidgetItem;
        // NoEditTriggers does not block the tick, since the check box needs just the enabled and
        // user-checkable flags.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(m_phones[i].ISSELECTED ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(i, 0, name);
        m_grid->setItem(i, 1, tick);
    }
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TFSelectMobile::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_grid);
    outer->addLayout(buttons);
}

QList<OnlinePhone> TFSelectMobile::selected() const
{
    QList<OnlinePhone> out;
    for (int i = 0; i < m_phones.size(); ++i)
        if (m_grid->item(i, 1)->checkState() == Qt::Checked)
            out.append(m_phones[i]);
    return out;
}

void TFSelectMobile::btnOKClick()
{
    // Asks selected() again instead of keeping a count, so ticks changed by mouse or keyboard both
    // show. With an empty phone list this refuses each time and Cancel is the way out.
    if (selected().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择手机。"));
        return;
    }
    accept();
}
