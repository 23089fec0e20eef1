/*
 * Stores humanoid bone keys and timed events and samples them into a pose. Sampling needs keys
 * sorted by time: the Add methods insert in order, and Prepare sorts whatever was filled in
 * directly, such as loaded data. Each change made through the methods ends in RefreshDerived,
 * which recomputes the bone masks and the effective length that Sample reads.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationHash.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_REGISTER(RotationKey) {
    type.Field("time", &RotationKey::time);
    type.Field("value", &RotationKey::value);
}
TETHER_REGISTER(PositionKey) {
    type.Field("time", &PositionKey::time);
    type.Field("value", &PositionKey::value);
}
TETHER_REGISTER(BoneTrack) {
    type.Field("bone", &BoneTrack::bone);
    type.Field("rotations", &BoneTrack::rotations);
    type.Field("positions", &BoneTrack::positions);
}
TETHER_REGISTER(AnimationEvent) {
    type.Field("time", &AnimationEvent::time);
    type.Field("function", &AnimationEvent::function);
    type.Field("floatParameter", &AnimationEvent::floatParameter);
    type.Field("intParameter", &AnimationEvent::intParameter);
    type.Field("stringParameter", &AnimationEvent::stringParameter);
}
TETHER_REGISTER(AnimationClip) {
    type.Field("length", &AnimationClip::_length);
    type.Field("loop", &AnimationClip::_loop);
    type.Field("tracks", &AnimationClip::_tracks);
    type.Field("events", &AnimationClip::_events);
}

namespace {

template <typename Key, typename V>
void InsertKey(std::vector<Key>& keys, float time, const V& value) {
    // Finds the first key not earlier than the new one, which keeps the list sorted. A key at
    // exactly the same time is overwritten, so adding does not create duplicates.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time) it->value = value;
    else keys.insert(it, Key{time, value});
}

template <typename Key>
void SortKeys(std::vector<Key>& keys) {
    // The stable sort keeps keys of equal time in their stored order, which decides the one Locate
    // picks.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The keys around `time`: index of the last key at or before it and the blend toward the next.
// Keys must be non-empty and sorted.
template <typename Key>
std::pair<std::size_t, float> Locate(const std::vector<Key>& keys, float time) {
    // Times outside the keys hold the first or last value, with a blend of 0.
    if (time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    // Takes the first key later than the time and steps back one. With keys at 0, 1 and 3 and a
    // time of 1.5, that is index 2, so i = 1, the span is 2 and the blend 0.25. Of several keys at
    // one time in the middle, the last is used, which gives a sudden jump.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0.0f ? (time - keys[i].time) / span : 0.0f};
}

}  // namespace

void AnimationClip::SetLength(float seconds) {
    _length = std::max(0.0f, seconds);
    RefreshDerived();
}

// Creates the track when the bone has none. The reference can dangle once another track is added,
// so use it at once.
BoneTrack& AnimationClip::TrackFor(HumanBone bone) {
    for (auto& t : _tracks)
        if (t.bone == bone) return t;
    _tracks.push_back(BoneTrack{bone, {}, {}});
    return _tracks.back();
}

void AnimationClip::AddRotationKey(HumanBone bone, float time, const Quaternion& rotation) {
    // Rotations are stored at unit length, as slerp expects.
    InsertKey(TrackFor(bone).rotations, time, glm::normalize(rotation));
    RefreshDerived();
}

void AnimationClip::AddPositionKey(HumanBone bone, float time, const Vector3& position) {
    InsertKey(TrackFor(bone).positions, time, position);
    RefreshDerived();
}

void AnimationClip::AddEvent(AnimationEvent event) {
    event.functionHash = AnimationHash(event.function);
    // An event goes after those with the same time, so equal times keep the order in which they
    // were added.
    auto it = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(it, std::move(event));
    RefreshDerived();
}

void AnimationClip::Prepare() {
    // Tracks of bones outside the humanoid set cannot be played; they are dropped here so
    // sampling never indexes out of the pose.
    std::erase_if(_tracks, [](const BoneTrack& t) { return !IsValidHumanBone(t.bone); });
    for (auto& t : _tracks) {
        SortKeys(t.rotations);
        SortKeys(t.positions);
        for (auto& k : t.rotations) k.value = glm::normalize(k.value);
    }
    std::stable_sort(_events.begin(), _events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // The hash is not among the registered fields, so it is computed here from the function name.
    for (auto& e : _events) e.functionHash = AnimationHash(e.function);
    RefreshDerived();
}

// Reads the last key and last event as the latest ones, so the lists must already be sorted. A
// bone's bit is set only if its track has at least one key of that kind.
void AnimationClip::RefreshDerived() {
    _rotationMask = 0;
    _positionMask = 0;
    float last = 0.0f;
    for (const auto& t : _tracks) {
        if (!t.rotations.empty()) {
            _rotationMask |= HumanBoneBit(t.bone);
            last = std::max(last, t.rotations.back().time);
        }
        if (!t.positions.empty()) {
            _positionMask |= HumanBoneBit(t.bone);
            last = std::max(last, t.positions.back().time);
        }
    }
    if (!_events.empty()) last = std::max(last, _events.back().time);
    // A length of 0 means "as long as the content": with the last key at 1.2 and the last event at
    // 1.5, the clip lasts 1.5 seconds. A positive length wins even when keys lie beyond it.
    _effectiveLength = _length > 0.0f ? _length : last;
}

// Writes only the bones that have keys; the rest of the pose keeps what the caller put there.
void AnimationClip::Sample(float time, HumanPose& pose) const {
    const float length = _effectiveLength;
    if (_loop && length > 0.0f) {
        // fmod keeps the sign of the time, so negative times are shifted up: -0.5 in a clip of 2
        // seconds becomes 1.5. A time equal to the length wraps to 0. Without looping, Locate
        // holds the end values instead.
        time = std::fmod(time, length);
        if (time < 0.0f) time += length;
    }
    for (const auto& track : _tracks) {
        const auto bone = static_cast<std::size_t>(track.bone);
        if (!track.rotations.empty()) {
            const auto [i, t] = Locate(track.rotations, time);
            // The next key is read only for a positive blend. Locate returns 0 at the last key, so
            // i + 1 never runs past the end.
            pose.rotations[bone] = t > 0.0f ? glm::slerp(track.rotations[i].value, track.rotations[i + 1].value, t)
                                            : track.rotations[i].value;
        }
        if (!track.positions.empty()) {
            const auto [i, t] = Locate(track.positions, time);
            pose.positions[bone] = t > 0.0f ? glm::mix(track.positions[i].value, track.positions[i + 1].value, t)
                                            : track.positions[i].value;
        }
    }
}

}  // namespace tether
