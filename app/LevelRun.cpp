/*
 * Lists the world graph's levels in play order and keeps the score of a run that plays one of
 * them. LevelReferee changes only through callbacks it subscribes in its constructor, so it has to
 * exist before the level can end or a kill can count. RunClock is driven by hand instead, one
 * Advance per frame, and LastLine joins the score with a time passed in.
 */
#include "app/LevelRun.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Time.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/level/SectionsManager.h"
#include "game/player/Connection.h"
#include "game/player/Rope.h"
#include "game/services/ABTestsManager.h"
#include "scenes/LinearResolver.h"
#include "scenes/SceneHandle.h"
#include "scenes/WorldGraphManager.h"

namespace tether::app {
namespace {

// A null handle, such as that of a level without an environment, gives "-", which keeps a name in
// every field of ListLine. A handle without a name of its own gives its file name without folder
// or extension: "levels/Cave.scene" gives "Cave".
std::string NameOf(const SceneHandle* handle) {
    if (!handle) return "-";
    if (!handle->GetName().empty()) return handle->GetName();
    return std::filesystem::path(handle->Path()).stem().string();
}

}  // namespace

std::vector<LevelEntry> ShippedLevels() {
    std::vector<LevelEntry> levels;
    const WorldGraphManager* manager = WorldGraphManager::CurrentManager();
    const WorldGraph* graph = manager ? manager->CurrentGraph() : nullptr;
    if (!graph) return levels;
    for (SceneHandle* handle : LinearResolver::CollectScenes(*graph, false))
        levels.push_back({int(levels.size()) + 1, NameOf(handle), NameOf(handle->Environment()), handle});
    return levels;
}

void PrepareAutoplayedRun(bool tutorial) {
    if (ABTestsManager* abTests = ABTestsManager::Instance(); abTests && !tutorial)
        abTests->SetBool("start_tutorial_enabled", false);
}

std::string ListLine(const LevelEntry& level) {
    return std::to_string(level.number) + " " + level.name + " " + level.environment;
}

void RunClock::Advance() {
    _game += Time::DeltaTime();
    _run += Time::UnscaledDeltaTime();
}

LevelReferee::LevelReferee() {
    // The callbacks capture `this`, so the referee must stay at its address while subscribed. The
    // first ending counts: once the outcome has left Playing, a later win or failure changes
    // nothing.
    _subscriptions.push_back(WorldGraphManager::BeforeLevelCompletion.SubscribeScoped(
        [this](WorldGraphManager&, SceneHandle*, Scene*) {
            if (_outcome == Outcome::Playing) _outcome = Outcome::Won;
        }));
    _subscriptions.push_back(SectionsManager::LevelFailed().SubscribeScoped([this] {
        if (_outcome == Outcome::Playing) _outcome = Outcome::Failed;
    }));
    _subscriptions.push_back(DamagableCharacter::sDied().SubscribeScoped([this](DamagableCharacter& character, const DamageResult&) {
        const Character* owner = character.Owner();
        if (owner && owner->Modules().Get<Enemy>()) ++_kills;
    }));
    _subscriptions.push_back(Rope::ConnectionMade().SubscribeScoped([this](Rope&, const Connection& connection) {
        if (connection.isFinite()) ++_ropes;
    }));
}

std::string LevelReferee::LastLine(int level, float seconds, const char* ending) const {
    // `ending` shows only for a level still in play.
    const char* how = _outcome == Outcome::Won ? "won" : _outcome == Outcome::Failed ? "failed" : ending;
    char line[160];
    std::snprintf(line, sizeof line, "level %d: %s after %.1f s, %d kills, %d ropes", level, how, double(seconds), _kills,
                  _ropes);
    return line;
}

}  // namespace tether::app
