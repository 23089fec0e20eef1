#pragma once
// A rope as the agents it lands on see it. The pooled rope of the player's gun implements it;
// agents below the rope (bones, their characters and the level's hazards) know it only through
// this role.
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace tether {

class Component;
class Template;
class Transform;
struct ConnectedPoint;

class IRope {
public:
    // Both ends were chosen by the player (the second shot), so the rope pulls.
    virtual bool IsFiniteConnection() const = 0;
    // Spawns a decoration mesh from `mesh` (a template whose root carries a rope-end mesh) under
    // the end's anchor at its attachment point, turned at random, in the rope's skin. Null when
    // the skin spawns no static meshes or the template carries no rope-end mesh.
    virtual Component* SpawnEndMesh(const Template& mesh, const ConnectedPoint& point) = 0;
    // Instantiates `mesh` under `parent` as it is authored and puts the rope's skin on its
    // rope-end mesh; null, with nothing left behind, when the template carries none.
    virtual Component* SpawnSkinnedMesh(const Template& mesh, Transform& parent) = 0;
    // What a saw winds this rope with: the skin's own winding where the skin overrides the
    // saw's (null when it names none), else `sawMesh`.
    virtual const Template* SawWindingMesh(const Template* sawMesh) const = 0;
    // Where `point`, one of this rope's ends, was shot to, in world space.
    virtual Vector3 AttachedAt(const ConnectedPoint& point) const = 0;
    // Lets both ends go and returns the rope to its pool.
    virtual void DestroyConnectionAndReturnToPool() = 0;
    // The object the rope is, for weak references to it.
    virtual Object& RopeObject() = 0;

protected:
    ~IRope() = default;
};

// A weak reference to a rope that reads as empty once the rope's object is destroyed.
class RopeRef {
public:
    RopeRef() = default;
    RopeRef(std::nullptr_t) {}
    RopeRef(IRope* rope) : _object(rope ? &rope->RopeObject() : nullptr), _rope(rope) {}

    IRope* Get() const { return _object ? _rope : nullptr; }
    bool operator==(const IRope* rope) const { return Get() == rope; }

private:
    Ref<Object> _object;
    IRope* _rope = nullptr;
};

}  // namespace tether
