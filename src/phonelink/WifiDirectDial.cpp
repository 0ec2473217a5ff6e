#include "phonelink/WifiDirectDial.h"

namespace {
WifiDirectDial* g_link = nullptr;
}

WifiDirectDial* WifiDirectDial::current() { return g_link; }
void WifiDirectDial::install(WifiDirectDial* link) { g_link = link; }
