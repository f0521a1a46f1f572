/*
 * Encodes a packed RGBA picture as a PNG on disk, logging success and failure alike.
 */
#include "render/Screenshot.h"

#include "engine/log/Log.h"

#include <stb_image_write.h>

namespace engine::render {

bool WritePng(const Picture& picture, const std::filesystem::path& path) {
    if (picture.empty()) {
        log::Error("render: no picture to write to {}", path.string());
        return false;
    }
    // Rows carry no padding, so the stride is four bytes a pixel: 640 pixels give 2560 bytes.
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4)) {
        log::Error("render: cannot write the screenshot {}", path.string());
        return false;
    }
    log::Info("render: screenshot written to {}", path.string());
    return true;
}

}  // namespace engine::render
