#include "app/ScreenReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "components/Menu.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/DamagableCharacter.h"
#include "game/level/DamageDealer.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "game/services/GameScreens.h"
#include "scenes/WorldGraphManager.h"

namespace tether::app {
namespace {

// Appends, as GetComponentsInChildren does.
template <typename T>
void CollectIn(const Scene& scene, std::vector<T*>& out) {
    for (GameObject* root : scene.GetRootGameObjects()) root->GetComponentsInChildren(out);
}

// "StartScreen" reads "start", "HUD" reads "hud".
std::string ScreenName(const Menu* open) {
    if (!open) return {};
    std::string name = open->GetGameObject().GetName();
    if (name.size() > 6 && name.ends_with("Screen")) name.resize(name.size() - 6);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The buttons of the open screen, each with its caption and the rectangle it covers in pixels
// from the window's top left corner.
nlohmann::ordered_json Buttons(const Menu* open) {
    nlohmann::ordered_json buttons = nlohmann::ordered_json::array();
    if (!open) return buttons;
    std::vector<Button*> found;
    open->GetGameObject().GetComponentsInChildren(found);
    std::vector<Text*> captions;
    const float height = float(Screen::Height());
    for (const Button* button : found) {
        const RectTransform* rect = button->GetGameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        captions.clear();
        button->GetGameObject().GetComponentsInChildren(captions);
        const Rect r = rect->GetScreenRect();
        buttons.push_back({{"text", captions.empty() ? std::string() : captions.front()->GetText()},
                           {"box", {r.x, height - (r.y + r.height), r.x + r.width, height - r.y}}});
    }
    return buttons;
}

GameScreens* FindScreens() {
    std::vector<GameScreens*> found;
    for (std::size_t i = 0; i < SceneLoader::SceneCount() && found.empty(); ++i)
        if (const Scene* scene = SceneLoader::GetSceneAt(i)) CollectIn(*scene, found);
    return found.empty() ? nullptr : found.front();
}

// How `box` shows in the window when some of it is in sight: the middle of the box or a point
// half-way to one of its sides is inside the window, and the first thing a ray from the camera
// toward that point meets is part of what is looked at (`isPart`). The middle and the rectangle
// around the box's corners are in pixels from the window's top left corner; the middle's
// distance is in metres in front of the camera.
template <typename IsPart>
std::optional<nlohmann::ordered_json> InSight(const Camera& camera, const Bounds& box, IsPart isPart) {
    const float width = float(Screen::Width()), height = float(Screen::Height());
    const Vector3 eye = camera.GetTransform().GetPosition();
    const Vector3 half = box.Extents() * 0.5f;
    const Vector3 samples[] = {box.Center(), box.Center() + Vector3(half.x, 0.0f, 0.0f), box.Center() - Vector3(half.x, 0.0f, 0.0f),
                               box.Center() + Vector3(0.0f, half.y, 0.0f), box.Center() - Vector3(0.0f, half.y, 0.0f)};
    const bool seen = std::any_of(std::begin(samples), std::end(samples), [&](const Vector3& sample) {
        const Vector3 screen = camera.WorldToScreenPoint(sample);
        if (screen.z <= 0.0f || screen.x < 0.0f || screen.y < 0.0f || screen.x > width || screen.y > height) return false;
        const Vector3 toSample = sample - eye;
        RaycastHit hit;
        // A little past the point, so that a ray that reaches the box always meets it.
        return Physics::Raycast(eye, toSample, hit, glm::length(toSample) + 0.5f, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore) &&
               hit.collider && isPart(*hit.collider);
    });
    const Vector3 middle = camera.WorldToScreenPoint(box.Center());
    if (!seen || middle.z <= 0.0f) return {};
    Vector2 low(width, height), high(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 sign(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f, corner & 4 ? 1.0f : -1.0f);
        const Vector3 p = camera.WorldToScreenPoint(box.Center() + sign * box.Extents());
        const Vector2 flipped(p.x, height - p.y);
        low = glm::min(low, flipped);
        high = glm::max(high, flipped);
    }
    return nlohmann::ordered_json{{"x", middle.x},
                                  {"y", height - middle.y},
                                  {"metres", middle.z},
                                  {"box", {low.x, low.y, high.x, high.y}}};
}

const DamagableCharacter* LiveRobotOf(const Collider& collider) {
    const BoneComponent* bone = collider.GetGameObject().GetComponentInParent<BoneComponent>();
    const DamagableCharacter* character = bone && !bone->Breaked() ? bone->GetDamagableCharacter() : nullptr;
    return character && !character->Dead() ? character : nullptr;
}

nlohmann::ordered_json Robots(const Scene& level, const Camera& camera) {
    std::vector<BoneComponent*> bones;
    CollectIn(level, bones);
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    std::vector<const DamagableCharacter*> listed;  // a chest may carry more than one bone component
    for (const BoneComponent* bone : bones) {
        if (bone->Bone().boneType() != HumanBone::Chest) continue;
        const Collider* chest = bone->GetGameObject().GetComponent<Collider>();
        const DamagableCharacter* robot = chest ? LiveRobotOf(*chest) : nullptr;
        if (!robot || std::find(listed.begin(), listed.end(), robot) != listed.end()) continue;
        listed.push_back(robot);
        // Its own arm in front of its chest still shows the robot.
        if (auto point = InSight(camera, chest->GetBounds(),
                                 [robot](const Collider& seen) { return LiveRobotOf(seen) == robot; }))
            points.push_back(*point);
    }
    return points;
}

// A hazard is the object above its damage dealer: a saw with its hub and its blades. Its middle
// is that of its solid colliders, the parts a rope can be tied to.
nlohmann::ordered_json Hazards(const Scene& level, const Camera& camera) {
    std::vector<DamageDealer*> dealers;
    CollectIn(level, dealers);
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    std::vector<Collider*> colliders;
    for (const DamageDealer* dealer : dealers) {
        Transform* root = dealer->GetTransform().GetParent() ? dealer->GetTransform().GetParent() : &dealer->GetTransform();
        colliders.clear();
        root->GetGameObject().GetComponentsInChildren(colliders);
        std::optional<Bounds> solid;
        for (const Collider* c : colliders) {
            if (!c->IsEnabled() || c->IsTrigger()) continue;
            if (solid) solid->Encapsulate(c->GetBounds());
            else solid = c->GetBounds();
        }
        if (!solid) continue;
        if (auto point = InSight(camera, *solid,
                                 [root](const Collider& seen) { return seen.GetTransform().IsChildOf(*root); }))
            points.push_back(*point);
    }
    return points;
}

// Limbs torn off the robots of the level so far.
int Severed(const Scene& level) {
    std::vector<BoneComponent*> bones;
    CollectIn(level, bones);
    std::vector<const GameObject*> off;
    for (const BoneComponent* bone : bones)
        if (bone->Breaked() && std::find(off.begin(), off.end(), &bone->GetGameObject()) == off.end())
            off.push_back(&bone->GetGameObject());
    return int(off.size());
}

}  // namespace

std::string ScreenReport::Describe(long frame) {
    if (!_screens) _screens = FindScreens();
    const Menu* open = _screens ? _screens->OpenScreen() : nullptr;
    nlohmann::ordered_json report = {{"frame", frame},
                             {"seconds", Time::UnscaledTimeSinceStart()},
                             {"screen", ScreenName(open)},
                             {"buttons", Buttons(open)},
                             {"window", {Screen::Width(), Screen::Height()}},
                             {"fieldOfView", nullptr},
                             {"robots", nlohmann::ordered_json::array()},
                             {"hazards", nlohmann::ordered_json::array()},
                             {"severed", 0},
                             {"ropesLeft", nullptr},
                             {"halfTied", false}};
    const Scene* level = WorldGraphManager::Level().Scene.Get();
    if (const Camera* camera = Camera::Main()) report["fieldOfView"] = camera->FieldOfView();
    if (const Camera* camera = Camera::Main(); level && camera) {
        report["robots"] = Robots(*level, *camera);
        report["hazards"] = Hazards(*level, *camera);
    }
    report["severed"] = level ? Severed(*level) : 0;
    if (const Player* player = Player::Instance()) {
        if (const PlayerWeaponController* weapon = player->WeaponController()) {
            report["ropesLeft"] = weapon->RopesLeft();
            report["halfTied"] = weapon->GetGun() && weapon->GetGun()->GetCurrentRope();
        }
    }
    return report.dump();
}

bool ScreenReport::Write(long frame) {
    if (_path.empty()) return true;
    // Written beside the file and renamed over it, so a reader never sees half a report.
    const std::string next = _path + ".next";
    bool written = false;
    {
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        out << Describe(frame) << '\n';
        written = bool(out.flush());
    }
    std::error_code ec;
    if (written) std::filesystem::rename(next, _path, ec);
    if (written && !ec) return true;
    if (!_failed)
        std::fprintf(stderr, "tether: the screen report '%s' could not be written%s\n", _path.c_str(),
                     ec ? (": " + ec.message()).c_str() : "");
    _failed = true;
    return false;
}

}  // namespace tether::app
