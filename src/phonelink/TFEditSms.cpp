/*
 * Lets the user change the text of one waiting message while its name and number stand as plain
 * labels. setSMS must run before the dialog is shown: it fixes the id that BB_SaveClick later
 * updates and fills the controls. Each edit refreshes the length counter through M_smsChange. A
 * refused or failed save leaves the dialog open with the text untouched, so that an accepted
 * result means the outbox row was written.
 */
#include "phonelink/TFEditSms.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/OutboxStore.h"
#include "phonelink/SmsSendRules.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFEditSms::TFEditSms(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FEditSms"));
    setWindowTitle(QStringLiteral("编辑短信"));
    resize(440, 300);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblMobile = new QLabel(this);
    lblMobile->setObjectName(QStringLiteral("lblMobile"));
    M_sms = new QPlainTextEdit(this);
    M_sms->setObjectName(QStringLiteral("M_sms"));
    ST_showNum = new QLabel(SmsSendRules::lengthCounter(QString()), this);
    ST_showNum->setObjectName(QStringLiteral("ST_showNum"));
    BB_Save = new QPushButton(QStringLiteral("保存修改(&S)"), this);
    BB_Save->setObjectName(QStringLiteral("BB_Save"));
    BB_Save->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(M_sms, &QPlainTextEdit::textChanged, this, &TFEditSms::M_smsChange);
    connect(BB_Save, &QPushButton::clicked, this, &TFEditSms::BB_SaveClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* who = new QFormLayout;
    who->addRow(QStringLiteral("姓名："), lblName);
    who->addRow(QStringLiteral("手机号码："), lblMobile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ST_showNum);
    buttons->addStretch();
    buttons->addWidget(BB_Save);
    buttons->addWidget(BitBtn1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(who);
    outer->addWidget(new QLabel(QStringLiteral("短信内容："), this));
    outer->addWidget(M_sms);
    outer->addLayout(buttons);
}

void TFEditSms::setSMS(const QString& sReadySmsId, const QString& sName, const QString& sMobileNo, const QString& sSms)
{
    // The id arrives as text because the grid hands over its cells as strings. Text that is not a
    // number gives 0, the same as before any setSMS.
    m_readySmsId = sReadySmsId.toLongLong();
    lblName->setText(sName);
    lblMobile->setText(sMobileNo);
    M_sms->setPlainText(sSms);
}

void TFEditSms::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example after restoring a minimised
    // window; the notice check is skipped then and runs when the program opens the dialog.
    if (!event->spontaneous() && DM_ADOConn)
        DM_ADOConn->checkNotice();
}

void TFEditSms::M_smsChange() { ST_showNum->setText(SmsSendRules::lengthCounter(M_sms->toPlainText())); }

void TFEditSms::BB_SaveClick()
{
    const QString text = M_sms->toPlainText();
    // Tested untrimmed, so a text of blanks passes this check and goes on to updateText.
    if (text.isEmpty()) {
        MessageBox::warning(this, OutboxStore::emptyTextRefusal());
        return;
    }
    const QString error = OutboxStore(DM_ADOConn->ADOConn()).updateText(m_readySmsId, text);
    if (!error.isEmpty()) {
        MessageBox::error(this, QStringLiteral("更新出错。\n") + error);
        return;
    }
    MessageBox::information(this, QStringLiteral("修改完成！"));
    accept();
}
