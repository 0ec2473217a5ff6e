/*
 * Lets the logged-in user replace the password after giving the old one. The constructor builds
 * the form, and BB_OKClick() tests the entries one after another, stopping at the first that fails
 * with a message and the focus on the edit concerned. UserAccounts does the comparison with the
 * stored password and the saving. The dialog stays open after a success as well as after an error.
 */
#include "app/TFChangePass.h"

#include "app/PasswordHash.h"
#include "app/UserAccounts.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFChangePass::TFChangePass(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FChangePass"));
    setWindowTitle(QStringLiteral("修改密码"));
    // The dialog deletes itself when closed, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    // Creates one row of the form; the edit is passed as a reference to the pointer so that the
    // member itself is set.
    auto edit = [this, form](QLineEdit*& e, const char* name, const QString& caption, bool masked) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(220);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        form->addRow(caption, e);
    };
    edit(E_userName, "E_userName", QStringLiteral("用户名："), false);
    edit(Epass, "Epass", QStringLiteral("原口令："), true);
    edit(EnewPass, "EnewPass", QStringLiteral("新口令："), true);
    edit(ERepass, "ERepass", QStringLiteral("再输一遍："), true);
    E_userName->setText(DM_ADOConn->GetLogUserName());
    // The name is shown only for information; the account changed is chosen by the logged-in
    // user's ID.
    E_userName->setEnabled(false);
    BB_OK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BB_OK->setObjectName(QStringLiteral("BB_OK"));
    BB_OK->setDefault(true);   // Enter in any of the edits
    BB_exit = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BB_exit->setObjectName(QStringLiteral("BB_exit"));
    connect(BB_OK, &QPushButton::clicked, this, &TFChangePass::BB_OKClick);
    connect(BB_exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* tip = new QLabel(QStringLiteral("小提示：修改用户名请在用户权限管理菜单中操作(主界面菜单：文件管理->管理用户权限)"), this);
    tip->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_exit);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(tip);
    outer->addLayout(buttons);
}

void TFChangePass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The name edit is disabled, so typing starts at the first edit the user can fill.
    Epass->setFocus();
    DM_ADOConn->checkNotice();
}

void TFChangePass::BB_OKClick()
{
    const QString user = E_userName->text().trimmed();
    // All three are normalised before any test, so a new password of blanks alone counts as empty,
    // and "abc " equals "abc" when repeated.
    const QString old = PasswordHash::normalise(Epass->text());
    const QString fresh = PasswordHash::normalise(EnewPass->text());
    const QString again = PasswordHash::normalise(ERepass->text());
    auto refuse = [this](const QString& text, QLineEdit* focus) {
        MessageBox::warning(this, text);
        focus->setFocus();
    };
    if (user.isEmpty())
        return refuse(QStringLiteral("请填写用户名！"), E_userName);
    if (fresh.isEmpty())
        return refuse(QStringLiteral("请填写新口令！"), EnewPass);
    if (again.isEmpty())
        return refuse(QStringLiteral("请再输入一遍新口令！"), ERepass);
    UserAccounts users(DM_ADOConn->ADOConn());
    const qint64 id = DM_ADOConn->getLogUserID().toLongLong();
    // The old password is tested before the two new ones are compared, so a wrong old password is
    // reported first when both are wrong.
    if (!users.passwordMatches(id, old))
        return refuse(QStringLiteral("原口令错误！"), Epass);
    if (fresh != again)
        return refuse(QStringLiteral("两次输入的密码不同！"), EnewPass);
    QString error;
    // The old password is passed on again with the new one, and any result other than Changed is
    // reported as a failed save.
    if (users.changePassword(id, old, fresh, &error) != UserAccounts::PasswordChange::Changed) {
        MessageBox::error(this, QStringLiteral("无法保存数据信息。\n\r\n\r保存出错。"));
        return;
    }
    MessageBox::information(this, QStringLiteral("修改完成！"));
}
