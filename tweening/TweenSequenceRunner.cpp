/*
 * Turns the chosen source into a pooled sequence in two stages. Init makes the modules caches from
 * the source entries, and Build then makes a fresh sequence from caches and entries on each call.
 * ConstructTween returns that sequence unpushed, while Run_Internal connects the callbacks, keeps
 * the handle and pushes it.
 */
#include "tweening/TweenSequenceRunner.h"

#include <stdexcept>

#include "engine/reflect/Serializer.h"

namespace tether {

void TweenSequenceRunner::Init() {
    _isInitialized = true;
    switch (_tweenSourceType) {
        case TweenSourceType::InlineTween: _tweenModuelsCache = TweenModulesCache::FromSequence(_inlineTweens); break;
        case TweenSourceType::SequenceObject:
            if (const TweenSequenceObject* asset = _tweenSequenceObject.Get())
                _tweenModuelsCache = TweenModulesCache::FromSequence(asset->InlineTweens());
            else _tweenModuelsCache.clear();
            break;
        case TweenSourceType::TweenObjects: _tweenModuelsCache = TweenModulesCache::FromSequence(_tweenObjects); break;
    }
}

TweenSequenceHandle TweenSequenceRunner::Build() {
    auto appendAll = [this](TweenSequenceHandle& sequence, const std::vector<InlineTween>& entries) {
        // Caches and entries are paired by index, so a disabled entry still uses up its place:
        // with the second of three disabled, caches 0 and 2 are used. The double bound covers
        // entries added since Init, which have no cache yet.
        for (std::size_t i = 0; i < entries.size() && i < _tweenModuelsCache.size(); ++i)
            if (entries[i].EnabledInSequence())
                sequence.Append(_tweenModuelsCache[i].CreateTween(entries[i].BaseData(), _blackboard));
    };
    switch (_tweenSourceType) {
        case TweenSourceType::SequenceObject: {
            const TweenSequenceObject* asset = _tweenSequenceObject.Get();
            // The asset's own mode wins; without an asset the sequence stays empty, and pushing it
            // raises an error.
            TweenSequenceHandle sequence = TweenSequence::Create(asset ? asset->Mode() : _sequenceMode);
            if (asset) appendAll(sequence, asset->InlineTweens());
            return sequence;
        }
        case TweenSourceType::InlineTween: {
            TweenSequenceHandle sequence = TweenSequence::Create(_sequenceMode);
            appendAll(sequence, _inlineTweens);
            return sequence;
        }
        case TweenSourceType::TweenObjects: {
            TweenSequenceHandle sequence = TweenSequence::Create(_sequenceMode);
            for (std::size_t i = 0; i < _tweenObjects.size() && i < _tweenModuelsCache.size(); ++i) {
                const TweenObject* asset = _tweenObjects[i].Get();
                if (asset && asset->GetInlineTween().EnabledInSequence())
                    sequence.Append(_tweenModuelsCache[i].CreateTween(asset->GetInlineTween().BaseData(), _blackboard));
            }
            return sequence;
        }
    }
    // Reached only when the source type holds a value outside the enum.
    throw std::out_of_range("TweenSequenceRunner: tween source out of range");
}

// The result is not stored, so GetHandle still reports the last tween played.
ITweenHandle TweenSequenceRunner::ConstructTween() {
    if (!_isInitialized) Init();
    return Build();
}

void TweenSequenceRunner::Run_Internal() {
    TweenSequenceHandle handle = Build();
    // Connected and stored before Push, so callbacks raised during it are forwarded and GetHandle
    // already returns this sequence.
    Forward(*handle.Value());
    _tweenSequenceHandle = handle;
    handle.Push(_updateType);  // raises "TweenSequence cannot start without tweens!" when empty
    if (TweenSequence* pushed = _tweenSequenceHandle.Value()) RaisePlayed(*pushed);
}

TETHER_REGISTER(TweenSequenceRunner) {
    type.Field("_tweenSourceType", &TweenSequenceRunner::_tweenSourceType)
        .Field("_tweenSequenceObject", &TweenSequenceRunner::_tweenSequenceObject)
        .Field("_tweenObjects", &TweenSequenceRunner::_tweenObjects)
        .Field("_inlineTweens", &TweenSequenceRunner::_inlineTweens)
        .Field("_sequenceMode", &TweenSequenceRunner::_sequenceMode);
}

}  // namespace tether
