#pragma once
// A keyframed animation of humanoid bones: local rotations and positions per bone, sampled
// with spherical (rotations) and linear (positions) interpolation between keys, looping or
// held at the end, with events at clip times.
//
// Clips are keyed by HumanBone, not by transform paths, so one clip plays on every rig that
// maps the bones it animates. Authored form (rotations as Euler degrees or {"x","y","z","w"}):
//
//     {"type": "AnimationClip", "guid": "...", "length": 0.8, "loop": false,
//      "tracks": [{"bone": "RightUpperArm",
//                  "rotations": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [-160, 0, 0]}],
//                  "positions": []}],
//      "events": [{"time": 0.45, "function": "OnAttack"}]}
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/HumanPose.h"
#include "engine/assets/Asset.h"

namespace tether {

struct RotationKey {
    TETHER_VALUE_TYPE(RotationKey)
    float time = 0.0f;
    Quaternion value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    TETHER_VALUE_TYPE(PositionKey)
    float time = 0.0f;
    Vector3 value{0.0f};
};

// The keys of one bone. Either list may be empty: the bone then keeps the pose it had.
struct BoneTrack {
    TETHER_VALUE_TYPE(BoneTrack)
    HumanBone bone = HumanBone::LastBone;  // none: a track whose bone fails to read is dropped
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
};

class AnimationClip : public Asset {
    TETHER_TYPE(AnimationClip, Asset)

public:
    AnimationClip() = default;

    // Seconds. The authored length, or the time of the last key or event when none is authored.
    float Length() const { return _effectiveLength; }
    void SetLength(float seconds);
    bool IsLooping() const { return _loop; }
    void SetLooping(bool loop) { _loop = loop; }

    // Building in code. Keys are kept sorted by time; a key at the time of an existing one
    // replaces it.
    void AddRotationKey(HumanBone bone, float time, const Quaternion& rotation);
    void AddPositionKey(HumanBone bone, float time, const Vector3& position);
    void AddEvent(AnimationEvent event);

    const std::vector<BoneTrack>& Tracks() const { return _tracks; }
    // Sorted by time.
    const std::vector<AnimationEvent>& Events() const { return _events; }

    // The bones whose rotation, or position, the clip animates.
    HumanBoneMask RotationMask() const { return _rotationMask; }
    HumanBoneMask PositionMask() const { return _positionMask; }

    // Writes the animated bones' local pose at `time` seconds into `pose`, leaving the other
    // bones as they are. A looping clip wraps the time; another one holds its first and last
    // keys outside [0, Length].
    void Sample(float time, HumanPose& pose) const;

    // Sorts keys and events, hashes event names and derives the masks and the length. Run
    // after the authored fields are read; the building operations keep this up to date.
    void Prepare();

protected:
    void OnLoaded() override { Prepare(); }

private:
    BoneTrack& TrackFor(HumanBone bone);
    void RefreshDerived();

    float _length = 0.0f;  // authored; 0 derives it from the keys and events
    bool _loop = false;
    std::vector<BoneTrack> _tracks;
    std::vector<AnimationEvent> _events;

    float _effectiveLength = 0.0f;
    HumanBoneMask _rotationMask = 0;
    HumanBoneMask _positionMask = 0;
};

}  // namespace tether
