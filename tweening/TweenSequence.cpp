/*
 * Steps several tweens as a unit and ends when the deciding member stops. Create takes an instance
 * from a shared pool, Add retains each member and tracks the longest, and Push hands only the
 * sequence to an engine. From then on Update steps the members, raises the sequence's callbacks
 * and calls Stop at the end. On release, OnReleased gives up the members, restores the defaults
 * and returns the instance to the pool.
 */
#include "tweening/TweenSequence.h"

#include <stdexcept>

#include "tweening/FreeListPool.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
FreeListPool<TweenSequence>& Pool() { return FreeListPool<TweenSequence>::Immortal(); }
}  // namespace

TweenSequenceHandle TweenSequence::Create(const std::vector<TweenHandle>& tweens, SequenceMode mode) {
    TweenSequence* sequence = Pool().Acquire();
    sequence->_mode = mode;
    // Handles that yield no tween are skipped, so the sequence may end up shorter than the list or
    // empty.
    for (const TweenHandle& h : tweens)
        if (Tween* t = h.GetValue()) sequence->Add(*t);
    return TweenSequenceHandle(sequence);
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode, std::initializer_list<TweenHandle> tweens) {
    TweenSequence* sequence = Pool().Acquire();
    sequence->_mode = mode;
    for (const TweenHandle& h : tweens)
        if (Tween* t = h.GetValue()) sequence->Add(*t);
    return TweenSequenceHandle(sequence);
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode) {
    TweenSequence* sequence = Pool().Acquire();
    sequence->_mode = mode;
    return TweenSequenceHandle(sequence);
}

TweenSequence::~TweenSequence() = default;

// Takes one hold per entry, which OnReleased gives back. With totals of 2, 3 and 3 the longest
// index goes from 0 to 1 and stays 1.
void TweenSequence::Add(Tween& tween) {
    tween.Retain();
    _tweens.push_back(&tween);
    const int index = static_cast<int>(_tweens.size()) - 1;
    // On equal totals the earlier member stays the longest.
    if (_longestTweenIndex < 0 ||
        tween.MaxDuration() > _tweens[static_cast<std::size_t>(_longestTweenIndex)]->MaxDuration())
        _longestTweenIndex = index;
}

void TweenSequence::Append(TweenHandle& handle) {
    if (_flags.pushed) {
        TweeningUtil::Log("Cannot Append Tween if TweenSequence already pushed.", LogLevel::Error);
        return;
    }
    Tween* tween = handle.GetValue();
    if (!tween) throw std::logic_error("The tween handle is empty or its tween has been released");
    if (!handle.StrongReferenceExist()) throw std::logic_error("Strong reference is already dispossed");
    Add(*tween);
    // Given up only after Add has retained the tween, so it is never without a hold in between.
    handle.DisposeStrongReference();
}

bool TweenSequence::IsCompleted() const {
    // Without members the longest index is -1 and back() is undefined.
    if (_tweens.empty()) return false;
    if (_mode == SequenceMode::Parallel)
        return _tweens[static_cast<std::size_t>(_longestTweenIndex)]->IsCompleted();
    return _tweens.back()->IsCompleted();
}

void TweenSequence::Update(float scaledDelta, float unscaledDelta) {
    if (_tweens.empty()) return;
    InvokeStarted();

    bool finished = false;
    if (_mode == SequenceMode::Parallel) {
        for (std::size_t i = 0; i < _tweens.size(); ++i)
            if (!_tweens[i]->Stopped()) _tweens[i]->Update(scaledDelta, unscaledDelta);
        finished = _tweens[static_cast<std::size_t>(_longestTweenIndex)]->Stopped();
    } else if (_currentTweenIndex >= 0) {
        Tween* current = _tweens[static_cast<std::size_t>(_currentTweenIndex)];
        current->Update(scaledDelta, unscaledDelta);
        if (current->Stopped()) {
            // With three members the index goes 0, 1, 2, and the stop of member 2 sets finished. A
            // member that becomes current here gets its first step in the next Update.
            if (_currentTweenIndex + 1 < static_cast<int>(_tweens.size())) ++_currentTweenIndex;
            else finished = true;
        }
    }

    InvokeUpdated();
    if (finished) Stop(true);
}

void TweenSequence::Stop(bool invokeCallbacks) {
    if (_flags.stopped) return;
    HoldScope hold(*this);
    // Set before the members are stopped, so a callback that calls Stop again returns at once and
    // completion is raised only once.
    _flags.stopped = true;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Tween* t = _tweens[i];
        if (t->Stopped()) continue;
        t->Stop(invokeCallbacks);
    }
    if (invokeCallbacks) InvokeCompleted();
}

void TweenSequence::ResetValues() {
    HoldScope hold(*this);
    for (std::size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->ResetValues();
}

void TweenSequence::Complete() {
    HoldScope hold(*this);
    for (std::size_t i = 0; i < _tweens.size(); ++i) _tweens[i]->Complete();
}

void TweenSequence::Push(UpdateType updateType) {
    if (_flags.pushed) throw std::logic_error("TweenSequence already pushed.");
    if (_tweens.empty()) throw std::logic_error("TweenSequence cannot start without tweens!");
    HoldScope hold(*this);
    // Sequential stepping does nothing at -1, so the index is set before the engine can step the
    // sequence.
    _currentTweenIndex = 0;
    for (Tween* t : _tweens) t->MarkPushed();
    TweenEngines::GetEngine(updateType).Push(*this);
    _flags.pushed = true;
}

void TweenSequence::Dispose() {
    for (Tween* t : _tweens) t->Dispose();
}

void TweenSequence::OnReleased() {
    // Members go back to their pool with the sequence (unless a handle still holds one).
    for (Tween* t : _tweens) t->Release();
    _tweens.clear();
    _currentTweenIndex = -1;
    _longestTweenIndex = -1;
    _mode = SEQUENCE_MODE;
    ResetBase();
    // Comes last, because the pool may hand this instance out again once it is back.
    Pool().Release(this);
}

}  // namespace tether
