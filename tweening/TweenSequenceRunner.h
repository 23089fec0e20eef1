/*
 * Adds three interchangeable tween sources to TweenRunnerBase, which decides when to play. The
 * source type picks which of the tween assets, the sequence asset or the inline tweens is read;
 * the others keep their values unused. Init prepares the modules caches, and later builds combine
 * them with the source's current entries and the blackboard.
 */
#pragma once
// Plays authored tweens as one sequence: from tween assets, from a sequence asset or from
// inline tweens. Entries not enabled in sequence are left out.
#include <cstdint>
#include <vector>

#include "tweening/InlineTween.h"
#include "tweening/TweenModulesCache.h"
#include "tweening/TweenObject.h"
#include "tweening/TweenRunnerBase.h"
#include "tweening/TweenSequence.h"
#include "tweening/TweenSequenceObject.h"

namespace tether {

class TweenSequenceRunner : public TweenRunnerBase {
    TETHER_TYPE(TweenSequenceRunner, TweenRunnerBase)

public:
    enum class TweenSourceType : std::int32_t { TweenObjects = 0, SequenceObject = 1, InlineTween = 2 };

    TweenSequenceRunner() = default;

    ITweenHandle ConstructTween() override;
    ITweenHandle GetHandle() const override { return _tweenSequenceHandle; }
    using TweenRunnerBase::GetHandle;

    TweenSourceType SourceType() const { return _tweenSourceType; }
    // Does not rebuild the caches; after a change of source or entries, ForceInit brings them in
    // line.
    void SetSourceType(TweenSourceType type) { _tweenSourceType = type; }
    std::vector<Ref<TweenObject>>& TweenObjects() { return _tweenObjects; }
    TweenSequenceObject* GetTweenSequenceObject() const { return _tweenSequenceObject.Get(); }
    void SetTweenSequenceObject(TweenSequenceObject* asset) { _tweenSequenceObject = asset; }
    std::vector<InlineTween>& InlineTweens() { return _inlineTweens; }
    SequenceMode GetSequenceMode() const { return _sequenceMode; }
    void SetSequenceMode(SequenceMode mode) { _sequenceMode = mode; }

protected:
    void Init() override;
    void Run_Internal() override;

private:
    TweenSequenceHandle Build();

    TweenSourceType _tweenSourceType = TweenSourceType::TweenObjects;
    Ref<TweenSequenceObject> _tweenSequenceObject;
    std::vector<Ref<TweenObject>> _tweenObjects;
    std::vector<InlineTween> _inlineTweens = InlineTween::DefaultArray();
    // Not used while the source is a sequence asset that is set; the asset then supplies the mode.
    SequenceMode _sequenceMode = SequenceMode::Parallel;
    // Assigned in Run_Internal, not in ConstructTween.
    TweenSequenceHandle _tweenSequenceHandle;
    std::vector<TweenModulesCache> _tweenModuelsCache;  // one per source entry
};

}  // namespace tether
