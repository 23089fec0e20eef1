/*
 * Turns the UI's markup into plain text or terminal escape codes, and tells whether a descriptor
 * should get those codes. Strip and ToAnsi scan alike: at each '<' they ask ReadTag for a known
 * tag, skip its whole length if there is one, and otherwise copy that one character and move on.
 * No state is kept between calls.
 */
#include "engine/core/RichText.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace tether::RichText {
namespace {

struct Rgb {
    int r, g, b;
};

// The colour names the UI's text understands.
constexpr std::array<std::pair<std::string_view, Rgb>, 23> kNamedColours{{
    {"aqua", {0, 255, 255}},     {"black", {0, 0, 0}},         {"blue", {0, 0, 255}},
    {"brown", {165, 42, 42}},    {"cyan", {0, 255, 255}},      {"darkblue", {0, 0, 160}},
    {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},       {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},   {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}},  {"maroon", {128, 0, 0}},      {"navy", {0, 0, 128}},
    {"olive", {128, 128, 0}},    {"orange", {255, 165, 0}},    {"purple", {128, 0, 128}},
    {"red", {255, 0, 0}},        {"silver", {192, 192, 192}},  {"teal", {0, 128, 128}},
    {"white", {255, 255, 255}},  {"yellow", {255, 255, 0}},
}};

// The first four values index depth, kOn and kOff in ToAnsi, so they must stay 0 to 3 and in the
// order of those arrays.
enum class Tag { Bold, Italic, Underline, Strike, Colour, Size };

struct Markup {
    Tag tag;
    bool closing;
    std::string_view value;  // after '=' in an opening tag
    std::size_t length;      // of the whole tag, '<' to '>'
};

// The tag that starts at text[0] ('<'), if it is one the UI knows.
std::optional<Markup> ReadTag(std::string_view text) {
    // The first '>' ends the tag, even inside quotes. With none left, the '<' is plain text.
    const std::size_t end = text.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(1, end - 1);
    const bool closing = body.starts_with('/');
    if (closing) body.remove_prefix(1);
    std::string_view value;
    if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
        if (closing) return std::nullopt;
        value = body.substr(eq + 1);
        body = body.substr(0, eq);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    }
    static constexpr std::array<std::pair<std::string_view, Tag>, 6> kTags{
        {{"b", Tag::Bold}, {"i", Tag::Italic}, {"u", Tag::Underline}, {"s", Tag::Strike}, {"color", Tag::Colour}, {"size", Tag::Size}}};
    for (const auto& [name, tag] : kTags) {
        if (body != name) continue;
        const bool takesValue = tag == Tag::Colour || tag == Tag::Size;
        // An opening colour or size needs a value and the others must have none, so <color> and
        // <b=1> stay text. An empty value counts as none, so <b=> still reads as bold.
        if (!closing && takesValue == value.empty()) return std::nullopt;
        // The position of '>' counts from '<', so <b> has end 2 and length 3.
        return Markup{tag, closing, value, end + 1};
    }
    return std::nullopt;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes '#' with six or eight digits, or an exact lower-case name. #ff8000 gives 255, 128, 0; in
// the eight-digit form the last two characters are neither used nor checked.
std::optional<Rgb> ParseColour(std::string_view value) {
    if (value.starts_with('#') && (value.size() == 7 || value.size() == 9)) {
        int channel[3];
        for (int i = 0; i < 3; ++i) {
            const int hi = HexDigit(value[1 + 2 * i]), lo = HexDigit(value[2 + 2 * i]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channel[i] = hi * 16 + lo;
        }
        return Rgb{channel[0], channel[1], channel[2]};
    }
    for (const auto& [name, rgb] : kNamedColours)
        if (value == name) return rgb;
    return std::nullopt;
}

void AppendColour(std::string& out, const std::optional<Rgb>& colour) {
    // No colour means the terminal's default foreground, which leaves bold and the other styles as
    // they are.
    if (!colour) {
        out += "\x1b[39m";
        return;
    }
    // The longest code has three-digit channels: 19 characters and the terminator.
    char code[24];
    std::snprintf(code, sizeof code, "\x1b[38;2;%d;%d;%dm", colour->r, colour->g, colour->b);
    out += code;
}

}  // namespace

std::string Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<')
            if (const auto tag = ReadTag(text.substr(i))) {
                i += tag->length;
                continue;
            }
        out += text[i++];
    }
    return out;
}

std::string ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    int depth[4] = {};                          // open bold, italic, underline, strike tags
    std::vector<std::optional<Rgb>> colours;    // open colours; an unknown name keeps the outer one
    bool styled = false;
    static constexpr const char* kOn[4] = {"\x1b[1m", "\x1b[3m", "\x1b[4m", "\x1b[9m"};
    static constexpr const char* kOff[4] = {"\x1b[22m", "\x1b[23m", "\x1b[24m", "\x1b[29m"};
    for (std::size_t i = 0; i < text.size();) {
        const auto tag = text[i] == '<' ? ReadTag(text.substr(i)) : std::nullopt;
        if (!tag) {
            out += text[i++];
            continue;
        }
        i += tag->length;
        if (tag->tag == Tag::Size) continue;
        styled = true;
        if (tag->tag == Tag::Colour) {
            if (!tag->closing) {
                const std::optional<Rgb> outer = colours.empty() ? std::nullopt : colours.back();
                const std::optional<Rgb> colour = ParseColour(tag->value);
                // An unknown name still pushes an entry, so its closing tag pops that entry and
                // not the outer colour. Inside red, it shows red and closes back to red.
                colours.push_back(colour ? colour : outer);
                AppendColour(out, colours.back());
            } else if (!colours.empty()) {
                colours.pop_back();
                AppendColour(out, colours.empty() ? std::nullopt : colours.back());
            }
            continue;
        }
        const int k = static_cast<int>(tag->tag);
        if (!tag->closing) {
            // Only the outermost tag writes a code: <b><b>x</b></b> turns bold on once and off
            // once. A closing tag with nothing open writes nothing.
            if (depth[k]++ == 0) out += kOn[k];
        } else if (depth[k] > 0 && --depth[k] == 0) {
            out += kOff[k];
        }
    }
    // Text whose only known tags are size tags gets no escape at all.
    if (styled) out += "\x1b[0m";
    return out;
}

bool TerminalShowsColour(int fd) {
    if (!::isatty(fd)) return false;
    // An empty NO_COLOR counts as not set.
    if (const char* noColour = std::getenv("NO_COLOR"); noColour && *noColour) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::string_view(term) != "dumb";
}

}  // namespace tether::RichText
