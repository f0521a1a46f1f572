#pragma once

#include "engine/ui/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How a stretch of text is drawn.
struct TextStyle {
    Color color{1.0f};
    int size = 14;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    std::string text;
    TextStyle style;
};

// Splits text written with the tags the game uses — <color=#RRGGBB> (also #RGB, #RRGGBBAA
// and names), <b>, <i>, <size=N> and their closing tags — into runs of one style each,
// starting from `base`. Tags nest. Anything that is not one of these tags, and a closing
// tag with nothing open, stays in the text as written. A tag left open runs to the end.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

// The text a player reads: the recognised tags removed.
std::string StripRichText(std::string_view text);

}  // namespace engine
