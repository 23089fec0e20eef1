#pragma once
// A particle word that changes every time it has played: on creation and whenever the
// emitter on the same object stops, the particle text on that object shows one of the authored
// texts, chosen at random.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"

namespace tether {

class ParticleSystem;
class ParticleText;

class ParticleRandomText final : public Component {
    TETHER_TYPE(ParticleRandomText, Component)

public:
    const std::vector<std::string>& Texts() const { return _texts; }
    void SetTexts(std::vector<std::string> texts) { _texts = std::move(texts); }

    // Finds the particle text and the emitter and makes the emitter report its stop.
    void Awake() override;

private:
    void SetRandomText();

    std::vector<std::string> _texts;

    Ref<ParticleText> _particleText;
    Ref<ParticleSystem> _particleSystem;
    ScopedSubscription _stopped;
};

}  // namespace tether
