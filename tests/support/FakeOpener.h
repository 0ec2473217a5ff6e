#pragma once
// The desktop's opener (xdg-open) as the test wants it: while one of these lives, PATH holds only
// a folder with an xdg-open of its own that notes its argument and ends with the given code
// (3: it found no program, as where no browser is installed), or no xdg-open at all.
#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class FakeOpener {
public:
    static constexpr int None = -1;
    explicit FakeOpener(int exitCode);
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QStringList arguments() const;   // one per call, in order

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

} // namespace testsupport
