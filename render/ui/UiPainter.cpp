#include "render/ui/UiPainter.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {
namespace {

ImU32 Pack(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, math::Clamp01(c.a * alpha)));
}

// ImGui's anti-aliased fills want clockwise points on its y-down screen. The points are
// the caller's (a quad or a triangle on the stack), turned round in place when needed.
template <size_t N>
void FillConvex(ImDrawList& list, std::array<ImVec2, N>& points, ImU32 color) {
    float area = 0.0f;
    for (size_t i = 0; i < N; ++i) {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % N];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f)
        std::reverse(points.begin(), points.end());
    list.AddConvexPolyFilled(points.data(), static_cast<int>(N), color);
}

// The rim drawn round every glyph: its width as a share of the text size, and the eight
// directions it is drawn in.
constexpr float kRimShare = 0.06f;
const std::array<ImVec2, 8> kRimDirections = {
    ImVec2(-1.0f, 0.0f),    ImVec2(1.0f, 0.0f),    ImVec2(0.0f, -1.0f),   ImVec2(0.0f, 1.0f),
    ImVec2(-0.71f, -0.71f), ImVec2(0.71f, -0.71f), ImVec2(-0.71f, 0.71f), ImVec2(0.71f, 0.71f)};

// Near-black under light text, near-white under dark text, as opaque as the text itself.
ImU32 RimColor(ImU32 text) {
    const ImVec4 c = ImGui::ColorConvertU32ToFloat4(text);
    const float luminance = 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
    const float shade = luminance > 0.5f ? 0.05f : 0.95f;
    return ImGui::ColorConvertFloat4ToU32(ImVec4(shade, shade, shade, c.w * 0.9f));
}

}  // namespace

void UiPainter::Paint(Engine& engine, ImDrawList& list, const ScreenToImGui& toImGui) {
    toImGui_ = toImGui;
    // Laid out once a frame, in the painter's own room, as the frame ends.
    layout_.Rebuild(engine);
    for (const UiElement& e : layout_.elements()) {
        if (e.alpha <= 0.0f)
            continue;
        if (const auto* image = dynamic_cast<const Image*>(e.graphic))
            PaintImage(*image, e, list);
        else if (const auto* text = dynamic_cast<const Text*>(e.graphic))
            PaintText(*text, e, list);
    }
}

void UiPainter::FillLocalRect(const UiFrame& frame, Vec2 min, Vec2 max, ImU32 color,
                              ImDrawList& list) {
    std::array<ImVec2, 4> points = {
        toImGui_(frame.ToOutput(Vec2(min.x, min.y))), toImGui_(frame.ToOutput(Vec2(min.x, max.y))),
        toImGui_(frame.ToOutput(Vec2(max.x, max.y))), toImGui_(frame.ToOutput(Vec2(max.x, min.y)))};
    FillConvex(list, points, color);
}

void UiPainter::PaintImage(const Image& image, const UiElement& e, ImDrawList& list) {
    const ImU32 color = Pack(image.drawColor(), e.alpha);
    if ((color >> IM_COL32_A_SHIFT) == 0)
        return;
    const Rect& r = e.frame.rect;
    Vec2 lo = r.min(), hi = r.max();
    const float fill = image.fillAmount();
    const bool round = image.type == ImageType::Filled &&
                       image.fillMethod == FillMethod::Radial360 && image.fillRound;
    if (!round && (image.type != ImageType::Filled || fill >= 1.0f)) {
        FillLocalRect(e.frame, lo, hi, color, list);
        return;
    }
    if (fill <= 0.0f)
        return;
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            if (image.fillOrigin == 1)
                lo.x = hi.x - r.width * fill;
            else
                hi.x = lo.x + r.width * fill;
            FillLocalRect(e.frame, lo, hi, color, list);
            return;
        case FillMethod::Vertical:
            if (image.fillOrigin == 1)
                lo.y = hi.y - r.height * fill;
            else
                hi.y = lo.y + r.height * fill;
            FillLocalRect(e.frame, lo, hi, color, list);
            return;
        case FillMethod::Radial360: {
            // A clock hand from the origin side sweeps the share of the rect; each step is a
            // thin triangle from the centre to the rect's edge.
            const Vec2 c = r.center(), half = r.size() * 0.5f;
            const float start = std::array<float, 4>{
                -90.0f, 0.0f, 90.0f,
                180.0f}[static_cast<size_t>(std::clamp(image.fillOrigin, 0, 3))];
            const float sweep =
                360.0f * std::min(fill, 1.0f) * (image.fillClockwise ? -1.0f : 1.0f);
            auto edge = [&](float degrees) {
                const Vec2 d(std::cos(degrees * math::kDeg2Rad),
                             std::sin(degrees * math::kDeg2Rad));
                if (round)
                    return c + d * half;
                const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f;
                const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f;
                return c + d * std::min(tx, ty);
            };
            const int steps = std::max(4, static_cast<int>(std::abs(sweep) / 3.0f));
            const ImVec2 centre = toImGui_(e.frame.ToOutput(c));
            ImVec2 previous = toImGui_(e.frame.ToOutput(edge(start)));
            for (int i = 1; i <= steps; ++i) {
                const ImVec2 next =
                    toImGui_(e.frame.ToOutput(edge(start + sweep * float(i) / float(steps))));
                std::array<ImVec2, 3> tri = {centre, previous, next};
                FillConvex(list, tri, color);
                previous = next;
            }
            return;
        }
    }
}

void UiPainter::PaintText(const Text& text, const UiElement& e, ImDrawList& list) {
    text.RunsInto(runs_);
    const std::vector<TextRun>& runs = runs_;
    if (runs.empty())
        return;
    // Screen pixels per unit of the element (canvas scale times the transforms' scale), and
    // the rect in ImGui's units.
    const float unit = glm::length(e.frame.axisY) / toImGui_.framebufferScale.y;
    if (unit <= 0.0f)
        return;
    const Rect bounds = e.frame.Bounds();
    const ImVec2 topLeft = toImGui_(Vec2(bounds.x, bounds.y + bounds.height));
    const float boxWidth = bounds.width / toImGui_.framebufferScale.x;
    const float boxHeight = bounds.height / toImGui_.framebufferScale.y;

    // Break the runs into words and blanks, then fill lines up to the rect's width. The
    // lines and their pieces are the painter's kept room: a line past the used count keeps
    // its pieces' room for the next text.
    size_t lineCount = 0;
    auto newLine = [&]() -> Line& {
        if (lineCount == lines_.size())
            lines_.emplace_back();
        Line& line = lines_[lineCount++];
        line.pieces.clear();
        line.width = 0.0f;
        line.height = 0.0f;
        return line;
    };
    newLine();
    auto place = [&](const Piece& piece) {
        Line* line = &lines_[lineCount - 1];
        if (!piece.blank && line->width + piece.width > boxWidth && !line->pieces.empty()) {
            while (!line->pieces.empty() && line->pieces.back().blank) {
                line->width -= line->pieces.back().width;
                line->pieces.pop_back();
            }
            line = &newLine();
        }
        if (piece.blank && line->pieces.empty() && lineCount > 1)
            return;  // a wrapped line does not start with the blank that broke it
        line->width += piece.width;
        line->height = std::max(line->height, piece.size * text.lineSpacing);
        line->pieces.push_back(piece);
    };
    for (const TextRun& run : runs) {
        ImFont* font = fonts_.Face(run.style.bold, run.style.italic);
        const float size = float(run.style.size) * unit;
        const ImU32 color = Pack(run.style.color, e.alpha);
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                if (lines_[lineCount - 1].height == 0.0f)
                    lines_[lineCount - 1].height = size * text.lineSpacing;
                newLine();
                ++i;
                continue;
            }
            const bool blank = s[i] == ' ' || s[i] == '\t';
            size_t j = i;
            while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == blank))
                ++j;
            Piece piece;
            piece.text = std::string_view(s).substr(i, j - i);
            piece.font = font;
            piece.size = size;
            piece.color = color;
            piece.blank = blank;
            piece.width = font->CalcTextSizeA(size, 1e9f, 0.0f, piece.text.data(),
                                              piece.text.data() + piece.text.size())
                              .x;
            place(piece);
            i = j;
        }
    }

    const auto lines = std::span(lines_).first(lineCount);
    float total = 0.0f;
    for (const Line& line : lines)
        total += line.height;
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3, row = anchor / 3;  // 0 left/upper, 1 centre, 2 right/lower
    float y = topLeft.y + (boxHeight - total) * 0.5f * float(row);
    for (const Line& line : lines) {
        float x = topLeft.x + (boxWidth - line.width) * 0.5f * float(column);
        for (const Piece& p : line.pieces) {
            if (!p.blank) {
                // Smaller runs sit on the line's baseline rather than its top.
                const float drop = (line.height - p.size * text.lineSpacing) * 0.8f;
                const ImVec2 at(x, y + drop);
                const char* begin = p.text.data();
                const char* end = begin + p.text.size();
                // A rim of the opposite brightness all round, so a label reads over white
                // road markings as well as over dark asphalt.
                const ImU32 rim = RimColor(p.color);
                const float width = std::max(1.0f, p.size * kRimShare);
                for (const ImVec2 d : kRimDirections)
                    list.AddText(p.font, p.size, ImVec2(at.x + d.x * width, at.y + d.y * width),
                                 rim, begin, end);
                list.AddText(p.font, p.size, at, p.color, begin, end);
            }
            x += p.width;
        }
        y += line.height;
    }
}

}  // namespace engine::render
