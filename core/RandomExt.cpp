/*
 * Draws floats, ints and coin flips from one generator, so each draw advances the same sequence.
 */
#include "core/RandomExt.h"

namespace tether::RandomExt {

std::mt19937& Shared() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

float NextFloat(float min, float max) {
    // Negated so that a NaN bound also returns min instead of breaking the distribution's
    // precondition.
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(Shared());
}

bool NextBool() { return std::bernoulli_distribution(0.5)(Shared()); }

int NextInt(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max)(Shared());
}

}  // namespace tether::RandomExt
