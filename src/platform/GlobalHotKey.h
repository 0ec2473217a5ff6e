#pragma once
// System-wide hot keys. Under X11 the keys are grabbed on the root window (with the NumLock and
// CapsLock variants, so the locks do not swallow them); elsewhere (Wayland, offscreen) every
// registration fails, as a refused Windows call would, and the menus stay the way to the commands.
#include <QObject>
#include <memory>

class GlobalHotKey : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<GlobalHotKey> create(QObject* parent = nullptr);
    virtual bool available() const = 0;
    virtual bool registerKey(int id, Qt::Key key, Qt::KeyboardModifiers mods) = 0;
    virtual bool unregisterKey(int id) = 0;

signals:
    void activated(int id);

protected:
    using QObject::QObject;
};
