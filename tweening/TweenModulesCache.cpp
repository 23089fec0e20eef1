/*
 * Pairs each authored module prototype with the blackboard bindings of its type, then builds
 * tweens from that list. The cache holds plain pointers to prototypes owned by their source, so an
 * inline tween must outlive its cache. For an asset, a reference is kept to notice its
 * destruction.
 */
#include "tweening/TweenModulesCache.h"

#include "tweening/InlineTween.h"
#include "tweening/TweenObject.h"

namespace tether {

TweenModulesCache::TweenModulesCache(const TweenObject* tweenObject) {
    if (!tweenObject) return;
    _source = const_cast<TweenObject*>(tweenObject);
    // Lets CreateTween tell a destroyed asset (flag set, reference null) from a cache that never
    // had an asset.
    _fromAsset = true;
    Init(tweenObject->GetInlineTween());
}

TweenModulesCache::TweenModulesCache(const InlineTween& inlineTween) { Init(inlineTween); }

void TweenModulesCache::Init(const InlineTween& inlineTween) {
    for (const auto& prototype : inlineTween.Modules()) {
        // CreateTween dereferences each stored module without a check, so empty entries must stop
        // here.
        if (!prototype) continue;
        _usages.push_back(ModuleUsage{prototype.get(), Blackboard::GetUsages(prototype->GetType())});
    }
}

std::vector<TweenModulesCache> TweenModulesCache::FromSequence(const std::vector<InlineTween>& tweens) {
    std::vector<TweenModulesCache> caches;
    caches.reserve(tweens.size());
    for (const InlineTween& t : tweens) caches.emplace_back(t);
    return caches;
}

std::vector<TweenModulesCache> TweenModulesCache::FromSequence(const std::vector<Ref<TweenObject>>& tweens) {
    std::vector<TweenModulesCache> caches;
    caches.reserve(tweens.size());
    // A missing asset still yields an empty cache, which keeps result indices equal to input
    // indices.
    for (const Ref<TweenObject>& t : tweens) caches.emplace_back(t.Get());
    return caches;
}

TweenHandle TweenModulesCache::CreateTween(const BaseTweenData& data, const Blackboard& blackboard) const {
    TweenHandle handle = Tween::Create(data);
    // Prototypes of a destroyed asset are gone with it: the tween runs without modules.
    if (_fromAsset && !_source) return handle;
    for (const ModuleUsage& usage : _usages) {
        TweenModulePtr<> module = usage.module->CopyPooled();
        // Binding writes to the copy, so the shared prototype keeps its authored values for the
        // next tween.
        for (const BlackboardUsage& binding : usage.blackboardUsages) binding.Apply(blackboard, *module);
        handle.AddModule(std::move(module));
    }
    return handle;
}

}  // namespace tether
