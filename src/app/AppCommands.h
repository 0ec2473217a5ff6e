#pragma once
// Registers the forms of the application shell with the command registry: users and rights,
// the password change. Each form checks the right that guards it, whoever opens it.
class AppCommands {
public:
    static void registerAll();
};
