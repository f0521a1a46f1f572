/*
 * Feeds marked-up strings to the rich text parser and checks the styled runs that come out, then
 * does the same through a Text component. Describe flattens runs into one string, so a table row
 * can state its expected result as a literal. Stripping and colour parsing are checked directly,
 * while the component test needs the engine fixture to create its label.
 */
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::testing {
namespace {

// Blue is 11 / 255 because the hex pair 0B is 11, which lets this constant be compared with the
// parsed #00FF0B.
const Color kGreen{0.0f, 1.0f, 11.0f / 255.0f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// A compact picture of the runs: text|bold|size|r,g,b per run.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        if (!out.empty())
            out += " ";
        // Adding 0.5 before the cast rounds to the nearest integer; a channel that comes back as
        // 10.9999 would otherwise print as 10. Alpha is not printed, so the table cannot notice a
        // change in it.
        out += "[" + r.text + "|" + (r.style.bold ? "b" : "-") + (r.style.italic ? "i" : "-") +
               "|" + std::to_string(r.style.size) + "|" +
               std::to_string(int(r.style.color.r * 255 + 0.5f)) + "," +
               std::to_string(int(r.style.color.g * 255 + 0.5f)) + "," +
               std::to_string(int(r.style.color.b * 255 + 0.5f)) + "]";
    }
    return out;
}

TEST(RichTextTest, ParsesTheTagsTheGameWritesAndKeepsEverythingElse) {
    struct Case {
        const char* text;
        const char* runs;
    };
    // A closer ends only its own kind of tag: in the crossed b and i row, y loses bold but stays
    // italic. Closing an inner colour brings back the outer one, not the base.
    const Case cases[] = {
        {"plain", "[plain|--|20|255,255,255]"},
        {"Won <color=#00FF0B><b>100 CASH.</b></color>",
         "[Won |--|20|255,255,255] [100 CASH.|b-|20|0,255,11]"},
        {"<size=40>Big</size> small", "[Big|--|40|255,255,255] [ small|--|20|255,255,255]"},
        {"<color=red>r<color=#00f>b</color>r</color>",
         "[r|--|20|255,0,0] [b|--|20|0,0,255] [r|--|20|255,0,0]"},
        {"<b><i>x</b>y</i>", "[x|bi|20|255,255,255] [y|-i|20|255,255,255]"},
        // Not our tags, malformed values and stray closers stay as written.
        {"a <u>b</u>", "[a <u>b</u>|--|20|255,255,255]"},
        {"<color=nope>x</color>", "[<color=nope>x</color>|--|20|255,255,255]"},
        {"<size=big>x", "[<size=big>x|--|20|255,255,255]"},
        {"x</b>", "[x</b>|--|20|255,255,255]"},
        {"1 < 2 > 0", "[1 < 2 > 0|--|20|255,255,255]"},
        {"<<b>x</b>", "[<|--|20|255,255,255] [x|b-|20|255,255,255]"},
        // An open tag runs to the end.
        {"<b>open", "[open|b-|20|255,255,255]"},
        {"<color=\"red\">q</color>", "[q|--|20|255,0,0]"},
    };
    const TextStyle base{Color(1.0f), 20, false, false};
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseRichText(c.text, base)), c.runs) << c.text;
}

TEST(RichTextTest, StrippingLeavesWhatThePlayerReads) {
    EXPECT_EQ(StripRichText("Great!!!\nYou Have Won 2 <color=#00FF0B><b>Spins</b></color> and "
                            "<color=#00FF0B><b>1000 CASH.</b></color>"),
              "Great!!!\nYou Have Won 2 Spins and 1000 CASH.");
    EXPECT_EQ(StripRichText("a <u>b</u>"), "a <u>b</u>");
}

TEST(RichTextTest, HexColoursInEveryLength) {
    EXPECT_EQ(ParseColor("#00FF0B"), kGreen);
    EXPECT_EQ(ParseColor("#f00"), kRed);
    EXPECT_EQ(ParseColor("#FF000080")->a, 128.0f / 255.0f);
    // A short form doubles its digits, so 8 becomes 0x88, which is 136.
    EXPECT_EQ(ParseColor("#f008")->a, 136.0f / 255.0f);
    EXPECT_EQ(ParseColor("RED"), kRed);
    EXPECT_FALSE(ParseColor("#12345").has_value());
    EXPECT_FALSE(ParseColor("#GG0000").has_value());
}

class TextComponentTest : public EngineFixture {};

TEST_F(TextComponentTest, RunsTakeTheLabelsStyleAndItsStateTint) {
    Text* text = Create("Label")->AddComponent<Text>();
    text->SetText("a<b>b</b>");
    text->fontSize = 30;
    text->color = Color(1.0f, 1.0f, 1.0f, 0.5f);
    text->tint = Color(0.5f, 0.5f, 0.5f, 1.0f);
    const auto runs = text->runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].style.size, 30);
    EXPECT_TRUE(runs[1].style.bold);
    // Label colour and tint multiply per channel: 1 * 0.5 for red, and 0.5 * 1 for alpha.
    EXPECT_EQ(runs[0].style.color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(text->plainText(), "ab");

    text->richText = false;
    ASSERT_EQ(text->runs().size(), 1u);
    EXPECT_EQ(text->runs()[0].text, "a<b>b</b>");
}

}  // namespace
}  // namespace engine::testing
