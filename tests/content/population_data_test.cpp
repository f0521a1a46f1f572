/*
 * Reads the shipped population file through the real parser, then feeds the reader copies with one
 * fault each. Every faulty copy must be refused with an error that carries the path of the field
 * and the name of the file. The faults are text replacements, so they depend on the exact spelling
 * and order of entries in the shipped file.
 */
#include "content/Population.h"
#include "kit/data/DataFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace citydrive::content {
namespace {

// A file that cannot be opened leaves the text empty, which the test asserts against before
// parsing.
std::string ShippedFile() {
    std::ifstream in(std::string(CITYDRIVE_SOURCE_DIR) + "/content/data/population.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PopulationData Read(const std::string& text) {
    return ReadPopulation(kit::data::DataDocument::Parse("population.json", text).root(),
                          engine::Vec2(8.0f, 8.0f), engine::Vec2(4.0f, 4.0f));
}

// The shipped file reads; a fault in it is refused naming the field, before anything plays.
TEST(PopulationData, TheShippedFileReadsAndFaultsAreRefusedByTheirField) {
    const std::string good = ShippedFile();
    ASSERT_FALSE(good.empty());
    const PopulationData data = Read(good);
    EXPECT_FALSE(data.shops.empty());
    EXPECT_FALSE(data.plazaPoints.empty());
    EXPECT_NE(data.Item("cash"), nullptr);

    // Replaces only the first match, so the earliest entry in the file takes the fault. Text no
    // longer found fails here, naming what was sought, and the unchanged copy is returned.
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* pointer;
    };
    // The empty loot case moves the old entries under a spare key "x", which keeps the JSON well
    // formed. Indices in the paths count from 0, so shops/4 is the fifth shop.
    const Case cases[] = {
        {"loot of an item that is not there",
         changed(R"({"item": "cash", "min": 1)", R"({"item": "gold", "min": 1)"),
         "/walkers/loot/0/item"},
        {"an empty loot table", changed(R"("loot": [)", R"("loot": [], "x": [)"), "/walkers/loot"},
        {"a shop beyond the district",
         changed(R"("district": "second", "column": 1)", R"("district": "second", "column": 5)"),
         "/shopTalkers/shops/4/column"},
        {"a cap of none", changed(R"("maxSpawn": 2)", R"("maxSpawn": 0)"), "/walkers/maxSpawn"},
        {"an unknown supply", changed(R"("supply": "pool")", R"("supply": "pools")"),
         "/walkers/supply"},
        {"a misspelt field", changed(R"("zoneRadius")", R"("zoneRadious")"), "/walkers/zoneRadius"},
        {"two items of one id", changed(R"("id": 2)", R"("id": 1)"), "/items/1/id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Only the throw matters; a copy that reads without one falls through to the failure
            // below.
            Read(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const kit::data::DataError& e) {
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
            EXPECT_NE(std::string(e.what()).find("population.json"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace citydrive::content
