#pragma once
// The game's commands in the debug panel: reload the level, cut the player's ropes, kill the
// active section's enemies, and step to the previous or next level.
#include "debug/ContentProvider.h"

namespace tether {

class DebugPanelContent final : public ContentProvider {
    TETHER_TYPE(DebugPanelContent, ContentProvider)

public:
    void PopulateContent(DebugPanel& panel) override;

    // The commands behind the buttons; each does nothing when there is nothing to act on.
    static void ReloadLevel();
    static void DestroyRopes();
    static void ClearSection();
    static void LoadPreviousLevel();
    static void LoadNextLevel();
};

}  // namespace tether
