#pragma once
// What differs between the machines the game runs on: a desktop, and a browser page (the game
// built to WebAssembly). The rest of the engine is one code path on both; these few calls are
// where they part. DesktopPlatform.cpp serves the desktop, WebPlatform.cpp the browser, and the
// build compiles exactly one of them.
#include <string>

namespace tether {

class Platform {
public:
    // True in a browser page.
    static bool IsWeb();

    // The end of a frame of the frame loop, after the frame was presented. The desktop returns
    // at once (the swap paces the loop); the browser gets control back until its next animation
    // frame, in which it shows the frame and hands over the input that arrived.
    static void EndFrame();
    // Waits while the game is away (in the background or minimised) before looking at the
    // window's events again; in the browser, the page runs meanwhile.
    static void WaitAway(int milliseconds);

    // A file of the data folder was written whole (and renamed into place). The desktop's disk
    // already holds it; the browser copies the data folder into its IndexedDB store, from which
    // the page loads it again before the first frame of its next visit.
    static void DataFolderWritten();

    // Vibrates for `milliseconds` where this platform has its own vibration call and the machine
    // a vibrator; false where it has none (the desktop: SDL's haptic devices serve it there).
    static bool Vibrate(int milliseconds);

    // Opens an http(s) link, already checked, in the player's browser: a new tab of the page's
    // browser, or the desktop's link opener. False when none could be started.
    static bool OpenLink(const std::string& url);

    // The calls leading here, one a line, innermost first, less the innermost `skipFrames`
    // (this call is one of them).
    static std::string StackTrace(int skipFrames);

    // Whether the audio device may be opened now. Browsers let a page make sound only once the
    // player has touched, clicked or pressed a key in it; the desktop may at any time.
    static bool AudioAllowed();
};

}  // namespace tether
