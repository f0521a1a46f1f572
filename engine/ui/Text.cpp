#include "engine/ui/Text.h"
#include "engine/core/Inspectable.h"

namespace engine {

void Text::SetText(std::string_view text) {
    text_.assign(text);
}

std::vector<TextRun> Text::runs() const {
    const TextStyle base{color, fontSize, bold, italic};
    std::vector<TextRun> out;
    if (!richText) {
        if (!text_.empty())
            out.push_back(TextRun{text_, base});
    } else {
        out = ParseRichText(text_, base);
    }
    // A selectable's state colour dims tagged stretches as much as the rest.
    for (TextRun& run : out)
        run.style.color *= tint;
    return out;
}

std::string Text::plainText() const {
    return richText ? StripRichText(text_) : text_;
}

const InspectableType* Text::inspectable() const {
    static const InspectableType type{
        "Text",
        {Field<Text>("text", [](const Text& t) { return t.text(); }),
         Field<Text>("fontSize", [](const Text& t) { return t.fontSize; }),
         Field<Text>("bold", [](const Text& t) { return t.bold; })},
        Graphic::inspectable()};
    return &type;
}

}  // namespace engine
