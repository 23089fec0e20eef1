#pragma once
// The game's commands in the debug panel: reload the level, cut the player's ropes, kill the
// active section's enemies, and step to the previous or next level. The level-progression
// overlay, when one is given, is drawn only while the panel is shown.
#include "debug/ContentProvider.h"
#include "scenes/WorldGraphManagerGUI.h"

namespace tether {

class DebugPanelContent final : public ContentProvider {
    TETHER_TYPE(DebugPanelContent, ContentProvider)

public:
    void PopulateContent(DebugPanel& panel) override;
    void Awake() override;
    void Update() override;

    // The commands behind the buttons; each does nothing when there is nothing to act on.
    static void ReloadLevel();
    static void DestroyRopes();
    static void ClearSection();
    static void LoadPreviousLevel();
    static void LoadNextLevel();

private:
    Ref<DebugPanel> _panel;
    Ref<WorldGraphManagerGUI> _levelOverlay;  // optional
};

}  // namespace tether
