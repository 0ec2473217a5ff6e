/*
 * Edits nine extra messages, a switch and a count that together make up the advanced batch
 * settings. The constructor reads them from the settings file in the program folder into the
 * controls, and BB_saveClick gathers them back, has SmsAdvSetup check them and writes the same
 * file. Nothing reaches the disk before that save, so closing the dialog drops the edits.
 * DM_ADOConn must exist first, because the file path is built from its application path.
 */
#include "phonelink/TFSmsSetupAdv.h"

#include "data/TDM_ADOConn.h"
#include "phonelink/SmsAdvSetup.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

TFSmsSetupAdv::TFSmsSetupAdv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSmsSetupAdv"));
    setWindowTitle(QStringLiteral("短信群发高级设置"));
    // One validator serves all nine number fields. The pattern takes digits or nothing, so an
    // unused row can stay empty.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);

    chkUsed = new QCheckBox(QStringLiteral("群发时循环发送下列短信（每群发"), this);
    chkUsed->setObjectName(QStringLiteral("chkUsed"));
    edtInteval = new QLineEdit(QStringLiteral("10"), this);
    edtInteval->setObjectName(QStringLiteral("edtInteval"));
    edtInteval->setMaximumWidth(60);
    auto* head = new QHBoxLayout;
    head->addWidget(chkUsed);
    head->addWidget(edtInteval);
    head->addWidget(new QLabel(QStringLiteral("条后发送下列短信，注：每次一条，自动循环。"), this));
    head->addStretch();

    auto* rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("手机号码"), this), 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("短信内容"), this), 0, 2);
    // Index i is counted from 0 in the arrays but from 1 in the object names and the labels; grid
    // row 0 holds the headings, so edtNo[0] is edtNo1 in row 1.
    for (int i = 0; i < 9; ++i) {
        edtNo[i] = new QLineEdit(this);
        edtNo[i]->setObjectName(QStringLiteral("edtNo%1").arg(i + 1));
        edtNo[i]->setValidator(digits);
        edtNo[i]->setMaximumWidth(140);
        edtSms[i] = new QLineEdit(this);
        edtSms[i]->setObjectName(QStringLiteral("edtSms%1").arg(i + 1));
        rows->addWidget(new QLabel(QStringLiteral("序号：%1").arg(i + 1), this), i + 1, 0);
        rows->addWidget(edtNo[i], i + 1, 1);
        rows->addWidget(edtSms[i], i + 1, 2);
    }
    rows->setColumnStretch(2, 1);

    auto* hints = new QLabel(QStringLiteral("提示1：插入的短信主要用于发送给运营商的服务号码（例如查询话费的号码）。\n"
                                            "提示2：只有通过Wi-Fi连接的手机发送短信时，插入的短信才起作用。\n"
                                            "提示3：多部手机一起群发时，请使用同一运营商的手机卡。"),
                             this);
    hints->setWordWrap(true);

    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_save->setDefault(true);
    BB_Clear = new QPushButton(QStringLiteral("清除"), this);
    BB_Clear->setObjectName(QStringLiteral("BB_Clear"));
    BB_Clear->setAutoDefault(false);
    bb_exit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    bb_exit->setObjectName(QStringLiteral("bb_exit"));
    bb_exit->setAutoDefault(false);
    connect(BB_save, &QPushButton::clicked, this, &TFSmsSetupAdv::BB_saveClick);
    connect(BB_Clear, &QPushButton::clicked, this, &TFSmsSetupAdv::BB_ClearClick);
    connect(bb_exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_Clear);
    buttons->addWidget(bb_exit);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addLayout(rows);
    outer->addWidget(hints);
    outer->addLayout(buttons);
    resize(620, sizeHint().height());

    // Read last, when all the controls exist. The \"10\" put into edtInteval above is replaced
    // here by the number that read returns.
    const SmsAdvSettings s = SmsAdvSetup::read(fileName());
    chkUsed->setChecked(s.useSms);
    edtInteval->setText(QString::number(s.num));
    for (int i = 0; i < 9; ++i) {
        edtNo[i]->setText(s.numbers[i]);
        edtSms[i]->setText(s.texts[i]);
    }
}

QString TFSmsSetupAdv::fileName() const
{
    return QDir(DM_ADOConn->getApplicationPath()).filePath(SmsAdvSetup::fileName());
}

void TFSmsSetupAdv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        DM_ADOConn->checkNotice();
}

// Empties the controls alone. The file keeps its old messages until a save, and the switch and the
// count stay as they are.
void TFSmsSetupAdv::BB_ClearClick()
{
    for (int i = 0; i < 9; ++i) {
        edtNo[i]->clear();
        edtSms[i]->clear();
    }
}

void TFSmsSetupAdv::BB_saveClick()
{
    SmsAdvSettings s;
    s.useSms = chkUsed->isChecked();
    for (int i = 0; i < 9; ++i) {
        // Numbers lose surrounding blanks, while the message text is kept exactly as typed. A row
        // keeps its place even when the rows before it are empty.
        s.numbers[i] = edtNo[i]->text().trimmed();
        s.texts[i] = edtSms[i]->text();
    }
    // The count goes in as raw text because edtInteval has no validator, and s.num is not filled
    // yet at this point.
    const SmsAdvSetup::Refusal refusal = SmsAdvSetup::checkForSave(edtInteval->text(), s);
    if (!refusal.message.isEmpty()) {
        MessageBox::warning(this, refusal.message);
        // The focus goes to the control the refusal is about; refusal.row is used as a 0-based
        // index into edtSms, so row 2 means edtSms3.
        switch (refusal.field) {
        case SmsAdvSetup::Refusal::Interval: edtInteval->setFocus(); break;
        case SmsAdvSetup::Refusal::Text: edtSms[refusal.row]->setFocus(); break;
        case SmsAdvSetup::Refusal::FirstNumber: edtNo[0]->setFocus(); break;
        case SmsAdvSetup::Refusal::None: break;
        }
        return;
    }
    // Converted after the check has passed. toInt gives 0 for text it cannot read, so the order
    // matters: the check sees what was typed, not a silent 0.
    s.num = edtInteval->text().trimmed().toInt();
    // A failed write leaves the dialog open with everything still in the controls, ready for
    // another try.
    if (!SmsAdvSetup::write(fileName(), s)) {
        MessageBox::error(this, QStringLiteral("设置保存出错：无法写入") + SmsAdvSetup::fileName() + QStringLiteral("。"));
        return;
    }
    MessageBox::information(this, QStringLiteral("设置完成！"));
    accept();
}
