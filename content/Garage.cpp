/*
 * Builds the garage and the phone's vehicle orders: a closed room with a turntable, a still
 * display car per garage entry, an orbit camera, a screen and the button that opens it. The
 * helpers each make one part, and either fill the GarageHandler's fields directly or return pieces
 * that BuildGarageAndOrders wires at the end. Drivable vehicles are stored only as templates,
 * lambdas that hold their own copy of the tuning and build when run. The handler's object stays
 * inactive until its fields are set, so the order of the steps matters.
 */
#include "content/Garage.h"

#include "content/ContentData.h"
#include "content/Models.h"
#include "content/ScreenWidgets.h"
#include "content/Vehicles.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiFactory.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GarageHandler.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/garage/CameraRotate.h"
#include "game/garage/SetDistance.h"
#include "game/vehicles/CarNitro.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace citydrive::content {

using namespace engine;

namespace {

using namespace widgets;

const Color kBadge{0.0f, 0.0f, 0.0f, 0.6f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};

// The room: a floor, four walls and a ceiling round the turntable, so the orbit never sees
// out of it.
constexpr float kRoomHalf = 18.0f;
// Height at which the ceiling slab is centred. The walls are this tall and centred at half of it,
// 7.5, so they reach from the floor to the ceiling.
constexpr float kRoomHeight = 15.0f;
constexpr float kPivotHeight = 0.8f;  // the point the camera orbits, over the turntable

// A garage button: the click, then the garage's operation (if the garage is still there).
std::function<void()> On(GarageHandler& garage, void (GarageHandler::*call)(), bool click = true) {
    // The lambda outlives this call, so it keeps a Ref and looks the garage up again at each
    // press. With click false the press is silent here, as for the two arrows and the Buy button.
    return [target = Ref<GarageHandler>(&garage), call, click] {
        if (click)
            screens::PlayClick();
        if (GarageHandler* live = target.Get())
            (live->*call)();
    };
}

// The city's default car position: ahead of a kerb spot along its lane.
Transform& DefaultCarPosition(Engine& engine, const CityLayout& city, const GarageContent& data) {
    GameObject* point = engine.CreateGameObject("DefaultCarPosition");
    // With no parking spots in the layout, the player's start place serves instead, so there is a
    // delivery point for any city.
    CityPlacement spot = city.playerStart;
    // The index from the content is held to the last spot: 9 in a city with 6 spots gives spot 5.
    // The size is known to be at least 1 here, so the subtraction cannot wrap.
    if (!city.parkingSpots.empty())
        spot = city.parkingSpots[std::min(size_t(data.deliveryKerbSpot),
                                          city.parkingSpots.size() - 1)];
    // The point moves along the spot's own forward direction and keeps its rotation, so a
    // delivered vehicle faces the way a parked one would.
    point->transform().SetPositionAndRotation(
        spot.position + math::Forward(spot.rotation) * data.deliveryAhead, spot.rotation);
    return point->transform();
}

// Runs `make` as one prefab build, so nothing of the vehicle wakes before all of it is there
// (the scene's own vehicles are built asleep the same way, in the scene's build).
GameObject* BuiltAsleep(Engine& engine, const std::function<GameObject*()>& make) {
    // The vehicle is handed out of the builder through this local, which relies on Instantiate
    // running the builder before it returns. If `make` gives null, so does this function.
    GameObject* vehicle = nullptr;
    GameObject* shell =
        engine.Instantiate(Prefab{"VehicleBuild", [&](GameObject&) { vehicle = make(); }});
    // The shell served only to wrap the build. `make` is not given the shell, so the vehicle is
    // not parented to it and stays when the shell goes.
    engine.Destroy(shell);
    return vehicle;
}

// A drivable car of the city, made when first wanted, as the parked ones are.
kit::SpawnTemplate CityCarTemplate(const CarTuning& look, kit::CarCamera& camera) {
    // The tuning is copied into the lambda, so the template does not depend on the caller's
    // object. The parent passed as the last argument is ignored: the car goes where position and
    // rotation say.
    return {look.blueprint.name,
            [look, camera = Ref<kit::CarCamera>(&camera)](
                Engine& engine, Vec3 position, Quat rotation, Transform*) -> GameObject* {
                // The follow camera is needed to build the car, so once it is gone the template
                // makes nothing, and whoever runs it gets null.
                if (!camera)
                    return nullptr;
                return BuiltAsleep(engine, [&] {
                    GameObject* car = BuildCityCar(engine, look, {position, rotation}, *camera);
                    // Added within the same build, so the nitro is already on the car when the car
                    // wakes.
                    car->AddComponent<CarNitro>();
                    return car;
                });
            }};
}

// What BuildRoom hands back. The root is the parent of everything in the room, and the pivot is
// the point the orbit camera is aimed at.
struct Room {
    GameObject* root;
    Transform* pivot;
    Transform* floor;
};

// Builds the room round `centre`. All pieces are children of the root, so the coordinates below
// are measured from the room's centre at floor level.
Room BuildRoom(Engine& engine, Vec3 centre) {
    GameObject* root = engine.CreateGameObject("GarageAllThings");
    // Switched off before anything is put in it, so the lamps, cars and camera added later do not
    // become active while the room is being built.
    root->SetActive(false);
    root->transform().SetPosition(centre);
    Transform& t = root->transform();
    const auto wall = Paint("GarageWall", Color(0.22f, 0.24f, 0.28f, 1.0f));
    const auto floorLook = Paint("GarageFloor", Color(0.24f, 0.25f, 0.28f, 1.0f));
    // Centred 0.25 below the origin and 0.5 thick, so its top lies at height 0, the level at which
    // DisplayCar places the cars.
    GameObject* floor = Slab(engine, t, "Floor", Vec3(0.0f, -0.25f, 0.0f),
                             Vec3(kRoomHalf * 2.0f, 0.5f, kRoomHalf * 2.0f), floorLook);
    floor->AddComponent<BoxCollider>();
    Slab(engine, t, "Ceiling", Vec3(0.0f, kRoomHeight, 0.0f),
         Vec3(kRoomHalf * 2.0f, 0.5f, kRoomHalf * 2.0f), wall);
    // Sides 0 and 1 run along x and stand at z -18 and +18; sides 2 and 3 run along z and stand at
    // x -18 and +18. Side 3, for example, is centred at (18, 7.5, 0) with size (0.5, 15, 36).
    for (int side = 0; side < 4; ++side) {
        const float s = side % 2 ? 1.0f : -1.0f;
        const bool alongX = side < 2;
        const Vec3 at = alongX ? Vec3(0.0f, kRoomHeight * 0.5f, s * kRoomHalf)
                               : Vec3(s * kRoomHalf, kRoomHeight * 0.5f, 0.0f);
        const Vec3 size = alongX ? Vec3(kRoomHalf * 2.0f, kRoomHeight, 0.5f)
                                 : Vec3(0.5f, kRoomHeight, kRoomHalf * 2.0f);
        Slab(engine, t, "Wall" + std::to_string(side), at, size, wall);
    }
    // The turntable, a lit disc the car stands on, with a glowing rim.
    const auto table = Paint("GarageTurntable", Color(0.5f, 0.52f, 0.56f, 1.0f));
    Slab(engine, t, "Turntable", Vec3(0.0f, 0.04f, 0.0f), Vec3(8.0f, 0.04f, 8.0f), table,
         PrimitiveType::Cylinder);
    // Slightly wider than the turntable, 8.4 against 8.0, and set lower, so only a narrow ring of
    // it shows round the edge. The emission colour makes that ring bright without help from the
    // lamps.
    auto rim = Paint("GarageRim", Color(0.2f, 0.6f, 1.0f, 1.0f));
    rim->emissionColor = Color(0.2f, 0.6f, 1.0f, 1.0f);
    Slab(engine, t, "TurntableRim", Vec3(0.0f, 0.02f, 0.0f), Vec3(8.4f, 0.03f, 8.4f), rim,
         PrimitiveType::Cylinder);
    // Lamps over the table and a softer fill from the sides.
    const Vec3 lamps[] = {{0.0f, 7.5f, 0.0f},
                          {7.0f, 5.0f, 7.0f},
                          {-7.0f, 5.0f, -7.0f},
                          {7.0f, 5.0f, -7.0f},
                          {-7.0f, 5.0f, 7.0f}};
    // Lamp 0 hangs over the table and is the strongest. The other four stand at the corners about
    // 11 from the middle of the floor, so the table is well within their range of 22.
    for (size_t i = 0; i < std::size(lamps); ++i) {
        GameObject* lamp = engine.CreateGameObject("Lamp" + std::to_string(i), &t);
        lamp->transform().SetLocalPosition(lamps[i]);
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = Color(1.0f, 0.97f, 0.9f, 1.0f);
        light->intensity = i == 0 ? 3.0f : 1.6f;
        light->range = 22.0f;
    }
    GameObject* pivot = engine.CreateGameObject("CarPivot", &t);
    pivot->transform().SetLocalPosition(Vec3(0.0f, kPivotHeight, 0.0f));
    return {root, &pivot->transform(), &floor->transform()};
}

// A garage car on show: the car's look on the turntable, held still (a kinematic body, the
// drive model off), with its orbit and unlock videos.
GameObject* DisplayCar(Engine& engine, Transform& room, const CarTuning& look,
                       const GarageOrbit& orbit, int index, int videos) {
    // Dressed as the drivable car is, for its model.
    kit::CarBlueprint bp = look.blueprint;
    // `bp` is a copy, so dressing it leaves the blueprint in the content as it was.
    DressCar(bp, CarStyleFor(ToString(look.model)));
    GameObject* car =
        kit::CreateCar(engine, bp, room.position(), Quat(1.0f, 0.0f, 0.0f, 0.0f), &room);
    car->SetName("Display" + look.blueprint.name);
    // Each display car starts hidden, since they all stand on the same spot and would overlap if
    // shown together.
    car->SetActive(false);
    // Both components are used without a null check, so CreateCar must provide them. A kinematic
    // body is not moved by gravity or contacts, which keeps the car in place on the table.
    car->GetComponent<Rigidbody>()->SetKinematic(true);
    car->GetComponent<kit::CarController>()->SetEnabled(false);
    // Carries this car's own orbit angles, distance limits and video total. Its text field is
    // filled later, once the screen exists.
    auto* distance = car->AddComponent<SetDistance>();
    distance->xDeg = orbit.yaw;
    distance->yDeg = orbit.pitch;
    distance->minDistance = orbit.minDistance;
    distance->maxDistance = orbit.maxDistance;
    distance->TotalVideos = videos;
    // The car's place in the garage content, which is also its place in CarsInGarage, CarsPrefabs
    // and the camera's slots.
    distance->garageIndex = index;
    return car;
}

// The parts of the screen still to be wired: the root goes to the handler, the canvas group to the
// orbit camera, and the drag pad drives that camera.
struct Screen {
    GameObject* root;
    CanvasGroup* group;
    TouchPad* drag;
};

// The garage screen over the gameplay canvas. Clear of the banners' spots (the top and the
// bottom centre): the title sits under the top one, the buttons over the bottom one.
Screen BuildScreen(Transform& canvas, GarageHandler& garage) {
    GameObject* root = CreateContainer(canvas, "CarSelection");
    // Hidden before its children are made, so the screen is not seen until something opens it.
    root->SetActive(false);
    auto* group = root->AddComponent<CanvasGroup>();
    Transform& t = root->transform();

    // First, under every button: a drag anywhere else turns the camera.
    Image* dragArea = CreatePanel(t, "DragArea", Color(0.0f, 0.0f, 0.0f, 0.0f));
    // The panel has zero alpha: the player does not see it, yet it covers the screen to receive
    // drags. BuildGarageAndOrders attaches the listener.
    auto* drag = dragArea->gameObject().AddComponent<TouchPad>();

    MakeLabel(t, "Title", "Garage", kTopCentre, {0, -150}, {600, 90}, 64);
    Image* cashBadge =
        Place(CreateImage(t, "Cash", Vec2(0.0f), {300, 90}, kBadge), kTopLeft, {200, -80});
    MakeLabel(cashBadge->transform(), "Label", "Coins", kCentre, {-80, 0}, {120, 60}, 30);
    // Stored on the handler, as are the other texts and buttons below; the "0" is just a starting
    // value.
    garage.CashText =
        MakeLabel(cashBadge->transform(), "CashText", "0", kCentre, {50, 0}, {160, 70}, 40, kGold);
    MakeButton(t, "Close", "Close", kTopRight, {-150, -80}, {240, 100},
               On(garage, &GarageHandler::CloseGarage));

    // The address taken is that of the button's game object, not of the button, because the
    // handler's field holds the whole object.
    garage.LeftArrow = &MakeButton(t, "LeftArrow", "<", kLeftMiddle, {110, 0}, {140, 180},
                                   On(garage, &GarageHandler::BackPressed, false))
                            ->gameObject();
    garage.RightArrow = &MakeButton(t, "RightArrow", ">", kRightMiddle, {-110, 0}, {140, 180},
                                    On(garage, &GarageHandler::NextPressed, false))
                             ->gameObject();

    Image* lock =
        Place(CreateImage(t, "LockIcon", Vec2(0.0f), {300, 80}, Color(0.55f, 0.08f, 0.08f, 0.85f)),
              kTopCentre, {0, -250});
    // The badge takes no touches, so a drag that begins on it still reaches the drag area beneath.
    // The price and video badges do the same.
    lock->raycastTarget = false;
    MakeLabel(lock->transform(), "Text", "LOCKED", kCentre, Vec2(0.0f), {280, 70}, 40);
    garage.LockIcon = &lock->gameObject();

    // Shares x -380 with the Buy button and stands 120 above it. The video badge is placed the
    // same way over the Watch video button at x 0.
    Image* price = Place(CreateImage(t, "PriceBadge", Vec2(0.0f), {360, 90}, kBadge), kBottomCentre,
                         {-380, 330});
    price->raycastTarget = false;
    MakeLabel(price->transform(), "Label", "Price", kCentre, {-90, 0}, {150, 60}, 32);
    garage.PriceText =
        MakeLabel(price->transform(), "PriceText", "0", kCentre, {70, 0}, {200, 70}, 44, kGold);
    Image* videos =
        Place(CreateImage(t, "VideoBadge", Vec2(0.0f), {360, 90}, kBadge), kBottomCentre, {0, 330});
    videos->raycastTarget = false;
    MakeLabel(videos->transform(), "Label", "Videos", kCentre, {-90, 0}, {150, 60}, 32);
    garage.VideoCountText = MakeLabel(videos->transform(), "VideoCountText", "0 / 0", kCentre,
                                      {70, 0}, {200, 70}, 44, kGold);

    // Buttons 340 wide with centres 380 apart leave gaps of 40 between neighbours in the row.
    const Vec2 button{340, 110};
    garage.UnlockCarBtn = &MakeButton(t, "UnlockCarBtn", "Buy", kBottomCentre, {-380, 210}, button,
                                      On(garage, &GarageHandler::UnlockSelectedCar, false))
                               ->gameObject();
    // Occupies the same place as SelectBtn, {0, 210}, so the two must not be shown together.
    garage.DriveWithVideos = &MakeButton(t, "DriveWithVideos", "Watch video", kBottomCentre,
                                         {0, 210}, button, On(garage, &GarageHandler::MakeItAd))
                                  ->gameObject();
    garage.TestDriveOneTime =
        &MakeButton(t, "TestDriveOneTime", "Test drive", kBottomCentre, {380, 210}, button,
                    On(garage, &GarageHandler::OneTimeTestDrive))
             ->gameObject();
    // In the middle of the row: an owned car shows none of the others.
    garage.SelectBtn = &MakeButton(t, "SelectBtn", "Take out", kBottomCentre, {0, 210}, button,
                                   On(garage, &GarageHandler::SelectBtnEvent))
                            ->gameObject();

    // Made last, so it draws over the rest of the screen, and switched off until it is needed.
    // Touches pass through it to the buttons below.
    Image* noCash =
        Place(CreateImage(t, "NoCash", Vec2(0.0f), {760, 200}, Color(0.10f, 0.12f, 0.16f, 0.95f)),
              kCentre, {0, 120});
    noCash->raycastTarget = false;
    MakeLabel(noCash->transform(), "Text", "Not enough coins", kCentre, Vec2(0.0f), {700, 120}, 56);
    noCash->gameObject().SetActive(false);
    garage.NoCash = &noCash->gameObject();
    return {root, group, drag};
}

// One order button per vehicle of each phone section, under the section's title.
void BuildOrderButtons(UiManagerObject_ZQ& screens, const PhoneContent& phone) {
    // One phone section: where its buttons go, what they are called, and which GameManager method
    // takes the order. The pointer to the Ref lets an unset section be noticed in the loop.
    struct Section {
        Ref<GameObject>* section;
        std::vector<std::string> names;
        void (GameManager::*order)(int);
    };
    // Copies the names out of any of the phone lists. The lists have different element types, so
    // the caller passes a function that reads the name.
    auto names = [](const auto& list, auto name) {
        std::vector<std::string> out;
        for (const auto& item : list)
            out.push_back(name(item));
        return out;
    };
    // Each row pairs a section with its phone list. A button sends its index in that list, and
    // BuildGarageAndOrders fills the manager's templates from the same lists in the same order;
    // sorting or filtering one side alone would order the wrong vehicle.
    const Section sections[] = {
        {&screens.CarSection,
         names(phone.cars, [](const CarTuning& c) { return c.blueprint.name; }),
         &GameManager::CarInstantiateNow},
        {&screens.BiCycleSection,
         names(phone.bicycles, [](const TwoWheelerTuning& b) { return b.name; }),
         &GameManager::BiCycleInstantiateNow},
        {&screens.BikeSection,
         names(phone.motorbikes, [](const TwoWheelerTuning& b) { return b.name; }),
         &GameManager::BikeInstantiateNow},
        {&screens.heliSection,
         names(phone.helicopters, [](const HelicopterTuning& h) { return h.name; }),
         &GameManager::HeliInstantiateNow},
    };
    for (const Section& s : sections) {
        // A screen without this section simply gets no buttons for it.
        if (!*s.section)
            continue;
        Transform& parent = (*s.section)->transform();
        float y = 200.0f;
        // Buttons run down from y 200 in steps of 120, so the third is at -40. At 100 high, they
        // stand 20 apart.
        for (size_t i = 0; i < s.names.size(); ++i, y -= 120.0f)
            MakeButton(parent, "Order" + std::to_string(i), s.names[i] + " (video)", kCentre,
                       {0, y}, {440, 100}, [order = s.order, i] {
                           // The manager is looked up at the press, not captured, so a press with
                           // no manager around plays the click and does nothing else.
                           screens::PlayClick();
                           if (GameManager* manager = GameManager::Instance.Get())
                               (manager->*order)(static_cast<int>(i));
                       });
    }
}

}  // namespace

// Sets up delivery and the phone lists first, then the room, cars, camera and screen, and turns
// the handler on last. The manager and screens objects must already exist, since their fields are
// read and filled here.
GarageObjects BuildGarageAndOrders(Engine& engine, const CityLayout& city, GameManager& manager,
                                   UiManagerObject_ZQ& screens, Transform& canvas,
                                   kit::CarCamera& carCamera) {
    const GarageContent& data = Content().garage;
    const PhoneContent& phone = Content().phone;
    GarageObjects built;
    Transform& delivery = DefaultCarPosition(engine, city, data);
    built.defaultCarPosition = &delivery;
    manager.DefaultCarPosition = &delivery;
    manager.deliveryStep = data.deliveryStep;
    manager.deliverySpots = data.deliverySpots;
    manager.deliveryClearance = data.deliveryClearance;

    // The phone's lists: templates, built when ordered.
    for (const CarTuning& car : phone.cars) {
        manager.AllCarsOnVedio.push_back(CityCarTemplate(car, carCamera));
        // One shadow is made at once for each phone car, in the same order as the templates, so an
        // index finds the car and its shadow alike.
        manager.AllCarShadow.push_back(
            CarShadowPlane(engine, car.blueprint.name + "PhoneShadow", car.blueprint));
    }
    // Shared by motorbikes and bicycles, which use the same tuning type. The tuning is copied in,
    // as for the cars.
    auto twoWheeler = [](const TwoWheelerTuning& look) {
        return kit::SpawnTemplate{look.name,
                                  [look](Engine& e, Vec3 position, Quat rotation, Transform*) {
                                      return BuiltAsleep(e, [&] {
                                          return BuildTwoWheeler(e, look, {position, rotation});
                                      });
                                  }};
    };
    for (const TwoWheelerTuning& bike : phone.motorbikes)
        manager.AllBikesOnVideo.push_back(twoWheeler(bike));
    for (const TwoWheelerTuning& bicycle : phone.bicycles)
        manager.AllBiCyclesOnVido.push_back(twoWheeler(bicycle));
    for (const HelicopterTuning& heli : phone.helicopters)
        manager.AllHeliOnVedio.push_back(
            {heli.name, [heli](Engine& e, Vec3 position, Quat rotation, Transform*) {
                 return BuiltAsleep(e, [&] {
                     return BuildHelicopter(e, heli, {position, rotation});
                 });
             }});
    BuildOrderButtons(screens, phone);

    // The garage's room, its cars and camera.
    const Room room = BuildRoom(engine, data.space);
    GameObject* handlerObject = engine.CreateGameObject("GarageHandler");
    // Kept inactive while its fields are filled, so the handler does not start with its cars,
    // camera or screen still unset.
    handlerObject->SetActive(false);
    auto* garage = handlerObject->AddComponent<GarageHandler>();
    std::vector<Ref<SetDistance>> slots;
    // The orbits and videos are read at the car's index, so the content needs an entry in each for
    // every car. The three lists filled here stay in step for the same reason.
    for (size_t i = 0; i < data.cars.size(); ++i) {
        GameObject* shown = DisplayCar(engine, room.root->transform(), data.cars[i], data.orbits[i],
                                       static_cast<int>(i), data.videos[i]);
        garage->CarsInGarage.push_back(shown);
        garage->CarsPrefabs.push_back(CityCarTemplate(data.cars[i], carCamera));
        slots.push_back(shown->GetComponent<SetDistance>());
    }
    garage->Prices = data.prices;

    GameObject* cameraObject = engine.CreateGameObject("GarageCamera", &room.root->transform());
    // The camera starts 1.5 above and 5 behind the pivot. The look direction on the next line is
    // exactly the reverse of that offset, so it faces the pivot.
    cameraObject->transform().SetPosition(room.pivot->position() + Vec3(0.0f, 1.5f, -5.0f));
    cameraObject->transform().SetRotation(math::LookRotation(Vec3(0.0f, -1.5f, 5.0f)));
    auto* camera = cameraObject->AddComponent<Camera>();
    // The room's longest diagonal is about 53, so 100 takes in every corner.
    camera->farClipPlane = 100.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.05f, 0.05f, 0.07f, 1.0f);

    const Screen screen = BuildScreen(canvas, *garage);
    // Has to follow BuildScreen, which creates the text that the slots share.
    for (const Ref<SetDistance>& slot : slots)
        slot->videoCountText = garage->VideoCountText;
    auto* orbit = cameraObject->AddComponent<CameraRotate>();
    orbit->targetObject = room.pivot;
    orbit->CameraObject = camera;
    orbit->_Canvas = screen.group;
    orbit->garageSlots = slots;
    orbit->yMinLimit = data.pitchMin;
    orbit->yMaxLimit = data.pitchMax;
    // The start and the end of a drag both go to OnBeginDrag, told apart by the bool. The Ref
    // guards against a camera that has been destroyed before the pad.
    screen.drag->onDragStateChanged.AddListener(
        [orbit = Ref<CameraRotate>(orbit)](bool dragging) {
            if (orbit)
                orbit->OnBeginDrag(dragging);
        },
        orbit);
    garage->GarageCamera = orbit;
    garage->GarageAllThings = room.root;
    garage->CarSelection = screen.root;

    // The garage button, with the on-foot controls.
    const WidgetPlace& place = Content().gameplayCanvas.garage;
    // The button hangs under the on-foot controls so that it shows and hides with them; without
    // such controls it goes straight on the canvas.
    Transform& onFoot =
        screens.ThirdPersonControls ? screens.ThirdPersonControls->transform() : canvas;
    Button* open = Place(CreateButton(onFoot, "GarageBtn", "Garage", Vec2(0.0f), place.size),
                         place.anchor, place.at);
    open->onClick.AddListener(On(*garage, &GarageHandler::OpenGarage));
    garage->GarageBtn = &open->gameObject();

    // Everything the handler refers to is now in place, so it may wake.
    handlerObject->SetActive(true);
    built.handler = handlerObject;
    return built;
}

}  // namespace citydrive::content
