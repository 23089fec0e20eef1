#pragma once
// Draws a mesh with its object's transform: one material per sub-mesh, plus optional
// per-renderer property blocks.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"

namespace tether {

class MeshRenderer : public Component {
    TETHER_TYPE(MeshRenderer, Component)

public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    Mesh* GetMesh() const { return _mesh.Get(); }
    void SetMesh(Mesh* mesh) { _mesh = mesh; }

    // The shared materials: changing one changes every renderer that uses it.
    Material* GetSharedMaterial() const { return _materials.empty() ? nullptr : _materials.front().Get(); }
    void SetSharedMaterial(Material* m);
    const std::vector<Ref<Material>>& GetSharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<Ref<Material>> materials) { _materials = std::move(materials); }
    Material* GetSharedMaterial(std::size_t index) const;
    // This renderer's own copy of its first material, made on first use (and owned by the
    // engine), so changes affect only this renderer.
    Material& GetMaterial();

    // Property blocks per material index. Setting an empty block removes the overrides.
    void SetPropertyBlock(const MaterialPropertyBlock& block, std::size_t materialIndex = 0);
    // Copies the block into `out` (cleared first); answers whether the renderer has one.
    bool GetPropertyBlock(MaterialPropertyBlock& out, std::size_t materialIndex = 0) const;
    bool HasPropertyBlock(std::size_t materialIndex = 0) const;
    // The block for `materialIndex` to change in place (an empty one is made when there is
    // none): no copy in and out for a value set every frame.
    MaterialPropertyBlock& EditPropertyBlock(std::size_t materialIndex = 0);
    const MaterialPropertyBlock* PropertyBlock(std::size_t materialIndex) const;

    bool IsVisible() const { return _visible; }
    // Hides the renderer without disabling it.
    void SetVisible(bool v) { _visible = v; }

    // Whether the mesh darkens what lies behind it from the main light (on by default).
    bool CastShadows() const { return _castShadows; }
    void SetCastShadows(bool c) { _castShadows = c; }

    // The mesh the renderer draws this frame (a skinned or deformed result for subclasses).
    virtual const Mesh* RenderMesh() { return _mesh.Get(); }
    // The object-to-world matrix RenderMesh is drawn with.
    virtual Matrix4x4 RenderMatrix() const;

    // Every enabled renderer on an active object, in enabling order.
    static const std::vector<MeshRenderer*>& All();

    void OnEnable() override;
    void OnDisable() override;

protected:
    Ref<Mesh> _mesh;
    std::vector<Ref<Material>> _materials;
    bool _visible = true;
    bool _castShadows = true;

private:
    std::vector<std::unique_ptr<MaterialPropertyBlock>> _blocks;
    Ref<Material> _ownMaterial;
};

}  // namespace tether
