#pragma once
// The game's integrations with outside services, started in a fixed order by the
// IntegrationManager.
//
// IntegrationInstance<> is what the manager starts; IntegrationInstance<T> also makes each
// integration reachable as T::Instance() once it has woken.
//
//     class AnalyticsManager final : public IntegrationInstance<AnalyticsManager> {
//         TETHER_TYPE(AnalyticsManager, IntegrationInstance<AnalyticsManager>)
//     };
#include "engine/core/Component.h"

namespace tether {

class IntegrationManager;

template <typename T = void>
class IntegrationInstance;

template <>
class IntegrationInstance<void> : public Component {
    TETHER_TYPE(IntegrationInstance<void>, Component)

public:
    // Called by `root` as it wakes, in the order of its list; possibly before this component's
    // own Awake.
    virtual void Init(IntegrationManager& root) = 0;
};

template <typename T>
class IntegrationInstance : public IntegrationInstance<void> {
    TETHER_TYPE_INLINE(IntegrationInstance<T>, IntegrationInstance<void>)

public:
    // The last one of T to wake, or null once it is gone.
    static T* Instance() { return _instance.Get(); }

    // Derived classes that override Awake call this first.
    void Awake() override { _instance = static_cast<T*>(this); }

private:
    static inline Ref<T> _instance;
};

}  // namespace tether
