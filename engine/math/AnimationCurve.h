#pragma once
// A function of time authored as keys: between two keys the value follows the cubic Hermite
// spline through both values with the first key's out tangent and the second key's in tangent;
// outside the keys the pre- and post-wrap modes clamp, loop or ping-pong. Keys are kept sorted
// by time, and no two keys share a time.
//
// Used wherever an authored shape maps one number to another: easing, speed over a path,
// time scale over a slow-motion effect, width along a rope.
#include <initializer_list>
#include <vector>

#include "engine/math/Keyframe.h"
#include "engine/math/WrapMode.h"

namespace tether {

class AnimationCurve {
    TETHER_VALUE_TYPE(AnimationCurve)

public:
    // No keys: evaluates to 0 everywhere.
    AnimationCurve() = default;
    // Sorted by time; of keys sharing a time the first one given is kept.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    // From (timeStart, valueStart) to (timeEnd, valueEnd) with flat tangents: slow, fast, slow.
    // Equal times give a single key holding valueEnd.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The straight line through both points: each key's tangents are the line's slope.
    // Equal times give a single key holding valueEnd.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // value from timeStart to timeEnd (and, clamped, everywhere).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The curve's value at time. No keys: 0; one key: its value.
    float Evaluate(float time) const;

    // Keys, sorted by time.
    const std::vector<Keyframe>& Keys() const { return _keys; }
    // The number of keys.
    int Length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](int index) const { return _keys[static_cast<std::size_t>(index)]; }
    // Replaces every key (sorted; duplicate times keep the first given).
    void SetKeys(std::vector<Keyframe> keys);

    // Inserts a key in time order and returns its index; -1 and no change when a key already
    // has that time. The two-argument form has flat (zero) tangents.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at index and re-sorts; returns the key's new index. -1 and no change
    // when index is out of range or another key already has the new time.
    int MoveKey(int index, const Keyframe& key);
    // False when index is out of range.
    bool RemoveKey(int index);
    void ClearKeys() { _keys.clear(); }

    WrapMode PreWrapMode() const { return _preWrapMode; }
    WrapMode PostWrapMode() const { return _postWrapMode; }
    void SetPreWrapMode(WrapMode mode) { _preWrapMode = mode; }
    void SetPostWrapMode(WrapMode mode) { _postWrapMode = mode; }

    // After the authored fields are read: authored keys may come in any order, so sort them
    // and drop repeated times, as SetKeys does.
    void OnLoaded() { Normalise(_keys); }

    bool operator==(const AnimationCurve&) const = default;

private:
    static void Normalise(std::vector<Keyframe>& keys);

    std::vector<Keyframe> _keys;
    WrapMode _preWrapMode = WrapMode::Clamp;
    WrapMode _postWrapMode = WrapMode::Clamp;
};

}  // namespace tether
