#pragma once
// The text the user picked in another program for the screen-pick dial: the X11 primary
// selection (what is highlighted now, nothing copied), else the clipboard's text. Neither is
// written or cleared, and no keys or clicks are sent to the other program. Where the desktop has
// no selection (Windows, offscreen) only the clipboard answers. Tests install a source of their own.
#include <QString>
#include <memory>

class ScreenText {
public:
    virtual ~ScreenText() = default;

    // The installed source, or the desktop's.
    static ScreenText& current();
    // Replaces the installed source (null: back to the desktop's).
    static void install(std::unique_ptr<ScreenText> source);

    // The selection when it holds more than blanks, else the clipboard's text; empty when
    // neither holds text.
    virtual QString pickedText();
};
