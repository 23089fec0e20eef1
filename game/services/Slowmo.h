#pragma once
// The slow-motion effect: the global time scale follows a config's curve for the config's
// length of real time, then is exactly 1 again. One effect plays at a time; starting another
// replaces it from its beginning.
#include "engine/core/EngineLifetime.h"
#include "game/services/SlowmoConfig.h"
#include "tweening/TweenHandle.h"

namespace tether {

class Slowmo {
public:
    Slowmo() = delete;

    // Stops the running effect and plays `config` from progress 0 on the per-frame engine. A
    // config without a positive duration plays nothing and leaves the time scale at 1.
    static void Start(const SlowmoConfig& config);
    // Stops the running effect, if any, without its completion: the time scale keeps its
    // last value.
    static void Stop();
    // An effect is playing.
    static bool Running() { return _tween.IsAlive(); }

private:
    friend struct ClassWideReset<Slowmo>;

    static inline TweenHandle _tween;
    // The playing effect's config; the tween's callbacks read it, so they capture nothing.
    static inline SlowmoConfig _config;
};

}  // namespace tether
