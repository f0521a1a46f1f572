// The phone's vehicle orders: a rewarded video buys a new copy of a car, bicycle, motorbike
// or helicopter, delivered at the default car position or the next clear place after it.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/VehicleExtras.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "kit/weapons/WeaponLauncher.h"

#include <algorithm>
#include <string_view>

namespace citydrive {

using namespace engine;

namespace {

// Only Deliver reads this, and only for cars; the other kinds keep the drag their template gave
// them.
constexpr float kDeliveredDrag = 25.0f;

// Each value is the row number of its kind in the kOrders table, so the two must keep the same
// order.
enum class Kind { Car, BiCycle, Bike, Heli };

// What differs between the four kinds, as data. The member pointers let PlaceOrder and Deliver
// serve every kind: templates picks the list on the manager, and deliver names the method the
// reward callback runs.
struct Order {
    int rewardCode;
    std::string_view placement;
    std::vector<kit::SpawnTemplate> GameManager::*templates;
    void (*saveIndex)(int);
    int (*savedIndex)();
    void (GameManager::*deliver)();
};

// The table is built on the first call and lives until the program ends, so callers may hold the
// reference. Kind::Bike, for instance, is 2 and picks the third row, reward code 27.
const Order& OrderOf(Kind kind) {
    static const Order kOrders[] = {
        {25, "Get_Car_By_Mobile", &GameManager::AllCarsOnVedio, &PrefsManager::SetCurrentCarOnVideo,
         &PrefsManager::GetCurrentCarOnVideo, &GameManager::CarInstantiateDone},
        {26, "Get_BiCycle_By_Mobile", &GameManager::AllBiCyclesOnVido,
         &PrefsManager::SetCurrentBiCycleOnVideo, &PrefsManager::GetCurrentBiCycleOnVideo,
         &GameManager::BiCycleInstantiateDone},
        {27, "Get_Bike_By_Mobile", &GameManager::AllBikesOnVideo,
         &PrefsManager::SetCurrentBikeOnVideo, &PrefsManager::GetCurrentBikeOnVideo,
         &GameManager::BikeInstantiateDone},
        {28, "Get_Heli__By_Mobile", &GameManager::AllHeliOnVedio,
         &PrefsManager::SetCurrentHeliOnVideo, &PrefsManager::GetCurrentHeliOnVideo,
         &GameManager::HeliInstantiateDone},
    };
    return kOrders[int(kind)];
}

// The first half of an order. Nothing is built here: the choice is saved before the video is
// requested because the deliver methods take no argument, and Deliver reads the index back through
// savedIndex.
void PlaceOrder(GameManager& manager, Kind kind, int lValue) {
    const Order& order = OrderOf(kind);
    order.saveIndex(lValue);
    // AllCarShadow holds one entry per phone car, so the same number picks both the car and its
    // shadow.
    if (kind == Kind::Car)
        PrefsManager::SetCurrentCarShadow(lValue);
    RewardRequests::pendingCode = order.rewardCode;
    // The callback may come after the scene is gone: it reaches the manager by its handle.
    AdRequests::ShowRewardedVideo([target = Ref<GameManager>(&manager), deliver = order.deliver] {
        // The handle gives null once the manager is gone, and the reward then delivers nothing.
        if (GameManager* live = target.Get())
            (live->*deliver)();
    });
    kit::analytics::GameAnalytics::Of(manager.engine())
        .NewAdEvent(kit::analytics::AdAction::RewardReceived, kit::analytics::AdType::RewardedVideo,
                    "Admob", order.placement);
}

// Whether a solid collider of a rigid body stands within the clearance of `place`.
bool Taken(GameManager& manager, Vec3 place) {
    const float clearance = manager.deliveryClearance;
    // The sphere is raised by half its radius. With a clearance of 2.5 it spans from 1.25 m below
    // the place to 3.75 m above it, and at the place's own height it reaches about 2.17 m
    // sideways.
    const Vec3 centre = place + Vec3(0.0f, 0.5f * clearance, 0.0f);
    for (Collider* collider :
         Physics::OverlapSphere(manager.engine(), centre, clearance, Physics::AllLayers,
                                QueryTriggerInteraction::Ignore))
        if (collider->attachedRigidbody())
            return true;
    // Colliders without a rigid body, such as fixed scenery, do not make a place taken.
    return false;
}

// The delivery place, or the first clear one of the places after it along its lane; where all
// are taken, the delivery place (said on stderr).
Vec3 ClearPlace(GameManager& manager, Vec3 place, Quat rotation) {
    const Vec3 ahead = math::Forward(rotation) * manager.deliveryStep;
    // With a step of 6 and 4 spots the places tried lie 0, 6, 12 and 18 m ahead. The lower bound
    // of 1 keeps the delivery place itself tested when deliverySpots is zero or negative.
    for (int i = 0; i < std::max(manager.deliverySpots, 1); ++i) {
        const Vec3 candidate = place + ahead * float(i);
        if (!Taken(manager, candidate))
            return candidate;
    }
    log::Warn("Every delivery place is taken; the vehicle is delivered at the first");
    return place;
}

// A new copy of the saved order's template at the delivery place, made dynamic. Null when the
// saved index names no template.
GameObject* Deliver(GameManager& manager, Kind kind) {
    const Order& order = OrderOf(kind);
    const std::vector<kit::SpawnTemplate>& templates = manager.*order.templates;
    const int index = order.savedIndex();
    // The index comes from saved preferences and was not checked when the order was placed, so its
    // range is tested here, before the list is read. An entry with no make is refused too.
    if (index < 0 || index >= static_cast<int>(templates.size()) ||
        !templates[size_t(index)].make) {
        log::Warn("The phone has no vehicle {} of this kind to deliver ({} listed)", index,
                  templates.size());
        return nullptr;
    }
    // Used as they stand when the scene sets no DefaultCarPosition.
    Vec3 position(0.0f);
    Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (manager.DefaultCarPosition) {
        position = manager.DefaultCarPosition->position();
        rotation = manager.DefaultCarPosition->rotation();
    }
    // This has to come before the vehicle is built, or the new vehicle's own colliders could make
    // its place count as taken.
    position = ClearPlace(manager, position, rotation);
    // Each kind is built standing on the place (a two-wheeler's origin rides above it).
    GameObject* vehicle =
        templates[size_t(index)].make(manager.engine(), position, rotation, nullptr);
    if (!vehicle)
        return nullptr;
    vehicle->SetActive(true);
    // Only the reference is replaced. The vehicle delivered before is not removed here and may
    // still stand at the first place.
    manager.DefaultCar = vehicle;
    if (auto* body = vehicle->GetComponent<Rigidbody>()) {
        body->SetKinematic(false);
        if (kind == Kind::Car)
            body->SetDrag(kDeliveredDrag);
    }
    return vehicle;
}

// The deliver methods call this only once a vehicle exists, so a failed delivery leaves the phone
// open.
void ClosePhone() {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->Mob_Off();
}

}  // namespace

// lValue is a position in AllCarsOnVedio, counted from 0; the other three orders index their own
// lists the same way.
void GameManager::CarInstantiateNow(int lValue) {
    PlaceOrder(*this, Kind::Car, lValue);
}

void GameManager::BiCycleInstantiateNow(int lValue) {
    PlaceOrder(*this, Kind::BiCycle, lValue);
}

void GameManager::BikeInstantiateNow(int lValue) {
    PlaceOrder(*this, Kind::Bike, lValue);
}

void GameManager::HeliInstantiateNow(int lValue) {
    PlaceOrder(*this, Kind::Heli, lValue);
}

void GameManager::CarInstantiateDone() {
    const int shadowIndex = PrefsManager::GetCurrentCarShadow();
    // An index outside the list gives no shadow, and the car is still delivered.
    GameObject* shadow = shadowIndex >= 0 && shadowIndex < static_cast<int>(AllCarShadow.size())
                             ? AllCarShadow[size_t(shadowIndex)].Get()
                             : nullptr;
    if (shadow)
        shadow->SetActive(true);
    GameObject* car = Deliver(*this, Kind::Car);
    if (!car)
        return;
    auto* properties = car->GetComponent<VehicleProperties>();
    // A car with a _WeaponLauncher keeps the ombrePlane it was built with. Any other car with a
    // CarShadow is pointed at the scene's own shadow object, not at a copy.
    if (shadow && !(properties && properties->_WeaponLauncher))
        if (auto* carShadow = car->GetComponent<CarShadow>())
            carShadow->ombrePlane = &shadow->transform();
    // Set on this one copy, whose video has already paid.
    if (properties)
        properties->NotShowAdForSit = true;
    ClosePhone();
    // Wheels the template left disabled are switched on; only cars need this step here.
    for (WheelCollider* wheel : car->GetComponentsInChildren<WheelCollider>(true))
        if (!wheel->enabled())
            wheel->SetEnabled(true);
}

void GameManager::BiCycleInstantiateDone() {
    if (GameObject* bicycle = Deliver(*this, Kind::BiCycle)) {
        if (auto* seat = bicycle->GetComponent<BikeComponents>())
            seat->isNotShowRewardedForSit = true;
        ClosePhone();
    }
}

// Motorbikes and bicycles carry their flag on the same component, BikeComponents, so this differs
// from the bicycle's delivery only in the kind.
void GameManager::BikeInstantiateDone() {
    if (GameObject* bike = Deliver(*this, Kind::Bike)) {
        if (auto* seat = bike->GetComponent<BikeComponents>())
            seat->isNotShowRewardedForSit = true;
        ClosePhone();
    }
}

void GameManager::HeliInstantiateDone() {
    if (GameObject* heli = Deliver(*this, Kind::Heli)) {
        // The helicopter's flag sits on HeliTrigger, looked up on the delivered object; without
        // one, the helicopter is still delivered and the phone closes.
        if (auto* entry = heli->GetComponent<HeliTrigger>())
            entry->isNotShowRewardedForSit = true;
        ClosePhone();
    }
}

}  // namespace citydrive
