#pragma once
// A small authored mesh for rope ends (knots, windings): a sphere drawn as a static rope mesh.
#include <nlohmann/json.hpp>

#include "engine/assets/Template.h"

namespace tether::test {

inline void AuthorKnot(Template& knot, const char* name) {
    knot.SetObject(nlohmann::json{
        {"name", name},
        {"components",
         {{{"type", "MeshRenderer"}, {"id", "renderer"}, {"mesh", "models/meshes/Sphere.json"}},
          {{"type", "StaticRopeMesh"}, {"renderer", {{"ref", "renderer"}}}}}}});
}

}  // namespace tether::test
