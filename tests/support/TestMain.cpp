// Runs every registered test class of the area. Each run gets its own configuration, runtime
// and home folders, so the registry, the autostart entries and the single-instance lock of a
// test never touch the developer's own.
#include "TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace testsupport {
std::vector<RegisteredTest>& registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}
} // namespace testsupport

int main(int argc, char** argv)
{
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 2;
    const QString root = sandbox.path();
    for (const char* sub : {"config", "runtime", "data", "cache"})
        QDir(root).mkpath(sub);
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    app.setApplicationName("mocheltest");

    // "-class Name" picks one class; the remaining arguments go to Qt Test as usual.
    QStringList args = app.arguments();
    QString only;
    const int at = args.indexOf("-class");
    if (at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    int failed = 0;
    for (const auto& test : testsupport::registeredTests()) {
        if (!only.isEmpty() && only != QLatin1String(test.name))
            continue;
        auto object = test.make();
        failed += QTest::qExec(object.get(), args) != 0 ? 1 : 0;
    }
    return failed == 0 ? 0 : 1;
}
