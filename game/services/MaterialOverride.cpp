/*
 * Holds a material with a list of owned, polymorphic property entries, and moves values between
 * the two in either direction. Apply writes the entries to the material, Load refreshes the
 * entries from it, and copying clones each entry through its own Copy.
 */
#include "game/services/MaterialOverride.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/Material.h"

namespace tether {

TETHER_REGISTER(MaterialOverride) {
    type.Field("material", &MaterialOverride::_material).Field("overrides", &MaterialOverride::_overrides);
}

MaterialOverride::MaterialOverride(Material* material, Overrides overrides)
    : _material(material), _overrides(std::move(overrides)) {}

MaterialOverride::MaterialOverride(const MaterialOverride& other) : _material(other._material) {
    _overrides.reserve(other._overrides.size());
    // Empty entries are copied as null, so positions in the copy match the source.
    for (const auto& entry : other._overrides) _overrides.push_back(entry ? entry->Copy() : nullptr);
}

MaterialOverride& MaterialOverride::operator=(const MaterialOverride& other) {
    // The copy is built first and then moved in, so an exception while cloning leaves this object
    // unchanged.
    if (this != &other) *this = MaterialOverride(other);
    return *this;
}

void MaterialOverride::Apply() const {
    Material* material = _material.Get();
    if (!material) return;
    for (const auto& entry : _overrides)
        if (entry) entry->ApplyValueToMaterial(*material);
}

void MaterialOverride::Load() {
    const Material* material = _material.Get();
    if (!material) return;
    for (const auto& entry : _overrides)
        if (entry) entry->LoadValueFromMaterial(*material);
}

}  // namespace tether
