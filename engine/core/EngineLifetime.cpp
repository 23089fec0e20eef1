#include "engine/core/EngineLifetime.h"

#include <utility>
#include <vector>

namespace tether {

namespace {
std::vector<EngineLifetime::Reset>& Resets() {
    static std::vector<EngineLifetime::Reset> resets;  // filled from static initialisers
    return resets;
}
}  // namespace

bool EngineLifetime::Enrol(Reset reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void EngineLifetime::EndOfEngine() {
    // By index: a registry first used inside a reset enrols while the list is walked.
    for (std::size_t i = Resets().size(); i-- > 0;) Resets()[i]();
}

}  // namespace tether
