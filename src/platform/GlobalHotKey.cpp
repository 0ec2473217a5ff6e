/*
 * The factory picks the X11 implementation when X11 is present and otherwise one that refuses
 * every call, so callers get an object either way and can ask available().
 */
#include "platform/GlobalHotKey.h"

#include "platform/X11HotKey.h"

namespace {
class UnavailableHotKey : public GlobalHotKey {
public:
    using GlobalHotKey::GlobalHotKey;
    bool available() const override { return false; }
    bool registerKey(int, Qt::Key, Qt::KeyboardModifiers) override { return false; }
    bool unregisterKey(int) override { return false; }
};
} // namespace

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(QObject* parent)
{
    if (X11HotKey::x11Present())
        return std::make_unique<X11HotKey>(parent);
    return std::make_unique<UnavailableHotKey>(parent);
}
