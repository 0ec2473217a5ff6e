#pragma once
// Registers the customer forms that other windows open by name with the command registry.
class CustomerCommands {
public:
    static void registerAll();
};
