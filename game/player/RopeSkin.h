#pragma once
// The look of a rope: width, anchor template, materials and what may decorate its ends.
#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "engine/render/Material.h"

namespace tether {

class RopeSkin : public Asset {
    TETHER_TYPE(RopeSkin, Asset)

public:
    bool UseConstantWidth() const { return _useConstantWidth; }
    float ConstantWidth() const { return _constantWidth; }
    // The tree cloned at each rope end; its root carries an AnchorPoint and a Rigidbody.
    Template* AnchorPoint() const { return _anchorPoint.Get(); }
    // Show anchor models whatever the agents ask (force-hide still wins).
    bool AlwaysShowAnchorPoint() const { return _alwaysShowAnchorPoint; }
    // Render ends lie exactly at the anchors.
    bool DontUseConnectionsDepth() const { return _dontUseConnectionsDepth; }
    Material* RopeMaterial() const { return _ropeMaterial.Get(); }
    bool SpawnStaticMeshes() const { return _spawnStaticMeshes; }
    Material* StaticMeshesMaterial() const { return _staticMeshesMaterial.Get(); }
    // A saw winds ropes of this skin with SawStaticMesh instead of its own mesh.
    bool OverrideSawStaticMesh() const { return _overrideSawStaticMesh; }
    Template* SawStaticMesh() const { return _sawStaticMesh.Get(); }
    // Particle templates: the gun's muzzle effect and its hit effect.
    Template* ShootFX() const { return _shootFX.Get(); }
    Template* RopeConnectionFX() const { return _ropeConnectionFX.Get(); }

    // Authoring in code.
    void SetConstantWidth(bool use, float width) {
        _useConstantWidth = use;
        _constantWidth = width;
    }
    void SetAnchorPoint(Template* anchor) { _anchorPoint = anchor; }
    void SetAlwaysShowAnchorPoint(bool show) { _alwaysShowAnchorPoint = show; }
    void SetDontUseConnectionsDepth(bool dont) { _dontUseConnectionsDepth = dont; }
    void SetRopeMaterial(Material* material) { _ropeMaterial = material; }
    void SetSpawnStaticMeshes(bool spawn) { _spawnStaticMeshes = spawn; }

private:
    bool _useConstantWidth = false;
    float _constantWidth = 1.0f;
    Ref<Template> _anchorPoint;
    bool _alwaysShowAnchorPoint = false;
    bool _dontUseConnectionsDepth = false;
    Ref<Material> _ropeMaterial;
    bool _spawnStaticMeshes = true;
    Ref<Material> _staticMeshesMaterial;
    bool _overrideSawStaticMesh = false;
    Ref<Template> _sawStaticMesh;
    Ref<Template> _shootFX;
    Ref<Template> _ropeConnectionFX;
};

}  // namespace tether
