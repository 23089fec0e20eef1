/*
 * Keeps the registry that maps an update type to its engine, with the enum value as array index.
 * Start-up empties the slots, then has CreateEngine attach, initialise and register four engines
 * on one persistent object. A slot counts as filled only while its engine component is alive, so
 * lookups test the raw pointer together with the stored object id.
 */
#include "tweening/TweenEngines.h"

#include "engine/core/Engine.h"
#include "engine/core/Startup.h"
#include "tweening/FixedUpdateEngine.h"
#include "tweening/LateUpdateEngine.h"
#include "tweening/SegmentedEngine.h"
#include "tweening/TweeningProjectSettings.h"
#include "tweening/UpdateEngine.h"

namespace tether {

void TweenEngines::InitRuntimeEngines() {
    // Emptied first because CreateEngine throws on a slot whose engine is still alive, which a
    // repeated call would otherwise hit.
    _engines = {};
    GameObject& host = GameObject::Create(kHostName);
    DontDestroyOnLoad(host);
    const TweeningProjectSettings& settings = TweeningProjectSettings::GetOrDefaults();
    CreateEngine<UpdateEngine>(host, settings.UpdateCapacity());
    CreateEngine<FixedUpdateEngine>(host, settings.FixedCapacity());
    CreateEngine<LateUpdateEngine>(host, settings.LateCapacity());
    CreateEngine<SegmentedEngine>(host, settings.SegmentedCapacity());
}

void TweenEngines::Register(ITweenEngine& engine, Component& component) {
    const auto index = static_cast<std::size_t>(engine.updateType());
    if (index >= _engines.size()) ThrowMissing(engine.updateType());
    Entry& e = _engines[index];
    // A slot left behind by a destroyed engine may be taken again; only a live one is a duplicate.
    if (e.engine && Object::IsAlive(e.host))
        throw std::logic_error(std::string("A tween engine for \"") + UpdateTypeName(engine.updateType()) +
                               "\" is already registered");
    e.engine = &engine;
    e.host = component.GetId();
}

bool TweenEngines::HasEngine(UpdateType type) {
    const auto index = static_cast<std::size_t>(type);
    // The range test guards the indexing. An unknown type gives false here, whereas GetEngine
    // throws.
    return index < _engines.size() && _engines[index].engine && Object::IsAlive(_engines[index].host);
}

std::vector<ITweenEngine*> TweenEngines::EnumerateEngines() {
    std::vector<ITweenEngine*> result;
    for (const Entry& e : _engines)
        if (e.engine && Object::IsAlive(e.host)) result.push_back(e.engine);
    return result;
}

void TweenEngines::StopAllTweens(bool invokeCallbacks) {
    // The loop walks a separate list, not the registry itself, while the stops run.
    for (ITweenEngine* engine : EnumerateEngines()) engine->StopAll(invokeCallbacks);
}

void TweenEngines::ThrowDuplicate(const std::string& engineType) {
    throw std::logic_error("A second " + engineType + " cannot be registered: its update type has an engine");
}

void TweenEngines::ThrowMissing(UpdateType type) {
    throw std::logic_error(std::string("No tween engine is registered for \"") + UpdateTypeName(type) + "\"");
}

TETHER_STARTUP_HOOK(B, InitTweenEngines) { TweenEngines::InitRuntimeEngines(); }

}  // namespace tether
