#pragma once

#include "engine/core/Claims.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"
#include "engine/ui/UiEvent.h"
#include "game/core/PlayerStatus.h"
#include "game/gameplay/GameplayContext.h"
#include "game/gameplay/GameplayVehicleHost.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/spawning/PooledSpawner.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
class BikeCamera;
class HUDNavigationSystem;
class MinimapCanvas;
class ThirdPersonController;
}  // namespace kit

namespace citydrive {

class UiManagerObject_ZQ;
class LevelManager_ZQ;
class DrawMapPath;

// The gameplay scene's one manager of the player's mode: on foot or in one vehicle. It holds
// the vehicle in reach or in use and the cameras, and runs the eight switches between on
// foot and each vehicle kind. Each switch is a task that returns at once; it announces the
// new mode through OnVehicleInteraction, waits a moment of real time, and only then sets
// TpsStatus, so listeners see the event while the old mode is still set.
class GameManager : public engine::Behaviour {
  public:
    static inline SceneInstance<GameManager, &GameplayContext::game> Instance;
    // Raised once per switch with the new mode. Listeners pass themselves as the owner so a
    // destroyed listener is never called.
    static inline SceneEvent<engine::UiEvent<PlayerStatus>, &GameplayContext::OnVehicleInteraction>
        OnVehicleInteraction;

    PlayerStatus TpsStatus = PlayerStatus::ThirdPerson;
    ControlMode controlMode = ControlMode::simple;  // touch once created

    engine::Ref<engine::GameObject> TPSPlayer;
    engine::Ref<kit::ThirdPersonController> Controller;
    engine::Ref<engine::GameObject> TpsCamera;      // the on-foot camera rig
    engine::Ref<engine::GameObject> VehicleCamera;  // the car camera rig
    engine::Ref<kit::BikeCamera> bikeCamera;        // the two-wheelers' follow camera
    engine::Ref<engine::Transform> bikecamera;      // what the traffic anchor follows on two wheels
    engine::Ref<engine::GameObject> DefaultCamera;  // the camera object in use
    engine::Ref<engine::GameObject> CurrentCar;     // the vehicle in reach or in use
    engine::Ref<engine::Transform> TrafficSpawn;    // where traffic and people spawn around
    engine::Ref<kit::MinimapCanvas> canvasController;
    // The mission route on the maps: a mission's set-up shows its line, the checkpoint chain
    // points its Target at the current gate.
    engine::Ref<DrawMapPath> DefultmapPath;
    engine::Ref<kit::HUDNavigationSystem> System;
    engine::Ref<engine::GameObject> HUDNavigationCanvas;
    std::vector<engine::Ref<engine::GameObject>> StuntEffect;  // the stunt celebrations
    bool IsUseUnlimited = false;  // rapid fire: the tank's launcher fires every frame
    // The trial car a garage lends for one drive; removed 10 s after the player leaves it.
    engine::Ref<engine::GameObject> SpecialCar;

    // ---- Vehicles ordered from the phone --------------------------------------------------
    // What the phone can deliver, by kind; each order builds a new copy of its template.
    std::vector<kit::SpawnTemplate> AllCarsOnVedio;
    std::vector<kit::SpawnTemplate> AllBiCyclesOnVido;
    std::vector<kit::SpawnTemplate> AllBikesOnVideo;
    std::vector<kit::SpawnTemplate> AllHeliOnVedio;
    std::vector<engine::Ref<engine::GameObject>> AllCarShadow;  // one per phone car
    engine::Ref<engine::Transform> DefaultCarPosition;  // where ordered and garage cars appear
    engine::Ref<engine::GameObject> DefaultCar;         // the vehicle delivered last
    // A vehicle is delivered at DefaultCarPosition, or, where something movable stands there
    // (a vehicle delivered before, a traffic car), at the first clear one of the next places
    // `deliveryStep` metres apart ahead along its lane: clear means no solid collider of a
    // rigid body within `deliveryClearance` metres.
    float deliveryStep = 6.0f;
    int deliverySpots = 4;
    float deliveryClearance = 2.5f;

    // The player's controls record lives in the scene's context (`playerControls`): the
    // player's driver writes it afresh every frame from the keyboard, the gamepad and the
    // on-screen controls, and hands it to the vehicle the player drives. The shared driving
    // inputs are its fields under their own names; where there is no gameplay scene they read
    // 0 and a write goes nowhere.
    template <typename V, V kit::DriveControls::*Field, int Sign = 1>
    class PlayerInput {
      public:
        operator V() const {
            const GameplayContext* context = GameplayContext::Current();
            return context ? V(Sign * (context->playerControls.*Field)) : V{};
        }
        PlayerInput& operator=(V value) {
            if (GameplayContext* context = GameplayContext::Current())
                context->playerControls.*Field = V(Sign * value);
            return *this;
        }
    };
    static inline PlayerInput<float, &kit::DriveControls::throttle> accelFwd;
    // The back pedal as the two-wheeler controls give it, -1..0: the record's brake, negated.
    static inline PlayerInput<float, &kit::DriveControls::brake, -1> accelBack;
    static inline PlayerInput<float, &kit::DriveControls::steer> steerAmount;
    static inline PlayerInput<bool, &kit::DriveControls::handBrake> brake;  // the hand brake
    static inline PlayerInput<bool, &kit::DriveControls::boost> shift;
    static void VehicleAccelForward(float amount) { accelFwd = amount; }
    static void VehicleAccelBack(float amount) { accelBack = amount; }
    static void VehicleSteer(float amount) { steerAmount = amount; }
    static void VehicleHandBrake(bool HBrakeing) { brake = HBrakeing; }
    static void VehicleShift(bool Shifting) { shift = Shifting; }

    // Car or tank.
    void GetInVehicle();
    void GetOutVehicle();
    // Motorbike.
    void GetInForBike();
    void GetOutForBike();
    // Bicycle.
    void GetInForBiCycle();
    void GetOutForBiCycle();
    // Helicopter.
    void GetInHeli();
    void GetOutHeli();

    // Hide the entering and the leaving fade overlays; scheduled by the switches.
    void FadeImageOff();
    void FadeImageForTpsOff();
    // Shows one stunt celebration drawn at random, hiding the others.
    void ShowRandomEffects();
    // The fire button, pressed (true) and released (false).
    void ShootRaoket(bool val) { IsUseUnlimited = val; }
    // Removes the garage's trial car (scheduled when the player leaves it).
    void SpecialCarDestroy();

    // ---- Start places, respawn and special events (GameManagerPlaces.cpp) ----------------
    engine::Ref<engine::Transform> TpsPosForTank;  // the on-foot start place by the tank
    // Impact constants the pedestrians' knock-down reads.
    int jumpeUp = 50000;
    int jumpForceUp = 40000;
    int AdForCaeValue = 0;
    // On foot only: the character, its camera and the dog to the open world's start place,
    // the chosen vehicle to its own, behind a short fade.
    void StartPosition();
    // On foot only: the character, its camera and the dog next to the tank.
    void GoToTankPosition();
    // Asks for an interstitial, then lifts the vehicle in use 3 m and sets it upright.
    void BikeRespawn();
    // A destroyed car (hidden by its caller right after) shows again 7 s of real time later.
    void ActiveDamageCar(engine::Ref<engine::GameObject> car);
    // The on-foot character dies (its death event opens the death screen).
    void DeadNowCalled();
    // Asks the ad manager for an interstitial.
    void Showinter();

    // The phone's orders: each saves its choice, asks for a rewarded video and delivers the
    // vehicle at DefaultCarPosition only once the video has paid. An order with no ad manager
    // delivers nothing. The Done operations are the videos' reward callbacks.
    void CarInstantiateNow(int lValue);
    void BiCycleInstantiateNow(int lValue);
    void BikeInstantiateNow(int lValue);
    void HeliInstantiateNow(int lValue);
    void CarInstantiateDone();
    void BiCycleInstantiateDone();
    void BikeInstantiateDone();
    void HeliInstantiateDone();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Async GetInVehicleTask();
    engine::Async GetOutVehicleTask();
    engine::Async GetInForBikeTask();
    engine::Async GetInForBiCycleTask();
    // Getting off a motorbike or the bicycle: the two differ only in their controls and texts.
    engine::Async GetOffTwoWheeler(bool bicycle);
    engine::Async GetInHeliTask();
    engine::Async GetOutHeliTask();
    void Run(engine::Async task);
    // The mode, the vehicle, the camera and the player's position, for scripts and the dump.
    void PublishState();

    GameplayVehicleHost vehicleHost_{*this};
};

}  // namespace citydrive
