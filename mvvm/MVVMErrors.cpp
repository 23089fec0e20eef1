/*
 * Turns objects and C++ types into text for messages; registered types use their registry name,
 * others fall back to the demangled one.
 */
#include "mvvm/MVVMErrors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Object.h"

namespace tether::mvvm {

std::string Describe(const Object* object) {
    if (!object) return "null";
    return object->GetName() + " (" + object->GetType().Name() + ")";
}

std::string TypeName(std::type_index type) {
    if (type == typeid(void)) return "void";
    if (type == typeid(std::string)) return "string";
    if (const TypeInfo* info = TypeRegistry::Find(type)) return info->Name();
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter; on failure the raw name is
    // returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace tether::mvvm
