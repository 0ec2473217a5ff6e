/*
 * Keeps global hot keys as X key grabs, one table entry for each registered id, and watches the
 * application's native events for their presses.
 */
#pragma once
// The X11 implementation of GlobalHotKey.
#include "platform/GlobalHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QVector>

struct xcb_connection_t;
struct _XDisplay;

class X11HotKey : public GlobalHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11HotKey(QObject* parent = nullptr);
    ~X11HotKey() override;

    static bool x11Present();
    bool available() const override { return m_connection != nullptr; }
    bool registerKey(int id, Qt::Key key, Qt::KeyboardModifiers mods) override;
    bool unregisterKey(int id) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // One key as X knows it; the modifiers are X masks without CapsLock and NumLock, which grab
    // adds itself.
    struct Grab {
        quint8 keycode = 0;
        quint16 modifiers = 0;
    };
    bool grab(const Grab& g);
    void ungrab(const Grab& g);

    // Borrowed from Qt and not closed here; null when X11 is not available.
    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    // Keyed by the caller's id, which activated reports.
    QHash<int, Grab> m_grabs;
};
