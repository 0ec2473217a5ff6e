/*
 * Runs a pick-one dialog with two ways out: a click on a radio button, or the end of a count-down.
 * setItems() gives the buttons their list index as group id, the click handler copies that id to
 * m_chosen, and both ways end in accept(), so a caller tells them apart by itemIndex(). The items
 * have to be set before the window is shown, because showEvent() sizes it by their number and
 * starts the timer.
 */
#include "telephony/TFSelectMoveNode.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kItemHeight = 40;
}

TFSelectMoveNode::TFSelectMoveNode(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FSelectMoveNode"));
    setWindowTitle(QStringLiteral("请选择要转移到的目录"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    RadioGroup1 = new QGroupBox(QStringLiteral("请选择（点击选中后自动关闭窗口）"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    new QVBoxLayout(RadioGroup1);
    m_items = new QButtonGroup(this);
    lbldelay = new QLabel(this);
    lbldelay->setObjectName(QStringLiteral("lbldelay"));
    QFont big = lbldelay->font();
    big.setBold(true);
    lbldelay->setFont(big);
    lbldelay->setStyleSheet(QStringLiteral("color: red"));
    TmrClose = new QTimer(this);
    TmrClose->setObjectName(QStringLiteral("TmrClose"));
    TmrClose->setInterval(1000);
    connect(TmrClose, &QTimer::timeout, this, &TFSelectMoveNode::TmrCloseTimer);
    connect(m_items, &QButtonGroup::idClicked, this, [this](int id) {
        m_chosen = id;
        // Stopped before closing, so that no later tick calls accept() a second time.
        TmrClose->stop();
        accept();
    });

    auto* countDown = new QHBoxLayout;
    countDown->addWidget(new QLabel(QStringLiteral("倒计时"), this));
    countDown->addWidget(lbldelay);
    countDown->addWidget(new QLabel(QStringLiteral("秒后自动关闭窗口，并默认选中第一个"), this));
    countDown->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(countDown);
    SetDelay(m_delay);
}

void TFSelectMoveNode::setItems(const QStringList& names)
{
    // buttons() returns a copy of the list, so removing buttons from the group inside the loop
    // does not disturb it.
    for (QAbstractButton* b : m_items->buttons()) {
        m_items->removeButton(b);
        delete b;
    }
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QRadioButton(names.at(i), RadioGroup1);
        item->setObjectName(QStringLiteral("item%1").arg(i));
        item->setMinimumHeight(kItemHeight - 8);
        RadioGroup1->layout()->addWidget(item);
        m_items->addButton(item, i);
    }
}

void TFSelectMoveNode::SetDelay(int ASec)
{
    m_delay = ASec;
    lbldelay->setText(QString::number(m_delay));
}

void TFSelectMoveNode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; the choice made and the size stay as they are.
    if (event->spontaneous())
        return;
    m_chosen = -1;
    // Room for every item, however many there are.
    RadioGroup1->setMinimumHeight(kItemHeight * int(m_items->buttons().size()) + 20);
    // With 5 items the group is at least 40 * 5 + 20 = 220 high and the window 280.
    resize(qMax(width(), 360), RadioGroup1->minimumHeight() + 60);
    TmrClose->start();
}

void TFSelectMoveNode::TmrCloseTimer()
{
    --m_delay;
    // From 6 the ticks show 5, 4, 3, 2, 1 and 0; the next one makes it -1 and closes, leaving
    // m_chosen at -1.
    if (m_delay < 0) {
        TmrClose->stop();
        accept();
        return;
    }
    lbldelay->setText(QString::number(m_delay));
}
