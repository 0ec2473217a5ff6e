/*
 * Edits one log-in user through a working copy, m_record, which the widgets are filled from and
 * read back into. showRecord copies the record to the name field and check boxes, and takeChecks
 * copies them back, so a button that changes the record calls takeChecks first and showRecord
 * last. The password stays outside this exchange and goes straight from DBEdit2 to the save. A
 * successful save leaves the dialog open; closing it then reports whether there was one.
 */
#include "app/TFEditUserRight.h"

#include "data/ColumnWidth.h"

#include "common/Rights.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFEditUserRight::TFEditUserRight(QWidget* parent) : QDialog(parent), m_users(DM_ADOConn->ADOConn())
{
    setObjectName(QStringLiteral("FEditUserRight"));
    setWindowTitle(QStringLiteral("编辑登录用户信息"));
    // The dialog is deleted once it closes, so a caller that needs userId() has to read it before
    // then.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    ColumnWidth::limit(DBEdit1, QStringLiteral("S_User"), QStringLiteral("user_name"));
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setEchoMode(QLineEdit::Password);
    DBEdit2->setPlaceholderText(QStringLiteral("不修改密码请留空"));
    form->addRow(QStringLiteral("用户名："), DBEdit1);
    form->addRow(QStringLiteral("密码："), DBEdit2);
    outer->addLayout(form);

    QHash<QString, QGroupBox*> groups;
    QHash<QString, int> counts;
    auto* groupRow = new QGridLayout;
    const char* const order[] = {"客户管理相关权限", "短信管理相关权限", "进销存相关权限", "其它相关权限"};
    int at = 0;
    // The group text of each entry in Rights::editorRights() must equal one of these four exactly:
    // it is the key into groups, and an unknown text would give a null box that is dereferenced
    // below.
    for (const char* g : order) {
        auto* box = new QGroupBox(QString::fromUtf8(g), this);
        box->setLayout(new QVBoxLayout);
        groups.insert(QString::fromUtf8(g), box);
        // Two boxes to a row: the fourth, at = 3, lands in row 1, column 1.
        groupRow->addWidget(box, at / 2, at % 2, Qt::AlignTop);
        ++at;
    }
    for (const RightInfo& r : Rights::editorRights()) {
        auto* check = new QCheckBox(QString::fromUtf8(r.caption), this);
        check->setObjectName(QStringLiteral("cbL%1").arg(r.number));
        groups.value(QString::fromUtf8(r.group))->layout()->addWidget(check);
        m_checks.insert(r.number, check);
    }
    outer->addLayout(groupRow);

    SB_selectAll = new QPushButton(QStringLiteral("全选"), this);
    SB_selectAll->setObjectName(QStringLiteral("SB_selectAll"));
    SB_Cancel = new QPushButton(QStringLiteral("全不选"), this);
    SB_Cancel->setObjectName(QStringLiteral("SB_Cancel"));
    BB_append = new QPushButton(QStringLiteral("新增(&A)"), this);
    BB_append->setObjectName(QStringLiteral("BB_append"));
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    // Enter saves what is shown; it never presses 全选, which would tick every 禁止 box unseen.
    BB_save->setDefault(true);
    bb_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    bb_exit->setObjectName(QStringLiteral("bb_exit"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SB_selectAll);
    buttons->addWidget(SB_Cancel);
    buttons->addStretch();
    buttons->addWidget(BB_append);
    buttons->addWidget(BB_save);
    buttons->addWidget(bb_exit);
    outer->addLayout(buttons);

    connect(SB_selectAll, &QPushButton::clicked, this, &TFEditUserRight::SB_selectAllClick);
    connect(SB_Cancel, &QPushButton::clicked, this, &TFEditUserRight::SB_CancelClick);
    connect(BB_append, &QPushButton::clicked, this, &TFEditUserRight::BB_appendClick);
    connect(BB_save, &QPushButton::clicked, this, &TFEditUserRight::BB_saveClick);
    connect(bb_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBEdit1, &QLineEdit::editingFinished, this, &TFEditUserRight::DBEdit1Exit);
    setResult(Rejected);
}

void TFEditUserRight::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DM_ADOConn->checkNotice();
}

// Right numbers start at 1 and the slots of m_record.rights at 0, so box cbL1 shows slot 0 and a
// box cbL22 would show slot 21.
void TFEditUserRight::showRecord()
{
    DBEdit1->setText(m_record.name);
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        it.value()->setChecked(m_record.rights[it.key() - 1]);
}

// Takes the name as well as the boxes, but not the password, which BB_saveClick reads from its
// field.
void TFEditUserRight::takeChecks()
{
    m_record.name = DBEdit1->text();
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        m_record.rights[it.key() - 1] = it.value()->isChecked();
}

// QDialog's accept and reject both end here, so the argument is dropped and m_saved alone decides.
// Closing with 关闭 after a save therefore still returns Accepted.
void TFEditUserRight::done(int)
{
    // Every way out hands back whether a save succeeded.
    QDialog::done(m_saved ? Accepted : Rejected);
}

// Starts an empty record. m_saved is left as it is, so a user saved before this one still counts
// when the dialog closes.
void TFEditUserRight::BB_appendClick()
{
    m_record = UserRecord();
    DBEdit2->clear();
    showRecord();
    DBEdit1->setFocus();
}

// Switches the dialog to a stored user. 新增 is hidden, so the dialog stays with this user until it
// closes.
void TFEditUserRight::EditState(const QString& userId)
{
    if (const auto user = m_users.load(userId.toLongLong()))
        m_record = *user;
    BB_append->hide();
    DBEdit2->clear();   // the stored password is never shown
    showRecord();
}

void TFEditUserRight::DBEdit1Exit()
{
    // The early check is made only while adding. An empty name passes without a message, so the
    // field can be left; BB_saveClick refuses it later.
    if (!addMode() || DBEdit1->text().trimmed().isEmpty())
        return;
    if (m_users.nameTaken(DBEdit1->text(), m_record.id)) {
        MessageBox::warning(this, QStringLiteral("该用户名已存在。"));
        DBEdit1->setFocus();
    }
}

void TFEditUserRight::BB_saveClick()
{
    takeChecks();
    if (m_record.name.trimmed().isEmpty()) {   // a name of blanks cannot be told from none in the list
        MessageBox::warning(this, QStringLiteral("请填写用户名。"));
        DBEdit1->setFocus();
        return;
    }
    // The password is passed as typed, also when empty, which the placeholder describes to the
    // user as leaving it unchanged.
    const QString error = m_users.save(m_record, DBEdit2->text());
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("无法保存数据信息。\n\r\n\r保存出错。"));
        return;
    }
    MessageBox::information(this, QStringLiteral("保存完成！"));
    m_saved = true;
    // Emptied so that a second save from the open dialog does not send the same password again.
    DBEdit2->clear();
}

void TFEditUserRight::SB_selectAllClick()
{
    // Without this, showRecord would put back the old name over one typed but not yet saved.
    takeChecks();
    // Runs over the numbers 1 to 22 rather than over m_checks, so a right without a box is set
    // too. Nothing is stored until 保存.
    for (int n = 1; n <= 22; ++n)
        m_record.rights[n - 1] = true;
    showRecord();
}

void TFEditUserRight::SB_CancelClick()
{
    // Keeps a typed name, as in SB_selectAllClick.
    takeChecks();
    for (int n = 1; n <= 22; ++n)
        m_record.rights[n - 1] = false;
    showRecord();
}
