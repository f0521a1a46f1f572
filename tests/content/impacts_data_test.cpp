/*
 * Loads the shipped impacts data through one parsing lambda, first untouched and then once per
 * table row with a single text swap, expecting each swap to throw a DataError whose pointer leads
 * to the broken field.
 */
#include "content/ContentData.h"
#include "content/Impacts.h"
#include "engine/io/TextFile.h"
#include "kit/data/DataFile.h"

#include <gtest/gtest.h>

#include <string>

namespace citydrive::content {
namespace {

// impacts.json as shipped reads; a fault is refused naming the field it is in.
TEST(ImpactsData, TheShippedFileReadsAndAFaultNamesItsField) {
    const auto text = engine::ReadTextFile(
        std::string(CITYDRIVE_SOURCE_DIR) + "/content/data/" + kImpactsFile, 1 << 20);
    ASSERT_TRUE(text.text) << text.error;
    auto read = [](const std::string& t) {
        return ReadImpacts(kit::data::DataDocument::Parse(kImpactsFile, t).root());
    };
    const ImpactsData shipped = read(*text.text);
    EXPECT_EQ(shipped.knockable.size(), 4u);
    EXPECT_FALSE(shipped.jumpPads.empty());
    struct Case {
        const char* name;
        std::string from, to;
        const char* pointer;
    };
    // The bracket in `"hydrant"]` ties that match to the end of a list: the last of four
    // knockables, hence index 3.
    const Case cases[] = {
        {"a prop back before it froze", "\"resetAfter\": 10.0", "\"resetAfter\": 2.0",
         "/props/resetAfter"},
        {"furniture the city has not", "\"hydrant\"]", "\"postbox\"]", "/props/knockable/3"},
        {"a sound the game has not", "\"sound\": \"Crash\"", "\"sound\": \"Boom\"",
         "/runOver/sound"},
        {"a misspelt field", "\"launchUp\"", "\"launchUpp\"", "/ragdoll/launchUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bad = *text.text;
        // Only the first match is swapped, so `from` must occur first in the field that `pointer`
        // names.
        const size_t at = bad.find(c.from);
        // Matching is exact, spacing included; reformatting the JSON can stop the whole test here.
        ASSERT_NE(at, std::string::npos);
        bad.replace(at, c.from.size(), c.to);
        try {
            read(bad);
            ADD_FAILURE() << "accepted";
        } catch (const kit::data::DataError& e) {
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
        }
    }
}

}  // namespace
}  // namespace citydrive::content
