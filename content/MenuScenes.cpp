/*
 * Builds the widgets of the onboarding and main menu scenes in code and wires them to the
 * behaviours that run them. Each builder creates its widgets, then hands references to them to a
 * behaviour, so that buttons call into the behaviour and the behaviour changes the widgets.
 * BuildScreenSelection chooses between onboarding and going straight on to the menu.
 * BuildMenuScene fills the main canvas and then adds the daily reward, store and fortune wheel,
 * which the menu's buttons look up only when clicked. Some objects are found by name or child
 * index, so names and creation order matter.
 */
#include "content/MenuScenes.h"

#include "content/SelectionScreens.h"

#include "content/ContentData.h"
#include "content/FortuneWheelScreen.h"
#include "content/GameplayPanels.h"
#include "content/Scenes.h"
#include "content/SplashScene.h"
#include "content/UiPieces.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/IapPanel.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "game/garage/StoreScript.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/MainMenuZQ.h"
#include "game/menus/OnboardingManager.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "game/menus/ProfileDisplayUI.h"
#include "kit/sceneloader/SceneLoader.h"

#include <functional>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

const Color kBackdrop(0.07f, 0.10f, 0.18f, 1.0f);
const Color kCard(0.13f, 0.17f, 0.28f, 0.98f);
const Color kBlue(0.16f, 0.45f, 0.85f, 1.0f);
const Color kGreen(0.18f, 0.62f, 0.32f, 1.0f);
const Color kRed(0.85f, 0.22f, 0.25f, 1.0f);
const Color kGold(0.98f, 0.78f, 0.20f, 1.0f);
const Color kGrey(0.32f, 0.34f, 0.42f, 1.0f);

// A button whose action runs after nothing else; the components' operations play their own
// clicks.
Button* MakeButton(Transform& parent, std::string name, std::string label, Vec2 at, Vec2 size,
                   Color color, std::function<void()> action) {
    Button* button = CreateButton(parent, std::move(name), std::move(label), at, size);
    // The colour is set without a check, so CreateButton has to put an Image on the button's own
    // object.
    button->GetComponent<Image>()->color = color;
    button->onClick.AddListener(std::move(action));
    return button;
}

// A card over a dimming backdrop that takes every touch, hidden.
GameObject* Dialog(Transform& parent, std::string name, Vec2 size) {
    Image* dim = CreatePanel(parent, std::move(name), Color(0.0f, 0.0f, 0.0f, 0.6f));
    // The card has to stay the first child, because CardOf finds it by index.
    CreateImage(dim->transform(), "Card", Vec2(0.0f), size, kCard)->raycastTarget = true;
    // Starts hidden. Whoever opens the dialog activates the returned object, which brings up the
    // backdrop and the card together.
    dim->gameObject().SetActive(false);
    return &dim->gameObject();
}

// Works only on what Dialog returns. Contents are parented to the card, so they show and hide with
// the dialog.
Transform& CardOf(GameObject& dialog) {
    return *dialog.transform().GetChild(0);
}

// Wraps a component's operation as a button action. It holds a Ref, not a bare pointer, so a click
// that comes after the component is gone does nothing.
template <typename T>
std::function<void()> On(T* component, void (T::*operation)()) {
    return [ref = Ref<T>(component), operation] {
        if (T* c = ref.Get())
            (c->*operation)();
    };
}

// The same for an operation with one argument. The argument is copied when the action is made, so
// buttons built in a loop each keep their own value. The type A is deduced from both the operation
// and the argument, so the two must match exactly: an operation on int takes 1 but not 1.0f.
template <typename T, typename A>
std::function<void()> On(T* component, void (T::*operation)(A), A argument) {
    return [ref = Ref<T>(component), operation, argument] {
        if (T* c = ref.Get())
            (c->*operation)(argument);
    };
}

// Goes on to the menu behind the loading panel as the screen starts (a task cannot start
// while the scene is being built).
class ToMenuAtOnce : public Behaviour {
  protected:
    void Start() override {
        // The loading panel is built under the same canvas, so its loader is found among the
        // children. Without one the scene is loaded directly, with no panel.
        if (auto* loader = GetComponentInChildren<kit::SceneLoader>(true))
            loader->LoadScene(kMenuScene);
        else
            engine().LoadScene(kMenuScene);
    }
};

// ---- onboarding --------------------------------------------------------------------------

void BuildOnboarding(Engine& engine) {
    const MenuContent& data = Content().menu;
    GameObject* canvas = CreateCanvas(engine, "Canvas");
    CreatePanel(canvas->transform(), "Background", kBackdrop);
    // The manager gets an object of its own beside the two pages, so hiding a page does not switch
    // the manager off with it.
    GameObject* host = CreateContainer(canvas->transform(), "Onboarding");
    auto* onboarding = host->AddComponent<OnboardingManager>();
    onboarding->minAge = data.minAge;
    onboarding->maxAge = data.maxAge;

    // The first page: the flags, four to a row.
    GameObject* country = CreateContainer(canvas->transform(), "Country");
    Transform& c = country->transform();
    Label(c, "Title", "Where are you from?", Vec2(0.0f, 380.0f), Vec2(1400.0f, 120.0f), 72, true);
    const int columns = 4;
    for (size_t i = 0; i < data.countries.size(); ++i) {
        // Filled left to right, then downwards. Index 5 gives row 1 and column 1, which lands at x
        // = -510 + 340 = -170 and y = 170 - 230 = -60. With flags of 300 by 190 that leaves 40
        // between neighbours both ways, and the four columns lie evenly about the middle.
        const int row = int(i) / columns, column = int(i) % columns;
        const Vec2 at(-510.0f + 340.0f * float(column), 170.0f - 230.0f * float(row));
        Button* flag = CreateButton(c, "Country" + std::to_string(i), data.countries[i].name, at,
                                    Vec2(300.0f, 190.0f));
        flag->GetComponent<Image>()->color = data.countries[i].color;
        if (Text* name = flag->GetComponentInChildren<Text>())
            name->color = Color(0.05f, 0.05f, 0.08f, 1.0f);
        // Child 1: the selection mark, a gold frame under the flag's name.
        Image* mark = CreateImage(flag->transform(), "Selected", Vec2(0.0f, -80.0f),
                                  Vec2(240.0f, 16.0f), kGold);
        // The mark lies over the button and would otherwise take touches meant for it.
        mark->raycastTarget = false;
        mark->gameObject().SetActive(false);
        // Buttons are added in the data's order, so a button's index here is its country's index
        // in the data. The menu fills its country paints in the same order; keep the two alike.
        onboarding->countryButtons.push_back(flag);
    }
    MakeButton(c, "Next", "Next", Vec2(0.0f, -380.0f), Vec2(420.0f, 120.0f), kGreen, [onboarding] {
        onboarding->ClickSound();
        onboarding->OnCountryNext();
    });
    Text* countryHint = Label(c, "Hint", "Pick the flag of your country", Vec2(0.0f, 290.0f),
                              Vec2(1200.0f, 60.0f), 36);
    countryHint->color = Color(0.8f, 0.85f, 0.95f, 1.0f);

    // The second page: name, age, gender.
    GameObject* profile = CreateContainer(canvas->transform(), "Profile");
    Transform& p = profile->transform();
    Label(p, "Title", "Your profile", Vec2(0.0f, 380.0f), Vec2(1400.0f, 120.0f), 72, true);
    Label(p, "NameLabel", "Name", Vec2(-420.0f, 200.0f), Vec2(300.0f, 80.0f), 44);
    InputField* name =
        CreateInputField(p, "Name", Vec2(120.0f, 200.0f), Vec2(640.0f, 100.0f), "Your name");
    // The reader of the menu data keeps this between 1 and 64.
    name->characterLimit = data.nameLimit;
    Label(p, "AgeLabel", "Age", Vec2(-420.0f, 60.0f), Vec2(300.0f, 80.0f), 44);
    InputField* age =
        CreateInputField(p, "Age", Vec2(120.0f, 60.0f), Vec2(640.0f, 100.0f), "Your age");
    age->contentType = InputContentType::IntegerNumber;
    // Three digits are enough, as the menu data cannot set an age limit above 150.
    age->characterLimit = 3;
    Button* male = MakeButton(p, "Male", "Male", Vec2(-170.0f, -90.0f), Vec2(300.0f, 110.0f), kBlue,
                              [onboarding] {
                                  onboarding->ClickSound();
                                  onboarding->ForMale();
                              });
    Button* female = MakeButton(p, "Female", "Female", Vec2(170.0f, -90.0f), Vec2(300.0f, 110.0f),
                                kRed, [onboarding] {
                                    onboarding->ClickSound();
                                    onboarding->ForFeMale();
                                });
    Image* maleMark =
        CreateImage(male->transform(), "Selected", Vec2(0.0f, -46.0f), Vec2(240.0f, 12.0f), kGold);
    maleMark->raycastTarget = false;
    Image* femaleMark = CreateImage(female->transform(), "Selected", Vec2(0.0f, -46.0f),
                                    Vec2(240.0f, 12.0f), kGold);
    femaleMark->raycastTarget = false;
    // Starts empty, and the manager gets it as its message line.
    Text* message = Label(p, "Message", "", Vec2(0.0f, -210.0f), Vec2(1400.0f, 70.0f), 40, true);
    message->color = Color(1.0f, 0.45f, 0.40f, 1.0f);
    MakeButton(p, "Save", "Save", Vec2(0.0f, -360.0f), Vec2(420.0f, 120.0f), kGreen, [onboarding] {
        onboarding->ClickSound();
        onboarding->OnSaveProfile();
    });
    Text* profileHint =
        Label(p, "Hint", "Tell us who is driving", Vec2(0.0f, 290.0f), Vec2(1200.0f, 60.0f), 36);
    profileHint->color = Color(0.8f, 0.85f, 0.95f, 1.0f);

    GameObject* loading = BuildSceneLoadingPanel(canvas->transform());
    // The loader is used without a check, so the panel's builder must return the very object that
    // carries it. Zero means no least time is asked of the loading panel.
    loading->GetComponent<kit::SceneLoader>()->minimumSeconds = 0.0f;

    // The references are handed over once both pages and the loading panel exist. The hints and
    // the gender marks go over as objects, not as texts or images, so the manager can switch them
    // on and off whole.
    onboarding->countryPanel = country;
    onboarding->profilePanel = profile;
    onboarding->nameInput = name;
    onboarding->ageInput = age;
    onboarding->CountryText = &countryHint->gameObject();
    onboarding->ProfileText = &profileHint->gameObject();
    onboarding->maleToggle = &maleMark->gameObject();
    onboarding->femaleToggle = &femaleMark->gameObject();
    onboarding->messageText = message;
    onboarding->Loading = loading;
    // The same scene ToMenuAtOnce goes to, so a new player and a returning one end up in the same
    // place.
    onboarding->mainMenuSceneName = kMenuScene;
}

// ---- the menu ----------------------------------------------------------------------------

void BuildSettings(Transform& canvas, MainMenuZQ& menu) {
    // Fills the menu's own fields with the widgets of the settings card. The menu must outlive
    // this call, as the button actions and the slider keep hold of it.
    GameObject* dialog = Dialog(canvas, "Settings", Vec2(1300.0f, 900.0f));
    Transform& card = CardOf(*dialog);
    Label(card, "Title", "Settings", Vec2(0.0f, 380.0f), Vec2(800.0f, 90.0f), 60, true);

    Label(card, "QualityLabel", "Graphics", Vec2(-450.0f, 240.0f), Vec2(300.0f, 70.0f), 40);
    const char* qualities[] = {"High", "Medium", "Low"};
    // Runs parallel to the names above: entry q is the field that receives the mark of quality q.
    // The same q is passed to QualityClick, so names, marks and numbers have to be reordered
    // together.
    Ref<GameObject>* marks[] = {&menu.HMark, &menu.MMark, &menu.lMark};
    for (int q = 0; q < 3; ++q) {
        // Left to right: low, medium, high.
        const float x = -150.0f + 250.0f * float(2 - q);
        Button* b = MakeButton(card, qualities[q], qualities[q], Vec2(x, 240.0f),
                               Vec2(220.0f, 90.0f), kGrey, On(&menu, &MainMenuZQ::QualityClick, q));
        Image* mark =
            CreateImage(b->transform(), "Mark", Vec2(0.0f, -38.0f), Vec2(180.0f, 10.0f), kGold);
        mark->raycastTarget = false;
        *marks[q] = &mark->gameObject();
    }

    Label(card, "ControlsLabel", "Controls", Vec2(-450.0f, 100.0f), Vec2(300.0f, 70.0f), 40);
    MakeButton(card, "ControlBack", "<", Vec2(-150.0f, 100.0f), Vec2(100.0f, 90.0f), kBlue,
               On(&menu, &MainMenuZQ::ControlClick, -1));
    MakeButton(card, "ControlNext", ">", Vec2(350.0f, 100.0f), Vec2(100.0f, 90.0f), kBlue,
               On(&menu, &MainMenuZQ::ControlClick, 1));
    // This label and the next two share one spot, midway between the buttons at -150 and 350, so
    // only one of the three should be showing at a time. The menu gets each as an object it can
    // switch.
    menu.arrow =
        &Label(card, "Arrows", "Arrows", Vec2(100.0f, 100.0f), Vec2(380.0f, 80.0f), 42, true)
             ->gameObject();
    menu.steering = &Label(card, "SteeringWheel", "Steering wheel", Vec2(100.0f, 100.0f),
                           Vec2(380.0f, 80.0f), 42, true)
                         ->gameObject();
    menu.tild = &Label(card, "Tilt", "Tilt", Vec2(100.0f, 100.0f), Vec2(380.0f, 80.0f), 42, true)
                     ->gameObject();

    Label(card, "VolumeLabel", "Volume", Vec2(-450.0f, -40.0f), Vec2(300.0f, 70.0f), 40);
    Slider* volume = CreateSlider(card, "Volume", Vec2(100.0f, -40.0f), Vec2(600.0f, 40.0f));
    // The slider's new value is dropped here: SettingVolume takes no argument, and the menu holds
    // the slider itself in volume_value.
    volume->onValueChanged.AddListener(
        [ref = Ref<MainMenuZQ>(&menu)](float) {
            if (ref)
                ref->SettingVolume();
        },
        &menu);
    menu.volume_value = volume;

    Label(card, "SoundLabel", "Sound", Vec2(-450.0f, -170.0f), Vec2(300.0f, 70.0f), 40);
    // The sound buttons are named after what a press does, while their labels tell the present
    // state: "SoundOff" reads "Sound: on" and mutes.
    Button* soundOff = MakeButton(card, "SoundOff", "Sound: on", Vec2(100.0f, -170.0f),
                                  Vec2(380.0f, 90.0f), kGreen, On(&menu, &MainMenuZQ::MuteEvent));
    Button* soundOn = MakeButton(card, "SoundOn", "Sound: off", Vec2(100.0f, -170.0f),
                                 Vec2(380.0f, 90.0f), kGrey, On(&menu, &MainMenuZQ::UnMuteEvent));
    // Both buttons lie in the same place, so the two tests are exact opposites and one button
    // shows. A saved sound of 0.5 shows "Sound: on", and 0 shows "Sound: off".
    soundOn->gameObject().SetActive(PrefsManager::GetSound() <= 0.0f);
    soundOff->gameObject().SetActive(PrefsManager::GetSound() > 0.0f);
    menu.soundOn = &soundOn->gameObject();
    menu.soundOff = &soundOff->gameObject();

    Label(card, "MusicLabel", "Music", Vec2(-450.0f, -290.0f), Vec2(300.0f, 70.0f), 40);
    Button* musicOff = MakeButton(card, "MusicOff", "Music: on", Vec2(100.0f, -290.0f),
                                  Vec2(380.0f, 90.0f), kGreen, On(&menu, &MainMenuZQ::MusicOn));
    Button* musicOn = MakeButton(card, "MusicOn", "Music: off", Vec2(100.0f, -290.0f),
                                 Vec2(380.0f, 90.0f), kGrey, On(&menu, &MainMenuZQ::MusicOff));
    // The music buttons share one place as well, so one of them starts hidden and "Music: on" is
    // what shows first.
    musicOn->gameObject().SetActive(false);
    menu.MusicOffBtn = &musicOff->gameObject();
    menu.MusicOnBtn = &musicOn->gameObject();

    MakeButton(card, "Back", "Back", Vec2(0.0f, -400.0f), Vec2(320.0f, 90.0f), kBlue,
               On(&menu, &MainMenuZQ::BackfromSettingPannel));
    menu.settingPannel = dialog;
}

void BuildDailyReward(Engine& engine, const MenuContent& data) {
    GameObject* canvas = CreateCanvas(engine, "DailyRewardCanvas", 20);
    // The behaviour sits on the canvas and not on the window, so it stays active while the window
    // is hidden and the menu's button can still find it and open it.
    auto* rewards = canvas->AddComponent<DailyRewards>();
    rewards->coins = data.dailyCoins;
    rewards->claimEvery = std::chrono::hours(data.hoursBetweenClaims);
    rewards->streakKept = std::chrono::hours(data.hoursStreakKept);
    GameObject* window = Dialog(canvas->transform(), "DailyReward", Vec2(1500.0f, 820.0f));
    Transform& card = CardOf(*window);
    Label(card, "Title", "Daily Reward", Vec2(0.0f, 330.0f), Vec2(900.0f, 90.0f), 60, true);
    const size_t count = data.dailyCoins.size();
    // Cells are 200 apart until the row would outgrow 1380: five days keep 200, seven get about
    // 197. The reader demands at least one day, so the division is never by zero, and allows 31 at
    // most, which still leaves cells about 24 wide after the gap of 20.
    const float step = std::min(200.0f, 1380.0f / float(count));
    for (size_t i = 0; i < count; ++i) {
        // Centres the row whatever the count. Seven days start three steps left of the middle, put
        // day 4 at 0 and end three steps to the right.
        const Vec2 at(-step * float(count - 1) / 2.0f + step * float(i), 110.0f);
        Image* cell =
            CreateImage(card, "Day" + std::to_string(i + 1), at, Vec2(step - 20.0f, 250.0f), kGrey);
        Transform& t = cell->transform();
        Label(t, "Day", "Day " + std::to_string(i + 1), Vec2(0.0f, 80.0f), Vec2(step, 50.0f), 32,
              true);
        Label(t, "Coins", std::to_string(data.dailyCoins[i]), Vec2(0.0f, 10.0f), Vec2(step, 60.0f),
              40, true)
            ->color = kGold;
        Text* state = Label(t, "State", "", Vec2(0.0f, -75.0f), Vec2(step, 44.0f), 26);
        // Added in the order of the coins, so days[i] is the cell that shows coins[i]. The cell
        // and its state line are left for the behaviour to update.
        rewards->days.push_back({cell, state});
    }
    rewards->timerText = Label(card, "Timer", "", Vec2(0.0f, -90.0f), Vec2(1000.0f, 60.0f), 38);
    rewards->claimButton = MakeButton(card, "Claim", "Claim", Vec2(-190.0f, -260.0f),
                                      Vec2(340.0f, 110.0f), kGreen, [rewards] {
                                          Click();
                                          rewards->ClaimToday();
                                      });
    MakeButton(card, "Close", "Close", Vec2(190.0f, -260.0f), Vec2(340.0f, 110.0f), kGrey,
               [rewards] {
                   Click();
                   rewards->CloseWindow();
               });

    // Nested in the window's card, so it can be seen only while the window is open and goes away
    // when the window is hidden.
    GameObject* claimed = Dialog(card, "Claimed", Vec2(900.0f, 520.0f));
    Transform& panel = CardOf(*claimed);
    Label(panel, "Title", "Reward claimed!", Vec2(0.0f, 170.0f), Vec2(800.0f, 80.0f), 52, true);
    Text* text = Label(panel, "Text", "", Vec2(0.0f, 60.0f), Vec2(800.0f, 70.0f), 44, true);
    text->color = kGold;
    // Sits on the claimed dialog, and the "Double" button reaches it through a Ref.
    auto* iap = claimed->AddComponent<IapPanel>();
    MakeButton(panel, "Double", "Double it (video)", Vec2(-200.0f, -130.0f), Vec2(360.0f, 110.0f),
               kBlue, [iapRef = Ref<IapPanel>(iap)] {
                   Click();
                   if (iapRef)
                       iapRef->ShowRewardedAd(14);
               });
    MakeButton(panel, "Collect", "Collect", Vec2(200.0f, -130.0f), Vec2(360.0f, 110.0f), kGreen,
               [rewards] {
                   Click();
                   rewards->CloseWindow();
               });
    rewards->window = window;
    rewards->claimedPanel = claimed;
    rewards->claimedText = text;
}

void BuildStore(Engine& engine, const MenuContent& data) {
    // Sorted under the daily reward (20) and the privacy note (30), so either of them covers the
    // store when they are open together.
    GameObject* canvas = CreateCanvas(engine, "StoreCanvas", 15);
    // The menu's "Free Coins" button finds this window by the path "StoreCanvas/Store". Renaming
    // the canvas or the window here means changing that path too, or the button would only click.
    GameObject* window = Dialog(canvas->transform(), "Store", Vec2(1300.0f, 900.0f));
    window->AddComponent<IapPanel>();
    Transform& card = CardOf(*window);
    Label(card, "Title", "Free Coins", Vec2(0.0f, 370.0f), Vec2(900.0f, 90.0f), 60, true);
    // The store's behaviour sits on the card, which is never hidden by itself, so its labels
    // are filled the first time the store opens.
    auto* store = card.gameObject().AddComponent<StoreScript>();
    Text* money = Label(card, "Money", "", Vec2(0.0f, 290.0f), Vec2(600.0f, 60.0f), 40, true);
    money->color = kGold;
    store->money = money;
    for (size_t i = 0; i < data.offers.size(); ++i) {
        // Rows come 145 apart and are 130 high, which leaves 15 between them. Four offers lie at
        // 190, 45, -100 and -245; the last ends at -310, just above the top of the Close button at
        // -330 - 15 = -345.
        const float y = 190.0f - 145.0f * float(i);
        Image* row = CreateImage(card, "Offer" + std::to_string(i), Vec2(0.0f, y),
                                 Vec2(1100.0f, 130.0f), Color(0.2f, 0.25f, 0.38f, 1.0f));
        Transform& r = row->transform();
        Text* coins = Label(r, "Coins", "", Vec2(-380.0f, 0.0f), Vec2(300.0f, 70.0f), 44, true);
        coins->color = kGold;
        Label(r, "CoinsLabel", "coins", Vec2(-200.0f, 0.0f), Vec2(160.0f, 60.0f), 34);
        Text* progress = Label(r, "Progress", "", Vec2(60.0f, 0.0f), Vec2(240.0f, 60.0f), 40);
        // The offer's index is copied into the action, and it is the only thing that tells the
        // store which row was pressed.
        MakeButton(r, "Watch", "Watch video", Vec2(370.0f, 0.0f), Vec2(300.0f, 100.0f), kBlue,
                   [store, i] {
                       store->ClickSound();
                       store->ShowRewardedAd(static_cast<int>(i));
                   });
        // The four lists grow together, one entry per offer, so one index means the same offer in
        // each. An offer added to one list alone would shift the others against it.
        store->numberOfvideo.push_back(data.offers[i].videos);
        store->reward.push_back(data.offers[i].coins);
        store->watchvideoCount.push_back(progress);
        store->rewardText.push_back(coins);
    }
    MakeButton(
        card, "Close", "Close", Vec2(0.0f, -390.0f), Vec2(320.0f, 90.0f), kGrey,
        [w = Ref<GameObject>(window), iap = Ref<IapPanel>(window->GetComponent<IapPanel>())] {
            Click();
            // The panel sits on the window, so its banner is taken down before the window is
            // switched off. Each Ref is checked on its own, so the window still closes if the
            // panel is gone.
            if (iap)
                iap->HideMedBanner();
            if (w)
                w->SetActive(false);
        });
}

}  // namespace

// Decides by the saved profile flag: 1 leads straight to the menu, and any other value builds
// onboarding.
void BuildScreenSelection(Engine& engine) {
    if (PrefsManager::GetProfileFill() == 1) {
        // The profile is saved: on to the menu at once, behind the loading panel.
        GameObject* canvas = CreateCanvas(engine, "Canvas");
        CreatePanel(canvas->transform(), "Background", kBackdrop);
        GameObject* loading = BuildSceneLoadingPanel(canvas->transform());
        loading->GetComponent<kit::SceneLoader>()->minimumSeconds = 0.0f;
        // Goes on the canvas that holds the loading panel, because its Start looks for the loader
        // among its own children.
        canvas->AddComponent<ToMenuAtOnce>();
        return;
    }
    BuildOnboarding(engine);
}

// Order matters in places: the menu behaviour is made before the widgets, since their actions bind
// to it, and the selection screens are built before the menu takes its Modes from them. The
// windows on other canvases may come last, because they are looked up at click time.
void BuildMenuScene(Engine& engine) {
    // Menu scenes carry a sound manager of their own for playing them directly; after the
    // splash it finds the first one registered and removes itself.
    BuildSoundManager(engine);
    const MenuContent& data = Content().menu;

    GameObject* canvas = CreateCanvas(engine, "Canvas");
    Transform& c = canvas->transform();
    CreatePanel(c, "Background", kBackdrop);
    auto* menu = canvas->AddComponent<MainMenuZQ>();
    menu->rateUsLink = data.rateUsLink;
    menu->moreGamesLink = data.moreGamesLink;
    menu->dailyCoins = data.dailyCoins;
    menu->MenuCanvas = canvas;
    canvas->AddComponent<Main_Menu_Script_Only>();
    auto* screen = canvas->AddComponent<ScreenEvents>();
    screen->CurrenScene = ScreenEvents::ScenesName::MainMenu;
    screen->ScreenName = "MainMenu";
    // Added here but left unfilled until the selection screens are built near the end.
    auto* selection = canvas->AddComponent<PlayerSelectionZQ>();

    Label(c, "Title", "CITY DRIVE", Vec2(0.0f, 330.0f), Vec2(1200.0f, 160.0f), 110, true);

    // The coin balance, top right.
    Image* coinBar = CreateImage(c, "CoinBar", Vec2(720.0f, 470.0f), Vec2(380.0f, 90.0f),
                                 Color(0.0f, 0.0f, 0.0f, 0.45f));
    coinBar->raycastTarget = false;
    Text* coins = Label(c, "Coins", "0", Vec2(720.0f, 470.0f), Vec2(360.0f, 80.0f), 48, true);
    coins->color = kGold;
    menu->CoinText = coins;

    // The profile, top left.
    Image* avatar = CreateImage(c, "Avatar", Vec2(-860.0f, 460.0f), Vec2(100.0f), kBlue);
    avatar->raycastTarget = false;
    Image* flag = CreateImage(c, "Flag", Vec2(-770.0f, 430.0f), Vec2(60.0f, 40.0f), kGrey);
    flag->raycastTarget = false;
    Text* name = CreateText(c, "PlayerName", "", Vec2(-560.0f, 480.0f), Vec2(360.0f, 60.0f), 40);
    name->bold = true;
    name->raycastTarget = false;
    Text* age = CreateText(c, "PlayerAge", "", Vec2(-560.0f, 425.0f), Vec2(360.0f, 50.0f), 30);
    age->raycastTarget = false;
    auto* profile = canvas->AddComponent<ProfileDisplayUI>();
    profile->avatarImage = avatar;
    profile->countryImage = flag;
    profile->nameText = name;
    profile->ageText = age;
    // Avatars are plain paints here, added in the data's order, so an avatar's index in the data
    // is its index in this list. The countries below follow the same rule.
    for (const ProfileChoice& a : data.avatars)
        profile->avatarSprites.push_back({"", a.color});
    for (const ProfileChoice& f : data.countries)
        profile->countrySprites.push_back({"", f.color});

    MakeButton(c, "Play", "Play", Vec2(0.0f, 120.0f), Vec2(520.0f, 170.0f), kGreen,
               On(menu, &MainMenuZQ::PlayButtonClick));
    // The smaller buttons stand 360 apart, so this width leaves a gap of 20 between them.
    const Vec2 small(340.0f, 110.0f);
    MakeButton(c, "SettingsButton", "Settings", Vec2(-720.0f, -110.0f), small, kBlue,
               On(menu, &MainMenuZQ::ShowSettingsPanel));
    // The store does not exist yet at this point, so it is looked up on each click and not
    // captured. If it is not found, only the click is heard.
    MakeButton(c, "StoreButton", "Free Coins", Vec2(-360.0f, -110.0f), small, kBlue, [e = &engine] {
        Click();
        if (GameObject* store = FindUiObject(*e, "StoreCanvas/Store"))
            store->SetActive(true);
    });
    // Found by type and not by name, so the daily reward's objects can be renamed freely. Open is
    // left to the behaviour, where the store and the wheel are simply switched on.
    MakeButton(c, "DailyRewardButton", "Daily Reward", Vec2(0.0f, -110.0f), small, kBlue,
               [e = &engine] {
                   Click();
                   if (auto* rewards = e->FindObjectOfType<DailyRewards>(true))
                       rewards->Open();
               });
    // Depends on the name "FortuneWheelScreen", just as the store's button depends on its path.
    MakeButton(c, "FortuneWheel", "Fortune Wheel", Vec2(360.0f, -110.0f), small, kBlue,
               [e = &engine] {
                   Click();
                   if (GameObject* wheel = FindUiObject(*e, "FortuneWheelScreen"))
                       wheel->SetActive(true);
               });
    MakeButton(c, "RateUs", "Rate Us", Vec2(-720.0f, -260.0f), small, kGrey,
               On(menu, &MainMenuZQ::RateUsButtonEvent));
    MakeButton(c, "MoreGames", "More Games", Vec2(-360.0f, -260.0f), small, kGrey,
               On(menu, &MainMenuZQ::MoreGamesEvent));
    MakeButton(c, "Quit", "Quit", Vec2(0.0f, -260.0f), small, kRed,
               On(menu, &MainMenuZQ::QuitBtnEvent));
    BuildMenuCoinWheel(c);

    BuildSettings(c, *menu);

    GameObject* exit = Dialog(c, "ExitDialog", Vec2(900.0f, 460.0f));
    Transform& x = CardOf(*exit);
    Label(x, "Title", "Quit the game?", Vec2(0.0f, 110.0f), Vec2(800.0f, 90.0f), 56, true);
    MakeButton(x, "Yes", "Yes", Vec2(-180.0f, -100.0f), Vec2(300.0f, 110.0f), kRed,
               On(menu, &MainMenuZQ::Yes));
    MakeButton(x, "No", "No", Vec2(180.0f, -100.0f), Vec2(300.0f, 110.0f), kGreen,
               On(menu, &MainMenuZQ::No));
    // The menu gets the dialog hidden, along with its backdrop. Both answers go back to the menu's
    // own operations, so the buttons here neither quit nor close anything themselves.
    menu->ExitDialog = exit;

    // Over the daily reward: the note comes first.
    GameObject* privacyCanvas = CreateCanvas(engine, "PrivacyCanvas", 30);
    GameObject* privacy = Dialog(privacyCanvas->transform(), "Privacy", Vec2(1200.0f, 560.0f));
    Transform& pv = CardOf(*privacy);
    Label(pv, "Title", "Privacy", Vec2(0.0f, 190.0f), Vec2(800.0f, 90.0f), 56, true);
    Label(pv, "Text", "We keep your progress on this device and count anonymous play statistics.",
          Vec2(0.0f, 40.0f), Vec2(1100.0f, 120.0f), 36);
    MakeButton(pv, "Accept", "Accept", Vec2(0.0f, -170.0f), Vec2(360.0f, 110.0f), kGreen, [menu] {
        menu->ClickSound();
        menu->AcceptPolicy();
    });
    menu->PrivacyDialog = privacy;

    selection->menuCanvas = canvas;
    // Has to run before the next statement, which reads the level selection canvas from the
    // selection. The menu canvas is handed over first so that it is there for the screens being
    // built.
    BuildSelectionScreens(engine, *selection);
    // Play leads to one choice of mode, the level screen's, and from it to the levels.
    menu->Modes = selection->levelSelectionCanvas;

    BuildDailyReward(engine, data);
    BuildStore(engine, data);
    BuildFortuneWheelScreen(engine, 10);
}

}  // namespace citydrive::content
