/*
 * Builds the timed-backup dialog, fills it from the stored settings and writes them back on OK.
 * The list positions are themselves the stored values, so the order of the entries matters. The
 * two lists follow the state of rbAutoHD through updateLists(). After a successful write the main
 * window, if there is one, reads the settings again before the dialog closes.
 */
#include "app/TFAutoBackup.h"

#include "app/BackupSettings.h"
#include "app/TFMainFrm.h"
#include "data/TDM_ADOConn.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFAutoBackup::TFAutoBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAutoBackup"));
    setWindowTitle(QStringLiteral("定时备份设置"));

    rbNotAuto = new QRadioButton(QStringLiteral("关闭定时备份"), this);
    rbNotAuto->setObjectName(QStringLiteral("rbNotAuto"));
    rbAutoHD = new QRadioButton(QStringLiteral("定时备份到硬盘(建议同步到云盘)"), this);
    rbAutoHD->setObjectName(QStringLiteral("rbAutoHD"));
    auto* at = new QLabel(QStringLiteral("在"), this);
    cbbDay = new QComboBox(this);
    cbbDay->setObjectName(QStringLiteral("cbbDay"));
    // The position is what gets saved: 0 is every day, 1 Monday, up to 7 for Sunday. Reordering
    // the entries would change the meaning of settings already stored.
    cbbDay->addItems({QStringLiteral("每天"), QStringLiteral("每星期一"), QStringLiteral("每星期二"), QStringLiteral("每星期三"),
                      QStringLiteral("每星期四"), QStringLiteral("每星期五"), QStringLiteral("每星期六"), QStringLiteral("每星期日")});
    cbbTime = new QComboBox(this);
    cbbTime->setObjectName(QStringLiteral("cbbTime"));
    // The position equals the hour, so "13:00" is entry 13 and is saved as 13.
    for (int h = 0; h < 24; ++h)
        cbbTime->addItem(QStringLiteral("%1:00").arg(h));

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto* when = new QHBoxLayout;
    when->addSpacing(24);
    when->addWidget(at);
    when->addWidget(cbbDay);
    when->addWidget(cbbTime);
    when->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnClose);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 12);
    outer->addWidget(rbNotAuto);
    outer->addWidget(rbAutoHD);
    outer->addLayout(when);
    outer->addSpacing(10);
    outer->addLayout(buttons);

    // One connection is enough: the two radio buttons share a parent and exclude each other, so
    // choosing rbNotAuto also toggles this one.
    connect(rbAutoHD, &QRadioButton::toggled, this, &TFAutoBackup::updateLists);
    setMinimumWidth(380);
    connect(btnOK, &QPushButton::clicked, this, &TFAutoBackup::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    const BackupSettings::AutoBackup settings = BackupSettings(DM_ADOConn->getApplicationPath()).readAutoBackup();
    (settings.isNeedAutoHD ? rbAutoHD : rbNotAuto)->setChecked(true);
    // A value outside the list, such as 8 or -1 from an edited file, falls back to every day; the
    // hour below falls back to 3:00.
    cbbDay->setCurrentIndex(settings.autoDay >= 0 && settings.autoDay < cbbDay->count() ? settings.autoDay : 0);
    cbbTime->setCurrentIndex(settings.autoTime >= 0 && settings.autoTime < cbbTime->count() ? settings.autoTime : 3);
    // Needed although the signal is connected: when rbNotAuto is checked at the start, rbAutoHD
    // never changes and its signal is not sent.
    updateLists();
}

void TFAutoBackup::updateLists()
{
    // Greyed in the button face while the timed backup is off, in the window colour while on.
    const bool on = rbAutoHD->isChecked();
    for (QComboBox* list : {cbbDay, cbbTime}) {
        list->setEnabled(on);
        QPalette p = list->palette();
        p.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
        list->setPalette(p);
    }
}

void TFAutoBackup::btnOKClick()
{
    const BackupSettings settings(DM_ADOConn->getApplicationPath());
    // After a failed write the dialog stays open with the choices intact, and the main window
    // keeps its present settings.
    if (!settings.writeAutoBackup(rbAutoHD->isChecked(), cbbDay->currentIndex(), cbbTime->currentIndex())) {
        MessageBox::error(this, settings.cannotSaveText(QStringLiteral("Autoback.ini")));
        return;
    }
    if (FMainFrm)
        FMainFrm->readBackIni();
    MessageBox::information(this, QStringLiteral("设置完成！"));
    accept();
}
