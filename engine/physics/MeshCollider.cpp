/*
 * Turns vertex and index data into a Bullet shape, either the exact triangles or a convex hull.
 * The setters store the data and mark the shape dirty, and CreateShape builds a new one with the
 * scale baked into the points. The hull also serves when no triangle is valid.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"

#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
// Bullet's triangle shape points at mesh data it does not own; this one owns it.
class TriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base is initialised before the member, so it reads the pointer before ownership moves.
    explicit TriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), _mesh(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> _mesh;
};
}  // namespace

// Indices are not checked here; CreateShape skips bad ones.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    MarkShapeDirty();
}

void MeshCollider::SetConvex(bool convex) {
    if (_convex == convex) return;
    _convex = convex;
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (!_convex) {
        auto mesh = std::make_unique<btTriangleMesh>(true, false);
        const std::size_t count = _vertices.size();
        // Leftover indices are ignored: seven give triangles at 0 and 3, and the last is unused.
        for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
            const std::uint32_t a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
            if (a >= count || b >= count || c >= count) continue;  // a broken index drops its triangle
            mesh->addTriangle(bullet::ToBt(_vertices[a] * scale), bullet::ToBt(_vertices[b] * scale),
                              bullet::ToBt(_vertices[c] * scale));
        }
        if (mesh->getNumTriangles() > 0) return std::make_unique<TriangleMeshShape>(std::move(mesh));
        Log::Warning("MeshCollider has no valid triangles; using the hull of its vertices", this);
    }
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false postpones the bounds update, so recalcLocalAabb must follow the last point.
    for (const Vector3& v : _vertices) hull->addPoint(bullet::ToBt(v * scale), false);
    // A single point at the origin keeps the hull from being empty.
    if (_vertices.empty()) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    return hull;
}

TETHER_REGISTER(MeshCollider) {
    type.Field("convex", &MeshCollider::_convex);
    type.Field("vertices", &MeshCollider::_vertices);
    type.Field("indices", &MeshCollider::_indices);
}

}  // namespace tether
