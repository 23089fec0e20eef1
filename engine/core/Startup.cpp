#include "engine/core/Startup.h"

#include <exception>

#include "engine/core/Log.h"

namespace tether {

namespace {
std::vector<StartupHooks::Hook>& Hooks() {
    static std::vector<StartupHooks::Hook> hooks;  // filled from static initialisers
    return hooks;
}
}  // namespace

bool StartupHooks::Register(StartupStage stage, std::string name, std::function<void()> run) {
    Hooks().push_back(Hook{stage, std::move(name), std::move(run)});
    return true;
}

void StartupHooks::Run(StartupStage stage) {
    // Index loop: a hook may register more hooks (they run if they belong to this stage).
    for (std::size_t i = 0; i < Hooks().size(); ++i) {
        if (Hooks()[i].stage != stage) continue;
        auto run = Hooks()[i].run;
        try {
            run();
        } catch (const std::exception& e) {
            Log::Exception(Hooks()[i].name + ": " + e.what());
        }
    }
}

const std::vector<StartupHooks::Hook>& StartupHooks::All() { return Hooks(); }

}  // namespace tether
