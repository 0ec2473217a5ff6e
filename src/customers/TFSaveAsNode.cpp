/*
 * Lets the user choose the directory that selected records are to be moved to; the move itself is
 * left to others. The tree is loaded in the constructor and a label follows its selection.
 * Confirming stores the id in m_chosen, passes it to the owner if that is one of the known forms,
 * and then accepts the dialog.
 */
#include "customers/TFSaveAsNode.h"

#include "customers/DirectoryTreeView.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Written in capitals because ownerReceives compares them with an upper-cased class name. A form
// added here needs an invokable setGMoveNodeID taking one int, as the call is made by name at run
// time.
const char* const kOwners[] = {"TFMANPERSON", "TFSEARCHPERSON", "TFVIEWREPEAT"};
} // namespace

TFSaveAsNode::TFSaveAsNode(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FSaveAsNode"));
    setWindowTitle(QStringLiteral("请选择要移入的目录"));
    resize(360, 460);

    DBTreeView1 = new DirectoryTreeView(this);
    DBTreeView1->setObjectName(QStringLiteral("DBTreeView1"));
    lblNodeText = new QLabel(this);
    lblNodeText->setObjectName(QStringLiteral("lblNodeText"));
    QFont bold = lblNodeText->font();
    bold.setBold(true);
    lblNodeText->setFont(bold);
    BB_move = new QPushButton(QStringLiteral("移入(&M)"), this);
    BB_move->setObjectName(QStringLiteral("BB_move"));
    BB_exit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_move, &QPushButton::clicked, this, &TFSaveAsNode::BB_moveClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBTreeView1, &QTreeWidget::currentItemChanged, this, &TFSaveAsNode::showSelected);

    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("要移入的目录："), this));
    chosen->addWidget(lblNodeText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_move);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(DBTreeView1, 1);
    outer->addLayout(chosen);
    outer->addLayout(buttons);

    QString error;
    // A failed load is told, but construction goes on and the dialog can still be opened.
    if (!DBTreeView1->loadFromDatabase(DM_ADOConn->ADOConn(), DM_ADOConn->getApplicationPath(), &error))
        MessageBox::error(this, error);
    // Called once by hand, so the label is right even if loading did not change the current item.
    showSelected();
}

void TFSaveAsNode::showSelected() { lblNodeText->setText(DBTreeView1->selectedName()); }

bool TFSaveAsNode::ownerReceives(const QWidget* owner)
{
    if (!owner)
        return false;
    // The class name alone, without a namespace: the forms are known by it.
    const QString name = QString::fromLatin1(owner->metaObject()->className()).section(QStringLiteral("::"), -1).toUpper();
    for (const char* o : kOwners)
        if (name == QLatin1String(o))
            return true;
    return false;
}

void TFSaveAsNode::BB_moveClick()
{
    // The id is optional: with no directory selected it is empty, and the dialog stays open after
    // the warning.
    const auto id = DBTreeView1->selectedId();
    if (!id) {
        MessageBox::warning(this, QStringLiteral("请选择要移入的目录。"));
        return;
    }
    const QString name = DBTreeView1->tree().name(*id);
    // Anything but a yes returns to the tree with m_chosen untouched, so another directory can be
    // picked.
    if (!MessageBox::question(this, QStringLiteral("确定要将所选记录移动到 ") + name + QStringLiteral(" 吗？")))
        return;
    m_chosen = id;
    // The direct connection runs the owner's method at once, so the owner knows the directory
    // before accept() ends the dialog. For other owners the call is skipped and only m_chosen
    // carries the choice.
    if (QWidget* owner = parentWidget(); ownerReceives(owner))
        QMetaObject::invokeMethod(owner, "setGMoveNodeID", Qt::DirectConnection, Q_ARG(int, int(*id)));
    accept();
}
