/*
 * Asks how to export to Excel and keeps the answer for the opener to read through quick and memo.
 * The opener calls setMemoEnabled before showing the dialog if the memo choice is to be available.
 */
#include "customers/TFExpExcelType.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFExpExcelType::TFExpExcelType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FExpExcelType"));
    setWindowTitle(QStringLiteral("导出Excel"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* box = new QGroupBox(QStringLiteral("请选择导出方式："), this);
    rbQuick = new QRadioButton(QStringLiteral("快速导出"), box);
    rbQuick->setObjectName(QStringLiteral("rbQuick"));
    rbQuick->setChecked(true);
    rbSlow = new QRadioButton(QStringLiteral("慢速导出"), box);
    rbSlow->setObjectName(QStringLiteral("rbSlow"));
    chkMemo = new QCheckBox(QStringLiteral("将销售明细和交流记录导出到备注"), box);
    chkMemo->setObjectName(QStringLiteral("chkMemo"));
    // The box starts disabled, so memo returns false until the opener enables it.
    chkMemo->setEnabled(false);
    auto* choices = new QVBoxLayout(box);
    choices->addWidget(rbQuick);
    choices->addWidget(rbSlow);
    choices->addWidget(chkMemo);

    auto* tip = new QLabel(QStringLiteral("小提示：\r\n1、少部分用户由于office系统问题导致快速导出失败，请选择慢速导出。\r\n"
                                          "2、将销售明细和交流记录导出到备注功能，只适应于慢速导出。"),
                           this);
    tip->setObjectName(QStringLiteral("lblTip"));
    tip->setWordWrap(true);

    BB_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    BB_ok->setObjectName(QStringLiteral("BB_ok"));
    BB_ok->setDefault(true);
    BB_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BB_cancel->setObjectName(QStringLiteral("BB_cancel"));
    BB_cancel->setAutoDefault(false);
    connect(BB_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(BB_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_ok);
    buttons->addWidget(BB_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(tip);
    layout->addLayout(buttons);
    setFixedWidth(420);
    // The height is fixed last, as sizeHint covers only what the layout already holds.
    setFixedHeight(sizeHint().height());
}

void TFExpExcelType::setMemoEnabled(bool enabled) { chkMemo->setEnabled(enabled); }
// The two radio buttons share one parent and exclude each other, so false means the slow export.
bool TFExpExcelType::quick() const { return rbQuick->isChecked(); }
// Disabling the box does not untick it, hence both tests. The radio buttons are not consulted:
// quick and memo can both be true, and the opener has to decide what that means.
bool TFExpExcelType::memo() const { return chkMemo->isEnabled() && chkMemo->isChecked(); }
