// Measures what the shipped robot's joints carry: runs every robot trial (tests/game/characters/
// RobotTrials.h) with joints that report their reaction but never break, and prints each joint's
// peak force and torque per trial, then the highest peak of each joint over the trials in which
// the robot moves on its own, for the standard robot and for the heavy one.
// content/templates/robot_limits.py is authored from these figures.
//
//     robot_joint_forces [trial name ...]     (all trials without a name)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "game/characters/CharacterDismembering.h"
#include "tests/game/characters/RobotTrials.h"
#include "tweening/TweenEngines.h"
#include "tweening/TweeningProjectSettings.h"

namespace tether {
namespace {

using trials::Trial;
using trials::TrialResult;

// Finite, so the joints report their reaction, and far beyond anything they carry.
constexpr float kNeverBreaks = 1e30f;

// The robot's own dismembering module, or one added for the measurement, with a single entry
// that never breaks; the head rule is off so a roped head reports like any other joint.
void MeasureOnly(Character& robot) {
    auto* module = robot.Modules().Get<CharacterDismembering>();
    if (!module) module = &robot.AddNewModule<CharacterDismembering>();
    module->SetRopesCountToConfig({RigDismemberingConfig({kNeverBreaks, kNeverBreaks}, {})});
    robot.Modules().Get<DamagableCharacter>()->SetHeadShotEnabled(false);
}

struct Measured {
    Trial trial;
    TrialResult result;
    bool selfMotion = false;
};

// Each trial in an engine of its own, as a test would run it.
bool RunOne(const Trial& trial, Measured& out) {
    auto engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    AssetDatabase::ResetMain(TETHER_BENCH_CONTENT_DIR);
    TweeningProjectSettings tweening;
    tweening.Register();
    TweenEngines::InitRuntimeEngines();
    trials::RobotStage stage(trial.robot);
    if (!stage.Ready()) {
        std::fprintf(stderr, "the shipped robot or rope pool did not load from %s\n", TETHER_BENCH_CONTENT_DIR);
        return false;
    }
    out.trial = trial;
    out.result = stage.Run(trial, MeasureOnly);
    const bool ran = out.result.robot != nullptr;
    out.result.robot = nullptr;  // goes with this engine
    return ran;
}

void Print(const Measured& m) {
    const TrialResult& r = m.result;
    std::printf("\n%s (rope on %s)%s\n  hips turned up to %.1f rad/s and moved %.2f m; head down to %.2f m; "
                "health lost %.1f\n",
                m.trial.name.c_str(), HumanBoneName(m.trial.ropeOn).data(), r.broken.empty() ? "" : "  BROKE", r.hipsSpin,
                r.travelled, r.lowestHead, r.healthLost);
    std::printf("  %-14s %10s %8s %10s %12s\n", "joint", "force N", "at s", "held N", "torque N m");
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        if (!m.result.peaks.Seen(bone)) continue;
        const auto& peak = m.result.peaks.Of(bone);
        std::printf("  %-14s %10.1f %8.2f %10.1f %12.2f\n", HumanBoneName(bone).data(), peak.force, peak.forceAt,
                    peak.held, peak.torque);
    }
}

void PrintSelfMotionSummary(const std::vector<Measured>& all, const std::string& robot) {
    std::printf("\nHighest peak per joint over the self-motion trials of %s\n", robot.c_str());
    std::printf("  %-14s %10s %10s %12s  %s\n", "joint", "force N", "held N", "torque N m", "in");
    for (int b = 0; b < kHumanBoneCount; ++b) {
        const auto bone = static_cast<HumanBone>(b);
        float force = 0.0f, held = 0.0f, torque = 0.0f;
        const Measured* where = nullptr;
        for (const Measured& m : all) {
            if (!m.selfMotion || m.trial.robot != robot || !m.result.peaks.Seen(bone)) continue;
            const auto& peak = m.result.peaks.Of(bone);
            if (peak.force > force) {
                force = peak.force;
                where = &m;
            }
            held = std::max(held, peak.held);
            torque = std::max(torque, peak.torque);
        }
        if (where)
            std::printf("  %-14s %10.1f %10.1f %12.2f  %s\n", HumanBoneName(bone).data(), force, held, torque,
                        where->trial.name.c_str());
    }
}

}  // namespace
}  // namespace tether

int main(int argc, char** argv) {
    using namespace tether;
    const std::vector<std::string> wanted(argv + 1, argv + argc);
    const auto chosen = [&](const Trial& t) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), t.name) != wanted.end();
    };
    std::vector<Measured> all;
    for (bool selfMotion : {true, false}) {
        for (const Trial& trial : trials::AlsoOnTheHeavyRobot(selfMotion ? trials::SelfMotionTrials() : trials::PullTrials())) {
            if (!chosen(trial)) continue;
            Measured m;
            if (!RunOne(trial, m)) {
                std::fprintf(stderr, "%s did not run\n", trial.name.c_str());
                return 1;
            }
            m.selfMotion = selfMotion;
            Print(m);
            all.push_back(std::move(m));
        }
    }
    for (const char* robot : {"templates/Robot.json", "templates/RobotHeavy.json"}) PrintSelfMotionSummary(all, robot);
    return 0;
}
