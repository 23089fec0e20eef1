#pragma once
// Position, rotation and scale of a scene object, and its place in the scene tree.
//
// Local values are stored; world values are derived through the parents and cached until a
// local value of the transform or of an ancestor changes. ChangeStamp() tells a reader (the
// physics layer) whether the world pose moved since it last looked.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tether {

class Transform final : public Component {
    TETHER_TYPE(Transform, Component)

public:
    Transform() = default;
    ~Transform() override;

    // Local pose, relative to the parent.
    const Vector3& GetLocalPosition() const { return _localPosition; }
    const Quaternion& GetLocalRotation() const { return _localRotation; }
    const Vector3& GetLocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& r);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);
    // Local rotation as Euler angles in degrees (applied Z, then X, then Y).
    Vector3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose.
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& r);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    Vector3 GetEulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    // The world scale, approximated for skewed hierarchies as the scale of the matrix columns.
    Vector3 GetLossyScale() const;

    const Matrix4x4& GetLocalToWorldMatrix() const;
    Matrix4x4 GetWorldToLocalMatrix() const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    Vector3 Forward() const { return GetRotation() * kVector3Forward; }
    Vector3 Right() const { return GetRotation() * kVector3Right; }
    Vector3 Up() const { return GetRotation() * kVector3Up; }

    enum class Space { World, Self };
    void Translate(const Vector3& delta, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    // Turns forward toward `target` with `worldUp` as the up hint.
    void LookAt(const Vector3& target, const Vector3& worldUp = kVector3Up);

    // The scene tree.
    Transform* GetParent() const { return _parent; }
    // Re-parents (null = scene root). With worldPositionStays the world pose is kept and the
    // local pose recomputed; without it the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& GetRoot();
    std::size_t GetChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t index) const { return _children.at(index); }
    const std::vector<Transform*>& Children() const { return _children; }
    // Index among the siblings (or among the scene's roots).
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a "/"-separated path of names; null when absent.
    Transform* Find(std::string_view path) const;

    // Advances whenever the world pose may have changed.
    std::uint64_t ChangeStamp() const { return _changeStamp; }

private:
    friend class GameObject;
    friend class Engine;
    void MarkWorldDirty();
    void UpdateWorld() const;

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    mutable Matrix4x4 _localToWorld{1.0f};
    mutable Quaternion _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _worldDirty = true;
    std::uint64_t _changeStamp = 1;
};

}  // namespace tether
