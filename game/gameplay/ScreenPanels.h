#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"

#include <array>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace citydrive {

class SoundManagerZQ;
class UiManagerObject_ZQ;

namespace screens {

// Shows or hides a part; a part the scene does not have is skipped.
void SetShown(const engine::Ref<engine::GameObject>& part, bool shown);
// The sound manager, when the game has one.
SoundManagerZQ* Sound();
void PlayClick();
// Stops a vehicle's body (velocity and spin); none, or one without a body, is skipped.
void StopBody(engine::GameObject* vehicle);
// The same for the game manager's current vehicle.
void StopCurrentVehicle();

}  // namespace screens

// A panel of the gameplay screens: a behaviour on the panel's own object that shows and hides
// it and does what its buttons do. Its parts are the screens' fields of the same names (the
// scene's wiring, which scripts and tests read too), so the panel has them through the screens
// it belongs to. The screens reach their panels through UiManagerObject_ZQ::Screen, which
// attaches them; the scene that builds a panel attaches it too, so its buttons work at once.
class ScreenPanel : public engine::Behaviour {
  public:
    // `root` is the object the panel shows and hides (none: the scene has no such panel, and
    // showing and hiding do nothing).
    void Attach(UiManagerObject_ZQ& screens, engine::Ref<engine::GameObject> root);
    void Show();
    void Hide();
    bool shown() const;

  protected:
    // The screens this panel belongs to; throws once they are gone (a button's listener is
    // then logged, not run).
    UiManagerObject_ZQ& screens() const;

  private:
    engine::Ref<UiManagerObject_ZQ> screens_;
    engine::Ref<engine::GameObject> root_;
};

// ---- Panels that stop play ---------------------------------------------------------------

// The pause panel: opening it stops the clock and hides play; Resume brings play back.
class PauseScreen : public ScreenPanel {
  public:
    void Open();
    void Resume();
};

// The level statement; whether it stops play depends on the game and level modes.
class ObjectiveScreen : public ScreenPanel {
  public:
    void ShowObjective(const std::string& statment);
    void Close();
};

// The level failed: a fail sound, an interstitial, the clock stopped and a fail event.
class LevelFailScreen : public ScreenPanel {
  public:
    void ShowFail();
    void ShowNow();
};

// Death: "You are dead" alone for 4 s of real time (so it plays out under a stopped clock),
// then the death panel, which stops play.
class DeathScreen : public ScreenPanel {
  public:
    static constexpr int kPanelDelayMs = 4000;
    void ShowDead();
    void ShowPanel();

  private:
    engine::Async Sequence();
};

// The level complete: the unlock of the next level and the complete event; Next moves on.
class LevelCompleteScreen : public ScreenPanel {
  public:
    void ShowComplete();
    void CompleteNow();
    void Next();
};

class VictoryScreen : public ScreenPanel {
  public:
    void ShowVictory();
    void Continue();
};

// ---- Open-world missions -----------------------------------------------------------------

// The mission offer (on `OpenWoldData.CallManager`).
class MissionOfferScreen : public ScreenPanel {
  public:
    void Accept();
    void Reject();
};

// The mission's end, on the mission-complete panel, with the wasted panel beside it. Its later
// steps are the screens' calls by name ("Complte", "showmissioncomplete", "Wasedtd"), since
// other components call them there by name too.
class MissionResultScreen : public ScreenPanel {
  public:
    void MissionComplete();
    void Complte();
    void showmissioncomplete();
    void Continue();
    void MissionWasted();
    void Wasedtd();
    void HideResults();
};

// ---- Fuel, phone and rewards -------------------------------------------------------------

// The fuel bar and the out-of-fuel panel (the panel's object carries it): the bar shows the
// wallet's fuel, an empty tank opens the panel, and the panel refuels for coins or by video.
class FuelScreen : public ScreenPanel {
  public:
    static constexpr int kRefuelPrice = 1000;
    void FillFuelbar(float fillAmount);
    // Refuels for coins: only with more than the price (the price itself is not enough).
    void FillFuelTank();
    void FullTankWithVideo();
    void Close();
    void CloseError();

  private:
    void RefuelCurrentCar();
};

// The in-game phone: its first screen and the four vehicle sections.
class PhoneScreen : public ScreenPanel {
  public:
    void Open();
    void Close();
    // From the first screen into one section, and back.
    void OpenSection(const engine::Ref<engine::GameObject>& section);
    void BackFromSection(const engine::Ref<engine::GameObject>& section);
};

// The random reward buttons shown after a coin pickup (no panel of their own: the screens'
// object carries them). Each button's video pays through Pay with its offer's index.
class RewardButtonsOffer : public ScreenPanel {
  public:
    static constexpr float kShownSeconds = 8.0f;
    static constexpr std::array<int, 5> kCoins = {100, 150, 200, 250, 300};
    void ShowRandom();
    void HideAll();
    // Pays offer `index`'s coins (0 is the 2x offer).
    void Pay(size_t index);
};

}  // namespace citydrive
