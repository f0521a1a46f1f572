/*
 * Builds jointed people out of box meshes and moves them by code instead of animation clips. Build
 * creates the joint objects and can add an Animator running a shared controller; from then on
 * LateUpdate reads that animator's state and progress, PoseFor turns the two into joint angles and
 * Apply writes them to the joints. Before posing, LateUpdate asks Seen whether a camera shows the
 * figure, and skips or thins out the work if not. The controllers, the part meshes by skin colour
 * and the camera list of the current frame are function statics shared between figures.
 */
#include "kit/character/HumanoidFigure.h"

#include "kit/character/FigureParts.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraCuller.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

using engine::AnimatorConditionMode;
using engine::Color;
using engine::Mesh;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// The states and transitions every humanoid has; `player` adds the on-foot player's.
std::shared_ptr<const engine::AnimatorController> BuildHumanoidController(bool player) {
    {
        using namespace humanoid;
        auto c =
            std::make_shared<engine::AnimatorController>(player ? "PlayerHumanoid" : "Humanoid");
        // The player's controller says "Dead" where the people's characters say "isDead".
        const std::string deadFlag = player ? "Dead" : "isDead";
        c->AddFloat("Speed").AddBool("Talk").AddBool(deadFlag).AddTrigger("Hit").AddTrigger(
            "Punch");
        c->AddState(std::string(kIdle), 3.0f);
        c->AddState(engine::AnimatorState{std::string(kWalk), 1.1f, 1.0f, true});
        c->AddState(engine::AnimatorState{std::string(kRun), 0.7f, 1.0f, true});
        c->AddState(std::string(kTalk), 2.0f);
        c->AddState(std::string(kHit), 0.5f, false);
        c->AddState(std::string(kPunch), 0.6f, false);
        c->AddState(std::string(kDeath), kDeathLength, false);
        c->AddState(std::string(kTalkGesture), 2.4f);
        c->AddState(std::string(kSmoking), 4.0f);
        c->AddState(std::string(kTurnOnSpot), 1.0f, false);
        const engine::AnimatorCondition dead{AnimatorConditionMode::If, deadFlag, 0.0f};
        const engine::AnimatorCondition alive{AnimatorConditionMode::IfNot, deadFlag, 0.0f};
        const engine::AnimatorCondition moving{AnimatorConditionMode::Greater, "Speed", kWalkFrom};
        // `moving` and `still` share one threshold, so standing and walking hand over at the same
        // speed: 1.0 m/s starts a walk, 0.1 m/s ends it.
        const engine::AnimatorCondition still{AnimatorConditionMode::Less, "Speed", kWalkFrom};
        // Death first: nothing plays over a fall.
        c->AddAnyStateTransition(std::string(kDeath), {dead});
        // `alive` keeps a blow or a punch triggered on a dead body from pulling it out of the
        // fall.
        c->AddAnyStateTransition(std::string(kHit),
                                 {alive, {AnimatorConditionMode::If, "Hit", 0.0f}});
        c->AddAnyStateTransition(std::string(kPunch),
                                 {alive, {AnimatorConditionMode::If, "Punch", 0.0f}});
        // The only way out of Death is clearing the flag, which stands the character up in Idle.
        c->AddTransition(std::string(kDeath), std::string(kIdle), {alive});
        for (std::string_view standing : {kIdle, kTalk, kTalkGesture, kSmoking, kTurnOnSpot})
            c->AddTransition(std::string(standing), std::string(kWalk), {moving});
        c->AddTransition(std::string(kIdle), std::string(kTalk),
                         {{AnimatorConditionMode::If, "Talk", 0.0f}});
        c->AddTransition(std::string(kTalk), std::string(kIdle),
                         {{AnimatorConditionMode::IfNot, "Talk", 0.0f}});
        c->AddTransition(std::string(kWalk), std::string(kIdle), {still});
        c->AddTransition(std::string(kWalk), std::string(kRun),
                         {{AnimatorConditionMode::Greater, "Speed", kRunFrom}});
        // Run has no direct way to Idle: a runner who stops dead passes through Walk first.
        c->AddTransition(std::string(kRun), std::string(kWalk),
                         {{AnimatorConditionMode::Less, "Speed", kRunFrom}});
        // The one-shots go back to standing once played through.
        for (std::string_view once : {kHit, kPunch, kTurnOnSpot})
            c->AddTransition(
                engine::AnimatorTransition{std::string(once), std::string(kIdle), {}, true, 1.0f});
        if (player) {
            c->AddBool("Grounded").AddTrigger("Jump").AddBool("Throw");
            c->AddState(std::string(kJump), 0.45f, false);
            c->AddState(std::string(kFall), 0.8f);
            c->AddState(std::string(kThrow), 1.0f, false);
            const engine::AnimatorCondition airborne{AnimatorConditionMode::IfNot, "Grounded",
                                                     0.0f};
            // Landing can end a jump only from 0.4 of its length, 0.18 s into the 0.45 s. Without
            // that wait a "Grounded" still set at the push-off would end the jump at once.
            const engine::AnimatorCondition landed{AnimatorConditionMode::If, "Grounded", 0.0f};
            c->AddAnyStateTransition(std::string(kJump),
                                     {alive, {AnimatorConditionMode::If, "Jump", 0.0f}});
            // Hit and Punch are not in this list: a player who leaves the ground during one plays
            // it out, returns to Idle and falls from there.
            for (std::string_view onGround : {kIdle, kWalk, kRun, kThrow})
                c->AddTransition(std::string(onGround), std::string(kFall), {airborne});
            // A short hop lands before the jump has played through.
            c->AddTransition(engine::AnimatorTransition{
                std::string(kJump), std::string(kIdle), {landed}, true, 0.4f});
            // With no condition, a jump that has played through while still in the air always
            // becomes a fall.
            c->AddTransition(
                engine::AnimatorTransition{std::string(kJump), std::string(kFall), {}, true, 1.0f});
            c->AddTransition(std::string(kFall), std::string(kIdle), {landed});
            c->AddTransition(std::string(kIdle), std::string(kThrow),
                             {{AnimatorConditionMode::If, "Throw", 0.0f}});
            c->AddTransition(std::string(kThrow), std::string(kIdle),
                             {{AnimatorConditionMode::IfNot, "Throw", 0.0f}});
            // Walking off breaks the throw even while "Throw" is held. If it is still held when
            // the player stops, Idle starts the throw again from the beginning.
            c->AddTransition(std::string(kThrow), std::string(kWalk), {moving});
        }
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }
}

}  // namespace

// The static is built on the first call and kept, so later callers get the same object; it is
// const because a change would reach all the animators using it.
std::shared_ptr<const engine::AnimatorController> HumanoidController() {
    static const auto controller = BuildHumanoidController(false);
    return controller;
}

std::shared_ptr<const engine::AnimatorController> PlayerHumanoidController() {
    static const auto controller = BuildHumanoidController(true);
    return controller;
}

namespace {

constexpr float kTau = 6.2831853f;

// A stride: legs and arms swing opposite, the knee folds as the leg swings through.
void Stride(HumanoidPose& p, float phase, float legs, float knees, float arms, float elbows) {
    // `phase` counts cycles, not radians. At 0.25 of a walk `s` is 1: the left leg is 26 degrees
    // forward and the right 26 back, with the arms the other way round by 22.
    const float s = std::sin(phase * kTau);
    p.legSwing = {legs * s, -legs * s};
    // The 1.2 radians put the knee about a fifth of a cycle ahead of the leg, so it is folded most
    // just after the leg passes under the body on its way forward. The max with 0 keeps a knee
    // from bending the wrong way; the right knee takes the negative half of the wave and so folds
    // half a cycle later.
    p.kneeBend = {knees * std::max(0.0f, std::sin(phase * kTau + 1.2f)),
                  knees * std::max(0.0f, -std::sin(phase * kTau + 1.2f))};
    p.armSwing = {-arms * s, arms * s};
    p.elbowBend = {elbows, elbows};
    p.armSpread = {6.0f, 6.0f};
}

}  // namespace

HumanoidPose PoseFor(std::string_view state, float t) {
    using namespace humanoid;
    HumanoidPose p;
    // These are defaults: a branch below overwrites only the angles it cares about, and the rest
    // stay at these values or at zero.
    p.armSpread = {5.0f, 5.0f};
    p.elbowBend = {8.0f, 8.0f};
    // `t` may run past 1. Repeating motions use its fraction, while Hit, Punch, Death, Jump and
    // Throw clamp it, so they hold their last pose instead of starting over.
    const float cycle = t - std::floor(t);
    const float breath = std::sin(cycle * kTau);
    if (state == kWalk) {
        Stride(p, cycle, 26.0f, 35.0f, 22.0f, 15.0f);
        // The absolute value gives two dips a cycle, one for each step, with the hips lowest when
        // the legs are furthest apart.
        p.hipsDrop = 0.02f * std::abs(std::sin(cycle * kTau));
    } else if (state == kRun) {
        Stride(p, cycle, 48.0f, 80.0f, 45.0f, 75.0f);
        p.torsoPitch = 12.0f;
        p.hipsDrop = 0.05f * std::abs(std::sin(cycle * kTau));
    } else if (state == kTalk || state == kTalkGesture) {
        // The right hand talks, the head nods along.
        p.armSwing = {0.0f, 30.0f + 12.0f * breath};
        p.elbowBend = {10.0f, 70.0f + 15.0f * std::sin(cycle * kTau * 2.0f)};
        p.headPitch = 4.0f * std::sin(cycle * kTau * 2.0f);
        p.torsoYaw = 5.0f * breath;
    } else if (state == kSmoking) {
        // The right hand to the mouth now and then.
        const float lift = EaseInOut(1.0f - std::abs(cycle * 4.0f - 1.0f));
        // `lift` climbs to 1 at a quarter of the cycle, is back to 0 at half and stays there,
        // because EaseInOut clamps negative input. At the top the arm is 40 degrees forward and
        // the elbow bent 135.
        p.armSwing = {0.0f, 15.0f + 25.0f * lift};
        p.elbowBend = {8.0f, 40.0f + 95.0f * lift};
        p.headPitch = -3.0f * lift;
    } else if (state == kHit) {
        // Knocked back, then upright again.
        const float k = std::sin(math::Clamp01(t) * 3.14159265f);
        // `k` is 0 at both ends and 1 halfway, so the torso tips back up to 22 degrees and is
        // upright again before Idle takes over.
        p.torsoPitch = -22.0f * k;
        p.headPitch = -18.0f * k;
        p.armSpread = {5.0f + 30.0f * k, 5.0f + 30.0f * k};
        p.kneeBend = {15.0f * k, 15.0f * k};
    } else if (state == kPunch) {
        // Wind up, thrust the right fist out, draw it back.
        const float u = math::Clamp01(t);
        // The fist goes out from 0.3 to 0.55 of the punch, stays out until 0.7 and is back at 1.
        // The default timings in Combat.h land the blow at 0.5, where (0.5 - 0.3) / 0.25 = 0.8
        // eases to about 0.9, an almost straight arm. Move these shares and those timings
        // together, or the damage will no longer match the picture.
        const float thrust = u < 0.3f ? 0.0f
                                      : EaseInOut((u - 0.3f) / 0.25f) *
                                            (u > 0.7f ? EaseInOut((1.0f - u) / 0.3f) : 1.0f);
        // The wind-up fades over the same stretch in which the thrust grows, and both formulas
        // give 1 at 0.3, so the arm does not jump where they meet.
        const float windUp = u < 0.3f ? EaseInOut(u / 0.3f) : 1.0f - EaseInOut((u - 0.3f) / 0.25f);
        p.armSwing = {20.0f, -20.0f * windUp + 85.0f * thrust};
        p.elbowBend = {90.0f, 110.0f * (1.0f - thrust)};
        p.torsoYaw = -15.0f * windUp + 20.0f * thrust;
        p.legSwing = {15.0f, -10.0f};
        p.kneeBend = {15.0f, 10.0f};
    } else if (state == kDeath) {
        // Falls on the back and lies still.
        const float u = EaseInOut(math::Clamp01(t));
        // A positive hipsPitch makes Apply read hipsDrop as a share instead of metres, so the two
        // have to be set together.
        p.hipsPitch = 90.0f * u;
        p.hipsDrop = 1.0f * u;  // a share of the hips' height
        p.kneeBend = {40.0f * (1.0f - u) + 10.0f, 40.0f * (1.0f - u) + 20.0f};
        p.armSpread = {5.0f + 60.0f * u, 5.0f + 50.0f * u};
        p.armSwing = {10.0f * u, 20.0f * u};
        p.headPitch = -10.0f * u;
    } else if (state == kJump) {
        // Crouch into the push-off, then the knees come up under the body.
        const float u = EaseInOut(math::Clamp01(t * 1.5f));
        // The factor 1.5 on `t` finishes the tuck at two thirds of the jump; the knees then stay
        // up until the landing or the fall.
        p.legSwing = {35.0f * u, 20.0f * u};
        p.kneeBend = {25.0f + 45.0f * u, 25.0f + 35.0f * u};
        p.armSwing = {40.0f * u, 40.0f * u};
        p.armSpread = {15.0f + 10.0f * u, 15.0f + 10.0f * u};
        p.elbowBend = {30.0f, 30.0f};
        p.torsoPitch = 8.0f * (1.0f - u);
    } else if (state == kFall) {
        // Arms out for balance, legs reaching for the ground.
        p.legSwing = {20.0f, 5.0f};
        p.kneeBend = {30.0f, 20.0f};
        p.armSwing = {25.0f + 6.0f * breath, 25.0f - 6.0f * breath};
        p.armSpread = {45.0f, 45.0f};
        p.elbowBend = {20.0f, 20.0f};
        p.headPitch = 8.0f;
    } else if (state == kThrow) {
        // The right arm draws back over the shoulder and whips forward; the ball leaves at
        // the end of the cycle, then the arm follows through and holds.
        const float u = math::Clamp01(t);
        // The arm is fully back, at 150 degrees, by 0.55, rests briefly, then whips from 0.6 to
        // 0.9 down to 150 - 130 = 20. Past 0.9 both factors are clamped at 1, which is what holds
        // the follow-through while the state lasts.
        const float back = EaseInOut(u / 0.55f);
        const float whip = EaseInOut((u - 0.6f) / 0.3f);
        p.armSwing = {25.0f, 150.0f * back - 130.0f * whip};
        p.elbowBend = {20.0f, 90.0f * back * (1.0f - whip) + 15.0f};
        p.torsoYaw = -25.0f * back + 40.0f * whip;
        p.torsoPitch = -6.0f * back + 14.0f * whip;
        p.legSwing = {18.0f, -12.0f};
        p.kneeBend = {12.0f, 8.0f};
    } else if (state == kTurnOnSpot) {
        // Doubling the cycle gives two small shuffling strides in one turn.
        Stride(p, cycle * 2.0f, 10.0f, 15.0f, 6.0f, 10.0f);
    } else {
        // Standing: a little breathing.
        p.torsoPitch = 1.5f * breath;
        // Idle has no branch of its own: it ends up here together with names PoseFor does not
        // know.
        p.armSwing = {2.0f * breath, 2.0f * breath};
    }
    return p;
}

namespace {

// The parts, each in its joint's frame (the joint at the origin, the limb hanging down -Y,
// facing +Z). The painted parts take the shirt's or trousers' material; skin, hair and shoes
// keep their own colours.
struct PartMeshes {
    // Left and right limbs use the same mesh, so a limb's shape has to suit both sides.
    std::shared_ptr<const Mesh> pelvis, torso, head, upperArm, lowerArm, upperLeg, lowerLeg;
};

// The sets stay for the life of the program, and a skin colour differing even slightly adds
// another one, so colours should come from a short list. The returned reference lives in a vector
// and holds only until a new colour is added, since growth can move the entries; Build finishes
// with it before it could ask for another.
const PartMeshes& Parts(Color skin) {
    // One set per skin colour: a city needs only a few.
    static std::vector<std::pair<Color, PartMeshes>> built;
    for (const auto& [colour, meshes] : built)
        if (colour == skin)
            return meshes;
    const Color hair(0.15f, 0.1f, 0.07f, 1.0f);
    const Color shoe(0.08f, 0.08f, 0.08f, 1.0f);
    PartMeshes m;
    const auto make = [](const char* name, auto&& fill) { return BuildPartMesh(name, fill); };
    m.pelvis = make("HumanPelvis", [](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, -0.05f, 0.0f), Vec3(0.34f, 0.2f, 0.2f));
    });
    m.torso = make("HumanTorso", [&](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, 0.27f, 0.0f), Vec3(0.38f, 0.5f, 0.22f));
        b.Box(Vec3(0.0f, 0.5f, 0.0f), Vec3(0.46f, 0.1f, 0.24f));  // shoulders
        // The colouring mode applies to the shapes added after it, so the order of calls decides
        // what the shirt colour reaches: the neck must come after this line and the shoulders
        // before it.
        b.Fixed(skin);
        b.Cylinder(Vec3(0.0f, 0.59f, 0.0f), math::kUp, 0.055f, 0.1f, 6);  // neck
    });
    m.head = make("HumanHead", [&](engine::MeshBuilder& b) {
        b.Fixed(skin);
        b.Box(Vec3(0.0f, 0.12f, 0.0f), Vec3(0.2f, 0.24f, 0.22f));
        b.Box(Vec3(0.0f, 0.1f, 0.115f), Vec3(0.04f, 0.05f, 0.03f));  // nose
        b.Fixed(hair);
        b.Box(Vec3(0.0f, 0.25f, -0.01f), Vec3(0.22f, 0.05f, 0.24f));
        b.Box(Vec3(0.0f, 0.16f, -0.1f), Vec3(0.22f, 0.14f, 0.04f));
    });
    m.upperArm = make("HumanUpperArm", [](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, -0.14f, 0.0f), Vec3(0.1f, 0.3f, 0.1f));
    });
    m.lowerArm = make("HumanLowerArm", [&](engine::MeshBuilder& b) {
        b.Fixed(skin);
        b.Box(Vec3(0.0f, -0.12f, 0.0f), Vec3(0.08f, 0.26f, 0.08f));
        b.Box(Vec3(0.0f, -0.28f, 0.0f), Vec3(0.09f, 0.08f, 0.06f));  // hand
    });
    m.upperLeg = make("HumanUpperLeg", [](engine::MeshBuilder& b) {
        b.Painted();
        // This box reaches slightly past the knee, which Build hangs at -0.44, so thigh and shin
        // overlap there. Changing a limb's length means moving the joint below it in Build as
        // well.
        b.Box(Vec3(0.0f, -0.22f, 0.0f), Vec3(0.15f, 0.46f, 0.16f));
    });
    m.lowerLeg = make("HumanLowerLeg", [&](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, -0.2f, 0.0f), Vec3(0.12f, 0.42f, 0.13f));
        b.Fixed(shoe);
        b.Box(Vec3(0.0f, -0.44f, 0.04f), Vec3(0.12f, 0.07f, 0.24f));
    });
    built.emplace_back(skin, m);
    return built.back().second;
}

constexpr auto Part = AddFigurePart;

// Forward-positive swing about the joint's sideways axis, then out to the side about its
// forward axis (`side` -1 left, +1 right).
Quat Limb(float swing, float spread, float side) {
    // The right-hand factor turns first: the hanging limb swings toward +Z, then the result tips
    // out sideways. The swing is negated because a positive turn about +X would carry -Y backward;
    // with swing 90 and no spread the limb points straight ahead.
    return glm::angleAxis(spread * side * math::kDeg2Rad, math::kForward) *
           glm::angleAxis(-swing * math::kDeg2Rad, math::kRight);
}

}  // namespace

HumanoidFigure* HumanoidFigure::Build(engine::GameObject& owner, const HumanoidLook& look,
                                      bool animated) {
    engine::Engine& engine = owner.engine();
    const PartMeshes& m = Parts(look.skin);
    // Materials are made anew for this figure while the meshes are shared, so recolouring one
    // person leaves the others as they are.
    auto shirt = std::make_shared<engine::Material>("Shirt");
    shirt->color = look.shirt;
    auto trousers = std::make_shared<engine::Material>("Trousers");
    trousers->color = look.trousers;

    // The parts are modelled for a height of 1.75 m. A height of 1.4 gives a scale of 0.8, and one
    // of 3 is held to 2.3, about 1.31. Only the "Body" child is scaled, so the owner and its other
    // children keep their size.
    const float scale = std::clamp(look.height, 1.0f, 2.3f) / 1.75f;
    engine::GameObject* body = engine.CreateGameObject("Body", &owner.transform());
    body->transform().SetLocalScale(Vec3(scale));
    auto* figure = owner.AddComponent<HumanoidFigure>();
    figure->scale_ = scale;
    auto& j = figure->joints_;
    engine::Transform* hips = Part(engine, "Hips", body->transform(),
                                   Vec3(0.0f, figure->hipsHeight_, 0.0f), m.pelvis, trousers);
    j[kHips] = hips;
    engine::Transform* torso =
        Part(engine, "Torso", *hips, Vec3(0.0f, 0.02f, 0.0f), m.torso, shirt);
    j[kTorso] = torso;
    // The head hangs from the torso, so it follows a lean or a twist. Its mesh has fixed colours
    // throughout, so the shirt's colour does not show on it.
    j[kHead] = Part(engine, "Head", *torso, Vec3(0.0f, 0.63f, 0.0f), m.head, shirt);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        engine::Transform* upperArm = Part(engine, side ? "UpperArm.R" : "UpperArm.L", *torso,
                                           Vec3(0.26f * x, 0.5f, 0.0f), m.upperArm, shirt);
        // Adding `side` to the left joint relies on the enum listing each left joint directly
        // before its right one. Apply steps through the joints the same way, and the pose arrays
        // are ordered [left, right] to match.
        j[size_t(kUpperArmL + side)] = upperArm;
        j[size_t(kLowerArmL + side)] = Part(engine, side ? "LowerArm.R" : "LowerArm.L", *upperArm,
                                            Vec3(0.0f, -0.29f, 0.0f), m.lowerArm, shirt);
        // The legs hang from the hips and not the torso, so leaning or twisting the chest leaves
        // them in place.
        engine::Transform* upperLeg = Part(engine, side ? "UpperLeg.R" : "UpperLeg.L", *hips,
                                           Vec3(0.1f * x, -0.06f, 0.0f), m.upperLeg, trousers);
        j[size_t(kUpperLegL + side)] = upperLeg;
        j[size_t(kLowerLegL + side)] = Part(engine, side ? "LowerLeg.R" : "LowerLeg.L", *upperLeg,
                                            Vec3(0.0f, -0.44f, 0.0f), m.lowerLeg, trousers);
    }
    // An Animator already on the owner keeps its controller, so a player's, set to
    // PlayerHumanoidController, has to be there before Build runs.
    if (animated && !owner.GetComponent<engine::Animator>())
        owner.AddComponent<engine::Animator>()->SetController(HumanoidController());
    return figure;
}

namespace {

// The cameras as this frame sees them, taken once a frame for every figure.
struct FrameCameras {
    const engine::Engine* engine = nullptr;
    int64_t frame = -1;
    // `cullers` and `positions` run in parallel: the same index means the same camera in both.
    std::vector<engine::CameraCuller> cullers;
    std::vector<Vec3> positions;
};

FrameCameras& CamerasOf(engine::Engine& engine) {
    static FrameCameras cameras;
    const int64_t frame = engine.time().frameCount;
    // The first figure to ask in a frame refills the lists and the others reuse them. A camera
    // moved after that is noticed only in the next frame. The engine is compared too, since two
    // engines can stand at the same frame number.
    if (cameras.engine != &engine || cameras.frame != frame) {
        cameras.engine = &engine;
        cameras.frame = frame;
        cameras.cullers.clear();
        cameras.positions.clear();
        engine::GraphicsWorld::Of(engine).ForEachCamera([&](const engine::Camera& camera) {
            cameras.cullers.emplace_back(camera);
            cameras.positions.push_back(camera.transform().position());
        });
    }
    return cameras;
}

}  // namespace

void HumanoidFigure::Awake() {
    if (!animator)
        animator = GetComponent<engine::Animator>();
    // The object's slot number serves as an offset that spreads distant figures over different
    // frames, instead of posing them together in one.
    turn_ = handle().slot;
    Apply(pose_);
}

int HumanoidFigure::Seen() const {
    FrameCameras& cameras = CamerasOf(engine());
    const Vec3 feet = transform().position();
    // One upright box, scaled with the figure, stands for the body in whatever pose, so the test
    // does not have to visit the joints.
    const engine::Bounds box(feet + Vec3(0.0f, 0.9f * scale_, 0.0f),
                             Vec3(0.8f, 1.9f, 0.8f) * scale_);
    const int layer = gameObject().layer();
    int seen = 0;
    // A camera counts only if it sees the box: one 5 m away but facing elsewhere adds nothing, one
    // seeing it from 50 m gives 1 and another from 20 m raises that to 2. Nothing can beat 2, so
    // the search stops there.
    for (size_t i = 0; i < cameras.cullers.size() && seen < 2; ++i)
        if (cameras.cullers[i].Sees(box, layer))
            seen = glm::length(cameras.positions[i] - feet) <= nearDistance ? 2 : 1;
    return seen;
}

void HumanoidFigure::LateUpdate() {
    engine::Animator* a = animator.Get();
    if (!a)
        return;
    // The stride keeps time with the ground speed, so the feet do not slide.
    const std::string& state = a->currentStateName();
    float rate = 1.0f;
    if (state == humanoid::kWalk)
        rate = a->GetFloat("Speed") / (humanoid::kWalkCycleSpeed * scale_);
    else if (state == humanoid::kRun)
        rate = a->GetFloat("Speed") / (humanoid::kRunCycleSpeed * scale_);
    // At scale 1 a walk at 0.7 m/s plays at 0.7 / 1.4 = 0.5 speed; a larger figure covers more
    // ground per stride and so plays slower. The clamp keeps extreme speeds from freezing or
    // blurring the legs. This is set before the visibility test, so unseen people keep correct
    // time and reappear at the right point of their stride.
    a->speed = std::clamp(rate, 0.3f, 2.5f);
    const int seen = Seen();
    if (seen == 0)
        return;
    // A farPoseEvery of 0 or less would break the remainder below; it is taken as 1, posing in
    // each frame.
    const int every = std::max(1, farPoseEvery);
    // With `every` at 3, a figure whose turn_ is 7 is posed in frames 2, 5, 8 and so on, as 2 + 7
    // divides by 3. Near figures skip this test.
    if (seen == 1 && (uint64_t(time().frameCount) + turn_) % uint64_t(every) != 0)
        return;
    ++posed_;
    pose_ = PoseFor(state, a->normalizedTime());
    Apply(pose_);
}

// The pose shows at once, but on a figure with an animator it lasts only until LateUpdate next
// poses it.
void HumanoidFigure::SetPose(const HumanoidPose& pose) {
    pose_ = pose;
    Apply(pose_);
}

// With hipsPitch at 0 the drop is in metres before scaling: 0.02 puts the hips at 0.93. In a fall
// it is a share of the way down to 0.12, so a full fall gives 0.95 - 1.0 * 0.83 = 0.12, with the
// hips 0.6 behind the feet.
void HumanoidFigure::Apply(const HumanoidPose& p) {
    // Build fills all the joints, so the hips stand for the whole set. A figure that was not made
    // by Build has none, and Apply leaves it alone.
    if (!joints_[kHips])
        return;
    // A fall turns the body about the heels: the hips sink while the body tips back.
    joints_[kHips]->SetLocalPosition(
        Vec3(0.0f, hipsHeight_ - p.hipsDrop * (p.hipsPitch > 0.0f ? hipsHeight_ - 0.12f : 1.0f),
             -0.6f * math::Clamp01(p.hipsPitch / 90.0f)));
    // hipsPitch counts backward as positive, unlike the torso's and head's pitch, hence the minus
    // sign here alone.
    joints_[kHips]->SetLocalRotation(glm::angleAxis(-p.hipsPitch * math::kDeg2Rad, math::kRight));
    joints_[kTorso]->SetLocalRotation(glm::angleAxis(p.torsoYaw * math::kDeg2Rad, math::kUp) *
                                      glm::angleAxis(p.torsoPitch * math::kDeg2Rad, math::kRight));
    joints_[kHead]->SetLocalRotation(glm::angleAxis(p.headPitch * math::kDeg2Rad, math::kRight));
    for (size_t s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        joints_[kUpperArmL + s]->SetLocalRotation(Limb(p.armSwing[s], p.armSpread[s], side));
        joints_[kLowerArmL + s]->SetLocalRotation(Limb(p.elbowBend[s], 0.0f, side));
        joints_[kUpperLegL + s]->SetLocalRotation(Limb(p.legSwing[s], 0.0f, side));
        // Bends add to the limb above: a leg swung 26 degrees forward with the knee at 35 leaves
        // the shin 9 degrees behind the vertical. The minus sign folds the knee back, where the
        // elbow folds forward.
        joints_[kLowerLegL + s]->SetLocalRotation(Limb(-p.kneeBend[s], 0.0f, side));
    }
}

}  // namespace kit
