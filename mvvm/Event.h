/*
 * Forwards raising and subscribing to an event member through a weak handle, and throws when the
 * handle is empty or the member has been destroyed. The typed field keeps a second pointer to the
 * same member, cast to its payload type; SetReference sets both together. The argument-free
 * operations need only the handle, while those with a payload go through Typed(), which checks
 * both.
 */
#pragma once
// Reference fields to event members. Event<> raises and listens to any event; Event<T> to one
// with payload T. A field that points at nothing raises when it is used.
#include "mvvm/DataModelEvent.h"
#include "mvvm/DataModelMemberReference.h"
#include "mvvm/MemberReferenceSerializer.h"
#include "mvvm/Property.h"

namespace tether {

template <typename T = void>
class Event;

template <>
class Event<void> : public DataModelMemberReference, public virtual IDataModelEvent<void> {
public:
    Event() = default;
    explicit Event(DataModelMember* member) { Event::SetReference(member); }

    DataModelMember* GetReference() const override { return _event.Get(); }
    // A null member, or one that is not an event, makes the cast yield null and so clears the
    // field.
    void SetReference(DataModelMember* member) override { _event = dynamic_cast<DataModelEvent<>*>(member); }
    // Untyped event fields accept every event; nothing to validate.
    void OnAfterDeserialize() override {}

    DataModelEvent<>* Member() const { return _event.Get(); }
    CallbackSink<>& Invoked() override { return Bound().Invoked(); }
    void Invoke() override { Bound().Invoke(); }

protected:
    DataModelEvent<>& Bound() const {
        DataModelEvent<>* e = _event.Get();
        if (!e) throw UnboundReferenceException("Event reference does not point at a member");
        return *e;
    }

    MemberHandle<DataModelEvent<>> _event;
};

template <typename T>
class Event final : public Event<void>, public IDataModelEvent<T> {
public:
    Event() = default;
    explicit Event(DataModelMember* member) { Event::SetReference(member); }

    void SetReference(DataModelMember* member) override {
        Event<void>::SetReference(member);
        _typed = dynamic_cast<DataModelEvent<T>*>(member);
    }
    void OnAfterDeserialize() override {
        DataModelEvent<>* member = _event.Get();
        // An Event<int> pointed at a bool event has a live member but no typed pointer; it is
        // logged and cleared.
        if (member && !_typed) {
            LogInvalidTypeReference(member->GetGenericType(), typeid(T));
            SetReference(nullptr);
        }
    }

    CallbackSink<>& Invoked() override { return Event<void>::Invoked(); }
    void Invoke() override { Event<void>::Invoke(); }
    CallbackSink<const T&>& GenericInvoked() override { return Typed().GenericInvoked(); }
    void Invoke(const T& invokeData) override { Typed().Invoke(invokeData); }

private:
    DataModelEvent<T>& Typed() const {
        // This must come first: _typed is a plain pointer that is not reset when the member is
        // destroyed, so only the handle's check tells whether it may be used.
        Bound();
        if (!_typed) throw DataModelException("Event reference points at an event of another payload type");
        return *_typed;
    }

    DataModelEvent<T>* _typed = nullptr;
};

}  // namespace tether
