#pragma once
// The framework's rich-text markup in log lines, for outputs that cannot draw it.
//
// Log messages carry the UI's tags ("<b><color=yellow>LevelProgression</color></b>: ...") so the
// debug panel's console can draw them. The terminal and the log file are plain text: these turn
// the tags into nothing, or into terminal colour codes. Only the tags the UI knows are touched
// (b, i, u, s, color, size and their closings); any other '<' is text and stays.
#include <string>
#include <string_view>

namespace tether::RichText {

// `text` with every known tag removed.
std::string Strip(std::string_view text);

// `text` with bold, italic, underline and strike-through as ANSI escapes and colours as 24-bit
// foreground colours (a named colour the UI knows, or #rrggbb / #rrggbbaa), size dropped. Every
// attribute opened in the text is reset at its end.
std::string ToAnsi(std::string_view text);

// Whether `stream` (a file descriptor) is a terminal that shows colour: a tty, TERM set and not
// "dumb", and NO_COLOR not set.
bool TerminalShowsColour(int fd);

}  // namespace tether::RichText
