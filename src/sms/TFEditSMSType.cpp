/*
 * Creates a new SMS category or renames an existing one. The opener either calls BB_appendClick
 * for an empty form or EditState to load a row. Both set m_classId and m_adding, which the later
 * steps depend on. While a new name is being entered, the event filter checks it for duplicates as
 * soon as the name box is left. A successful save closes the dialog with accept.
 */
#include "sms/TFEditSMSType.h"

#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFEditSMSType::TFEditSMSType(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFEditSMSType"));
    setWindowTitle(QStringLiteral("编辑短信类别"));
    DBE_TypeName = new QLineEdit(this);
    DBE_TypeName->setObjectName(QStringLiteral("DBE_TypeName"));
    DBE_TypeName->installEventFilter(this);
    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press one of
    // them.
    BB_append->setAutoDefault(false);
    BB_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    BB_Save->setAutoDefault(false);
    BB_Close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_Close->setObjectName(QStringLiteral("BB_Close"));
    BB_Close->setAutoDefault(false);
    connect(BB_append, &QPushButton::clicked, this, &TFEditSMSType::BB_appendClick);
    connect(BB_Save, &QPushButton::clicked, this, &TFEditSMSType::BB_SaveClick);
    connect(BB_Close, &QPushButton::clicked, this, &QDialog::reject);

    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("类别名称"), this));
    name->addWidget(DBE_TypeName, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_Save);
    buttons->addWidget(BB_Close);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(name);
    outer->addStretch();
    outer->addLayout(buttons);
    resize(380, 130);
}

void TFEditSMSType::BB_appendClick()
{
    // An empty id stands for a category not yet saved, and m_adding switches on the duplicate
    // check in DBE_TypeNameExit.
    m_classId.reset();
    m_adding = true;
    DBE_TypeName->clear();
    DBE_TypeName->setFocus();
}

// Looks for the id in the full category list. On false the user has already been told and the form
// is unchanged.
bool TFEditSMSType::EditState(qint64 userTableId)
{
    QVector<SmsCategory> categories;
    QString error;
    if (!m_store.categories(&categories, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    for (const SmsCategory& c : categories)
        if (c.id == userTableId) {
            m_classId = c.id;
            m_adding = false;
            DBE_TypeName->setText(c.name);
            // A click on it here would drop m_classId and turn the edit into a new category.
            BB_append->hide();
            return true;
        }
    MessageBox::error(this, QStringLiteral("该短信类别已经不存在。"));
    return false;
}

void TFEditSMSType::DBE_TypeNameExit()
{
    const QString name = DBE_TypeName->text();
    if (!m_adding || name.isEmpty() || m_warning)
        return;
    QString error;
    // Only a definite yes leads to the warning; an empty result is treated like a free name.
    const std::optional<bool> taken = m_store.nameTaken(name, -1, &error);
    if (taken && *taken) {
        // The warning takes the focus itself; it must not warn again on the way.
        m_warning = true;
        MessageBox::warning(this, QStringLiteral("该类别名称已存在。"));
        m_warning = false;
        DBE_TypeName->setFocus();
    }
}

void TFEditSMSType::BB_SaveClick()
{
    const QString name = DBE_TypeName->text();
    if (name.isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请填写类别名称。"));
        DBE_TypeName->setFocus();
        return;
    }
    const QString error = m_store.saveCategory(&m_classId, name);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\n") + error);
        return;
    }
    // Cleared before the message and the closing, so that a focus change during either cannot
    // report the name just saved as taken.
    m_adding = false;
    MessageBox::information(this, QStringLiteral("保存完成！"));
    accept();
}

void TFEditSMSType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; these do not repeat the check.
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

bool TFEditSMSType::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBE_TypeName) {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup menu is not leaving the box, so the
            // name is not checked then.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                DBE_TypeNameExit();
        } else if (event->type() == QEvent::KeyPress) {
            // Enter moves on to the next control, as in the other boxes of this program.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
