/*
 * Lays out the grid, hint, count and buttons that derived windows fill and extend. Only the close
 * button is connected here, to reject(). The count label stays blank until showCount() is called
 * and does not follow the grid by itself.
 */
#include "sms/ContactListDialog.h"

#include "data/TDM_ADOConn.h"
#include "sms/ContactGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

ContactListDialog::ContactListDialog(const Names& names, QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(names.form));
    setWindowTitle(names.title);
    m_grid = new ContactGrid(names.notesCaption, this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblCount"));
    m_hint = new QLabel(names.hint, this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_hint->setWordWrap(true);
    m_action = new QPushButton(names.actionText, this);
    m_action->setObjectName(QStringLiteral("btnImport"));
    m_action->setDefault(true);
    m_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    // A focused auto-default button would take Enter; with this off, Enter stays with the action
    // button.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    m_bar = new QHBoxLayout;
    m_bar->addWidget(m_count);
    // The stretch pushes the buttons to the right. A plain addWidget() on bar() would land after
    // the close button.
    m_bar->addStretch(1);
    m_bar->addWidget(m_action);
    m_bar->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_hint);
    layout->addLayout(m_bar);
    resize(980, 560);
}

void ContactListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // do not repeat the check.
    if (!event->spontaneous() && DM_ADOConn)
        DM_ADOConn->checkNotice();
}

void ContactListDialog::showCount() { m_count->setText(QStringLiteral("记录数：%1").arg(m_grid->rowCount())); }
