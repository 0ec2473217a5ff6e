/*
 * Turns the mouse events of two kinds of label into signals that carry the label itself, so one
 * slot can serve many tiles. Each handler lets QLabel do its part first and then emits. myImage1
 * counts a click only after a press it has seen, remembered in m_pressed, while TileLabel goes by
 * the release alone.
 */
#include "app/myImage1.h"

#include <QMouseEvent>

myImage1::myImage1(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// Stands outside any namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initTileResources()
{
    // The pictures are compiled into the static library; a reference keeps them in the program.
    Q_INIT_RESOURCE(tiles);
}

QPixmap myImage1::LoadPngResource(const QString& name)
{
    // The static's initialiser runs once, at the first picture; later calls skip it.
    static const bool ready = (initTileResources(), true);
    (void)ready;
    return QPixmap(QStringLiteral(":/tiles/") + name.toUpper());
}

bool myImage1::loadPicture(const QString& name)
{
    const QPixmap pixmap = LoadPngResource(name);
    m_picture = name.toUpper();
    setPixmap(pixmap);
    // A picture that was not found keeps the label's earlier size instead of shrinking it to
    // nothing, though its name is still recorded.
    if (!pixmap.isNull())
        resize(pixmap.size());
    return !pixmap.isNull();
}

void myImage1::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    Q_EMIT mouseEnter(this);
}

void myImage1::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeave(this);
}

void myImage1::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        Q_EMIT mouseDown(this);
    }
}

void myImage1::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Pressing, dragging off the label and releasing there gives no click.
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_pressed && inside)
        Q_EMIT clicked(this);
    m_pressed = false;
}

TileLabel::TileLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_Hover);
}

void TileLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    Q_EMIT mouseEnter(this);
}

void TileLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    Q_EMIT mouseLeave(this);
}

// Qt sends press, release, double-click, release, so a double click emits clicked, doubleClicked
// and clicked again.
void TileLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(this);
}

void TileLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(this);
}
