#pragma once
// The module prototypes of one authored tween with their blackboard bindings, worked out once
// per runner so that building a tween is: a tween from the pool, then per prototype a pooled
// copy with its target fields filled from the blackboard.
#include <vector>

#include "engine/core/Object.h"
#include "tweening/Blackboard.h"
#include "tweening/TweenHandle.h"

namespace tether {

class InlineTween;
class TweenObject;

class TweenModulesCache {
public:
    struct ModuleUsage {
        const ITweenModule* module = nullptr;  // the authored prototype
        std::vector<BlackboardUsage> blackboardUsages;
    };

    TweenModulesCache() = default;
    // An empty cache when the asset is missing.
    explicit TweenModulesCache(const TweenObject* tweenObject);
    explicit TweenModulesCache(const InlineTween& inlineTween);

    // One cache per entry, in order.
    static std::vector<TweenModulesCache> FromSequence(const std::vector<InlineTween>& tweens);
    static std::vector<TweenModulesCache> FromSequence(const std::vector<Ref<TweenObject>>& tweens);

    // A new, unpushed tween with `data`'s timing and a bound copy of every prototype.
    TweenHandle CreateTween(const BaseTweenData& data, const Blackboard& blackboard) const;

    const std::vector<ModuleUsage>& Usages() const { return _usages; }

private:
    void Init(const InlineTween& inlineTween);

    std::vector<ModuleUsage> _usages;
    Ref<TweenObject> _source;  // when built from an asset: the prototypes live there
    bool _fromAsset = false;
};

}  // namespace tether
