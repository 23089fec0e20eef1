#pragma once
// The platform window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3 where
// only that is offered), its event pump, the frame's drawing and screenshots. A headless
// display opens nothing and draws nothing, so the same loop runs on a server.
//
// A frame: PumpEvents (input, screen size, pause and focus), Engine::Tick (whose Rendering
// moment draws the cameras, the canvas UI's batch, then the overlays through Dear ImGui, into
// an off-screen image),
// Present (shows that image). SaveScreenshot writes the last drawn image as a PNG.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/CallbackList.h"

struct ImFont;

namespace tether {

class Engine;
class UIBatch;

struct DisplayOptions {
    bool headless = false;
    int width = 540;
    int height = 960;
    std::string title = "Tether";
};

class Display {
public:
    // A window, or the null display when headless. Null (logged) when no window or GL 3.3
    // context can be made, for example without a display server.
    static std::unique_ptr<Display> Open(const DisplayOptions& options);
    virtual ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Handles the window's events: feeds InputSystem, Screen size and safe area, and
    // Application pause and focus. False once the window was closed or a quit was asked.
    virtual bool PumpEvents() = 0;
    // Shows the frame drawn during the last Engine::Tick.
    virtual void Present() = 0;
    // Writes the last drawn frame as a PNG; false (logged) without a window or on a write error.
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;
    // Wall-clock seconds since the previous call (0 on the first).
    float FrameSeconds();

    virtual bool IsHeadless() const = 0;
    // Draws a frame now (the engine's Rendering moment calls this).
    virtual void RenderFrame() = 0;
    // Hooks RenderFrame into an engine's Rendering moment and input into its frame start.
    // Open attaches the current engine, if there is one.
    void Attach(Engine& engine);
    // Whether the Rendering moment draws (on by default). A run that keeps only its last frame
    // (--screenshot) plays the frames before its last few undrawn, as a headless run plays them:
    // no game state depends on drawing. Events are still pumped while off.
    void SetDrawing(bool drawing) { _drawing = drawing; }
    bool IsDrawing() const { return _drawing; }

    // Fills the frame's UI batch after the cameras (the canvas UI); the batch is drawn with
    // the distance-field UI pass. Only raised when a window exists.
    static CallbackSink<UIBatch&>& UIDrawing();
    // Overlays drawn through Dear ImGui after the UI, while the frame's ImGui frame is open:
    // the debug panel, the level overlay. Only raised when a window exists.
    static CallbackSink<>& OverlayDrawing();
    // Draw calls of the last frame's UI batch (0 headless).
    virtual int UIDrawCalls() const { return 0; }
    // Dear ImGui's font (DejaVu Sans) and the pixel size it was baked at; null when headless.
    static ImFont* UIFont();
    static float UIFontSize();

    // The open window's display, or null.
    static Display* Current();

protected:
    Display();
    static CallbackList<>& Overlays();
    static CallbackList<UIBatch&>& UIDrawers();
    static inline ImFont* _uiFont = nullptr;

private:
    ScopedSubscription _rendering;  // on the attached engine
    std::uint64_t _lastCounter = 0;
    bool _drawing = true;
};

}  // namespace tether
