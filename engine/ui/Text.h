#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label. With richText on, the colour, bold, italic and size tags the game writes are
// drawn as styles (see ParseRichText); `text()` is always the string as written.
class Text : public Graphic {
  public:
    const InspectableType* inspectable() const override;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool italic = false;
    bool richText = true;
    std::string font = "DejaVuSans";
    float lineSpacing = 1.0f;

    const std::string& text() const { return text_; }
    // Copied into the text's own room, so a title set again and again allocates only when it
    // outgrows every one before it.
    void SetText(std::string_view text);
    // Room for a text of `characters` bytes, so setting any text up to that allocates nothing.
    void Reserve(size_t characters) { text_.reserve(characters); }

    // The styled runs to draw, from the text, colour, size and style above.
    std::vector<TextRun> runs() const;
    // The same into a list the caller keeps: a plain text reuses its room.
    void RunsInto(std::vector<TextRun>& out) const;
    // What the player reads: the text without its tags.
    std::string plainText() const;

  private:
    std::string text_;
};

}  // namespace engine
