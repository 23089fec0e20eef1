#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace tether {

namespace {

// Output format of the device; the mixer converts every clip to it once, when it loads.
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
// A loop fades in, so a level's music never starts with a jump.
constexpr int kMusicFadeInMs = 400;

// The machine's audio device, opened once per process at the first play and kept open.
struct Device {
    bool tried = false;
    bool open = false;
    std::string driver;
};

Device& TheDevice() {
    static Device device;
    return device;
}

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kBufferFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void UseDummyDriver() { SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE); }

bool OpenDevice() {
    Device& device = TheDevice();
    if (device.tried) return device.open;
    // A browser page may sound only after the player's first touch: until then clips play
    // silently, and the device is tried again at the next one.
    if (!Platform::AudioAllowed()) return false;
    device.tried = true;
    if (Application::IsHeadless()) UseDummyDriver();
    if (!TryOpen()) {
        // A machine without sound plays the game all the same, in silence.
        Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing on the dummy driver");
        UseDummyDriver();
        if (!TryOpen()) {
            Log::Error(std::string("Audio: no audio driver opened (") + SDL_GetError() + "); sounds are recorded, not heard");
            return false;
        }
    }
    Mix_AllocateChannels(Audio::kChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    device.driver = driver ? driver : "unknown";
    device.open = true;
    Log::Info("Audio: playing on the " + device.driver + " driver");
    return true;
}

// Whether the loop was started and not stopped since; without a device it "plays" silently.
bool gMusicStarted = false;

// One clip, as an effect and as music, each loaded at its first use. A load that failed is not
// tried again in the same engine.
struct Clip {
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    bool chunkFailed = false;
    bool musicFailed = false;
    std::uint64_t effectFrame = std::numeric_limits<std::uint64_t>::max();  // of its latest voice
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The clips of the engine's content folder by their path in it. Never destroyed: the mixer's
// thread may still read a clip while the process exits.
using ClipCache = std::unordered_map<std::string, Clip, StringHash, std::equal_to<>>;
struct LoadedClips {
    std::filesystem::path root;
    ClipCache byName;
};

LoadedClips& Loaded() {
    static auto* loaded = new LoadedClips;
    return *loaded;
}

// Every clip name played in this engine, for the record to view. Never destroyed, like the clips.
using NameSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
NameSet& Names() {
    static auto* names = new NameSet;
    return *names;
}

// Stops every voice and the loop, then frees every clip: with nothing playing, the mixer's
// thread no longer reads them.
void FreeClips() {
    LoadedClips& loaded = Loaded();
    if (TheDevice().open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    gMusicStarted = false;
    for (auto& [name, clip] : loaded.byName) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
    }
    loaded.byName.clear();
}

// The clips of the content folder in use; a test that swaps the folder gets its own clips.
ClipCache& Clips() {
    LoadedClips& loaded = Loaded();
    const std::filesystem::path& root = AssetDatabase::Main().Root();
    if (loaded.root != root) {
        FreeClips();
        loaded.root = root;
    }
    return loaded.byName;
}

ClipCache::value_type& ClipOf(std::string_view name) {
    ClipCache& clips = Clips();
    auto it = clips.find(name);
    if (it == clips.end()) it = clips.emplace(std::string(name), Clip{}).first;
    return *it;
}

// The clip's file, or "" (logged) when its name leaves the content folder.
std::string PathOf(const std::string& name) {
    const std::string normal = AssetDatabase::NormalizePath(name);
    if (normal.empty()) {
        Log::Error("Audio: '" + name + "' is not a path inside the content folder; it stays silent");
        return {};
    }
    return (Loaded().root / normal).string();
}

template <typename T>
T* Load(const std::string& name, T*& slot, bool& failed, T* (*load)(const char*), const char* as) {
    if (slot || failed) return slot;
    const std::string path = PathOf(name);
    if (!path.empty()) {
        slot = load(path.c_str());
        if (!slot) Log::Error("Audio: cannot load '" + name + "' as " + as + " (" + Mix_GetError() + "); it stays silent");
    }
    failed = !slot;
    return slot;
}

Mix_Chunk* ChunkOf(ClipCache::value_type& clip) {
    return Load(clip.first, clip.second.chunk, clip.second.chunkFailed, &Mix_LoadWAV, "an effect");
}
Mix_Music* MusicOf(ClipCache::value_type& clip) {
    return Load(clip.first, clip.second.music, clip.second.musicFailed, &Mix_LoadMUS, "music");
}

int VoicesOfChunk(const Mix_Chunk* chunk) {
    int voices = 0;
    for (int channel = 0; channel < Audio::kChannels; ++channel)
        voices += Mix_Playing(channel) && Mix_GetChunk(channel) == chunk;
    return voices;
}

void HaltMusic() {
    if (TheDevice().open) Mix_HaltMusic();
    gMusicStarted = false;
}

}  // namespace

TETHER_ENGINE_RESET_CLASS(Audio) {
    // The next run hears nothing of this one and loads its clips afresh, those that failed too.
    FreeClips();
    Audio::_soundEnabled = true;
    Audio::_musicEnabled = true;
    Audio::_music.clear();
    Audio::_record.clear();
    Names().clear();
    Audio::_playedCount = 0;
}

bool Audio::PlayEffect(std::string_view name) {
    if (!_soundEnabled) return false;
    auto& clip = ClipOf(name);
    // Voices started together add up to one louder voice: the second is no sound of its own.
    const std::uint64_t frame = Time::FrameCount();
    if (clip.second.effectFrame == frame) return false;
    const bool opening = !TheDevice().tried;
    if (OpenDevice()) {
        // The loop that began in silence, before the page could sound, is heard from now on.
        if (opening && gMusicStarted) StartMusic();
        Mix_Chunk* chunk = ChunkOf(clip);
        if (!chunk || VoicesOfChunk(chunk) >= kVoicesPerClip) return false;
        if (Mix_PlayChannel(-1, chunk, 0) < 0) return false;
    }
    clip.second.effectFrame = frame;
    Remember(clip.first, Kind::Effect);
    return true;
}

int Audio::VoicesOf(std::string_view name) {
    const ClipCache& clips = Clips();
    const auto it = clips.find(name);
    if (it == clips.end() || !it->second.chunk || !TheDevice().open) return 0;
    return VoicesOfChunk(it->second.chunk);
}

void Audio::PlayMusic(std::string_view name) {
    if (name.empty()) {
        StopMusic();
        return;
    }
    if (name == _music && (gMusicStarted || !_musicEnabled)) return;
    _music = name;
    HaltMusic();
    if (_musicEnabled) StartMusic();
}

void Audio::StopMusic() {
    _music.clear();
    HaltMusic();
}

bool Audio::MusicPlaying() { return gMusicStarted && (!TheDevice().open || Mix_PlayingMusic()); }

void Audio::StartMusic() {
    auto& clip = ClipOf(_music);
    if (OpenDevice()) {
        Mix_Music* music = MusicOf(clip);
        if (!music || Mix_FadeInMusic(music, -1, kMusicFadeInMs) != 0) return;
    }
    gMusicStarted = true;
    Remember(clip.first, Kind::Music);
}

void Audio::SetSoundEnabled(bool enabled) {
    if (enabled == _soundEnabled) return;
    _soundEnabled = enabled;
    if (!enabled && TheDevice().open) Mix_HaltChannel(-1);
}

void Audio::SetMusicEnabled(bool enabled) {
    if (enabled == _musicEnabled) return;
    _musicEnabled = enabled;
    if (!enabled)
        HaltMusic();
    else if (!_music.empty())
        StartMusic();
}

void Audio::Remember(std::string_view clip, Kind kind) {
    if (_record.capacity() < kRecordCapacity) _record.reserve(kRecordCapacity);
    if (_record.size() == kRecordCapacity) _record.erase(_record.begin());
    NameSet& names = Names();
    auto name = names.find(clip);
    if (name == names.end()) name = names.emplace(clip).first;
    _record.push_back({*name, Time::FrameCount(), kind});
    ++_playedCount;
}

std::size_t Audio::RecordedCount(std::string_view clip, Kind kind) {
    return static_cast<std::size_t>(
        std::count_if(_record.begin(), _record.end(), [&](const Played& p) { return p.clip == clip && p.kind == kind; }));
}

const std::string& Audio::Driver() { return TheDevice().driver; }

}  // namespace tether
