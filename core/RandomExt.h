#pragma once
// The shared random generator of the small operations, and a few draws from it.
#include <random>

namespace tether::RandomExt {

// Seeded once from the system's random source. Main thread only.
std::mt19937& Shared();

// Uniform in [min, max).
float NextFloat(float min = 0.0f, float max = 1.0f);
bool NextBool();
// Uniform in [min, max]; min when max < min.
int NextInt(int min, int max);

}  // namespace tether::RandomExt
