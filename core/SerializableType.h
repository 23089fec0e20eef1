#pragma once
// A persistent reference to a registered type by name, resolved through the type registry on
// first use and cached.
#include <string>

#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class SerializableType {
    TETHER_VALUE_TYPE(SerializableType)

public:
    SerializableType() = default;
    explicit SerializableType(const TypeInfo& type);
    SerializableType(std::string typeName, std::string moduleName);

    // The registered type, or null when the name does not resolve.
    const TypeInfo* Get() const;
    operator const TypeInfo*() const { return Get(); }

    const std::string& TypeString() const { return _type; }
    const std::string& AssemblyString() const { return _assembly; }

    // Points the reference at another type.
    void Set(const TypeInfo& type);
    // Called before the reference is stored: the next Get resolves afresh.
    void MarkDirty() { _isDirty = true; }

    std::string ToString() const;

    // Ready-made references to the engine's base types.
    static const SerializableType& ComponentType();
    static const SerializableType& AssetType();
    static const SerializableType& ObjectType();

    // The one code module every registered type lives in.
    static constexpr const char* kModuleName = "tether";

private:
    std::string _type;
    std::string _assembly;
    mutable const TypeInfo* _cachedType = nullptr;
    mutable bool _isDirty = true;
};

// Authored as {"type": full type name, "assembly": module name}; reading marks the reference dirty
// so that the next Get resolves the new name.
template <>
struct Serializer<SerializableType> {
    static void Read(const nlohmann::json& in, SerializableType& v, SerializeContext& ctx);
    static void Write(nlohmann::json& out, const SerializableType& v, SerializeContext& ctx);
};

}  // namespace tether
