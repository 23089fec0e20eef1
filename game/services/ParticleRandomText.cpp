/*
 * Ties a particle text to the emitter beside it, so that each stop of the emitter picks a new
 * random text. If either component is absent, Awake logs an error and subscribes to nothing.
 */
#include "game/services/ParticleRandomText.h"

#include "core/CollectionExt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleText.h"

namespace tether {

void ParticleRandomText::Awake() {
    _particleText = GetGameObject().GetComponent<ParticleText>();
    _particleSystem = GetGameObject().GetComponent<ParticleSystem>();
    if (!_particleText || !_particleSystem) {
        Log::Error("ParticleRandomText: needs a ParticleText and a ParticleSystem on its object", this);
        return;
    }
    _particleSystem->stopAction = ParticleStopAction::Callback;
    // The next text is picked at the stop, so it is already in place when the emitter plays again.
    _stopped = _particleSystem->Stopped().SubscribeScoped([this] { SetRandomText(); });
    // The first play has no stop before it, so its text is picked here.
    SetRandomText();
}

void ParticleRandomText::SetRandomText() {
    if (ParticleText* text = _particleText.Get()) text->SetText(CollectionExt::GetRandom(_texts));
}

TETHER_REGISTER(ParticleRandomText) { type.Field("texts", &ParticleRandomText::_texts); }

}  // namespace tether
