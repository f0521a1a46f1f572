#include "content/GameplayCanvas.h"

#include "content/ContentData.h"
#include "content/GameplayPanels.h"
#include "content/TwoWheelerControls.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraMove.h"
#include "game/core/AdRequests.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/SmallComponents.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/vehicles/CarHealthUI.h"
#include "game/vehicles/CarNitro.h"
#include "kit/car/CarController.h"
#include "kit/car/CarControls.h"
#include "kit/car/SteeringWheel.h"
#include "kit/character/StickRecenter.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/helicopter/HeliControls.h"
#include "kit/motorbike/BikeCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// Where everything goes: the layout file's places (sizes and positions in 1920x1080
// reference units). The canvas is ordered above the HUD markers (-2) and the minimap (-1), so
// the maps never take a button's touch; places where several modes put their own element
// (the leave and enter buttons, the stick) are shared, as only one mode is on screen at a time.
const GameplayCanvasLayout& Layout() {
    return Content().gameplayCanvas;
}

// Re-anchors a widget the factory placed at the centre: `position` is its centre's offset
// from the anchor point.
template <typename T>
T* Anchor(T* widget, Vec2 anchor, Vec2 position) {
    auto* rect = widget->template GetComponent<RectTransform>();
    rect->Place(anchor, position, rect->sizeDelta);
    return widget;
}

// The car speed gauge: the speed of the car the player drives, "0 km/h" on foot.
class CarSpeedText : public Behaviour {
  public:
    Ref<Text> text;

  protected:
    void LateUpdate() override {
        Text* t = text.Get();
        if (!t)
            return;
        float speed = 0.0f;
        kit::CarController::EnabledControllers(engine(), cars_);
        for (const kit::CarController* car : cars_)
            if (car->canControl && !car->externalController) {
                speed = std::abs(car->speed());
                break;
            }
        std::string shown = std::to_string(std::lround(speed)) + " km/h";
        if (shown != t->text())
            t->SetText(std::move(shown));
    }

  private:
    std::vector<kit::CarController*> cars_;  // reused each frame
};

// The on-foot health bar's fill.
class CharacterHealthFill : public Behaviour {
  public:
    Ref<kit::ThirdPersonController> controller;
    Ref<Image> fill;

  protected:
    void LateUpdate() override {
        const kit::ThirdPersonController* c = controller.Get();
        Image* f = fill.Get();
        if (!c || !f)
            return;
        f->SetFillAmount(
            c->maxHealth > 0.0f ? std::clamp(c->currentHealth() / c->maxHealth, 0.0f, 1.0f) : 0.0f);
    }
};

void PlayClick() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

// A button of the mode switches: clicks play the click sound and call the game manager.
// Without a call (the rewarded-video entries) the button does nothing yet.
Button* SwitchButton(Transform& parent, std::string name, std::string label,
                     const WidgetPlace& place, void (GameManager::*call)() = nullptr) {
    Button* button =
        Anchor(CreateButton(parent, std::move(name), std::move(label), Vec2(0.0f), place.size),
               place.anchor, place.at);
    if (call)
        button->onClick.AddListener([call] {
            PlayClick();
            if (GameManager* manager = GameManager::Instance.Get())
                (manager->*call)();
        });
    return button;
}

HoldButton* Hold(Transform& parent, std::string name, std::string label, const WidgetPlace& place) {
    return Anchor(
        CreateHoldButton(parent, std::move(name), std::move(label), Vec2(0.0f), place.size),
        place.anchor, place.at);
}

OnScreenStick* Stick(Transform& parent, std::string name) {
    const StickPlace& place = Layout().stick;
    OnScreenStick* stick = Anchor(CreateStick(parent, std::move(name), Vec2(0.0f), place.radius),
                                  place.anchor, place.at);
    stick->gameObject().AddComponent<kit::StickRecenter>()->ListenTo(
        UiManagerObject_ZQ::OnPanelAppear.event(), UiManagerObject_ZQ::OnPanelAppear.owner());
    return stick;
}

// A layer shown and hidden through its transparency; hidden to begin with.
GameObject* GroupLayer(Transform& parent, std::string name) {
    GameObject* layer = CreateContainer(parent, std::move(name));
    auto* group = layer->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    return layer;
}

// A bar under the minimap with a fill that shows a share of health.
Image* HealthBar(Transform& parent, std::string name, Color fillColor) {
    const WidgetPlace& place = Layout().healthBar;
    const float inset = Layout().healthBarInset;
    Image* back = Anchor(
        CreateImage(parent, std::move(name), Vec2(0.0f), place.size, Color(0.0f, 0.0f, 0.0f, 0.6f)),
        place.anchor, place.at);
    back->raycastTarget = false;
    Image* fill = CreatePanel(back->transform(), "Fill", fillColor);
    fill->GetComponent<RectTransform>()->Stretch(Vec2(inset), Vec2(-inset));
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    return fill;
}

Text* Label(Transform& parent, std::string name, std::string text, const LabelPlace& place) {
    Text* label = Anchor(CreateText(parent, std::move(name), std::move(text), Vec2(0.0f),
                                    place.place.size, place.fontSize),
                         place.place.anchor, place.place.at);
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

GameObject* BuildOnFootControls(Engine& engine, Transform& canvas,
                                const GameplayCanvasInputs& inputs) {
    GameObject* layer = CreateContainer(canvas, "ThirdPersonControls");
    Transform& t = layer->transform();

    // First, so every button lies over it: drags on the free right half orbit the camera.
    Image* padArea =
        CreateImage(t, "TouchPad", Vec2(0.0f), Vec2(0.0f), Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto* padRect = padArea->GetComponent<RectTransform>();
    padRect->anchorMin = Vec2(0.5f, 0.0f);
    padRect->anchorMax = Vec2(1.0f, 1.0f);
    padRect->sizeDelta = Vec2(0.0f);
    padRect->SetAnchoredPosition(Vec2(0.0f));
    auto* pad = padArea->gameObject().AddComponent<TouchPad>();
    if (inputs.camera)
        inputs.camera->touchPad = pad;

    OnScreenStick* stick = Stick(t, "Joystick");
    if (inputs.controller)
        inputs.controller->joystick = stick;

    // The character jumps on the "Jump" button, which the gamepad's south button also
    // presses; the keyboard's Space key stays the keyboard's own.
    HoldButton* jump = Hold(t, "Jump", "Jump", Layout().jump);
    Input* input = &engine.input();
    jump->onPress.AddListener([input] { input->SetKey(KeyCode::JoystickButton0, true); });
    jump->onRelease.AddListener([input] { input->SetKey(KeyCode::JoystickButton0, false); });
    return layer;
}

GameObject* BuildCarControls(Transform& canvas, UiManagerObject_ZQ& screens) {
    GameObject* layer = GroupLayer(canvas, "controls");
    Transform& t = layer->transform();
    const GameplayCanvasLayout& l = Layout();
    auto* controls = layer->AddComponent<PlayerCarControls>();
    controls->gasPedal = Hold(t, "Gas", "GAS", l.gas);
    controls->brakePedal = Hold(t, "Brake", "BRAKE", l.brake);
    HoldButton* handBrake = Hold(t, "HandBrake", "HAND", l.handBrake);
    controls->handbrakeButton = handBrake;
    HoldButton* nitro = Hold(t, "NosBtnInCar", "NOS", l.nitro);
    controls->nitroButton = nitro;
    HoldButton* drift = Hold(t, "CarDriftBtn", "DRIFT", l.drift);
    controls->driftButton = drift;
    // The horn sounds while its button (or H) is held.
    HoldButton* hornButton = Hold(t, "HornBtn", "HORN", l.horn);
    auto* horn = hornButton->gameObject().AddComponent<hornbtn>();
    auto* hornSound = hornButton->gameObject().AddComponent<AudioSource>();
    hornSound->SetClip(ClipLibrary::Default().Get(sounds::kHornHeld));
    hornSound->loop = true;
    hornSound->playOnAwake = false;
    horn->horn = hornSound;
    hornButton->onPress.AddListener([horn] { horn->playhorn(); }, horn);
    hornButton->onRelease.AddListener([horn] { horn->stophorn(); }, horn);
    controls->leftButton = Hold(t, "SteerLeft", "<", l.steerLeft);
    controls->rightButton = Hold(t, "SteerRight", ">", l.steerRight);
    Image* wheel = Anchor(CreateImage(t, "SteeringWheel", Vec2(0.0f), l.steeringWheel.size,
                                      Color(0.2f, 0.2f, 0.2f, 0.8f)),
                          l.steeringWheel.anchor, l.steeringWheel.at);
    controls->steeringWheel = wheel->gameObject().AddComponent<kit::SteeringWheel>();
    controls->SetControlScheme(PrefsManager::GetControlls());
    // A panel taking the screen lets go of the pedals.
    UiManagerObject_ZQ::OnPanelAppear.AddListener(
        [self = Ref<PlayerCarControls>(controls)] {
            if (self)
                self->ReleasePedals();
        },
        controls);

    // Over the bottom banner.
    Text* speed = Label(t, "CarMetter", "0 km/h", l.carSpeed);
    speed->gameObject().AddComponent<CarSpeedText>()->text = speed;

    screens.controls = layer;
    screens.HandBrake = &handBrake->gameObject();
    screens.NosBtnInCar = &nitro->gameObject();
    screens.CarDriftBtn = &drift->gameObject();
    screens.CarMetter = &speed->gameObject();
    return layer;
}

GameObject* BuildHeliControls(Transform& canvas) {
    GameObject* layer = CreateContainer(canvas, "HeliCanvas");
    Transform& t = layer->transform();
    auto* controls = layer->AddComponent<kit::HeliControls>();
    controls->upButton = Hold(t, "Up", "UP", Layout().heliUp);
    controls->downButton = Hold(t, "Down", "DOWN", Layout().heliDown);
    controls->stick = Stick(t, "Stick");
    SwitchButton(t, "GetOutHeli", "Get out", Layout().leaveButton, &GameManager::GetOutHeli);
    // The view, for a player without the key: chase, free, interior and round again.
    Engine& engine = layer->engine();
    SwitchButton(t, "View", "VIEW", Layout().heliView)->onClick.AddListener([&engine] {
        PlayClick();
        if (auto* views = engine.FindObjectOfType<CameraMoveView>())
            views->NextView();
    });
    layer->SetActive(false);
    return layer;
}

GameObject* BuildBikeGauges(Transform& canvas, kit::BikeCamera* bikeCamera) {
    const GameplayCanvasLayout& l = Layout();
    GameObject* layer = GroupLayer(canvas, "MetterForBike");
    Image* dial = Anchor(CreateImage(layer->transform(), "Dial", Vec2(0.0f), l.bikeDial.size,
                                     Color(0.0f, 0.0f, 0.0f, 0.4f)),
                         l.bikeDial.anchor, l.bikeDial.at);  // over the bottom banner
    dial->raycastTarget = false;
    Transform& d = dial->transform();
    // Pivoted at its foot in the dial's centre, so turning it sweeps the dial.
    Image* needle =
        CreateImage(d, "RpmNeedle", Vec2(0.0f), l.rpmNeedle, Color(0.9f, 0.2f, 0.1f, 1));
    needle->GetComponent<RectTransform>()->Place(Vec2(0.5f), Vec2(0.0f), l.rpmNeedle, {0.5f, 0.0f});
    needle->raycastTarget = false;
    Text* speed = Label(d, "Speed", "0", l.bikeSpeed);
    Text* gear = Label(d, "Gear", "N", l.bikeGear);
    if (bikeCamera) {
        bikeCamera->speedText = speed;
        bikeCamera->gearText = gear;
        bikeCamera->rpmNeedle = &needle->transform();
    }
    return layer;
}

// A full-screen black cover that never takes a touch.
}  // namespace

GameObject* BuildGameplayCanvas(Engine& engine, UiManagerObject_ZQ& screens,
                                const GameplayCanvasInputs& inputs, GameplayPanels* panels) {
    GameObject* canvasObject = CreateCanvas(engine, "GameplayCanvas", Layout().sortingOrder);
    Transform& canvas = canvasObject->transform();

    // Hierarchy order is drawing and touch order: the on-foot layer with its camera touch pad
    // goes first, the panels last.
    screens.ThirdPersonControls = BuildOnFootControls(engine, canvas, inputs);
    BuildCarControls(canvas, screens);
    screens.BikeControl =
        BuildTwoWheelerControls(canvas, "BikeControl", "GetOutBike", &GameManager::GetOutForBike);
    screens.BiCycleControls = BuildTwoWheelerControls(canvas, "BiCycleControls", "GetOutBiCycle",
                                                      &GameManager::GetOutForBiCycle);
    screens.HeliCanvas = BuildHeliControls(canvas);
    // The player's driver: keys, gamepad and whichever of these layers is up write the
    // player's record, which it hands to the vehicle being driven.
    auto* driver = canvasObject->AddComponent<kit::PlayerDriver>();
    GameplayContext& context = GameplayContext::For(engine);
    driver->WriteInto(context, context.playerControls);
    for (GameObject* layer : {screens.controls.Get(), screens.BikeControl.Get(),
                              screens.BiCycleControls.Get(), screens.HeliCanvas.Get()})
        if (layer)
            driver->AddSources(*layer);
    screens.MetterForBike = BuildBikeGauges(canvas, inputs.bikeCamera);

    Image* characterFill = HealthBar(canvas, "CharacterHelathBar", Color(0.2f, 0.8f, 0.3f, 1));
    auto* characterHealth =
        characterFill->transform().parent()->gameObject().AddComponent<CharacterHealthFill>();
    characterHealth->fill = characterFill;
    characterHealth->controller = inputs.controller;
    screens.CharacterHelathBar = &characterHealth->gameObject();

    Image* carFill = HealthBar(canvas, "CarHealthBar", Color(0.9f, 0.3f, 0.2f, 1));
    GameObject& carBar = carFill->transform().parent()->gameObject();
    carBar.AddComponent<CarHealthUI>()->healthBarImage = carFill;
    carBar.SetActive(false);
    screens.CarHealthBar = &carBar;

    // Inside the car controls, so it goes with them when the player leaves the tank.
    HoldButton* fire =
        Hold(screens.controls->transform(), "TankFireBtn", "Fire", Layout().tankFire);
    fire->onPress.AddListener([] {
        if (GameManager* manager = GameManager::Instance.Get())
            manager->ShootRaoket(true);
    });
    fire->onRelease.AddListener([] {
        if (GameManager* manager = GameManager::Instance.Get())
            manager->ShootRaoket(false);
    });
    fire->gameObject().SetActive(false);
    screens.TankFireBtn = &fire->gameObject();

    Button* getOut = SwitchButton(canvas, "GetOutCar", "Get out", Layout().leaveButton,
                                  &GameManager::GetOutVehicle);
    getOut->gameObject().SetActive(false);
    screens.GetOutCar = &getOut->gameObject();

    // The enter buttons share one place; the game shows at most one of them. The "on video"
    // ones are entries paid for with a rewarded video: they ask for the video with the reward
    // code of that entry, and the reward dispatch gets the player in.
    struct Enter {
        Ref<GameObject> UiManagerObject_ZQ::*field;
        const char* name;
        const char* label;
        void (GameManager::*call)();
        int rewardCode = 0;  // the rewarded entries' code
    };
    const Enter enters[] = {
        {&UiManagerObject_ZQ::GetInCar, "GetInCar", "Get in", &GameManager::GetInVehicle},
        {&UiManagerObject_ZQ::GetInCarOnVideo, "GetInCarOnVideo", "Get in (video)", nullptr, 31},
        {&UiManagerObject_ZQ::GetInBike, "GetInBike", "Get on", &GameManager::GetInForBike},
        {&UiManagerObject_ZQ::GetInBikeOnVideo, "GetInBikeOnVideo", "Get on (video)", nullptr, 32},
        {&UiManagerObject_ZQ::GetInBiCycle, "GetInBiCycle", "Get on",
         &GameManager::GetInForBiCycle},
        {&UiManagerObject_ZQ::GetInBiCycleOnVideo, "GetInBiCycleOnVideo", "Get on (video)", nullptr,
         33},
        {&UiManagerObject_ZQ::HeliGetIn, "HeliGetIn", "Get in", &GameManager::GetInHeli},
        {&UiManagerObject_ZQ::HeliGetInOnVideo, "HeliGetInOnVideo", "Get in (video)", nullptr, 34},
    };
    for (const Enter& e : enters) {
        Button* button = SwitchButton(canvas, e.name, e.label, Layout().enterButton, e.call);
        if (e.rewardCode)
            button->onClick.AddListener([code = e.rewardCode] {
                PlayClick();
                AdRequests::ShowRewardedVideo(code);
            });
        button->gameObject().SetActive(false);
        screens.*e.field = &button->gameObject();
    }

    Button* phone = SwitchButton(canvas, "MobileOnBtn", "Phone", Layout().phone);
    phone->onClick.AddListener([] {
        PlayClick();
        if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
            ui->Mob_On();
    });
    screens.MobileOnBtn = &phone->gameObject();

    // Over the controls; the switches' fade covers are among them.
    GameplayPanels built = BuildGameplayPanels(engine, canvas, screens);
    if (panels)
        *panels = built;

    screens.MiniMap = inputs.minimapCanvas;
    return canvasObject;
}

}  // namespace citydrive::content
