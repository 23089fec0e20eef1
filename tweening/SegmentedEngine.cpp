/*
 * Spreads tweens over fixed-size segments and steps one segment per Update call, in rotation. Push
 * puts a tween into the first segment with room, or opens a new one up to the capacity. A segment
 * holds a reference to each of its tweens from Add until RemoveAt or its own destruction. Emptied
 * segments are erased when their turn comes.
 */
#include "tweening/SegmentedEngine.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "tweening/ITween.h"
#include "tweening/TweeningProjectSettings.h"
#include "tweening/TweeningUtil.h"

namespace tether {

SegmentedEngine::Segment::~Segment() {
    for (ITween* tween : _tweens) {
        tween->Dispose();
        tween->Release();
    }
}

void SegmentedEngine::Segment::Add(ITween& tween) {
    // Without a fresh stamp, the first step would also count the time the segment stood empty.
    if (Empty()) _lastUpdatedTime = Time::TimeSinceStart();
    tween.Retain();
    tween.Update(0.0f, 0.0f);
    _tweens.push_back(&tween);
}

void SegmentedEngine::Segment::RemoveAt(std::size_t index) {
    ITween* tween = _tweens[index];
    // The tween leaves the list before it is disposed, and the reference taken in Add is given up
    // last.
    _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(index));
    tween->Dispose();
    tween->Release();
}

void SegmentedEngine::Segment::Update() {
    const double now = Time::TimeSinceStart();
    const float delta = static_cast<float>(now - _lastUpdatedTime);
    // Walking backwards, a removal shifts only tweens already visited, and tweens appended by
    // callbacks wait for the segment's next turn.
    for (std::size_t i = _tweens.size(); i-- > 0;) {
        if (i >= _tweens.size()) continue;  // a callback stopped-and-removed more than one
        ITween* tween = _tweens[i];
        if (tween->Stopped() || !tween->Pushed()) {
            RemoveAt(i);
        } else if (!tween->Paused()) {
            tween->Update(delta, delta);
            if (tween->IsCompleted()) RemoveAt(i);
        }
    }
    // The stamp also advances for paused tweens, so a pause is not made up afterwards.
    _lastUpdatedTime = now;
}

void SegmentedEngine::Segment::StopAll(bool invokeCallbacks) {
    // The count is fixed up front so that tweens pushed by stop callbacks are not stopped too; the
    // size check covers a list that shrinks.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count && i < _tweens.size(); ++i) _tweens[i]->Stop(invokeCallbacks);
}

SegmentedEngine::~SegmentedEngine() = default;

void SegmentedEngine::Init(int capacity) {
    using Settings = TweeningProjectSettings;
    _maxCapacity = Settings::CheckedCapacity(capacity, Settings::kMaxSegments, updateType());
    _segments.clear();
    _segments.reserve(static_cast<std::size_t>(_maxCapacity));
    _segmentSize = std::clamp(Settings::GetOrDefaults().SegmentSize(), 0, Settings::kMaxSegmentSize);
    _currentSegmentIndex = 0;
}

int SegmentedEngine::RunningCount() const {
    int count = 0;
    for (const auto& s : _segments) count += s->Count();
    return count;
}

void SegmentedEngine::Push(ITween& tween) {
    if (Segment* segment = TryGetFittingSegment()) segment->Add(tween);
}

SegmentedEngine::Segment* SegmentedEngine::TryGetFittingSegment() {
    for (const auto& s : _segments)
        if (!s->Filled()) return s.get();
    // With a segment size of 3, seven tweens fill segments as 3, 3 and 1, and the eighth joins the
    // third. A size of 0 refuses every push.
    if (static_cast<int>(_segments.size()) >= _maxCapacity || _segmentSize <= 0) {
        TweeningUtil::Log("SegmentedEngine: segements capacity exceeded!", LogLevel::Error);
        return nullptr;
    }
    _segments.push_back(std::make_unique<Segment>(_segmentSize));
    return _segments.back().get();
}

void SegmentedEngine::Update() {
    if (_segments.empty()) return;
    // Erasing the last segment leaves the index past the end: index 2 with two segments left
    // becomes 1.
    _currentSegmentIndex = std::clamp(_currentSegmentIndex, 0, static_cast<int>(_segments.size()) - 1);
    Segment& segment = *_segments[static_cast<std::size_t>(_currentSegmentIndex)];
    segment.Update();
    if (segment.Empty()) {
        // The next segment slides into this position and is stepped next frame.
        _segments.erase(_segments.begin() + _currentSegmentIndex);
    } else {
        IterateIndex();
    }
}

void SegmentedEngine::IterateIndex() {
    ++_currentSegmentIndex;
    if (_currentSegmentIndex >= static_cast<int>(_segments.size())) _currentSegmentIndex = 0;
}

void SegmentedEngine::StopAll(bool invokeCallbacks) {
    for (std::size_t i = 0; i < _segments.size(); ++i) {
        _segments[i]->StopAll(invokeCallbacks);
        // Stopping only marks the tweens; this step takes them off the list.
        _segments[i]->Update();
    }
}

TETHER_REGISTER(SegmentedEngine) {}

}  // namespace tether
