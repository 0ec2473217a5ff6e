/*
 * Remembers the window constructed last and forgets it when that same window is destroyed.
 */
#include "common/ShellWindow.h"

namespace {
ShellWindow* g_current = nullptr;
}

ShellWindow* ShellWindow::current() { return g_current; }

ShellWindow::ShellWindow() { g_current = this; }

ShellWindow::~ShellWindow()
{
    if (g_current == this)
        g_current = nullptr;
}
