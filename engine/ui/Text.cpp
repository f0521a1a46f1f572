#include "engine/ui/Text.h"
#include "engine/core/Inspectable.h"

namespace engine {

void Text::SetText(std::string_view text) {
    text_.assign(text);
}

std::vector<TextRun> Text::runs() const {
    std::vector<TextRun> out;
    RunsInto(out);
    return out;
}

void Text::RunsInto(std::vector<TextRun>& out) const {
    const TextStyle base{color, fontSize, bold, italic};
    // Text with no tag in it is one run, written into the list's first entry's room.
    if (!richText || text_.find('<') == std::string::npos) {
        if (text_.empty()) {
            out.clear();
        } else {
            out.resize(1);
            out[0].text.assign(text_);
            out[0].style = base;
        }
    } else {
        out = ParseRichText(text_, base);
    }
    // A selectable's state colour dims tagged stretches as much as the rest.
    for (TextRun& run : out)
        run.style.color *= tint;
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
