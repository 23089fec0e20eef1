#pragma once
// A collider made from a mesh: a convex hull of its vertices (usable by dynamic bodies), or the
// exact triangles (static or kinematic only).
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace tether {

class MeshCollider : public Collider {
    TETHER_TYPE(MeshCollider, Collider)

public:
    // Vertices in local space; `indices` holds three per triangle (ignored for a convex hull).
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& GetVertices() const { return _vertices; }
    const std::vector<std::uint32_t>& GetIndices() const { return _indices; }

    bool IsConvex() const { return _convex; }
    void SetConvex(bool convex);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    bool CanBeDynamic() const override { return _convex; }

private:
    std::vector<Vector3> _vertices;
    std::vector<std::uint32_t> _indices;
    bool _convex = false;
};

}  // namespace tether
