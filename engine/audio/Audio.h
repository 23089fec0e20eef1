#pragma once
// Sound: one-shot effects and one music loop, played through SDL2_mixer from WAV clips of the
// content folder (the main asset database's).
//
// The device opens at the first play: SDL's dummy driver when the run is headless, or when no
// real device opens, so a game never fails to start for want of sound. A clip is loaded at its
// first play and kept until the engine ends. A clip that will not load is logged once per
// engine and then skipped; the game goes on.
//
// Two switches, the player's settings, silence effects and music apart. Every effect and every
// loop actually started is recorded with its frame, so tests and headless runs can read what a
// player would have heard. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineLifetime.h"

namespace tether {

class Audio {
public:
    enum class Kind { Effect, Music };
    // A clip that was started, at Time::FrameCount(). `clip` stays valid until the engine ends.
    struct Played {
        std::string_view clip;
        std::uint64_t frame;
        Kind kind;
    };
    // The record keeps this many of the latest plays; older ones drop out.
    static constexpr std::size_t kRecordCapacity = 256;
    // Voices of one effect at once: a saw grinding every step must not stack a hundred.
    static constexpr int kVoicesPerClip = 3;
    // Voices of all effects at once.
    static constexpr int kChannels = 24;

    // Effects. `clip` is a WAV path relative to the content folder ("audio/Shot.wav"). Starts
    // one voice of it and records it; answers false, playing and recording nothing, while the
    // sound switch is off, when a voice of it started this frame already (two robots dying
    // together sound as one), while kVoicesPerClip voices of it still sound, when every channel
    // is busy or when the clip does not load.
    static bool PlayEffect(std::string_view clip);
    // Voices of `clip` sounding now.
    static int VoicesOf(std::string_view clip);

    // Music: one loop at a time, repeated without a gap. PlayMusic makes `clip` the loop and
    // starts it when the music switch is on; asking for the loop already playing changes
    // nothing. StopMusic forgets the loop.
    static void PlayMusic(std::string_view clip);
    static void StopMusic();
    // The loop asked for ("" when none), kept while the music switch is off.
    static const std::string& Music() { return _music; }
    // Whether the loop sounds now.
    static bool MusicPlaying();

    // The switches; both on at the start of every engine. Switching sound off silences the
    // effects sounding; switching music off stops the loop and on again starts it over.
    static bool SoundEnabled() { return _soundEnabled; }
    static void SetSoundEnabled(bool enabled);
    static bool MusicEnabled() { return _musicEnabled; }
    static void SetMusicEnabled(bool enabled);

    // The latest plays, oldest first, and how many there were in this engine's run in all.
    static const std::vector<Played>& Record() { return _record; }
    static std::uint64_t PlayedCount() { return _playedCount; }
    // How many plays `clip` has in the record.
    static std::size_t RecordedCount(std::string_view clip, Kind kind = Kind::Effect);

    // The driver the device opened on ("dummy" when headless), or "" before the first play or
    // when no device opened at all.
    static const std::string& Driver();

private:
    friend struct ClassWideReset<Audio>;
    static void Remember(std::string_view clip, Kind kind);
    static void StartMusic();

    static inline bool _soundEnabled = true;
    static inline bool _musicEnabled = true;
    static inline std::string _music;
    static inline std::vector<Played> _record;
    static inline std::uint64_t _playedCount = 0;
};

}  // namespace tether
