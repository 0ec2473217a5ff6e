#pragma once
// Every test class of an area registers itself here; the area's executable runs them all in turn.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

struct RegisteredTest {
    const char* name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<RegisteredTest>& registeredTests();

struct TestRegistrar {
    TestRegistrar(const char* name, std::function<std::unique_ptr<QObject>()> make)
    {
        registeredTests().push_back({name, std::move(make)});
    }
};

} // namespace testsupport

#define MOCHEL_TEST(Class)                                                                       \
    static const testsupport::TestRegistrar mochelRegistrar_##Class(                             \
        #Class, [] { return std::unique_ptr<QObject>(new Class); })
