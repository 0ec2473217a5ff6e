#pragma once
// Registers the forms of the application shell with the command registry: users and rights,
// the password change, backup and restore, the idle lock. Each form checks the right that guards it, whoever opens it.
class AppCommands {
public:
    static void registerAll();
    // Backup, restore and the idle lock: "backup", "restore", "refreshOutbox", "TFLockSetup",
    // "lockNow", "unlock".
    static void registerCare();
};
