// The real program started on a copy of the game's data files with one fault in it: it stops
// before anything is built with the file, the field and what was expected (exit 2).

#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildRun;
using engine::testing::RunChild;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs the program on a temporary copy of the shipped data files and checks how it reacts to one
// change in them. CopyWith makes the copy and swaps one piece of text, Run starts the program
// headless on it with a script that quits in the first scene, and the tests look at the exit code
// and the error output. The untouched copy must end with 0, which shows that the 2 expected
// elsewhere comes from the change. Every test works in a directory of its own, which is made in
// SetUp and removed in TearDown.
class ProgramContent : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together keep apart tests that run at the same time,
        // in one build or in several.
        dir = fs::path(::testing::TempDir()) /
              ("citydrive-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The shortest run that still proves play began: the first scene must be Splash, then the
        // program quits with 0.
        std::ofstream(dir / "quit.script") << "expect scene Splash\nquit\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of the shipped content with `from` replaced by `to` in `file` (once, and it must
    // be there).
    fs::path CopyWith(const std::string& name, const std::string& file, const std::string& from,
                      const std::string& to) {
        // The name must be new within a test, because copy_file fails if its target already
        // exists.
        const fs::path copy = dir / name;
        fs::create_directories(copy);
        for (const auto& entry :
             fs::directory_iterator(fs::path(CITYDRIVE_SOURCE_DIR) / "content" / "data"))
            fs::copy_file(entry.path(), copy / entry.path().filename());
        // An empty file name asks for a plain copy.
        if (!file.empty()) {
            std::stringstream text;
            text << std::ifstream(copy / file).rdbuf();
            std::string s = text.str();
            // Only the first match is replaced, and a match may be the beginning of something
            // longer: "count": 3 would also hit "count": 30. The text of a case therefore has to
            // be chosen so that its first occurrence is in the field whose path the case expects.
            const size_t at = s.find(from);
            // A fatal assertion is not possible in a function that returns a value. If the text is
            // gone from the shipped file, this records the failure and the copy stays as it was.
            EXPECT_NE(at, std::string::npos) << from << " is not in " << file;
            if (at != std::string::npos)
                s.replace(at, from.size(), to);
            std::ofstream(copy / file, std::ios::trunc) << s;
        }
        return copy;
    }
    // Saved data goes under the test's directory, so a player's own saves play no part. The runs
    // of one test share that folder.
    ChildRun Run(const fs::path& content) {
        return RunChild({CITYDRIVE_EXE, "--headless", "--data-dir", (dir / "data").string(),
                         "--script", (dir / "quit.script").string(), "--content", content.string()},
                        dir / "run");
    }

    fs::path dir;
};

TEST_F(ProgramContent, AnUntouchedCopyPlays) {
    // The baseline for the other tests: copying alone must not upset the program.
    const ChildRun run = Run(CopyWith("good", "", "", ""));
    ASSERT_TRUE(run.exited()) << "ended by signal " << run.signal();
    EXPECT_EQ(run.exitCode(), 0) << run.err;
}

TEST_F(ProgramContent, AFaultyDataFileStopsTheRunBeforePlayNamingTheFileAndTheField) {
    // One edit and the pieces of text its error message must contain. Long messages are given as
    // several pieces, so that the wording between them can change without breaking the case.
    struct Case {
        const char* name;
        std::string file, from, to;
        std::vector<std::string> says;
    };
    // Paths count from 0, so /city/ramps/1/pitch is the second ramp. Most edits keep the file
    // valid JSON, so that the check on the field is what fails: the helicopters case gives the old
    // list the name "unused" instead of deleting it, and taking the 0 out of the prices leaves 7
    // values for 8 cars. Only bad-json breaks the syntax, where the doubled comma stands in the
    // place of the next key. Its expected line and column move if lines are added above that field
    // in vehicles.json.
    const Case cases[] = {
        // The three faults of a vehicle file: not JSON, a wrong type, a missing field.
        {"bad-json",
         "vehicles.json",
         "\"wheelWidth\": 0.45,",
         "\"wheelWidth\": 0.45,,",
         {"vehicles.json: /tank/body/wheelWidth: expected valid JSON, broken at line 20, "
          "column 26 (syntax error while parsing object key"}},
        {"wrong-type",
         "vehicles.json",
         "\"mass\": 4000.0",
         "\"mass\": \"heavy\"",
         {"vehicles.json: /tank/body/mass: expected a number from 1 to 100000, found \"heavy\""}},
        {"missing-field",
         "vehicles.json",
         "\"wheelbase\": 1.05,",
         "",
         {"vehicles.json: /bicycle/wheelbase: expected a number", "found nothing"}},
        // And the other files' kinds of fault.
        {"misspelt",
         "vehicles.json",
         "\"hitPoints\"",
         "\"hitpoints\"",
         {"vehicles.json: /tank/hitpoints: expected no such field"}},
        {"unknown-model",
         "vehicles.json",
         "\"model\": \"Jeep\"",
         "\"model\": \"Tractor\"",
         {"/tank/model: expected the name of a car model", "\"Tractor\""}},
        {"out-of-range",
         "placements.json",
         "\"count\": 3",
         "\"count\": -3",
         {"placements.json: /missionCalls/count: expected a whole number from 0 to 1000, "
          "found -3"}},
        {"array-item",
         "placements.json",
         "\"pitch\": 16",
         "\"pitch\": 75",
         {"placements.json: /city/ramps/1/pitch: expected a number from 0 to 60, found 75"}},
        {"anchor",
         "gameplay_canvas.json",
         "\"phone\": {\"anchor\": \"topRight\"",
         "\"phone\": {\"anchor\": \"top\"",
         {"gameplay_canvas.json: /phone/anchor: expected one of \"bottomLeft\"", "found \"top\""}},
        // The garage's lists of one length, its cars each their own, the phone never empty.
        {"unequal-garage-lists",
         "garage.json",
         "\"prices\": [0, 1500,",
         "\"prices\": [1500,",
         {"garage.json: /prices: expected 8 values, one for each car, found 7"}},
        {"repeated-garage-model",
         "garage.json",
         "\"model\": \"ODRacer\"",
         "\"model\": \"MiniCar\"",
         {"garage.json: /cars/1/model: the model MiniCar is already car 0's"}},
        // Each selection item with a whole stat per bar, in range.
        {"selection-stat-count",
         "selection.json",
         "\"price\": 1500, \"stats\": [50, 60, 75, 55]",
         "\"price\": 1500, \"stats\": [50, 60, 75]",
         {"selection.json: /items/1/stats: expected 4 values, one for each stat bar, found 3"}},
        {"selection-stat-range",
         "selection.json",
         "\"price\": 3000, \"stats\": [60, 65, 50, 60]",
         "\"price\": 3000, \"stats\": [60, 165, 50, 60]",
         {"selection.json: /items/2/stats"}},
        {"no-phone-helicopter",
         "phone.json",
         "\"helicopters\": [",
         "\"helicopters\": [], \"unused\": [",
         {"phone.json: /helicopters: expected an array of at least 1"}},
        {"short-vector",
         "gameplay_canvas.json",
         "\"rpmNeedle\": [8, 100]",
         "\"rpmNeedle\": [8]",
         {"/bikeGauges/rpmNeedle: expected an array of 2 numbers", "found an array of 1"}},
        // The portal rules and the district themes: a road layer the city has not, a
        // portal kind offering nothing known, two themes for one mode, fog that ends first.
        {"portal-layer",
         "open_world.json",
         "\"roadLayers\": [\"road\"]",
         "\"roadLayers\": [\"road\", \"grass\"]",
         {"open_world.json: /portals/roadLayers/1: expected one of \"road\" \"Default\", "
          "found \"grass\""}},
        {"portal-offer",
         "open_world.json",
         "\"offers\": \"lap\"",
         "\"offers\": \"race\"",
         {"open_world.json: /portals/kinds/1/offers: expected one of \"checkpoint\"",
          "found \"race\""}},
        {"theme-twice",
         "open_world.json",
         "\"mode\": 2,",
         "\"mode\": 1,",
         {"open_world.json: /districtThemes/1/mode: expected a mode no other theme dresses"}},
        {"fog-backwards",
         "open_world.json",
         "\"fogEnd\": 380.0",
         "\"fogEnd\": 30.0",
         {"open_world.json: /districtThemes/0/fogEnd: expected a distance beyond fogStart"}},
        // Cut-scenes: a camera key out of order, a clip that ends before it starts, an object
        // no scene binds.
        {"key-order",
         "timelines.json",
         "{\"time\": 8.0, \"position\": [250",
         "{\"time\": 3.0, \"position\": [250",
         {"timelines.json: /timelines/0/camera/2/time: expected a time after the previous "
          "key's 4 s, found 3 s"}},
        {"clip-backwards",
         "timelines.json",
         "{\"start\": 16.0, \"end\": 17.0",
         "{\"start\": 16.0, \"end\": 15.0",
         {"timelines.json: /timelines/0/fades/1/end: expected a time after the start"}},
        {"map-sizes-crossed",
         "maps.json",
         "\"maxSize\": 3.0",
         "\"maxSize\": 0.2",
         {"maps.json: /fullMap/maxSize: expected a size at least minSize"}},
        {"unknown-binding",
         "timelines.json",
         "{\"object\": \"hudNavigation\"",
         "{\"object\": \"radar\"",
         {"timelines.json: /timelines/0/activations/1/object: expected one of", "\"radar\""}},
        {"blend",
         "scenery.json",
         "\"blend\": \"Multiply\"",
         "\"blend\": \"Darken\"",
         {"scenery.json: /cameras/underwater/blend: expected one of \"Multiply\"", "\"Darken\""}},
        {"windmill-outside-the-park",
         "scenery.json",
         "\"park\": [-0.25, 0.0]",
         "\"park\": [-0.75, 0.0]",
         {"scenery.json: /ambient/windmills/1/park"}},
        {"turret",
         "vehicles.json",
         "\"yawLimit\": 150.0",
         "\"yawLimit\": 200.0",
         {"vehicles.json: /turret/yawLimit: expected a number from 0 to 180"}},
    };
    // Every case has its own copy and its own process, so the faults can't add up. The case name
    // in each message tells which one failed.
    for (const Case& c : cases) {
        const fs::path content = CopyWith(c.name, c.file, c.from, c.to);
        const ChildRun run = Run(content);
        // Checked first, and fatally, because an exit code means something only for a process that
        // exited by itself.
        ASSERT_TRUE(run.exited()) << c.name << " ended by signal " << run.signal();
        EXPECT_EQ(run.exitCode(), 2) << c.name << "\n" << run.err;
        // The full path of the edited copy, where the expected texts hold at most the bare file
        // name. It shows that the program read the folder given with --content and not the shipped
        // one.
        EXPECT_THAT(run.err, HasSubstr((content / c.file).string())) << c.name;
        // Each piece is searched for on its own, so their order in the output is not checked.
        for (const std::string& text : c.says)
            EXPECT_THAT(run.err, HasSubstr(text)) << c.name;
        // Stopped before the first scene: nothing of the game was built.
        EXPECT_THAT(run.err, Not(HasSubstr("Loading scene"))) << c.name;
    }
}

TEST_F(ProgramContent, AMissingDataFileOrFolderIsRefused) {
    const fs::path content = CopyWith("no-canvas", "", "", "");
    // A complete copy with one file taken away, so nothing else can be the reason for the refusal.
    fs::remove(content / "gameplay_canvas.json");
    const ChildRun missing = Run(content);
    EXPECT_EQ(missing.exitCode(), 2) << missing.err;
    // With no document to point into, the field path in the message is the root, a single slash.
    EXPECT_THAT(missing.err,
                HasSubstr((content / "gameplay_canvas.json").string() + ": /: cannot be read"));

    // This folder is never created. The message must name the option, as there is no single file
    // to blame.
    const ChildRun noFolder = Run(dir / "nowhere");
    EXPECT_EQ(noFolder.exitCode(), 2) << noFolder.err;
    EXPECT_THAT(noFolder.err, HasSubstr("--content"));
}

}  // namespace

// It stands outside the unnamed namespace but can still use the fixture, whose name stays visible
// to the end of the same source file.
TEST_F(ProgramContent, AFaultyMissionOrLevelStopsTheRunNamingTheFileAndTheMission) {
    struct Case {
        const char* name;
        std::string file, from, to;
        std::vector<std::string> says;
    };
    // These values have the right type, but most of them clash with the map or with each other.
    // The message counts from 1 while the path counts from 0: /gates/0 is "gate 1". In open-lap
    // the start is moved by 248, from 60.25 to -187.75, yet the error is expected at the finish,
    // which no longer fits it. The no-gates text includes a line break and the indentation after
    // it, so reformatting missions.json is enough to make that text impossible to find.
    const Case cases[] = {
        {"gate-off-the-roads",
         "missions.json",
         "{\"at\": [-150, -1.75]}",
         "{\"at\": [-150, -30]}",
         {"missions.json: /checkpoint/0/gates/0/at: mission \"Bridge Run\": gate 1 at (-150, -30) "
          "is off the roads"}},
        {"no-gates",
         "missions.json",
         "\"gates\": [\n        {\"at\": [-150, -1.75]},",
         "\"gates\": [], \"more\": [\n        {\"at\": [-150, -1.75]},",
         {"missions.json: /checkpoint/0/gates: mission \"Bridge Run\": expected"}},
        {"negative-time",
         "missions.json",
         "\"time\": 75,",
         "\"time\": -5,",
         {"missions.json: /checkpoint/0/time: mission \"Bridge Run\": expected a number from 1 "
          "to 3600, found -5"}},
        {"open-lap",
         "missions.json",
         "\"start\": {\"at\": [-174.0, 60.25], \"yaw\": 90.0}",
         "\"start\": {\"at\": [-174.0, -187.75], \"yaw\": 90.0}",
         {"missions.json: /lap/0/finish/at: mission \"Block Lap\": the finish is"}},
        {"objective-off-the-roads",
         "levels.json",
         "{\"at\": [125.75, -93.0]}",
         "{\"at\": [100.0, -93.0]}",
         {"levels.json: /modes/0/levels/0/objectives/0/at: mode \"City Streets\": level 1: "
          "objective 1 at (100, -93) is off the roads"}},
    };
    for (const Case& c : cases) {
        const fs::path content = CopyWith(c.name, c.file, c.from, c.to);
        const ChildRun run = Run(content);
        ASSERT_TRUE(run.exited()) << c.name << " ended by signal " << run.signal();
        // 2 is the code for refused input. A 0 here would mean that the faulty mission or level
        // was accepted and the script played to its quit.
        EXPECT_EQ(run.exitCode(), 2) << c.name << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr((content / c.file).string())) << c.name;
        for (const std::string& text : c.says)
            EXPECT_THAT(run.err, HasSubstr(text)) << c.name;
        // Missions and levels, too, must be checked before a scene loads, not when the player
        // first starts one.
        EXPECT_THAT(run.err, Not(HasSubstr("Loading scene"))) << c.name;
    }
}
