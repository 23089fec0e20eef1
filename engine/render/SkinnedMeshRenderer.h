#pragma once
// A mesh bent by bones and blend shapes, evaluated on the CPU when its inputs change.
//
// Blend-shape weights run from 0 to 100 (100 adds the full offsets). With bones, every
// vertex follows its weighted bones from the mesh's bind poses; without, only the shapes apply.
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace tether {

class SkinnedMeshRenderer final : public MeshRenderer {
    TETHER_TYPE(SkinnedMeshRenderer, MeshRenderer)

public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;

    // 0 for a shape the mesh does not have (or an index out of range).
    float GetBlendShapeWeight(int index) const;
    // Ignored for an index the mesh does not have.
    void SetBlendShapeWeight(int index, float weight);

    const std::vector<Ref<Transform>>& Bones() const { return _bones; }
    void SetBones(std::vector<Ref<Transform>> bones) { _bones = std::move(bones); }
    Transform* RootBone() const { return _rootBone.Get(); }
    void SetRootBone(Transform* t) { _rootBone = t; }

    // Writes the current pose into `out`, in this renderer's local space.
    void BakeMesh(Mesh& out);

    const Mesh* RenderMesh() override;

private:
    bool HasBones() const;

    std::vector<Ref<Transform>> _bones;
    Ref<Transform> _rootBone;
    std::vector<float> _blendShapeWeights;
    std::unique_ptr<Mesh> _baked;
    std::uint64_t _bakedMeshVersion = 0;
    bool _weightsDirty = true;
};

}  // namespace tether
