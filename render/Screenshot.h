#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::render {

// An RGBA picture, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
};

// Writes the picture as a PNG. False (with an error line) when the file cannot be written.
bool WritePng(const Picture& picture, const std::filesystem::path& path);

}  // namespace engine::render
