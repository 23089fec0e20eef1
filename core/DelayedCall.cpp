#include "core/DelayedCall.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace tether {

namespace {
Ref<DelayedCall::Host> sEngine;

// The routine behind every single-wait call: wait once, then run the action.
template <typename Instruction>
Routine CustomInstruction(DelayedCall::Action action, Instruction instruction) {
    co_await instruction;
    if (action) action();
}

Routine CountFrames(DelayedCall::Action action, int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitNextFrame{};
    if (action) action();
}
}  // namespace

DelayedCall::Host& DelayedCall::DefaultEngine() {
    // A new engine (a test, a restart) has none yet: the old one's reads as empty.
    if (Host* engine = sEngine.Get()) return *engine;
    GameObject& host = GameObject::Create("delayed_calls");
    DontDestroyOnLoad(host);
    Host& engine = host.AddComponent<Host>();
    sEngine = &engine;
    return engine;
}

void DelayedCall::WaitForFrame(Action action) { WaitForFrame(DefaultEngine(), std::move(action)); }
void DelayedCall::WaitForFrame(Component& engine, Action action) {
    engine.StartRoutine(CustomInstruction(std::move(action), WaitNextFrame{}));
}

void DelayedCall::WaitForFrames(int frames, Action action) { WaitForFrames(DefaultEngine(), frames, std::move(action)); }
void DelayedCall::WaitForFrames(Component& engine, int frames, Action action) {
    // A routine runs at once up to its first wait, so frames <= 0 runs the action inside this call.
    engine.StartRoutine(CountFrames(std::move(action), frames));
}

void DelayedCall::WaitEndOfFrame(Action action) { WaitEndOfFrame(DefaultEngine(), std::move(action)); }
void DelayedCall::WaitEndOfFrame(Component& engine, Action action) {
    engine.StartRoutine(CustomInstruction(std::move(action), ::tether::WaitEndOfFrame{}));
}

void DelayedCall::WaitForSeconds(float seconds, Action action) {
    WaitForSeconds(DefaultEngine(), seconds, std::move(action));
}
void DelayedCall::WaitForSeconds(Component& engine, float seconds, Action action) {
    engine.StartRoutine(CustomInstruction(std::move(action), WaitSeconds{seconds}));
}

TETHER_REGISTER_NAMED(DelayedCall::Host, "DelayedCall.Engine") {}

}  // namespace tether
