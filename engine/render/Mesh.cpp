/*
 * Holds a mesh's vertex data, index list and sub-meshes, and builds the primitive shapes. The
 * methods that change the data raise _version, and the cached bounds are recomputed when that
 * number has moved on. Loaded data passes an index check before normals are derived from it.
 * Primitives are gathered in a Builder and then moved into a mesh in one go.
 */
#include "engine/render/Mesh.h"

#include "engine/reflect/Serializer.h"
#include "engine/render/MatrixSerializer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace tether {

TETHER_REGISTER(BoneWeight) {
    type.Field("boneIndex", &BoneWeight::boneIndex);
    type.Field("weight", &BoneWeight::weight);
}
TETHER_REGISTER(BlendShape) {
    type.Field("name", &BlendShape::name);
    type.Field("deltaVertices", &BlendShape::deltaVertices);
    type.Field("deltaNormals", &BlendShape::deltaNormals);
}
TETHER_REGISTER(SubMesh) {
    type.Field("indexStart", &SubMesh::indexStart);
    type.Field("indexCount", &SubMesh::indexCount);
}
TETHER_REGISTER(Mesh) {
    type.Field("vertices", &Mesh::_vertices);
    type.Field("normals", &Mesh::_normals);
    type.Field("uv", &Mesh::_uv);
    type.Field("colors", &Mesh::_colors);
    type.Field("triangles", &Mesh::_triangles);
    type.Field("subMeshes", &Mesh::_subMeshes);
    type.Field("boneWeights", &Mesh::_boneWeights);
    type.Field("bindPoses", &Mesh::_bindPoses);
    type.Field("blendShapes", &Mesh::_blendShapes);
}

void Mesh::OnLoaded() {
    DropIndicesBeyondTheBuffers();
    // Runs after the index check, so normals come only from indices that survived it. A list of
    // normals that does not match the vertices is rebuilt.
    if (_normals.size() != _vertices.size() && !_triangles.empty()) RecalculateNormals();
    ++_version;
}

// Authored indices reach the GPU as they stand: one beyond the vertices, or a sub-mesh beyond the
// index list, would make a draw read outside its buffers.
void Mesh::DropIndicesBeyondTheBuffers() {
    const std::string& file = GetPath();
    if (_triangles.size() % 3 != 0) {
        Log::Error(file + ": triangles: " + std::to_string(_triangles.size()) +
                   " indices do not make whole triangles; the mesh draws nothing");
        _triangles.clear();
    }
    for (std::size_t i = 0; i < _triangles.size(); ++i) {
        if (_triangles[i] < _vertices.size()) continue;
        Log::Error(file + ": triangles[" + std::to_string(i) + "]: index " + std::to_string(_triangles[i]) +
                   " is beyond the " + std::to_string(_vertices.size()) + " vertices; the mesh draws nothing");
        // Emptying the list also ends the loop, so only the first bad index is logged.
        _triangles.clear();
    }
    for (std::size_t i = 0; i < _subMeshes.size(); ++i) {
        SubMesh& sub = _subMeshes[i];
        // Added in 64 bits: in 32 bits a start of 4294967295 and a count of 3 would wrap to 2 and
        // seem to fit.
        const std::uint64_t end = std::uint64_t(sub.indexStart) + sub.indexCount;
        if (end <= _triangles.size() && sub.indexCount % 3 == 0) continue;
        Log::Error(file + ": subMeshes[" + std::to_string(i) + "]: indices " + std::to_string(sub.indexStart) + " to " +
                   std::to_string(end) + " are not whole triangles of the " + std::to_string(_triangles.size()) +
                   " indices; it draws nothing");
        // Replaced by an empty range, not erased, so the sub-meshes after it keep their indices.
        sub = SubMesh{};
    }
}

// A mesh without sub-meshes counts as one covering the whole index list. An index past the end
// gives the last: with 2 sub-meshes, index 5 gives number 1.
SubMesh Mesh::GetSubMesh(std::size_t index) const {
    if (_subMeshes.empty()) return SubMesh{0, std::uint32_t(_triangles.size())};
    return _subMeshes.at(std::min(index, _subMeshes.size() - 1));
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    _vertices = std::move(v);
    ++_version;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    _normals = std::move(n);
    ++_version;
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    _uv = std::move(uv);
    ++_version;
}
void Mesh::SetColors(std::vector<Color> c) {
    _colors = std::move(c);
    ++_version;
}
void Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    _triangles = std::move(indices);
    // The old ranges described the old index list, so SetSubMeshes has to come after SetTriangles.
    _subMeshes.clear();
    ++_version;
}
void Mesh::SetSubMeshes(std::vector<SubMesh> subMeshes) {
    _subMeshes = std::move(subMeshes);
    ++_version;
}

// Sums the face normals at each vertex. The cross product's length is twice the triangle's area,
// so larger faces count for more. Faces blend only where they share an index; vertices that merely
// share a position keep a hard edge.
void Mesh::RecalculateNormals() {
    _normals.assign(_vertices.size(), Vector3(0.0f));
    // Written as i + 2 < size because size - 2 would wrap round for an empty list; an incomplete
    // last triangle is left out.
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        const auto a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
        const Vector3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        _normals[a] += n;
        _normals[b] += n;
        _normals[c] += n;
    }
    for (auto& n : _normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by ones without area, has no direction to
        // normalise and gets up.
        n = len > 1e-12f ? n / len : kVector3Up;
    }
    ++_version;
}

Vector3 Mesh::BoundsMin() const {
    // Called for its side effect: it refreshes both cached corners.
    BoundsMax();
    return _boundsMin;
}

Vector3 Mesh::BoundsMax() const {
    if (_boundsVersion != _version) {
        // Starts from the first vertex, not from zero, so the box of a mesh far from the origin
        // does not stretch to it. An empty mesh gives zero for both corners.
        _boundsMin = _boundsMax = _vertices.empty() ? Vector3(0.0f) : _vertices.front();
        for (const auto& v : _vertices) {
            _boundsMin = glm::min(_boundsMin, v);
            _boundsMax = glm::max(_boundsMax, v);
        }
        _boundsVersion = _version;
    }
    return _boundsMax;
}

// The first of several shapes with the same name wins; -1 means there is none.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < _blendShapes.size(); ++i)
        if (_blendShapes[i].name == name) return int(i);
    return -1;
}

// Deltas pair with vertices by index, so the vertices must be set first and the counts must match.
// Normal deltas may be left out entirely.
bool Mesh::AddBlendShape(BlendShape shape) {
    if (shape.deltaVertices.size() != _vertices.size()) return false;
    if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != _vertices.size()) return false;
    _blendShapes.push_back(std::move(shape));
    ++_version;
    return true;
}

void Mesh::CopyFrom(const Mesh& o) {
    _vertices = o._vertices;
    _normals = o._normals;
    _uv = o._uv;
    _colors = o._colors;
    _triangles = o._triangles;
    _subMeshes = o._subMeshes;
    _boneWeights = o._boneWeights;
    _bindPoses = o._bindPoses;
    _blendShapes = o._blendShapes;
    // Counts this mesh's own version up and does not take over the other's, so whoever watches
    // this mesh sees a change.
    ++_version;
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _colors.clear();
    _triangles.clear();
    _subMeshes.clear();
    _boneWeights.clear();
    _bindPoses.clear();
    _blendShapes.clear();
    ++_version;
}

namespace {

// Collects a shape's buffers. Positions, normals and texture coordinates grow together, so an
// index from Add is valid in all three.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;

    std::uint32_t Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
        v.push_back(p);
        n.push_back(normal);
        uv.push_back(texcoord);
        return std::uint32_t(v.size() - 1);
    }
    // Counter-clockwise seen from the front (the side the normal points to).
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Splits the quad along the diagonal from a to c.
        t.insert(t.end(), {a, b, c, a, c, d});
    }
    void Into(Mesh& m) {
        // Also drops colours, bone weights, bind poses and blend shapes, which the setters below
        // do not touch.
        m.Clear();
        m.SetVertices(std::move(v));
        m.SetNormals(std::move(n));
        m.SetUV(std::move(uv));
        m.SetTriangles(std::move(t));
    }
};

// A unit cube around the origin. Each face has four vertices of its own, 24 in all, so its normal
// stays flat at the edges. The top and bottom faces take a fixed u, since crossing Y with a normal
// along Y gives a zero vector.
void BuildBox(Builder& b) {
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // Two tangents forming a right-handed frame with the face normal.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : glm::normalize(glm::cross(Vector3(0, 1, 0), n));
        const Vector3 w = glm::cross(n, u);
        const Vector3 c = n * 0.5f;
        const auto i0 = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
        const auto i1 = b.Add(c + u * 0.5f - w * 0.5f, n, {1, 0});
        const auto i2 = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
        const auto i3 = b.Add(c - u * 0.5f + w * 0.5f, n, {0, 1});
        b.Quad(i0, i1, i2, i3);
    }
}

// A surface of revolution about Y: profile points (radius, height) from bottom to top.
void BuildRevolved(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& normals, int segments) {
    const auto base = std::uint32_t(b.v.size());
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r) {
        // One vertex more than segments: the last repeats the first position with u = 1, so the
        // texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(s) / float(segments);
            const float ca = std::cos(a), sa = std::sin(a);
            const Vector3 p(profile[r].x * ca, profile[r].y, profile[r].x * sa);
            // The tiny offset keeps normalize from dividing by zero if a profile normal is zero.
            const Vector3 n = glm::normalize(Vector3(normals[r].x * ca, normals[r].y, normals[r].x * sa) + Vector3(1e-9f));
            b.Add(p, n, {float(s) / float(segments), float(r) / float(rings - 1)});
        }
    }
    const int stride = segments + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 32 segments the stride is 33, so ring 1, segment 2 has corners 35 and 36, with
            // 69 and 68 above them.
            const auto i0 = base + std::uint32_t(r * stride + s);
            const auto i1 = i0 + 1;
            const auto i2 = i0 + std::uint32_t(stride) + 1;
            const auto i3 = i0 + std::uint32_t(stride);
            // Outward facing: counter-clockwise seen from outside.
            b.t.insert(b.t.end(), {i0, i2, i1, i0, i3, i2});
        }
}

// Traces a half circle from the south pole to the north pole and revolves it. A halfCylinder of 0
// gives a sphere; above 0 it moves the halves apart into a capsule, 2 high with radius and
// halfCylinder both 0.5.
void BuildSphereLike(Builder& b, float radius, float halfCylinder, int segments, int rings) {
    std::vector<Vector2> profile, normals;
    // Lower hemisphere, then the upper one, split apart by the cylinder's half height.
    for (int r = 0; r <= rings; ++r) {
        const float phi = -std::numbers::pi_v<float> * 0.5f + std::numbers::pi_v<float> * float(r) / float(rings);
        const Vector2 n(std::cos(phi), std::sin(phi));
        const float shift = phi < 0.0f ? -halfCylinder : (phi > 0.0f ? halfCylinder : 0.0f);
        // The equator is written twice, at the bottom and top of the straight wall, so a capsule
        // with 16 rings has 18 profile points where a sphere has 17. An odd ring count has no
        // point on the equator to split.
        if (halfCylinder > 0.0f && r == rings / 2 && rings % 2 == 0) {
            profile.push_back({radius, -halfCylinder});
            normals.push_back({1, 0});
            profile.push_back({radius, halfCylinder});
            normals.push_back({1, 0});
            continue;
        }
        profile.push_back({n.x * radius, n.y * radius + shift});
        normals.push_back(n);
    }
    BuildRevolved(b, profile, normals, segments);
}

// Radius 0.5 and height 2. The caps have rim vertices of their own because their normals point
// along Y while the wall's point outward.
void BuildCylinder(Builder& b, int segments) {
    BuildRevolved(b, {{0.5f, -1.0f}, {0.5f, 1.0f}}, {{1, 0}, {1, 0}}, segments);
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? 1.0f : -1.0f;
        const Vector3 n(0, y, 0);
        const auto centre = b.Add({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(s) / float(segments);
            b.Add({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) {
            // The rim starts right after the centre vertex and has segments + 1 entries, so i + 1
            // is valid for the last segment too.
            const auto i = centre + 1 + std::uint32_t(s);
            // Seen from outside, the two caps run round in opposite directions, so their winding
            // is swapped.
            if (cap) b.t.insert(b.t.end(), {centre, i + 1, i});
            else b.t.insert(b.t.end(), {centre, i, i + 1});
        }
    }
}

// A flat grid facing up, centred on the origin. Ten cells a side need 11 x 11 = 121 vertices,
// since neighbouring cells share theirs.
void BuildPlane(Builder& b, float size, int cells) {
    const auto base = std::uint32_t(b.v.size());
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = float(x) / float(cells), w = float(z) / float(cells);
            b.Add({(u - 0.5f) * size, 0.0f, (w - 0.5f) * size}, {0, 1, 0}, {u, w});
        }
    const auto stride = std::uint32_t(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const auto i0 = base + std::uint32_t(z) * stride + std::uint32_t(x);
            b.t.insert(b.t.end(), {i0, i0 + stride, i0 + stride + 1, i0, i0 + stride + 1, i0 + 1});
        }
}

}  // namespace

void Mesh::BuildPrimitive(PrimitiveType type, Mesh& into) {
    Builder b;
    switch (type) {
        case PrimitiveType::Box: BuildBox(b); break;
        case PrimitiveType::Sphere: BuildSphereLike(b, 0.5f, 0.0f, 32, 16); break;
        case PrimitiveType::Capsule: BuildSphereLike(b, 0.5f, 0.5f, 32, 16); break;
        case PrimitiveType::Cylinder: BuildCylinder(b, 32); break;
        case PrimitiveType::Plane: BuildPlane(b, 10.0f, 10); break;
        case PrimitiveType::Quad: {
            const Vector3 n(0, 0, -1);
            const auto i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
            const auto i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
            const auto i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
            const auto i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
            // This quad faces -Z, so it is wound the other way round from Builder::Quad, which
            // would face it to +Z with these corners.
            b.t.insert(b.t.end(), {i0, i2, i1, i0, i3, i2});
            break;
        }
    }
    b.Into(into);
}

// Returns one shared mesh per type, so changing it changes it for everyone who uses it. The mesh
// is built when its slot holds none, as on the first request.
Mesh& Mesh::Primitive(PrimitiveType type) {
    static Ref<Mesh> cache[6];
    static const char* names[6] = {"Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    // The enum's value indexes both arrays, so a new type needs a larger cache and a name in the
    // matching place.
    Ref<Mesh>& slot = cache[int(type)];
    if (Mesh* m = slot.Get()) return *m;
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(names[int(type)]);
    BuildPrimitive(type, *mesh);
    // Taken before ownership moves to the engine, which leaves the unique_ptr empty.
    Mesh& ref = *mesh;
    Engine::Current().Adopt(std::move(mesh));
    slot = &ref;
    return ref;
}

}  // namespace tether
