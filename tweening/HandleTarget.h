#pragma once
// Base of everything a Handle<T> can point at: a count of holds, a generation, and the
// creation hold shared by the handles made for it.
//
// An object lives while something holds it: its creation hold (from creation until it is
// pushed or appended), the engine stepping it, or the sequence it belongs to. When the last
// hold goes the object is released (back to its pool) and its generation advances, so every
// handle made for the earlier life reads as empty from then on.
#include <cstdint>

namespace tether {

template <typename T>
class Handle;

class HandleTarget {
public:
    HandleTarget() = default;
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;
    virtual ~HandleTarget() = default;

    std::uint32_t Generation() const { return _generation; }
    int HoldCount() const { return _holds; }
    // The creation hold is still in place (not yet pushed or appended, handles still exist).
    bool HasCreationHold() const { return _creationHold; }

    void Retain() { ++_holds; }
    void Release() {
        if (--_holds == 0) {
            ++_generation;
            OnReleased();
        }
    }

protected:
    // The last hold went away: return resources and go back to the pool.
    virtual void OnReleased() = 0;

private:
    template <typename T>
    friend class Handle;

    std::uint32_t _generation = 1;
    int _holds = 0;
    // Handles sharing the creation hold; when the last of them goes before a push, the
    // abandoned object is released.
    int _creationHandles = 0;
    bool _creationHold = false;
};

}  // namespace tether
