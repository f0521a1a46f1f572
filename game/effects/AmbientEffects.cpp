/*
 * A set of small scene behaviours that work independently: some turn objects, some show one object
 * out of a list, some switch off or destroy their own object after a delay, and the rest run
 * callbacks or set a draw order. Empty references in the object lists are passed over. The delayed
 * ones register a method by name in Awake and later pass that name to Invoke, so the two strings
 * must agree.
 */
#include "game/effects/AmbientEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/RaycastHit.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace citydrive {

using engine::Vec3;
namespace math = engine::math;

namespace {

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (const engine::Ref<engine::GameObject>& object : objects)
        if (object)
            object->SetActive(active);
}

// The result is used as an index, so count must be above zero; the callers leave early on an empty
// list.
int Draw(size_t count) {
    return engine::Random::Range(0, static_cast<int>(count));
}

}  // namespace

// ---- Spinning --------------------------------------------------------------------------------

void WindController::Start() {
    for (const engine::Ref<engine::GameObject>& fan : AllFans)
        StartCoroutine(Spin(fan));
}

// The reference is taken by value, so the task holds its own copy from frame to frame whatever
// happens to AllFans.
engine::Task WindController::Spin(engine::Ref<engine::GameObject> fan) {
    for (;;) {
        if (engine::GameObject* blades = fan.Get())
            blades->transform().Rotate(Vec3(0.0f, 0.0f, 1.0f), rotateZSpeed * time().deltaTime);
        co_await engine::NextFrame();
    }
}

void Rotate::Update() {
    transform().Rotate(Vec3(0.0f, 0.0f, 1.0f), time().deltaTime * rotateZSpeed);
}

void Rotator::Update() {
    // The field hides the inherited time(), hence the qualified call.
    time += Behaviour::time().deltaTime;
    const float a = curve.Evaluate(time);
    // Starts from the present yaw, so turns made elsewhere are kept: at yaw 90, with the curve at
    // 0.5 and speed 2, the next yaw is 91.
    const float yaw = math::EulerAngles(transform().rotation()).y;
    transform().SetRotation(math::Euler(0.0f, yaw + a * speed, 0.0f));
}

// ---- Stunt effects by height -------------------------------------------------------------------

void ShowEffectsByHeight::Update() {
    const Vec3 from = transform().position();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine(), from, -math::kUp, hit, math::kInfinity, groundLayer,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    // With heightToShow at 1, an object at 5 over ground at 4.2 is only 0.8 up, so its effects are
    // hidden.
    if (heightToShow <= from.y - hit.point.y)
        ShowRandomEffects();
    else
        SetAll(StuntEffects, false);
}

void ShowEffectsByHeight::ShowRandomEffects() {
    if (StuntEffects.empty())
        return;
    SetAll(StuntEffects, false);
    if (engine::GameObject* shown = StuntEffects[size_t(Draw(StuntEffects.size()))].Get())
        shown->SetActive(true);
}

// ---- Timed objects -----------------------------------------------------------------------------

void AutoDesactive::Awake() {
    Method("Desactive", [this] { Desactive(); });
}

void AutoDesactive::SetAutoDesactivate(float delay) {
    CancelInvoke();
    Invoke("Desactive", delay);
}

void AutoDesactive::Desactive() {
    gameObject().SetActive(false);
}

void DeactivateByTime::Awake() {
    Method("DeactivateThis", [this] { DeactivateThis(); });
}

void DeactivateByTime::OnEnable() {
    Invoke("DeactivateThis", DeactivateTime);
}

void DeactivateByTime::OnDisable() {
    // Keeps an earlier request from cutting the next enabling short: on at 0 s, off at 1 and on
    // again at 2, it would fire at 3 instead of 5.
    CancelInvoke("DeactivateThis");
}

void DeactivateByTime::DeactivateThis() {
    gameObject().SetActive(false);
}

void DesrotyAfter::Awake() {
    Method("Destroyme", [this] { Destroyme(); });
}

void DesrotyAfter::OnEnable() {
    if (useAuto)
        Invoke("Destroyme", float(time));
}

void DesrotyAfter::Destroyme() {
    engine().Destroy(&gameObject());
}

// ---- Random alternatives -----------------------------------------------------------------------

void enenableEffect::OnEnable() {
    if (AllText.empty())
        return;
    const size_t drawn = size_t(Draw(AllText.size()));
    SetAll(AllText, false);
    if (engine::GameObject* shown = AllText[drawn].Get())
        shown->SetActive(true);
}

void vEnableRandomObject::Awake() {
    // Each copy draws its own sequence, the same every run for the same scene.
    const uint64_t id = GetInstanceID();
    // A seed_seq keeps 32 bits of each value, so the 64-bit identity goes in as two halves.
    std::seed_seq seed{uint32_t(id), uint32_t(id >> 32)};
    random_.seed(seed);
    if (enableOnStart)
        EnableObject();
}

void vEnableRandomObject::EnableObject() {
    if (objects.empty())
        return;
    // The check above also keeps the modulo from dividing by zero. If an empty slot is drawn,
    // nothing is shown.
    const size_t a = size_t(random_() % objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        if (engine::GameObject* object = objects[i].Get())
            object->SetActive(i == a);
}

// ---- Callbacks and draw order ------------------------------------------------------------------

void vEnableDisableEvent::OnEnable() {
    // Calling an empty function would throw, so it is skipped. The loop walks the list itself, so
    // a callback must not add to it or remove from it.
    for (const auto& callback : onEnable)
        if (callback)
            callback();
}

void vEnableDisableEvent::OnDisable() {
    for (const auto& callback : onDisable)
        if (callback)
            callback();
}

void SetSortOrder::Start() {
    // Read once at the start; a later change of layerID does not reach the renderer.
    if (auto* renderer = GetComponent<engine::Renderer>())
        renderer->sortingOrder = layerID;
}

}  // namespace citydrive
