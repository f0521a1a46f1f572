#pragma once

#include "content/CutScenes.h"
#include "content/Dog.h"
#include "content/Impacts.h"
#include "content/MenuData.h"
#include "content/MissionData.h"
#include "content/People.h"
#include "content/Population.h"
#include "content/SceneryData.h"
#include "content/WheelData.h"
#include "engine/math/Math.h"
#include "engine/timeline/Timeline.h"
#include "engine/ui/Color.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/CarNames.h"
#include "kit/car/CarFactory.h"
#include "kit/character/HumanoidFigure.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class CarController;
}

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

// ---- vehicles.json: the parked vehicles' tunings ---------------------------------------

// What a car changes of the drive model's own tuning; an absent value keeps the model's.
struct CarDriveTuning {
    std::optional<float> maxEngineTorque, maxSpeed, maxReverseSpeed, brakeTorque, handbrakeTorque,
        steerAngle, highSpeedSteerAngle, highSpeedSteerAngleAtSpeed;
    std::optional<std::vector<float>> gearRatios;

    void ApplyTo(kit::CarController& drive) const;
};

struct CarTuning {
    kit::CarBlueprint blueprint;  // the name and paint always, the sizes and mass when given
    CarNames model = CarNames::MiniCar;
    std::string icon;  // on the minimap
    float cameraDistance = 0.0f;
    float cameraHeight = 0.0f;
    CarDriveTuning drive;
    std::optional<float> hitPoints;
};

// The tank's launcher: what one rocket does.
struct RocketTuning {
    float mass = 0.0f;
    float damage = 0.0f;
    float explosionRadius = 0.0f;
};

// The tank's turret: how fast and how far it turns after the aim.
struct TurretTuning {
    float yawSpeed = 0.0f;    // degrees a second
    float pitchSpeed = 0.0f;  // degrees a second
    float yawLimit = 0.0f;    // either side of straight ahead, 180 all round
    float minPitch = 0.0f;
    float maxPitch = 0.0f;
};

struct TwoWheelerTuning {
    std::string name;
    std::string triggerTag;  // the tag its entry volume gives the player
    engine::Color color{1.0f};
    float mass = 0.0f;
    float wheelbase = 0.0f;
    float wheelRadius = 0.0f;
    engine::Vec3 frameSize{0.0f};
    std::string icon;
    float cameraDistance = 0.0f;
    float cameraHeight = 0.0f;
    bool engine = true;  // a motorbike: engine sound and brake lights
    // The drive model's tuning, the given values over the model's own.
    BikeControl::BikeSetting setting;
};

struct HelicopterTuning {
    std::string name = "Helicopter";
    engine::Color color{0.95f, 0.95f, 0.95f, 1.0f};
    float mass = 0.0f;
    float angularDrag = 0.0f;
    float tailRotorMaxSpeed = 0.0f;  // degrees a second
};

struct VehicleTunings {
    CarTuning car;                     // the player's car in the kerb row
    CarTuning tank;                    // behind it
    RocketTuning rocket;               // the tank's
    TurretTuning turret;               // the tank's
    float nitroCameraShake = 0.0f;     // the car camera's shake while a nitro fires, 0..1
    std::vector<CarTuning> plazaCars;  // more cars to choose from, on the plaza
    TwoWheelerTuning motorbike;
    TwoWheelerTuning bicycle;
    TwoWheelerTuning sportBike;
    HelicopterTuning helicopter;
};

// ---- placements.json: where things stand in the generated city -------------------------

// A ramp on the plaza: its low end at the plaza's centre plus `quarters` of the lot's side
// and `offset` metres (x and z), rising towards its heading.
struct RampPlacement {
    engine::Vec2 quarters{0.0f};
    engine::Vec2 offset{0.0f};
    float yaw = 0.0f;    // degrees
    float pitch = 0.0f;  // degrees
    float length = 0.0f;
};

struct CityPlacements {
    // The kerb-lane parking spots beside the start, metres along the road from the start
    // block's middle, in the order the vehicles are given them.
    std::vector<float> kerbSpots;
    std::vector<RampPlacement> ramps;
    float rampWidth = 0.0f;
    float rampThickness = 0.0f;
    engine::Vec2 helipadQuarters{0.0f};
};

// Which kerb spot (an index, clamped to the spots there are) each parked vehicle takes.
struct VehiclePlacements {
    int car = 0;
    int tank = 0;
    int motorbike = 0;
    int bicycle = 0;
    int sportBike = 0;
    float sportBikeBack = 0.0f;  // metres behind its spot
};

struct PlazaParkingPlacements {
    float margin = 0.0f;  // from the plaza's edges
    float step = 0.0f;    // between the places tried along the edge
    float apart = 0.0f;   // at least between two cars
    float helipadClearance = 0.0f;
    engine::Vec3 footprint{0.0f};  // the box a car needs, standing on the lot
};

struct CoinPlacements {
    float spacing = 0.0f;  // metres between coins along a lane
    float reach = 0.0f;    // lanes that start this close to the player get coins
    float height = 0.0f;   // above the road
    float radius = 0.0f;   // of the pick-up sphere
};

// The street furniture on every block's pavement ring, in from the kerb's edge.
struct FurniturePlacements {
    float lampSpacing = 0.0f;     // metres between street lamps along a side
    float kerbInset = 0.0f;       // lamps, trees and hydrants stand this far in from the kerb
    float benchInset = 0.0f;      // benches and bins, further in, by the shop fronts
    float treeScale = 0.0f;       // street trees' size against the park's
    float spawnClearance = 0.0f;  // nothing stands this near a spawn place's sightline
    float spawnSightline = 0.0f;  // the sightline's reach behind the spawn, where cameras stand
};

struct CallPlacements {
    int count = 0;         // mission call volumes
    int stride = 0;        // every this many road spawn points
    float nearest = 0.0f;  // no nearer the start than this
    float lift = 0.0f;     // the volume's centre over the road
    engine::Vec3 size{0.0f};
};

struct StuntPlacements {
    float lift = 0.0f;  // the volume's centre over the ramp's top
    float height = 0.0f;
};

struct CatchPlacements {
    float below = 0.0f;  // the catch volume's centre under the world's floor
    float height = 0.0f;
    float margin = 0.0f;  // wider than the world on each axis
};

struct Placements {
    CityPlacements city;
    VehiclePlacements vehicles;
    PlazaParkingPlacements plazaParking;
    CoinPlacements coins;
    FurniturePlacements furniture;
    CallPlacements calls;
    StuntPlacements stunts;
    CatchPlacements fallCatch;
};

// ---- gameplay_canvas.json: the gameplay canvas's layout --------------------------------

// A widget anchored to a point of the screen (0..1 each way): `at` is its centre's offset
// from that point in reference units (1920x1080).
struct WidgetPlace {
    engine::Vec2 anchor{0.0f};
    engine::Vec2 at{0.0f};
    engine::Vec2 size{0.0f};
};

struct LabelPlace {
    WidgetPlace place;
    int fontSize = 0;
};

struct StickPlace {
    engine::Vec2 anchor{0.0f};
    engine::Vec2 at{0.0f};
    float radius = 0.0f;
};

struct GameplayCanvasLayout {
    int sortingOrder = 0;
    StickPlace stick;  // on foot and in the helicopter
    WidgetPlace jump;
    WidgetPlace gas, brake, handBrake, nitro, drift, horn, steerLeft, steerRight, steeringWheel;
    LabelPlace carSpeed;
    WidgetPlace tankFire;
    WidgetPlace heliUp, heliDown, heliView;
    WidgetPlace bikeDial;
    LabelPlace bikeSpeed, bikeGear;  // in the dial
    engine::Vec2 rpmNeedle{0.0f};    // its size; it turns about its foot in the dial's centre
    WidgetPlace healthBar;
    float healthBarInset = 0.0f;
    WidgetPlace leaveButton;  // every vehicle's, in one place
    WidgetPlace enterButton;  // every get-in button, in one place
    WidgetPlace phone;
    WidgetPlace garage;  // the garage button, on foot
    WidgetPlace dog;     // the dog's throw button, on foot
    // The player's name over the character: metres above its feet, the farthest it shows
    // (metres from the camera), its size, and the seconds after the scene starts it waits.
    engine::Vec3 nameTagOffset{0.0f};
    float nameTagRange = 0.0f;
    int nameTagFontSize = 0;
    float nameTagShowAfter = 0.0f;
};

// ---- garage.json: the garage's cars, where it stands and where cars are taken out ------

// The garage camera's view of one car: its yaw and pitch (degrees) and zoom limits (metres).
struct GarageOrbit {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

struct GarageContent {
    engine::Vec3 space{0.0f};  // the turntable room's centre, out of the city
    // The orbit's pitch limits, degrees: above the floor, under the ceiling.
    int pitchMin = 0;
    int pitchMax = 0;
    // The default car position, where garage and phone vehicles appear: this many metres
    // ahead of this kerb spot along its lane.
    int deliveryKerbSpot = 0;
    float deliveryAhead = 0.0f;
    // Where that place is taken, the next places this many metres apart ahead along the lane,
    // this many in all, each clear when nothing movable stands within the clearance.
    float deliveryStep = 6.0f;
    int deliverySpots = 4;
    float deliveryClearance = 2.5f;
    // One list each, in garage order and of one length: the cars, their orbits, their prices
    // in coins and the rewarded videos that unlock them.
    std::vector<CarTuning> cars;
    std::vector<GarageOrbit> orbits;
    std::vector<int> prices;
    std::vector<int> videos;
};

// ---- phone.json: what the phone delivers ---------------------------------------------

struct PhoneContent {
    std::vector<CarTuning> cars;
    std::vector<TwoWheelerTuning> motorbikes;
    std::vector<TwoWheelerTuning> bicycles;
    std::vector<HelicopterTuning> helicopters;
};

// ---- open_world.json: the mission portals, the district themes, the drift score -----------

// One kind of portal the roads get: what it offers and how its banner looks.
struct PortalKind {
    std::string name;
    bool checkpoint = false;  // offers a checkpoint mission
    bool lap = false;         // offers a lap mission
    int look = 0;             // MissionType: 0 MegaRamp, 1 Racing, 2 CheckPoint
};

struct BannerLook {
    std::string icon;
    std::string background;
    engine::Color color{1.0f};
};

struct PortalRules {
    std::vector<std::string> roadLayers;  // layers a portal may stand on
    float spawnRadius = 0.0f;
    float minDistanceBetweenSpawns = 0.0f;
    int maxSpawnCount = 0;
    float activeRange = 0.0f;       // the banner reacts within this distance
    engine::Vec3 volume{0.0f};      // the portal's trigger box
    std::vector<PortalKind> kinds;  // drawn evenly
    BannerLook megaRamp, racing, checkPoint;
    // The banner's face on the screen: as large as a board this wide (metres) at the banner's
    // scale would look, within these screen scales, and shown up to this distance.
    float bannerWidth = 0.0f;
    float bannerMinScale = 0.0f;
    float bannerMaxScale = 0.0f;
    float bannerDistance = 0.0f;
};

// Plain offer volumes standing on the middles of roads, every `stride`-th road of a district
// up to `count`, each shown only while the player is within `distanceToShowMission`.
struct MissionSpots {
    float distanceToShowMission = 0.0f;
    int count = 0;
    int stride = 1;
    bool secondDistrict = false;  // else the main one
    engine::Vec3 volume{0.0f};
};

// A challenge mode's look of the city: ground, buildings, sky and fog.
struct DistrictTheme {
    int mode = 0;  // the "selectMode" it dresses
    std::string name;
    engine::Color ground{1.0f}, lawn{1.0f}, pavement{1.0f}, leaves{1.0f};
    std::vector<engine::Color> buildings;
    engine::Color sky{1.0f}, fog{1.0f}, ambient{1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

// What makes a drift: the rear tyres sliding sideways beyond `slipAngle` (degrees) above
// `minSpeed` (km/h) for `startAfter` seconds; it ends after `endAfter` seconds of grip.
struct DriftRules {
    float minSpeed = 0.0f;
    float slipAngle = 0.0f;
    float startAfter = 0.0f;
    float endAfter = 0.0f;
    float pointsPerSecond = 0.0f;  // at 100 km/h, growing with the speed
    float factorEvery = 0.0f;      // seconds of drift for each step of the multiplier
    int maxFactor = 0;
    engine::Vec2 anchor{0.0f};  // the display's place on the screen (0..1 each way)
    engine::Vec2 at{0.0f};      // its centre's offset from there, reference units
};

struct OpenWorldRules {
    PortalRules portals;
    MissionSpots missionSpots;
    std::vector<DistrictTheme> themes;
    DriftRules drift;

    // The theme of a challenge mode, or null for the city's own look.
    const DistrictTheme* ThemeFor(int mode) const;
};

// ---- maps.json: the minimap's markers, the full map's touch controls, the route ---------

struct MapTunings {
    float markerDistanceToHide = 200.0f;  // metres from the camera
    float zoomSpeed = 0.5f;               // scale per canvas unit two fingers spread
    float panSpeed = 10.0f;
    float wheelStep = 0.1f;    // scale per notch of the mouse wheel
    float resizeSpeed = 0.1f;  // scale per press of a size button
    float minSize = 0.5f;
    float maxSize = 3.0f;
    float routeWidth = 6.0f;  // metres
    engine::Color routeColor{1.0f, 0.78f, 0.1f, 1.0f};
    float routeWaitTime = 2.0f;  // seconds between two searches of the way
};

// ---- the whole ---------------------------------------------------------------------------

inline constexpr const char* kVehiclesFile = "vehicles.json";
inline constexpr const char* kPlacementsFile = "placements.json";
inline constexpr const char* kGameplayCanvasFile = "gameplay_canvas.json";
inline constexpr const char* kOpenWorldFile = "open_world.json";
inline constexpr const char* kMapsFile = "maps.json";
inline constexpr const char* kGarageFile = "garage.json";
inline constexpr const char* kPhoneFile = "phone.json";
inline constexpr const char* kPeopleFile = "people.json";
inline constexpr const char* kDogFile = "dog.json";
inline constexpr const char* kImpactsFile = "impacts.json";
// ---- player.json: how the player looks, on foot and riding (the riders wear the same) ---
inline constexpr const char* kPlayerFile = "player.json";
kit::HumanoidLook ReadPlayerLook(const kit::data::DataNode& root);

// ---- selection.json: the menu's selection items --------------------------------------

// One item of the menu's turntable: the car it is (shown on the turntable and driven in
// gameplay when chosen), its price in coins and its stat values, one per stat bar (0..100).
struct SelectionItem {
    CarTuning car;
    int price = 0;
    std::vector<int> stats;
};

struct SelectionContent {
    std::vector<std::string> statNames;  // the stat bars' labels, in bar order
    std::vector<SelectionItem> items;    // item 0 is everyone's from the start
    float turnSpeed = 0.0f;              // the turntable's idle turn, degrees a second
};

inline constexpr const char* kSelectionFile = "selection.json";

struct ContentData {
    VehicleTunings vehicles;
    Placements placements;
    GameplayCanvasLayout gameplayCanvas;
    std::vector<engine::TimelineAsset> timelines;  // the cut-scenes (content/CutScenes)
    FinishingShotTuning finishingShot;             // the lap missions' last shot (the same)
    WheelContent wheel;
    OpenWorldRules openWorld;
    SceneryData scenery;
    MapTunings maps;
    GarageContent garage;
    PhoneContent phone;
    PeopleTunings people;
    DogTunings dog;
    ImpactsData impacts;
    PopulationData population;
    kit::HumanoidLook playerLook;
    MissionsData missions;
    LevelsData levels;
    MenuContent menu;
    SelectionContent selection;
};

// Reads and checks every data file of a content folder; throws a kit::data::DataError for
// the first fault, naming the file, the field and what was expected.
ContentData ReadContentData(const std::filesystem::path& directory);
VehicleTunings ReadVehicleTunings(const kit::data::DataNode& root);
Placements ReadPlacements(const kit::data::DataNode& root);
GameplayCanvasLayout ReadGameplayCanvasLayout(const kit::data::DataNode& root);
OpenWorldRules ReadOpenWorldRules(const kit::data::DataNode& root);
MapTunings ReadMapTunings(const kit::data::DataNode& root);
GarageContent ReadGarage(const kit::data::DataNode& root);
PhoneContent ReadPhone(const kit::data::DataNode& root);
SelectionContent ReadSelection(const kit::data::DataNode& root);

// The folder the game's data files are read from: beside the program (resources/content,
// where the build puts them), else the source tree's content/data.
std::filesystem::path DefaultContentDirectory();

// Reads a content folder and makes it the one the scenes are built from; throws on a fault
// and then keeps what was there.
void LoadContent(const std::filesystem::path& directory);
// The content the scenes are built from, read from DefaultContentDirectory() on first use
// when nothing was loaded (throws a kit::data::DataError on a fault).
const ContentData& Content();

}  // namespace citydrive::content
