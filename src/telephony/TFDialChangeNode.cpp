/*
 * Lets the user pick one directory from a tree and hands its id and name back to the caller. The
 * constructor loads the tree, and the caller may then preselect a directory with setNodeID().
 * Whatever is selected is copied by showSelected() into a hidden id field and a visible name
 * label, and nodeId() and nodeText() read those two widgets rather than the tree. They are meant
 * to be read after exec() has returned Accepted.
 */
#include "telephony/TFDialChangeNode.h"

#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFDialChangeNode::TFDialChangeNode(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FDialChangeNode"));
    setWindowTitle(QStringLiteral("请选择目标目录"));
    resize(360, 460);

    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    DBE_NodeText = new QLabel(this);
    DBE_NodeText->setObjectName(QStringLiteral("DBE_NodeText"));
    QFont bold = DBE_NodeText->font();
    bold.setBold(true);
    DBE_NodeText->setFont(bold);
    DBE_nodeId = new QLineEdit(this);
    DBE_nodeId->setObjectName(QStringLiteral("DBE_nodeId"));
    DBE_nodeId->hide();
    BB_move = new QPushButton(QStringLiteral("确定(&M)"), this);
    BB_move->setObjectName(QStringLiteral("BB_move"));
    BB_move->setDefault(true);
    BB_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    BB_exit->setAutoDefault(false);
    connect(BB_move, &QPushButton::clicked, this, &TFDialChangeNode::BB_moveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals are needed to keep the fields in step: the current item and the selection can
    // change separately, for instance when a selection is cleared.
    connect(DBTreeView1, &QTreeWidget::currentItemChanged, this, &TFDialChangeNode::showSelected);
    connect(DBTreeView1, &QTreeWidget::itemSelectionChanged, this, &TFDialChangeNode::showSelected);
    // A double click takes the same path as the OK button, so it is also refused when no id is
    // chosen.
    connect(DBTreeView1, &QTreeWidget::itemDoubleClicked, this, &TFDialChangeNode::BB_moveClick);

    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("目标的目录："), this));
    chosen->addWidget(DBE_NodeText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_move);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBTreeView1, 1);
    outer->addLayout(chosen);
    outer->addWidget(DBE_nodeId);
    outer->addLayout(buttons);

    QString error;
    if (!DBTreeView1->loadFromDatabase(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath(), &error))
        MessageBox::error(this, error);
    // Fills the fields once even if loading failed or raised no selection signal.
    showSelected();
}

void TFDialChangeNode::setNodeID(qint64 ANodeID)
{
    DBTreeView1->selectId(ANodeID);
    showSelected();
}

void TFDialChangeNode::showSelected()
{
    const auto id = DBTreeView1->selectedId();
    // Without a selection the id field is emptied, which nodeId() later reports as no choice.
    DBE_nodeId->setText(id ? QString::number(*id) : QString());
    DBE_NodeText->setText(DBTreeView1->selectedName());
}

std::optional<qint64> TFDialChangeNode::nodeId() const
{
    bool ok = false;
    // An empty field fails to convert and gives nullopt, so an id of 0 stays distinct from no
    // directory at all.
    const qint64 id = DBE_nodeId->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString TFDialChangeNode::nodeText() const { return DBE_NodeText->text(); }

void TFDialChangeNode::BB_moveClick()
{
    // The dialog stays open until there is an id, so a caller that sees Accepted can count on
    // nodeId() having held a value at that moment.
    if (!nodeId()) {
        MessageBox::warning(this, QStringLiteral("请选择目标目录。"));
        return;
    }
    accept();
}
