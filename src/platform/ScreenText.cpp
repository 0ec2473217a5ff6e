/*
 * Reads the text picked on the desktop through Qt's clipboard, behind a source that can be
 * replaced: current() hands out the installed object, or one shared desktop object while none is
 * installed.
 */
#include "platform/ScreenText.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
std::unique_ptr<ScreenText>& installed()
{
    static std::unique_ptr<ScreenText> source;
    return source;
}
} // namespace

ScreenText& ScreenText::current()
{
    static ScreenText desktop;
    return installed() ? *installed() : desktop;
}

void ScreenText::install(std::unique_ptr<ScreenText> source) { installed() = std::move(source); }

QString ScreenText::pickedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    if (clipboard->supportsSelection()) {
        const QString selected = clipboard->text(QClipboard::Selection);
        // trimmed() only decides here; the text goes back with its blanks.
        if (!selected.trimmed().isEmpty())
            return selected;
    }
    return clipboard->text(QClipboard::Clipboard);
}
