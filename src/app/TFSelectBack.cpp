/*
 * Lets the user confirm or change the folder for a backup and passes the choice on through a
 * callback; no backup is made here. The constructor fills Edit1 from BackupSettings, btnSetupClick
 * replaces and stores that folder, and btnOKClick checks it before calling m_setBackFlag. Edit1
 * holds the only copy of the choice between these steps.
 */
#include "app/TFSelectBack.h"

#include "app/BackupSettings.h"
#include "app/TFAutoBackup.h"
#include "data/TDM_ADOConn.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFSelectBack::TFSelectBack(QWidget* parent, BackFlag setBackFlag) : QDialog(parent), m_setBackFlag(std::move(setBackFlag))
{
    setObjectName(QStringLiteral("FSelectBack"));
    setWindowTitle(QStringLiteral("请选择数据库备份方式"));

    auto* methods = new QGroupBox(QStringLiteral("备份方式"), this);
    rbDisk = new QRadioButton(QStringLiteral("备份到硬盘"), methods);
    rbDisk->setObjectName(QStringLiteral("rbDisk"));
    rbDisk->setChecked(true);
    auto* methodRow = new QVBoxLayout(methods);
    methodRow->addWidget(rbDisk);

    auto* pathLabel = new QLabel(QStringLiteral("默认备份路径"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Typing is blocked, so the path changes only through btnSetupClick, which also stores it.
    Edit1->setReadOnly(true);
    Edit1->setMinimumWidth(320);
    btnSetup = new QPushButton(QStringLiteral("设置"), this);
    btnSetup->setObjectName(QStringLiteral("btnSetup"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(Edit1, 1);
    pathRow->addWidget(btnSetup);

    btnAdvanced = new QPushButton(QStringLiteral("高级..."), this);
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCLose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    btnCLose->setObjectName(QStringLiteral("btnCLose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdvanced);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCLose);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(methods);
    outer->addSpacing(6);
    outer->addWidget(pathLabel);
    outer->addLayout(pathRow);
    outer->addSpacing(10);
    outer->addLayout(buttons);

    connect(btnSetup, &QPushButton::clicked, this, &TFSelectBack::btnSetupClick);
    connect(btnOK, &QPushButton::clicked, this, &TFSelectBack::btnOKClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TFSelectBack::btnAdvancedClick);
    // Closing this way never calls the callback, but a folder already chosen with the setup button
    // has been saved and is not undone.
    connect(btnCLose, &QPushButton::clicked, this, &QDialog::reject);

    Edit1->setText(QDir::toNativeSeparators(BackupSettings(DM_ADOConn->getApplicationPath()).backupFolder()));
}

void TFSelectBack::btnSetupClick()
{
    const QString folder = FileDialog::folder(this, QStringLiteral("选择路径："), Edit1->text().trimmed());
    // An empty result means no folder was chosen; the field and the stored setting both stay as
    // they were.
    if (folder.isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(folder));
    const BackupSettings settings(DM_ADOConn->getApplicationPath());
    // The field already shows the new folder, so if saving fails the user sees the error and OK
    // still passes that folder on.
    if (!settings.setBackDir(folder))
        MessageBox::error(this, settings.cannotSaveText(QStringLiteral("BackDir.ini")));
}

void TFSelectBack::btnOKClick()
{
    const QString folder = Edit1->text().trimmed();
    // The folder may have been removed or its drive detached since it was stored, so it is checked
    // at the last moment. A path that names a plain file fails as well, and the dialog stays open.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        if (m_setBackFlag)
            m_setBackFlag(1, folder);
        accept();
        return;
    }
    MessageBox::warning(this, QStringLiteral("默认的备份路径不存在：") + folder + QStringLiteral("\r\n") + QStringLiteral("请重新设置。"));
}

void TFSelectBack::btnAdvancedClick()
{
    TFAutoBackup dialog(this);
    dialog.exec();
}
