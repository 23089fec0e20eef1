#pragma once
// --screen-report FILE: after every frame the file is replaced (written beside it, then renamed
// over it) by one JSON object that says what a player sees, so that a test driving the window
// with a real pointer can aim the way a person does, by looking:
//
//   {"frame": 812, "seconds": 14.2, "screen": "hud", "buttons": [], "window": [540, 960], "fieldOfView": 60,
//    "robots": [{"x": 262.5, "y": 431.0, "metres": 8.4, "box": [248.1, 418.7, 276.9, 443.2]}],
//    "hazards": [{"x": 398.1, "y": 455.7, "metres": 6.1, "box": [340.2, 398.0, 456.0, 513.4]}],
//    "severed": 0, "ropesLeft": 5, "halfTied": false}
//
// frame     frames played since the start; it stands still while the game is paused
// seconds   unscaled game time since the start
// screen    the game screen open: "start", "hud", "win", "fail", or "" between screens
// buttons   the open screen's buttons: their caption ("text") and the rectangle they cover
//           ("box": left, top, right, bottom in pixels from the window's top left corner)
// window    the window's size in pixels
// fieldOfView the view's height in degrees, or null without a camera
// robots    the chest of every live robot in sight: its middle (x, y) and the rectangle it
//           covers (left, top, right, bottom) in pixels from the window's top left corner, and
//           its distance in metres in front of the camera
// hazards   every hazard in sight (a saw: its hub and blades), likewise
// severed   bones torn off the level's robots so far
// ropesLeft the number the rope clip shows, or null without a player
// halfTied  a rope hangs from the gun: the next shot ties its other end
//
// In sight means that its middle is inside the window and not hidden behind something else.
#include <string>

#include "engine/core/Object.h"

namespace tether {
class GameScreens;
}

namespace tether::app {

class ScreenReport {
public:
    // An empty path writes nothing.
    explicit ScreenReport(std::string path) : _path(std::move(path)) {}

    // Replaces the file with the view after frame `frame`. False when it could not be written;
    // the first failure is told on stderr.
    bool Write(long frame);

    // The JSON object of the view now.
    std::string Describe(long frame);

private:
    std::string _path;
    bool _failed = false;
    Ref<GameScreens> _screens;  // found on first use
};

}  // namespace tether::app
