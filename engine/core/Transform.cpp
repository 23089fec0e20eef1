/*
 * Keeps an object's local pose and its links in the scene tree, and derives world values from them
 * on demand. Pose setters write local values and then call MarkWorldDirty, which flags the whole
 * subtree; the next world getter runs UpdateWorld, which climbs through the stale parents and
 * caches a matrix and a rotation. World setters convert their input through the parent's inverse
 * and end in the local setters. SetParent moves the transform between a parent's child list and
 * its scene's root list, then marks the subtree as well.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"

namespace tether {

Transform::~Transform() = default;

void Transform::MarkWorldDirty() {
    // Always walks the subtree: every descendant's stamp must move, even where its cached
    // matrix is already stale, or a reader that synced meanwhile would miss the change.
    ++_changeStamp;
    _worldDirty = true;
    for (Transform* c : _children) c->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!_worldDirty) return;
    // Read right to left: scale first, then rotation, then translation, so the position is not
    // affected by the transform's own rotation or scale.
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(Matrix4x4(1.0f), _localScale);
    if (_parent) {
        _localToWorld = _parent->GetLocalToWorldMatrix() * local;
        // Reads the parent's cached rotation directly. It is fresh only because the matrix call
        // above has just updated the parent, so the two lines must keep this order.
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
    } else {
        _localToWorld = local;
        _worldRotation = _localRotation;
    }
    _worldDirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkWorldDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    // The matrix cast and the rotation products expect a unit quaternion, so any drift or
    // unnormalised input is removed here.
    _localRotation = glm::normalize(r);
    MarkWorldDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkWorldDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
    _localPosition = p;
    _localRotation = glm::normalize(r);
    MarkWorldDirty();
}

Vector3 Transform::GetLocalEulerAngles() const { return ToEulerDegrees(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(EulerDegrees(d)); }

const Matrix4x4& Transform::GetLocalToWorldMatrix() const {
    UpdateWorld();
    return _localToWorld;
}
Matrix4x4 Transform::GetWorldToLocalMatrix() const { return glm::inverse(GetLocalToWorldMatrix()); }

Vector3 Transform::GetPosition() const { return Vector3(GetLocalToWorldMatrix()[3]); }
Quaternion Transform::GetRotation() const {
    UpdateWorld();
    return _worldRotation;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? Vector3(_parent->GetWorldToLocalMatrix() * Vector4(p, 1.0f)) : p);
}
void Transform::SetRotation(const Quaternion& r) {
    SetLocalRotation(_parent ? glm::inverse(_parent->GetRotation()) * r : r);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    if (_parent) {
        SetLocalPositionAndRotation(Vector3(_parent->GetWorldToLocalMatrix() * Vector4(p, 1.0f)),
                                    glm::inverse(_parent->GetRotation()) * r);
    } else {
        SetLocalPositionAndRotation(p, r);
    }
}
Vector3 Transform::GetEulerAngles() const { return ToEulerDegrees(GetRotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(EulerDegrees(d)); }

Vector3 Transform::GetLossyScale() const {
    const Matrix4x4& m = GetLocalToWorldMatrix();
    // Signed by the local scale so mirrored objects keep their sign.
    Vector3 s(glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2])));
    for (int i = 0; i < 3; ++i)
        if (_localScale[i] < 0.0f) s[i] = -s[i];
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(GetLocalToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(GetWorldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return GetRotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(GetRotation()) * d; }
// A w of 0 leaves out the translation column, where TransformPoint uses 1 to include it.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(GetLocalToWorldMatrix() * Vector4(v, 0.0f)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(GetWorldToLocalMatrix() * Vector4(v, 0.0f));
}

// A Self delta is turned by the world rotation but not scaled: (0, 0, 2) moves the object two
// world units forward even when its own scale is 5.
void Transform::Translate(const Vector3& delta, Space space) {
    SetPosition(GetPosition() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion q = EulerDegrees(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; multiplying on the left, as
    // below, turns about the world axes.
    if (space == Space::Self) SetLocalRotation(_localRotation * q);
    else SetRotation(q * GetRotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - GetPosition();
    // Compares the squared distance, so targets closer than about 1e-6 units leave the rotation
    // alone instead of normalising a near-zero vector.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    Vector3 up = worldUp;
    // An up hint parallel to the view direction gives no sideways axis. Looking straight up with
    // the default hint has a dot product of 1 and a dir.y of 1, so forward becomes the hint.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = std::abs(dir.y) < 0.9f ? kVector3Up : kVector3Forward;
    // quatLookAtLH looks down +Z, the engine's forward.
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle in the tree would keep GetRoot and MarkWorldDirty from ever finishing.
    if (parent == this || (parent && parent->IsChildOf(*this))) {
        Log::Error("Cannot parent a transform to itself or to one of its children", this);
        return;
    }
    GameObject& go = GetGameObject();
    // The world pose has to be read before the links change, while it still derives from the old
    // parent.
    const Vector3 worldPos = GetPosition();
    const Quaternion worldRot = GetRotation();
    const Vector3 worldScale = GetLossyScale();

    if (_parent) std::erase(_parent->_children, this);
    else if (go.GetScene()) go.GetScene()->RemoveRoot(go);

    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        // A child lives in its parent's scene.
        if (parent->GetGameObject().GetScene() != go.GetScene()) {
            Scene* target = parent->GetGameObject().GetScene();
            go.WalkDown(true, [&](const GameObject& g) {
                const_cast<GameObject&>(g)._scene = target;
                return true;
            });
        }
    } else if (go.GetScene()) {
        // Leaving a parent does not change the scene: the object becomes a root of the one it is
        // already in.
        go.GetScene()->AddRoot(go);
    }

    if (worldPositionStays) {
        if (parent) {
            const Quaternion parentRot = parent->GetRotation();
            _localPosition = Vector3(parent->GetWorldToLocalMatrix() * Vector4(worldPos, 1.0f));
            _localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
            // Divides out the new parent's scale: a world scale of 2 under a parent of scale 4
            // becomes a local 0.5. An axis the parent has flattened to 0 gets 0 rather than a
            // division by zero.
            const Vector3 ps = parent->GetLossyScale();
            _localScale = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                  ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    // Needed even when the local pose is kept, because the world pose now derives from another
    // parent and the reads above left this cache marked as current.
    MarkWorldDirty();
    go.RefreshActiveInHierarchy();
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

// Without a parent the index comes from the scene's root list; an object in no scene reports 0.
std::size_t Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& list = _parent->_children;
        return std::size_t(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const GameObject& go = GetGameObject();
    if (!go.GetScene()) return 0;
    const auto& roots = go.GetScene()->GetRootGameObjects();
    return std::size_t(std::find(roots.begin(), roots.end(), &go) - roots.begin());
}

namespace {
// The index counts positions after the item has been taken out: moving A to 2 in [A, B, C, D]
// gives [B, C, A, D]. Indices past the end are clamped to it, and an item that is not in the list
// changes nothing.
template <typename T>
void MoveTo(std::vector<T*>& list, T* item, std::size_t index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    list.insert(list.begin() + std::ptrdiff_t(std::min(index, list.size())), item);
}
}  // namespace

void Transform::SetSiblingIndex(std::size_t index) {
    if (_parent) MoveTo(_parent->_children, this, index);
    else if (Scene* s = GetGameObject().GetScene()) s->MoveRoot(GetGameObject(), index);
}

// The largest index relies on the clamp in MoveTo to land at the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

// Each step takes the first child with the wanted name and does not go back to try a later sibling
// of the same name. "Arm/Hand" looks for Arm here, then for Hand under it. An empty path returns
// this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->GetGameObject().GetName() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// Scene files author the pose in their own "transform" block.
TETHER_REGISTER(Transform) {}

}  // namespace tether
