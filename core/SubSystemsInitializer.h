#pragma once
// Boot of the configured sub-systems and the persistent "subsystems_updater".
//
// Stage B (before the first scene loads): InitializeSubsystems() runs Init() of every listed
// sub-system in order. Stage C (after the first scene's objects exist): SpawnInstance() makes
// the persistent updater and hands it to every sub-system that was started. The updater fires
// its start callbacks once before its first frame update and its update callbacks every frame;
// when it is destroyed at the end of the run it stops every sub-system, in list order.
#include <functional>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace tether {

class SubSystem;

class SubSystemsInitializer {
public:
    using UpdateCallback = std::function<void()>;
    using StartCallback = std::function<void()>;

    // What a sub-system receives in SetupRefrences: places to subscribe per-frame and
    // first-frame work. Subscribe and unsubscribe on the sinks (by id or by object and member).
    class IUpdater {
    public:
        virtual ~IUpdater() = default;
        // Every frame.
        virtual CallbackSink<>& OnUpdate() = 0;
        // Once, before the updater's first frame update.
        virtual CallbackSink<>& OnStart() = 0;
    };

    // The persistent component on "subsystems_updater".
    class Updater final : public Component, public IUpdater {
        TETHER_TYPE(Updater, Component)

    public:
        CallbackSink<>& OnUpdate() override { return _onUpdate; }
        CallbackSink<>& OnStart() override { return _onStart; }

        // Takes the started sub-systems, marks the object to survive scene loads, then calls
        // SetupRefrences(*this) on every sub-system in list order.
        void Init();

        const std::vector<Ref<SubSystem>>& SubSystems() const { return _subSystems; }

        void Start() override;
        void Update() override;
        void OnDestroy() override;

    private:
        std::vector<Ref<SubSystem>> _subSystems;
        CallbackList<> _onUpdate;
        CallbackList<> _onStart;
    };

    SubSystemsInitializer() = delete;

    // Stage B. Runs Init() of every sub-system of the registered settings in order. An empty
    // entry raises "SubSystem at index {i} is null! Check your project settings." and stops:
    // the entries before it stay started, the ones after it are never started.
    static void InitializeSubsystems();
    // Stage C. Makes "subsystems_updater" with an Updater and runs its Init().
    static Updater& SpawnInstance();

    // The sub-systems started by the last InitializeSubsystems, in order.
    static const std::vector<Ref<SubSystem>>& StartedSubSystems();

    // A diagnostics channel; prints nothing.
    static void Log(const std::string&) {}
};

}  // namespace tether
