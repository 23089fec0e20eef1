#pragma once
// What a colour scheme writes into one material: an ordered list of property overrides of any
// kind. Copying makes new entries of the same kinds with the same names and values.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/TypeInfo.h"
#include "game/services/PropertyOverride.h"

namespace tether {

class Material;

struct MaterialOverride {
    TETHER_VALUE_TYPE(MaterialOverride)

public:
    using Overrides = std::vector<std::unique_ptr<PropertyOverride<>>>;

    MaterialOverride() = default;
    MaterialOverride(Material* material, Overrides overrides);
    MaterialOverride(const MaterialOverride& other);
    MaterialOverride& operator=(const MaterialOverride& other);
    MaterialOverride(MaterialOverride&&) noexcept = default;
    MaterialOverride& operator=(MaterialOverride&&) noexcept = default;

    // Writes every entry into the material, in list order; nothing without a material.
    void Apply() const;
    // Reads every entry's value back from the material; nothing without a material.
    void Load();

    Material* GetMaterial() const { return _material.Get(); }
    const Overrides& GetOverrides() const { return _overrides; }

private:
    Ref<Material> _material;
    Overrides _overrides;
};

}  // namespace tether
