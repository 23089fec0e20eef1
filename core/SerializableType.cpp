/*
 * Resolves a stored type name to its TypeInfo and remembers the answer. Setting or deserializing a
 * reference only stores strings and raises the dirty flag; the registry lookup waits for the next
 * Get. References to the engine's base types are built on first request and shared afterwards.
 */
#include "core/SerializableType.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/reflect/Serializer.h"

namespace tether {

SerializableType::SerializableType(const TypeInfo& type) { Set(type); }

SerializableType::SerializableType(std::string typeName, std::string moduleName)
    : _type(std::move(typeName)), _assembly(std::move(moduleName)) {}

const TypeInfo* SerializableType::Get() const {
    if (_isDirty) {
        // The registry knows types by name only; the module name is kept for stored data.
        _cachedType = _type.empty() ? nullptr : TypeRegistry::Find(_type);
        // Cleared even when the lookup gave null, so an unresolved name is not searched for again
        // until Set or MarkDirty raises the flag.
        _isDirty = false;
    }
    return _cachedType;
}

void SerializableType::Set(const TypeInfo& type) {
    _type = type.Name();
    _assembly = kModuleName;
    _isDirty = true;
}

std::string SerializableType::ToString() const { return "SerializableType asm " + _assembly + " t " + _type; }

const SerializableType& SerializableType::ComponentType() {
    static const SerializableType type(Component::StaticType());
    return type;
}

const SerializableType& SerializableType::AssetType() {
    static const SerializableType type(Asset::StaticType());
    return type;
}

const SerializableType& SerializableType::ObjectType() {
    static const SerializableType type(Object::StaticType());
    return type;
}

void Serializer<SerializableType>::Read(const nlohmann::json& in, SerializableType& v, SerializeContext& ctx) {
    ReadFields(SerializableType::StaticType(), &v, in, ctx);
    // ReadFields fills the strings without going through Set; without this, a reference resolved
    // earlier would keep returning its old type.
    v.MarkDirty();
}

void Serializer<SerializableType>::Write(nlohmann::json& out, const SerializableType& v, SerializeContext& ctx) {
    WriteFields(SerializableType::StaticType(), &v, out, ctx);
}

TETHER_REGISTER(SerializableType) {
    type.Field("type", &SerializableType::_type);
    type.Field("assembly", &SerializableType::_assembly);
}

}  // namespace tether
