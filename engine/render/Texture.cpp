/*
 * Keeps an RGBA8 image in memory, filled by code or decoded from a file with stb_image. Resize,
 * SetPixel and a successful LoadFile each raise the version, by which users of the pixels can
 * notice a change. EnsureLoaded reads the authored file unless a load or a Resize has already
 * settled the content.
 */
#include "engine/render/Texture.h"

#include "engine/reflect/Serializer.h"

#include <algorithm>
#include <filesystem>

#include <stb_image.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace tether {

TETHER_ENUM_NAMES(FilterMode, {FilterMode::Point, "Point"}, {FilterMode::Bilinear, "Bilinear"})

TETHER_REGISTER(Texture) {
    type.Field("file", &Texture::_file);
    type.Field("filterMode", &Texture::_filterMode);
}

namespace {
// Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, Color fill) { Resize(width, height, fill); }

void Texture::Resize(int width, int height, Color fill) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.resize(std::size_t(_width) * std::size_t(_height) * 4);
    for (std::size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = ToByte(fill.r);
        _pixels[i + 1] = ToByte(fill.g);
        _pixels[i + 2] = ToByte(fill.b);
        _pixels[i + 3] = ToByte(fill.a);
    }
    // Counts as loaded, so a later EnsureLoaded does not replace these pixels with the authored
    // file.
    _loadTried = true;
    ++_version;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color(0, 0, 0, 0);
    // In a texture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const auto* p = &_pixels[(std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    auto* p = &_pixels[(std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++_version;
}

bool Texture::LoadFile(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path full(path);
    if (full.is_relative() && !Application::ContentPath().empty()) full = fs::path(Application::ContentPath()) / full;
    int w = 0, h = 0, channels = 0;
    // Rows are flipped by hand: stb's flip switch is global and would surprise other readers.
    stbi_uc* data = stbi_load(full.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error(path + ": cannot read image (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")", this);
        return false;
    }
    // Members change only once decoding has succeeded, which is what keeps the old image after a
    // failure.
    _file = path;
    _width = w;
    _height = h;
    const std::size_t row = std::size_t(w) * 4;
    _pixels.resize(row * std::size_t(h));
    // With h = 4, our row 0 is copied from file row 3.
    for (int y = 0; y < h; ++y)  // file rows run top-down, ours bottom-up
        std::copy_n(data + std::size_t(h - 1 - y) * row, row, _pixels.begin() + std::ptrdiff_t(std::size_t(y) * row));
    stbi_image_free(data);
    _loadTried = true;
    ++_version;
    return true;
}

void Texture::EnsureLoaded() {
    if (_loadTried) return;
    // Set before the attempt, so a file that cannot be read is tried and logged once, not on every
    // use.
    _loadTried = true;
    if (!_file.empty()) LoadFile(_file);
}

}  // namespace tether
