#pragma once
// RGBA8 images for materials and sprites, made in code or read from PNG/JPEG files.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"

namespace tether {

enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
    TETHER_TYPE(Texture, Asset)

public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color(1, 1, 1, 1));

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Rows bottom to top, four bytes a pixel.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    void Resize(int width, int height, Color fill = Color(0, 0, 0, 0));
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void MarkChanged() { ++_version; }

    // Reads an image file (a path relative to the content folder, or absolute). On failure
    // logs the file and the reason, keeps the previous pixels and answers false.
    bool LoadFile(const std::string& path);
    const std::string& File() const { return _file; }

    FilterMode GetFilterMode() const { return _filterMode; }
    void SetFilterMode(FilterMode f) { _filterMode = f; ++_version; }

    // The authored file is read on first use.
    void EnsureLoaded();
    std::uint64_t Version() const { return _version; }

private:
    std::string _file;
    FilterMode _filterMode = FilterMode::Bilinear;
    int _width = 0, _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
    bool _loadTried = false;
};

}  // namespace tether
