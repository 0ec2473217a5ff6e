/*
 * A progress window driven by the code that does the work: the caller shows it with showOver,
 * moves the bar and takes the window away itself. The button, Esc and a close request do no more
 * than set gisCancel, so a caller that allows cancelling must look at that flag between its steps.
 */
#include "sms/TfrmShowProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmShowProgress::TfrmShowProgress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowProgress"));
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::WaitCursor);

    STtitle = new QLabel(QStringLiteral("正在检查短消息，请稍候..."), this);
    STtitle->setObjectName(QStringLiteral("STtitle"));
    STtitle->setMinimumWidth(380);
    STtitle->setWordWrap(true);
    STprompt = new QLabel(this);
    STprompt->setObjectName(QStringLiteral("STprompt"));
    PB_status = new QProgressBar(this);
    PB_status->setObjectName(QStringLiteral("PB_status"));
    PB_status->setRange(0, 100);
    PB_status->setValue(0);
    Bcancel = new QPushButton(QStringLiteral("取消"), this);
    Bcancel->setObjectName(QStringLiteral("Bcancel"));
    // Cancelling is off until the caller turns it on with enableCancel(true).
    Bcancel->setEnabled(false);
    Bcancel->setAutoDefault(false);
    // The button stays a pointer over the hourglass of the window: it is the one thing to click.
    Bcancel->setCursor(Qt::ArrowCursor);
    connect(Bcancel, &QPushButton::clicked, this, &TfrmShowProgress::BcancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bcancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(STtitle);
    layout->addWidget(STprompt);
    layout->addWidget(PB_status);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint: it follows a longer title, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmShowProgress::setTitle(const QString& text) { STtitle->setText(text); }
QString TfrmShowProgress::title() const { return STtitle->text(); }
void TfrmShowProgress::setPrompt(const QString& text) { STprompt->setText(text); }
// A negative maximum becomes 0; with a range of 0 to 0 QProgressBar shows a busy indicator instead
// of a share.
void TfrmShowProgress::setMaximum(int maximum) { PB_status->setRange(0, qMax(0, maximum)); }
// QProgressBar ignores a value above its range, which would leave the bar where it was. With a
// maximum of 40, position 45 therefore becomes 40.
void TfrmShowProgress::setPosition(int position) { PB_status->setValue(qMin(position, PB_status->maximum())); }
int TfrmShowProgress::position() const { return PB_status->value(); }
void TfrmShowProgress::enableCancel(bool on) { Bcancel->setEnabled(on); }

void TfrmShowProgress::showOver()
{
    // The size must be settled before the move, which centres by it: an owner centred at (500,
    // 400) and a window of 400 by 100 give (301, 351).
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    // Lets the window paint at once, since the caller may go on working without returning to the
    // event loop.
    QApplication::processEvents();
}

void TfrmShowProgress::BcancelClick() { gisCancel = true; }

// QDialog itself would close on Esc and press the default button on Enter, so neither key is
// passed on.
void TfrmShowProgress::keyPressEvent(QKeyEvent* event)
{
    // Esc means the cancel button, and only while it may be pressed; Enter does nothing.
    if (event->key() == Qt::Key_Escape) {
        if (Bcancel->isEnabled())
            BcancelClick();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmShowProgress::closeEvent(QCloseEvent* event)
{
    // Only the caller closes it; a close from the window system counts as cancel.
    if (Bcancel->isEnabled())
        BcancelClick();
    // Ignoring the event keeps the window open until the caller has noticed gisCancel and ended
    // its work.
    event->ignore();
}
