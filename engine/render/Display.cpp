/*
 * Opens the game's window and GL context, turns SDL events into InputSystem calls, and draws each
 * frame into an off-screen image. Open picks the window or the headless variant and attaches it to
 * the current engine, whose Rendering moment then calls RenderFrame. That method draws cameras, UI
 * batch and overlays in this order; Present copies the image to the window and SaveScreenshot
 * reads it back. Both depend on a frame having been drawn first. The window's size in pixels,
 * refreshed by UpdateScreen, is shared by drawing and input mapping.
 */
#include "engine/render/Display.h"

// Must come before the GL headers, which declare the newer entry points as plain functions only
// when it is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIBatchPass.h"

namespace tether {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontBakeSize = 48.0f;  // for the debug panel's windows, drawn scaled
// Not owned. Open sets it for a window only, so it stays null in a headless run.
Display* gCurrent = nullptr;

// Keys without a counterpart become KeyCode::None. The three range tests rely on both enums
// numbering letters, digits and function keys in unbroken runs: SDLK_c is two past SDLK_a, so it
// maps to KeyCode::A + 2.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        default: return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, so the values can't be shifted over. Extra
// buttons give -1, which Handle passes on as it is.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// The headless display: no window, no drawing; input comes from tests or the autoplayer.
class NullDisplay final : public Display {
public:
    // With no window to close, only a quit request ends the loop.
    bool PumpEvents() override { return !Application::QuitRequested(); }
    void Present() override {}
    bool SaveScreenshot(const std::string& path) override {
        Log::Error(path + ": a headless run draws nothing, so there is no screenshot to write");
        return false;
    }
    bool IsHeadless() const override { return true; }
    void RenderFrame() override {}
};

// Create must succeed before the other methods are used. When it fails part way, the destructor
// releases just what was made, since each step leaves its own mark in a member.
class WindowDisplay final : public Display {
public:
    ~WindowDisplay() override {
        // The teardown runs in reverse of Create. Everything that holds GL objects has to go while
        // the context still exists, so the context and the window come last.
        if (_imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
            _uiFont = nullptr;
        }
        // Reset by hand because members are destroyed only after this body, when the context would
        // already be gone.
        _uiPass.reset();
        _renderer.reset();
        if (_fbo) {
            glDeleteFramebuffers(1, &_fbo);
            glDeleteRenderbuffers(2, _rbo);
        }
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        // The video system stays up for the rest of the process: shutting it down unloads the
        // GL driver, and the next window would reload it from scratch.
    }

    bool Create(const DisplayOptions& o) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("no window: cannot start the video system (") + SDL_GetError() + ")");
            return false;
        }
        // Touches also arrive as a synthetic mouse for the debug panel's widgets; the game
        // itself reads the fingers and ignores that mouse.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Tells the renderer, the UI pass and Dear ImGui which shader dialect to use.
        bool gles = false;
        // SDL reads these attributes when the window and context are created, so they have to be
        // set first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // With high density allowed, the drawable may have more pixels than the window has points;
        // UpdateScreen works out the ratio.
        _window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!_window) {
            Log::Error(std::string("no window: ") + SDL_GetError());
            return false;
        }
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            // Phones and some drivers offer only OpenGL ES 3.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            // The major version is still 3 from above, so this asks for ES 3.0.
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            _context = SDL_GL_CreateContext(_window);
            gles = _context != nullptr;
        }
        if (!_context) {
            Log::Error(std::string("no OpenGL 3.3 or ES 3 context: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(_window, _context);
        // A browser's WebGL 2 is OpenGL ES 3 under whatever profile was asked for.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        gles = gles || (version && std::string_view(version).starts_with("OpenGL ES"));
        // A negative target frame rate means no explicit limit, so the swap waits for the
        // display's refresh. With a target set, the swap doesn't wait.
        SDL_GL_SetSwapInterval(Application::TargetFrameRate() < 0 ? 1 : 0);
        // Both Init calls need the context made current above.
        _renderer = std::make_unique<GLRenderer>();
        if (!_renderer->Init(gles)) return false;
        _uiPass = std::make_unique<UIBatchPass>();
        if (!_uiPass->Init(gles)) return false;

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini next to the player's working directory
        _uiFont = io.Fonts->AddFontFromFileTTF(kFontFile, kFontBakeSize);
        if (!_uiFont) {
            Log::Warning(std::string(kFontFile) + ": font missing, using the built-in one");
            _uiFont = io.Fonts->AddFontDefault();
        }
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(_window, _context);
        ImGui_ImplOpenGL3_Init(gles ? "#version 300 es" : "#version 330 core");
        // Set only once both backends are up, because the destructor shuts both down when it sees
        // this flag.
        _imgui = true;
        // Gives InputSystem and the members a size before the first frame is drawn.
        UpdateScreen();
        return true;
    }

    bool PumpEvents() override {
        // The mode is switched only when the wanted state changes. This happens before polling, so
        // Handle reads this round's motion events under the new setting.
        if (InputSystem::CursorLocked() != _cursorLocked) {
            _cursorLocked = InputSystem::CursorLocked();
            SDL_SetRelativeMouseMode(_cursorLocked ? SDL_TRUE : SDL_FALSE);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Dear ImGui gets every event, including those Handle then withholds from the game.
            if (_imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            Handle(e);
        }
        return !_closed && !Application::QuitRequested();
    }

    // The size is refreshed before the target, since EnsureTarget allocates by _width and _height.
    // The three layers share one image, so their order here is what decides which lies on top.
    void RenderFrame() override {
        UpdateScreen();
        EnsureTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        _renderer->RenderFrame(_width, _height);
        _uiBatch.Clear();
        // Subscribers append to the emptied batch, and the pass then draws the whole of it at
        // once.
        UIDrawers().Invoke(_uiBatch);
        _uiPass->Draw(_uiBatch, _width, _height, *_renderer);
        if (_imgui) {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            // Everything above draws in framebuffer pixels; the SDL backend measures in window
            // points, which differ on high-density screens.
            ImGuiIO& io = ImGui::GetIO();
            // These overrides must sit between the SDL backend's NewFrame, which writes its own
            // values in points, and ImGui::NewFrame, which reads them.
            io.DisplaySize = ImVec2(float(_width), float(_height));
            io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
            // Dear ImGui marks a missing mouse with -FLT_MAX, which must not be scaled.
            if (io.MousePos.x > -1e30f) io.MousePos = ImVec2(io.MousePos.x * _pixelScale, io.MousePos.y * _pixelScale);
            ImGui::NewFrame();
            // Overlay callbacks may issue ImGui calls only here, between NewFrame and Render.
            Overlays().Invoke();
            ImGui::Render();
            glViewport(0, 0, _width, _height);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _drawn = true;
    }

    void Present() override {
        // While drawing is switched off the image is stale, so the window isn't swapped.
        if (!_drawn || !IsDrawing()) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination are the same size, so nothing is filtered and only colour is
        // copied.
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(_window);
    }

    bool SaveScreenshot(const std::string& path) override {
        if (!_drawn) {
            Log::Error(path + ": nothing drawn yet, no screenshot written");
            return false;
        }
        // Four bytes per pixel: a 540x960 image takes 2,073,600 bytes.
        std::vector<unsigned char> pixels(std::size_t(_width) * std::size_t(_height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Blending can leave any alpha in the target, which would make parts of the PNG
        // see-through.
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the screen is opaque
        // GL rows run bottom-up, PNG rows top-down. Flipped here: stb's flip switch is global.
        const std::size_t row = std::size_t(_width) * 4;
        std::vector<unsigned char> flipped(pixels.size());
        // With a height of 960, output row 0 is taken from GL row 959 and row 959 from GL row 0.
        for (int y = 0; y < _height; ++y)
            std::copy_n(pixels.data() + std::size_t(_height - 1 - y) * row, row, flipped.data() + std::size_t(y) * row);
        if (!stbi_write_png(path.c_str(), _width, _height, 4, flipped.data(), _width * 4)) {
            Log::Error(path + ": cannot write the screenshot");
            return false;
        }
        return true;
    }

    bool IsHeadless() const override { return false; }
    int UIDrawCalls() const override { return _uiPass->DrawCalls(); }

private:
    void UpdateScreen() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        // A window without a drawable area keeps the last good size, so the off-screen image is
        // never given zero storage.
        if (w <= 0 || h <= 0) return;
        // SDL reports no notches or system bars here: the whole window is safe.
        if (w != Screen::Width() || h != Screen::Height() || w != _width || h != _height) InputSystem::FeedScreen(w, h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        // Pixels per window point: a 1080 pixel drawable in a 540 point window gives 2. The width
        // alone decides, and the same factor serves both axes.
        _pixelScale = ww > 0 ? float(w) / float(ww) : 1.0f;
        _width = w;
        _height = h;
    }

    void EnsureTarget() {
        // Storage is replaced only when the size has changed; on other frames this returns at
        // once.
        if (_fbo && _fboWidth == _width && _fboHeight == _height) return;
        // The GL names are created once and kept. A resize gives the same renderbuffers new
        // storage, so nothing has to be deleted.
        if (!_fbo) {
            glGenFramebuffers(1, &_fbo);
            glGenRenderbuffers(2, _rbo);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, _rbo[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
        glBindRenderbuffer(GL_RENDERBUFFER, _rbo[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _rbo[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _rbo[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("off-screen frame buffer incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _fboWidth = _width;
        _fboHeight = _height;
    }

    // Presses that land on a debug window belong to it, not to the game underneath.
    bool OverlayWantsPointer() const { return _imgui && ImGui::GetIO().WantCaptureMouse; }

    // Window points to screen pixels with the origin at the bottom left.
    Vector2 ToScreen(float x, float y) const { return Vector2(x * _pixelScale, float(_height) - y * _pixelScale); }

    // Runs once per polled event. Positions are converted to bottom-left pixels before they reach
    // InputSystem.
    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: _closed = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: _closed = true; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreen(); break;
                    // A lost focus also releases every held key: no key stays stuck down while away.
                    case SDL_WINDOWEVENT_FOCUS_GAINED: InputSystem::FeedFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: InputSystem::FeedFocus(false); break;
                    // Minimising on a desktop and going to the background on a phone both end up
                    // as the same pause.
                    case SDL_WINDOWEVENT_MINIMIZED: InputSystem::FeedPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED: InputSystem::FeedPause(false); break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: InputSystem::FeedPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: InputSystem::FeedPause(false); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped, so a held key gives one press and one release.
                if (!e.key.repeat) InputSystem::FeedKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // This mouse is made up from a finger, which the finger events below already
                // report; feeding both would count the touch twice.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Only presses are withheld. A release still gets through, so a button pressed in
                // the game and let go over the panel doesn't stay held.
                if (e.type == SDL_MOUSEBUTTONDOWN && OverlayWantsPointer()) break;
                InputSystem::FeedMouseButton(MapButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                             ToScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // A locked cursor has no useful position, so relative motion is fed instead. SDL's
                // y grows downwards, hence the minus sign.
                if (_cursorLocked) InputSystem::FeedMouseMotion(Vector2(float(e.motion.xrel), -float(e.motion.yrel)) * _pixelScale);
                else InputSystem::FeedMouseMove(ToScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A finger that lands on the debug panel never reaches the game.
                if (e.type == SDL_FINGERDOWN && OverlayWantsPointer()) break;
                // SDL gives finger positions as 0..1 from the top left, so they scale by the pixel
                // size and not by _pixelScale. At a height of 960, y 0.25 becomes 720 from the
                // bottom.
                const Vector2 p(e.tfinger.x * float(_width), (1.0f - e.tfinger.y) * float(_height));
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                InputSystem::FeedTouch(int(e.tfinger.fingerId), phase, p);
                break;
            }
            default: break;
        }
    }

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<GLRenderer> _renderer;
    std::unique_ptr<UIBatchPass> _uiPass;
    UIBatch _uiBatch;  // rebuilt every frame, its capacity kept
    // Zero until the first RenderFrame; the destructor uses that to tell whether there is a target
    // to delete.
    GLuint _fbo = 0;
    GLuint _rbo[2] = {0, 0};
    // The size the storage was allocated for, which EnsureTarget compares with the current one.
    int _fboWidth = 0, _fboHeight = 0;
    // The last non-empty drawable size in pixels.
    int _width = 0, _height = 0;
    float _pixelScale = 1.0f;
    bool _imgui = false;
    // Latched by a close or quit event and never cleared, so every later PumpEvents returns false.
    bool _closed = false;
    // Set by the first RenderFrame; until then Present and SaveScreenshot have no image to work
    // with.
    bool _drawn = false;
    // The lock state last passed to SDL, which may lag behind InputSystem until the next
    // PumpEvents.
    bool _cursorLocked = false;
};

}  // namespace

Display::Display() = default;

Display::~Display() {
    // A display opened later may have taken the slot, and destroying the older one must not clear
    // it.
    if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options) {
    std::unique_ptr<Display> display;
    if (options.headless) {
        display = std::make_unique<NullDisplay>();
    } else {
        auto window = std::make_unique<WindowDisplay>();
        // Returning here destroys the half-made window, whose destructor cleans up.
        if (!window->Create(options)) return nullptr;
        display = std::move(window);
        gCurrent = display.get();
    }
    // Without a current engine the display stays unattached, and the caller has to call Attach
    // before frames are drawn.
    if (Engine* engine = Engine::TryCurrent()) display->Attach(*engine);
    return display;
}

void Display::Attach(Engine& engine) {
    // The lambda holds a bare pointer to this display; keeping the subscription in a member ties
    // it to the display's lifetime. The drawing flag is read each time the moment is raised, so
    // SetDrawing takes effect from the next one.
    _rendering = engine.Rendering().SubscribeScoped([this] {
        if (_drawing) RenderFrame();
    });
    InputSystem::Attach(engine);
}

float Display::FrameSeconds() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Dividing as doubles keeps large counter values exact before narrowing. A difference of
    // 16,000,000 at 1,000,000,000 ticks a second gives 0.016.
    const float seconds = _lastCounter ? float(double(now - _lastCounter) / double(SDL_GetPerformanceFrequency())) : 0.0f;
    _lastCounter = now;
    return seconds;
}

// The list belongs to the process and not to a display, so callbacks can be added before a window
// is opened.
CallbackList<>& Display::Overlays() {
    static CallbackList<> overlays;
    return overlays;
}
CallbackSink<>& Display::OverlayDrawing() { return Overlays(); }
CallbackList<UIBatch&>& Display::UIDrawers() {
    static CallbackList<UIBatch&> drawers;
    return drawers;
}
CallbackSink<UIBatch&>& Display::UIDrawing() { return UIDrawers(); }
ImFont* Display::UIFont() { return _uiFont; }
float Display::UIFontSize() { return kFontBakeSize; }
Display* Display::Current() { return gCurrent; }

}  // namespace tether

#if defined(__SANITIZE_ADDRESS__)
// The system's message bus library, which SDL's video system opens, keeps one buffer it never
// frees. Weak, so a program with its own suppressions wins.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
