#pragma once
// Left clicks on labels that act like buttons (the quick lists under the customer grids): the
// filter installed on each label tells which one was clicked.
#include <QColor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QObject>
#include <functional>

class LabelClicks : public QObject {
public:
    LabelClicks(QObject* parent, std::function<void(QObject*)> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onClick(watched);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> m_onClick;
};

// A label in the colour of the rows it lists, with the hand cursor of a link.
inline QLabel* clickableLabel(const char* name, const QString& text, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The green labels around the not-contacted days box of the customer grids' windows.
inline QColor notContactedColour() { return QColor(0x00, 0x80, 0x00); }
