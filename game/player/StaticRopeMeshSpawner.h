#pragma once
// Spawning static decoration meshes at rope ends. Each form answers whether a mesh was made; a
// rope whose skin does not allow static meshes gets none. `mesh` is a template whose root
// carries a StaticRopeMesh.
#include "engine/assets/Template.h"
#include "engine/math/Math.h"

namespace tether {

class StaticRopeMesh;
class Transform;
struct ConnectedPoint;

// "Extenstions" is the description's name for these operations: keep its spelling.
namespace Extenstions {

// At `position` and `worldRot` under `parent`, with the rope's skin applied.
bool TrySpawn(const Template& mesh, const ConnectedPoint& point, const Quaternion& worldRot, const Vector3& position,
              Transform* parent, StaticRopeMesh*& instance);
// At the end's attachment point, under its anchor.
bool TrySpawn(const Template& mesh, const ConnectedPoint& point, const Quaternion& worldRot, StaticRopeMesh*& instance);
// At `parent`'s position, turned at random.
bool TrySpawn(const Template& mesh, const ConnectedPoint& point, Transform* parent, StaticRopeMesh*& instance);
// Under the end's anchor, at its position, turned at random.
bool TrySpawn(const Template& mesh, const ConnectedPoint& point, StaticRopeMesh*& instance);

}  // namespace Extenstions
}  // namespace tether
