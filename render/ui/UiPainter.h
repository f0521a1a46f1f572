#pragma once

#include "engine/math/Math.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiLayout.h"
#include "render/ui/Fonts.h"

#include <imgui.h>

#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Image;
class Text;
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

    // One piece of a laid-out line: a word or a run of blanks in one style, a view into
    // the runs being painted.
    struct Piece {
        std::string_view text;
        ImFont* font = nullptr;
        float size = 0.0f;
        ImU32 color = 0;
        float width = 0.0f;
        bool blank = false;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0f;
        float height = 0.0f;
    };

    const UiFonts& fonts_;
    ScreenToImGui toImGui_;
    // Kept from frame to frame, so painting a steady screen allocates nothing.
    UiLayout layout_;
    std::vector<TextRun> runs_;
    std::vector<Line> lines_;
};

}  // namespace engine::render
