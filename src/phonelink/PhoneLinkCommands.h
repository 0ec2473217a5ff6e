#pragma once
// The forms of the phone link that other subsystems open by name.
class PhoneLinkCommands {
public:
    static void registerAll();
};
