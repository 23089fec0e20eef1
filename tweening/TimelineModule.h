#pragma once
// Fires callbacks when the tween's eased progress passes given points. Each event fires at
// most once per activation; several passed in one step fire last-defined first.
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/CallbackList.h"
#include "tweening/TweenModule.h"

namespace tether {

class TimelineModule final : public TweenModule<TimelineModule> {
    TETHER_TYPE(TimelineModule, ITweenModule)

public:
    struct EventDefinition {
        EventDefinition() = default;
        // A new callback list holding the one response.
        template <typename F>
        EventDefinition(float at, F&& response) : time(at), response(std::make_shared<CallbackList<>>()) {
            this->response->Subscribe(std::forward<F>(response));
        }

        float time = 0.0f;  // eased progress at which the event fires
        // Shared between copies of the module, like an authored callback list.
        std::shared_ptr<CallbackList<>> response;
    };
    struct Timeline {
        std::vector<EventDefinition> _events;
    };

    static TweenModulePtr<TimelineModule> Get(std::vector<EventDefinition> events) {
        auto m = GetInstance();
        m->_timeline._events = std::move(events);
        return m;
    }
    static TweenModulePtr<TimelineModule> Get(Timeline timeline) { return Get(std::move(timeline._events)); }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(TimelineModule& to) const override { to._timeline = _timeline; }

    const Timeline& GetTimeline() const { return _timeline; }

protected:
    void Activate() override;

private:
    Timeline _timeline;
    std::vector<int> _eventsQueue;  // indexes into the timeline, in definition order
};

}  // namespace tether
