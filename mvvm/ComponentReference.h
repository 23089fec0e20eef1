/*
 * Resolves to a T* at each use from one of three stored sources, chosen by a mode value, so
 * calling code looks the same whether the component is wired directly or arrives later through a
 * property. The sources are stored side by side and only the one the mode names is read. Nothing
 * is cached: the result can turn from null into a component, or back, as the property changes.
 */
#pragma once
// An authored reference to a component, given directly or through a model property that a
// component in another scene fills at run time (see ComponentReferenceLink).
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "mvvm/Property.h"

namespace tether {

enum class RefrenceType : int {
    DirectReference = 0,
    // Kept for authored data; yields nothing.
    LinkReference = 1,
    MVVMPropertyReference = 2,
    // The property may hold a component of another kind, so this mode needs a cast, unlike
    // MVVMPropertyReference.
    MVVMComponentReference = 3,
};
// Authored data names a mode by these strings, so renaming one breaks data that uses it.
TETHER_ENUM_NAMES(RefrenceType, {RefrenceType::DirectReference, "DirectReference"},
                  {RefrenceType::LinkReference, "LinkReference"},
                  {RefrenceType::MVVMPropertyReference, "MVVMPropertyReference"},
                  {RefrenceType::MVVMComponentReference, "MVVMComponentReference"})

template <typename T>
class ComponentReference {
    static_assert(std::is_base_of_v<Component, T>, "ComponentReference names a component kind");

public:
    using RefrenceType = tether::RefrenceType;

    ComponentReference() = default;
    explicit ComponentReference(T* direct) { SetDirectReference(direct); }

    // The component, or null.
    T* Reference() const {
        switch (_refrenceType) {
            case RefrenceType::DirectReference: return _directReference.Get();
            case RefrenceType::LinkReference: return nullptr;
            case RefrenceType::MVVMPropertyReference:
                // An unbound property yields null without being read; a bound one can still hold
                // null.
                return _mvvmProperty.HasReference() ? _mvvmProperty.Value().Get() : nullptr;
            case RefrenceType::MVVMComponentReference:
                // A component that is not a T gives null as well, so callers cannot tell a wrong
                // kind from an unfilled property.
                return _mvvmComponentProperty.HasReference()
                           ? dynamic_cast<T*>(_mvvmComponentProperty.Value().Get())
                           : nullptr;
        }
        // Reached only with a stored number outside the enum, since each case returns.
        throw std::out_of_range("RefrenceType " + std::to_string(static_cast<int>(_refrenceType)));
    }
    operator T*() const { return Reference(); }
    // Each arrow resolves the reference again and may give null, so for several calls take one T*,
    // test it and use that.
    T* operator->() const { return Reference(); }

    // Sets the mode too; otherwise a reference left in a property mode would ignore the new value.
    // The two properties keep their contents.
    void SetDirectReference(T* value) {
        _directReference = value;
        _refrenceType = RefrenceType::DirectReference;
    }

    RefrenceType GetRefrenceType() const { return _refrenceType; }
    // Changes only the mode; the source it selects has to be filled separately.
    void SetRefrenceType(RefrenceType type) { _refrenceType = type; }
    Property<Ref<T>>& MVVMProperty() { return _mvvmProperty; }
    Property<Ref<Component>>& MVVMComponentProperty() { return _mvvmComponentProperty; }

private:
    template <typename, typename>
    friend struct Serializer;

    RefrenceType _refrenceType = RefrenceType::DirectReference;
    Ref<T> _directReference;
    Property<Ref<T>> _mvvmProperty;
    Property<Ref<Component>> _mvvmComponentProperty;
};

// Authored as {"refrenceType": "MVVMComponentReference", "mvvmComponentProperty": {"guid": ...}},
// or with "directReference" / "mvvmProperty" for the other modes.
template <typename T>
struct Serializer<ComponentReference<T>> {
    static void Read(const nlohmann::json& in, ComponentReference<T>& v, SerializeContext& ctx) {
        if (!JsonIsObject(in)) {
            ctx.ExpectedError("an object", in);
            return;
        }
        // Values go straight into the fields, so the mode comes from its own key and not from
        // which source is given. An absent key leaves its field as it was: a new reference loaded
        // with just "mvvmProperty" stays in DirectReference mode.
        JsonForEachMember(in, [&](const std::string& key, const nlohmann::json& value) {
            SerializeContext::Scope scope(ctx, key);
            if (key == "refrenceType") Serializer<RefrenceType>::Read(value, v._refrenceType, ctx);
            else if (key == "directReference") Serializer<Ref<T>>::Read(value, v._directReference, ctx);
            else if (key == "mvvmProperty") Serializer<Property<Ref<T>>>::Read(value, v._mvvmProperty, ctx);
            else if (key == "mvvmComponentProperty")
                Serializer<Property<Ref<Component>>>::Read(value, v._mvvmComponentProperty, ctx);
            else ctx.Error("unknown field");
        });
    }
    static void Write(nlohmann::json& out, const ComponentReference<T>& v, SerializeContext& ctx) {
        JsonSetObject(out);
        // All four fields are written whatever the mode, so the sources not in use are kept too.
        Serializer<RefrenceType>::Write(JsonMember(out, "refrenceType"), v._refrenceType, ctx);
        Serializer<Ref<T>>::Write(JsonMember(out, "directReference"), v._directReference, ctx);
        Serializer<Property<Ref<T>>>::Write(JsonMember(out, "mvvmProperty"), v._mvvmProperty, ctx);
        Serializer<Property<Ref<Component>>>::Write(JsonMember(out, "mvvmComponentProperty"), v._mvvmComponentProperty, ctx);
    }
};

}  // namespace tether
