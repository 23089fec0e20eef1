#include "tweening/EngineBase.h"

#include <algorithm>
#include <string>

#include "tweening/Tween.h"
#include "tweening/TweeningProjectSettings.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
// At many tweens the walk waits on memory: it asks for each tween this many entries ahead and
// for the tween's first module half as far ahead, when the tween itself has arrived.
constexpr std::size_t kPrefetchAhead = 32;
}  // namespace

EngineBase::~EngineBase() { ReleaseAll(); }

void EngineBase::OnDestroy() { ReleaseAll(); }

void EngineBase::Init(int capacity) {
    _capacity = TweeningProjectSettings::CheckedCapacity(capacity, TweeningProjectSettings::kMaxCapacity, updateType());
    _tweens.assign(static_cast<std::size_t>(_capacity), nullptr);
    _freeIndexes.clear();
    _freeIndexes.reserve(static_cast<std::size_t>(_capacity));
    for (int i = _capacity - 1; i >= 0; --i) _freeIndexes.push_back(i);
    _usedIndexes.clear();
    _usedIndexes.reserve(static_cast<std::size_t>(_capacity));
}

void EngineBase::Push(ITween& tween) {
    if (_freeIndexes.empty()) {
        TweeningUtil::Log(std::string("Tweening engine \"") + UpdateTypeName(updateType()) + "\" exceeded its capacity!",
                          LogLevel::Error);
        return;
    }
    const int index = _freeIndexes.back();
    _freeIndexes.pop_back();
    _usedIndexes.push_back({&tween, index});
    _tweens[static_cast<std::size_t>(index)] = &tween;
    tween.Retain();
    tween.Update(0.0f, 0.0f);
}

void EngineBase::UpdateTweens(float scaledDelta, float unscaledDelta) {
    ++_walkDepth;
    for (std::size_t local = _usedIndexes.size(); local-- > 0;) {
        if (local >= kPrefetchAhead) {
            if (ITween* ahead = _usedIndexes[local - kPrefetchAhead].tween) __builtin_prefetch(ahead);
            ITween* near = _usedIndexes[local - kPrefetchAhead / 2].tween;
            if (near && near->IsSingle()) static_cast<Tween*>(near)->PrefetchStep();
        }
        ITween* tween = _usedIndexes[local].tween;
        if (!tween) continue;
        if (tween->IsSteadySingle()) [[likely]] {
            auto* single = static_cast<Tween*>(tween);
            single->StepSteady(scaledDelta, unscaledDelta);
            if (single->Stopped() && single->IsCompleted()) RemoveTween(local);
        } else if (tween->Stopped() || !tween->Pushed()) {
            RemoveTween(local);
        } else if (!tween->Paused()) {
            if (tween->IsSingle()) static_cast<Tween*>(tween)->Step(scaledDelta, unscaledDelta);
            else tween->Update(scaledDelta, unscaledDelta);
            // Whatever is completed goes, stopped or not: a sequence completed from outside
            // (Complete on it, or on its last member) is completed but not stopped.
            if (tween->IsCompleted()) RemoveTween(local);
        }
    }
    // Compact once after the walk instead of shifting the list at every removal.
    if (--_walkDepth == 0 && _removedInWalk > 0) {
        std::erase_if(_usedIndexes, [](const UsedSlot& slot) { return slot.tween == nullptr; });
        _removedInWalk = 0;
    }
}

void EngineBase::RemoveTween(std::size_t localIndex) {
    UsedSlot& slot = _usedIndexes[localIndex];
    ITween* tween = slot.tween;
    // Unlink first: Dispose and Release may run code that pushes into this engine.
    _tweens[static_cast<std::size_t>(slot.index)] = nullptr;
    _freeIndexes.push_back(slot.index);
    slot.tween = nullptr;
    ++_removedInWalk;
    tween->Dispose();
    tween->Release();
}

void EngineBase::StopAll(bool invokeCallbacks) {
    // Only the tweens held now; callbacks may push more, which append after `count`.
    const std::size_t count = _usedIndexes.size();
    for (std::size_t local = 0; local < count && local < _usedIndexes.size(); ++local)
        if (ITween* tween = _usedIndexes[local].tween) tween->Stop(invokeCallbacks);
}

void EngineBase::ReleaseAll() {
    // The engine goes away with its scene object: drop every held tween without callbacks.
    for (const UsedSlot& slot : _usedIndexes) {
        if (!slot.tween) continue;
        _tweens[static_cast<std::size_t>(slot.index)] = nullptr;
        slot.tween->Dispose();
        slot.tween->Release();
    }
    _usedIndexes.clear();
    _freeIndexes.clear();
    for (int i = _capacity - 1; i >= 0; --i) _freeIndexes.push_back(i);
    _removedInWalk = 0;
}

TETHER_REGISTER(EngineBase) {}

}  // namespace tether
