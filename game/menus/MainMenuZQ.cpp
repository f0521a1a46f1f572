/*
 * Restores the saved settings when the main menu opens and handles its buttons from then on.
 * Setting handlers update the marks on screen and write through PrefsManager, and OnEnable reads
 * the same values back to rebuild the screen. Mode choices are stored first and then handed to
 * PlayerSelectionZQ, which takes the player onward. The isStart flag is shared by the control and
 * quality setters to keep them silent while OnEnable replays saved values. Small behaviours for
 * screen events, canvas switching and audio resume follow at the end.
 */
#include "game/menus/MainMenuZQ.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/MyFirebase.h"
#include "game/core/AdRequests.h"
#include "game/core/GraphicsQuality.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "kit/analytics/Attribution.h"
#include "kit/analytics/GameAnalytics.h"

namespace citydrive {

using namespace engine;

Ref<MainMenuZQ> MainMenuZQ::instance;
Ref<Main_Menu_Script_Only> Main_Menu_Script_Only::Main_INS;

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get())
        go->SetActive(shown);
}

}  // namespace

// The limit is inclusive: 2560 MB counts as low memory and 2561 MB does not.
bool MainMenuZQ::LowMemoryDevice(int memoryMB) {
    // A device that would not say its memory (0) keeps the player's choice.
    return memoryMB > 0 && memoryMB <= kLowMemoryMB;
}

void MainMenuZQ::OnEnable() {
    AdRequests::HideRectBanner();
    AdRequests::ShowBanner();
    instance = this;
    PlayMenuMusic();

    const float volume = PrefsManager::GetSound();
    AudioListener::SetVolume(engine(), volume);
    // The slider is moved without notifying, so restoring the saved volume is not handled as a
    // change made by the player.
    if (Slider* slider = volume_value.Get())
        slider->SetValueWithoutNotify(volume);
    engine().SetTimeScale(1.0f);
    if (Text* coins = CoinText.Get())
        coins->SetText(std::to_string(Wallet::Of(engine()).coins()));

    // Silences the click that SetControlls would otherwise play for a restored value. SetControlls
    // clears the flag itself, which is why it has to be raised again before the quality is
    // restored below.
    isStart = true;
    currentNumber = PrefsManager::GetControlls();
    SetControlls(currentNumber);

    // A one-time request to land on the mode choice. It is reset once used, so the next opening
    // stays on the menu unless the request is made again.
    if (PrefsManager::GetComeForModeSelection() == 1) {
        OpenModes();
        PrefsManager::SetComeForModeSelection(0);
    }

    // The listener id is kept so that OnDisable can remove this same subscription; without that,
    // reopening the menu would add a second listener and pay a claim twice. The callback holds a
    // Ref and tests it before use.
    if (DailyRewards* rewards = engine().FindObjectOfType<DailyRewards>(true))
        claimListener_ = rewards->onClaim.AddListener(
            [self = Ref<MainMenuZQ>(this)](int day) {
                if (self)
                    self->Claim(day);
            },
            this);

    // This overwrites the saved quality, so on a low memory device a higher choice made in the
    // settings lasts only until the menu opens again.
    if (LowMemoryDevice(engine().application().device.memoryMB))
        PrefsManager::SetGameQuality(2);
    isStart = true;
    currentNumberQuality = WrapSavedQuality(PrefsManager::GetGameQuality());
    SetGraphicQuality(currentNumberQuality);
    // SetGraphicQuality leaves the flag as it is, unlike SetControlls, so it must be lowered here
    // or later quality clicks would stay silent.
    isStart = false;

    // Attribution is queried only while the OrganicUser key is absent. Once the key exists, a
    // stored 1 is enough to apply the organic ad frequency.
    if (!PlayerPrefs::HasKey("OrganicUser"))
        GetAttribution();
    else if (PrefsManager::GetOrganicUser() == 1)
        if (MyFirebase* remote = MyFirebase::Instance.Get())
            remote->AdFrequency = remote->OrganicAdFrwequency;

    // Any stored value other than 1 counts as not accepted and brings the dialog up.
    Show(PrivacyDialog, PrefsManager::GetPrivacyPolicy() != 1);
}

void MainMenuZQ::OnDisable() {
    if (DailyRewards* rewards = engine().FindObjectOfType<DailyRewards>(true))
        rewards->onClaim.RemoveListener(claimListener_);
    claimListener_ = 0;
}

// The balance is read again each frame, so coins earned while the menu is open, such as a claimed
// daily reward, appear without a separate notification.
void MainMenuZQ::Update() {
    if (Text* coins = CoinText.Get())
        coins->SetText(std::to_string(Wallet::Of(engine()).coins()));
}

void MainMenuZQ::GetAttribution() {
    const nlohmann::json attribution = kit::analytics::Attribution::Of(engine()).GetAttribution();
    const auto channel = attribution.find("channel_name");
    // The order of the tests matters: the iterator may be read only once it is known not to be the
    // end, and get<std::string> throws on a value that is not a string. A missing or different
    // channel returns without storing anything, so the user is not marked organic.
    if (channel == attribution.end() || !channel->is_string() ||
        channel->get<std::string>() != "Organic")
        return;
    PrefsManager::SetOrganicUser(1);
    if (MyFirebase* remote = MyFirebase::Instance.Get())
        remote->AdFrequency = remote->OrganicAdFrwequency;
}

void MainMenuZQ::PlayMenuMusic() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayAudio(sound->menuSound);
}

void MainMenuZQ::ClickSound() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

// Shows the mark of the chosen control and hides the other two. A value outside 0 to 2 leaves the
// marks as they were. The restore flag is lowered on the way out, so the next call clicks.
void MainMenuZQ::SetControlls(int value) {
    if (!isStart)
        ClickSound();
    if (value >= 0 && value <= 2) {
        Show(arrow, value == 0);
        Show(steering, value == 1);
        Show(tild, value == 2);
    }
    isStart = false;
    PrefsManager::SetControlls(value);
}

void MainMenuZQ::ControlClick(int number) {
    // The number is a step, and the choice wraps at both ends: from 2 a step of +1 gives 3 and
    // becomes 0, and from 0 a step of -1 becomes 2.
    int n = currentNumber + number;
    if (n < 0)
        n = 2;
    else if (n >= 3)
        n = 0;
    currentNumber = n;
    SetControlls(n);
}

// Unlike ControlClick, the number here is the wanted quality itself and not a step from the
// current one.
void MainMenuZQ::QualityClick(int number) {
    currentNumberQuality = WrapSavedQuality(number);
    SetGraphicQuality(currentNumberQuality);
}

void MainMenuZQ::SetGraphicQuality(int value) {
    PrefsManager::SetGameQuality(value);
    if (value >= 0 && value <= 2) {
        Show(HMark, value == 0);
        Show(MMark, value == 1);
        Show(lMark, value == 2);
        // The menu's 0 to 2 scale is not the engine's own level number, so it goes through
        // EngineQualityLevelFor.
        engine().application().qualityLevel = EngineQualityLevelFor(value);
    }
    if (!isStart)
        ClickSound();
}

void MainMenuZQ::SettingVolume() {
    // Without a slider the volume falls back to full, and that value is also saved.
    const float volume = volume_value ? volume_value->value() : 1.0f;
    AudioListener::SetVolume(engine(), volume);
    PrefsManager::SetSound(volume);
}

// Switches the music source on the sound manager and the short sounds source on its first child.
// The tagged object is preferred, with the SoundManagerZQ instance as the fallback; if neither
// exists nothing happens.
void MainMenuZQ::SetSoundSources(bool enabled) {
    GameObject* manager = engine().FindWithTag("SoundManager");
    if (!manager)
        if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
            manager = &sound->gameObject();
    if (!manager)
        return;
    if (auto* music = manager->GetComponent<AudioSource>())
        music->SetEnabled(enabled);
    if (Transform* child = manager->transform().GetChild(0))
        if (auto* shortSounds = child->gameObject().GetComponent<AudioSource>())
            shortSounds->SetEnabled(enabled);
}

// Silences the game by disabling the sources. The stored 0 is the volume OnEnable reads when the
// menu next opens.
void MainMenuZQ::MuteEvent() {
    SetSoundSources(false);
    Show(soundOn, true);
    Show(soundOff, false);
    PrefsManager::SetSound(0.0f);
}

void MainMenuZQ::UnMuteEvent() {
    // The sources must be enabled before ClickSound below, or the click that confirms the change
    // would not be heard. The volume stored afterwards is full, not the one set before muting.
    SetSoundSources(true);
    Show(soundOn, false);
    Show(soundOff, true);
    ClickSound();
    PrefsManager::SetSound(1.0f);
}

// Despite its name this starts the menu music: it answers the button that stands for the stopped
// state, then swaps it for the other one. MusicOn is the reverse and stops the music.
void MainMenuZQ::MusicOff() {
    PlayMenuMusic();
    Show(MusicOffBtn, false);
    Show(MusicOnBtn, true);
}

void MainMenuZQ::MusicOn() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->StopAudio(sound->menuSound);
    Show(MusicOffBtn, true);
    Show(MusicOnBtn, false);
}

void MainMenuZQ::ShowSettingsPanel() {
    Show(settingPannel, true);
    ClickSound();
}

void MainMenuZQ::BackfromSettingPannel() {
    Show(settingPannel, false);
    ClickSound();
    AdRequests::HideRectBanner();
}

void MainMenuZQ::QuitBtnEvent() {
    Show(ExitDialog, true);
    ClickSound();
}

void MainMenuZQ::Yes() {
    engine().application().Quit();
}

void MainMenuZQ::No() {
    Show(ExitDialog, false);
    ClickSound();
    AdRequests::HideRectBanner();
}

void MainMenuZQ::HideBigBanner() {
    AdRequests::HideRectBanner();
}

void MainMenuZQ::RateUsButtonEvent() {
    ClickSound();
    engine().application().OpenURL(rateUsLink);
}

void MainMenuZQ::MoreGamesEvent() {
    ClickSound();
    engine().application().OpenURL(moreGamesLink);
}

void MainMenuZQ::AcceptPolicy() {
    PrefsManager::SetPrivacyPolicy(1);
    Show(PrivacyDialog, false);
}

void MainMenuZQ::Event_Privacy() {
    PlayMenuMusic();
}

void MainMenuZQ::Event_VisitWebsite() {
    PlayMenuMusic();
}

void MainMenuZQ::PlayButtonClick() {
    ClickSound();
    OpenModes();
}

void MainMenuZQ::ShowModeSelection() {
    OpenModes();
    ClickSound();
}

void MainMenuZQ::OpenModes() {
    Show(Modes, true);
    // A mode screen of its own covers the menu: the menu's canvas must not show through the
    // screens that follow it.
    GameObject* menu = MenuCanvas.Get();
    GameObject* modes = Modes.Get();
    // The canvas may be hidden only when the mode screen lies outside it. A mode panel that is a
    // child of the canvas would disappear together with its parent.
    if (menu && modes && !modes->transform().IsChildOf(menu->transform()))
        menu->SetActive(false);
}

void MainMenuZQ::ShowInter() {
    AdRequests::ShowInterstitial();
}

void MainMenuZQ::ShowInterForDailRedas() {
    // Both the remote settings object and its flag are needed; without MyFirebase no ad is
    // requested.
    if (MyFirebase* remote = MyFirebase::Instance.Get(); remote && remote->Daily_RewardCheck)
        AdRequests::ShowInterstitial();
}

void MainMenuZQ::CloseAds(GameObject* objectHide) {
    if (objectHide)
        objectHide->SetActive(false);
    ClickSound();
}

void MainMenuZQ::FreeMode(int) {
    PrefsManager::SetGameMode("Free");
    if (PlayerSelectionZQ* selection = PlayerSelectionZQ::instance.Get())
        selection->RedirectToDogSelection();
}

void MainMenuZQ::ChallangeMode(int modselect) {
    ClickSound();
    ModeSelected(modselect);
}

// Stores the mode before looking for the selection screen, so the choice is kept even when there
// is none. Mode 1 swaps the canvases here and calls SelectDogPlay directly, while other modes go
// through RedirectToDogSelection.
void MainMenuZQ::ModeSelected(int modselect) {
    Show(Modes, false);
    PrefsManager::SetGameMode("challange");
    PrefsManager::SetLevelMode(modselect);
    PlayerSelectionZQ* selection = PlayerSelectionZQ::instance.Get();
    if (!selection)
        return;
    if (modselect == 1) {
        Show(selection->dogSelectionCanvas, true);
        Show(selection->menuCanvas, false);
        selection->SelectDogPlay();
    } else {
        selection->RedirectToDogSelection();
    }
}

void MainMenuZQ::Claim(int Day) {
    // Days count from 1 and the list from 0: with the default amounts day 1 earns 500 and day 7
    // earns 5000, while days 0 and 8 return here.
    if (Day < 1 || static_cast<size_t>(Day) > dailyCoins.size())
        return;
    Wallet::Of(engine()).Earn(dailyCoins[size_t(Day - 1)]);
}

const char* ScreenEvents::Name(ScenesName scene) {
    // The names are looked up by enum value, so their order must match ScenesName. A new screen
    // needs an entry here and a higher bound in the check below.
    static constexpr const char* kNames[] = {"Splash",
                                             "MainMenu",
                                             "GamePlay",
                                             "DailyReward",
                                             "FreeCashPanelMenu",
                                             "Store",
                                             "Exit",
                                             "Setting",
                                             "CarSelection",
                                             "ModeSelection",
                                             "Mobile",
                                             "CarSelectionInGamePlay"};
    const int index = static_cast<int>(scene);
    return index >= 0 && index < 12 ? kNames[index] : "Unknown";
}

// The event id has three parts joined by colons; for the MainMenu screen it begins with
// Screens:MainMenu: and ends with ScreenName.
void ScreenEvents::OnEnable() {
    kit::analytics::GameAnalytics::Of(engine()).NewDesignEvent(
        std::string("Screens:") + Name(CurrenScene) + ":" + ScreenName);
}

void ChangeCanvas::OnEnable() {
    if (Canvas* canvas = CanvasMode.Get())
        canvas->renderMode = CanvasRenderMode::ScreenSpaceCamera;
    // The callback is registered under the string that Invoke uses below, so the two names must
    // stay identical. The canvas is looked up again when the callback runs, in case it has gone by
    // then.
    Method("SwitchToOverlay", [this] {
        if (Canvas* canvas = CanvasMode.Get())
            canvas->renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    });
    Invoke("SwitchToOverlay", 3.0f);
}

void Main_Menu_Script_Only::Start() {
    AudioListener::SetPause(engine(), false);
    Main_INS = this;
}

}  // namespace citydrive
