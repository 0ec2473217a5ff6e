/*
 * Lets the user choose between locking after a number of minutes and not locking by itself. The
 * constructor builds the widgets and then loads the stored choice through BackupSettings;
 * btnOKClick writes it back and closes the dialog only if the write succeeded. Whether the desktop
 * can report idle time changes the closing message, not what is stored.
 */
#include "app/TFLockMain.h"

#include "app/BackupSettings.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFLockMain::TFLockMain(bool idleAvailable, QWidget* parent) : QDialog(parent), m_idleAvailable(idleAvailable)
{
    setObjectName(QStringLiteral("FLockMain"));
    setWindowTitle(QStringLiteral("锁定界面设置"));

    rbLock = new QRadioButton(QStringLiteral("默认离开"), this);
    rbLock->setObjectName(QStringLiteral("rbLock"));
    SE_Lock = new QSpinBox(this);
    SE_Lock->setObjectName(QStringLiteral("SE_Lock"));
    // Set before the stored value is loaded, because setValue clamps to the range in force at that
    // moment.
    SE_Lock->setRange(1, 9999);
    auto* after = new QLabel(QStringLiteral("分钟后自动锁定界面"), this);
    rbNotLock = new QRadioButton(QStringLiteral("关闭自动锁定界面功能"), this);
    rbNotLock->setObjectName(QStringLiteral("rbNotLock"));
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* lockRow = new QHBoxLayout;
    lockRow->addWidget(rbLock);
    lockRow->addWidget(SE_Lock);
    lockRow->addWidget(after);
    lockRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 12);
    outer->addLayout(lockRow);
    outer->addWidget(rbNotLock);
    outer->addSpacing(10);
    outer->addLayout(buttons);

    setMinimumWidth(360);
    connect(btnOK, &QPushButton::clicked, this, &TFLockMain::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Both radio buttons share this dialog as parent, so they exclude each other and checking one
    // is enough. An autoMin outside 1 to 9999 is clamped: -1, the number btnOKClick writes for no
    // lock, would show as 1.
    const BackupSettings::AutoLock settings = BackupSettings(DM_ADOConn->getApplicationPath()).readAutoLock();
    (settings.isNeedLock ? rbLock : rbNotLock)->setChecked(true);
    SE_Lock->setValue(settings.autoMin);
}

void TFLockMain::btnOKClick()
{
    const BackupSettings settings(DM_ADOConn->getApplicationPath());
    const bool lock = rbLock->isChecked();
    // With the lock off the minutes are written as -1, whatever the spin box shows. If writing
    // fails the dialog stays open with the choice intact.
    if (!settings.writeAutoLock(lock, lock ? SE_Lock->value() : -1)) {
        MessageBox::error(this, settings.cannotSaveText(QStringLiteral("AutoLock.ini")));
        return;
    }
    // The choice is kept for a desktop that tells the idle time; this one cannot lock by itself.
    if (lock && !m_idleAvailable)
        MessageBox::warning(this, QStringLiteral("当前桌面无法读取空闲时间，不能自动锁定界面。"));
    else
        MessageBox::information(this, QStringLiteral("设置完成！"));
    accept();
}
