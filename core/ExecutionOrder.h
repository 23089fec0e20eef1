#pragma once
// Execution-order values of the framework's and the game's components that must run before
// others within a frame (lower runs earlier; everything else runs at Default). Kept in one
// place so that the order of a frame can be read at a glance.
namespace tether::ExecutionOrder {

// The input sampler: every reader in the frame sees this frame's pointer.
inline constexpr int InputSampler = -1000;
inline constexpr int LevelSection = -300;
inline constexpr int Player = -200;
inline constexpr int DataModelApplicator = -200;
inline constexpr int DataModelBinder = -100;
inline constexpr int TweenRunnerBase = -100;
inline constexpr int Default = 0;
// After the virtual camera has placed the camera for the frame.
inline constexpr int CameraShake = 1000;

}  // namespace tether::ExecutionOrder
