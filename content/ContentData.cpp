/*
 * Turns the content directory's data files into one ContentData and keeps it for the whole
 * program. The readers pull named keys, with their allowed ranges, out of a DataNode and then
 * close it with OnlyKnownKeys, so a misspelt key stops the load instead of being ignored.
 * ReadContentData runs them in an order that lets later files be checked against earlier ones,
 * such as missions against timelines. Content hands out the result, loading it from
 * DefaultContentDirectory on first use unless LoadContent has already put data in place.
 */
#include "content/ContentData.h"

#include "content/CutScenes.h"
#include "content/city/CityGenerator.h"
#include "content/city/RoadPlan.h"

#include "kit/car/CarController.h"
#include "kit/data/DataFile.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace citydrive::content {

using kit::data::DataDocument;
using kit::data::DataNode;

namespace {

// Generous bounds that still catch a slipped digit or a sign.
constexpr double kMetres = 10000.0;   // a length or a position in the city
constexpr double kSmall = 100.0;      // a vehicle's part, in metres
constexpr double kMass = 100000.0;    // kilograms
constexpr double kForce = 1000000.0;  // torques, springs and dampers
constexpr double kSpeed = 1000.0;     // km/h
constexpr double kAngle = 360.0;      // degrees
constexpr double kScreen = 4000.0;    // reference units on the canvas
constexpr double kRpm = 100000.0;

// Finds the model by trying the values 0 to 255 and comparing their names, so a new model needs
// only its ToString entry to be readable here. The search ends at the first match. Nothing is
// returned after Fail, which therefore has to throw.
CarNames ModelNamed(const DataNode& node, std::string_view key) {
    const std::string name = node.String(key);
    for (int i = 0; i <= 255; ++i)
        if (ToString(static_cast<CarNames>(i)) == name)
            return static_cast<CarNames>(i);
    node.Fail(key,
              "expected the name of a car model (such as \"BlueRacer\"), found \"" + name + "\"");
}

// Every key is optional, and an absent one stays empty rather than taking a default here. That
// lets ApplyTo tell "not given" from a given zero and keep the controller's own value.
CarDriveTuning ReadDrive(const DataNode& node) {
    CarDriveTuning drive;
    drive.maxEngineTorque = node.OptionalFloat("maxEngineTorque", 0.0, kForce);
    drive.maxSpeed = node.OptionalFloat("maxSpeed", 1.0, kSpeed);
    drive.maxReverseSpeed = node.OptionalFloat("maxReverseSpeed", 0.0, kSpeed);
    drive.gearRatios = node.OptionalFloats("gearRatios", 1, 12, 0.1, 100.0);
    drive.brakeTorque = node.OptionalFloat("brakeTorque", 0.0, kForce);
    drive.handbrakeTorque = node.OptionalFloat("handbrakeTorque", 0.0, kForce);
    drive.steerAngle = node.OptionalFloat("steerAngle", 0.0, 90.0);
    drive.highSpeedSteerAngle = node.OptionalFloat("highSpeedSteerAngle", 0.0, 90.0);
    drive.highSpeedSteerAngleAtSpeed =
        node.OptionalFloat("highSpeedSteerAngleAtSpeed", 1.0, kSpeed);
    // Comes after the last read, because the keys asked for until now are the ones it accepts. A
    // new key has to be read above this call, or files that use it are refused.
    node.OnlyKnownKeys();
    return drive;
}

// Reads the part that cars share wherever they are listed: the tank, the plaza, garage, phone and
// selection cars all pass through here. It closes the node itself, so a caller whose entries hold
// further keys must read those from the same node before calling.
CarTuning ReadCar(const DataNode& node) {
    CarTuning car;
    kit::CarBlueprint& bp = car.blueprint;
    bp.name = node.String("name");
    car.model = ModelNamed(node, "model");
    bp.color = node.Color("color");
    car.icon = node.String("icon");
    const DataNode camera = node.Object("camera");
    car.cameraDistance = camera.Float("distance", 0.5, kSmall);
    car.cameraHeight = camera.Float("height", 0.0, kSmall);
    camera.OnlyKnownKeys();
    if (const auto body = node.OptionalObject("body")) {
        // The blueprint's own value is the fallback for each key by itself, so a body that gives
        // just the mass keeps the default size, wheelbase, track and wheels.
        bp.bodySize = body->OptionalVec3("size", 0.1, kSmall).value_or(bp.bodySize);
        bp.wheelbase = body->OptionalFloat("wheelbase", 0.1, kSmall).value_or(bp.wheelbase);
        bp.track = body->OptionalFloat("track", 0.1, kSmall).value_or(bp.track);
        bp.wheelRadius = body->OptionalFloat("wheelRadius", 0.05, kSmall).value_or(bp.wheelRadius);
        bp.wheelWidth = body->OptionalFloat("wheelWidth", 0.02, kSmall).value_or(bp.wheelWidth);
        bp.mass = body->OptionalFloat("mass", 1.0, kMass).value_or(bp.mass);
        body->OnlyKnownKeys();
    }
    if (const auto drive = node.OptionalObject("drive"))
        car.drive = ReadDrive(*drive);
    car.hitPoints = node.OptionalFloat("hitPoints", 1.0, kForce);
    node.OnlyKnownKeys();
    return car;
}

BikeControl::BikeSetting ReadBikeSetting(const DataNode& node) {
    BikeControl::BikeSetting s;
    // Overwrites the field only when the key is there; otherwise the value BikeSetting starts with
    // stays. Note that two keys, limitBackwardSpeed and limitForwardSpeed, differ in case from
    // their fields.
    auto take = [&](const char* key, float& field, double min, double max) {
        field = node.OptionalFloat(key, min, max).value_or(field);
    };
    take("maxWheelie", s.maxWheelie, 0.0, 90.0);
    take("speedWheelie", s.speedWheelie, 0.0, kSpeed);
    take("slipBrake", s.slipBrake, 0.0, 100.0);
    take("springs", s.springs, 0.0, kForce);
    take("dampers", s.dampers, 0.0, kForce);
    take("bikePower", s.bikePower, 0.0, kForce);
    take("shiftPower", s.shiftPower, 0.0, kForce);
    take("brakePower", s.brakePower, 0.0, kForce);
    take("maxSteerAngle", s.maxSteerAngle, 0.0, 90.0);
    take("maxTurn", s.maxTurn, 0.0, 100.0);
    take("shiftDownRPM", s.shiftDownRPM, 0.0, kRpm);
    take("shiftUpRPM", s.shiftUpRPM, 0.0, kRpm);
    take("idleRPM", s.idleRPM, 0.0, kRpm);
    take("stiffness", s.stiffness, 0.0, 100.0);
    take("limitBackwardSpeed", s.LimitBackwardSpeed, 0.0, kSpeed);
    take("limitForwardSpeed", s.LimitForwardSpeed, 0.0, kSpeed);
    // The first gear is the reverse one, so ratios of either sign.
    s.gears = node.OptionalFloats("gears", 2, 12, -100.0, 100.0).value_or(s.gears);
    node.OnlyKnownKeys();
    return s;
}

// Serves motorbikes and bicycles alike. The "drive" object itself must be present, but it may be
// empty, since ReadBikeSetting has a fallback for each of its keys.
TwoWheelerTuning ReadTwoWheeler(const DataNode& node) {
    TwoWheelerTuning t;
    t.name = node.String("name");
    t.triggerTag = node.String("triggerTag");
    t.color = node.Color("color");
    t.mass = node.Float("mass", 1.0, kMass);
    t.wheelbase = node.Float("wheelbase", 0.1, kSmall);
    t.wheelRadius = node.Float("wheelRadius", 0.05, kSmall);
    t.frameSize = node.Vec3("frameSize", 0.01, kSmall);
    t.icon = node.String("icon");
    const DataNode camera = node.Object("camera");
    t.cameraDistance = camera.Float("distance", 0.5, kSmall);
    t.cameraHeight = camera.Float("height", 0.0, kSmall);
    camera.OnlyKnownKeys();
    t.engine = node.Bool("engine");
    t.setting = ReadBikeSetting(node.Object("drive"));
    node.OnlyKnownKeys();
    return t;
}

HelicopterTuning ReadHelicopter(const DataNode& node) {
    HelicopterTuning h;
    // Name and colour are optional, so one reader serves both the single helicopter of the
    // vehicles file and the phone's list. Without them the defaults of HelicopterTuning stay.
    if (node.Has("name"))
        h.name = node.String("name");
    if (node.Has("color"))
        h.color = node.Color("color");
    h.mass = node.Float("mass", 1.0, kMass);
    h.angularDrag = node.Float("angularDrag", 0.0, 100.0);
    h.tailRotorMaxSpeed = node.Float("tailRotorMaxSpeed", 0.0, 100000.0);
    node.OnlyKnownKeys();
    return h;
}

// Whole numbers in range, exactly `count` of them when a count is given.
std::vector<int> Whole(const DataNode& node, std::string_view key, size_t count, int min, int max) {
    // The numbers arrive as floats, which hold whole numbers exactly up to 16,777,216. The largest
    // limit passed in, 10,000,000 for prices, is below that, so nothing is rounded on the way; a
    // higher limit would need another look.
    const std::vector<float> numbers = node.Floats(key, 0, 4096, min, max);
    if (numbers.size() != count)
        node.Fail(key, "expected " + std::to_string(count) + " values, one for each car, found " +
                           std::to_string(numbers.size()));
    std::vector<int> whole;
    for (float number : numbers) {
        // A value such as 3.0 passes and 2.5 is refused, rather than being cut down to 2.
        if (number != std::floor(number))
            node.Fail(key, "expected whole numbers, found " + std::to_string(number));
        whole.push_back(static_cast<int>(number));
    }
    return whole;
}

// No two of `cars` of one model or one name: each is its own car.
void RefuseRepeats(const std::vector<DataNode>& nodes, const std::vector<CarTuning>& cars) {
    // `nodes` and `cars` must run in parallel, as the index of a car picks the node to blame. Each
    // car is compared with those before it, so the later one is reported: if cars 0 and 2 share a
    // model, entry 2 fails with "is already car 0's". Indexes count from zero.
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            if (cars[i].model == cars[j].model)
                nodes[i].Fail("model", "the model " + std::string(ToString(cars[i].model)) +
                                           " is already car " + std::to_string(j) + "'s");
            if (cars[i].blueprint.name == cars[j].blueprint.name)
                nodes[i].Fail("name", "the name " + cars[i].blueprint.name + " is already car " +
                                          std::to_string(j) + "'s");
        }
}

// Leaves the node open, because some widgets carry keys of their own next to the place; the caller
// reads those and then calls OnlyKnownKeys. Pass `sized` as false for a widget that has no "size"
// key, which would otherwise be demanded.
WidgetPlace ReadPlace(const DataNode& node, bool sized = true) {
    static constexpr std::array<engine::Vec2, 6> kAnchors{
        engine::Vec2(0.0f, 0.0f), engine::Vec2(0.5f, 0.0f), engine::Vec2(1.0f, 0.0f),
        engine::Vec2(0.0f, 1.0f), engine::Vec2(1.0f, 1.0f), engine::Vec2(0.5f, 0.5f)};
    WidgetPlace place;
    // Choice gives the position of the chosen word, which indexes kAnchors, so the two lists must
    // keep the same order and length. "topLeft" is number 3 and gives (0, 1): x runs from the
    // left, y from the bottom.
    place.anchor = kAnchors[node.Choice(
        "anchor", {"bottomLeft", "bottomCentre", "bottomRight", "topLeft", "topRight", "centre"})];
    place.at = node.Vec2("at", -kScreen, kScreen);
    if (sized)
        place.size = node.Vec2("size", 1.0, kScreen);
    return place;
}

// For widgets with nothing but a place: reads it and closes the node. One with extra keys has to
// call ReadPlace directly, as the stick and the health bar do.
WidgetPlace Place(const DataNode& parent, std::string_view key) {
    const DataNode node = parent.Object(key);
    WidgetPlace place = ReadPlace(node);
    node.OnlyKnownKeys();
    return place;
}

LabelPlace Label(const DataNode& parent, std::string_view key) {
    const DataNode node = parent.Object(key);
    // Values in braces are evaluated from left to right, so both the place and the font size have
    // been read before the node is closed.
    LabelPlace label{ReadPlace(node), node.Int("fontSize", 4, 400)};
    node.OnlyKnownKeys();
    return label;
}

// Parses the file anew on every call and passes its root to `read`, which may be a plain function
// or a lambda with more context. The plain auto return type hands the result back by value.
template <typename Read>
auto ReadFile(const std::filesystem::path& path, Read read) {
    return read(DataDocument::Read(path).root());
}

}  // namespace

// Lays the given values over a controller and leaves the rest as they were. A tuning with just
// maxSpeed = 180 changes maxspeed and nothing else; gearRatios replaces the whole list, never
// single gears.
void CarDriveTuning::ApplyTo(kit::CarController& d) const {
    d.maxEngineTorque = maxEngineTorque.value_or(d.maxEngineTorque);
    d.maxspeed = maxSpeed.value_or(d.maxspeed);
    d.maxReverseSpeed = maxReverseSpeed.value_or(d.maxReverseSpeed);
    if (gearRatios)
        d.gearRatios = *gearRatios;
    d.brakeTorque = brakeTorque.value_or(d.brakeTorque);
    d.handbrakeTorque = handbrakeTorque.value_or(d.handbrakeTorque);
    d.steerAngle = steerAngle.value_or(d.steerAngle);
    d.highspeedsteerAngle = highSpeedSteerAngle.value_or(d.highspeedsteerAngle);
    d.highspeedsteerAngleAtspeed =
        highSpeedSteerAngleAtSpeed.value_or(d.highspeedsteerAngleAtspeed);
}

// The nested readers close their own nodes, while rocket and turret are read in place and closed
// here. The root is closed last, once all its sections have been asked for.
VehicleTunings ReadVehicleTunings(const DataNode& root) {
    VehicleTunings v;
    v.car = ReadCar(root.Object("car"));
    v.tank = ReadCar(root.Object("tank"));
    const DataNode rocket = root.Object("rocket");
    v.rocket.mass = rocket.Float("mass", 0.1, kMass);
    v.rocket.damage = rocket.Float("damage", 0.0, kForce);
    v.rocket.explosionRadius = rocket.Float("explosionRadius", 0.0, kSmall);
    rocket.OnlyKnownKeys();
    const DataNode turret = root.Object("turret");
    v.turret.yawSpeed = turret.Float("yawSpeed", 1.0, 720.0);
    v.turret.pitchSpeed = turret.Float("pitchSpeed", 1.0, 360.0);
    v.turret.yawLimit = turret.Float("yawLimit", 0.0, 180.0);
    // The two pitch ranges meet at 0, so the minimum can't end up above the maximum and level aim
    // is always within the limits.
    v.turret.minPitch = turret.Float("minPitch", -45.0, 0.0);
    v.turret.maxPitch = turret.Float("maxPitch", 0.0, 60.0);
    turret.OnlyKnownKeys();
    v.nitroCameraShake = root.Float("nitroCameraShake", 0.0, 1.0);
    for (const DataNode& car : root.Objects("plazaCars"))
        v.plazaCars.push_back(ReadCar(car));
    v.motorbike = ReadTwoWheeler(root.Object("motorbike"));
    v.bicycle = ReadTwoWheeler(root.Object("bicycle"));
    v.sportBike = ReadTwoWheeler(root.Object("sportBike"));
    v.helicopter = ReadHelicopter(root.Object("helicopter"));
    root.OnlyKnownKeys();
    return v;
}

// Several lower limits here protect loops elsewhere that step by the value, so they shouldn't be
// relaxed to zero. They are the plaza parking's step, the coins' spacing and the mission calls'
// stride.
Placements ReadPlacements(const DataNode& root) {
    Placements p;
    const DataNode city = root.Object("city");
    p.city.kerbSpots = city.Floats("kerbSpots", 1, 64, -kMetres, kMetres);
    for (const DataNode& ramp : city.Objects("ramps")) {
        RampPlacement r;
        r.quarters = ramp.Vec2("quarters", -2.0, 2.0);
        r.offset = ramp.Vec2("offset", -kMetres, kMetres);
        r.yaw = ramp.Float("yaw", -kAngle, kAngle);
        r.pitch = ramp.Float("pitch", 0.0, 60.0);
        r.length = ramp.Float("length", 0.5, kSmall);
        ramp.OnlyKnownKeys();
        p.city.ramps.push_back(r);
    }
    p.city.rampWidth = city.Float("rampWidth", 0.5, kSmall);
    p.city.rampThickness = city.Float("rampThickness", 0.05, kSmall);
    p.city.helipadQuarters = city.Vec2("helipadQuarters", -2.0, 2.0);
    city.OnlyKnownKeys();

    const DataNode parked = root.Object("parkedVehicles");
    p.vehicles.car = parked.Int("car", 0, 63);
    p.vehicles.tank = parked.Int("tank", 0, 63);
    p.vehicles.motorbike = parked.Int("motorbike", 0, 63);
    p.vehicles.bicycle = parked.Int("bicycle", 0, 63);
    p.vehicles.sportBike = parked.Int("sportBike", 0, 63);
    p.vehicles.sportBikeBack = parked.Float("sportBikeBack", -kSmall, kSmall);
    parked.OnlyKnownKeys();

    const DataNode plaza = root.Object("plazaParking");
    p.plazaParking.margin = plaza.Float("margin", 0.0, kMetres);
    // PlazaParking moves along the plaza by this much each round and would not get on with a step
    // of zero.
    p.plazaParking.step = plaza.Float("step", 0.5, kMetres);
    p.plazaParking.apart = plaza.Float("apart", 0.0, kMetres);
    p.plazaParking.helipadClearance = plaza.Float("helipadClearance", 0.0, kMetres);
    p.plazaParking.footprint = plaza.Vec3("footprint", 0.1, kSmall);
    plaza.OnlyKnownKeys();

    const DataNode coins = root.Object("coins");
    // BuildCoins adds this to its position until the lane ends, so it has to be above zero.
    p.coins.spacing = coins.Float("spacing", 1.0, kMetres);
    p.coins.reach = coins.Float("reach", 0.0, kMetres);
    p.coins.height = coins.Float("height", 0.0, kSmall);
    p.coins.radius = coins.Float("radius", 0.05, kSmall);
    coins.OnlyKnownKeys();

    const DataNode furniture = root.Object("streetFurniture");
    p.furniture.lampSpacing = furniture.Float("lampSpacing", 5.0, kMetres);
    p.furniture.kerbInset = furniture.Float("kerbInset", 0.2, kSmall);
    p.furniture.benchInset = furniture.Float("benchInset", 0.2, kSmall);
    p.furniture.treeScale = furniture.Float("treeScale", 0.1, 2.0);
    p.furniture.spawnClearance = furniture.Float("spawnClearance", 0.0, kSmall);
    p.furniture.spawnSightline = furniture.Float("spawnSightline", 0.0, kMetres);
    furniture.OnlyKnownKeys();

    const DataNode calls = root.Object("missionCalls");
    p.calls.count = calls.Int("count", 0, 1000);
    // BuildCityPickups adds this to an index after converting it to an unsigned type, so zero
    // would stand still and a negative number would turn into a huge one.
    p.calls.stride = calls.Int("stride", 1, 100000);
    p.calls.nearest = calls.Float("nearest", 0.0, kMetres);
    p.calls.lift = calls.Float("lift", 0.0, kSmall);
    p.calls.size = calls.Vec3("size", 0.1, kSmall);
    calls.OnlyKnownKeys();

    const DataNode stunts = root.Object("stunts");
    p.stunts.lift = stunts.Float("lift", 0.0, kSmall);
    p.stunts.height = stunts.Float("height", 0.1, kSmall);
    stunts.OnlyKnownKeys();

    const DataNode fall = root.Object("fallCatch");
    p.fallCatch.below = fall.Float("below", 0.0, kMetres);
    p.fallCatch.height = fall.Float("height", 0.1, kMetres);
    p.fallCatch.margin = fall.Float("margin", 0.0, kMetres);
    fall.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return p;
}

// The canvas is split into groups by what the player is doing, and each group is closed once its
// widgets are read. A widget added to the layout needs its key in the file as well, since places
// and labels have no fallback.
GameplayCanvasLayout ReadGameplayCanvasLayout(const DataNode& root) {
    GameplayCanvasLayout l;
    l.sortingOrder = root.Int("sortingOrder", -1000, 1000);

    const DataNode onFoot = root.Object("onFoot");
    const DataNode stick = onFoot.Object("stick");
    // The stick is round: it has a radius in place of a size, so ReadPlace is told not to ask for
    // one, and the radius is read before the node is closed.
    const WidgetPlace stickPlace = ReadPlace(stick, false);
    l.stick = {stickPlace.anchor, stickPlace.at, stick.Float("radius", 1.0, kScreen)};
    stick.OnlyKnownKeys();
    l.jump = Place(onFoot, "jump");
    l.dog = Place(onFoot, "dog");
    onFoot.OnlyKnownKeys();

    const DataNode car = root.Object("car");
    l.gas = Place(car, "gas");
    l.brake = Place(car, "brake");
    l.handBrake = Place(car, "handBrake");
    l.nitro = Place(car, "nitro");
    l.drift = Place(car, "drift");
    l.horn = Place(car, "horn");
    l.steerLeft = Place(car, "steerLeft");
    l.steerRight = Place(car, "steerRight");
    l.steeringWheel = Place(car, "steeringWheel");
    l.carSpeed = Label(car, "speed");
    l.tankFire = Place(car, "tankFire");
    car.OnlyKnownKeys();

    const DataNode heli = root.Object("helicopter");
    l.heliUp = Place(heli, "up");
    l.heliDown = Place(heli, "down");
    l.heliView = Place(heli, "view");
    heli.OnlyKnownKeys();

    const DataNode gauges = root.Object("bikeGauges");
    l.bikeDial = Place(gauges, "dial");
    l.bikeSpeed = Label(gauges, "speed");
    l.bikeGear = Label(gauges, "gear");
    l.rpmNeedle = gauges.Vec2("rpmNeedle", 1.0, kScreen);
    gauges.OnlyKnownKeys();

    const DataNode health = root.Object("healthBar");
    // Uses ReadPlace rather than Place because "inset" lies in the same object and must be read
    // before the node is closed.
    l.healthBar = ReadPlace(health);
    l.healthBarInset = health.Float("inset", 0.0, 100.0);
    health.OnlyKnownKeys();

    l.leaveButton = Place(root, "leaveButton");
    l.enterButton = Place(root, "enterButton");
    l.phone = Place(root, "phone");
    l.garage = Place(root, "garage");
    const DataNode tag = root.Object("nameTag");
    l.nameTagOffset = tag.Vec3("offset", -10.0, 10.0);
    l.nameTagRange = tag.Float("range", 1.0, 500.0);
    l.nameTagFontSize = tag.Int("fontSize", 8, 200);
    l.nameTagShowAfter = tag.Float("showAfter", 0.0, 60.0);
    tag.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return l;
}

MapTunings ReadMapTunings(const DataNode& root) {
    MapTunings m;
    const DataNode markers = root.Object("markers");
    m.markerDistanceToHide = markers.Float("distanceToHide", 1.0, kMetres);
    markers.OnlyKnownKeys();
    const DataNode full = root.Object("fullMap");
    m.zoomSpeed = full.Float("zoomSpeed", 0.0, 10.0);
    m.panSpeed = full.Float("panSpeed", 0.0, 1000.0);
    m.wheelStep = full.Float("wheelStep", 0.0, 1.0);
    m.resizeSpeed = full.Float("resizeSpeed", 0.0, 1.0);
    m.minSize = full.Float("minSize", 0.1, 10.0);
    m.maxSize = full.Float("maxSize", 0.1, 10.0);
    // The ranges of the two sizes are the same, so their order needs a check of its own. Equal
    // sizes pass; a minSize of 2 with a maxSize of 1.5 is refused.
    if (m.maxSize < m.minSize)
        full.Fail("maxSize", "expected a size at least minSize");
    full.OnlyKnownKeys();
    const DataNode route = root.Object("route");
    m.routeWidth = route.Float("width", 0.1, kSmall);
    m.routeColor = route.Color("color");
    m.routeWaitTime = route.Float("waitTime", 0.1, 60.0);
    route.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return m;
}

// Builds four lists that belong together by index: orbits[i], cars[i], prices[i] and videos[i]
// describe the same car. The first two grow in one loop, and the other two are held to the number
// of cars by Whole.
GarageContent ReadGarage(const DataNode& root) {
    GarageContent g;
    g.space = root.Vec3("space", -kMetres, kMetres);
    const DataNode pitch = root.Object("pitchLimits");
    g.pitchMin = pitch.Int("min", -80, 80);
    // The minimum just read is the lower limit here, so the pair can't be crossed: with min at
    // -10, max may be anything from -10 to 80. It has to be read second for that reason;
    // maxDistance below works the same way.
    g.pitchMax = pitch.Int("max", g.pitchMin, 80);
    pitch.OnlyKnownKeys();
    const DataNode delivery = root.Object("defaultCarPosition");
    g.deliveryKerbSpot = delivery.Int("kerbSpot", 0, 63);
    g.deliveryAhead = delivery.Float("ahead", -kSmall, kSmall);
    g.deliveryStep = delivery.Float("step", 1.0f, kSmall);
    g.deliverySpots = delivery.Int("spots", 1, 16);
    g.deliveryClearance = delivery.Float("clearance", 0.5f, 10.0f);
    delivery.OnlyKnownKeys();
    const std::vector<DataNode> cars = root.Objects("cars", 1);
    for (const DataNode& car : cars) {
        // The orbit is read before ReadCar, which closes this same node and would otherwise refuse
        // "orbit" as an unknown key.
        const DataNode orbit = car.Object("orbit");
        GarageOrbit o;
        o.yaw = orbit.Float("yaw", -kAngle, kAngle);
        o.pitch = orbit.Float("pitch", -80.0, 80.0);
        o.minDistance = orbit.Float("minDistance", 0.1, kSmall);
        o.maxDistance = orbit.Float("maxDistance", o.minDistance, kSmall);
        orbit.OnlyKnownKeys();
        g.orbits.push_back(o);
        g.cars.push_back(ReadCar(car));
    }
    // Runs once the list is complete, with the nodes kept in `cars` so that a failure points at
    // the entry in the file.
    RefuseRepeats(cars, g.cars);
    g.prices = Whole(root, "prices", cars.size(), 0, 10000000);
    g.videos = Whole(root, "videos", cars.size(), 1, 1000);
    root.OnlyKnownKeys();
    return g;
}

// Each of the four lists needs at least one entry. The cars are checked for repeated models and
// names; the bikes, bicycles and helicopters are not.
PhoneContent ReadPhone(const DataNode& root) {
    PhoneContent p;
    const std::vector<DataNode> cars = root.Objects("cars", 1);
    for (const DataNode& car : cars)
        p.cars.push_back(ReadCar(car));
    RefuseRepeats(cars, p.cars);
    for (const DataNode& bike : root.Objects("motorbikes", 1))
        p.motorbikes.push_back(ReadTwoWheeler(bike));
    for (const DataNode& bicycle : root.Objects("bicycles", 1))
        p.bicycles.push_back(ReadTwoWheeler(bicycle));
    for (const DataNode& heli : root.Objects("helicopters", 1))
        p.helicopters.push_back(ReadHelicopter(heli));
    root.OnlyKnownKeys();
    return p;
}

SelectionContent ReadSelection(const DataNode& root) {
    SelectionContent s;
    s.turnSpeed = root.Float("turnSpeed", 0.0, 360.0);
    for (const DataNode& bar : root.Objects("statBars", 1)) {
        s.statNames.push_back(bar.String("label"));
        bar.OnlyKnownKeys();
    }
    // At least six items are required here, where the garage and the phone are content with one
    // car.
    const std::vector<DataNode> items = root.Objects("items", 6);
    std::vector<CarTuning> cars;
    for (const DataNode& item : items) {
        SelectionItem entry;
        entry.price = item.Int("price", 0, 10000000);
        // The number of values isn't limited to the number of bars at this point; the comparison
        // after the loop does that, so the message can name both figures.
        for (float value : item.Floats("stats", 0, 64, 0.0, 100.0)) {
            if (value != std::floor(value))
                item.Fail("stats", "expected whole numbers, found " + std::to_string(value));
            entry.stats.push_back(static_cast<int>(value));
        }
        if (entry.stats.size() != s.statNames.size())
            item.Fail("stats", "expected " + std::to_string(s.statNames.size()) +
                                   " values, one for each stat bar, found " +
                                   std::to_string(entry.stats.size()));
        // Price and stats are read above because ReadCar closes the item's node, and they have to
        // count as known keys by then.
        entry.car = ReadCar(item);
        // RefuseRepeats takes a plain list of cars, so a copy is kept beside the items. It is made
        // before `entry` is moved from on the next line.
        cars.push_back(entry.car);
        s.items.push_back(std::move(entry));
    }
    RefuseRepeats(items, cars);
    root.OnlyKnownKeys();
    return s;
}

kit::HumanoidLook ReadPlayerLook(const DataNode& root) {
    const DataNode look = root.Object("look");
    kit::HumanoidLook l;
    l.shirt = look.Color("shirt");
    l.trousers = look.Color("trousers");
    l.skin = look.Color("skin");
    l.height = look.Float("height", 1.0, 2.3);
    look.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return l;
}

// The order of the reads matters in two places: people come before the population, whose lambda
// looks up person templates in data.people, and timelines come before the mission checks. An error
// in any file leaves by exception, so a caller gets complete data or none.
ContentData ReadContentData(const std::filesystem::path& directory) {
    ContentData data;
    data.vehicles = ReadFile(directory / kVehiclesFile, &ReadVehicleTunings);
    data.placements = ReadFile(directory / kPlacementsFile, &ReadPlacements);
    data.gameplayCanvas = ReadFile(directory / kGameplayCanvasFile, &ReadGameplayCanvasLayout);
    data.timelines = ReadFile(directory / kTimelinesFile, &ReadTimelines);
    // The timelines file is parsed a second time, as a reader returns one result and this one
    // picks out the finishing shot.
    data.finishingShot = ReadFile(directory / kTimelinesFile, &ReadFinishingShot);
    data.wheel = ReadFile(directory / kWheelFile, &ReadWheelContent);
    data.menu = ReadFile(directory / kMenuFile, &ReadMenuContent);
    data.openWorld = ReadFile(directory / kOpenWorldFile, &ReadOpenWorldRules);
    data.scenery = ReadFile(directory / kSceneryFile, &ReadScenery);
    data.maps = ReadFile(directory / kMapsFile, &ReadMapTunings);
    data.garage = ReadFile(directory / kGarageFile, &ReadGarage);
    data.phone = ReadFile(directory / kPhoneFile, &ReadPhone);
    data.people = ReadFile(directory / kPeopleFile, &ReadPeopleTunings);
    data.dog = ReadFile(directory / kDogFile, &ReadDogTunings);
    data.impacts = ReadFile(directory / kImpactsFile, &ReadImpacts);
    const CitySettings city;
    // The block counts come from a default CitySettings, the same settings the roads are planned
    // with below, so changing its defaults moves both the population's limits and the roads that
    // missions and levels refer to.
    data.population = ReadFile(directory / kPopulationFile, [&](const DataNode& root) {
        PopulationData read =
            ReadPopulation(root, engine::Vec2(float(city.blocksX), float(city.blocksZ)),
                           engine::Vec2(float(city.secondBlocksX), float(city.secondBlocksZ)));
        // The spawners' people are people.json's.
        for (const char* group : {"walkers", "plazaTalkers", "shopTalkers"}) {
            // Goes back to the same root after ReadPopulation has read it, just to compare the
            // person's name with the templates loaded earlier. The failure is thus reported at the
            // place in the population file.
            const DataNode node = root.Object(group);
            const std::string name = node.String("person");
            if (!data.people.Template(name))
                node.Fail("person", "expected the name of a person template of " +
                                        std::string(kPeopleFile) + ", found \"" + name + "\"");
        }
        return read;
    });
    data.playerLook = ReadFile(directory / kPlayerFile, &ReadPlayerLook);
    // Missions and levels stand on the roads of the city the scenes generate.
    const RoadPlan roads = PlanRoads(CitySettings{});
    // The lambda passes the planned roads along, which a reader taking just the root couldn't
    // receive.
    data.missions = ReadFile(directory / kMissionsFile,
                             [&](const DataNode& root) { return ReadMissions(root, roads); });
    data.levels = ReadFile(directory / kLevelsFile,
                           [&](const DataNode& root) { return ReadLevels(root, roads); });
    // A mission's cut-scene is one of the cut-scenes.
    const auto check = [&](const MissionBasics& m, const char* kind, size_t index) {
        // A mission without a cut-scene is fine; only a name that is given has to match a
        // timeline.
        if (m.cutScene.empty())
            return;
        for (const engine::TimelineAsset& timeline : data.timelines)
            if (timeline.name == m.cutScene)
                return;
        // The missions file's nodes are out of reach by now, so the location is put together by
        // hand. The third checkpoint mission, index 2, is reported at "/checkpoint/2/cutScene".
        throw kit::data::DataError(
            directory / kMissionsFile,
            "/" + std::string(kind) + "/" + std::to_string(index) + "/cutScene",
            "mission \"" + m.name + "\": expected the name of a cut-scene of " + kTimelinesFile +
                ", found \"" + m.cutScene + "\"");
    };
    for (size_t i = 0; i < data.missions.checkpoint.size(); ++i)
        check(data.missions.checkpoint[i], "checkpoint", i);
    for (size_t i = 0; i < data.missions.lap.size(); ++i)
        check(data.missions.lap[i], "lap", i);
    data.selection = ReadFile(directory / kSelectionFile, &ReadSelection);
    return data;
}

// Prefers a "resources/content" directory next to the running program and otherwise falls back to
// the path fixed at build time. /proc/self/exe is Linux's link to the program file; where it can't
// be read, `ec` is set and the fallback is used.
std::filesystem::path DefaultContentDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "resources" / "content";
        // The overload with `ec` gives false for a missing or unreadable directory instead of
        // throwing, so the search carries on to the fallback.
        if (std::filesystem::is_directory(beside, ec))
            return beside;
    }
    return CITYDRIVE_SOURCE_CONTENT_DIR;
}

namespace {

// The mutex guards the pointer, not the content behind it. The content is const once stored, so
// readers need no lock for it.
struct Loaded {
    std::mutex mutex;
    std::unique_ptr<const ContentData> data;
};

// A static inside a function is built on first use, and by one thread alone, so content can be
// asked for even while other files' globals are still being set up.
Loaded& loaded() {
    static Loaded l;
    return l;
}

}  // namespace

// Reading happens before the lock is taken, so other threads aren't held up and a faulty file
// leaves the old content in place. Replacing destroys the old data along with any reference
// Content() gave out, so call this before anything holds on to one.
void LoadContent(const std::filesystem::path& directory) {
    auto data = std::make_unique<const ContentData>(ReadContentData(directory));
    std::lock_guard lock(loaded().mutex);
    loaded().data = std::move(data);
}

// The first caller loads while holding the lock, and others wait for it. Nothing that
// ReadContentData calls may therefore call Content(), as the mutex can't be locked twice by one
// thread. If the load throws, `data` stays empty and the next call tries again. The reference
// remains good until LoadContent replaces the data.
const ContentData& Content() {
    Loaded& l = loaded();
    std::lock_guard lock(l.mutex);
    if (!l.data)
        l.data = std::make_unique<const ContentData>(ReadContentData(DefaultContentDirectory()));
    return *l.data;
}

}  // namespace citydrive::content
