/*
 * Deforms a mesh on the CPU. RenderMesh hands out the source mesh itself when nothing bends it,
 * and otherwise a private copy that BakeMesh refills: blend-shape offsets first, then the weighted
 * bone matrices. SetBlendShapeWeight marks that copy stale, while a mesh with usable bones is
 * baked again on each RenderMesh call.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>

namespace tether {

TETHER_REGISTER(SkinnedMeshRenderer) {
    type.Field("bones", &SkinnedMeshRenderer::_bones);
    type.Field("rootBone", &SkinnedMeshRenderer::_rootBone);
    type.Field("blendShapeWeights", &SkinnedMeshRenderer::_blendShapeWeights);
}

SkinnedMeshRenderer::SkinnedMeshRenderer() = default;
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    const Mesh* m = _mesh.Get();
    // The stored weights may be fewer than the mesh's shapes; those without an entry read as 0.
    if (!m || index < 0 || index >= m->BlendShapeCount() || std::size_t(index) >= _blendShapeWeights.size()) return 0.0f;
    return _blendShapeWeights[std::size_t(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const Mesh* m = _mesh.Get();
    if (!m || index < 0 || index >= m->BlendShapeCount()) return;
    if (_blendShapeWeights.size() < std::size_t(m->BlendShapeCount())) _blendShapeWeights.resize(std::size_t(m->BlendShapeCount()), 0.0f);
    // Setting the same weight again does not mark the pose stale, so it costs no new bake.
    if (_blendShapeWeights[std::size_t(index)] == weight) return;
    _blendShapeWeights[std::size_t(index)] = weight;
    _weightsDirty = true;
}

// Skinning needs one weight entry per vertex and at least one bind pose; otherwise the mesh is
// treated as boneless and only its shapes apply.
bool SkinnedMeshRenderer::HasBones() const {
    const Mesh* m = _mesh.Get();
    return m && !_bones.empty() && m->BoneWeights().size() == m->VertexCount() && !m->BindPoses().empty();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    const Mesh* src = _mesh.Get();
    if (!src) {
        out.Clear();
        return;
    }
    if (out.VertexCount() != src->VertexCount() || out.Triangles().size() != src->Triangles().size())
        out.CopyFrom(*src);
    std::vector<Vector3>& v = out.EditVertices();
    std::vector<Vector3>& n = out.EditNormals();
    // Each bake starts from the source's rest pose, so offsets never pile up from one bake to the
    // next.
    v = src->Vertices();
    n = src->Normals();
    const auto& shapes = src->BlendShapes();
    for (std::size_t s = 0; s < shapes.size() && s < _blendShapeWeights.size(); ++s) {
        // A weight of 50 gives w = 0.5, which adds half of each offset.
        const float w = _blendShapeWeights[s] / 100.0f;
        if (w == 0.0f) continue;
        for (std::size_t i = 0; i < v.size(); ++i) v[i] += shapes[s].deltaVertices[i] * w;
        if (shapes[s].deltaNormals.size() == n.size())
            for (std::size_t i = 0; i < n.size(); ++i) n[i] += shapes[s].deltaNormals[i] * w;
    }
    if (HasBones()) {
        const Matrix4x4 toLocal = GetTransform().GetWorldToLocalMatrix();
        std::vector<Matrix4x4> skin(_bones.size(), Matrix4x4(1.0f));
        const auto& bind = src->BindPoses();
        for (std::size_t b = 0; b < _bones.size(); ++b) {
            const Transform* bone = _bones[b].Get();
            const Matrix4x4 bindPose = b < bind.size() ? bind[b] : Matrix4x4(1.0f);
            // Read right to left: the bind pose takes a mesh vertex into the bone's space, the
            // bone takes it to the world, and toLocal brings it into this renderer's space. An
            // unset bone counts as one at the world origin.
            skin[b] = toLocal * (bone ? bone->GetLocalToWorldMatrix() : Matrix4x4(1.0f)) * bindPose;
        }
        const auto& weights = src->BoneWeights();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The blend starts from zero and is not normalised, so a vertex's weights should add
            // up to 1.
            Matrix4x4 m(0.0f);
            for (int k = 0; k < 4; ++k) {
                const int bi = weights[i].boneIndex[std::size_t(k)];
                const float w = weights[i].weight[std::size_t(k)];
                if (w != 0.0f && bi >= 0 && std::size_t(bi) < skin.size()) m += skin[std::size_t(bi)] * w;
            }
            v[i] = Vector3(m * Vector4(v[i], 1.0f));
            // The fourth component 0 keeps translation out of normals, and the tiny offset keeps a
            // zero normal from dividing by zero.
            if (i < n.size()) n[i] = glm::normalize(Vector3(m * Vector4(n[i], 0.0f)) + Vector3(1e-12f));
        }
    } else {
        for (auto& x : n) x = glm::normalize(x + Vector3(1e-12f));
    }
    out.MarkChanged();
}

const Mesh* SkinnedMeshRenderer::RenderMesh() {
    const Mesh* src = _mesh.Get();
    if (!src) return nullptr;
    bool anyWeight = std::any_of(_blendShapeWeights.begin(), _blendShapeWeights.end(), [](float w) { return w != 0.0f; });
    // With no deformation the source is returned directly, without a copy or a bake.
    if (!anyWeight && !HasBones()) return src;
    if (!_baked) _baked = std::make_unique<Mesh>();
    // Bones move every frame; shapes only when a weight or the mesh changed.
    if (HasBones() || _weightsDirty || _bakedMeshVersion != src->Version()) {
        BakeMesh(*_baked);
        _bakedMeshVersion = src->Version();
        _weightsDirty = false;
    }
    return _baked.get();
}

}  // namespace tether
