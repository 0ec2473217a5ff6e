#pragma once
// Commands open their forms through here: each subsystem registers the forms it provides under a
// name (the form's class name, or the name of an action such as "backup"), and the main window,
// its tray menu, its hot keys and its counters run them by name.
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

class CommandRegistry {
public:
    using Handler = std::function<void(QWidget* parent, const QVariantMap& args)>;

    static void add(const QString& name, Handler handler);
    static void remove(const QString& name);
    static bool has(const QString& name);
    // Runs the command; a command that is not installed says so and answers false.
    static bool run(const QString& name, QWidget* parent, const QVariantMap& args = {});
    static QString notInstalledText(const QString& caption);
};
