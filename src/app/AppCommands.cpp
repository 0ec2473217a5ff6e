/*
 * Fills the command registry with lambdas keyed by name, so that a caller can run an action with
 * just a string, a parent widget and a map of arguments. The general entries come first, then
 * registerCare adds those for backup, restore and the idle lock, and the subsystems add their own.
 * The lambdas here look up FMainFrm and FSmsState when they run, not when they are registered, so
 * registration can come before those windows exist.
 */
#include "app/AppCommands.h"

#include "common/CommandRegistry.h"
#include "common/Rights.h"
#include "app/DatabaseBackup.h"
#include "app/IdleLock.h"
#include "app/MakerInfo.h"
#include "app/TFChangePass.h"
#include "app/TFCheckVer.h"
#include "app/TFMainFrm.h"
#include "app/TFManUserRight.h"
#include "calendar/CalendarCommands.h"
#include "customers/CustomerCommands.h"
#include "phonelink/PhoneLinkCommands.h"
#include "phonelink/TFSmsState.h"
#include "sms/SmsCommands.h"
#include "telephony/TelephonyCommands.h"

#include <QPointer>
#include <QTimer>

void AppCommands::registerAll()
{
    CommandRegistry::add(QStringLiteral("TFManUserRight"), [](QWidget* parent, const QVariantMap&) {
        // The right is tested before the dialog is built, so a refusal leaves nothing behind.
        if (!Rights::require(QStringLiteral("L11"), parent))
            return;
        QPointer<TFManUserRight> dialog = new TFManUserRight(parent);
        dialog->exec();
    });
    CommandRegistry::add(QStringLiteral("TFChangePass"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFChangePass> dialog = new TFChangePass(parent);
        dialog->exec();
    });
    CommandRegistry::add(QStringLiteral("TFCheckVer"), [](QWidget* parent, const QVariantMap&) {
        QPointer<TFCheckVer> dialog = new TFCheckVer(parent);
        dialog->exec();
        // The QPointer turns null if the parent is destroyed while exec() runs; deleting null does
        // nothing, so the dialog is not freed twice.
        delete dialog;
    });
    // The maker's help pages, for the windows of every subsystem ("page": the page's file name).
    CommandRegistry::add(QStringLiteral("MakerPage"), [](QWidget* parent, const QVariantMap& args) {
        MakerInfo::openPage(parent, args.value(QStringLiteral("page")).toString());
    });
    registerCare();
    CustomerCommands::registerAll();
    CalendarCommands::registerAll();
    PhoneLinkCommands::registerAll();
    SmsCommands::registerAll();
    TelephonyCommands::registerAll();
}

void AppCommands::registerCare()
{
    // Backup and restore need right L12, whichever way they are reached.
    CommandRegistry::add(QStringLiteral("backup"), [](QWidget* parent, const QVariantMap&) {
        if (!Rights::require(QStringLiteral("L12"), parent))
            return;
        DatabaseBackup(parent).N_backDBClick();
    });
    CommandRegistry::add(QStringLiteral("restore"), [](QWidget* parent, const QVariantMap&) {
        if (!Rights::require(QStringLiteral("L12"), parent))
            return;
        // Only the result Restored ends the program. The zero timer lets this command return to
        // the event loop first, and with FMainFrm as its context the call is dropped if that
        // window is gone by then.
        if (DatabaseBackup(parent).N_restoreDBClick() == DatabaseBackup::RestoreResult::Restored && FMainFrm)
            QTimer::singleShot(0, FMainFrm, [] { FMainFrm->endApplication(); });
    });
    // After a restore the outbox reads its rows from the database put in place.
    CommandRegistry::add(QStringLiteral("refreshOutbox"), [](QWidget*, const QVariantMap&) {
        if (FSmsState)
            FSmsState->refreshGrid();
    });
    CommandRegistry::add(QStringLiteral("TFLockSetup"), [](QWidget*, const QVariantMap&) {
        if (FMainFrm)
            FMainFrm->idleLock()->N_LockSetupClick();
    });
    CommandRegistry::add(QStringLiteral("lockNow"), [](QWidget*, const QVariantMap&) {
        if (FMainFrm)
            FMainFrm->idleLock()->N_LockMainClick();
    });
    CommandRegistry::add(QStringLiteral("unlock"), [](QWidget*, const QVariantMap&) {
        if (FMainFrm)
            FMainFrm->idleLock()->unlock();
    });
}
