// The browser's side of Platform. The page's JavaScript (web/pre.js) mounts the data folder on
// IndexedDB and loads it before main runs, turns the address's query into the command line, and
// keeps the state these calls read (Module.tether).
#include "engine/platform/Platform.h"

#include <emscripten.h>

#include <string>

namespace tether {

namespace {

// The frame loop stays the app's own loop: Asyncify unwinds it here, the browser runs its
// animation frame (showing the canvas, delivering input), and the loop resumes where it was.
// The time spent inside the game per frame is kept for the page's figures.
EM_ASYNC_JS(void, tether_end_frame, (), {
    const stats = Module.tether.frames;
    const now = performance.now();
    if (stats.resumed) {
        stats.busy += now - stats.resumed;
        stats.count += 1;
    }
    await new Promise(resolve => requestAnimationFrame(resolve));
    stats.resumed = performance.now();
});

EM_ASYNC_JS(void, tether_wait_away, (int milliseconds), {
    await new Promise(resolve => setTimeout(resolve, milliseconds));
});

EM_JS(void, tether_data_written, (), { Module.tether.syncData(); });

EM_JS(int, tether_vibrate, (int milliseconds), {
    if (typeof navigator.vibrate != 'function') return 0;
    navigator.vibrate(milliseconds);
    return 1;
});

EM_JS(int, tether_open_link, (const char* url), {
    return window.open(UTF8ToString(url), '_blank', 'noopener') !== undefined ? 1 : 0;
});

EM_JS(int, tether_audio_allowed, (), { return Module.tether.touched() ? 1 : 0; });

}  // namespace

bool Platform::IsWeb() { return true; }

void Platform::EndFrame() { tether_end_frame(); }

void Platform::WaitAway(int milliseconds) { tether_wait_away(milliseconds); }

void Platform::DataFolderWritten() { tether_data_written(); }

bool Platform::Vibrate(int milliseconds) { return tether_vibrate(milliseconds) != 0; }

bool Platform::OpenLink(const std::string& url) { return tether_open_link(url.c_str()) != 0; }

std::string Platform::StackTrace(int skipFrames) {
    // The browser's own trace of the module's functions, one a line below a heading line.
    const int flags = EM_LOG_C_STACK | EM_LOG_NO_PATHS;
    std::string text(std::size_t(emscripten_get_callstack(flags, nullptr, 0)), '\0');
    text.resize(std::size_t(emscripten_get_callstack(flags, text.data(), int(text.size()))));
    std::string out;
    std::size_t line = 0;
    for (std::size_t at = 0, next; at < text.size(); at = next + 1, ++line) {
        next = text.find('\n', at);
        if (next == std::string::npos) next = text.size();
        if (line > std::size_t(skipFrames) && next > at) out.append(text, at, next - at + 1);
    }
    return out;
}

bool Platform::AudioAllowed() { return tether_audio_allowed() != 0; }

}  // namespace tether
