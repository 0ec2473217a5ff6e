/*
 * Lists the message categories and lets the user add, rename and delete them. Adding and changing
 * run a TFEditSMSType dialog through runEditor, deleting goes to SmsLibStore, and each success
 * sets m_changed and calls reload() to read the list again. That flag alone decides the dialog's
 * result in done(), so the opener learns whether its own view of the categories is out of date.
 */
#include "sms/TFManSMSType.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"
#include "sms/RecipientRows.h"
#include "sms/SmsGrid.h"
#include "sms/TFEditSMSType.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Positions of the columns in the SELECT of reload(); the two must keep the same order.
enum Field { F_ClassId, F_ClassName };

// Takes over the editor: runs it modally, frees it and tells whether it was accepted. The QPointer
// turns null if the editor is destroyed while exec() runs, for instance along with its parent, and
// deleting null then does nothing.
bool runEditor(TFEditSMSType* editor)
{
    QPointer<TFEditSMSType> guard(editor);
    const bool ok = editor->exec() == QDialog::Accepted;
    delete guard.data();
    return ok;
}
} // namespace

TFManSMSType::TFManSMSType(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFManSMSType"));
    setWindowTitle(QStringLiteral("短信类别管理"));
    ADOQry_type = new RecipientRows({{QStringLiteral("短信类别"), F_ClassName}}, this);
    DBGE_list = SmsGrid::make(this, QStringLiteral("DBGE_list"), ADOQry_type);
    DBGE_list->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGE_list->horizontalHeader()->setStretchLastSection(true);
    connect(DBGE_list, &QTableView::doubleClicked, this, &TFManSMSType::BB_editClick);
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from
        // pressing one of them.
        b->setAutoDefault(false);
        return b;
    };
    BB_append = button("BB_append", QStringLiteral("新增(&A)"));
    BB_edit = button("BB_edit", QStringLiteral("修改(&E)"));
    BB_delete = button("BB_delete", QStringLiteral("删除(&D)"));
    BB_Close = button("BB_Close", QStringLiteral("关闭(&X)"));
    connect(BB_append, &QPushButton::clicked, this, &TFManSMSType::BB_appendClick);
    connect(BB_edit, &QPushButton::clicked, this, &TFManSMSType::BB_editClick);
    connect(BB_delete, &QPushButton::clicked, this, &TFManSMSType::BB_deleteClick);
    connect(BB_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BB_append, BB_edit, BB_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BB_Close);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(DBGE_list, 1);
    outer->addLayout(buttons);
    resize(400, 320);
    reload();
}

// Reads the categories again and selects the one with keepId, or the first row when there is no
// such id or none was given. If id 7 now stands in row 2, reload(7) selects row 2; reload()
// selects row 0. The search goes by id because a new name can move the category in the sorted
// list.
void TFManSMSType::reload(qint64 keepId)
{
    QString error;
    if (!ADOQry_type->load(DM_ADOConn->ADOConn(),
                           QStringLiteral("SELECT ClassId, ClassName FROM S_SmsClass ORDER BY ClassName, ClassId"), {},
                           &error))
        MessageBox::error(this, error);
    const int row = keepId >= 0 ? ADOQry_type->rowOf(F_ClassId, keepId) : -1;
    if (ADOQry_type->rowCount() > 0)
        DBGE_list->setCurrentIndex(ADOQry_type->index(row >= 0 ? row : 0, 0));
}

void TFManSMSType::BB_appendClick()
{
    auto* editor = new TFEditSMSType(this);
    editor->setWindowTitle(QStringLiteral("编辑短信类别"));
    // The editor is prepared for a new category before it is shown.
    editor->BB_appendClick();
    if (!runEditor(editor))
        return;
    m_changed = true;
    reload();
}

void TFManSMSType::BB_editClick()
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid())
        return;
    const qint64 id = ADOQry_type->number(current.row(), F_ClassId);
    auto* editor = new TFEditSMSType(this);
    // An editor that could not load the category is never run, so runEditor does not free it and
    // it must be deleted here.
    if (!editor->EditState(id)) {
        delete editor;
        return;
    }
    if (!runEditor(editor))
        return;
    m_changed = true;
    reload(id);
}

void TFManSMSType::BB_deleteClick()
{
    const QModelIndex current = DBGE_list->currentIndex();
    if (!current.isValid() || !MessageBox::question(this, QStringLiteral("确定要删除所选记录吗？")))
        return;
    QString error;
    // The error text is used for Failed alone; a category that still holds texts gets its own
    // warning, and in both cases the list and m_changed stay untouched.
    switch (m_store.removeCategory(ADOQry_type->number(current.row(), F_ClassId), &error)) {
    case SmsLibStore::Removal::HasTexts:
        MessageBox::warning(this, QStringLiteral("该短信类别下已经录入短信，不能删除！"));
        return;
    case SmsLibStore::Removal::Failed:
        MessageBox::error(this, QStringLiteral("删除失败。\n\r\n\r") + error);
        return;
    case SmsLibStore::Removal::Removed:
        break;
    }
    m_changed = true;
    reload();
}

void TFManSMSType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // the notice check is left to those the program causes.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

// The passed result is ignored on purpose: closing by button or Esc arrives here as a rejection,
// yet must still report OK when a category was changed.
void TFManSMSType::done(int) { QDialog::done(m_changed ? Accepted : Rejected); }
