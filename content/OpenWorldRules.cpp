/*
 * Turns a parsed data tree into an OpenWorldRules value. ReadOpenWorldRules hands each section to
 * its own reader, which fills a struct from typed, range-bounded reads. Rules between two values,
 * such as a maximum against its minimum, are checked by hand right after the reads and reported
 * through Fail on the node concerned. Each node gets its OnlyKnownKeys call after its last read,
 * so a new key has to be read above that call.
 */
#include "content/ContentData.h"
#include "kit/data/DataFile.h"

namespace citydrive::content {

using kit::data::DataNode;

namespace {

// Upper bound shared by both fog distances in ReadTheme.
constexpr double kMetres = 10000.0;

// Takes the parent node and a key, so ReadPortals can read its three looks alike; the parent's own
// OnlyKnownKeys stays with the caller.
BannerLook ReadLook(const DataNode& looks, std::string_view key) {
    const DataNode node = looks.Object(key);
    BannerLook look;
    look.icon = node.String("icon");
    look.background = node.String("background");
    look.color = node.Color("color");
    node.OnlyKnownKeys();
    return look;
}

PortalRules ReadPortals(const DataNode& node) {
    PortalRules p;
    // Choices yields indices into the listed words, so 0 stands for "road" and 1 for "Default";
    // reordering the words means changing the test below.
    for (size_t layer : node.Choices("roadLayers", {"road", "Default"}, 1))
        p.roadLayers.push_back(layer == 0 ? "road" : "Default");
    p.spawnRadius = node.Float("spawnRadius", 1.0, 1000.0);
    p.minDistanceBetweenSpawns = node.Float("minDistanceBetweenSpawns", 0.0, 1000.0);
    p.maxSpawnCount = node.Int("maxSpawnCount", 0, 64);
    p.activeRange = node.Float("activeRange", 1.0, 1000.0);
    p.volume = node.Vec3("volume", 0.5, 100.0);
    for (const DataNode& k : node.Objects("kinds", 1)) {
        PortalKind kind;
        kind.name = k.String("name");
        const size_t offer = k.Choice("offers", {"checkpoint", "lap", "both"});
        // The index is 0 for checkpoint, 1 for lap and 2 for both. Each flag excludes only the
        // opposite single choice, so 2 sets both.
        kind.checkpoint = offer != 1;
        kind.lap = offer != 0;
        // Kept as the word's index: 0 MegaRamp, 1 Racing, 2 CheckPoint.
        kind.look = int(k.Choice("look", {"MegaRamp", "Racing", "CheckPoint"}));
        k.OnlyKnownKeys();
        p.kinds.push_back(kind);
    }
    const DataNode looks = node.Object("looks");
    p.megaRamp = ReadLook(looks, "MegaRamp");
    p.racing = ReadLook(looks, "Racing");
    p.checkPoint = ReadLook(looks, "CheckPoint");
    looks.OnlyKnownKeys();
    const DataNode banner = node.Object("banner");
    p.bannerWidth = banner.Float("width", 0.1, 1000.0);
    p.bannerMinScale = banner.Float("minScale", 0.01, 10.0);
    p.bannerMaxScale = banner.Float("maxScale", 0.01, 10.0);
    // Equal scales pass, which gives the banner one fixed size; 0.5 with a minimum of 0.8 is
    // refused.
    if (p.bannerMaxScale < p.bannerMinScale)
        banner.Fail("maxScale", "expected a scale at least minScale");
    p.bannerDistance = banner.Float("distance", 1.0, 10000.0);
    banner.OnlyKnownKeys();
    node.OnlyKnownKeys();
    return p;
}

MissionSpots ReadSpots(const DataNode& node) {
    MissionSpots m;
    m.distanceToShowMission = node.Float("distanceToShowMission", 1.0, 5000.0);
    m.count = node.Int("count", 0, 64);
    m.stride = node.Int("stride", 1, 1000);
    m.secondDistrict = node.Choice("district", {"main", "second"}) == 1;
    m.volume = node.Vec3("volume", 0.5, 100.0);
    node.OnlyKnownKeys();
    return m;
}

DistrictTheme ReadTheme(const DataNode& node) {
    DistrictTheme t;
    t.mode = node.Int("mode", 0, 2);
    t.name = node.String("name");
    t.ground = node.Color("ground");
    t.lawn = node.Color("lawn");
    t.pavement = node.Color("pavement");
    t.leaves = node.Color("leaves");
    for (const DataNode& b : node.Objects("buildings", 1))
        t.buildings.push_back(b.Color("color")), b.OnlyKnownKeys();
    t.sky = node.Color("sky");
    t.fog = node.Color("fog");
    t.ambient = node.Color("ambient");
    t.fogStart = node.Float("fogStart", 0.0, kMetres);
    t.fogEnd = node.Float("fogEnd", 1.0, kMetres);
    // Strict, unlike the banner scales: fogStart 100 with fogEnd 100 is refused, so the fog range
    // has a length above zero.
    if (t.fogEnd <= t.fogStart)
        node.Fail("fogEnd", "expected a distance beyond fogStart");
    node.OnlyKnownKeys();
    return t;
}

DriftRules ReadDrift(const DataNode& node) {
    DriftRules d;
    d.minSpeed = node.Float("minSpeed", 0.0, 400.0);
    d.slipAngle = node.Float("slipAngle", 1.0, 89.0);
    d.startAfter = node.Float("startAfter", 0.0, 10.0);
    d.endAfter = node.Float("endAfter", 0.0, 10.0);
    d.pointsPerSecond = node.Float("pointsPerSecond", 0.0, 100000.0);
    d.factorEvery = node.Float("factorEvery", 0.1, 60.0);
    d.maxFactor = node.Int("maxFactor", 1, 9);
    const DataNode display = node.Object("display");
    d.anchor = display.Vec2("anchor", 0.0, 1.0);
    d.at = display.Vec2("at", -4000.0, 4000.0);
    display.OnlyKnownKeys();
    node.OnlyKnownKeys();
    return d;
}

}  // namespace

// The pointer goes into the themes vector and holds only until that vector changes; null means no
// theme has this mode.
const DistrictTheme* OpenWorldRules::ThemeFor(int mode) const {
    for (const DistrictTheme& theme : themes)
        if (theme.mode == mode)
            return &theme;
    return nullptr;
}

OpenWorldRules ReadOpenWorldRules(const DataNode& root) {
    OpenWorldRules rules;
    rules.portals = ReadPortals(root.Object("portals"));
    rules.missionSpots = ReadSpots(root.Object("missionSpots"));
    const std::vector<DataNode> themes = root.Objects("districtThemes");
    for (size_t i = 0; i < themes.size(); ++i) {
        DistrictTheme theme = ReadTheme(themes[i]);
        // Looked up before the push, so the theme is compared with the earlier ones and not with
        // itself. Only the null test is used, so the vector may grow afterwards.
        if (rules.ThemeFor(theme.mode))
            themes[i].Fail("mode", "expected a mode no other theme dresses");
        rules.themes.push_back(std::move(theme));
    }
    rules.drift = ReadDrift(root.Object("drift"));
    root.OnlyKnownKeys();
    return rules;
}

}  // namespace citydrive::content
