// Authored content names a nested type as "Outer.Inner": every registered nested type of every
// layer must be found under that name.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/reflect/TypeInfo.h"

namespace tether {
namespace {

std::string CppName(const TypeInfo& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.CppType().name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.CppType().name();
    std::free(raw);
    return name.rfind("tether::", 0) == 0 ? name.substr(8) : name;
}

// "Outer.Inner" for a class nested in one of ours; empty for the rest (templates, types of
// detail namespaces and of the tests keep the names they were given).
std::string AuthoredNestedName(std::string cppName) {
    if (cppName.find('<') != std::string::npos || cppName.find("::") == std::string::npos) return {};
    if (cppName.find("_detail::") != std::string::npos || cppName.find("(anonymous namespace)") != std::string::npos ||
        cppName.rfind("test::", 0) == 0)
        return {};
    for (std::size_t at = cppName.find("::"); at != std::string::npos; at = cppName.find("::", at))
        cppName.replace(at, 2, ".");
    return cppName;
}

TEST(RegisteredNames, NestedTypesAreRegisteredAsOuterDotInner) {
    // The hosts that run routines, delayed calls and input sampling keep the registered names
    // content and logs already use.
    const std::set<std::string> hosts{"SceneManager.Engine", "DelayedCall.Engine", "Input.Engine"};
    std::size_t nested = 0;
    for (const TypeInfo* type : TypeRegistry::All()) {
        const std::string authored = AuthoredNestedName(CppName(*type));
        if (authored.empty()) continue;
        ++nested;
        if (hosts.count(type->Name())) continue;
        EXPECT_EQ(type->Name(), authored) << "registered name of " << CppName(*type);
    }
    // The game alone registers several nested types: an empty walk means the registry was not linked.
    EXPECT_GE(nested, 5u);
}

}  // namespace
}  // namespace tether
