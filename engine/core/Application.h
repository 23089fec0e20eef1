#pragma once
// What the running application knows about its platform: the data folder, the screen, the
// frame-rate target, pause, focus and quit, and the system's link opener.
#include <string>

#include "engine/core/CallbackList.h"
#include "engine/core/DataFolderLock.h"
#include "engine/math/Math.h"

namespace tether {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

class Screen {
public:
    // Pixels. Headless runs report the stand-in portrait size 720 x 1280.
    static int Width() { return _width; }
    static int Height() { return _height; }
    static float Dpi() { return _dpi; }
    // The part of the screen not covered by notches and system bars, in pixels, origin at the
    // bottom left. The whole screen where the platform reports none.
    static Rect SafeArea() { return _safeArea.width > 0 ? _safeArea : Rect{0, 0, float(_width), float(_height)}; }

    // For the platform layer (window resized, device rotated).
    static void SetSize(int width, int height);
    static void SetSafeArea(Rect area) { _safeArea = area; }
    static void SetDpi(float dpi) { _dpi = dpi; }

private:
    static inline int _width = 720;
    static inline int _height = 1280;
    static inline float _dpi = 160.0f;
    static inline Rect _safeArea{};
};

class Application {
public:
    // The persistent data folder (saves, the log file). Created when set, and locked so that
    // one running game at a time writes in it. False when it cannot be made (the data folder is
    // then unchanged), or when another running game holds it: the folder is then used
    // read-only (saves are read, nothing is written or moved there, the log file stays closed).
    static const std::string& PersistentDataPath() { return _dataPath; }
    static bool SetPersistentDataPath(const std::string& path);
    // Whether this process holds the lock of the data folder, and so may write in it.
    static bool OwnsPersistentDataPath() { return _dataFolderLock.Held(); }
    // The folder of the shipped content.
    static const std::string& ContentPath() { return _contentPath; }
    static void SetContentPath(const std::string& path) { _contentPath = path; }

    // Frames per second the loop aims for; -1 lets the platform decide (vsync).
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    static bool IsHeadless() { return _headless; }
    static void SetHeadless(bool headless) { _headless = headless; }

    // Asks the loop to end after this frame. The platform then broadcasts quit.
    static void Quit() { _quitRequested = true; }
    static bool QuitRequested() { return _quitRequested; }
    static bool IsPaused() { return _paused; }
    static bool IsFocused() { return _focused; }

    // Platform events: update the state and tell every component that implements the moment.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuit();

    // Opens a web link with the system's opener (xdg-open, looked up on PATH). Only http and
    // https links are passed on, and never through a shell; answers whether the opener was
    // started. The opener is reaped in the background when it exits.
    static bool OpenURL(const std::string& url);

    // Back to start-up values (tests).
    static void Reset();

private:
    static inline std::string _dataPath;
    static inline DataFolderLock _dataFolderLock;
    static inline std::string _contentPath;
    static inline int _targetFrameRate = -1;
    static inline bool _headless = false;
    static inline bool _quitRequested = false;
    static inline bool _paused = false;
    static inline bool _focused = true;
};

}  // namespace tether
