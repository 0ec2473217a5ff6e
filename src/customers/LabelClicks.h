#pragma once
// Left clicks on labels that act like buttons (the quick lists under the customer grids): the
// filter installed on each label tells which one was clicked.
#include <QEvent>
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
