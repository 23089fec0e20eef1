#pragma once
// A rope as the agents it lands on see it. The pooled rope of the player's gun implements it;
// agents below the rope (bones and their characters) know it only through this role.
namespace tether {

class Component;
class Template;
struct ConnectedPoint;

class IRope {
public:
    // Both ends were chosen by the player (the second shot), so the rope pulls.
    virtual bool IsFiniteConnection() const = 0;
    // Spawns a decoration mesh from `mesh` (a template whose root carries a rope-end mesh) under
    // the end's anchor at its attachment point, turned at random, in the rope's skin. Null when
    // the skin spawns no static meshes or the template carries no rope-end mesh.
    virtual Component* SpawnEndMesh(const Template& mesh, const ConnectedPoint& point) = 0;

protected:
    ~IRope() = default;
};

}  // namespace tether
