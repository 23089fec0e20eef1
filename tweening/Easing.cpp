/*
 * Implements the easing curves and a table that gives them stable indices and names. The curves
 * are stateless functions of progress k, usually running from 0 to 1, and the InOut forms join two
 * halves at k = 0.5. The table is filled once, by the start-up hook or the first lookup, and
 * Preset and IndexOf translate between an index and a function. EaseAggregator stores these
 * indices, so the order of registration matters.
 */
#include "tweening/Easing.h"

#include <cmath>
#include <string>

#include "engine/core/Startup.h"
#include "tweening/TweeningUtil.h"

namespace tether {

namespace {
constexpr float kPi = 3.1415927f;

struct PresetTable {
    std::vector<EaseFunction> functions;
    std::vector<std::string> names;
};
// A function-local static is built on first use, so static initialisers in other source files can
// reach the table whatever order they run in.
PresetTable& Table() {
    static PresetTable table;
    return table;
}
}  // namespace

float Easing::Linear(float k) { return k; }

float Easing::Quadratic::In(float k) { return k * k; }
float Easing::Quadratic::Out(float k) { return k * (2.0f - k); }
// Each half works on the doubled progress m: k = 0.25 gives 0.125 and k = 0.75 gives 0.875, and
// both formulas reach 0.5 at the join.
float Easing::Quadratic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m;
    return -0.5f * ((m - 1.0f) * (m - 3.0f) - 1.0f);
}
// A quadratic Bezier from 0 to 1 with control value c: c = 0 equals In, c = 0.5 is linear and c =
// 1 equals Out. The extra parameter keeps it out of the preset table.
float Easing::Quadratic::Bezier(float k, float c) { return k * k + (1.0f - k) * 2.0f * c * k; }

float Easing::Cubic::In(float k) { return k * k * k; }
float Easing::Cubic::Out(float k) {
    const float m = k - 1.0f;
    return m * m * m + 1.0f;
}
float Easing::Cubic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m;
    // Shifts the second half to run from -1 to 0, so the curve flattens towards 1; k = 0.75 gives
    // n = -0.5 and a result of 0.9375.
    const float n = m - 2.0f;
    return 0.5f * (n * n * n + 2.0f);
}

float Easing::Quartic::In(float k) { return k * k * k * k; }
float Easing::Quartic::Out(float k) {
    const float m = k - 1.0f;
    return 1.0f - m * m * m * m;
}
float Easing::Quartic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m * m;
    const float n = m - 2.0f;
    // An even power loses the sign of n, so this half is negated, unlike the cubic and quintic
    // ones.
    return -0.5f * (n * n * n * n - 2.0f);
}

float Easing::Quintic::In(float k) { return k * k * k * k * k; }
float Easing::Quintic::Out(float k) {
    const float m = k - 1.0f;
    return m * m * m * m * m + 1.0f;
}
float Easing::Quintic::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * m * m * m * m * m;
    const float n = m - 2.0f;
    return 0.5f * (n * n * n * n * n + 2.0f);
}

float Easing::Sinusoidal::In(float k) { return 1.0f - std::cos(k * kPi / 2.0f); }
float Easing::Sinusoidal::Out(float k) { return std::sin(k * kPi / 2.0f); }
float Easing::Sinusoidal::InOut(float k) { return 0.5f * (1.0f - std::cos(kPi * k)); }

// The formula alone gives 2^-10, about 0.001, at k = 0, so that end is returned exactly; Out does
// the same at k = 1.
float Easing::Exponential::In(float k) { return k == 0.0f ? 0.0f : std::exp2(10.0f * (k - 1.0f)); }
float Easing::Exponential::Out(float k) { return k == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * k); }
float Easing::Exponential::InOut(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * std::exp2(10.0f * (m - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (m - 1.0f)));
}

// Needs k within -1..1; beyond that the root's argument is negative and the result is NaN. Out and
// InOut have similar limits, so progress should already be within 0..1.
float Easing::Circular::In(float k) { return 1.0f - std::sqrt(1.0f - k * k); }
float Easing::Circular::Out(float k) {
    const float m = k - 1.0f;
    return std::sqrt(1.0f - m * m);
}
float Easing::Circular::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return -0.5f * (std::sqrt(1.0f - m * m) - 1.0f);
    const float n = m - 2.0f;
    return 0.5f * (std::sqrt(1.0f - n * n) + 1.0f);
}

float Easing::Elastic::In(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    // A sine with a period of 0.4 whose swing grows towards the end. It goes below 0 on the way: k
    // = 0.8 gives about -0.25.
    return -std::exp2(10.0f * (k - 1.0f)) * std::sin((k - 1.1f) * 2.0f * kPi / 0.4f);
}
float Easing::Elastic::Out(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    // The swing decays around 1 and passes it early: k = 0.2 gives about 1.25.
    return std::exp2(-10.0f * k) * std::sin((k - 0.1f) * 2.0f * kPi / 0.4f) + 1.0f;
}
// No end cases: it starts a hair below 0 and ends a hair above 1.
float Easing::Elastic::InOut(float k) {
    // Here m runs from -1 to 1, and both branches meet at 0.5 when it is 0.
    const float m = k * 2.0f - 1.0f;
    const float a = (m - 0.1f) * 2.0f * kPi / 0.4f;
    if (k * 2.0f < 1.0f) return -0.5f * std::exp2(10.0f * m) * std::sin(a);
    return 0.5f * std::exp2(-10.0f * m) * std::sin(a) + 1.0f;
}

namespace {
// These set how far the Back curves overshoot; a larger value pulls further outside 0..1.
constexpr float kBackS = 1.70158f;
constexpr float kBackS2 = 2.5949095f;
}  // namespace

// Negative until k reaches kBackS / (kBackS + 1), about 0.63; k = 0.5 gives about -0.088.
float Easing::Back::In(float k) { return k * k * ((kBackS + 1.0f) * k - kBackS); }
float Easing::Back::Out(float k) {
    const float m = k - 1.0f;
    return m * m * ((kBackS + 1.0f) * m + kBackS) + 1.0f;
}
float Easing::Back::InOut(float k) {
    const float m = k * 2.0f;
    if (m < 1.0f) return 0.5f * (m * m * ((kBackS2 + 1.0f) * m - kBackS2));
    const float n = m - 2.0f;
    return 0.5f * (n * n * ((kBackS2 + 1.0f) * n + kBackS2) + 2.0f);
}

float Easing::Bounce::In(float k) { return 1.0f - Out(1.0f - k); }
// Four parabolas; the segment is picked by counting the bounds k has passed rather than by a
// cascade of branches, which a walk over many tweens at scattered progress mispredicts.
float Easing::Bounce::Out(float k) {
    static constexpr float kBound[3] = {0.36363637f, 0.72727275f, 0.90909094f};
    static constexpr float kCentre[4] = {0.0f, 0.54545456f, 0.8181818f, 0.95454544f};
    static constexpr float kLift[4] = {0.0f, 0.75f, 0.9375f, 0.984375f};
    // Each comparison adds 0 or 1, which works because the bounds ascend. For k = 0.5 the segment
    // is 1, m is about -0.045 and the result about 0.766.
    const int segment = (k >= kBound[0]) + (k >= kBound[1]) + (k >= kBound[2]);
    const float m = k - kCentre[segment];
    return 7.5625f * m * m + kLift[segment];
}
float Easing::Bounce::InOut(float k) {
    if (k < 0.5f) return 0.5f * (1.0f - Out(1.0f - 2.0f * k));
    return 0.5f * Out(k * 2.0f - 1.0f) + 0.5f;
}

void Easing::FillAllEasingFunctions() {
    PresetTable& t = Table();
    // Makes repeated calls harmless: a second fill would append duplicates.
    if (!t.functions.empty()) return;
    auto add = [&t](EaseFunction fn, const char* family, const char* name) {
        t.functions.push_back(fn);
        t.names.push_back(std::string(family) + "." + name);
    };
    // Linear must stay first, because EaseAggregator uses index 0 as its default and for functions
    // that are not presets.
    add(&Easing::Linear, "Easing", "Linear");
#define TETHER_EASE_FAMILY(Family)              \
    add(&Family::In, #Family, "In");            \
    add(&Family::Out, #Family, "Out");          \
    add(&Family::InOut, #Family, "InOut");
    // Each family takes three consecutive indices: Quadratic 1 to 3, Cubic 4 to 6, and so on up to
    // Bounce 28 to 30. Inserting or reordering families would change what stored indices mean, so
    // new ones belong at the end.
    TETHER_EASE_FAMILY(Quadratic)
    TETHER_EASE_FAMILY(Cubic)
    TETHER_EASE_FAMILY(Quartic)
    TETHER_EASE_FAMILY(Quintic)
    TETHER_EASE_FAMILY(Sinusoidal)
    TETHER_EASE_FAMILY(Exponential)
    TETHER_EASE_FAMILY(Circular)
    TETHER_EASE_FAMILY(Elastic)
    TETHER_EASE_FAMILY(Back)
    TETHER_EASE_FAMILY(Bounce)
#undef TETHER_EASE_FAMILY
}

// Lookups fill the table on demand, so code that runs before the start-up hooks (static
// initialisers, tests) sees the same presets.
const std::vector<EaseFunction>& Easing::Functions() {
    FillAllEasingFunctions();
    return Table().functions;
}

// Runs parallel to Functions(), so an index means the same preset in both; names look like
// "Quadratic.In".
const std::vector<std::string>& Easing::Names() {
    FillAllEasingFunctions();
    return Table().names;
}

// A bad index is logged and gives linear rather than throwing, so callers always get a usable
// function.
EaseFunction Easing::Preset(int index) {
    const auto& functions = Functions();
    if (index < 0 || index >= static_cast<int>(functions.size())) {
        TweeningUtil::Log("Ease preset index " + std::to_string(index) + " is out of range; using linear",
                          LogLevel::Error);
        return &Easing::Linear;
    }
    return functions[static_cast<std::size_t>(index)];
}

// Compares function addresses, so a function that merely computes the same curve is not found and
// gives -1.
int Easing::IndexOf(EaseFunction function) {
    const auto& functions = Functions();
    for (std::size_t i = 0; i < functions.size(); ++i)
        if (functions[i] == function) return static_cast<int>(i);
    return -1;
}

TETHER_STARTUP_HOOK(A, FillAllEasingFunctions) { Easing::FillAllEasingFunctions(); }

}  // namespace tether
