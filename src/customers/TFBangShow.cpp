/*
 * Shows a short message in a small window that does not take the focus. The constructor prepares
 * the label and a single-shot timer, and SetTitle fills in the text and starts the countdown.
 * Timeout and click both end in close(), which deletes the object, so a caller must not keep using
 * a plain pointer to it.
 */
#include "customers/TFBangShow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

TFBangShow::TFBangShow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FBangShow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setStyleSheet(QStringLiteral("background: #ffffe1; color: #000080; border: 1px solid #808080; padding: 6px;"));
    QFont big = lblTitle->font();
    big.setPointSize(12);
    lblTitle->setFont(big);
    // The label fills the whole window and receives the clicks, so they are caught there.
    lblTitle->installEventFilter(this);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(lblTitle);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

void TFBangShow::SetTitle(const QString& ATitle, int ADealyMSec)
{
    lblTitle->setText(QLatin1Char(' ') + ATitle + QLatin1Char(' '));
    lblTitle->adjustSize();
    resize(lblTitle->sizeHint());
    // Starting a running timer restarts it, so a new title gets its full time.
    m_timer->start(ADealyMSec);
}

QString TFBangShow::title() const { return lblTitle->text(); }

bool TFBangShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblTitle && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
