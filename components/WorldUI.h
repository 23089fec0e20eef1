#pragma once
// Keeps a world-space UI element facing the camera: looking away from it, or parallel to the
// screen.
#include "engine/render/Camera.h"
#include "mvvm/ComponentReference.h"

namespace tether {

class WorldUI : public Component {
    TETHER_TYPE(WorldUI, Component)

public:
    enum class Mode { LookAtCamera = 0, LookAtClosestPointAtCameraPlane = 1 };

    void Start() override;
    void Update() override;

    void SetMode(Mode mode) { _mode = mode; }
    void SetCamera(Camera* camera);
    Camera* camera() const { return _camera.Get(); }

private:
    Mode _mode = Mode::LookAtClosestPointAtCameraPlane;
    bool _useMainCamera = true;
    ComponentReference<Camera> _cameraReference;
    Ref<Camera> _camera;
};

}  // namespace tether
