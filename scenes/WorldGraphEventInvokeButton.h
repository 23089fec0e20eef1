#pragma once
// A level button: reloads, completes, or loads the next or previous level through the current
// level-progression manager, and is drawn disabled while it cannot be used.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "scenes/WorldGraphManager.h"

namespace tether {

class Button;
class CanvasGroup;

class WorldGraphEventInvokeButton final : public Component {
    TETHER_TYPE(WorldGraphEventInvokeButton, Component)

public:
    enum class Type : int { Reload = 0, LoadNext = 1, Complete = 2, LoadPrevious = 3 };

    WorldGraphEventInvokeButton() = default;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Throws std::out_of_range for a type outside the four kinds.
    void Call();
    void RefreshState();

    Type GetButtonType() const { return _type; }
    void SetButtonType(Type type) { _type = type; }
    float DisabledAlpha() const { return _disabledAlpha; }

private:
    void Show(bool usable);

    Type _type = Type::Reload;
    float _disabledAlpha = 0.5f;
    Ref<CanvasGroup> _canvasGroup;
    Ref<Button> _button;
    ScopedSubscription _click;
    bool _usable = false;
    std::vector<ScopedSubscription> _workflowSubscriptions;  // while enabled
};

}  // namespace tether
