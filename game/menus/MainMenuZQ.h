#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace citydrive {

// The main screen of the menu: the coin balance, play and its mode panel, the settings
// (quality, controls, volume, sound and music), the quit dialog, the store links, the privacy
// acceptance and the daily reward's coins. Applies the saved settings each time it opens.
class MainMenuZQ : public engine::Behaviour {
  public:
    static engine::Ref<MainMenuZQ> instance;

    engine::Ref<engine::GameObject> soundOn, soundOff;  // soundOn is shown while muted
    engine::Ref<engine::GameObject> ExitDialog, settingPannel;
    // The mode choice: a panel on the menu canvas, or a screen of its own (the level screen's
    // mode panel in the menu scene), which then takes the menu canvas's place while it shows.
    engine::Ref<engine::GameObject> Modes;
    engine::Ref<engine::GameObject> MusicOffBtn, MusicOnBtn;
    engine::Ref<engine::Slider> volume_value;
    engine::Ref<engine::Text> CoinText;
    engine::Ref<engine::GameObject> lMark, MMark, HMark;
    engine::Ref<engine::GameObject> arrow, steering, tild;
    engine::Ref<engine::GameObject> MenuCanvas;
    engine::Ref<engine::GameObject> PrivacyDialog;  // shown until the policy is accepted
    // The store links, settings of the game (http or https only).
    std::string rateUsLink, moreGamesLink;
    // The daily reward's coins by day, day 1 first.
    std::vector<int> dailyCoins{500, 1000, 1500, 2000, 2500, 3000, 5000};

    int currentNumberQuality = 0;  // 0 high, 1 medium, 2 low
    int currentNumber = 0;         // 0 arrows, 1 steering wheel, 2 tilt

    // The device memory (MB) at or under which the menu always applies low quality.
    static constexpr int kLowMemoryMB = 2560;

    void SetControlls(int value);
    void ControlClick(int number);
    void QualityClick(int number);
    void SetGraphicQuality(int value);
    void SettingVolume();
    void MuteEvent();
    void UnMuteEvent();
    void MusicOff();
    void MusicOn();
    void ShowSettingsPanel();
    void BackfromSettingPannel();
    void QuitBtnEvent();
    void Yes();
    void No();
    void HideBigBanner();
    void MoreGamesEvent();
    void RateUsButtonEvent();
    void ShowPrivacyDialog() {}
    void AcceptPolicy();
    void Event_Privacy();
    void Event_VisitWebsite();
    void PlayOneShot() { ClickSound(); }
    void PlayButtonClick();
    void ShowModeSelection();
    void ShowInter();
    void ShowInterForDailRedas();
    void CloseAds(engine::GameObject* objectHide);
    void ButtonSound() { ClickSound(); }
    void ClickSound();
    void FreeMode(int number);
    void ChallangeMode(int modselect);
    void ModeSelected(int modselect);
    // The daily reward's coins of a claimed day (1..7); any other day adds nothing.
    void Claim(int Day);

    // Whether the quality at menu opening is forced to low on a device of `memoryMB`.
    static bool LowMemoryDevice(int memoryMB);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OpenModes();
    void GetAttribution();
    void PlayMenuMusic();
    void SetSoundSources(bool enabled);

    bool isStart = false;
    uint64_t claimListener_ = 0;
};

// A screen-view event as the screen is shown.
class ScreenEvents : public engine::Behaviour {
  public:
    enum class ScenesName {
        Splash = 0,
        MainMenu = 1,
        GamePlay = 2,
        DailyReward = 3,
        FreeCashPanelMenu = 4,
        Store = 5,
        Exit = 6,
        Setting = 7,
        CarSelection = 8,
        ModeSelection = 9,
        Mobile = 10,
        CarSelectionInGamePlay = 11,
    };
    ScenesName CurrenScene = ScenesName::MainMenu;
    std::string ScreenName;

    static const char* Name(ScenesName scene);

  protected:
    void OnEnable() override;
};

// A canvas drawn through a camera at first, and over everything 3 s (game time) later.
class ChangeCanvas : public engine::Behaviour {
  public:
    engine::Ref<engine::Canvas> CanvasMode;

  protected:
    void OnEnable() override;
};

// Lets the audio play again as the menu starts (a pause in gameplay may have held it).
class Main_Menu_Script_Only : public engine::Behaviour {
  public:
    static engine::Ref<Main_Menu_Script_Only> Main_INS;
    engine::Ref<engine::GameObject> Loading_Picture_Show;

  protected:
    void Start() override;
};

}  // namespace citydrive
