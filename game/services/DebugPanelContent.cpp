/*
 * Fills the debug panel with level and gameplay commands and keeps the level overlay's visibility
 * equal to the panel's. The buttons call static functions that look up the current manager, the
 * player or the active section at the moment of the press, so no command holds on to an object of
 * a level that has since gone. Awake finds the panel on the same game object, and Update passes
 * its drawing state on to the overlay.
 */
#include "game/services/DebugPanelContent.h"

#include <vector>

#include "debug/DebugPanel.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/Enemy.h"
#include "game/level/LevelSection.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

namespace {

// A level command runs on the current manager; between loads there is none, and a tester's
// press then only says so.
void OnCurrentManager(void (WorldGraphManager::*command)()) {
    if (WorldGraphManager* manager = WorldGraphManager::CurrentManager()) (manager->*command)();
    else Log::Warning("DebugPanelContent: no level is loaded");
}

}  // namespace

void DebugPanelContent::PopulateContent(DebugPanel& panel) {
    panel.AddButton("Reload", &DebugPanelContent::ReloadLevel);
    panel.AddButton("Destroy ropes", &DebugPanelContent::DestroyRopes);
    panel.AddButton("Clear section", &DebugPanelContent::ClearSection);
    // The group object lives until the function returns, so the two arrow buttons and the label
    // added after it share one horizontal row, while the three buttons above stay outside. An
    // entry added below this line joins the row too.
    ContentProvider::Group levels(panel, GroupOptions::Horizontal);
    panel.AddButton("<", &DebugPanelContent::LoadPreviousLevel);
    panel.AddLabel("Level");
    panel.AddButton(">", &DebugPanelContent::LoadNextLevel);
}

void DebugPanelContent::Awake() { _panel = GetGameObject().GetComponent<DebugPanel>(); }

void DebugPanelContent::Update() {
    if (WorldGraphManagerGUI* overlay = _levelOverlay.Get()) {
        const DebugPanel* panel = _panel.Get();
        // With no panel on this object the overlay is told not to draw.
        overlay->SetDrawWindow(panel && panel->IsDrawing());
    }
}

void DebugPanelContent::ReloadLevel() { OnCurrentManager(&WorldGraphManager::ReloadLevel); }

void DebugPanelContent::LoadPreviousLevel() { OnCurrentManager(&WorldGraphManager::LoadPreviousLevel); }

void DebugPanelContent::LoadNextLevel() { OnCurrentManager(&WorldGraphManager::LoadNextLevel); }

void DebugPanelContent::DestroyRopes() {
    Player* player = Player::Instance();
    if (PlayerWeaponController* weapon = player ? player->WeaponController() : nullptr) weapon->DestoryActiveConnections();
}

void DebugPanelContent::ClearSection() {
    LevelSection* section = LevelSection::ActiveSection();
    if (!section) return;
    // Each death reaches the sections manager, which may clear the section and move on while
    // this runs: kill from a copy.
    const std::vector<Ref<Enemy>> enemies = section->Enemies();
    for (const Ref<Enemy>& enemy : enemies) {
        // The reference, the owner and the health module may each be missing; such an enemy is
        // skipped and the loop goes on with the next. Infinite damage makes it unnecessary to look
        // up the health that is left.
        Character* owner = enemy ? enemy->Owner() : nullptr;
        if (DamagableCharacter* health = owner ? owner->Modules().Get<DamagableCharacter>() : nullptr)
            health->TakeDamage(Damage::Infinity());
    }
}

TETHER_REGISTER(DebugPanelContent) { type.Field("levelOverlay", &DebugPanelContent::_levelOverlay); }

}  // namespace tether
