#pragma once
// Event members: no state, only a broadcast that something happened, with or without payload.
//
// A typed raise calls the typed listeners with the payload, then the void listeners, so void
// listeners hear every raise. The argument-free Invoke of a typed event calls only the void
// listeners, except on a preset event, which raises its authored payload.
#include <string>
#include <typeindex>

#include "engine/core/CallbackList.h"
#include "mvvm/DataModelMember.h"
#include "mvvm/MVVMErrors.h"

namespace tether {

template <typename T = void>
class IDataModelEvent;

template <>
class IDataModelEvent<void> {
public:
    virtual ~IDataModelEvent() = default;
    virtual CallbackSink<>& Invoked() = 0;
    virtual void Invoke() = 0;
};

template <typename T>
class IDataModelEvent : public virtual IDataModelEvent<void> {
public:
    virtual CallbackSink<const T&>& GenericInvoked() = 0;
    virtual void Invoke(const T& invokeData) = 0;
    using IDataModelEvent<void>::Invoke;
};

template <typename T = void>
class DataModelEvent;

template <>
class DataModelEvent<void> : public DataModelMember, public virtual IDataModelEvent<void> {
    TETHER_TYPE(DataModelEvent<void>, DataModelMember)

public:
    CallbackSink<>& Invoked() override { return _invoked; }
    void Invoke() override { _invoked.Invoke(); }

    bool SaveState() const override { return false; }
    MemberState State() const override { throw NotSupportedException(); }
    void SetState(const MemberState&) override {}
    MemberState DefaultState() const override { throw NotSupportedException(); }
    std::type_index GetGenericType() const override { return typeid(void); }

protected:
    CallbackList<> _invoked;
};

template <typename T>
class DataModelEvent : public DataModelEvent<void>, public IDataModelEvent<T> {
    TETHER_TYPE_INLINE(DataModelEvent<T>, DataModelEvent<void>)

public:
    using PayloadType = T;

    CallbackSink<>& Invoked() override { return _invoked; }
    void Invoke() override { DataModelEvent<void>::Invoke(); }
    CallbackSink<const T&>& GenericInvoked() override { return _genericInvoked; }
    void Invoke(const T& invokeData) override {
        _genericInvoked.Invoke(invokeData);
        DataModelEvent<void>::Invoke();
    }
    std::type_index GetGenericType() const override { return typeid(T); }

protected:
    CallbackList<const T&> _genericInvoked;
};

// An event whose argument-free raise carries an authored payload.
template <typename T>
class DataModelEventPreset : public DataModelEvent<T> {
    TETHER_TYPE_INLINE(DataModelEventPreset<T>, DataModelEvent<T>)

public:
    void Invoke() override { DataModelEvent<T>::Invoke(preset); }
    using DataModelEvent<T>::Invoke;

    T preset{};

protected:
    void CopyFrom(const DataModelMember& source) override {
        DataModelEvent<T>::CopyFrom(source);
        preset = static_cast<const DataModelEventPreset&>(source).preset;
    }
};

}  // namespace tether
