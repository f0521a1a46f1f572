/*
 * Draws three kinds of layer at three depths: placeholder boxes on ImGui's background draw list,
 * overlays as windows covering the display, and the toast on the foreground draw list.
 * PaintApplicationLayers is the entry and has to run inside an ImGui frame. The application
 * supplies the lists to draw, and a pressed close button leaves as a request on Input.
 */
#include "render/ui/AppLayersPainter.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine::render {
namespace {

constexpr float kTitleScale = 1.0f;  // of the UI font's 40 px
constexpr float kBodyScale = 0.6f;
// Also the upper limit for placeholder labels: with the font at 40 px, both come to 26 px.
constexpr float kToastScale = 0.65f;

void PaintToast(const std::string& text, const UiFonts& fonts) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImFont* font = fonts.regular;
    const float size = font->FontSize * kToastScale;
    // Measuring and drawing share this wrap width; with different widths the lines would break
    // differently and the box would no longer fit its text.
    const float wrap = display.x * 0.6f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, wrap, text.c_str());
    const ImVec2 pad(size * 0.9f, size * 0.5f);
    // The box is centred across the display and its middle lies at 85% of the height, at y 918 on
    // a display 1080 high.
    const ImVec2 min((display.x - extent.x) * 0.5f - pad.x,
                     display.y * 0.85f - extent.y * 0.5f - pad.y);
    const ImVec2 max(min.x + extent.x + pad.x * 2.0f, min.y + extent.y + pad.y * 2.0f);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(min, max, IM_COL32(30, 30, 30, 220), size * 0.8f);
    list->AddText(font, size, ImVec2(min.x + pad.x, min.y + pad.y), IM_COL32(255, 255, 255, 255),
                  text.c_str(), nullptr, wrap);
}

// A banner's stand-in where the banner sits: a light box with its label, under the
// full-screen overlays.
void PaintPlaceholders(const Application& application, const UiFonts& fonts, Vec2 screen) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Both sizes are divisors below, so nothing is drawn until the screen has an area.
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const ScreenPlaceholder& p : application.placeholders().items()) {
        const Rect r = p.ScreenRect(screen);
        // Screen y grows upwards and ImGui's downwards, so the rect's upper edge gives the smaller
        // y. On a screen 1080 high and a display 540 high, a banner from 0 to 108 covers 486 to
        // 540.
        const ImVec2 min(r.x / screen.x * display.x, (1.0f - r.max().y / screen.y) * display.y);
        const ImVec2 max(r.max().x / screen.x * display.x, (1.0f - r.y / screen.y) * display.y);
        list->AddRectFilled(min, max, IM_COL32(236, 236, 228, 235));
        list->AddRect(min, max, IM_COL32(90, 90, 90, 255), 0.0f, 0, 2.0f);
        ImFont* font = fonts.regular;
        // A low box shrinks its label to 45% of its height: 40 high gives 18 px.
        const float size = std::min(font->FontSize * kToastScale, (max.y - min.y) * 0.45f);
        const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, p.label.c_str());
        list->AddText(font, size,
                      ImVec2((min.x + max.x - extent.x) * 0.5f, (min.y + max.y - extent.y) * 0.5f),
                      IM_COL32(40, 40, 40, 255), p.label.c_str());
    }
}

}  // namespace

void PaintApplicationLayers(Application& application, Input& input, const UiFonts& fonts,
                            Vec2 screen) {
    PaintPlaceholders(application, fonts, screen);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    std::vector<uint64_t> closeRequests;
    for (const Overlay& overlay : application.overlays().items()) {
        // Text after ## is not shown but counts in ImGui's identity, so overlays with different
        // ids get separate windows and the button below reads just "Close".
        const std::string id = "##overlay" + std::to_string(overlay.id);
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(display);
        ImGui::SetNextWindowBgAlpha(0.92f);
        ImGui::Begin(id.c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
        const float margin = display.x * 0.08f;
        ImGui::SetCursorPos(ImVec2(margin, display.y * 0.2f));
        ImGui::PushFont(fonts.Face(true, false));
        // The scale belongs to the window, not to the font stack: PopFont leaves it in place, and
        // the body sets its own.
        ImGui::SetWindowFontScale(kTitleScale);
        ImGui::TextUnformatted(overlay.title.c_str());
        ImGui::PopFont();
        ImGui::PushFont(fonts.regular);
        ImGui::SetWindowFontScale(kBodyScale);
        ImGui::SetCursorPosX(margin);
        ImGui::PushTextWrapPos(display.x - margin);
        ImGui::TextUnformatted(overlay.body.c_str());
        ImGui::PopTextWrapPos();
        if (overlay.secondsLeft > 0.0f) {
            ImGui::SetCursorPosX(margin);
            // Rounded up, so 0.2 seconds left still reads 1 and the countdown vanishes without
            // showing 0.
            ImGui::Text("%d", static_cast<int>(std::ceil(overlay.secondsLeft)));
        }
        if (overlay.closable) {
            const std::string label = "Close" + id;
            const OverlayButtonRect close = OverlayCloseButton(display.x, display.y);
            ImGui::SetCursorPos(ImVec2(close.left, close.top));
            if (ImGui::Button(label.c_str(), ImVec2(close.width, close.height)))
                closeRequests.push_back(overlay.id);
        }
        ImGui::PopFont();
        ImGui::End();
    }
    // The press reaches the game with the rest of the input, at the next frame.
    for (uint64_t id : closeRequests)
        input.RequestOverlayClose(id);

    if (const auto toast = application.CurrentToast())
        PaintToast(*toast, fonts);
}

}  // namespace engine::render
