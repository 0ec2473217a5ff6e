#include "phonelink/CallerIdLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
class NoLibrary : public CallerIdLibrary {
public:
    bool present() const override { return false; }
    int MCLINEInit(McLineTextCallback, McLineTextCallback) override { return 0; }
    void MCLINEFree(int) override {}
    int MCLINEGetType() override { return 0; }
    // Unlike the zeros above, a command reports -1, since nothing was there to take it.
    int MCLINESendCmd(const QString&) override { return -1; }
};

class LoadedLibrary : public CallerIdLibrary {
public:
    // resolve() gives null for a name the library does not export; complete() must therefore be
    // asked before any other call, which would go through a null pointer.
    explicit LoadedLibrary(std::unique_ptr<QLibrary> library) : m_library(std::move(library))
    {
        m_init = reinterpret_cast<McLineInitFn>(m_library->resolve("MCLINEInit"));
        m_free = reinterpret_cast<McLineFreeFn>(m_library->resolve("MCLINEFree"));
        m_getType = reinterpret_cast<McLineGetTypeFn>(m_library->resolve("MCLINEGetType"));
        m_sendCmd = reinterpret_cast<McLineSendCmdFn>(m_library->resolve("MCLINESendCmd"));
    }
    // The library stays loaded until the program ends: its thread may still be winding down
    // after MCLINEFree returned.
    ~LoadedLibrary() override = default;

    bool complete() const { return m_init && m_free && m_getType && m_sendCmd; }
    bool present() const override { return true; }
    int MCLINEInit(McLineTextCallback data, McLineTextCallback log) override { return m_init(data, log); }
    void MCLINEFree(int handle) override { m_free(handle); }
    int MCLINEGetType() override { return m_getType(); }
    int MCLINESendCmd(const QString& command) override
    {
        // The pointer refers to the string's own buffer and holds only while command lives; the
        // length counts UTF-16 units, not bytes.
        return m_sendCmd(reinterpret_cast<const char16_t*>(command.utf16()), int(command.size()));
    }

private:
    // Destroying a QLibrary does not unload the library; that takes an explicit unload().
    std::unique_ptr<QLibrary> m_library;
    McLineInitFn m_init = nullptr;
    McLineFreeFn m_free = nullptr;
    McLineGetTypeFn m_getType = nullptr;
    McLineSendCmdFn m_sendCmd = nullptr;
};
} // namespace

std::unique_ptr<CallerIdLibrary> CallerIdLibrary::load(const QString& folder, QString* error)
{
    const QDir dir(folder);
    QString file;
    for (const QString& name : {QStringLiteral("MCLINEDLL.so"), QStringLiteral("libMCLINEDLL.so")})
        if (QFileInfo(dir.filePath(name)).isFile()) {
            file = dir.filePath(name);
            break;
        }
    // A missing file is no error, so *error stays untouched; it is set only when a file was found
    // but could not be used.
    if (file.isEmpty())
        return std::make_unique<NoLibrary>();
    auto library = std::make_unique<QLibrary>(file);
    if (!library->load()) {
        if (error)
            *error = library->errorString();
        return std::make_unique<NoLibrary>();
    }
    auto loaded = std::make_unique<LoadedLibrary>(std::move(library));
    if (!loaded->complete()) {
        if (error)
            *error = QStringLiteral("MCLINEDLL");
        return std::make_unique<NoLibrary>();
    }
    return loaded;
}
