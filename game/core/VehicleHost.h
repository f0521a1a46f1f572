#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "game/core/PlayerStatus.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine
namespace kit {
class BikeCamera;
}

namespace citydrive {

// The screen pieces and cameras the vehicles show their state on; any may be absent.
struct VehicleScreens {
    engine::Ref<engine::GameObject>
        carCameraRig;  // the car camera, its first child the nitro effect
    engine::Ref<kit::BikeCamera> bikeCamera;
    engine::Ref<engine::Image> carNitroFill;
    engine::Ref<engine::GameObject> carNitroButton;  // the refill by video
    engine::Ref<engine::Text> carNitroCount;
    engine::Ref<engine::Image> bikeNitroFill;
    engine::Ref<engine::GameObject> bikeNitroButton;
    engine::Ref<engine::GameObject> pickupEffect;
};

// What a vehicle sees of the game around it: the player's mode and the vehicle in use, and
// where it reports what happened to it (a fail or stunt volume, a mission call, a coin; the
// fuel goes to the wallet).
// The gameplay implements it and registers it with its engine when its game manager is
// created; with none registered (a scene without the gameplay) the player reads as on foot with the
// keyboard, and reports go nowhere, like any step whose object is absent.
class VehicleHost {
  public:
    virtual ~VehicleHost() = default;

    virtual PlayerStatus playerMode() const = 0;
    virtual ControlMode controlMode() const = 0;
    // The vehicle in reach or in use, or null.
    virtual engine::GameObject* currentVehicle() const = 0;
    virtual VehicleScreens screens() const = 0;
    virtual bool missionRunning() const = 0;

    virtual void Failed() = 0;
    // Shows a stunt celebration; throws when the game has nothing to show it with.
    virtual void Stunt() = 0;
    virtual void CallReached() = 0;
    // A reward took the screen: the on-screen controls let go.
    virtual void PanelShown() = 0;
    // A vehicle has started: the game takes the screens' stunt celebrations.
    virtual void VehicleStarted() = 0;
    // A coin the vehicle's driver picked up, as a task of `collector`.
    virtual engine::Task CollectCoin(engine::Behaviour& collector,
                                     engine::Ref<engine::GameObject> coin,
                                     engine::Ref<engine::GameObject> effect,
                                     const char* hideEffect) = 0;

    // The engine's host: `owner` keeps the registration, and once it is destroyed Of() reads
    // null.
    static void Register(engine::Behaviour& owner, VehicleHost& host);
    static VehicleHost* Of(engine::Engine& engine);
    // The mode, simple without a host.
    static ControlMode ControlModeOf(engine::Engine& engine) {
        const VehicleHost* host = Of(engine);
        return host ? host->controlMode() : ControlMode::simple;
    }
    static PlayerStatus PlayerModeOf(engine::Engine& engine) {
        const VehicleHost* host = Of(engine);
        return host ? host->playerMode() : PlayerStatus::ThirdPerson;
    }
    static VehicleScreens ScreensOf(engine::Engine& engine) {
        const VehicleHost* host = Of(engine);
        return host ? host->screens() : VehicleScreens{};
    }
};

}  // namespace citydrive
