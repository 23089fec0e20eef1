#pragma once
// Triangle meshes: vertex streams, sub-meshes, bone weights with bind poses and blend shapes.
//
// Meshes are shared: renderers, deformers and skinned renderers read them and write their
// results into meshes of their own. Every change bumps Version() so the GPU copy is rebuilt
// only when the data moved.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace tether {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

// Up to four bones per vertex; weights sum to 1.
struct BoneWeight {
    TETHER_VALUE_TYPE(BoneWeight)
    std::array<int, 4> boneIndex{0, 0, 0, 0};
    std::array<float, 4> weight{1.0f, 0.0f, 0.0f, 0.0f};
};

// Offsets added to the base vertices at full weight (100).
struct BlendShape {
    TETHER_VALUE_TYPE(BlendShape)
    std::string name;
    std::vector<Vector3> deltaVertices;
    std::vector<Vector3> deltaNormals;  // empty: normals are left alone
};

// A range of the index list drawn with one material.
struct SubMesh {
    TETHER_VALUE_TYPE(SubMesh)
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

class Mesh : public Asset {
    TETHER_TYPE(Mesh, Asset)

public:
    Mesh() = default;

    // A shared primitive of unit size, centred at the origin: a 1 m box, a sphere of 1 m
    // diameter, a capsule and a cylinder 2 m tall and 1 m wide (along Y), a 10 m plane in XZ
    // facing +Y and a 1 m quad in XY facing -Z. Made once per engine and owned by it.
    static Mesh& Primitive(PrimitiveType type);
    // A fresh, unshared copy of a primitive's data (the caller owns it).
    static void BuildPrimitive(PrimitiveType type, Mesh& into);

    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Vector2>& UV() const { return _uv; }
    const std::vector<Color>& Colors() const { return _colors; }
    const std::vector<std::uint32_t>& Triangles() const { return _triangles; }
    const std::vector<SubMesh>& SubMeshes() const { return _subMeshes; }
    std::size_t VertexCount() const { return _vertices.size(); }
    std::size_t SubMeshCount() const { return _subMeshes.empty() ? 1 : _subMeshes.size(); }
    // The sub-mesh drawn with material `index`; the whole index list when none are defined.
    SubMesh GetSubMesh(std::size_t index) const;

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    // Triangles as index triples; clears the sub-meshes (one sub-mesh covers them all).
    void SetTriangles(std::vector<std::uint32_t> indices);
    void SetSubMeshes(std::vector<SubMesh> subMeshes);
    // In-place edits: write through the returned vector, then call MarkChanged.
    std::vector<Vector3>& EditVertices() { return _vertices; }
    std::vector<Vector3>& EditNormals() { return _normals; }
    void MarkChanged() { ++_version; }


    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Axis-aligned bounds of the vertices in mesh space, kept up to date with the vertices.
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // Skinning data: per-vertex weights and the inverse bind pose of every bone.
    const std::vector<BoneWeight>& BoneWeights() const { return _boneWeights; }
    const std::vector<Matrix4x4>& BindPoses() const { return _bindPoses; }
    void SetBoneWeights(std::vector<BoneWeight> w) { _boneWeights = std::move(w); ++_version; }
    void SetBindPoses(std::vector<Matrix4x4> b) { _bindPoses = std::move(b); ++_version; }

    const std::vector<BlendShape>& BlendShapes() const { return _blendShapes; }
    int BlendShapeCount() const { return int(_blendShapes.size()); }
    // Index of the named blend shape, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    // Adds a shape; the delta lists must match the vertex count, or nothing is added.
    bool AddBlendShape(BlendShape shape);

    // Copies every stream (not the name or identity) from another mesh.
    void CopyFrom(const Mesh& other);
    void Clear();

    std::uint64_t Version() const { return _version; }

protected:
    // Authored meshes without normals get smooth ones.
    void OnLoaded() override;
    // Refuses, with an error naming the file and field, indices a draw would read beyond.
    void DropIndicesBeyondTheBuffers();

private:
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector2> _uv;
    std::vector<Color> _colors;
    std::vector<std::uint32_t> _triangles;
    std::vector<SubMesh> _subMeshes;
    std::vector<BoneWeight> _boneWeights;
    std::vector<Matrix4x4> _bindPoses;
    std::vector<BlendShape> _blendShapes;
    mutable Vector3 _boundsMin{0.0f};
    mutable Vector3 _boundsMax{0.0f};
    mutable std::uint64_t _boundsVersion = 0;
    std::uint64_t _version = 1;
};

}  // namespace tether
