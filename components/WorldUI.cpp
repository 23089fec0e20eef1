/*
 * Picks a camera at start and turns the element each frame so that its forward axis points away
 * from that camera. With no camera, the element keeps its rotation.
 */
#include "components/WorldUI.h"

#include "engine/reflect/Serializer.h"

#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"

namespace tether {

TETHER_ENUM_NAMES(WorldUI::Mode, {WorldUI::Mode::LookAtCamera, "LookAtCamera"},
                  {WorldUI::Mode::LookAtClosestPointAtCameraPlane, "LookAtClosestPointAtCameraPlane"})

TETHER_REGISTER(WorldUI) {
    type.Field("mode", &WorldUI::_mode);
    type.Field("useMainCamera", &WorldUI::_useMainCamera);
    type.Field("cameraReference", &WorldUI::_cameraReference);
}

void WorldUI::SetCamera(Camera* camera) {
    _useMainCamera = false;
    _cameraReference.SetDirectReference(camera);
    _camera = camera;
}

void WorldUI::Start() { _camera = _useMainCamera ? Camera::Main() : _cameraReference.Reference(); }

void WorldUI::Update() {
    Camera* camera = _camera.Get();
    if (!camera) return;
    Transform& self = GetTransform();
    const Vector3 own = self.GetPosition();
    const Vector3 eye = camera->GetTransform().GetPosition();
    Vector3 from = eye;
    // For a camera at the origin facing +z and an element at (3, 0, 5), the closest point is (3,
    // 0, 0), so the direction is (0, 0, 5), parallel to the view axis.
    if (_mode == Mode::LookAtClosestPointAtCameraPlane)
        from = Plane(camera->GetTransform().Forward(), eye).ClosestPointOnPlane(own);
    const Vector3 direction = own - from;
    // An element on the camera plane or at the eye gives no usable direction, so it keeps its last
    // rotation.
    if (glm::length(direction) > 1e-6f) self.LookAt(own + direction, camera->GetTransform().Up());
}

}  // namespace tether
