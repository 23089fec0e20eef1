/*
 * Builds rich-text strings by putting an opening and a closing tag around a text. The helpers go
 * through Wrap and return new strings, so they nest: Bold(Red("x")) gives
 * "<b><color=red>x</color></b>". The text is inserted as it stands, without escaping.
 */
#pragma once
// Rich-text wrappers for the UI's text labels.
#include <string>
#include <string_view>

namespace tether::StringExt {

inline std::string Wrap(std::string_view open, std::string_view text, std::string_view close) {
    std::string s;
    // The full length is reserved first, so the three appends need no further allocation.
    s.reserve(open.size() + text.size() + close.size());
    s.append(open).append(text).append(close);
    return s;
}

inline std::string Bold(std::string_view text) { return Wrap("<b>", text, "</b>"); }
inline std::string Italic(std::string_view text) { return Wrap("<i>", text, "</i>"); }
// `color` is a colour name ("red") or "#rrggbb" / "#rrggbbaa".
inline std::string Color(std::string_view text, std::string_view color) {
    // The temporary tag string lives until Wrap has returned, so the view onto it stays valid.
    return Wrap("<color=" + std::string(color) + ">", text, "</color>");
}
inline std::string Green(std::string_view text) { return Color(text, "green"); }
inline std::string Red(std::string_view text) { return Color(text, "red"); }
inline std::string Blue(std::string_view text) { return Color(text, "blue"); }
inline std::string Size(std::string_view text, int size) {
    return Wrap("<size=" + std::to_string(size) + ">", text, "</size>");
}

}  // namespace tether::StringExt
