/*
 * Shows the directory tree with check boxes and converts between its ticks and the stored list
 * text. The constructor loads the tree, so SetBelongStr can tick nodes as soon as the dialog
 * exists, and GetBelongStr reads the ticks back. m_clicked ties input in the tree to the OK button
 * and decides which result done() gets.
 */
#include "customers/TFSelectBelongTree.h"

#include "customers/BelongList.h"
#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectBelongTree::TFSelectBelongTree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelectBelongTree"));
    setWindowTitle(QStringLiteral("选择隶属目录"));
    resize(360, 460);

    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    DBTreeView1->setCheckBoxes(true);
    // Mouse presses in a scroll area arrive at its viewport, so a filter on the view itself would
    // miss them.
    DBTreeView1->viewport()->installEventFilter(this);
    // A tick by keyboard counts as the user's choice as much as a click does.
    connect(DBTreeView1, &DirectoryTreeView::checkToggledByUser, this, [this] { m_clicked = true; });
    BB_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    BB_ok->setObjectName(QStringLiteral("BB_ok"));
    BB_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_ok, &QPushButton::clicked, this, &TFSelectBelongTree::BB_okClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_ok);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBTreeView1, 1);
    outer->addLayout(buttons);

    QString error;
    if (!DBTreeView1->loadFromDatabase(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath(), &error))
        MessageBox::error(this, error);
}

bool TFSelectBelongTree::eventFilter(QObject* watched, QEvent* event)
{
    // A press anywhere in the tree area counts, even one that ticks nothing.
    if (watched == DBTreeView1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_clicked = true;
    return QDialog::eventFilter(watched, event);
}

void TFSelectBelongTree::SetBelongStr(const QString& ATotalStr)
{
    for (qint64 id : BelongList::parse(ATotalStr))
        DBTreeView1->setChecked(id, true);
}

QString TFSelectBelongTree::GetBelongStr() const { return BelongList::format(DBTreeView1->checkedInTreeOrder()); }

// While m_clicked is false, OK ends as Rejected, which an opener cannot tell from 退出.
void TFSelectBelongTree::BB_okClick() { done(m_clicked ? Accepted : Rejected); }
