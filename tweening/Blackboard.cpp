/*
 * Fills module fields from blackboard fields through reflection. GetUsages walks a module type's
 * registered fields and pairs each bound one with the blackboard field its attribute names; Apply
 * then carries one such pair's value from a blackboard to a module. Fields of equal type go
 * through a table of typed copiers, references of differing kinds through a second table that
 * checks the object's type. The list of blackboard fields is shared state, filled by CacheFields,
 * and the index in a usage is a position in it.
 */
#include "tweening/Blackboard.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "engine/core/Startup.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/reflect/Serializer.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
// A function-local static, so the list exists whenever it is first asked for, even during startup.
// It holds plain pointers, which stay good only while the registry entries remain in place.
std::vector<const FieldInfo*>& Cache() {
    static std::vector<const FieldInfo*> fields;
    return fields;
}

using Copier = void (*)(void* to, const void* from);
// Both pointers must address live objects of exactly type V, since the casts check nothing. Apply
// ensures this by looking the copier up under the type the two fields share.
template <typename V>
void CopyValue(void* to, const void* from) {
    *static_cast<V*>(to) = *static_cast<const V*>(from);
}
// How to copy each kind of value a blackboard field holds into a field of the same kind.
const std::map<std::type_index, Copier>& Copiers() {
    // A field type missing here makes Apply throw when both sides have that type, so a new kind of
    // blackboard value needs its own entry.
    static const std::map<std::type_index, Copier> copiers = {
        {typeid(Ref<Object>), &CopyValue<Ref<Object>>},
        {typeid(Ref<GameObject>), &CopyValue<Ref<GameObject>>},
        {typeid(Ref<Transform>), &CopyValue<Ref<Transform>>},
        {typeid(Ref<Component>), &CopyValue<Ref<Component>>},
        {typeid(Ref<Rigidbody>), &CopyValue<Ref<Rigidbody>>},
        {typeid(Ref<Graphic>), &CopyValue<Ref<Graphic>>},
        {typeid(Ref<CanvasGroup>), &CopyValue<Ref<CanvasGroup>>},
        {typeid(Ref<MeshRenderer>), &CopyValue<Ref<MeshRenderer>>},
        {typeid(Ref<PathComponent>), &CopyValue<Ref<PathComponent>>},
        {typeid(int), &CopyValue<int>},
        {typeid(float), &CopyValue<float>},
        {typeid(bool), &CopyValue<bool>},
        {typeid(std::string), &CopyValue<std::string>},
        {typeid(Transform::Space), &CopyValue<Transform::Space>},
        {typeid(Vector3), &CopyValue<Vector3>},
        {typeid(Color), &CopyValue<Color>},
        {typeid(Gradient), &CopyValue<Gradient>},
    };
    return copiers;
}

// Reference fields of module kinds that bind across kinds: read the object, or assign one after
// checking that it is of the field's kind.
struct RefKind {
    // A function rather than a reference, so the constant entry can be formed without the type
    // info having been built.
    const TypeInfo& (*type)();
    Object* (*get)(const void* ref);
    bool (*assign)(void* ref, Object* object);  // false when the object is of another kind
};
template <typename T>
constexpr RefKind kRefKind{
    &T::StaticType,
    [](const void* ref) -> Object* { return static_cast<const Ref<T>*>(ref)->Get(); },
    [](void* ref, Object* object) {
        T* typed = dynamic_cast<T*>(object);
        // The cast also yields null for a null object, so only a non-null object of the wrong kind
        // is refused; a null one clears the reference.
        if (object && !typed) return false;
        *static_cast<Ref<T>*>(ref) = typed;
        return true;
    },
};
// Ref<SkinnedMeshRenderer> is listed here but has no copier, so a field of that type can be filled
// only from a reference of another, related kind.
const std::map<std::type_index, RefKind>& RefKinds() {
    static const std::map<std::type_index, RefKind> kinds = {
        {typeid(Ref<Object>), kRefKind<Object>},
        {typeid(Ref<GameObject>), kRefKind<GameObject>},
        {typeid(Ref<Transform>), kRefKind<Transform>},
        {typeid(Ref<Component>), kRefKind<Component>},
        {typeid(Ref<Rigidbody>), kRefKind<Rigidbody>},
        {typeid(Ref<Graphic>), kRefKind<Graphic>},
        {typeid(Ref<CanvasGroup>), kRefKind<CanvasGroup>},
        {typeid(Ref<MeshRenderer>), kRefKind<MeshRenderer>},
        {typeid(Ref<SkinnedMeshRenderer>), kRefKind<SkinnedMeshRenderer>},
        {typeid(Ref<PathComponent>), kRefKind<PathComponent>},
    };
    return kinds;
}
}  // namespace

void Blackboard::CacheFields() {
    auto& cache = Cache();
    // Makes repeated calls harmless: both the startup hook and blackboardFields come through here,
    // and a second fill would add each field twice.
    if (!cache.empty()) return;
    for (const FieldInfo& f : StaticType().OwnFields()) cache.push_back(&f);
}

const std::vector<const FieldInfo*>& Blackboard::blackboardFields() {
    CacheFields();
    return Cache();
}

std::vector<BlackboardUsage> Blackboard::GetUsages(const TypeInfo& type) {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root type first. For C derived from B derived from A the
    // chain is A, B, C, so inherited fields come before a type's own in the result.
    for (const TypeInfo* t = &type; t; t = t->Base()) chain.insert(chain.begin(), t);
    const auto& fields = blackboardFields();
    std::vector<BlackboardUsage> usages;
    for (const TypeInfo* t : chain) {
        for (const FieldInfo& field : t->OwnFields()) {
            std::optional<BindBlackboardFieldAttribute> attribute = BindBlackboardFieldAttribute::Of(field);
            if (!attribute) continue;
            int index = -1;
            // Runs to the end of the list, leaving -1 when no name equals the path.
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i]->name == attribute->FieldPath) index = static_cast<int>(i);
            // A wrong path costs only its own binding: it is logged and skipped, and the type's
            // other fields are still bound.
            if (index < 0) {
                TweeningUtil::Log("Field " + field.name + " in type " + type.Name() +
                                      " refrencing non-existing blackboard field \"" + attribute->FieldPath + "\"",
                                  LogLevel::Error);
                continue;
            }
            // Stores t, the type that declares the field, not the type asked about, because Apply
            // has to address the field from its declaring type.
            usages.push_back(BlackboardUsage{std::move(*attribute), fields[static_cast<std::size_t>(index)], &field,
                                             t, index});
        }
    }
    return usages;
}

void BlackboardUsage::Apply(const Blackboard& blackboard, Reflected& module) const {
    // The module arrives as its Reflected base, so the pointer is first converted to the declaring
    // type, which is what the field's address is worked out from.
    void* to = targetField->address(targetType->FromReflected(&module));
    // The accessor takes a non-const pointer, hence the cast; the blackboard is only read through
    // it.
    const void* from = blackboardField->address(const_cast<Blackboard*>(&blackboard));
    // Named only on failure: building a tween allocates nothing here.
    auto target = [this] { return targetType->Name() + "." + targetField->name; };
    if (blackboardField->valueType == targetField->valueType) {
        const auto& copiers = Copiers();
        auto it = copiers.find(targetField->valueType);
        if (it == copiers.end())
            throw std::logic_error("Blackboard field \"" + blackboardField->name +
                                   "\" holds a kind of value that cannot be bound");
        it->second(to, from);
        return;
    }
    const auto& kinds = RefKinds();
    auto source = kinds.find(blackboardField->valueType);
    auto destination = kinds.find(targetField->valueType);
    // Either direction will do. A Ref<Transform> can fill a Ref<Object>, and a Ref<Object> can
    // fill a Ref<Transform> if the object it holds passes the check in assign. Kinds where neither
    // derives from the other are refused even when the reference is null.
    const bool related = source != kinds.end() && destination != kinds.end() &&
                         (destination->second.type().IsA(source->second.type()) ||
                          source->second.type().IsA(destination->second.type()));
    if (!related)
        throw std::logic_error("Blackboard field \"" + blackboardField->name + "\" cannot fill " + target() +
                               ": the kinds of value differ");
    Object* object = source->second.get(from);
    // Since assign refuses only non-null objects, the message can read the object's type without a
    // null check.
    if (!destination->second.assign(to, object))
        throw std::logic_error("Blackboard field \"" + blackboardField->name + "\" holds a " +
                               object->GetType().Name() + ", which cannot fill " + target() + " (a " +
                               destination->second.type().Name() + ")");
}

// These names are what a binding's FieldPath must equal. Renaming one without its bindings makes
// GetUsages log an error and leave those module fields unbound.
TETHER_REGISTER(Blackboard) {
    type.Field("anyObject1", &Blackboard::anyObject1)
        .Field("anyObject2", &Blackboard::anyObject2)
        .Field("anyObject3", &Blackboard::anyObject3)
        .Field("anyObject4", &Blackboard::anyObject4)
        .Field("link", &Blackboard::link)
        .Field("transformTarget", &Blackboard::transformTarget)
        .Field("rigidbodyTarget", &Blackboard::rigidbodyTarget)
        .Field("graphicTarget", &Blackboard::graphicTarget)
        .Field("canvasGroupTarget", &Blackboard::canvasGroupTarget)
        .Field("rendererTarget", &Blackboard::rendererTarget)
        .Field("path", &Blackboard::path)
        .Field("materialIndex", &Blackboard::materialIndex)
        .Field("propertyPath", &Blackboard::propertyPath)
        .Field("space", &Blackboard::space)
        .Field("scale", &Blackboard::scale)
        .Field("alpha", &Blackboard::alpha)
        .Field("position", &Blackboard::position)
        .Field("color", &Blackboard::color)
        .Field("gradient", &Blackboard::gradient)
        .Field("useSlerp", &Blackboard::useSlerp)
        .Field("eulerAngles", &Blackboard::eulerAngles)
        .Field("positionSource", &Blackboard::positionSource)
        .Field("rotationSource", &Blackboard::rotationSource);
}

// Fills the list ahead of the first lookup; blackboardFields would otherwise do it on demand.
TETHER_STARTUP_HOOK(A, CacheBlackboardFields) { Blackboard::CacheFields(); }

}  // namespace tether
