#pragma once
// Whether this computer has a network at all. Asked of the system's network information; where
// no backend answers (none installed, no network manager running), the network counts as there
// and a request finds out. Tests set the answer.
#include <optional>

class NetworkPresence {
public:
    static bool present();
    static void setOverride(std::optional<bool> answer);
};
