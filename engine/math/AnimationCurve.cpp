/*
 * Evaluates a curve of keyframes and keeps its keys in the order that evaluation needs. Evaluate
 * brings a time outside the keys back into their span with the wrap mode of that side, finds the
 * surrounding pair by binary search and blends the two with a cubic Hermite formula. The binary
 * searches need strictly increasing key times: the constructor and SetKeys sort the whole list
 * through Normalise, while AddKey and MoveKey refuse a repeated time and insert in place.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// The Hermite segment from k0 to k1 at `time`, k0.time <= time <= k1.time.
float EvaluateSegment(const Keyframe& k0, const Keyframe& k1, float time) {
    const float dt = k1.time - k0.time;
    // The negated test also catches a NaN dt. Returning k1.value at the end of the segment makes a
    // stepped segment jump exactly at its second key.
    if (!(dt > 0.0f) || time >= k1.time) return k1.value;
    // A non-finite tangent on either side makes the segment a step that holds k0.value. In the
    // formula below, infinity times a zero weight would give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // At s = 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125; the two value weights sum to 1
    // for any s.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time; the unit-interval basis wants them per segment.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// With start 1 and length 2, a time of 3.5 loops to 1.5, ping-pongs to 2.5 and clamps to 3.
float Wrap(float time, float start, float length, WrapMode mode) {
    switch (mode) {
        case WrapMode::Loop: return start + Repeat(time - start, length);
        case WrapMode::PingPong: return start + PingPong(time - start, length);
        case WrapMode::Clamp: break;
    }
    return Clamp(time, start, start + length);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Normalise(_keys); }

void AnimationCurve::Normalise(std::vector<Keyframe>& keys) {
    // The sort must be stable: keys sharing a time stay in the order given, and unique then keeps
    // the first of them.
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Two keys at one time would be reduced to the first, giving valueStart, so the single key is
    // built here with valueEnd.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueEnd)});
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, 0.0f), Keyframe(timeEnd, valueEnd, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueEnd)});
    // From (0, 0) to (2, 1) the slope is 0.5. Equal times have returned already, so the divisor is
    // not zero.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    if (_keys.size() == 1 || std::isnan(time)) return first.value;

    const float length = last.time - first.time;
    if (!(length > 0.0f)) return time < first.time ? first.value : last.value;
    // A time exactly on the first or last key is not wrapped, so a looping curve still returns the
    // last key's own value there.
    const float wrapped = time < first.time   ? Wrap(time, first.time, length, _preWrapMode)
                          : time > last.time ? Wrap(time, first.time, length, _postWrapMode)
                                             : time;
    // An infinite time has no place in a loop; hold the end it ran off.
    if (std::isnan(wrapped)) return time < first.time ? first.value : last.value;
    time = wrapped;

    // The segment [i, i + 1] holding time: the last key at or before it, but never the last key.
    const auto after = std::upper_bound(_keys.begin(), _keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.time; });
    // With keys at 0, 1 and 2, time 1 gives position 2 and so segment 1; time 2 gives position 3,
    // clamped to 2, and so segment 1 again.
    const std::size_t i = std::clamp<std::size_t>(static_cast<std::size_t>(after - _keys.begin()), 1, _keys.size() - 1) - 1;
    return EvaluateSegment(_keys[i], _keys[i + 1], time);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    _keys = std::move(keys);
    Normalise(_keys);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one, the only one that can share its time and
    // the place where inserting keeps the order.
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierKey);
    if (at != _keys.end() && at->time == key.time) return -1;
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // Checked before the erase, so a refused move changes nothing. The key at index is skipped, as
    // it may keep its own time.
    for (int i = 0; i < Length(); ++i)
        if (i != index && _keys[static_cast<std::size_t>(i)].time == key.time) return -1;
    _keys.erase(_keys.begin() + index);
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return false;
    _keys.erase(_keys.begin() + index);
    return true;
}

TETHER_REGISTER(AnimationCurve) {
    type.Field("keys", &AnimationCurve::_keys)
        .Field("preWrapMode", &AnimationCurve::_preWrapMode)
        .Field("postWrapMode", &AnimationCurve::_postWrapMode);
}

}  // namespace tether
