// The data file reader: values come out as written, and every fault names the file, the JSON
// pointer of the field and what was expected there.

#include "kit/data/DataFile.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>

namespace {

using kit::data::DataDocument;
using kit::data::DataError;
using kit::data::DataNode;
using ::testing::HasSubstr;

constexpr const char* kText = R"({
  "name": "Tank",
  "mass": 4000.5,
  "gears": 3,
  "engine": true,
  "color": [0.3, 0.36, 0.2, 1],
  "size": [2.5, 0.9, 5.2],
  "anchor": "topLeft",
  "ramps": [{"pitch": 12}, {"pitch": 16}, 7],
  "camera": {"distance": 6.5}
})";

// Parses afresh on each call, so keys one case has asked for do not count as asked for in the
// next. The node is taken from a temporary expression, so it must stay readable without the caller
// holding the document.
DataNode Root() {
    return DataDocument::Parse("tank.json", kText).root();
}

TEST(DataFileTest, ValuesReadAsWrittenAndAbsentOptionalsGiveNothing) {
    const DataNode root = Root();
    EXPECT_EQ(root.String("name"), "Tank");
    EXPECT_EQ(root.Float("mass", 0, 10000), 4000.5f);
    EXPECT_EQ(root.Int("gears", 1, 8), 3);
    EXPECT_TRUE(root.Bool("engine"));
    // The nearest float to each decimal, as a literal in the code would give.
    EXPECT_EQ(root.Color("color"), engine::Color(0.3f, 0.36f, 0.2f, 1.0f));
    EXPECT_EQ(root.Vec3("size", 0, 10), engine::Vec3(2.5f, 0.9f, 5.2f));
    // The result is the position in the offered list, counted from 0: topLeft is second, hence 1.
    EXPECT_EQ(root.Choice("anchor", {"bottomLeft", "topLeft"}), 1u);
    EXPECT_EQ(root.Object("camera").Float("distance", 0, 100), 6.5f);
    // An absent optional field comes back empty instead of throwing; the same key read with Float
    // in the fault table is an error.
    EXPECT_FALSE(root.OptionalFloat("drag", 0, 1));
    EXPECT_FALSE(root.OptionalObject("body"));
    EXPECT_EQ(root.Object("camera").pointer(), "/camera");
}

TEST(DataFileTest, EachFaultNamesTheFileThePointerAndWhatWasExpected) {
    struct Case {
        const char* what;
        std::function<void(const DataNode&)> read;
        std::string says;
    };
    // Each row pairs a read that must throw with text its message must contain. Limits are set so
    // that one rule fails at a time: mass 4000.5 lies inside 0 to 10000, so only its fraction
    // trips Int, and a limit of 5 on size is broken only by 5.2 at index 2.
    const Case cases[] = {
        {"missing", [](const DataNode& r) { r.Float("drag", 0, 1); },
         "tank.json: /drag: expected a number from 0 to 1, found nothing (the field is missing)"},
        {"wrong type", [](const DataNode& r) { r.Float("name", 0, 1); },
         "tank.json: /name: expected a number from 0 to 1, found \"Tank\""},
        {"out of range", [](const DataNode& r) { r.Float("mass", 0, 1000); },
         "tank.json: /mass: expected a number from 0 to 1000, found 4000.5"},
        {"not whole", [](const DataNode& r) { r.Int("mass", 0, 10000); },
         "/mass: expected a whole number from 0 to 10000, found 4000.5"},
        {"not a flag", [](const DataNode& r) { r.Bool("gears"); },
         "/gears: expected true or false, found 3"},
        {"not an object", [](const DataNode& r) { r.Object("name"); },
         "/name: expected an object, found \"Tank\""},
        {"short vector", [](const DataNode& r) { r.Vec3("color", 0, 1); },
         "/color: expected an array of 3 numbers from 0 to 1, found an array of 4"},
        {"vector item", [](const DataNode& r) { r.Vec3("size", 0, 5); },
         "/size/2: expected a number from 0 to 5, found 5.2"},
        {"choice",
         [](const DataNode& r) {
             r.Choice("anchor", {"left", "right"});
         },
         "/anchor: expected one of \"left\" \"right\", found \"topLeft\""},
        {"array item", [](const DataNode& r) { r.Objects("ramps"); },
         "/ramps/2: expected an object, found 7"},
        {"nested", [](const DataNode& r) { r.Object("camera").Float("height", 0, 9); },
         "/camera/height: expected a number from 0 to 9, found nothing"},
        {"unknown key",
         [](const DataNode& r) {
             const DataNode camera = r.Object("camera");
             camera.Float("distance", 0, 100);
             camera.OptionalFloat("height", 0, 9);
             camera.OnlyKnownKeys();  // passes: every key was asked for
             r.String("name");
             // By now only camera and name have been asked for on the root. Of the keys left, the
             // fault names anchor, the first alphabetically, although mass comes first in the
             // text.
             r.OnlyKnownKeys();
         },
         "tank.json: /anchor: expected no such field"},
    };
    for (const Case& c : cases) {
        try {
            c.read(Root());
            ADD_FAILURE() << c.what << ": no fault";
        } catch (const DataError& e) {
            // A substring match lets a row leave out the file name or the message's tail, so the
            // file is checked separately.
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.what;
            EXPECT_EQ(e.file(), "tank.json") << c.what;
        }
    }
}

TEST(DataFileTest, BrokenJsonNamesTheLineTheColumnAndTheFieldItBreaksIn) {
    const std::string broken = "{\n  \"ramps\": [\n    {\"pitch\": 12},\n    {\"pitch\": }\n  ]\n}";
    try {
        DataDocument::Parse("city.json", broken);
        ADD_FAILURE() << "parsed";
    } catch (const DataError& e) {
        EXPECT_EQ(e.pointer(), "/ramps/1/pitch");
        EXPECT_THAT(e.what(), HasSubstr("city.json: /ramps/1/pitch: expected valid JSON, broken at "
                                        "line 4, column 15"));
    }
    // Well-formed JSON whose top level is an array is refused too; Parse and root share one
    // expression, so either may throw.
    EXPECT_THROW(DataDocument::Parse("top.json", "[1, 2]").root(), DataError);
    EXPECT_THROW(DataDocument::Read("/nonexistent/data.json"), DataError);
}

}  // namespace
