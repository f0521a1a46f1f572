#include "content/GameplayPanels.h"

#include "content/ScreenWidgets.h"

#include "game/vehicles/CarNitro.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/ui/Button.h"
#include "engine/ui/FadeOut.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/AdRequests.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SoundManagerZQ.h"
#include "game/effects/AmbientEffects.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LoadingScreenForMision.h"
#include "game/gameplay/MissionEndScreens.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/menus/ProfileDisplayUI.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/sceneloader/SceneLoader.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace citydrive::content {

using namespace engine;

namespace {

using widgets::kBottomCentre;
using widgets::kCentre;
using widgets::kLeftMiddle;
using widgets::kRightMiddle;
using widgets::kTopCentre;
using widgets::kTopLeft;
using widgets::kTopRight;
constexpr Vec2 kBottomRight{1.0f, 0.0f};

// The phone-shaped screen is only 978 units tall (2340x1080 fitted with the default match),
// so a card stays under 900 units to keep its buttons on it.
constexpr Vec2 kCardSize{1100.0f, 700.0f};
constexpr Vec2 kPanelButton{320.0f, 120.0f};
constexpr float kButtonGap = 40.0f;
constexpr float kTitleY = 250.0f;
constexpr float kButtonRowY = -230.0f;

const Color kBackdrop{0.0f, 0.0f, 0.0f, 0.65f};
const Color kCardColor{0.10f, 0.12f, 0.16f, 0.95f};
const Color kHudBack{0.0f, 0.0f, 0.0f, 0.55f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kDeathRed{0.85f, 0.05f, 0.05f, 1.0f};

// Re-anchors a widget the factory placed at the centre: `position` is its centre's offset
// from the anchor point.
template <typename T>
T* Anchor(T* widget, Vec2 anchor, Vec2 position) {
    auto* rect = widget->template GetComponent<RectTransform>();
    rect->Place(anchor, position, rect->sizeDelta);
    return widget;
}

void PlayClick() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

// A text that never takes a touch.
Text* Label(Transform& parent, std::string name, std::string text, Vec2 anchor, Vec2 position,
            Vec2 size, int fontSize, Color color = colors::kWhite) {
    Text* label =
        Anchor(CreateText(parent, std::move(name), std::move(text), Vec2(0.0f), size, fontSize),
               anchor, position);
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

// Whether a screens' operation plays the click sound itself (the pause and leaving ones do).
enum class Sound { Click, OperationClicks };

// A button's action on a behaviour: the screens' face or one of their panels.
template <typename T>
std::function<void()> On(T& target, void (T::*call)(), Sound sound = Sound::Click) {
    return [target = Ref<T>(&target), call, sound] {
        if (sound == Sound::Click)
            PlayClick();
        if (T* t = target.Get())
            (t->*call)();
    };
}

// The panel behaviour of a panel's root object, attached to the screens.
template <typename P>
P& AttachPanel(UiManagerObject_ZQ& screens, GameObject& root) {
    auto* panel = root.AddComponent<P>();
    panel->Attach(screens, &root);
    return *panel;
}

std::function<void()> RewardedVideo(int rewardCode) {
    return [rewardCode] {
        PlayClick();
        AdRequests::ShowRewardedVideo(rewardCode);
    };
}

Button* MakeButton(Transform& parent, std::string name, std::string label, Vec2 anchor,
                   Vec2 position, Vec2 size, std::function<void()> action) {
    Button* button =
        Anchor(CreateButton(parent, std::move(name), std::move(label), Vec2(0.0f), size), anchor,
               position);
    if (action)
        button->onClick.AddListener(std::move(action));
    return button;
}

struct Choice {
    const char* name;
    const char* label;
    std::function<void()> action;
};

// Buttons side by side, centred on the card at height `y`.
void ButtonRow(Transform& card, float y, const std::vector<Choice>& choices,
               Vec2 size = kPanelButton) {
    const float step = size.x + kButtonGap;
    float x = -step * 0.5f * static_cast<float>(choices.size() - 1);
    for (const Choice& c : choices) {
        MakeButton(card, c.name, c.label, kCentre, {x, y}, size, c.action);
        x += step;
    }
}

// A hidden full-screen shade that takes every touch, so nothing under it can be pressed.
GameObject* Backdrop(Transform& canvas, std::string name, Color color = kBackdrop) {
    Image* shade = CreatePanel(canvas, std::move(name), color);
    shade->gameObject().SetActive(false);
    return &shade->gameObject();
}

Transform& Card(Transform& parent, std::string name = "Card", Vec2 size = kCardSize) {
    return CreateImage(parent, std::move(name), Vec2(0.0f), size, kCardColor)->transform();
}

// A panel that stops play: a centred card with a title over a backdrop.
struct StopPanel {
    GameObject* root;
    Transform* card;
};

// The reward lines of a panel that pays on opening (the victory panel's): the amount, the
// balance, and the payer itself.
VctroyScript& VictoryReward(const StopPanel& panel);

StopPanel MakeStopPanel(Transform& canvas, std::string name, std::string title) {
    GameObject* root = Backdrop(canvas, std::move(name));
    Transform& card = Card(root->transform());
    Label(card, "Title", std::move(title), kCentre, {0, kTitleY}, {1000, 120}, 72);
    return {root, &card};
}

Image* FilledBar(Transform& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                 Color color) {
    Image* bar =
        Anchor(CreateImage(parent, std::move(name), Vec2(0.0f), size, color), anchor, position);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->raycastTarget = false;
    return bar;
}

// A loading bar that only shows progress: it never takes a touch from what lies under it.
Slider* ProgressBar(Transform& parent, std::string name, Vec2 position, Vec2 size) {
    Slider* bar = CreateSlider(parent, std::move(name), position, size);
    bar->SetInteractable(false);
    for (Image* image : bar->gameObject().GetComponentsInChildren<Image>(true))
        image->raycastTarget = false;
    return bar;
}

VctroyScript& VictoryReward(const StopPanel& panel) {
    Transform& card = *panel.card;
    auto* reward = panel.root->AddComponent<VctroyScript>();
    Label(card, "RewardCaption", "Reward", kCentre, {-160, 60}, {300, 70}, 44);
    reward->TimeReward = Label(card, "TimeReward", "0", kCentre, {160, 60}, {300, 70}, 52, kGold);
    Label(card, "CashCaption", "Coins", kCentre, {-160, -20}, {300, 70}, 44);
    reward->TotalCash = Label(card, "TotalCash", "0", kCentre, {160, -20}, {300, 70}, 52, kGold);
    return *reward;
}

// ---- Always-on and in-play pieces --------------------------------------------------------

GameObject* BuildCoinBar(Transform& canvas, UiManagerObject_ZQ& screens) {
    // Right of the minimap in the top strip, close to it: the banner ad hangs over the middle
    // of the top edge, and on a 16:10 window it reaches further left than on a 16:9 one.
    Image* back = Anchor(CreateImage(canvas, "coinBar", Vec2(0.0f), {260, 90}, kHudBack), kTopLeft,
                         {510, -80});
    back->raycastTarget = false;
    Transform& t = back->transform();
    Anchor(CreateImage(t, "CoinIcon", Vec2(0.0f), {60, 60}, kGold), Vec2(0.0f, 0.5f), {40, 0})
        ->raycastTarget = false;
    Text* coins = Label(t, "CoinBarText", "0", kCentre, {30, 0}, {180, 80}, 48);
    coins->alignment = TextAnchor::MiddleLeft;
    screens.CoinBarText = coins;
    return &back->gameObject();
}

void BuildFuelBar(Transform& canvas, UiManagerObject_ZQ& screens) {
    // Under the health bars, the same width.
    Image* back = Anchor(CreateImage(canvas, "FuelGauge", Vec2(0.0f), {320, 30}, kHudBack),
                         kTopLeft, {200, -465});
    back->raycastTarget = false;
    Image* fill = FilledBar(back->transform(), "fuelBar", kCentre, Vec2(0.0f), {312, 22},
                            Color(0.95f, 0.6f, 0.1f, 1.0f));
    screens.fuelBar = fill;
}

void BuildMissionHud(Transform& canvas, UiManagerObject_ZQ& screens, GameplayPanels& out) {
    // The countdown at the top centre under the top banner, the checkpoint count beside it.
    Image* counter = Anchor(CreateImage(canvas, "CounterPanel", Vec2(0.0f), {340, 90}, kHudBack),
                            kTopCentre, {0, -130});
    counter->raycastTarget = false;
    out.timerText = Label(counter->transform(), "timecounterText", "00:00:000", kCentre, Vec2(0.0f),
                          {320, 80}, 52);
    out.timerObject = &counter->gameObject();
    counter->gameObject().SetActive(false);
    screens.OpenWoldData.CounterPanel = &counter->gameObject();

    Image* checkpoints =
        Anchor(CreateImage(canvas, "CheckPointBar", Vec2(0.0f), {226, 90}, kHudBack), kTopCentre,
               {287, -130});
    checkpoints->raycastTarget = false;
    screens.OpenWoldData.displayText =
        Label(checkpoints->transform(), "displayText", "0/0", kCentre, Vec2(0.0f), {216, 80}, 32);
    checkpoints->gameObject().SetActive(false);
    screens.OpenWoldData.CheckPointBar = &checkpoints->gameObject();
}

void BuildNitro(Transform& canvas, UiManagerObject_ZQ& screens) {
    // The car's nitro by video rides with the car controls (shown and hidden with them),
    // above the nitro and drift buttons.
    Transform& car = screens.controls ? screens.controls->transform() : canvas;
    // Offered once the saved refills run low; the car controls refill the nitro by video.
    Button* video =
        MakeButton(car, "NosButton", "NOS video", kBottomRight, {-450, 480}, {260, 90}, nullptr);
    video->onClick.AddListener([e = &canvas.gameObject().engine()] {
        if (PlayerCarControls* controls = PlayerCarControls::Find(*e))
            controls->GiveNos();
    });
    video->gameObject().SetActive(false);
    Text* count =
        Label(video->transform(), "NosCountText", "0", kTopRight, {-22, -20}, {40, 36}, 28, kGold);
    screens.NosButton = &video->gameObject();
    screens.NosCountText = count;
    // The car's nitro bar, over the nitro button.
    screens.NosFiller = FilledBar(car, "NosFiller", kBottomRight, {-340, 430}, {160, 20},
                                  Color(0.2f, 0.7f, 1.0f, 1.0f));

    // The motorbike's nitro goes with the motorbike's controls.
    Transform& bike = screens.BikeControl ? screens.BikeControl->transform() : canvas;
    // Fires the nitro of the motorbike being ridden and goes while it runs; the motorbike shows
    // it again once the nitro is spent. Left of the two-wheelers' boost button.
    Button* boost = MakeButton(bike, "NosBtn_B", "NOS", kBottomRight, {-560, 330}, {160, 160}, [] {
        PlayClick();
        UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
        GameManager* manager = GameManager::Instance.Get();
        if (manager && manager->bikeCamera)
            manager->bikeCamera->Nitro();
        if (ui)
            ui->OffNosBtn();
    });
    screens.NosBtn_B = &boost->gameObject();
    // Above the two-wheeler gauge.
    Image* fill = FilledBar(bike, "NosFill_B", kBottomCentre, {0, 365}, {300, 30},
                            Color(0.2f, 0.6f, 1.0f, 1.0f));
    fill->gameObject().SetActive(false);
    screens.NosFill_B = fill;
}

void BuildRewardButtons(Transform& canvas, UiManagerObject_ZQ& screens) {
    // One place on the left, clear of the sticks and the bars; one of them shows at a time.
    GameObject* holder = CreateContainer(canvas, "RewardButtons");
    constexpr int kFirstRewardCode = 20;
    for (int i = 0; i < 5; ++i) {
        const std::string offer = std::to_string(i + 2) + "x";
        Button* button = MakeButton(holder->transform(), offer, offer + " coins", kLeftMiddle,
                                    {580, -70}, {220, 100}, RewardedVideo(kFirstRewardCode + i));
        button->gameObject().SetActive(false);
        screens.RewardButtons.push_back(&button->gameObject());
    }
}

void BuildEffects(Transform& canvas, UiManagerObject_ZQ& screens) {
    GameObject* stunts = CreateContainer(canvas, "StuntEffects");
    for (const char* cheer : {"Awesome!", "Great jump!", "Perfect landing!", "Crazy stunt!"}) {
        Text* effect =
            Label(stunts->transform(), cheer, cheer, kTopCentre, {0, -300}, {900, 120}, 80, kGold);
        effect->bold = true;
        effect->gameObject().SetActive(false);
        screens.StuntEffects.push_back(&effect->gameObject());
    }
    Text* coin = Label(canvas, "Triggereffect", "+10", kCentre, {0, 100}, {300, 100}, 72, kGold);
    coin->gameObject().SetActive(false);
    screens.Triggereffect = &coin->gameObject();
    Text* pickup =
        Label(canvas, "CollectTextEffect", "+10", kCentre, {0, 200}, {300, 100}, 72, kGold);
    pickup->gameObject().SetActive(false);
    screens.OpenWoldData.CollectTextEffect = &pickup->gameObject();

    // Cut-scenes come later; the screens only ask whether one is set.
    GameObject* cutScene = CreateContainer(canvas, "CutScene");
    cutScene->SetActive(false);
    screens.CutScene = cutScene;
}

// ---- Popups that leave play running ------------------------------------------------------

void BuildMissionOffer(Transform& canvas, UiManagerObject_ZQ& screens, GameplayPanels& out) {
    // Below the timer strip, between the reward spot and the action buttons. It goes by
    // itself within a second or two, so it does not dim the screen.
    Image* card = Anchor(CreateImage(canvas, "CallManager", Vec2(0.0f), {700, 320}, kCardColor),
                         kTopCentre, {0, -340});
    Transform& t = card->transform();
    screens.OpenWoldData.MissionStatmentText =
        Label(t, "MissionStatmentText", "New mission", kCentre, {0, 110}, {640, 70}, 48);
    screens.OpenWoldData.CashText =
        Label(t, "CashText", "0", kCentre, {0, 45}, {640, 56}, 40, kGold);
    out.offerCountdownText =
        Label(t, "countdountext", "Auto Accept In 10 Sec", kCentre, {0, -15}, {640, 46}, 32);
    auto& offer = AttachPanel<MissionOfferScreen>(screens, card->gameObject());
    ButtonRow(t, -100,
              {{"Accept", "Accept", On(offer, &MissionOfferScreen::Accept)},
               {"Reject", "Reject", On(offer, &MissionOfferScreen::Reject)}},
              {280, 100});
    card->gameObject().SetActive(false);
    screens.OpenWoldData.CallManager = &card->gameObject();
}

void BuildAdOffer(Transform& canvas, UiManagerObject_ZQ& screens, GameplayPanels& out) {
    // Under the pause and phone buttons, above the action buttons.
    Image* card = Anchor(CreateImage(canvas, "AdPanel", Vec2(0.0f), {460, 150}, kCardColor),
                         kTopRight, {-270, -220});
    Transform& t = card->transform();
    Label(t, "AdIn", "Ad in", kCentre, {-150, 0}, {140, 80}, 44);
    Text* count = Label(t, "countdountext", "10", kCentre, {-40, 0}, {70, 80}, 52, kGold);
    Label(t, "Seconds", "s", kCentre, {20, 0}, {40, 80}, 44);
    MakeButton(t, "Close", "X", kCentre, {160, 0}, {100, 100},
               On(screens, &UiManagerObject_ZQ::HideAdPanel));
    // Asleep while hidden: its count starts when the screens first show the card.
    card->gameObject().SetActive(false);
    card->gameObject().AddComponent<Countdowntimer>()->countdountext = count;
    out.adCountdownText = count;
    screens.AdPanel = &card->gameObject();
}

// ---- Panels that stop play ---------------------------------------------------------------

void BuildObjective(Transform& canvas, UiManagerObject_ZQ& screens) {
    StopPanel panel = MakeStopPanel(canvas, "ObjectivePannel", "Objective");
    Text* statement = Label(*panel.card, "ObjectiveText", "", kCentre, {0, 20}, {1000, 260}, 44);
    statement->alignment = TextAnchor::UpperCenter;
    // The statement types itself out each time the panel opens.
    statement->gameObject().AddComponent<TextType>()->objectiveText = statement;
    auto& objective = AttachPanel<ObjectiveScreen>(screens, *panel.root);
    ButtonRow(*panel.card, kButtonRowY, {{"OK", "OK", On(objective, &ObjectiveScreen::Close)}});
    screens.ObjectivePannel = panel.root;
    screens.ObjectiveText = statement;
}

void BuildFuelPanel(Transform& canvas, UiManagerObject_ZQ& screens) {
    GameObject* root = Backdrop(canvas, "OutOfFuel");
    auto& fuel = AttachPanel<FuelScreen>(screens, *root);
    Transform& inner = Card(root->transform(), "FuelInner");
    Label(inner, "Title", "Out of fuel", kCentre, {0, kTitleY}, {1000, 120}, 72);
    const Vec2 wide{560, 110};
    MakeButton(inner, "Refuel", "Refuel 1000 coins", kCentre, {0, 70}, wide,
               On(fuel, &FuelScreen::FillFuelTank));
    // Reward code 4 fills the tank once the video is watched.
    MakeButton(inner, "WatchVideo", "Watch video", kCentre, {0, -75}, wide, RewardedVideo(4));
    MakeButton(inner, "Close", "Close", kCentre, {0, -220}, wide, On(fuel, &FuelScreen::Close));

    Transform& error = Card(root->transform(), "error", {900, 500});
    Label(error, "Title", "Not enough coins", kCentre, {0, 120}, {800, 120}, 64);
    MakeButton(error, "OK", "OK", kCentre, {0, -130}, kPanelButton,
               On(fuel, &FuelScreen::CloseError));
    error.gameObject().SetActive(false);

    screens.OutOfFuel = root;
    screens.FuelInner = &inner.gameObject();
    screens.error = &error.gameObject();
}

void BuildPhone(Transform& canvas, UiManagerObject_ZQ& screens) {
    GameObject* root = Backdrop(canvas, "Mobile");
    auto& phone = AttachPanel<PhoneScreen>(screens, *root);
    const Ref<PhoneScreen> phoneRef = &phone;
    Image* frame = Anchor(CreateImage(root->transform(), "Frame", Vec2(0.0f), {540, 880},
                                      Color(0.05f, 0.05f, 0.07f, 1.0f)),
                          kRightMiddle, {-480, 0});
    Transform& f = frame->transform();
    Anchor(CreateImage(f, "Display", Vec2(0.0f), {500, 800}, Color(0.16f, 0.22f, 0.30f, 1.0f)),
           kCentre, Vec2(0.0f))
        ->raycastTarget = false;

    GameObject* home = CreateContainer(f, "Mob_1stScreen");
    Label(home->transform(), "Title", "Phone", kCentre, {0, 320}, {300, 80}, 52);

    struct Section {
        Ref<GameObject> UiManagerObject_ZQ::*field;
        const char* name;
        const char* label;
    };
    const Section sections[] = {
        {&UiManagerObject_ZQ::CarSection, "CarSection", "Cars"},
        {&UiManagerObject_ZQ::BiCycleSection, "BiCycleSection", "Bicycles"},
        {&UiManagerObject_ZQ::BikeSection, "BikeSection", "Motorbikes"},
        {&UiManagerObject_ZQ::heliSection, "heliSection", "Helicopters"},
    };
    float y = 180.0f;
    for (const Section& s : sections) {
        GameObject* section = CreateContainer(f, s.name);
        Label(section->transform(), "Title", s.label, kCentre, {0, 320}, {320, 80}, 44);
        // The vehicle order buttons join each section with the vehicle orders.
        const Ref<GameObject> sectionRef = section;
        MakeButton(section->transform(), "Back", "Back", kCentre, {0, -330}, {300, 100},
                   [phoneRef, sectionRef] {
                       if (phoneRef)
                           phoneRef->BackFromSection(sectionRef);
                   });
        section->SetActive(false);
        screens.*s.field = section;

        MakeButton(home->transform(), s.label, s.label, kCentre, {0, y}, {440, 110},
                   [phoneRef, sectionRef] {
                       if (phoneRef)
                           phoneRef->OpenSection(sectionRef);
                   });
        y -= 140.0f;
    }

    Button* off = MakeButton(f, "MobileOffBtn", "X", kTopRight, {-60, -60}, {90, 90},
                             On(phone, &PhoneScreen::Close));
    off->gameObject().SetActive(false);

    screens.Mobile = root;
    screens.Mob_1stScreen = home;
    screens.MobileOffBtn = &off->gameObject();
}

// Returns the pause panel, which the pause button opens.
PauseScreen& BuildLevelEndPanels(Transform& canvas, UiManagerObject_ZQ& screens,
                                 GameplayPanels& out) {
    // Leaving is the screens' own (every panel that stops play offers it).
    const auto restart = [&screens] {
        return Choice{"Restart", "Restart",
                      On(screens, &UiManagerObject_ZQ::Restart, Sound::OperationClicks)};
    };
    const auto home = [&screens] {
        return Choice{"Home", "Home",
                      On(screens, &UiManagerObject_ZQ::Home, Sound::OperationClicks)};
    };

    StopPanel pause = MakeStopPanel(canvas, "Pause", "Paused");
    auto& paused = AttachPanel<PauseScreen>(screens, *pause.root);
    ButtonRow(*pause.card, kButtonRowY,
              {{"Resume", "Resume", On(paused, &PauseScreen::Resume, Sound::OperationClicks)},
               restart(),
               home()});
    screens.Pause = pause.root;
    // The name shown over the character, typed here and confirmed with its button.
    InputField* name = Anchor(CreateInputField(*pause.card, "NameInput", Vec2(0.0f), {560, 90},
                                               "Your name over the character"),
                              kCentre, {-130, 40});
    out.nameInput = name;
    out.nameButton =
        MakeButton(*pause.card, "SetName", "Set name", kCentre, {310, 40}, {240, 90}, PlayClick);

    StopPanel fail = MakeStopPanel(canvas, "Fail", "Level failed");
    AttachPanel<LevelFailScreen>(screens, *fail.root);
    ButtonRow(*fail.card, kButtonRowY, {restart(), home()});
    screens.Fail = fail.root;

    // Shown alone for a few seconds before the death panel.
    Text* dead = Label(canvas, "YouDeadText", "You are dead", kCentre, Vec2(0.0f), {1400, 240}, 140,
                       kDeathRed);
    dead->bold = true;
    dead->gameObject().SetActive(false);
    screens.YouDeadText = &dead->gameObject();

    StopPanel death = MakeStopPanel(canvas, "DeadPanel", "Game over");
    AttachPanel<DeathScreen>(screens, *death.root);
    ButtonRow(*death.card, kButtonRowY, {restart(), home()});
    screens.DeadPanel = death.root;

    // A challenge level's end: the unlock, the balance, a star, and next, replay or home.
    StopPanel complete = MakeStopPanel(canvas, "Complete", "Level complete");
    AttachPanel<LevelCompleteScreen>(screens, *complete.root);
    auto* levelled = complete.root->AddComponent<LevelCompleteScript>();
    Image* star = Anchor(CreateImage(*complete.card, "Star", Vec2(0.0f), {110, 110}, kGold),
                         kCentre, {0, 100});
    star->gameObject().AddComponent<Rotate>()->rotateZSpeed = 60.0f;
    levelled->starobj = &star->gameObject();
    Label(*complete.card, "CoinsLabel", "Coins", kCentre, {-140, -80}, {240, 70}, 44);
    levelled->allcoin =
        Label(*complete.card, "allcoin", "0", kCentre, {140, -80}, {240, 70}, 48, kGold);
    ButtonRow(*complete.card, kButtonRowY,
              {{"Next", "Next", On(*levelled, &LevelCompleteScript::NextButtonEvent)},
               {"Replay", "Replay", On(*levelled, &LevelCompleteScript::ReplayButtonEvent)},
               {"Home", "Home", On(*levelled, &LevelCompleteScript::RedirectHome)}});
    levelled->nextbutton = &complete.card->Find("Next")->gameObject();
    screens.Complete = complete.root;

    StopPanel victory = MakeStopPanel(canvas, "VictoryPanel", "Victory!");
    auto& won = AttachPanel<VictoryScreen>(screens, *victory.root);
    VctroyScript& pays = VictoryReward(victory);
    ButtonRow(*victory.card, kButtonRowY,
              {{"DoubleReward", "2x Reward", On(pays, &VctroyScript::AskDoubleReward)},
               {"Continue", "Continue", On(won, &VictoryScreen::Continue, Sound::OperationClicks)},
               home()});
    pays.DoubleRewardBtn = &victory.card->Find("DoubleReward")->gameObject();
    screens.VictoryPanel = victory.root;
    return paused;
}

void BuildMissionResults(Transform& canvas, UiManagerObject_ZQ& screens) {
    StopPanel complete = MakeStopPanel(canvas, "MissionComplete", "Mission complete");
    // The mission's end lives on the complete panel; the wasted panel's button ends it too.
    auto& results = AttachPanel<MissionResultScreen>(screens, *complete.root);
    // A completed mission pays as a victory does.
    VctroyScript& reward = VictoryReward(complete);
    ButtonRow(*complete.card, kButtonRowY,
              {{"DoubleReward", "2x Reward", On(reward, &VctroyScript::AskDoubleReward)},
               {"Continue", "Continue", On(results, &MissionResultScreen::Continue)}});
    reward.DoubleRewardBtn = &complete.card->Find("DoubleReward")->gameObject();
    screens.OpenWoldData.MissionComplete = complete.root;

    GameObject* wasted = Backdrop(canvas, "Wasted");
    Text* title = Label(wasted->transform(), "WastedText", "Wasted", kCentre, {0, 120}, {1200, 240},
                        160, kDeathRed);
    title->bold = true;
    MakeButton(wasted->transform(), "Continue", "Continue", kCentre, {0, -200}, kPanelButton,
               On(results, &MissionResultScreen::Continue));
    screens.OpenWoldData.Wasted = wasted;
}

GameObject* FadeCover(Transform& canvas, std::string name, bool shown) {
    Image* image = CreatePanel(canvas, std::move(name), colors::kBlack);
    image->raycastTarget = false;
    image->gameObject().SetActive(shown);
    return &image->gameObject();
}

// A switch's cover: black over the camera's jump, then the new view shows through before the
// cover goes.
GameObject* SwitchCover(Transform& canvas, std::string name, bool shown) {
    GameObject* cover = FadeCover(canvas, std::move(name), shown);
    auto* fade = cover->AddComponent<FadeOut>();
    fade->holdSeconds = 0.4f;
    fade->fadeSeconds = 1.0f;
    return cover;
}

// ---- Loading ------------------------------------------------------------------------------

void BuildLoading(Engine& engine, Transform& canvas, UiManagerObject_ZQ& screens) {
    // The mission's bar: the mission is being set up while play goes on, so its see-through
    // shade and the bar let every touch through to the controls.
    GameObject* mission = CreateContainer(canvas, "FakeLoadingForMission");
    CreatePanel(mission->transform(), "Shade", Color(0.0f, 0.0f, 0.0f, 0.5f))->raycastTarget =
        false;
    Label(mission->transform(), "Title", "Loading mission...", kCentre, {0, -40}, {900, 80}, 52);
    Slider* missionBar = ProgressBar(mission->transform(), "Bar", {0, -120}, {900, 50});
    mission->AddComponent<LoadingScreenForMision>()->loadingSlider = missionBar;
    mission->SetActive(false);
    engine.states().Register(
        "mission.loading",
        [ref = Ref<Slider>(missionBar)] { return ref ? double(ref->value()) : -1.0; },
        missionBar->handle());
    screens.FakeLoadingForMission = mission;

    // Leaving the scene: opaque, over everything but the mission's fade.
    screens.Loading = BuildSceneLoadingPanel(canvas);
}

}  // namespace

GameObject* BuildSceneLoadingPanel(Transform& canvas) {
    GameObject* loading = Backdrop(canvas, "Loading", Color(0.06f, 0.07f, 0.09f, 1.0f));
    Label(loading->transform(), "Title", "Loading...", kCentre, {0, 60}, {900, 120}, 72);
    Slider* bar = ProgressBar(loading->transform(), "ProgressBar", {0, -120}, {1000, 50});
    loading->AddComponent<kit::SceneLoader>()->progressBar = bar;
    return loading;
}

GameplayPanels BuildGameplayPanels(Engine& engine, Transform& canvas, UiManagerObject_ZQ& screens) {
    GameplayPanels out;
    // Hierarchy order is drawing and touch order: the pieces shown during play first, then
    // the popups, the panels that stop play and the loading panels over them.
    out.coinBar = BuildCoinBar(canvas, screens);
    BuildFuelBar(canvas, screens);
    BuildMissionHud(canvas, screens, out);
    // Opens the pause panel, built further up the drawing order.
    Button* pauseButton =
        MakeButton(canvas, "PauseButton", "Pause", kTopRight, {-400, -80}, {220, 100}, nullptr);
    BuildNitro(canvas, screens);
    BuildRewardButtons(canvas, screens);
    BuildEffects(canvas, screens);

    BuildMissionOffer(canvas, screens, out);
    BuildAdOffer(canvas, screens, out);

    // The vehicle switches' covers hide play while a switch settles; a panel that stops play
    // (pause above all) is drawn over them, since the clock that lifts them stops with it.
    screens.FadeImage = SwitchCover(canvas, "FadeImage", false);
    // Shown at the start; the game manager lifts it once the scene has settled.
    screens.FadeImageForTPS = SwitchCover(canvas, "FadeImageForTPS", true);

    BuildObjective(canvas, screens);
    BuildFuelPanel(canvas, screens);
    BuildPhone(canvas, screens);
    PauseScreen& pause = BuildLevelEndPanels(canvas, screens, out);
    pauseButton->onClick.AddListener(On(pause, &PauseScreen::Open, Sound::OperationClicks));
    BuildMissionResults(canvas, screens);
    BuildLoading(engine, canvas, screens);
    if (screens.Complete)
        if (auto* levelled = screens.Complete->GetComponent<LevelCompleteScript>())
            levelled->LOADING = screens.Loading;

    // The mission's fade, over the panels.
    screens.OpenWoldData.FadeImage = FadeCover(canvas, "FadeImage", false);
    return out;
}

}  // namespace citydrive::content
