/*
 * Edits one text of the SMS library together with its category. The opener calls setTypeid for a
 * new text or EditState for an existing one; m_smsId is empty in the first case and holds the
 * row's id in the second. BB_SaveClick insists on a category, saves through m_store and closes the
 * dialog with Accepted.
 */
#include "sms/TFEditSmsLib.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/SmsSendRules.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFEditSmsLib::TFEditSmsLib(QWidget* parent) : QDialog(parent), m_store(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("TFEditSmsLib"));
    setWindowTitle(QStringLiteral("编辑短信库"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    dblkcbbClassId = new QComboBox(this);
    dblkcbbClassId->setObjectName(QStringLiteral("dblkcbbClassId"));
    dblkcbbClassId->setMinimumWidth(200);
    lblNum = new QLabel(QStringLiteral("（中文0/70）"), this);
    lblNum->setObjectName(QStringLiteral("lblNum"));
    connect(DBMemo1, &QPlainTextEdit::textChanged, this,
            [this] { lblNum->setText(SmsSendRules::lengthCounter(DBMemo1->toPlainText())); });
    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_append->setAutoDefault(false);
    BB_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    // Enter in the memo still starts a new line, because the memo takes the key itself.
    BB_Save->setDefault(true);
    BB_Close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_Close->setObjectName(QStringLiteral("BB_Close"));
    BB_Close->setAutoDefault(false);
    connect(BB_append, &QPushButton::clicked, this, &TFEditSmsLib::BB_appendClick);
    connect(BB_Save, &QPushButton::clicked, this, &TFEditSmsLib::BB_SaveClick);
    connect(BB_Close, &QPushButton::clicked, this, [this] { done(m_saved ? Accepted : Rejected); });

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("短信类别"), this));
    head->addWidget(dblkcbbClassId);
    head->addStretch();
    head->addWidget(lblNum);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_Save);
    buttons->addWidget(BB_Close);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(new QLabel(QStringLiteral("短信内容："), this));
    outer->addWidget(DBMemo1, 1);
    outer->addLayout(buttons);
    resize(480, 300);
    loadCategories();
}

void TFEditSmsLib::loadCategories()
{
    QVector<SmsCategory> categories;
    QString error;
    if (!m_store.categories(&categories, &error))
        MessageBox::error(this, error);
    dblkcbbClassId->clear();
    for (const SmsCategory& c : categories)
        dblkcbbClassId->addItem(c.name, c.id);
    // A combo box selects its first item as soon as one is added to an empty list. Undoing this
    // makes the user choose, and lets BB_SaveClick notice when no choice was made.
    dblkcbbClassId->setCurrentIndex(-1);
}

// An id that is not in the list gives index -1, so nothing is selected and saving asks for a
// category.
void TFEditSmsLib::chooseCategory(qint64 classId) { dblkcbbClassId->setCurrentIndex(dblkcbbClassId->findData(classId)); }

void TFEditSmsLib::setTypeid(qint64 iTypeid)
{
    // Must be set first, since BB_appendClick reads it to select the category.
    m_typeId = iTypeid;
    BB_appendClick();
}

void TFEditSmsLib::BB_appendClick()
{
    m_smsId.reset();
    // Reading the categories leaves none selected, so chooseCategory has to come afterwards.
    loadCategories();
    chooseCategory(m_typeId);
    DBMemo1->clear();
    lblNum->setText(QStringLiteral("（中文0/70）"));
    DBMemo1->setFocus();
}

bool TFEditSmsLib::EditState(qint64 userTableId)
{
    SmsLibStore::Text text;
    QString error;
    if (!m_store.text(userTableId, &text, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    m_smsId = userTableId;
    // Relies on the categories the constructor loaded; they are not read again here.
    chooseCategory(text.classId);
    DBMemo1->setPlainText(text.content);
    // Starting a new text would drop m_smsId and with it the link to the row being edited.
    BB_append->setEnabled(false);
    return true;
}

void TFEditSmsLib::BB_SaveClick()
{
    // 0 stands for no category: with index -1 classId becomes 0 and the save stops at the warning
    // below.
    const qint64 classId = dblkcbbClassId->currentIndex() < 0 ? 0 : dblkcbbClassId->currentData().toLongLong();
    if (classId == 0) {
        MessageBox::warning(this, QStringLiteral("请选择短信类别！"));
        dblkcbbClassId->setFocus();
        return;
    }
    const QString error = m_store.saveText(&m_smsId, {classId, DBMemo1->toPlainText()});
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r保存出错。\n") + error);
        return;
    }
    m_saved = true;
    MessageBox::information(this, QStringLiteral("保存完成！"));
    done(Accepted);
}
