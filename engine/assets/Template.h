#pragma once
// An authored object tree that Instantiate copies into a scene, as often as needed:
//     {"type": "Template", "guid": "...", "object": {"name": "Saw", "components": [...], ...}}
// The "object" is in the scene-file format (docs/content.md); it is kept as JSON and read
// afresh for every instance, so each copy gets its own objects and references.
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace tether {

class Template final : public Asset {
    TETHER_TYPE(Template, Asset)

public:
    Template() = default;
    // The root object of the tree, as authored.
    const nlohmann::json& GetObject() const { return _object; }
    void SetObject(nlohmann::json object) { _object = std::move(object); }

private:
    nlohmann::json _object;
};

}  // namespace tether
