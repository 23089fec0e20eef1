#pragma once
// A tween described by data: its timing and a list of configured module prototypes, authored
// on a component or in a tween asset. Building a tween copies each prototype from its pool
// (TweenModulesCache), so the prototypes themselves are never bound to a tween.
#include <memory>
#include <vector>

#include "engine/reflect/TypeInfo.h"
#include "tweening/BaseTweenData.h"
#include "tweening/ITweenModule.h"

namespace tether {

class InlineTween {
    TETHER_VALUE_TYPE(InlineTween)

public:
    // The default: BaseTweenData::Default(), no modules, enabled in sequence.
    InlineTween() = default;
    // No modules, not enabled in sequence.
    explicit InlineTween(const BaseTweenData& data) : _enabledInSequence(false), _baseData(data) {}
    // Every module copied; the copy is enabled in sequence.
    InlineTween(const InlineTween& other);
    InlineTween& operator=(const InlineTween& other);
    InlineTween(InlineTween&&) noexcept = default;
    InlineTween& operator=(InlineTween&&) noexcept = default;
    ~InlineTween() = default;

    static InlineTween Default() { return InlineTween(); }
    static std::vector<InlineTween> DefaultArray() {
        std::vector<InlineTween> tweens(1);
        return tweens;
    }
    // The tweens enabled in sequence, in order.
    static std::vector<const InlineTween*> GetEnabled(const std::vector<InlineTween>& tweens);

    const BaseTweenData& BaseData() const { return _baseData; }
    BaseTweenData& BaseData() { return _baseData; }
    const std::vector<std::unique_ptr<ITweenModule>>& Modules() const { return _tweenModules; }
    bool EnabledInSequence() const { return _enabledInSequence; }
    void SetEnabledInSequence(bool enabled) { _enabledInSequence = enabled; }
    // Adds a module prototype (authoring from code).
    void AddModule(std::unique_ptr<ITweenModule> prototype) { _tweenModules.push_back(std::move(prototype)); }

private:
    bool _enabledInSequence = true;
    BaseTweenData _baseData;
    std::vector<std::unique_ptr<ITweenModule>> _tweenModules;
};

}  // namespace tether
