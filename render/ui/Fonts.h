#pragma once

struct ImFont;

namespace engine::render {

// The faces the UI draws with, rasterised once into Dear ImGui's atlas. Text of any size is
// drawn by scaling the nearest of these.
struct UiFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* italic = nullptr;
    ImFont* boldItalic = nullptr;
    ImFont* overlay = nullptr;  // small, for the developer overlay

    // The face for a style; falls back to regular when a face is missing.
    ImFont* Face(bool bold, bool italic) const;
};

// Loads DejaVu Sans from the system fonts (fonts-dejavu-core) into the current ImGui context's
// atlas. A missing file is logged and replaced by ImGui's built-in font.
UiFonts LoadUiFonts();

}  // namespace engine::render
