#pragma once
// Start-up hooks. Each subsystem registers its hooks where it is defined:
//
//     TETHER_STARTUP_HOOK(A, FillEasingTable) { Easing::FillAllEasingFunctions(); }
//
// The boot runs stage A after the code is loaded, B before the first scene loads (settings
// assets are loaded by then), and C after the first scene's objects exist. Within a stage the
// hooks are independent and run in registration order.
#include <functional>
#include <string>
#include <vector>

namespace tether {

enum class StartupStage { A, B, C };

class StartupHooks {
public:
    struct Hook {
        StartupStage stage;
        std::string name;
        std::function<void()> run;
    };

    static bool Register(StartupStage stage, std::string name, std::function<void()> run);
    // Runs every hook of the stage. A hook that throws is logged as an exception and the
    // remaining hooks still run.
    static void Run(StartupStage stage);
    static const std::vector<Hook>& All();
};

}  // namespace tether

#define TETHER_STARTUP_HOOK(Stage, Name)                                                       \
    static void TetherStartupHook_##Name();                                                    \
    [[maybe_unused]] static const bool tetherStartupRegistered_##Name =                        \
        ::tether::StartupHooks::Register(::tether::StartupStage::Stage, #Name, &TetherStartupHook_##Name); \
    static void TetherStartupHook_##Name()
