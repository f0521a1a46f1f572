/*
 * Builds the ambient pieces of the city and the vehicle effects out of primitives and particle
 * systems. Most looks make an empty group under the parent and hang primitives on it; where
 * something has to move, a second group holds the moving parts, so turning that one object turns
 * them together. Materials come from a list kept for the whole run and keyed by name, except where
 * the caller picks the colour. The sizes rely on a cylinder's y scale being half its height, while
 * cubes and cones take their full height.
 */
#include "content/SceneryLooks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Primitives.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

using MaterialPtr = std::shared_ptr<Material>;

// Makes a new material on each call. Use it directly when the colour varies from piece to piece,
// and through Shared when the name alone settles the look.
MaterialPtr Paint(std::string name, Color color, bool glow = false) {
    auto m = std::make_shared<Material>(std::move(name));
    m->color = color;
    if (glow) {
        m->emissionColor = color;
        m->EnableKeyword(Material::kEmissionKeyword);
    }
    // An alpha below 1 has no effect on an opaque material, so the colour itself decides: the
    // flame at 0.85 is blended, its core at 1.0 is not.
    if (color.a < 1.0f)
        m->blendMode = BlendMode::Transparent;
    return m;
}

// The looks share their materials: one per colour, made on first use (handed out by value:
// the list grows, so a reference into it would not last).
MaterialPtr Shared(const char* name, Color color, bool glow = false) {
    // Looked up by name alone: a second call with the same name and another colour gets the first
    // colour back, so a new colour needs a new name. Being static, the list keeps its materials
    // until the program ends.
    static std::vector<std::pair<std::string, MaterialPtr>> made;
    for (auto& [key, material] : made)
        if (key == name)
            return material;
    made.emplace_back(name, Paint(name, color, glow));
    return made.back().second;
}

// Places a primitive in its parent's space: `centre` is its middle, not its foot, and `euler` is
// in degrees. Shadows are switched off, as these are small decorations.
GameObject* Part(Engine& engine, Transform& parent, std::string name, PrimitiveType type,
                 Vec3 centre, Vec3 size, const MaterialPtr& material, Vec3 euler = Vec3(0.0f)) {
    GameObject* go = CreatePrimitive(engine, type, &parent, material);
    go->SetName(std::move(name));
    go->transform().SetLocalPosition(centre);
    go->transform().SetLocalEulerAngles(euler);
    go->transform().SetLocalScale(size);
    if (auto* renderer = go->GetComponent<MeshRenderer>())
        renderer->castShadows = false;
    return go;
}

// An object without a mesh or a scale of its own, so the parts below it keep the sizes they are
// given; scaling a primitive instead would stretch its children.
GameObject* Group(Engine& engine, Transform& parent, std::string name) {
    return engine.CreateGameObject(std::move(name), &parent);
}

}  // namespace

// The housing reaches from 0 to 0.8 (centre 0.4, half height 0.4), and the blades' group sits just
// over it at 0.85.
PieceLook RoofFanLook(Engine& engine, Transform& parent) {
    const MaterialPtr& metal = Shared("FanHousing", Color(0.55f, 0.57f, 0.6f, 1.0f));
    const MaterialPtr& blade = Shared("FanBlade", Color(0.25f, 0.26f, 0.28f, 1.0f));
    GameObject* root = Group(engine, parent, "RoofFan");
    Part(engine, root->transform(), "Housing", PrimitiveType::Cylinder, Vec3(0.0f, 0.4f, 0.0f),
         Vec3(2.2f, 0.4f, 2.2f), metal);
    // The blades face up: the object's forward is the world's up, so they turn flat.
    GameObject* blades = Group(engine, root->transform(), "Blades");
    blades->transform().SetLocalPosition(Vec3(0.0f, 0.85f, 0.0f));
    blades->transform().SetLocalEulerAngles(Vec3(-90.0f, 0.0f, 0.0f));
    // Two full-width bars crossed at a right angle look like four blades.
    for (float angle : {0.0f, 90.0f})
        Part(engine, blades->transform(), "Blade", PrimitiveType::Cube, Vec3(0.0f),
             Vec3(1.9f, 0.3f, 0.05f), blade, Vec3(0.0f, 0.0f, angle));
    // A cylinder stands along its own y; the quarter turn about x lays it along the group's
    // forward, the axis the blades turn about, so the hub does not wobble.
    Part(engine, blades->transform(), "Hub", PrimitiveType::Cylinder, Vec3(0.0f),
         Vec3(0.35f, 0.08f, 0.35f), metal, Vec3(90.0f, 0.0f, 0.0f));
    return {root, blades};
}

// The pieces stack without gaps: the legs end at 1.2, the tank fills 1.2 to 2.8 and the cone's
// base rests at 2.8 (3.05 less half of 0.5).
GameObject* RoofTankLook(Engine& engine, Transform& parent) {
    const MaterialPtr& wood = Shared("RoofTank", Color(0.55f, 0.38f, 0.22f, 1.0f));
    const MaterialPtr& legs = Shared("RoofTankLegs", Color(0.2f, 0.2f, 0.2f, 1.0f));
    GameObject* root = Group(engine, parent, "WaterTank");
    for (float x : {-0.7f, 0.7f})
        for (float z : {-0.7f, 0.7f})
            Part(engine, root->transform(), "Leg", PrimitiveType::Cube, Vec3(x, 0.6f, z),
                 Vec3(0.12f, 1.2f, 0.12f), legs);
    Part(engine, root->transform(), "Tank", PrimitiveType::Cylinder, Vec3(0.0f, 2.0f, 0.0f),
         Vec3(2.0f, 0.8f, 2.0f), wood);
    Part(engine, root->transform(), "Roof", PrimitiveType::Cone, Vec3(0.0f, 3.05f, 0.0f),
         Vec3(2.1f, 0.5f, 2.1f), legs);
    return root;
}

// The mast ends at 5.0, with the lamp's centre just above it at 5.1.
GameObject* RoofAntennaLook(Engine& engine, Transform& parent) {
    const MaterialPtr& mast = Shared("Antenna", Color(0.75f, 0.75f, 0.78f, 1.0f));
    const MaterialPtr& lamp = Shared("AntennaLamp", Color(1.0f, 0.15f, 0.1f, 1.0f), true);
    GameObject* root = Group(engine, parent, "Antenna");
    Part(engine, root->transform(), "Mast", PrimitiveType::Cylinder, Vec3(0.0f, 2.5f, 0.0f),
         Vec3(0.12f, 2.5f, 0.12f), mast);
    for (float y : {2.0f, 3.3f})
        Part(engine, root->transform(), "Bar", PrimitiveType::Cube, Vec3(0.0f, y, 0.0f),
             Vec3(1.4f, 0.06f, 0.06f), mast);
    Part(engine, root->transform(), "Lamp", PrimitiveType::Sphere, Vec3(0.0f, 5.1f, 0.0f),
         Vec3(0.25f), lamp);
    return root;
}

// The sizes along the tower follow `height`, while the widths are fixed. At height 10 the tower
// has its centre at 5 and a y scale of 5, so it reaches from 0 to 10, and the rotor turns about
// that top.
PieceLook WindmillLook(Engine& engine, Transform& parent, float height) {
    const MaterialPtr& tower = Shared("WindmillTower", Color(0.93f, 0.92f, 0.88f, 1.0f));
    const MaterialPtr& sail = Shared("WindmillSail", Color(0.85f, 0.2f, 0.15f, 1.0f));
    GameObject* root = Group(engine, parent, "Windmill");
    Part(engine, root->transform(), "Tower", PrimitiveType::Cylinder,
         Vec3(0.0f, height * 0.5f, 0.0f), Vec3(0.7f, height * 0.5f, 0.7f), tower);
    Part(engine, root->transform(), "Nacelle", PrimitiveType::Cube, Vec3(0.0f, height, 0.2f),
         Vec3(0.8f, 0.8f, 1.6f), tower);
    GameObject* rotor = Group(engine, root->transform(), "Rotor");
    // The nacelle's front face is at z 1.0 (0.2 plus half of 1.6), so at 1.1 the sails pass clear
    // of it.
    rotor->transform().SetLocalPosition(Vec3(0.0f, height, 1.1f));
    // A sail starts 0.3 from the hub's centre. At height 10 it is 4.2 long and its tip is 4.5 out,
    // which leaves 5.5 below it at the lowest point.
    const float sailLength = height * 0.42f;
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // The arm carries the angle and the sail is offset along the arm's own up, so the same
        // numbers serve all four sails.
        GameObject* arm = Group(engine, rotor->transform(), "Arm");
        arm->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, angle));
        Part(engine, arm->transform(), "Sail", PrimitiveType::Cube,
             Vec3(0.0f, sailLength * 0.5f + 0.3f, 0.0f), Vec3(0.7f, sailLength, 0.06f), sail);
    }
    Part(engine, rotor->transform(), "Hub", PrimitiveType::Sphere, Vec3(0.0f), Vec3(0.5f), tower);
    return {root, rotor};
}

// The cloth hangs behind its pivot, from z -0.05 to -1.75, so a turn of the pivot swings it about
// the pole like a door on its hinge.
PieceLook FlagLook(Engine& engine, Transform& parent, Color color) {
    const MaterialPtr& pole = Shared("FlagPole", Color(0.8f, 0.8f, 0.82f, 1.0f));
    GameObject* root = Group(engine, parent, "Flag");
    constexpr float kPole = 5.0f;
    Part(engine, root->transform(), "Pole", PrimitiveType::Cylinder, Vec3(0.0f, kPole * 0.5f, 0.0f),
         Vec3(0.1f, kPole * 0.5f, 0.1f), pole);
    GameObject* pivot = Group(engine, root->transform(), "Cloth");
    pivot->transform().SetLocalPosition(Vec3(0.0f, kPole - 0.6f, 0.0f));
    // The material is made for this flag alone: Shared goes by name, and would give later flags
    // the first one's colour.
    Part(engine, pivot->transform(), "Cloth", PrimitiveType::Cube, Vec3(0.0f, 0.0f, -0.9f),
         Vec3(0.03f, 1.0f, 1.7f), Paint("Flag", color));
    return {root, pivot};
}

GameObject* StarsLook(Engine& engine, Transform& parent) {
    const MaterialPtr& gold = Shared("StuntStars", Color(1.0f, 0.85f, 0.2f, 1.0f), true);
    GameObject* root = Group(engine, parent, "Stars");
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 60.0f * math::kDeg2Rad;
        Part(engine, root->transform(), "Star", PrimitiveType::Cube,
             Vec3(std::cos(a) * 1.6f, 2.2f + 0.3f * float(i % 2), std::sin(a) * 1.6f), Vec3(0.35f),
             gold, Vec3(45.0f, float(i) * 30.0f, 45.0f));
    }
    return root;
}

// Two jets behind the vehicle, whose forward is +z. The turn of -90 about x points the cones' tips
// backwards; the smaller opaque core starts nearer the vehicle and shows through the translucent
// flame.
GameObject* FlameLook(Engine& engine, Transform& parent) {
    const MaterialPtr& flame = Shared("StuntFlame", Color(1.0f, 0.45f, 0.05f, 0.85f), true);
    const MaterialPtr& core = Shared("StuntFlameCore", Color(1.0f, 0.9f, 0.3f, 1.0f), true);
    GameObject* root = Group(engine, parent, "Flame");
    for (float x : {-0.45f, 0.45f}) {
        Part(engine, root->transform(), "Flame", PrimitiveType::Cone, Vec3(x, 0.5f, -2.9f),
             Vec3(0.45f, 0.9f, 0.45f), flame, Vec3(-90.0f, 0.0f, 0.0f));
        Part(engine, root->transform(), "Core", PrimitiveType::Cone, Vec3(x, 0.5f, -2.6f),
             Vec3(0.22f, 0.5f, 0.22f), core, Vec3(-90.0f, 0.0f, 0.0f));
    }
    return root;
}

GameObject* SparksLook(Engine& engine, Transform& parent, Color color) {
    GameObject* root = Group(engine, parent, "Sparks");
    const MaterialPtr glow = Paint("StuntSparks", color, true);
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 45.0f * math::kDeg2Rad;
        Part(engine, root->transform(), "Spark", PrimitiveType::Sphere,
             Vec3(std::cos(a) * 1.3f, 0.4f + 0.2f * float(i % 3), std::sin(a) * 2.2f), Vec3(0.22f),
             glow);
    }
    return root;
}

GameObject* SmokeTrailLook(Engine& engine, Transform& parent) {
    GameObject* root = Group(engine, parent, "SmokeTrail");
    // The offset to the vehicle's tail is on the root itself, so setting the root's local position
    // later would lose it.
    root->transform().SetLocalPosition(Vec3(0.0f, 0.6f, -2.6f));
    auto* smoke = root->AddComponent<ParticleSystem>();
    smoke->main.startLifetime = 1.2f;
    smoke->main.startSpeed = 0.6f;
    smoke->main.startSize = 0.9f;
    smoke->main.startColor = Color(0.55f, 0.55f, 0.55f, 0.7f);
    // In world space the puffs stay where they were born while the vehicle drives on; in local
    // space they would be dragged along and leave no trail.
    smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // The steady count is 60 a second times 1.2 seconds, or 72, so the cap is not reached. Raise
    // it along with the rate or the lifetime.
    smoke->main.maxParticles = 90;
    smoke->emission.rateOverTime = 60.0f;
    smoke->shape.angle = 15.0f;
    smoke->shape.radius = 0.3f;
    return root;
}

void NitroStreaksLook(GameObject& effect) {
    // Born ahead of the view across a wide ring, flying back past it: streaks, not a cloud.
    GameObject* emitter = effect.engine().CreateGameObject("Streaks", &effect.transform());
    // A streak flies 32 times 0.45, or 14.4, in its life: from 14 ahead to just behind the rig.
    // Distance, speed and lifetime have to change together.
    emitter->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 14.0f));
    emitter->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    auto* streaks = emitter->AddComponent<ParticleSystem>();
    streaks->main.startLifetime = 0.45f;
    streaks->main.startSpeed = 32.0f;
    streaks->main.startSize = 0.12f;
    streaks->main.startColor = Color(0.85f, 0.95f, 1.0f, 0.75f);
    // Local space ties the streaks to the rig, so their speed past the view does not depend on how
    // fast the vehicle goes.
    streaks->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    // Above the steady count of 320 times 0.45, or 144.
    streaks->main.maxParticles = 160;
    streaks->emission.rateOverTime = 320.0f;
    streaks->shape.angle = 4.0f;
    streaks->shape.radius = 4.5f;
}

// Unlike the other looks this one puts its particle system on the object it is given, so that
// object should not already have one.
void ConfettiLook(GameObject& root) {
    Engine& engine = root.engine();
    auto* burst = root.AddComponent<ParticleSystem>();
    // One short burst: 80 a second for 0.1 seconds gives about 8 pieces, the same as the cap, and
    // the last is gone some 1.7 seconds after the start.
    burst->main.duration = 0.1f;
    burst->main.loop = false;
    burst->main.startLifetime = 1.6f;
    burst->main.startSpeed = 4.0f;
    burst->main.startSize = 0.25f;
    burst->main.startColor = Color(0.95f, 0.3f, 0.75f, 1.0f);
    burst->main.gravityModifier = 0.4f;
    burst->main.simulationSpace = ParticleSystemSimulationSpace::World;
    burst->main.maxParticles = 8;
    burst->emission.rateOverTime = 80.0f;
    burst->shape.shapeType = ParticleShape::Sphere;
    burst->shape.radius = 0.4f;
    Part(engine, root.transform(), "Flash", PrimitiveType::Sphere, Vec3(0.0f), Vec3(0.9f),
         Shared("ConfettiFlash", Color(1.0f, 1.0f, 0.9f, 0.8f), true));
}

}  // namespace citydrive::content
