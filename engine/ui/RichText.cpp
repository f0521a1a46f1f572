/*
 * Turns a tagged string into runs of one style in a single pass from left to right. Parser hands
 * what stands between '<' and '>' to ParseTag and applies a recognised tag to its open-tag state;
 * other characters go one by one through Append, which styles them by that state. Bold and italic
 * are counters while colour and size are stacks, so tags of different kinds may close in any
 * order. StripRichText runs the same pass and joins the runs, so both functions agree on what
 * counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace engine {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color{1.0f};
    int size = 0;
};

// Removes one pair of matching quotes; a lone quote or two different ones stay. The size check
// stops a single quote character from serving as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The inside of <...>, or nothing when it is not a tag we know.
std::optional<Tag> ParseTag(std::string_view body) {
    Tag tag;
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    // Without an '=' the position is npos, and substr then takes the whole body as the name. Names
    // are compared exactly, so <B> or <b > is not a tag.
    const size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? "" : Unquote(body.substr(eq + 1));
    // A closing tag carries no value: </color=red> is refused and stays in the text.
    if (tag.closing && eq != std::string_view::npos)
        return std::nullopt;
    if (name == "b" || name == "i") {
        if (eq != std::string_view::npos)
            return std::nullopt;
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return tag;
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing)
            return tag;
        auto color = ParseColor(value);
        if (!color)
            return std::nullopt;
        tag.color = *color;
        return tag;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing)
            return tag;
        int size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The whole value must be a positive int. "12px" stops at the 'p', an empty or too large
        // number sets ec, and "0" or "-3" fails the last test.
        if (ec != std::errc() || end != value.data() + value.size() || size <= 0)
            return std::nullopt;
        tag.size = size;
        return tag;
    }
    return std::nullopt;
}

class Parser {
  public:
    explicit Parser(const TextStyle& base) : base_(base) {}

    std::vector<TextRun> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const size_t close = text.find('>', i + 1);
                const size_t nextOpen = text.find('<', i + 1);
                // Another '<' before the '>' means this one opens no tag: in "a < b <i>" the first
                // '<' is plain text and the scan still finds <i>. With no later '<', nextOpen is
                // npos, which is larger than any position found.
                if (close != std::string_view::npos && close < nextOpen) {
                    if (auto tag = ParseTag(text.substr(i + 1, close - i - 1));
                        tag && Apply(*tag)) {
                        i = close + 1;
                        continue;
                    }
                }
            }
            // After a refused tag only its '<' is added here; the characters behind it are scanned
            // as usual.
            Append(text[i]);
            ++i;
        }
        return std::move(runs_);
    }

  private:
    // False when a closing tag has nothing to close: it is then shown as text.
    bool Apply(const Tag& tag) {
        switch (tag.kind) {
            case TagKind::Bold:
                return Count(bold_, tag.closing);
            case TagKind::Italic:
                return Count(italic_, tag.closing);
            case TagKind::Color:
                return Stack(colors_, tag.closing, tag.color);
            case TagKind::Size:
                return Stack(sizes_, tag.closing, tag.size);
        }
        return false;
    }
    static bool Count(int& depth, bool closing) {
        if (closing && depth == 0)
            return false;
        depth += closing ? -1 : 1;
        return true;
    }
    template <typename T>
    static bool Stack(std::vector<T>& stack, bool closing, const T& value) {
        if (!closing) {
            stack.push_back(value);
            return true;
        }
        if (stack.empty())
            return false;
        // Closing uncovers the value below: after <size=20><size=30></size> the size is 20 again,
        // and one more </size> returns to the base size.
        stack.pop_back();
        return true;
    }

    TextStyle Current() const {
        TextStyle s = base_;
        // Tags can only add bold or italic; a base style that has them keeps them throughout.
        s.bold = base_.bold || bold_ > 0;
        s.italic = base_.italic || italic_ > 0;
        if (!colors_.empty())
            s.color = colors_.back();
        if (!sizes_.empty())
            s.size = sizes_.back();
        return s;
    }

    void Append(char c) {
        const TextStyle style = Current();
        // Comparing with the last run keeps tags that change nothing, such as <b></b>, from
        // splitting the text. Empty text gives no runs at all.
        if (runs_.empty() || runs_.back().style != style)
            runs_.push_back(TextRun{{}, style});
        runs_.back().text.push_back(c);
    }

    TextStyle base_;
    int bold_ = 0, italic_ = 0;
    std::vector<Color> colors_;
    std::vector<int> sizes_;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    return Parser(base).Run(text);
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    for (const TextRun& run : ParseRichText(text, TextStyle{}))
        plain += run.text;
    return plain;
}

}  // namespace engine
