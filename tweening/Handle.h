#pragma once
// A handle: a weak reference to a tween-like object, plus a share in its creation hold.
//
// The handle an object is created with holds it strongly, and so do the copies made of it
// before it is pushed: they share one strong hold, which Push or Append ends for all of them
// at once (a second DisposeStrongReference through any of them raises an error). If every
// sharing handle goes away first, the never-pushed object is released. Without the strong
// hold a handle only observes: GetValue answers null once the target has been released.
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tether {

template <typename T>
class Handle {
public:
    Handle() = default;
    // Takes the creation hold of a fresh object.
    explicit Handle(T* target) : _target(target), _generation(target ? target->Generation() : 0) {
        if (!_target) return;
        _target->Retain();
        _target->_creationHold = true;
        _target->_creationHandles = 1;
        _sharesHold = true;
    }
    Handle(const Handle& other) : _target(other._target), _generation(other._generation) { JoinHold(other); }
    // From a handle of a derived type (a tween handle seen as a handle of any tween).
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Handle(const Handle<U>& other) : _target(other._target), _generation(other._generation) {
        JoinHold(other);
    }
    Handle(Handle&& other) noexcept
        : _target(other._target), _generation(other._generation), _sharesHold(std::exchange(other._sharesHold, false)) {}
    Handle& operator=(Handle other) noexcept {
        swap(other);
        return *this;
    }
    ~Handle() { LeaveHold(); }

    void swap(Handle& other) noexcept {
        std::swap(_target, other._target);
        std::swap(_generation, other._generation);
        std::swap(_sharesHold, other._sharesHold);
    }

    // The target if it still exists, else null.
    T* GetValue() const { return _target && _target->Generation() == _generation ? _target : nullptr; }
    bool TryGetValue(T*& value) const {
        value = GetValue();
        return value != nullptr;
    }
    bool IsAlive() const { return GetValue() != nullptr; }
    // Whether this handle still keeps the target alive on its own account.
    bool StrongReferenceExist() const { return _sharesHold && IsAlive() && _target->_creationHold; }

    // Ends the creation hold (for every handle sharing it); the target lives on only if
    // something else holds it.
    void DisposeStrongReference() {
        if (!StrongReferenceExist()) throw std::logic_error("Strong reference is already dispossed");
        _target->_creationHold = false;
        _sharesHold = false;
        _target->Release();
    }

    bool operator==(const Handle& o) const { return GetValue() == o.GetValue(); }

protected:
    template <typename U>
    friend class Handle;

    template <typename U>
    void JoinHold(const Handle<U>& other) {
        if (other.StrongReferenceExist()) {
            ++_target->_creationHandles;
            _sharesHold = true;
        }
    }
    void LeaveHold() {
        if (!_sharesHold) return;
        _sharesHold = false;
        if (!IsAlive() || !_target->_creationHold) return;
        if (--_target->_creationHandles == 0) {
            _target->_creationHold = false;
            _target->Release();
        }
    }

    T* _target = nullptr;
    std::uint32_t _generation = 0;
    bool _sharesHold = false;
};

}  // namespace tether
