#pragma once
// The interfaces of observable values: model properties, the reference fields that forward to
// them, free-standing local properties and value providers.
//
// Notification rule of every setter: an equal value (EqualityComparer) changes nothing and
// calls nobody; a new value is stored, then VoidValueChanged runs, then ValueChanged(old, new).
#include <any>

#include "engine/core/CallbackList.h"

namespace tether {

template <typename T = void>
class IDataModelProperty;

template <>
class IDataModelProperty<void> {
public:
    virtual ~IDataModelProperty() = default;
    // The value as a type-erased object; writing one of another type raises.
    virtual std::any ObjectValue() const = 0;
    virtual void SetObjectValue(const std::any& value) = 0;
    virtual CallbackSink<>& VoidValueChanged() = 0;
    // Notifies every listener as if the value had changed, with old = new = the current value.
    virtual void InvokeUpdate() = 0;
};

// ValueChangedCallback<T>(T oldValue, T newValue).
template <typename T>
using ValueChangedSink = CallbackSink<const T&, const T&>;

// The notification of one set: VoidValueChanged, then ValueChanged(*old, value), with old =
// new when `old` is null (InvokeUpdate). The new value is copied first: a listener may set the
// property again, and each set still reports its own pair however the listeners nest.
template <typename T>
void NotifyValueChanged(CallbackList<>& voidValueChanged, CallbackList<const T&, const T&>& valueChanged, const T* old,
                        const T& value) {
    if (!voidValueChanged.HasSubscribers() && !valueChanged.HasSubscribers()) return;
    const T current = value;
    voidValueChanged.Invoke();
    valueChanged.Invoke(old ? *old : current, current);
}

template <typename T>
class IReadOnlyProperty {
public:
    virtual ~IReadOnlyProperty() = default;
    virtual const T& GetValue() const = 0;
    virtual ValueChangedSink<T>& ValueChanged() = 0;
};

template <typename T>
class IDataModelProperty : public IReadOnlyProperty<T>, public virtual IDataModelProperty<void> {
public:
    virtual const T& Value() const = 0;
    virtual void SetValue(const T& value) = 0;
    // Stores without comparing and without notifying.
    virtual void SetValueWithoutNotify(const T& value) = 0;
};

}  // namespace tether
