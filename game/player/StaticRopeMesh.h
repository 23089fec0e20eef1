#pragma once
// A decoration mesh at a rope end (a winding on a saw, a knot on a bone), coloured by the skin.
#include "engine/core/Component.h"

namespace tether {

class MeshRenderer;
class Rope;
class RopeSkin;

class StaticRopeMesh : public Component {
    TETHER_TYPE(StaticRopeMesh, Component)

public:
    // Puts the skin's static-mesh material on the renderer.
    void ApplySkin(const RopeSkin& skin);
    // The same with the rope's current skin; nothing when it has none.
    void ApplySkin(const Rope& rope);

    MeshRenderer* GetRenderer() const { return _renderer.Get(); }

private:
    Ref<MeshRenderer> _renderer;
};

}  // namespace tether
