#pragma once
// Screenshots in tests: the display's last frame, saved into the test's data folder, kept for a
// human look where TETHER_KEEP_SCREENSHOT points, and read back as RGBA pixels.
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/render/Display.h"

namespace tether::test {

struct Screenshot {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgba{nullptr, stbi_image_free};

    explicit operator bool() const { return rgba != nullptr; }
    // Pixel in image rows (origin top left, as the PNG stores them).
    const unsigned char* TopDown(int x, int y) const {
        return rgba.get() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
    // Pixel in screen coordinates (origin bottom left, as the engine measures them).
    const unsigned char* BottomUp(int x, int y) const { return TopDown(x, height - 1 - y); }
};

// Saves the frame as `fileName` in the data folder and reads it back; empty when either fails.
inline Screenshot TakeScreenshot(Display& display, const std::string& fileName) {
    Screenshot shot;
    const std::string path = (std::filesystem::path(Application::PersistentDataPath()) / fileName).string();
    if (!display.SaveScreenshot(path)) return shot;
    if (const char* keep = std::getenv("TETHER_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    int channels = 0;
    shot.rgba.reset(stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4));
    return shot;
}

}  // namespace tether::test
