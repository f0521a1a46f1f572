/*
 * Turns the root node of the scenery file into one SceneryData value, in a single pass that keeps
 * no state. It goes through two sections, "cameras" and "ambient", and asks for the numbers by key
 * together with the range they may have. A node's OnlyKnownKeys call comes after the reads from
 * that node, and a parent's after its children's, so a new key has to be read above that call.
 */
#include "content/SceneryData.h"

#include "kit/data/DataFile.h"

namespace citydrive::content {

using kit::data::DataNode;

namespace {

constexpr double kFar = 5000.0;  // metres

}  // namespace

SceneryData ReadScenery(const DataNode& root) {
    SceneryData s;
    const DataNode cameras = root.Object("cameras");
    const DataNode heli = cameras.Object("heliChase");
    s.heliChase.distance = heli.Float("distance", 1.0, 100.0);
    s.heliChase.angle = heli.Float("angle", -80.0, 80.0);
    s.heliChase.up = heli.Float("up", -10.0, 20.0);
    s.heliChase.right = heli.Float("right", -10.0, 10.0);
    s.heliChase.followPitch = heli.Bool("followPitch");
    heli.OnlyKnownKeys();

    const DataNode view = cameras.Object("viewDistances");
    ViewDistanceSettings& v = s.viewDistances;
    v.large = view.Float("large", 1.0, kFar);
    v.medium = view.Float("medium", 1.0, kFar);
    v.small = view.Float("small", 1.0, kFar);
    v.smallForCity = view.Float("smallForCity", 1.0, kFar);
    v.lowLarge = view.Float("lowLarge", 1.0, kFar);
    v.lowMedium = view.Float("lowMedium", 1.0, kFar);
    v.lowSmall = view.Float("lowSmall", 1.0, kFar);
    v.lowCameraFar = view.Float("lowCameraFar", 10.0, kFar);
    view.OnlyKnownKeys();

    const DataNode water = cameras.Object("underwater");
    s.underwater.color = water.Color("color");
    // The stored number is the name's place in this list, so the order must stay the one
    // UnderwaterSettings::blend documents: "Overlay" gives 1.
    s.underwater.blend = int(water.Choice("blend", {"Multiply", "Overlay", "Screen"}));
    s.underwater.speed = water.Float("speed", 0.0, 100.0);
    water.OnlyKnownKeys();
    cameras.OnlyKnownKeys();

    const DataNode ambient = root.Object("ambient");
    const DataNode roofs = ambient.Object("roofs");
    // The range starts at 1, which stands for a piece on every building; "one in 0" would have no
    // meaning.
    s.roofs.every = roofs.Int("every", 1, 1000);
    s.roofs.scale = roofs.Float("scale", 0.1, 10.0);
    s.roofs.fanSpeed = roofs.Float("fanSpeed", -3600.0, 3600.0);
    s.roofs.flagEvery = roofs.Int("flagEvery", 1, 1000);
    s.roofs.flagSway = roofs.Float("flagSway", 0.0, 45.0);
    s.roofs.flagSwayPeriod = roofs.Float("flagSwayPeriod", 0.1, 600.0);
    roofs.OnlyKnownKeys();
    for (const DataNode& node : ambient.Objects("windmills")) {
        Windmill w;
        // 0 is the park's centre and 0.5 its edge, so the range keeps the foot inside: in a park
        // 200 wide, 0.25 is 50 from the centre.
        w.park = node.Vec2("park", -0.5, 0.5);
        w.height = node.Float("height", 2.0, 60.0);
        w.speed = node.Float("speed", -3600.0, 3600.0);
        w.yaw = node.Float("yaw", -360.0, 360.0);
        node.OnlyKnownKeys();
        s.windmills.push_back(w);
    }
    const DataNode stunts = ambient.Object("stuntEffects");
    s.stunts.heightToShow = stunts.Float("heightToShow", 0.0, 100.0);
    s.stunts.trailSeconds = stunts.Float("trailSeconds", 0.0, 60.0);
    s.stunts.confettiSeconds = stunts.Int("confettiSeconds", 1, 60);
    stunts.OnlyKnownKeys();
    ambient.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return s;
}

}  // namespace citydrive::content
