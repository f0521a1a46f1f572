/*
 * Builds the game's vehicle, street and pick-up meshes in code, out of boxes, rods, cylinders and
 * extruded side profiles. A model function makes a text key and hands it to Cached with a lambda;
 * the lambda runs on the first request and later ones share the same mesh. MeshBuilder carries
 * state: the colour set by Fixed or Painted holds for the shapes added after it, so the order of
 * the calls decides how a part looks. Models have X across, Y up and Z forward. Cars come in
 * through DressCar, which puts a body and a wheel model into the blueprint.
 */
#include "content/Models.h"

#include "engine/graphics/MeshBuilder.h"
#include "kit/car/CarFactory.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace citydrive::content {

using engine::Color;
using engine::Mesh;
using engine::MeshBuilder;
using engine::Vec2;
using engine::Vec3;
using MeshPtr = std::shared_ptr<const Mesh>;

namespace {

// The colours of the parts that keep their own.
const Color kGlass(0.10f, 0.14f, 0.19f, 1.0f);
const Color kTyre(0.07f, 0.07f, 0.07f, 1.0f);
const Color kRim(0.72f, 0.73f, 0.76f, 1.0f);
const Color kTrim(0.10f, 0.10f, 0.11f, 1.0f);
const Color kHeadlight(1.0f, 0.97f, 0.85f, 1.0f);
const Color kChrome(0.80f, 0.80f, 0.84f, 1.0f);
const Color kPlate(0.92f, 0.92f, 0.88f, 1.0f);
const Color kEngine(0.28f, 0.28f, 0.30f, 1.0f);
const Color kSeat(0.12f, 0.10f, 0.09f, 1.0f);

// The car kit's measures the models follow: the body's underside over the ground.
constexpr float kGroundClearance = 0.32f;

// Built once per key for the run; the models are immutable and shared by every copy.
MeshPtr Cached(const std::string& key, const std::function<MeshPtr()>& build) {
    // Nothing is ever removed, so a mesh lives until the program ends. There is no lock, so calls
    // have to come from one thread at a time. A hit returns the stored mesh without running
    // `build`, so a key has to tell apart the shapes its lambda can make.
    static std::map<std::string, MeshPtr> models;
    auto it = models.find(key);
    if (it == models.end())
        it = models.emplace(key, build()).first;
    return it->second;
}

// Serves both as a sideways offset and, with 1, as the axis of wheels and hubs.
Vec3 X(float x) {
    return Vec3(x, 0.0f, 0.0f);
}

// A turn by `angle` radians about `axis`, right-handed: about X it takes +Y towards +Z.
engine::Quat Turn(float angle, Vec3 axis) {
    return glm::angleAxis(angle, axis);
}

float Radians(float degrees) {
    return degrees * engine::math::kDeg2Rad;
}

// How a style shapes the cabin: where it starts and ends along the car (fractions of the
// length from the middle), its height (of the body's), how far the glass leans in at the
// windscreen and at the back, and how the nose drops.
struct CabinShape {
    // The rakes are lean per unit of cabin height, not angles: 0.55 on a cabin 0.4 high moves the
    // roof's front edge back by 0.22. The nose is a share of the body's height.
    float rear, front, height, screenRake, backRake, nose;
};

CabinShape ShapeOf(CarStyle style) {
    switch (style) {
        case CarStyle::Racer:
            return {-0.32f, 0.12f, 0.58f, 0.75f, 0.55f, 0.32f};
        case CarStyle::Coupe:
            return {-0.30f, 0.14f, 0.64f, 0.65f, 0.50f, 0.25f};
        case CarStyle::Hatch:
            return {-0.46f, 0.16f, 0.78f, 0.55f, 0.10f, 0.22f};
        case CarStyle::Jeep:
            return {-0.44f, 0.14f, 0.88f, 0.30f, 0.05f, 0.10f};
        case CarStyle::Van:
            return {-0.48f, 0.30f, 0.62f, 0.45f, 0.02f, 0.15f};
        case CarStyle::Taxi:
        case CarStyle::Sedan:
        case CarStyle::Tank:
            break;
    }
    // The sedan's shape, shared by the taxi. A tank gets it as well, but its body is finished
    // before a cabin would be added.
    return {-0.30f, 0.17f, 0.72f, 0.55f, 0.40f, 0.22f};
}

// Takes half the width but the full length, with `base` at the top of the body. The profiles are
// (z, y) points seen from the side, extruded across X with one half width at the bottom and
// another at the top.
void Cabin(MeshBuilder& m, const CabinShape& c, float halfWidth, float base, float length,
           float bodyHeight) {
    const float rear = c.rear * length, front = c.front * length;
    const float height = c.height * bodyHeight;
    const float roof = base + height;
    // For a sedan body 4 long and 0.6 high the cabin runs from -1.2 to 0.68 and is 0.432 high, so
    // its roof runs from about -1.03 to 0.44.
    const float roofRear = rear + c.backRake * height, roofFront = front - c.screenRake * height;
    const float sideBottom = halfWidth * 0.9f, sideTop = halfWidth * 0.74f;
    m.Fixed(kGlass);
    m.Extrude({{rear, base}, {roofRear, roof}, {roofFront, roof}, {front, base}}, sideBottom,
              sideTop);
    // The builder is left in this state on return, and the mirrors and the racer's wing that
    // BuildCarBody adds next rely on it for their paint.
    m.Painted();
    // The roof and the pillars in the paint, so the glass reads as windows.
    m.Extrude({{roofRear - 0.03f, roof - 0.02f},
               {roofRear, roof + 0.05f},
               {roofFront, roof + 0.05f},
               {roofFront + 0.03f, roof - 0.02f}},
              sideTop + 0.03f, sideTop);
    for (float side : {-1.0f, 1.0f}) {
        // The pillars sit a few millimetres outside the glass; on the same plane the two surfaces
        // would flicker.
        const float xb = side * (sideBottom + 0.005f), xt = side * (sideTop + 0.01f);
        m.Rod(Vec3(xb, base, front), Vec3(xt, roof, roofFront), 0.045f, 4);
        m.Rod(Vec3(xb, base, rear), Vec3(xt, roof, roofRear), 0.06f, 4);
        const float middle = (rear + front) * 0.5f - 0.05f;
        // Halfway up, the glass has come in by half of its taper. With a half width of 1 the sides
        // go from 0.9 to 0.74, so the lean is 0.08 and the middle pillar stands at 0.825.
        const float lean = (sideBottom - sideTop) * 0.5f;
        m.Box(Vec3(side * (sideBottom - lean + 0.005f), base + height * 0.5f, middle),
              Vec3(0.05f, height, 0.1f));
    }
}

// Works from the road up, with the origin at ground level under the middle of the car: lower boxes
// around the wheels, then the shell over the arches, then the cabin and the fittings.
MeshPtr BuildCarBody(CarStyle style, const kit::CarBlueprint& bp) {
    MeshBuilder m("CarBody");
    // `w` and `l` are half measures, `h` is the full height.
    const float w = bp.bodySize.x * 0.5f, h = bp.bodySize.y, l = bp.bodySize.z * 0.5f;
    const float y0 = kGroundClearance, y1 = kGroundClearance + h;
    // The radius sets `arch`, the height where the full-width shell begins: 0.06 over the tyre,
    // but at least 0.12 under the body's top so the shell keeps some thickness. A radius of 0.35
    // and a body 0.6 high give min(0.76, 0.80) = 0.76.
    const float r = bp.wheelRadius;
    // The wheels stand in arches: the body is full width only above them and fore and aft
    // of them; between them, under the doors, it is narrow, so the tyres show.
    const float arch = std::min(2.0f * r + 0.06f, y1 - 0.12f);
    // Half the width that fits between the tyres, less a gap of 0.04: a track of 1.5 with tyres
    // 0.2 wide gives 0.75 - 0.1 - 0.04 = 0.61.
    const float inner = bp.track * 0.5f - bp.wheelWidth * 0.5f - 0.04f;
    const float axle = bp.wheelbase * 0.5f, clear = r + 0.1f;
    const CabinShape cabin = ShapeOf(style);
    m.Painted();
    m.Box(Vec3(0.0f, (y0 + arch) * 0.5f, 0.0f), Vec3(inner * 2.0f, arch - y0, l * 2.0f - 0.1f));
    // Only when the body reaches past the wheels, as the length would otherwise be negative. Half
    // a length of 2.1, an axle at 1.25 and a clearance of 0.45 leave pieces 0.4 long, centred at
    // -1.9 and 1.9.
    if (l > axle + clear) {
        const float len = l - axle - clear;
        for (float end : {-1.0f, 1.0f})
            m.Box(Vec3(0.0f, (y0 + 0.06f + arch) * 0.5f, end * (axle + clear + len * 0.5f)),
                  Vec3(w * 2.0f, arch - y0 - 0.06f, len));
    }
    // Fills the space between the arches to full width, unless the wheels stand so close that 0.05
    // or less is left on each side of the middle.
    if (axle - clear > 0.05f)
        m.Box(Vec3(0.0f, (y0 + 0.04f + arch) * 0.5f, 0.0f),
              Vec3(w * 2.0f, arch - y0 - 0.04f, (axle - clear) * 2.0f));
    // The upper body over the arches: the boot, the bonnet and the nose.
    const float nose = cabin.nose * h;
    // The tank shares the lower boxes but has its own hull. It returns from this branch, so the
    // cabin, mirrors, bumpers and plates below are for the other styles only.
    if (style == CarStyle::Tank) {
        m.Extrude({{-l, arch},
                   {-l, y1 - 0.05f},
                   {-l + 0.15f, y1},
                   {l - 0.9f, y1},
                   {l, arch + 0.1f},
                   {l - 0.05f, arch}},
                  w, w - 0.05f);
        // The superstructure the turret sits on: sloped on every side.
        const float top = y1 + h * 0.75f;
        const float rear = -bp.bodySize.z * 0.3f, front = bp.bodySize.z * 0.2f;
        m.Extrude({{rear, y1}, {rear + 0.15f, top}, {front - 0.4f, top}, {front, y1}}, w * 0.86f,
                  w * 0.7f);
        m.Fixed(kHeadlight);
        for (float side : {-1.0f, 1.0f})
            m.Cylinder(Vec3(side * w * 0.7f, y1 - 0.05f, l - 0.55f), Vec3(0, 0, 1), 0.08f, 0.1f, 8);
        m.Fixed(kTrim);
        m.Box(Vec3(0.0f, arch - 0.02f, -l - 0.03f), Vec3(w * 1.9f, 0.14f, 0.08f));
        return m.Build();
    }
    // The profile goes from the rear lower edge over the boot and bonnet, down the nose and back.
    // The max keeps the nose's lower point above the arch line: with a top of 0.92, an arch of
    // 0.76 and a drop of 0.132 it would fall to 0.638, so 0.81 is used.
    m.Extrude({{-l, arch},
               {-l, y1 - 0.05f},
               {-l + 0.2f, y1},
               {l - 0.6f, y1 - 0.05f},
               {l - 0.05f, y1 - nose},
               {l, std::max(arch + 0.05f, y1 - nose - 0.15f)},
               {l, arch}},
              w, w - 0.05f);
    Cabin(m, cabin, w, y1, bp.bodySize.z, h);
    // Mirrors.
    const float mirrorZ = cabin.front * bp.bodySize.z - 0.1f;
    // The offset is half of the mirror's width, so its inner face just meets the body's side.
    for (float side : {-1.0f, 1.0f})
        m.Box(Vec3(side * (w + 0.06f), y1 + 0.06f, mirrorZ), Vec3(0.12f, 0.09f, 0.1f));
    if (style == CarStyle::Racer) {
        // The rear wing on two struts.
        for (float side : {-1.0f, 1.0f})
            m.Box(Vec3(side * w * 0.6f, y1 + 0.1f, -l + 0.18f), Vec3(0.06f, 0.2f, 0.12f));
        // The wing's underside is 0.195 over the body and the struts end at 0.2, so they reach
        // into it and no gap shows.
        m.Box(Vec3(0.0f, y1 + 0.22f, -l + 0.15f), Vec3(w * 2.0f, 0.05f, 0.3f));
    }
    if (style == CarStyle::Jeep) {
        // This colour also holds for the roof bars below, so they must stay after it.
        m.Fixed(kTrim);
        m.Cylinder(Vec3(0.0f, (arch + y1) * 0.5f, -l - 0.12f), Vec3(0, 0, 1), r * 0.95f, 0.22f, 12);
        // Roof bars.
        const float roof = y1 + cabin.height * h + 0.08f;
        for (float side : {-1.0f, 1.0f})
            m.Box(Vec3(side * w * 0.65f, roof, (cabin.rear + cabin.front) * 0.5f * bp.bodySize.z),
                  Vec3(0.05f, 0.05f, (cabin.front - cabin.rear) * bp.bodySize.z * 0.6f));
    }
    // Lights, grille, bumpers and plates.
    const float lampY = std::max(arch + 0.02f, y1 - nose - 0.1f);
    // `lampY` follows the dropped nose but stays at least 0.02 over the arch line, so a steep nose
    // cannot pull the lamps down into the wheel zone.
    m.Fixed(kHeadlight);
    for (float side : {-1.0f, 1.0f})
        m.Box(Vec3(side * w * 0.68f, lampY, l + 0.01f), Vec3(w * 0.42f, 0.1f, 0.04f));
    m.Fixed(kTrim);
    m.Box(Vec3(0.0f, lampY - 0.02f, l + 0.012f), Vec3(w * 0.7f, 0.12f, 0.04f));
    for (float end : {-1.0f, 1.0f})
        m.Box(Vec3(0.0f, y0 + 0.14f, end * (l + 0.03f)), Vec3(w * 1.96f, 0.16f, 0.09f));
    m.Fixed(kPlate);
    for (float end : {-1.0f, 1.0f})
        m.Box(Vec3(0.0f, y0 + 0.32f, end * (l + 0.015f)), Vec3(0.42f, 0.11f, 0.03f));
    if (style == CarStyle::Taxi) {
        m.Fixed(Color(0.1f, 0.1f, 0.1f, 1.0f));
        // The strip is 0.01 thick and centred just outside the side, so 0.007 of it stands out
        // from the paint.
        for (float side : {-1.0f, 1.0f})
            m.Box(Vec3(side * (w + 0.002f), (arch + y1) * 0.5f, 0.0f),
                  Vec3(0.01f, 0.08f, l * 1.6f));
    }
    return m.Build();
}

}  // namespace

// Looks for parts of the name, case included, and the first match wins, so the order of the tests
// matters: "MiniVan" is a van because "Van" is tested before "Mini", while "Minivan" is a hatch. A
// name that matches nothing, an empty one too, gives a sedan.
CarStyle CarStyleFor(std::string_view name) {
    auto has = [name](std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (has("Tank"))
        return CarStyle::Tank;
    if (has("Taxi"))
        return CarStyle::Taxi;
    if (has("Van"))
        return CarStyle::Van;
    if (has("Jeep"))
        return CarStyle::Jeep;
    if (has("Hatch") || has("Mini"))
        return CarStyle::Hatch;
    if (has("Coupe"))
        return CarStyle::Coupe;
    if (has("Racer") || has("Bugati"))
        return CarStyle::Racer;
    return CarStyle::Sedan;
}

MeshPtr CarBodyModel(CarStyle style, const kit::CarBlueprint& bp) {
    // The key holds the style and each measure that BuildCarBody reads. The paint is not part of
    // it, so cars of different colours share one mesh.
    const std::string key =
        fmt::format("car {} {} {} {} {} {} {} {}", int(style), bp.bodySize.x, bp.bodySize.y,
                    bp.bodySize.z, bp.wheelbase, bp.track, bp.wheelRadius, bp.wheelWidth);
    // Capturing by reference works because Cached runs the lambda before it returns and does not
    // keep it.
    return Cached(key, [&] { return BuildCarBody(style, bp); });
}

// Centred on the hub with the axle along X. The parts get wider towards the middle so each shows
// past the one behind it: for a tyre 0.2 wide the rim is 0.16, the spokes 0.172 and the hub 0.18.
MeshPtr CarWheelModel(float radius, float width) {
    return Cached(fmt::format("wheel {} {}", radius, width), [=] {
        MeshBuilder m("CarWheel");
        m.Fixed(kTyre);
        m.Ring(Vec3(0.0f), X(1.0f), radius, radius * 0.62f, width, 14);
        m.Fixed(kRim);
        // Slightly larger than the tyre's inner radius of 0.62, so the two overlap and leave no
        // slit.
        m.Cylinder(Vec3(0.0f), X(1.0f), radius * 0.63f, width * 0.8f, 10);
        // Five spokes standing proud on both faces: they show the wheel turning.
        m.Fixed(Color(0.35f, 0.36f, 0.38f, 1.0f));
        for (int i = 0; i < 5; ++i) {
            const float a = 2.0f * engine::math::kPi * float(i) / 5.0f;
            // Points the same way as the box's Y side after Turn by the same angle, so each spoke
            // lies along its own radius, from 0.08 to 0.58 of the wheel's.
            const Vec3 dir(0.0f, std::cos(a), std::sin(a));
            m.Box(dir * (radius * 0.33f), Vec3(width * 0.86f, radius * 0.5f, 0.06f),
                  Turn(a, X(1.0f)));
        }
        m.Fixed(kTrim);
        m.Cylinder(Vec3(0.0f), X(1.0f), radius * 0.15f, width * 0.9f, 8);
        return MeshPtr(m.Build());
    });
}

// Call it once the blueprint's measures are final: both meshes are made from the values of this
// moment, and a later change to a measure does not reshape them.
void DressCar(kit::CarBlueprint& bp, CarStyle style) {
    bp.bodyModel = CarBodyModel(style, bp);
    bp.wheelModel = CarWheelModel(bp.wheelRadius, bp.wheelWidth);
}

MeshPtr TankTurretModel(Vec3 size) {
    return Cached(fmt::format("turret {} {} {}", size.x, size.y, size.z), [=] {
        MeshBuilder m("TankTurret");
        const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
        m.Painted();
        m.Extrude(
            {{-hz, -hy}, {-hz + 0.1f, hy}, {hz - 0.5f, hy}, {hz, -hy * 0.2f}, {hz - 0.1f, -hy}}, hx,
            hx * 0.78f);
        // The gun's mantlet, the commander's cupola and a hatch.
        m.Box(Vec3(0.0f, 0.05f, hz - 0.02f), Vec3(0.5f, 0.4f, 0.3f));
        // Raised by half its height, so the cupola stands on the roof; the hatch is sunk 0.005
        // into it instead.
        m.Cylinder(Vec3(-hx * 0.4f, hy + 0.12f, -hz * 0.3f), Vec3(0, 1, 0), 0.28f, 0.24f, 10);
        m.Fixed(kTrim);
        m.Cylinder(Vec3(hx * 0.35f, hy + 0.02f, -hz * 0.2f), Vec3(0, 1, 0), 0.22f, 0.05f, 10);
        m.Rod(Vec3(-hx * 0.4f, hy + 0.3f, -hz * 0.3f), Vec3(-hx * 0.4f, hy + 0.35f, 0.2f), 0.03f);
        return MeshPtr(m.Build());
    });
}

// The origin is at the rear end of the barrel and the muzzle at +Z, so turning the model swings
// the muzzle about the turret's end.
MeshPtr TankBarrelModel(float length) {
    return Cached(fmt::format("barrel {}", length), [=] {
        MeshBuilder m("TankBarrel");
        m.Painted(Color(0.8f, 0.82f, 0.8f, 1.0f));
        m.Cylinder(Vec3(0.0f, 0.0f, length * 0.5f), Vec3(0, 0, 1), 0.1f, length, 10);
        m.Cylinder(Vec3(0.0f, 0.0f, length * 0.45f), Vec3(0, 0, 1), 0.14f, 0.35f, 10);
        m.Fixed(kTrim);
        // Ends flush with the tube: on a barrel of 3 it covers 2.7 to 3.0.
        m.Cylinder(Vec3(0.0f, 0.0f, length - 0.15f), Vec3(0, 0, 1), 0.15f, 0.3f, 10);
        return MeshPtr(m.Build());
    });
}

MeshPtr TankTrackModel(float width, float height, float length) {
    return Cached(fmt::format("track {} {} {}", width, height, length), [=] {
        MeshBuilder m("TankTrack");
        m.Painted();
        const float hz = length * 0.5f, hy = height * 0.5f;
        // The bevel is a share of the height, and the front corner rises 1.3 times as far as the
        // rear one. For a height of 0.8 it is 0.28, which puts the rear corner at -0.12 and the
        // front one at -0.036.
        const float bevel = height * 0.35f;
        // Rounded ends, the front raised a little off the road.
        m.Extrude({{-hz, -hy + bevel},
                   {-hz + bevel, -hy},
                   {hz - bevel * 1.4f, -hy},
                   {hz, -hy + bevel * 1.3f},
                   {hz - bevel * 0.4f, hy},
                   {-hz + bevel * 0.4f, hy}},
                  width * 0.5f, width * 0.5f);
        return MeshPtr(m.Build());
    });
}

MeshPtr TankRoadWheelModel(float radius) {
    return Cached(fmt::format("roadwheel {}", radius), [=] {
        MeshBuilder m("TankRoadWheel");
        m.Painted();
        m.Cylinder(Vec3(0.0f), X(1.0f), radius, 0.08f, 10);
        m.Fixed(kTrim);
        // Wider than the disc, so the hub shows on both faces; the bolts stand out by 0.01 on each
        // side.
        m.Cylinder(Vec3(0.0f), X(1.0f), radius * 0.35f, 0.12f, 8);
        // A bolt ring off the centre, so the turning shows.
        for (int i = 0; i < 4; ++i) {
            const float a = engine::math::kPi * 0.5f * float(i);
            m.Cylinder(Vec3(0.0f, std::cos(a), std::sin(a)) * (radius * 0.6f), X(1.0f), 0.04f, 0.1f,
                       5);
        }
        return MeshPtr(m.Build());
    });
}

MeshPtr MotorbikeFrameModel(const TwoWheelerShape& s) {
    return Cached(
        fmt::format("motorbike {} {} {} {} {} {}", s.wheelRadius, s.wheelbase, s.frameSize.x,
                    s.frameSize.y, s.frameSize.z, s.lift),
        [=] {
            MeshBuilder m("MotorbikeFrame");
            const float r = s.wheelRadius, half = s.wheelbase * 0.5f;
            // The model's origin is `lift` above the road, so heights over the road lose `lift`
            // here: a radius of 0.3 and a lift of 0.4 put the axles at -0.1. The bicycle and the
            // handlebar make the same change.
            const float axleY = r - s.lift;
            const float top = r + s.frameSize.y - s.lift;
            const Vec3 pivot(0.0f, axleY + 0.08f, -0.22f);
            const Vec3 head(0.0f, top + 0.12f, half * 0.62f);
            // Engine and gearbox, low between the wheels.
            m.Fixed(kEngine);
            m.Box(Vec3(0.0f, axleY + 0.1f, 0.05f), Vec3(0.3f, 0.34f, 0.46f));
            m.Cylinder(Vec3(0.0f, axleY + 0.32f, 0.15f), X(1.0f), 0.12f, 0.34f, 8);
            // Frame rails and the swing arm to the rear axle.
            m.Painted();
            // The rails start 0.04 off the middle at the steering head and spread to 0.08 lower
            // down.
            for (float x : {-0.08f, 0.08f}) {
                m.Rod(head + X(x * 0.5f), pivot + X(x), 0.035f);
                m.Rod(head + X(x * 0.5f), Vec3(x, axleY + 0.05f, 0.3f), 0.03f);
            }
            m.Fixed(kTrim);
            // The arms run 0.1 off the middle and are 0.03 thick in radius, which leaves 0.07 a
            // side for the rear wheel; its tyre takes 0.065. Widening the tyre in
            // TwoWheelerWheelModel means moving these too.
            for (float x : {-0.1f, 0.1f})
                m.Rod(pivot + X(x), Vec3(x, axleY, -half), 0.03f);
            // Fuel tank over the engine, seat behind it, tail over the rear wheel.
            m.Painted();
            m.Extrude({{-0.12f, top - 0.05f},
                       {-0.05f, top + 0.1f},
                       {half * 0.55f, top + 0.12f},
                       {half * 0.6f, top - 0.05f}},
                      0.17f, 0.12f);
            // The rear points follow the wheelbase while the front ones are fixed at -0.55 and
            // -0.5, so the profile keeps its order only for a wheelbase over 1.1.
            m.Extrude({{-half - 0.05f, top + 0.02f},
                       {-half, top + 0.1f},
                       {-0.55f, top + 0.08f},
                       {-0.5f, top - 0.04f}},
                      0.1f, 0.08f);
            m.Fixed(kSeat);
            // Reaches over the tail's front and just into the tank's rear, so no gap opens between
            // the three.
            m.Extrude(
                {{-0.62f, top}, {-0.6f, top + 0.09f}, {-0.1f, top + 0.07f}, {-0.08f, top - 0.02f}},
                0.14f, 0.12f);
            // Exhaust along the right side.
            m.Fixed(kChrome);
            // Starts at 0.16, outside the engine block's side at 0.15, so the pipe is not buried
            // in it.
            m.Rod(Vec3(0.16f, axleY + 0.05f, 0.1f), Vec3(0.18f, axleY + 0.12f, -half * 0.9f),
                  0.045f, 6);
            // Number plate light box under the tail.
            m.Fixed(kPlate);
            m.Box(Vec3(0.0f, top - 0.06f, -half - 0.05f), Vec3(0.18f, 0.1f, 0.02f));
            return MeshPtr(m.Build());
        });
}

MeshPtr BicycleFrameModel(const TwoWheelerShape& s) {
    return Cached(
        fmt::format("bicycle {} {} {} {}", s.wheelRadius, s.wheelbase, s.frameSize.y, s.lift), [=] {
            MeshBuilder m("BicycleFrame");
            const float r = s.wheelRadius, half = s.wheelbase * 0.5f;
            const float axleY = r - s.lift;
            const Vec3 crank(0.0f, axleY, 0.05f);
            const Vec3 seat = s.seatAt + Vec3(0.0f, -0.04f, 0.0f);
            // The head tube hangs from 0.12 to 0.3 under the steering point, clear of the bar that
            // HandlebarModel puts there.
            const Vec3 headTop = s.steerAt + Vec3(0.0f, -0.12f, -0.03f);
            const Vec3 headBottom = s.steerAt + Vec3(0.0f, -0.3f, 0.02f);
            const Vec3 rear(0.0f, axleY, -half);
            m.Painted();
            // The tubes share their end points, so the frame closes at every joint when the seat
            // or the steering point moves.
            m.Rod(seat, headTop, 0.022f);
            m.Rod(crank, headBottom, 0.026f);
            m.Rod(crank, seat, 0.022f);
            m.Rod(headTop, headBottom, 0.028f);
            // Each pair opens towards the axle, to 0.06 on each side, so the rear wheel turns
            // between them.
            for (float x : {-0.06f, 0.06f}) {
                m.Rod(crank + X(x * 0.5f), rear + X(x), 0.015f);
                m.Rod(seat + X(x * 0.3f), rear + X(x), 0.014f);
            }
            // Saddle on its post.
            m.Fixed(kChrome);
            m.Rod(seat, seat + Vec3(0.0f, 0.09f, -0.02f), 0.014f);
            m.Fixed(kSeat);
            m.Extrude({{-0.14f, 0.0f}, {-0.12f, 0.05f}, {0.1f, 0.04f}, {0.12f, 0.01f}}, 0.08f,
                      0.06f);
            m.Box(seat + Vec3(0.0f, 0.12f, -0.03f), Vec3(0.16f, 0.05f, 0.26f));
            m.Fixed(kEngine);
            m.Cylinder(crank, X(1.0f), 0.09f, 0.03f, 10);  // the chainring
            return MeshPtr(m.Build());
        });
}

// The origin is the steering point itself, so the model can be turned there together with its
// fork, and a motorbike's headlight and mudguard follow the steering.
MeshPtr HandlebarModel(const TwoWheelerShape& s, bool motorbike) {
    return Cached(
        fmt::format("bar {} {} {} {} {}", s.wheelRadius, s.wheelbase, s.steerAt.y, s.steerAt.z,
                    motorbike),
        [=] {
            MeshBuilder m("Handlebar");
            // The front axle seen from the handlebar's frame.
            const Vec3 axle = Vec3(0.0f, s.wheelRadius - s.lift, s.wheelbase * 0.5f) - s.steerAt;
            const float bar = motorbike ? 0.36f : 0.28f;
            m.Fixed(kChrome);
            m.Rod(Vec3(-bar, 0.02f, -0.05f), Vec3(bar, 0.02f, -0.05f), motorbike ? 0.025f : 0.018f);
            m.Fixed(kSeat);
            // The grips cover the last 0.12 of each end and are thicker than the bar, so they
            // enclose it.
            for (float side : {-1.0f, 1.0f})
                m.Rod(Vec3(side * bar, 0.02f, -0.05f), Vec3(side * (bar - 0.12f), 0.02f, -0.05f),
                      0.032f);
            // The fork down to the front axle.
            m.Fixed(motorbike ? kChrome : kEngine);
            // Half the gap between the fork's legs. It has to suit the tyre widths in
            // TwoWheelerWheelModel, 0.13 for a motorbike and 0.045 for a bicycle.
            const float spread = motorbike ? 0.1f : 0.05f;
            for (float side : {-1.0f, 1.0f})
                m.Rod(Vec3(side * spread, 0.0f, 0.0f), axle + X(side * spread),
                      motorbike ? 0.035f : 0.015f);
            if (motorbike) {
                m.Fixed(kHeadlight);
                m.Cylinder(Vec3(0.0f, -0.15f, 0.1f), Vec3(0, 0, 1), 0.1f, 0.1f, 10);
                m.Painted();
                // Front mudguard over the wheel.
                m.Box(axle + Vec3(0.0f, s.wheelRadius + 0.05f, 0.0f),
                      Vec3(0.14f, 0.04f, s.wheelRadius * 1.1f));
            }
            return MeshPtr(m.Build());
        });
}

// One wheel for front and rear, centred on the hub with the axle along X.
MeshPtr TwoWheelerWheelModel(float radius, bool motorbike) {
    return Cached(fmt::format("bikewheel {} {}", radius, motorbike), [=] {
        MeshBuilder m("TwoWheelerWheel");
        m.Fixed(kTyre);
        const float width = motorbike ? 0.13f : 0.045f;
        m.Ring(Vec3(0.0f), X(1.0f), radius, radius * (motorbike ? 0.68f : 0.88f), width, 18);
        m.Fixed(motorbike ? kEngine : kChrome);
        if (motorbike) {
            // Reaches a little into the tyre, whose inner radius is 0.68, and the spokes end
            // inside this ring at 0.62.
            m.Ring(Vec3(0.0f), X(1.0f), radius * 0.69f, radius * 0.6f, width * 0.7f, 18);
            for (int i = 0; i < 3; ++i) {
                const float a = 2.0f * engine::math::kPi * float(i) / 3.0f;
                m.Rod(Vec3(0.0f), Vec3(0.0f, std::cos(a), std::sin(a)) * (radius * 0.62f), 0.03f,
                      4);
            }
        } else {
            for (int i = 0; i < 8; ++i) {
                // A bicycle has no separate rim: its spokes run right to the tyre's inner edge at
                // 0.88.
                const float a = 2.0f * engine::math::kPi * float(i) / 8.0f;
                m.Rod(Vec3(0.0f), Vec3(0.0f, std::cos(a), std::sin(a)) * (radius * 0.88f), 0.006f,
                      3);
            }
        }
        m.Cylinder(Vec3(0.0f), X(1.0f), radius * 0.12f, width * 1.2f, 8);
        return MeshPtr(m.Build());
    });
}

// Takes no measures, so a constant key is enough. The origin is at ground level between the skids,
// whose undersides are at 0.02.
MeshPtr HelicopterBodyModel() {
    return Cached("helicopter", [] {
        MeshBuilder m("HelicopterBody");
        m.Painted();
        // Fuselage, a rounded pod on the skids.
        m.Extrude({{-1.8f, 0.55f},
                   {-1.6f, 2.1f},
                   {0.3f, 2.35f},
                   {1.5f, 2.1f},
                   {2.35f, 1.3f},
                   {2.25f, 0.75f},
                   {1.3f, 0.45f}},
                  1.0f, 0.72f);
        // Canopy: the glass bulging out of the nose, and the cabin's side windows.
        m.Fixed(kGlass);
        // Reaches 2.42 forward where the hull ends at 2.35, so the glass shows at the nose
        // although it is narrower than the hull.
        m.Extrude({{0.55f, 1.15f}, {0.75f, 2.25f}, {1.55f, 2.12f}, {2.42f, 1.3f}, {2.3f, 1.0f}},
                  0.92f, 0.66f);
        // The sign of the tilt goes with the side, so both windows lean in at the top like the
        // hull.
        for (float side : {-1.0f, 1.0f})
            m.Box(Vec3(side * 0.9f, 1.6f, -0.35f), Vec3(0.06f, 0.62f, 1.1f),
                  Turn(side * Radians(8.0f), Vec3(0, 0, 1)));
        // Tail boom, fin, tailplane.
        m.Painted();
        // Runs from about -5.7 to -1.5, so its front end is inside the fuselage, whose back is
        // near -1.6 at this height.
        m.Cylinder(Vec3(0.0f, 1.85f, -3.6f), Vec3(0.0f, 0.04f, 1.0f), 0.24f, 4.2f, 8);
        m.Extrude({{-5.9f, 1.75f}, {-5.75f, 2.95f}, {-5.35f, 2.9f}, {-5.15f, 1.9f}}, 0.06f, 0.04f);
        m.Box(Vec3(0.0f, 1.85f, -4.9f), Vec3(1.5f, 0.06f, 0.45f));
        m.Fixed(Color(0.8f, 0.12f, 0.1f, 1.0f));
        m.Box(Vec3(0.0f, 1.85f, -1.9f), Vec3(0.5f, 0.1f, 0.6f));  // a stripe where the boom starts
        // Engine cowling and mast base on the roof.
        m.Painted(Color(0.85f, 0.85f, 0.85f, 1.0f));
        m.Extrude({{-1.3f, 2.2f}, {-1.1f, 2.55f}, {0.6f, 2.55f}, {0.9f, 2.25f}}, 0.55f, 0.42f);
        // Skids on their struts.
        m.Fixed(kTrim);
        for (float x : {-1.0f, 1.0f}) {
            m.Rod(Vec3(x, 0.08f, -1.5f), Vec3(x, 0.08f, 2.0f), 0.06f, 6);
            m.Rod(Vec3(x, 0.08f, 2.0f), Vec3(x, 0.3f, 2.35f), 0.06f, 6);
            // The struts lean in to 0.7 of the skids' spacing and end inside the hull.
            for (float z : {-0.9f, 1.3f})
                m.Rod(Vec3(x, 0.08f, z), Vec3(x * 0.7f, 0.6f, z), 0.045f, 5);
        }
        return MeshPtr(m.Build());
    });
}

// Uses the same origin and axes as HelicopterBodyModel, and its frame runs just inside that
// canopy's profile, so a change to the glass there has to be followed here.
MeshPtr HelicopterCockpitModel() {
    return Cached("helicoptercockpit", [] {
        MeshBuilder m("HelicopterCockpit");
        // The instrument panel under the canopy, its face turned up to the pilots.
        m.Fixed(Color(0.14f, 0.14f, 0.15f, 1.0f));
        // A negative turn about X takes the top face back towards -Z, where the seats are.
        m.Box(Vec3(0.0f, 1.2f, 1.7f), Vec3(1.6f, 0.26f, 0.55f), Turn(Radians(-18.0f), X(1.0f)));
        m.Box(Vec3(0.0f, 0.85f, 1.55f), Vec3(0.3f, 0.5f, 0.4f));  // the console under it
        // Gauges: light dials on the panel's face, one row per pilot.
        for (float side : {-0.38f, 0.38f})
            for (float dx : {-0.1f, 0.0f, 0.1f}) {
                m.Fixed(Color(0.85f, 0.88f, 0.8f, 1.0f));
                // The dial's axis is the panel's own normal: up turned by -18 degrees is (0, 0.95,
                // -0.31). A new panel angle needs a new axis here.
                m.Cylinder(Vec3(side + dx, 1.3f, 1.58f), Vec3(0.0f, 0.95f, -0.31f), 0.035f, 0.02f,
                           8);
            }
        m.Fixed(Color(0.2f, 0.7f, 0.3f, 1.0f));
        m.Box(Vec3(0.0f, 1.29f, 1.6f), Vec3(0.16f, 0.03f, 0.1f),
              Turn(Radians(-18.0f), X(1.0f)));  // the navigation screen
        // The canopy's frame: a bow round the glass on each side and one down the middle,
        // the door pillars and the beam across the roof.
        m.Fixed(kTrim);
        for (float x : {-0.9f, 0.0f, 0.9f}) {
            // Draws the outer bows in to 0.9 * 0.93 = 0.837; the factors below take them to about
            // 0.71 at the roof, as the canopy narrows upwards.
            const float in = x == 0.0f ? 1.0f : 0.93f;
            m.Rod(Vec3(x * in, 1.05f, 2.3f), Vec3(x * in * 0.97f, 1.3f, 2.4f), 0.035f, 5);
            m.Rod(Vec3(x * in * 0.97f, 1.3f, 2.4f), Vec3(x * in * 0.9f, 2.1f, 1.55f), 0.035f, 5);
            m.Rod(Vec3(x * in * 0.9f, 2.1f, 1.55f), Vec3(x * in * 0.85f, 2.22f, 0.75f), 0.035f, 5);
        }
        for (float x : {-0.92f, 0.92f})
            m.Rod(Vec3(x, 0.6f, 0.55f), Vec3(x * 0.92f, 2.22f, 0.6f), 0.045f, 5);
        m.Box(Vec3(0.0f, 2.24f, 0.65f), Vec3(1.8f, 0.08f, 0.14f));
        m.Box(Vec3(0.0f, 2.26f, 0.15f), Vec3(1.8f, 0.05f, 0.9f));  // the cabin's ceiling
        // The stick between the pilot's knees, and the two seats.
        m.Rod(Vec3(0.35f, 0.6f, 1.2f), Vec3(0.35f, 1.05f, 1.08f), 0.025f, 5);
        m.Fixed(Color(0.3f, 0.22f, 0.16f, 1.0f));
        for (float x : {-0.35f, 0.35f}) {
            m.Box(Vec3(x, 0.85f, 0.55f), Vec3(0.5f, 0.12f, 0.5f));
            m.Box(Vec3(x, 1.25f, 0.27f), Vec3(0.5f, 0.7f, 0.1f), Turn(Radians(-10.0f), X(1.0f)));
        }
        return MeshPtr(m.Build());
    });
}

// The origin is on the mast and the blades lie around Y, so the model spins by a turn about Y.
MeshPtr MainRotorModel() {
    return Cached("mainrotor", [] {
        MeshBuilder m("MainRotor");
        m.Fixed(kEngine);
        m.Cylinder(Vec3(0.0f, 0.0f, 0.0f), Vec3(0, 1, 0), 0.09f, 0.4f, 8);
        m.Cylinder(Vec3(0.0f, 0.2f, 0.0f), Vec3(0, 1, 0), 0.22f, 0.12f, 8);
        m.Fixed(Color(0.16f, 0.16f, 0.17f, 1.0f));
        for (int i = 0; i < 4; ++i) {
            // Used on the left of the pitch below, so each blade is first pitched about its own
            // length and then swung into place; the other order would tilt the blades differently.
            const engine::Quat turn = Turn(Radians(90.0f * float(i)), Vec3(0, 1, 0));
            // Each blade a little pitched.
            m.Box(turn * Vec3(0.0f, 0.22f, 2.4f), Vec3(0.32f, 0.04f, 4.3f),
                  turn * Turn(Radians(4.0f), Vec3(0, 0, 1)));
            m.Fixed(Color(0.9f, 0.8f, 0.1f, 1.0f));
            // Covers 4.35 to 4.55, ending level with the blade.
            m.Box(turn * Vec3(0.0f, 0.225f, 4.45f), Vec3(0.33f, 0.045f, 0.2f), turn);
            // Back to the blade's colour, or the next blade would come out in the tip's yellow.
            m.Fixed(Color(0.16f, 0.16f, 0.17f, 1.0f));
        }
        return MeshPtr(m.Build());
    });
}

MeshPtr TailRotorModel() {
    return Cached("tailrotor", [] {
        MeshBuilder m("TailRotor");
        m.Fixed(kEngine);
        m.Cylinder(Vec3(0.0f), X(1.0f), 0.08f, 0.12f, 8);
        m.Fixed(Color(0.16f, 0.16f, 0.17f, 1.0f));
        // Each bar passes through the hub and makes two blades, so the crossed pair gives four,
        // spinning about X.
        m.Box(Vec3(0.03f, 0.0f, 0.0f), Vec3(0.03f, 1.5f, 0.14f));
        m.Box(Vec3(0.03f, 0.0f, 0.0f), Vec3(0.03f, 0.14f, 1.5f));
        return MeshPtr(m.Build());
    });
}

MeshPtr StreetLampModel() {
    return Cached("lamp", [] {
        MeshBuilder m("StreetLamp");
        m.Fixed(Color(0.2f, 0.22f, 0.24f, 1.0f));
        m.Cylinder(Vec3(0.0f, 0.3f, 0.0f), Vec3(0, 1, 0), 0.14f, 0.6f, 8);
        // Begins at 0.3, inside the wider foot that ends at 0.6, and ends at 5.7, above the start
        // of the arm.
        m.Cylinder(Vec3(0.0f, 3.0f, 0.0f), Vec3(0, 1, 0), 0.07f, 5.4f, 6);
        m.Rod(Vec3(0.0f, 5.6f, 0.0f), Vec3(0.0f, 5.9f, 1.2f), 0.05f, 5);
        m.Box(Vec3(0.0f, 5.85f, 1.35f), Vec3(0.32f, 0.14f, 0.6f));
        m.Fixed(kHeadlight);
        // The light panel sits 0.025 below the lamp head's underside, so it can be seen from the
        // street.
        m.Box(Vec3(0.0f, 5.77f, 1.35f), Vec3(0.26f, 0.03f, 0.5f));
        return MeshPtr(m.Build());
    });
}

MeshPtr BenchModel() {
    return Cached("bench", [] {
        MeshBuilder m("Bench");
        const Color wood(0.55f, 0.36f, 0.2f, 1.0f);
        m.Fixed(kTrim);
        for (float x : {-0.75f, 0.75f}) {
            m.Box(Vec3(x, 0.22f, 0.0f), Vec3(0.06f, 0.44f, 0.42f));
            m.Box(Vec3(x, 0.65f, -0.2f), Vec3(0.06f, 0.45f, 0.06f), Turn(Radians(-12.0f), X(1.0f)));
        }
        m.Fixed(wood);
        for (float z : {-0.14f, 0.0f, 0.14f})
            m.Box(Vec3(0.0f, 0.46f, z), Vec3(1.8f, 0.04f, 0.11f));
        // The upper slat is moved back by 0.2 per unit of height, close to the tangent of the 12
        // degree lean, so both slats lie along the posts: 0.8 gives z = -0.252.
        for (float y : {0.64f, 0.8f})
            m.Box(Vec3(0.0f, y, -0.22f - (y - 0.64f) * 0.2f), Vec3(1.8f, 0.1f, 0.04f),
                  Turn(Radians(-12.0f), X(1.0f)));
        return MeshPtr(m.Build());
    });
}

MeshPtr BinModel() {
    return Cached("bin", [] {
        MeshBuilder m("Bin");
        m.Fixed(Color(0.12f, 0.3f, 0.18f, 1.0f));
        m.Cone(Vec3(0.0f), 0.24f, 0.85f, 0.28f, 10);
        m.Fixed(kTrim);
        // Rests right on the rim: the bin ends at 0.85 and the lid covers 0.85 to 0.91.
        m.Cylinder(Vec3(0.0f, 0.88f, 0.0f), Vec3(0, 1, 0), 0.3f, 0.06f, 10);
        return MeshPtr(m.Build());
    });
}

MeshPtr HydrantModel() {
    return Cached("hydrant", [] {
        MeshBuilder m("Hydrant");
        const Color red(0.8f, 0.1f, 0.08f, 1.0f);
        m.Fixed(red);
        m.Cylinder(Vec3(0.0f, 0.05f, 0.0f), Vec3(0, 1, 0), 0.2f, 0.1f, 8);
        m.Cylinder(Vec3(0.0f, 0.38f, 0.0f), Vec3(0, 1, 0), 0.13f, 0.6f, 8);
        m.Cone(Vec3(0.0f, 0.68f, 0.0f), 0.15f, 0.12f, 0.06f, 8);
        m.Fixed(Color(0.85f, 0.8f, 0.75f, 1.0f));
        // One cylinder through the barrel makes both side outlets, each standing out by 0.07.
        m.Cylinder(Vec3(0.0f, 0.45f, 0.0f), X(1.0f), 0.06f, 0.4f, 6);
        m.Cylinder(Vec3(0.0f, 0.45f, 0.14f), Vec3(0, 0, 1), 0.07f, 0.1f, 6);
        return MeshPtr(m.Build());
    });
}

MeshPtr TreeTrunkModel() {
    return Cached("trunk", [] {
        MeshBuilder m("TreeTrunk");
        m.Fixed(Color(0.36f, 0.25f, 0.16f, 1.0f));
        // Goes from -1 to 1, so scaling an instance in Y stretches the trunk both ways from its
        // middle, not up from the ground.
        m.Cone(Vec3(0.0f, -1.0f, 0.0f), 0.5f, 2.0f, 0.3f, 7);
        return MeshPtr(m.Build());
    });
}

MeshPtr TreeCrownModel() {
    return Cached("crown", [] {
        MeshBuilder m("TreeCrown");
        // Three overlapping clumps of leaves, each a cut cone pair, in two greens.
        const Color dark(0.16f, 0.42f, 0.14f, 1.0f), light(0.25f, 0.55f, 0.2f, 1.0f);
        struct Clump {
            Vec3 at;
            float radius;
            Color color;
        };
        for (const Clump& c : {Clump{Vec3(0.0f, -0.1f, 0.0f), 0.5f, dark},
                               Clump{Vec3(0.15f, 0.12f, 0.1f), 0.36f, light},
                               Clump{Vec3(-0.16f, 0.08f, -0.12f), 0.34f, light}}) {
            m.Fixed(c.color);
            // The lower cone widens up to the full radius at the clump's centre, where the next
            // one starts to narrow, so the two meet without a step. The first clump reaches from
            // -0.325 to 0.175.
            m.Cone(c.at - Vec3(0.0f, c.radius * 0.45f, 0.0f), c.radius * 0.55f, c.radius * 0.45f,
                   c.radius, 7);
            m.Cone(c.at, c.radius, c.radius * 0.55f, c.radius * 0.45f, 7);
        }
        return MeshPtr(m.Build());
    });
}

MeshPtr CoinModel() {
    return Cached("coin", [] {
        MeshBuilder m("Coin");
        m.Painted();
        // As built the coin is 1 across and 2 high, so its flatness has to come from the Y scale
        // of the object that shows it.
        m.Cylinder(Vec3(0.0f), Vec3(0, 1, 0), 0.5f, 2.0f, 16);
        m.Painted(Color(0.85f, 0.65f, 0.1f, 1.0f));
        // Smaller across but 0.25 higher on each side, so a raised face shows inside the rim, from
        // above and below.
        m.Cylinder(Vec3(0.0f), Vec3(0, 1, 0), 0.36f, 2.5f, 16);
        return MeshPtr(m.Build());
    });
}

}  // namespace citydrive::content
