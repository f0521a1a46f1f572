#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/gameplay/PlayerStatus.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// The gameplay screens: the on-screen layers of every mode, the enter and leave buttons, the
// health bars and the fade overlays. This first version carries what the mode switches show
// and hide and its reaction to a mode switch; the panels, the phone, the fuel bar and the
// rest of the screens join it with the gameplay screens.
class UiManagerObject_ZQ : public engine::Behaviour {
  public:
    static engine::Ref<UiManagerObject_ZQ> instance;
    // Raised whenever a panel takes over the screen, so sticks and pedals let go.
    static engine::UiEvent<> OnPanelAppear;

    // ---- Controls --------------------------------------------------------------------------
    engine::Ref<engine::GameObject> controls;  // the car controls, shown through a CanvasGroup
    engine::Ref<engine::GameObject> ThirdPersonControls;
    engine::Ref<engine::GameObject> BikeControl;
    engine::Ref<engine::GameObject> BiCycleControls;
    engine::Ref<engine::GameObject> HeliCanvas;
    engine::Ref<engine::GameObject> TankFireBtn;
    engine::Ref<engine::GameObject> HandBrake;
    engine::Ref<engine::GameObject> CarMetter;
    engine::Ref<engine::GameObject> CarDriftBtn;
    engine::Ref<engine::GameObject> NosBtnInCar;
    // ---- Enter and leave buttons -----------------------------------------------------------
    engine::Ref<engine::GameObject> GetInCar;
    engine::Ref<engine::GameObject> GetInCarOnVideo;
    engine::Ref<engine::GameObject> GetOutCar;
    engine::Ref<engine::GameObject> GetInBike;
    engine::Ref<engine::GameObject> GetInBikeOnVideo;
    engine::Ref<engine::GameObject> GetInBiCycle;
    engine::Ref<engine::GameObject> GetInBiCycleOnVideo;
    engine::Ref<engine::GameObject> HeliGetIn;
    engine::Ref<engine::GameObject> HeliGetInOnVideo;
    // ---- Bars and overlays -----------------------------------------------------------------
    engine::Ref<engine::GameObject> CharacterHelathBar;
    engine::Ref<engine::GameObject> CarHealthBar;   // carries the CarHealthUI
    engine::Ref<engine::GameObject> MetterForBike;  // the two-wheeler gauges, through a CanvasGroup
    engine::Ref<engine::GameObject> FadeImage;      // covers getting in
    engine::Ref<engine::GameObject> FadeImageForTPS;  // covers getting out
    engine::Ref<engine::GameObject> MiniMap;
    // ---- Phone -----------------------------------------------------------------------------
    engine::Ref<engine::GameObject> MobileOnBtn;

    // Raises OnPanelAppear.
    static void OnAnyPannelAppear() { OnPanelAppear.Invoke(); }

    // The car buttons for a car, or the tank's (which has no hand brake, gauge, drift or
    // nitro).
    void CarActive();
    void TankActive();
    // Hides the leaving fade overlay.
    void FadeImageShow();
    // The reaction to a mode switch.
    void GetInVehicle(PlayerStatus VehicleStatus);

    // Shows or hides a layer shown through its transparency (`controls`, `MetterForBike`):
    // opaque and touchable, or transparent and letting touches through.
    static void SetGroupVisible(engine::GameObject& layer, bool visible);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::UiEvent<PlayerStatus>::ListenerId listener_ = 0;
};

}  // namespace citydrive
