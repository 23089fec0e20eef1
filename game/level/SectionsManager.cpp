/*
 * Runs a level section by section. Awake activates the start section, and each activation refills
 * the set of living enemies through OnSectionActivated; deaths and destroyed enemies shrink that
 * set. Once it runs empty, the section is switched off and SectionClearedRoutine either moves the
 * player to the connected section or, without a valid transition, completes the level. The
 * player's death fails the level unless it is already completed. FixedUpdate also publishes bounds
 * around the enemies still in the set.
 */
#include "game/level/SectionsManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Serializer.h"
#include "engine/scene/SceneLoader.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/characters/RigController.h"
#include "game/roles/Extenstions.h"
#include "game/roles/ILevelPlayer.h"
#include "game/roles/ISectionTransition.h"
#include "game/level/LevelSection.h"
#include "scenes/WorldGraphManager.h"

namespace tether {
namespace {

// Every active section of the loaded scenes, in scene and tree order.
std::vector<Ref<LevelSection>> FindActiveSections() {
    std::vector<Ref<LevelSection>> sections;
    std::vector<LevelSection*> found;
    for (std::size_t i = 0; i < SceneLoader::SceneCount(); ++i) {
        const Scene* scene = SceneLoader::GetSceneAt(i);
        if (!scene || !scene->IsLoaded()) continue;
        for (const GameObject* root : scene->GetRootGameObjects()) {
            found.clear();
            root->GetComponentsInChildren(found);
            for (LevelSection* s : found)
                if (s->IsActiveAndEnabled()) sections.emplace_back(s);
        }
    }
    return sections;
}

// Walks from the enemy to its owner, ragdoll and rig, each of which may be absent; null means the
// enemy has no bounds to contribute.
const Bounds* PhysicsRigBounds(const Enemy& enemy) {
    const Character* owner = enemy.Owner();
    const ActiveRagdoll* ragdoll = owner ? owner->Ragdoll() : nullptr;
    const RigController* rig = ragdoll ? ragdoll->PhysicsRig() : nullptr;
    return rig ? &rig->GetBounds() : nullptr;
}

// An enemy without an owner or without a health module counts as alive.
bool IsDead(const Enemy& enemy) {
    const Character* owner = enemy.Owner();
    const DamagableCharacter* health = owner ? owner->Modules().Get<DamagableCharacter>() : nullptr;
    return health && health->Dead();
}

}  // namespace

// The list is built on first use, so it exists however early a caller asks for it.
CallbackList<>& SectionsManager::LevelFailedList() {
    static CallbackList<> list;
    return list;
}

// The listeners and the bounds are class-wide and outlive a single manager. The bounds return to
// the same box FixedUpdate publishes when no enemy has a rig.
TETHER_ENGINE_RESET_CLASS(SectionsManager) {
    SectionsManager::LevelFailedList().Clear();
    SectionsManager::SetCurrentSectionEnemiesBounds(Bounds(Vector3(0.0f), Vector3(1.0f)));
}

void SectionsManager::Awake() {
    // Unauthored progress properties are a level without a heads-up display, not an error.
    if (_levelKills.GetReference()) _levelKills.SetValue(0);
    _currentSectionEnemies.clear();

    _sections = FindActiveSections();
    const auto first = std::find_if(_sections.begin(), _sections.end(),
                                    [](const Ref<LevelSection>& s) { return s->StartSection(); });
    if (first == _sections.end()) throw std::runtime_error("No level section is marked as start section");
    _firstSection = *first;

    _allEnemiesCount = 0;
    // Counts the whole level once: sections of 2, 3 and 4 enemies give 9, the fixed total that
    // progress is measured against.
    for (const Ref<LevelSection>& s : _sections) _allEnemiesCount += static_cast<int>(s->Enemies().size());
    _currentEnemiesCount = _allEnemiesCount;

    if (_levelStartEvent.GetReference())
        _subscriptions.push_back(_levelStartEvent.Invoked().SubscribeScoped([this] { LevelStartEventOnInvoked(); }));
    if (ILevelPlayer* player = ILevelPlayer::Instance()) _firstSection->SetTransformToStartPoint(player->PlayerTransform());

    _subscriptions.push_back(LevelSection::sSectionActivated().SubscribeScoped(this, &SectionsManager::OnSectionActivated));
    _subscriptions.push_back(DamagableCharacter::sDied().SubscribeScoped(this, &SectionsManager::DamagableCharacterOnDeath));
    _subscriptions.push_back(ILevelPlayer::sDied().SubscribeScoped(this, &SectionsManager::PlayerOnDied));

    // Activate does nothing while a live section is active, this one included, so the section is
    // released first. The subscriptions must already stand here: the callback raised by Activate
    // is what fills _currentSectionEnemies.
    _firstSection->Deactivate();
    _firstSection->Activate();
    UpdateLevelProgress();
}

// Deaf from here on: others destroyed in the same frame may still die or activate sections.
void SectionsManager::OnDestroy() { _subscriptions.clear(); }

void SectionsManager::LevelStartEventOnInvoked() {
    // The first section's actors wait for the level's start event; those of later sections are
    // activated when the player's travel ends.
    if (LevelSection* first = _firstSection.Get()) first->ActivateActors();
}

void SectionsManager::OnSectionActivated(LevelSection& section) {
    // An enemy knocked dead from an earlier section will never die again: leaving it in the set
    // would keep this section from ever being cleared.
    _currentSectionEnemies.clear();
    for (const Ref<Enemy>& enemy : section.Enemies())
        if (enemy && !IsDead(*enemy)) _currentSectionEnemies.push_back(enemy);
}

void SectionsManager::DamagableCharacterOnDeath(DamagableCharacter& character, const DamageResult&) {
    const Character* owner = character.Owner();
    const Enemy* enemy = owner ? owner->Modules().Get<Enemy>() : nullptr;
    if (!enemy) return;
    const auto it = std::find(_currentSectionEnemies.begin(), _currentSectionEnemies.end(), enemy);
    // A death outside the section in play, or a second one of the same enemy, has no entry and
    // leaves kills and progress untouched.
    if (it == _currentSectionEnemies.end()) return;
    _currentSectionEnemies.erase(it);
    // Done before the test for an empty set, or a destroyed enemy's entry would hold the section
    // open after its last death.
    ForgetDestroyedEnemies();

    --_currentEnemiesCount;
    if (_levelKills.GetReference()) _levelKills.SetValue(_levelKills.Value() + 1);
    if (_currentSectionEnemies.empty()) OnSectionCleared();
    UpdateLevelProgress();
}

// An enemy destroyed without dying will never die: its entry counts as gone, or the section
// could never be cleared. It is no kill, so neither the kills nor the progress count it.
bool SectionsManager::ForgetDestroyedEnemies() {
    return std::erase_if(_currentSectionEnemies, [](const Ref<Enemy>& enemy) { return !enemy; }) > 0;
}

// Publishes the share of the level's enemies killed: 2 of 8 gives 0.25. A level without enemies
// stays at 0 rather than dividing by zero.
void SectionsManager::UpdateLevelProgress() {
    if (!_levelUIProgress.GetReference()) return;
    const float progress =
        _allEnemiesCount == 0
            ? 0.0f
            : std::clamp(static_cast<float>(_allEnemiesCount - _currentEnemiesCount) / static_cast<float>(_allEnemiesCount),
                         0.0f, 1.0f);
    _levelUIProgress.SetValue(progress);
}

void SectionsManager::OnSectionCleared() {
    LevelSection* cleared = LevelSection::ActiveSection();
    if (!cleared) return;
    // After this no section is active, so another call before the next activation returns at the
    // null check above and starts no second routine.
    cleared->Deactivate();
    cleared->DeactivateActors();
    StartRoutine(SectionClearedRoutine(cleared));
}

// The section is taken as a Ref by value: the routine keeps its own copy across the waits and can
// tell when the section has been destroyed.
Routine SectionsManager::SectionClearedRoutine(Ref<LevelSection> cleared) {
    co_await WaitSeconds{_playerMoveDelay};
    ISectionTransition* transition = cleared ? cleared->Transition() : nullptr;
    if (transition && transition->Valid()) {
        co_await transition->Transition(ILevelPlayer::Instance());
        // The travel may have outlived the section it started from.
        transition = cleared ? cleared->Transition() : nullptr;
        LevelSection* next = transition ? transition->ConnectedSection() : nullptr;
        if (!next) throw std::runtime_error("Transition to section don't led to selection of new section");
        // This raises sSectionActivated, which refills _currentSectionEnemies before the call
        // returns; the test below reads the new section's set. A section that has no enemies at
        // all is not treated as cleared there.
        next->Activate();
        next->ActivateActors();
        // Every enemy of the new section died before the player arrived: it is cleared already.
        if (next->Active() && _currentSectionEnemies.empty() && !next->Enemies().empty()) OnSectionCleared();
        co_return;
    }
    // The player may have died during the delay, and a failed level must not be completed as well.
    if (_playerDead) co_return;
    // Set before the completion is requested, so that PlayerOnDied ignores a death from here on.
    _levelCompleted = true;
    Extenstions::Play(_winHaptic);
    WorldGraphManager::TryCompleteLevel();
}

void SectionsManager::PlayerOnDied() {
    // The first outcome stands: the failure is announced once at most, and not after completion.
    if (_playerDead || _levelCompleted) return;
    _playerDead = true;
    Extenstions::Play(_failHaptic);
    if (_levelFailEvent.GetReference()) _levelFailEvent.Invoke();
    LevelFailedList().Invoke();
}

void SectionsManager::FixedUpdate() {
    // Catches enemies destroyed without dying, which raise no death callback. Asking that an entry
    // was removed in this very step keeps an already empty set from clearing the section again on
    // each step. The entries that remain are live, so the loops below may dereference them.
    if (ForgetDestroyedEnemies() && _currentSectionEnemies.empty()) OnSectionCleared();

    const Bounds* start = nullptr;
    for (const Ref<Enemy>& enemy : _currentSectionEnemies)
        if ((start = PhysicsRigBounds(*enemy))) break;
    // Grows from the first rig found, because Encapsulate only enlarges: starting from the default
    // box would stretch the result to the world origin.
    Bounds bounds = start ? *start : Bounds(Vector3(0.0f), Vector3(1.0f));
    for (const Ref<Enemy>& enemy : _currentSectionEnemies)
        if (const Bounds* b = PhysicsRigBounds(*enemy)) bounds.Encapsulate(*b);
    SetCurrentSectionEnemiesBounds(bounds);
}

TETHER_REGISTER(SectionsManager) {
    type.Field("levelStartEvent", &SectionsManager::_levelStartEvent)
        .Field("levelFailEvent", &SectionsManager::_levelFailEvent)
        .Field("playerMoveDelay", &SectionsManager::_playerMoveDelay)
        .Field("levelUIProgress", &SectionsManager::_levelUIProgress)
        .Field("levelKills", &SectionsManager::_levelKills)
        .Field("winHaptic", &SectionsManager::_winHaptic)
        .Field("failHaptic", &SectionsManager::_failHaptic);
}

}  // namespace tether
