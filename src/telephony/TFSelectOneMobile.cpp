/*
 * Lists the phone names it is given and lets the user accept one. The OK button and a double click
 * both run BB_okClick(), which closes the window with accept() when chosen() returns a text and
 * otherwise warns and stays open.
 */
#include "telephony/TFSelectOneMobile.h"

#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFSelectOneMobile::TFSelectOneMobile(const QStringList& phones, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSelectOneMobile"));
    setWindowTitle(QStringLiteral("请选择手机"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lstMobile = new QListWidget(this);
    lstMobile->setObjectName(QStringLiteral("lstMobile"));
    lstMobile->addItems(phones);
    lstMobile->setCurrentRow(-1);
    BB_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    BB_ok->setObjectName(QStringLiteral("BB_ok"));
    BB_ok->setDefault(true);
    BB_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BB_close->setObjectName(QStringLiteral("BB_close"));
    BB_close->setAutoDefault(false);
    connect(BB_ok, &QPushButton::clicked, this, &TFSelectOneMobile::BB_okClick);
    connect(BB_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstMobile, &QListWidget::itemDoubleClicked, this, &TFSelectOneMobile::BB_okClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BB_ok);
    buttons->addWidget(BB_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择要上传到的手机："), this));
    layout->addWidget(lstMobile);
    layout->addLayout(buttons);
    resize(300, 260);
}

QString TFSelectOneMobile::chosen() const
{
    // The current item alone is no choice: a Qt list can make an item current, for instance on
    // gaining the focus, without selecting it. Both conditions must hold, else the result is an
    // empty string.
    const QListWidgetItem* item = lstMobile->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TFSelectOneMobile::BB_okClick()
{
    // An entry with an empty text counts as no choice too, since the test is on the text.
    if (chosen().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("请选择手机。"));
        lstMobile->setFocus();
        return;
    }
    accept();
}
