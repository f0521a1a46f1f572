/*
 * Builds a dog out of jointed boxes and moves the joints to suit the state of its animator. Build
 * hangs the parts under a scaled root and files their transforms by joint. LateUpdate then
 * measures how far the object has moved, gives that speed to the animator, matches the playback
 * rate to the stride, asks DogPoseFor for the pose of the current state and hands it to Apply.
 * DogPoseFor keeps nothing between calls: the state's name, the time and the carry flag settle the
 * pose. Dogs with the same muzzle colour share their meshes.
 */
#include "game/dog/DogFigure.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "kit/character/FigureParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace citydrive {

using engine::AnimatorCondition;
using engine::AnimatorConditionMode;
using engine::Color;
using engine::Mesh;
using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

std::shared_ptr<const engine::AnimatorController> DogAnimatorController() {
    // Built on the first call and handed out const, so no dog can alter the graph that others run
    // on.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        using namespace dog;
        auto c = std::make_shared<engine::AnimatorController>("Dog");
        c->AddFloat(std::string(kVerticalVelocity))
            .AddFloat(std::string(kSpeed))
            .AddBool(std::string(kCarry))
            .AddTrigger(std::string(kJump));
        // The number is the state's length in seconds. The wait before sitting is given further
        // down in cycles of this state, 4.0 / 2.0 = 2, so a new length here needs that divisor
        // changed with it.
        c->AddState(std::string(kIdle), 2.0f);
        c->AddState(std::string(kTrot), 0.5f);
        c->AddState(std::string(kRun), 0.36f);
        c->AddState(std::string(kSit), 0.6f, false);
        c->AddState(std::string(kJump), 0.7f, false);
        // The gap between each pair of limits stops flicker at the edge: at 0.2 m/s the dog stays
        // in whichever of Idle and Trot it is in, and at 3.5 m/s it keeps to its trot or its run.
        const AnimatorCondition moving{AnimatorConditionMode::Greater, std::string(kSpeed),
                                       kTrotFrom};
        const AnimatorCondition still{AnimatorConditionMode::Less, std::string(kSpeed),
                                      kStandBelow};
        c->AddAnyStateTransition(std::string(kJump),
                                 {{AnimatorConditionMode::If, std::string(kJump), 0.0f}});
        // With no condition, only the exit time counts: the hop plays through once. A running dog
        // then passes through Idle and Trot before it runs again.
        c->AddTransition(
            engine::AnimatorTransition{std::string(kJump), std::string(kIdle), {}, true, 1.0f});
        for (std::string_view standing : {kIdle, kSit})
            c->AddTransition(std::string(standing), std::string(kTrot), {moving});
        c->AddTransition(std::string(kTrot), std::string(kIdle), {still});
        c->AddTransition(std::string(kTrot), std::string(kRun),
                         {{AnimatorConditionMode::Greater, std::string(kSpeed), kRunFrom}});
        c->AddTransition(std::string(kRun), std::string(kTrot),
                         {{AnimatorConditionMode::Less, std::string(kSpeed), kTrotBelow}});
        // Standing beside a still character a while, not carrying: it sits; the character
        // setting off gets it up.
        c->AddTransition(engine::AnimatorTransition{
            std::string(kIdle),
            std::string(kSit),
            {{AnimatorConditionMode::Less, std::string(kVerticalVelocity), 0.5f},
             {AnimatorConditionMode::IfNot, std::string(kCarry), 0.0f}},
            true,
            kSitAfter / 2.0f});
        // The conditions inside one transition must all hold, so the two separate reasons for
        // getting up need a transition each.
        c->AddTransition(std::string(kSit), std::string(kIdle),
                         {{AnimatorConditionMode::Greater, std::string(kVerticalVelocity), 0.5f}});
        c->AddTransition(std::string(kSit), std::string(kIdle),
                         {{AnimatorConditionMode::If, std::string(kCarry), 0.0f}});
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return controller;
}

namespace {

constexpr float kTau = 6.2831853f;

// Legs in pairs: `phase` of each leg (cycles), its swing and how far the lower leg folds as
// it comes forward.
void Gait(DogPose& p, const std::array<float, 4>& phase, float swing, float bend) {
    for (size_t i = 0; i < 4; ++i) {
        const float a = phase[i] * kTau;
        p.legSwing[i] = swing * std::sin(a);
        // The leg travels forward while a goes from -pi/2 to pi/2. The 1.3 radians put the deepest
        // fold at about a = 0.27, just past upright, and the floor at zero keeps the knee straight
        // for most of the backward stroke instead of bending it the wrong way.
        p.kneeBend[i] = bend * std::max(0.0f, std::sin(a + 1.3f));
    }
}

}  // namespace

DogPose DogPoseFor(std::string_view state, float t, bool carrying) {
    using namespace dog;
    DogPose p;
    // The looping states use only the fraction, so 3.25 cycles pose like 0.25. Their rhythms are
    // whole multiples of the cycle, which keeps the wrap free of jumps.
    const float cycle = t - std::floor(t);
    const float wave = std::sin(cycle * kTau);
    if (state == kTrot) {
        // Diagonal pairs: front left with back right.
        Gait(p, {cycle, cycle + 0.5f, cycle + 0.5f, cycle}, 24.0f, 40.0f);
        p.bodyDrop = 0.012f * std::abs(std::sin(cycle * kTau * 2.0f));
        p.headPitch = 3.0f * std::sin(cycle * kTau * 2.0f);
        p.tailPitch = 25.0f;
        p.tailWag = 18.0f * wave;
        p.earLift = 10.0f;
    } else if (state == kRun) {
        // A gallop: the fronts together, the backs half a stride later; the back flexes.
        Gait(p, {cycle, cycle + 0.08f, cycle + 0.5f, cycle + 0.58f}, 42.0f, 65.0f);
        p.bodyPitch = 5.0f * wave;
        p.bodyDrop = 0.03f * std::abs(wave);
        // This angle adds to the body's: with the front up 5 degrees the head is at 1, a net 4 up;
        // with the front down 5 it is at 11, a net 16 down.
        p.headPitch = 6.0f - 5.0f * wave;
        p.tailPitch = 10.0f;
        p.tailWag = 6.0f * wave;
        p.earLift = 30.0f;
    } else if (state == kSit) {
        // Taken from t and not from the wrapped cycle, which would stand the dog up again at t =
        // 1.
        const float u = kit::EaseInOut(t);
        // The rear down, the thighs forward along the ground and the hocks folded under;
        // the front legs stay upright under the raised chest.
        p.bodyPitch = 32.0f * u;
        p.bodyDrop = 0.16f * u;
        // Body and thigh angles add up: 32 + 58 = 90 degrees lays the thigh level and forward, and
        // the fold of 150 leaves the lower leg at -60, its paw behind the knee.
        p.legSwing = {-4.0f * u, -4.0f * u, 58.0f * u, 58.0f * u};
        p.kneeBend = {0.0f, 0.0f, 150.0f * u, 150.0f * u};
        p.headPitch = -12.0f * u;
        p.tailPitch = -20.0f * u;
        // At 0.7 of a wag per cycle the wrapped time would make the tail jump, so t is used whole.
        p.tailWag = 10.0f * std::sin(t * kTau * 0.7f);
        p.earLift = 12.0f;
    } else if (state == kJump) {
        // A crouch, a spring up with the fore paws tucked, and the landing.
        const float u = math::Clamp01(t);
        const float crouch =
            u < 0.3f ? kit::EaseInOut(u / 0.3f) : 1.0f - kit::EaseInOut((u - 0.3f) / 0.15f);
        // Half a sine from u = 0.3 to 0.9, highest at 0.6, where (0.6 - 0.3) / 0.6 = 0.5. The pose
        // itself does not lift the body above its standing height.
        const float spring =
            u < 0.3f ? 0.0f : std::sin(math::Clamp01((u - 0.3f) / 0.6f) * 3.14159f);
        p.bodyDrop = 0.08f * crouch;
        p.bodyPitch = 18.0f * spring;
        p.legSwing = {20.0f * spring, 20.0f * spring, -45.0f * spring, -45.0f * spring};
        p.kneeBend = {70.0f * spring + 30.0f * crouch, 70.0f * spring + 30.0f * crouch,
                      40.0f * crouch, 40.0f * crouch};
        p.tailPitch = 30.0f;
        p.earLift = 35.0f * spring;
    } else {
        // Standing: breathing, a wagging tail, a look about now and then.
        p.bodyDrop = 0.004f * (1.0f + wave);
        p.tailPitch = 15.0f;
        p.tailWag = 22.0f * std::sin(cycle * kTau * 3.0f);
        p.headYaw = 10.0f * std::sin(cycle * kTau);
        p.headPitch = -4.0f;
        p.earLift = 5.0f + 4.0f * wave;
    }
    // Laid over the finished pose, so the state's own motion still shows: an idle head goes from
    // -4 to -22 degrees and its look about narrows from 10 to 3.
    if (carrying) {
        // Proud: head up with the ball, tail high.
        p.headPitch -= 18.0f;
        p.headYaw *= 0.3f;
        p.tailPitch += 25.0f;
        p.earLift += 10.0f;
    }
    return p;
}

namespace {

// The parts, each in its joint's frame (the joint at the origin, facing +Z; legs hang down
// -Y). The coat parts take the coat's material; the muzzle, nose and eyes are fixed colours.
struct DogMeshes {
    std::shared_ptr<const Mesh> body, head, ear, tail, upperLeg, lowerLeg, ball;
};

// The muzzle colour is built into the meshes, so it is the key they are kept under; the coat
// colour comes from the material and needs no new set.
const DogMeshes& Meshes(Color muzzle) {
    static std::vector<std::pair<Color, DogMeshes>> built;
    for (const auto& [colour, meshes] : built)
        if (colour == muzzle)
            return meshes;
    const Color dark(0.07f, 0.05f, 0.05f, 1.0f);
    const auto make = [](const char* name, auto&& fill) { return kit::BuildPartMesh(name, fill); };
    DogMeshes m;
    m.body = make("DogBody", [&](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, 0.0f, -0.04f), Vec3(0.24f, 0.22f, 0.56f));   // barrel
        b.Box(Vec3(0.0f, 0.02f, 0.17f), Vec3(0.27f, 0.26f, 0.22f));   // shoulders
        b.Box(Vec3(0.0f, 0.01f, -0.25f), Vec3(0.25f, 0.22f, 0.14f));  // haunches
        b.Box(Vec3(0.0f, 0.14f, 0.27f), Vec3(0.15f, 0.2f, 0.14f),
              glm::angleAxis(-0.6f, engine::math::kRight));  // neck
        b.Fixed(muzzle);
        b.Box(Vec3(0.0f, -0.07f, 0.18f), Vec3(0.2f, 0.1f, 0.2f));  // chest
    });
    m.head = make("DogHead", [&](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, 0.05f, 0.02f), Vec3(0.19f, 0.17f, 0.2f));  // skull
        b.Fixed(muzzle);
        b.Box(Vec3(0.0f, 0.0f, 0.16f), Vec3(0.11f, 0.09f, 0.14f));  // snout
        b.Fixed(dark);
        b.Box(Vec3(0.0f, 0.035f, 0.235f), Vec3(0.05f, 0.04f, 0.03f));  // nose
        for (float x : {-0.055f, 0.055f})
            b.Box(Vec3(x, 0.09f, 0.115f), Vec3(0.03f, 0.03f, 0.02f));  // eyes
    });
    m.ear = make("DogEar", [](engine::MeshBuilder& b) {
        b.Painted(Color(0.7f, 0.7f, 0.7f, 1.0f));
        b.Box(Vec3(0.0f, -0.055f, 0.0f), Vec3(0.035f, 0.12f, 0.08f));
    });
    m.tail = make("DogTail", [](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, 0.0f, -0.07f), Vec3(0.06f, 0.06f, 0.15f));
        b.Box(Vec3(0.0f, 0.0f, -0.19f), Vec3(0.045f, 0.045f, 0.12f));
    });
    m.upperLeg = make("DogUpperLeg", [](engine::MeshBuilder& b) {
        b.Painted();
        // Ends 0.215 below the hip, just past the knee joint at 0.21, which keeps the joint
        // covered as it bends.
        b.Box(Vec3(0.0f, -0.1f, 0.0f), Vec3(0.08f, 0.23f, 0.1f));
    });
    m.lowerLeg = make("DogLowerLeg", [&](engine::MeshBuilder& b) {
        b.Painted();
        b.Box(Vec3(0.0f, -0.09f, 0.0f), Vec3(0.06f, 0.19f, 0.065f));
        b.Fixed(muzzle);
        b.Box(Vec3(0.0f, -0.19f, 0.02f), Vec3(0.075f, 0.04f, 0.1f));  // paw
    });
    m.ball = make("DogMouthBall", [](engine::MeshBuilder& b) {
        b.Painted();
        // Two equal cubes, one turned 45 degrees about its diagonal, pass for a round ball.
        b.Box(Vec3(0.0f), Vec3(0.075f), glm::angleAxis(0.785f, Vec3(0.577f, 0.577f, 0.577f)));
        b.Box(Vec3(0.0f), Vec3(0.075f));
    });
    built.emplace_back(muzzle, m);
    // The reference points into the vector, whose elements may move when another colour is added,
    // so use it before the next call, as Build does.
    return built.back().second;
}

constexpr auto Part = kit::AddFigurePart;

// A positive turn about the right axis would carry a hanging leg backwards; the minus makes
// positive degrees swing it forward.
Quat Swing(float degrees) {
    return glm::angleAxis(-degrees * math::kDeg2Rad, math::kRight);
}

// The rows keep the leg order of DogPose and of the Joint values.
constexpr const char* kLegNames[4][2] = {
    {"Leg.FL", "Paw.FL"}, {"Leg.FR", "Paw.FR"}, {"Leg.BL", "Paw.BL"}, {"Leg.BR", "Paw.BR"}};

}  // namespace

DogFigure* DogFigure::Build(engine::GameObject& owner, const DogLook& look) {
    engine::Engine& engine = owner.engine();
    const DogMeshes& m = Meshes(look.muzzle);
    auto coat = std::make_shared<engine::Material>("DogCoat");
    coat->color = look.coat;
    auto ballLook = std::make_shared<engine::Material>("DogBall");
    ballLook->color = look.ball;

    // The parts are measured for a shoulder height of 0.55, which gives scale 1. A height of 2 is
    // held to 1.0 and gives about 1.82.
    const float scale = std::clamp(look.height, 0.25f, 1.0f) / 0.55f;
    engine::GameObject* root = engine.CreateGameObject("DogModel", &owner.transform());
    root->transform().SetLocalScale(Vec3(scale));
    auto* figure = owner.AddComponent<DogFigure>();
    figure->scale_ = scale;
    auto& j = figure->joints_;
    engine::Transform* body = Part(engine, "Body", root->transform(),
                                   Vec3(0.0f, figure->bodyHeight_, 0.0f), m.body, coat);
    j[kBody] = body;
    engine::Transform* head = Part(engine, "Head", *body, Vec3(0.0f, 0.25f, 0.33f), m.head, coat);
    j[kHead] = head;
    j[kEarL] = Part(engine, "Ear.L", *head, Vec3(-0.085f, 0.12f, -0.02f), m.ear, coat);
    j[kEarR] = Part(engine, "Ear.R", *head, Vec3(0.085f, 0.12f, -0.02f), m.ear, coat);
    j[kTail] = Part(engine, "Tail", *body, Vec3(0.0f, 0.08f, -0.32f), m.tail, coat);
    for (size_t leg = 0; leg < 4; ++leg) {
        // Even legs are left and the first two are front: leg 2 gets x = -0.085 and z = -0.24, the
        // back left.
        const float x = leg % 2 == 0 ? -0.085f : 0.085f;
        const float z = leg < 2 ? 0.19f : -0.24f;
        engine::Transform* upper =
            Part(engine, kLegNames[leg][0], *body, Vec3(x, -0.07f, z), m.upperLeg, coat);
        // Adding the index relies on the enum listing the legs, and then the paws, in this order
        // without gaps.
        j[kLegFL + leg] = upper;
        // Hung from the upper leg so that it follows the swing. Down the chain, 0.5 - 0.07 - 0.21
        // - 0.21 leaves the sole 0.01 above the origin.
        j[kPawFL + leg] =
            Part(engine, kLegNames[leg][1], *upper, Vec3(0.0f, -0.21f, 0.0f), m.lowerLeg, coat);
    }
    // The ball held across the front of the snout.
    engine::Transform* mouth =
        Part(engine, "Mouth", *head, Vec3(0.0f, -0.045f, 0.225f), m.ball, ballLook);
    mouth->gameObject().SetActive(false);
    figure->mouth_ = mouth;
    // An Animator already on the object keeps the controller it has.
    if (!owner.GetComponent<engine::Animator>())
        owner.AddComponent<engine::Animator>()->SetController(DogAnimatorController());
    return figure;
}

void DogFigure::Awake() {
    if (!animator)
        animator = GetComponent<engine::Animator>();
    lastPosition_ = transform().position();
    Apply(pose_);
}

void DogFigure::LateUpdate() {
    engine::Animator* a = animator.Get();
    if (!a)
        return;
    // The ground speed, smoothed over a few frames; a placement (a jump of metres in one
    // frame) is no speed at all.
    const float dt = time().deltaTime;
    const Vec3 at = transform().position();
    // With no time passed there is nothing to divide by. The last position stays too, so a move
    // made meanwhile counts in the next running frame.
    if (dt > 0.0f) {
        Vec3 moved = at - lastPosition_;
        // Height is left out so that a hop or a drop does not read as pace.
        moved.y = 0.0f;
        float now = measured_ ? glm::length(moved) / dt : 0.0f;
        // Clearing speed_ as well keeps the old pace out of the blend. At 12 m/s and 60 frames a
        // second a dog covers 0.2 m, far below this limit.
        if (glm::length(moved) > 2.0f)
            now = speed_ = 0.0f;
        speed_ = math::Blend(speed_, std::min(now, 12.0f), dt * 12.0f);
        measured_ = true;
        lastPosition_ = at;
        a->SetFloat(dog::kSpeed, speed_);
    }
    const std::string& state = a->currentStateName();
    float rate = 1.0f;
    // A bigger dog takes longer strides: 3.2 m/s plays the trot at 3.2 / 1.6 = 2 for scale 1, but
    // at 2.5 for scale 0.8.
    if (state == dog::kTrot)
        rate = speed_ / (dog::kTrotCycleSpeed * scale_);
    else if (state == dog::kRun)
        rate = speed_ / (dog::kRunCycleSpeed * scale_);
    // Outside the two gaits the rate goes back to 1, so a run's pace does not shorten the wait
    // before sitting. At scale 1 a trot of 0.4 m/s works out at 0.25 and plays at 0.5.
    a->speed = std::clamp(rate, 0.5f, 2.5f);
    pose_ = DogPoseFor(state, a->normalizedTime(), a->GetBool(dog::kCarry));
    Apply(pose_);
}

void DogFigure::Apply(const DogPose& p) {
    // Until Build has filled the joints there is nothing to pose. Build sets them all, so testing
    // the body is enough.
    if (!joints_[kBody])
        return;
    joints_[kBody]->SetLocalPosition(Vec3(0.0f, bodyHeight_ - p.bodyDrop, 0.0f));
    // Rotations are set whole from the pose, so nothing builds up over frames. The right-hand
    // factor acts first: pitch, then roll.
    joints_[kBody]->SetLocalRotation(glm::angleAxis(p.bodyRoll * math::kDeg2Rad, math::kForward) *
                                     glm::angleAxis(-p.bodyPitch * math::kDeg2Rad, math::kRight));
    joints_[kHead]->SetLocalRotation(glm::angleAxis(p.headYaw * math::kDeg2Rad, math::kUp) *
                                     glm::angleAxis(p.headPitch * math::kDeg2Rad, math::kRight));
    // The opposite signs spread the ears outward as mirror images.
    joints_[kEarL]->SetLocalRotation(glm::angleAxis(-p.earLift * math::kDeg2Rad, math::kForward));
    joints_[kEarR]->SetLocalRotation(glm::angleAxis(p.earLift * math::kDeg2Rad, math::kForward));
    joints_[kTail]->SetLocalRotation(glm::angleAxis(p.tailWag * math::kDeg2Rad, math::kUp) *
                                     glm::angleAxis(p.tailPitch * math::kDeg2Rad, math::kRight));
    for (size_t leg = 0; leg < 4; ++leg) {
        joints_[kLegFL + leg]->SetLocalRotation(Swing(p.legSwing[leg]));
        // Negated to fold backwards, and added to the swing above it: 24 forward with a bend of 40
        // puts the lower leg at -16 degrees.
        joints_[kPawFL + leg]->SetLocalRotation(Swing(-p.kneeBend[leg]));
    }
}

}  // namespace citydrive
