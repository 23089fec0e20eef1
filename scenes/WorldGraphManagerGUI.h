#pragma once
// Debug overlay of level progression: logs every level, environment, completion and reload
// callback, and draws a small window with buttons for the class-wide operations and the names
// of the loaded scenes and handles. The window can be switched off (`drawWindow`, authored or
// set by a debug tool) while the log lines go on.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace tether {

class WorldGraphManagerGUI final : public Component {
    TETHER_TYPE(WorldGraphManagerGUI, Component)

public:
    WorldGraphManagerGUI() = default;

    void OnEnable() override;
    void OnDisable() override;

    struct Operation {
        const char* label;
        void (*run)();
    };
    // The overlay's buttons, in drawing order: "Load next", "Reload", "Complete".
    static const std::vector<Operation>& Operations();
    // The label lines the overlay shows, in drawing order.
    static std::vector<std::string> Labels();

    bool DrawsWindow() const { return _drawWindow; }
    void SetDrawWindow(bool draw) { _drawWindow = draw; }

private:
    void Draw();

    bool _drawWindow = true;
    std::vector<ScopedSubscription> _subscriptions;  // while enabled
};

}  // namespace tether
