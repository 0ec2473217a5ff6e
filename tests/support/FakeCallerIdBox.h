#pragma once
// The test side of the caller-id box library that tests build in place of the maker's
// (tests/phonelink/mcline): loaded from the copy in the program folder, which is the library the
// program loads, it sets the box type, raises reports from the library's own thread and reads
// back what the program sent.
#include <QLibrary>
#include <QString>
#include <QTest>

namespace testsupport {

struct FakeCallerIdBox {
    explicit FakeCallerIdBox(const QString& file) : library(file)
    {
        QVERIFY(library.load());
        raise = reinterpret_cast<void (*)(const char*, int)>(library.resolve("FakeMcLineRaise"));
        setType = reinterpret_cast<void (*)(int)>(library.resolve("FakeMcLineSetType"));
        lastCommand = reinterpret_cast<int (*)(char16_t*, int)>(library.resolve("FakeMcLineLastCommand"));
        freeCalls = reinterpret_cast<int (*)()>(library.resolve("FakeMcLineFreeCalls"));
        elsewhere = reinterpret_cast<int (*)()>(library.resolve("FakeMcLineCalledBackElsewhere"));
        QVERIFY(raise && setType && lastCommand && freeCalls && elsewhere);
    }
    QString command() const
    {
        char16_t buffer[256];
        const int n = lastCommand(buffer, 256);
        return QString::fromUtf16(buffer, n);
    }
    QLibrary library;
    void (*raise)(const char*, int) = nullptr;
    void (*setType)(int) = nullptr;
    int (*lastCommand)(char16_t*, int) = nullptr;
    int (*freeCalls)() = nullptr;
    int (*elsewhere)() = nullptr;
};

} // namespace testsupport
