#pragma once

#include "engine/math/Math.h"
#include "render/ui/Fonts.h"

#include <imgui.h>

namespace engine {
class Engine;
class Image;
class Text;
struct UiElement;
struct UiFrame;
}  // namespace engine

namespace engine::render {

// Converts the UI's screen pixels (origin bottom-left, y up) to ImGui's coordinates (origin
// top-left, y down, in window units when the window is scaled for a dense display).
struct ScreenToImGui {
    float screenHeight = 0.0f;
    ImVec2 framebufferScale{1.0f, 1.0f};

    ImVec2 operator()(Vec2 p) const {
        return ImVec2(p.x / framebufferScale.x, (screenHeight - p.y) / framebufferScale.y);
    }
};

// Draws the engine's UI tree, canvas by canvas back to front, into an ImGui draw list: images
// (plain, or filled horizontally, vertically or radially) and texts with their rich-text runs
// laid out, wrapped and aligned in their rects.
class UiPainter {
  public:
    explicit UiPainter(const UiFonts& fonts) : fonts_(fonts) {}

    void Paint(Engine& engine, ImDrawList& list, const ScreenToImGui& toImGui);

  private:
    void PaintImage(const Image& image, const UiElement& e, ImDrawList& list);
    void PaintText(const Text& text, const UiElement& e, ImDrawList& list);
    // A quad in the element's own units.
    void FillLocalRect(const UiFrame& frame, Vec2 min, Vec2 max, ImU32 color, ImDrawList& list);

    const UiFonts& fonts_;
    ScreenToImGui toImGui_;
};

}  // namespace engine::render
