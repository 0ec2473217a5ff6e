#include "platform/IdleTime.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {
class UnavailableIdleTime : public IdleTime {
public:
    bool available() const override { return false; }
    quint32 idleSeconds() const override { return 0; }
};

// Asks the X server's screen-saver extension, which counts from the last input of any client
// of the display, as the Windows log-on's last-input tick does.
class X11IdleTime : public IdleTime {
public:
    // One buffer is allocated here and reused by each query; if the allocation fails, the object
    // reports itself unavailable.
    explicit X11IdleTime(Display* display) : m_display(display), m_info(XScreenSaverAllocInfo()) {}
    ~X11IdleTime() override
    {
        if (m_info)
            XFree(m_info);
    }
    bool available() const override { return m_info != nullptr; }
    quint32 idleSeconds() const override
    {
        // A failed query gives 0, the same as input just now.
        if (!m_info || !XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), m_info))
            return 0;
        // The extension counts milliseconds and the division rounds down: 59999 gives 59.
        return quint32(m_info->idle / 1000);
    }

private:
    // Borrowed from Qt's connection, so it is not closed here.
    Display* m_display;
    XScreenSaverInfo* m_info;
};
} // namespace

std::unique_ptr<IdleTime> IdleTime::create()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    int eventBase = 0, errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase))
        return std::make_unique<UnavailableIdleTime>();
    return std::make_unique<X11IdleTime>(display);
}
