#pragma once

#include "engine/core/Types.h"
#include "render/ui/Fonts.h"

namespace engine {
class Application;
class Input;
}  // namespace engine

namespace engine::render {

// The application's own layers over the game: the placeholders (a shown banner's labelled box,
// where it sits on a screen of `screen` pixels), full-screen overlays (a shown advertisement, a
// consent form) with their title, body, countdown and close button, and the toast.
// The close button is input: it goes to Input::RequestOverlayClose, and the engine hands it to
// the overlay's owner, which decides what closing means.
void PaintApplicationLayers(Application& application, Input& input, const UiFonts& fonts,
                            Vec2 screen);

}  // namespace engine::render
