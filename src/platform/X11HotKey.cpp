/*
 * Makes keys work system-wide by grabbing them on the X root window over Qt's own connection.
 * registerKey translates the Qt key, grabs it and records it under the caller's id;
 * nativeEventFilter looks up each key press in that table and emits activated with the id. A null
 * m_connection means that there is no X11, and registering is refused.
 */
#include "platform/X11HotKey.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <X11/keysym.h>

namespace {
// The lock modifiers that a grab must not depend on: CapsLock and NumLock (Mod2 on every
// common keyboard map).
const quint16 kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Digits and letters have their Latin-1 codes as keysyms, letters in lower case: Key_A (0x41)
// becomes 0x61. Key_F5 becomes XK_F1 + 4. 0 means a key that cannot be registered.
quint32 keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return QChar(key).toLower().unicode();
    return 0;
}

// Alt is taken as Mod1 and Meta as Mod4. nativeEventFilter compares these same four masks, so a
// modifier added here must be added there.
quint16 modifiersOf(Qt::KeyboardModifiers mods)
{
    quint16 m = 0;
    if (mods & Qt::ShiftModifier)
        m |= XCB_MOD_MASK_SHIFT;
    if (mods & Qt::ControlModifier)
        m |= XCB_MOD_MASK_CONTROL;
    if (mods & Qt::AltModifier)
        m |= XCB_MOD_MASK_1;
    if (mods & Qt::MetaModifier)
        m |= XCB_MOD_MASK_4;
    return m;
}
} // namespace

bool X11HotKey::x11Present()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection();
}

X11HotKey::X11HotKey(QObject* parent) : GlobalHotKey(parent)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    // A connection without a screen has no root window to grab on, so the object counts as
    // unavailable.
    if (!it.rem) {
        m_connection = nullptr;
        return;
    }
    m_root = it.data->root;
    qApp->installNativeEventFilter(this);
}

X11HotKey::~X11HotKey()
{
    if (!m_connection)
        return;
    for (const Grab& g : std::as_const(m_grabs))
        ungrab(g);
    // Qt's connection stays open after this object, so the releases are sent now rather than left
    // in the buffer.
    xcb_flush(m_connection);
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

// A grab matches one exact modifier state, so Ctrl+F5 needs four: alone, with CapsLock, with
// NumLock and with both.
bool X11HotKey::grab(const Grab& g)
{
    bool ok = true;
    QVector<xcb_void_cookie_t> cookies;
    for (quint16 lock : kLockVariants)
        cookies << xcb_grab_key_checked(m_connection, 1, m_root, g.modifiers | lock, g.keycode, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC);
    // Every cookie is checked, even after a failure, so that no error reply is left unread.
    for (const auto& cookie : cookies) {
        // Another client holding the key answers with BadAccess.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            ok = false;
            free(error);
        }
    }
    // All four or none: the variants that did succeed are given back.
    if (!ok)
        ungrab(g);
    return ok;
}

void X11HotKey::ungrab(const Grab& g)
{
    for (quint16 lock : kLockVariants)
        xcb_ungrab_key(m_connection, g.keycode, m_root, g.modifiers | lock);
}

bool X11HotKey::registerKey(int id, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // An id in use must be unregistered before it can take another key.
    if (!m_connection || m_grabs.contains(id))
        return false;
    const quint32 sym = keysymOf(key);
    if (!sym)
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, sym) : nullptr;
    // The list of keycodes ends with 0, so a keysym missing from the keyboard yields 0 and is
    // refused below. The code is copied before the list is freed.
    const Grab g{codes ? codes[0] : quint8(0), modifiersOf(mods)};
    free(codes);
    if (symbols)
        xcb_key_symbols_free(symbols);
    if (!g.keycode || !grab(g))
        return false;
    m_grabs.insert(id, g);
    xcb_flush(m_connection);
    return true;
}

bool X11HotKey::unregisterKey(int id)
{
    if (!m_connection || !m_grabs.contains(id))
        return false;
    ungrab(m_grabs.take(id));
    xcb_flush(m_connection);
    return true;
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client; it is masked off to compare the
    // type.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // The lock bits go here, and the comparison below drops the rest, such as pressed mouse
    // buttons: Ctrl+NumLock matches a grab for Ctrl.
    const quint16 state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it->keycode == press->detail && it->modifiers == (state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL
                                                                       | XCB_MOD_MASK_1 | XCB_MOD_MASK_4))) {
            const int id = it.key();
            // Queued, so that the receiver runs after the filter has returned and may open a
            // dialog; the call is dropped if this object is deleted first.
            QMetaObject::invokeMethod(this, [this, id] { Q_EMIT activated(id); }, Qt::QueuedConnection);
            return true;
        }
    }
    return false;
}
