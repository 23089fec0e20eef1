#pragma once
// An engine for many slow, cheap tweens: they are grouped into segments and only one segment
// is stepped per frame, with all the scaled game time that passed since its previous step.
// With N segments each tween is stepped every N-th frame; the per-frame cost is bounded by
// the segment size whatever the total.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "tweening/ITweenEngine.h"

namespace tether {

class SegmentedEngine final : public Component, public ITweenEngine {
    TETHER_TYPE(SegmentedEngine, Component)

public:
    class Segment {
    public:
        explicit Segment(int maxCapacity) : _maxCapacity(maxCapacity) { _tweens.reserve(static_cast<std::size_t>(maxCapacity)); }
        ~Segment();
        Segment(const Segment&) = delete;
        Segment& operator=(const Segment&) = delete;

        int Count() const { return static_cast<int>(_tweens.size()); }
        bool Empty() const { return Count() <= 0; }
        bool Filled() const { return Count() >= _maxCapacity; }
        // Game time (scaled seconds since start) of the last step, or of the first arrival.
        double LastUpdatedTime() const { return _lastUpdatedTime; }

        // Takes the tween and steps it once with zero time.
        void Add(ITween& tween);
        // Steps every tween by the scaled time since the last step; drops the finished ones.
        void Update();
        void StopAll(bool invokeCallbacks);

    private:
        void RemoveAt(std::size_t index);

        int _maxCapacity;
        // Seconds since start as a double: a float stamp would lose whole frames after hours.
        double _lastUpdatedTime = 0.0;
        std::vector<ITween*> _tweens;
    };

    SegmentedEngine() = default;
    ~SegmentedEngine() override;

    UpdateType updateType() const override { return UpdateType::Segmented; }
    int RunningCount() const override;
    int MaxCount() const override { return _segmentSize * _maxCapacity; }
    void Init(int capacity) override;
    void Push(ITween& tween) override;
    void StopAll(bool invokeCallbacks) override;

    int SegmentCount() const { return static_cast<int>(_segments.size()); }
    const Segment& GetSegment(int index) const { return *_segments.at(static_cast<std::size_t>(index)); }
    int CurrentSegmentIndex() const { return _currentSegmentIndex; }

    // The engine's moment.
    void Update() override;

private:
    Segment* TryGetFittingSegment();
    void IterateIndex();

    int _segmentSize = 0;
    int _maxCapacity = 0;
    int _currentSegmentIndex = 0;
    std::vector<std::unique_ptr<Segment>> _segments;
};

}  // namespace tether
