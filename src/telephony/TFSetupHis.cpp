/*
 * Edits the reminder settings held by HisSetupFile. The constructor builds the controls and then
 * fills them from read(); BB_saveClick() passes their values to write() and closes the window on
 * success. Nothing is stored while the user edits, so closing with the other button drops the
 * changes.
 */
#include "telephony/TFSetupHis.h"

#include "platform/MessageBox.h"
#include "telephony/HisSetupFile.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFSetupHis::TFSetupHis(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSetupHis"));
    setWindowTitle(QStringLiteral("跟踪提醒设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    edt_nextnum = new QSpinBox(this);
    edt_nextnum->setObjectName(QStringLiteral("edt_nextnum"));
    // The spin box clamps what is loaded as well as what is typed: a stored 12000 would show as
    // 9999, and saving would then write 9999. 0 turns the count warning off.
    edt_nextnum->setRange(0, 9999);
    chk_sat = new QCheckBox(QStringLiteral("联系日期为星期六时弹出提示"), this);
    chk_sat->setObjectName(QStringLiteral("chk_sat"));
    chk_sun = new QCheckBox(QStringLiteral("联系日期为星期天时弹出提示"), this);
    chk_sun->setObjectName(QStringLiteral("chk_sun"));
    BB_save = new QPushButton(QStringLiteral("保存(&S)"), this);
    BB_save->setObjectName(QStringLiteral("BB_save"));
    BB_save->setDefault(true);
    BB_close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    connect(BB_save, &QPushButton::clicked, this, &TFSetupHis::BB_saveClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("联系日期当天提醒数超过"), this));
    count->addWidget(edt_nextnum);
    count->addWidget(new QLabel(QStringLiteral("条时录入时弹出提示（0为不提示）"), this));
    count->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_save);
    buttons->addWidget(BB_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(chk_sat);
    layout->addWidget(chk_sun);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Read after the controls exist, as the values go straight into them.
    const HisSetup setup = HisSetupFile::read();
    edt_nextnum->setValue(setup.nextNum);
    chk_sat->setChecked(setup.saturday);
    chk_sun->setChecked(setup.sunday);
}

void TFSetupHis::BB_saveClick()
{
    // The values fill the structure by position: count, Saturday, Sunday. Swapping the two check
    // boxes would still compile and store them the wrong way round. When writing fails the window
    // stays open with the entries kept, so the user can try again.
    if (!HisSetupFile::write({edt_nextnum->value(), chk_sat->isChecked(), chk_sun->isChecked()})) {
        MessageBox::error(this, QStringLiteral("无法保存。\n\r\n\r") + HisSetupFile::path());
        return;
    }
    MessageBox::information(this, QStringLiteral("设置完成！"));
    accept();
}
