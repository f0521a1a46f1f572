#pragma once

#include "render/ui/Fonts.h"

namespace engine {
class Application;
}

namespace engine::render {

// The application's own layers over the game: full-screen overlays (a shown advertisement, a
// consent form) with their title, body, countdown and close button, and the toast.
// The close button calls Overlays::RequestClose; its owner decides what closing means.
void PaintApplicationLayers(Application& application, const UiFonts& fonts);

}  // namespace engine::render
