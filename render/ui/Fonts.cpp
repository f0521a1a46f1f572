#include "render/ui/Fonts.h"

#include "engine/log/Log.h"

#include <imgui.h>

#include <filesystem>

namespace engine::render {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Big enough that headline text (a 1920x1080 layout on a full-HD screen) stays sharp.
constexpr float kUiPixels = 40.0f;
constexpr float kOverlayPixels = 16.0f;

// Latin with its extensions, general punctuation (dashes, quotes, the ellipsis) and currency
// signs.
const ImWchar kRanges[] = {0x0020, 0x024F, 0x2010, 0x205E, 0x20A0, 0x20BF, 0};

ImFont* Load(ImFontAtlas& atlas, const char* file, float pixels) {
    const std::string path = std::string(kFontDir) + file;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log::Warn("render: font {} is missing (install fonts-dejavu-core); using the built-in one",
                  path);
        return nullptr;
    }
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    return atlas.AddFontFromFileTTF(path.c_str(), pixels, &config, kRanges);
}

}  // namespace

ImFont* UiFonts::Face(bool wantBold, bool wantItalic) const {
    ImFont* face = wantBold ? (wantItalic ? boldItalic : bold) : (wantItalic ? italic : regular);
    return face ? face : regular;
}

UiFonts LoadUiFonts() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    UiFonts fonts;
    // The first font added is ImGui's default, used by the developer overlay's windows.
    fonts.overlay = Load(atlas, "DejaVuSans.ttf", kOverlayPixels);
    if (!fonts.overlay)
        fonts.overlay = atlas.AddFontDefault();
    fonts.regular = Load(atlas, "DejaVuSans.ttf", kUiPixels);
    fonts.bold = Load(atlas, "DejaVuSans-Bold.ttf", kUiPixels);
    fonts.italic = Load(atlas, "DejaVuSans-Oblique.ttf", kUiPixels);
    fonts.boldItalic = Load(atlas, "DejaVuSans-BoldOblique.ttf", kUiPixels);
    if (!fonts.regular)
        fonts.regular = fonts.overlay;
    return fonts;
}

}  // namespace engine::render
