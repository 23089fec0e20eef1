#pragma once
// A camera: projection, the part of the screen it draws to, and the conversions between
// world, viewport and screen points.
//
// Screen points are pixels from the bottom-left corner of the screen; viewport points are
// 0..1 across the camera's own rectangle. In both, z is the distance in front of the camera
// along its forward axis (+Z of its transform), in world units.
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"

namespace tether {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
    TETHER_TYPE(Camera, Component)

public:
    Camera() = default;
    ~Camera() override;

    // The enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* Main();
    // Every enabled camera, lowest depth first (the drawing order). Rebuilt by every call.
    static const std::vector<Camera*>& AllCameras();

    // Vertical field of view in degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _nearClipPlane; }
    float FarClipPlane() const { return _farClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool o) { _orthographic = o; }
    // Half the view's height in world units when orthographic.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float s) { _orthographicSize = s; }
    float Depth() const { return _depth; }
    void SetDepth(float d) { _depth = d; }

    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags f) { _clearFlags = f; }
    Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color c) { _backgroundColor = c; }

    // The camera's rectangle as fractions of the screen (x, y, width, height).
    Rect ViewportRect() const { return Rect{_viewportRect.x, _viewportRect.y, _viewportRect.z, _viewportRect.w}; }
    void SetViewportRect(Rect r) { _viewportRect = Vector4(r.x, r.y, r.width, r.height); }
    // The same in pixels of the current screen.
    Rect PixelRect() const;
    float Aspect() const;

    // OpenGL conventions: eye space looks down -Z, clip depth -1..1.
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Rays from the near plane through a point (z is ignored).
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Vector4 _viewportRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height
};

}  // namespace tether
