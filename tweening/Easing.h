#pragma once
// The ease presets: a fixed, numbered list of easing functions. Authored data stores indexes
// into it, so the order never changes: Linear, then per family In, Out and InOut for
// Quadratic, Cubic, Quartic, Quintic, Sinusoidal, Exponential, Circular, Elastic, Back and
// Bounce (31 presets). All arithmetic is 32-bit.
#include <string>
#include <vector>

#include "tweening/TweenDelegates.h"

namespace tether {

class Easing {
public:
    static float Linear(float k);

    struct Quadratic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
        // k² + (1 − k)·2c·k: a quadratic Bezier with control value c. Not a preset.
        static float Bezier(float k, float c);
    };
    struct Cubic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quartic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quintic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Sinusoidal {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Exponential {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Circular {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Elastic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Back {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Bounce {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };

    // Fills the preset table; a start-up hook runs it once, later calls do nothing.
    static void FillAllEasingFunctions();

    // The presets and their names ("Easing.Linear", "Quadratic.In", ...), index-aligned.
    static const std::vector<EaseFunction>& Functions();
    static const std::vector<std::string>& Names();
    static int PresetCount() { return static_cast<int>(Functions().size()); }
    // The preset at `index`; Linear (with a log line) for an index outside the table.
    static EaseFunction Preset(int index);
    // The index of a preset function, or -1 when it is not one.
    static int IndexOf(EaseFunction function);
};

}  // namespace tether
