#pragma once
// The SMS forms that other subsystems open by name.
class SmsCommands {
public:
    static void registerAll();
};
