#pragma once
// How long the desktop has had no keyboard or mouse input. Under X11 the screen-saver extension
// answers for the whole display; elsewhere (Wayland, offscreen, an X server without the extension)
// the idle time is not available and nothing can lock by itself.
#include <QtGlobal>
#include <memory>

class IdleTime {
public:
    static std::unique_ptr<IdleTime> create();
    virtual ~IdleTime() = default;

    virtual bool available() const = 0;
    // Whole seconds since the last input, as unsigned 32-bit arithmetic; 0 when not available.
    virtual quint32 idleSeconds() const = 0;
};
