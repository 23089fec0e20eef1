#pragma once
// The scene-specific values an authored tween needs: targets and a few overrides. A runner
// holds one; when it builds a tween, every module field tagged with BindBlackboardFieldAttribute
// receives the blackboard field it names (see TweenModulesCache).
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/paths/PathComponent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tweening/BindBlackboardFieldAttribute.h"

namespace tether {

class Blackboard;

// One binding of a module type: which module field receives which blackboard field.
struct BlackboardUsage {
    BindBlackboardFieldAttribute attribute;
    const FieldInfo* blackboardField = nullptr;
    const FieldInfo* targetField = nullptr;
    const TypeInfo* targetType = nullptr;  // the type that registered targetField
    int blackboardFieldIndex = -1;

    // Copies the blackboard's value into the module's field. A reference may fill a field of a
    // narrower kind when the object it names is of that kind (a skinned renderer for a
    // blend-shape module). A value of another kind raises an error naming both.
    void Apply(const Blackboard& blackboard, Reflected& module) const;
};

class Blackboard {
    TETHER_VALUE_TYPE(Blackboard)

public:
    Ref<Object> anyObject1;
    Ref<Object> anyObject2;
    Ref<Object> anyObject3;
    Ref<Object> anyObject4;
    Ref<GameObject> link;
    Ref<Transform> transformTarget;
    Ref<Rigidbody> rigidbodyTarget;
    Ref<Graphic> graphicTarget;
    Ref<CanvasGroup> canvasGroupTarget;
    Ref<MeshRenderer> rendererTarget;  // a skinned one for blend-shape modules
    Ref<PathComponent> path;
    int materialIndex = 0;
    std::string propertyPath = "_Color";
    Transform::Space space = Transform::Space::Self;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Gradient gradient;
    bool useSlerp = false;
    Vector3 eulerAngles{0.0f, 0.0f, 0.0f};
    Ref<Transform> positionSource;
    Ref<Transform> rotationSource;

    // Caches the registry entries of the fields above (a start-up hook runs it after the code
    // is loaded; lookups also fill it on demand).
    static void CacheFields();
    static const std::vector<const FieldInfo*>& blackboardFields();

    // The bindings of a module type, its bases' fields first. A field naming a blackboard
    // field that does not exist is logged and skipped.
    static std::vector<BlackboardUsage> GetUsages(const TypeInfo& type);
};

}  // namespace tether
