/*
 * Assembles the first scene in code: service objects first, then a title canvas and an inactive
 * loading object, which is handed over at the very end. Three builders each create one root
 * object, hang components and children on it and return it, so they can also be called on their
 * own. Parts are linked by assigning pointers to component fields, so whatever a field points to
 * has to be created before the assignment. Nothing here loads a scene or starts a sound; that is
 * left to the components.
 */
#include "content/SplashScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/ads/GDPR_Manager.h"
#include "game/ads/MaxSDK_Handler.h"
#include "game/ads/MyFirebase.h"
#include "game/ads/SolarEngineInit.h"
#include "game/core/BuildIdView.h"
#include "game/core/GameSounds.h"
#include "game/core/Logger.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Splash_ZQ.h"
#include "game/core/UpdateNow.h"
#include "game/gameplay/Data_ZQ.h"
#include "kit/sceneloader/SceneLoader.h"

namespace citydrive::content {

using namespace engine;

// Makes two audio sources, a looping one on the root and a plain one on the child, so a one-off
// sound need not replace the clip of the looping source. Clips go to the manager's fields, not to
// the sources, which leave here without a clip.
GameObject* BuildSoundManager(Engine& engine) {
    const ClipLibrary& clips = ClipLibrary::Default();
    GameObject* go = engine.CreateGameObject("SoundManager");
    go->SetTag("SoundManager");  // the menu's sound switch finds it by its tag
    auto* music = go->AddComponent<AudioSource>();
    music->loop = true;
    music->playOnAwake = false;
    GameObject* resource = engine.CreateGameObject("Resource", &go->transform());
    resource->AddComponent<AudioSource>()->playOnAwake = false;
    auto* manager = go->AddComponent<SoundManagerZQ>();
    // The field takes the child object, not its AudioSource, so the source has to stay reachable
    // from that object.
    manager->resource = resource;
    manager->BgSound = clips.Get(sounds::kGameplayMusic);
    manager->menuSound = clips.Get(sounds::kMenuMusic);
    manager->click = clips.Get(sounds::kButtonClick);
    manager->LevelComplete = clips.Get(sounds::kLevelComplete);
    manager->levelFail = clips.Get(sounds::kLevelFail);
    manager->timer = clips.Get(sounds::kTimerTick);
    return go;
}

GameObject* BuildRemoteConfig(Engine& engine) {
    GameObject* go = engine.CreateGameObject("MyFirebase");
    auto* firebase = go->AddComponent<MyFirebase>();
    firebase->ADSSwitch = "ServerAds";
    go->AddComponent<SolarEngineInit>();  // the app key comes from the program's setting

    // The forced update covers every scene, so it travels with the wrapper.
    GameObject* canvas = CreateCanvas(engine, "UpdateCanvas", 100, &go->transform());
    Image* panel = CreatePanel(canvas->transform(), "UpdatePanel", Color(0.0f, 0.0f, 0.0f, 0.85f));
    auto* text = CreateText(panel->transform(), "Message",
                            "A new version is available. Update the game to keep playing.",
                            Vec2(0, 80), Vec2(1200, 160), 48);
    text->alignment = TextAnchor::MiddleCenter;
    Button* update = CreateButton(panel->transform(), "Update", "Update", Vec2(0, -120));
    auto* store = update->gameObject().AddComponent<UpdateNow>();
    // The listener keeps a Ref and tests it at click time, so a click after the component is gone
    // does nothing instead of following a stale pointer.
    update->onClick.AddListener([store = Ref<UpdateNow>(store)] {
        if (store)
            store->UpdateButtonClick();
    });
    // Only the panel is switched off; its canvas stays active. Activating the object stored in
    // UpdatePanel is therefore enough to show the message and the button together.
    panel->gameObject().SetActive(false);
    firebase->UpdatePanel = &panel->gameObject();
    return go;
}

GameObject* BuildAdManager(Engine& engine) {
    GameObject* go = engine.CreateGameObject("AdsManager");
    auto* ads = go->AddComponent<MaxSDK_Handler>();
    // The simulated network's units (see the ads configuration's "units").
    ads->AndroidAdmob_ID.bannerAdUnitId = "sim-banner";
    ads->AndroidAdmob_ID.mrecAdUnitId = "sim-mrec";
    ads->AndroidAdmob_ID.InterstitialadUnitId = "sim-interstitial";
    ads->AndroidAdmob_ID.RewardadUnitId = "sim-rewarded";
    ads->AndroidAdmob_ID.AppOpenAdUnitId = "sim-app-open";
    // These three formats take a list of two units each, unlike the single ids above.
    ads->SmallBanner_1 = {"sim-banner-left-1", "sim-banner-left-2"};
    ads->SmallBanner_2 = {"sim-banner-right-1", "sim-banner-right-2"};
    ads->MediumBanner = {"sim-rectangle-1", "sim-rectangle-2"};
    // The left banner at the bottom centre and the right one at the top centre, between the
    // controls, where the gameplay screens keep room for them; the rectangle takes the left
    // banner's place.
    ads->bannerPosition = kit::ads::AdViewPosition::BottomCenter;
    ads->MediumRectanglePosition = kit::ads::AdViewPosition::BottomCenter;
    // Placement is set through two enums, AdViewPosition above and AdPosition here. Change them
    // together: the bottom placement is BottomCenter in one and Bottom in the other.
    ads->banner1 = kit::ads::AdPosition::Bottom;
    ads->banner2 = kit::ads::AdPosition::Top;
    ads->mediumBannerPosition = kit::ads::AdPosition::Bottom;
    go->AddComponent<GDPR_Manager>();
    return go;
}

// The builders' return values are dropped because the scene needs no further link to those
// objects.
void BuildSplashScene(Engine& engine) {
    BuildSoundManager(engine);
    engine.CreateGameObject("Logger")->AddComponent<Logger>();
    engine.CreateGameObject("Data_ZQ")->AddComponent<Data_ZQ>();
    BuildRemoteConfig(engine);
    BuildAdManager(engine);

    GameObject* canvas = CreateCanvas(engine, "Canvas");
    CreatePanel(canvas->transform(), "Background", Color(0.08f, 0.09f, 0.12f, 1.0f));
    auto* title =
        CreateText(canvas->transform(), "Title", "citydrive", Vec2(0, 120), Vec2(1200, 200), 120);
    title->bold = true;
    title->alignment = TextAnchor::MiddleCenter;
    auto* build = CreateText(canvas->transform(), "BuildId", "Build ID: ***", Vec2(760, -500),
                             Vec2(360, 60), 28);
    canvas->AddComponent<BuildIdView>()->text = build;

    GameObject* loading = CreateContainer(canvas->transform(), "Loading");
    auto* label =
        CreateText(loading->transform(), "Label", "Loading...", Vec2(0, -240), Vec2(600, 60), 40);
    label->alignment = TextAnchor::MiddleCenter;
    Slider* bar = CreateSlider(loading->transform(), "ProgressBar", Vec2(0, -320));
    // The bar only displays progress, so the player must not be able to drag it.
    bar->SetInteractable(false);
    auto* loader = loading->AddComponent<kit::SceneLoader>();
    loader->progressBar = bar;
    // The label, the bar and the loader all sit on or under this object, so one SetActive(true)
    // brings back the whole loading display.
    loading->SetActive(false);

    engine.CreateGameObject("Splash")->AddComponent<Splash_ZQ>()->loading = loading;
}

}  // namespace citydrive::content
