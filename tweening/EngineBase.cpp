#include "tweening/EngineBase.h"

#include <algorithm>
#include <string>

#include "tweening/Tween.h"
#include "tweening/TweeningUtil.h"

namespace tether {

EngineBase::~EngineBase() { ReleaseAll(); }

void EngineBase::OnDestroy() { ReleaseAll(); }

void EngineBase::Init(int capacity) {
    _capacity = capacity < 0 ? 0 : capacity;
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
    _usedIndexes.push_back(index);
    _tweens[static_cast<std::size_t>(index)] = &tween;
    tween.Retain();
    tween.Update(0.0f, 0.0f);
}

void EngineBase::UpdateTweens(float scaledDelta, float unscaledDelta) {
    ++_walkDepth;
    for (std::size_t local = _usedIndexes.size(); local-- > 0;) {
        const int index = _usedIndexes[local];
        if (index == kRemoved) continue;
        ITween* tween = _tweens[static_cast<std::size_t>(index)];
        if (tween->IsRunningSingle()) {
            auto* single = static_cast<Tween*>(tween);
            single->Step(scaledDelta, unscaledDelta);
            if (single->Stopped() && single->IsCompleted()) RemoveTween(index, local);
        } else if (tween->Stopped() || !tween->Pushed()) {
            RemoveTween(index, local);
        } else if (!tween->Paused()) {
            if (tween->IsSingle()) static_cast<Tween*>(tween)->Step(scaledDelta, unscaledDelta);
            else tween->Update(scaledDelta, unscaledDelta);
            // A completed tween is always stopped too; asking only then saves a virtual call.
            if (tween->Stopped() && tween->IsCompleted()) RemoveTween(index, local);
        }
    }
    // Compact once after the walk instead of shifting the list at every removal.
    if (--_walkDepth == 0 && _removedInWalk > 0) {
        std::erase(_usedIndexes, kRemoved);
        _removedInWalk = 0;
    }
}

void EngineBase::RemoveTween(int actualIndex, std::size_t localIndex) {
    ITween* tween = _tweens[static_cast<std::size_t>(actualIndex)];
    // Unlink first: Dispose and Release may run code that pushes into this engine.
    _tweens[static_cast<std::size_t>(actualIndex)] = nullptr;
    _freeIndexes.push_back(actualIndex);
    _usedIndexes[localIndex] = kRemoved;
    ++_removedInWalk;
    tween->Dispose();
    tween->Release();
}

void EngineBase::StopAll(bool invokeCallbacks) {
    // Only the tweens held now; callbacks may push more, which append after `count`.
    const std::size_t count = _usedIndexes.size();
    for (std::size_t local = 0; local < count && local < _usedIndexes.size(); ++local) {
        const int index = _usedIndexes[local];
        if (index == kRemoved) continue;
        if (ITween* tween = _tweens[static_cast<std::size_t>(index)]) tween->Stop(invokeCallbacks);
    }
}

void EngineBase::ReleaseAll() {
    // The engine goes away with its scene object: drop every held tween without callbacks.
    for (int index : _usedIndexes) {
        if (index == kRemoved) continue;
        ITween* tween = _tweens[static_cast<std::size_t>(index)];
        _tweens[static_cast<std::size_t>(index)] = nullptr;
        if (tween) {
            tween->Dispose();
            tween->Release();
        }
    }
    _usedIndexes.clear();
    _freeIndexes.clear();
    for (int i = _capacity - 1; i >= 0; --i) _freeIndexes.push_back(i);
    _removedInWalk = 0;
}

TETHER_REGISTER(EngineBase) {}

}  // namespace tether
