#pragma once
// Raises model events when the clickable on the same scene object is clicked.
#include <vector>

#include "engine/core/Component.h"
#include "mvvm/Event.h"

namespace tether {

class MVVMEventInvokeButton : public Component {
    TETHER_TYPE(MVVMEventInvokeButton, Component)

public:
    std::vector<Event<>>& Events() { return _events; }

    // Raises every event in order with its argument-free raise (preset events carry their preset).
    void Invoke();

    void Awake() override;

private:
    std::vector<Event<>> _events;
    ScopedSubscription _clickSubscription;
};

}  // namespace tether
