#pragma once
// A tween engine with a fixed number of slots, stepped at one moment of the frame.
//
// Slots are allocated once at Init. Free slot indexes form a stack (the most recently freed is
// reused first); occupied ones are listed in push order and walked newest first, so a tween
// pushed from a callback during the walk is not stepped again in that pass, and removals never
// disturb the walk. The list carries each slot's tween beside its index, so the walk reads
// one array front to back and goes from an entry straight to its tween.
#include <vector>

#include "engine/core/Component.h"
#include "tweening/ITweenEngine.h"

namespace tether {

class EngineBase : public Component, public ITweenEngine {
    TETHER_TYPE(EngineBase, Component)

public:
    ~EngineBase() override;

    int RunningCount() const override { return static_cast<int>(_usedIndexes.size()) - _removedInWalk; }
    int MaxCount() const override { return _capacity; }
    void Init(int capacity) override;
    void Push(ITween& tween) override;
    void StopAll(bool invokeCallbacks) override;

    // One step of every held tween, newest first (see the class comment).
    void UpdateTweens(float scaledDelta, float unscaledDelta);

    // The slot index the next push takes, or -1 when full.
    int NextFreeIndex() const { return _freeIndexes.empty() ? -1 : _freeIndexes.back(); }

    void OnDestroy() override;

protected:
    EngineBase() = default;

private:
    // An occupied slot: its index and the tween in it (null once removed mid-walk).
    struct UsedSlot {
        ITween* tween;
        int index;
    };
    void RemoveTween(std::size_t localIndex);
    void ReleaseAll();

    int _capacity = 0;
    std::vector<ITween*> _tweens;        // one entry per slot, null when free
    std::vector<int> _freeIndexes;       // a stack: back() is the top
    std::vector<UsedSlot> _usedIndexes;  // push order; entries removed mid-walk hold no tween
    int _removedInWalk = 0;
    int _walkDepth = 0;
};

}  // namespace tether
