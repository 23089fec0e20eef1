/*
 * Keeps the list of enabled cameras and turns a camera's settings into projection, view and point
 * conversions. OnEnable and OnDisable maintain the shared registry that Main and AllCameras read.
 * The conversions chain through viewport space: world points pass through the view and projection
 * matrices, and screen points are rescaled by PixelRect. Nothing is cached, so a change of field
 * of view, transform or screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Transform.h"

namespace tether {

TETHER_ENUM_NAMES(CameraClearFlags, {CameraClearFlags::Skybox, "Skybox"}, {CameraClearFlags::SolidColor, "SolidColor"},
                  {CameraClearFlags::Depth, "Depth"}, {CameraClearFlags::Nothing, "Nothing"})

TETHER_REGISTER(Camera) {
    type.Field("fieldOfView", &Camera::_fieldOfView);
    type.Field("nearClipPlane", &Camera::_nearClipPlane);
    type.Field("farClipPlane", &Camera::_farClipPlane);
    type.Field("orthographic", &Camera::_orthographic);
    type.Field("orthographicSize", &Camera::_orthographicSize);
    type.Field("depth", &Camera::_depth);
    type.Field("clearFlags", &Camera::_clearFlags);
    type.Field("backgroundColor", &Camera::_backgroundColor);
    type.Field("viewportRect", &Camera::_viewportRect);
}

namespace {
InstanceList<Camera>& Registry() {
    static InstanceList<Camera> all;
    return all;
}
}  // namespace

// Covers a camera destroyed without a preceding OnDisable, which would leave a dangling pointer in
// the registry.
Camera::~Camera() { Registry().Remove(this); }

void Camera::OnEnable() { Registry().Add(this); }

void Camera::OnDisable() { Registry().Remove(this); }

Camera* Camera::Main() {
    const auto& all = Registry().All();
    for (Camera* c : all)
        if (c->GetGameObject().CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

// The result is one shared vector, so a caller must not call this again while looping over it, nor
// keep it while cameras may be destroyed. Depths 0, -1, 0 come out as -1, 0, 0, with the two zeros
// in their registry order.
const std::vector<Camera*>& Camera::AllCameras() {
    static std::vector<Camera*> sorted;  // reused: drawing a frame allocates nothing
    sorted.assign(Registry().All().begin(), Registry().All().end());
    // Stable insertion sort: a few cameras, and equal depths keep their enabling order.
    for (std::size_t i = 1; i < sorted.size(); ++i)
        for (std::size_t j = i; j > 0 && sorted[j]->_depth < sorted[j - 1]->_depth; --j) std::swap(sorted[j], sorted[j - 1]);
    return sorted;
}

// Values are stored as given. ProjectionMatrix needs the two to differ, and a perspective view
// needs near above zero.
void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    _nearClipPlane = nearPlane;
    _farClipPlane = farPlane;
}

Rect Camera::PixelRect() const {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    // The vector's z and w hold width and height. On a 1080x1920 screen, (0.5, 0, 0.5, 1) gives x
    // 540, y 0, width 540, height 1920.
    return Rect{_viewportRect.x * w, _viewportRect.y * h, _viewportRect.z * w, _viewportRect.w * h};
}

float Camera::Aspect() const {
    const Rect r = PixelRect();
    // An empty rectangle counts as square, which keeps the projection finite.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    // Size 5 with aspect 0.5 spans -2.5..2.5 across and -5..5 up.
    if (_orthographic)
        return glm::ortho(-_orthographicSize * aspect, _orthographicSize * aspect, -_orthographicSize, _orthographicSize,
                          _nearClipPlane, _farClipPlane);
    return glm::perspective(glm::radians(_fieldOfView), aspect, _nearClipPlane, _farClipPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // The camera looks along its +Z; eye space looks along -Z, hence the flip.
    const Transform& t = GetTransform();
    // The transform's scale is left out, in step with ViewportToWorldPoint, which also uses
    // position and rotation alone.
    const Matrix4x4 cameraToWorld = glm::translate(Matrix4x4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
    return glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 eye = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * eye;
    // In perspective, w is the distance in front of the camera, so it reaches zero on the camera's
    // own plane. It stays negative for points behind, whose x and y come out mirrored; callers can
    // tell them by the negative z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vector3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Undoes WorldToViewportPoint without inverting a matrix. With a 90 degree view and aspect 1,
    // viewport (1, 0.5, 10) gives nx 1, ny 0, tanHalf 1 and local (10, 0, 10).
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f, d = viewport.z;
    const float aspect = Aspect();
    Vector3 local;  // in the camera's own frame: +Z forward
    if (_orthographic) {
        local = Vector3(nx * _orthographicSize * aspect, ny * _orthographicSize, d);
    } else {
        const float tanHalf = std::tan(glm::radians(_fieldOfView) * 0.5f);
        local = Vector3(nx * d * tanHalf * aspect, ny * d * tanHalf, d);
    }
    const Transform& t = GetTransform();
    return t.GetPosition() + t.GetRotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = PixelRect();
    return Vector3(r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = PixelRect();
    return Vector3(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, _nearClipPlane));
    // Orthographic rays are parallel; perspective ones fan out from the camera's position through
    // the near point.
    if (_orthographic) return Ray(nearPoint, GetTransform().Forward());
    return Ray(nearPoint, nearPoint - GetTransform().GetPosition());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace tether
