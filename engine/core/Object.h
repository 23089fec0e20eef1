#pragma once
// Engine objects and the weak references that point at them.
//
// Every scene object, component and asset is an Object with a slot in one table. A slot holds
// the object's generation; destroying the object bumps it, so every Ref<T> to it reads as empty
// from then on and never dangles.
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Assert.h"
#include "engine/core/ObjectId.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

class Object : public Reflected {
    TETHER_TYPE(Object, void)

public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    ObjectId GetId() const { return _id; }

    // True once Destroy has been requested; the object still exists until the end of the frame.
    bool IsDestroying() const { return _destroying; }

    // Whether `id` names a live object.
    static bool IsAlive(ObjectId id);
    // The live object behind `id`, or null.
    static Object* Find(ObjectId id);

protected:
    friend class Engine;
    bool _destroying = false;

private:
    std::string _name;
    ObjectId _id;
};

// A weak reference to an Object that reads as empty once the object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object), _id(object ? object->GetId() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return _id.index != 0 && Object::IsAlive(_id) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const {
        T* object = Get();
        TETHER_ASSERT(object, "dereferenced an empty Ref");
        return *object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // The object the reference was made with, even if it is gone; for identity only.
    ObjectId Id() const { return _id; }
    void Reset() { *this = Ref(); }

private:
    T* _ptr = nullptr;
    ObjectId _id;
};

// The live object behind a reference cast to U, or null.
template <typename U, typename T>
U* Cast(const Ref<T>& ref) {
    return dynamic_cast<U*>(ref.Get());
}

}  // namespace tether
