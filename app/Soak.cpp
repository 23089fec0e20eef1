/*
 * Tallies a long run of levels and judges it by three checks: finite transforms, pools back at
 * idle and bounded memory growth. Begin takes the idle pool counts; after that the caller goes
 * round LevelEnded, RequestNext and LevelArrived for each level played. The first and last of
 * these add to counters that never go down, so a single bad transform or busy pool makes Held
 * false for the rest of the run. Summary prints those same counters.
 */
#include "app/Soak.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "pooling/PoolingProjectSettings.h"
#include "scenes/WorldGraphManager.h"

namespace tether::app {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Walks the tree parent first, so `first` gets the topmost bad object, and an object counts once
// however many of its values are bad. The world position is tested too because finite local values
// can still overflow when combined up the chain.
int CountNonFinite(const Transform& transform, std::string* first) {
    int count = 0;
    if (!Finite(transform.GetLocalPosition()) || !Finite(transform.GetLocalRotation()) ||
        !Finite(transform.GetLocalScale()) || !Finite(transform.GetPosition())) {
        if (first && first->empty()) *first = transform.GetGameObject().GetName();
        ++count;
    }
    for (const Transform* child : transform.Children()) count += CountNonFinite(*child, first);
    return count;
}

double Megabytes(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

}  // namespace

// The cycle length is at least 1 because RequestNext takes a remainder by it.
Soak::Soak(long levels, int levelsPerCycle) : _levels(levels), _levelsPerCycle(levelsPerCycle > 0 ? levelsPerCycle : 1) {}

std::size_t Soak::ResidentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
    std::fclose(statm);
    // The second field counts pages, not bytes: 25600 pages of 4096 bytes are 100 MB.
    return read ? std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

std::size_t Soak::PeakResidentBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    unsigned long kilobytes = 0;
    // Lines that don't match leave `kilobytes` at 0, so a status without this entry also answers
    // 0.
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %lu kB", &kilobytes) == 1) break;
    std::fclose(status);
    return std::size_t(kilobytes) * 1024;
}

int Soak::CountNonFiniteTransforms(std::string* first) {
    Engine& engine = Engine::Current();
    int count = 0;
    auto walk = [&](const Scene& scene) {
        for (const GameObject* root : scene.GetRootGameObjects()) count += CountNonFinite(root->GetTransform(), first);
    };
    Scene& persistent = engine.PersistentScene();
    // The persistent scene is passed over here and walked once below, so its objects can't be
    // counted twice.
    for (const Scene* scene : engine.LoadedScenes())
        if (scene != &persistent) walk(*scene);
    walk(persistent);
    return count;
}

// Null containers, pool objects and pools are skipped. The pool's ToString text is the key by
// which LevelArrived pairs these counts with the idle ones.
std::vector<Soak::PoolCount> Soak::PoolCounts() {
    std::vector<PoolCount> counts;
    PoolingProjectSettings* settings = PoolingProjectSettings::Get();
    if (!settings) return counts;
    for (Ref<PoolObjectsContainer>& container : settings->containers()) {
        if (!container) continue;
        for (Ref<PoolObject>& poolObject : container->poolObjects())
            if (const ComponentPool<>* pool = poolObject ? poolObject->pool() : nullptr)
                counts.push_back({pool->ToString(), pool->CountActive()});
    }
    return counts;
}

int Soak::LevelInPlay() {
    const SceneHandle* current = WorldGraphManager::Level().Handle.Get();
    for (const LevelEntry& level : ShippedLevels())
        if (current && level.handle == current) return level.number;
    return 0;
}

std::string Soak::ProgressLine() {
    WorldGraphManager* manager = WorldGraphManager::CurrentManager();
    const int completed = manager ? manager->Data().CompletedLevelsCount.Value() : 0;
    const int number = LevelInPlay();
    const std::vector<LevelEntry> levels = ShippedLevels();
    // Indexing by number - 1 relies on ShippedLevels being numbered from 1 in list order.
    const std::string name = number > 0 ? levels[std::size_t(number - 1)].name : "-";
    return "progress: " + std::to_string(completed) + " levels completed, playing level " + std::to_string(number) + " (" +
           name + ")";
}

void Soak::Begin() {
    _idlePools = PoolCounts();
    _peakResident = _lastResident = ResidentBytes();
}

void Soak::LevelEnded(LevelReferee::Outcome outcome) {
    ++_played;
    switch (outcome) {
        case LevelReferee::Outcome::Won: ++_won; break;
        case LevelReferee::Outcome::Failed: ++_failed; break;
        // A level that ends while its referee still says Playing was cut off by time.
        case LevelReferee::Outcome::Playing: ++_outOfTime; break;
    }
    std::string first;
    if (const int nonFinite = CountNonFiniteTransforms(&first)) {
        _nonFinite += nonFinite;
        Log::Error("Soak: " + std::to_string(nonFinite) + " objects with a non-finite transform after level " +
                   std::to_string(_played) + ", the first '" + first + "'");
    }
    _lastResident = ResidentBytes();
    if (_lastResident > _peakResident) _peakResident = _lastResident;
    // Plays are counted here, retries included. With 10 levels a cycle, the 10th play sets the
    // baseline and plays from the 11th on can only raise the later peak, so memory taken up during
    // the first cycle isn't counted as growth.
    if (_played == _levelsPerCycle) _firstCycleResident = _lastResident;
    else if (_played > _levelsPerCycle && _lastResident > _peakAfterFirstCycle) _peakAfterFirstCycle = _lastResident;
}

int Soak::RequestNext(int level, LevelReferee::Outcome outcome) const {
    WorldGraphManager* manager = WorldGraphManager::CurrentManager();
    if (!manager || WorldGraphManager::IsLoading()) return 0;
    // Running out of time is treated like failing: the same level is loaded again and its number
    // returned.
    if (outcome != LevelReferee::Outcome::Won) {
        manager->ReloadLevel();
        return level;
    }
    SceneHandle* next = nullptr;
    if (manager->TryGetNextLevel(next) && next) {
        manager->LoadNextLevel();
        // The remainder keeps the number within the cycle: of 10 levels, 3 gives 4 and 10 gives 1.
        return level % _levelsPerCycle + 1;
    }
    // After the last level the graph starts over.
    const std::vector<LevelEntry> levels = ShippedLevels();
    if (levels.empty() || !levels.front().handle || !manager->LoadLevel(*levels.front().handle)) return 0;
    return 1;
}

// Compares with the counts from Begin rather than with zero, since a pool may have elements handed
// out even at idle. A pool that was absent then has an idle count of 0, so a single active element
// in it is reported.
void Soak::LevelArrived() {
    const std::vector<PoolCount> now = PoolCounts();
    for (const PoolCount& count : now) {
        int idle = 0;
        for (const PoolCount& before : _idlePools)
            if (before.pool == count.pool) idle = before.active;
        if (count.active <= idle) continue;
        ++_poolsNotIdle;
        Log::Error("Soak: the " + count.pool + " has " + std::to_string(count.active) + " elements handed out between levels, " +
                   std::to_string(idle) + " at idle");
    }
}

bool Soak::Held() const {
    if (_nonFinite > 0 || _poolsNotIdle > 0) return false;
    // Zero means the run never got past its first cycle or memory couldn't be read; with nothing
    // to compare, growth doesn't fail the run.
    if (_firstCycleResident == 0 || _peakAfterFirstCycle == 0) return true;
    // From a baseline of 200 MB the limit is about 210 MB, so a later peak of 209 holds and 211
    // doesn't.
    return double(_peakAfterFirstCycle) <= double(_firstCycleResident) * (1.0 + kMaxGrowthPercent / 100.0);
}

std::string Soak::Summary() const {
    // The dash stays when there are no two samples to compare. Otherwise 200 MB rising to 212
    // prints 6.0%, and a later peak below the baseline prints a negative figure.
    char growth[32] = "-";
    if (_firstCycleResident > 0 && _peakAfterFirstCycle > 0)
        std::snprintf(growth, sizeof growth, "%.1f%%",
                      100.0 * (double(_peakAfterFirstCycle) - double(_firstCycleResident)) / double(_firstCycleResident));
    char line[320];
    std::snprintf(line, sizeof line,
                  "soak: %ld levels, %ld won, %ld failed, %ld out of time, %ld NaN, %ld pools not idle, peak %.1f MB, "
                  "final %.1f MB, growth after the first cycle %s",
                  _played, _won, _failed, _outOfTime, _nonFinite, _poolsNotIdle, Megabytes(_peakResident),
                  Megabytes(_lastResident), growth);
    return line;
}

}  // namespace tether::app
