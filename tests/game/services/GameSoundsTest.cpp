// The game's sounds on the shipped game: each event of a level played plays its clip once (read
// from the audio record), the environment's loop plays, the player's two settings silence them
// and are read back by the next run on the same data folder.
#include "game/services/GameSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Boot.h"
#include "engine/ui/Button.h"
#include "engine/physics/Collider.h"
#include "game/characters/ActiveRagdoll.h"
#include "game/characters/BoneComponent.h"
#include "game/characters/Character.h"
#include "game/characters/DamagableCharacter.h"
#include "game/characters/RigController.h"
#include "game/level/DamageDealer.h"
#include "game/level/SpikeWall.h"
#include "game/player/Gun.h"
#include "game/player/Player.h"
#include "game/player/PlayerWeaponController.h"
#include "mvvm/PropertyMembers.h"
#include "scenes/WorldGraphManager.h"
#include "tests/levels/ArenaLevel.h"
#include "tests/support/ContentFolder.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace tether::test {
namespace {

constexpr const char* kSoundGuid = "6b60412d-cebc-4f3f-a43b-05fbfc1119f9";
constexpr const char* kMusicGuid = "39166b65-bc4a-48e3-83ff-9dc4c13927dd";
constexpr const char* kMeadowMusic = "audio/MusicMeadow.wav";

// The shipped game with its first level (a Meadow one) replaced by the autoplayer's arena: one
// robot, a saw, the player.
class GameSoundsTest : public EngineTest {
protected:
    void SetUp() override {
        std::filesystem::copy(Application::ContentPath(), content.Root(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        content.Write(kArenaLevelPath, ArenaLevel());
        // The models are loaded content, shared by the tests of one process: start each as a
        // first run would.
        Setting(kSoundGuid).SetValue(true);
        Setting(kMusicGuid).SetValue(true);
    }

    static BoolProperty& Setting(const char* guid) { return *AssetDatabase::Main().Find<BoolProperty>(*Guid::Parse(guid)); }

    void BootGame() {
        ASSERT_NE(Boot(), nullptr);
        for (int i = 0; i < 300 && !(WorldGraphManager::Level().Loaded() && !WorldGraphManager::IsLoading()); ++i) Frames(1);
        ASSERT_TRUE(WorldGraphManager::Level().Loaded());
        ASSERT_EQ(WorldGraphManager::Level().Scene->GetPath(), kArenaLevelPath);
        Frames(3);
    }
    // A click on a button of the UI by its path below the safe area.
    static void Click(const std::string& path) {
        Transform* at = GameObject::Find("SafeArea")->GetTransform().Find(path);
        ASSERT_NE(at, nullptr) << path;
        at->GetGameObject().GetComponent<Button>()->Press();
    }
    // A shot of the player's gun at the floor `x` metres to the side of the arena's middle.
    static void ShootFloor(float x) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(x, 5.0f, 4.0f), Vector3(0.0f, -1.0f, 0.0f), hit));
        ASSERT_NE(Player::Instance()->WeaponController()->GetGun()->MakeConnection(hit), nullptr);
    }
    static DamagableCharacter& Robot() { return *GameObject::Find("Enemy")->GetComponentInChildren<DamagableCharacter>(); }
    static std::size_t Played(const std::string& clip) { return Audio::RecordedCount(clip); }

    ContentFolder content;
    const LogCapture errors{LogLevel::Warning};
};

TEST_F(GameSoundsTest, EachEventOfALevelPlaysItsSoundOnce) {
    BootGame();
    EXPECT_EQ(Audio::Music(), kMeadowMusic);
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::RecordedCount(kMeadowMusic, Audio::Kind::Music), 1u);

    Click("StartScreen");
    EXPECT_EQ(Played("audio/ButtonClick.wav"), 1u);

    ShootFloor(2.0f);
    EXPECT_EQ(Played("audio/Shot.wav"), 1u);
    EXPECT_EQ(Played("audio/RopeLanding.wav"), 1u);
    EXPECT_EQ(Played("audio/RopeTaut.wav"), 0u);
    Frames(30);  // the second shot's rope end is a new voice, not the first one's
    ShootFloor(6.0f);
    EXPECT_EQ(Played("audio/Shot.wav"), 2u);
    EXPECT_EQ(Played("audio/RopeLanding.wav"), 1u);
    EXPECT_EQ(Played("audio/RopeTaut.wav"), 1u) << "the second end makes the rope finite";

    Robot().TakeDamage({10.0f, true, Vector3(0.0f), nullptr});
    EXPECT_EQ(Played("audio/RobotHit.wav"), 1u);
    Frames(1);
    // The upper arm takes the lower one with it: one limb, one sound.
    BoneComponent* arm = nullptr;
    Character& robot = *GameObject::Find("Enemy")->GetComponent<Character>();
    ASSERT_TRUE(robot.Ragdoll()->PhysicsRig()->TryGetBoneComponent(HumanBone::LeftUpperArm, arm));
    arm->OnJointBreak(1000.0f);
    EXPECT_EQ(Played("audio/LimbTorn.wav"), 1u);
    EXPECT_EQ(Played("audio/RobotHit.wav"), 2u);
    ASSERT_FALSE(Robot().Dead());
    Robot().TakeDamage(Damage::Infinity());
    EXPECT_EQ(Played("audio/RobotDeath.wav"), 1u);
    EXPECT_EQ(Played("audio/RobotHit.wav"), 2u) << "the killing blow sounds as the death alone";

    Frames(60);  // the sections manager waits its move delay before completing
    EXPECT_EQ(Played("audio/Win.wav"), 1u);
    EXPECT_EQ(Played("audio/Fail.wav"), 0u);
    EXPECT_EQ(Audio::RecordedCount(kMeadowMusic, Audio::Kind::Music), 1u) << "the loop plays on through the level";
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

// A saw's blades grind and a spike wall stabs, each hit once, over the robot's own hit.
TEST_F(GameSoundsTest, HazardsGrindAndStabOncePerHit) {
    BootGame();
    Click("StartScreen");
    Collider& robot = *GameObject::Find("Enemy")->GetComponentInChildren<Collider>();
    GameObject& spikes = GameObject::Create("Spikes");
    spikes.AddComponent<SpikeWall>();
    for (DamageDealer* dealer : {GameObject::Find("Blades")->GetComponent<DamageDealer>(), &spikes.AddComponent<DamageDealer>()}) {
        dealer->SetUseTrigger(true);
        dealer->SetDamageAmount(10.0f);
        dealer->SetDamageInterval(10.0f);
        dealer->OnTriggerEnter(robot);
        Frames(20);  // past the robot's invulnerability after the hit
    }
    EXPECT_EQ(Played("audio/SawGrinding.wav"), 1u);
    EXPECT_EQ(Played("audio/SpikeHit.wav"), 1u);
    EXPECT_EQ(Played("audio/RobotHit.wav"), 2u);
}

TEST_F(GameSoundsTest, ThePlayersDeathPlaysTheFailOnce) {
    BootGame();
    Click("StartScreen");
    Player::Instance()->TakeDamage(Damage::Infinity(Robot()));
    Frames(30);
    EXPECT_EQ(Played("audio/Fail.wav"), 1u);
    EXPECT_EQ(Played("audio/Win.wav"), 0u);
}

TEST_F(GameSoundsTest, TheSettingsSilenceEffectsAndMusic) {
    BootGame();
    Setting(kSoundGuid).SetValue(false);
    EXPECT_FALSE(Audio::SoundEnabled());
    Click("StartScreen");
    ShootFloor(2.0f);
    Robot().TakeDamage(Damage::Infinity());
    for (const Audio::Played& played : Audio::Record()) EXPECT_EQ(played.kind, Audio::Kind::Music) << played.clip;

    Setting(kMusicGuid).SetValue(false);
    EXPECT_FALSE(Audio::MusicPlaying());
    Setting(kSoundGuid).SetValue(true);
    Setting(kMusicGuid).SetValue(true);
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_EQ(Audio::RecordedCount(kMeadowMusic, Audio::Kind::Music), 2u) << "the loop starts again";
    Frames(60);
    EXPECT_EQ(Played("audio/Win.wav"), 1u);
}

// A clip gone from the content folder is one logged line; its event goes on silently and so
// does every other sound.
TEST_F(GameSoundsTest, AMissingClipIsLoggedOnceAndTheGameGoesOn) {
    std::filesystem::remove(content.Root() / "audio/Shot.wav");
    BootGame();
    Click("StartScreen");
    ShootFloor(2.0f);
    ShootFloor(6.0f);
    Robot().TakeDamage(Damage::Infinity());
    Frames(60);
    EXPECT_EQ(errors.Count("Audio: cannot load 'audio/Shot.wav' as an effect"), 1) << errors.All();
    EXPECT_EQ(errors.Lines().size(), 1u) << errors.All();
    EXPECT_EQ(Played("audio/Shot.wav"), 0u);
    EXPECT_EQ(Played("audio/RopeTaut.wav"), 1u);
    EXPECT_EQ(Played("audio/Win.wav"), 1u);
}

// The settings menu's sound and music switches write the settings, which are saved with the
// vibration setting; a new engine on the same data folder, its models back at their authored
// values as in a fresh process, boots silent, and the switch that turns sound on again is heard.
TEST_F(GameSoundsTest, TheSettingsMenuSwitchesSurviveARestart) {
    BootGame();
    Click("StartScreen/SettingsButton");
    Click("Settings/Panel/Sound/Switch");
    Click("Settings/Panel/Music/Switch");
    EXPECT_FALSE(Setting(kSoundGuid).Value());
    EXPECT_FALSE(Setting(kMusicGuid).Value());
    EXPECT_FALSE(Audio::SoundEnabled());
    EXPECT_FALSE(Audio::MusicPlaying());
    EXPECT_EQ(Played("audio/ButtonClick.wav"), 1u) << "the settings button's click; the switch's own is silenced";

    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetFixedFrameTime(1.0f / 60.0f);
    Setting(kSoundGuid).SetValue(true);
    Setting(kMusicGuid).SetValue(true);
    ASSERT_TRUE(Audio::SoundEnabled());
    BootGame();
    EXPECT_FALSE(Setting(kSoundGuid).Value());
    EXPECT_FALSE(Setting(kMusicGuid).Value());
    EXPECT_FALSE(Audio::SoundEnabled());
    EXPECT_FALSE(Audio::MusicEnabled());
    EXPECT_EQ(Audio::Music(), kMeadowMusic) << "the loop waits for its switch";
    Click("StartScreen/SettingsButton");
    EXPECT_TRUE(Audio::Record().empty());

    Click("Settings/Panel/Sound/Switch");
    Click("Settings/Panel/Music/Switch");
    EXPECT_TRUE(Setting(kSoundGuid).Value());
    EXPECT_TRUE(Audio::MusicPlaying());
    EXPECT_EQ(Played("audio/ButtonClick.wav"), 1u) << "the click of the switch that turned sound on";
    EXPECT_EQ(Audio::RecordedCount(kMeadowMusic, Audio::Kind::Music), 1u);
    EXPECT_TRUE(errors.Empty()) << errors.All();
}

}  // namespace
}  // namespace tether::test
