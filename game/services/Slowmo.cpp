#include "game/services/Slowmo.h"

#include "engine/core/Time.h"
#include "tweening/Tween.h"

namespace tether {

TETHER_ENGINE_RESET_CLASS(Slowmo) {
    Slowmo::_tween = TweenHandle();
    Slowmo::_config = SlowmoConfig::Default();
}

void Slowmo::Start(const SlowmoConfig& config) {
    Stop();
    if (!(config.duration > 0.0f)) {
        // A tween of no length never completes: the effect would hold its first time scale.
        Time::SetTimeScale(1.0f);
        return;
    }
    _config = config;
    // Real time: the effect must end even while it holds the time scale at 0.
    _tween = Tween::Create(config.duration)
                 .SetIgnoreTimescale(true)
                 .AddOnUpdate([](float progress) { Time::SetTimeScale(_config.timescaleOverDuration.Evaluate(progress)); })
                 .AddOnComplete([] { Time::SetTimeScale(1.0f); });
    _tween.Push(UpdateType::Update);
}

void Slowmo::Stop() { _tween.StopIfAlive(false); }

}  // namespace tether
