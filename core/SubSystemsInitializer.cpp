#include "core/SubSystemsInitializer.h"

#include <stdexcept>
#include <string>

#include "core/SubSystem.h"
#include "core/SubSystemsProjectSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLifetime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Startup.h"

namespace tether {

namespace {
std::vector<Ref<SubSystem>>& Started() {
    static std::vector<Ref<SubSystem>> started;
    return started;
}
}  // namespace

// The sub-systems were started by one boot; the next boot starts its own.
TETHER_ENGINE_RESET(StartedSubSystems) { Started().clear(); }

void SubSystemsInitializer::InitializeSubsystems() {
    Started().clear();
    const SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get();
    if (!settings) {
        // Nothing to start; the updater is still made in stage C, with an empty list.
        ::tether::Log::Error("SubSystems settings are not loaded: no sub-system is started");
        return;
    }
    const auto& list = settings->SubSystems();
    for (std::size_t i = 0; i < list.size(); ++i) {
        SubSystem* subSystem = list[i].Get();
        if (!subSystem)
            throw std::runtime_error("SubSystem at index " + std::to_string(i) +
                                     " is null! Check your project settings.");
        subSystem->Init();
        Started().emplace_back(subSystem);
    }
}

const std::vector<Ref<SubSystem>>& SubSystemsInitializer::StartedSubSystems() { return Started(); }

SubSystemsInitializer::Updater& SubSystemsInitializer::SpawnInstance() {
    GameObject& object = GameObject::Create("subsystems_updater");
    Updater& updater = object.AddComponent<Updater>();
    updater.Init();
    return updater;
}

void SubSystemsInitializer::Updater::Init() {
    // Only started sub-systems: one that never had Init() (after an empty entry) is not handed
    // the updater and not stopped either.
    _subSystems = Started();
    DontDestroyOnLoad(GetGameObject());
    for (const auto& ref : _subSystems)
        if (SubSystem* s = ref.Get()) s->SetupRefrences(*this);
}

void SubSystemsInitializer::Updater::Start() {
    if (_onStart.HasSubscribers()) _onStart.Invoke();
}

void SubSystemsInitializer::Updater::Update() {
    if (_onUpdate.HasSubscribers()) _onUpdate.Invoke();
}

void SubSystemsInitializer::Updater::OnDestroy() {
    for (const auto& ref : _subSystems)
        if (SubSystem* s = ref.Get()) s->Destory();
}

TETHER_REGISTER_NAMED(SubSystemsInitializer::Updater, "SubSystemsInitializer.Updater") {}

TETHER_STARTUP_HOOK(B, SubSystemsInitializer_InitializeSubsystems) { SubSystemsInitializer::InitializeSubsystems(); }
TETHER_STARTUP_HOOK(C, SubSystemsInitializer_SpawnInstance) { SubSystemsInitializer::SpawnInstance(); }

}  // namespace tether
