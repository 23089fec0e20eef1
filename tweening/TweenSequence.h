#pragma once
// Several tweens stepped as one unit, one after the other or side by side.
//
// The sequence holds its member tweens for as long as it exists; the members are never pushed
// to an engine themselves (they are marked pushed with the sequence, so modules can no longer
// be added). A sequential sequence finishes when its last member stops, a parallel one when
// its longest member (by loop duration times loop count) stops.
#include <initializer_list>
#include <vector>

#include "tweening/ITween.h"
#include "tweening/SequenceMode.h"

namespace tether {

class Tween;
class TweenHandle;
class TweenSequenceHandle;

class TweenSequence final : public ITween {
public:
    static constexpr SequenceMode SEQUENCE_MODE = SequenceMode::Sequential;

    // A sequence of the handles' tweens in order; the handles keep their own holds.
    static TweenSequenceHandle Create(const std::vector<TweenHandle>& tweens, SequenceMode mode = SEQUENCE_MODE);
    static TweenSequenceHandle Create(SequenceMode mode, std::initializer_list<TweenHandle> tweens);
    // An empty sequence, to be filled with Append.
    static TweenSequenceHandle Create(SequenceMode mode = SEQUENCE_MODE);

    TweenSequence() = default;
    ~TweenSequence() override;

    // Adds the handle's tween and takes over the handle's strong hold. Refused with a log line
    // once the sequence is pushed.
    void Append(TweenHandle& handle);

    // ITween
    bool IsCompleted() const override;
    void Update(float scaledDelta, float unscaledDelta) override;
    void Stop(bool invokeCallbacks = false) override;
    void ResetValues() override;
    void Complete() override;
    // Raises "TweenSequence already pushed." or "TweenSequence cannot start without tweens!".
    void Push(UpdateType updateType) override;
    void Dispose() override;

    SequenceMode Mode() const { return _mode; }
    const std::vector<Tween*>& Tweens() const { return _tweens; }
    // The member stepped next (sequential), -1 until pushed.
    int CurrentTweenIndex() const { return _currentTweenIndex; }
    // The member that decides when a parallel sequence is done, -1 while empty.
    int LongestTweenIndex() const { return _longestTweenIndex; }

private:
    void Add(Tween& tween);
    void OnReleased() override;

    SequenceMode _mode = SEQUENCE_MODE;
    std::vector<Tween*> _tweens;  // each held by the sequence
    int _currentTweenIndex = -1;
    int _longestTweenIndex = -1;
};

}  // namespace tether

#include "tweening/TweenSequenceHandle.h"
