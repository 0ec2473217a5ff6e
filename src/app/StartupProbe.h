#pragma once
// Start-up as the tests of the real program watch it. MOCHEL_STARTUP_PAUSE names a point of the
// start (AppStartup::points()): the program says "paused POINT" on its standard output there and
// keeps running events until a quit request arrives. MOCHEL_STARTUP_LOGIN=ok presses 确定 in the
// log-in dialog as soon as it shows, with what the dialog holds (the password is checked as ever).
// Without these variables nothing is installed.
class StartupProbe {
public:
    static void installFromEnvironment();
};
