/*
 * Small scene behaviours that share no state: one gives a gang its target while the player is in a
 * trigger area, one sounds a horn from a key or a button, one shows and saves the player's name,
 * one keeps a label over a world point, and two switch other components after a wait. The engine's
 * callbacks drive them. Scene references are looked up and null-checked at the moment of use, so a
 * missing one skips that step. Both switchers work through the same helper, Switch.
 */
#include "game/gameplay/SmallComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerStatus.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerContact.h"
#include "kit/character/Combat.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr std::string_view kPlayerTag = "Player";
constexpr std::string_view kUserNameKey = "user_name";
constexpr std::string_view kHornKey = "H";

// Switches each listed behaviour that is still there.
void Switch(const std::vector<Ref<Behaviour>>& behaviours, bool state) {
    for (const Ref<Behaviour>& b : behaviours)
        if (Behaviour* behaviour = b.Get())
            behaviour->SetEnabled(state);
}

}  // namespace

// ---- UpdateTarget -----------------------------------------------------------------------------

void UpdateTarget::OnTriggerStay(Collider& other) {
    if (!IsPlayerCollider(other, kPlayerTag))
        return;
    // Set before the target is looked up, so the player counts as inside even when there is nobody
    // to chase yet, and leaving still runs Drop.
    inside_ = seen_ = true;
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        return;
    // With a status other than ThirdPerson the target is the current vehicle, which can be null;
    // the check below then leaves the gangsters' present targets alone.
    GameObject* chased = game->TpsStatus != PlayerStatus::ThirdPerson ? game->CurrentCar.Get()
                                                                      : game->TPSPlayer.Get();
    // Something they cannot hurt (a vehicle without a health of the character kit's kind)
    // they would drop at once and take again every step: they leave it be.
    if (!chased || !kit::CanBeHurt(*chased))
        return;
    // This runs for each player collider that stays inside, so the comparison keeps
    // SetCurrentTarget for real changes.
    for (const Ref<kit::AICombatControl>& g : Gangsters)
        if (kit::AICombatControl* gangster = g.Get(); gangster && gangster->isActiveAndEnabled())
            if (gangster->currentTarget() != &chased->transform())
                gangster->SetCurrentTarget(&chased->transform());
}

// Left is told a step late on purpose: getting in or out of a vehicle inside swaps the
// player's colliders within one step, the old one's exit and the new one's stay in either order.
void UpdateTarget::FixedUpdate() {
    // After a stay, the next call merely clears seen_; if no stay sets it again before the call
    // after that, the targets are dropped.
    if (inside_ && !seen_)
        Drop();
    seen_ = false;
}

void UpdateTarget::Drop() {
    inside_ = false;
    // Unlike the targeting loop, this does not ask whether a gangster is active, so one switched
    // off during the chase loses its target too.
    for (const Ref<kit::AICombatControl>& g : Gangsters)
        if (kit::AICombatControl* gangster = g.Get())
            gangster->RemoveCurrentTarget();
}

void UpdateTarget::OnDisable() {
    // Once disabled, no FixedUpdate would notice the player leaving, so the targets are dropped
    // here.
    if (inside_)
        Drop();
    seen_ = false;
}

// ---- hornbtn ----------------------------------------------------------------------------------

const InspectableType* hornbtn::inspectable() const {
    static const InspectableType type{
        "hornbtn", {Field<hornbtn>("sounding", [](const hornbtn& h) { return h.sounding(); })}};
    return &type;
}

bool hornbtn::sounding() const {
    const AudioSource* source = horn.Get();
    return source && source->isPlaying();
}

void hornbtn::playhorn() {
    // The check keeps a second press, such as the key while the button is held, from calling Play
    // on a horn that already sounds.
    if (AudioSource* source = horn.Get())
        if (!source->isPlaying())
            source->Play();
}

void hornbtn::stophorn() {
    if (AudioSource* source = horn.Get())
        source->Stop();
}

void hornbtn::Update() {
    const Input& input = engine().input();
    if (input.GetKeyDown(kHornKey))
        playhorn();
    else if (input.GetKeyUp(kHornKey))
        stophorn();
}

void hornbtn::OnDisable() {
    // The controls going away (getting out, a panel) must not leave the horn blaring.
    stophorn();
}

// ---- Displaytext ------------------------------------------------------------------------------

void Displaytext::Start() {
    if (Text* label = Obj_Text.Get())
        label->SetText(PlayerPrefs::GetString(kUserNameKey, ""));
}

void Displaytext::create() {
    const InputField* field = Display.Get();
    // Without the input field nothing is saved, whereas a missing label skips just the display and
    // the name is still stored.
    if (!field)
        return;
    const std::string name = field->text();
    if (Text* label = Obj_Text.Get())
        label->SetText(name);
    PlayerPrefs::SetString(kUserNameKey, name);
    PlayerPrefs::Save();
}

// ---- NameTagFollow ----------------------------------------------------------------------------

bool NameTagFollow::shown() const {
    const Text* text = label.Get();
    return text && text->gameObject().activeSelf();
}

// LateUpdate stops with this component, so a label left on would stay frozen on the screen.
void NameTagFollow::OnDisable() {
    if (Text* text = label.Get())
        text->gameObject().SetActive(false);
}

void NameTagFollow::LateUpdate() {
    Text* text = label.Get();
    if (!text)
        return;
    GameObject& face = text->gameObject();
    const Transform* at = target.Get();
    const Camera* camera = Camera::Main(engine());
    auto* rect = face.GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    // The scale has to be above zero because the position is divided by it below.
    bool show = at && at->gameObject().activeInHierarchy() && camera && canvas &&
                !text->text().empty() && canvas->scaleFactor() > 0.0f;
    Vec3 point(0.0f);
    if (show) {
        const Vec3 world = at->position() + offset;
        const Vec3 eye = camera->transform().position();
        point = camera->WorldToScreenPoint(world);
        const float distance = glm::distance(world, eye);
        show = point.z > camera->nearClipPlane && distance <= range;
        // Within 1 unit the cover test is skipped. Beyond it, dividing by the distance gives a
        // unit direction, and the ray ends 0.5 short of the point so that what stands right at it
        // does not count as cover: at 10 units it checks 9.5.
        if (show && distance > 1.0f) {
            RaycastHit hit;
            show = !Physics::Raycast(engine(), eye, (world - eye) / distance, hit, distance - 0.5f,
                                     occluders, QueryTriggerInteraction::Ignore);
        }
    }
    // Screen pixels become canvas units: at a scale of 2, pixel (600, 300) is placed at (300,
    // 150).
    if (show)
        rect->SetAnchoredPosition(Vec2(point.x, point.y) / canvas->scaleFactor());
    if (face.activeSelf() != show)
        face.SetActive(show);
}

// ---- SetBehavioursState / SetBehaviourState -----------------------------------------------------

void SetBehavioursState::Start() {
    if (initialWait <= 0.0f)
        Switch(Behaviours, SetToState);  // in this, the first frame
    else
        StartCoroutine(Later());
}

Task SetBehavioursState::Later() {
    co_await WaitForSeconds(initialWait);
    // The list and SetToState are read after the wait, so changes made meanwhile count.
    Switch(Behaviours, SetToState);
}

void SetBehavioursState::SetBehavioursMethod(bool state) {
    // This does not cancel a pending Later, which applies SetToState when its wait ends.
    Switch(Behaviours, state);
}

void SetBehaviourState::Start() {
    if (initialWait <= 0.0f)
        SetBehavioursMethod(SetToState);
    else
        StartCoroutine(Later());
}

Task SetBehaviourState::Later() {
    co_await WaitForSeconds(initialWait);
    SetBehavioursMethod(SetToState);
}

void SetBehaviourState::SetBehavioursMethod(bool state) {
    // Inside this class `Behaviour` is the field, not the engine type; it goes to the helper as a
    // list of one.
    Switch({Behaviour}, state);
}

}  // namespace citydrive
