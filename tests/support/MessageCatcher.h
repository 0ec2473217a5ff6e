#pragma once
// A window or object that keeps the window messages posted to it, in order: the tests give it
// the class name a sender looks for (class TFDialUp : public MessageCatcher<QWidget>).
#include "platform/WindowMessage.h"

#include <QList>

namespace testsupport {

template <class Base>
class MessageCatcher : public Base {
public:
    using Base::Base;
    QList<int> messages;

protected:
    bool event(QEvent* e) override
    {
        if (const int m = WindowMessage::messageOf(e)) {
            messages.append(m);
            return true;
        }
        return Base::event(e);
    }
};

} // namespace testsupport
