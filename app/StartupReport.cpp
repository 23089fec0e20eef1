/*
 * Times start-up by noting, for each stage, the clock and the frame count when it was first seen
 * complete. The caller marks the engine and boot stages itself; AfterFrame then polls the game and
 * marks the other three. The durations and the printed lines are worked out from those two arrays.
 */
#include "app/StartupReport.h"

#include <cstdio>

#include "game/level/LevelSection.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "scenes/WorldGraphManager.h"

namespace tether::app {
namespace {

// Indexed by the Stage value, so the order must match the enum.
constexpr const char* kStageNames[] = {"engine", "boot", "environment", "level", "playable"};

}  // namespace

StartupReport::StartupReport() : _start(Clock::now()) {}

void StartupReport::Mark(Stage stage) {
    const std::size_t i = std::size_t(stage);
    // The first mark wins, which lets AfterFrame repeat its marks every frame. A frame count of -1
    // means not reached; stages marked before any frame get 0.
    if (_frames[i] >= 0) return;
    _at[i] = Clock::now();
    _frames[i] = _framesRun;
}

void StartupReport::AfterFrame() {
    ++_framesRun;
    // A later stage implies the earlier ones: a level loaded with its environment in one frame
    // marks both.
    const bool level = LevelLoaded();
    const bool playable = level && PlayerCanShoot();
    if (playable || level || EnvironmentLoaded()) Mark(Stage::Environment);
    if (playable || level) Mark(Stage::Level);
    if (playable) Mark(Stage::Playable);
}

double StartupReport::MillisecondsTo(Stage stage) const {
    if (!Reached(stage)) return 0.0;
    return std::chrono::duration<double, std::milli>(_at[std::size_t(stage)] - _start).count();
}

double StartupReport::StageMilliseconds(Stage stage) const {
    const int i = int(stage);
    if (!Reached(stage)) return 0.0;
    // A share is the gap to the previous stage's end: a level reached at 58.0 ms after an
    // environment at 26.8 ms took 31.2 ms. The previous stage must be marked, or its time reads as
    // 0 and the share covers everything since the start.
    return i == 0 ? MillisecondsTo(stage) : MillisecondsTo(stage) - MillisecondsTo(Stage(i - 1));
}

std::string StartupReport::Lines() const {
    std::string lines;
    char line[128];
    for (int i = 0; i < kStages; ++i) {
        const Stage stage = Stage(i);
        if (Reached(stage))
            std::snprintf(line, sizeof line, "startup: %s %.1f ms (at %.1f ms, frame %ld)\n", kStageNames[i],
                          StageMilliseconds(stage), MillisecondsTo(stage), FramesTo(stage));
        else
            std::snprintf(line, sizeof line, "startup: %s not reached after %ld frames\n", kStageNames[i], _framesRun);
        lines += line;
    }
    return lines;
}

bool StartupReport::EnvironmentLoaded() { return WorldGraphManager::Environment().Loaded(); }

bool StartupReport::LevelLoaded() { return WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading(); }

// A missing section, player or weapon controller just means not yet, so this can be polled from
// the first frame.
bool StartupReport::PlayerCanShoot() {
    const LevelSection* section = LevelSection::ActiveSection();
    if (!section || !section->ActorsActive()) return false;
    const Player* player = Player::Instance();
    const PlayerWeaponController* weapon = player ? player->WeaponController() : nullptr;
    return weapon && weapon->GetCanShoot();
}

}  // namespace tether::app
